// TReportRecorder: the job, page links, change-only state and each drawing call as a command.
#include "report/RepRecorder.h"

#include "report/RepDevice.h"
#include "toolkit/Clock.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Numbers.h"
#include "toolkit/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QWidget>
#include <cmath>

namespace {

// This is true only for an owner that is a widget and a top-level window; a null owner or a
// non-widget object gives false.
bool IsForm(TComponentBase* owner) {
    auto* widget = owner ? qobject_cast<QWidget*>(owner->AsObject()) : nullptr;
    return widget && widget->isWindow();
}

// Restores a flag when the scope ends, also by an exception.
class TFlagGuard {
public:
    // The flag's current value is saved before the new one is set, and the destructor writes the
    // saved value back. Nested guards therefore unwind in reverse order.
    TFlagGuard(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~TFlagGuard() { flag_ = saved_; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& flag_;
    bool saved_;
};

} // namespace

TReportRecorder::TReportRecorder(TComponentBase* owner) : TBaseReport(owner) {}

// This follows the same abort-then-finish path as the printer report. The font hook is removed
// here even when no job was active.
TReportRecorder::~TReportRecorder() {
    if (JobActive()) {
        Abort();
        try {
            Finish();
        } catch (...) {
        }
    }
    UnhookFontChange();
}

// ---- Measuring canvas ----

void TReportRecorder::MeasureDevice() {
    // With printers the device is measured by the base class.
    if (OutputDevice().HasPrinters()) {
        TBaseReport::MeasureDevice();
        return;
    }
    // The owning form's canvas is the screen's: its resolution, a Letter sheet, no strips.
    const int ppi = ScreenPixelsPerInch();
    // At 96 pixels per inch the sheet is 816 by 1056 pixels (8.5 × 96 and 11 × 96), with all four
    // unprintable strips set to zero.
    SetDeviceMetrics(ppi, ppi, 0.0, 0.0, 0.0, 0.0, num::Round(8.5 * ppi), 11 * ppi);
    SetStatusDevice(QStringLiteral("Preview Only"), QStringLiteral("Preview Only"),
                    QStringLiteral("Preview"));
}

void TReportRecorder::MakeCanvas() {
    // The hooks point into the old canvas's brush and pen, so they are restored before that canvas
    // is destroyed.
    UnhookCanvasObjects();
    canvas_.reset();
    // The one-pixel image is only a target for measuring. Its dots per meter carry the device
    // resolution (600 / 0.0254 ≈ 23622 for 600 pixels per inch), and the font is set to the same
    // resolution.
    measureImage_ = QImage(1, 1, QImage::Format_RGB32);
    measureImage_.setDotsPerMeterX(num::Round(ResolutionX() / 0.0254));
    measureImage_.setDotsPerMeterY(num::Round(ResolutionY() / 0.0254));
    canvas_ = std::make_unique<TCanvas>(&measureImage_);
    canvas_->Font().SetPixelsPerInch(ResolutionY());
}

TCanvas& TReportRecorder::Canvas() {
    // The canvas is created on first use, so calling Canvas before Start still yields one.
    if (!canvas_) MakeCanvas();
    return *canvas_;
}

void TReportRecorder::HookCanvasObjects() {
    // Hooking twice would save these lambdas as the previous handlers, and each would then call
    // itself; hooked_ prevents this.
    if (hooked_) return;
    TCanvas& canvas = Canvas();
    savedBrushHandler_ = canvas.Brush().OnChange;
    savedPenHandler_ = canvas.Pen().OnChange;
    // Each handler first calls whatever handler was installed before, then records the change. It
    // skips recording while a SetPen or SetBrush batch runs, since the batch records once at its
    // end.
    canvas.Brush().OnChange = [this](TGraphicsObject* sender) {
        if (savedBrushHandler_) savedBrushHandler_(sender);
        if (!batching_) RecordBrush();
    };
    canvas.Pen().OnChange = [this](TGraphicsObject* sender) {
        if (savedPenHandler_) savedPenHandler_(sender);
        if (!batching_) RecordPen();
    };
    hooked_ = true;
}

void TReportRecorder::UnhookCanvasObjects() {
    if (!hooked_) return;
    if (canvas_) {
        canvas_->Brush().OnChange = savedBrushHandler_;
        canvas_->Pen().OnChange = savedPenHandler_;
    }
    savedBrushHandler_ = nullptr;
    savedPenHandler_ = nullptr;
    hooked_ = false;
}

// ---- Stream ----

bool TReportRecorder::OpenStream() {
    // The local copy of the name is what the error message shows; the temp-file case replaces it
    // with the directory and prefix.
    QString name = fileName_;
    switch (streamMode_) {
    case smUser:
        // A user stream is opened read-write if it is closed, and it must be writable and rewind
        // to its start. It is never placed in ownStream_, so ReleaseStream leaves it open.
        stream_ = userStream_;
        if (stream_->isOpen() || stream_->open(QIODevice::ReadWrite)) {
            if (stream_->isWritable() && stream_->seek(0)) return true;
        }
        break;
    case smMemory: {
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::ReadWrite);
        stream_ = buffer.get();
        ownStream_ = std::move(buffer);
        return true;
    }
    case smFile: {
        auto file = std::make_unique<QFile>(fileName_);
        // An empty file name fails here, and an existing file is truncated.
        if (!fileName_.isEmpty() && file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            stream_ = file.get();
            ownStream_ = std::move(file);
            return true;
        }
        break;
    }
    case smTempFile: {
        auto file =
            std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("RSXXXXXX.tmp")));
        // The temporary file stays on disk after it is closed, and its generated name is stored in
        // fileName_.
        file->setAutoRemove(false);
        if (file->open()) {
            fileName_ = file->fileName();
            stream_ = file.get();
            ownStream_ = std::move(file);
            return true;
        }
        name = QDir::temp().filePath(QStringLiteral("RS"));
        break;
    }
    }
    // On any failure the stream is released and the user sees the name that was tried, in quotes.
    // The false result makes Start end the job as aborted.
    ReleaseStream();
    Dialogs().ShowMessage(RepMsg::StreamInitError + QLatin1Char('"') + name + QLatin1Char('"'),
                          QStringLiteral("Error"), TMessageKind::Error);
    return false;
}

