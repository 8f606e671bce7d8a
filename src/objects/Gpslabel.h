// TGSymbolLabel: one character of a symbol font, its box always fitted to the character.
#pragma once

#include "objects/Gpbasel.h"

class TGSymbolLabel : public TGBaseLabel {
    Q_OBJECT
public:
    explicit TGSymbolLabel(TComponentBase* owner = nullptr);

    // The "Symbol Selector" command: picks the character and its font in the chooser.
    void SelectSymbol();

    void BoundsChanged() override;
    // The panel's font command leaves symbols alone.
    void ApplyFont(const TFont&) override {}

    TMenuPart<QAction> SymbolSelectorItem{this};

protected:
    void BuildMenu() override;
    // The box is fitted to the character when its bounds change (110 percent of its extent);
    // the text layout fitting it again to the line's band would undo that at every paint.
    void FitBoxToText(int, int) override {}
};
