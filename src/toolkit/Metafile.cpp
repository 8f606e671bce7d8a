// TMetafile: loading and checking WMF and EMF files, and the record player that draws them.
#include "toolkit/Metafile.h"

#include "toolkit/Canvas.h"
#include "toolkit/Exceptions.h"
#include "toolkit/GdiObjects.h"
#include "toolkit/Numbers.h"
#include "toolkit/SymbolFonts.h"
#include "toolkit/Win1252.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QStringDecoder>
#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace {

// Text of a font's character set (the code pages Windows gives each LOGFONT charset); the
// Western, symbol and unknown sets read as Windows-1252.
QString DecodeAnsi(const char* bytes, qsizetype length, int charset) {
    // Built once, on the first call; value() gives nullptr for any charset not in the table, which
    // sends the text to the Windows-1252 decoder.
    static const QHash<int, const char*> codePages{
        {128, "windows-31j"},  {129, "windows-949"},  {134, "GBK"},          {136, "Big5"},
        {161, "windows-1253"}, {162, "windows-1254"}, {163, "windows-1258"}, {177, "windows-1255"},
        {178, "windows-1256"}, {186, "windows-1257"}, {204, "windows-1251"}, {222, "windows-874"},
        {238, "windows-1250"}};
    if (const char* codePage = codePages.value(charset)) {
        QStringDecoder decoder(codePage);
        // A code page this Qt build cannot convert leaves the decoder invalid, and the text falls
        // through to Windows-1252 instead of coming back empty.
        if (decoder.isValid()) return decoder.decode(QByteArrayView(bytes, length));
    }
    return FromWin1252(bytes, length);
}

// The one message every Invalid() throws, so each loading failure reads the same to the caller.
const QString InvalidMetafile = QStringLiteral("Metafile is not valid");

// ---- Bounds-checked reading --------------------------------------------------------------------

// A window on some bytes. Every read is checked; a read past the end returns 0 and marks the
// view as failed, so a record handler reads all its parameters and then asks Ok() once.
class Bytes {
public:
    // An empty view: Has allows only offset 0 with length 0, so every read from it fails.
    Bytes() = default;
    Bytes(const uchar* data, size_t size) : p_(data), n_(size) {}

    size_t Size() const { return n_; }
    bool Ok() const { return ok_; }
    void Fail() const { ok_ = false; }
    // Checks offset first and then compares length with the room left, so a huge offset plus
    // length cannot wrap around and pass. Example: n_ = 10, offset 8, length 4 fails because 4 >
    // 2.
    bool Has(size_t offset, size_t length) const { return offset <= n_ && length <= n_ - offset; }
    // Has(offset, count * size) without overflow.
    bool HasArray(size_t offset, uint64_t count, size_t size) const {
        // Dividing the room left by the element size avoids multiplying count by size. Example: 20
        // bytes from offset 4 with 8-byte elements hold 16 / 8 = 2. A size of 0 counts as 1.
        return offset <= n_ && count <= (n_ - offset) / std::max<size_t>(size, 1);
    }
    // Unchecked; callers first prove the range with Has or HasArray.
    const uchar* Ptr(size_t offset) const { return p_ + offset; }

    // The comma expression marks the failure and still yields 0, so reads chain without branches
    // and the handler tests Ok() once at the end.
    uint8_t U8(size_t o) const { return Has(o, 1) ? p_[o] : (Fail(), 0); }
    int16_t I16(size_t o) const {
        return Has(o, 2) ? qFromLittleEndian<qint16>(p_ + o) : (Fail(), 0);
    }
    uint16_t U16(size_t o) const {
        return Has(o, 2) ? qFromLittleEndian<quint16>(p_ + o) : (Fail(), 0);
    }
    int32_t I32(size_t o) const {
        return Has(o, 4) ? qFromLittleEndian<qint32>(p_ + o) : (Fail(), 0);
    }
    uint32_t U32(size_t o) const {
        return Has(o, 4) ? qFromLittleEndian<quint32>(p_ + o) : (Fail(), 0);
    }
    float F32(size_t o) const {
        // The bits are read little-endian and reinterpreted; NaN and infinities fail the view as a
        // short read does, so no non-finite value reaches a transform or an angle.
        const uint32_t bits = U32(o);
        float f;
        std::memcpy(&f, &bits, 4);
        return std::isfinite(f) ? f : (Fail(), 0.0f);
    }
    // A part of the view; a part that does not fit is empty and fails the view.
    Bytes Sub(size_t offset, size_t length) const {
        // The part gets its own Ok flag: later reads past its end fail the part, not this view.
        if (!Has(offset, length)) {
            Fail();
            return {};
        }
        return {p_ + offset, length};
    }

private:
    const uchar* p_ = nullptr;
    size_t n_ = 0;
    // Mutable so const reads can record a failure; once false it never turns back to true.
    mutable bool ok_ = true;
};

// ---- Record numbers ----------------------------------------------------------------------------

namespace wmf {
// Function numbers of WMF records. For the blit records the high byte is read as a word count when
// PlayWmfRecord tells pattern blits from bitmap blits.
enum : uint16_t {
    EOF_ = 0x0000,
    REALIZEPALETTE = 0x0035,
    SETPALENTRIES = 0x0037,
    SETBKMODE = 0x0102,
    SETMAPMODE = 0x0103,
    SETROP2 = 0x0104,
    SETRELABS = 0x0105,
    SETPOLYFILLMODE = 0x0106,
    SETSTRETCHBLTMODE = 0x0107,
    SETTEXTCHAREXTRA = 0x0108,
    RESTOREDC = 0x0127,
    RESIZEPALETTE = 0x0139,
    DIBCREATEPATTERNBRUSH = 0x0142,
    SETLAYOUT = 0x0149,
    SETBKCOLOR = 0x0201,
    SETTEXTCOLOR = 0x0209,
    OFFSETVIEWPORTORG = 0x0211,
    LINETO = 0x0213,
    MOVETO = 0x0214,
    OFFSETCLIPRGN = 0x0220,
    FILLREGION = 0x0228,
    SETMAPPERFLAGS = 0x0231,
    SELECTPALETTE = 0x0234,
    POLYGON = 0x0324,
    POLYLINE = 0x0325,
    SETTEXTJUSTIFICATION = 0x020A,
    SETWINDOWORG = 0x020B,
    SETWINDOWEXT = 0x020C,
    SETVIEWPORTORG = 0x020D,
    SETVIEWPORTEXT = 0x020E,
    OFFSETWINDOWORG = 0x020F,
    SCALEWINDOWEXT = 0x0410,
    SCALEVIEWPORTEXT = 0x0412,
    EXCLUDECLIPRECT = 0x0415,
    INTERSECTCLIPRECT = 0x0416,
    ELLIPSE = 0x0418,
    FLOODFILL = 0x0419,
    FRAMEREGION = 0x0429,
    ANIMATEPALETTE = 0x0436,
    TEXTOUT = 0x0521,
    POLYPOLYGON = 0x0538,
    EXTFLOODFILL = 0x0548,
    RECTANGLE = 0x041B,
    SETPIXEL = 0x041F,
    ROUNDRECT = 0x061C,
    PATBLT = 0x061D,
    SAVEDC = 0x001E,
    PIE = 0x081A,
    STRETCHBLT = 0x0B23,
    ESCAPE = 0x0626,
    INVERTREGION = 0x012A,
    PAINTREGION = 0x012B,
    SELECTCLIPREGION = 0x012C,
    SELECTOBJECT = 0x012D,
    SETTEXTALIGN = 0x012E,
    ARC = 0x0817,
    CHORD = 0x0830,
    BITBLT = 0x0922,
    EXTTEXTOUT = 0x0A32,
    SETDIBTODEV = 0x0D33,
    DIBBITBLT = 0x0940,
    DIBSTRETCHBLT = 0x0B41,
    STRETCHDIB = 0x0F43,
    DELETEOBJECT = 0x01F0,
    CREATEPALETTE = 0x00F7,
    CREATEPATTERNBRUSH = 0x01F9,
    CREATEPENINDIRECT = 0x02FA,
    CREATEFONTINDIRECT = 0x02FB,
    CREATEBRUSHINDIRECT = 0x02FC,
    CREATEREGION = 0x06FF,
};
} // namespace wmf

namespace emr {
// EMF record types, compared with each record's first 32-bit field.
enum : uint32_t {
    HEADER = 1,
    POLYBEZIER = 2,
    POLYGON = 3,
    POLYLINE = 4,
    POLYBEZIERTO = 5,
    POLYLINETO = 6,
    POLYPOLYLINE = 7,
    POLYPOLYGON = 8,
    SETWINDOWEXTEX = 9,
    SETWINDOWORGEX = 10,
    SETVIEWPORTEXTEX = 11,
    SETVIEWPORTORGEX = 12,
    SETBRUSHORGEX = 13,
    EOF_ = 14,
    SETPIXELV = 15,
    SETMAPPERFLAGS = 16,
    SETMAPMODE = 17,
    SETBKMODE = 18,
    SETPOLYFILLMODE = 19,
    SETROP2 = 20,
    SETSTRETCHBLTMODE = 21,
    SETTEXTALIGN = 22,
    SETCOLORADJUSTMENT = 23,
    SETTEXTCOLOR = 24,
    SETBKCOLOR = 25,
    OFFSETCLIPRGN = 26,
    MOVETOEX = 27,
    SETMETARGN = 28,
    EXCLUDECLIPRECT = 29,
    INTERSECTCLIPRECT = 30,
    SCALEVIEWPORTEXTEX = 31,
    SCALEWINDOWEXTEX = 32,
    SAVEDC = 33,
    RESTOREDC = 34,
    SETWORLDTRANSFORM = 35,
    MODIFYWORLDTRANSFORM = 36,
    SELECTOBJECT = 37,
    CREATEPEN = 38,
    CREATEBRUSHINDIRECT = 39,
    DELETEOBJECT = 40,
    ANGLEARC = 41,
    ELLIPSE = 42,
    RECTANGLE = 43,
    ROUNDRECT = 44,
    ARC = 45,
    CHORD = 46,
    PIE = 47,
    SELECTPALETTE = 48,
    CREATEPALETTE = 49,
    SETPALETTEENTRIES = 50,
    RESIZEPALETTE = 51,
    REALIZEPALETTE = 52,
    EXTFLOODFILL = 53,
    LINETO = 54,
    ARCTO = 55,
    POLYDRAW = 56,
    SETARCDIRECTION = 57,
    SETMITERLIMIT = 58,
    BEGINPATH = 59,
    ENDPATH = 60,
    CLOSEFIGURE = 61,
    FILLPATH = 62,
    STROKEANDFILLPATH = 63,
    STROKEPATH = 64,
    FLATTENPATH = 65,
    WIDENPATH = 66,
    SELECTCLIPPATH = 67,
    ABORTPATH = 68,
    GDICOMMENT = 70,
    FILLRGN = 71,
    FRAMERGN = 72,
    INVERTRGN = 73,
    PAINTRGN = 74,
    EXTSELECTCLIPRGN = 75,
    BITBLT = 76,
    STRETCHBLT = 77,
    MASKBLT = 78,
    PLGBLT = 79,
    SETDIBITSTODEVICE = 80,
    STRETCHDIBITS = 81,
    EXTCREATEFONTINDIRECTW = 82,
    EXTTEXTOUTA = 83,
    EXTTEXTOUTW = 84,
    POLYBEZIER16 = 85,
    POLYGON16 = 86,
    POLYLINE16 = 87,
    POLYBEZIERTO16 = 88,
    POLYLINETO16 = 89,
    POLYPOLYLINE16 = 90,
    POLYPOLYGON16 = 91,
    POLYDRAW16 = 92,
    CREATEMONOBRUSH = 93,
    CREATEDIBPATTERNBRUSHPT = 94,
    EXTCREATEPEN = 95,
    POLYTEXTOUTA = 96,
    POLYTEXTOUTW = 97,
    SMALLTEXTOUT = 108,
    ALPHABLEND = 114,
    TRANSPARENTBLT = 116,
    GRADIENTFILL = 118,
};
} // namespace emr

// GDI constants the player needs.
enum : int {
    // Values as GDI numbers them. The R2_ codes run from 1 to 16 in order, which the SETROP2 range
    // checks rely on.
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
    TRANSPARENT_MODE = 1,
    OPAQUE_MODE = 2,
    ALTERNATE = 1,
    WINDING = 2,
    R2_BLACK = 1,
    R2_NOTMERGEPEN,
    R2_MASKNOTPEN,
    R2_NOTCOPYPEN,
    R2_MASKPENNOT,
    R2_NOT,
    R2_XORPEN,
    R2_NOTMASKPEN,
    R2_MASKPEN,
    R2_NOTXORPEN,
    R2_NOP,
    R2_MERGENOTPEN,
    R2_COPYPEN,
    R2_MERGEPENNOT,
    R2_MERGEPEN,
    R2_WHITE,
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
    // A pen's style word packs the dash style in the low nibble, the end cap and join in higher
    // nibbles and the geometric flag above them; DevicePen splits it with these masks.
    PS_STYLE_MASK = 0x0F,
    PS_ENDCAP_SQUARE = 0x100,
    PS_ENDCAP_FLAT = 0x200,
    PS_ENDCAP_MASK = 0xF00,
    PS_JOIN_BEVEL = 0x1000,
    PS_JOIN_MITER = 0x2000,
    PS_JOIN_MASK = 0xF000,
    PS_GEOMETRIC = 0x10000,
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
    BS_DIBPATTERN = 5,
    BS_DIBPATTERNPT = 6,
    TA_UPDATECP = 1,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    // TA_RIGHT and TA_CENTER share a bit, so the horizontal part is masked with TA_HMASK and
    // compared whole: 0 left, 2 right, 6 centre.
    TA_HMASK = 6,
    TA_BOTTOM = 8,
    // The vertical part, masked with TA_VMASK: 0 top, 8 bottom, 24 baseline.
    TA_BASELINE = 24,
    TA_VMASK = 24,
    ETO_OPAQUE = 2,
    ETO_CLIPPED = 4,
    ETO_GLYPH_INDEX = 0x10,
    ETO_NO_RECT = 0x100,
    ETO_SMALL_CHARS = 0x200,
    ETO_PDY = 0x2000,
    SYMBOL_CHARSET = 2,
    RGN_AND = 1,
    RGN_OR = 2,
    RGN_XOR = 3,
    RGN_DIFF = 4,
    RGN_COPY = 5,
    AD_COUNTERCLOCKWISE = 1,
    AD_CLOCKWISE = 2,
    HALFTONE = 4,
};

// Raster operations of the bitmap records.
enum : uint32_t {
    // Compared whole with the 32-bit raster operation field of the blit records.
    ROP_SRCCOPY = 0x00CC0020,
    ROP_SRCPAINT = 0x00EE0086,
    ROP_SRCAND = 0x008800C6,
    ROP_SRCINVERT = 0x00660046,
    ROP_SRCERASE = 0x00440328,
    ROP_NOTSRCCOPY = 0x00330008,
    ROP_NOTSRCERASE = 0x001100A6,
    ROP_MERGECOPY = 0x00C000CA,
    ROP_MERGEPAINT = 0x00BB0226,
    ROP_PATCOPY = 0x00F00021,
    ROP_PATINVERT = 0x005A0049,
    ROP_DSTINVERT = 0x00550009,
    ROP_BLACKNESS = 0x00000042,
    ROP_WHITENESS = 0x00FF0062,
    ROP_PATAND = 0x00A000C9,
};

// A raster operation that uses a source bitmap (its index's source bits differ).
bool RopUsesSource(uint32_t rop) {
    // Bits 16 to 23 hold the operation's index. Example: SRCCOPY's index 0xCC gives (0x33 & 0x33)
    // = 0x33 against 0xCC & 0x33 = 0, which differ, so it uses the source; PATCOPY's 0xF0 gives
    // 0x30 both ways, so it does not.
    const uint32_t index = (rop >> 16) & 0xFF;
    return ((index >> 2) & 0x33) != (index & 0x33);
}

// The largest bitmap a record may hold, in pixels; larger ones are left out rather than
// allocated.
constexpr int64_t MaxBitmapPixels = int64_t(1) << 24;
// How deep SaveDC may nest, and how many objects a table may hold.
constexpr size_t MaxSavedStates = 4096;
// The largest 16-bit value, so any WMF slot count fits; AddObject and PutObject never grow the
// table past it.
constexpr size_t MaxObjects = 65535;