void TReportRecorder::ReleaseStream() {
    if (ownStream_) ownStream_->close();
    ownStream_.reset();
    stream_ = nullptr;
}

void TReportRecorder::Put(const QByteArray& bytes) {
    if (suppress_ || !stream_) return;
    // Small writes gather in buffer_. If the next one would overflow StreamBufferSize, the buffer
    // is flushed first, and a command larger than the buffer alone goes straight to the stream.
    // Writes are dropped while suppress_ is set or no stream is open.
    if (buffer_.size() + bytes.size() > StreamBufferSize) Flush();
    if (bytes.size() > StreamBufferSize) {
        if (stream_->write(bytes) != bytes.size())
            throw Exception(QStringLiteral("Cannot write the report stream."));
    } else {
        buffer_.append(bytes);
    }
}

// The buffer is cleared whether or not the write succeeds; only a negative result raises.
void TReportRecorder::Flush() {
    if (buffer_.isEmpty() || !stream_) return;
    const qint64 written = stream_->write(buffer_);
    buffer_.clear();
    if (written < 0) throw Exception(QStringLiteral("Cannot write the report stream."));
}

// Flushing first makes the stream's position and contents current. The bytes at position are then
// overwritten, and the stream returns to its end so recording continues where it stopped.
void TReportRecorder::Patch(qint64 position, const QByteArray& bytes) {
    Flush();
    const qint64 end = stream_->pos();
    if (!stream_->seek(position) || stream_->write(bytes) != bytes.size() || !stream_->seek(end))
        throw Exception(QStringLiteral("Cannot write the report stream."));
}

void TReportRecorder::Record(const TStreamBytes& command) {
    if (!CanRecord()) return;
    Put(command.Bytes());
    // Letting messages run costs more than recording a call, so after the first call of a job
    // they run once MessageInterval has passed: a Stop button still answers at once.
    const uint32_t now = GetTickCount();
    // A zero messagesRanAt_ marks the job's first call. The unsigned subtraction still gives the
    // right interval when the tick count wraps around.
    if (messagesRanAt_ == 0 || now - messagesRanAt_ >= MessageInterval) {
        ProcessMessages();
        messagesRanAt_ = GetTickCount();
    }
}

// ---- Job ----

