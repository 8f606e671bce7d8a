// TStreamPrinter: reading the stream, the page links and each command played as a drawing call.
#include "report/RepPlayer.h"

#include "report/RepDevice.h"
#include "toolkit/Cursors.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Numbers.h"
#include "toolkit/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// What a stream can describe. No single in it means more than this many units: every one is
// inches, a scale in percent or a stretch factor, and a recorded card stays far below it.
// Beyond it device pixels would no longer fit in an integer at the players' resolutions.
constexpr double MaxStreamValue = 10000.0;
// The largest paper a printer's settings can name: 32767 tenths of a millimetre.
constexpr double MaxPageInches = 3276.7 / 25.4;
// Font width fitting tries at most this many sizes after its first estimate.
constexpr int MaxFittingSteps = 64;

} // namespace

// Keeps the cursor that was showing before the hourglass, so the destructor puts back whatever was
// there, including an hourglass when wait cursors nest.
TWaitCursor::TWaitCursor() : saved_(Screen::Cursor()) {
    Screen::SetCursor(crHourGlass);
}

// Runs when the wait cursor leaves scope, so the saved cursor comes back also when Start leaves by
// an exception.
TWaitCursor::~TWaitCursor() {
    Screen::SetCursor(saved_);
}

TStreamPrinter::TStreamPrinter(TComponentBase* owner) : TCanvasReport(owner) {}

// A printer destroyed in the middle of a job aborts the document and finishes it, so the device is
// not left printing. Any error from Finish is swallowed because a destructor must not throw.
TStreamPrinter::~TStreamPrinter() {
    if (JobActive()) {
        Abort();
        try {
            TStreamPrinter::Finish();
        } catch (...) {
        }
    }
    // Runs in every case. ReleaseStream closes only a stream this object owns; a user stream is
    // just forgotten.
    ReleaseStream();
}

// Drawing goes only to an open document. Outside one, the device would open a measuring context
// and hand out its canvas, so this throws instead.
TCanvas& TStreamPrinter::Canvas() {
    if (!OutputDevice().Printing()) throw Exception(RepMsg::CanvasNotActive);
    return OutputDevice().Canvas();
}

// ---- Printing a stream ----

void TStreamPrinter::Execute() {
    Start();
}

// The order matters. A missing printer gives a message, not an exception. A second job is refused
// before any state changes. The start time is noted for the date and time macros. OpenStream reads
// the job header, which may put the recording's orientation and device settings back, and it must
// run before StartDocument so the document begins with them.
void TStreamPrinter::Start() {
    TOutputDevice& device = OutputDevice();
    if (!device.HasPrinters()) {
        Dialogs().ShowMessage(RepMsg::NoPrinters, QStringLiteral("Error"), TMessageKind::Error);
        return;
    }
    if (JobActive()) throw Exception(RepMsg::AlreadyPrinting);
    TWaitCursor wait;
    NoteStartTime();
    SetAbortedFlag(false);
    OpenStream();
    DoBeforePrint();
    // Nothing was started on the device, so there is nothing to finish. The job is flagged aborted
    // so the after-print handler can tell the print did not happen.
    if (!device.StartDocument(Title())) {
        // The user declined to name the PDF file.
        ReleaseStream();
        SetAbortedFlag(true);
        DoAfterPrint();
        return;
    }
    try {
        HookFontChange();
        MeasureAndApplyMargins();
        SetJobActive(true);
        ClearClipStack();
        ResetDrawingState();
        // The last page played is the smaller of the requested last page and the stream's page
        // count; for example, LastPage 99 on a 5-page stream plays pages 1 to 5.
        const int last = std::min(LastPage(), pageCount_);
        for (int page = FirstPage(); page <= last && !Aborted(); ++page) {
            // A job header may count more pages than the stream holds; going to a missing page
            // stays on the last one, which must not print again for every page missing.
            GotoPage(page);
            // GotoPage reports a missing page only by leaving headerPage_ on the last page it
            // reached. For example, a header counting 8 pages over a 5-page stream stops after
            // page 5.
            if (headerPage_ != page) break;
            SetCurrentPage(page);
            ComputeSkipPage();
            // A skipped page still plays its commands below, so the pen, brush and font they set
            // stay as recorded. Only the device page change is left out.
            if (!SkipPage()) {
                device.PageChange(true);
                // Margins are measured again after the page change, because changed settings such
                // as orientation are applied there.
                MeasureAndApplyMargins();
            }
            PlayPage(page);
        }
    } catch (...) {
        // On any error the job is aborted and finished, with Finish's own errors swallowed, so the
        // first exception is the one the caller sees and the device does not stay inside a
        // document.
        Abort();
        try {
            Finish();
        } catch (...) {
        }
        throw;
    }
    Finish();
}

// Moves to the next page number and ends the device page. A new device page is started only when
// the new page is not skipped, and the margins are measured again for it.
void TStreamPrinter::NewPage() {
    RequireJob();
    AdvancePage();
    OutputDevice().PageChange(!SkipPage());
    MeasureAndApplyMargins();
}