QColor ColorOf(uint32_t colorRef) {
    // Red is the low byte, then green, then blue; the top byte, which Color() checks for palette
    // indexes, is dropped here. Example: 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// ---- Device-independent bitmaps ------------------------------------------------------------

struct DibInfo {
    // 12 for the core header, 16 to 124 for the others; the colour table starts right after it.
    int headerSize = 0;
    int width = 0;
    int height = 0; // negative: rows top down
    // Bits per pixel: 1, 4, 8, 16, 24 or 32 once ReadDibInfo accepts the header.
    int bitCount = 0;
    // 1 and 2 mark bits of no fixed size, 3 and 6 add mask bytes after a 40-byte header;
    // ReadDibInfo refuses other values above 3.
    uint32_t compression = 0;
    int colors = 0;     // entries in the colour table
    int tableBytes = 0; // colour table and bit-field masks
};

// Reads and checks a BITMAPINFO (or BITMAPCOREHEADER); nullopt when it does not fit.
std::optional<DibInfo> ReadDibInfo(const Bytes& bmi, int usage) {
    DibInfo d;
    // The first 32-bit field is the header size, which decides how the rest is laid out.
    d.headerSize = static_cast<int>(bmi.U32(0));
    if (!bmi.Ok()) return std::nullopt;
    int entryBytes = 4;
    // The core header has 16-bit unsigned sizes and 3-byte colour entries.
    if (d.headerSize == 12) {
        d.width = bmi.U16(4);
        d.height = bmi.U16(6);
        d.bitCount = bmi.U16(10);
        entryBytes = 3;
    } else if (d.headerSize >= 16 && d.headerSize <= 124) {
        d.width = bmi.I32(4);
        d.height = bmi.I32(8);
        d.bitCount = bmi.U16(14);
        // Headers shorter than 20 bytes have no compression field and count as uncompressed.
        d.compression = d.headerSize >= 20 ? bmi.U32(16) : 0;
        // The used-colours count exists only from 36 bytes on; 0 means the full table for the
        // depth.
        const uint32_t used = d.headerSize >= 36 ? bmi.U32(32) : 0;
        if (d.bitCount <= 8) {
            // Example: at 4 bits per pixel, used = 0 gives 16 entries, used = 5 gives 5, and used
            // = 17 refuses the header.
            if (used > (1u << d.bitCount)) return std::nullopt;
            d.colors = used ? static_cast<int>(used) : (1 << d.bitCount);
        } else {
            // Deeper bitmaps need no table but may carry one of up to 256 entries; the cap keeps
            // tableBytes small.
            if (used > 256) return std::nullopt;
            d.colors = static_cast<int>(used);
        }
    } else {
        return std::nullopt;
    }
    // Any read above may have run past the end; the check is made once, here.
    if (!bmi.Ok()) return std::nullopt;
    // A core header always has a full table for its depth.
    if (d.headerSize == 12 && d.bitCount <= 8) d.colors = 1 << d.bitCount;
    const bool validDepth = d.bitCount == 1 || d.bitCount == 4 || d.bitCount == 8 ||
                            d.bitCount == 16 || d.bitCount == 24 || d.bitCount == 32;
    // A negative height means top-down rows; INT32_MIN is refused because std::abs of it
    // overflows.
    if (!validDepth || d.width <= 0 || d.height == 0 || d.height == INT32_MIN) return std::nullopt;
    // Multiplied in 64 bits so it cannot overflow. Example: 8192 by 4096 is 2^25 pixels and is
    // refused.
    if (int64_t(d.width) * std::abs(int64_t(d.height)) > MaxBitmapPixels) return std::nullopt;
    if (d.compression > 3 && d.compression != 6) return std::nullopt; // no JPEG or PNG inside
    if (usage == 1) entryBytes = 2;                                   // palette indexes
    if (usage == 2) entryBytes = 0; // no colour table: the pixels are palette indexes
    // Example: 8 bits with 256 colours take 1024 table bytes with usage 0, 512 with usage 1 and
    // none with usage 2.
    d.tableBytes = d.colors * entryBytes;
    if ((d.compression == 3 || d.compression == 6) && d.headerSize == 40)
        d.tableBytes += d.compression == 3 ? 12 : 16; // the masks follow a plain header
    // Header and table must both lie inside bmi, since DecodeDib copies them from it without
    // checking again.
    if (!bmi.Has(0, size_t(d.headerSize) + d.tableBytes)) return std::nullopt;
    return d;
}

int64_t DibStride(const DibInfo& d) {
    // Each row is padded to a whole number of 32-bit words. Example: width 10 at 24 bits is 240
    // bits, (240 + 31) / 32 = 8 words, 32 bytes.
    return ((int64_t(d.width) * d.bitCount + 31) / 32) * 4;
}

// Decodes a DIB through a BMP file image. The colour table of a DIB_PAL_COLORS bitmap holds
// palette indexes, which become the palette's colours. A null image when anything is amiss.
QImage DecodeDib(const Bytes& bmi, const Bytes& bits, int usage, const QVector<QColor>& palette,
                 DibInfo* infoOut = nullptr) {
    const std::optional<DibInfo> info = ReadDibInfo(bmi, usage);
    if (!info) return {};
    const DibInfo& d = *info;
    // Compressed bits have no size the header fixes, so only an empty buffer is refused here and
    // the BMP reader judges the rest.
    const bool compressed = d.compression == 1 || d.compression == 2;
    if (compressed) {
        if (bits.Size() == 0) return {};
    } else if (!bits.Has(0, size_t(DibStride(d)) * std::abs(int64_t(d.height)))) {
        return {};
    }
    QByteArray table;
    // For the index usages the table is rebuilt as 4-byte blue, green, red, zero entries, the form
    // the BMP reader takes.
    if ((usage == 1 || usage == 2) && d.colors > 0) {
        for (int i = 0; i < d.colors; ++i) {
            // Usage 2 stores no indexes, so entry i stands for palette index i.
            const uint16_t index = usage == 1 ? bmi.U16(size_t(d.headerSize) + 2 * i) : uint16_t(i);
            // Without a palette the indexes stand for a grey ramp (black and white for two).
            const int grey = d.colors > 1 ? 255 * i / (d.colors - 1) : 0;
            // Example: 4 colours and no palette give the greys 0, 85, 170 and 255.
            const QColor c = index < palette.size() ? palette[index] : QColor(grey, grey, grey);
            table.append(char(c.blue())).append(char(c.green())).append(char(c.red())).append('\0');
        }
    } else {
        // Other usages copy the stored table as it is, masks included; ReadDibInfo has already
        // checked it lies inside bmi.
        table =
            QByteArray(reinterpret_cast<const char*>(bmi.Ptr(size_t(d.headerSize))), d.tableBytes);
    }
    QByteArray header(reinterpret_cast<const char*>(bmi.Ptr(0)), d.headerSize);
    const int headerAndTable = d.headerSize + static_cast<int>(table.size());
    // A 14-byte BMP file header goes in front: the "BM" tag, the whole size, four zero bytes and
    // the offset of the pixel bits.
    QByteArray file;
    file.reserve(14 + headerAndTable + static_cast<int>(bits.Size()));
    file.append("BM");
    char word[4];
    // Example: a 40-byte header, a 1024-byte table and 1000 bytes of bits give a size of 2078 and
    // a bits offset of 1078.
    qToLittleEndian<quint32>(quint32(14 + headerAndTable + bits.Size()), word);
    file.append(word, 4);
    file.append(QByteArray(4, '\0'));
    qToLittleEndian<quint32>(quint32(14 + headerAndTable), word);
    file.append(word, 4);
    file.append(header).append(table);
    file.append(reinterpret_cast<const char*>(bits.Ptr(0)), static_cast<qsizetype>(bits.Size()));
    QImage image;
    // Any failure to decode, a broken compressed stream included, gives a null image.
    if (!image.loadFromData(file, "BMP")) return {};
    // Filled only on success, so callers get the info of an image they actually have.
    if (infoOut) *infoOut = d;
    return image;
}

// The alpha channel of a plain 32-bit DIB, which the BMP reader leaves out.
QImage WithDibAlpha(const QImage& decoded, const DibInfo& d, const Bytes& bits) {
    // Only a plain 32-bit DIB has a fourth byte per pixel to read; other images come back as
    // decoded.
    if (d.bitCount != 32 || d.compression != 0) return decoded;
    QImage out = decoded.convertToFormat(QImage::Format_ARGB32);
    const int64_t stride = DibStride(d);
    const int h = std::abs(d.height);
    // A size that differs from the header means the reader did something else, and the decoded
    // image is kept.
    if (out.height() != h || out.width() != d.width) return decoded;
    for (int y = 0; y < h; ++y) {
        // Positive heights store the bottom row first, so image row y reads stored row h - 1 - y.
        // Example: h = 3, y = 0 reads stored row 2.
        const int64_t row = d.height > 0 ? h - 1 - y : y;
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < d.width; ++x) {
            // Byte 3 of each 4-byte pixel is alpha; U8 is checked, so a short buffer fails bits
            // and is caught below.
            const uint8_t a = bits.U8(size_t(row * stride + 4 * x + 3));
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a);
        }
    }
    // A failed read left some alpha values at 0 in place of the stored ones, so the decoded image
    // is used instead.
    if (!bits.Ok()) return decoded;
    // The pixels are premultiplied already, as AlphaBlend takes them.
    return out.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied) ? out : decoded;
}

// An old device-dependent bitmap of a WMF (BITMAP16): monochrome, or 24 and 32 bits per pixel.
// Monochrome bits are 0 for the foreground and 1 for the background.
QImage DecodeBitmap16(const Bytes& b, bool* mono) {
    // Width, height and bytes per row at 2, 4 and 6, planes and bits per pixel at 8 and 9; the
    // bits start at byte 10.
    const int width = b.I16(2), height = b.I16(4), widthBytes = b.I16(6);
    const int planes = b.U8(8), bitsPixel = b.U8(9);
    if (!b.Ok() || width <= 0 || height <= 0 || widthBytes <= 0 || planes != 1) return {};
    if (int64_t(width) * height > MaxBitmapPixels) return {};
    // Each row must hold width times bits per pixel. Example: width 20 at 1 bit needs 20 bits, so
    // widthBytes 2, only 16 bits, is refused.
    if (int64_t(widthBytes) * 8 < int64_t(width) * bitsPixel) return {};
    const size_t start = 10;
    // Every row must be present: widthBytes times height bytes from byte 10, computed in 64 bits.
    if (!b.HasArray(start, uint64_t(widthBytes) * height, 1)) return {};
    *mono = bitsPixel == 1;
    if (bitsPixel == 1) {
        // Rows are copied byte for byte into Format_Mono, whose bytes hold the leftmost pixel in
        // the most significant bit.
        QImage img(width, height, QImage::Format_Mono);
        img.setColorCount(2);
        img.setColor(0, qRgb(0, 0, 0));
        img.setColor(1, qRgb(255, 255, 255));
        // Copying at most bytesPerLine bytes keeps a wide stored row inside the scan line.
        for (int y = 0; y < height; ++y)
            std::memcpy(img.scanLine(y), b.Ptr(start + size_t(y) * widthBytes),
                        size_t(std::min<int64_t>(widthBytes, img.bytesPerLine())));
        return img;
    }
    if (bitsPixel != 24 && bitsPixel != 32) return {};
    QImage img(width, height, QImage::Format_RGB32);
    // Pixels are read as blue, green, red; a 32-bit pixel's fourth byte is skipped.
    const int step = bitsPixel / 8;
    for (int y = 0; y < height; ++y) {
        const uchar* row = b.Ptr(start + size_t(y) * widthBytes);
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
    }
    return img;
}

// ---- The Symbol font's codes -------------------------------------------------------------------

// The characters the Symbol font's codes stand for (Adobe's symbol encoding; codes not listed are
// the ASCII character of the same number). Formula editors write Greek letters and operators
// this way; the Symbol font installed here is an ordinary Unicode font, so the codes become the
// characters themselves.
QString SymbolCodesToUnicode(const QString& text) {
    // Sorted by code, which the lower_bound search below needs; an entry out of order would never
    // be found.
    static const std::pair<int, char16_t> table[] = {
        {0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217}, {0x2D, 0x2212},
        {0x40, 0x2245}, {0x41, 0x0391}, {0x42, 0x0392}, {0x43, 0x03A7}, {0x44, 0x0394},
        {0x45, 0x0395}, {0x46, 0x03A6}, {0x47, 0x0393}, {0x48, 0x0397}, {0x49, 0x0399},
        {0x4A, 0x03D1}, {0x4B, 0x039A}, {0x4C, 0x039B}, {0x4D, 0x039C}, {0x4E, 0x039D},
        {0x4F, 0x039F}, {0x50, 0x03A0}, {0x51, 0x0398}, {0x52, 0x03A1}, {0x53, 0x03A3},
        {0x54, 0x03A4}, {0x55, 0x03A5}, {0x56, 0x03C2}, {0x57, 0x03A9}, {0x58, 0x039E},
        {0x59, 0x03A8}, {0x5A, 0x0396}, {0x5C, 0x2234}, {0x5E, 0x22A5}, {0x60, 0x203E},
        {0x61, 0x03B1}, {0x62, 0x03B2}, {0x63, 0x03C7}, {0x64, 0x03B4}, {0x65, 0x03B5},
        {0x66, 0x03C6}, {0x67, 0x03B3}, {0x68, 0x03B7}, {0x69, 0x03B9}, {0x6A, 0x03D5},
        {0x6B, 0x03BA}, {0x6C, 0x03BB}, {0x6D, 0x03BC}, {0x6E, 0x03BD}, {0x6F, 0x03BF},
        {0x70, 0x03C0}, {0x71, 0x03B8}, {0x72, 0x03C1}, {0x73, 0x03C3}, {0x74, 0x03C4},
        {0x75, 0x03C5}, {0x76, 0x03D6}, {0x77, 0x03C9}, {0x78, 0x03BE}, {0x79, 0x03C8},
        {0x7A, 0x03B6}, {0x7E, 0x223C}, {0xA0, 0x20AC}, {0xA1, 0x03D2}, {0xA2, 0x2032},
        {0xA3, 0x2264}, {0xA4, 0x2044}, {0xA5, 0x221E}, {0xA6, 0x0192}, {0xA7, 0x2663},
        {0xA8, 0x2666}, {0xA9, 0x2665}, {0xAA, 0x2660}, {0xAB, 0x2194}, {0xAC, 0x2190},
        {0xAD, 0x2191}, {0xAE, 0x2192}, {0xAF, 0x2193}, {0xB0, 0x00B0}, {0xB1, 0x00B1},
        {0xB2, 0x2033}, {0xB3, 0x2265}, {0xB4, 0x00D7}, {0xB5, 0x221D}, {0xB6, 0x2202},
        {0xB7, 0x2022}, {0xB8, 0x00F7}, {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248},
        {0xBC, 0x2026}, {0xBD, 0x23D0}, {0xBE, 0x23AF}, {0xBF, 0x21B5}, {0xC0, 0x2135},
        {0xC1, 0x2111}, {0xC2, 0x211C}, {0xC3, 0x2118}, {0xC4, 0x2297}, {0xC5, 0x2295},
        {0xC6, 0x2205}, {0xC7, 0x2229}, {0xC8, 0x222A}, {0xC9, 0x2283}, {0xCA, 0x2287},
        {0xCB, 0x2284}, {0xCC, 0x2282}, {0xCD, 0x2286}, {0xCE, 0x2208}, {0xCF, 0x2209},
        {0xD0, 0x2220}, {0xD1, 0x2207}, {0xD2, 0x00AE}, {0xD3, 0x00A9}, {0xD4, 0x2122},
        {0xD5, 0x220F}, {0xD6, 0x221A}, {0xD7, 0x22C5}, {0xD8, 0x00AC}, {0xD9, 0x2227},
        {0xDA, 0x2228}, {0xDB, 0x21D4}, {0xDC, 0x21D0}, {0xDD, 0x21D1}, {0xDE, 0x21D2},
        {0xDF, 0x21D3}, {0xE0, 0x25CA}, {0xE1, 0x2329}, {0xE2, 0x00AE}, {0xE3, 0x00A9},
        {0xE4, 0x2122}, {0xE5, 0x2211}, {0xE6, 0x239B}, {0xE7, 0x239C}, {0xE8, 0x239D},
        {0xE9, 0x23A1}, {0xEA, 0x23A2}, {0xEB, 0x23A3}, {0xEC, 0x23A7}, {0xED, 0x23A8},
        {0xEE, 0x23A9}, {0xEF, 0x23AA}, {0xF1, 0x232A}, {0xF2, 0x222B}, {0xF3, 0x2320},
        {0xF4, 0x23AE}, {0xF5, 0x2321}, {0xF6, 0x239E}, {0xF7, 0x239F}, {0xF8, 0x23A0},
        {0xF9, 0x23A4}, {0xFA, 0x23A5}, {0xFB, 0x23A6}, {0xFC, 0x23AB}, {0xFD, 0x23AC},
        {0xFE, 0x23AD},
    };
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // Each character is looked up by the code SymbolFonts::CodeOf gives for it; a code without
        // an entry keeps the character unchanged.
        const int code = SymbolFonts::CodeOf(ch);
        const auto it = std::lower_bound(std::begin(table), std::end(table), code,
                                         [](const auto& e, int c) { return e.first < c; });
        out.append(it != std::end(table) && it->first == code ? QChar(it->second) : ch);
    }
    return out;
}

bool IsSymbolFace(const QString& face) {
    // True for a face named Symbol, in any case and with spaces trimmed, that
    // SymbolFonts::IsSymbolEncoded does not claim; only such faces have their codes turned into
    // characters in TextOut.
    return face.trimmed().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 &&
           !SymbolFonts::IsSymbolEncoded(face);
}

// ---- GDI objects -------------------------------------------------------------------------------

struct PenObj {
    // The whole style word from the record: dash style, end cap, join and geometric flag together.
    int style = PS_SOLID;
    double width = 0; // logical units; 0 = one device pixel
    QColor color = Qt::black;
    // Set only for PS_USERSTYLE pens of EMF records; always an even count, each at least one.
    QVector<qreal> dashes; // PS_USERSTYLE, in pen widths
};
struct BrushObj {
    int style = BS_SOLID;
    QColor color = Qt::white;
    // Index into FillBrush's six hatch patterns; other values draw horizontal lines.
    int hatch = 0;
    QImage pattern;    // BS_PATTERN / BS_DIBPATTERN
    bool mono = false; // pattern bits 0 take the text colour, 1 the background colour
};
struct FontObj {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 0;
    QString face;
    bool stock = false; // a stock font: its height is in screen pixels, not logical units
};
struct RegionObj {
    QPainterPath path; // logical units
};
struct PaletteObj {
    // Not const, unlike the other objects: palette-entry records change it in place, and every
    // state and slot sharing the pointer sees the change.
    QVector<QColor> entries;
};
using GdiObject = std::variant<std::monostate, std::shared_ptr<const PenObj>,
                               std::shared_ptr<const BrushObj>, std::shared_ptr<const FontObj>,
                               std::shared_ptr<const RegionObj>, std::shared_ptr<PaletteObj>>;

// Index 6 is white and 8 the null pen; every other index, 7 included, gives the default black pen
// one device pixel wide.
std::shared_ptr<const PenObj> StockPen(int index) {
    auto p = std::make_shared<PenObj>();
    if (index == 6) p->color = Qt::white;
    if (index == 8) p->style = PS_NULL;
    return p;
}

// Indexes 0 to 4 step from white to black in five greys; 5 is the null brush; anything else gives
// a white solid brush.
std::shared_ptr<const BrushObj> StockBrush(int index) {
    auto b = std::make_shared<BrushObj>();
    static const int grays[] = {255, 192, 128, 64, 0};
    if (index >= 0 && index <= 4) b->color = QColor(grays[index], grays[index], grays[index]);
    if (index == 5) b->style = BS_NULL;
    return b;
}

// Every stock font is 16 screen pixels high, which TextOut scales by the device's DPI; 13 is bold,
// and 10, 11 and 16 use Courier New.
std::shared_ptr<const FontObj> StockFont(int index) {
    auto f = std::make_shared<FontObj>();
    f->stock = true;
    f->height = 16;
    f->weight = index == 13 ? 700 : 400;
    f->face = (index == 10 || index == 11 || index == 16) ? QStringLiteral("Courier New")
                                                          : QStringLiteral("MS Sans Serif");
    return f;
}

// The state a SaveDC keeps.
struct DcState {
    // Stock pen 7, brush 0 and font 13 until a record selects others.
    std::shared_ptr<const PenObj> pen = StockPen(7);
    std::shared_ptr<const BrushObj> brush = StockBrush(0);
    std::shared_ptr<const FontObj> font = StockFont(13);
    // Shared with the object table, so an entry change after a SaveDC also shows in the saved
    // copy.
    std::shared_ptr<PaletteObj> palette;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    int bkMode = OPAQUE_MODE;
    int textAlign = 0;
    int rop2 = R2_COPYPEN;
    int polyFill = ALTERNATE;
    // Compared only with HALFTONE, which turns on smooth scaling in DrawBitmap.
    int stretchMode = 1;
    // Extra spacing per character, in logical units, used by TextOut when no advances are given.
    int charExtra = 0;
    int arcDirection = AD_COUNTERCLOCKWISE;
    // The current position in logical units, moved by MoveTo, LineTo, the -To poly and arc records
    // and text with TA_UPDATECP.
    QPointF pos;
    int mapMode = MM_TEXT;
    // UpdateTransform builds the mapping from these; a WMF uses only the window.
    QPointF windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
    // The EMF world transform, applied before the page mapping.
    QTransform world;
    std::optional<QPainterPath> clip; // in target coordinates; none = the whole target
    // In logical units, mapped at fill time so patterns line up at any scale.
    QPointF brushOrg;
};

QPainterPath RectPath(const QRectF& r) {
    QPainterPath p;
    p.addRect(r);
    return p;
}

// ---- The player -----------------------------------------------------------------------------

class Player {
public:
    // Keeps a reference to the layout and a view into bytes; both must outlive the player, which
    // reads records straight out of them.
    Player(const TMetafile::Layout& layout, const QByteArray& bytes)
        : layout_(layout), data_(reinterpret_cast<const uchar*>(bytes.constData()),
                                 static_cast<size_t>(bytes.size())) {}

    // Plays onto the painter, the picture mapped onto the target rectangle.
    void Play(QPainter& painter, const QRectF& target);
    // Plays a WMF with its logical units as they are and returns what the drawing covers.
    QRectF Measure();

private:
    void PlayRecords();
    void PlayWmfRecord(uint16_t function, const Bytes& r);
    void PlayEmfRecord(uint32_t type, const Bytes& r);

    // Mapping.
    void UpdateTransform();
    const QTransform& Xf() {
        // Rebuilt lazily: records that change the window, viewport, world transform or map mode
        // only set xfDirty_, and the next mapping rebuilds xf_.
        if (xfDirty_) UpdateTransform();
        return xf_;
    }
    QPointF Map(double x, double y) { return Xf().map(QPointF(x, y)); }
    // True when the mapping only moves and scales, mirroring included, so rectangles stay
    // rectangles on the device.
    bool AxisAligned() { return Xf().type() <= QTransform::TxScale; }
    // The square root of the area factor, one number for pen widths. Example: scales of 2 and 8
    // give 4.
    double Scale() { return std::sqrt(std::abs(Xf().determinant())); }
    // A logical rectangle (l, t, r, b) as a device rectangle whose right and bottom edges are
    // left out, as GDI draws its figures; nullopt when the mapping turns it.
    std::optional<QRectF> FigureRect(double l, double t, double r, double b);
    void SetMapMode(int mode);

    // Objects.
    void AddObject(GdiObject object);
    void PutObject(size_t index, GdiObject object);
    void SelectObject(uint32_t index, bool stock);
    void DeleteObject(size_t index);
    QColor Color(uint32_t colorRef) const;
    QVector<QColor> Palette() const {
        // A copy of the selected palette's entries, empty with none selected.
        return dc_.palette ? dc_.palette->entries : QVector<QColor>();
    }