void TReportRecorder::Start() {
    if (JobActive()) throw Exception(RepMsg::AlreadyPrinting);
    if (streamMode_ == smUser && !userStream_) throw Exception(RepMsg::UserStreamMissing);
    // Without printers the recorder measures against the screen, so it requires a form as its
    // owner.
    if (!OutputDevice().HasPrinters() && !IsForm(Owner()))
        throw Exception(RepMsg::RecorderOwnerNotForm);
    NoteStartTime();
    messagesRanAt_ = 0;
    recordedPages_ = 0;
    jobHeaderPos_ = 0;
    pageHeaderPos_ = 0;
    // A nextFieldPos_ of -1 means there is no earlier page whose forward link needs patching.
    nextFieldPos_ = -1;
    pageOpen_ = false;
    SetCurrentPage(0);
    SetAbortedFlag(false);
    DoBeforePrint();
    if (!OpenStream()) {
        // Nothing can be recorded: the job ends before it began.
        SetAbortedFlag(true);
        DoAfterPrint();
        return;
    }
    try {
        buffer_.clear();
        buffer_.reserve(StreamBufferSize);
        // MakeCanvas comes after the measurement because it reads ResolutionX and ResolutionY.
        MeasureAndApplyMargins();
        MakeCanvas();
        SetJobActive(true);
        // The job header comes first so that Finish can patch the page count at jobHeaderPos_.
        WriteJobHeader();
        {
            // Setting up the drawing state is not recorded: the page header carries it.
            TFlagGuard quiet(suppress_, true);
            HookFontChange();
            HookCanvasObjects();
            ClearClipStack();
            ResetDrawingState();
            SetCurrentPage(1);
            ComputeSkipPage();
            UpdateStatus();
        }
        // BeginPage runs after the guard so that the page header and the full drawing state are
        // written.
        BeginPage();
    } catch (...) {
        // Setup failures undo the hooks and the job flag and release the stream. AfterPrint is not
        // fired on this path.
        UnhookCanvasObjects();
        UnhookFontChange();
        SetJobActive(false);
        ReleaseStream();
        throw;
    }
    if (!Aborted()) {
        DoNewPage();
        DoPrintHeader();
    }
}

void TReportRecorder::NewPage() {
    DoPrintFooter();
    RequireJob();
    // Closing the old page writes its EndPage code before the page number advances.
    EndPage();
    {
        // Changes made while advancing would otherwise land between two pages. They are not lost,
        // because BeginPage writes the full state anyway.
        TFlagGuard quiet(suppress_, true);
        AdvancePage();
        MeasureAndApplyMargins();
    }
    BeginPage();
    DoNewPage();
    DoPrintHeader();
}

void TReportRecorder::Finish() {
    if (!JobActive()) return;
    // The first error is kept so that all cleanup below still runs; it is rethrown only after
    // AfterPrint.
    std::exception_ptr error;
    try {
        if (!Aborted()) DoPrintFooter();
        EndPage();
        // The page count replaces the Word(0) that WriteJobHeader put right after the one-byte
        // StartJob code.
        Patch(jobHeaderPos_ + 1, TStreamBytes().Word(recordedPages_).Bytes());
        Flush();
    } catch (...) {
        error = std::current_exception();
    }
    buffer_.clear();
    // Squeezing returns the buffer's reserved memory between jobs.
    buffer_.squeeze();
    UnhookCanvasObjects();
    UnhookFontChange();
    ClearFontCache();
    ClearClipStack();
    // In memory mode the buffer's contents are saved to fileName_ only after a successful
    // recording. An empty name or a failed or short write becomes the error.
    if (!error && streamMode_ == smMemory) {
        auto* memory = static_cast<QBuffer*>(ownStream_.get());
        QFile file(fileName_);
        if (fileName_.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(memory->data()) != memory->data().size())
            error = std::make_exception_ptr(
                Exception(QStringLiteral("Cannot create file \"%1\".").arg(fileName_)));
    }
    // The stream is released only after the memory copy, since the QBuffer holds the data being
    // saved.
    ReleaseStream();
    pageOpen_ = false;
    SetJobActive(false);
    DoAfterPrint();
    if (error) std::rethrow_exception(error);
}

