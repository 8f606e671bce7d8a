// TGPLabel: the plain text object, with the commands that edit and rotate its text.
#pragma once

#include "objects/Gpbasel.h"

class TGPLabel : public TGBaseLabel {
    Q_OBJECT
public:
    // The Tag (QAction data) of the "Text" entry, by which descendants find it.
    static constexpr int TextItemTag = 1000;

    explicit TGPLabel(TComponentBase* owner = nullptr) : TGBaseLabel(owner) {}

    // The "Text" command: edits the caption in the text dialog.
    virtual void EditText();
    void EditFont() override;
    // A double-click edits the text; the menu stays on the right button.
    void DoubleClickCommand(const QPoint&) override { EditText(); }

    TMenuPart<QAction> TextItem{this};

protected:
    void BuildMenu() override;
};
