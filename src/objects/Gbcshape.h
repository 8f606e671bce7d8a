// TBCShapes: the box shape the card's drawing tools make; it offers no background pattern.
#pragma once

#include "objects/Glshapes.h"

class TBCShapes : public TGLabelShapes {
    Q_OBJECT
public:
    explicit TBCShapes(TComponentBase* owner = nullptr) : TGLabelShapes(owner) {}

protected:
    void BuildMenu() override;
};
