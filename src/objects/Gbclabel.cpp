// TGBusinessCardLabel: the personal-information submenu and the card text dialog.
#include "objects/Gbclabel.h"

#include "objects/Gbcpanel.h"
#include "objects/Ggbctext.h"
#include "toolkit/Dialogs.h"

#include <QMenu>

// The order matches the indices of the panel's PersonalInfo array, 0 to 9.
const char* const TGBusinessCardLabel::FieldLabels[10] = {
    "Name", "Company", "Title", "Address 1", "Address 2",
    "Address 3", "Phone 1", "Phone 2", "EMail", "Fax"};

void TGBusinessCardLabel::Loaded() {
    TGPLabel::Loaded();
    // This is decided once: only at run time, only with an object menu, and only before the
    // submenu is built. The label must already have its parent.
    if (!HasState(csDesigning) && HasObjectMenu() && !PersonalInfoMenu.Built())
        offersPersonalInfo_ = qobject_cast<TGBusinessCardPanel*>(parentWidget()) != nullptr;
}

void TGBusinessCardLabel::BuildMenu() {
    TGPLabel::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    if (offersPersonalInfo_) {
        auto* personal = new QMenu(QStringLiteral("Personal Information"), menu);
        PersonalInfoMenu = personal;
        FillPersonalInfoMenu();
        // The submenu goes before the menu's first entry, with a separator between them. On an
        // empty menu, value(0) gives nullptr and both are appended.
        QAction* first = menu->actions().value(0);
        menu->insertMenu(first, personal);
        menu->insertSeparator(first);
    }
    // The "Text" entry (Tag 1000) opens the card text dialog: EditText is overridden.
    // The Transparent entry shows the label as it was loaded (TGBaseLabel::BuildMenu).
}

void TGBusinessCardLabel::FillPersonalInfoMenu() {
    QMenu* personal = PersonalInfoMenu.Built();
    personal->clear();
    const auto* panel = qobject_cast<TGBusinessCardPanel*>(parentWidget());
    for (int i = 0; i < 10; ++i) {
        // Without a card panel as parent, every entry shows only its label followed by a Tab.
        const QString value = panel ? panel->PersonalInfo[i] : QString();
        const QString caption = QString::fromLatin1(FieldLabels[i]) + QLatin1Char('\t') + value;
        QAction* a = personal->addAction(caption);
        connect(a, &QAction::triggered, this, [this, caption] { PersonalInfoClick(caption); });
    }
}

void TGBusinessCardLabel::UpdateMenu() {
    TGPLabel::UpdateMenu();
    // Refilled on every pop-up, so the captions show the panel's current values.
    if (PersonalInfoMenu) FillPersonalInfoMenu();
}

void TGBusinessCardLabel::PersonalInfoClick(const QString& caption) {
    const int tab = caption.indexOf(QLatin1Char('\t'));
    // Takes what follows the Tab, capped at 255 characters: "Title\tManager" sets "Manager". A
    // caption with no Tab gives an empty text.
    SetCaption(tab < 0 ? QString() : caption.mid(tab + 1).left(255));
    AutoSizeToText();
    NotifyChanged();
    update();
}

void TGBusinessCardLabel::EditText() {
    TGetBCLabelText dialog(window());
    dialog.PersonalInfoCombo->clear();
    if (const auto* panel = qobject_cast<TGBusinessCardPanel*>(parentWidget()))
        for (const QString& value : panel->PersonalInfo)
            if (!value.isEmpty()) dialog.PersonalInfoCombo->addItem(value);
    dialog.PersonalInfoCombo->setEnabled(dialog.PersonalInfoCombo->count() > 0);
    // Nothing is preselected, so the text field keeps the current caption.
    dialog.PersonalInfoCombo->setCurrentIndex(-1);
    dialog.LabelText->setText(Caption());
    // Any result other than OK leaves the caption as it was.
    if (Dialogs().ExecModal(dialog) != mrOk) return;
    SetCaption(dialog.LabelText->text());
    AutoSizeToText();
    update();
}