// Does nothing without an active job, so the error path and the destructor can both call it. The
// first error is kept and rethrown only after the stream is released, the job is marked inactive
// and the after-print handler has run.
void TStreamPrinter::Finish() {
    if (!JobActive()) return;
    TOutputDevice& device = OutputDevice();
    std::exception_ptr error;
    try {
        UnhookFontChange();
        ClearFontCache();
        ClearClipStack();
        if (Aborted())
            device.AbortDocument();
        else
            device.EndDocument();
    } catch (...) {
        error = std::current_exception();
        // Aborts only when the device still reports printing, since EndDocument may have failed
        // after the document was already closed.
        if (device.Printing()) {
            try {
                device.AbortDocument();
            } catch (...) {
            }
        }
    }
    ReleaseStream();
    SetJobActive(false);
    DoAfterPrint();
    if (error) std::rethrow_exception(error);
}

// ---- Stream and headers ----

void TStreamPrinter::OpenStream() {
    ReleaseStream();
    // There are three sources. A user device is borrowed and rewound, and ownStream_ stays empty
    // so it is never closed here. A memory stream reads the whole file into an owned buffer. A
    // file stream reads the file directly.
    switch (streamMode_) {
    case smUser:
        if (!userStream_) throw Exception(RepMsg::UserStreamMissing);
        // A closed user device is opened read-only. One opened elsewhere is used as it is, but it
        // must be readable and able to seek to the start.
        if (!userStream_->isOpen()) userStream_->open(QIODevice::ReadOnly);
        if (!userStream_->isReadable() || !userStream_->seek(0))
            throw Exception(RepMsg::UnexpectedCode);
        stream_ = userStream_;
        SeekStream(0);
        break;
    case smMemory: {
        QFile file(fileName_);
        // An empty file name is refused before QFile is asked to open it.
        if (fileName_.isEmpty() || !file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot open file \"%1\".").arg(fileName_));
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(file.readAll());
        buffer->open(QIODevice::ReadOnly);
        stream_ = buffer.get();
        ownStream_ = std::move(buffer);
        break;
    }
    case smFile:
    case smTempFile: {
        auto file = std::make_unique<QFile>(fileName_);
        if (fileName_.isEmpty() || !file->open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot open file \"%1\".").arg(fileName_));
        stream_ = file.get();
        ownStream_ = std::move(file);
        break;
    }
    }
    // A header that fails to read releases the stream at once, so no half-opened stream is left
    // behind.
    try {
        ReadJobHeader();
    } catch (...) {
        ReleaseStream();
        throw;
    }
}

// Clearing the buffer and both positions makes the next read start with a refill.
void TStreamPrinter::ReleaseStream() {
    if (ownStream_) ownStream_->close();
    ownStream_.reset();
    stream_ = nullptr;
    readBuffer_.clear();
    readAt_ = readBase_ = 0;
}

// The header is read in a fixed order: the start code, the page count, the first and last page,
// the page width and height in inches, four singles, the device settings, then one string.
void TStreamPrinter::ReadJobHeader() {
    Expect(RepCode::StartJob);
    pageCount_ = ReadWord();
    streamFirstPage_ = ReadWord();
    streamLastPage_ = ReadWord();
    pageWidth_ = ReadPageSize();
    pageHeight_ = ReadPageSize();
    // The four values are discarded, but ReadSingle still rejects one that is not finite or too
    // large.
    for (int strip = 0; strip < 4; ++strip)
        ReadSingle();
    TOutputDevice& device = OutputDevice();
    const bool printers = device.HasPrinters();
    if (!printers) {
        char deviceBlock[13];
        // The settings block is 13 bytes: orientation 1, source 2, collate 1, duplex 1, copies 2,
        // paper size 2, width 2 and length 2. It is skipped whole when there are no printers to
        // give it to.
        ReadBytes(deviceBlock, sizeof deviceBlock);
    } else {
        const auto orientation = static_cast<TOrientation>(ReadEnum(poDefault));
        const int source = ReadWord();
        const int collate = ReadByte();
        const int duplex = ReadByte();
        const int copies = ReadWord();
        const int paperSize = ReadWord();
        const int paperWidth = ReadWord();
        const int paperLength = ReadWord();
        // The recording's device settings become the printer's again.
        if (!device.Printing()) {
            SetOrientation(orientation);
            if (TDevMode* dm = device.DevMode()) {
                dm->dmDefaultSource = static_cast<int16_t>(source);
                dm->dmCollate = static_cast<int16_t>(collate ? 1 : 0);
                // The stream counts duplex from 0. Adding 1 maps 0, 1 and 2 to DMDUP_SIMPLEX,
                // DMDUP_VERTICAL and DMDUP_HORIZONTAL.
                dm->dmDuplex = static_cast<int16_t>(duplex + 1);
                dm->dmCopies = static_cast<int16_t>(copies);
                dm->dmPaperSize = static_cast<int16_t>(paperSize);
                dm->dmPaperWidth = static_cast<int16_t>(paperWidth);
                dm->dmPaperLength = static_cast<int16_t>(paperLength);
                // Marks the settings changed so the next context or page change applies them.
                device.SettingsChanged();
            }
        }
    }
    // The file the recording's printer output went to is not followed: a stream is data, and
    // where printing writes is for the user to say, not for a stream that may come from anyone.
    ReadString();
    // headerPage_ 0 with headerPos_ -1 means no page header has been read yet. nextLink_ points
    // just past the job header, where the first page header is expected, and prevLink_ 0 ends any
    // backward walk.
    SetPageTotal(pageCount_);
    SetCurrentPage(0);
    headerPage_ = 0;
    headerPos_ = -1;
    prevLink_ = 0;
    nextLink_ = StreamPos();
}

