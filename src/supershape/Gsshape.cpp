// TSuperShape: setters, figure geometry, work bitmaps, painting on the panel and on a report.
#include "supershape/Gsshape.h"

#include "design/GGraphc.h"
#include "design/Gbasepnl.h"
#include "design/ObjStream.h"
#include "report/RepBase.h"
#include "supershape/Gssprop.h"
#include "toolkit/Classes.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Numbers.h"

#include <QMenu>
#include <algorithm>
#include <cmath>

namespace {

// Card files and the SuperShape tool create the class by its stream name.
[[maybe_unused]] const bool superShapeRegistered = [] {
    // Runs during static initialisation of this file, through a lambda whose result is kept only
    // to force the call.
    RegisterSuperShapes();
    return true;
}();

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Red goes in the low byte, then green, then blue: Rgb(255, 128, 0) gives 0x0080FF.
TColor Rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

} // namespace

void RegisterSuperShapes() {
    RegisterClass<TSuperShape>(QStringLiteral("TSuperShape"));
}

TSuperShape::TSuperShape(TComponentBase* owner) : TGGraphicControl(owner) {
    // A new shape keeps its position and starts at 25 by 25.
    SetBounds(Left(), Top(), 25, 25);
}

TSuperShape::~TSuperShape() = default;

// ---- Setters ---------------------------------------------------------------------------------

void TSuperShape::SetBackColor(TColor value) {
    // An unchanged value returns before any rebuild or repaint. The back colour is one end of the
    // gradient and the fill of the solid bitmap, so whichever of these is in use is rebuilt.
    if (value == backColor_) return;
    backColor_ = value;
    if (surfaceType_ == stGradientFill)
        BuildGradientBitmap();
    else if (surfaceType_ == stBrushPattern)
        BuildSolidBitmap();
    Repaint();
}

void TSuperShape::SetFillDirection(TFillDirection value) {
    if (value == fillDirection_) return;
    fillDirection_ = value;
    if (surfaceType_ == stGradientFill) BuildGradientBitmap();
    Repaint();
}

void TSuperShape::SetForeColor(TColor value) {
    if (value == foreColor_) return;
    foreColor_ = value;
    if (surfaceType_ == stBrushPattern) BuildSolidBitmap();
    Repaint();
}

void TSuperShape::SetGradientToColor(TColor value) {
    if (value == gradientToColor_) return;
    gradientToColor_ = value;
    if (surfaceType_ == stGradientFill) BuildGradientBitmap();
    Repaint();
}

void TSuperShape::SetImage(const TBitmap* bitmap) {
    if (bitmap) {
        // Passing the shape's own image skips self-assignment. A null pointer clears the texture.
        if (bitmap != &image_) image_ = *bitmap;
    } else {
        image_ = TBitmap();
    }
    Repaint();
}

void TSuperShape::SetInVectorPercent(int value) {
    // Values outside 0..100 are silently ignored, like an unchanged value.
    if (value == inVectorPercent_ || value < 0 || value > 100) return;
    inVectorPercent_ = value;
    Repaint();
}

void TSuperShape::SetOutlineColor(TColor value) {
    if (value == outlineColor_) return;
    outlineColor_ = value;
    Repaint();
}

void TSuperShape::SetOutlineStyle(TPenStyle value) {
    if (value == outlineStyle_) return;
    outlineStyle_ = value;
    Repaint();
}

void TSuperShape::SetOutlineWidth(int value) {
    if (value == outlineWidth_) return;
    outlineWidth_ = value;
    Repaint();
}

void TSuperShape::SetPattern(TBrushStyle value) {
    if (value == pattern_) return;
    pattern_ = value;
    // The solid bitmap is rebuilt whatever the current surface type is.
    BuildSolidBitmap();
    Repaint();
}

void TSuperShape::SetRoundPerc(int value) {
    if (value == roundPerc_) return;
    roundPerc_ = value;
    Repaint();
}

