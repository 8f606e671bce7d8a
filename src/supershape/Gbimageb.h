// TGBrushImageBrowser: picks a texture bitmap from disk, shown repeated in a tiled preview.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <memory>

class QMenu;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TwiaTile;
namespace Ui {
class TGBrushImageBrowser;
}

class TGBrushImageBrowser : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 40012;

    // The help window belongs to the main window (the owner window).
    explicit TGBrushImageBrowser(QWidget* mainWindow);
    ~TGBrushImageBrowser() override;

    TDriveComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    TFileListBox* FileListBox1;
    QFrame* Panel1;
    TwiaTile* wiaTile1;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    // Loads the selected file into the preview; a file that is no bitmap empties it.
    void FileListBox1Change();
    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TGBrushImageBrowser> ui_;
    QWidget* mainWindow_;
};
