// TPaintBox: raises OnPaint from the toolkit's paint notification.
#include "toolkit/PaintBox.h"

TPaintBox::TPaintBox(QWidget* parent) : TGraphicControl(nullptr) {
    setParent(parent);
}

void TPaintBox::Paint() {
    if (OnPaint) OnPaint(this);
}
