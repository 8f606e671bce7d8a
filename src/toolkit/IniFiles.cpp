// TIniFile: line-based INI reading and atomic key-by-key writing.
#include "toolkit/IniFiles.h"

#include "toolkit/Exceptions.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// A missing or unreadable file gives no lines, so reads fall back to defaults and a write starts a
// fresh file. A leading byte-order mark and CRs before LF are removed. The empty piece after a
// final newline is dropped, so "a\n" gives ["a"].
QStringList LoadLines(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Every line ends in LF, so a CR LF file is rewritten with LF and without a byte-order mark.
// QSaveFile commits by replacing the old file; an open, short write or commit failure throws with
// the file name.
void SaveLines(const QString& fileName, const QStringList& lines) {
    QSaveFile f(fileName);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Exception(QStringLiteral("Unable to write to %1").arg(fileName));
}

// The name of a section header line ("[Name]"), or nothing for other lines.
std::optional<QString> SectionOf(const QString& line) {
    // Trimmed first. Without ']' the rest of the line is the name ("[Main" gives "Main"), and text
    // after ']' is ignored ("[ A ]x" gives "A").
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return t.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct KeyLine {
    QString key;
    QString value;
};

// A "key=value" line; comment lines (";") and lines without "=" hold no key.
std::optional<KeyLine> KeyOf(const QString& line) {
    // eq <= 0 rejects lines without '=' and lines that begin with it. The split is at the first
    // '=', so "a=b=c" is key a with value "b=c"; ";x=1" is a comment.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) return std::nullopt;
    const QString key = line.left(eq).trimmed();
    if (key.isEmpty() || key.startsWith(QLatin1Char(';'))) return std::nullopt;
    return KeyLine{key, line.mid(eq + 1).trimmed()};
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Adds a name to those seen, letter case ignored; false when it was there already.
bool Remember(QSet<QString>& seen, const QString& name) {
    // Compares sizes because QSet::insert returns an iterator, not whether the name was new.
    const qsizetype before = seen.size();
    seen.insert(name.toCaseFolded());
    return seen.size() != before;
}

// Lines [first, end) of a section's body; first is the line after the header.
struct SectionRange {
    qsizetype header = -1;
    qsizetype first = -1;
    qsizetype end = -1;
    bool found() const { return header >= 0; }
};

// The first header with a matching name wins. Its body runs to the next header of any name or to
// the end of the file, so a later section of the same name is never searched.
SectionRange FindSection(const QStringList& lines, const QString& section) {
    SectionRange r;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i]);
        if (!name) continue;
        if (r.found()) {
            r.end = i;
            return r;
        }
        if (SameName(*name, section)) {
            r.header = i;
            r.first = i + 1;
        }
    }
    if (r.found()) r.end = lines.size();
    return r;
}

// Only body lines are searched, and the first matching key wins, so a repeated key is read,
// rewritten and deleted at its first place.
qsizetype FindKey(const QStringList& lines, const SectionRange& r, const QString& ident) {
    if (!r.found()) return -1;
    for (qsizetype i = r.first; i < r.end; ++i)
        if (const auto kv = KeyOf(lines[i]); kv && SameName(kv->key, ident)) return i;
    return -1;
}