void TSuperShape::SetShadowColor(TColor value) {
    if (value == shadowColor_) return;
    shadowColor_ = value;
    if (surfaceType_ == stGradientFill) BuildGradientBitmap();
    Repaint();
}

void TSuperShape::SetShadowDepth(int value) {
    if (value == shadowDepth_) return;
    // The guard looks at the depth already stored. A card being read is taken as written, or
    // a small shape with a deep shadow would come back with another depth.
    if (!Reading() && (shadowDepth_ > Width() / 2 || shadowDepth_ > Height() / 2)) return;
    // With a 25 by 25 shape, half is 12. Once a depth of 13 is stored, for example from a card
    // being read, no later call outside reading changes the depth.
    shadowDepth_ = value;
    if (surfaceType_ == stGradientFill) BuildGradientBitmap();
    Repaint();
}

void TSuperShape::SetShadowOrient(TShadowOrient value) {
    // Values outside the enum's range from soNone to soLowerLeft are ignored.
    if (value == shadowOrient_ || value < soNone || value > soLowerLeft) return;
    shadowOrient_ = value;
    if (surfaceType_ == stGradientFill) BuildGradientBitmap();
    Repaint();
}

void TSuperShape::SetShape(TGPShapeType value) {
    if (value == shape_) return;
    shape_ = value;
    // A star needs points and an inward vector to look like one. Not while a card is read:
    // the values stored with it are the ones to keep.
    if (value == gstStar && !Reading()) {
        // Each setter here applies its own range check and repaint, and changes only a value that
        // differs.
        if (inVectorPercent_ == 0) SetInVectorPercent(50);
        if (vectors_ < 10) SetVectors(10);
        if (startingAngle_ != 90) SetStartingAngle(90);
    }
    Repaint();
}

void TSuperShape::SetStartingAngle(int value) {
    // Angles outside 0..359 are ignored.
    if (value == startingAngle_ || value < 0 || value > 359) return;
    startingAngle_ = value;
    Repaint();
}

void TSuperShape::SetSurfaceType(TSurfaceType value) {
    if (value == surfaceType_) return;
    surfaceType_ = value;
    Repaint();
    // Any surface other than an image drops the texture, so switching away and back again loses
    // it.
    if (value != stBrushImage) image_ = TBitmap();
    switch (value) {
    case stGradientFill:
        BuildGradientBitmap();
        break;
    case stBrushPattern:
        BuildSolidBitmap();
        break;
    case stBrushTransparent:
        // Set directly rather than through the setters, so these two changes trigger no rebuild or
        // repaint of their own. The outline is made visible so a transparent shape still shows.
        shadowOrient_ = soNone;
        pattern_ = bsClear;
        if (outlineStyle_ == psClear) SetOutlineStyle(psSolid);
        break;
    case stBrushImage:
        break;
    }
}

void TSuperShape::SetVectors(int value) {
    // MakeStarPoints writes indices 0 through the vector count, so the count is kept below
    // StarBufferSize. At least 3 vectors are needed to make a figure.
    if (value == vectors_ || value < 3 || value >= StarBufferSize) return;
    vectors_ = value;
    Repaint();
}

// ---- Geometry --------------------------------------------------------------------------------

