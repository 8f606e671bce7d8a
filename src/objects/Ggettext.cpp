// TGetLabelText: Ok, Cancel, Help and the pop-up help of the text dialog.
#include "objects/Ggettext.h"

#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "ui_Ggettext.h"

// The owner is the Qt parent and the window the dialog centres over; HelpbuttonClick asks it for
// the help window.
TGetLabelText::TGetLabelText(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TGetLabelText>()), mainWindow_(mainWindow) {
    // The form must be built first: the pointers below only alias its widgets.
    ui_->setupUi(this);
    Label1 = ui_->Label1;
    LabelText = ui_->LabelText;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;
    connect(OKButton, &QPushButton::clicked, this, &TGetLabelText::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TGetLabelText::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TGetLabelText::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TGetLabelText::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    // Focus is set here and again in showEvent, so the text box has it each time the dialog opens.
    LabelText->setFocus();
    adjustSize();
    // The dialog is sized before centring, so it centres at its final size.
    CenterOverWindow(this, mainWindow_);
}

TGetLabelText::~TGetLabelText() = default;

void TGetLabelText::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LabelText->setFocus();
}

void TGetLabelText::OKButtonClick() {
    // Ends exec() with mrOk; the caller reads the new text from LabelText.
    done(mrOk);
}

void TGetLabelText::CancelbuttonClick() {
    done(mrCancel);
}

void TGetLabelText::HelpbuttonClick() {
    // HelpContext 40004 is shared with the card text dialog, so both open the same page.
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TGetLabelText::MouseHelpButtonClick() {
    StartWhatsThisMode();
}
