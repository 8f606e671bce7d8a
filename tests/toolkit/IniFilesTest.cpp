// TIniFile: reading rules, key order, atomic writes and write failures.
#include "toolkit/IniFiles.h"
#include "toolkit/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The QFile closes when it goes out of scope, so the bytes are on disk before any TIniFile opens
// the returned path.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("PRD.INI"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// This returns raw bytes, so the written files can be compared byte for byte, line endings
// included.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(IniFile, ReadIntegerConvertsLikeTheProfileReader) {
    QTemporaryDir dir;
    // The section line ends in \r\n and the rest in \n, so both endings must parse. The space
    // after "spaced" checks that keys are trimmed as well as values.
    const QString path = WriteFile(dir, "[Printer]\r\n"
                                        "dec=42\n"
                                        "neg=-7\n"
                                        "plus=+5\n"
                                        "hexlow=0x1f\n"
                                        "hexup=0X1F\n"
                                        "dollar=$10\n"
                                        "allbits=0xFFFFFFFF\n"
                                        "onlyprefix=0x\n"
                                        "badhex=0x1G\n"
                                        "word=abc\n"
                                        "trailing=12abc\n"
                                        "empty=\n"
                                        "spaced =   17   \n"
                                        "toobig=2147483648\n"
                                        "smallest=-2147483648\n"
                                        "toolonghex=0x100000000\n"
                                        "float=1.5\n");
    const TIniFile ini(path);
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"dec", 42},         {"neg", -7},         {"plus", 5},
        {"hexlow", 31},      {"hexup", 31},       {"dollar", 16},
        {"allbits", -1},     {"onlyprefix", -99}, {"badhex", -99},
        {"word", -99},       {"trailing", -99},   {"empty", -99},
        {"spaced", 17},      {"toobig", -99},     {"smallest", INT32_MIN},
        {"toolonghex", -99}, {"float", -99},      {"missing", -99},
    };
    // 0xFFFFFFFF fits 32 bits and wraps to -1, but 2147483648 in decimal and 0x100000000 fall
    // outside the range and give -99. Any text after the digits, such as "abc" or ".5", also gives
    // the default.
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger("Printer", c.key, -99), c.expected) << c.key;
    // When the section is missing, the default is returned even though the key exists in another
    // section.
    EXPECT_EQ(ini.ReadInteger("NoSuchSection", "dec", 3), 3);
}

TEST(IniFile, ReadBoolIsAnIntegerThatIsTrueWhenNotZero) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "[B]\none=1\nzero=0\ntwo=2\nhex=0x0\nword=true\n");
    const TIniFile ini(path);
    EXPECT_TRUE(ini.ReadBool("B", "one", false));
    EXPECT_FALSE(ini.ReadBool("B", "zero", true));
    EXPECT_TRUE(ini.ReadBool("B", "two", false));
    // 0x0 parses as zero, so it reads false even when the default is true.
    EXPECT_FALSE(ini.ReadBool("B", "hex", true));
    // Not a number: the default, whichever it is.
    EXPECT_TRUE(ini.ReadBool("B", "word", true));
    EXPECT_FALSE(ini.ReadBool("B", "word", false));
    EXPECT_TRUE(ini.ReadBool("B", "missing", true));
}

TEST(IniFile, ReadStringTrimsUnquotesIgnoresCaseAndStopsAt1023Characters) {
    QTemporaryDir dir;
    const QString long2000(2000, QLatin1Char('x'));
    const QString path = WriteFile(dir, "; a comment=not a key\n"
                                        "[Personal]\n"
                                        "Name =  Anna Smith  \n"
                                        "Quoted=\" padded \"\n"
                                        "Single='a'\n"
                                        "Mismatched=\"a'\n"
                                        "Equals=a=b\n"
                                        "Accents=Zoë Ærø\n"
                                        "Long=" +
                                            long2000.toUtf8() +
                                            "\n"
                                            "[personal]\n"
                                            "Name=second section is never read\n");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("PERSONAL", "name", "d"), "Anna Smith");
    EXPECT_EQ(ini.ReadString("Personal", "Quoted", "d"), " padded ");
    EXPECT_EQ(ini.ReadString("Personal", "Single", "d"), "a");
    // Quotes are stripped only when both ends match, so "a' comes back as it stands.
    EXPECT_EQ(ini.ReadString("Personal", "Mismatched", "d"), "\"a'");
    EXPECT_EQ(ini.ReadString("Personal", "Equals", "d"), "a=b");
    EXPECT_EQ(ini.ReadString("Personal", "Accents", "d"), QString::fromUtf8("Zoë Ærø"));
    // A value is cut to its first 1023 characters; MaxStringLength is that 1023.
    EXPECT_EQ(ini.ReadString("Personal", "Long", "d"), long2000.left(1023));
    EXPECT_EQ(ini.ReadString("Personal", "Missing", "Arial"), "Arial");
    // A ';' line is a comment and never a key, even though it contains '='.
    EXPECT_EQ(ini.ReadString("Personal", "; a comment", "d"), "d");
    EXPECT_EQ(ini.ReadString("Personal", "Long", "d").size(), TIniFile::MaxStringLength);
}

TEST(IniFile, MissingOrUnreadableFileGivesDefaults) {
    QTemporaryDir dir;
    const TIniFile missing(dir.filePath("none.ini"));
    EXPECT_EQ(missing.ReadString("A", "B", "def"), "def");
    EXPECT_EQ(missing.ReadInteger("A", "B", 7), 7);
    EXPECT_TRUE(missing.ReadSection("A").isEmpty());
    // A folder where the file should be reads as empty too.
    QDir(dir.path()).mkdir("folder.ini");
    // A directory at the file's path is read like a missing file, so every read gives its default.
    EXPECT_EQ(TIniFile(dir.filePath("folder.ini")).ReadInteger("A", "B", 5), 5);
}

