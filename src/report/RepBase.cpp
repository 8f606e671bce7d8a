// TBaseReport: conversion, measurement, job bookkeeping, fonts, clip stack and status line.
#include "report/RepBase.h"

#include "report/RepDevice.h"
#include "toolkit/Clock.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Numbers.h"
#include "toolkit/Pictures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

TBaseReport::TBaseReport(TComponentBase* owner) : TReportBaseComponent(owner) {}

// Drops the connection to the canvas font's Changed signal, whose handler captures this.
TBaseReport::~TBaseReport() {
    UnhookFontChange();
}

// ---- Properties ----

void TBaseReport::SetLinesPerInch(int v) {
    // Zero or negative counts are ignored, so 1.0 / linesPerInch_ in UpdateLineHeight never
    // divides by zero.
    if (v > 0) linesPerInch_ = v;
}

void TBaseReport::SetUnits(TPrintUnits v) {
    units_ = v;
    // unUser keeps the factor already set, which SetUnitsFactor supplies; every other unit takes
    // its fixed factor.
    if (v != unUser) unitsFactor_ = UnitsFactorOf(v);
}

void TBaseReport::SetUnitsFactor(double v) {
    // The factor divides every conversion, so non-positive values are refused and the units stay
    // as they were.
    if (v <= 0.0) return;
    unitsFactor_ = v;
    units_ = UnitsOfFactor(v);
}

void TBaseReport::ApplyMargins() {
    // unitsFactor_ is units per inch, so each margin becomes inches. Left and top stay distances
    // from their edges, while right and bottom become positions measured from the left and top
    // edges. For example, on 8.5-inch paper in inches, a right margin of 0.5 gives marginRightIn_
    // 8.0. The page size comes from the last measurement, so measuring has to come first.
    marginLeftIn_ = marginLeft_ / unitsFactor_;
    marginTopIn_ = marginTop_ / unitsFactor_;
    marginRightIn_ = PageWidth() / unitsFactor_ - marginRight_ / unitsFactor_;
    marginBottomIn_ = PageHeight() / unitsFactor_ - marginBottom_ / unitsFactor_;
}

void TBaseReport::SetMarginLeft(double v) {
    marginLeft_ = v;
    ApplyMargins();
}
void TBaseReport::SetMarginRight(double v) {
    marginRight_ = v;
    ApplyMargins();
}
void TBaseReport::SetMarginTop(double v) {
    marginTop_ = v;
    ApplyMargins();
}
void TBaseReport::SetMarginBottom(double v) {
    marginBottom_ = v;
    ApplyMargins();
}

void TBaseReport::SetTabShade(int v) {
    if (v >= 0 && v <= 100) tabShade_ = v;
}

void TBaseReport::SetCopies(int v) {
    // The copy count is fixed once a job is open.
    if (jobActive_) throw Exception(RepMsg::AlreadyPrinting);
    copies_ = v;
    if (OutputDevice().HasPrinters()) OutputDevice().SetCopies(v);
}

void TBaseReport::SetOrientation(TOrientation v) {
    orientation_ = v;
    // poDefault leaves the device's own orientation alone, and any other setting also needs a
    // device mode to write into.
    if (v != poDefault && OutputDevice().HasPrinters() && OutputDevice().DevMode())
        OutputDevice().SetOrientation(v);
}

// ---- Job control ----

void TBaseReport::Execute() {
    // If Start leaves no open job, nothing prints and Finish is not called.
    Start();
    if (!jobActive_) return;
    try {
        // An OnPrint handler draws the whole job in one call. The page loop runs only when there
        // is no OnPrint and an OnPrintPage is set; it calls the page handler once per page until
        // the handler returns false or the job is aborted.
        if (OnPrint || !OnPrintPage) {
            DoPrint();
        } else {
            while (!aborted_) {
                int page = currentPage_;
                if (!DoPrintPage(page) || aborted_) break;
                NewPage();
            }
        }
    } catch (...) {
        // The document is closed whatever happened; the caller then sees the first error.
        try {
            Finish();
        } catch (...) {
        }
        throw;
    }
    Finish();
}

void TBaseReport::Abort() {
    // Setting skipPage_ as well makes CanDraw refuse from the very next drawing call, not only
    // from the next page.
    aborted_ = true;
    skipPage_ = true;
}

void TBaseReport::DoPrint() {
    if (OnPrint) OnPrint(this);
}
bool TBaseReport::DoPrintPage(int& page) {
    // Without a page handler the result is false, which ends the page loop.
    return OnPrintPage ? OnPrintPage(this, page) : false;
}
void TBaseReport::DoBeforePrint() {
    if (OnBeforePrint) OnBeforePrint(this);
}
void TBaseReport::DoAfterPrint() {
    if (OnAfterPrint) OnAfterPrint(this);
}
void TBaseReport::DoNewPage() {
    if (OnNewPage) OnNewPage(this);
}
void TBaseReport::DoNewColumn() {
    if (OnNewColumn) OnNewColumn(this);
}
void TBaseReport::DoPrintHeader() {
    if (OnPrintHeader) OnPrintHeader(this);
}
void TBaseReport::DoPrintFooter() {
    if (OnPrintFooter) OnPrintFooter(this);
}
void TBaseReport::DoEndOfSection() {
    if (OnEndOfSection) OnEndOfSection(this);
}

