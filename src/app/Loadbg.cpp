// TLoadBackGround: the picture list, its preview, Ok (which wants a picture), Cancel and None.
#include "app/Loadbg.h"

#include "objects/Gimage.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "ui_Loadbg.h"

TLoadBackGround::TLoadBackGround(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TLoadBackGround>()), mainWindow_(mainWindow) {
    ui_->setupUi(this);
    FileListBox1 = ui_->FileListBox1;
    Panel1 = ui_->Panel1;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    NoneButton = ui_->NoneButton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;
    setFixedSize(size());
    // A fixed dialog without border icons: it closes through its buttons (or Esc).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    // The card's size at 96 pixels per inch, inside the panel's border; the picture at its own
    // size from the top-left corner, clipped.
    Image1 = new TImage(); // the panel, its parent, frees it
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->SetParentControl(Panel1);
    Image1->SetBounds(2, 2, 334, 190);
    Image1->setWhatsThis(Panel1->whatsThis());
    Image1->show();

    FileListBox1->SetMask(QStringLiteral("*.BMP;*.WMF"));
    FileListBox1->OnChange = [this] { FileListBox1Change(); };
    connect(OKButton, &QPushButton::clicked, this, &TLoadBackGround::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TLoadBackGround::CancelbuttonClick);
    connect(NoneButton, &QPushButton::clicked, this, &TLoadBackGround::NoneButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TLoadBackGround::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TLoadBackGround::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    FormCreate();
}

TLoadBackGround::~TLoadBackGround() {
    FileListBox1->OnChange = nullptr;
}

void TLoadBackGround::FormCreate() {
    CenterOverWindow(this, mainWindow_);
}

void TLoadBackGround::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FileListBox1->setFocus();
}

void TLoadBackGround::FileListBox1Change() {
    const QString file = FileListBox1->FileName();
    if (file.isEmpty()) return;
    if (!TGImage::LoadPictureOrSay(Image1->Picture(), file)) {
        // The selection stays, so Ok can still be pressed.
        Image1->Picture().Clear();
        Image1->update();
        return;
    }
    Image1->update();
}

void TLoadBackGround::OKButtonClick() {
    if (FileListBox1->FileName().isEmpty()) {
        Dialogs().Beep();
        return;
    }
    done(mrOk);
}

void TLoadBackGround::CancelbuttonClick() {
    done(mrCancel);
}

void TLoadBackGround::reject() {
    CancelbuttonClick();
}

void TLoadBackGround::NoneButtonClick() {
    done(NoneResult);
}

void TLoadBackGround::HelpbuttonClick() {
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TLoadBackGround::MouseHelpButtonClick() {
    StartWhatsThisMode(this);
}
