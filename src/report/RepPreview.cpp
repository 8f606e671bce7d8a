// TStreamPreview: measuring the scroll box, rendering a page with its frame, and the zoom.
#include "report/RepPreview.h"

#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/ImageControl.h"
#include "toolkit/Numbers.h"

#include <QScrollBar>
#include <cmath>

namespace {
// Width in pixels of a ruler strip. RulerOffsetX and RulerOffsetY return it to move the page right
// or down when a ruler shows on that side.
constexpr int RulerSize = 20;
// The page bitmap holds the whole page. This many pixels (256 MB) hold an A0 page at 200 % on
// a 96 pixels-per-inch screen; a larger page is rendered at the largest zoom that fits.
constexpr double MaxPagePixels = 1 << 26;
} // namespace

// The grid pen is made here so that DrawGrid can always copy from it, even before a grid pen has
// been set.
TStreamPreview::TStreamPreview(TComponentBase* owner)
    : TStreamPrinter(owner), gridPen_(std::make_unique<TPen>()) {}

TStreamPreview::~TStreamPreview() {
    // A job still running is ended here. Any exception from Finish is swallowed because it must
    // not leave the destructor.
    if (JobActive()) {
        try {
            TStreamPreview::Finish();
        } catch (...) {
        }
    }
}

// ---- Properties ----

void TStreamPreview::SetMonochrome(bool on) {
    // Monochrome and shadows are mutually exclusive. Turning monochrome on while shadows are on
    // shows a message and leaves the setting unchanged.
    if (on && shadowDepth_ > 0) {
        Dialogs().ShowMessage(RepMsg::MonochromeRefused, QStringLiteral("Information"),
                              TMessageKind::Information);
        return;
    }
    monochrome_ = on;
}

void TStreamPreview::SetShadowDepth(int v) {
    // This mirrors SetMonochrome: a positive shadow depth is refused while monochrome is on.
    if (v > 0 && monochrome_) {
        Dialogs().ShowMessage(RepMsg::ShadowsRefused, QStringLiteral("Information"),
                              TMessageKind::Information);
        return;
    }
    shadowDepth_ = v;
}

void TStreamPreview::SetZoomFactor(double v) {
    // NaN is ignored. A value at or below -1.9 (e.g. -2) means fit the page width. A value between
    // -1.9 and 0 (e.g. -1) means fit the whole page. Other values are clamped to MinZoom..MaxZoom.
    // The fitted factors are computed once, from the scroll box as it is now.
    if (std::isnan(v)) return;
    if (v <= -1.9)
        zoomFactor_ = ZoomPageWidthFactor();
    else if (v < 0.0)
        zoomFactor_ = ZoomPageFactor();
    else if (v < MinZoom)
        zoomFactor_ = MinZoom;
    else if (v <= MaxZoom)
        zoomFactor_ = v;
    else
        zoomFactor_ = MaxZoom;
    DoZoomChange();
    // When an OnZoomChange handler exists, redrawing is left to it. Otherwise the current page is
    // rendered again at once.
    if (!OnZoomChange && JobActive()) RedrawPage();
}

void TStreamPreview::DoZoomChange() {
    if (OnZoomChange) OnZoomChange(this);
}

void TStreamPreview::DoPageChange() {
    if (OnPageChange) OnPageChange(this);
}

int TStreamPreview::RulerOffsetX() const {
    // A vertical ruler takes a strip on the left, so only the vertical and both-ruler types move
    // the page right.
    switch (rulerType_) {
    case rtVertCm:
    case rtBothCm:
    case rtVertIn:
    case rtBothIn:
        return RulerSize;
    default:
        return 0;
    }
}

int TStreamPreview::RulerOffsetY() const {
    switch (rulerType_) {
    case rtHorizCm:
    case rtBothCm:
    case rtHorizIn:
    case rtBothIn:
        return RulerSize;
    default:
        return 0;
    }
}

// ---- Zoom factors ----

bool TStreamPreview::PageHasArea() const {
    // The page must cover at least one device pixel each way, or the fit divisions below would
    // divide by almost nothing.
    return ResolutionX() * StreamPageWidth() >= 1.0 && ResolutionY() * StreamPageHeight() >= 1.0;
}