void TSuperShape::CalcShapeRects() {
    // The body is inset by half the outline width so a thick pen stays inside the control. Body
    // and shadow share one size and are offset by the depth. For example, width 100, outline 4 and
    // depth 5 to the lower right give a = 2 and r = 97, so the body spans x 2..92 and the shadow x
    // 7..97.
    const int a = outlineWidth_ / 2;
    const int r = Width() - outlineWidth_ + 1;
    const int b = Height() - outlineWidth_ + 1;
    const int D = shadowDepth_;
    if (shape_ == gstDiamond && shadowOrient_ != soNone) {
        // A diamond's shadow moves sideways only, over the full height.
        if (shadowOrient_ == soLowerRight || shadowOrient_ == soUpperRight) {
            // A diamond's shadow is offset horizontally only; both rectangles keep the full
            // height.
            BodyRect = {a, a, r - D, b};
            ShadowRect = {a + D, a, r, b};
        } else {
            BodyRect = {a + D, a, r, b};
            ShadowRect = {a, a, r - D, b};
        }
        return;
    }
    switch (shadowOrient_) {
    case soNone:
        BodyRect = {a, a, r, b};
        // With no shadow, the shadow rectangle is empty and the body takes the whole inset area.
        ShadowRect = {0, 0, 0, 0};
        break;
    case soLowerRight:
        BodyRect = {a, a, r - D, b - D};
        ShadowRect = {a + D, a + D, r, b};
        break;
    case soUpperRight:
        BodyRect = {a, a + D, r - D, b};
        ShadowRect = {a + D, a, r, b - D};
        break;
    case soUpperLeft:
        BodyRect = {a + D, a + D, r, b};
        ShadowRect = {a, a, r - D, b - D};
        break;
    case soLowerLeft:
        BodyRect = {a + D, a, r, b - D};
        ShadowRect = {a, a + D, r - D, b};
        break;
    }
}

// Even-indexed points lie on the outer radius and odd ones on the inner radius, rho times k.
// Example: a 100 by 60 rectangle gives rho = min(50, 30) - 4 = 26, and 50 % gives an inner radius
// of 13. Since y grows downward, a starting angle of 90 puts point 0 at -90 degrees, straight up.
void TSuperShape::MakeStarPoints(const TRect& rect, int extraX, int extraY) {
    const int W = rect.Right - rect.Left;
    const int H = rect.Bottom - rect.Top;
    const int centreX = rect.Left + W / 2;
    const int centreY = rect.Top + H / 2;
    const int rho = std::min(W / 2, H / 2) - 4;
    // Extended precision throughout, 0.01 included, so the vertices round as they always have.
    const long double k = (100 - inVectorPercent_) * 0.01L;
    const int n = std::clamp(vectors_, 3, StarBufferSize - 1);
    // Writes n + 1 points; the last one lands on the same angle as the first.
    for (int i = 0; i <= n; ++i) {
        const long double theta = (360.0L / n * i - startingAngle_) * (kPi / 180.0L);
        const long double radius = i % 2 == 0 ? static_cast<long double>(rho) : rho * k;
        StarPoints[static_cast<size_t>(i)] =
            QPoint(centreX + num::Round(std::cos(theta) * radius) + extraX,
                   centreY + num::Round(std::sin(theta) * radius) + extraY);
    }
}

int TSuperShape::CornerSize() const {
    // RoundPerc x 0.01 first, in extended: 5 % of 100 is 4, 25 % of 100 is 25.
    return num::Trunc(std::max(Width(), Height()) * (roundPerc_ * 0.01L));
}

QVector<QPoint> TSuperShape::FigureVertices(bool shadow, int extraX, int extraY) {
    const TRect& r = shadow ? ShadowRect : BodyRect;
    // The shadow copy has the body's size; only its corner differs.
    const int w = BodyRect.Right - BodyRect.Left;
    const int h = BodyRect.Bottom - BodyRect.Top;
    const int L = r.Left + extraX;
    const int T = r.Top + extraY;
    switch (shape_) {
    case gstDiamond:
        return {{L + w / 2, T}, {L + w - 1, T + h / 2}, {L + w / 2, T + h - 1}, {L, T + h / 2}};
    case gstTriangleLeft:
        return {{L + w - 1, T}, {L + w - 1, T + h - 1}, {L, T + h / 2}};
    case gstTriangleRight:
        return {{L, T}, {L + w - 1, T + h / 2}, {L, T + h - 1}};
    case gstTriangleUp:
        return {{L + w / 2, T}, {L, T + h - 1}, {L + w - 1, T + h - 1}};
    case gstTriangleDown:
        return {{L, T}, {L + w / 2, T + h - 1}, {L + w - 1, T}};
    case gstStar:
    case gstPolyGon: {
        MakeStarPoints(r, extraX, extraY);
        // Only the first vectors_ points are used, so the repeated closing point is left out. The
        // offsets were already applied inside MakeStarPoints.
        return QVector<QPoint>(StarPoints.begin(), StarPoints.begin() + vectors_);
    }
    default:
        return {};
    }
}

