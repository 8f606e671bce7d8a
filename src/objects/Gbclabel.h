// TGBusinessCardLabel: the card's text object, filled from the personal information.
#pragma once

#include "objects/Gplabel.h"

class TGBusinessCardLabel : public TGPLabel {
    Q_OBJECT
public:
    explicit TGBusinessCardLabel(TComponentBase* owner = nullptr) : TGPLabel(owner) {}

    // The "Personal Information" submenu, rebuilt each time the menu pops up.
    TMenuPart<QMenu> PersonalInfoMenu{this};

    void Loaded() override;
    void UpdateMenu() override;
    // The card text dialog.
    void EditText() override;

    // The captions of the submenu's entries: label, Tab, value.
    static const char* const FieldLabels[10];

protected:
    void BuildMenu() override;

private:
    // Loaded found the label on a card panel: its menu offers the personal information.
    bool offersPersonalInfo_ = false;
    void FillPersonalInfoMenu();
    void PersonalInfoClick(const QString& caption);
};
