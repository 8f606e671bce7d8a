// The class registry and the declared property type names.
#include "toolkit/Classes.h"

#include "toolkit/Exceptions.h"

#include <vector>

namespace {

std::vector<TRegisteredClass>& Registry() {
    static std::vector<TRegisteredClass> classes;
    return classes;
}

QString BareClassName(const QMetaObject* meta) {
    const QString full = QString::fromLatin1(meta->className());
    const qsizetype colon = full.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? full : full.mid(colon + 1);
}

} // namespace

void RegisterClass(const QString& name, const QMetaObject* meta, TComponentFactory create) {
    const QString streamName = name.isEmpty() ? BareClassName(meta) : name;
    for (const TRegisteredClass& c : Registry()) {
        if (c.Meta == meta && c.Name == streamName) return;
        if (c.Name.compare(streamName, Qt::CaseInsensitive) == 0)
            throw Exception(QStringLiteral("A class named %1 already exists").arg(streamName));
    }
    Registry().push_back({streamName, meta, create});
}

void UnRegisterClass(const QMetaObject* meta) {
    std::erase_if(Registry(), [meta](const TRegisteredClass& c) { return c.Meta == meta; });
}

const TRegisteredClass* FindRegisteredClass(const QString& name) {
    for (const TRegisteredClass& c : Registry())
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QString StreamClassName(const QMetaObject* meta) {
    for (const TRegisteredClass& c : Registry())
        if (c.Meta == meta) return c.Name;
    return BareClassName(meta);
}

QByteArray DeclaredTypeName(const QMetaProperty& property) {
    const QMetaObject* mo = property.enclosingMetaObject();
    const QByteArray reported = property.typeName();
    if (!mo || !mo->d.data || !mo->d.stringdata) return reported;
    // moc's tables (revisions 9 to 12, all of Qt 6): the header holds the property count at
    // [6] and the table's start at [7]; each property is five words (name, type, flags,
    // notify, revision). A type that is not a built-in one is stored as 0x80000000 | the
    // index of its name in the string table, whose entries are (offset, length) pairs.
    const uint* data = mo->d.data;
    const uint revision = data[0];
    if (revision < 9 || revision > 12) return reported;
    const int local = property.propertyIndex() - mo->propertyOffset();
    if (local < 0 || local >= static_cast<int>(data[6])) return reported;
    const uint* strings = mo->d.stringdata;
    auto stringAt = [strings](uint index) {
        const char* text = reinterpret_cast<const char*>(strings) + strings[2 * index];
        return QByteArray(text, static_cast<qsizetype>(strings[2 * index + 1]));
    };
    const uint* entry = data + data[7] + 5 * local;
    // A table that does not read as expected is not trusted.
    if (stringAt(entry[0]) != property.name()) return reported;
    if ((entry[1] & 0x80000000u) == 0) return reported;
    return stringAt(entry[1] & 0x7FFFFFFFu);
}
