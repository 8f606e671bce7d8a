// TPrintFineTune: stepping the four nudges, their captions, Default, OK and Cancel.
#include "printing/Printft.h"

#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/SpinButton.h"
#include "ui_Printft.h"

#include <cstdlib>

// The four nudge pointers are read in FormCreate and written in OKButtonClick, so they must point
// to live ints for as long as the dialog is open.
TPrintFineTune::TPrintFineTune(QWidget* mainWindow, const TPrinterNudges& nudges)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TPrintFineTune>()), mainWindow_(mainWindow),
      nudges_(nudges) {
    ui_->setupUi(this);
    TopMarginSpinner = ui_->TopMarginSpinner;
    LeftMarginSpinner = ui_->LeftMarginSpinner;
    VerticalSpacingSpinner = ui_->VerticalSpacingSpinner;
    HorizontalSpacingSpinner = ui_->HorizontalSpacingSpinner;
    lTopMarginNudge = ui_->lTopMarginNudge;
    LLeftMarginNudge = ui_->LLeftMarginNudge;
    LVerticalSpacing = ui_->LVerticalSpacing;
    LHorizontalSpacing = ui_->LHorizontalSpacing;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    DefaultButton = ui_->DefaultButton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;

    // Each spinner drives one value: its up arrow steps with StepUp, its down arrow with StepDown,
    // and every step refreshes all four labels.
    TopMarginSpinner->OnUpClick = [this](QObject*) { TopMarginSpinnerUpClick(); };
    TopMarginSpinner->OnDownClick = [this](QObject*) { TopMarginSpinnerDownClick(); };
    LeftMarginSpinner->OnUpClick = [this](QObject*) { LeftMarginSpinnerUpClick(); };
    LeftMarginSpinner->OnDownClick = [this](QObject*) { LeftMarginSpinnerDownClick(); };
    VerticalSpacingSpinner->OnUpClick = [this](QObject*) { VerticalSpacingSpinnerUpClick(); };
    VerticalSpacingSpinner->OnDownClick = [this](QObject*) { VerticalSpacingSpinnerDownClick(); };
    HorizontalSpacingSpinner->OnUpClick = [this](QObject*) { HorizontalSpacingSpinnerUpClick(); };
    HorizontalSpacingSpinner->OnDownClick = [this](QObject*) {
        HorizontalSpacingSpinnerDownClick();
    };
    connect(OKButton, &QPushButton::clicked, this, &TPrintFineTune::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TPrintFineTune::CancelbuttonClick);
    connect(DefaultButton, &QPushButton::clicked, this, &TPrintFineTune::DefaultButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TPrintFineTune::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TPrintFineTune::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    // Grows the window to fit its layout without shrinking a larger designed size.
    resize(sizeHint().expandedTo(size()));
    CenterOverWindow(this, mainWindow_);
    FormCreate();
}

TPrintFineTune::~TPrintFineTune() = default;

// Only the copies change while the dialog is open, so Cancel or a closed window leaves the
// program's nudges as they were.
void TPrintFineTune::FormCreate() {
    TopMarginValue = *nudges_.TopMargin;
    LeftMarginValue = *nudges_.LeftMargin;
    VerticalSpacingValue = *nudges_.VerticalSpacing;
    HorizontalSpacingValue = *nudges_.HorizontalSpacing;
}

// The labels are refreshed at every showing, from the copies as they stand then.
void TPrintFineTune::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TPrintFineTune::FormActivate() {
    ShowValues();
}

// For example, -3 gives "Decrease by 3/32\"", 5 gives "Increase by 5/32\"", and 9 gives an empty
// string.
QString TPrintFineTune::NudgeCaption(int value) {
    if (value < -Limit || value > Limit) return QString();
    if (value == 0) return QStringLiteral("None");
    return QStringLiteral("%1%2/32\"")
        .arg(value < 0 ? QStringLiteral("Decrease by ") : QStringLiteral("Increase by "))
        .arg(std::abs(value));
}

void TPrintFineTune::ShowValues() {
    // A value the dialog cannot produce (an edited INI file) keeps the caption of the label
    // before it.
    QString caption;
    // The rows run in the dialog's order, top margin first; because caption starts empty, an
    // out-of-range top margin shows a blank label.
    const std::pair<int, QLabel*> rows[] = {{TopMarginValue, lTopMarginNudge},
                                            {LeftMarginValue, LLeftMarginNudge},
                                            {VerticalSpacingValue, LVerticalSpacing},
                                            {HorizontalSpacingValue, LHorizontalSpacing}};
    for (const auto& [value, label] : rows) {
        if (value >= -Limit && value <= Limit) caption = NudgeCaption(value);
        label->setText(caption);
    }
}

// 7 becomes 8 and 8 stays 8; a value above Limit such as 12 stays 12, while one below -Limit such
// as -12 becomes -11, back toward the range.
int TPrintFineTune::StepDown(int value) {
    return value < Limit ? value + 1 : value;
}

// -7 becomes -8 and -8 stays -8; 12 becomes 11, while -12 stays -12.
int TPrintFineTune::StepUp(int value) {
    return value >= -Limit + 1 ? value - 1 : value;
}

// Writes the stepped value back through the reference to the member, then redraws every label.
void TPrintFineTune::Spin(int& value, int (*step)(int)) {
    value = step(value);
    ShowValues();
}

void TPrintFineTune::TopMarginSpinnerUpClick() {
    Spin(TopMarginValue, StepUp);
}

void TPrintFineTune::TopMarginSpinnerDownClick() {
    Spin(TopMarginValue, StepDown);
}

void TPrintFineTune::LeftMarginSpinnerUpClick() {
    Spin(LeftMarginValue, StepUp);
}

void TPrintFineTune::LeftMarginSpinnerDownClick() {
    Spin(LeftMarginValue, StepDown);
}

void TPrintFineTune::VerticalSpacingSpinnerUpClick() {
    Spin(VerticalSpacingValue, StepUp);
}

void TPrintFineTune::VerticalSpacingSpinnerDownClick() {
    Spin(VerticalSpacingValue, StepDown);
}

void TPrintFineTune::HorizontalSpacingSpinnerUpClick() {
    Spin(HorizontalSpacingValue, StepUp);
}

void TPrintFineTune::HorizontalSpacingSpinnerDownClick() {
    Spin(HorizontalSpacingValue, StepDown);
}

// Zeroes only the copies; the program's nudges become zero only if OK follows.
void TPrintFineTune::DefaultButtonClick() {
    TopMarginValue = 0;
    LeftMarginValue = 0;
    VerticalSpacingValue = 0;
    HorizontalSpacingValue = 0;
    ShowValues();
}

// The copies go back through the pointers before done, so they are already written when ExecModal
// returns mrOk to DoPrinterFineTuning.
void TPrintFineTune::OKButtonClick() {
    *nudges_.TopMargin = TopMarginValue;
    *nudges_.LeftMargin = LeftMarginValue;
    *nudges_.VerticalSpacing = VerticalSpacingValue;
    *nudges_.HorizontalSpacing = HorizontalSpacingValue;
    done(mrOk);
}

void TPrintFineTune::CancelbuttonClick() {
    done(mrCancel);
}

// Escape and the window's close box end the dialog through Cancel, with mrCancel.
void TPrintFineTune::reject() {
    CancelbuttonClick();
}

// Help is opened for the main window rather than for this dialog.
void TPrintFineTune::HelpbuttonClick() {
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TPrintFineTune::MouseHelpButtonClick() {
    StartWhatsThisMode(this);
}

// The dialog lives on the stack for this call; an empty savePreferences skips saving, but OK still
// returns true.
bool DoPrinterFineTuning(QWidget* mainWindow, const TPrinterNudges& nudges,
                         const std::function<void()>& savePreferences) {
    TPrintFineTune dialog(mainWindow, nudges);
    if (Dialogs().ExecModal(dialog) != mrOk) return false;
    if (savePreferences) savePreferences();
    return true;
}
