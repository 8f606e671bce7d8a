// prindle-card: prints a card file's objects as text, or loads a card into a card panel and
// saves it again.
#include "design/ObjStream.h"
#include "objects/Gbcpanel.h"
#include "supershape/Gsshape.h"
#include "toolkit/Exceptions.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

const char* const UsageText = "usage: prindle-card dump CARD.PRD\n"
                              "       prindle-card resave IN.PRD OUT.PRD\n"
                              "       prindle-card --help\n";

int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

QByteArray ReadCardFile(const QString& fileName) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file %1").arg(fileName));
    return file.readAll();
}

// A string as the text form of a form resource writes it: quoted, '' for a quote, #n for
// control characters.
QString Quoted(const QString& text) {
    QString out;
    bool open = false;
    for (QChar c : text) {
        if (c.unicode() < 32) {
            if (open) out += QLatin1Char('\'');
            open = false;
            out += QLatin1Char('#') + QString::number(c.unicode());
            continue;
        }
        if (!open) out += QLatin1Char('\'');
        open = true;
        out += c == QLatin1Char('\'') ? QStringLiteral("''") : QString(c);
    }
    if (open) out += QLatin1Char('\'');
    return out.isEmpty() ? QStringLiteral("''") : out;
}

// Lists, collections and records inside each other: no deeper than the card reader goes. A
// file of nothing but list starts would otherwise take one stack frame per byte.
constexpr int MaxDepth = 32;

void Deeper(int depth) {
    if (depth > MaxDepth) throw Exception(QString::fromLatin1(StreamErrors::InvalidFormat));
}

QString ValueText(TReader& reader, int depth);

QString PropertiesText(TReader& reader, int depth) {
    QStringList entries;
    while (!reader.EndOfList()) {
        const QString name = reader.ReadStr();
        entries << name + QStringLiteral(" = ") + ValueText(reader, depth);
    }
    reader.ReadListEnd();
    return entries.join(QStringLiteral("; "));
}

QString ValueText(TReader& reader, int depth) {
    switch (reader.NextValue()) {
    case vaList: {
        Deeper(depth + 1);
        reader.ReadListBegin();
        QStringList items;
        while (!reader.EndOfList())
            items << ValueText(reader, depth + 1);
        reader.ReadListEnd();
        return QStringLiteral("(") + items.join(QLatin1Char(' ')) + QStringLiteral(")");
    }
    case vaInt8:
    case vaInt16:
    case vaInt32:
        return QString::number(reader.ReadInteger());
    case vaExtended:
        return QString::number(reader.ReadFloat(), 'g', 17);
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        return Quoted(reader.ReadString());
    case vaIdent:
    case vaFalse:
    case vaTrue:
    case vaNil:
        return reader.ReadIdent();
    case vaBinary:
        return QStringLiteral("{") + QString::fromLatin1(reader.ReadBinary().toHex().toUpper()) +
               QStringLiteral("}");
    case vaSet:
        return QStringLiteral("[") + reader.ReadSet().join(QStringLiteral(", ")) +
               QStringLiteral("]");
    case vaCollection: {
        Deeper(depth + 1);
        reader.ReadValue();
        QStringList items;
        while (!reader.EndOfList()) {
            QString item;
            if (const TValueType t = reader.NextValue();
                t == vaInt8 || t == vaInt16 || t == vaInt32)
                item = QStringLiteral("[%1] ").arg(reader.ReadInteger());
            reader.ReadListBegin();
            items << item + QStringLiteral("item ") + PropertiesText(reader, depth + 1) +
                         QStringLiteral(" end");
        }
        reader.ReadListEnd();
        return QStringLiteral("<") + items.join(QLatin1Char(' ')) + QStringLiteral(">");
    }
    default:
        throw Exception(QString::fromLatin1(StreamErrors::InvalidValue));
    }
}

void DumpRecord(TReader& reader, QTextStream& out, int depth) {
    Deeper(depth + 1);
    const QString indent(2 * depth, QLatin1Char(' '));
    reader.ReadSignature();
    int flags = 0;
    int childPos = 0;
    reader.ReadPrefix(flags, childPos);
    const QString className = reader.ReadStr();
    const QString name = reader.ReadStr();
    out << indent << ((flags & 1) ? "inherited " : "object ") << name << ": " << className;
    if (flags & 2) out << " [" << childPos << "]";
    out << "\n";
    while (!reader.EndOfList()) {
        const QString property = reader.ReadStr();
        const QString value = ValueText(reader, depth);
        out << indent << "  " << property << " = " << value << "\n";
        out.flush();
    }
    reader.ReadListEnd();
    while (!reader.EndOfList())
        DumpRecord(reader, out, depth + 1);
    reader.ReadListEnd();
    out << indent << "end\n";
    out.flush();
}

void Dump(const QString& fileName) {
    const QByteArray bytes = ReadCardFile(fileName);
    TReader reader(bytes);
    QTextStream out(stdout);
    reader.ReadListBegin();
    while (!reader.EndOfList())
        DumpRecord(reader, out, 0);
    reader.ReadListEnd();
}

void Resave(const QString& in, const QString& out) {
    ReadCardFile(in); // a card that is not there is an error here, not an empty card
    TComponent form;
    auto* panel = new TGBusinessCardPanel(&form); // registers the classes a card may hold
    panel->LoadFromFile(in);
    panel->SaveToFile(out);
    // The panel goes first and takes its objects with it, oldest first: freeing them newest
    // first, as the owner would, makes Qt search the panel's list of children for each.
    delete panel;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the tool's own messages only, not Qt's chatter about the session.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QApplication app(argc, argv);
    RegisterSuperShapes(); // cards may hold SuperShapes
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (args == QStringList{QStringLiteral("--help")}) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (!((command == QLatin1String("dump") && args.size() == 2) ||
          (command == QLatin1String("resave") && args.size() == 3)))
        return Usage();
    try {
        if (command == QLatin1String("dump"))
            Dump(args[1]);
        else
            Resave(args[1], args[2]);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", ExceptionMessage(e).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
