// TGMultiLineLabel: the multi-line text object with its "Text" and "Word Wrap" commands.
#pragma once

#include "objects/Gpmbasel.h"

class TGMultiLineLabel : public TGMultiLineBaseLabel {
    Q_OBJECT
public:
    explicit TGMultiLineLabel(TComponentBase* owner = nullptr) : TGMultiLineBaseLabel(owner) {}

    TMenuPart<QAction> WordWrapItem{this};

    // The "Text" command: edits the lines in the multi-line text editor.
    void EditLines();
    void Loaded() override;
    // A double-click edits the lines; the menu stays on the right button.
    void DoubleClickCommand(const QPoint&) override { EditLines(); }

protected:
    void BuildMenu() override;

private:
    void WordWrapClick();
    bool wordWrapAtLoad_ = false; // what the menu's Word Wrap entry shows when built
};
