// TCanvas on QPainter with GDI's pixel conventions.
#include "toolkit/Canvas.h"

#include "toolkit/Pictures.h"
#include "toolkit/SymbolFonts.h"

#include <QPaintDevice>
#include <QTextLayout>
#include <QtMath>

// Gives the device as a QImage only when it really is one, otherwise nullptr; the glyph cache in
// DrawRun and the pixel reads in Pixel depend on this.
static QImage* ImageOf(QPaintDevice* d) {
    return d && d->devType() == QInternal::Image ? static_cast<QImage*>(d) : nullptr;
}

TRegion TRegion::Rect(int l, int t, int r, int b) {
    TRegion rg;
    rg.path_.addRect(QRectF(l, t, r - l, b - t));
    return rg;
}

TRegion TRegion::RoundRect(int l, int t, int r, int b, int w, int h) {
    TRegion rg;
    // Qt takes corner radii, while w and h are the full size of the corner ellipse, so each is
    // halved.
    rg.path_.addRoundedRect(QRectF(l, t, r - l, b - t), w / 2.0, h / 2.0);
    return rg;
}

TRegion TRegion::Ellipse(int l, int t, int r, int b) {
    TRegion rg;
    rg.path_.addEllipse(QRectF(l, t, r - l, b - t));
    return rg;
}

TRegion TRegion::Polygon(const QVector<QPoint>& points) {
    TRegion rg;
    // Regions use the winding rule, while TCanvas::Polygon fills with the odd-even rule, so a
    // self-crossing outline clips differently from how it draws.
    rg.path_.setFillRule(Qt::WindingFill);
    rg.path_.addPolygon(QPolygonF(QPolygon(points)));
    rg.path_.closeSubpath();
    return rg;
}

// The own painter is created before painter_ is set from it, so both point at one painter that
// this object ends in its destructor.
TCanvas::TCanvas(QPaintDevice* device)
    : ownPainter_(std::make_unique<QPainter>(device)), painter_(ownPainter_.get()) {
    Init();
}

TCanvas::TCanvas(QPainter* painter) : painter_(painter) { Init(); }

TCanvas::~TCanvas() {
    // Only a painter this canvas opened is ended; a borrowed one is left to whoever opened it.
    if (ownPainter_ && ownPainter_->isActive()) ownPainter_->end();
}