// A page header holds the stream positions of the previous and next page headers. The page number
// and this header's position are kept so that GotoPage can come back to the start of the page.
void TStreamPrinter::ReadPageHeaderAt(qint64 position) {
    SeekStream(position);
    Expect(RepCode::NewPage);
    prevLink_ = ReadLong();
    nextLink_ = ReadLong();
    const int page = ReadWord();
    pageWidth_ = ReadPageSize();
    pageHeight_ = ReadPageSize();
    SetCurrentPage(page);
    headerPage_ = page;
    headerPos_ = position;
}

// A page number below 1 is taken as 1. When the stream is already on page n, its header is read
// again to rewind to the start of its commands; otherwise the links are followed one header at a
// time, backwards or forwards.
void TStreamPrinter::GotoPage(int n) {
    if (!stream_) return;
    n = std::max(n, 1);
    // Where the stream stands is the page whose header was read last (0 before the first),
    // whatever page number the job keeps meanwhile.
    if (n == headerPage_ && headerPos_ >= 0) {
        ReadPageHeaderAt(headerPos_);
        return;
    }
    while (headerPage_ != n) {
        const bool back = headerPage_ > n;
        const qint64 link = back ? prevLink_ : nextLink_;
        // A link of 0 or less means no further page. If no page header was ever read, there is no
        // page to fall back to, so the stream is damaged.
        if (link <= 0) {
            // No page n: stay on the last page reached.
            if (headerPos_ < 0) Damaged();
            ReadPageHeaderAt(headerPos_);
            return;
        }
        const int from = headerPage_;
        // For example, going from page 3 towards page 5, the next link must lead to page 4 or 5. A
        // link back to page 3, or on to page 7, is damage.
        ReadPageHeaderAt(link);
        // Links that do not lead onwards, or that jump past the page sought, would go round
        // for ever.
        if (back ? headerPage_ >= from || headerPage_ < n : headerPage_ <= from || headerPage_ > n)
            Damaged();
    }
}

void TStreamPrinter::PlayPage(int n) {
    GotoPage(n);
    PlayCommands();
}

// Each page starts at origin 0,0. Commands are played until the EndPage code; a stream that ends
// before it fails in FillReadBuffer.
void TStreamPrinter::PlayCommands() {
    if (!stream_) return;
    UpdateStatus();
    SetOriginX(0.0);
    SetOriginY(0.0);
    for (;;) {
        const uint8_t code = ReadByte();
        if (code == RepCode::EndPage) break;
        PlayCommand(code);
    }
}

// Every failed read check ends here. The abort flag is set before the throw, so Finish ends the
// document with AbortDocument rather than EndDocument.
void TStreamPrinter::Damaged() {
    Abort();
    throw Exception(RepMsg::UnexpectedCode);
}

// ---- Reading ----

void TStreamPrinter::SeekStream(qint64 position) {
    // readBase_ holds the stream position of the buffer's first byte and readAt_ the offset into
    // it. Dropping the buffer makes the next read fetch from the new position.
    readBuffer_.clear();
    readAt_ = 0;
    readBase_ = position;
    if (!stream_->seek(position)) Damaged();
}

// readBase_ is moved past the buffer just used before refilling. For example, after a seek to 1000
// and a full 65536-byte chunk, the next chunk starts at 66536. A read that yields nothing means
// the stream ended inside a record.
void TStreamPrinter::FillReadBuffer() {
    constexpr qint64 Chunk = 64 * 1024;
    readBase_ += readBuffer_.size();
    readAt_ = 0;
    readBuffer_.resize(Chunk);
    const qint64 got = stream_->read(readBuffer_.data(), Chunk);
    readBuffer_.resize(std::max<qint64>(got, 0));
    if (got <= 0) Damaged();
}

// Copies from the buffer and refills it as it runs out, so one request may span chunks. A size of
// zero reads nothing, and a negative size is damage.
void TStreamPrinter::ReadBytes(char* data, qint64 size) {
    if (!stream_ || size < 0) Damaged();
    while (size > 0) {
        if (readAt_ == readBuffer_.size()) FillReadBuffer();
        const qint64 n = std::min(size, readBuffer_.size() - readAt_);
        std::memcpy(data, readBuffer_.constData() + readAt_, n);
        readAt_ += n;
        data += n;
        size -= n;
    }
}

uint8_t TStreamPrinter::ReadByte() {
    char b;
    ReadBytes(&b, 1);
    return static_cast<uint8_t>(b);
}

// The word is signed 16-bit little-endian, so values from -32768 to 32767 come back and callers
// check the sign where it matters.
int TStreamPrinter::ReadWord() {
    char b[2];
    ReadBytes(b, 2);
    return qFromLittleEndian<qint16>(b);
}

