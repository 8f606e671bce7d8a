// Prindle as a desktop program: a card named on the command line, a later start handing over
// another card, the installed program's folders, the usual keys pressed for real, and a
// double-click on text.
#include "acceptance/Acceptance.h"

#include <QDir>
#include <QRegularExpression>

namespace {

bool IsWhite(TColor c) {
    return ColorNear(c, clWhite, 8);
}
} // namespace

class DesktopAcceptanceTest : public AcceptanceTest {
protected:
    // A card of one rectangle, 100 by 50 pixels, with its left edge at card pixel `left` (at
    // most 127: the fixture stores it in one signed byte).
    QString WriteCard(const QString& name, int left) {
        QByteArray card = ReadFile(QStringLiteral(PRINDLE_TEST_DATA "/stream/rectangle.prd"));
        // "Left", then a one-byte integer: 10 in the fixture.
        const QByteArray at = QByteArray("Left\x02", 5);
        const qsizetype i = card.indexOf(at);
        EXPECT_GE(i, 0);
        card[i + at.size()] = char(left);
        const QString path = WorkFolder() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(card);
        return path;
    }
    // Whether the outline of a rectangle shows at card pixel x (its left edge) halfway down it.
    bool EdgeAt(int x) { return !IsWhite(ScreenPixel(CardPoint(x, 45))); }
    void DrawRectangle(int x, int y) {
        ClickControl(Tool, QStringLiteral("Rectangle tool"));
        Drag(CardPoint(x, y), CardPoint(x + 60, y + 40));
        Click(CardPoint(320, 180));
        Settle();
    }
    bool TitleIs(const QString& title) {
        return WaitUntil([&] { return MainWindow().Title == title; });
    }
    // The zoom caption of the bottom bar.
    QString ZoomShown() {
        for (const QString& label : ShownLabels())
            if (QRegularExpression(QStringLiteral("^\\d+%$")).match(label).hasMatch()) return label;
        return {};
    }
    bool ZoomIs(const QString& caption) {
        return WaitUntil([&] { return ZoomShown() == caption; });
    }
};

TEST_F(DesktopAcceptanceTest, ACardOnTheCommandLineOpensAndALaterStartHandsOverAnother) {
    const QString first = WriteCard(QStringLiteral("first.PRD"), 10);
    WriteCard(QStringLiteral("Second card.prd"), 120);
    StartPrindle({first});
    ASSERT_TRUE(TitleIs(QStringLiteral("Prindle - first.PRD")));
    Settle();
    EXPECT_TRUE(EdgeAt(10));
    EXPECT_FALSE(EdgeAt(120));

    // A change marks the title; then another program's window comes to the front.
    DrawRectangle(200, 100);
    EXPECT_TRUE(TitleIs(QStringLiteral("Prindle - *first.PRD")));
    ShowOtherProgramsWindow(QStringLiteral("Files"));

    // Started again with the other card (a name relative to where it is started): that start
    // ends at once, the running window comes to the front and asks about the changes first.
    EXPECT_EQ(RunAnotherPrindle({QStringLiteral("Second card.prd")}), 0);
    WaitForWindow(QStringLiteral("Save"));
    ClickControl(Button, QStringLiteral("No"));
    ASSERT_TRUE(TitleIs(QStringLiteral("Prindle - Second card.prd")));
    Settle();
    EXPECT_TRUE(EdgeAt(120));
    EXPECT_FALSE(EdgeAt(10));
    EXPECT_TRUE(WaitUntil([&] {
        return ActiveWindowTitle() == QStringLiteral("Prindle - Second card.prd");
    })) << "in front: "
        << ActiveWindowTitle().toStdString();
    int mainWindows = 0;
    for (const TXWindow& w : Windows())
        mainWindows += w.Visible && w.Title.startsWith(QStringLiteral("Prindle - "));
    EXPECT_EQ(mainWindows, 1);
    EXPECT_TRUE(PrindleRunning());
}

TEST_F(DesktopAcceptanceTest, AnInstalledProgramKeepsItsFilesInTheHomeAndCardsInDocuments) {
    const QString bin = UseInstalledLayout();
    // The user's documents folder, as the desktop names it.
    const QString documents = HomeFolder() + QStringLiteral("/Papers");
    ASSERT_TRUE(QDir().mkpath(HomeFolder() + QStringLiteral("/.config")));
    QFile dirs(HomeFolder() + QStringLiteral("/.config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    dirs.close();

    StartPrindle();
    DrawRectangle(20, 20);
    Key(QStringLiteral("ctrl+s"));
    WaitForWindow(QStringLiteral("Save As"));
    Key(QStringLiteral("Return"));
    const QString card = documents + QStringLiteral("/Prindle/BC0001.PRD");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(card); })) << "not saved in the documents";
    EXPECT_EQ(LoadCard(card).size(), 1u);
    Key(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(WaitForExit());

    const QString folder = HomeFolder() + QStringLiteral("/.local/share/Prindle/");
    EXPECT_TRUE(QString::fromUtf8(ReadFile(folder + QStringLiteral("PRD.INI")))
                    .contains(QStringLiteral("F0=") + card));
    for (const char* made : {"saved", "bg", "bmbrush"})
        EXPECT_TRUE(QDir(folder + QLatin1String(made)).exists()) << made;
    // Nothing lands beside the installed program.
    EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"prindle"});
}