void TBaseReport::RequireJob() const {
    // Every drawing and measuring call goes through here, so using them outside a job throws
    // instead of drawing nowhere.
    if (!jobActive_) throw Exception(RepMsg::NotPrinting);
}

bool TBaseReport::CanDraw() const {
    RequireJob();
    // Skipped pages still run through the handlers but draw nothing.
    if (skipPage_) return false;
    // A restricted call reaches only its own kind of output; the recorder keeps everything.
    switch (outputPermission_) {
    case opPreviewOnly:
        return OutputKind() != okPrinter;
    case opPrinterOnly:
        return OutputKind() != okPreview;
    case opAll:
        break;
    }
    return true;
}

void TBaseReport::ComputeSkipPage() {
    // With firstPage_ 2 and lastPage_ 5, page 1 and pages from 6 on are skipped; an aborted job
    // skips every page.
    skipPage_ = currentPage_ < firstPage_ || currentPage_ > lastPage_ || aborted_;
}

void TBaseReport::ResetDrawingState() {
    // Sets a fresh drawing state: the font description goes to the canvas, the brush fills
    // nothing, the pen is solid black and one pixel wide, the origin is the page corner, and
    // output goes to every kind of device.
    PushFontToCanvas();
    SetBrush(clBlack, bsClear, nullptr);
    SetPen(clBlack, psSolid, 1, pmCopy);
    originX_ = 0.0;
    originY_ = 0.0;
    outputPermission_ = opAll;
}

void TBaseReport::AdvancePage() {
    // The count goes up before the status line and the skip test, so both see the new page. The
    // origin shift does not carry over to the next page.
    ++currentPage_;
    UpdateStatus();
    ComputeSkipPage();
    originX_ = 0.0;
    originY_ = 0.0;
}

// ---- Status line ----

QString TBaseReport::StatusLine() const {
    QString out;
    const QString& f = statusFormat_;
    for (qsizetype i = 0; i < f.size(); ++i) {
        // A lone % at the end of the format is copied as it stands.
        if (f[i] != QLatin1Char('%') || i + 1 >= f.size()) {
            out += f[i];
            continue;
        }
        const QChar c = f[++i];
        if (c == QLatin1Char('%')) {
            out += QLatin1Char('%');
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            const int n = c.unicode() - '0';
            // %0 to %9 pick entries from statusText_; a digit past its end adds nothing.
            if (n < statusText_.size()) out += statusText_[n];
        } else {
            // Letters match in either case, so %p and %P both give the current page. An unknown
            // letter shows as <ERROR-%X> with the letter upper-cased. The format "Page %p of %l"
            // on page 3 of a 1 to 9999 range gives "Page 3 of 9999".
            switch (c.toUpper().unicode()) {
            case 'D':
                out += statusDevice_;
                break;
            case 'R':
                out += statusDriver_;
                break;
            case 'T':
                out += statusPort_;
                break;
            case 'F':
                out += QString::number(firstPage_);
                break;
            case 'L':
                out += QString::number(lastPage_);
                break;
            case 'P':
                out += QString::number(currentPage_);
                break;
            default:
                out += QStringLiteral("<ERROR-%") + c.toUpper() + QLatin1Char('>');
                break;
            }
        }
    }
    return out;
}

void TBaseReport::UpdateStatus() {
    if (!statusLabel_) return;
    statusLabel_->setText(StatusLine());
    // Events are processed so the label repaints while a long job keeps the thread busy.
    ProcessMessages();
}

void TBaseReport::SetStatusDevice(const QString& device, const QString& driver,
                                  const QString& port) {
    statusDevice_ = device;
    statusDriver_ = driver;
    statusPort_ = port;
}

// ---- Measurement ----

void TBaseReport::SetDeviceMetrics(int resX, int resY, double left, double top, double right,
                                   double bottom, int printableWidth, int printableHeight) {
    resolutionX_ = resX;
    resolutionY_ = resY;
    unprintableLeft_ = left;
    unprintableTop_ = top;
    unprintableRight_ = right;
    unprintableBottom_ = bottom;
    printableWidth_ = printableWidth;
    printableHeight_ = printableHeight;
}

void TBaseReport::SetDeviceOffsets(int x, int y) {
    deviceOffsetX_ = x;
    deviceOffsetY_ = y;
}

void TBaseReport::MeasureDevice() {
    TOutputDevice& device = OutputDevice();
    // Without printers the page is Letter at 96 dpi, 816 by 1056 pixels, with nothing unprintable.
    if (!device.HasPrinters()) {
        // Letter paper at screen resolution, with nothing unprintable.
        SetDeviceMetrics(96, 96, 0.0, 0.0, 0.0, 0.0, num::Round(8.5 * 96), 11 * 96);
        return;
    }
    const TDeviceCaps caps = device.DeviceCaps();
    const double resX = caps.LogPixelsX;
    const double resY = caps.LogPixelsY;
    // Offsets and sizes in device pixels are turned into inches. The right and bottom strips are
    // what the sheet has beyond the offset plus the printable area. A sheet 5100 pixels wide at
    // 600 dpi, with offset 100 and 4900 printable, leaves 100 pixels, or 0.167 inches.
    SetDeviceMetrics(caps.LogPixelsX, caps.LogPixelsY, caps.PhysicalOffsetX / resX,
                     caps.PhysicalOffsetY / resY,
                     (caps.PhysicalWidth - caps.PhysicalOffsetX - caps.HorzRes) / resX,
                     (caps.PhysicalHeight - caps.PhysicalOffsetY - caps.VertRes) / resY,
                     caps.HorzRes, caps.VertRes);
    SetStatusDevice(device.DeviceName(), device.DriverName(), device.Port());
}

