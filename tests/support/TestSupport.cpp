// Scripted dialog service and pixel helpers for tests.
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

// Every call first logs "yesno:caption|text" in asked, so a test can check the order of all
// questions. The answer is then taken from the front of yesNoAnswers, so the first answer scripted
// is the first one used. With the queue empty the call records a non-fatal gtest failure and
// answers No, so the code under test runs on while the test still fails.
bool ScriptedDialogs::AskYesNo(const QString& text, const QString& caption) {
    asked << QStringLiteral("yesno:%1|%2").arg(caption, text);
    if (yesNoAnswers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool a = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return a;
}

// Works the same way as AskYesNo. When no answer is left it fails the test and returns mrCancel.
int ScriptedDialogs::AskYesNoCancel(const QString& text, const QString& caption) {
    asked << QStringLiteral("yesnocancel:%1|%2").arg(caption, text);
    if (yesNoCancelAnswers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return mrCancel;
    }
    const int a = yesNoCancelAnswers.front();
    yesNoCancelAnswers.pop_front();
    return a;
}

// A message box needs no scripted answer. Its text goes into messages, and its caption and text go
// into asked; the message kind is ignored.
void ScriptedDialogs::ShowMessage(const QString& text, const QString& caption, TMessageKind) {
    asked << QStringLiteral("message:%1|%2").arg(caption, text);
    messages << text;
}

// The next scripted file name, or none for a cancelled dialog.
static std::optional<QString> NextFileAnswer(std::deque<std::optional<QString>>& answers,
                                             const char* what) {
    // The open and save dialogs share the one fileAnswers queue, so the answers are used in call
    // order whichever dialog asks. An empty optional in the queue scripts a cancelled dialog. An
    // empty queue also yields nullopt but fails the test.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << what << " dialog";
        return std::nullopt;
    }
    // Both the flag and the name are copied before pop_front, which destroys the front element.
    const bool chosen = answers.front().has_value();
    const QString name = chosen ? *answers.front() : QString();
    answers.pop_front();
    if (!chosen) return std::nullopt;
    return name;
}

std::optional<QString> ScriptedDialogs::OpenFileName(const TFileDialogOptions& o) {
    asked << QStringLiteral("open:%1").arg(o.Title);
    return NextFileAnswer(fileAnswers, "open");
}

std::optional<QString> ScriptedDialogs::SaveFileName(const TFileDialogOptions& o) {
    asked << QStringLiteral("save:%1|%2").arg(o.Title, o.FileName);
    return NextFileAnswer(fileAnswers, "save");
}

// Queued fontDialogAnswers are used first: ExecuteFontDialog runs the real dialog on the active
// window and lets the answer work its controls. Only when that queue is empty does a fontAnswers
// function edit the font directly. The options of every call are kept, even when no answer is
// left.
bool ScriptedDialogs::ChooseFont(TFont& font, const TFontDialogOptions& options) {
    asked << QStringLiteral("font");
    fontOptions << options;
    if (!fontDialogAnswers.empty()) {
        auto a = fontDialogAnswers.front();
        fontDialogAnswers.pop_front();
        return ExecuteFontDialog(font, options, QApplication::activeWindow(), a);
    }
    if (fontAnswers.empty()) {
        ADD_FAILURE() << "unexpected font dialog";
        return false;
    }
    auto a = fontAnswers.front();
    fontAnswers.pop_front();
    return a(font);
}

bool ScriptedDialogs::ChooseColor(TColor& color) {
    asked << QStringLiteral("color");
    if (colorAnswers.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return false;
    }
    auto a = colorAnswers.front();
    colorAnswers.pop_front();
    // A nullopt answer scripts a cancelled colour dialog and leaves color as it was.
    if (!a) return false;
    color = *a;
    return true;
}

// The form's Qt class name is logged so tests can tell which form was shown. The scripted function
// gets the form itself and returns the modal result.
int ScriptedDialogs::ExecModal(QDialog& form) {
    asked << QStringLiteral("modal:%1").arg(QString::fromLatin1(form.metaObject()->className()));
    if (modalAnswers.empty()) {
        ADD_FAILURE() << "unexpected modal form " << form.metaObject()->className();
        return mrCancel;
    }
    auto a = modalAnswers.front();
    modalAnswers.pop_front();
    return a(form);
}

// The print and printer-setup dialogs each pass their own queue. An answer may edit setup in
// place, and the bool it returns is the dialog's OK.
static bool AnswerPrintSetup(std::deque<std::function<bool(TPrintSetup&)>>& answers,
                             TPrintSetup& setup, const char* what) {
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << what << " dialog";
        return false;
    }
    auto a = answers.front();
    answers.pop_front();
    return a(setup);
}

bool ScriptedDialogs::PrintDialog(TPrintSetup& setup) {
    // The log shows PDF instead of the printer name when the setup prints to a PDF file.
    asked << QStringLiteral("print:%1")
                 .arg(setup.ToPdfFile ? QStringLiteral("PDF") : setup.PrinterName);
    return AnswerPrintSetup(printAnswers, setup, "print");
}

bool ScriptedDialogs::PrinterSetupDialog(TPrintSetup& setup) {
    asked << QStringLiteral("printersetup:%1")
                 .arg(setup.ToPdfFile ? QStringLiteral("PDF") : setup.PrinterName);
    return AnswerPrintSetup(printerSetupAnswers, setup, "printer setup");
}

// image.pixel gives a Qt 0xAARRGGBB value. FromQColor turns it into a TColor, so tests can compare
// pixels with clRed, clBlack and the other toolkit colours.
TColor PixelAt(const QImage& image, int x, int y) { return FromQColor(QColor(image.pixel(x, y))); }
