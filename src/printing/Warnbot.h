// TWarnBottomMargin: the "ALERT" shown before a print when the bottom row of cards falls into
// the printer's unprintable strip, and the check that decides whether to show it.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TBaseReport;
namespace Ui {
class TWarnBottomMargin;
}

class TWarnBottomMargin : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 2105;
    // How close to the bottom edge of the sheet the bottom row of cards reaches, in inches.
    static constexpr double CardsBottomMargin = 0.5;

    explicit TWarnBottomMargin(QWidget* mainWindow);
    ~TWarnBottomMargin() override;

    QLabel* BotMarg;
    QLabel* Difference;
    QLabel* Label3;
    QLabel* Label1;
    QCheckBox* DontShowCheck;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    // Appends the printer's bottom strip and what it cuts off to the two texts.
    void ShowBottomMargin(double unprintableBottom);

    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

    void reject() override;

    // Inches as the warning writes them: fixed, three decimals.
    static QString Inches(double value);

private:
    std::unique_ptr<Ui::TWarnBottomMargin> ui_;
    QWidget* mainWindow_;
};

// Whether a print with this bottom strip (inches) and these positions needs the warning.
bool BottomMarginWarningNeeded(double unprintableBottom, const std::array<bool, 10>& positions,
                               bool showWarning);

// The check a print makes once its cards are chosen: shows the warning when it is needed.
// When its "Don't show this warning again" is ticked, showWarning becomes false and
// savePreferences runs, whichever button closed it. Returns false when the user chose
// "Cancel Printing", true when the print goes ahead.
bool CheckBottomMargin(QWidget* mainWindow, double unprintableBottom,
                       const std::array<bool, 10>& positions, bool& showWarning,
                       const std::function<void()>& savePreferences);
// The same, measuring the selected printer through the report first.
bool CheckBottomMargin(QWidget* mainWindow, TBaseReport& report,
                       const std::array<bool, 10>& positions, bool& showWarning,
                       const std::function<void()>& savePreferences);
