// TCanvas: GDI-style drawing on any Qt paint device, and the clip regions it takes.
//
// The pixel conventions are those of GDI, so geometry computed for the card means what it says:
//  - Rectangle(l, t, r, b) with a 1-pixel pen outlines exactly columns l..r-1 and rows t..b-1 and
//    fills inside; with a clear pen the fill covers l..r-2, t..b-2 (GDI leaves out the pen's row).
//  - FillRect, PatBlt, BitBlt and StretchBlt cover l..r-1, t..b-1.
//  - Pen width 0 or 1 is one device pixel; wider pens are centred on the figure's edge with round
//    ends and joins and are always solid; psInsideFrame keeps a wide pen inside the figure.
//  - TextOut/TextRect put the top-left of the text cell at the point (baseline = y + ascent);
//    the font's escapement rotates the text counter-clockwise about that point.
//  - Pen modes and raster operations are done exactly on raster devices (QImage, widgets).
//  - Mono pattern brushes paint 0 bits in the text colour and 1 bits in the background colour,
//    tiled from the device origin.
#pragma once

#include "toolkit/GdiObjects.h"
#include "toolkit/Types.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVector>
#include <memory>
#include <optional>

class TGraphic;
class TTextRun;

// A clip region in the canvas's coordinates.
class TRegion {
public:
    static TRegion Rect(int l, int t, int r, int b);
    // Rounded rectangle whose corners are quarter ellipses of w x h.
    static TRegion RoundRect(int l, int t, int r, int b, int w, int h);
    static TRegion Ellipse(int l, int t, int r, int b);
    // Polygon filled with the winding rule.
    static TRegion Polygon(const QVector<QPoint>& points);
    const QPainterPath& Path() const { return path_; }

private:
    QPainterPath path_;
};

// Raster operations of PatBlt, BitBlt and StretchBlt.
enum TRasterOp : unsigned {
    BLACKNESS = 0x00000042,
    DSTINVERT = 0x00550009,
    MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226,
    NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    SRCAND = 0x008800C6,
    SRCCOPY = 0x00CC0020,
    SRCERASE = 0x00440328,
    SRCINVERT = 0x00660046,
    SRCPAINT = 0x00EE0086,
    WHITENESS = 0x00FF0062,
    PATAND = 0x00A000C9, // destination AND pattern
};

enum TBkMode { bkTransparentMode = 1, bkOpaqueMode = 2 };

struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

class TCanvas {
public:
    // Draws on the device with a painter of its own, open for the canvas's lifetime.
    explicit TCanvas(QPaintDevice* device);
    // Draws through a painter that someone else opened (a widget's paint event).
    explicit TCanvas(QPainter* painter);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen& Pen() { return *pen_; }
    TBrush& Brush() { return *brush_; }
    TFont& Font() { return *font_; }
    QPainter& Painter() { return *painter_; }
    QPaintDevice* Device() const { return painter_->device(); }

    // GDI device-context state that is not a pen, brush or font.
    TColor TextColor() const { return textColor_; }
    void SetTextColor(TColor c) { textColor_ = c; }
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor c) { bkColor_ = c; }
    TBkMode BkMode() const { return bkMode_; }
    void SetBkMode(TBkMode m) { bkMode_ = m; }

    TPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const QVector<QPoint>& points);

    void Rectangle(int l, int t, int r, int b);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int l, int t, int r, int b, int w, int h);
    void Ellipse(int l, int t, int r, int b);
    void Polygon(const QVector<QPoint>& points);
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    // Dotted XOR rectangle; drawing it twice removes it.
    void DrawFocusRect(const TRect& r);

    void TextOut(int x, int y, const QString& text);
    // Text clipped to the rectangle, opaque over the rectangle when the brush is solid.
    void TextRect(const TRect& r, int x, int y, const QString& text);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);
    QSize TextExtent(const QString& text);
    TTextMetric GetTextMetrics();

    void PatBlt(int x, int y, int w, int h, unsigned rop);
    void BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, unsigned rop);
    void StretchBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh,
                    unsigned rop);
    void Draw(int x, int y, const TGraphic& graphic);
    void StretchDraw(const TRect& r, const TGraphic& graphic);

    // Selects a copy of the region as the clip (nullptr removes the clip).
    void SelectClipRgn(const TRegion* region);
    // Narrows the clip to its intersection with the region (the whole region when unclipped).
    void IntersectClipRgn(const TRegion& region);
    bool HasClip() const { return painter_->hasClipping(); }

    // Pixel access; only on a QImage device.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

private:
    void Init();
    void ApplyPen(bool forOutline);
    void ApplyBrush();
    void ApplyMode();
    void ApplyFont();
    void ResetState();
    QImage PatternImage() const;
    QPainter::CompositionMode BltMode(unsigned rop, bool* handled) const;
    void FillShape(const QPainterPath& path);
    void StrokeShape(const QPainterPath& path);
    // The figure path for l..r-1, t..b-1, inset for an inside-frame pen.
    QRectF FigureRect(int l, int t, int r, int b) const;
    // Where a wide pen's centre line lies within its pixel: 0.5 for odd widths, 0 for even.
    double WidePenCentre() const;
    void DrawTextAt(int x, int y, const QString& text, const TRect* clip, bool opaque);
    // Draws a run with its baseline's left end at the point (in the painter's coordinates).
    void DrawRun(const TTextRun& run, const QPointF& baseline);

    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TFont> font_;
    // What ApplyFont last made a Qt font of (the colour is the pen's, not the font's), and that
    // font: text drawn and measured again and again in one font makes it once.
    struct TFontKey {
        QString Name;
        int Height = 0;
        int PixelsPerInch = 0;
        TFontStyles Style;
        TFontPitch Pitch = fpDefault;
        friend bool operator==(const TFontKey&, const TFontKey&) = default;
    };
    std::optional<TFontKey> appliedKey_;
    QFont appliedFont_;
    QString appliedFontId_; // Qt's key of that font
    // Text drawn on an image, shaped once: the glyphs of each run of the text with their
    // positions from the baseline's left end, by the font's id and the text. A sheet draws each
    // card's texts once for every card.
    QHash<QString, QList<QGlyphRun>> shaped_;
    const QPaintDevice* shapedFor_ = nullptr;
    int shapedDpi_ = 0;
    TColor textColor_ = clBlack;
    TColor bkColor_ = clWhite;
    TBkMode bkMode_ = bkOpaqueMode;
    TPoint penPos_;
};
