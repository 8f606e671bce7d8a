// The component stream: value encoding, the published-property walk, object records.
#include "design/ObjStream.h"

#include "design/GGraphc.h"
#include "toolkit/Classes.h"
#include "toolkit/Cursors.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Extended.h"
#include "toolkit/Win1252.h"

#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

using namespace StreamErrors;

// Marked noreturn so readers such as ReadInteger and ReadString can end a switch on a bad tag
// without a return value; the message goes through Latin-1, so the StreamErrors texts passed here
// must be plain ASCII or Latin-1.
[[noreturn]] void Fail(const char* message) {
    throw Exception(QString::fromLatin1(message));
}

// Children of children of ... a record deeper than this is not a card file.
constexpr int kMaxRecordDepth = 32;

// ---- What a class stores ----------------------------------------------------------------------

enum class Kind { Integer, Color, Cursor, Enum, Set, Boolean, String, Float, Object, Other };

// The "no default" mark: a property without one is always written, unless it holds this value.
constexpr int32_t kNoDefault = std::numeric_limits<int32_t>::min();

// One stored property of a class as the stream sees it; def stays kNoDefault unless the class
// declares a "default:" class info for an ordinal kind. written also admits read-only object
// properties, because those are walked into, not assigned.
struct PropInfo {
    QMetaProperty prop;
    QString name;
    Kind kind = Kind::Other;
    int32_t def = kNoDefault;
    bool written = true; // stored, and writable or a nested object
};

// The properties of one class from FirstStoredProperty on, in declaration order. Both maps give
// the same index for a name: when two properties share a lower-case name, byName keeps the later
// index, and byExactName is filled only for names that index points at.
struct ClassPlan {
    std::vector<PropInfo> props;
    QHash<QString, int> byName; // lower-case names
    // The names as declared, each to what its lower-case name finds: the spelling card files
    // hold, found without making a lower-case copy of every name read.
    QHash<QString, int> byExactName;

    // Exact spelling first, then the case-insensitive map: "Pen" hits byExactName directly, while
    // "pen" or "PEN" falls through and costs one lower-case copy.
    const PropInfo* Find(const QString& name) const {
        auto it = byExactName.constFind(name);
        if (it == byExactName.constEnd()) {
            it = byName.constFind(name.toLower());
            if (it == byName.constEnd()) return nullptr;
        }
        // The index comes from the plan's own maps, so it is always within props.
        return &props[static_cast<std::size_t>(*it)];
    }
};

// The cursor identifiers card files hold, each paired with its constant from Cursors.h.
struct CursorName {
    const char* name;
    int value;
};
constexpr CursorName kCursorNames[] = {
    {"crDefault", crDefault},
    {"crNone", crNone},
    {"crArrow", crArrow},
    {"crCross", crCross},
    {"crIBeam", crIBeam},
    {"crSize", crSize},
    {"crSizeNESW", crSizeNESW},
    {"crSizeNS", crSizeNS},
    {"crSizeNWSE", crSizeNWSE},
    {"crSizeWE", crSizeWE},
    {"crUpArrow", crUpArrow},
    {"crHourGlass", crHourGlass},
    {"crDrag", crDrag},
    {"crNoDrop", crNoDrop},
    {"crHSplit", crHSplit},
    {"crVSplit", crVSplit},
    {"crMultiDrag", crMultiDrag},
    {"crSQLWait", crSQLWait},
    {"crNo", crNo},
    {"crAppStart", crAppStart},
    {"crHelp", crHelp},
    {"crHandPoint", crHandPoint},
};

// The first entry with the value wins; a value with no name gives nullopt, and the writer then
// stores the plain integer.
std::optional<QString> CursorToIdent(int value) {
    for (const CursorName& c : kCursorNames)
        if (c.value == value) return QString::fromLatin1(c.name);
    return std::nullopt;
}

// Case-insensitive, so "CRARROW" and "crArrow" read the same; an unknown name gives nullopt, which
// the reader turns into InvalidValue.
std::optional<int> IdentToCursor(const QString& ident) {
    for (const CursorName& c : kCursorNames)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.value;
    return std::nullopt;
}

// Case-insensitive match against the enumerator's keys; the first matching key wins and an unknown
// key gives nullopt.
std::optional<int> EnumValue(const QMetaEnum& e, const QString& name) {
    for (int i = 0; i < e.keyCount(); ++i)
        if (name.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0) return e.value(i);
    return std::nullopt;
}

// The Cursor property that TControl itself declares counts as a cursor even when its declared type
// name is not "TCursor".
bool IsControlCursor(const QMetaProperty& p) {
    return p.enclosingMetaObject() == &TControl::staticMetaObject &&
           qstrcmp(p.name(), "Cursor") == 0;
}