void TReportRecorder::WriteJobHeader() {
    Flush();
    jobHeaderPos_ = stream_->pos();
    TOutputDevice& device = OutputDevice();
    const bool printers = device.HasPrinters();
    const double factor = UnitsFactor();
    TStreamBytes h;
    // The Word(0) is the page count, filled in by Finish once all pages are known.
    h.Byte(RepCode::StartJob).Word(0).Word(FirstPage()).Word(LastPage());
    // Dividing by UnitsFactor stores sizes in the same measure as the fixed 8.5 by 11 used when no
    // printer exists.
    if (printers)
        h.Single(PageWidth() / factor).Single(PageHeight() / factor);
    else
        h.Single(8.5).Single(11.0);
    h.Single(UnprintableLeft() / factor)
        .Single(UnprintableRight() / factor)
        .Single(UnprintableTop() / factor)
        .Single(UnprintableBottom() / factor)
        .Byte(Orientation());
    const TDevMode* dm = printers ? device.DevMode() : nullptr;
    if (dm) {
        // Collate is stored as 1 only for a value of 1. Duplex values 1 to 3 become 0 to 2 (for
        // example 2 becomes 1), and any other value becomes 0.
        h.Word(dm->dmDefaultSource)
            .Byte(dm->dmCollate == 1 ? 1 : 0)
            .Byte(dm->dmDuplex >= 1 && dm->dmDuplex <= 3 ? dm->dmDuplex - 1 : 0)
            .Word(dm->dmCopies)
            .Word(dm->dmPaperSize)
            .Word(dm->dmPaperWidth)
            .Word(dm->dmPaperLength);
    } else {
        // Without printer settings the header carries NoPrinterPaperSource, no collate or duplex,
        // one copy, paper size 1 and zero paper dimensions.
        h.Word(NoPrinterPaperSource).Byte(0).Byte(0).Word(1).Word(1).Word(0).Word(0);
    }
    h.String(printers ? device.OutputFileName() : QString());
    Put(h.Bytes());
}

void TReportRecorder::BeginPage() {
    // A skipped page is neither written nor counted, so recordedPages_ counts only recorded pages.
    if (SkipPage()) return;
    Flush();
    const qint64 position = stream_->pos();
    // The previous page learns where this one begins.
    if (nextFieldPos_ >= 0)
        Patch(nextFieldPos_, TStreamBytes().Long(static_cast<int32_t>(position)).Bytes());
    ++recordedPages_;
    const double factor = UnitsFactor();
    const bool printers = OutputDevice().HasPrinters();
    TStreamBytes h;
    // The first Long links back to the previous page header (0 for the first page). The second is
    // the forward link, written as 0 and patched by the next BeginPage.
    h.Byte(RepCode::NewPage)
        .Long(recordedPages_ > 1 ? static_cast<int32_t>(pageHeaderPos_) : 0)
        .Long(0)
        .Word(recordedPages_)
        .Single(printers ? PageWidth() / factor : 8.5)
        .Single(printers ? PageHeight() / factor : 11.0);
    Put(h.Bytes());
    pageHeaderPos_ = position;
    // The forward link sits after the one-byte code and the four-byte back link, hence +5; a page
    // header at 1000 puts it at 1005.
    nextFieldPos_ = position + 5;
    pageOpen_ = true;
    {
        // With force_ set, each attribute is written even if unchanged, so every page opens with
        // its complete state.
        TFlagGuard everything(force_, true);
        RecordBrush();
        RecordFont();
        RecordPen();
    }
    // Scale, background mode and background colour are written per page too, since their setters
    // record only changes.
    TStreamBytes state;
    state.Byte(RepCode::ScaleX).Single(ScaleX());
    state.Byte(RepCode::ScaleY).Single(ScaleY());
    state.Byte(RepCode::TextBKMode).Byte(TextBKMode());
    state.Byte(RepCode::BkColor).Long(BackgroundColor());
    Put(state.Bytes());
}

void TReportRecorder::EndPage() {
    // A second call does nothing, so NewPage and Finish can both end the page.
    if (!pageOpen_) return;
    Put(TStreamBytes().Byte(RepCode::EndPage).Bytes());
    Flush();
    pageOpen_ = false;
}

// ---- State ----

