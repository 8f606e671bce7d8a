// TGetBCLabelText: the card text dialog, with the personal information to choose from.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

class QMenu;
namespace Ui {
class TGetBCLabelText;
}

class TGetBCLabelText : public QDialog {
    Q_OBJECT
public:
    // This is the same value as TGetLabelText::HelpContext, so both text dialogs open the same
    // help page.
    static constexpr int HelpContext = 40004;

    // Centres itself over mainWindow, which also supplies the help window.
    explicit TGetBCLabelText(QWidget* mainWindow);
    ~TGetBCLabelText() override;

    QLabel* Label1;
    QLineEdit* LabelText;
    QLabel* Label2;
    // Choosing an entry copies its text into LabelText.
    QComboBox* PersonalInfoCombo;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    void OKButtonClick();
    void CancelbuttonClick();
    // Called once from the constructor: fits the dialog to its contents, then centres it.
    void FormCreate();
    void HelpbuttonClick();
    void PersonalInfoComboClick();
    void MouseHelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TGetBCLabelText> ui_;
    // Not owned: used for centring and for finding the help window.
    QWidget* mainWindow_;
};