// A page that has no width or height (a stream may say so) fits at no zoom: the zoom stays.
double TStreamPreview::ZoomPageWidthFactor() const {
    if (!scrollBox_ || !PageHasArea()) return zoomFactor_;
    const int shadow = EffectiveShadow();
    // Width left for the page: the box minus the shadow and ruler. The box's frame is taken off
    // below.
    const double w = scrollBox_->width() - shadow - RulerOffsetX();
    const double page = ResolutionX() * StreamPageWidth();
    const double m = marginPercent_;
    const bool fixed = marginMethod_ == mmFixed;
    const int fixedMargin = num::Round(page * m / 100.0);
    // Fixed margins are page pixels at 100 % and stay that size at any zoom. Percentage margins
    // add m % of the page width on each side, so the page plus margins is page*(1+m*0.02).
    // Example: box 800 wide, frame 4, 816-pixel page, m=5: (800-4)/(816*1.1) = 0.887.
    double factor = fixed ? (w - (borderWidth_ + 2 * fixedMargin)) / page
                          : (w - borderWidth_) / (page * (m * 0.02 + 1.0));
    const int e = fixed ? fixedMargin : num::Round(page * m / 100.0 * factor);
    // Too tall for the box: a vertical scroll bar will take some of the width.
    const double room = scrollBox_->height() - shadow - RulerOffsetY() - borderHeight_;
    // Example continued: 96*11*0.887 + 2*36 = 1008 is taller than a room of 596. The fit is then
    // recomputed without a 17-pixel scroll bar: (796-17)/897.6 = 0.868, giving 86.8 %.
    if (room < factor * ResolutionY() * StreamPageHeight() + 2 * e) {
        factor = fixed ? (w - (borderWidth_ + 2 * e + vertBarWidth_)) / page
                       : (w - borderWidth_ - vertBarWidth_) / (page * (m * 0.02 + 1.0));
    }
    return factor * 100.0;
}

double TStreamPreview::ZoomPageFactor() const {
    if (!scrollBox_ || !PageHasArea()) return zoomFactor_;
    const int shadow = EffectiveShadow();
    // Four pixels of slack on each axis keep scroll bars from appearing when the fit is exact.
    const double a = scrollBox_->width() - shadow - RulerOffsetX() - 4;
    const double b = scrollBox_->height() - shadow - RulerOffsetY() - 4;
    const double page = ResolutionX() * StreamPageWidth();
    const double pageHeight = ResolutionY() * StreamPageHeight();
    const double m = marginPercent_;
    double across, down;
    if (marginMethod_ == mmFixed) {
        const int e = num::Round(page * m / 100.0);
        across = (a - 2 * e) / page;
        down = (b - 2 * e) / pageHeight;
    } else {
        across = a / (page * (m * 0.02 + 1.0));
        // Percentage margins come from the page width on all four sides, so the height fit adds
        // them to the page height.
        down = b / (pageHeight + page * m * 0.02);
    }
    // The smaller factor is taken so that both the width and the height fit.
    return std::min(across, down) * 100.0;
}

// ---- Job ----

QWidget* TStreamPreview::ScrollContent() {
    QWidget* content = scrollBox_->widget();
    // The content widget is created on demand. ShowBitmap sizes it to the page image plus margins.
    if (!content) {
        scrollBox_->setWidget(new QWidget);
        content = scrollBox_->widget();
    }
    // The page image decides the content's size; the scroll box must not stretch it.
    scrollBox_->setWidgetResizable(false);
    return content;
}

void TStreamPreview::MeasureScrollBox() {
    // Border: what the box's frame takes from its size when no scroll bar shows.
    const QSize inner = scrollBox_->maximumViewportSize();
    borderWidth_ = scrollBox_->width() - inner.width();
    borderHeight_ = scrollBox_->height() - inner.height();
    horzBarHeight_ = scrollBox_->horizontalScrollBar()->sizeHint().height();
    vertBarWidth_ = scrollBox_->verticalScrollBar()->sizeHint().width();
}

void TStreamPreview::NewBitmap(int width, int height) {
    // The image is at least 1x1 so the canvas always has a surface. Pen, brush, font and colours
    // carry over from the previous canvas, so a page rendered again starts with the drawing state
    // the last one ended with.
    auto image =
        std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image->fill(Qt::white);
    auto canvas = std::make_unique<TCanvas>(image.get());
    canvas->Font().SetPixelsPerInch(ResolutionY());
    if (canvas_) {
        canvas->Pen().Assign(canvas_->Pen());
        canvas->Brush().Assign(canvas_->Brush());
        canvas->Font().Assign(canvas_->Font());
        canvas->SetTextColor(canvas_->TextColor());
        canvas->SetBkColor(canvas_->BkColor());
        canvas->SetBkMode(canvas_->BkMode());
    }
    // The old canvas ends its painting before its bitmap goes.
    canvas_ = std::move(canvas);
    bitmap_ = std::move(image);
}