// ---- Work bitmaps ----------------------------------------------------------------------------

void TSuperShape::BuildSolidBitmap() {
    // A zero-sized control leaves the bitmap empty and returns before its canvas is touched. Only
    // the back colour is used for the fill.
    solid_.SetSize(Width(), Height());
    if (solid_.Empty()) return;
    TCanvas& c = solid_.Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(backColor_);
    c.FillRect({0, 0, Width(), Height()});
    solid_.ReleaseCanvas();
}

// Blends each channel from c0 to c1 over bands 0..255. Down and right start at the back colour; up
// and left start at the gradient colour. Example: a red channel going from 0 to 255 gives 0 +
// MulDiv(128, 255, 255) = 128 at band 128.
TColor TSuperShape::GradientBandColor(int band) const {
    const bool fromBack = fillDirection_ == gdDown || fillDirection_ == gdRight;
    const TColor c0 = ColorToRGB(fromBack ? backColor_ : gradientToColor_);
    const TColor c1 = ColorToRGB(fromBack ? gradientToColor_ : backColor_);
    auto part = [band](TColor a, TColor b, int shift) {
        const int from = (a >> shift) & 0xFF;
        const int to = (b >> shift) & 0xFF;
        return from + num::MulDiv(band, to - from, 255);
    };
    return Rgb(part(c0, c1, 0), part(c0, c1, 8), part(c0, c1, 16));
}

void TSuperShape::BuildGradientBitmap() {
    const int W = Width(), H = Height();
    gradient_.SetSize(W, H);
    if (!gradient_.Empty()) {
        TCanvas& c = gradient_.Canvas();
        c.Pen().SetStyle(psSolid);
        c.Pen().SetMode(pmCopy);
        c.Brush().SetStyle(bsSolid);
        const bool across = fillDirection_ == gdLeft || fillDirection_ == gdRight;
        // Band i spans MulDiv(i, W, 256) to MulDiv(i+1, W, 256). When W is under 256, some bands
        // have zero width and are skipped in effect.
        for (int i = 0; i < 256; ++i) {
            const TRect band =
                across ? TRect{num::MulDiv(i, W, 256), 0, num::MulDiv(i + 1, W, 256), H}
                       : TRect{0, num::MulDiv(i, H, 256), W, num::MulDiv(i + 1, H, 256)};
            c.Brush().SetColor(GradientBandColor(i));
            c.FillRect(band);
        }
        gradient_.ReleaseCanvas();
    }
    // Repaints even when the bitmap is empty.
    Repaint();
}

const TBitmap* TSuperShape::SurfaceBitmap() {
    switch (surfaceType_) {
    case stBrushPattern:
        // The solid bitmap is built on first use. A transparent surface returns nullptr, so
        // nothing is tiled.
        if (solid_.Width() == 0) BuildSolidBitmap();
        return &solid_;
    case stBrushImage:
        return &image_;
    case stGradientFill:
        return &gradient_;
    default:
        return nullptr;
    }
}

// ---- Painting on the panel ------------------------------------------------------------------

void TSuperShape::WindowPosChanged() {
    // The gradient depends on the control's size, so it is rebuilt when the window position
    // changes.
    if (surfaceType_ == stGradientFill) BuildGradientBitmap();
}

// Draws with whatever pen and brush the caller set beforehand.
void TSuperShape::PaintFigure(TCanvas& canvas, bool shadow) {
    const TRect& r = shadow ? ShadowRect : BodyRect;
    switch (shape_) {
    case gstRectangle:
        canvas.Rectangle(r);
        break;
    case gstRoundRect: {
        const int c = CornerSize();
        canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, c, c);
        break;
    }
    case gstEllipse:
        canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
    case gstDiamond:
    case gstStar:
    case gstTriangleLeft:
    case gstTriangleRight:
    case gstTriangleUp:
    case gstTriangleDown:
    case gstPolyGon:
        canvas.Polygon(FigureVertices(shadow));
        break;
    }
}

