// TImage: the picture drawn on the control's canvas.
#include "toolkit/ImageControl.h"

TImage::TImage(TComponentBase* owner) : TGraphicControl(owner) {}

// Replaces whatever graphic the picture held with a new TBitmap, then schedules a repaint.
void TImage::SetImage(const QImage& image) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(image);
    picture_.SetGraphic(std::move(bitmap));
    update();
}

void TImage::SetStretch(bool on) {
    if (on == stretch_) return;
    stretch_ = on;
    update();
}

// Nothing is drawn when the picture is empty or there is no canvas. Unstretched, the graphic sits
// at the top-left at its own size; stretched, it fills ClientRect.
void TImage::Paint() {
    if (picture_.Empty() || !Canvas()) return;
    const TGraphic& graphic = *picture_.Graphic();
    if (stretch_)
        Canvas()->StretchDraw(ClientRect(), graphic);
    else
        Canvas()->Draw(0, 0, graphic);
}
