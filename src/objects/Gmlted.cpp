// TMultiLineTextEditor: the memo's length limit, its lines, Ok, Cancel, Help and pop-up help.
#include "objects/Gmlted.h"

#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "ui_Gmlted.h"

#include <QTextCursor>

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
    QString text = Memo->toPlainText();
    if (text.isEmpty()) return {};
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void TMultiLineTextEditor::SetLines(const QStringList& lines) {
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TMultiLineTextEditor::MemoChange() {
    // What goes beyond the limit is dropped where it came in, so the text already there stays.
    const QString text = Memo->toPlainText();
    const int excess = static_cast<int>(text.size()) - MaxLength;
    if (excess <= 0) return;
    int position = Memo->textCursor().position();
    if (position < excess) position = static_cast<int>(text.size()); // not typed: cut the end
    const QSignalBlocker block(Memo);
    Memo->setPlainText(text.left(position - excess) + text.mid(position));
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
