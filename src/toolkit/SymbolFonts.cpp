// Symbol fonts: the Wingdings table, symbol character maps and glyph-index drawing.
#include "toolkit/SymbolFonts.h"

#include "toolkit/AppFonts.h"
#include "toolkit/Win1252.h"

#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QtEndian>

#include <array>
#include <cmath>

namespace SymbolFonts {

namespace {

// Codes the Wingdings table leaves without a character still need a picture.
constexpr char32_t UnusedCodeStandIn = 0x25AF;  // 127: the font's empty box
constexpr char32_t WindowsLogoStandIn = 0x229E; // 255: four panes in a square

// The first line is skipped as a header. Each later row gives a decimal code in field 0 and a "U+"
// hex code point in field 2. Rows with fewer fields or codes outside 0-255 are skipped, and
// unlisted codes stay 0, meaning no mapping.
std::array<char32_t, 256> LoadWingdings() {
    std::array<char32_t, 256> table{};
    QFile file(QStringLiteral(":/resources/wingdings-unicode.tsv"));
    if (file.open(QIODevice::ReadOnly)) {
        bool header = true;
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().split('\t');
            if (header) {
                header = false;
                continue;
            }
            if (fields.size() < 3) continue;
            bool ok = false;
            const int code = fields[0].trimmed().toInt(&ok);
            if (!ok || code < 0 || code > 255) continue;
            const QByteArray u = fields[2].trimmed();
            // A field without the "U+" prefix, or with bad hex, leaves the code at 0.
            if (u.startsWith("U+")) table[code] = u.mid(2).toUInt(&ok, 16);
        }
    }
    if (table[127] == 0) table[127] = UnusedCodeStandIn;
    if (table[255] == 0) table[255] = WindowsLogoStandIn;
    return table;
}

// The offset of a TrueType 'cmap' table's Windows symbol subtable (platform 3, encoding 0)
// when it is in format 4, or -1.
qsizetype SymbolSubtable(const QByteArray& cmap) {
    if (cmap.size() < 4) return -1;
    const auto* p = reinterpret_cast<const uchar*>(cmap.constData());
    // The cmap header holds a version and then the subtable count. Each 8-byte encoding record
    // from offset 4 holds platform, encoding and a 32-bit offset. Records that would run past the
    // table end the loop.
    const int count = qFromBigEndian<quint16>(p + 2);
    for (int i = 0; i < count && 4 + i * 8 + 8 <= cmap.size(); ++i) {
        const uchar* rec = p + 4 + i * 8;
        if (qFromBigEndian<quint16>(rec) != 3 || qFromBigEndian<quint16>(rec + 2) != 0) continue;
        const quint32 offset = qFromBigEndian<quint32>(rec + 4);
        // The offset must leave room for a 14-byte format 4 header before the format word is read.
        if (offset + 14 <= quint32(cmap.size()) && qFromBigEndian<quint16>(p + offset) == 4)
            return offset;
    }
    return -1;
}

// Looks a character up in a format 4 subtable; 0 (the missing glyph) when it is absent.
quint32 Format4Glyph(const QByteArray& cmap, qsizetype at, quint32 ch) {
    const auto* p = reinterpret_cast<const uchar*>(cmap.constData());
    const qsizetype size = cmap.size();
    // The arrays follow the 14-byte header: end codes, a 2-byte pad, start codes, deltas and range
    // offsets. With 3 segments they start at at+14, at+22, at+28 and at+34.
    const int segments = qFromBigEndian<quint16>(p + at + 6) / 2;
    const qsizetype ends = at + 14, starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
    if (ranges + 2 * segments > size) return 0;
    for (int i = 0; i < segments; ++i) {
        const quint32 end = qFromBigEndian<quint16>(p + ends + 2 * i);
        // Segments are ordered by end code, so the first segment ending at or above ch decides. If
        // ch lies below that segment's start, the glyph is absent.
        if (ch > end) continue;
        const quint32 start = qFromBigEndian<quint16>(p + starts + 2 * i);
        if (ch < start) return 0;
        const quint16 delta = qFromBigEndian<quint16>(p + deltas + 2 * i);
        const quint16 range = qFromBigEndian<quint16>(p + ranges + 2 * i);
        // The sum wraps to 16 bits: 0xF020 with delta 0x1000 gives glyph 0x0020.
        if (range == 0) return quint16(ch + delta);
        // A nonzero range offset counts bytes from this segment's own range entry into the glyph
        // array.
        const qsizetype g = ranges + 2 * i + range + 2 * (ch - start);
        if (g + 2 > size) return 0;
        const quint16 glyph = qFromBigEndian<quint16>(p + g);
        return glyph == 0 ? 0 : quint16(glyph + delta);
    }
    return 0;
}

QRawFont RawFontOf(const QFont& font) {
    QFont exact(font);
    // Without merging, the raw font is the requested family itself, not a fallback that lends
    // glyphs.
    exact.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(exact);
}

} // namespace

// ASCII keeps its value. Other characters take their Windows-1252 byte. A result of "?" for a
// character other than "?" means there is no byte, and then Latin-1 characters keep their code
// while the rest give -1.
int CodeOf(QChar ch) {
    if (ch.unicode() < 0x80) return ch.unicode();
    const QByteArray b = ToWin1252(QString(ch));
    if (b.size() != 1 || (b[0] == '?' && ch != u'?'))
        return ch.unicode() < 0x100 ? ch.unicode() : -1;
    return static_cast<uchar>(b[0]);
}