void TBaseReport::MeasureAndApplyMargins() {
    MeasureDevice();
    ApplyMargins();
}

void TBaseReport::UpdateDeviceMetrics() {
    // Measuring replaces the resolution the open job draws with, so it is refused during a job.
    if (jobActive_) throw Exception(RepMsg::AlreadyPrinting);
    MeasureAndApplyMargins();
}

bool TBaseReport::ShowPrintDialog() {
    TOutputDevice& device = OutputDevice();
    bool ok = false;
    if (device.HasPrinters()) {
        ok = device.ShowPrintDialog();
        // The count chosen, also where the printer makes no copies and the job draws them.
        copies_ = device.DialogCopies();
    }
    // No page range can be chosen.
    firstPage_ = 1;
    // The range is reset after every dialog, cancelled or not, so the page range skips nothing
    // below page 10000.
    lastPage_ = 9999;
    return ok;
}

bool TBaseReport::ShowPrinterSetupDialog() {
    // Returns false without printers, and no setup dialog is shown.
    return OutputDevice().HasPrinters() && OutputDevice().ShowPrinterSetupDialog();
}

double TBaseReport::PageWidth() const {
    // Printable pixels over resolution, plus both unprintable strips, gives the sheet in inches,
    // which is then turned into units. The fallback page gives 816 / 96 + 0 + 0 = 8.5 inches.
    return (static_cast<double>(printableWidth_) / resolutionX_ + unprintableLeft_ +
            unprintableRight_) *
           unitsFactor_;
}

double TBaseReport::PageHeight() const {
    return (static_cast<double>(printableHeight_) / resolutionY_ + unprintableTop_ +
            unprintableBottom_) *
           unitsFactor_;
}

// ---- Conversion ----

namespace {

// Device pixels far beyond any page: what a position or length in inches becomes is kept
// within this, so that a card placed absurdly far off the sheet (nudges from a hand-edited
// PRD.INI) still makes integers that the drawing code can add to and subtract from.
constexpr long double MaxDevicePixels = 1 << 28;

// The clamp is applied to the long double before rounding, so an absurd position cannot overflow
// the conversion to int.
int DeviceRound(long double pixels) {
    return num::Round(std::clamp(pixels, -MaxDevicePixels, MaxDevicePixels));
}

} // namespace

int TBaseReport::XUnitsToDevice(double x) const {
    // Units become inches, are shifted by the origin and then scaled; with scaleX_ and zoom_ both
    // 100 the scale factor is 1. The left unprintable strip is taken off because device pixel 0
    // lies at the printable edge. At 600 dpi with a 0.25-inch strip, units in inches and no
    // origin, x = 1 gives (1 - 0.25) * 600 = 450, plus deviceOffsetX_.
    const long double inches = static_cast<long double>(x) / unitsFactor_ + originX_;
    return DeviceRound((inches * scaleX_ * zoom_ / 10000.0L - unprintableLeft_) * resolutionX_) +
           deviceOffsetX_;
}

int TBaseReport::YUnitsToDevice(double y) const {
    // Works as XUnitsToDevice does, with the top strip and the vertical resolution.
    const long double inches = static_cast<long double>(y) / unitsFactor_ + originY_;
    return DeviceRound((inches * scaleY_ * zoom_ / 10000.0L - unprintableTop_) * resolutionY_) +
           deviceOffsetY_;
}

double TBaseReport::XDeviceToUnits(int d) const {
    // Undoes XUnitsToDevice step by step, without its clamp: the offset and strip are taken back,
    // the scale is divided out and the origin is subtracted.
    const long double inches =
        (static_cast<long double>(d - deviceOffsetX_) / resolutionX_ + unprintableLeft_) *
        10000.0L / (scaleX_ * zoom_);
    return static_cast<double>((inches - originX_) * unitsFactor_);
}

double TBaseReport::YDeviceToUnits(int d) const {
    const long double inches =
        (static_cast<long double>(d - deviceOffsetY_) / resolutionY_ + unprintableTop_) * 10000.0L /
        (scaleY_ * zoom_);
    return static_cast<double>((inches - originY_) * unitsFactor_);
}

int TBaseReport::XLengthToDevice(double length) const {
    // A length has no origin and no unprintable strip, only the scale and the resolution.
    return DeviceRound(static_cast<long double>(length) / unitsFactor_ * scaleX_ * zoom_ /
                       10000.0L * resolutionX_);
}

int TBaseReport::YLengthToDevice(double length) const {
    return DeviceRound(static_cast<long double>(length) / unitsFactor_ * scaleY_ * zoom_ /
                       10000.0L * resolutionY_);
}

TRect TBaseReport::CreateRect(double x1, double y1, double x2, double y2) const {
    // Corners are converted one by one and not reordered, so a box given right to left stays that
    // way.
    return {XUnitsToDevice(x1), YUnitsToDevice(y1), XUnitsToDevice(x2), YUnitsToDevice(y2)};
}

// ---- Pen and brush ----

