// TGBrushImageBrowser: linked drive, folder and file lists with a live tiled preview.
#include "supershape/Gbimageb.h"

#include "objects/WiaTile.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FileLists.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Pictures.h"
#include "ui_Gbimageb.h"

#include <QDir>

// Wires the drive list to the directory list and the directory list to the file list, so a change
// of drive refills the folders and a change of folder refills the files. The mask limits the files
// to .BMP names, and browsing starts in the process's current directory.
TGBrushImageBrowser::TGBrushImageBrowser(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TGBrushImageBrowser>()),
      mainWindow_(mainWindow) {
    ui_->setupUi(this);
    DriveComboBox1 = ui_->DriveComboBox1;
    DirectoryListBox1 = ui_->DirectoryListBox1;
    FileListBox1 = ui_->FileListBox1;
    Panel1 = ui_->Panel1;
    wiaTile1 = ui_->wiaTile1;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;

    // The preview panel's window colour is set to white so the area around the tiles shows white.
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);

    FileListBox1->SetMask(QStringLiteral("*.BMP"));
    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);
    DirectoryListBox1->SetDirectory(QDir::currentPath());
    // Selection changes in the file list drive the preview through FileListBox1Change.
    FileListBox1->OnChange = [this] { FileListBox1Change(); };

    connect(OKButton, &QPushButton::clicked, this, &TGBrushImageBrowser::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TGBrushImageBrowser::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TGBrushImageBrowser::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this,
            &TGBrushImageBrowser::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    adjustSize();
}

TGBrushImageBrowser::~TGBrushImageBrowser() = default;

void TGBrushImageBrowser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the file list after the base show, so the keys move through the files at once.
    FileListBox1->setFocus();
}

void TGBrushImageBrowser::FileListBox1Change() {
    const QString file = FileListBox1->FileName();
    // No selection keeps whatever preview is already shown.
    if (file.isEmpty()) return;
    try {
        TBitmap bitmap;
        bitmap.LoadFromFile(file);
        wiaTile1->SetImage(&bitmap);
    } catch (const std::exception&) {
        Dialogs().ShowMessage(QStringLiteral("Error loading file!"), QStringLiteral("Error"),
                              TMessageKind::Error);
        wiaTile1->SetImage(nullptr);
    }
}

void TGBrushImageBrowser::OKButtonClick() {
    done(mrOk);
}

void TGBrushImageBrowser::CancelbuttonClick() {
    done(mrCancel);
}

void TGBrushImageBrowser::HelpbuttonClick() {
    // Help is looked up through the main window passed at construction, not through this dialog.
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TGBrushImageBrowser::MouseHelpButtonClick() {
    StartWhatsThisMode();
}