// Flags are tested before enums because Qt reports a flag type as an enum type as well. Integer
// types are then split by declared type name into colours, cursors and plain integers. Any QObject
// pointer becomes a nested object, and every other type becomes Other, which WriteProperties
// refuses.
Kind KindOf(const QMetaProperty& p) {
    if (p.isFlagType()) return Kind::Set;
    if (p.isEnumType()) return Kind::Enum;
    const QMetaType type = p.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const QByteArray declared = DeclaredTypeName(p);
        if (declared == "TColor") return Kind::Color;
        if (declared == "TCursor" || IsControlCursor(p)) return Kind::Cursor;
        return Kind::Integer;
    }
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Float;
    default:
        return type.flags().testFlag(QMetaType::PointerToQObject) ? Kind::Object : Kind::Other;
    }
}

// Only these kinds are held as 32-bit ordinals: they alone take a "default:" class info and are
// compared with def when writing.
bool IsOrdinal(Kind k) {
    return k == Kind::Integer || k == Kind::Color || k == Kind::Cursor || k == Kind::Enum ||
           k == Kind::Set || k == Kind::Boolean;
}

// An identifier or number as the ordinal value of a property (defaults, identifiers read).
std::optional<int32_t> ParseOrdinal(const PropInfo& info, const QString& text) {
    // Base 0 lets a number carry a prefix: "0x10" gives 16 and "010" gives 8. A number wins over
    // any identifier and is cut to 32 bits.
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 0);
    if (ok) return static_cast<int32_t>(number);
    switch (info.kind) {
    case Kind::Color:
        return IdentToColor(text);
    case Kind::Cursor:
        return IdentToCursor(text);
    case Kind::Enum:
        return EnumValue(info.prop.enumerator(), text);
    case Kind::Boolean:
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return 1;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return 0;
        return std::nullopt;
    // "A | B" is split on '|', each member trimmed and OR-ed in; an empty text gives the empty set
    // 0, and one unknown member rejects the whole text.
    case Kind::Set: {
        int32_t set = 0;
        for (const QString& member : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const auto v = EnumValue(info.prop.enumerator(), member.trimmed());
            if (!v) return std::nullopt;
            set |= *v;
        }
        return set;
    }
    default:
        return std::nullopt;
    }
}

// Stored properties start at the first one TControl declares for controls, at TComponent's own for
// other components, and after QObject's for plain objects, so inherited widget or QObject
// properties never reach a card file.
int FirstStoredProperty(const QMetaObject* mo) {
    if (mo->inherits(&TControl::staticMetaObject))
        return TControl::staticMetaObject.propertyOffset();
    if (mo->inherits(&TComponent::staticMetaObject))
        return TComponent::staticMetaObject.propertyOffset();
    return QObject::staticMetaObject.propertyCount();
}

const ClassPlan& PlanFor(const QMetaObject* mo) {
    // The plans live for the whole program, one per class, so each reference handed out stays
    // valid.
    static std::unordered_map<const QMetaObject*, std::unique_ptr<ClassPlan>> plans;
    auto& slot = plans[mo];
    // The slot is created empty before the plan is built, so a class whose default fails to parse
    // leaves it empty and is tried again on the next call.
    if (slot) return *slot;
    auto plan = std::make_unique<ClassPlan>();
    for (int i = FirstStoredProperty(mo); i < mo->propertyCount(); ++i) {
        PropInfo info;
        info.prop = mo->property(i);
        info.name = QString::fromLatin1(info.prop.name());
        info.kind = KindOf(info.prop);
        // Example: a stored read-only integer is skipped, while a stored read-only "Font" object
        // is still walked so its own properties are written.
        info.written =
            info.prop.isStored() && (info.prop.isWritable() || info.kind == Kind::Object);
        // A class info such as "default:Width" with value "100" sets def to 100. A non-ordinal
        // kind ignores it, and a text no value of the type matches throws while the plan is built.
        const QByteArray key = QByteArray("default:") + info.prop.name();
        const int ci = mo->indexOfClassInfo(key.constData());
        if (ci >= 0 && IsOrdinal(info.kind)) {
            const QString text = QString::fromLatin1(mo->classInfo(ci).value());
            const auto def = ParseOrdinal(info, text);
            if (!def)
                throw Exception(
                    QStringLiteral("The default \"%1\" of %2.%3 is no value of its type")
                        .arg(text, QLatin1String(mo->className()), info.name));
            info.def = *def;
        }
        // A later property with the same lower-case name replaces the earlier index here.
        plan->byName.insert(info.name.toLower(), static_cast<int>(plan->props.size()));
        plan->props.push_back(std::move(info));
    }
    // Only the index byName kept for a name gets an exact entry, so a shadowed earlier property
    // cannot be found under its exact spelling.
    for (std::size_t i = 0; i < plan->props.size(); ++i) {
        const QString& name = plan->props[i].name;
        if (plan->byName.value(name.toLower()) == static_cast<int>(i))
            plan->byExactName.insert(name, static_cast<int>(i));
    }
    slot = std::move(plan);
    return *slot;
}

// Enumerations and flags are read and written as their raw bits, whatever their size.
int32_t RawBits(const QVariant& v) {
    // One and two byte types are sign-extended and eight byte types truncated to 32 bits; every
    // other size is read as four bytes.
    const void* p = v.constData();
    switch (v.metaType().sizeOf()) {
    case 1:
        return *static_cast<const int8_t*>(p);
    case 2:
        return *static_cast<const int16_t*>(p);
    case 8:
        return static_cast<int32_t>(*static_cast<const int64_t*>(p));
    default:
        return *static_cast<const int32_t*>(p);
    }
}