int32_t TStreamPrinter::ReadLong() {
    char b[4];
    ReadBytes(b, 4);
    return qFromLittleEndian<qint32>(b);
}

// The four bytes are a little-endian float bit pattern. NaN, infinity and any magnitude over
// MaxStreamValue are rejected, which keeps the later pixel arithmetic in integer range.
double TStreamPrinter::ReadSingle() {
    char b[4];
    ReadBytes(b, 4);
    const quint32 bits = qFromLittleEndian<quint32>(b);
    float f;
    std::memcpy(&f, &bits, 4);
    if (!std::isfinite(f) || std::fabs(f) > MaxStreamValue) Damaged();
    return f;
}

// A page size must also lie between 0 and MaxPageInches, about 129 inches.
double TStreamPrinter::ReadPageSize() {
    const double inches = ReadSingle();
    if (inches < 0.0 || inches > MaxPageInches) Damaged();
    return inches;
}

// Unlike a page size, a font size is clamped rather than rejected: a negative size becomes 0.
double TStreamPrinter::ReadFontSize() {
    // A letter taller than the largest page never shows whole; the size is kept to that.
    return std::clamp(ReadSingle(), 0.0, MaxPageInches);
}

// The length is a single byte, so a string holds at most 255 bytes. It is decoded as UTF-8, and
// its macros are filled in through MacroValue.
QString TStreamPrinter::ReadString() {
    const int length = ReadByte();
    QByteArray bytes(length, '\0');
    ReadBytes(bytes.data(), length);
    return ExpandMacros(QString::fromUtf8(bytes), [this](int n) { return MacroValue(n); });
}

// A graphic is a kind byte, a 32-bit size and that many bytes. On a seekable stream, a size beyond
// the bytes left is rejected before the buffer is allocated.
std::unique_ptr<TGraphic> TStreamPrinter::ReadGraphic() {
    const uint8_t kind = ReadByte();
    const int32_t size = ReadLong();
    if (size < 0 || (!stream_->isSequential() && size > stream_->size() - StreamPos()))
        Damaged();
    QByteArray bytes(size, '\0');
    ReadBytes(bytes.data(), size);
    // A kind that NewGraphicOfKind does not know gives no graphic, and that is damage.
    std::unique_ptr<TGraphic> graphic = NewGraphicOfKind(kind, bytes);
    if (!graphic) Damaged();
    graphic->LoadFromBytes(bytes);
    return graphic;
}

std::unique_ptr<TBitmap> TStreamPrinter::ReadBitmap() {
    std::unique_ptr<TGraphic> graphic = ReadGraphic();
    auto* bitmap = dynamic_cast<TBitmap*>(graphic.get());
    if (!bitmap) Damaged();
    // Ownership passes to the returned pointer only after the cast succeeded; on failure the
    // graphic is still freed by its unique_ptr.
    graphic.release();
    return std::unique_ptr<TBitmap>(bitmap);
}

void TStreamPrinter::Expect(uint8_t code) {
    if (ReadByte() != code) Damaged();
}

// The byte is unsigned, so the value lies between 0 and highest or the stream is damaged.
int TStreamPrinter::ReadEnum(int highest) {
    const int value = ReadByte();
    if (value > highest) Damaged();
    return value;
}

// Both coordinates are multiplied by UnitsFactor before any drawing call sees them.
QPointF TStreamPrinter::ReadPoint() {
    const double x = ReadSingle();
    const double y = ReadSingle();
    return {x * UnitsFactor(), y * UnitsFactor()};
}

QPoint TStreamPrinter::ReadDevicePoint() {
    const QPointF p = ReadPoint();
    return {XUnitsToDevice(p.x()), YUnitsToDevice(p.y())};
}

// The first point gives left and top, the second right and bottom.
TRect TStreamPrinter::ReadDeviceRect() {
    const QPoint a = ReadDevicePoint();
    const QPoint b = ReadDevicePoint();
    return {a.x(), a.y(), b.x(), b.y()};
}

QVector<QPoint> TStreamPrinter::ReadDevicePoints() {
    // The word is the highest index, not the count: -1 gives no points, 0 gives one, and at most
    // 32768 points are read.
    const int high = ReadWord();
    if (high < -1) Damaged();
    QVector<QPoint> points;
    points.reserve(high + 1);
    for (int i = 0; i <= high; ++i)
        points.append(ReadDevicePoint());
    return points;
}