void TReportRecorder::RecordBrush() {
    if (!CanRecord()) return;
    const TBrush& brush = Canvas().Brush();
    TStreamBytes c;
    // Colour and style are written only when they differ from the last recorded values, which are
    // then updated.
    if (force_ || brush.Color() != lastBrushColor_) c.Byte(RepCode::BrushColor).Long(brush.Color());
    if (force_ || brush.Style() != lastBrushStyle_) c.Byte(RepCode::BrushStyle).Byte(brush.Style());
    // A set brush bitmap is written on every call because it is not compared. Its removal writes a
    // single 0 marker.
    if (!brush.Bitmap().isNull()) {
        TBitmap pattern;
        pattern.SetImage(brush.Bitmap());
        c.Byte(RepCode::BrushBitmap).Byte(1).Graphic(pattern);
        brushBitmapRecorded_ = true;
    } else if (brushBitmapRecorded_) {
        c.Byte(RepCode::BrushBitmap).Byte(0);
        brushBitmapRecorded_ = false;
    }
    lastBrushColor_ = brush.Color();
    lastBrushStyle_ = brush.Style();
    Put(c.Bytes());
}

void TReportRecorder::RecordFont() {
    if (!CanRecord()) return;
    const TReportFontDesc f = FontDesc();
    TStreamBytes c;
    if (force_ || f.Name != lastFont_.Name) c.Byte(RepCode::FontName).String(f.Name);
    if (force_ || f.Color != lastFont_.Color) c.Byte(RepCode::FontColor).Long(f.Color);
    if (force_ || f.Pitch != lastFont_.Pitch) c.Byte(RepCode::FontPitch).Byte(f.Pitch);
    // A size change also records the width of FontTestString. It is measured with suppress_ on so
    // that measuring writes nothing, then scaled by 100 / ScaleX and divided by UnitsFactor.
    if (force_ || f.Size != lastFont_.Size) {
        double testWidth = 0.0;
        {
            TFlagGuard quiet(suppress_, true);
            testWidth = TextWidth(FontTestString) * 100.0 / ScaleX() / UnitsFactor();
        }
        c.Byte(RepCode::FontSize).Single(f.Size).Single(testWidth);
    }
    if (force_ || f.Bold != lastFont_.Bold) c.Byte(RepCode::FontBold).Byte(f.Bold);
    if (force_ || f.Italic != lastFont_.Italic) c.Byte(RepCode::FontItalic).Byte(f.Italic);
    if (force_ || f.Underline != lastFont_.Underline)
        c.Byte(RepCode::FontUnderline).Byte(f.Underline);
    if (force_ || f.StrikeOut != lastFont_.StrikeOut)
        c.Byte(RepCode::FontStrikeOut).Byte(f.StrikeOut);
    if (force_ || f.Superscript != lastFont_.Superscript)
        c.Byte(RepCode::FontSuperscript).Byte(f.Superscript);
    if (force_ || f.Subscript != lastFont_.Subscript)
        c.Byte(RepCode::FontSubscript).Byte(f.Subscript);
    if (force_ || f.Rotation != lastFont_.Rotation) c.Byte(RepCode::FontRotation).Word(f.Rotation);
    if (force_ || f.Align != lastFont_.Align) c.Byte(RepCode::FontAlign).Byte(f.Align);
    lastFont_ = f;
    Put(c.Bytes());
}

void TReportRecorder::RecordPen() {
    if (!CanRecord()) return;
    const TPen& pen = Canvas().Pen();
    // The width is pixels divided by ResolutionX; for example, 6 pixels at 600 pixels per inch
    // gives 0.01.
    const double width = pen.Width() / static_cast<double>(ResolutionX());
    TStreamBytes c;
    if (force_ || pen.Color() != lastPenColor_) c.Byte(RepCode::PenColor).Long(pen.Color());
    if (force_ || pen.Mode() != lastPenMode_) c.Byte(RepCode::PenMode).Byte(pen.Mode());
    if (force_ || pen.Style() != lastPenStyle_) c.Byte(RepCode::PenStyle).Byte(pen.Style());
    if (force_ || width != lastPenWidth_) c.Byte(RepCode::PenWidth).Single(width);
    lastPenColor_ = pen.Color();
    lastPenMode_ = pen.Mode();
    lastPenStyle_ = pen.Style();
    lastPenWidth_ = width;
    Put(c.Bytes());
}