// The inverse of RawBits: the value is narrowed to the type's size, so 0x1FF stored into a
// one-byte enum keeps only 0xFF.
QVariant FromRawBits(QMetaType type, int32_t value) {
    const auto v8 = static_cast<int8_t>(value);
    const auto v16 = static_cast<int16_t>(value);
    const auto v64 = static_cast<int64_t>(value);
    switch (type.sizeOf()) {
    case 1:
        return QVariant(type, &v8);
    case 2:
        return QVariant(type, &v16);
    case 8:
        return QVariant(type, &v64);
    default:
        return QVariant(type, &value);
    }
}

// Booleans give 0 or 1 and enums or sets their raw bits; integers, colours and cursors go through
// toLongLong and keep the low 32 bits.
int32_t OrdinalOf(const PropInfo& info, const QVariant& v) {
    switch (info.kind) {
    case Kind::Boolean:
        return v.toBool() ? 1 : 0;
    case Kind::Enum:
    case Kind::Set:
        return RawBits(v);
    default:
        return static_cast<int32_t>(v.toLongLong());
    }
}

// Plain ordinals are made as an int and converted to the property's own metatype, for example
// unsigned short, so write() gets the type it expects.
QVariant OrdinalVariant(const PropInfo& info, int32_t value) {
    switch (info.kind) {
    case Kind::Boolean:
        return QVariant(value != 0);
    case Kind::Enum:
    case Kind::Set:
        return FromRawBits(info.prop.metaType(), value);
    default: {
        QVariant v(value);
        v.convert(info.prop.metaType());
        return v;
    }
    }
}

// ---- DefineProperties on each side ----------------------------------------------------------

class WriterFiler : public TFiler {
public:
    // Writes a name and value only when the object reports data and supplies a writer, so an empty
    // defined property leaves nothing in the record.
    explicit WriterFiler(TWriter& writer) : writer_(writer) {}
    void DefineProperty(const QString& name, const TReaderProc&, const TWriterProc& write,
                        bool hasData) override {
        if (!hasData || !write) return;
        writer_.WriteStr(name);
        write(writer_);
    }
    // The binary value is a length-counted block, written through WriteBinary after the name.
    void DefineBinaryProperty(const QString& name, const std::function<void(const QByteArray&)>&,
                              const std::function<QByteArray()>& write, bool hasData) override {
        if (!hasData || !write) return;
        writer_.WriteStr(name);
        writer_.WriteBinary(write());
    }

private:
    TWriter& writer_;
};

// Offered the one property name ReadProperty could not resolve; the first definition whose name
// matches case-insensitively consumes the value, and Handled tells the caller whether any did.
class ReaderFiler : public TFiler {
public:
    ReaderFiler(TReader& reader, const QString& name) : reader_(reader), name_(name) {}
    bool Handled() const { return handled_; }
    void DefineProperty(const QString& name, const TReaderProc& read, const TWriterProc&,
                        bool) override {
        if (!Matches(name) || !read) return;
        handled_ = true;
        read(reader_);
    }
    void DefineBinaryProperty(const QString& name,
                              const std::function<void(const QByteArray&)>& read,
                              const std::function<QByteArray()>&, bool) override {
        if (!Matches(name) || !read) return;
        handled_ = true;
        read(reader_.ReadBinary());
    }

private:
    // Once one definition has read the value, later ones with the same name are ignored, so the
    // stream is read only once.
    bool Matches(const QString& name) const {
        return !handled_ && name.compare(name_, Qt::CaseInsensitive) == 0;
    }
    TReader& reader_;
    QString name_;
    bool handled_ = false;
};

// ---- Graphics inside binary values ----------------------------------------------------------

QHash<QString, TGraphicFactory>& GraphicClasses() {
    // Graphic class names are keyed in lower case; only the bitmap class is known until
    // RegisterGraphicClass adds others.
    static QHash<QString, TGraphicFactory> classes{
        {QStringLiteral("tbitmap"), [] { return std::unique_ptr<TGraphic>(new TBitmap()); }}};
    return classes;
}

// Little-endian: 258 becomes the bytes 02 01 00 00.
void AppendUInt32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A byte count and the graphic's file bytes (count 0 for an empty graphic).
QByteArray CountedBytes(const TGraphic& graphic) {
    // An empty graphic is stored as a zero count with no bytes, without calling SaveToBytes.
    QByteArray out;
    const QByteArray data = graphic.Empty() ? QByteArray() : graphic.SaveToBytes();
    AppendUInt32(out, static_cast<uint32_t>(data.size()));
    out.append(data);
    return out;
}

// The bytes are taken from the stream even when the count is 0, so the reader always ends after
// the block; a zero count leaves the graphic untouched, and a count beyond the data fails in Take.
void LoadCountedBytes(TReader& reader, TGraphic& graphic) {
    const uint32_t count = reader.ReadUInt32();
    const QByteArray data = reader.ReadBytes(count);
    if (count > 0) graphic.LoadFromBytes(data);
}

} // namespace