TEST_F(DesktopAcceptanceTest, TheUsualKeysWork) {
    StartPrindle();
    DrawRectangle(20, 20);
    DrawRectangle(150, 20);
    // Ctrl+A selects every object (Delete then removes them).
    Key(QStringLiteral("ctrl+a"));
    Key(QStringLiteral("Delete"));
    Settle();
    EXPECT_FALSE(EdgeAt(20));
    EXPECT_FALSE(EdgeAt(150));
    // Back at the empty card, nothing is left to save.
    EXPECT_TRUE(TitleIs(QStringLiteral("Prindle")));

    // Ctrl+S names a card without a file, then saves it in place.
    DrawRectangle(20, 20);
    Key(QStringLiteral("ctrl+s"));
    WaitForWindow(QStringLiteral("Save As"));
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(TitleIs(QStringLiteral("Prindle - BC0001.PRD")));
    DrawRectangle(150, 20);
    ASSERT_TRUE(TitleIs(QStringLiteral("Prindle - *BC0001.PRD")));
    Key(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(TitleIs(QStringLiteral("Prindle - BC0001.PRD")));
    EXPECT_FALSE(FindWindow(QStringLiteral("Save As")));
    EXPECT_EQ(LoadCard(Folder() + QStringLiteral("/saved/BC0001.PRD")).size(), 2u);

    // Ctrl+Shift+S, Ctrl+O and Ctrl+P open their dialogs; Esc closes them.
    const std::pair<QString, QString> dialogs[] = {
        {QStringLiteral("ctrl+shift+s"), QStringLiteral("Save As")},
        {QStringLiteral("ctrl+o"), QStringLiteral("Open Business Card")},
        {QStringLiteral("ctrl+p"), QStringLiteral("Print Cards")},
    };
    for (const auto& [keys, title] : dialogs) {
        Key(keys);
        WaitForWindow(title);
        Key(QStringLiteral("Escape"));
        EXPECT_TRUE(WaitForWindowGone(title)) << title.toStdString();
        Settle();
    }

    // The zoom: Ctrl with plus, minus and 0, and Ctrl with the wheel, within 100 to 150 %.
    EXPECT_EQ(ZoomShown(), QStringLiteral("100%"));
    Key(QStringLiteral("ctrl+plus"));
    EXPECT_TRUE(ZoomIs(QStringLiteral("110%")));
    Key(QStringLiteral("ctrl+minus"));
    EXPECT_TRUE(ZoomIs(QStringLiteral("100%")));
    for (int i = 0; i < 7; ++i)
        Key(QStringLiteral("ctrl+plus"));
    EXPECT_TRUE(ZoomIs(QStringLiteral("150%")));
    Key(QStringLiteral("ctrl+0"));
    EXPECT_TRUE(ZoomIs(QStringLiteral("100%")));
    KeyDown(QStringLiteral("Control_L"));
    Click(CardPoint(300, 150), 4); // the wheel, one notch up
    KeyUp(QStringLiteral("Control_L"));
    EXPECT_TRUE(ZoomIs(QStringLiteral("110%")));
    Key(QStringLiteral("ctrl+0"));
    EXPECT_TRUE(ZoomIs(QStringLiteral("100%")));

    // F1 opens the help of the main window, and in a dialog the help beside it.
    Key(QStringLiteral("F1"));
    WaitForWindow(QStringLiteral("Prindle Help"));
    ClickCloseBox(*FindWindow(QStringLiteral("Prindle Help")));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Prindle Help")));
    ChooseMenu(QStringLiteral("Edit"), QStringLiteral("Personal Information"));
    WaitForWindow(QStringLiteral("Personal Information"));
    Key(QStringLiteral("F1"));
    WaitForWindow(QStringLiteral("Prindle Help"));
    EXPECT_TRUE(FindWindow(QStringLiteral("Personal Information")));
    ClickCloseBox(*FindWindow(QStringLiteral("Prindle Help")));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Prindle Help")));
    ClickControl(Button, QStringLiteral("Cancel"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Personal Information")));

    // Ctrl+N starts a new card; Ctrl+Q ends the program.
    Key(QStringLiteral("ctrl+n"));
    EXPECT_TRUE(TitleIs(QStringLiteral("Prindle")));
    Key(QStringLiteral("ctrl+q"));
    EXPECT_TRUE(WaitForExit());
}

TEST_F(DesktopAcceptanceTest, ADoubleClickOnTextOpensItsEditor) {
    StartPrindle();
    ClickControl(Tool, QStringLiteral("Text tool"));
    Drag(CardPoint(20, 20), CardPoint(200, 50));
    WaitForWindow(QStringLiteral("Text"));
    Type(QStringLiteral("Hello"));
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Text")));
    Click(CardPoint(300, 170)); // deselect
    Settle();

    DoubleClick(CardPoint(30, 30));
    WaitForWindow(QStringLiteral("Text"));
    EXPECT_TRUE(PopupMenus().empty()) << "the double-click opened a menu too";
    ClickControl(Button, QStringLiteral("Cancel"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Text")));
    // The right button still opens the text's menu.
    RightClick(CardPoint(30, 30));
    EXPECT_EQ(WaitForPopupMenus(1).size(), 1u);
    Key(QStringLiteral("Escape"));
}