// Pen, brush and font exist only after this runs, and their change hooks tie them to the
// device-context state below.
void TCanvas::Init() {
    pen_ = std::make_unique<TPen>();
    brush_ = std::make_unique<TBrush>();
    font_ = std::make_unique<TFont>();
    // The device context follows the brush: a solid brush makes text opaque in its colour.
    brush_->OnChange = [this](TGraphicsObject*) {
        bkMode_ = brush_->Style() == bsSolid ? bkOpaqueMode : bkTransparentMode;
        if (brush_->Style() == bsSolid) bkColor_ = brush_->Color();
    };
    // The text colour follows each font change, so SetTextColor holds only until the font next
    // changes.
    font_->OnChange = [this](TGraphicsObject*) { textColor_ = font_->Color(); };
    textColor_ = font_->Color();
    // Aliasing is off so that lines and outlines land on whole pixels as the GDI rules in the
    // header expect; only text is smoothed.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// Example with psInsideFrame, w = 3, l = 10, r = 30: the rectangle starts at 11 and is 17 wide;
// after the 0.5 shift from WidePenCentre the stroke covers 10..13 on the left and 27..30 on the
// right, which are columns 10..12 and 27..29, all inside l..r-1. Any other pen gives edges on
// columns l and r-1.
QRectF TCanvas::FigureRect(int l, int t, int r, int b) const {
    const int w = pen_->Width();
    if (pen_->Style() == psInsideFrame && w > 1) {
        // Keep the whole pen inside l..r-1: its centre line runs half a width in.
        const double in = w / 2.0;
        return QRectF(l + in - 0.5, t + in - 0.5, (r - l) - w, (b - t) - w);
    }
    return QRectF(l, t, r - l - 1, b - t - 1);
}

double TCanvas::WidePenCentre() const {
    // A wide pen covers w pixels across its line: an odd width centres on the pixel, an even
    // one puts the extra pixel before it (width 4 on column x covers x-2 .. x+1), as GDI does.
    return pen_->Width() % 2 ? 0.5 : 0.0;
}

// Maps the pen mode to a composition mode. pmNop keeps the destination, and pmBlack and pmWhite
// draw normally because ApplyPen replaces their colour.
void TCanvas::ApplyMode() {
    QPainter::CompositionMode m = QPainter::CompositionMode_SourceOver;
    switch (pen_->Mode()) {
    case pmBlack:
    case pmWhite:
    case pmCopy: m = QPainter::CompositionMode_SourceOver; break;
    case pmNop: m = QPainter::CompositionMode_Destination; break;
    case pmNot: m = QPainter::RasterOp_NotDestination; break;
    case pmNotCopy: m = QPainter::RasterOp_NotSource; break;
    case pmMergePenNot: m = QPainter::RasterOp_SourceOrNotDestination; break;
    case pmMaskPenNot: m = QPainter::RasterOp_SourceAndNotDestination; break;
    case pmMergeNotPen: m = QPainter::RasterOp_NotSourceOrDestination; break;
    case pmMaskNotPen: m = QPainter::RasterOp_NotSourceAndDestination; break;
    case pmMerge: m = QPainter::RasterOp_SourceOrDestination; break;
    case pmNotMerge: m = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case pmMask: m = QPainter::RasterOp_SourceAndDestination; break;
    case pmNotMask: m = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case pmXor: m = QPainter::RasterOp_SourceXorDestination; break;
    case pmNotXor: m = QPainter::RasterOp_NotSourceXorDestination; break;
    }
    painter_->setCompositionMode(m);
}

// forOutline false, or a clear pen, switches the outline off so only the brush paints.
void TCanvas::ApplyPen(bool forOutline) {
    if (!forOutline || pen_->Style() == psClear) {
        painter_->setPen(Qt::NoPen);
        return;
    }
    QColor color = ToQColor(pen_->Color());
    if (pen_->Mode() == pmBlack) color = Qt::black;
    if (pen_->Mode() == pmWhite) color = Qt::white;
    QPen qp(color);
    const int w = pen_->Width();
    if (w <= 1) {
        // Dash lengths below are counted in pixels of this one-pixel pen; wider pens ignore the
        // style.
        qp.setWidth(0); // cosmetic: one device pixel
        qp.setCapStyle(Qt::FlatCap);
        qp.setJoinStyle(Qt::MiterJoin);
        switch (pen_->Style()) {
        case psDash: qp.setDashPattern({18, 6}); break;
        case psDot: qp.setDashPattern({3, 3}); break;
        case psDashDot: qp.setDashPattern({9, 6, 3, 6}); break;
        case psDashDotDot: qp.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
    } else {
        // GDI draws wide pens solid, with round ends and joins.
        qp.setWidth(w);
        qp.setCapStyle(Qt::RoundCap);
        qp.setJoinStyle(Qt::RoundJoin);
    }
    painter_->setPen(qp);
}

// Builds the brush tile in the current colours. A pixel whose index is nonzero takes the
// background colour and a zero pixel the text colour, so the tile has to be rebuilt whenever those
// colours change.
QImage TCanvas::PatternImage() const {
    QImage tile = brush_->Bitmap().convertToFormat(QImage::Format_RGB32);
    const QRgb fg = ToQColor(textColor_).rgb();
    const QRgb bg = ToQColor(bkColor_).rgb();
    const QImage& mono = brush_->Bitmap();
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, mono.pixelIndex(x, y) ? bg : fg);
    return tile;
}

void TCanvas::ApplyBrush() {
    // A bitmap takes precedence over the brush style and colour.
    if (!brush_->Bitmap().isNull()) {
        painter_->setBrush(QBrush(PatternImage()));
        painter_->setBrushOrigin(0, 0);
        return;
    }
    const QColor c = ToQColor(brush_->Color());
    switch (brush_->Style()) {
    case bsSolid: painter_->setBrush(c); break;
    case bsClear: painter_->setBrush(Qt::NoBrush); break;
    case bsHorizontal: painter_->setBrush(QBrush(c, Qt::HorPattern)); break;
    case bsVertical: painter_->setBrush(QBrush(c, Qt::VerPattern)); break;
    case bsFDiagonal: painter_->setBrush(QBrush(c, Qt::FDiagPattern)); break;
    case bsBDiagonal: painter_->setBrush(QBrush(c, Qt::BDiagPattern)); break;
    case bsCross: painter_->setBrush(QBrush(c, Qt::CrossPattern)); break;
    case bsDiagCross: painter_->setBrush(QBrush(c, Qt::DiagCrossPattern)); break;
    }
    painter_->setBrushOrigin(0, 0);
}

void TCanvas::ApplyFont() {
    TFontKey key{font_->Name(), font_->Height(), font_->PixelsPerInch(), font_->Style(),
                 font_->Pitch()};
    // Qt's font is rebuilt only when the key changes; with an unchanged key the font is set again
    // only if something else changed the painter's font.
    if (appliedKey_ != key) {
        appliedFont_ = font_->ToQFont();
        appliedFontId_ = appliedFont_.key();
        appliedKey_ = std::move(key);
    } else if (painter_->font() == appliedFont_) {
        return; // the painter has that font already
    }
    painter_->setFont(appliedFont_);
}

// Returns the painter to normal drawing, so a pen mode set for one figure does not carry into
// later fills, text or blits.
void TCanvas::ResetState() {
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
    // With pmNop nothing is drawn, but the pen position still moves to the end point.
    if (pen_->Mode() != pmNop) {
        ApplyMode();
        ApplyPen(true);
        if (pen_->Width() <= 1) {
            // GDI leaves out the end point; an aliased cosmetic line with flat caps does too.
            painter_->drawLine(QPoint(penPos_.x, penPos_.y), QPoint(x, y));
        } else {
            // Example: a width-3 line from (0,0) to (10,0) is drawn at y = 0.5, so it covers rows
            // -1..1, centred on row 0.
            const double c = WidePenCentre();
            painter_->drawLine(QPointF(penPos_.x + c, penPos_.y + c), QPointF(x + c, y + c));
        }
        ResetState();
    }
    penPos_ = {x, y};
}

// Unlike LineTo, this leaves the pen position unchanged.
void TCanvas::Polyline(const QVector<QPoint>& points) {
    if (points.size() < 2 || pen_->Mode() == pmNop) return;
    ApplyMode();
    ApplyPen(true);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPolyline(QPolygon(points));
    ResetState();
}

// Neither this nor StrokeShape applies the pen mode; callers call ApplyMode first and ResetState
// afterwards.
void TCanvas::FillShape(const QPainterPath& path) {
    if (brush_->Style() == bsClear && brush_->Bitmap().isNull()) return;
    painter_->setPen(Qt::NoPen);
    ApplyBrush();
    painter_->drawPath(path);
}

void TCanvas::StrokeShape(const QPainterPath& path) {
    if (pen_->Style() == psClear) return;
    ApplyPen(true);
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(path);
}

void TCanvas::Rectangle(int l, int t, int r, int b) {
    // Empty or inverted rectangles draw nothing, and so does pmNop.
    if (pen_->Mode() == pmNop || r <= l || b <= t) return;
    ApplyMode();
    const bool thinPen = pen_->Style() != psClear && pen_->Width() <= 1;
    const bool hasBrush = brush_->Style() != bsClear || !brush_->Bitmap().isNull();
    if (pen_->Style() == psClear) {
        // With a clear pen, a rectangle 1 pixel wide or tall has no fill left once the pen's row
        // and column are left out.
        if (hasBrush && r - l > 1 && b - t > 1) {
            ApplyBrush();
            painter_->setPen(Qt::NoPen);
            painter_->drawRect(QRect(l, t, r - l - 1, b - t - 1));
        }
    } else if (thinPen) {
        // Fill inside the outline only, so each pixel is touched once (matters in XOR mode).
        if (hasBrush && r - l > 2 && b - t > 2) {
            ApplyBrush();
            painter_->setPen(Qt::NoPen);
            painter_->drawRect(QRect(l + 1, t + 1, r - l - 2, b - t - 2));
        }
        ApplyPen(true);
        painter_->setBrush(Qt::NoBrush);
        // A 1-pixel-wide or 1-pixel-tall rectangle is drawn as a line, e.g. l = 5, r = 6 draws
        // column 5 from t to b-1.
        if (r - l == 1 || b - t == 1)
            painter_->drawLine(QPoint(l, t), QPoint(r - 1, b - 1));
        else
            painter_->drawRect(QRect(l, t, r - l - 1, b - t - 1));
    } else {
        // A wide pen fills first and strokes over it, so the stroke lies on top of the fill.
        QPainterPath path;
        path.addRect(FigureRect(l, t, r, b).translated(WidePenCentre(), WidePenCentre()));
        FillShape(path);
        StrokeShape(path);
    }
    ResetState();
}

void TCanvas::RoundRect(int l, int t, int r, int b, int w, int h) {
    if (pen_->Mode() == pmNop || r <= l || b <= t) return;
    ApplyMode();
    QPainterPath path;
    const QRectF fr = FigureRect(l, t, r, b);
    // A thin pen is not shifted; a wide one is shifted by WidePenCentre, as in Rectangle.
    path.addRoundedRect(pen_->Width() <= 1 ? fr : fr.translated(WidePenCentre(), WidePenCentre()),
                        w / 2.0, h / 2.0);
    FillShape(path);
    StrokeShape(path);
    ResetState();
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
    if (pen_->Mode() == pmNop || r <= l || b <= t) return;
    ApplyMode();
    QPainterPath path;
    const QRectF fr = FigureRect(l, t, r, b);
    path.addEllipse(pen_->Width() <= 1 ? fr : fr.translated(WidePenCentre(), WidePenCentre()));
    FillShape(path);
    StrokeShape(path);
    ResetState();
}

void TCanvas::Polygon(const QVector<QPoint>& points) {
    // Two points give a closed line with no area to fill.
    if (pen_->Mode() == pmNop || points.size() < 2) return;
    ApplyMode();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill); // GDI's default ALTERNATE fill mode
    path.addPolygon(QPolygonF(QPolygon(points)));
    path.closeSubpath();
    FillShape(path);
    StrokeShape(path);
    ResetState();
}

