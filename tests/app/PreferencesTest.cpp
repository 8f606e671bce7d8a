// LoadPreferences and SavePreferences against PRD.INI.
#include "app/MainScreenFixture.h"
#include "toolkit/Exceptions.h"
#include "toolkit/IniFiles.h"

#include <QDir>

using PreferencesTest = MainScreenFixture;

// Each key has its own reading rule. A 0x or 0X prefix reads as hex (0x10 is 16, 0X1f is 31), and
// text that is no number gives 0. Italic=2 counts as set, while Underline=yes counts as unset.
// Values are trimmed and surrounding quotes dropped, and missing keys read as empty.
TEST_F(PreferencesTest, LoadReadsEveryKeyWithItsDefaultAndConversionRules) {
    // A value of 1500 characters is longer than the read limit, so only the first 1023 are
    // expected to reach PersonalInfo[1].
    const QByteArray long1500(1500, 'c');
    WriteIni("[Printer]\n"
             "TopMarginNudge=0x10\n"
             "LeftMarginNudge=-3\n"
             "VerticalSpacing=abc\n"
             "HorizontalSpacing=0X1f\n"
             "ShowBottomMarginWarning=0\n"
             "[Personal]\n"
             "Name=Anna Smith\n"
             "Company=" +
             long1500 +
             "\n"
             "Title=\n"
             "Address2=  12 High Street  \n"
             "Phone1=\"+44 1234\"\n"
             "Email=anna@example.com\n"
             "[Default Font]\n"
             "Name=Times New Roman\n"
             "Size=12\n"
             "Bold=1\n"
             "Italic=2\n"
             "Underline=yes\n");
    Start();
    const TFont& font = main->BusinessCardPanel->Font();
    // QVariant lets integers, booleans and strings share one table, each compared with its
    // expected value by type and content.
    struct Case {
        const char* what;
        QVariant actual;
        QVariant expected;
    } cases[] = {
        {"top nudge, 0x hex", TopMarginNudge, 16},
        {"left nudge, negative", LeftMarginNudge, -3},
        {"vertical, unconvertible", VerticalSpacingNudge, 0},
        {"horizontal, 0X hex", HorizontalSpacingNudge, 31},
        {"bottom-margin warning", main->ShowBottomMarginWarning, false},
        {"name", main->PersonalInfo[0], "Anna Smith"},
        {"company, 1023 characters", main->PersonalInfo[1], QString(1023, 'c')},
        {"title, empty", main->PersonalInfo[2], ""},
        {"address 1, missing", main->PersonalInfo[3], ""},
        {"address 2, trimmed", main->PersonalInfo[4], "12 High Street"},
        {"phone 1, unquoted", main->PersonalInfo[6], "+44 1234"},
        {"e-mail", main->PersonalInfo[8], "anna@example.com"},
        {"fax, missing", main->PersonalInfo[9], ""},
        {"font name", font.Name(), "Times New Roman"},
        {"font size", font.Size(), 12},
        {"bold", font.Style().testFlag(fsBold), true},
        {"italic, any non-zero", font.Style().testFlag(fsItalic), true},
        {"underline, unconvertible", font.Style().testFlag(fsUnderline), false},
        {"menu caption", main->mnuDefaultFont->text(),
         "Default Font: Times New Roman, 12 pt , bold, italic"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // Reading never writes anything but the placement.
    EXPECT_EQ(TIniFile(IniPath()).ReadSection("Printer").size(), 5);
}

// A size of 0, a negative size or a non-number falls back to 10, while the name is still taken.
// main is reset on each pass so that Start builds a fresh window that loads the file again.
TEST_F(PreferencesTest, FontSizeThatIsNoSizeFallsBackToTheDefault) {
    for (const char* size : {"0", "-4", "twelve"}) {
        WriteIni(QByteArray("[Default Font]\nName=Courier New\nSize=") + size + "\n");
        Start();
        EXPECT_EQ(main->BusinessCardPanel->Font().Size(), 10) << size;
        EXPECT_EQ(main->BusinessCardPanel->Font().Name(), "Courier New");
        main.reset();
    }
}

TEST_F(PreferencesTest, SaveWritesEveryKeyInOrderAndLoadsBackTheSame) {
    Start();
    TopMarginNudge = -2;
    LeftMarginNudge = 3;
    VerticalSpacingNudge = 0;
    HorizontalSpacingNudge = 1;
    main->ShowBottomMarginWarning = false;
    // 1023 characters of two bytes each make 2046 bytes in the file, and the whole value must be
    // written and read back.
    const QString long1023(1023, QChar(0x00E9)); // é, two bytes each in UTF-8
    const QString values[10] = {"Zoë Ærø", "Acme", "", "1 Road", "", "", "555", "", long1023, "F"};
    for (int i = 0; i < 10; ++i)
        main->PersonalInfo[i] = values[i];
    TFont& font = main->BusinessCardPanel->Font();
    font.SetName("Courier New");
    font.SetSize(14);
    font.SetStyle(fsItalic | fsUnderline);
    // Saving appends after this text, so the expected file is built on top of it.
    const QByteArray before = ReadIni(); // the placement written at start-up
    main->SavePreferences();

    // The fields mirror the panel's font now.
    EXPECT_EQ(main->DefaultFontName, "Courier New");
    EXPECT_EQ(main->DefaultFontSize, 14);
    EXPECT_TRUE(main->DefaultFontItalic);
    EXPECT_FALSE(main->DefaultFontBold);

    // Each section is preceded by a blank line, and keys come in a fixed order. Booleans are
    // written as 0 or 1, and empty values as a bare "Key=".
    const QByteArray expected = before +
                                "\n"
                                "[Printer]\n"
                                "TopMarginNudge=-2\n"
                                "LeftMarginNudge=3\n"
                                "VerticalSpacing=0\n"
                                "HorizontalSpacing=1\n"
                                "ShowBottomMarginWarning=0\n"
                                "\n"
                                "[Personal]\n"
                                "Name=Zoë Ærø\n"
                                "Company=Acme\n"
                                "Title=\n"
                                "Address1=1 Road\n"
                                "Address2=\n"
                                "Address3=\n"
                                "Phone1=555\n"
                                "Phone2=\n"
                                "Email=" +
                                long1023.toUtf8() +
                                "\n"
                                "Fax=F\n"
                                "\n"
                                "[Default Font]\n"
                                "Name=Courier New\n"
                                "Size=14\n"
                                "Bold=0\n"
                                "Italic=1\n"
                                "Underline=1\n";
    EXPECT_EQ(ReadIni(), expected);

    main.reset();
    // The globals are set to 99 before the restart, so matching values can only come from the
    // file. VerticalSpacingNudge is left out because its saved value 0 would not prove anything.
    TopMarginNudge = LeftMarginNudge = HorizontalSpacingNudge = 99;
    Start();
    EXPECT_EQ(TopMarginNudge, -2);
    EXPECT_EQ(LeftMarginNudge, 3);
    EXPECT_EQ(HorizontalSpacingNudge, 1);
    EXPECT_FALSE(main->ShowBottomMarginWarning);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(main->PersonalInfo[i], values[i]) << i;
    // Only the styles that are set are named in the caption, after the size.
    EXPECT_EQ(main->mnuDefaultFont->text(), "Default Font: Courier New, 14 pt , italic, underline");
}

// A directory named PRD.INI cannot be opened as a file for writing, and SavePreferences reports
// this as an Exception. The directory is removed afterwards so that nothing else finds it in the
// file's place.
TEST_F(PreferencesTest, SaveIntoAFileThatCannotBeWrittenRaises) {
    Start();
    QFile::remove(IniPath());
    QDir(folder.path()).mkdir("PRD.INI");
    EXPECT_THROW(main->SavePreferences(), Exception);
    QDir(folder.path()).rmdir("PRD.INI");
}