TCanvas& TStreamPreview::Canvas() {
    // There is a canvas only between Start and Finish.
    if (!canvas_) throw Exception(RepMsg::CanvasNotActive);
    return *canvas_;
}

const QImage& TStreamPreview::PageBitmap() const {
    static const QImage none;
    // Without a page, an empty static image is returned, so callers never get a dangling
    // reference.
    return bitmap_ ? *bitmap_ : none;
}

QSize TStreamPreview::ScrollRange() const {
    if (!scrollBox_ || !scrollBox_->widget()) return {};
    return scrollBox_->widget()->size();
}

void TStreamPreview::Start() {
    // Only one job may run at a time, and a scroll box is required to show it.
    if (JobActive()) throw Exception(RepMsg::AlreadyPrinting);
    if (!scrollBox_) throw Exception(RepMsg::ScrollBoxMissing);
    NoteStartTime();
    DoZoomChange();
    // The box is measured before anything renders, because the zoom fits and PlayPage rely on
    // these sizes.
    MeasureScrollBox();
    const int ppi = ScreenPixelsPerInch();
    SetDeviceOffsets(0, 0);
    // Screen metrics with a letter-size default stand until the stream's page headers give the
    // real size.
    SetDeviceMetrics(ppi, ppi, 0.0, 0.0, 0.0, 0.0, num::Round(8.5 * ppi), 11 * ppi);
    SetStatusDevice(QStringLiteral("Preview"), QStringLiteral("Preview"), QStringLiteral("Screen"));
    NewBitmap(1, 1);
    // Each job gets a new image control inside the scroll content, replacing the previous one.
    delete image_.data();
    QWidget* content = ScrollContent();
    image_ = new TImage;
    image_->SetParentControl(content);
    image_->SetBounds(0, 0, 100, 100);
    image_->show();
    try {
        OpenStream();
    } catch (...) {
        canvas_.reset();
        bitmap_.reset();
        throw;
    }
    SetAbortedFlag(false);
    SetJobActive(true);
    HookFontChange();
    ClearClipStack();
    ResetDrawingState();
    // The job is marked active before page 1 plays, since PlayPage does nothing otherwise.
    PlayPage(1);
}

void TStreamPreview::NewPage() {
    RequireJob();
    // Each call renders the following page, replacing the one shown.
    PlayPage(CurrentPage() + 1);
}

void TStreamPreview::Finish() {
    // Calling Finish on an inactive job does nothing. The canvas is released before its bitmap,
    // then the stream.
    if (!JobActive()) return;
    UnhookFontChange();
    ClearFontCache();
    ClearClipStack();
    canvas_.reset();
    bitmap_.reset();
    ReleaseStream();
    SetJobActive(false);
}

// ---- Rendering ----