QChar CharOf(int code) {
    // Only the low byte counts: 0x141 is read as 0x41. An empty decode falls back to that byte as
    // a Latin-1 character.
    const char byte = static_cast<char>(code & 0xFF);
    const QString s = FromWin1252(&byte, 1);
    return s.isEmpty() ? QChar(code & 0xFF) : s[0];
}

bool IsWingdings(const QString& family) {
    return family.trimmed().compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0;
}

char32_t WingdingsToUnicode(int code) {
    static const std::array<char32_t, 256> table = LoadWingdings();
    // Codes below 32 or above 255 have no mapping and give 0.
    if (code < 32 || code > 255) return 0;
    return table[code];
}

QString WingdingsStandIn() {
    return QStringLiteral("Symbola");
}

QFont DisplayFont(const QFont& font) {
    if (!IsWingdings(font.family())) return font;
    QFont standIn(font);
    standIn.setFamilies({WingdingsStandIn()});
    // Merging is off so missing symbols are not drawn from some other font.
    standIn.setStyleStrategy(QFont::NoFontMerging);
    return standIn;
}

// Results are cached per trimmed, lower-case family, false ones included, and the mutex guards the
// cache across threads. A font counts only if it resolves to the very family asked for and has a
// format 4 Windows symbol subtable.
bool IsSymbolEncoded(const QString& family) {
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QString key = family.trimmed().toLower();
    QMutexLocker lock(&mutex);
    const auto it = known.constFind(key);
    if (it != known.constEnd()) return *it;
    AddApplicationFonts(); // Symbol and Webdings live outside fontconfig's folders
    QFont probe(family);
    probe.setPixelSize(16);
    const QRawFont raw = RawFontOf(probe);
    const bool symbol = raw.isValid() &&
                        raw.familyName().compare(family.trimmed(), Qt::CaseInsensitive) == 0 &&
                        SymbolSubtable(raw.fontTable("cmap")) >= 0;
    known.insert(key, symbol);
    return symbol;
}

} // namespace SymbolFonts

TTextRun::TTextRun(const QFont& font, const QString& text, QPaintDevice* device)
    : font_(font), text_(text) {
    using namespace SymbolFonts;
    if (IsWingdings(font.family())) {
        font_ = DisplayFont(font);
        QString mapped;
        mapped.reserve(text.size());
        for (const QChar ch : text) {
            const int code = CodeOf(ch);
            // Control codes, characters with no code, and codes with no mapping keep their
            // original character.
            const char32_t u = code >= 32 ? WingdingsToUnicode(code) : 0;
            if (u != 0)
                mapped += QString::fromUcs4(&u, 1);
            else
                mapped += ch;
        }
        text_ = mapped;
    } else if (IsSymbolEncoded(font.family())) {
        const QRawFont raw = RawFontOf(font_);
        const QByteArray cmap = raw.fontTable("cmap");
        const qsizetype table = SymbolSubtable(cmap);
        if (table >= 0) {
            byIndex_ = true;
            // As Windows does: code c sits at U+F000 + c, or at c itself in older fonts.
            QList<quint32> indexes;
            for (const QChar ch : text) {
                const int code = CodeOf(ch);
                // Code 0x41 is looked up at 0xF041 first, then at 0x41. A character with no code
                // is looked up by its Unicode value.
                quint32 glyph = code >= 0 ? Format4Glyph(cmap, table, 0xF000 + code) : 0;
                if (glyph == 0) glyph = Format4Glyph(cmap, table, code >= 0 ? code : ch.unicode());
                indexes.append(glyph);
            }
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(
                indexes, QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
            QList<QPointF> positions;
            double x = 0;
            // Advances are rounded before summing, so glyphs sit on whole pixels: advances 7.4 and
            // 7.6 give positions 0 and 7 and a width of 15.
            for (const QPointF& a : advances) {
                positions.append(QPointF(x, 0));
                x += std::round(a.x());
            }
            glyphs_.setRawFont(raw);
            glyphs_.setGlyphIndexes(indexes);
            glyphs_.setPositions(positions);
            glyphs_.setUnderline(font_.underline());
            glyphs_.setStrikeOut(font_.strikeOut());
            width_ = static_cast<int>(x);
            ascent_ = static_cast<int>(std::round(raw.ascent()));
            height_ = ascent_ + static_cast<int>(std::round(raw.descent()));
            return;
        }
    }
    // Measuring against the device makes the metrics follow that device's resolution.
    metrics_.emplace(device ? QFontMetrics(font_, device) : QFontMetrics(font_));
    ascent_ = metrics_->ascent();
    height_ = metrics_->height();
}

int TTextRun::Width() const {
    // A negative width_ means not measured yet. The glyph path sets it in the constructor, so only
    // the text path measures here, once.
    if (width_ < 0) width_ = metrics_ ? metrics_->horizontalAdvance(text_) : 0;
    return width_;
}

void TTextRun::Draw(QPainter& painter, const QPointF& baseline) const {
    if (byIndex_) {
        painter.drawGlyphRun(baseline, glyphs_);
        return;
    }
    // A glyph run carries its own font and positions. Plain text needs font_ set on the painter,
    // and it stays set afterwards.
    painter.setFont(font_);
    painter.drawText(baseline, text_);
}