void TBaseReport::SetPen(TColor color, TPenStyle style, int width, TPenMode mode) {
    TPen& pen = Canvas().Pen();
    pen.SetColor(color);
    pen.SetMode(mode);
    // A negative width is in hundredths of an inch when scale and zoom are 100. For example, -5 at
    // 600 dpi gives 5 * 600 * 10000 * 0.000001 = 30 pixels, and the result is never below one
    // pixel.
    if (width < 0) {
        const long double pixels =
            -static_cast<long double>(width) * resolutionX_ * scaleX_ * zoom_ * 0.000001L;
        width = std::max(1, num::Round(pixels));
    }
    pen.SetWidth(width);
    pen.SetStyle(style);
}

void TBaseReport::SetBrush(TColor color, TBrushStyle style, const TBitmap* bitmap) {
    TBrush& brush = Canvas().Brush();
    brush.SetColor(color);
    brush.SetStyle(style);
    // A pattern is turned into a one-bit image. No bitmap, or an empty one, removes any pattern
    // left by an earlier call.
    if (bitmap && !bitmap->Empty())
        brush.SetBitmap(bitmap->Image().convertToFormat(QImage::Format_Mono));
    else if (!brush.Bitmap().isNull())
        brush.SetBitmap(QImage());
}

// ---- Fonts ----

int TBaseReport::CanvasFontHeight() const {
    // The height is negative and in pixels, derived from the size in points: 12 points at 600 dpi,
    // with scale and zoom 100, gives -100.
    return -num::Round(static_cast<long double>(resolutionY_) * font_.SizePoints() / 72.0L *
                       scaleY_ * zoom_ / 10000.0L);
}

void TBaseReport::PushFontToCanvas() {
    // Outside a job nothing is written to the canvas; only the description changes.
    if (!jobActive_) return;
    TFont& f = Canvas().Font();
    // The flag makes CanvasFontChanged ignore the Changed signals that these setters raise. It is
    // cleared on the way out even when a setter throws.
    writingCanvasFont_ = true;
    try {
        f.SetPixelsPerInch(resolutionY_);
        f.SetName(font_.Name);
        f.SetColor(font_.Color);
        f.SetPitch(font_.Pitch);
        TFontStyles style;
        if (font_.Bold) style |= fsBold;
        if (font_.Italic) style |= fsItalic;
        if (font_.Underline) style |= fsUnderline;
        if (font_.StrikeOut) style |= fsStrikeOut;
        f.SetStyle(style);
        f.SetHeight(CanvasFontHeight());
    } catch (...) {
        writingCanvasFont_ = false;
        throw;
    }
    writingCanvasFont_ = false;
}

void TBaseReport::FontChanged() {
    fontChanged_ = true;
}

void TBaseReport::HookFontChange() {
    // Unhooking first keeps a second call from connecting the handler twice.
    UnhookFontChange();
    fontHook_ =
        connect(&Canvas().Font(), &TGraphicsObject::Changed, this, [this] { CanvasFontChanged(); });
}

void TBaseReport::UnhookFontChange() {
    if (fontHook_) disconnect(fontHook_);
    fontHook_ = {};
}

// Someone changed the canvas font directly: the description follows it.
void TBaseReport::CanvasFontChanged() {
    // Changes made through PushFontToCanvas or TFontSelection are this object's own and are not
    // read back.
    if (writingCanvasFont_) return;
    const TFont& f = Canvas().Font();
    font_.Name = f.Name().left(MaxFontNameLength);
    font_.Color = f.Color();
    font_.Pitch = f.Pitch();
    font_.Bold = f.Style().testFlag(fsBold);
    font_.Italic = f.Style().testFlag(fsItalic);
    font_.Underline = f.Style().testFlag(fsUnderline);
    font_.StrikeOut = f.Style().testFlag(fsStrikeOut);
    const int height = std::abs(f.Height());
    // The size is recomputed only when the canvas height differs from what font_.Size already
    // gives, so rounding does not creep into it. Size 1/6 inch at 600 dpi and zoom 100 gives 100
    // pixels, and a height of 100 leaves Size untouched.
    if (height != num::Round(static_cast<long double>(resolutionY_) * font_.Size * zoom_ / 100.0L))
        font_.Size = height * 100.0 / (resolutionY_ * zoom_);
    FontChanged();
}

void TBaseReport::SetFont(const QString& name, double size) {
    // Sizes at or below zero are ignored. The size in points is stored in inches, so 12 becomes
    // 1/6. The rest of the description starts from TReportFontDesc's defaults, so bold, italic and
    // the like are reset.
    if (size <= 0.0) return;
    TReportFontDesc d;
    d.Name = name.left(MaxFontNameLength);
    d.Size = size / 72.0;
    font_ = d;
    PushFontToCanvas();
    FontChanged();
}