void TReportRecorder::FontChanged() {
    TBaseReport::FontChanged();
    RecordFont();
}

void TReportRecorder::SetPen(TColor color, TPenStyle style, int width, TPenMode mode) {
    {
        // The base setter may change several pen properties, each firing OnChange. batching_
        // silences the hook so that the pen is recorded once afterwards.
        TFlagGuard once(batching_, true);
        TBaseReport::SetPen(color, style, width, mode);
    }
    RecordPen();
}

void TReportRecorder::SetBrush(TColor color, TBrushStyle style, const TBitmap* bitmap) {
    {
        TFlagGuard once(batching_, true);
        TBaseReport::SetBrush(color, style, bitmap);
    }
    RecordBrush();
}

void TReportRecorder::SetTextBKMode(TBKMode v) {
    // The comparison is made before the base setter runs, so only a real change is recorded.
    const bool changed = v != TextBKMode();
    TBaseReport::SetTextBKMode(v);
    if (changed && CanRecord()) Put(TStreamBytes().Byte(RepCode::TextBKMode).Byte(v).Bytes());
}

void TReportRecorder::SetBackgroundColor(TColor color) {
    const bool changed = color != BackgroundColor();
    TBaseReport::SetBackgroundColor(color);
    if (changed && CanRecord()) Put(TStreamBytes().Byte(RepCode::BkColor).Long(color).Bytes());
}

void TReportRecorder::SetScaleX(double v) {
    const bool changed = v != ScaleX();
    TBaseReport::SetScaleX(v);
    if (changed && CanRecord()) Put(TStreamBytes().Byte(RepCode::ScaleX).Single(v).Bytes());
}

void TReportRecorder::SetScaleY(double v) {
    const bool changed = v != ScaleY();
    TBaseReport::SetScaleY(v);
    if (changed && CanRecord()) Put(TStreamBytes().Byte(RepCode::ScaleY).Single(v).Bytes());
}

void TReportRecorder::SetOrientation(TOrientation v) {
    TBaseReport::SetOrientation(v);
    // Orientation is recorded only during a job, since the stream exists only then.
    if (JobActive() && CanRecord()) Put(TStreamBytes().Byte(RepCode::Orientation).Byte(v).Bytes());
}

// ---- Drawing calls ----

void TReportRecorder::RecordPoints(uint8_t code, std::initializer_list<QPointF> points,
                                   std::initializer_list<double> lengths) {
    TStreamBytes c;
    c.Byte(code);
    // Points pass through InchX and InchY, while lengths were already converted by the callers and
    // are appended as they are.
    for (const QPointF& p : points)
        c.Point(InchX(p.x()), InchY(p.y()));
    for (double length : lengths)
        c.Single(length);
    Record(c);
}

TStreamBytes& TReportRecorder::DeviceRect(TStreamBytes& out, const TRect& r) const {
    return out.Point(DeviceInchX(r.Left), DeviceInchY(r.Top))
        .Point(DeviceInchX(r.Right), DeviceInchY(r.Bottom));
}

TStreamBytes& TReportRecorder::DevicePoints(TStreamBytes& out, const QVector<QPoint>& points,
                                            int count) const {
    // The count is cut to the vector's size, and the Word stores the last index: 4 points write 3.
    count = std::clamp<int>(count, 0, static_cast<int>(points.size()));
    out.Word(count - 1);
    for (int i = 0; i < count; ++i)
        out.Point(DeviceInchX(points[i].x()), DeviceInchY(points[i].y()));
    return out;
}

void TReportRecorder::Rectangle(double x1, double y1, double x2, double y2) {
    if (CanDraw()) RecordPoints(RepCode::Rectangle, {{x1, y1}, {x2, y2}});
}

void TReportRecorder::InclusiveRectangle(double x1, double y1, double x2, double y2) {
    if (CanDraw()) RecordPoints(RepCode::InclusiveRectangle, {{x1, y1}, {x2, y2}});
}

void TReportRecorder::Ellipse(double x1, double y1, double x2, double y2) {
    if (CanDraw()) RecordPoints(RepCode::Ellipse, {{x1, y1}, {x2, y2}});
}

void TReportRecorder::RoundRect(double x1, double y1, double x2, double y2, double w, double h) {
    if (CanDraw())
        RecordPoints(RepCode::RoundRect, {{x1, y1}, {x2, y2}}, {InchLength(w), InchLength(h)});
}