// The tiles start at the control's top-left corner, not at the body's, and cover the whole
// control. The clip trims them to the body figure.
void TSuperShape::PaintSurface(TCanvas& canvas) {
    // The clip region is taken in the canvas's own coordinates: an object paints on a canvas
    // of its own here, whose origin is the object's top-left corner, so no Left and Top are
    // added as they must be for a region on the panel's device.
    TRegion region;
    const TRect& b = BodyRect;
    switch (shape_) {
    case gstRectangle:
        region = TRegion::Rect(b.Left, b.Top, b.Right, b.Bottom);
        break;
    case gstRoundRect: {
        const int c = CornerSize();
        region = TRegion::RoundRect(b.Left, b.Top, b.Right, b.Bottom, c, c);
        break;
    }
    case gstEllipse:
        region = TRegion::Ellipse(b.Left, b.Top, b.Right, b.Bottom);
        break;
    default:
        region = TRegion::Polygon(FigureVertices(false));
        break;
    }
    const TBitmap* bitmap = SurfaceBitmap();
    canvas.Brush().SetStyle(bsSolid);
    canvas.SelectClipRgn(&region);
    if (bitmap && bitmap->Width() > 0 && bitmap->Height() > 0) {
        // The texture keeps its own pixels at every zoom: it is tiled, never scaled.
        const QImage& img = bitmap->Image();
        const int w = img.width(), h = img.height();
        for (int y = 0; y < Height(); y += h)
            for (int x = 0; x < Width(); x += w)
                canvas.BitBlt(x, y, w, h, img, 0, 0, SRCCOPY);
    }
    // The clip is removed so the outline drawn afterwards is not cut to the body.
    canvas.SelectClipRgn(nullptr);
}

// The order is shadow, then surface, then outline, so the body covers the shadow where they
// overlap. Shape values past gstPolyGon draw none of these, but the base paint still runs.
void TSuperShape::Paint() {
    TCanvas& canvas = *Canvas();
    CalcShapeRects();
    if (shape_ <= gstPolyGon) {
        if (shadowOrient_ != soNone) {
            canvas.Brush().SetColor(shadowColor_);
            canvas.Brush().SetStyle(bsSolid);
            canvas.Pen().SetStyle(psSolid);
            canvas.Pen().SetWidth(1);
            canvas.Pen().SetColor(clBlack);
            PaintFigure(canvas, true);
        }
        if (surfaceType_ != stBrushTransparent) PaintSurface(canvas);
        if (outlineStyle_ != psClear) {
            // A clear brush keeps the outline pass from filling over the surface just painted.
            canvas.Brush().SetStyle(bsClear);
            canvas.Pen().SetColor(outlineColor_);
            canvas.Pen().SetWidth(outlineWidth_);
            canvas.Pen().SetStyle(outlineStyle_);
            // Gaps of a dashed corner outline stay unpainted.
            if (shape_ == gstRoundRect) canvas.SetBkMode(bkTransparentMode);
            PaintFigure(canvas, false);
        }
    }
    TGGraphicControl::Paint();
    TGGraphicControl::BoundsChanged();
}

// ---- Printing --------------------------------------------------------------------------------

bool TSuperShape::PanelPreviewing() const {
    const TGBasePanel* p = Panel();
    return p && p->Previewing;
}

// Turns object-local vertices into report device pixels: add Left and Top, scale, add the card
// origin, and subtract the unprintable strip. Example: at 96 ppi on a 600 dpi report, x = 10 with
// Left = 20 gives Trunc(187.5) = 187. Adding 600 for X = 1 inch and subtracting 150 for a
// quarter-inch strip gives 637.
QVector<QPoint> TSuperShape::DeviceVertices(const TPrintState& ps, bool shadow) {
    QVector<QPoint> points = FigureVertices(shadow);
    for (QPoint& p : points)
        p = QPoint(num::Trunc((Left() + p.x()) * ps.ScaleX) + ps.OriginX - ps.StripX,
                   num::Trunc((Top() + p.y()) * ps.ScaleY) + ps.OriginY - ps.StripY);
    return points;
}