void TBaseReport::SetFontBold(bool on) {
    font_.Bold = on;
    PushFontToCanvas();
    FontChanged();
}
void TBaseReport::SetFontItalic(bool on) {
    font_.Italic = on;
    PushFontToCanvas();
    FontChanged();
}
void TBaseReport::SetFontUnderline(bool on) {
    font_.Underline = on;
    PushFontToCanvas();
    FontChanged();
}
void TBaseReport::SetFontStrikeOut(bool on) {
    font_.StrikeOut = on;
    PushFontToCanvas();
    FontChanged();
}
void TBaseReport::SetFontSuperscript(bool on) {
    // Superscript and subscript change nothing on the canvas; they take effect when RealiseFont
    // builds a half-size device font.
    font_.Superscript = on;
    FontChanged();
}
void TBaseReport::SetFontSubscript(bool on) {
    font_.Subscript = on;
    FontChanged();
}
void TBaseReport::SetFontPitch(TFontPitch pitch) {
    font_.Pitch = pitch;
    PushFontToCanvas();
    FontChanged();
}
void TBaseReport::SetFontColor(TColor color) {
    font_.Color = color;
    PushFontToCanvas();
    FontChanged();
}

void TBaseReport::SetFontDesc(const TReportFontDesc& desc) {
    font_ = desc;
    font_.Name = font_.Name.left(MaxFontNameLength);
    PushFontToCanvas();
    FontChanged();
}

void TBaseReport::SetLineMetrics(double ascent, double descent, double lineHeight) {
    ascent_ = ascent;
    descent_ = descent;
    lineHeight_ = lineHeight;
}

void TBaseReport::SetFontRotation(int degrees) {
    font_.Rotation = static_cast<int16_t>(degrees % 360); // C++ % keeps the sign of degrees
    // For example, 450 degrees becomes 90 and -450 becomes -90.
    FontChanged();
}

namespace {

// Equal for descriptions that make the same device font (TReportFontDesc::SameDeviceFont).
std::size_t DeviceFontHash(const TReportFontDesc& d) {
    // Colour is left out of the hash because the device font does not depend on it; on a cache
    // hit, RealiseFont copies the colour instead.
    std::size_t h = qHash(d.Name);
    // Folds each field into h; the result depends on the order of the mix calls.
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<double>()(d.Size));
    mix(static_cast<std::size_t>(d.Pitch));
    mix(static_cast<std::size_t>(d.Rotation));
    mix((d.Bold ? 1u : 0u) | (d.Underline ? 2u : 0u) | (d.Italic ? 4u : 0u) |
        (d.StrikeOut ? 8u : 0u) | (d.Superscript ? 16u : 0u) | (d.Subscript ? 32u : 0u));
    return h;
}

} // namespace

TBaseReport::TDeviceFont& TBaseReport::RealiseFont() {
    // When nothing has changed since the last call, the font at the front of the cache is the
    // current one.
    if (!fontChanged_ && !fontCache_.empty()) return fontCache_.front();
    const std::size_t hash = DeviceFontHash(font_);
    const auto [first, last] = fontIndex_.equal_range(hash);
    // Different fonts can share a hash, so each candidate is checked with SameDeviceFont.
    for (auto found = first; found != last; ++found) {
        const auto it = found->second;
        if (it->Desc.SameDeviceFont(font_)) {
            // A hit moves to the front, keeping the list in most-recently-used order; splice keeps
            // the iterators stored in fontIndex_ valid.
            fontCache_.splice(fontCache_.begin(), fontCache_, it);
            fontCache_.front().Desc.Color = font_.Color;
            fontChanged_ = false;
            return fontCache_.front();
        }
    }
    const bool half = font_.Superscript || font_.Subscript;
    TDeviceFont df;
    df.Desc = font_;
    df.Font = std::make_unique<TFont>();
    TFont& f = *df.Font;
    f.SetPixelsPerInch(resolutionY_);
    f.SetName(font_.Name);
    // Superscript and subscript fonts are built at half the size.
    const long double size = half ? font_.Size / 2.0L : font_.Size;
    f.SetHeight(-std::max(1, num::Round(resolutionY_ * size * zoom_ / 100.0L))); // a pixel at least
    // Rotation is in degrees, and escapement takes tenths of a degree.
    f.SetEscapement(font_.Rotation * 10);
    TFontStyles style;
    if (font_.Bold) style |= fsBold;
    if (font_.Italic) style |= fsItalic;
    if (font_.Underline) style |= fsUnderline;
    if (font_.StrikeOut) style |= fsStrikeOut;
    f.SetStyle(style);
    f.SetPitch(font_.Pitch);
    f.SetColor(font_.Color);
    {
        // The metrics are read with the new font selected on the canvas, and the previous canvas
        // font returns when this scope ends.
        TFontSelection selected(*this, df);
        const TTextMetric tm = Canvas().GetTextMetrics();
        // Converts device pixels to inches; with scaleY_ and zoom_ both 100 this is 1 /
        // resolutionY_.
        const long double toInches = 10000.0L / (resolutionY_ * scaleY_ * zoom_);
        const long double shrink = half ? 0.5L : 1.0L;
        df.Ascent = static_cast<double>(tm.tmAscent * toInches * shrink);
        df.Descent = static_cast<double>(tm.tmDescent * toInches * shrink);
        df.InternalLeading = static_cast<double>(tm.tmInternalLeading * toInches * shrink);
    }
    fontCache_.push_front(std::move(df));
    fontIndex_.emplace(hash, fontCache_.begin());
    // Past FontCacheSize the least recently used font is dropped. Its index entry is found by
    // comparing iterators, because the same hash may also list other fonts.
    if (fontCache_.size() > FontCacheSize) {
        const auto oldest = std::prev(fontCache_.end());
        const auto [from, to] = fontIndex_.equal_range(DeviceFontHash(oldest->Desc));
        for (auto entry = from; entry != to; ++entry)
            if (entry->second == oldest) {
                fontIndex_.erase(entry);
                break;
            }
        fontCache_.pop_back();
    }
    ++fontsCreated_;
    fontChanged_ = false;
    return fontCache_.front();
}

