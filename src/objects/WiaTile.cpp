// TwiaTile: tiling, and the mask that lets one colour of the tile show what lies below.
#include "objects/WiaTile.h"

#include "toolkit/Canvas.h"

TwiaTile::TwiaTile(QWidget* parent) : TGraphicControl(nullptr) {
    setParent(parent);
    SetBounds(0, 0, 64, 64);
}

void TwiaTile::SetImage(const TBitmap* bitmap) {
    source_ = bitmap ? *bitmap : TBitmap();
    image_ = source_;
    BuildMask();
}

void TwiaTile::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    image_ = source_;
    BuildMask();
}

void TwiaTile::BuildMask() {
    const QImage& img = image_.Image();
    if (!img.isNull()) tranColor_ = FromQColor(QColor(img.pixel(0, img.height() - 1)));
    mask_ = QImage();
    if (transparent_ && !img.isNull()) {
        const QRgb key = ToQColor(tranColor_).rgb() | 0xFF000000u;
        mask_ = QImage(img.size(), QImage::Format_RGB32);
        QImage blackened = img;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool clear = (img.pixel(x, y) | 0xFF000000u) == key;
                mask_.setPixel(x, y, clear ? 0xFFFFFFFFu : 0xFF000000u);
                // ANDing the inverted mask into the tile blackens exactly the clear pixels,
                // so ORing the tile later leaves what the mask let through untouched.
                if (clear) blackened.setPixel(x, y, 0xFF000000u);
            }
        image_.SetImage(blackened);
    }
    update();
}

void TwiaTile::Paint() {
    TCanvas& canvas = *Canvas();
    const QImage& img = image_.Image();
    if (img.isNull()) {
        if (HasState(csDesigning)) {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(0x808080);
            canvas.FillRect(ClientRect());
        }
        return;
    }
    const int w = img.width(), h = img.height();
    for (int y = 0; y < Height(); y += h)
        for (int x = 0; x < Width(); x += w) {
            if (transparent_) {
                canvas.BitBlt(x, y, w, h, mask_, 0, 0, SRCAND);
                canvas.BitBlt(x, y, w, h, img, 0, 0, SRCPAINT);
            } else {
                canvas.BitBlt(x, y, w, h, img, 0, 0, SRCCOPY);
            }
        }
}