// Codes 0 to 7 give the job's start date or time, in the system locale's short and long forms or
// in fixed patterns. Codes 8 to 11 give page numbers and 12 to 14 the status device, driver and
// port. Codes 15 to 34 give macroData_ entries 0 to 19 when present, so 17 gives macroData_[2].
// Anything else is empty.
QString TStreamPrinter::MacroValue(int n) const {
    const QDateTime t = StartTime();
    const QLocale locale = QLocale::system();
    switch (n) {
    case 0:
        return locale.toString(t.date(), QLocale::ShortFormat);
    case 1:
        return locale.toString(t.date(), QLocale::LongFormat);
    case 2:
        // The fixed patterns ignore the locale and always give the same layout.
        return t.toString(QStringLiteral("MM/dd/yy"));
    case 3:
        return t.toString(QStringLiteral("dd/MM/yy"));
    case 4:
        return locale.toString(t.time(), QLocale::ShortFormat);
    case 5:
        return locale.toString(t.time(), QLocale::LongFormat);
    case 6:
        return t.toString(QStringLiteral("hh:mm AP"));
    case 7:
        return t.toString(QStringLiteral("HH:mm"));
    case 8:
        return QString::number(FirstPage());
    case 9:
        return QString::number(LastPage());
    case 10:
        return QString::number(PageTotal());
    case 11:
        return QString::number(CurrentPage());
    case 12:
        return StatusDevice();
    case 13:
        return StatusDriver();
    case 14:
        return StatusPort();
    default:
        if (n >= 15 && n <= 34 && n - 15 < macroData_.size()) return macroData_[n - 15];
        return {};
    }
}

// ---- Commands ----

