// TGetLabelText: the small dialog that edits the text of a text object.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

class QMenu;
namespace Ui {
class TGetLabelText;
}

class TGetLabelText : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 40004;

    // Centres itself over the main window (the owner window); the help window belongs to it.
    explicit TGetLabelText(QWidget* mainWindow);
    ~TGetLabelText() override;

    QLabel* Label1;
    QLineEdit* LabelText;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TGetLabelText> ui_;
    QWidget* mainWindow_;
};