TEST(IniFile, ReadSectionListsKeysInFileOrder) {
    QTemporaryDir dir;
    const QString path =
        WriteFile(dir, "[MRU]\nF3=c\nF0=a\n\n; note\nF1=b\nf3=dup\n[Other]\nX=1\n");
    const TIniFile ini(path);
    // "f3=dup" matches F3 without regard to case, so it is dropped and F3 stays in its first
    // place. The blank and comment lines add no keys.
    EXPECT_EQ(ini.ReadSection("mru"), QStringList({"F3", "F0", "F1"}));
    // Section names come back spelled as in the file, not as they were asked for.
    EXPECT_EQ(ini.ReadSections(), QStringList({"MRU", "Other"}));
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_TRUE(ini.ValueExists("Mru", "f0"));
    EXPECT_FALSE(ini.ValueExists("Mru", "F9"));
}

TEST(IniFile, WritesKeyByKeyKeepingEverythingElse) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "; kept comment\r\n"
                                        "[Printer]\r\n"
                                        "TopMarginNudge=3\r\n"
                                        "\r\n"
                                        "[Personal]\r\n"
                                        "NAME=Old\r\n"
                                        "odd line without equals\r\n");
    TIniFile ini(path);
    ini.WriteInteger("printer", "TopMarginNudge", -2);
    ini.WriteInteger("Printer", "LeftMarginNudge", 5);
    ini.WriteString("Personal", "Name", "Zoë");
    ini.WriteBool("Default Font", "Bold", true);
    ini.WriteBool("Default Font", "Italic", false);
    // A key is matched without regard to case and keeps the file's spelling (NAME), and a new key
    // goes after the last key of its section, before the blank line. A new section is added at the
    // end after a blank line. \r\n endings are written back as \n, and comments and lines without
    // '=' are kept.
    EXPECT_EQ(ReadFile(path), QByteArray("; kept comment\n"
                                         "[Printer]\n"
                                         "TopMarginNudge=-2\n"
                                         "LeftMarginNudge=5\n"
                                         "\n"
                                         "[Personal]\n"
                                         "NAME=Zoë\n"
                                         "odd line without equals\n"
                                         "\n"
                                         "[Default Font]\n"
                                         "Bold=1\n"
                                         "Italic=0\n"));
    EXPECT_EQ(ini.ReadInteger("Printer", "TopMarginNudge", 0), -2);
    // No temporary file is left beside the INI file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"PRD.INI"}));
}

TEST(IniFile, WriteCreatesTheFileAndValuesRoundTrip) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("new.ini"));
    const QString long1023(1023, QLatin1Char('y'));
    ini.WriteString("S", "Long", long1023);
    ini.WriteInteger("S", "Min", INT32_MIN);
    ini.WriteString("S", "Empty", QString());
    EXPECT_EQ(ini.ReadString("S", "Long", ""), long1023);
    // INT32_MIN must survive the trip through text.
    EXPECT_EQ(ini.ReadInteger("S", "Min", 0), INT32_MIN);
    // An empty value written out reads back as "", not as the default.
    EXPECT_EQ(ini.ReadString("S", "Empty", "default"), "");
}

TEST(IniFile, AValueWithLineBreaksStaysOneLineAndAddsNoKey) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("breaks.ini"));
    ini.WriteString("Personal", "Name", "First line\nSecond=line\r\nthird\rfourth");
    // Each of \n, \r\n and \r becomes one space, so "Second=line" cannot turn into a key of its
    // own.
    EXPECT_EQ(ini.ReadString("Personal", "Name", ""), "First line Second=line third fourth");
    EXPECT_EQ(ini.ReadSection("Personal"), QStringList{"Name"});
}

TEST(IniFile, EraseSectionAndDeleteKey) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "[A]\nx=1\n[MRU]\nF0=a\nF1=b\n[B]\ny=2\n");
    TIniFile ini(path);
    ini.EraseSection("mru");
    ini.DeleteKey("A", "X");
    ini.DeleteKey("A", "missing");
    ini.EraseSection("missing");
    // EraseSection removes the header with its keys, and DeleteKey matches "X" to "x". Deleting or
    // erasing what is not there changes nothing.
    EXPECT_EQ(ReadFile(path), QByteArray("[A]\n[B]\ny=2\n"));
}

TEST(IniFile, FailedWriteRaisesAndLeavesTheFileAlone) {
    QTemporaryDir dir;
    // The INI path names a folder: the rename cannot replace it.
    QDir(dir.path()).mkdir("PRD.INI");
    // A directory holds the INI path, so the final rename over it must fail.
    TIniFile blocked(dir.filePath("PRD.INI"));
    try {
        blocked.WriteInteger("Printer", "TopMarginNudge", 1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The message names the full path of the INI file.
        EXPECT_EQ(e.Message(), "Unable to write to " + dir.filePath("PRD.INI"));
    }
    // After the failed write, the directory is still there, unchanged.
    EXPECT_TRUE(QFileInfo(dir.filePath("PRD.INI")).isDir());
    // A folder that does not exist cannot take the file either.
    TIniFile nowhere(dir.filePath("missing/PRD.INI"));
    // This time the parent directory does not exist, and the write throws the same Exception type.
    EXPECT_THROW(nowhere.WriteString("A", "B", "C"), Exception);
    // Erasing what is not there writes nothing, so it cannot fail.
    EXPECT_NO_THROW(nowhere.EraseSection("A"));
}