void TStreamPrinter::PlayCommand(uint8_t code) {
    using namespace RepCode;
    // Each code reads its operands in the recorded order before drawing. Reading one field too
    // many or too few would misread every later command, and any unknown code is damage.
    switch (code) {
    case RepCode::Arc:
    case RepCode::Chord:
    case RepCode::Pie: {
        QPointF p[4];
        for (QPointF& point : p)
            point = ReadPoint();
        // One member pointer serves all three shapes, since they take the same eight coordinates.
        auto op = code == RepCode::Arc     ? &TBaseReport::Arc
                  : code == RepCode::Chord ? &TBaseReport::Chord
                                           : &TBaseReport::Pie;
        (this->*op)(p[0].x(), p[0].y(), p[1].x(), p[1].y(), p[2].x(), p[2].y(), p[3].x(), p[3].y());
        break;
    }
    case RepCode::BrushCopy: {
        const std::unique_ptr<TBitmap> bitmap = ReadBitmap();
        const TRect dest = ReadDeviceRect();
        // The recorded source rectangle is read only to keep the stream position.
        ReadDeviceRect(); // the recorder cut the source part out: the whole bitmap is the source
        const TColor color = ReadLong();
        BrushCopy(dest, *bitmap, TRect{0, 0, bitmap->Width(), bitmap->Height()}, color);
        break;
    }
    case RepCode::Draw: {
        const std::unique_ptr<TGraphic> graphic = ReadGraphic();
        const QPointF p = ReadPoint();
        Draw(p.x(), p.y(), *graphic);
        break;
    }
    case RepCode::FocusRect:
        DrawFocusRect(ReadDeviceRect());
        break;
    case RepCode::Ellipse:
    case RepCode::Rectangle:
    case RepCode::InclusiveRectangle: {
        const QPointF a = ReadPoint();
        const QPointF b = ReadPoint();
        if (code == RepCode::Ellipse)
            Ellipse(a.x(), a.y(), b.x(), b.y());
        else if (code == RepCode::Rectangle)
            Rectangle(a.x(), a.y(), b.x(), b.y());
        else
            InclusiveRectangle(a.x(), a.y(), b.x(), b.y());
        break;
    }
    case RepCode::FillRect:
        FillRect(ReadDeviceRect());
        break;
    case RepCode::FloodFill: {
        const QPointF p = ReadPoint();
        const TColor color = ReadLong();
        const int32_t style = ReadLong();
        // Only the two fill styles are accepted before the value is cast to TFillStyle.
        if (style != fsSurface && style != fsBorder) Damaged();
        FloodFill(p.x(), p.y(), color, static_cast<TFillStyle>(style));
        break;
    }
    case RepCode::FrameRect:
        FrameRect(ReadDeviceRect());
        break;
    case RepCode::LineTo: {
        const QPointF p = ReadPoint();
        LineTo(p.x(), p.y());
        break;
    }
    case RepCode::MoveTo: {
        const QPointF p = ReadPoint();
        MoveTo(p.x(), p.y());
        break;
    }
    case RepCode::Polygon:
        Polygon(ReadDevicePoints());
        break;
    case RepCode::Polyline:
        Polyline(ReadDevicePoints());
        break;
    case RepCode::PrintBitmap: {
        const std::unique_ptr<TBitmap> bitmap = ReadBitmap();
        const QPointF p = ReadPoint();
        const double sx = ReadSingle();
        const double sy = ReadSingle();
        PrintBitmap(p.x(), p.y(), sx, sy, *bitmap);
        break;
    }
    case RepCode::PrintBitmapRect: {
        const std::unique_ptr<TBitmap> bitmap = ReadBitmap();
        const QPointF a = ReadPoint();
        const QPointF b = ReadPoint();
        DrawBitmapRect(a.x(), a.y(), b.x(), b.y(), *bitmap);
        break;
    }
    case RepCode::RoundRect: {
        const QPointF a = ReadPoint();
        const QPointF b = ReadPoint();
        // The corner sizes are scaled by UnitsFactor, as points are.
        const double w = ReadSingle() * UnitsFactor();
        const double h = ReadSingle() * UnitsFactor();
        RoundRect(a.x(), a.y(), b.x(), b.y(), w, h);
        break;
    }
    case RepCode::StretchDraw: {
        const std::unique_ptr<TGraphic> graphic = ReadGraphic();
        StretchDraw(ReadDeviceRect(), *graphic);
        break;
    }
    case RepCode::TextRect: {
        const TRect rect = ReadDeviceRect();
        const QPointF p = ReadPoint();
        // The rectangle and the point are read in separate statements first, so the string is
        // always read after them whatever order the arguments are evaluated in.
        TextRect(rect, p.x(), p.y(), ReadString());
        break;
    }
    case CenterText:
    case LeftText:
    case RightText:
    case BlockText:
    case JustifiedText:
        PlayCursorText(code);
        break;
    case RepCode::TextBKMode:
        SetTextBKMode(static_cast<TBKMode>(ReadEnum(bkOpaque)));
        break;
    case BkColor:
        SetBackgroundColor(ReadLong());
        break;
    case RepCode::ScaleX:
    case RepCode::ScaleY:
        // The scale value is read and discarded.
        ReadSingle(); // the recorded coordinates are already scaled
        break;
    case PrintData:
        // Raw printer data cannot be passed through the platform's printing: dropped.
        ReadString();
        break;
    case PrintDataStream: {
        // The data is skipped in 4 KiB pieces; for example, 10000 bytes are read as 4096, 4096 and
        // 1808.
        int32_t size = ReadLong();
        if (size < 0) Damaged();
        char chunk[4096];
        while (size > 0) {
            const int n = std::min<int32_t>(size, sizeof chunk);
            ReadBytes(chunk, n);
            size -= n;
        }
        break;
    }
    case BitmapMode:
        SetBitmapAndMode(ReadByte() != 0);
        break;
    case RepCode::Brush: {
        const TColor color = ReadLong();
        const auto style = static_cast<TBrushStyle>(ReadEnum(bsDiagCross));
        std::unique_ptr<TBitmap> bitmap;
        // A flag byte says whether a pattern bitmap follows the style.
        if (ReadByte() != 0) bitmap = ReadBitmap();
        SetBrush(color, style, bitmap.get());
        break;
    }
    case BrushColor: {
        // The colour alone: a clear brush stays clear.
        TBrush& brush = Canvas().Brush();
        const TBrushStyle style = brush.Style();
        brush.SetColor(ReadLong());
        brush.SetStyle(style);
        break;
    }
    case BrushStyle:
        Canvas().Brush().SetStyle(static_cast<TBrushStyle>(ReadEnum(bsDiagCross)));
        break;
    case BrushBitmap:
        if (ReadByte() != 0) {
            const std::unique_ptr<TBitmap> bitmap = ReadBitmap();
            // The pattern is converted to one bit per pixel; an empty recorded bitmap leaves the
            // brush with no pattern.
            Canvas().Brush().SetBitmap(
                bitmap->Empty() ? QImage() : bitmap->Image().convertToFormat(QImage::Format_Mono));
        } else if (!Canvas().Brush().Bitmap().isNull()) {
            // The recording removed its pattern, so the played brush loses it too.
            Canvas().Brush().SetBitmap(QImage());
        }
        break;
    // The full font record carries no superscript or subscript, so both are reset. Every other
    // field of the current description is kept.
    case RepCode::Font: {
        TReportFontDesc d = FontDesc();
        d.Name = ReadString();
        d.Color = ReadLong();
        d.Pitch = static_cast<TFontPitch>(ReadEnum(fpFixed));
        d.Size = ReadFontSize();
        d.Bold = ReadByte() != 0;
        d.Italic = ReadByte() != 0;
        d.Underline = ReadByte() != 0;
        d.StrikeOut = ReadByte() != 0;
        d.Rotation = static_cast<int16_t>(ReadWord());
        d.Superscript = false;
        d.Subscript = false;
        SetFontDesc(d);
        break;
    }
    case FontSize:
        PlayFontSize();
        break;
    case FontName:
    case FontColor:
    case FontPitch:
    case FontBold:
    case FontUnderline:
    case FontItalic:
    case FontStrikeOut:
    case FontSuperscript:
    case FontSubscript:
    case FontRotation:
    case FontAlign: {
        // Each single-field code copies the current description, changes one field and sets it
        // back. The other font settings stay as they were.
        TReportFontDesc d = FontDesc();
        switch (code) {
        case FontName:
            d.Name = ReadString();
            break;
        case FontColor:
            d.Color = ReadLong();
            break;
        case FontPitch:
            d.Pitch = static_cast<TFontPitch>(ReadEnum(fpFixed));
            break;
        case FontBold:
            d.Bold = ReadByte() != 0;
            break;
        case FontUnderline:
            d.Underline = ReadByte() != 0;
            break;
        case FontItalic:
            d.Italic = ReadByte() != 0;
            break;
        case FontStrikeOut:
            d.StrikeOut = ReadByte() != 0;
            break;
        case FontSuperscript:
            d.Superscript = ReadByte() != 0;
            break;
        case FontSubscript:
            d.Subscript = ReadByte() != 0;
            break;
        case FontRotation:
            d.Rotation = static_cast<int16_t>(ReadWord());
            break;
        // Only FontAlign reaches this branch.
        default:
            d.Align = ReadByte();
            break;
        }
        SetFontDesc(d);
        break;
    }
    case RepCode::Pen: {
        const TColor color = ReadLong();
        const auto mode = static_cast<TPenMode>(ReadEnum(pmNotXor));
        const auto style = static_cast<TPenStyle>(ReadEnum(psInsideFrame));
        const double width = ReadSingle();
        // The width is turned into device pixels as ResolutionX × width × ScaleX × Zoom / 10000,
        // in long double. For example, 600 × 0.01 × 100 × 100 / 10000 = 6.
        SetPen(color, style,
               num::Round(static_cast<long double>(ResolutionX()) * width * ScaleX() * Zoom() /
                          10000.0L),
               mode);
        break;
    }
    case PenColor:
        Canvas().Pen().SetColor(ReadLong());
        break;
    case PenMode:
        Canvas().Pen().SetMode(static_cast<TPenMode>(ReadEnum(pmNotXor)));
        break;
    case PenStyle:
        Canvas().Pen().SetStyle(static_cast<TPenStyle>(ReadEnum(psInsideFrame)));
        break;
    case PenWidth: {
        const double width = ReadSingle();
        Canvas().Pen().SetWidth(num::Round(static_cast<long double>(ResolutionX()) * width *
                                           ScaleX() * Zoom() / 10000.0L));
        break;
    }
    case RepCode::LineHeight: {
        const double ascent = ReadSingle();
        const double descent = ReadSingle();
        const double height = ReadSingle();
        SetLineMetrics(ascent, descent, height);
        break;
    }
    case RepCode::AllowPreviewOnly:
        TBaseReport::AllowPreviewOnly();
        break;
    case RepCode::AllowPrinterOnly:
        TBaseReport::AllowPrinterOnly();
        break;
    case RepCode::AllowAll:
        TBaseReport::AllowAll();
        break;
    case RepCode::Orientation:
        SetOrientation(static_cast<TOrientation>(ReadEnum(poDefault)));
        break;
    case SelectBin:
        ReadString(); // the engine selects no paper bins
        break;
    case RepCode::PushClipRect:
    case RepCode::PushClipEllipse: {
        const QPointF a = ReadPoint();
        const QPointF b = ReadPoint();
        if (code == RepCode::PushClipRect)
            PushClipRect(a.x(), a.y(), b.x(), b.y());
        else
            PushClipEllipse(a.x(), a.y(), b.x(), b.y());
        break;
    }
    case RepCode::PushClipRoundRect: {
        const QPointF a = ReadPoint();
        const QPointF b = ReadPoint();
        const double w = ReadSingle() * UnitsFactor();
        const double h = ReadSingle() * UnitsFactor();
        PushClipRoundRect(a.x(), a.y(), b.x(), b.y(), w, h);
        break;
    }
    case RepCode::PushClipPolygon: {
        const QVector<QPoint> points = ReadDevicePoints();
        // A clip polygon with more than MaxClipPolygonPoints points is damage, though the list
        // itself may hold up to 32768.
        if (points.size() > MaxClipPolygonPoints) Damaged();
        PushClipPolygon(points, static_cast<int>(points.size()));
        break;
    }
    case RepCode::SelectClipRegion:
        SelectClipRegion();
        break;
    case RepCode::ClearClipRegion:
        ClearClipRegion();
        break;
    case RepCode::PopClipRegion:
        PopClipRegion();
        break;
    default:
        Damaged();
    }
}

