// TPrintFineTune: the "Printer Fine-Tuning" dialog that edits the four printer nudges.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TSpinButton;
namespace Ui {
class TPrintFineTune;
}

// Where the program keeps its four printer nudges, each a count of 1/32 inch.
struct TPrinterNudges {
    int* TopMargin;
    int* LeftMargin;
    int* VerticalSpacing;
    int* HorizontalSpacing;
};

class TPrintFineTune : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 2103;
    // The dialog's own steps stay within -Limit..Limit.
    static constexpr int Limit = 8;

    TPrintFineTune(QWidget* mainWindow, const TPrinterNudges& nudges);
    ~TPrintFineTune() override;

    // The dialog's copies of the nudges, written back only by OK.
    int TopMarginValue = 0;
    int LeftMarginValue = 0;
    int VerticalSpacingValue = 0;
    int HorizontalSpacingValue = 0;

    TSpinButton* TopMarginSpinner;
    TSpinButton* LeftMarginSpinner;
    TSpinButton* VerticalSpacingSpinner;
    TSpinButton* HorizontalSpacingSpinner;
    QLabel* lTopMarginNudge;
    QLabel* LLeftMarginNudge;
    QLabel* LVerticalSpacing;
    QLabel* LHorizontalSpacing;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* DefaultButton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    void FormCreate();
    void FormActivate();
    void ShowValues();
    void TopMarginSpinnerUpClick();
    void TopMarginSpinnerDownClick();
    void LeftMarginSpinnerUpClick();
    void LeftMarginSpinnerDownClick();
    void VerticalSpacingSpinnerUpClick();
    void VerticalSpacingSpinnerDownClick();
    void HorizontalSpacingSpinnerUpClick();
    void HorizontalSpacingSpinnerDownClick();
    void DefaultButtonClick();
    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

    // The value label's caption for a nudge; empty for one outside -Limit..Limit.
    static QString NudgeCaption(int value);
    // One arrow step: the down arrow adds 1 below Limit, the up arrow takes 1 off from
    // -Limit + 1 up, so on the sheet the down arrow moves the printing down (or right).
    static int StepDown(int value);
    static int StepUp(int value);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One arrow click on a value.
    void Spin(int& value, int (*step)(int));

    std::unique_ptr<Ui::TPrintFineTune> ui_;
    QWidget* mainWindow_;
    TPrinterNudges nudges_;
};

// The "Printer Fine &Tuning" command: shows the dialog; on OK the nudges are written back and
// savePreferences runs. Returns whether the dialog ended with OK.
bool DoPrinterFineTuning(QWidget* mainWindow, const TPrinterNudges& nudges,
                         const std::function<void()>& savePreferences);
