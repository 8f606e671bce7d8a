// The binary component stream that card files, the clipboard file and clones are made of:
// values, object records, and the way a class declares what it stores.
//
// How a design object declares its stored form
// --------------------------------------------
// A class streams exactly its published properties, walked through Qt's meta-object:
//
// - Every Q_PROPERTY from TControl's on (Tag, Left, Top, Width, Height, Cursor, Hint), then
//   those of each further class in declaration order, ancestors first. QWidget's own
//   properties are never stored. Read-only properties are stored only when they are nested
//   objects (below). `STORED false` leaves a property out of the stream (it can still be read).
// - `Q_CLASSINFO("default:Name", "value")` gives an ordinal property (integer, TColor,
//   enumeration, Boolean, set) its default: the property is left out while it equals it. The
//   value is a number, an enumeration or colour identifier, `true`/`false`, or set members
//   joined by '|'. A derived class may redeclare an ancestor's default. Without an entry the
//   property has no default and is always written, except when its value is exactly
//   0x80000000 (the system colour clScrollBar), which is how "no default" is recorded.
// - Strings are left out when empty, floats (double or float, streamed as 80-bit extended)
//   when 0.
// - A property typed `TColor` (declare it with that name: it is an int to Qt) streams named
//   colours as identifiers ("clRed") and other values as integers; TControl's `Cursor` and
//   any `TCursor` property do the same with the cursor names.
// - Enumerations (Q_ENUM / Q_ENUM_NS) stream by value name, flag types (Q_FLAG) as sets whose
//   flag values are 1 << ordinal, Booleans as the false/true values.
// - A property holding a pointer to a QObject (`TPen*`, `TBrush*`, `TFont*`) is a nested
//   object: its own properties follow under the same rules with the property's name and a dot
//   in front ("Pen.Color"). A control's own `Font` is written only when the control does not
//   take its parent's font; reading any "Font." entry makes the font the control's own.
// - Data that no property expresses (pictures, bitmaps, lists of lines) is declared by
//   overriding TGGraphicControl::DefineProperties with the TFiler calls below; those entries
//   follow the published ones.
//
// No class writes or reads its own records beyond DefineProperties.
#pragma once

#include "toolkit/Components.h"
#include "toolkit/Pictures.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class TReader;
class TWriter;

enum TValueType : uint8_t {
    vaNull = 0x00,
    vaList = 0x01,
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaExtended = 0x05,
    vaString = 0x06,
    vaIdent = 0x07,
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaBinary = 0x0A,
    vaSet = 0x0B,
    vaLString = 0x0C,
    vaNil = 0x0D,
    vaCollection = 0x0E,
    // Text beyond Windows-1252: UTF-16 with a count of code units, UTF-8 with a byte count.
    vaWString = 0x12,
    vaUTF8String = 0x14,
};

// What DefineProperties gets: the writer stores each entry that has data, the reader hands an
// entry of the stream to the matching definition. Names are full paths ("Picture.Data").
class TFiler {
public:
    using TReaderProc = std::function<void(TReader&)>;
    using TWriterProc = std::function<void(TWriter&)>;
    virtual ~TFiler() = default;
    // An entry whose value the object reads and writes itself through the reader and writer.
    virtual void DefineProperty(const QString& name, const TReaderProc& read,
                                const TWriterProc& write, bool hasData) = 0;
    // An entry holding a binary value (type 0x0A): the object gets and gives the bytes.
    virtual void DefineBinaryProperty(const QString& name,
                                      const std::function<void(const QByteArray&)>& read,
                                      const std::function<QByteArray()>& write, bool hasData) = 0;
};

// "<name>.Data": a picture as its graphic's class name and data; written when it holds a graphic.
void DefinePictureProperty(TFiler& filer, const QString& name, TPicture& picture);
// "<name>.Data": a bitmap as a byte count and a BMP file; written when the bitmap is not empty.
void DefineBitmapProperty(TFiler& filer, const QString& name, TBitmap& bitmap);
// "<name>.Strings": lines as a list of strings; written when there is at least one line.
void DefineStringsProperty(TFiler& filer, const QString& name,
                           const std::function<QStringList()>& get,
                           const std::function<void(const QStringList&)>& set);

