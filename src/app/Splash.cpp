// TSplashform: the About box.
#include "app/Splash.h"

#include "ui_Splash.h"

#include <QSysInfo>

// WindowStaysOnTopHint keeps the About box above the program's other windows while it is open.
TSplashform::TSplashform(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TSplashform>()) {
    ui_->setupUi(this);
    // A dialog border without border icons, and no resizing.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui_->Okbutton, &QPushButton::clicked, this, &TSplashform::OKbuttonClick);
    // FormCreate writes into labels that setupUi created, so it must come after it.
    FormCreate();
}

TSplashform::~TSplashform() = default;

void TSplashform::FormCreate() {
    // PRINDLE_VERSION must be a string-literal macro defined at build time, since QStringLiteral
    // accepts only a literal.
    ui_->VersionLabel->setText(QStringLiteral("Version ") + QStringLiteral(PRINDLE_VERSION));
    ui_->PlatformLabel->setText(
        QStringLiteral("%1-bit version for Linux").arg(QSysInfo::WordSize));
}

void TSplashform::OKbuttonClick() {
    // exec() then returns QDialog::Accepted.
    accept();
}
