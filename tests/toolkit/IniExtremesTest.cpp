// TIniFile at the edges: numbers at the ends of 32 bits, and long sections read in one pass.
#include "toolkit/IniFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The test expects hex text to wrap to 32 bits before any sign is applied: $FFFFFFFF is -1, so
// -$FFFFFFFF is 1, and negating $80000000 gives INT32_MIN back. -$100000000 needs 33 bits, so it
// gets the default -99.
TEST(IniExtremes, NegativeHexadecimalWrapsWithinThirtyTwoBits) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"-$80000000", INT32_MIN}, {"-$1", -1},
        {"-$FFFFFFFF", 1},         {"$80000000", INT32_MIN},   {"-$7FFFFFFF", -INT32_MAX},
        {"-$100000000", -99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TIniFile::StrToIntDef(QString::fromLatin1(c.text), -99), c.expected) << c.text;
}

TEST(IniExtremes, SectionValuesComeInFileOrderEachKeyOnceAsReadStringSeesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PRD.INI"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first F1 keeps its value with the quotes stripped, and the later F1 is dropped. The ';'
    // line is not a key, F2= gives an empty value, and the spaces around F3 and its value are
    // trimmed.
    f.write("[Other]\nF0=no\n[MRU]\nF1=\"/b.prd\"\nf0=/a.prd\nF1=/again.prd\n; F2=/comment\n"
            "F2=\n  F3 =  /c.prd  \n[After]\nF4=/d.prd\n");
    f.close();
    const TIniFile ini(path);
    const QList<QPair<QString, QString>> expected{
        {"F1", "/b.prd"}, {"f0", "/a.prd"}, {"F2", ""}, {"F3", "/c.prd"}};
    // "mru" matches [MRU], because section names are compared without regard to case.
    EXPECT_EQ(ini.ReadSectionValues("mru"), expected);
    for (const auto& [key, value] : expected)
        EXPECT_EQ(ini.ReadString("MRU", key, "missing"), value) << key.toStdString();
    EXPECT_EQ(ini.ReadSection("MRU"), (QStringList{"F1", "f0", "F2", "F3"}));
    EXPECT_TRUE(ini.ReadSectionValues("None").isEmpty());
}