void TReportRecorder::MoveTo(double x, double y) {
    if (CanDraw()) RecordPoints(RepCode::MoveTo, {{x, y}});
}

void TReportRecorder::LineTo(double x, double y) {
    if (CanDraw()) RecordPoints(RepCode::LineTo, {{x, y}});
}

void TReportRecorder::Polygon(const QVector<QPoint>& points) {
    if (!CanDraw()) return;
    TStreamBytes c;
    c.Byte(RepCode::Polygon);
    DevicePoints(c, points, static_cast<int>(points.size()));
    Record(c);
}

void TReportRecorder::Polyline(const QVector<QPoint>& points) {
    if (!CanDraw()) return;
    TStreamBytes c;
    c.Byte(RepCode::Polyline);
    DevicePoints(c, points, static_cast<int>(points.size()));
    Record(c);
}

void TReportRecorder::FillRect(const TRect& rect) {
    if (!CanDraw()) return;
    TStreamBytes c;
    Record(DeviceRect(c.Byte(RepCode::FillRect), rect));
}

void TReportRecorder::FrameRect(const TRect& rect) {
    if (!CanDraw()) return;
    TStreamBytes c;
    Record(DeviceRect(c.Byte(RepCode::FrameRect), rect));
}

void TReportRecorder::DrawFocusRect(const TRect& rect) {
    if (!CanDraw()) return;
    TStreamBytes c;
    Record(DeviceRect(c.Byte(RepCode::FocusRect), rect));
}

void TReportRecorder::DrawBitmapRect(double x1, double y1, double x2, double y2,
                                     const TBitmap& bitmap) {
    if (!CanDraw()) return;
    // The bitmap mode is recorded before every bitmap call, so each call carries the mode in
    // force.
    Record(TStreamBytes()
               .Byte(RepCode::BitmapMode)
               .Byte(BitmapAndMode())
               .Byte(RepCode::PrintBitmapRect)
               .Graphic(bitmap)
               .Point(InchX(x1), InchY(y1))
               .Point(InchX(x2), InchY(y2)));
}

void TReportRecorder::PrintBitmap(double x, double y, double scaleX, double scaleY,
                                  const TBitmap& bitmap) {
    if (!CanDraw()) return;
    Record(TStreamBytes()
               .Byte(RepCode::BitmapMode)
               .Byte(BitmapAndMode())
               .Byte(RepCode::PrintBitmap)
               .Graphic(bitmap)
               .Point(InchX(x), InchY(y))
               .Single(scaleX)
               .Single(scaleY));
}

void TReportRecorder::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    if (!CanDraw()) return;
    TStreamBytes c;
    DeviceRect(c.Byte(RepCode::StretchDraw).Graphic(graphic), rect);
    Record(c);
}

void TReportRecorder::Draw(double x, double y, const TGraphic& graphic) {
    if (!CanDraw()) return;
    Record(TStreamBytes().Byte(RepCode::Draw).Graphic(graphic).Point(InchX(x), InchY(y)));
}

void TReportRecorder::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                                TColor color) {
    if (!CanDraw()) return;
    TBitmap part;
    // Only the source part of the bitmap is stored, so the recorded source rectangle spans that
    // part from 0,0. An empty bitmap gives a 0 by 0 source.
    if (!bitmap.Empty()) part.SetImage(bitmap.Image().copy(source.ToQRect()));
    TStreamBytes c;
    DeviceRect(c.Byte(RepCode::BrushCopy).Graphic(part), dest);
    DeviceRect(c, TRect{0, 0, part.Width(), part.Height()});
    Record(c.Long(color));
}

void TReportRecorder::CopyRect(const TRect&, TCanvas&, const TRect&) {
    // Pixels from another canvas cannot be recorded, so any call raises.
    throw Exception(RepMsg::CopyRectInFileMode);
}

void TReportRecorder::FloodFill(double x, double y, TColor color, TFillStyle style) {
    if (!CanDraw()) return;
    Record(
        TStreamBytes().Byte(RepCode::FloodFill).Point(InchX(x), InchY(y)).Long(color).Long(style));
}

void TReportRecorder::Arc(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4) {
    if (CanDraw()) RecordPoints(RepCode::Arc, {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}});
}

