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
    // How close to the bottom edge of a Letter sheet the bottom row of cards reaches, in
    // inches; on other paper the row is as far from the top, so the distance grows or shrinks
    // with the paper's height.
    static constexpr double CardsBottomMargin = 0.5;
    static constexpr double LetterHeight = 11.0;
    static double CardsBottomMarginOn(double paperHeight);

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

    // Appends the printer's bottom strip and what it cuts off to the two texts; on paper other
    // than Letter the texts name the distance the cards need on that paper.
    void ShowBottomMargin(double unprintableBottom, double paperHeight = LetterHeight);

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

// Whether a print with this bottom strip (inches) and these positions needs the warning, on
// paper of this height (inches).
bool BottomMarginWarningNeeded(double unprintableBottom, const std::array<bool, 10>& positions,
                               bool showWarning,
                               double paperHeight = TWarnBottomMargin::LetterHeight);

// The check a print makes once its cards are chosen: shows the warning when it is needed.
// When its "Don't show this warning again" is ticked, showWarning becomes false and
// savePreferences runs, whichever button closed it. Returns false when the user chose
// "Cancel Printing", true when the print goes ahead.
bool CheckBottomMargin(QWidget* mainWindow, double unprintableBottom,
                       const std::array<bool, 10>& positions, bool& showWarning,
                       const std::function<void()>& savePreferences,
                       double paperHeight = TWarnBottomMargin::LetterHeight);
// The same, measuring the selected printer and its paper through the report first.
bool CheckBottomMargin(QWidget* mainWindow, TBaseReport& report,
                       const std::array<bool, 10>& positions, bool& showWarning,
                       const std::function<void()>& savePreferences);