// Strips one pair only when both ends carry the same quote: "'a'" gives a, while "\"a'" and a lone
// quote stay as they are.
QString Unquoted(const QString& value) {
    if (value.size() >= 2) {
        const QChar q = value.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Counts UTF-16 units; when unit 1023 is a high surrogate it is dropped too, leaving 1022.
QString Limited(QString s) {
    if (s.size() <= TIniFile::MaxStringLength) return s;
    s.truncate(TIniFile::MaxStringLength);
    if (s.back().isHighSurrogate()) s.chop(1); // never leave half a character behind
    return s;
}

} // namespace

// The default is limited like a stored value, and the file is read afresh on every call.
QString TIniFile::ReadString(const QString& Section, const QString& Ident,
                             const QString& Default) const {
    const QStringList lines = LoadLines(fileName_);
    const qsizetype i = FindKey(lines, FindSection(lines, Section), Ident);
    if (i < 0) return Limited(Default);
    return Limited(Unquoted(KeyOf(lines[i])->value));
}

// CR LF is replaced first so that it becomes one blank, not two: "a\r\nb" gives "a b".
QString OneLine(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& value) {
    // A line break would end the value and start a key of its own: a value is one line.
    const QString Value = OneLine(value);
    QStringList lines = LoadLines(fileName_);
    const SectionRange r = FindSection(lines, Section);
    const QString line = Ident + QLatin1Char('=') + Value;
    if (!r.found()) {
        // Separates a new section with one blank line unless the file is empty or already ends in
        // a blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
        lines.append(QLatin1Char('[') + Section + QLatin1Char(']'));
        lines.append(line);
    } else if (const qsizetype i = FindKey(lines, r, Ident); i >= 0) {
        // Keep the spelling the file already uses for the key.
        lines[i] = KeyOf(lines[i])->key + QLatin1Char('=') + Value;
    } else {
        // The key goes after the section's last non-blank line, so blank lines before the next
        // header stay in front of it; an empty body puts it just after the header.
        qsizetype at = r.first;
        for (qsizetype j = r.first; j < r.end; ++j)
            if (!lines[j].trimmed().isEmpty()) at = j + 1;
        lines.insert(at, line);
    }
    SaveLines(fileName_, lines);
}

// "0x1F" is rewritten to "$1F" before the optional sign and '$' are read. Text left empty after
// the trim, sign or '$' gives Default.
int TIniFile::StrToIntDef(const QString& text, int Default) {
    QString s = text.trimmed();
    if (s.size() > 2 && s[0] == QLatin1Char('0') &&
        (s[1] == QLatin1Char('x') || s[1] == QLatin1Char('X')))
        s = QLatin1Char('$') + s.mid(2);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    const bool hex = i < s.size() && s[i] == QLatin1Char('$');
    if (hex) ++i;
    if (i >= s.size()) return Default;
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return Default;
        value = value * (hex ? 16 : 10) + digit;
        // Stops once the value passes 32 bits, which keeps the 64-bit sum from overflowing.
        if (value > 0xFFFFFFFFLL) return Default;
    }
    if (hex) {
        // Hexadecimal covers the whole 32 bits: $FFFFFFFF is -1, and a minus sign negates
        // within them (-$80000000 is itself), computed unsigned so that nothing overflows.
        const auto bits = static_cast<uint32_t>(value);
        // "-$1" gives 0u - 1 = 0xFFFFFFFF, which is -1.
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (negative) value = -value;
    // Decimal keeps to the signed 32-bit range: "-2147483648" converts and "2147483648" gives
    // Default.
    if (value < INT32_MIN || value > INT32_MAX) return Default;
    return static_cast<int>(value);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
    // A missing key reads as an empty string, which converts to Default.
    return StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
    WriteString(Section, Ident, QString::number(Value));
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    // Any non-zero integer is true; text such as "true" does not convert and gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

QList<QPair<QString, QString>> TIniFile::ReadSectionValues(const QString& Section) const {
    const QStringList lines = LoadLines(fileName_);
    const SectionRange r = FindSection(lines, Section);
    QList<QPair<QString, QString>> entries;
    if (!r.found()) return entries;
    // A key that stands twice counts once, with its first value, as ReadString finds it.
    QSet<QString> seen;
    for (qsizetype i = r.first; i < r.end; ++i) {
        const auto kv = KeyOf(lines[i]);
        // Remember runs only for key lines, so comments and headers never enter the set.
        if (!kv || !Remember(seen, kv->key)) continue;
        entries.append({kv->key, Limited(Unquoted(kv->value))});
    }
    return entries;
}

QStringList TIniFile::ReadSection(const QString& Section) const {
    QStringList keys;
    // Built on ReadSectionValues, so a repeated key is listed once, with its first spelling.
    for (const auto& entry : ReadSectionValues(Section))
        keys.append(entry.first);
    return keys;
}

QStringList TIniFile::ReadSections() const {
    QStringList names;
    // Every header line is listed, repeated names included, unlike the keys of ReadSection.
    for (const QString& line : LoadLines(fileName_))
        if (const auto name = SectionOf(line)) names.append(*name);
    return names;
}

bool TIniFile::SectionExists(const QString& Section) const {
    return FindSection(LoadLines(fileName_), Section).found();
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    const QStringList lines = LoadLines(fileName_);
    return FindKey(lines, FindSection(lines, Section), Ident) >= 0;
}

void TIniFile::EraseSection(const QString& Section) {
    QStringList lines = LoadLines(fileName_);
    const SectionRange r = FindSection(lines, Section);
    if (!r.found()) return;
    // Removes the header and its body up to the next header, blank lines included; a missing
    // section leaves the file unwritten.
    lines.erase(lines.begin() + r.header, lines.begin() + r.end);
    SaveLines(fileName_, lines);
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    QStringList lines = LoadLines(fileName_);
    const qsizetype i = FindKey(lines, FindSection(lines, Section), Ident);
    if (i < 0) return;
    // Only the first occurrence goes; a repeated key later in the section then becomes the one
    // that is read.
    lines.removeAt(i);
    SaveLines(fileName_, lines);
}