void TReportRecorder::Chord(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4) {
    if (CanDraw()) RecordPoints(RepCode::Chord, {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}});
}

void TReportRecorder::Pie(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4) {
    if (CanDraw()) RecordPoints(RepCode::Pie, {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}});
}

void TReportRecorder::TextRect(const TRect& rect, double x, double y, const QString& text) {
    if (!CanDraw()) return;
    QString rest = text;
    for (;;) {
        // The text is cut into pieces that fit a string operand, and each piece becomes its own
        // TextRect command. An empty piece ends the loop so it cannot run forever.
        const QString piece = rest.left(StringOperandFit(rest));
        TStreamBytes c;
        DeviceRect(c.Byte(RepCode::TextRect), rect).Point(InchX(x), InchY(y)).String(piece);
        Record(c);
        rest = rest.mid(piece.size());
        if (rest.isEmpty() || piece.isEmpty()) break;
        // The next piece starts where this one ends, along the text's direction: its width in
        // device pixels, turned and converted back into units.
        const double pixels = TextWidth(piece) * ResolutionX() * 100.0 / (ScaleX() * UnitsFactor());
        // At rotation 0 only x moves, by the piece's width. At 90 only y changes, decreasing.
        const double angle = FontDesc().Rotation * M_PI / 180.0;
        x += pixels * std::cos(angle) * 100.0 * UnitsFactor() / (ScaleX() * ResolutionX());
        y -= pixels * std::sin(angle) * 100.0 * UnitsFactor() / (ScaleY() * ResolutionY());
    }
}

void TReportRecorder::UpdateLineHeight() {
    // The heights are recorded after the base class recomputes them.
    TBaseReport::UpdateLineHeight();
    if (!CanRecord()) return;
    const double factor = UnitsFactor();
    Put(TStreamBytes()
            .Byte(RepCode::LineHeight)
            .Single(AscentHeight() / factor)
            .Single(DescentHeight() / factor)
            .Single(LineHeight() / factor)
            .Bytes());
}

void TReportRecorder::AllowPreviewOnly() {
    TBaseReport::AllowPreviewOnly();
    if (CanRecord()) Put(TStreamBytes().Byte(RepCode::AllowPreviewOnly).Bytes());
}

void TReportRecorder::AllowPrinterOnly() {
    TBaseReport::AllowPrinterOnly();
    if (CanRecord()) Put(TStreamBytes().Byte(RepCode::AllowPrinterOnly).Bytes());
}

void TReportRecorder::AllowAll() {
    TBaseReport::AllowAll();
    if (CanRecord()) Put(TStreamBytes().Byte(RepCode::AllowAll).Bytes());
}

// ---- Clip regions: recorded, not kept ----

void TReportRecorder::PushClipRect(double x1, double y1, double x2, double y2) {
    if (CanDraw()) RecordPoints(RepCode::PushClipRect, {{x1, y1}, {x2, y2}});
}

void TReportRecorder::PushClipEllipse(double x1, double y1, double x2, double y2) {
    if (CanDraw()) RecordPoints(RepCode::PushClipEllipse, {{x1, y1}, {x2, y2}});
}

void TReportRecorder::PushClipRoundRect(double x1, double y1, double x2, double y2, double w,
                                        double h) {
    if (CanDraw())
        RecordPoints(RepCode::PushClipRoundRect, {{x1, y1}, {x2, y2}},
                     {InchLength(w), InchLength(h)});
}

// Only the first count points are recorded; DevicePoints clamps count to the vector's size.
void TReportRecorder::PushClipPolygon(const QVector<QPoint>& points, int count) {
    if (!CanDraw()) return;
    TStreamBytes c;
    c.Byte(RepCode::PushClipPolygon);
    DevicePoints(c, points, count);
    Record(c);
}

void TReportRecorder::SelectClipRegion() {
    if (CanDraw()) Record(TStreamBytes().Byte(RepCode::SelectClipRegion));
}

void TReportRecorder::ClearClipRegion() {
    if (CanDraw()) Record(TStreamBytes().Byte(RepCode::ClearClipRegion));
}

void TReportRecorder::PopClipRegion() {
    if (CanDraw()) Record(TStreamBytes().Byte(RepCode::PopClipRegion));
}
