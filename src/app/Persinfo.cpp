// TPersonalInformation: filling and reading the fields, OK, Cancel and help.
#include "app/Persinfo.h"

#include "app/Glyphs.h"
#include "app/Shared.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/IniFiles.h"
#include "ui_Persinfo.h"

TPersonalInformation::TPersonalInformation(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TPersonalInformation>()) {
    // The ui_ widget pointers are only set by setupUi, so it must run before they are copied into
    // the public members below.
    ui_->setupUi(this);
    // A fixed dialog border: no resizing.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Activating the layout now applies the fixed size before the dialog is first shown.
    layout()->activate();
    pPersonalName = ui_->pPersonalName;
    pPersonalCompany = ui_->pPersonalCompany;
    pPersonalTitle = ui_->pPersonalTitle;
    pPersonalAddress1 = ui_->pPersonalAddress1;
    pPersonalAddress2 = ui_->pPersonalAddress2;
    pPersonalAddress3 = ui_->pPersonalAddress3;
    pPersonalPhone1 = ui_->pPersonalPhone1;
    pPersonalPhone2 = ui_->pPersonalPhone2;
    pPersonalEmail = ui_->pPersonalEmail;
    pPersonalFax = ui_->pPersonalFax;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;

    MouseHelpButton->setIcon(GlyphIcon(TGlyph::MouseHelp));
    MouseHelpButton->setIconSize(QSize(20, 20));
    // The grey bar along the bottom.
    QPalette grey = ui_->BottomBar->palette();
    // The same light grey, 0xC0 in each channel, that the main window's bottom bar uses.
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    ui_->BottomBar->setPalette(grey);

    connect(OKButton, &QPushButton::clicked, this, &TPersonalInformation::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TPersonalInformation::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TPersonalInformation::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this,
            &TPersonalInformation::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    // Each field holds one line, as PRD.INI does: a line break pasted in becomes a blank, so
    // the field shows what will be stored.
    for (QLineEdit* field : Fields())
        connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
            // Setting the text below fires textChanged again. That second time the text has no
            // line breaks, so this return ends the recursion, and ordinary typing never reaches
            // setText.
            if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) return;
            const int cursor = field->cursorPosition();
            field->setText(OneLine(text));
            // The new text can be shorter than the old one, which leaves the old cursor past its
            // end. The cursor is clamped to the new length: for example, cursor 10 in a text that
            // is now 9 long ends at 9.
            field->setCursorPosition(std::min(cursor, int(field->text().size())));
        });
}

TPersonalInformation::~TPersonalInformation() = default;

// The index order is the order of TMainScreen::PersonalInfo, so SetValues and Values move entry i
// into and out of field i unchanged.
std::array<QLineEdit*, 10> TPersonalInformation::Fields() const {
    return {pPersonalName,     pPersonalCompany,  pPersonalTitle,  pPersonalAddress1,
            pPersonalAddress2, pPersonalAddress3, pPersonalPhone1, pPersonalPhone2,
            pPersonalEmail,    pPersonalFax};
}

void TPersonalInformation::SetValues(const std::array<QString, 10>& values) {
    const std::array<QLineEdit*, 10> fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(values[i]);
}

std::array<QString, 10> TPersonalInformation::Values() const {
    std::array<QString, 10> values;
    const std::array<QLineEdit*, 10> fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        values[i] = fields[i]->text();
    return values;
}

// exec() then returns mrOk, which is what the caller checks before reading Values().
void TPersonalInformation::OKButtonClick() {
    done(mrOk);
}

void TPersonalInformation::CancelbuttonClick() {
    done(mrCancel);
}

// Escape and the title bar's close both go through reject(). Routing them to CancelbuttonClick
// makes every way out except OK end with mrCancel rather than QDialog::Rejected.
void TPersonalInformation::reject() {
    CancelbuttonClick();
}

// Opens the help window at this dialog's context through ShowHelpTopic, which places it on the
// main window.
void TPersonalInformation::HelpbuttonClick() {
    ShowHelpTopic(HelpContext);
}

void TPersonalInformation::MouseHelpButtonClick() {
    StartWhatsThisMode();
}