    // Drawing in target coordinates.
    bool Measuring() const { return painter_ == nullptr; }
    // A null measured_ means nothing has been drawn yet, so the first rectangle starts the union.
    void Include(const QRectF& r) { measured_ = measured_.isNull() ? r : measured_.united(r); }
    void ApplyClip();
    void ApplyRop2();
    // R2_NOP leaves the destination as it is, so drawing stops; measuring still counts the figure.
    bool Skip() const { return !Measuring() && dc_.rop2 == R2_NOP; }
    QBrush FillBrush(const BrushObj& b, QColor* background);
    void FillDevice(const QPainterPath& path, const BrushObj* brush = nullptr);
    void StrokeDevice(const QPainterPath& path);
    QPen DevicePen();
    // A figure: added to the path being recorded, or filled and outlined at once.
    void Figure(const QPainterPath& device, bool fill);
    void Line(const QPainterPath& device);

    // The records' drawing operations, in logical units.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Polyline(const QVector<QPointF>& points, bool fromCurrent);
    void Polygon(const QVector<QPointF>& points);
    void PolyPolygon(const QVector<QVector<QPointF>>& polygons);
    void PolyBezier(const QVector<QPointF>& points, bool fromCurrent);
    void Rectangle(double l, double t, double r, double b);
    void RoundRect(double l, double t, double r, double b, double w, double h);
    void Ellipse(double l, double t, double r, double b);
    enum ArcKind { Arc, Pie, Chord, ArcTo };
    void ArcFigure(ArcKind kind, double l, double t, double r, double b, double xs, double ys,
                   double xe, double ye);
    void AngleArc(double x, double y, double radius, double start, double sweep);
    void SetPixel(double x, double y, QColor color);
    void PatBlt(double x, double y, double w, double h, uint32_t rop);
    void FillRegion(const QPainterPath& logical, const BrushObj& brush);
    void FrameRegion(const QPainterPath& logical, const BrushObj& brush, double w, double h);
    void InvertRegion(const QPainterPath& logical);
    void DrawBitmap(QImage image, const QRectF& source, double x, double y, double w, double h,
                    uint32_t rop, bool mono, double opacity = 1.0);
    void TextOut(double x, double y, const QString& text, const QVector<double>& dx, int options,
                 const std::optional<QRectF>& rect, bool dxIsDevice = false);

    // Clipping.
    QPainterPath Everything() const { return RectPath(QRectF(-1e7, -1e7, 2e7, 2e7)); }
    void CombineClip(const QPainterPath& device, int mode);
    QPainterPath LogicalRectToDevice(double l, double t, double r, double b);

    // Record helpers.
    QVector<QPointF> WmfPoints(const Bytes& r, size_t offset, size_t count);
    QPainterPath WmfRegion(const Bytes& r);
    QPainterPath EmfRegion(const Bytes& r, size_t offset, size_t size);
    std::shared_ptr<const FontObj> WmfFont(const Bytes& r);
    std::shared_ptr<const FontObj> EmfFont(const Bytes& r);
    void EmfPolyRecord(uint32_t type, const Bytes& r);
    void EmfText(const Bytes& r, size_t emrText, bool wide, double exScale, double eyScale);
    void EmfBitmap(uint32_t type, const Bytes& r);
    void EmfGradient(const Bytes& r);
    QImage DibAt(const Bytes& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                 int usage, bool alpha = false);

    const TMetafile::Layout& layout_;
    Bytes data_;
    QPainter* painter_ = nullptr;
    QRectF target_;
    bool vector_ = false; // a printer or PDF: no raster operations
    // The target frame intersected with the painter's own clip at Play time; every clip the
    // records set is intersected with it.
    QPainterPath baseClip_;
    // Set whenever dc_.clip changes; ApplyClip hands the clip to the painter only before the next
    // drawing.
    bool clipDirty_ = true;

    DcState dc_;
    // The SaveDC stack, at most MaxSavedStates deep; RestoreDC copies a level back and drops it
    // and everything above it.
    std::vector<DcState> saved_;
    // The handle table: the slot index is the handle number, and an empty or deleted slot holds
    // monostate.
    std::vector<GdiObject> objects_;
    // Logical to target coordinates, valid while xfDirty_ is false.
    QTransform xf_;
    QTransform placeXf_; // reference device (EMF) to target
    bool xfDirty_ = true;
    // Between BEGINPATH and ENDPATH figures go into path_ instead of being drawn.
    bool inPath_ = false;
    QPainterPath path_; // target coordinates
    QRectF measured_;
    // Set by the EOF record to stop the record loop.
    bool ended_ = false;
};

void Player::Play(QPainter& painter, const QRectF& target) {
    painter_ = &painter;
    target_ = target;
    // A painter without a device is treated as painting an image, so raster operations stay on.
    const int type = painter.device() ? painter.device()->devType() : QInternal::Image;
    // Printers, QPicture and PDF output cannot combine with what lies beneath, so raster
    // operations are turned off for them.
    vector_ = type == QInternal::Printer || type == QInternal::Picture ||
              (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf);
    // Saved so the clip, composition mode, hints and opacity set while playing are undone for the
    // caller.
    painter.save();
    // The picture stays inside its frame and inside whatever the painter already clips to.
    baseClip_ = RectPath(target.normalized());
    if (painter.hasClipping()) baseClip_ = baseClip_.intersected(painter.clipPath());
    painter.setClipPath(baseClip_);
    // Antialiasing off so one-pixel lines and rectangle edges land on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    PlayRecords();
    painter.restore();
    // Cleared so the player no longer points at the caller's painter.
    painter_ = nullptr;
}

QRectF Player::Measure() {
    // Without a painter every drawing call only widens measured_, in the file's own units.
    painter_ = nullptr;
    PlayRecords();
    return measured_;
}

void Player::PlayRecords() {
    // Each run starts from a fresh device context and empty tables, so one Player may play more
    // than once.
    dc_ = DcState();
    saved_.clear();
    // The header's slot count sizes the table, clamped to MaxObjects; AddObject fills the lowest
    // empty slot.
    objects_.assign(size_t(std::clamp(layout_.objectSlots, 0, int(MaxObjects))), GdiObject());
    xfDirty_ = true;
    clipDirty_ = true;
    inPath_ = false;
    path_ = QPainterPath();
    ended_ = false;
    if (layout_.kind == TMetafile::Kind::Wmf) {
        // A WMF starts with the window found at loading: the placeable bounds, the first window
        // records, or the measured drawing.
        dc_.windowOrg = layout_.window.topLeft();
        dc_.windowExt = QPointF(layout_.window.width(), layout_.window.height());
    }
    if (layout_.kind == TMetafile::Kind::Emf) {
        const QRectF& f = layout_.frame;
        // The EMF frame, in reference pixels, is scaled onto the target. Example: a frame 200 by
        // 100 on a 400 by 300 target scales by 2 and 3.
        const double sx = f.width() != 0 ? target_.width() / f.width() : 1.0;
        const double sy = f.height() != 0 ? target_.height() / f.height() : 1.0;
        // Frame corner to the origin, scale, then out to the target's corner; QTransform applies
        // these left to right.
        placeXf_ = QTransform::fromTranslate(-f.left(), -f.top()) * QTransform::fromScale(sx, sy) *
                   QTransform::fromTranslate(target_.left(), target_.top());
    } else {
        placeXf_ = QTransform();
    }
    qsizetype at = layout_.recordsStart;
    while (!ended_ && at < layout_.recordsEnd) {
        if (layout_.kind == TMetafile::Kind::Wmf) {
            // A WMF record holds its size in 16-bit words, then the function, then the parameters;
            // the handler is given only the parameters.
            const size_t words = data_.U32(size_t(at));
            const uint16_t function = data_.U16(size_t(at) + 4);
            // Example: a size of 5 words is a 10-byte record with 4 bytes of parameters.
            const size_t size = words * 2;
            if (size < 6 || !data_.Has(size_t(at), size)) break; // checked when loading
            PlayWmfRecord(function, data_.Sub(size_t(at) + 6, size - 6));
            // Sizes of at least 6 bytes, or 8 for EMF, guarantee each step moves forward.
            at += qsizetype(size);
        } else {
            // An EMF record holds its type and byte size, then data; the handler is given the
            // whole record, so its offsets count from the type field.
            const uint32_t type = data_.U32(size_t(at));
            const size_t size = data_.U32(size_t(at) + 4);
            if (size < 8 || !data_.Has(size_t(at), size)) break;
            PlayEmfRecord(type, data_.Sub(size_t(at), size));
            at += qsizetype(size);
        }
    }
}

// ---- Mapping ---------------------------------------------------------------------------------

void Player::UpdateTransform() {
    xfDirty_ = false;
    // Measuring keeps logical units as they are, with only the world transform for an EMF, so the
    // bounds come out in the file's own units.
    if (Measuring()) {
        xf_ = layout_.kind == TMetafile::Kind::Emf ? dc_.world : QTransform();
        return;
    }
    // A zero extent maps with scale 1 rather than dividing by zero.
    auto ratio = [](double num, double den) { return den != 0 ? num / den : 1.0; };
    if (layout_.kind == TMetafile::Kind::Wmf) {
        // The window fills the target; the metafile does not choose where it is drawn.
        double sx = ratio(target_.width(), dc_.windowExt.x());
        double sy = ratio(target_.height(), dc_.windowExt.y());
        // Isotropic mode gives both axes the smaller scale, each keeping its sign. Example: scales
        // 2 and -3 become 2 and -2.
        if (dc_.mapMode == MM_ISOTROPIC) {
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        // Window origin to zero, scale, then out to the target's corner; WMF viewport records take
        // no part.
        xf_ = QTransform::fromTranslate(-dc_.windowOrg.x(), -dc_.windowOrg.y()) *
              QTransform::fromScale(sx, sy) *
              QTransform::fromTranslate(target_.left(), target_.top());
        return;
    }
    // An EMF maps window to viewport in reference pixels; placeXf_ then takes those pixels to the
    // target.
    double sx = ratio(dc_.viewportExt.x(), dc_.windowExt.x());
    double sy = ratio(dc_.viewportExt.y(), dc_.windowExt.y());
    if (dc_.mapMode == MM_ISOTROPIC) {
        const double s = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(s, sx);
        sy = std::copysign(s, sy);
    }
    const QTransform page = QTransform::fromTranslate(-dc_.windowOrg.x(), -dc_.windowOrg.y()) *
                            QTransform::fromScale(sx, sy) *
                            QTransform::fromTranslate(dc_.viewportOrg.x(), dc_.viewportOrg.y());
    // QTransform composes left to right: world first, then page, then placement.
    xf_ = dc_.world * page * placeXf_;
    // Extents and transforms of a damaged file can overflow; such a mapping draws nothing.
    const double m[] = {xf_.m11(), xf_.m12(), xf_.m21(), xf_.m22(), xf_.dx(), xf_.dy()};
    for (double v : m)
        if (!std::isfinite(v) || std::abs(v) > 1e12) {
            // An all-zero matrix maps everything to one point, so later drawing covers nothing.
            xf_ = QTransform(0, 0, 0, 0, 0, 0);
            break;
        }
}

void Player::SetMapMode(int mode) {
    // Out-of-range modes are ignored and keep the current mapping.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return;
    dc_.mapMode = mode;
    xfDirty_ = true;
    // Fixed modes set both extents from the reference device's size; the two free modes
    // start from whatever the previous mode left.
    const double pxPerMMx = layout_.pixelsPerMM.width(), pxPerMMy = layout_.pixelsPerMM.height();
    double unitsPerMM = 0;
    switch (mode) {
    case MM_TEXT:
        // One logical unit is one reference pixel.
        dc_.windowExt = dc_.viewportExt = QPointF(1, 1);
        return;
    case MM_LOMETRIC:
        unitsPerMM = 10;
        break;
    case MM_HIMETRIC:
        unitsPerMM = 100;
        break;
    case MM_LOENGLISH:
        unitsPerMM = 100 / 25.4;
        break;
    case MM_HIENGLISH:
        unitsPerMM = 1000 / 25.4;
        break;
    case MM_TWIPS:
        unitsPerMM = 1440 / 25.4;
        break;
    default:
        return; // the two free modes start from the extents the previous mode left
    }
    // Example: MM_LOMETRIC at 3.78 pixels per mm gives a window of 10 by 10 and a viewport of 3.78
    // by -3.78: ten units to the millimetre, y running upward.
    dc_.windowExt = QPointF(unitsPerMM, unitsPerMM);
    dc_.viewportExt = QPointF(pxPerMMx, -pxPerMMy);
}

std::optional<QRectF> Player::FigureRect(double l, double t, double r, double b) {
    // A turned mapping cannot give a rectangle; callers then map the logical figure instead.
    if (!AxisAligned()) return std::nullopt;
    QRectF d = QRectF(Map(l, t), Map(r, b)).normalized();
    // The right and bottom edges are left out by shrinking up to one device pixel. Example: 10,10
    // to 20,20 at scale 1 becomes a 9 by 9 rectangle at 10,10. Measuring keeps the full size.
    if (!Measuring()) d.adjust(0, 0, -std::min(1.0, d.width()), -std::min(1.0, d.height()));
    return d;
}

QPainterPath Player::LogicalRectToDevice(double l, double t, double r, double b) {
    if (AxisAligned()) return RectPath(QRectF(Map(l, t), Map(r, b)).normalized());
    // A turned mapping gives a four-cornered polygon in place of a rectangle.
    QPainterPath p;
    p.addPolygon(Xf().map(QPolygonF(QRectF(QPointF(l, t), QPointF(r, b)))));
    return p;
}

// ---- Objects --------------------------------------------------------------------------------

void Player::AddObject(GdiObject object) {
    // A new object takes the lowest free slot, as GDI's handle table gives it.
    for (GdiObject& slot : objects_)
        if (std::holds_alternative<std::monostate>(slot)) {
            slot = std::move(object);
            return;
        }
    // With the table at MaxObjects the object is dropped.
    if (objects_.size() < MaxObjects) objects_.push_back(std::move(object));
}

void Player::PutObject(size_t index, GdiObject object) {
    if (index == 0 || index >= MaxObjects) return; // slot 0 is the metafile itself
    // EMF records name their slot, and the table grows to reach it, so a handle past the header's
    // count still works.
    if (index >= objects_.size()) objects_.resize(index + 1);
    objects_[index] = std::move(object);
}

void Player::SelectObject(uint32_t index, bool stock) {
    if (stock) {
        // Stock objects carry the top bit; the low 31 bits pick one. Example: 0x80000005 is stock
        // index 5, the null brush.
        const int i = static_cast<int>(index & 0x7FFFFFFF);
        // 0 to 5 are brushes, 6 to 8 pens, 10 to 17 fonts except 15; 18 and 19 select the white
        // brush and black pen.
        if (i <= 5)
            dc_.brush = StockBrush(i);
        else if (i <= 8)
            dc_.pen = StockPen(i);
        else if (i >= 10 && i <= 17 && i != 15)
            dc_.font = StockFont(i);
        else if (i == 18)
            dc_.brush = StockBrush(0);
        else if (i == 19)
            dc_.pen = StockPen(7);
        return;
    }
    // Handles past the table select nothing; so do empty slots, which match none of the kinds
    // below.
    if (index >= objects_.size()) return;
    const GdiObject& o = objects_[index];
    if (auto p = std::get_if<std::shared_ptr<const PenObj>>(&o))
        dc_.pen = *p;
    else if (auto b = std::get_if<std::shared_ptr<const BrushObj>>(&o))
        dc_.brush = *b;
    else if (auto f = std::get_if<std::shared_ptr<const FontObj>>(&o))
        dc_.font = *f;
    else if (auto g = std::get_if<std::shared_ptr<const RegionObj>>(&o)) {
        // A WMF selects a region as its clip.
        CombineClip(Xf().map((*g)->path), RGN_COPY);
    } else if (auto pal = std::get_if<std::shared_ptr<PaletteObj>>(&o)) {
        dc_.palette = *pal;
    }
}

void Player::DeleteObject(size_t index) {
    // Emptying the slot lets the next AddObject reuse it; a selected object stays in use through
    // the DC's shared pointer.
    if (index < objects_.size()) objects_[index] = GdiObject();
}

QColor Player::Color(uint32_t colorRef) const {
    // A top byte of 1 marks a palette index in the low 16 bits; an index past the selected palette
    // gives black.
    if ((colorRef >> 24) == 1) { // PALETTEINDEX
        const QVector<QColor> pal = Palette();
        const int i = colorRef & 0xFFFF;
        return i < pal.size() ? pal[i] : QColor(Qt::black);
    }
    return ColorOf(colorRef);
}

// ---- Drawing --------------------------------------------------------------------------------

void Player::ApplyClip() {
    // Measuring never clips. Otherwise the painter's clip is replaced, not intersected, so it is
    // always baseClip_ with the current DC clip.
    if (!clipDirty_ || Measuring()) return;
    clipDirty_ = false;
    painter_->setClipPath(dc_.clip ? baseClip_.intersected(*dc_.clip) : baseClip_);
}

void Player::ApplyRop2() {
    QPainter::CompositionMode m = QPainter::CompositionMode_SourceOver;
    // Vector devices keep SourceOver for every mode. R2_BLACK, R2_WHITE and R2_COPYPEN also draw
    // with SourceOver, their colours set by DevicePen and FillBrush.
    if (!vector_) {
        switch (dc_.rop2) {
        case R2_NOT:
            m = QPainter::RasterOp_NotDestination;
            break;
        case R2_NOTCOPYPEN:
            m = QPainter::RasterOp_NotSource;
            break;
        case R2_MERGEPENNOT:
            m = QPainter::RasterOp_SourceOrNotDestination;
            break;
        case R2_MASKPENNOT:
            m = QPainter::RasterOp_SourceAndNotDestination;
            break;
        case R2_MERGENOTPEN:
            m = QPainter::RasterOp_NotSourceOrDestination;
            break;
        case R2_MASKNOTPEN:
            m = QPainter::RasterOp_NotSourceAndDestination;
            break;
        case R2_MERGEPEN:
            m = QPainter::RasterOp_SourceOrDestination;
            break;
        case R2_NOTMERGEPEN:
            m = QPainter::RasterOp_NotSourceAndNotDestination;
            break;
        case R2_MASKPEN:
            m = QPainter::RasterOp_SourceAndDestination;
            break;
        case R2_NOTMASKPEN:
            m = QPainter::RasterOp_NotSourceOrNotDestination;
            break;
        case R2_XORPEN:
            m = QPainter::RasterOp_SourceXorDestination;
            break;
        case R2_NOTXORPEN:
            m = QPainter::RasterOp_NotSourceXorDestination;
            break;
        default:
            break;
        }
    }
    painter_->setCompositionMode(m);
}

QBrush Player::FillBrush(const BrushObj& b, QColor* background) {
    *background = QColor();
    QColor color = b.color;
    // R2_BLACK and R2_WHITE replace the colour, as DevicePen does for the pen.
    if (dc_.rop2 == R2_BLACK) color = Qt::black;
    if (dc_.rop2 == R2_WHITE) color = Qt::white;
    switch (b.style) {
    case BS_NULL:
        return Qt::NoBrush;
    case BS_HATCHED: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
        // The gaps of a hatch are painted in the background colour only in opaque mode; FillDevice
        // lays that colour down first.
        if (dc_.bkMode == OPAQUE_MODE) *background = dc_.bkColor;
        return QBrush(color, b.hatch >= 0 && b.hatch <= 5 ? hatches[b.hatch] : Qt::HorPattern);
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        // A pattern that did not decode fills with the brush colour.
        if (b.pattern.isNull()) return QBrush(color);
        QImage tile = b.pattern;
        // A monochrome pattern takes its two colours from the DC when it is used, so later text
        // and background colour changes apply to it.
        if (b.mono) {
            tile = tile.convertToFormat(QImage::Format_Mono);
            tile.setColorCount(2);
            tile.setColor(0, dc_.textColor.rgb());
            tile.setColor(1, dc_.bkColor.rgb());
        }
        QBrush brush(tile);
        return brush;
    }
    default:
        return QBrush(color);
    }
}