// The recorded size is applied first. When the recorded test-string width is smaller than the
// width measured here, the size is lowered in steps of 1.1 device pixels.
void TStreamPrinter::PlayFontSize() {
    const double recordedSize = ReadFontSize();
    const double recordedWidth = ReadSingle();
    TReportFontDesc d = FontDesc();
    d.Size = recordedSize;
    SetFontDesc(d);
    // With no recorded width or size there is nothing to fit against, so the recorded size stands.
    if (recordedWidth <= 0.0 || recordedSize <= 0.0) return;
    // Text must not come out wider here than where it was recorded: the font shrinks by 1.1
    // device pixels at a time until the test string is no wider, as long as each step helps.
    auto testWidth = [this] { return TextWidth(FontTestString) * 100.0 / Zoom() / UnitsFactor(); };
    // For example, 600 pixels per inch at zoom 100 gives a 0.5-inch font 300 pixels, and each step
    // then takes 1.1 of them.
    const double pixelsPerInch = ResolutionY() * Zoom() / 100.0;
    if (pixelsPerInch <= 0.0) return;
    const double pixels = recordedSize * pixelsPerInch;
    // The size after k steps; none smaller than one pixel.
    auto sizeAfter = [&](int k) { return (pixels - 1.1 * k) / pixelsPerInch; };
    auto tooSmall = [&](int k) { return num::Round(sizeAfter(k) * pixelsPerInch) < 1; };
    auto widthAt = [&](int k) {
        d.Size = sizeAfter(k);
        SetFontDesc(d);
        return testWidth();
    };
    auto keepRecorded = [&] {
        d.Size = recordedSize;
        SetFontDesc(d);
    };
    double width = testWidth();
    if (width <= recordedWidth) return;
    // Width follows size closely, so the steps start just short of where the string would
    // fit: a font far too large costs a few measurements instead of one per step.
    const double estimate = (pixels - pixels * recordedWidth / width) / 1.1;
    // Worked case: 300 pixels, measured width 330, recorded 300. The estimate is (300 − 300 ×
    // 300/330)/1.1 ≈ 24.8, so k starts at 23. The upper bound pixels/1.1 is the step at which the
    // size would reach zero.
    int k = std::clamp(static_cast<int>(estimate) - 1, 0, static_cast<int>(pixels / 1.1));
    if (k > 0) {
        // If the first jump makes the font too small, or does not narrow the text, the recorded
        // size is kept rather than a guess.
        if (tooSmall(k)) return keepRecorded();
        const double there = widthAt(k);
        if (there >= width) return keepRecorded();
        width = there;
        // Overshot: go back up to the largest size that still fits.
        for (int up = 0; width <= recordedWidth && k > 0 && up < MaxFittingSteps; ++up) {
            const double above = widthAt(k - 1);
            if (above > recordedWidth) {
                // The k−1 probe left the font too wide, so step k is set again.
                widthAt(k);
                return;
            }
            --k;
            width = above;
        }
        if (width <= recordedWidth) return;
    }
    // Goes down one step at a time for at most MaxFittingSteps. A step that would go below one
    // pixel, or that does not narrow the text, falls back to the recorded size rather than
    // stopping part way.
    for (int step = 0; width > recordedWidth; ++step) {
        if (step == MaxFittingSteps || tooSmall(k + 1)) return keepRecorded();
        const double next = widthAt(k + 1);
        if (next >= width) return keepRecorded();
        ++k;
        width = next;
    }
}

