// Report stream: command codes, the little-endian encodings, graphic kinds and macro markers.
//
// A stream is a job header (code 89) followed by one block per recorded page: a page header
// (code 80) with the links to its neighbours, the page's commands and the end-of-page code 82.
// Coordinates are inches as single-precision numbers; strings are a length byte and that many
// bytes of UTF-8 text.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TGraphic;

namespace RepCode {
enum : uint8_t {
    Arc = 1,
    BrushCopy = 2,
    Chord = 3,
    CopyRect = 4,
    Draw = 5,
    FocusRect = 6,
    Ellipse = 7,
    FillRect = 8,
    FloodFill = 9,
    FrameRect = 10,
    LineTo = 11,
    MoveTo = 12,
    Pie = 13,
    Polygon = 14,
    Polyline = 15,
    PrintBitmap = 16,
    PrintBitmapRect = 17,
    Rectangle = 18,
    InclusiveRectangle = 19,
    RoundRect = 20,
    StretchDraw = 21,
    TextRect = 22,
    CenterText = 23,
    LeftText = 24,
    RightText = 25,
    TextBKMode = 26,
    BkColor = 27,
    ScaleX = 28,
    ScaleY = 29,
    PrintData = 30,
    PrintDataStream = 31,
    BlockText = 32,
    JustifiedText = 33,
    BitmapMode = 34,
    Brush = 40,
    BrushColor = 41,
    BrushStyle = 42,
    BrushBitmap = 43,
    Font = 50,
    FontName = 51,
    FontColor = 52,
    FontPitch = 53,
    FontSize = 54,
    FontBold = 55,
    FontUnderline = 56,
    FontItalic = 57,
    FontStrikeOut = 58,
    FontSuperscript = 59,
    FontSubscript = 60,
    FontRotation = 61,
    FontAlign = 62,
    Pen = 70,
    PenColor = 71,
    PenMode = 72,
    PenStyle = 73,
    PenWidth = 74,
    NewPage = 80,
    EndPage = 82,
    LineHeight = 83,
    AllowPreviewOnly = 84,
    AllowPrinterOnly = 85,
    AllowAll = 86,
    Orientation = 87,
    SelectBin = 88,
    StartJob = 89,
    PushClipRect = 201,
    PushClipRoundRect = 202,
    PushClipEllipse = 203,
    PushClipPolygon = 204,
    SelectClipRegion = 205,
    ClearClipRegion = 206,
    PopClipRegion = 207,
};
} // namespace RepCode

// Size of the job header before its output file name, and of a page header before its state.
constexpr int JobHeaderFixedSize = 44;
constexpr int PageHeaderSize = 19;
// The recorder's write buffer.
constexpr int StreamBufferSize = 16384;
// Most points a played clip polygon may have.
constexpr int MaxClipPolygonPoints = 101;
// Paper source written for a recording made without a printer.
constexpr int NoPrinterPaperSource = 265;

// The text whose width is recorded with every font size, so players can keep text as narrow.
inline const QString FontTestString =
    QStringLiteral("abcdefg hijklmnop qrstuv wxyz ABCDEFG HIJKLMNOP QRSTUV WXYZ 0123456789");

// Kinds of graphic operands.
enum : uint8_t { gkBitmap = 1, gkMetafile = 2, gkIcon = 3, gkOther = 4 };
uint8_t GraphicKindOf(const TGraphic& graphic);
// A new, empty graphic of a kind, or nullptr when no class for it is available.
std::unique_ptr<TGraphic> NewGraphicOfKind(uint8_t kind, const QByteArray& bytes);

// Appends encoded values to a byte array.
class TStreamBytes {
public:
    TStreamBytes& Byte(int v);
    TStreamBytes& Word(int v);
    TStreamBytes& Long(int32_t v);
    TStreamBytes& Single(double v);
    // At most 255 bytes of UTF-8; a longer text is cut at a character boundary.
    TStreamBytes& String(const QString& text);
    TStreamBytes& Point(double x, double y) { return Single(x).Single(y); }
    TStreamBytes& Graphic(const TGraphic& graphic);
    TStreamBytes& Raw(const QByteArray& bytes);
    const QByteArray& Bytes() const { return bytes_; }
    bool IsEmpty() const { return bytes_.isEmpty(); }
    void Clear() { bytes_.clear(); }

private:
    QByteArray bytes_;
};

// How many leading characters of the text fit in one string operand (255 bytes of UTF-8),
// never splitting a surrogate pair.
qsizetype StringOperandFit(const QString& text);

// Replaces every macro marker (character 253, "$REPM" and two digits) by value(n).
QString ExpandMacros(const QString& text, const std::function<QString(int)>& value);
// The marker that stands for macro n.
QString MacroMarker(int n);
