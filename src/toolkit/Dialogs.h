// The one seam through which the program shows message boxes and standard dialogs.
//
// The program installs the real service (Qt dialogs); tests install a scripted one that
// answers from a queue and records what was asked, so no test ever blocks on a dialog.
#pragma once

#include "toolkit/Colors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;
class TFont;

struct TFileDialogOptions {
    QString Title;
    QString InitialDir;
    QString FileName;
    QString Filter;      // "Card files (*.PRD)|*.PRD|All files (*.*)|*.*"
    QString DefaultExt;
    bool OverwritePrompt = false;
    bool FileMustExist = false;
};

// A paper a printer takes, as the printer setup dialog offers it.
struct TPaperChoice {
    int Code = 0;      // paper code (1 = Letter, 9 = A4, ...); 0 when the size has none
    QString Name;      // as the printer names it
    double WidthMM = 0.0;
    double LengthMM = 0.0;
};

// A printer the printer setup dialog offers: what it shows of it and the papers it takes.
struct TPrinterChoice {
    QString Name;           // the print queue, or the PDF file printer's name
    bool IsPdfFile = false; // the printer that writes PDF files
    QString Status;
    QString Type;    // the driver
    QString Where;   // where the queue prints to
    QString Comment; // the queue's description
    QList<TPaperChoice> Papers;
    int DefaultPaper = 0; // index into Papers
};

// The printer and page settings the print and printer-setup dialogs show and hand back.
struct TPrintSetup {
    QString PrinterName;    // the system print queue; ignored when ToPdfFile
    bool ToPdfFile = false; // the job goes to a PDF file instead of a print queue
    // The PDF file: the print dialog starts with it and hands back the one the user named.
    QString OutputFileName;
    // The printers the printer setup dialog lists, read from the system when it opens.
    QList<TPrinterChoice> Printers;
    bool Landscape = false;
    int PaperSize = 0;         // paper code (1 = Letter, 9 = A4, ...); 0 = custom size below
    double PaperWidthMM = 0.0; // paper size in millimetres (portrait)
    double PaperLengthMM = 0.0;
    int Copies = 1;
    bool Collate = false;
    int Duplex = 0; // 0 one-sided, 1 long edge, 2 short edge
};

// What a font dialog offers besides face, style and size.
struct TFontDialogOptions {
    bool TrueTypeOnly = false; // only scalable outline faces (and always the font's own face)
    bool Effects = true;       // underline, strike-out and colour
};

enum class TMessageKind { Information, Warning, Error, Confirmation };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                    mrYes = 6, mrNo = 7 };

class TDialogService {
public:
    virtual ~TDialogService() = default;
    // Yes/No question with the question icon; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
    // Yes/No/Cancel question: mrYes, mrNo or mrCancel (also when the box is closed).
    virtual int AskYesNoCancel(const QString& text, const QString& caption) = 0;
    // A message box with an OK button.
    virtual void ShowMessage(const QString& text, const QString& caption, TMessageKind kind) = 0;
    virtual void Beep() = 0;
    virtual std::optional<QString> OpenFileName(const TFileDialogOptions& options) = 0;
    virtual std::optional<QString> SaveFileName(const TFileDialogOptions& options) = 0;
    // Edits the font in place; false when cancelled. OK without a change leaves it as it was.
    virtual bool ChooseFont(TFont& font, const TFontDialogOptions& options = {}) = 0;
    virtual bool ChooseColor(TColor& color) = 0;
    // Shows one of the program's own modal forms and returns its modal result.
    virtual int ExecModal(QDialog& form) = 0;
    // The system print dialog (printer, copies, no page range); edits the setup, false when
    // cancelled.
    virtual bool PrintDialog(TPrintSetup& setup) = 0;
    // The printer setup dialog: chooses the printer among setup.Printers and its paper; false
    // when cancelled.
    virtual bool PrinterSetupDialog(TPrintSetup& setup) = 0;
};

// The installed service; the real one unless a test installed another.
TDialogService& Dialogs();
// Installs a service (not owned); nullptr returns to the real one.
void InstallDialogService(TDialogService* service);

// The Qt implementation.
class TQtDialogService : public TDialogService {
public:
    bool AskYesNo(const QString& text, const QString& caption) override;
    int AskYesNoCancel(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text, const QString& caption, TMessageKind kind) override;
    void Beep() override;
    std::optional<QString> OpenFileName(const TFileDialogOptions& options) override;
    std::optional<QString> SaveFileName(const TFileDialogOptions& options) override;
    bool ChooseFont(TFont& font, const TFontDialogOptions& options = {}) override;
    bool ChooseColor(TColor& color) override;
    int ExecModal(QDialog& form) override;
    bool PrintDialog(TPrintSetup& setup) override;
    bool PrinterSetupDialog(TPrintSetup& setup) override;
};

// Turns "Name (*.X)|*.X|Other|*.*" into Qt's "Name (*.X);;Other (*.*)".
QString QtFilterOf(const QString& filter);