void TStreamPreview::PlayPage(int n) {
    // Without a job or scroll box, PlayPage returns quietly. Monochrome forces the shadow off for
    // the rendering.
    if (!JobActive() || !scrollBox_) return;
    if (monochrome_) shadowDepth_ = 0;
    const int shadow = shadowDepth_;
    const int ox = RulerOffsetX(), oy = RulerOffsetY();
    SetDeviceOffsets(ox, oy);
    TWaitCursor wait;
    // Each rendering plays the page afresh, also after a damaged one.
    SetAbortedFlag(false);
    // The page is reached first, because StreamPageWidth and StreamPageHeight give the size from
    // that page's header.
    GotoPage(n);
    DoPageChange();
    QScrollBar* hbar = scrollBox_->horizontalScrollBar();
    QScrollBar* vbar = scrollBox_->verticalScrollBar();
    // The scroll positions are saved and set to 0 while the content changes. ShowBitmap puts them
    // back.
    const int horzPos = hbar->value(), vertPos = vbar->value();
    hbar->setValue(0);
    vbar->setValue(0);

    const int ppi = ResolutionX();
    const double pageWidth = StreamPageWidth(), pageHeight = StreamPageHeight();
    double zoom = zoomFactor_;
    const double pixels = ppi * pageWidth * ResolutionY() * pageHeight * zoom * zoom / 10000.0;
    // Example: a letter page at 96 ppi and 1000 % is 816*1056*100 = 86,169,600 pixels, above 2^26.
    // The zoom scales by sqrt(67,108,864/86,169,600) = 0.8825, giving 882.5 %.
    if (pixels > MaxPagePixels) zoom *= std::sqrt(MaxPagePixels / pixels);
    const double margin = ppi * pageWidth * marginPercent_ / 100.0;
    // Example: 816-pixel page, 5 % margin. Fixed gives 41 pixels at any zoom; otherwise it is 20
    // at 50 %.
    margin_ = num::Round(marginMethod_ == mmFixed ? margin : margin * zoom / 100.0);
    // The bitmap holds the zoomed page plus the shadow and the ruler strips.
    const int width = num::Round(ppi * pageWidth * zoom / 100.0) + shadow + ox;
    const int height = num::Round(ResolutionY() * pageHeight * zoom / 100.0) + shadow + oy;
    SetZoom(zoom);
    // Device metrics give the unzoomed page in pixels. The zoom set above is applied on top of
    // them.
    SetDeviceMetrics(ppi, ResolutionY(), 0.0, 0.0, 0.0, 0.0, num::Round(pageWidth * ppi),
                     num::Round(pageHeight * ResolutionY()));

    // The font-change hook is off while the frame, rulers and grid are drawn. It is back on before
    // the page's own commands play.
    UnhookFontChange();
    NewBitmap(width, height);
    DrawFrame(width, height, shadow, ox, oy);
    DrawGrid(ox, oy, width, height, shadow);
    HookFontChange();
    ComputeSkipPage();
    try {
        PlayCommands();
    } catch (...) {
        // If playing fails partway, for example on a damaged stream, whatever was drawn is still
        // shown before the exception goes on.
        ShowBitmap(horzPos, vertPos);
        throw;
    }
    ShowBitmap(horzPos, vertPos);
}

void TStreamPreview::DrawFrame(int width, int height, int shadow, int ox, int oy) {
    // Drawing order: free corners, shadow, rulers, then the white page outlined in black.
    // pageRect_ excludes the shadow and the rulers.
    TCanvas& c = *canvas_;
    TPen& pen = c.Pen();
    TBrush& brush = c.Brush();
    pen.SetWidth(1);
    pen.SetStyle(psSolid);
    pen.SetMode(pmCopy);
    pen.SetColor(clBtnFace);
    brush.SetBitmap(QImage());
    brush.SetColor(clBtnFace);
    brush.SetStyle(bsSolid);
    // The two corners the shadow leaves free take the window's colour ...
    c.FillRect({0, height - shadow, shadow + ox, height});
    c.FillRect({width - shadow, 0, width, shadow + oy});
    // ... and the shadow runs along the right and bottom edges.
    pen.SetColor(clBlack);
    brush.SetColor(clBlack);
    c.FillRect({width - shadow, shadow + oy, width, height});
    c.FillRect({shadow + ox, height - shadow, width, height});
    DrawRulers(width, height, shadow, ox, oy);
    pen.SetColor(clBlack);
    brush.SetColor(clWhite);
    brush.SetStyle(bsSolid);
    pageRect_ = {ox, oy, width - shadow, height - shadow};
    c.Rectangle(pageRect_);
}