// ---- Helpers for DefineProperties -----------------------------------------------------------

void RegisterGraphicClass(const QString& className, TGraphicFactory factory) {
    // Lower-casing the key matches the lookup in DefinePictureProperty; registering a name again
    // replaces its factory.
    GraphicClasses().insert(className.toLower(), factory);
}

// The picture's block holds the graphic's class name as a short string, then its counted bytes. It
// is written only when the picture has a graphic, and reading an unregistered class name throws
// before the picture is changed.
void DefinePictureProperty(TFiler& filer, const QString& name, TPicture& picture) {
    filer.DefineBinaryProperty(
        name + QStringLiteral(".Data"),
        [&picture](const QByteArray& bytes) {
            TReader reader(bytes);
            const QString className = reader.ReadStr();
            const TGraphicFactory factory = GraphicClasses().value(className.toLower());
            if (!factory) throw Exception(QStringLiteral("Class %1 not found").arg(className));
            std::unique_ptr<TGraphic> graphic = factory();
            LoadCountedBytes(reader, *graphic);
            picture.SetGraphic(std::move(graphic));
        },
        [&picture] {
            QByteArray out;
            TWriter(out).WriteStr(picture.Graphic()->ClassName());
            out.append(CountedBytes(*picture.Graphic()));
            return out;
        },
        picture.Graphic() != nullptr);
}

// The bytes are loaded into a fresh bitmap and then assigned, so a read that throws before the
// assignment leaves the bitmap as it was; an empty bitmap is not written.
void DefineBitmapProperty(TFiler& filer, const QString& name, TBitmap& bitmap) {
    filer.DefineBinaryProperty(
        name + QStringLiteral(".Data"),
        [&bitmap](const QByteArray& bytes) {
            TReader reader(bytes);
            TBitmap read;
            LoadCountedBytes(reader, read);
            bitmap = read;
        },
        [&bitmap] { return CountedBytes(bitmap); }, !bitmap.Empty());
}

// get() runs once, when the property is defined, on both the reading and the writing side. The
// writer stores the captured lines, and an empty list writes nothing.
void DefineStringsProperty(TFiler& filer, const QString& name,
                           const std::function<QStringList()>& get,
                           const std::function<void(const QStringList&)>& set) {
    const QStringList lines = get();
    filer.DefineProperty(
        name + QStringLiteral(".Strings"),
        [set](TReader& reader) {
            QStringList read;
            reader.ReadListBegin();
            while (!reader.EndOfList())
                read.append(reader.ReadString());
            reader.ReadListEnd();
            set(read);
        },
        [lines](TWriter& writer) {
            writer.WriteListBegin();
            for (const QString& line : lines)
                writer.WriteString(line);
            writer.WriteListEnd();
        },
        !lines.isEmpty());
}

// ---- Writer -----------------------------------------------------------------------------------