TBaseReport::TFontSelection::TFontSelection(TBaseReport& report, const TDeviceFont& font)
    : report_(report) {
    TFont& canvasFont = report_.Canvas().Font();
    // The flag hides this swap from CanvasFontChanged, so the temporary font never overwrites the
    // description.
    report_.writingCanvasFont_ = true;
    // The saved copy takes the canvas's resolution before the font is assigned to it, and the
    // destructor restores both in the same order.
    saved_.SetPixelsPerInch(canvasFont.PixelsPerInch());
    saved_.Assign(canvasFont);
    canvasFont.SetPixelsPerInch(font.Font->PixelsPerInch());
    canvasFont.Assign(*font.Font);
    // The current description's colour wins over the one stored with the cached font.
    canvasFont.SetColor(report_.font_.Color);
    report_.writingCanvasFont_ = false;
}

TBaseReport::TFontSelection::~TFontSelection() {
    TFont& canvasFont = report_.Canvas().Font();
    report_.writingCanvasFont_ = true;
    canvasFont.SetPixelsPerInch(saved_.PixelsPerInch());
    canvasFont.Assign(saved_);
    report_.writingCanvasFont_ = false;
}

void TBaseReport::ClearFontCache() {
    // Setting fontChanged_ makes the next RealiseFont build a font instead of taking the front of
    // the cache.
    fontIndex_.clear();
    fontCache_.clear();
    fontChanged_ = true;
}

double TBaseReport::TextWidth(const QString& text) {
    // Measuring draws nothing, so it works on skipped pages too.
    RequireJob();
    TDeviceFont& df = RealiseFont();
    const QPaintDevice* device = Canvas().Device();
    const int dpi = device ? device->logicalDpiY() : 0;
    // Widths belong to one paint device and its resolution, so a change in either empties the
    // cache. The cache is also emptied whole once it holds MaxCachedWidths entries.
    if (df.WidthDevice != device || df.WidthDpi != dpi || df.Widths.size() >= MaxCachedWidths) {
        df.Widths.clear();
        df.WidthDevice = device;
        df.WidthDpi = dpi;
    }
    int width = 0;
    if (const auto known = df.Widths.constFind(text); known != df.Widths.constEnd()) {
        width = *known;
    } else {
        TFontSelection selected(*this, df);
        width = Canvas().TextWidth(text);
        df.Widths.insert(text, width);
    }
    // A zero width counts as one pixel.
    if (width == 0) width = 1;
    // Converts pixels to units: 300 pixels at 600 dpi, with scaleX_ 100 and units in inches, give
    // 300 * 100 / 60000 = 0.5.
    return width * scaleX_ / (resolutionX_ * 100.0) * unitsFactor_;
}

void TBaseReport::UpdateLineHeight() {
    RequireJob();
    const TDeviceFont& df = RealiseFont();
    ascent_ = df.Ascent;
    descent_ = df.Descent;
    switch (lineHeightMethod_) {
    case lhmLinesPerInch:
        lineHeight_ = 1.0 / linesPerInch_;
        break;
    case lhmFont:
        // 12 points give a line of 0.2, a fifth more than the 1/6 inch of the type itself.
        lineHeight_ = font_.SizePoints() / 60.0;
        break;
    // lhmUser keeps the line height last set through SetLineMetrics.
    case lhmUser:
        break;
    }
}

// ---- Clip regions ----

void TBaseReport::PushClipRegion(const TRegion& region) {
    // Once MaxClipRegions regions are on the stack, further pushes are dropped without notice.
    if (static_cast<int>(clipStack_.size()) < MaxClipRegions) clipStack_.push_back(region);
}

void TBaseReport::PushClipRect(double x1, double y1, double x2, double y2) {
    if (!CanDraw()) return;
    const TRect r = CreateRect(x1, y1, x2, y2);
    PushClipRegion(TRegion::Rect(r.Left, r.Top, r.Right, r.Bottom));
}

void TBaseReport::PushClipEllipse(double x1, double y1, double x2, double y2) {
    if (!CanDraw()) return;
    const TRect r = CreateRect(x1, y1, x2, y2);
    PushClipRegion(TRegion::Ellipse(r.Left, r.Top, r.Right, r.Bottom));
}

void TBaseReport::PushClipRoundRect(double x1, double y1, double x2, double y2, double w,
                                    double h) {
    if (!CanDraw()) return;
    const TRect r = CreateRect(x1, y1, x2, y2);
    PushClipRegion(TRegion::RoundRect(r.Left, r.Top, r.Right, r.Bottom, XLengthToDevice(w),
                                      YLengthToDevice(h)));
}

void TBaseReport::PushClipPolygon(const QVector<QPoint>& points, int count) {
    if (!CanDraw()) return;
    // count is clamped into 0..points.size(), so a negative count gives an empty polygon.
    PushClipRegion(TRegion::Polygon(points.mid(0, std::clamp<qsizetype>(count, 0, points.size()))));
}

void TBaseReport::SelectClipRegion() {
    if (!CanDraw() || clipStack_.empty()) return;
    // Selects the intersection of every region on the stack.
    SelectClipStack(clipStack_.size());
}