void TSuperShape::PrintFigure(const TPrintState& ps, bool shadow) {
    TBaseReport& report = *ps.Report;
    const double ppi = ScreenPixelsPerInch();
    const TRect& r = shadow ? ShadowRect : BodyRect;
    // Screen pixels become inches: r.Left 2 with Left 94 at 96 ppi and CardX 0.5 gives 1.5.
    // Polygons instead go through DeviceVertices in device pixels.
    const double x1 = (r.Left + Left()) / ppi + ps.CardX;
    const double y1 = (r.Top + Top()) / ppi + ps.CardY;
    const double x2 = (r.Right + Left()) / ppi + ps.CardX;
    const double y2 = (r.Bottom + Top()) / ppi + ps.CardY;
    switch (shape_) {
    case gstRectangle:
        report.Rectangle(x1, y1, x2, y2);
        break;
    case gstRoundRect: {
        const double c = CornerSize() / ppi;
        report.RoundRect(x1, y1, x2, y2, c, c);
        break;
    }
    case gstEllipse:
        report.Ellipse(x1, y1, x2, y2);
        break;
    case gstDiamond:
    case gstStar:
    case gstTriangleLeft:
    case gstTriangleRight:
    case gstTriangleUp:
    case gstTriangleDown:
    case gstPolyGon:
        report.Polygon(DeviceVertices(ps, shadow));
        break;
    }
}

// Builds on the report the same body-only region that PaintSurface uses on screen.
void TSuperShape::PushFigureClip(const TPrintState& ps) {
    TBaseReport& report = *ps.Report;
    const double ppi = ScreenPixelsPerInch();
    const TRect& r = BodyRect;
    const double x1 = (r.Left + Left()) / ppi + ps.CardX;
    const double y1 = (r.Top + Top()) / ppi + ps.CardY;
    const double x2 = (r.Right + Left()) / ppi + ps.CardX;
    const double y2 = (r.Bottom + Top()) / ppi + ps.CardY;
    switch (shape_) {
    case gstRectangle:
        report.PushClipRect(x1, y1, x2, y2);
        break;
    case gstRoundRect: {
        const double c = CornerSize() / ppi;
        report.PushClipRoundRect(x1, y1, x2, y2, c, c);
        break;
    }
    case gstEllipse:
        report.PushClipEllipse(x1, y1, x2, y2);
        break;
    default: {
        const QVector<QPoint> points = DeviceVertices(ps, false);
        report.PushClipPolygon(points, static_cast<int>(points.size()));
        break;
    }
    }
}

// The tile is the bitmap scaled from screen pixels to report pixels. A bitmap or a scaled tile of
// zero size prints nothing. Tiles at the edge are drawn at full size; the pushed clip trims them.
void TSuperShape::TileOnReport(const TPrintState& ps, const TBitmap& bitmap, const TRect& d) {
    const int bw = bitmap.Width(), bh = bitmap.Height();
    if (bw <= 0 || bh <= 0) return;
    TBaseReport& report = *ps.Report;
    const int tw = num::Round(bw * ps.ScaleX);
    const int th = num::Round(bh * ps.ScaleY);
    if (tw <= 0 || th <= 0) return;
    const double resX = report.ResolutionX(), resY = report.ResolutionY();
    const int W = d.Right - d.Left, H = d.Bottom - d.Top;
    if (PanelPreviewing()) {
        // A preview records every drawing call: one bitmap of the whole area keeps the
        // recording small where a tile per call would not.
        TBitmap work(W, H);
        // A zero-sized area returns without recording anything.
        if (work.Empty()) return;
        {
            TCanvas& wc = work.Canvas();
            const QImage& tile = bitmap.Image();
            for (int y = 0; y < H; y += th)
                for (int x = 0; x < W; x += tw)
                    wc.StretchBlt(x, y, tw, th, tile, 0, 0, bw, bh, SRCCOPY);
            work.ReleaseCanvas();
        }
        report.DrawBitmapRect(d.Left / resX, d.Top / resY, d.Right / resX, d.Bottom / resY, work);
        return;
    }
    // Without preview, each tile is its own DrawBitmapRect call in inches, without the strip
    // subtracted.
    for (int y = 0; y < H; y += th)
        for (int x = 0; x < W; x += tw) {
            const double x1 = (d.Left + x) / resX, y1 = (d.Top + y) / resY;
            report.DrawBitmapRect(x1, y1, x1 + tw / resX, y1 + th / resY, bitmap);
        }
}

