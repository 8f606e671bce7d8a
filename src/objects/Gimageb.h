// TGImageBrowser: the clip-art file chooser with drive, folder and file lists and a live preview.
#pragma once

#include "toolkit/FileLists.h"
#include "toolkit/ImageControl.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <memory>

class QMenu;
namespace Ui {
class TGImageBrowser;
}

class TGImageBrowser : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 40003;

    // Opens on the process's current folder, centred over the main window (the owner window),
    // which also owns the help window.
    explicit TGImageBrowser(QWidget* mainWindow);
    ~TGImageBrowser() override;

    TDriveComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    TFileListBox* FileListBox1;
    QFrame* Panel1;
    TImage* Image1;
    QGroupBox* GroupBox1;
    QCheckBox* CBStretch;
    QCheckBox* CBAutoSize;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    // Whether the preview takes its picture's size.
    bool PreviewAutoSize() const { return previewAutoSize_; }

    void FormCreate();
    void FileListBox1Change();
    void CBStretchClick();
    void CBAutoSizeClick();
    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // An auto-sized preview takes the size of its picture.
    void FitPreview();

    std::unique_ptr<Ui::TGImageBrowser> ui_;
    QWidget* mainWindow_;
    bool previewAutoSize_ = false;
};
