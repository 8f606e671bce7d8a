// The card file commands as a user meets them: Save, New, Open from the File menu's dialog and
// from the recent-files list, the close box, and what a failed open or save leaves behind.
#include "acceptance/Acceptance.h"
#include "support/TestSupport.h"

namespace {

// Counts a colour as white when ColorNear puts it within 8 of clWhite, so small rendering
// differences on the empty card still pass as white.
bool IsWhite(TColor c) {
    return ColorNear(c, clWhite, 8);
}
} // namespace

// Helpers shared by the file tests; every card they save or check lives in the saved folder under
// the test folder.
class FileAcceptanceTest : public AcceptanceTest {
protected:
    // Builds the path the Save As dialog is expected to suggest, e.g. Saved("BC0001.PRD") gives
    // Folder() + "/saved/BC0001.PRD".
    QString Saved(const QString& name) const { return Folder() + QStringLiteral("/saved/") + name; }

    // Draws a rectangle at card pixels 20,20 - 120,80.
    void DrawRectangle() {
        ClickControl(Tool, QStringLiteral("Rectangle tool"));
        Drag(CardPoint(20, 20), CardPoint(120, 80));
        // The click on the empty card at 250,170 clears the selection, so no handles lie over the
        // rectangle when its pixels are checked.
        Click(CardPoint(250, 170));
        Settle();
    }

    // Saves a card that has no file yet, under the name the dialog suggests.
    void SaveAsSuggested(const QString& expected) {
        ClickControl(Button, QStringLiteral("Save As"));
        WaitForWindow(QStringLiteral("Save As"));
        // Return accepts the suggested name unchanged, which is why callers pass the name they
        // expect the dialog to offer.
        Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Saved(expected)); }));
        Settle();
    }

    // The point 20,50 lies on the left edge of the rectangle DrawRectangle draws (x 20, y from 20
    // to 80), so the pixel there is non-white only while that rectangle is on the card.
    bool RectangleShows() { return !IsWhite(ScreenPixel(CardPoint(20, 50))); }
};

TEST_F(FileAcceptanceTest, SaveNewAndOpenFromTheDialogAndTheRecentList) {
    StartPrindle();
    DrawRectangle();
    SaveAsSuggested(QStringLiteral("BC0001.PRD"));
    EXPECT_EQ(MainWindow().Title, QStringLiteral("Prindle - BC0001.PRD"));
    // A hidden Save button shows that the card counts as unchanged right after saving.
    EXPECT_TRUE(FindControls(Button, QStringLiteral("Save")).empty()) << "Save shows unchanged";

    ChooseMenu(QStringLiteral("File"), QStringLiteral("New"));
    // New drops the file name from the title; the plain title marks the empty card.
    ASSERT_TRUE(WaitUntil([&] { return MainWindow().Title == QStringLiteral("Prindle"); }));
    Settle();
    EXPECT_FALSE(RectangleShows());

    // The dialog lists the card the program saved, whatever the letter case of its extension.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Open"));
    WaitForWindow(QStringLiteral("Open Business Card"));
    const TAccessible listed = WaitForControl(QString(), QStringLiteral("BC0001.PRD"));
    ASSERT_FALSE(listed.Extents.isEmpty()) << "the saved card is not listed";
    // The list entry is double-clicked at its centre, which opens the card without pressing an
    // Open button.
    DoubleClick(listed.Extents.center());
    ASSERT_TRUE(
        WaitUntil([&] { return MainWindow().Title == QStringLiteral("Prindle - BC0001.PRD"); }));
    Settle();
    EXPECT_TRUE(RectangleShows());

    ChooseMenu(QStringLiteral("File"), QStringLiteral("New"));
    ASSERT_TRUE(WaitUntil([&] { return MainWindow().Title == QStringLiteral("Prindle"); }));
    // Recent-files entries are captioned with a number and the full path, so "1 " plus the saved
    // path is the card just saved.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("1 ") + Saved(QStringLiteral("BC0001.PRD")));
    ASSERT_TRUE(
        WaitUntil([&] { return MainWindow().Title == QStringLiteral("Prindle - BC0001.PRD"); }));
    Settle();
    EXPECT_TRUE(RectangleShows());
}