void TBaseReport::ClearClipRegion() {
    if (!CanDraw()) return;
    // Leaves out only the top region; with an empty stack the clip is removed entirely.
    SelectClipStack(clipStack_.empty() ? 0 : clipStack_.size() - 1);
}

// Regions beneath the top one stay in force: a card's own rectangle, pushed before its objects
// draw, keeps every object inside the card, even one that selects and clears a clip of its own.
void TBaseReport::SelectClipStack(size_t count) {
    // Starting from no clip, each region narrows the ones before it.
    Canvas().SelectClipRgn(nullptr);
    for (size_t i = 0; i < count; ++i)
        Canvas().IntersectClipRgn(clipStack_[i]);
}

void TBaseReport::PopClipRegion() {
    // Popping leaves the canvas clip as it was; SelectClipRegion or ClearClipRegion applies the
    // new stack.
    if (!CanDraw() || clipStack_.empty()) return;
    clipStack_.pop_back();
}

void TBaseReport::ClearClipStack() {
    // Unlike the other clip calls, this works without a job and on skipped pages.
    clipStack_.clear();
}

// ---- Further canvas mirrors ----

namespace {

// The points of an elliptic arc in the device box, counter-clockwise (on screen) from the ray
// through (xs, ys) to the ray through (xe, ye); equal rays give the whole ellipse.
QVector<QPoint> ArcPoints(const TRect& box, int xs, int ys, int xe, int ye) {
    // Right and Bottom lie one past the box, hence the - 1. The half-axes are kept at 0.5 or more.
    const double cx = (box.Left + box.Right - 1) / 2.0;
    const double cy = (box.Top + box.Bottom - 1) / 2.0;
    const double a = std::max(0.5, (box.Right - box.Left - 1) / 2.0);
    const double b = std::max(0.5, (box.Bottom - box.Top - 1) / 2.0);
    // The parameter of the ellipse point on a ray (y grows downwards on the device).
    auto parameter = [&](int x, int y) {
        const double theta = std::atan2(cy - y, x - cx);
        // A ray at angle theta meets the ellipse where tan(phi) = a * tan(theta) / b, so phi, not
        // theta, goes into the point formula below.
        return std::atan2(a * std::sin(theta), b * std::cos(theta));
    };
    const double start = parameter(xs, ys);
    double sweep = parameter(xe, ye) - start;
    // The sweep ends up in (0, 2*pi], so equal rays give a full turn.
    while (sweep <= 0.0)
        sweep += 2.0 * M_PI;
    // About one point every two pixels of arc.
    const int steps = std::clamp(static_cast<int>(sweep * std::max(a, b) / 2.0), 8, 2000);
    // A half-turn of a circle with radius 100 takes pi * 100 / 2 = 157 steps. Small arcs still get
    // 8 steps, and huge ones get at most 2000.
    QVector<QPoint> points;
    points.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double phi = start + sweep * i / steps;
        points.append(
            QPoint(num::Round(cx + a * std::cos(phi)), num::Round(cy - b * std::sin(phi))));
    }
    return points;
}

QImage* RasterImageOf(TCanvas& canvas) {
    // Only an image device can be read pixel by pixel; any other device gives nullptr.
    QPaintDevice* device = canvas.Device();
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

} // namespace

void TBaseReport::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4) {
    if (!CanDraw()) return;
    // The arc is left open. Chord closes the same points as a polygon, and Pie adds the centre as
    // a last point.
    Canvas().Polyline(ArcPoints(CreateRect(x1, y1, x2, y2), XUnitsToDevice(x3), YUnitsToDevice(y3),
                                XUnitsToDevice(x4), YUnitsToDevice(y4)));
}

void TBaseReport::Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
    if (!CanDraw()) return;
    Canvas().Polygon(ArcPoints(CreateRect(x1, y1, x2, y2), XUnitsToDevice(x3), YUnitsToDevice(y3),
                               XUnitsToDevice(x4), YUnitsToDevice(y4)));
}

void TBaseReport::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4) {
    if (!CanDraw()) return;
    const TRect box = CreateRect(x1, y1, x2, y2);
    QVector<QPoint> points = ArcPoints(box, XUnitsToDevice(x3), YUnitsToDevice(y3),
                                       XUnitsToDevice(x4), YUnitsToDevice(y4));
    points.append(QPoint((box.Left + box.Right - 1) / 2, (box.Top + box.Bottom - 1) / 2));
    Canvas().Polygon(points);
}

void TBaseReport::Polyline(const QVector<QPoint>& points) {
    if (!CanDraw()) return;
    Canvas().Polyline(points);
}

void TBaseReport::FrameRect(const TRect& rect) {
    if (!CanDraw()) return;
    Canvas().FrameRect(rect);
}

