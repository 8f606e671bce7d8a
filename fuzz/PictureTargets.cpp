// Picture files as clip-art meets them: read, then drawn stretched into a box and at their own
// size onto a canvas.
#include "fuzz/FuzzTargets.h"

#include "toolkit/Canvas.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Metafile.h"
#include "toolkit/Pictures.h"

#include <QImage>
#include <algorithm>

namespace fuzz {

namespace {

QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void DrawTwice(const TGraphic& graphic) {
    QImage device(160, 120, QImage::Format_RGB32);
    device.fill(Qt::white);
    TCanvas canvas(&device);
    graphic.Draw(canvas, {10, 10, 150, 110});
    // At its own size, partly off the canvas; the size as the picture claims it, kept within
    // what a canvas's coordinates hold.
    const int w = std::clamp(graphic.Width(), 0, 1 << 20);
    const int h = std::clamp(graphic.Height(), 0, 1 << 20);
    graphic.Draw(canvas, {-3, -5, w - 3, h - 5});
}

} // namespace

void Bitmap(const uint8_t* data, size_t size) {
    TBitmap bitmap;
    try {
        bitmap.LoadFromBytes(Bytes(data, size));
    } catch (const Exception&) {
        return;
    }
    DrawTwice(bitmap);
    bitmap.SaveToBytes();
}

void Metafile(const uint8_t* data, size_t size) {
    TMetafile metafile;
    try {
        metafile.LoadFromBytes(Bytes(data, size));
    } catch (const Exception&) {
        return;
    }
    DrawTwice(metafile);
}

} // namespace fuzz