void TWriter::WriteRawInt(uint32_t value, int bytes) {
    // The low bytes of the value, least significant first.
    for (int i = 0; i < bytes; ++i)
        out_.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The length is a single byte counting bytes: an ASCII name of up to 255 characters takes the fast
// path, while other text is converted to the code page and cut to its first 255 bytes.
void TWriter::WriteStr(const QString& text) {
    // Names and identifiers are ASCII, which the code page keeps as it is: written straight
    // into the stream, without a converted copy each.
    const qsizetype n = text.size();
    if (n <= 255 && std::all_of(text.cbegin(), text.cend(),
                                [](QChar c) { return c.unicode() < 0x80; })) {
        out_.append(static_cast<char>(n));
        const qsizetype at = out_.size();
        out_.resize(at + n);
        char* p = out_.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            p[i] = static_cast<char>(text[i].unicode());
        return;
    }
    const QByteArray bytes = ToWin1252(text).left(255);
    out_.append(static_cast<char>(bytes.size()));
    out_.append(bytes);
}

// The smallest of three widths is chosen: -1 becomes vaInt8 FF, 200 becomes vaInt16 C8 00, and
// 40000 needs vaInt32.
void TWriter::WriteInteger(int32_t value) {
    if (value >= -128 && value <= 127) {
        WriteValue(vaInt8);
        WriteRawInt(static_cast<uint32_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        WriteValue(vaInt16);
        WriteRawInt(static_cast<uint32_t>(value), 2);
    } else {
        WriteValue(vaInt32);
        WriteRawInt(static_cast<uint32_t>(value), 4);
    }
}

// The double is stored as the stream's extended value; ReadFloat takes back 10 bytes after the
// tag.
void TWriter::WriteFloat(double value) {
    WriteValue(vaExtended);
    const TExtendedBytes bytes = DoubleToExtended(value);
    out_.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A wide string is a count of UTF-16 units, each stored as two little-endian bytes. Code-page text
// up to 255 bytes gets a one-byte length, and longer text a four-byte one.
void TWriter::WriteString(const QString& text) {
    // Text the code page holds is stored as it always was; other text (Polish, Greek, Japanese
    // ...) as a wide string, which every reader of the format accepts for a string property.
    if (!FitsWin1252(text)) {
        WriteValue(vaWString);
        WriteRawInt(static_cast<uint32_t>(text.size()), 4);
        for (const QChar c : text)
            WriteRawInt(c.unicode(), 2);
        return;
    }
    const QByteArray bytes = ToWin1252(text);
    if (bytes.size() <= 255) {
        WriteValue(vaString);
        out_.append(static_cast<char>(bytes.size()));
    } else {
        WriteValue(vaLString);
        WriteRawInt(static_cast<uint32_t>(bytes.size()), 4);
    }
    out_.append(bytes);
}

// The identifier is a short string, so it is limited to 255 bytes like any name.
void TWriter::WriteIdent(const QString& ident) {
    WriteValue(vaIdent);
    WriteStr(ident);
}

// Members are names ended by an empty name, which is why ReadSet stops at the first empty string.
void TWriter::WriteSet(const QStringList& members) {
    WriteValue(vaSet);
    for (const QString& m : members)
        WriteStr(m);
    WriteStr(QString());
}

// A four-byte length precedes the bytes, and ReadBinary reads the same layout back.
void TWriter::WriteBinary(const QByteArray& bytes) {
    WriteValue(vaBinary);
    WriteRawInt(static_cast<uint32_t>(bytes.size()), 4);
    out_.append(bytes);
}

// Properties are written in plan order. before sees every property name, written or not, so
// WriteComponent can place defined properties ahead of any of them. Nested objects recurse with a
// dotted prefix such as "Font." and no before. Empty strings, zero floats and ordinals equal to
// def are left out; the reader then leaves those properties as the new object already has them.
void TWriter::WriteProperties(QObject& object, const QString& prefix, TComponentBase* component,
                              const std::function<void(const char*)>& before) {
    for (const PropInfo& info : PlanFor(object.metaObject()).props) {
        if (before) before(info.prop.name());
        if (!info.written) continue;
        const QVariant value = info.prop.read(&object);
        const QString name = prefix + info.name;
        switch (info.kind) {
        case Kind::Object: {
            QObject* nested = value.value<QObject*>();
            // A null nested object writes nothing.
            if (!nested) break;
            // A control that takes its parent's font does not store it.
            auto* control = dynamic_cast<TControl*>(component);
            if (control && nested == &control->Font() && control->ParentFont()) break;
            WriteProperties(*nested, name + QLatin1Char('.'), component);
            break;
        }
        case Kind::String: {
            const QString text = value.toString();
            if (text.isEmpty()) break;
            WriteStr(name);
            WriteString(text);
            break;
        }
        case Kind::Float: {
            const double d = value.toDouble();
            if (d == 0) break;
            WriteStr(name);
            WriteFloat(d);
            break;
        }
        // A property of a type the stream cannot encode stops the whole write rather than dropping
        // the value.
        case Kind::Other:
            throw Exception(QStringLiteral("Property %1 of %2 has a type a card file cannot hold")
                                .arg(name, QLatin1String(object.metaObject()->className())));
        default: {
            const int32_t v = OrdinalOf(info, value);
            // With no default declared, def is kNoDefault, so only the value INT32_MIN is skipped.
            if (v == info.def) break;
            WriteStr(name);
            std::optional<QString> ident;
            if (info.kind == Kind::Boolean) {
                WriteBoolean(v != 0);
                break;
            }
            if (info.kind == Kind::Set) {
                QStringList members;
                const QMetaEnum e = info.prop.enumerator();
                // Each set bit is written by its key: a value of 5 writes the keys for 1 and 4,
                // and a bit with no key is dropped.
                for (int bit = 0; bit < 32; ++bit)
                    if (static_cast<uint32_t>(v) & (1u << bit))
                        if (const char* key = e.valueToKey(static_cast<int>(1u << bit)))
                            members.append(QLatin1String(key));
                WriteSet(members);
                break;
            }
            // Enums, colours and cursors with a known name are written as identifiers, and without
            // one as integers.
            if (info.kind == Kind::Enum) {
                if (const char* key = info.prop.enumerator().valueToKey(v))
                    ident = QLatin1String(key);
            } else if (info.kind == Kind::Color) {
                ident = ColorToIdent(v);
            } else if (info.kind == Kind::Cursor) {
                ident = CursorToIdent(v);
            }
            if (ident)
                WriteIdent(*ident);
            else
                WriteInteger(v);
        }
        }
    }
}

// A record is the signature, class name, component name, the properties, an end marker and an
// empty child list. A graphic control's DefineProperties output goes just before the property
// DefinedPropertiesBefore names, or after all properties if no property has that name; for other
// components defined starts true and nothing is added.
void TWriter::WriteComponent(TComponentBase& component) {
    QObject* object = component.AsObject();
    out_.append("TPF0", 4);
    WriteStr(StreamClassName(object->metaObject()));
    WriteStr(component.Name());
    auto* g = dynamic_cast<TGGraphicControl*>(&component);
    const char* place = g ? g->DefinedPropertiesBefore() : nullptr;
    bool defined = g == nullptr;
    const auto writeDefined = [&] {
        WriterFiler filer(*this);
        g->DefineProperties(filer);
        defined = true;
    };
    WriteProperties(*object, QString(), &component, [&](const char* name) {
        if (!defined && place && qstrcmp(name, place) == 0) writeDefined();
    });
    // DefinedPropertiesBefore returned null or named no stored property, so the defined values
    // follow the last property.
    if (!defined) writeDefined();
    WriteListEnd(); // end of properties
    WriteListEnd(); // end of children
}

// A list is vaList, the records, then vaNull, the layout ReadComponentList expects.
void TWriter::WriteComponentList(const QList<TComponentBase*>& components) {
    WriteListBegin();
    for (TComponentBase* c : components)
        WriteComponent(*c);
    WriteListEnd();
}

// ---- Reader -----------------------------------------------------------------------------------

const char* TReader::Take(qsizetype count) {
    // The bounds test is written as a subtraction, so a huge count cannot overflow pos_; on
    // failure pos_ does not move.
    if (count < 0 || count > data_.size() - pos_) Fail(ReadError);
    const char* p = data_.constData() + pos_;
    pos_ += count;
    return p;
}

QByteArray TReader::ReadBytes(qsizetype count) {
    const char* p = Take(count);
    return QByteArray(p, count);
}

// Little-endian without sign extension: FE FF gives 0xFFFE, and callers cast to the signed width
// they need, -2 here.
int64_t TReader::ReadRawInt(int bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(Take(bytes));
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}

// ReadValue consumes the tag, while NextValue only peeks and fails at the end of the data.
TValueType TReader::ReadValue() {
    return static_cast<TValueType>(static_cast<uint8_t>(*Take(1)));
}

TValueType TReader::NextValue() {
    if (AtEnd()) Fail(ReadError);
    return static_cast<TValueType>(static_cast<uint8_t>(data_[pos_]));
}

// A byte of length, then that many code-page bytes.
QString TReader::ReadStr() {
    const auto length = static_cast<uint8_t>(*Take(1));
    const char* p = Take(length);
    return FromWin1252(p, length);
}

// The tag is consumed before it is checked, so after a failure the stream position is past it.
int32_t TReader::ReadInteger() {
    switch (ReadValue()) {
    case vaInt8:
        return static_cast<int8_t>(ReadRawInt(1));
    case vaInt16:
        return static_cast<int16_t>(ReadRawInt(2));
    case vaInt32:
        return static_cast<int32_t>(ReadRawInt(4));
    default:
        Fail(InvalidValue);
    }
}

// An integer value is accepted where a float is expected: vaInt8 5 reads as 5.0.
double TReader::ReadFloat() {
    if (NextValue() != vaExtended) return ReadInteger();
    ReadValue();
    return ExtendedToDouble(reinterpret_cast<const uint8_t*>(Take(10)));
}

// The reader accepts four string encodings; vaUTF8String is never written by TWriter, but is read
// as UTF-8 text.
QString TReader::ReadString() {
    switch (ReadValue()) {
    case vaString:
        return ReadStr();
    case vaLString: {
        const uint32_t length = ReadUInt32();
        const char* p = Take(length);
        return FromWin1252(p, length);
    }
    case vaWString: {
        const uint32_t units = ReadUInt32();
        // The unit count is checked against the remaining bytes before doubling, so a large count
        // fails instead of overflowing the size.
        if (units > static_cast<uint32_t>(data_.size() - pos_) / 2) Fail(ReadError);
        const char* p = Take(static_cast<qsizetype>(units) * 2);
        QString text(static_cast<qsizetype>(units), Qt::Uninitialized);
        for (uint32_t i = 0; i < units; ++i)
            text[i] = QChar(static_cast<char16_t>(static_cast<uint8_t>(p[2 * i]) |
                                                  (static_cast<uint8_t>(p[2 * i + 1]) << 8)));
        return text;
    }
    case vaUTF8String: {
        const uint32_t length = ReadUInt32();
        const char* p = Take(length);
        return QString::fromUtf8(p, length);
    }
    default:
        Fail(InvalidValue);
    }
}

// The value tags vaFalse, vaTrue, vaNil and vaNull come back as words, so a Boolean written by
// WriteBoolean reads through ParseOrdinal as "True" or "False".
QString TReader::ReadIdent() {
    switch (ReadValue()) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return QStringLiteral("False");
    case vaTrue:
        return QStringLiteral("True");
    case vaNil:
        return QStringLiteral("nil");
    case vaNull:
        return QStringLiteral("Null");
    default:
        Fail(InvalidValue);
    }
}

// Members are read until the empty name that WriteSet ends with.
QStringList TReader::ReadSet() {
    if (ReadValue() != vaSet) Fail(InvalidValue);
    QStringList members;
    for (QString m = ReadStr(); !m.isEmpty(); m = ReadStr())
        members.append(m);
    return members;
}

QByteArray TReader::ReadBinary() {
    if (ReadValue() != vaBinary) Fail(InvalidValue);
    return ReadBytes(ReadUInt32());
}

// vaNull serves as the end marker of both property and child lists.
void TReader::ReadListBegin() {
    if (ReadValue() != vaList) Fail(InvalidValue);
}

void TReader::ReadListEnd() {
    if (ReadValue() != vaNull) Fail(InvalidValue);
}

void TReader::ReadSignature() {
    if (std::memcmp(Take(4), "TPF0", 4) != 0) Fail(InvalidFormat);
}

// An optional prefix byte of 0xF0 or more carries flags in its low four bits: 0xF3 means inherited
// (1) and a child position (2) follows as an integer. A record without it starts with the class
// name's length byte, which is only peeked here.
void TReader::ReadPrefix(int& flags, int& childPos) {
    flags = 0;
    childPos = 0;
    const auto first = static_cast<uint8_t>(NextValue());
    if (first < 0xF0) return;
    ReadValue();
    flags = first & 0x0F;
    if (flags & 2) childPos = ReadInteger();
}

namespace {

// The controls of a control's parent, back to front, the control included.
QList<TControl*> SiblingControls(const TControl& control) {
    // Only TControl children are listed, so a child position counts controls and skips every other
    // child object. The caller makes sure a parent exists.
    QList<TControl*> list;
    for (QObject* o : control.parentWidget()->children())
        if (auto* c = qobject_cast<TControl*>(o)) list.append(c);
    return list;
}

// Follows "Pen.Color" to the object that holds the last part; nullptr when any part is unknown.
const PropInfo* ResolvePath(QObject*& instance, const QString& path) {
    // "Font.Style" finds "Font" on the component, reads the nested object, moves instance to it
    // and looks up "Style" there. A path without a dot is used as it is, without a copy. An
    // unknown part, a non-object middle part or a null nested object gives nullptr.
    for (qsizetype start = 0;;) {
        const qsizetype dot = path.indexOf(QLatin1Char('.'), start);
        const bool last = dot < 0;
        const QString part =
            start == 0 && last ? path : path.mid(start, (last ? path.size() : dot) - start);
        const PropInfo* info = PlanFor(instance->metaObject()).Find(part);
        if (!info || last) return info;
        if (info->kind != Kind::Object) return nullptr;
        QObject* nested = info->prop.read(instance).value<QObject*>();
        if (!nested) return nullptr;
        instance = nested;
        start = dot + 1;
    }
}

// Every integer a design object stores (but its Tag, which nothing computes with) is a measure:
// bounds, pen widths, font heights, depths, angles, percentages. Read from a file they are kept
// within 16 bits, the range of the screen's and the printer's coordinates: a value near 2^31
// would overflow the first sum or zoom it meets, and none can mean anything on a card.
int32_t ClampMeasure(int32_t value) {
    // 100000 becomes 32767 and -70000 becomes -32768.
    return std::clamp<int32_t>(value, -32768, 32767);
}

// Each kind accepts only its own encodings; any value that does not fit the property fails with
// InvalidValue, leaving the property unwritten.
QVariant ReadPropValue(TReader& reader, const PropInfo& info) {
    auto ordinal = [&](std::optional<int32_t> v) {
        if (!v) Fail(InvalidValue);
        return OrdinalVariant(info, *v);
    };
    switch (info.kind) {
    case Kind::Boolean: {
        // A Boolean may be stored as a value tag or as an identifier; ParseOrdinal also accepts a
        // numeric identifier, so "1" reads as true.
        const TValueType t = reader.NextValue();
        if (t != vaFalse && t != vaTrue && t != vaIdent) Fail(InvalidValue);
        return ordinal(ParseOrdinal(info, reader.ReadIdent()));
    }
    case Kind::Enum:
        return ordinal(EnumValue(info.prop.enumerator(), reader.ReadIdent()));
    case Kind::Set: {
        int32_t set = 0;
        for (const QString& member : reader.ReadSet()) {
            const auto v = EnumValue(info.prop.enumerator(), member);
            if (!v) Fail(InvalidValue);
            set |= *v;
        }
        return OrdinalVariant(info, set);
    }
    case Kind::Integer:
    case Kind::Color:
    case Kind::Cursor:
        // Identifiers are allowed for colours and cursors only, and an unknown name fails; the
        // numeric form is read as it is.
        if (reader.NextValue() == vaIdent) {
            if (info.kind == Kind::Integer) Fail(InvalidValue);
            const QString ident = reader.ReadIdent();
            return ordinal(info.kind == Kind::Color ? IdentToColor(ident) : IdentToCursor(ident));
        }
        // Tag alone is read without clamping, as are colours and cursors, whose values may use all
        // 32 bits.
        if (info.kind == Kind::Integer && info.name != QLatin1String("Tag"))
            return OrdinalVariant(info, ClampMeasure(reader.ReadInteger()));
        return OrdinalVariant(info, reader.ReadInteger());
    case Kind::String:
        return QVariant(reader.ReadString());
    case Kind::Float: {
        QVariant v(reader.ReadFloat());
        v.convert(info.prop.metaType());
        return v;
    }
    default:
        Fail(InvalidValue);
    }
}

} // namespace

// A path no stored property resolves is offered to the graphic control's DefineProperties; if none
// takes it, the error names the component and the path. A read-only property or a failed write
// fails with InvalidValue.
void TReader::ReadProperty(TComponentBase& component) {
    const QString path = ReadStr();
    QObject* instance = component.AsObject();
    const PropInfo* info = ResolvePath(instance, path);
    if (!info) {
        if (auto* g = dynamic_cast<TGGraphicControl*>(&component)) {
            ReaderFiler filer(*this, path);
            g->DefineProperties(filer);
            if (filer.Handled()) return;
        }
        throw Exception(
            QStringLiteral("Error reading %1.%2: %3")
                .arg(component.Name(), path, QStringLiteral("Property does not exist")));
    }
    if (!info->prop.isWritable()) Fail(InvalidValue);
    if (!info->prop.write(instance, ReadPropValue(*this, *info))) Fail(InvalidValue);
    // A font read from the stream is the control's own.
    if (instance != component.AsObject())
        if (auto* control = dynamic_cast<TControl*>(&component);
            control && instance == &control->Font())
            control->SetParentFont(false);
}

// Depth counts nested calls through the member depth_: a record deeper than kMaxRecordDepth fails
// before it is read, and the destructor gives the count back whether the record ends normally or
// throws.
TComponentBase* TReader::ReadComponent() {
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) {
            if (++d > kMaxRecordDepth) {
                --d;
                Fail(InvalidFormat);
            }
        }
        ~Depth() { --d; }
    };
    const Depth guard(depth_);

    ReadSignature();
    int flags = 0;
    int childPos = 0;
    ReadPrefix(flags, childPos);
    const QString className = ReadStr();
    QString name = ReadStr();

    TComponentBase* component = nullptr;
    const bool inherited = (flags & 1) != 0;
    // An inherited record reuses an object read earlier in the same list; a new one is created
    // through the class registry with the reader's Owner.
    if (inherited) {
        // A stream may only come back to an object it has created itself. Looking the name up
        // in the owner would hand a card file the owner's own components (the panel, the
        // recent-files list) to move or reconfigure.
        component = FindReadComponent(name);
        if (!component) throw Exception(QStringLiteral("Ancestor for '%1' not found").arg(name));
    } else {
        const TRegisteredClass* cls = FindRegisteredClass(className);
        if (!cls) throw Exception(QStringLiteral("Class %1 not found").arg(className));
        component = cls->Create(Owner);
    }
    auto* control = dynamic_cast<TControl*>(component);
    try {
        // The state flags are set before any property is read; csReading is cleared only once the
        // properties and children have been read.
        component->SetState(csLoading | csReading);
        if (!inherited) {
            if (control && Parent) control->SetParentControl(Parent);
            // OnSetName runs before the duplicate check and SetName, which see the name as it then
            // is. A clash with another component of the owner throws, and the catch below deletes
            // the new object.
            if (OnSetName) OnSetName(*component, name);
            if (Owner)
                if (TComponentBase* other = Owner->FindComponent(name); other && other != component)
                    throw Exception(
                        QStringLiteral("A component named %1 already exists").arg(name));
            component->SetName(name);
        }
        while (!EndOfList())
            ReadProperty(*component);
        ReadListEnd();
        // Children are objects of their own beside this one, with the same owner and parent.
        while (!EndOfList())
            ReadComponent();
        ReadListEnd();
        component->ClearState(csReading);
    } catch (...) {
        // Only a new object is deleted; an inherited one was created by an earlier record and
        // stays.
        if (!inherited) delete component;
        throw;
    }
    if (control) {
        // The stored position is an index into the TControl siblings: 0 places the control under
        // the first of them, at the back; an index out of range or naming the control itself
        // leaves the order as it is.
        if ((flags & 2) && control->parentWidget()) {
            const QList<TControl*> siblings = SiblingControls(*control);
            if (childPos >= 0 && childPos < siblings.size() && siblings[childPos] != control)
                control->stackUnder(siblings[childPos]);
        }
        if (!inherited) control->show();
    }
    // A new object cannot be on the list yet; only an inherited record comes back to one.
    if (!inherited || !loaded_.contains(component)) loaded_.append(component);
    return component;
}

// Only objects read in the current list are searched, case-insensitively, and the first match
// wins.
TComponentBase* TReader::FindReadComponent(const QString& name) const {
    for (TComponentBase* c : loaded_)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

void TReader::FinishLoading() {
    // The list is emptied before any Loaded call, so each object gets Loaded exactly once, in
    // reading order.
    const QList<TComponentBase*> loaded = std::exchange(loaded_, {});
    for (TComponentBase* c : loaded)
        c->Loaded();
}

// Starts from an empty loaded list, so inherited records can only find objects read from this
// stream. OnComponentRead sees top-level records only, not their children. On failure, everything
// read so far still gets Loaded before the error is passed on.
QList<TComponentBase*> TReader::ReadComponentList() {
    QList<TComponentBase*> read;
    loaded_.clear();
    try {
        ReadListBegin();
        while (!EndOfList()) {
            TComponentBase* c = ReadComponent();
            read.append(c);
            if (OnComponentRead) OnComponentRead(*c);
        }
    } catch (...) {
        FinishLoading();
        throw;
    }
    FinishLoading();
    // The loop stops at vaNull, which ReadListEnd then consumes.
    ReadListEnd();
    return read;
}