void TBaseReport::DrawFocusRect(const TRect& rect) {
    if (!CanDraw()) return;
    TCanvas& canvas = Canvas();
    // The dots are set one by one: only the part of the edges that can show is walked. The
    // rectangle is cut one pixel outside what the device shows, so an edge beyond it stays
    // beyond it, and the dots keep their places (they alternate by absolute position).
    QPainter& painter = canvas.Painter();
    const QPaintDevice* device = painter.device();
    if (!device) return;
    QRect visible =
        painter.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (painter.hasClipping()) visible &= painter.clipBoundingRect().toAlignedRect();
    if (visible.isEmpty()) return;
    // Each coordinate on its own, so a rectangle given the wrong way round stays empty.
    auto x = [&](int v) { return std::clamp(v, visible.left() - 1, visible.right() + 2); };
    // With a visible area from 0 to 999, a Left of -5000 becomes -1.
    auto y = [&](int v) { return std::clamp(v, visible.top() - 1, visible.bottom() + 2); };
    const TRect shown{x(rect.Left), y(rect.Top), x(rect.Right), y(rect.Bottom)};
    canvas.DrawFocusRect(shown);
}

void TBaseReport::FloodFill(double x, double y, TColor color, TFillStyle style) {
    if (!CanDraw()) return;
    TCanvas& canvas = Canvas();
    const QImage* image = RasterImageOf(canvas);
    const int x0 = XUnitsToDevice(x), y0 = YUnitsToDevice(y);
    // Filling needs readable pixels, so only image canvases are filled, and only from a start
    // point inside the image.
    if (!image || !image->valid(x0, y0)) return;
    // Alpha is masked off on both sides of the comparison.
    const QRgb key = ToQColor(color).rgb() & 0xFFFFFF;
    auto fillable = [&](int px, int py) {
        const bool same = (image->pixel(px, py) & 0xFFFFFF) == key;
        // fsSurface fills the area of the given colour; any other style fills everything up to a
        // border of that colour.
        return style == fsSurface ? same : !same;
    };
    if (!fillable(x0, y0)) return;
    // Scan-line fill: find the spans first, then paint them with the brush.
    const int w = image->width(), h = image->height();
    // One byte per image pixel marks what has already been taken into a span, so no pixel joins
    // two spans.
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    std::vector<QPoint> todo{QPoint(x0, y0)};
    std::vector<TRect> spans;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (seen[static_cast<size_t>(p.y()) * w + p.x()] || !fillable(p.x(), p.y())) continue;
        int left = p.x(), right = p.x();
        while (left > 0 && !seen[static_cast<size_t>(p.y()) * w + left - 1] &&
               fillable(left - 1, p.y()))
            --left;
        while (right + 1 < w && !seen[static_cast<size_t>(p.y()) * w + right + 1] &&
               fillable(right + 1, p.y()))
            ++right;
        for (int i = left; i <= right; ++i)
            seen[static_cast<size_t>(p.y()) * w + i] = 1;
        // The span is stored one row high, with its right and bottom edges one past the last
        // pixel.
        spans.push_back({left, p.y(), right + 1, p.y() + 1});
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h) continue;
            for (int i = left; i <= right; ++i)
                if (!seen[static_cast<size_t>(ny) * w + i]) todo.push_back(QPoint(i, ny));
        }
    }
    // Painting waits until the search is over, so the brush never changes pixels that fillable
    // still has to test.
    for (const TRect& span : spans)
        canvas.FillRect(span);
}

void TBaseReport::Draw(double x, double y, const TGraphic& graphic) {
    if (!CanDraw()) return;
    Canvas().Draw(XUnitsToDevice(x), YUnitsToDevice(y), graphic);
}

void TBaseReport::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                            TColor color) {
    if (!CanDraw() || bitmap.Empty()) return;
    // source is in bitmap pixels. The copy is made 32-bit so every pixel can be rewritten in
    // place.
    QImage part = bitmap.Image().copy(source.ToQRect()).convertToFormat(QImage::Format_RGB32);
    const QRgb key = ToQColor(color).rgb() & 0xFFFFFF;
    const QRgb fill = ToQColor(Canvas().Brush().Color()).rgb();
    for (int py = 0; py < part.height(); ++py) {
        QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(py));
        for (int px = 0; px < part.width(); ++px)
            if ((line[px] & 0xFFFFFF) == key) line[px] = fill;
    }
    Canvas().StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), part, 0, 0, part.width(),
                        part.height(), SRCCOPY);
}

void TBaseReport::CopyRect(const TRect& dest, TCanvas& canvas, const TRect& source) {
    if (!CanDraw()) return;
    const QImage* image = RasterImageOf(canvas);
    // Only an image canvas can be copied from; any other source does nothing.
    if (!image) return;
    Canvas().StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), *image, source.Left,
                        source.Top, source.Width(), source.Height(), SRCCOPY);
}

void TBaseReport::PrintBitmap(double x, double y, double scaleX, double scaleY,
                              const TBitmap& bitmap) {
    if (!CanDraw() || bitmap.Empty()) return;
    const QImage& image = bitmap.Image();
    // The scales multiply the bitmap's pixel size directly in device pixels, not in report units:
    // 200 pixels at scale 1.5 cover 300 device pixels.
    Canvas().StretchBlt(XUnitsToDevice(x), YUnitsToDevice(y), num::Round(image.width() * scaleX),
                        num::Round(image.height() * scaleY), image, 0, 0, image.width(),
                        image.height(), bitmapAndMode_ ? SRCAND : SRCCOPY);
}

void TBaseReport::InclusiveRectangle(double x1, double y1, double x2, double y2) {
    if (!CanDraw()) return;
    const TRect r = CreateRect(x1, y1, x2, y2);
    // The box is widened one pixel right and down so the converted corner (x2, y2) is covered too.
    Canvas().Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
}