// Graphic classes a picture can hold in a stream, by class name; TBitmap is built in. Their
// data is a 4-byte byte count and the graphic's own file bytes.
using TGraphicFactory = std::unique_ptr<TGraphic> (*)();
void RegisterGraphicClass(const QString& className, TGraphicFactory factory);

// Writes values and object records into a byte buffer.
class TWriter {
public:
    explicit TWriter(QByteArray& buffer) : out_(buffer) {}

    void WriteValue(TValueType type) { out_.append(static_cast<char>(type)); }
    // A short string, cut to 255 bytes.
    void WriteStr(const QString& text);
    // In the smallest of the three integer forms that holds the value.
    void WriteInteger(int32_t value);
    void WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }
    void WriteFloat(double value);
    // A short string value up to 255 bytes, a long one above.
    void WriteString(const QString& text);
    void WriteIdent(const QString& ident);
    void WriteSet(const QStringList& members);
    void WriteBinary(const QByteArray& bytes);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }

    // One object record: signature, class, name, properties, children (none).
    void WriteComponent(TComponentBase& component);
    // 0x01, a record per component, 0x00.
    void WriteComponentList(const QList<TComponentBase*>& components);

private:
    void WriteRawInt(uint32_t value, int bytes);
    // `before` runs ahead of each top-level property, whether or not that property is written.
    void WriteProperties(QObject& object, const QString& prefix, TComponentBase* component,
                         const std::function<void(const char*)>& before = {});

    QByteArray& out_;
};

// Reads values and object records from bytes. Every read checks the data left: running out
// raises "Stream read error", a value of the wrong type "Invalid property value". Integers read
// into properties (all but Tag) are kept within 16 bits; a record marked inherited may only name
// an object the same reader has created.
class TReader {
public:
    explicit TReader(const QByteArray& data) : data_(data) {}

    qsizetype Position() const { return pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }

    TValueType ReadValue();
    TValueType NextValue();
    QString ReadStr();
    int32_t ReadInteger();
    double ReadFloat();
    QString ReadString();
    // An identifier; the values false, true, nil and null read as "False", "True", "nil", "Null".
    QString ReadIdent();
    QStringList ReadSet();
    QByteArray ReadBinary();
    void ReadListBegin();
    // True (without reading it) when the next value ends a list.
    bool EndOfList() { return NextValue() == vaNull; }
    void ReadListEnd();
    void ReadSignature();
    // The optional 0xF0 + flags byte of a record and, with flag 2, its child position.
    void ReadPrefix(int& flags, int& childPos);
    // Raw little-endian data inside binary values.
    uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadRawInt(4)); }
    QByteArray ReadBytes(qsizetype count);

    // Where read objects go. The owner frees them; the parent shows them.
    TComponentBase* Owner = nullptr;
    QWidget* Parent = nullptr;
    // May replace the name a record carries before the object takes it.
    std::function<void(TComponentBase& component, QString& name)> OnSetName;
    // Runs for every object of a list once its record has been read.
    std::function<void(TComponentBase& component)> OnComponentRead;

    // 0x01, records until 0x00, then Loaded on every object read, in reading order. On an
    // error the object being read is freed, the ones completed before it stay (and are
    // Loaded), and the exception goes on to the caller.
    QList<TComponentBase*> ReadComponentList();
    // One record, children included; the objects completed are added to the loaded list.
    TComponentBase* ReadComponent();

private:
    const char* Take(qsizetype count);
    int64_t ReadRawInt(int bytes);
    void ReadProperty(TComponentBase& component);
    void FinishLoading();
    // An object this reader has completed, by name; nothing else is within a stream's reach.
    TComponentBase* FindReadComponent(const QString& name) const;

    const QByteArray& data_;
    qsizetype pos_ = 0;
    int depth_ = 0; // records being read inside each other
    QList<TComponentBase*> loaded_;
};

// The stream's error texts.
namespace StreamErrors {
inline const char* const ReadError = "Stream read error";
inline const char* const InvalidValue = "Invalid property value";
inline const char* const InvalidFormat = "Invalid stream format";
} // namespace StreamErrors