void TSuperShape::GradientOnReport(const TPrintState& ps, const TRect& d) {
    TBaseReport& report = *ps.Report;
    // The band area reaches a quarter inch below the object; the figure's clip cuts it off.
    const int W = d.Right - d.Left + 1;
    // At 600 dpi the extra height is Trunc(150) = 150 pixels.
    const int H = d.Bottom - d.Top + 1 + num::Trunc(report.ResolutionY() * 0.25);
    const bool across = fillDirection_ == gdLeft || fillDirection_ == gdRight;
    report.SetPen(clBlack, psSolid, -1, pmCopy);
    for (int i = 0; i < 256; ++i) {
        const TRect band = across ? TRect{num::MulDiv(i, W, 256), 0, num::MulDiv(i + 1, W, 256), H}
                                  : TRect{0, num::MulDiv(i, H, 256), W, num::MulDiv(i + 1, H, 256)};
        report.SetBrush(GradientBandColor(i), bsSolid, nullptr);
        // Bands are drawn in device pixels, so they are moved to the object's corner less the
        // unprintable strip, as DeviceVertices does.
        report.FillRect(band.Translated(d.Left - ps.StripX, d.Top - ps.StripY));
    }
}

void TSuperShape::PrintOnReport(TBaseReport& report, double X, double Y) {
    const double ppi = ScreenPixelsPerInch();
    TPrintState ps;
    ps.Report = &report;
    ps.ScaleX = report.ResolutionX() / ppi;
    ps.ScaleY = report.ResolutionY() / ppi;
    // The unprintable margins in device pixels. Device coordinates are measured from the printable
    // area, so these are subtracted later.
    ps.StripX = num::Trunc(report.UnprintableLeft() * report.ResolutionX());
    ps.StripY = num::Trunc(report.UnprintableTop() * report.ResolutionY());
    ps.OriginX = num::Trunc(X * report.ResolutionX());
    ps.OriginY = num::Trunc(Y * report.ResolutionY());
    ps.CardX = X;
    ps.CardY = Y;
    // The solid bitmap is built on demand, as SurfaceBitmap does for the screen.
    if (surfaceType_ == stBrushPattern && solid_.Width() == 0) BuildSolidBitmap();
    CalcShapeRects();
    // The rectangles are computed before this test. Shape values past gstPolyGon print nothing.
    if (shape_ > gstPolyGon) return;

    if (shadowOrient_ != soNone) {
        report.SetBrush(shadowColor_, bsSolid, nullptr);
        report.SetPen(clBlack, psSolid, -1, pmCopy); // a hundredth of an inch
        PrintFigure(ps, true);
    }
    if (surfaceType_ != stBrushTransparent) {
        report.SetBrush(foreColor_, bsSolid, nullptr);
        PushFigureClip(ps);
        // The clip is pushed and then selected. It is cleared and popped in the reverse order once
        // the surface is drawn.
        report.SelectClipRegion();
        // The whole control in device pixels, including the card origin but not the strip; the
        // tile and gradient code subtract the strip themselves.
        const int L = num::Trunc(Left() * ps.ScaleX) + ps.OriginX;
        const int T = num::Trunc(Top() * ps.ScaleY) + ps.OriginY;
        const TRect device{L, T, L + num::Round(Width() * ps.ScaleX),
                           T + num::Round(Height() * ps.ScaleY)};
        switch (surfaceType_) {
        case stBrushPattern:
            TileOnReport(ps, solid_, device);
            break;
        case stBrushImage:
            TileOnReport(ps, image_, device);
            break;
        case stGradientFill:
            GradientOnReport(ps, device);
            break;
        case stBrushTransparent:
            break;
        }
        report.ClearClipRegion();
        report.PopClipRegion();
    }
    // A clear brush so the outline pass does not fill over the surface.
    report.SetBrush(foreColor_, bsClear, nullptr);
    report.SetPen(outlineColor_, outlineStyle_, -outlineWidth_, pmCopy);
    PrintFigure(ps, false);
}

