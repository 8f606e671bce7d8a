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

protected:
    void BuildMenu() override;

private:
    void WordWrapClick();
    bool wordWrapAtLoad_ = false; // what the menu's Word Wrap entry shows when built
};