void Player::FillDevice(const QPainterPath& path, const BrushObj* brushObj) {
    if (Measuring()) {
        // Measuring counts the area whatever the brush.
        Include(path.boundingRect());
        return;
    }
    const BrushObj& b = brushObj ? *brushObj : *dc_.brush;
    QColor background;
    const QBrush brush = FillBrush(b, &background);
    // A null brush and R2_NOP draw nothing.
    if (brush.style() == Qt::NoBrush || Skip()) return;
    ApplyClip();
    ApplyRop2();
    painter_->setPen(Qt::NoPen);
    // The logical brush origin is mapped to the device so patterns line up the same way at any
    // scale.
    painter_->setBrushOrigin(Map(dc_.brushOrg.x(), dc_.brushOrg.y()));
    // Opaque hatches: the background colour first, then the hatch over it.
    if (background.isValid()) {
        painter_->setBrush(background);
        painter_->drawPath(path);
    }
    painter_->setBrush(brush);
    painter_->drawPath(path);
}

QPen Player::DevicePen() {
    const PenObj& p = *dc_.pen;
    QColor color = p.color;
    if (dc_.rop2 == R2_BLACK) color = Qt::black;
    if (dc_.rop2 == R2_WHITE) color = Qt::white;
    const int style = p.style & PS_STYLE_MASK;
    // The logical width in device pixels. Example: width 2 at scale 3 is 6.
    const double width = p.width * Scale();
    QPen pen(color);
    // Width 0, and anything under 1.5 device pixels, becomes Qt's cosmetic one-pixel pen; the
    // negated comparison also sends a NaN width here.
    if (p.width <= 0 || !(width >= 1.5)) {
        pen.setWidth(0); // one device pixel at any resolution
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // Qt counts dashes in pen widths and a cosmetic pen counts as width 1, so these patterns
        // are in device pixels. Example: PS_DASH is 18 on and 6 off.
        switch (style) {
        case PS_DASH:
            pen.setDashPattern({18, 6});
            break;
        case PS_DOT:
        case PS_ALTERNATE:
            pen.setDashPattern({3, 3});
            break;
        case PS_DASHDOT:
            pen.setDashPattern({9, 6, 3, 6});
            break;
        case PS_DASHDOTDOT:
            pen.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        case PS_USERSTYLE:
            if (!p.dashes.isEmpty()) pen.setDashPattern(p.dashes);
            break;
        default:
            break;
        }
        return pen;
    }
    pen.setWidthF(std::min(width, 30000.0)); // Qt takes no wider pen; no page needs one
    // Wide pens take round ends and joins unless the style word asks for others.
    switch (p.style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case PS_ENDCAP_FLAT:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (p.style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case PS_JOIN_MITER:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    }
    // Wide pens are solid unless made as geometric pens with a style of their own.
    if (p.style & PS_GEOMETRIC) {
        switch (style) {
        case PS_DASH:
            pen.setStyle(Qt::DashLine);
            break;
        case PS_DOT:
            pen.setStyle(Qt::DotLine);
            break;
        case PS_DASHDOT:
            pen.setStyle(Qt::DashDotLine);
            break;
        case PS_DASHDOTDOT:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        case PS_USERSTYLE:
            if (!p.dashes.isEmpty()) pen.setDashPattern(p.dashes);
            break;
        default:
            break;
        }
    }
    return pen;
}

void Player::StrokeDevice(const QPainterPath& path) {
    // A null pen is neither drawn nor measured.
    if ((dc_.pen->style & PS_STYLE_MASK) == PS_NULL) return;
    if (Measuring()) {
        Include(path.boundingRect());
        return;
    }
    if (Skip()) return;
    ApplyClip();
    ApplyRop2();
    painter_->setPen(DevicePen());
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(path);
}

void Player::Figure(const QPainterPath& device, bool fill) {
    // Inside a path bracket figures are only recorded; the fill and outline wait for the path
    // records.
    if (inPath_) {
        path_.addPath(device);
        return;
    }
    if (fill) {
        QPainterPath filled = device;
        // WINDING fills by winding, anything else by odd-even, as ALTERNATE does.
        filled.setFillRule(dc_.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        FillDevice(filled);
    }
    // The outline is drawn after the fill so it stays on top.
    StrokeDevice(device);
}

void Player::Line(const QPainterPath& device) {
    if (inPath_) {
        path_.addPath(device);
        return;
    }
    StrokeDevice(device);
}

void Player::MoveTo(double x, double y) {
    dc_.pos = QPointF(x, y);
    // In a path a move starts a new subpath.
    if (inPath_) path_.moveTo(Map(x, y));
}

void Player::LineTo(double x, double y) {
    const QPointF to = Map(x, y);
    if (inPath_) {
        // A path with no element yet starts at the current position, so the first LineTo after
        // BEGINPATH is not lost.
        if (path_.elementCount() == 0) path_.moveTo(Map(dc_.pos.x(), dc_.pos.y()));
        path_.lineTo(to);
    } else {
        QPainterPath p(Map(dc_.pos.x(), dc_.pos.y()));
        p.lineTo(to);
        StrokeDevice(p);
    }
    // The position stays logical, so later mapping changes apply to it.
    dc_.pos = QPointF(x, y);
}

void Player::Polyline(const QVector<QPointF>& points, bool fromCurrent) {
    if (points.isEmpty()) return;
    const QTransform& t = Xf();
    if (inPath_) {
        // A plain polyline starts its own subpath; a -To polyline carries on from the current
        // position.
        if (!fromCurrent)
            path_.moveTo(t.map(points[0]));
        else if (path_.elementCount() == 0)
            path_.moveTo(t.map(dc_.pos));
        for (qsizetype i = fromCurrent ? 0 : 1; i < points.size(); ++i)
            path_.lineTo(t.map(points[i]));
    } else {
        // Example: PolylineTo with points A and B from position P strokes P, A, B and leaves the
        // position at B.
        QPainterPath p(t.map(fromCurrent ? dc_.pos : points[0]));
        for (qsizetype i = fromCurrent ? 0 : 1; i < points.size(); ++i)
            p.lineTo(t.map(points[i]));
        StrokeDevice(p);
    }
    if (fromCurrent) dc_.pos = points.last();
}

void Player::Polygon(const QVector<QPointF>& points) {
    // One point makes no polygon.
    if (points.size() < 2) return;
    QPainterPath p;
    p.addPolygon(Xf().map(QPolygonF(points)));
    p.closeSubpath();
    Figure(p, true);
}

// All polygons go into one path so the fill rule decides their overlaps together.
void Player::PolyPolygon(const QVector<QVector<QPointF>>& polygons) {
    QPainterPath p;
    for (const QVector<QPointF>& poly : polygons) {
        if (poly.size() < 2) continue;
        p.addPolygon(Xf().map(QPolygonF(poly)));
        p.closeSubpath();
    }
    if (!p.isEmpty()) Figure(p, true);
}

void Player::PolyBezier(const QVector<QPointF>& points, bool fromCurrent) {
    const QTransform& t = Xf();
    qsizetype i = 0;
    QPainterPath p;
    if (fromCurrent) {
        p.moveTo(t.map(dc_.pos));
    } else {
        if (points.isEmpty()) return;
        p.moveTo(t.map(points[0]));
        i = 1;
    }
    // Each curve takes three points: two controls and an end. Example: seven points from the
    // current position draw two curves, and the seventh is not used.
    for (; i + 2 < points.size(); i += 3)
        p.cubicTo(t.map(points[i]), t.map(points[i + 1]), t.map(points[i + 2]));
    // The position moves to the end of the last whole curve. Example: seven points give index (7 /
    // 3) * 3 - 1 = 5.
    if (fromCurrent && points.size() >= 3) dc_.pos = points[(points.size() / 3) * 3 - 1];
    if (inPath_) {
        // A fresh path, or a plain PolyBezier, adds the curves as their own figure.
        if (!fromCurrent || path_.elementCount() == 0) {
            path_.addPath(p);
        } else {
            // Continue the figure being recorded instead of starting a new one.
            for (int e = 1; e < p.elementCount(); e += 3)
                path_.cubicTo(p.elementAt(e), p.elementAt(e + 1), p.elementAt(e + 2));
        }
        return;
    }
    StrokeDevice(p);
}

void Player::Rectangle(double l, double t, double r, double b) {
    QPainterPath p;
    if (auto d = FigureRect(l, t, r, b))
        p.addRect(*d);
    else
        p = LogicalRectToDevice(l, t, r, b);
    p.closeSubpath();
    Figure(p, true);
}

void Player::RoundRect(double l, double t, double r, double b, double w, double h) {
    QPainterPath p;
    if (auto d = FigureRect(l, t, r, b)) {
        // The corner ellipse's width and height become device radii, each capped at half the side.
        // Example: w = 20 at an x scale of 2 gives a radius of 20.
        const double rx = std::abs(w * Xf().m11()) / 2, ry = std::abs(h * Xf().m22()) / 2;
        p.addRoundedRect(*d, std::min(rx, d->width() / 2), std::min(ry, d->height() / 2));
    } else {
        // Under a turned mapping the rounded rectangle is built in logical units and mapped whole.
        QPainterPath logical;
        const QRectF lr = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
        logical.addRoundedRect(lr, std::min(std::abs(w) / 2, lr.width() / 2),
                               std::min(std::abs(h) / 2, lr.height() / 2));
        p = Xf().map(logical);
    }
    Figure(p, true);
}

void Player::Ellipse(double l, double t, double r, double b) {
    QPainterPath p;
    if (auto d = FigureRect(l, t, r, b)) {
        p.addEllipse(*d);
    } else {
        QPainterPath logical;
        logical.addEllipse(QRectF(QPointF(l, t), QPointF(r, b)).normalized());
        p = Xf().map(logical);
    }
    Figure(p, true);
}

void Player::ArcFigure(ArcKind kind, double l, double t, double r, double b, double xs, double ys,
                       double xe, double ye) {
    // Built in logical units and mapped, so a turned or mirrored mapping turns it too; the
    // direction is the logical one, which a mirroring mapping reverses on the device.
    const QRectF box = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
    // A box with no width or height draws nothing.
    if (box.width() <= 0 || box.height() <= 0) return;
    const QPointF c = box.center();
    const double rx = box.width() / 2, ry = box.height() / 2;
    // Angles are taken on the ellipse scaled to a circle, y negated so a point above the centre
    // (smaller y) gets 90 degrees, as Qt counts them.
    auto angle = [&](double x, double y) {
        return qRadiansToDegrees(std::atan2(-(y - c.y()) / ry, (x - c.x()) / rx));
    };
    const double a1 = angle(xs, ys), a2 = angle(xe, ye);
    double sweep = a2 - a1;
    const bool clockwise = dc_.arcDirection == AD_CLOCKWISE;
    // Counter-clockwise sweeps are made positive and clockwise ones negative; equal start and end
    // give a full turn. Example: a1 = 90 and a2 = 0 counter-clockwise give 270.
    if (!clockwise) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    QPainterPath logical;
    // A pie runs from the centre, along the arc and back.
    if (kind == Pie) {
        logical.moveTo(c);
        logical.arcTo(box, a1, sweep);
        logical.closeSubpath();
    } else {
        // arcMoveTo starts the subpath on the arc itself, so arcs and chords have no line from the
        // centre; a chord closes with a straight line.
        logical.arcMoveTo(box, a1);
        logical.arcTo(box, a1, sweep);
        if (kind == Chord) logical.closeSubpath();
    }
    QPainterPath device = Xf().map(logical);
    // ArcTo draws a line from the current position to the arc's start, then the arc, and leaves
    // the position at the arc's end.
    if (kind == ArcTo) {
        const QPointF start = device.elementCount() ? QPointF(device.elementAt(0)) : QPointF();
        QPainterPath p(Map(dc_.pos.x(), dc_.pos.y()));
        p.lineTo(start);
        p.connectPath(device);
        device = p;
        // The arc's end in logical units, taken before mapping.
        QPointF end = logical.currentPosition();
        dc_.pos = end;
        if (inPath_) {
            if (path_.elementCount() == 0) path_.moveTo(device.elementAt(0));
            path_.connectPath(device);
            return;
        }
        StrokeDevice(device);
        return;
    }
    // A plain arc is only stroked; pies and chords are filled and outlined.
    if (kind == Arc)
        Line(device);
    else
        Figure(device, true);
}

void Player::AngleArc(double x, double y, double radius, double start, double sweep) {
    const QRectF box(x - radius, y - radius, 2 * radius, 2 * radius);
    QPainterPath logical(dc_.pos);
    QPainterPath arc;
    // A scratch path finds where the arc starts, for the line that joins it to the current
    // position.
    arc.arcMoveTo(box, start);
    logical.lineTo(arc.currentPosition());
    logical.arcTo(box, start, sweep);
    // The position ends at the arc's end, in logical units.
    dc_.pos = logical.currentPosition();
    const QPainterPath device = Xf().map(logical);
    if (inPath_) {
        if (path_.elementCount() == 0) path_.moveTo(device.elementAt(0));
        path_.connectPath(device);
        return;
    }
    StrokeDevice(device);
}

void Player::SetPixel(double x, double y, QColor color) {
    const QPointF p = Map(x, y);
    // The pixel under the mapped point. Example: 3.7, 2.2 fills the pixel at 3, 2.
    const QRectF pixel(std::floor(p.x()), std::floor(p.y()), 1, 1);
    if (Measuring()) {
        Include(pixel);
        return;
    }
    ApplyClip();
    // SetPixel ignores the DC's raster operation, R2_NOP included.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->fillRect(pixel, color);
}

void Player::PatBlt(double x, double y, double w, double h, uint32_t rop) {
    QPainterPath area;
    if (AxisAligned())
        area = RectPath(QRectF(Map(x, y), Map(x + w, y + h)).normalized());
    else
        area = LogicalRectToDevice(x, y, x + w, y + h);
    if (Measuring()) {
        Include(area.boundingRect());
        return;
    }
    ApplyClip();
    painter_->setPen(Qt::NoPen);
    // BLACKNESS, WHITENESS and DSTINVERT ignore the brush; the rest paint with the selected brush.
    switch (rop) {
    case ROP_BLACKNESS:
    case ROP_WHITENESS:
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_->setBrush(rop == ROP_BLACKNESS ? Qt::black : Qt::white);
        painter_->drawPath(area);
        return;
    case ROP_DSTINVERT:
        // A vector device cannot invert what lies beneath, so the record is dropped there.
        if (vector_) return;
        painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
        painter_->setBrush(Qt::black);
        painter_->drawPath(area);
        return;
    default:
        break;
    }
    QColor background;
    const QBrush brush = FillBrush(*dc_.brush, &background);
    if (brush.style() == Qt::NoBrush) return;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Only PATCOPY, PATINVERT and PATAND draw.
    if (rop == ROP_PATINVERT)
        mode = QPainter::RasterOp_SourceXorDestination;
    else if (rop == ROP_PATAND)
        mode = QPainter::RasterOp_SourceAndDestination;
    else if (rop != ROP_PATCOPY)
        return; // leaves the destination alone, or is not one we draw
    // A vector device cannot combine with what lies beneath.
    if (vector_ && mode != QPainter::CompositionMode_SourceOver) return;
    painter_->setCompositionMode(mode);
    painter_->setBrushOrigin(Map(dc_.brushOrg.x(), dc_.brushOrg.y()));
    if (background.isValid()) {
        painter_->setBrush(background);
        painter_->drawPath(area);
    }
    painter_->setBrush(brush);
    painter_->drawPath(area);
}

void Player::FillRegion(const QPainterPath& logical, const BrushObj& brush) {
    FillDevice(Xf().map(logical), &brush);
}

void Player::FrameRegion(const QPainterPath& logical, const BrushObj& brush, double w, double h) {
    // The frame is the region less the region shrunk by the frame's width and height.
    const QPainterPath device = Xf().map(logical);
    // The frame's width and height in device pixels, at least one. Example: w = 2 at an x scale of
    // 3 gives 6.
    const double dw = std::max(1.0, std::abs(w * Xf().m11()));
    const double dh = std::max(1.0, std::abs(h * Xf().m22()));
    QPainterPath inner;
    // Each piece's box shrunk by the frame is cut out; a piece no larger than twice the frame has
    // no hole and is filled whole.
    for (const QPolygonF& poly : device.toFillPolygons()) {
        const QRectF r = poly.boundingRect().adjusted(dw, dh, -dw, -dh);
        if (r.width() > 0 && r.height() > 0) inner.addRect(r);
    }
    FillDevice(device.subtracted(inner), &brush);
}

void Player::InvertRegion(const QPainterPath& logical) {
    const QPainterPath device = Xf().map(logical);
    if (Measuring()) {
        Include(device.boundingRect());
        return;
    }
    // Dropped on vector devices, which cannot invert what lies beneath.
    if (vector_) return;
    ApplyClip();
    painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(Qt::black);
    painter_->drawPath(device);
}

void Player::DrawBitmap(QImage image, const QRectF& source, double x, double y, double w, double h,
                        uint32_t rop, bool mono, double opacity) {
    if (image.isNull()) return;
    if (mono) {
        // A monochrome bitmap on a colour device: 0 bits in the text colour, 1 in the
        // background colour.
        image = image.convertToFormat(QImage::Format_Mono);
        image.setColorCount(2);
        image.setColor(0, dc_.textColor.rgb());
        image.setColor(1, dc_.bkColor.rgb());
    }
    // The source rectangle is clipped to the image; nothing left means nothing drawn.
    const QRectF src = source.normalized().intersected(QRectF(image.rect()));
    if (src.isEmpty()) return;
    const QPointF p1 = Map(x, y), p2 = Map(x + w, y + h);
    if (Measuring()) {
        Include(QRectF(p1, p2).normalized());
        return;
    }
    // NOTSRCCOPY inverts the pixels and then copies, which works on vector devices too.
    if (rop == ROP_NOTSRCCOPY) {
        image = image.convertToFormat(QImage::Format_RGB32);
        image.invertPixels();
        rop = ROP_SRCCOPY;
    }
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // Each source operation maps to the Qt raster operation of the same logic; any other copies.
    if (!vector_) {
        switch (rop) {
        case ROP_SRCCOPY:
            break;
        case ROP_SRCAND:
            mode = QPainter::RasterOp_SourceAndDestination;
            break;
        case ROP_SRCPAINT:
            mode = QPainter::RasterOp_SourceOrDestination;
            break;
        case ROP_SRCINVERT:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        case ROP_SRCERASE:
            mode = QPainter::RasterOp_SourceAndNotDestination;
            break;
        case ROP_NOTSRCERASE:
            mode = QPainter::RasterOp_NotSourceAndNotDestination;
            break;
        case ROP_MERGEPAINT:
            mode = QPainter::RasterOp_NotSourceOrDestination;
            break;
        default:
            break;
        }
        // The image is made opaque before a raster operation, so alpha takes no part in the
        // combination.
        if (mode != QPainter::CompositionMode_SourceOver)
            image = image.convertToFormat(QImage::Format_RGB32);
    } else if (rop == ROP_SRCAND || rop == ROP_SRCINVERT || rop == ROP_SRCERASE) {
        // Masks for transparency tricks; on paper only the picture itself can be drawn.
        if (rop != ROP_SRCINVERT) return;
    }
    ApplyClip();
    painter_->setCompositionMode(mode);
    // Smooth scaling only in HALFTONE mode; other modes scale without smoothing.
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, dc_.stretchMode == HALFTONE);
    // The caller's opacity is multiplied by the record's and put back afterwards.
    const double oldOpacity = painter_->opacity();
    painter_->setOpacity(oldOpacity * opacity);
    if (AxisAligned()) {
        // Mirrored when the destination runs the other way.
        QImage shown = image.copy(src.toAlignedRect());
        // Example: a negative destination width maps p2 left of p1, so the copy is mirrored left
        // to right.
        const bool flipX = p2.x() < p1.x(), flipY = p2.y() < p1.y();
        if (flipX || flipY) shown = shown.mirrored(flipX, flipY);
        painter_->drawImage(QRectF(p1, p2).normalized(), shown);
    } else {
        // A turned mapping draws through the painter's transform, so the image turns with it.
        painter_->save();
        painter_->setTransform(Xf(), true);
        painter_->drawImage(QRectF(x, y, w, h), image, src);
        painter_->restore();
    }
    painter_->setOpacity(oldOpacity);
}

// ---- Text -----------------------------------------------------------------------------------

void Player::TextOut(double x, double y, const QString& codes, const QVector<double>& dx,
                     int options, const std::optional<QRectF>& rect, bool dxIsDevice) {
    const FontObj& f = *dc_.font;
    const QTransform& t = Xf();
    // TA_UPDATECP draws at the current position and ignores the record's x and y.
    const bool updateCp = dc_.textAlign & TA_UPDATECP;
    const QPointF refLogical = updateCp ? dc_.pos : QPointF(x, y);
    const QPointF ref = t.map(refLogical);
    // The device's unit vectors of the logical axes: their lengths scale the font.
    const QLineF xAxis = t.map(QLineF(0, 0, 1, 0));
    const QLineF yAxis = t.map(QLineF(0, 0, 0, 1));
    const double sx = xAxis.length(), sy = yAxis.length();
    double dpiScale = 1.0;
    // Stock fonts are sized in 96-per-inch screen pixels, scaled to the device's DPI. Example: 16
    // pixels on a 300 DPI printer is 50.
    if (painter_ && painter_->device()) dpiScale = painter_->device()->logicalDpiY() / 96.0;
    // Logical heights scale by the y axis's length; a negative height is taken as the em height.
    double height = f.stock ? f.height * dpiScale : std::abs(double(f.height)) * sy;

    QFont font(f.face.isEmpty() ? QStringLiteral("MS Sans Serif") : f.face);
    font.setStyleStrategy(QFont::PreferMatch);
    // Hinting and kerning are off so the run's width follows the pixel size alone.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // Weight 0 means 400; others are clamped to Qt's 1 to 1000.
    font.setWeight(QFont::Weight(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    if (f.height > 0 && !f.stock) {
        // A positive height is the cell height: the em is that much smaller.
        QFont probe(font);
        // Measured at 100 pixels for the ratio of em to cell. Example: ascent 90 plus descent 22
        // is a cell of 112, so a cell height of 56 becomes an em of 50.
        probe.setPixelSize(100);
        const QFontMetricsF m(SymbolFonts::DisplayFont(probe));
        const double cell = m.ascent() + m.descent();
        if (cell > 0) height = height * 100 / cell;
    }
    if (f.height == 0 && !f.stock) height = 12 * sy; // a font without a height: about 9 points
    // Sizes under 0.05 pixels or over 1e5, and NaN, draw and measure nothing.
    if (!(height > 0.05) || height > 1e5) return;
    // Fonts take whole pixel sizes; extra stretches the drawing to make up the fraction. Example:
    // height 12.6 gives 13 pixels and extra of about 0.969.
    const int pixels = std::max(1, static_cast<int>(std::lround(height)));
    const double extra = height / pixels; // what the whole-pixel size leaves out
    font.setPixelSize(pixels);
    QPaintDevice* device = painter_ ? painter_->device() : nullptr;
    const bool symbolCodes = IsSymbolFace(f.face);
    // The Symbol font here has no proper pictures for these characters: a serif face like
    // Symbol's own draws them.
    if (symbolCodes)
        font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    const QString text = symbolCodes ? SymbolCodesToUnicode(codes) : codes;
    const TTextRun run(font, text, device);
    double stretch = 1.0;
    // A nonzero width is the average character width wanted; stretch scales the run along the text
    // to match. Example: width 8 at sx 1 on a font averaging 10 pixels, extra 1, gives 0.8.
    if (f.width != 0 && !f.stock) {
        const QFontMetricsF m(SymbolFonts::DisplayFont(font));
        const double average = m.averageCharWidth();
        if (average > 0) stretch = std::abs(double(f.width)) * sx / (average * extra);
        // Absurd or NaN ratios fall back to no stretch.
        if (!(stretch > 0.01 && stretch < 100)) stretch = 1.0;
    }
    const double hScale = stretch * extra; // device pixels per font pixel along the text
    // The advance of each character in device pixels.
    const qsizetype n = text.size();
    QVector<double> advances;
    double width = 0;
    // Given advances, logical unless dxIsDevice, set each character's step and the width;
    // characters beyond the list advance 0.
    if (!dx.isEmpty()) {
        for (qsizetype i = 0; i < n; ++i) {
            const double a = i < dx.size() ? dx[i] * (dxIsDevice ? 1.0 : sx) : 0.0;
            advances.append(a);
            width += a;
        }
    } else {
        // Without advances the width is the run's width scaled, plus the extra spacing once per
        // character.
        width = run.Width() * hScale + dc_.charExtra * sx * n;
    }
    const double ascent = run.Ascent() * extra, cellHeight = run.Height() * extra;
    double xOffset = 0;
    // Right and centre alignment move the run left by all or half its width from the reference
    // point.
    switch (dc_.textAlign & TA_HMASK) {
    case TA_RIGHT:
        xOffset = -width;
        break;
    case TA_CENTER:
        xOffset = -width / 2;
        break;
    default:
        break;
    }
    // By default the reference point is the cell's top, so the baseline sits ascent below it;
    // TA_BOTTOM puts the cell's bottom there.
    double baseline = ascent;
    switch (dc_.textAlign & TA_VMASK) {
    case TA_BASELINE:
        baseline = 0;
        break;
    case TA_BOTTOM:
        baseline = ascent - cellHeight;
        break;
    default:
        break;
    }
    // Escapement turns the line counter-clockwise as seen, whichever way the mapping runs;
    // only a turning (world) transform turns it further.
    double angle = f.escapement / 10.0;
    if (!AxisAligned()) {
        // Under a turned mapping the x axis's device direction adds to the angle; a mirroring
        // mapping has its dx negated first.
        const double dxAxis = t.determinant() < 0 ? -xAxis.dx() : xAxis.dx();
        angle += qRadiansToDegrees(std::atan2(-xAxis.dy(), dxAxis));
    }
    // The position moves by the width in logical units: right for left-aligned text, left for
    // right-aligned, not at all for centred. Example: width 60 at sx 2 moves it 30.
    if (updateCp) {
        const double back = sx > 0 ? width / sx : 0;
        double x = refLogical.x();
        switch (dc_.textAlign & TA_HMASK) {
        case TA_RIGHT:
            x -= back;
            break;
        case TA_CENTER:
            break;
        default:
            x += back;
            break;
        }
        dc_.pos = QPointF(x, refLogical.y());
    }
    QTransform line;
    // The line's frame: origin at the reference point, turned by -angle because Qt's positive
    // rotation turns clockwise on a y-down device.
    line.translate(ref.x(), ref.y());
    line.rotate(-angle);
    // The cell spans the text's width and the font's height around the baseline; measuring takes
    // its turned bounds.
    const QRectF cell(xOffset, baseline - ascent, width, cellHeight);
    if (Measuring()) {
        Include(line.mapRect(cell));
        return;
    }
    if (Skip()) return;
    ApplyClip();
    painter_->save();
    // Text ignores the raster operation and draws over what lies beneath.
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    std::optional<QPainterPath> rectDevice;
    if (rect)
        rectDevice = LogicalRectToDevice(rect->left(), rect->top(), rect->right(), rect->bottom());
    // ETO_OPAQUE fills the rectangle with the background colour before the text.
    if ((options & ETO_OPAQUE) && rectDevice) {
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(dc_.bkColor);
        painter_->drawPath(*rectDevice);
    }
    // ETO_CLIPPED narrows the clip to the rectangle until the restore below.
    if ((options & ETO_CLIPPED) && rectDevice)
        painter_->setClipPath(*rectDevice, Qt::IntersectClip);
    painter_->setTransform(line, true);
    // Opaque mode fills the text cell behind the text unless the ETO rectangle already did.
    if (dc_.bkMode == OPAQUE_MODE && !(options & ETO_OPAQUE)) painter_->fillRect(cell, dc_.bkColor);
    painter_->setPen(dc_.textColor);
    if (advances.isEmpty()) {
        // Drawn in font pixels: moved to the baseline, then stretched by hScale and extra.
        painter_->translate(xOffset, baseline);
        painter_->scale(hScale, extra);
        if (dc_.charExtra == 0) {
            run.Draw(*painter_, QPointF(0, 0));
        } else {
            double at = 0;
            for (qsizetype i = 0; i < n; ++i) {
                const TTextRun one(font, text.mid(i, 1), device);
                one.Draw(*painter_, QPointF(at, 0));
                // Each character is drawn alone, stepping by its own width plus the extra spacing
                // turned into font pixels.
                at += one.Width() + dc_.charExtra * sx / hScale;
            }
        }
    } else {
        // With advances each character sits at its own place, so the font's spacing never moves
        // later characters.
        double at = xOffset;
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = text[i];
            // A surrogate pair is drawn as one piece and steps by both halves' advances; the low
            // half is skipped.
            if (ch.isLowSurrogate()) continue;
            QString piece(ch);
            if (ch.isHighSurrogate() && i + 1 < n) piece += text[i + 1];
            const TTextRun one(font, piece, device);
            painter_->save();
            painter_->translate(at, baseline);
            painter_->scale(hScale, extra);
            one.Draw(*painter_, QPointF(0, 0));
            painter_->restore();
            at +=
                advances[i] + (piece.size() == 2 && i + 1 < advances.size() ? advances[i + 1] : 0);
        }
    }
    painter_->restore();
}

// ---- Clipping -------------------------------------------------------------------------------

void Player::CombineClip(const QPainterPath& device, int mode) {
    // No clip counts as Everything(), so AND and DIFF also work on a first clip.
    const QPainterPath current = dc_.clip ? *dc_.clip : Everything();
    switch (mode) {
    case RGN_AND:
        dc_.clip = current.intersected(device);
        break;
    case RGN_OR:
        // OR with no clip leaves the whole area showing.
        dc_.clip = dc_.clip ? current.united(device) : current;
        break;
    case RGN_XOR:
        // XOR is the union less the intersection.
        dc_.clip = current.united(device).subtracted(current.intersected(device));
        break;
    case RGN_DIFF:
        dc_.clip = current.subtracted(device);
        break;
    case RGN_COPY:
        dc_.clip = device;
        break;
    default:
        // Unknown modes change nothing and leave clipDirty_ alone.
        return;
    }
    clipDirty_ = true;
}

// ---- WMF records ----------------------------------------------------------------------------

QVector<QPointF> Player::WmfPoints(const Bytes& r, size_t offset, size_t count) {
    QVector<QPointF> points;
    // Each point is two 16-bit values, x then y; a count that does not fit fails the view so the
    // caller's Ok() check refuses the record.
    if (!r.HasArray(offset, count, 4)) {
        r.Fail();
        return points;
    }
    points.reserve(static_cast<qsizetype>(count));
    for (size_t i = 0; i < count; ++i)
        points.append(QPointF(r.I16(offset + 4 * i), r.I16(offset + 4 * i + 2)));
    return points;
}

QPainterPath Player::WmfRegion(const Bytes& r) {
    // nextInChain, objectType, objectCount, regionSize, scanCount, maxScan, bounding box, scans.
    const uint16_t scans = r.U16(10);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Each scan holds a count, top and bottom, count values as left and right pairs, then two more
    // bytes. Example: count 4 takes 6 + 8 + 2 = 16 bytes.
    size_t at = 22;
    for (uint16_t s = 0; s < scans && r.Ok(); ++s) {
        const uint16_t count = r.U16(at);
        const int16_t top = r.I16(at + 2), bottom = r.I16(at + 4);
        // An odd count, or pairs running past the record, fails the view and the region is
        // refused.
        if (!r.Ok() || count % 2 || !r.HasArray(at + 6, count, 2)) {
            r.Fail();
            break;
        }
        for (uint16_t i = 0; i + 1 < count; i += 2) {
            const int16_t left = r.I16(at + 6 + 2 * i), right = r.I16(at + 8 + 2 * i);
            // Empty spans are skipped.
            if (right > left && bottom > top)
                path.addRect(QRectF(left, top, right - left, bottom - top));
        }
        at += 6 + 2 * size_t(count) + 2;
    }
    // With no scans the bounding box alone is the region.
    if (scans == 0) {
        const int16_t l = r.I16(14), t = r.I16(16), rr = r.I16(18), b = r.I16(20);
        if (rr > l && b > t) path.addRect(QRectF(l, t, rr - l, b - t));
    }
    return path;
}

std::shared_ptr<const FontObj> Player::WmfFont(const Bytes& r) {
    auto f = std::make_shared<FontObj>();
    // The 16-bit field at 6 is not read.
    f->height = r.I16(0);
    f->width = r.I16(2);
    f->escapement = r.I16(4);
    f->weight = r.I16(8);
    f->italic = r.U8(10);
    f->underline = r.U8(11);
    f->strikeOut = r.U8(12);
    f->charset = r.U8(13);
    if (!r.Ok()) return nullptr;
    QByteArray face;
    // The face name is up to 32 bytes from 18, ending at a zero byte or the record's end.
    for (size_t i = 18; i < r.Size() && i < 18 + 32; ++i) {
        const char c = static_cast<char>(r.U8(i));
        if (c == 0) break;
        face.append(c);
    }
    // Decoded with the font's own charset, so face names in other code pages come out right.
    f->face = DecodeAnsi(face.constData(), face.size(), f->charset);
    return f;
}

void Player::PlayWmfRecord(uint16_t function, const Bytes& r) {
    using namespace wmf;
    switch (function) {
    case EOF_:
        ended_ = true;
        return;
    case SAVEDC:
        // Past MaxSavedStates a SaveDC pushes nothing, so the matching RestoreDC pops a state
        // saved earlier.
        if (saved_.size() < MaxSavedStates) saved_.push_back(dc_);
        return;
    case RESTOREDC: {
        // A negative n counts back from the top; a positive n is a level counted from 1. Example:
        // with three saved, -1 restores index 2 and leaves two; 1 restores index 0 and leaves
        // none.
        const int n = r.I16(0);
        if (!r.Ok()) return;
        size_t level = saved_.size();
        if (n < 0)
            level = size_t(-n) <= saved_.size() ? saved_.size() - size_t(-n) : saved_.size();
        else if (n > 0 && size_t(n) <= saved_.size())
            level = size_t(n) - 1;
        // 0 and counts out of range leave the state alone.
        if (level >= saved_.size()) return;
        dc_ = saved_[level];
        saved_.resize(level);
        // The restored state brings its own mapping and clip, so both are rebuilt.
        xfDirty_ = clipDirty_ = true;
        return;
    }
    case SETBKMODE: {
        const int m = r.U16(0);
        if (r.Ok()) dc_.bkMode = m;
        return;
    }
    case SETMAPMODE: {
        const int m = r.U16(0);
        // For a WMF only the isotropic mode changes the mapping; UpdateTransform fits the window
        // to the target in every other mode.
        if (r.Ok() && m >= MM_TEXT && m <= MM_ANISOTROPIC) {
            dc_.mapMode = m;
            xfDirty_ = true;
        }
        return;
    }
    case SETROP2: {
        const int m = r.U16(0);
        // Only the sixteen defined codes; others keep the current operation.
        if (r.Ok() && m >= 1 && m <= 16) dc_.rop2 = m;
        return;
    }
    case SETPOLYFILLMODE: {
        const int m = r.U16(0);
        if (r.Ok()) dc_.polyFill = m;
        return;
    }
    case SETSTRETCHBLTMODE: {
        const int m = r.U16(0);
        if (r.Ok()) dc_.stretchMode = m;
        return;
    }
    case SETTEXTCHAREXTRA: {
        const int e = r.I16(0);
        if (r.Ok()) dc_.charExtra = e;
        return;
    }
    case SETTEXTALIGN: {
        const int a = r.U16(0);
        if (r.Ok()) dc_.textAlign = a;
        return;
    }
    case SETBKCOLOR: {
        const uint32_t c = r.U32(0);
        if (r.Ok()) dc_.bkColor = Color(c);
        return;
    }
    case SETTEXTCOLOR: {
        const uint32_t c = r.U32(0);
        if (r.Ok()) dc_.textColor = Color(c);
        return;
    }
    case SETWINDOWORG: {
        // WMF parameters come in reverse order, y before x.
        const int y = r.I16(0), x = r.I16(2);
        if (r.Ok()) {
            dc_.windowOrg = QPointF(x, y);
            xfDirty_ = true;
        }
        return;
    }
    case SETWINDOWEXT: {
        const int y = r.I16(0), x = r.I16(2);
        // A zero extent is ignored, since the mapping divides by it.
        if (r.Ok() && x != 0 && y != 0) {
            dc_.windowExt = QPointF(x, y);
            xfDirty_ = true;
        }
        return;
    }
    case OFFSETWINDOWORG: {
        const int y = r.I16(0), x = r.I16(2);
        if (r.Ok()) {
            dc_.windowOrg += QPointF(x, y);
            xfDirty_ = true;
        }
        return;
    }
    case SCALEWINDOWEXT: {
        const int yDen = r.I16(0), yNum = r.I16(2), xDen = r.I16(4), xNum = r.I16(6);
        // Each extent is multiplied by num over den; any zero factor makes the record do nothing.
        // Example: an extent of 1000 scaled by 1/2 becomes 500.
        if (r.Ok() && xDen && yDen && xNum && yNum) {
            dc_.windowExt =
                QPointF(dc_.windowExt.x() * xNum / xDen, dc_.windowExt.y() * yNum / yDen);
            xfDirty_ = true;
        }
        return;
    }
    case SETVIEWPORTORG:
    case SETVIEWPORTEXT:
    case OFFSETVIEWPORTORG:
    case SCALEVIEWPORTEXT:
        return; // where the picture goes is the caller's choice
    case MOVETO: {
        const int y = r.I16(0), x = r.I16(2);
        if (r.Ok()) MoveTo(x, y);
        return;
    }
    case LINETO: {
        const int y = r.I16(0), x = r.I16(2);
        if (r.Ok()) LineTo(x, y);
        return;
    }
    case POLYLINE:
    case POLYGON: {
        // The count is the first word; points start at byte 2.
        const QVector<QPointF> pts = WmfPoints(r, 2, r.U16(0));
        if (!r.Ok()) return;
        if (function == POLYLINE)
            Polyline(pts, false);
        else
            Polygon(pts);
        return;
    }
    case POLYPOLYGON: {
        const size_t count = r.U16(0);
        // A polygon count, each polygon's point count, then all the points in order.
        if (!r.Ok() || !r.HasArray(2, count, 2)) return;
        // Example: two polygons put the points at byte 6.
        size_t at = 2 + 2 * count;
        QVector<QVector<QPointF>> polys;
        for (size_t i = 0; i < count; ++i) {
            const size_t n = r.U16(2 + 2 * i);
            polys.append(WmfPoints(r, at, n));
            // A polygon running past the record drops the whole record.
            if (!r.Ok()) return;
            at += 4 * n;
        }
        PolyPolygon(polys);
        return;
    }
    case RECTANGLE:
    case ELLIPSE: {
        // Bottom, right, top, left: reversed, as the record stores them.
        const int b = r.I16(0), rr = r.I16(2), t = r.I16(4), l = r.I16(6);
        if (!r.Ok()) return;
        if (function == RECTANGLE)
            Rectangle(l, t, rr, b);
        else
            Ellipse(l, t, rr, b);
        return;
    }
    case ROUNDRECT: {
        const int h = r.I16(0), w = r.I16(2), b = r.I16(4), rr = r.I16(6), t = r.I16(8),
                  l = r.I16(10);
        if (r.Ok()) RoundRect(l, t, rr, b, w, h);
        return;
    }
    case ARC:
    case PIE:
    case CHORD: {
        const int ye = r.I16(0), xe = r.I16(2), ys = r.I16(4), xs = r.I16(6);
        const int b = r.I16(8), rr = r.I16(10), t = r.I16(12), l = r.I16(14);
        if (!r.Ok()) return;
        ArcFigure(function == ARC   ? Arc
                  : function == PIE ? Pie
                                    : Chord,
                  l, t, rr, b, xs, ys, xe, ye);
        return;
    }
    case SETPIXEL: {
        const uint32_t c = r.U32(0);
        const int y = r.I16(4), x = r.I16(6);
        if (r.Ok()) SetPixel(x, y, Color(c));
        return;
    }
    case PATBLT: {
        const uint32_t rop = r.U32(0);
        const int h = r.I16(4), w = r.I16(6), y = r.I16(8), x = r.I16(10);
        if (r.Ok()) PatBlt(x, y, w, h, rop);
        return;
    }
    case TEXTOUT: {
        const size_t count = r.U16(0);
        // The string is padded to an even length before y and x. Example: five characters put y at
        // byte 8.
        const size_t padded = (count + 1) & ~size_t(1);
        const int y = r.I16(2 + padded), x = r.I16(4 + padded);
        if (!r.Ok() || !r.Has(2, count)) return;
        TextOut(x, y,
                DecodeAnsi(reinterpret_cast<const char*>(r.Ptr(2)), qsizetype(count),
                           dc_.font->charset),
                {}, 0, std::nullopt);
        return;
    }
    case EXTTEXTOUT: {
        const int y = r.I16(0), x = r.I16(2);
        const size_t count = r.U16(4);
        const int options = r.U16(6);
        size_t at = 8;
        std::optional<QRectF> rect;
        // The rectangle is present only when opaque or clipped drawing is asked for.
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            const int l = r.I16(8), t = r.I16(10), rr = r.I16(12), b = r.I16(14);
            rect = QRectF(QPointF(l, t), QPointF(rr, b));
            at = 16;
        }
        if (!r.Ok()) return;
        if (!r.Has(at, count)) return;
        const QString text = DecodeAnsi(reinterpret_cast<const char*>(r.Ptr(at)), qsizetype(count),
                                        dc_.font->charset);
        // The advances follow the string, padded to an even length.
        at += (count + 1) & ~size_t(1);
        QVector<double> dx;
        // Advances are used only when all of them are present.
        if (r.HasArray(at, count, 2) && count > 0)
            for (size_t i = 0; i < count; ++i)
                dx.append(r.I16(at + 2 * i));
        TextOut(x, y, text, dx, options, rect);
        return;
    }
    case CREATEPENINDIRECT: {
        auto p = std::make_shared<PenObj>();
        p->style = r.U16(0);
        // The width is the x of a point pair; the word at 4 is not read.
        p->width = r.I16(2);
        p->color = Color(r.U32(6));
        if (r.Ok())
            AddObject(std::shared_ptr<const PenObj>(p));
        else
            AddObject(GdiObject()); // the slot is still taken, as in GDI
        return;
    }
    case CREATEBRUSHINDIRECT: {
        auto b = std::make_shared<BrushObj>();
        b->style = r.U16(0);
        b->color = Color(r.U32(2));
        b->hatch = r.U16(6);
        // Pattern styles in this record have no bitmap, so they become solid in the given colour.
        if (b->style == BS_PATTERN || b->style == BS_DIBPATTERN) b->style = BS_SOLID;
        AddObject(r.Ok() ? GdiObject(std::shared_ptr<const BrushObj>(b)) : GdiObject());
        return;
    }
    case CREATEFONTINDIRECT: {
        auto f = WmfFont(r);
        AddObject(f ? GdiObject(f) : GdiObject());
        return;
    }
    case DIBCREATEPATTERNBRUSH: {
        auto b = std::make_shared<BrushObj>();
        const int style = r.U16(0), usage = r.U16(2);
        // The first word picks the bitmap: a BITMAP16 for BS_PATTERN, a DIB otherwise.
        b->style = BS_DIBPATTERN;
        if (r.Ok() && r.Size() > 4) {
            const Bytes body = r.Sub(4, r.Size() - 4);
            if (style == BS_PATTERN) {
                b->pattern = DecodeBitmap16(body, &b->mono);
            } else if (const auto info = ReadDibInfo(body, usage)) {
                // The DIB is split where header and table end; the rest is the pixel bits.
                const size_t head = size_t(info->headerSize) + info->tableBytes;
                b->pattern = DecodeDib(body.Sub(0, head), body.Sub(head, body.Size() - head), usage,
                                       Palette());
            }
        }
        // A pattern that does not decode makes a black solid brush, and the slot is still taken.
        if (b->pattern.isNull()) b->style = BS_SOLID, b->color = Qt::black;
        AddObject(std::shared_ptr<const BrushObj>(b));
        return;
    }
    case CREATEPATTERNBRUSH: {
        auto b = std::make_shared<BrushObj>();
        b->style = BS_PATTERN;
        // A BITMAP16 header, 18 unused bytes, then the bits.
        if (r.Size() >= 10 + 18) {
            // The header's first 10 bytes are joined to the bits past the 18-byte gap, giving
            // DecodeBitmap16 the layout it reads.
            QByteArray joined(reinterpret_cast<const char*>(r.Ptr(0)), 10);
            joined.append(reinterpret_cast<const char*>(r.Ptr(28)), qsizetype(r.Size() - 28));
            // body views joined, which lives until the end of this block.
            const Bytes body(reinterpret_cast<const uchar*>(joined.constData()),
                             size_t(joined.size()));
            b->pattern = DecodeBitmap16(body, &b->mono);
        }
        if (b->pattern.isNull()) b->style = BS_SOLID, b->color = Qt::black;
        AddObject(std::shared_ptr<const BrushObj>(b));
        return;
    }
    case CREATEPALETTE: {
        auto pal = std::make_shared<PaletteObj>();
        // A start word, the count, then 4-byte entries of red, green and blue, the fourth byte not
        // read.
        const size_t n = r.U16(2);
        if (r.Ok() && r.HasArray(4, n, 4))
            for (size_t i = 0; i < n; ++i)
                pal->entries.append(QColor(r.U8(4 + 4 * i), r.U8(5 + 4 * i), r.U8(6 + 4 * i)));
        // A palette whose entries do not fit is still added, empty, so later handles keep their
        // numbers.
        AddObject(pal);
        return;
    }
    case SETPALENTRIES: {
        const size_t start = r.U16(0), n = r.U16(2);
        // Changes the selected palette in place; entries past its end are skipped.
        if (!r.Ok() || !dc_.palette || !r.HasArray(4, n, 4)) return;
        for (size_t i = 0; i < n; ++i)
            if (start + i < size_t(dc_.palette->entries.size()))
                dc_.palette->entries[qsizetype(start + i)] =
                    QColor(r.U8(4 + 4 * i), r.U8(5 + 4 * i), r.U8(6 + 4 * i));
        return;
    }
    case CREATEREGION: {
        const QPainterPath path = WmfRegion(r);
        // A damaged region still takes a slot, empty.
        if (!r.Ok()) {
            AddObject(GdiObject());
            return;
        }
        auto g = std::make_shared<RegionObj>();
        g->path = path;
        AddObject(std::shared_ptr<const RegionObj>(g));
        return;
    }
    case SELECTOBJECT:
    case SELECTPALETTE: {
        const uint16_t i = r.U16(0);
        // WMF handles are always table indexes, never stock objects.
        if (r.Ok()) SelectObject(i, false);
        return;
    }
    case DELETEOBJECT: {
        const uint16_t i = r.U16(0);
        if (r.Ok()) DeleteObject(i);
        return;
    }
    case SELECTCLIPREGION: {
        const uint16_t i = r.U16(0);
        if (!r.Ok()) return;
        if (i < objects_.size())
            if (auto g = std::get_if<std::shared_ptr<const RegionObj>>(&objects_[i])) {
                CombineClip(Xf().map((*g)->path), RGN_COPY);
                return;
            }
        // A handle that is not a region clears the clip.
        dc_.clip.reset();
        clipDirty_ = true;
        return;
    }
    case INTERSECTCLIPRECT:
    case EXCLUDECLIPRECT: {
        const int b = r.I16(0), rr = r.I16(2), t = r.I16(4), l = r.I16(6);
        if (r.Ok())
            CombineClip(LogicalRectToDevice(l, t, rr, b),
                        function == INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        return;
    }
    case OFFSETCLIPRGN: {
        const int y = r.I16(0), x = r.I16(2);
        if (!r.Ok() || !dc_.clip) return;
        // The offset is logical; the difference of two mapped points makes it a device shift, free
        // of the origin. Example: scale 2 turns an offset of 5, 5 into 10, 10.
        const QPointF d = Map(x, y) - Map(0, 0);
        dc_.clip->translate(d);
        clipDirty_ = true;
        return;
    }
    case FILLREGION:
    case FRAMEREGION:
    case PAINTREGION:
    case INVERTREGION: {
        const uint16_t region = r.U16(0);
        if (!r.Ok() || region >= objects_.size()) return;
        auto g = std::get_if<std::shared_ptr<const RegionObj>>(&objects_[region]);
        if (!g) return;
        if (function == PAINTREGION) {
            FillRegion((*g)->path, *dc_.brush);
            return;
        }
        if (function == INVERTREGION) {
            InvertRegion((*g)->path);
            return;
        }
        // FILLREGION and FRAMEREGION also name a brush handle.
        const uint16_t brushIndex = r.U16(2);
        if (!r.Ok() || brushIndex >= objects_.size()) return;
        auto b = std::get_if<std::shared_ptr<const BrushObj>>(&objects_[brushIndex]);
        if (!b) return;
        if (function == FILLREGION) {
            FillRegion((*g)->path, **b);
        } else {
            // FRAMEREGION gives the frame's height before its width.
            const int h = r.I16(4), w = r.I16(6);
            if (r.Ok()) FrameRegion((*g)->path, **b, w, h);
        }
        return;
    }
    case DIBBITBLT:
    case DIBSTRETCHBLT:
    case STRETCHDIB:
    case SETDIBTODEV:
    case BITBLT:
    case STRETCHBLT: {
        // Without a bitmap (a record exactly its function's parameter count long) these are
        // pattern operations.
        const bool noBitmap = r.Size() == size_t(((function >> 8) + 3) * 2 - 6);
        // Example: BITBLT's high byte is 9, so a pattern-only record has (9 + 3) * 2 - 6 = 18
        // parameter bytes.
        int64_t sx = 0, sy = 0, sw = 0, sh = 0, dx = 0, dy = 0, dw = 0, dh = 0;
        uint32_t rop = ROP_SRCCOPY;
        int usage = 0;
        size_t at = 0;
        switch (function) {
        case DIBBITBLT:
        case BITBLT:
            rop = r.U32(0);
            sy = r.I16(4), sx = r.I16(6);
            // A pattern-only record has an extra word that moves the destination fields two bytes
            // on.
            at = noBitmap ? 10 : 8;
            // BitBlt copies at the same size, so the source size is the destination's.
            dh = sh = r.I16(at), dw = sw = r.I16(at + 2), dy = r.I16(at + 4), dx = r.I16(at + 6);
            at += 8;
            break;
        case DIBSTRETCHBLT:
        case STRETCHBLT:
            rop = r.U32(0);
            sh = r.I16(4), sw = r.I16(6), sy = r.I16(8), sx = r.I16(10);
            at = noBitmap ? 14 : 12;
            dh = r.I16(at), dw = r.I16(at + 2), dy = r.I16(at + 4), dx = r.I16(at + 6);
            at += 8;
            break;
        case STRETCHDIB:
            rop = r.U32(0);
            usage = r.U16(4);
            sh = r.I16(6), sw = r.I16(8), sy = r.I16(10), sx = r.I16(12);
            dh = r.I16(14), dw = r.I16(16), dy = r.I16(18), dx = r.I16(20);
            at = 22;
            break;
        case SETDIBTODEV:
            usage = r.U16(0);
            sy = r.I16(6), sx = r.I16(8);
            dh = sh = r.I16(10), dw = sw = r.I16(12), dy = r.I16(14), dx = r.I16(16);
            at = 18;
            break;
        default:
            break;
        }
        if (!r.Ok()) return;
        if (noBitmap && (function == DIBBITBLT || function == DIBSTRETCHBLT || function == BITBLT ||
                         function == STRETCHBLT)) {
            PatBlt(double(dx), double(dy), double(dw), double(dh), rop);
            return;
        }
        // An operation that ignores the source is a pattern fill, whatever bitmap the record
        // carries.
        if (!RopUsesSource(rop)) {
            PatBlt(double(dx), double(dy), double(dw), double(dh), rop);
            return;
        }
        if (at >= r.Size()) return;
        const Bytes body = r.Sub(at, r.Size() - at);
        QImage image;
        bool mono = false;
        DibInfo info;
        // The two old blits carry a BITMAP16; the DIB records carry a DIB read with their usage.
        if (function == BITBLT || function == STRETCHBLT) {
            image = DecodeBitmap16(body, &mono);
        } else if (const auto read = ReadDibInfo(body, usage)) {
            const size_t head = size_t(read->headerSize) + read->tableBytes;
            image = DecodeDib(body.Sub(0, head), body.Sub(head, body.Size() - head), usage,
                              Palette(), &info);
        }
        if (image.isNull()) return;
        // StretchDIBits and SetDIBitsToDevice count a bottom-up DIB's rows from the bottom;
        // the two blits select the DIB as a bitmap, whose rows count from the top.
        if ((function == STRETCHDIB || function == SETDIBTODEV) && info.height > 0)
            sy = image.height() - sy - sh;
        DrawBitmap(image, QRectF(double(sx), double(sy), double(sw), double(sh)), double(dx),
                   double(dy), double(dw), double(dh), rop, mono);
        return;
    }
    default:
        return; // escapes, flood fills and the rest are stepped over
    }
}

// ---- EMF records ----------------------------------------------------------------------------

QPainterPath Player::EmfRegion(const Bytes& r, size_t offset, size_t size) {
    // RGNDATAHEADER (dwSize, iType, nCount, nRgnSize, rcBound), then nCount rectangles.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (!r.Has(offset, size) || size < 32) {
        r.Fail();
        return path;
    }
    const uint32_t headerSize = r.U32(offset), count = r.U32(offset + 8);
    // The rectangles must fit both the record and the stated size; the product is taken in 64 bits
    // so it cannot wrap.
    if (headerSize < 32 || headerSize > size || !r.HasArray(offset + headerSize, count, 16) ||
        uint64_t(count) * 16 > size - headerSize) {
        r.Fail();
        return path;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = offset + headerSize + 16 * size_t(i);
        const int32_t l = r.I32(at), t = r.I32(at + 4), rr = r.I32(at + 8), b = r.I32(at + 12);
        // Edges are subtracted in double so extreme 32-bit values do not overflow.
        if (rr > l && b > t) path.addRect(QRectF(l, t, double(rr) - l, double(b) - t));
    }
    return path;
}

std::shared_ptr<const FontObj> Player::EmfFont(const Bytes& r) {
    // ihFont, then LOGFONTW at 12.
    auto f = std::make_shared<FontObj>();
    f->height = r.I32(12);
    f->width = r.I32(16);
    f->escapement = r.I32(20);
    f->weight = r.I32(28);
    f->italic = r.U8(32);
    f->underline = r.U8(33);
    f->strikeOut = r.U8(34);
    f->charset = r.U8(35);
    if (!r.Ok()) return nullptr;
    // Up to 32 UTF-16 units of face name from byte 40, stopping at a zero or the record's end.
    for (size_t i = 0; i < 32 && r.Has(40 + 2 * i, 2); ++i) {
        const char16_t c = r.U16(40 + 2 * i);
        if (c == 0) break;
        f->face.append(QChar(c));
    }
    return f;
}

QImage Player::DibAt(const Bytes& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                     uint32_t cbBits, int usage, bool alpha) {
    // Both parts must lie inside the record; a zero header size means no bitmap.
    if (cbBmi == 0 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return {};
    const Bytes bmi = r.Sub(offBmi, cbBmi), bits = r.Sub(offBits, cbBits);
    DibInfo info;
    const QImage image = DecodeDib(bmi, bits, usage, Palette(), &info);
    // Alpha is merged only when asked for, which only ALPHABLEND does.
    if (image.isNull() || !alpha) return image;
    return WithDibAlpha(image, info, bits);
}

void Player::EmfPolyRecord(uint32_t type, const Bytes& r) {
    using namespace emr;
    // Bounds (16 bytes) first; then a count and points, 32-bit or 16-bit.
    const bool small = type >= POLYBEZIER16 && type <= POLYDRAW16;
    // Points are two 16-bit or two 32-bit values.
    const size_t pointSize = small ? 4 : 8;
    auto pointAt = [&](size_t at) {
        return small ? QPointF(r.I16(at), r.I16(at + 2)) : QPointF(r.I32(at), r.I32(at + 4));
    };
    // The 16-bit records from POLYBEZIER16 to POLYPOLYGON16 follow the order of POLYBEZIER to
    // POLYPOLYGON, so the offset maps each to its 32-bit kind. Example: POLYLINE16 (87) gives 87 -
    // 85 + 2 = 4, POLYLINE.
    const uint32_t base = small ? type - POLYBEZIER16 + POLYBEZIER : type;
    if (base == POLYPOLYLINE || base == POLYPOLYGON || type == POLYPOLYLINE16 ||
        type == POLYPOLYGON16) {
        // The polygon count and the total point count, then each polygon's count, then the points.
        const uint32_t polys = r.U32(24), total = r.U32(28);
        if (!r.Ok() || !r.HasArray(32, polys, 4)) return;
        const size_t pointsAt = 32 + 4 * size_t(polys);
        if (!r.HasArray(pointsAt, total, pointSize)) return;
        QVector<QVector<QPointF>> list;
        uint64_t used = 0;
        for (uint32_t i = 0; i < polys; ++i) {
            const uint32_t n = r.U32(32 + 4 * size_t(i));
            // A polygon whose count runs past the total drops the record; used is 64-bit so the
            // sum cannot wrap.
            if (used + n > total) return;
            QVector<QPointF> poly;
            poly.reserve(qsizetype(n));
            for (uint32_t k = 0; k < n; ++k)
                poly.append(pointAt(pointsAt + pointSize * size_t(used + k)));
            used += n;
            list.append(poly);
        }
        if (!r.Ok()) return;
        if (type == POLYPOLYGON || type == POLYPOLYGON16) {
            PolyPolygon(list);
        } else {
            // Each polyline is stroked on its own, so they do not join.
            for (const auto& poly : list)
                Polyline(poly, false);
        }
        return;
    }
    const uint32_t count = r.U32(24);
    if (!r.Ok() || !r.HasArray(28, count, pointSize)) return;
    QVector<QPointF> pts;
    pts.reserve(qsizetype(count));
    for (uint32_t i = 0; i < count; ++i)
        pts.append(pointAt(28 + pointSize * size_t(i)));
    if (!r.Ok()) return;
    switch (base) {
    case POLYBEZIER:
        PolyBezier(pts, false);
        break;
    case POLYGON:
        Polygon(pts);
        break;
    case POLYLINE:
        Polyline(pts, false);
        break;
    case POLYBEZIERTO:
        PolyBezier(pts, true);
        break;
    case POLYLINETO:
        Polyline(pts, true);
        break;
    case POLYDRAW: {
        // The point types follow the points.
        const size_t typesAt = 28 + pointSize * size_t(count);
        if (!r.HasArray(typesAt, count, 1)) return;
        QVector<QPointF> bez;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t t = r.U8(typesAt + i);
            const QPointF p = pts[qsizetype(i)];
            // Bit 0 closes the figure; the rest is 6 for a move, 2 for a line and 4 for a Bézier
            // point.
            switch (t & ~1) {
            case 6:
                MoveTo(p.x(), p.y());
                break;
            case 2:
                LineTo(p.x(), p.y());
                break;
            case 4:
                bez.append(p);
                // Bézier points are gathered in threes and drawn from the current position.
                if (bez.size() == 3) {
                    PolyBezier(bez, true);
                    bez.clear();
                }
                break;
            default:
                break;
            }
            // Closing applies only to a path being recorded.
            if ((t & 1) && inPath_) path_.closeSubpath();
        }
        break;
    }
    default:
        break;
    }
}

void Player::EmfText(const Bytes& r, size_t at, bool wide, double, double) {
    // EMRTEXT: reference point, nChars, offString, options, rectangle, offDx.
    const int32_t x = r.I32(at), y = r.I32(at + 4);
    const uint32_t n = r.U32(at + 8), offString = r.U32(at + 12), options = r.U32(at + 16);
    const int32_t l = r.I32(at + 20), t = r.I32(at + 24), rr = r.I32(at + 28), b = r.I32(at + 32);
    const uint32_t offDx = r.U32(at + 36);
    // An empty string, or one running past the record, draws nothing.
    if (!r.Ok() || n == 0 || !r.HasArray(offString, n, wide ? 2 : 1)) return;
    QString text;
    if (wide) {
        text.reserve(qsizetype(n));
        for (uint32_t i = 0; i < n; ++i) {
            char16_t c = r.U16(offString + 2 * size_t(i));
            // Symbol fonts are written at U+F020..U+F0FF; their codes are what is drawn.
            if (c >= 0xF020 && c <= 0xF0FF) c = SymbolFonts::CharOf(c - 0xF000).unicode();
            text.append(QChar(c));
        }
    } else {
        text = DecodeAnsi(reinterpret_cast<const char*>(r.Ptr(offString)), qsizetype(n),
                          dc_.font->charset);
    }
    if (options & ETO_GLYPH_INDEX) return; // glyph numbers of a font we do not have
    QVector<double> dx;
    // ETO_PDY stores an x and a y per character; only the x advances are read. Example: three
    // characters with PDY take 24 bytes.
    const size_t step = (options & ETO_PDY) ? 8 : 4;
    // Advances are used only when all n of them fit.
    if (offDx && r.HasArray(offDx, n, step))
        for (uint32_t i = 0; i < n; ++i)
            dx.append(r.I32(offDx + step * size_t(i)));
    std::optional<QRectF> rect;
    // ETO_NO_RECT, or an empty rectangle, gives no clip or opaque rectangle.
    if (!(options & ETO_NO_RECT) && rr > l && b > t) rect = QRectF(QPointF(l, t), QPointF(rr, b));
    TextOut(x, y, text, dx, int(options), rect);
}

void Player::EmfBitmap(uint32_t type, const Bytes& r) {
    using namespace emr;
    // All begin with the bounds (16 bytes) after the type and size.
    const size_t p = 24;
    switch (type) {
    case BITBLT:
    case STRETCHBLT:
    case ALPHABLEND:
    case TRANSPARENTBLT:
    case MASKBLT: {
        // The destination rectangle, the raster operation, then the source origin.
        const int32_t dx = r.I32(p), dy = r.I32(p + 4), dw = r.I32(p + 8), dh = r.I32(p + 12);
        const uint32_t rop = r.U32(p + 16);
        const int32_t sx = r.I32(p + 20), sy = r.I32(p + 24);
        // xformSrc (24 bytes), crBkColorSrc, iUsageSrc, offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc
        const uint32_t usage = r.U32(p + 56), offBmi = r.U32(p + 60), cbBmi = r.U32(p + 64);
        const uint32_t offBits = r.U32(p + 68), cbBits = r.U32(p + 72);
        // BitBlt and MaskBlt copy at the destination size; the stretching kinds give their own
        // source size.
        int32_t sw = dw, sh = dh;
        if (type != BITBLT && type != MASKBLT) {
            sw = r.I32(p + 76);
            sh = r.I32(p + 80);
        }
        if (!r.Ok()) return;
        // A BitBlt without a bitmap, or whose operation ignores the source, is a pattern fill.
        if (type == BITBLT && (cbBmi == 0 || !RopUsesSource(rop))) {
            PatBlt(dx, dy, dw, dh, rop);
            return;
        }
        // ALPHABLEND packs its blend settings into the rop field: bit 24 asks for the bitmap's own
        // alpha, bits 16 to 23 set a constant opacity.
        const bool alpha = type == ALPHABLEND && ((rop >> 24) & 1);
        QImage image = DibAt(r, offBmi, cbBmi, offBits, cbBits, int(usage), alpha);
        if (image.isNull()) return;
        double opacity = 1.0;
        // The three blend kinds copy after their own processing, since their rop field holds other
        // data.
        uint32_t drawRop =
            type == ALPHABLEND || type == TRANSPARENTBLT || type == MASKBLT ? ROP_SRCCOPY : rop;
        // Example: 128 gives an opacity of about 0.5.
        if (type == ALPHABLEND) opacity = ((rop >> 16) & 0xFF) / 255.0;
        if (type == TRANSPARENTBLT) {
            // The source pixels of the colour given in place of a raster operation are left out.
            image = image.convertToFormat(QImage::Format_ARGB32);
            // The key colour is matched on red, green and blue alone; matching pixels become fully
            // transparent.
            const QRgb key = ColorOf(rop).rgb() & 0xFFFFFF;
            for (int y = 0; y < image.height(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
            }
        }
        DrawBitmap(image, QRectF(sx, sy, sw, sh), dx, dy, dw, dh, drawRop, false, opacity);
        return;
    }
    case STRETCHDIBITS:
    case SETDIBITSTODEVICE: {
        // The destination origin, the source rectangle, then the bitmap's offsets, sizes and
        // usage.
        const int32_t dx = r.I32(p), dy = r.I32(p + 4), sx = r.I32(p + 8), sy = r.I32(p + 12);
        const int32_t sw = r.I32(p + 16), sh = r.I32(p + 20);
        const uint32_t offBmi = r.U32(p + 24), cbBmi = r.U32(p + 28), offBits = r.U32(p + 32);
        const uint32_t cbBits = r.U32(p + 36), usage = r.U32(p + 40);
        uint32_t rop = ROP_SRCCOPY;
        // SetDIBitsToDevice draws at the source size.
        int32_t dw = sw, dh = sh;
        if (type == STRETCHDIBITS) {
            rop = r.U32(p + 44);
            dw = r.I32(p + 48);
            dh = r.I32(p + 52);
        }
        if (!r.Ok()) return;
        if (!RopUsesSource(rop)) {
            PatBlt(dx, dy, dw, dh, rop);
            return;
        }
        QImage image = DibAt(r, offBmi, cbBmi, offBits, cbBits, int(usage));
        if (image.isNull()) return;
        // The source rectangle counts rows from the bottom of a bottom-up DIB.
        const int32_t dibHeight = r.Has(offBmi, 12) ? r.I32(offBmi + 8) : 1;
        // Example: a 50-row bottom-up DIB with sy = 0 and sh = 10 reads image rows 40 to 49.
        const double srcTop = dibHeight > 0 ? double(image.height()) - sy - sh : double(sy);
        DrawBitmap(image, QRectF(sx, srcTop, sw, sh), dx, dy, dw, dh, rop, false);
        return;
    }
    case PLGBLT: {
        // Three corners of a parallelogram, then the source rectangle and the bitmap.
        QPointF corners[3];
        for (int i = 0; i < 3; ++i)
            corners[i] = QPointF(r.I32(p + 8 * i), r.I32(p + 8 * i + 4));
        const int32_t sx = r.I32(p + 24), sy = r.I32(p + 28), sw = r.I32(p + 32),
                      sh = r.I32(p + 36);
        const uint32_t usage = r.U32(p + 68), offBmi = r.U32(p + 72), cbBmi = r.U32(p + 76);
        const uint32_t offBits = r.U32(p + 80), cbBits = r.U32(p + 84);
        if (!r.Ok() || sw == 0 || sh == 0) return;
        QImage image = DibAt(r, offBmi, cbBmi, offBits, cbBits, int(usage));
        if (image.isNull()) return;
        // Maps the source size onto the parallelogram: corners 0 and 1 give the edge along the
        // width, 0 and 2 along the height. Example: width 10 and height 15 with corners 0,0, 20,0
        // and 0,30 scale by 2 each way.
        const QTransform toCorners(
            (corners[1].x() - corners[0].x()) / sw, (corners[1].y() - corners[0].y()) / sw,
            (corners[2].x() - corners[0].x()) / sh, (corners[2].y() - corners[0].y()) / sh,
            corners[0].x(), corners[0].y());
        const QRectF src(sx, sy, sw, sh);
        if (Measuring()) {
            // Measuring takes the parallelogram's bounds through the current mapping.
            Include((toCorners * Xf()).mapRect(QRectF(0, 0, sw, sh)));
            return;
        }
        ApplyClip();
        painter_->save();
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The corners are logical, so the mapping is applied after toCorners.
        painter_->setTransform(toCorners * Xf(), true);
        painter_->drawImage(QRectF(0, 0, sw, sh), image, src);
        painter_->restore();
        return;
    }
    default:
        return;
    }
}

void Player::EmfGradient(const Bytes& r) {
    // Bounds, nVer, nTri, ulMode, vertices (x, y, 16-bit red, green, blue, alpha), then the mesh.
    const uint32_t nVer = r.U32(24), nTri = r.U32(28), mode = r.U32(32);
    // Vertices take 16 bytes each: x, y and four 16-bit channels; the mesh follows them.
    if (!r.Ok() || !r.HasArray(36, nVer, 16)) return;
    const size_t meshAt = 36 + 16 * size_t(nVer);
    struct Vertex {
        QPointF p;
        QColor c;
    };
    auto vertex = [&](uint32_t i) {
        const size_t at = 36 + 16 * size_t(i);
        // Only the high byte of each 16-bit channel is kept; alpha is not read.
        return Vertex{QPointF(r.I32(at), r.I32(at + 4)),
                      QColor(r.U16(at + 8) >> 8, r.U16(at + 10) >> 8, r.U16(at + 12) >> 8)};
    };
    // Modes 0 and 1 fill the rectangle between two vertices: 0 shades left to right, 1 top to
    // bottom.
    if (mode == 0 || mode == 1) {
        if (!r.HasArray(meshAt, nTri, 8)) return;
        for (uint32_t i = 0; i < nTri; ++i) {
            const uint32_t a = r.U32(meshAt + 8 * size_t(i)), b = r.U32(meshAt + 8 * size_t(i) + 4);
            // Mesh entries naming a vertex that does not exist are skipped.
            if (a >= nVer || b >= nVer) continue;
            const Vertex va = vertex(a), vb = vertex(b);
            const QPainterPath area = LogicalRectToDevice(va.p.x(), va.p.y(), vb.p.x(), vb.p.y());
            if (Measuring()) {
                Include(area.boundingRect());
                continue;
            }
            const QPointF from = Map(va.p.x(), va.p.y());
            // The gradient runs along one axis only; the other coordinate is held at the first
            // vertex's.
            const QPointF to = mode == 0 ? Map(vb.p.x(), va.p.y()) : Map(va.p.x(), vb.p.y());
            QLinearGradient g(from, to);
            g.setColorAt(0, va.c);
            g.setColorAt(1, vb.c);
            ApplyClip();
            painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter_->setPen(Qt::NoPen);
            painter_->setBrush(g);
            painter_->drawPath(area);
        }
    } else if (mode == 2) {
        // Mode 2 meshes hold three 32-bit vertex indexes per triangle.
        if (!r.HasArray(meshAt, nTri, 12)) return;
        for (uint32_t i = 0; i < nTri; ++i) {
            const size_t at = meshAt + 12 * size_t(i);
            const uint32_t idx[3] = {r.U32(at), r.U32(at + 4), r.U32(at + 8)};
            if (idx[0] >= nVer || idx[1] >= nVer || idx[2] >= nVer) continue;
            // Shaded with the mean of its corners: close enough for the few files that use it.
            QPolygonF tri;
            int red = 0, green = 0, blue = 0;
            for (uint32_t k : idx) {
                const Vertex v = vertex(k);
                tri << Xf().map(v.p);
                red += v.c.red(), green += v.c.green(), blue += v.c.blue();
            }
            QPainterPath path;
            path.addPolygon(tri);
            path.closeSubpath();
            if (Measuring()) {
                Include(path.boundingRect());
                continue;
            }
            ApplyClip();
            painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter_->setPen(Qt::NoPen);
            // Example: corners with red 255, 0 and 0 give a red of 85.
            painter_->setBrush(QColor(red / 3, green / 3, blue / 3));
            painter_->drawPath(path);
        }
    }
}

void Player::PlayEmfRecord(uint32_t type, const Bytes& r) {
    using namespace emr;
    switch (type) {
    case HEADER:
        // The header was read when loading.
        return;
    case EOF_:
        ended_ = true;
        return;
    case POLYBEZIER:
    case POLYGON:
    case POLYLINE:
    case POLYBEZIERTO:
    case POLYLINETO:
    case POLYPOLYLINE:
    case POLYPOLYGON:
    case POLYDRAW:
    case POLYBEZIER16:
    case POLYGON16:
    case POLYLINE16:
    case POLYBEZIERTO16:
    case POLYLINETO16:
    case POLYPOLYLINE16:
    case POLYPOLYGON16:
    case POLYDRAW16:
        EmfPolyRecord(type, r);
        return;
    case SETWINDOWEXTEX:
    case SETVIEWPORTEXTEX: {
        // EMF parameters start at byte 8, after the type and size.
        const int32_t x = r.I32(8), y = r.I32(12);
        if (!r.Ok() || x == 0 || y == 0) return;
        // Extents count only in the two free map modes; fixed modes keep the ones SetMapMode gave.
        if (dc_.mapMode != MM_ISOTROPIC && dc_.mapMode != MM_ANISOTROPIC) return;
        (type == SETWINDOWEXTEX ? dc_.windowExt : dc_.viewportExt) = QPointF(x, y);
        xfDirty_ = true;
        return;
    }
    case SETWINDOWORGEX:
    case SETVIEWPORTORGEX: {
        const int32_t x = r.I32(8), y = r.I32(12);
        if (!r.Ok()) return;
        (type == SETWINDOWORGEX ? dc_.windowOrg : dc_.viewportOrg) = QPointF(x, y);
        xfDirty_ = true;
        return;
    }
    case SCALEVIEWPORTEXTEX:
    case SCALEWINDOWEXTEX: {
        const int32_t xNum = r.I32(8), xDen = r.I32(12), yNum = r.I32(16), yDen = r.I32(20);
        if (!r.Ok() || !xNum || !xDen || !yNum || !yDen) return;
        if (dc_.mapMode != MM_ISOTROPIC && dc_.mapMode != MM_ANISOTROPIC) return;
        QPointF& ext = type == SCALEWINDOWEXTEX ? dc_.windowExt : dc_.viewportExt;
        // Example: an extent of 300 scaled by 2/3 becomes 200.
        ext = QPointF(ext.x() * xNum / xDen, ext.y() * yNum / yDen);
        xfDirty_ = true;
        return;
    }
    case SETBRUSHORGEX: {
        const int32_t x = r.I32(8), y = r.I32(12);
        if (r.Ok()) dc_.brushOrg = QPointF(x, y);
        return;
    }
    case SETPIXELV: {
        const int32_t x = r.I32(8), y = r.I32(12);
        const uint32_t c = r.U32(16);
        if (r.Ok()) SetPixel(x, y, Color(c));
        return;
    }
    case SETMAPMODE: {
        const uint32_t m = r.U32(8);
        if (r.Ok()) SetMapMode(int(m));
        return;
    }
    case SETBKMODE: {
        const uint32_t m = r.U32(8);
        if (r.Ok()) dc_.bkMode = int(m);
        return;
    }
    case SETPOLYFILLMODE: {
        const uint32_t m = r.U32(8);
        if (r.Ok()) dc_.polyFill = int(m);
        return;
    }
    case SETROP2: {
        const uint32_t m = r.U32(8);
        if (r.Ok() && m >= 1 && m <= 16) dc_.rop2 = int(m);
        return;
    }
    case SETSTRETCHBLTMODE: {
        const uint32_t m = r.U32(8);
        if (r.Ok()) dc_.stretchMode = int(m);
        return;
    }
    case SETTEXTALIGN: {
        const uint32_t a = r.U32(8);
        if (r.Ok()) dc_.textAlign = int(a);
        return;
    }
    case SETTEXTCOLOR: {
        const uint32_t c = r.U32(8);
        if (r.Ok()) dc_.textColor = Color(c);
        return;
    }
    case SETBKCOLOR: {
        const uint32_t c = r.U32(8);
        if (r.Ok()) dc_.bkColor = Color(c);
        return;
    }
    case SETARCDIRECTION: {
        const uint32_t d = r.U32(8);
        if (r.Ok()) dc_.arcDirection = int(d);
        return;
    }
    case MOVETOEX: {
        const int32_t x = r.I32(8), y = r.I32(12);
        if (r.Ok()) MoveTo(x, y);
        return;
    }
    case LINETO: {
        const int32_t x = r.I32(8), y = r.I32(12);
        if (r.Ok()) LineTo(x, y);
        return;
    }
    case OFFSETCLIPRGN: {
        const int32_t x = r.I32(8), y = r.I32(12);
        if (!r.Ok() || !dc_.clip) return;
        dc_.clip->translate(Map(x, y) - Map(0, 0));
        clipDirty_ = true;
        return;
    }
    case EXCLUDECLIPRECT:
    case INTERSECTCLIPRECT: {
        const int32_t l = r.I32(8), t = r.I32(12), rr = r.I32(16), b = r.I32(20);
        if (r.Ok())
            CombineClip(LogicalRectToDevice(l, t, rr, b),
                        type == INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
        return;
    }
    case SAVEDC:
        if (saved_.size() < MaxSavedStates) saved_.push_back(dc_);
        return;
    case RESTOREDC: {
        const int32_t n = r.I32(8);
        if (!r.Ok()) return;
        size_t level = saved_.size();
        // Counted as in the WMF record; negating in 64 bits keeps INT32_MIN from overflowing.
        if (n < 0 && size_t(-int64_t(n)) <= saved_.size())
            level = saved_.size() - size_t(-int64_t(n));
        else if (n > 0 && size_t(n) <= saved_.size())
            level = size_t(n) - 1;
        if (level >= saved_.size()) return;
        dc_ = saved_[level];
        saved_.resize(level);
        xfDirty_ = clipDirty_ = true;
        return;
    }
    case SETWORLDTRANSFORM:
    case MODIFYWORLDTRANSFORM: {
        // Six floats: m11, m12, m21, m22, dx, dy; a non-finite one fails the record.
        const QTransform m(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28));
        const uint32_t mode = type == MODIFYWORLDTRANSFORM ? r.U32(32) : 4;
        if (!r.Ok()) return;
        // 1 resets; 2 multiplies on the left, so m acts on logical points first; 3 multiplies on
        // the right, so m acts after; 4 replaces.
        switch (mode) {
        case 1:
            dc_.world = QTransform();
            break;
        case 2:
            dc_.world = m * dc_.world;
            break;
        case 3:
            dc_.world = dc_.world * m;
            break;
        case 4:
            dc_.world = m;
            break;
        default:
            return;
        }
        // A singular transform would collapse the drawing, so it falls back to identity.
        if (!dc_.world.isInvertible()) dc_.world = QTransform();
        xfDirty_ = true;
        return;
    }
    case SELECTOBJECT:
    case SELECTPALETTE: {
        const uint32_t i = r.U32(8);
        // The top bit marks a stock object.
        if (r.Ok()) SelectObject(i, (i & 0x80000000u) != 0);
        return;
    }
    case DELETEOBJECT: {
        const uint32_t i = r.U32(8);
        if (r.Ok()) DeleteObject(i);
        return;
    }
    case CREATEPEN: {
        auto p = std::make_shared<PenObj>();
        const uint32_t i = r.U32(8);
        // Style, then a width whose second 32-bit value is not read, then the colour.
        p->style = int(r.U32(12));
        p->width = r.I32(16);
        p->color = Color(r.U32(24));
        if (r.Ok()) PutObject(i, std::shared_ptr<const PenObj>(p));
        return;
    }
    case EXTCREATEPEN: {
        auto p = std::make_shared<PenObj>();
        const uint32_t i = r.U32(8);
        p->style = int(r.U32(28));
        p->width = r.U32(32);
        p->color = Color(r.U32(40));
        const uint32_t entries = r.U32(48);
        if (!r.Ok()) return;
        // User dashes become lengths in pen widths, each at least 1, at most 16 entries; an odd
        // count repeats the last so dashes and gaps pair up. Example: 30 and 10 on a width-10 pen
        // give a dash of 3 and a gap of 1.
        if ((p->style & PS_STYLE_MASK) == PS_USERSTYLE && r.HasArray(52, entries, 4) &&
            entries <= 16) {
            const double w = std::max(1.0, p->width);
            for (uint32_t k = 0; k < entries; ++k)
                p->dashes.append(std::max(1.0, r.U32(52 + 4 * size_t(k)) / w));
            if (p->dashes.size() % 2) p->dashes.append(p->dashes.last());
        }
        if (!(p->style & PS_GEOMETRIC)) p->width = 0; // cosmetic: one device pixel
        PutObject(i, std::shared_ptr<const PenObj>(p));
        return;
    }
    case CREATEBRUSHINDIRECT: {
        auto b = std::make_shared<BrushObj>();
        const uint32_t i = r.U32(8);
        b->style = int(r.U32(12));
        b->color = Color(r.U32(16));
        b->hatch = int(r.U32(20));
        // Pattern styles in this record carry no bitmap, so they become solid.
        if (b->style == BS_PATTERN || b->style == BS_DIBPATTERN || b->style == BS_DIBPATTERNPT)
            b->style = BS_SOLID;
        if (r.Ok()) PutObject(i, std::shared_ptr<const BrushObj>(b));
        return;
    }
    case CREATEMONOBRUSH:
    case CREATEDIBPATTERNBRUSHPT: {
        // Slot, usage, then the DIB's offsets and sizes, counted from the record's start.
        const uint32_t i = r.U32(8), usage = r.U32(12), offBmi = r.U32(16), cbBmi = r.U32(20);
        const uint32_t offBits = r.U32(24), cbBits = r.U32(28);
        if (!r.Ok()) return;
        auto b = std::make_shared<BrushObj>();
        b->style = BS_DIBPATTERNPT;
        b->pattern = DibAt(r, offBmi, cbBmi, offBits, cbBits, int(usage));
        // A monochrome brush takes the text and background colours when used.
        b->mono = type == CREATEMONOBRUSH;
        if (b->pattern.isNull()) b->style = BS_SOLID, b->color = Qt::black;
        PutObject(i, std::shared_ptr<const BrushObj>(b));
        return;
    }
    case EXTCREATEFONTINDIRECTW: {
        const uint32_t i = r.U32(8);
        auto f = EmfFont(r);
        if (r.Ok() && f) PutObject(i, f);
        return;
    }
    case CREATEPALETTE: {
        const uint32_t i = r.U32(8);
        // A version word, the entry count, then 4-byte entries.
        const size_t n = r.U16(14);
        if (!r.Ok() || !r.HasArray(16, n, 4)) return;
        auto pal = std::make_shared<PaletteObj>();
        for (size_t k = 0; k < n; ++k)
            pal->entries.append(QColor(r.U8(16 + 4 * k), r.U8(17 + 4 * k), r.U8(18 + 4 * k)));
        PutObject(i, pal);
        return;
    }
    case SETPALETTEENTRIES: {
        const uint32_t i = r.U32(8), start = r.U32(12), n = r.U32(16);
        // Changes the named palette object, selected or not; every state holding it sees the
        // change.
        if (!r.Ok() || i >= objects_.size() || !r.HasArray(20, n, 4)) return;
        auto pal = std::get_if<std::shared_ptr<PaletteObj>>(&objects_[i]);
        if (!pal) return;
        for (uint32_t k = 0; k < n; ++k)
            if (uint64_t(start) + k < uint64_t((*pal)->entries.size()))
                (*pal)->entries[qsizetype(start + k)] = QColor(
                    r.U8(20 + 4 * size_t(k)), r.U8(21 + 4 * size_t(k)), r.U8(22 + 4 * size_t(k)));
        return;
    }
    case ANGLEARC: {
        const int32_t x = r.I32(8), y = r.I32(12);
        const uint32_t radius = r.U32(16);
        const float start = r.F32(20), sweep = r.F32(24);
        if (r.Ok()) AngleArc(x, y, radius, start, sweep);
        return;
    }
    case ELLIPSE:
    case RECTANGLE: {
        const int32_t l = r.I32(8), t = r.I32(12), rr = r.I32(16), b = r.I32(20);
        if (!r.Ok()) return;
        if (type == ELLIPSE)
            Ellipse(l, t, rr, b);
        else
            Rectangle(l, t, rr, b);
        return;
    }
    case ROUNDRECT: {
        const int32_t l = r.I32(8), t = r.I32(12), rr = r.I32(16), b = r.I32(20);
        const int32_t w = r.I32(24), h = r.I32(28);
        if (r.Ok()) RoundRect(l, t, rr, b, w, h);
        return;
    }
    case ARC:
    case CHORD:
    case PIE:
    case ARCTO: {
        const int32_t l = r.I32(8), t = r.I32(12), rr = r.I32(16), b = r.I32(20);
        const int32_t xs = r.I32(24), ys = r.I32(28), xe = r.I32(32), ye = r.I32(36);
        if (!r.Ok()) return;
        const ArcKind kind = type == ARC ? Arc : type == CHORD ? Chord : type == PIE ? Pie : ArcTo;
        ArcFigure(kind, l, t, rr, b, xs, ys, xe, ye);
        return;
    }
    case BEGINPATH:
        // A new path bracket drops any path not yet used.
        inPath_ = true;
        path_ = QPainterPath();
        return;
    case ENDPATH:
        // path_ is kept for the fill, stroke, widen or clip record that follows.
        inPath_ = false;
        return;
    case ABORTPATH:
        inPath_ = false;
        path_ = QPainterPath();
        return;
    case CLOSEFIGURE:
        if (inPath_) path_.closeSubpath();
        return;
    case FILLPATH:
    case STROKEANDFILLPATH:
    case STROKEPATH: {
        // Ignored while a bracket is open; each use clears the path afterwards.
        if (inPath_) return;
        QPainterPath p = path_;
        p.setFillRule(dc_.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        if (type != STROKEPATH) FillDevice(p);
        if (type != FILLPATH) StrokeDevice(p);
        path_ = QPainterPath();
        return;
    }
    case FLATTENPATH:
        return; // curves stay curves; the device flattens them when it must
    case WIDENPATH: {
        if (inPath_) return;
        QPainterPathStroker stroker;
        // The outline of the path at the pen's device width, at least one pixel, becomes the new
        // path.
        stroker.setWidth(std::max(1.0, dc_.pen->width * Scale()));
        path_ = stroker.createStroke(path_);
        return;
    }
    case SELECTCLIPPATH: {
        const uint32_t mode = r.U32(8);
        // The path joins the clip with the record's mode; it is in target coordinates already.
        if (!r.Ok() || inPath_) return;
        QPainterPath p = path_;
        p.setFillRule(dc_.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        CombineClip(p, int(mode));
        path_ = QPainterPath();
        return;
    }
    case EXTSELECTCLIPRGN: {
        const uint32_t size = r.U32(8), mode = r.U32(12);
        if (!r.Ok()) return;
        // A copy with no region data removes the clip.
        if (mode == RGN_COPY && size == 0) {
            dc_.clip.reset();
            clipDirty_ = true;
            return;
        }
        const QPainterPath region = EmfRegion(r, 16, size);
        if (!r.Ok()) return;
        // Clip regions are in the reference device's pixels.
        CombineClip(placeXf_.map(region), int(mode));
        return;
    }
    case FILLRGN:
    case FRAMERGN:
    case INVERTRGN:
    case PAINTRGN: {
        // The region size follows the bounds; FILLRGN then names a brush, and FRAMERGN a brush and
        // frame size, before the region data.
        const uint32_t size = r.U32(24);
        if (!r.Ok()) return;
        if (type == INVERTRGN || type == PAINTRGN) {
            const QPainterPath region = EmfRegion(r, 28, size);
            if (!r.Ok()) return;
            if (type == INVERTRGN)
                InvertRegion(region);
            else
                FillRegion(region, *dc_.brush);
            return;
        }
        const uint32_t brushIndex = r.U32(28);
        // Example: FRAMERGN's region starts at 40, after its brush index and its width and height
        // at 32 and 36.
        const size_t at = type == FILLRGN ? 32 : 40;
        const QPainterPath region = EmfRegion(r, at, size);
        if (!r.Ok()) return;
        std::shared_ptr<const BrushObj> brush;
        // The top bit marks a stock brush.
        if (brushIndex & 0x80000000u)
            brush = StockBrush(int(brushIndex & 0x7FFFFFFF));
        else if (brushIndex < objects_.size())
            if (auto b = std::get_if<std::shared_ptr<const BrushObj>>(&objects_[brushIndex]))
                brush = *b;
        if (!brush) return;
        if (type == FILLRGN) {
            FillRegion(region, *brush);
        } else {
            const int32_t w = r.I32(32), h = r.I32(36);
            if (r.Ok()) FrameRegion(region, *brush, w, h);
        }
        return;
    }
    case BITBLT:
    case STRETCHBLT:
    case MASKBLT:
    case PLGBLT:
    case SETDIBITSTODEVICE:
    case STRETCHDIBITS:
    case ALPHABLEND:
    case TRANSPARENTBLT:
        EmfBitmap(type, r);
        return;
    case EXTTEXTOUTA:
    case EXTTEXTOUTW: {
        const float ex = r.F32(28), ey = r.F32(32);
        // The text structure starts at byte 36.
        if (r.Ok()) EmfText(r, 36, type == EXTTEXTOUTW, ex, ey);
        return;
    }
    case POLYTEXTOUTA:
    case POLYTEXTOUTW: {
        const uint32_t count = r.U32(36);
        // Each text structure takes 40 bytes; their strings and advances lie further on.
        if (!r.Ok() || !r.HasArray(40, count, 40)) return;
        for (uint32_t i = 0; i < count; ++i)
            EmfText(r, 40 + 40 * size_t(i), type == POLYTEXTOUTW, 1, 1);
        return;
    }
    case SMALLTEXTOUT: {
        const int32_t x = r.I32(8), y = r.I32(12);
        const uint32_t n = r.U32(16), options = r.U32(20);
        if (!r.Ok()) return;
        // The rectangle is there unless ETO_NO_RECT; the text follows it, or starts at 36 without
        // it.
        size_t at = 36;
        std::optional<QRectF> rect;
        if (!(options & ETO_NO_RECT)) {
            const int32_t l = r.I32(36), t = r.I32(40), rr = r.I32(44), b = r.I32(48);
            if (!r.Ok()) return;
            rect = QRectF(QPointF(l, t), QPointF(rr, b));
            at = 52;
        }
        // ETO_SMALL_CHARS stores one byte per character; otherwise each is UTF-16.
        const bool narrow = options & ETO_SMALL_CHARS;
        if (n == 0 || !r.HasArray(at, n, narrow ? 1 : 2)) return;
        QString text;
        if (narrow) {
            text = DecodeAnsi(reinterpret_cast<const char*>(r.Ptr(at)), qsizetype(n),
                              dc_.font->charset);
        } else {
            for (uint32_t i = 0; i < n; ++i)
                text.append(QChar(char16_t(r.U16(at + 2 * size_t(i)))));
        }
        TextOut(x, y, text, {}, int(options), rect);
        return;
    }
    case GRADIENTFILL:
        EmfGradient(r);
        return;
    default:
        return; // comments (and the EMF+ records inside them), colour management and the rest
    }
}

// ---- Loading -----------------------------------------------------------------------------------

[[noreturn]] void Invalid() {
    // Thrown for any structural fault, so loading never keeps a file it cannot walk.
    throw Exception(InvalidMetafile);
}

// Walks the WMF records from start: each must be at least a record header and lie inside the
// data. Returns the end of the EOF record, or the end of the data when the records fill it
// exactly without one. Also notes the first window records a plain WMF carries.
qsizetype WalkWmf(const Bytes& d, qsizetype start, std::optional<QPointF>* windowOrg,
                  std::optional<QPointF>* windowExt) {
    size_t at = size_t(start);
    while (at < d.Size()) {
        // A record header is 6 bytes: the size in words and the function.
        if (!d.Has(at, 6)) Invalid();
        const uint32_t words = d.U32(at);
        const uint16_t function = d.U16(at + 4);
        // In 64 bits so doubling a huge word count cannot wrap.
        const uint64_t size = uint64_t(words) * 2;
        if (size < 6 || size > d.Size() - at) {
            // Zero padding after the last record is not a record.
            if (function == 0 && words == 0) return qsizetype(at);
            Invalid();
        }
        // The end lies just past the EOF record; bytes after it are never played.
        if (function == wmf::EOF_) return qsizetype(at + size);
        if (size >= 10 && (function == wmf::SETWINDOWORG || function == wmf::SETWINDOWEXT)) {
            // Parameters are y then x. Only the first origin and the first extent with no zero are
            // kept.
            const QPointF p(d.I16(at + 8), d.I16(at + 6));
            if (function == wmf::SETWINDOWORG && !*windowOrg) *windowOrg = p;
            if (function == wmf::SETWINDOWEXT && !*windowExt && p.x() != 0 && p.y() != 0)
                *windowExt = p;
        }
        at += size_t(size);
    }
    return qsizetype(at);
}

qsizetype WalkEmf(const Bytes& d) {
    size_t at = 0;
    while (at < d.Size()) {
        // Each record needs its 8-byte header, and a size that is a multiple of 4 and lies inside
        // the data.
        if (!d.Has(at, 8)) Invalid();
        const uint32_t type = d.U32(at), size = d.U32(at + 4);
        if (size < 8 || size % 4 || size > d.Size() - at) Invalid();
        // The first record must be the header.
        if (at == 0 && type != emr::HEADER) Invalid();
        at += size;
        // The end lies just past EOF; bytes after it are ignored.
        if (type == emr::EOF_) return qsizetype(at);
    }
    return qsizetype(at);
}

} // namespace

int TMetafile::Width() const {
    // Hundredths of a millimetre to screen pixels, 2540 hundredths to the inch. Example: 2540 at
    // 96 pixels per inch is 96.
    return num::MulDiv(layout_.mmWidth, ScreenPixelsPerInch(), 2540);
}

int TMetafile::Height() const {
    return num::MulDiv(layout_.mmHeight, ScreenPixelsPerInch(), 2540);
}

void TMetafile::LoadFromBytes(const QByteArray& bytes) {
    // Empty bytes clear the metafile instead of failing.
    if (bytes.isEmpty()) {
        bytes_.clear();
        layout_ = Layout();
        return;
    }
    const Bytes d(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()));
    Layout l;
    // An EMF starts with a header record whose signature matches; anything else is read as a WMF.
    if (d.Size() >= 88 && d.U32(0) == emr::HEADER && d.U32(40) == 0x464D4520) { // " EMF"
        l.kind = Kind::Emf;
        const uint32_t headerSize = d.U32(4);
        if (headerSize < 88 || headerSize > d.Size()) Invalid();
        l.recordsStart = 0;
        // Walks every record first, so a damaged file fails here and not while drawing.
        l.recordsEnd = WalkEmf(d);
        // The header's handle count sizes the object table.
        l.objectSlots = d.U16(56);
        const QRect bounds(QPoint(d.I32(8), d.I32(12)), QPoint(d.I32(16), d.I32(20)));
        const QRect frame(QPoint(d.I32(24), d.I32(28)), QPoint(d.I32(32), d.I32(36)));
        const int32_t devX = d.I32(72), devY = d.I32(76), mmX = d.I32(80), mmY = d.I32(84);
        // Pixels per millimetre of the reference device, from its size in pixels and in
        // millimetres; 96 per inch when either is missing. Example: 1920 pixels over 508 mm gives
        // about 3.78.
        if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
            l.pixelsPerMM = QSizeF(double(devX) / mmX, double(devY) / mmY);
        } else {
            l.pixelsPerMM = QSizeF(96 / 25.4, 96 / 25.4);
        }
        // The frame is in hundredths of a millimetre; without one the bounds (device pixels)
        // stand in for it.
        const double fw = double(frame.right()) - frame.left();
        const double fh = double(frame.bottom()) - frame.top();
        // The frame becomes reference pixels: divided by 100, times pixels per mm. Example: a
        // frame 2000 wide at 3.78 pixels per mm is 75.6 pixels.
        if (fw > 0 && fh > 0) {
            l.frame = QRectF(frame.left() * l.pixelsPerMM.width() / 100,
                             frame.top() * l.pixelsPerMM.height() / 100,
                             fw * l.pixelsPerMM.width() / 100, fh * l.pixelsPerMM.height() / 100);
            l.mmWidth = static_cast<int>(std::min(fw, 1e8));
            l.mmHeight = static_cast<int>(std::min(fh, 1e8));
        } else {
            // Bounds are inclusive, so the size is one more than the difference.
            const double bw = double(bounds.right()) - bounds.left() + 1;
            const double bh = double(bounds.bottom()) - bounds.top() + 1;
            if (!(bw > 0 && bh > 0)) Invalid();
            l.frame = QRectF(bounds.left(), bounds.top(), bw, bh);
            // Example: 96 pixels at 3.78 per mm is about 2540 hundredths.
            l.mmWidth = static_cast<int>(std::min(bw * 100 / l.pixelsPerMM.width(), 1e8));
            l.mmHeight = static_cast<int>(std::min(bh * 100 / l.pixelsPerMM.height(), 1e8));
        }
    } else {
        l.kind = Kind::Wmf;
        size_t header = 0;
        // A 22-byte placeable header may come before the WMF header, marked by its first 32-bit
        // field.
        if (d.Size() >= 22 && d.U32(0) == 0x9AC6CDD7u) {
            l.placeable = true;
            const int left = d.I16(6), top = d.I16(8), right = d.I16(10), bottom = d.I16(12);
            const int inch = d.U16(14);
            // Units per inch must be nonzero, since the size divides by it.
            if (inch == 0) Invalid();
            l.window = QRectF(QPointF(left, top), QPointF(right, bottom));
            // Example: a width of 1440 at 1440 units per inch is 2540 hundredths.
            l.mmWidth = num::MulDiv(std::abs(right - left), 2540, inch);
            l.mmHeight = num::MulDiv(std::abs(bottom - top), 2540, inch);
            header = 22;
        }
        const uint16_t type = d.U16(header), headerWords = d.U16(header + 2);
        // The WMF header: type 1 or 2, a size of 9 words, 18 bytes in all.
        if (!d.Ok() || (type != 1 && type != 2) || headerWords != 9 || !d.Has(header, 18))
            Invalid();
        // The handle count sizes the object table.
        l.objectSlots = d.U16(header + 10);
        l.recordsStart = qsizetype(header + 18);
        std::optional<QPointF> org, ext;
        l.recordsEnd = WalkWmf(d, l.recordsStart, &org, &ext);
        if (!l.placeable) {
            if (ext) {
                const QPointF o = org.value_or(QPointF(0, 0));
                l.window = QRectF(o.x(), o.y(), ext->x(), ext->y());
            } else {
                // Without a window the picture is where its drawing is.
                Layout probe = l;
                probe.window = QRectF(0, 0, 1, 1);
                // Measure plays with no painter, so the bounds come out in the file's own units.
                l.window = Player(probe, bytes).Measure();
            }
            // Units of a plain metafile are taken as pixels of a 96 pixels per inch screen.
            l.mmWidth =
                num::MulDiv(static_cast<int>(std::min(std::abs(l.window.width()), 1e6)), 2540, 96);
            l.mmHeight =
                num::MulDiv(static_cast<int>(std::min(std::abs(l.window.height()), 1e6)), 2540, 96);
        }
    }
    // A read past the end anywhere above makes the file invalid.
    if (!d.Ok()) Invalid();
    // Stored only after every check passes, so a failed load leaves the previous metafile as it
    // was.
    bytes_ = bytes;
    layout_ = l;
}

void TMetafile::LoadFromFile(const QString& fileName) {
    QFile f(fileName);
    // Only the file's name, not its path, goes into the message.
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\".").arg(QFileInfo(fileName).fileName()));
    LoadFromBytes(f.readAll());
}

void TMetafile::Play(QPainter& painter, const QRectF& target) const {
    // An empty metafile or a zero-sized target draws nothing.
    if (Empty() || target.width() == 0 || target.height() == 0) return;
    Layout l = layout_;
    // A WMF whose window has no width or height has nothing to map.
    if (l.kind == Kind::Wmf && (l.window.width() == 0 || l.window.height() == 0)) return;
    Player player(l, bytes_);
    // The window a WMF starts with is its placeable bounds (or the one found when loading).
    player.Play(painter, target);
}

void TMetafile::Draw(TCanvas& canvas, const TRect& r) const {
    if (r.Width() == 0 || r.Height() == 0) return;
    Play(canvas.Painter(), QRectF(r.Left, r.Top, r.Width(), r.Height()));
}
