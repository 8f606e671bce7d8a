// Undo and redo as a user meets them: Ctrl+Z and Ctrl+Shift+Z on the card, the Edit menu's
// entries naming the steps, and no save prompt once the card is back as it started.
#include "acceptance/Acceptance.h"
#include "support/TestSupport.h"

class UndoAcceptanceTest : public AcceptanceTest {
protected:
    QImage Card() {
        Settle();
        return Screenshot().copy(CardRect());
    }
    bool Showing(const QString& role, const QString& name) {
        for (const TAccessible& a : FindControls(role, name))
            if (a.Showing) return true;
        return false;
    }
    // The Edit menu's first two entries, as it shows them.
    bool EditMenuShows(const QString& undo, const QString& redo) {
        ClickControl(MenuItem, QStringLiteral("Edit"));
        const bool shown =
            WaitUntil([&] { return Showing(MenuItem, undo); }, 3000) && Showing(MenuItem, redo);
        Key(QStringLiteral("Escape"));
        Settle();
        return shown;
    }
};

TEST_F(UndoAcceptanceTest, DrawMoveDeleteAreTakenBackByCtrlZAndBroughtBackByCtrlShiftZ) {
    StartPrindle();
    const QImage empty = Card();
    ClickControl(Tool, QStringLiteral("Rectangle tool"));
    Drag(CardPoint(20, 20), CardPoint(120, 80));
    const QImage drawn = Card();
    ASSERT_NE(drawn, empty) << "no rectangle drawn";
    Click(CardPoint(70, 50)); // selected
    const QImage selected = Card();
    Drag(CardPoint(70, 50), CardPoint(170, 90));
    const QImage moved = Card();
    ASSERT_NE(moved, selected) << "the rectangle did not move";
    Key(QStringLiteral("Delete"));
    const QImage deleted = Card();
    ASSERT_EQ(deleted, empty) << "the rectangle is still there";
    EXPECT_TRUE(EditMenuShows(QStringLiteral("Undo Delete"), QStringLiteral("Redo")));

    // Each Ctrl+Z takes one step back, the selection and all.
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(Card(), moved);
    EXPECT_TRUE(Showing(Button, QStringLiteral("Save As")));
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(Card(), selected);
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(Card(), empty);
    EXPECT_FALSE(Showing(Button, QStringLiteral("Save As"))) << "the card counts as changed";
    EXPECT_TRUE(EditMenuShows(QStringLiteral("Undo"), QStringLiteral("Redo Add Rectangle")));

    // Ctrl+Shift+Z brings the steps back.
    Key(QStringLiteral("ctrl+shift+z"));
    EXPECT_EQ(Card(), drawn);
    EXPECT_TRUE(Showing(Button, QStringLiteral("Save As")));
    Key(QStringLiteral("ctrl+shift+z"));
    EXPECT_EQ(Card(), moved);
    EXPECT_TRUE(EditMenuShows(QStringLiteral("Undo Move"), QStringLiteral("Redo Delete")));
    Key(QStringLiteral("ctrl+shift+z"));
    EXPECT_EQ(Card(), deleted);
    EXPECT_TRUE(EditMenuShows(QStringLiteral("Undo Delete"), QStringLiteral("Redo")));

    // Back at the empty card the program started with, leaving asks nothing.
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(Card(), moved);
    for (int i = 0; i < 2; ++i)
        Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(Card(), empty);
    ClickControl(Button, QStringLiteral("Exit"));
    EXPECT_TRUE(WaitForExit()) << "Exit asked about changes";
}

TEST_F(UndoAcceptanceTest, ACommandWhoseDialogTheUserAnswersIsOneStep) {
    StartPrindle();
    const QImage empty = Card();
    // The text tool: the object and the text typed into its dialog.
    ASSERT_NO_FATAL_FAILURE(
        AddTextWithTool(CardPoint(20, 20), CardPoint(200, 50), QStringLiteral("First")));
    Click(CardPoint(250, 170));
    // The text's own menu: its dialog takes a while to be answered.
    RightClick(CardPoint(30, 30));
    ClickPopupEntry(16); // "Text": after "Personal Information", the entries of every object
                         // and those of text
    WaitForWindow(QStringLiteral("Text"));
    Settle(600);
    Key(QStringLiteral("ctrl+a"));
    Type(QStringLiteral("Second"));
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Text")));
    EXPECT_TRUE(EditMenuShows(QStringLiteral("Undo Text"), QStringLiteral("Redo")));

    Key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(EditMenuShows(QStringLiteral("Undo Add Text"), QStringLiteral("Redo Text")));
    ClickControl(Button, QStringLiteral("Save As"));
    WaitForWindow(QStringLiteral("Save As"));
    Key(QStringLiteral("Return"));
    const QString saved = Folder() + QStringLiteral("/saved/BC0001.PRD");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved); }));
    std::vector<TCardObject> card = LoadCard(saved);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].Properties.value("Caption").toString(), QStringLiteral("First"));

    Key(QStringLiteral("ctrl+shift+z"));
    Settle();
    Key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(WaitUntil([&] {
        card = LoadCard(saved);
        return card.size() == 1 &&
               card[0].Properties.value("Caption").toString() == QStringLiteral("Second");
    })) << "redo did not bring the second text back";

    // Two steps back: the card as it started, which differs from its file now.
    Key(QStringLiteral("ctrl+z"));
    Key(QStringLiteral("ctrl+z"));
    EXPECT_EQ(Card(), empty);
    EXPECT_TRUE(Showing(Button, QStringLiteral("Save")));
}
