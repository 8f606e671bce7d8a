// Bitmaps and pictures.
#include "toolkit/Pictures.h"

#include "toolkit/Canvas.h"
#include "toolkit/Icon.h"
#include "toolkit/Metafile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <cstdlib>
#include "toolkit/Exceptions.h"

TBitmap::TBitmap() = default;

// A width or height of zero or less leaves the bitmap empty rather than failing, because SetSize
// handles that case.
TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() { ReleaseCanvas(); } // the painter ends before the image goes

// The copy delegates to operator=, so it starts with no canvas of its own and gets pixels and
// saved file bytes equal to the source's.
TBitmap::TBitmap(const TBitmap& other) : TGraphic() { *this = other; }

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this == &other) return *this;
    // Ending the source's painting is allowed on a const bitmap because ReleaseCanvas is const and
    // canvas_ is mutable; this way the copied pixels are the finished ones.
    other.ReleaseCanvas();
    ReleaseCanvas();
    image_ = other.image_;
    // The loaded file bytes go along with the pixels, so an unchanged copy saves exactly what the
    // original would.
    sourceBytes_ = other.sourceBytes_;
    return *this;
}

void TBitmap::ReleaseCanvas() const { canvas_.reset(); }

// Reading the pixels ends any canvas, even on a const bitmap. The next Canvas() call builds a
// fresh one and clears sourceBytes_ again.
const QImage& TBitmap::Image() const {
    ReleaseCanvas();
    return image_;
}

void TBitmap::SetImage(const QImage& image) {
    ReleaseCanvas();
    // Every input format is stored as 32-bit RGB. The file bytes are dropped because the pixels no
    // longer come from a loaded file, so SaveToBytes will encode them afresh.
    image_ = image.convertToFormat(QImage::Format_RGB32);
    sourceBytes_.clear();
}

void TBitmap::SetSize(int width, int height) {
    ReleaseCanvas();
    if (width <= 0 || height <= 0) {
        image_ = QImage();
    } else {
        QImage img(width, height, QImage::Format_RGB32);
        // New pixels start white: TBitmap(3, 2) holds six white pixels.
        img.fill(Qt::white);
        image_ = img;
    }
    sourceBytes_.clear();
}

// An empty bitmap first gets a 1 x 1 white image so the painter has a target. The file bytes are
// cleared once, when the canvas is made, since any drawing from then on may change the pixels.
TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        if (image_.isNull()) SetSize(1, 1);
        sourceBytes_.clear(); // drawing changes the pixels
        canvas_ = std::make_unique<TCanvas>(&image_);
    }
    return *canvas_;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& r) const {
    // Image() is used rather than image_ so that painting on this bitmap ends before its pixels
    // are stretched into r.
    const QImage& img = Image();
    canvas.StretchBlt(r.Left, r.Top, r.Width(), r.Height(), img, 0, 0, img.width(), img.height(),
                      SRCCOPY);
}

namespace {

// The most pixels a bitmap may have: 256 MB once its pixels are 32-bit, several times what a
// card can print at 600 pixels per inch. A compressed bitmap of a few bytes can claim any size;
// this is checked before any pixel memory is taken.
constexpr qint64 MaxBitmapPixels = qint64(1) << 26;

// The width and height the BMP's header claims; 0 x 0 when there is no header to read.
QSize ClaimedSize(const QByteArray& bytes) {
    // The 26 bytes cover the 14-byte file header plus the header-size field at 14 and the size
    // fields at 18 and 22. A shorter input claims 0 x 0 and leaves the decision to Qt.
    if (bytes.size() < 26) return {};
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint32>(p + 14) == 12) // OS/2 core header: 16-bit sizes
        return {qFromLittleEndian<qint16>(p + 18), qFromLittleEndian<qint16>(p + 20)};
    // Any other header stores width and height as signed 32-bit values.
    return {qFromLittleEndian<qint32>(p + 18), qFromLittleEndian<qint32>(p + 22)};
}

} // namespace

// Empty bytes clear the bitmap without throwing. On any throw, image_ and sourceBytes_ keep their
// old values, since both are set only after decoding succeeds.
void TBitmap::LoadFromBytes(const QByteArray& bytes) {
    ReleaseCanvas();
    if (bytes.isEmpty()) {
        image_ = QImage();
        sourceBytes_.clear();
        return;
    }
    const QSize claimed = ClaimedSize(bytes);
    // Heights are negative for top-down bitmaps; widths should not be, but are counted alike.
    const qint64 pixels = std::abs(qint64(claimed.width())) * std::abs(qint64(claimed.height()));
    QImage img;
    // The size limit is tested before loadFromData, so a small file that claims huge dimensions is
    // refused before Qt takes pixel memory for it.
    if (bytes.size() < 14 || !bytes.startsWith("BM") || pixels > MaxBitmapPixels ||
        !img.loadFromData(bytes, "BMP"))
        throw Exception(QStringLiteral("Bitmap image is not valid"));
    image_ = img.convertToFormat(QImage::Format_RGB32);
    // The exact input is kept so that saving an unchanged bitmap writes back the loaded file
    // rather than a re-encoding.
    sourceBytes_ = bytes;
}

