// TMultiLineTextEditor: the memo's length limit, its lines, Ok, Cancel, Help and pop-up help.
#include "objects/Gmlted.h"

#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "ui_Gmlted.h"

#include <QTextCursor>
#include <algorithm>

TMultiLineTextEditor::TMultiLineTextEditor(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TMultiLineTextEditor>()),
      mainWindow_(mainWindow) {
    ui_->setupUi(this);
    Memo = ui_->Memo;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;
    connect(OKButton, &QPushButton::clicked, this, &TMultiLineTextEditor::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TMultiLineTextEditor::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TMultiLineTextEditor::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this,
            &TMultiLineTextEditor::MouseHelpButtonClick);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TMultiLineTextEditor::MemoChange);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    CenterOverWindow(this, mainWindow_);
}

TMultiLineTextEditor::~TMultiLineTextEditor() = default;

void TMultiLineTextEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Memo->setFocus();
}

QStringList TMultiLineTextEditor::Lines() const {
    // The raw text: the plain text would turn non-breaking blanks into ordinary ones.
    QString text = Memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (text.isEmpty()) return {};
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void TMultiLineTextEditor::SetLines(const QStringList& lines) {
    // The limit is on typing: a longer text from the card stays whole until the user edits it.
    // A final empty line needs its own line break, as the last break adds no line.
    QString text = lines.join(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) text += QLatin1Char('\n');
    const QSignalBlocker block(Memo);
    Memo->setPlainText(text);
    length_ = static_cast<int>(Memo->document()->characterCount()) - 1;
}

void TMultiLineTextEditor::MemoChange() {
    // What goes beyond the limit is dropped where it came in, so the text already there stays.
    // A text already longer (it came from the card) may shrink but never grow.
    const int size = static_cast<int>(Memo->document()->characterCount()) - 1;
    const int allowed = std::max(MaxLength, length_);
    const int excess = size - allowed;
    length_ = std::min(size, allowed);
    if (excess <= 0) return;
    int position = Memo->textCursor().position();
    if (position < excess) position = size; // not typed: cut the end
    const QSignalBlocker block(Memo);
    QTextCursor cut(Memo->document());
    cut.setPosition(position - excess);
    cut.setPosition(position, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    QTextCursor cursor = Memo->textCursor();
    cursor.setPosition(position - excess);
    Memo->setTextCursor(cursor);
}

void TMultiLineTextEditor::OKButtonClick() {
    done(mrOk);
}

void TMultiLineTextEditor::CancelbuttonClick() {
    done(mrCancel);
}

void TMultiLineTextEditor::HelpbuttonClick() {
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TMultiLineTextEditor::MouseHelpButtonClick() {
    StartWhatsThisMode();
}
