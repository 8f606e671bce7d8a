// Report stream encodings, graphic kinds and macro markers.
#include "report/RepStream.h"

#include "toolkit/Pictures.h"

#include <QtEndian>
#include <cstring>

// Chooses the kind by the graphic's class name alone, so a class with any other name is written as
// gkOther, even one derived from a bitmap.
uint8_t GraphicKindOf(const TGraphic& graphic) {
    const QString name = graphic.ClassName();
    if (name == QLatin1String("TBitmap")) return gkBitmap;
    if (name == QLatin1String("TMetafile")) return gkMetafile;
    if (name == QLatin1String("TIcon")) return gkIcon;
    return gkOther;
}

// Only the metafile case looks at the bytes. A bitmap is made directly, and an icon comes from the
// "ico" format. Any other kind returns nullptr, and so does a format that has no factory.
std::unique_ptr<TGraphic> NewGraphicOfKind(uint8_t kind, const QByteArray& bytes) {
    TPicture::GraphicFactory factory = nullptr;
    switch (kind) {
    case gkBitmap:
        return std::make_unique<TBitmap>();
    case gkMetafile: {
        // An enhanced metafile starts with its header record (type 1) and " EMF" at offset 40.
        const bool enhanced = bytes.size() >= 44 && bytes.mid(40, 4) == " EMF";
        factory = TPicture::FileFormat(enhanced ? QStringLiteral("emf") : QStringLiteral("wmf"));
        // If the sniffed metafile format has no factory, the other metafile format is tried before
        // giving up.
        if (!factory)
            factory =
                TPicture::FileFormat(enhanced ? QStringLiteral("wmf") : QStringLiteral("emf"));
        break;
    }
    case gkIcon:
        factory = TPicture::FileFormat(QStringLiteral("ico"));
        break;
    default:
        break;
    }
    return factory ? factory() : nullptr;
}

// Only the low 8 bits are kept, so 300 is written as 44.
TStreamBytes& TStreamBytes::Byte(int v) {
    bytes_.append(static_cast<char>(static_cast<uint8_t>(v)));
    return *this;
}

// The low 16 bits are written little-endian, so 0x1234 becomes the bytes 34 12.
TStreamBytes& TStreamBytes::Word(int v) {
    char b[2];
    qToLittleEndian<qint16>(static_cast<qint16>(v), b);
    bytes_.append(b, 2);
    return *this;
}

TStreamBytes& TStreamBytes::Long(int32_t v) {
    char b[4];
    qToLittleEndian<qint32>(v, b);
    bytes_.append(b, 4);
    return *this;
}

// The value is narrowed to float, so it keeps about 7 significant digits. The bits are copied with
// memcpy rather than by a pointer cast, then written little-endian.
TStreamBytes& TStreamBytes::Single(double v) {
    const float f = static_cast<float>(v);
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    char b[4];
    qToLittleEndian<quint32>(bits, b);
    bytes_.append(b, 4);
    return *this;
}

// Counts UTF-8 bytes per code point and returns a count of UTF-16 units. A surrogate pair counts
// as one 4-byte character and advances 2 units. For example, 85 three-byte characters fill exactly
// 255 bytes, but with 128 two-byte characters only 127 fit (254 bytes).
qsizetype StringOperandFit(const QString& text) {
    qsizetype bytes = 0, i = 0;
    while (i < text.size()) {
        const char32_t c = text[i].isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text[i], text[i + 1])
                               : text[i].unicode();
        const int units = c > 0xFFFF ? 2 : 1;
        const int need = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // Stops at the first character that would pass 255 bytes, even if a shorter character
        // after it would still fit, so the result is always a prefix.
        if (bytes + need > 255) break;
        bytes += need;
        i += units;
    }
    return i;
}

TStreamBytes& TStreamBytes::String(const QString& text) {
    // The prefix encodes to at most 255 bytes, so its length fits the single length byte.
    const QByteArray utf8 = text.left(StringOperandFit(text)).toUtf8();
    Byte(static_cast<int>(utf8.size()));
    bytes_.append(utf8);
    return *this;
}

// Written as a kind byte, a 32-bit byte count, then the saved data.
TStreamBytes& TStreamBytes::Graphic(const TGraphic& graphic) {
    const QByteArray data = graphic.SaveToBytes();
    Byte(GraphicKindOf(graphic));
    Long(static_cast<int32_t>(data.size()));
    bytes_.append(data);
    return *this;
}

TStreamBytes& TStreamBytes::Raw(const QByteArray& bytes) {
    bytes_.append(bytes);
    return *this;
}

// Always 8 characters: the lead character, "$REPM" and n padded to two digits, so 7 gives
// "$REPM07" after the lead.
QString MacroMarker(int n) {
    return QChar(253) + QStringLiteral("$REPM") + QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
}

QString ExpandMacros(const QString& text, const std::function<QString(int)>& value) {
    static const QString tag = QStringLiteral("$REPM");
    const QChar lead(253);
    // Text without the lead character is returned unchanged.
    if (!text.contains(lead)) return text;
    auto digit = [&](qsizetype k) {
        return text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9');
    };
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        // A lead character that is not followed by the full tag and two digits within the text is
        // copied literally.
        const bool marker = text[i] == lead && i + 8 <= text.size() &&
                            QStringView(text).mid(i + 1, 5) == tag && digit(i + 6) && digit(i + 7);
        if (!marker) {
            out += text[i++];
            continue;
        }
        // The two digits "42" give n = 42, and all 8 marker characters are consumed.
        const int n = (text[i + 6].unicode() - '0') * 10 + (text[i + 7].unicode() - '0');
        out += value(n);
        i += 8;
    }
    return out;
}
