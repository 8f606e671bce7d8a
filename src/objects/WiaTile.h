// TwiaTile: a control that fills its area with a bitmap repeated from its top-left corner.
#pragma once

#include "toolkit/Components.h"
#include "toolkit/Pictures.h"

class TwiaTile : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(TColor TranColor READ TranColor WRITE SetTranColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_CLASSINFO("default:TranColor", "0")
    Q_CLASSINFO("default:Transparent", "false")

public:
    // A plain widget parent, so forms described in .ui files can hold one.
    explicit TwiaTile(QWidget* parent = nullptr);

    // The tile. With Transparent on, its pixels of TranColor are black (see BuildMask).
    const TBitmap& Image() const { return image_; }
    // Takes a copy of the bitmap; none empties the tile (0 x 0).
    void SetImage(const TBitmap* bitmap);
    TColor TranColor() const { return tranColor_; }
    void SetTranColor(TColor value) { tranColor_ = value; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    // The mask as it is drawn: white where the tile is transparent, black elsewhere.
    const QImage& Mask() const { return mask_; }

protected:
    void Paint() override;

private:
    // Takes TranColor from the bottom-left pixel and, when transparent, makes the mask and
    // blackens the transparent pixels of the tile.
    void BuildMask();

    TBitmap image_;
    // The bitmap as it was given: turning Transparent off brings its own colours back.
    TBitmap source_;
    QImage mask_;
    TColor tranColor_ = 0;
    bool transparent_ = false;
};
