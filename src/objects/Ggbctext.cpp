// TGetBCLabelText: Ok, Cancel, Help, the personal-information drop-down and pop-up help.
#include "objects/Ggbctext.h"

#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "ui_Ggbctext.h"

// The owner is both the Qt parent and the window the dialog centres over; HelpbuttonClick also
// asks that window for its help window.
TGetBCLabelText::TGetBCLabelText(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TGetBCLabelText>()), mainWindow_(mainWindow) {
    // The form has to build the widgets before the public pointers below can alias them, so
    // callers can reach each control by name.
    ui_->setupUi(this);
    Label1 = ui_->Label1;
    LabelText = ui_->LabelText;
    Label2 = ui_->Label2;
    PersonalInfoCombo = ui_->PersonalInfoCombo;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;
    connect(OKButton, &QPushButton::clicked, this, &TGetBCLabelText::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TGetBCLabelText::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TGetBCLabelText::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TGetBCLabelText::MouseHelpButtonClick);
    // Qt emits activated only when the user picks an entry, not when code changes the index.
    connect(PersonalInfoCombo, &QComboBox::activated, this,
            &TGetBCLabelText::PersonalInfoComboClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    // Runs once, after every widget exists, because sizing and centring need the finished layout.
    FormCreate();
}

TGetBCLabelText::~TGetBCLabelText() = default;

void TGetBCLabelText::FormCreate() {
    adjustSize();
    CenterOverWindow(this, mainWindow_);
}

void TGetBCLabelText::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base class has handled the show, so the text box has focus each time
    // the dialog opens.
    LabelText->setFocus();
}

// Ends exec() with mrOk; the caller then reads the text from LabelText.
void TGetBCLabelText::OKButtonClick() { done(mrOk); }

void TGetBCLabelText::CancelbuttonClick() { done(mrCancel); }

void TGetBCLabelText::HelpbuttonClick() { THelpWindow::Of(mainWindow_)->ShowContext(HelpContext); }

void TGetBCLabelText::PersonalInfoComboClick() {
    // The index is -1 when nothing is chosen, for example when the combo is empty. A chosen entry
    // replaces the whole text rather than adding to it.
    if (PersonalInfoCombo->currentIndex() >= 0) LabelText->setText(PersonalInfoCombo->currentText());
}

void TGetBCLabelText::MouseHelpButtonClick() { StartWhatsThisMode(); }