// Saving returns the loaded bytes while nothing has cleared them. Otherwise it encodes the current
// pixels as a 24-bit BMP, and an empty bitmap gives empty bytes.
QByteArray TBitmap::SaveToBytes() const {
    if (!sourceBytes_.isEmpty()) return sourceBytes_;
    if (Image().isNull()) return {};
    return EncodeBmp(image_);
}

void TBitmap::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    // The message shows only the file name, not the folder. A file that opens but does not decode
    // throws from LoadFromBytes instead.
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\".")
                                     .arg(QFileInfo(fileName).fileName()));
    LoadFromBytes(f.readAll());
}

void TBitmap::SaveToFile(const QString& fileName) const {
    QFile f(fileName);
    // An empty bitmap writes an empty file, because writing zero bytes does not count as a failure
    // here.
    if (!f.open(QIODevice::WriteOnly) || f.write(SaveToBytes()) < 0)
        throw Exception(QStringLiteral("Cannot create file \"%1\".").arg(fileName));
}

QByteArray EncodeBmp(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    // Each row is 3 bytes per pixel, padded up to a multiple of 4: a width of 5 gives 15 bytes,
    // rounded to 16.
    const int rowBytes = ((w * 3) + 3) & ~3;
    const quint32 pixelBytes = static_cast<quint32>(rowBytes) * h;
    // The 54-byte header is a 14-byte file header plus a 40-byte info header. The buffer is
    // zero-filled, so the compression, palette and reserved fields stay 0 (uncompressed, no
    // palette).
    QByteArray out(14 + 40 + static_cast<int>(pixelBytes), '\0');
    uchar* p = reinterpret_cast<uchar*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(out.size(), p + 2);
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    // A positive height marks a bottom-up bitmap, which is why the rows below are written starting
    // from the image's last scanline.
    qToLittleEndian<qint32>(h, p + 22);
    // One plane at 24 bits per pixel.
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    qToLittleEndian<quint32>(pixelBytes, p + 34);
    qToLittleEndian<qint32>(3780, p + 38); // 96 pixels per inch
    qToLittleEndian<qint32>(3780, p + 42);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
        uchar* row = p + 54 + y * rowBytes;
        for (int x = 0; x < w; ++x) {
            // Within a pixel, BMP stores blue, green, red, in that order.
            row[x * 3] = qBlue(line[x]);
            row[x * 3 + 1] = qGreen(line[x]);
            row[x * 3 + 2] = qRed(line[x]);
        }
    }
    return out;
}

namespace {
// The table is a function-local static, so it is built on first use, before any registration can
// reach it. Keys are lower-case extensions without the dot.
QHash<QString, TPicture::GraphicFactory>& Formats() {
    static QHash<QString, TPicture::GraphicFactory> formats{
        {QStringLiteral("bmp"), []() -> std::unique_ptr<TGraphic> { return std::make_unique<TBitmap>(); }},
        // One metafile class reads both kinds, whatever the extension says.
        {QStringLiteral("wmf"), []() -> std::unique_ptr<TGraphic> { return std::make_unique<TMetafile>(); }},
        {QStringLiteral("emf"), []() -> std::unique_ptr<TGraphic> { return std::make_unique<TMetafile>(); }},
        {QStringLiteral("ico"), []() -> std::unique_ptr<TGraphic> { return std::make_unique<TIcon>(); }},
    };
    return formats;
}
} // namespace

void TPicture::RegisterFileFormat(const QString& extension, GraphicFactory factory) {
    // Registering an extension that is already known replaces its factory.
    Formats().insert(extension.toLower(), factory);
}

TPicture::GraphicFactory TPicture::FileFormat(const QString& extension) {
    return Formats().value(extension.toLower(), nullptr);
}

// The extension is checked before the file is opened, so an unknown extension is reported even for
// a missing file. QFileInfo::suffix takes the text after the last dot, so "a.tar.bmp" loads as a
// bitmap.
void TPicture::LoadFromFile(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const auto it = Formats().constFind(ext);
    if (it == Formats().constEnd())
        throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\".")
                                     .arg(QFileInfo(fileName).fileName()));
    std::unique_ptr<TGraphic> g = (*it)();
    g->LoadFromBytes(f.readAll());
    // The picture is replaced only after the load succeeds, so a file that fails to load leaves
    // the previous graphic in place.
    graphic_ = std::move(g);
}
