// TGImageBrowser: linked drive, folder and file lists, the preview and its two options.
#include "objects/Gimageb.h"

#include "objects/Gimage.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "ui_Gimageb.h"

#include <QDir>

// The owner is the Qt parent and the window the browser centres over; HelpbuttonClick asks it for
// the help window.
TGImageBrowser::TGImageBrowser(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TGImageBrowser>()), mainWindow_(mainWindow) {
    ui_->setupUi(this);
    DriveComboBox1 = ui_->DriveComboBox1;
    DirectoryListBox1 = ui_->DirectoryListBox1;
    FileListBox1 = ui_->FileListBox1;
    Panel1 = ui_->Panel1;
    GroupBox1 = ui_->GroupBox1;
    CBStretch = ui_->CBStretch;
    CBAutoSize = ui_->CBAutoSize;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;
    // The dialog is locked at the size the form gave it.
    setFixedSize(size());

    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    // The preview panel gets a white background behind the image.
    Panel1->setPalette(white);
    Image1 = new TImage(); // the panel, its parent, frees it
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->SetParentControl(Panel1);
    // The preview is placed inside the panel at 218 x 203.
    Image1->SetBounds(7, 7, 218, 203);
    Image1->setWhatsThis(Panel1->whatsThis());
    Image1->show();

    // Only .BMP and .WMF files are listed.
    FileListBox1->SetMask(QStringLiteral("*.BMP;*.WMF"));
    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);
    // The lists are chained drive to folder to files, so a new drive refreshes the folders and a
    // new folder refreshes the files. Browsing starts at the current folder.
    DirectoryListBox1->SetDirectory(QDir::currentPath());

    // The callback captures this; the destructor clears it.
    FileListBox1->OnChange = [this] { FileListBox1Change(); };
    // As with the original check boxes, setting one from code runs its handler too.
    connect(CBStretch, &QCheckBox::toggled, this, &TGImageBrowser::CBStretchClick);
    connect(CBAutoSize, &QCheckBox::toggled, this, &TGImageBrowser::CBAutoSizeClick);
    connect(OKButton, &QPushButton::clicked, this, &TGImageBrowser::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TGImageBrowser::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TGImageBrowser::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TGImageBrowser::MouseHelpButtonClick);
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, &TGImageBrowser::OKButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    FormCreate();
}

TGImageBrowser::~TGImageBrowser() {
    // The child widgets are destroyed after this body runs, so the callback that reaches back into
    // the dialog is dropped first.
    FileListBox1->OnChange = nullptr;
}

void TGImageBrowser::FormCreate() {
    CenterOverWindow(this, mainWindow_);
}

void TGImageBrowser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FileListBox1->setFocus();
}

void TGImageBrowser::FileListBox1Change() {
    const QString file = FileListBox1->FileName();
    // An empty name, with no file chosen, leaves the preview as it is.
    if (file.isEmpty()) return;
    if (!TGImage::LoadPictureOrSay(Image1->Picture(), file)) {
        // LoadPictureOrSay keeps the old picture on failure, so the preview is cleared here, so it
        // does not keep showing the previously chosen file.
        Image1->Picture().Clear();
        Image1->update();
        return;
    }
    FitPreview();
    Image1->update();
}

void TGImageBrowser::FitPreview() {
    const TPicture& p = Image1->Picture();
    // The preview takes the picture's size only when both sides are positive.
    if (previewAutoSize_ && p.Width() > 0 && p.Height() > 0)
        Image1->SetBounds(Image1->Left(), Image1->Top(), p.Width(), p.Height());
}

void TGImageBrowser::CBStretchClick() {
    Image1->SetStretch(CBStretch->isChecked());
    // Unchecking AutoSize emits toggled, which runs CBAutoSizeClick and gives the preview back its
    // full panel size.
    if (CBStretch->isChecked()) CBAutoSize->setChecked(false);
}

void TGImageBrowser::CBAutoSizeClick() {
    previewAutoSize_ = CBAutoSize->isChecked();
    if (CBAutoSize->isChecked()) CBStretch->setChecked(false);
    // AutoSize fits the preview to the picture; turning it off gives it back the panel less 10
    // pixels each way. Example: a 232-pixel panel gives a 222-pixel preview.
    if (previewAutoSize_)
        FitPreview();
    else
        Image1->SetBounds(Image1->Left(), Image1->Top(), Panel1->width() - 10,
                          Panel1->height() - 10);
    Image1->update();
}

void TGImageBrowser::OKButtonClick() {
    // The caller reads the chosen file from FileListBox1 and the two options from CBStretch and
    // CBAutoSize.
    done(mrOk);
}

void TGImageBrowser::CancelbuttonClick() {
    done(mrCancel);
}

void TGImageBrowser::HelpbuttonClick() {
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TGImageBrowser::MouseHelpButtonClick() {
    StartWhatsThisMode(this);
}
