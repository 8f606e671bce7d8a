// Helpers shared by the test executables: the scripted dialog service and pixel helpers.
#pragma once

#include "toolkit/Colors.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FontDialog.h"

#include <QImage>
#include <QStringList>
#include <deque>
#include <functional>

// Answers dialogs from queues and records what was asked. An unexpected question fails the test.
class ScriptedDialogs : public TDialogService {
public:
    ScriptedDialogs() { InstallDialogService(this); }
    ~ScriptedDialogs() override { InstallDialogService(nullptr); }

    std::deque<bool> yesNoAnswers;
    std::deque<int> yesNoCancelAnswers; // mrYes, mrNo or mrCancel
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::function<bool(TFont&)>> fontAnswers;
    // Answers a font dialog with the real dialog widget: the answer works its controls and
    // returns the modal result (mrOk copies its font back). Used before fontAnswers.
    std::deque<std::function<int(TFontDialog&)>> fontDialogAnswers;
    QList<TFontDialogOptions> fontOptions; // the options of every font dialog asked for
    std::deque<std::optional<TColor>> colorAnswers;
    // Runs when a modal form is shown; returns the modal result.
    std::deque<std::function<int(QDialog&)>> modalAnswers;
    // Run when the print or printer-setup dialog is shown; edit the setup, return OK or not.
    std::deque<std::function<bool(TPrintSetup&)>> printAnswers;
    std::deque<std::function<bool(TPrintSetup&)>> printerSetupAnswers;

    QStringList asked;    // every question, message and dialog, in order
    QStringList messages; // texts of message boxes
    int beeps = 0;

    bool AskYesNo(const QString& text, const QString& caption) override;
    int AskYesNoCancel(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text, const QString& caption, TMessageKind kind) override;
    void Beep() override { ++beeps; }
    std::optional<QString> OpenFileName(const TFileDialogOptions& options) override;
    std::optional<QString> SaveFileName(const TFileDialogOptions& options) override;
    bool ChooseFont(TFont& font, const TFontDialogOptions& options = {}) override;
    bool ChooseColor(TColor& color) override;
    int ExecModal(QDialog& form) override;
    bool PrintDialog(TPrintSetup& setup) override;
    bool PrinterSetupDialog(TPrintSetup& setup) override;
};

// The 0x00BBGGRR colour of an image pixel.
TColor PixelAt(const QImage& image, int x, int y);