TEST_F(FileAcceptanceTest, TheCloseBoxAsksToSaveAndCancelKeepsTheProgram) {
    StartPrindle();
    DrawRectangle();
    ClickCloseBox(MainWindow());
    // The close box on a changed card asks whether to save first; Cancel must leave the program
    // running with the card intact.
    WaitForWindow(QStringLiteral("Save"));
    ClickControl(Button, QStringLiteral("Cancel"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Save")));
    Settle();
    EXPECT_TRUE(PrindleRunning());
    EXPECT_TRUE(RectangleShows());

    ClickCloseBox(MainWindow());
    WaitForWindow(QStringLiteral("Save"));
    // Yes leads on to Save As because the card has no file yet; after saving the program exits,
    // and the file holds the one rectangle.
    ClickControl(Button, QStringLiteral("Yes"));
    WaitForWindow(QStringLiteral("Save As"));
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForExit());
    EXPECT_EQ(LoadCard(Saved(QStringLiteral("BC0001.PRD"))).size(), 1u);
}

TEST_F(FileAcceptanceTest, AFileThatIsNoCardLeavesTheOpenCardAndItsFileAsTheyWere) {
    StartPrindle();
    DrawRectangle();
    SaveAsSuggested(QStringLiteral("BC0001.PRD"));
    // The saved bytes are kept so the last check can show that the failed open altered neither the
    // card nor its file.
    const QByteArray before = ReadFile(Saved(QStringLiteral("BC0001.PRD")));
    {
        // The braces close the QFile before the program reads it, so the text is on disk when the
        // dialog opens bad.PRD.
        QFile bad(Saved(QStringLiteral("bad.PRD")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("this is not a card");
    }
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Open"));
    WaitForWindow(QStringLiteral("Open Business Card"));
    Type(QStringLiteral("bad.PRD"));
    Key(QStringLiteral("Return"));
    WaitForWindow(QStringLiteral("Information"));
    EXPECT_TRUE(ShownLabels().join('\n').contains(QStringLiteral("Possibly corrupted, possibly")));
    ClickControl(Button, QStringLiteral("OK"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Information")));
    Settle();
    EXPECT_EQ(MainWindow().Title, QStringLiteral("Prindle - BC0001.PRD"));
    EXPECT_TRUE(RectangleShows());
    // Saving now writes the card as it is, to its own file.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Save"));
    Settle();
    // Identical bytes show that Save still targets BC0001.PRD with the same single rectangle.
    EXPECT_EQ(ReadFile(Saved(QStringLiteral("BC0001.PRD"))), before);
}

TEST_F(FileAcceptanceTest, AFailedSaveAsSaysWhyAndKeepsTheCardsName) {
    StartPrindle();
    DrawRectangle();
    SaveAsSuggested(QStringLiteral("BC0001.PRD"));
    ClickControl(Tool, QStringLiteral("Ellipse tool"));
    Drag(CardPoint(150, 20), CardPoint(250, 80));
    Settle();
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Save As..."));
    WaitForWindow(QStringLiteral("Save As"));
    // ctrl+a selects the suggested name so the typed path replaces it instead of being appended.
    Key(QStringLiteral("ctrl+a"));
    Type(QStringLiteral("/no-such-folder/card.PRD"));
    Key(QStringLiteral("Return"));
    QString message;
    // The wait only fills in the message; whether it names the file and reason is checked next.
    WaitUntil([&] {
        message = ShownLabels().join('\n');
        return message.contains(QStringLiteral("Cannot create file"));
    });
    // The message names the file and the reason.
    EXPECT_TRUE(message.contains(QStringLiteral("Cannot create file /no-such-folder/card.PRD (")))
        << message.toStdString();
    Key(QStringLiteral("Return"));
    Settle();
    // The asterisk marks the card as changed; it keeps its old name because the failed Save As
    // took no new one.
    EXPECT_EQ(MainWindow().Title, QStringLiteral("Prindle - *BC0001.PRD"));
    // The card is still unsaved, and Save writes its own file.
    ClickControl(Button, QStringLiteral("Save"));
    Settle();
    // Two objects, the rectangle and the ellipse, show that Save wrote the changed card to its own
    // file.
    EXPECT_EQ(LoadCard(Saved(QStringLiteral("BC0001.PRD"))).size(), 2u);
}

TEST_F(FileAcceptanceTest, PreviewAndItsButtonsLeaveAnUnchangedCardUnchanged) {
    StartPrindle();
    DrawRectangle();
    SaveAsSuggested(QStringLiteral("BC0001.PRD"));
    ClickControl(Button, QStringLiteral("Preview"));
    // The preview gets up to 20000 for its window to appear, longer than the other waits.
    const TXWindow preview = WaitForWindow(QStringLiteral("Preview Page 1 of 1"), 20000);
    Settle();
    const QImage first = Screenshot().copy(preview.Frame);
    ClickControl(Button, QStringLiteral("Zoom in"));
    Settle();
    EXPECT_NE(Screenshot().copy(preview.Frame), first) << "Zoom In changed nothing";
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Preview Page")));
    Settle();
    EXPECT_TRUE(FindControls(Button, QStringLiteral("Save")).empty()) << "preview marked the card";
    ClickControl(Button, QStringLiteral("Exit"));
    // Exit closing the program without a question confirms that the preview left the card
    // unchanged.
    EXPECT_TRUE(WaitForExit()) << "Exit asked about changes";
}