void TCanvas::FillRect(const TRect& r) {
    // Draws in the current composition mode, which is normal drawing after any figure; pen modes
    // do not apply here.
    if (r.IsEmpty() || (brush_->Style() == bsClear && brush_->Bitmap().isNull())) return;
    ApplyBrush();
    painter_->fillRect(r.ToQRect(), painter_->brush());
}

// The four strips are the rectangle's outer pixel rows and columns; each corner pixel is painted
// by two strips.
void TCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty()) return;
    ApplyBrush();
    const QBrush br = painter_->brush();
    painter_->fillRect(QRect(r.Left, r.Top, r.Width(), 1), br);
    painter_->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), br);
    painter_->fillRect(QRect(r.Left, r.Top, 1, r.Height()), br);
    painter_->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), br);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    // Only pixels with x + y even are inverted. The bottom row and right column are skipped when
    // they coincide with the top row or left column, so that no pixel is inverted twice and left
    // unchanged.
    if (r.IsEmpty()) return;
    // Every other pixel along the edge, inverted.
    painter_->save();
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(Qt::white);
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) painter_->fillRect(QRect(x, y, 1, 1), white);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        if (r.Bottom - 1 != r.Top) dot(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Right - 1 != r.Left) dot(r.Right - 1, y);
    }
    painter_->restore();
}