void TStreamPreview::DrawRulers(int width, int height, int shadow, int ox, int oy) {
    // Nothing is drawn when neither ruler shows. Centimetre rulers step by 1/2.54 inch in tenths,
    // which are millimetre ticks.
    if (ox == 0 && oy == 0) return;
    TCanvas& c = *canvas_;
    const bool inches = rulerType_ == rtHorizIn || rulerType_ == rtVertIn || rulerType_ == rtBothIn;
    // Ticks every 1/8 inch or every millimetre; longer ones at the half and the whole unit.
    const double unit = inches ? 1.0 : 1.0 / 2.54;
    const int steps = inches ? 8 : 10;
    const int half = steps / 2;
    // The canvas font is saved, with its resolution set first, and restored at the end. The
    // rulers' 7-point Arial therefore does not leak into the page.
    TFont saved(nullptr);
    saved.SetPixelsPerInch(c.Font().PixelsPerInch());
    saved.Assign(c.Font());
    c.Font().SetName(QStringLiteral("Arial"));
    c.Font().SetHeight(-num::Round(ResolutionY() * 7 / 72.0));
    c.Font().SetColor(clBlack);
    c.Font().SetStyle({});
    c.Font().SetEscapement(0);
    c.Brush().SetColor(clBtnFace);
    c.FillRect({ox, 0, width - shadow, oy});
    c.FillRect({0, oy, ox, height - shadow});
    if (ox > 0 && oy > 0) {
        c.Brush().SetColor(clSilver);
        c.FillRect({0, 0, ox, oy});
    }
    c.Brush().SetStyle(bsClear);
    c.Pen().SetColor(clBlack);
    const double across = StreamPageWidth() / unit, down = StreamPageHeight() / unit;
    // A letter width in inches gives 8.5*8 = 68 steps, so 69 ticks including both ends.
    for (int i = 0; oy > 0 && i <= across * steps; ++i) {
        const int x = XUnitsToDevice(i * unit / steps * UnitsFactor());
        // Tick length for a 20-pixel strip: 10 at whole units, 6 at halves, 4 otherwise. Each
        // whole unit except 0 gets a number.
        const int tick = i % steps == 0 ? oy / 2 : i % half == 0 ? oy / 3 : oy / 5;
        c.MoveTo(x, oy - 1 - tick);
        c.LineTo(x, oy - 1);
        if (i % steps == 0 && i > 0) c.TextOut(x + 2, 0, QString::number(i / steps));
    }
    for (int i = 0; ox > 0 && i <= down * steps; ++i) {
        const int y = YUnitsToDevice(i * unit / steps * UnitsFactor());
        const int tick = i % steps == 0 ? ox / 2 : i % half == 0 ? ox / 3 : ox / 5;
        c.MoveTo(ox - 1 - tick, y);
        c.LineTo(ox - 1, y);
        if (i % steps == 0 && i > 0) c.TextOut(1, y + 1, QString::number(i / steps));
    }
    c.Font().SetPixelsPerInch(saved.PixelsPerInch());
    c.Font().Assign(saved);
}

void TStreamPreview::DrawGrid(int ox, int oy, int width, int height, int shadow) {
    // Grid spacings are in inches and compared with the page size. A zero or negative spacing
    // turns that direction off.
    if (gridHoriz_ <= 0.0 && gridVert_ <= 0.0) return;
    TCanvas& c = *canvas_;
    c.Pen().Assign(*gridPen_);
    // The lines stay one pixel inside the page rectangle, so the outline stays visible.
    const int left = ox + 1, top = oy + 1, right = width - shadow - 1, bottom = height - shadow - 1;
    // Lines start one spacing in and stop before the page edge. A 1-inch spacing on an 11-inch
    // page draws lines at 1 to 10 inches.
    for (int i = 1; gridHoriz_ > 0.0 && i * gridHoriz_ < StreamPageHeight(); ++i) {
        const int y = YUnitsToDevice(i * gridHoriz_ * UnitsFactor());
        c.MoveTo(left, y);
        c.LineTo(right, y);
    }
    for (int i = 1; gridVert_ > 0.0 && i * gridVert_ < StreamPageWidth(); ++i) {
        const int x = XUnitsToDevice(i * gridVert_ * UnitsFactor());
        c.MoveTo(x, top);
        c.LineTo(x, bottom);
    }
}

void TStreamPreview::ShowBitmap(int horzPos, int vertPos) {
    // The thresholded copy is painted back over the whole bitmap with Source composition,
    // replacing its pixels rather than blending with them.
    if (monochrome_) {
        // Every colour becomes black or white, as on a monochrome bitmap.
        const QImage mono = bitmap_->convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        canvas_->Painter().save();
        canvas_->Painter().setCompositionMode(QPainter::CompositionMode_Source);
        canvas_->Painter().drawImage(0, 0, mono.convertToFormat(QImage::Format_RGB32));
        canvas_->Painter().restore();
    }
    const int width = bitmap_->width(), height = bitmap_->height();
    if (image_ && scrollBox_) {
        QWidget* content = ScrollContent();
        // The content is resized before the scroll positions are restored, so the old positions
        // are not clamped to the previous range.
        content->resize(width + 2 * margin_, height + 2 * margin_);
        image_->SetBounds(margin_, margin_, width, height);
        // The image keeps a copy: the preview goes on drawing into its own bitmap.
        image_->SetImage(bitmap_->copy());
        scrollBox_->horizontalScrollBar()->setValue(horzPos);
        scrollBox_->verticalScrollBar()->setValue(vertPos);
    }
    // The font cache is cleared once the page has been shown.
    ClearFontCache();
}