// ---- Menu, stream, dialog --------------------------------------------------------------------

void TSuperShape::Loaded() {
    const bool hadMenu = HasObjectMenu();
    TGGraphicControl::Loaded();
    // Repaints only when loading created the object menu.
    if (HasObjectMenu() && !hadMenu) Repaint();
}

void TSuperShape::BuildMenu() {
    TGGraphicControl::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    // The menu's items are refreshed through UpdateMenu each time it is about to open.
    connect(menu, &QMenu::aboutToShow, this, &TSuperShape::UpdateMenu);
    menu->addSeparator();
    QAction* properties = menu->addAction(QStringLiteral("Properties"));
    connect(properties, &QAction::triggered, this, &TSuperShape::PropertiesClick);
    PropertiesItem = properties;
}

void TSuperShape::DefineProperties(TFiler& filer) {
    // The texture bitmap is streamed as an extra property named "Image".
    DefineBitmapProperty(filer, QStringLiteral("Image"), image_);
}

void TSuperShape::PropertiesClick() {
    // The dialog edits a sample shape. The values are copied back only on OK, so a cancel leaves
    // this shape untouched. The last texture file is remembered from one opening to the next.
    TSuperShapeProperties dialog(window());
    CopySuperShapeProperties(*this, *dialog.SampleShape);
    dialog.LastTextureFile = lastBitmapFile_;
    if (Dialogs().ExecModal(dialog) != mrOk) return;
    CopySuperShapeProperties(*dialog.SampleShape, *this);
    lastBitmapFile_ = dialog.LastTextureFile;
    NotifyChanged();
}

void CopySuperShapeProperties(const TSuperShape& from, TSuperShape& to) {
    // A fixed order, so the setters' side effects fall the same way every time: the surface
    // type comes after the texture, so any other surface drops it.
    to.SetBackColor(from.BackColor());
    to.SetFillDirection(from.FillDirection());
    to.SetForeColor(from.ForeColor());
    to.SetGradientToColor(from.GradientToColor());
    to.SetImage(&from.Image());
    to.SetInVectorPercent(from.InVectorPercent());
    to.SetOutlineColor(from.OutlineColor());
    to.SetOutlineStyle(from.OutlineStyle());
    to.SetOutlineWidth(from.OutlineWidth());
    to.SetPattern(from.Pattern());
    to.SetRoundPerc(from.RoundPerc());
    to.SetShadowColor(from.ShadowColor());
    // The target's own depth guard applies, so a target whose stored depth passes half its size
    // keeps that depth.
    to.SetShadowDepth(from.ShadowDepth());
    to.SetShadowOrient(from.ShadowOrient());
    to.SetShape(from.Shape());
    to.SetStartingAngle(from.StartingAngle());
    to.SetSurfaceType(from.SurfaceType());
    // Set after the shape, so the source's vector count replaces the star default of 10.
    to.SetVectors(from.Vectors());
    // Turning a shape into a star raises an inward vector of 0 to 50 after the percentage
    // was copied; the star the user chose keeps the percentage it was given.
    to.SetInVectorPercent(from.InVectorPercent());
}
