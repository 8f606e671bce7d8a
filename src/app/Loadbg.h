// TLoadBackGround: the chooser of a card's background art, one folder of pictures and a preview.
#pragma once

#include "toolkit/FileLists.h"
#include "toolkit/ImageControl.h"

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <memory>

class QMenu;
namespace Ui {
class TLoadBackGround;
}

class TLoadBackGround : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 2101;
    // The modal result of "None": the card is to have no background.
    static constexpr int NoneResult = 99;

    // Centred over the main window (the owner window), which also owns the help window.
    explicit TLoadBackGround(QWidget* mainWindow);
    ~TLoadBackGround() override;

    TFileListBox* FileListBox1;
    QFrame* Panel1;
    TImage* Image1;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* NoneButton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    void FormCreate();
    void FileListBox1Change();
    void OKButtonClick();
    void CancelbuttonClick();
    void NoneButtonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Esc closes as Cancel.
    void reject() override;

private:
    std::unique_ptr<Ui::TLoadBackGround> ui_;
    QWidget* mainWindow_;
};