void TCanvas::DrawTextAt(int x, int y, const QString& text, const TRect* clip, bool opaque) {
    ApplyFont();
    const TTextRun run(painter_->font(), text, painter_->device());
    painter_->save();
    // Text is always drawn normally, whatever pen mode is set.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (clip) {
        const QRect cr = clip->ToQRect();
        if (opaque) painter_->fillRect(cr, ToQColor(bkColor_));
        // An existing clip is narrowed rather than replaced, so TextRect stays inside any region
        // selected earlier.
        painter_->setClipRect(cr, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    painter_->translate(x, y);
    // Escapement is in tenths of a degree, and Qt rotates clockwise on a y-down device, hence the
    // minus sign: 900 turns the text 90 degrees counter-clockwise.
    if (font_->Escapement() != 0) painter_->rotate(-font_->Escapement() / 10.0);
    // Without a clip, the opaque background covers the text cell in the rotated coordinates, so it
    // turns with the text.
    if (opaque && !clip)
        painter_->fillRect(QRect(0, 0, run.Width(), run.Height()), ToQColor(bkColor_));
    // Text takes the font's colour, not textColor_.
    painter_->setPen(ToQColor(font_->Color()));
    DrawRun(run, QPointF(0, run.Ascent()));
    painter_->restore();
}

void TCanvas::DrawRun(const TTextRun& run, const QPointF& baseline) {
    // Kept to what draws glyph for glyph as QPainter::drawText does: an image (whose glyphs
    // are placed at device positions), no rotation, no lines drawn with the text, no tabs.
    const QFont& f = run.Font();
    QPaintDevice* device = painter_->device();
    // Anything outside the cached case goes through the run's own drawing, for example drawing by
    // glyph index, a non-image device, decorated fonts, any rotation or scaling, or tabs.
    if (run.ByGlyphIndex() || !ImageOf(device) || f.underline() || f.strikeOut() ||
        f.overline() || painter_->transform().type() > QTransform::TxTranslate ||
        run.Text().contains(QLatin1Char('\t'))) {
        run.Draw(*painter_, baseline);
        return;
    }
    // Glyph positions follow the device's resolution as well as the font.
    const int dpi = device->logicalDpiY();
    // The cache belongs to one device at one resolution and is dropped in full when either changes
    // or when it reaches 1024 entries.
    if (shapedFor_ != device || shapedDpi_ != dpi || shaped_.size() >= 1024) {
        shaped_.clear();
        shapedFor_ = device;
        shapedDpi_ = dpi;
    }
    // The NUL separates the font id from the text, so two different pairs cannot form the same
    // key.
    const QString key = appliedFontId_ + QChar(0) + run.Text();
    auto found = shaped_.constFind(key);
    if (found == shaped_.constEnd()) {
        QTextLayout layout(run.Text(), f, device);
        // Laid out as drawText lays it out: in the painter's direction, from the left end.
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(painter_->layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        QList<QGlyphRun> runs = line.glyphRuns();
        // Layout positions are measured from the top of the line; subtracting the ascent makes
        // them relative to the baseline, so one cached run can be drawn at any baseline.
        const QPointF fromBaseline(0, line.ascent());
        for (QGlyphRun& glyphs : runs) {
            QList<QPointF> positions = glyphs.positions();
            for (QPointF& p : positions)
                p -= fromBaseline;
            glyphs.setPositions(positions);
        }
        found = shaped_.insert(key, runs);
    }
    for (const QGlyphRun& glyphs : *found)
        painter_->drawGlyphRun(baseline, glyphs);
}

// The pen position moves to the right end of the text at the same y; the second measurement reuses
// the font that ApplyFont has already set.
void TCanvas::TextOut(int x, int y, const QString& text) {
    DrawTextAt(x, y, text, nullptr, bkMode_ == bkOpaqueMode);
    penPos_ = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const QString& text) {
    // Opacity here follows the brush, not BkMode as in TextOut.
    DrawTextAt(x, y, text, &r, brush_->Style() != bsClear);
}

QSize TCanvas::TextExtent(const QString& text) {
    ApplyFont();
    const TTextRun run(painter_->font(), text, painter_->device());
    return {run.Width(), run.Height()};
}

int TCanvas::TextWidth(const QString& text) { return TextExtent(text).width(); }
int TCanvas::TextHeight(const QString& text) { return TextExtent(text).height(); }

TTextMetric TCanvas::GetTextMetrics() {
    ApplyFont();
    // The metrics are taken from the font after SymbolFonts::DisplayFont, not from the painter's
    // font directly.
    const QFont f = SymbolFonts::DisplayFont(painter_->font());
    const QFontMetrics fm(f, painter_->device());
    TTextMetric tm;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = fm.ascent() + fm.descent();
    // Example: ascent 13, descent 3 and pixel size 13 give a height of 16 and internal leading of
    // 3. A font set in points has no pixel size, so its internal leading is 0.
    const int em = f.pixelSize() > 0 ? f.pixelSize() : tm.tmHeight;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - em);
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    return tm;
}

// Any operation not listed, MERGECOPY among them, sets *handled to false; callers then draw
// nothing.
QPainter::CompositionMode TCanvas::BltMode(unsigned rop, bool* handled) const {
    *handled = true;
    switch (rop) {
    case SRCCOPY:
    // Source mode replaces destination pixels outright, alpha included.
    case PATCOPY: return QPainter::CompositionMode_Source;
    case SRCAND:
    case PATAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT:
    case PATINVERT: return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    case DSTINVERT: return QPainter::RasterOp_NotDestination;
    default: *handled = false; return QPainter::CompositionMode_Source;
    }
}

void TCanvas::PatBlt(int x, int y, int w, int h, unsigned rop) {
    if (w <= 0 || h <= 0) return;
    const QRect r(x, y, w, h);
    painter_->save();
    // BLACKNESS and WHITENESS ignore the brush; DSTINVERT uses a black fill only as a carrier for
    // inverting the destination.
    if (rop == BLACKNESS || rop == WHITENESS) {
        painter_->setCompositionMode(QPainter::CompositionMode_Source);
        painter_->fillRect(r, rop == BLACKNESS ? Qt::black : Qt::white);
    } else if (rop == DSTINVERT) {
        painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
        painter_->fillRect(r, Qt::black);
    } else {
        bool handled = false;
        const QPainter::CompositionMode mode = BltMode(rop, &handled);
        // A clear brush without a bitmap has nothing to combine, so the operation is skipped.
        const bool hollow = brush_->Style() == bsClear && brush_->Bitmap().isNull();
        if (handled && !hollow) {
            painter_->setCompositionMode(mode);
            ApplyBrush();
            painter_->fillRect(r, painter_->brush());
        }
    }
    // restore undoes the composition mode and brush set above.
    painter_->restore();
}

void TCanvas::BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, unsigned rop) {
    // The source rectangle is the same size as the destination, so no scaling takes place.
    StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw,
                         int sh, unsigned rop) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || src.isNull()) return;
    bool handled = false;
    const QPainter::CompositionMode mode = BltMode(rop, &handled);
    if (!handled) return;
    painter_->save();
    painter_->setCompositionMode(mode);
    // Scaling picks the nearest pixels and does not blend, so raster operations work on real pixel
    // values.
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->drawImage(QRect(x, y, w, h), src, QRect(sx, sy, sw, sh));
    painter_->restore();
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
    if (graphic.Empty()) return;
    // The graphic is drawn at its own size with its top-left corner at (x, y).
    graphic.Draw(*this, TRect::FromBounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, r);
}

void TCanvas::SelectClipRgn(const TRegion* region) {
    if (!region) {
        painter_->setClipping(false);
        return;
    }
    // The new clip replaces any earlier one, including one narrowed by IntersectClipRgn.
    painter_->setClipPath(region->Path(), Qt::ReplaceClip);
}

void TCanvas::IntersectClipRgn(const TRegion& region) {
    painter_->setClipPath(region.Path(),
                          painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

TColor TCanvas::Pixel(int x, int y) const {
    const QImage* img = ImageOf(painter_->device());
    // -1 is returned for a device that is not an image and for any point outside it.
    if (!img || !img->valid(x, y)) return -1;
    return FromQColor(QColor(img->pixel(x, y)));
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    painter_->save();
    // Source mode writes the colour exactly, alpha included, whatever pen mode or clip composition
    // is in effect.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->fillRect(QRect(x, y, 1, 1), ToQColor(c));
    painter_->restore();
}
