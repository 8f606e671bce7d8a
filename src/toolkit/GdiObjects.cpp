// TFont, TPen and TBrush.
#include "toolkit/GdiObjects.h"

#include "toolkit/Numbers.h"
#include "toolkit/SymbolFonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace {
// Resolution forced through OverrideScreenPixelsPerInch; 0 means none is forced and the screen is
// asked.
int screenPpiOverride = 0;
}

// Any value that is not positive clears the override, so -5 acts like 0.
void OverrideScreenPixelsPerInch(int ppi) { screenPpiOverride = ppi > 0 ? ppi : 0; }

// Tried in order: the forced value, then the primary screen's logical resolution rounded to a
// whole number, then 96 when there is no GUI application (a plain QCoreApplication) or no primary
// screen.
int ScreenPixelsPerInch() {
    if (screenPpiOverride > 0) return screenPpiOverride;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen()) return num::Round(s->logicalDotsPerInch());
    return 96;
}

// The plain callback runs before the Qt signal, and both fire on each call.
void TGraphicsObject::NotifyChange() {
    if (OnChange) OnChange(this);
    emit Changed();
}

// The resolution is taken once, here. The default height is 8 points as a negative character
// height: at 144 ppi, -MulDiv(8, 144, 72) = -16.
TFont::TFont(QObject* parent) : TGraphicsObject(parent), pixelsPerInch_(ScreenPixelsPerInch()) {
    height_ = -num::MulDiv(8, pixelsPerInch_, 72);
}

// Each setter returns early when nothing changes, so listeners hear only of real changes.
void TFont::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    NotifyChange();
}

void TFont::SetHeight(int h) {
    if (h == height_) return;
    height_ = h;
    NotifyChange();
}

// Inverts SetSize: height -16 at 144 ppi gives -MulDiv(-16, 72, 144) = 8 points. A positive (cell)
// height gives a negative size.
int TFont::Size() const { return -num::MulDiv(height_, 72, pixelsPerInch_); }

// Goes through SetHeight, so it notifies only when the pixel height changes: 10 points at 144 ppi
// gives -20.
void TFont::SetSize(int points) { SetHeight(-num::MulDiv(points, pixelsPerInch_, 72)); }

// An empty name is ignored and the current face stays.
void TFont::SetName(const QString& n) {
    if (n == name_ || n.isEmpty()) return;
    name_ = n;
    NotifyChange();
}

void TFont::SetPitch(TFontPitch p) {
    if (p == pitch_) return;
    pitch_ = p;
    NotifyChange();
}

void TFont::SetStyle(TFontStyles s) {
    if (s == style_) return;
    style_ = s;
    NotifyChange();
}

void TFont::SetEscapement(int tenths) {
    if (tenths == escapement_) return;
    escapement_ = tenths;
    NotifyChange();
}

// Copies every field except pixelsPerInch_, and notifies once even when nothing differed. Example:
// -12 at 72 ppi copied into a 96 ppi font becomes MulDiv(-12, 96, 72) = -16.
void TFont::Assign(const TFont& other) {
    if (&other == this) return;
    color_ = other.color_;
    // Height converts between the two resolutions as the point size stays.
    height_ = other.pixelsPerInch_ == pixelsPerInch_
                  ? other.height_
                  : num::MulDiv(other.height_, pixelsPerInch_, other.pixelsPerInch_);
    name_ = other.name_;
    pitch_ = other.pitch_;
    style_ = other.style_;
    escapement_ = other.escapement_;
    NotifyChange();
}

// pixelsPerInch_ is not compared, so equal heights at two resolutions count as the same font.
bool TFont::SameAs(const TFont& o) const {
    return color_ == o.color_ && height_ == o.height_ && name_ == o.name_ && pitch_ == o.pitch_ &&
           style_ == o.style_ && escapement_ == o.escapement_;
}

QFont TFont::ToQFont() const {
    QFont f(name_);
    f.setStyleStrategy(QFont::PreferMatch);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    // A negative height is the character height, taken directly as the pixel size.
    if (height_ < 0) {
        f.setPixelSize(-height_);
    } else if (height_ > 0) {
        // A positive height is the cell height: scale the em so ascent + descent match it.
        f.setPixelSize(height_);
        // Measures the face that SymbolFonts::DisplayFont gives for f at height_ pixels. Example:
        // height 20 with a measured cell of 25 gives round(400 / 25) = 16 pixels.
        const QFontMetricsF m(SymbolFonts::DisplayFont(f));
        const double cell = m.ascent() + m.descent();
        // A zero cell keeps the first guess, and max keeps at least 1 pixel.
        if (cell > 0) f.setPixelSize(std::max(1, num::Round(height_ * height_ / cell)));
    } else {
        f.setPixelSize(num::MulDiv(10, pixelsPerInch_, 72)); // no height: 10 points
    }
    f.setBold(style_.testFlag(fsBold));
    f.setItalic(style_.testFlag(fsItalic));
    f.setUnderline(style_.testFlag(fsUnderline));
    f.setStrikeOut(style_.testFlag(fsStrikeOut));
    // Only fpFixed changes the Qt font; fpDefault and fpVariable leave its pitch as Qt chose.
    if (pitch_ == fpFixed) f.setFixedPitch(true);
    return f;
}

void TPen::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    NotifyChange();
}
void TPen::SetMode(TPenMode m) {
    if (m == mode_) return;
    mode_ = m;
    NotifyChange();
}
void TPen::SetStyle(TPenStyle s) {
    if (s == style_) return;
    style_ = s;
    NotifyChange();
}
// Negative widths are ignored; 0 is accepted.
void TPen::SetWidth(int w) {
    if (w < 0 || w == width_) return;
    width_ = w;
    NotifyChange();
}
// Unlike TFont::Assign there is no self-check, and it notifies even when nothing changed.
void TPen::Assign(const TPen& o) {
    color_ = o.color_;
    mode_ = o.mode_;
    style_ = o.style_;
    width_ = o.width_;
    NotifyChange();
}

void TBrush::SetColor(TColor c) {
    // Giving a clear brush a colour makes it solid again.
    if (c == color_ && style_ != bsClear) return;
    color_ = c;
    if (style_ == bsClear) style_ = bsSolid;
    NotifyChange();
}
void TBrush::SetStyle(TBrushStyle s) {
    if (s == style_) return;
    style_ = s;
    NotifyChange();
}
// Images are not compared: every call notifies.
void TBrush::SetBitmap(const QImage& mono) {
    bitmap_ = mono;
    NotifyChange();
}
void TBrush::Assign(const TBrush& o) {
    color_ = o.color_;
    style_ = o.style_;
    bitmap_ = o.bitmap_;
    NotifyChange();
}

// Bit 7 of a row byte is x = 0. Example: 0xF0 sets index 1 for x 0 to 3 and index 0 for x 4 to 7.
QImage TBrush::MonoPattern(const unsigned char rows[8]) {
    QImage img(8, 8, QImage::Format_Mono);
    // Palette index 0 is black and index 1 is white, fixed here whatever the brush colour.
    img.setColorCount(2);
    img.setColor(0, qRgb(0, 0, 0));
    img.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) img.setPixel(x, y, (rows[y] >> (7 - x)) & 1);
    return img;
}