// The operands come in order: y, text, x, and a justify width only for the block and justified
// codes, which both reach the default branch.
void TStreamPrinter::PlayCursorText(uint8_t code) {
    const double y = ReadSingle();
    const QString text = ReadString();
    const double x = ReadSingle() * UnitsFactor();
    // The line position is kept in lineY_ for CursorText, already multiplied by UnitsFactor.
    lineY_ = y * UnitsFactor();
    switch (code) {
    case RepCode::CenterText:
        CursorText(text, x, caCenter, 0.0);
        break;
    case RepCode::LeftText:
        CursorText(text, x, caLeft, 0.0);
        break;
    case RepCode::RightText:
        CursorText(text, x, caRight, 0.0);
        break;
    default:
        CursorText(text, x, caJustify, ReadSingle() * UnitsFactor());
        break;
    }
}

void TStreamPrinter::CursorText(const QString& text, double x, TCursorAlign alignment,
                                double justifyWidth) {
    // When CanDraw is false, nothing is drawn.
    if (!CanDraw()) return;
    const TDeviceFont& font = RealiseFont();
    TFontSelection selected(*this, font);
    TCanvas& canvas = Canvas();
    const TTextMetric tm = canvas.GetTextMetrics();
    // The line is the text's baseline; alignment mode 1 puts its top there, 2 its bottom.
    int top = YUnitsToDevice(lineY_);
    // Align 2 puts the text's bottom on the line and Align 1 its top; any other value puts the
    // baseline on the line.
    if (FontDesc().Align == 2)
        top -= tm.tmHeight;
    else if (FontDesc().Align != 1)
        top -= tm.tmAscent;
    const int width = canvas.TextWidth(text);
    int left = XUnitsToDevice(x);
    // For example, text 120 pixels wide centred at device x 1000 starts at 940; right-aligned it
    // starts at 880.
    if (alignment == caCenter) left -= width / 2;
    if (alignment == caRight) left -= width;
    // The canvas's background mode and colour are saved here and restored after drawing, so the
    // report's background settings apply only to this text.
    const TBkMode savedMode = canvas.BkMode();
    const TColor savedColor = canvas.BkColor();
    canvas.SetBkMode(TextBKMode() == bkOpaque ? bkOpaqueMode : bkTransparentMode);
    canvas.SetBkColor(BackgroundColor());
    // Splitting on single spaces means two spaces in a row give an empty word and one more gap to
    // share the spare width.
    const QStringList words = text.split(QLatin1Char(' '));
    const int gaps = static_cast<int>(words.size()) - 1;
    // The spare width is the device right edge of the justify width minus left minus the text
    // width. For example, with left 100, right edge 700 and text 500, it is 100; over 4 gaps that
    // adds 25 to each.
    const int extra = alignment == caJustify ? XUnitsToDevice(x + justifyWidth) - left - width : 0;
    if (gaps <= 0 || extra <= 0) {
        canvas.TextOut(left, top, text);
    } else {
        // Justified: the spare width shared out between the words.
        const int space = canvas.TextWidth(QStringLiteral(" "));
        // The position is kept as a double and rounded per word, so fractional shares of the spare
        // width do not add up to rounding errors.
        double at = left;
        for (int i = 0; i <= gaps; ++i) {
            canvas.TextOut(num::Round(at), top, words[i]);
            at += canvas.TextWidth(words[i]) + space + static_cast<double>(extra) / gaps;
        }
    }
    canvas.SetBkMode(savedMode);
    canvas.SetBkColor(savedColor);
}
