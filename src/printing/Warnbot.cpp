// TWarnBottomMargin: the warning's texts and buttons, and the bottom-margin check of a print.
#include "printing/Warnbot.h"

#include "report/RepBase.h"
#include "toolkit/Clock.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "ui_Warnbot.h"

#include <cmath>

// setupUi builds the widgets from the form, so the pointer copies below are only valid after it.
TWarnBottomMargin::TWarnBottomMargin(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TWarnBottomMargin>()), mainWindow_(mainWindow) {
    ui_->setupUi(this);
    // A dialog border without border icons: the buttons are the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The form's widgets are copied into public members so that callers, such as CheckBottomMargin
    // reading DontShowCheck after the dialog closes, can reach them without the generated Ui type.
    BotMarg = ui_->BotMarg;
    Difference = ui_->Difference;
    Label3 = ui_->Label3;
    Label1 = ui_->Label1;
    DontShowCheck = ui_->DontShowCheck;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;
    connect(OKButton, &QPushButton::clicked, this, &TWarnBottomMargin::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TWarnBottomMargin::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TWarnBottomMargin::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TWarnBottomMargin::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    // expandedTo keeps each dimension at the larger of the current size and the hint, so the
    // dialog grows to fit its texts but never shrinks; the size has to be final before the dialog
    // is centred over the main window.
    resize(sizeHint().expandedTo(size()));
    CenterOverWindow(this, mainWindow_);
}

// Defined here, where Ui::TWarnBottomMargin is a complete type, because the unique_ptr's deleter
// needs the full type.
TWarnBottomMargin::~TWarnBottomMargin() = default;

QString TWarnBottomMargin::Inches(double value) {
    // For example 1.2 becomes "1.200" and 0.25 becomes "0.250".
    return QString::number(value, 'f', 3);
}

double TWarnBottomMargin::CardsBottomMarginOn(double paperHeight) {
    // Measured heights carry pixel rounding; a thousandth of an inch is plenty.
    const double height = std::round(paperHeight * 1000.0) / 1000.0;
    // On A4 (11.693 inches after rounding) the row needs 0.5 + 0.693 = 1.193 inches, and on Legal
    // (14 inches) it needs 3.5. On 10-inch paper the result is -0.5.
    return CardsBottomMargin + (height - LetterHeight);
}

void TWarnBottomMargin::ShowBottomMargin(double unprintableBottom, double paperHeight) {
    const double needed = CardsBottomMarginOn(paperHeight);
    // On Letter the result is exactly 0.5 and the texts already state it. Only for other heights
    // is the "0.5 inches" phrase in BotMarg and Label3 swapped for the computed distance, for
    // example "1.193 inches" on A4.
    if (needed != CardsBottomMargin) {
        const QString letter = QStringLiteral("0.5 inches");
        const QString paper = Inches(needed) + QStringLiteral(" inches");
        BotMarg->setText(BotMarg->text().replace(letter, paper));
        Label3->setText(Label3->text().replace(letter, paper));
    }
    // The figures are appended after the swap, so they never take part in the replacement. Each
    // call appends again, so a second call adds the figures a second time.
    BotMarg->setText(BotMarg->text() + QLatin1Char(' ') + Inches(unprintableBottom) +
                     QStringLiteral(" inches"));
    // This is positive whenever the warning is due: a 0.6-inch strip on Letter reads 0.100 inches.
    Difference->setText(Difference->text() + QLatin1Char(' ') +
                        Inches(unprintableBottom - needed) + QStringLiteral(" inches"));
}

void TWarnBottomMargin::OKButtonClick() {
    done(mrOk);
}

void TWarnBottomMargin::CancelbuttonClick() {
    done(mrCancel);
}

// Escape goes through reject, so it ends the dialog with mrCancel, just as the Cancel button does.
void TWarnBottomMargin::reject() {
    CancelbuttonClick();
}

void TWarnBottomMargin::HelpbuttonClick() {
    // Help opens in the main window's help viewer and leaves this dialog open.
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TWarnBottomMargin::MouseHelpButtonClick() {
    StartWhatsThisMode();
}

// The comparison is strict, so a strip exactly as deep as the cards' distance gives no warning.
// Both bottom-row positions must be in use. A false showWarning silences the warning whatever the
// margins are.
bool BottomMarginWarningNeeded(double unprintableBottom, const std::array<bool, 10>& positions,
                               bool showWarning, double paperHeight) {
    // Positions 9 and 10 are the bottom row.
    return unprintableBottom > TWarnBottomMargin::CardsBottomMarginOn(paperHeight) &&
           positions[8] && positions[9] && showWarning;
}

bool CheckBottomMargin(QWidget* mainWindow, double unprintableBottom,
                       const std::array<bool, 10>& positions, bool& showWarning,
                       const std::function<void()>& savePreferences, double paperHeight) {
    // When no warning is due, the print goes ahead without any dialog.
    if (!BottomMarginWarningNeeded(unprintableBottom, positions, showWarning, paperHeight))
        return true;
    TWarnBottomMargin warning(mainWindow);
    warning.ShowBottomMargin(unprintableBottom, paperHeight);
    const int result = Dialogs().ExecModal(warning);
    // The box is read after the modal loop ends, so ticking it counts whether OK or Cancel closed
    // the dialog. An empty savePreferences is skipped.
    if (warning.DontShowCheck->isChecked()) {
        showWarning = false;
        if (savePreferences) savePreferences();
    }
    // Any result other than mrCancel, including mrOk, lets the print go ahead.
    return result != mrCancel;
}

bool CheckBottomMargin(QWidget* mainWindow, TBaseReport& report,
                       const std::array<bool, 10>& positions, bool& showWarning,
                       const std::function<void()>& savePreferences) {
    // Measuring first fills UnprintableBottom and PageHeight from the selected printer. It throws
    // while a job is running, so this check has to come before the job starts.
    report.UpdateDeviceMetrics();
    // Pending events get a turn before the modal dialog opens.
    ProcessMessages();
    return CheckBottomMargin(mainWindow, report.UnprintableBottom(), positions, showWarning,
                             savePreferences, report.PageHeight());
}
