// New, Open, Save, Save As, Cancel and Delete of card files, the save prompt and the title.
#include "MainScreenFixture.h"
#include "design/GHandle.h"
#include "objects/Gbcshape.h"

#include <QDir>
#include <QPushButton>
#include <QToolButton>

// Exercises the file commands on the main window. Each test makes changes the way the user does
// and queues answers for the file, yes/no and yes/no/cancel prompts. It then calls a command's
// handler directly and checks files on disk, the panel's design objects, ChangesMade, the Save and
// Cancel buttons and the title. dialogs.asked and dialogs.messages record the prompts and messages
// that were shown.
class FileCommandsTest : public MainScreenFixture {
protected:
    TCardPanel* Panel() const { return main->BusinessCardPanel; }
    QString Saved(const QString& name) const { return folder.filePath("saved/" + name); }
    // A change the way the user makes one: a rectangle drawn with the tool.
    TBCShapes* AddRectangle(int x = 20, int y = 20) {
        main->DrawRectanglebutton->click();
        Panel()->CreateObjectInRect({x, y, x + 60, y + 30});
        Panel()->DroppedObjectEvent({x, y, x + 60, y + 30});
        // The new shape is the last design object; qobject_cast gives null if it is not a
        // TBCShapes.
        return qobject_cast<TBCShapes*>(Panel()->DesignObjects().last());
    }
    void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // The file closes when f goes out of scope, so the bytes are on disk once WriteFile
        // returns.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(FileCommandsTest, SaveAsSuggestsTheFirstFreeNumberAndBindsTheCard) {
    Start();
    // Numbers 1 and 2 are taken, one written in lower case, and the suggestion skips to 3, so
    // taken names match regardless of case.
    WriteFile(Saved("BC0001.PRD"), "\x01\x00");
    WriteFile(Saved("bc0002.prd"), "\x01\x00");
    AddRectangle();
    ASSERT_TRUE(main->ChangesMade);
    dialogs.fileAnswers.push_back(Saved("BC0003.PRD"));
    // With no file name, the Save button runs Save As, which asks for a name and suggests the free
    // one.
    main->SavebuttonClick();
    ASSERT_EQ(dialogs.asked.last(), "save:|BC0003.PRD");
    EXPECT_EQ(main->CurrentFileName, Saved("BC0003.PRD"));
    EXPECT_TRUE(QFile::exists(Saved("BC0003.PRD")));
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_FALSE(main->Savebutton->isVisible());
    EXPECT_EQ(main->windowTitle(), "Prindle - BC0003.PRD");
    EXPECT_TRUE(main->mnuSave->isEnabled());
    // Now bound: the button saves in place.
    AddRectangle(100, 100);
    // Once the card has a name, a new change shows "Save", and the button saves in place.
    EXPECT_EQ(main->Savebutton->text(), "Save");
    main->SavebuttonClick();
    EXPECT_FALSE(main->ChangesMade);
}

TEST_F(FileCommandsTest, NewWithChangesAsksAndOnlyNoOrASavedCardLetItGoOn) {
    Start();
    AddRectangle();
    // Cancel, and Yes with a cancelled Save As, keep the card as it is.
    dialogs.yesNoCancelAnswers = {mrCancel, mrYes};
    dialogs.fileAnswers.push_back(std::nullopt);
    main->New1Click();
    main->New1Click();
    // Both prompts are recorded with the caption Save and the text "Save changes?".
    EXPECT_EQ(dialogs.asked.count("yesnocancel:Save|Save changes?"), 2);
    EXPECT_EQ(Panel()->DesignObjects().size(), 1);
    EXPECT_TRUE(main->ChangesMade);
    EXPECT_TRUE(main->Savebutton->isVisible());
    // Yes with a save hides Save and Cancel, as the card was saved; then the new card comes.
    dialogs.yesNoCancelAnswers = {mrYes};
    dialogs.fileAnswers.push_back(Saved("BC0001.PRD"));
    main->New1Click();
    EXPECT_TRUE(QFile::exists(Saved("BC0001.PRD")));
    EXPECT_TRUE(Panel()->DesignObjects().isEmpty());
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_FALSE(main->Savebutton->isVisible());
    EXPECT_FALSE(main->Cancelbutton->isVisible());
    EXPECT_EQ(main->windowTitle(), "Prindle");
    // No drops the changes.
    AddRectangle();
    dialogs.yesNoCancelAnswers = {mrNo};
    main->New1Click();
    EXPECT_TRUE(Panel()->DesignObjects().isEmpty());
    EXPECT_FALSE(main->ChangesMade);
}

TEST_F(FileCommandsTest, OpenReadsTheCardAndItsSideFileAndSetsTheTitle) {
    Start();
    AddRectangle(10, 20);
    const QString other = folder.filePath("elsewhere");
    QDir().mkpath(other);
    // A background art path that does not exist is stored with the card.
    main->BackgroundArtFile = folder.filePath("bg/missing.bmp");
    main->SaveBCFile(other + "/BC0007.PRD");
    // Saving writes a PRX side file next to the card, and opening the card brings
    // BackgroundArtFile back from it.
    EXPECT_TRUE(QFile::exists(other + "/BC0007.PRX"));
    dialogs.yesNoCancelAnswers.push_back(mrNo); // "Save changes?" No
    main->New1Click();
    dialogs.fileAnswers.push_back(other + "/BC0007.PRD");
    main->Open1Click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "a missing picture opens silently";
    EXPECT_EQ(main->windowTitle(), "Prindle - BC0007.PRD");
    ASSERT_EQ(Panel()->DesignObjects().size(), 1);
    // The rectangle drawn at (10,20) comes back with bounds equal to FromBounds(10,20,60,30).
    EXPECT_EQ(Panel()->DesignObjects()[0]->BoundsRect(), TRect::FromBounds(10, 20, 60, 30));
    EXPECT_EQ(main->BackgroundArtFile, folder.filePath("bg/missing.bmp"));
    EXPECT_FALSE(main->ChangesMade);
    // Saving again writes the same side file; without background art the side file goes.
    main->mnuSaveClick();
    EXPECT_TRUE(QFile::exists(other + "/BC0007.PRX"));
    // Clearing the art and saving again removes the PRX file.
    main->BackgroundArtFile.clear();
    main->mnuSaveClick();
    EXPECT_FALSE(QFile::exists(other + "/BC0007.PRX"));
}

TEST_F(FileCommandsTest, OpenRefusesASideFile) {
    Start();
    // A PRX file picked in the open dialog is refused with a message.
    WriteFile(Saved("BC0001.PRX"), "x\n");
    dialogs.fileAnswers.push_back(Saved("BC0001.PRX"));
    main->Open1Click();
    EXPECT_EQ(dialogs.messages, QStringList{"Must be a PRD (Prindle) file"});
}

TEST_F(FileCommandsTest, DamagedCardIsReportedAndTheOpenCardKept) {
    Start();
    AddRectangle();
    dialogs.fileAnswers.push_back(Saved("BC0001.PRD"));
    main->mnuSaveAsClick();
    WriteFile(Saved("BAD.PRD"), "\x01TPF0\x09TBCShapes");
    // OpenBCFile reports the failure in one message and leaves the saved card open, with its name,
    // title and unchanged state kept.
    main->OpenBCFile(Saved("BAD.PRD"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0], "Unable to open " + Saved("BAD.PRD") +
                                       ". Possibly corrupted, possibly not a PRD file");
    EXPECT_EQ(Panel()->DesignObjects().size(), 1);
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_EQ(main->CurrentFileName, Saved("BC0001.PRD"));
    EXPECT_EQ(main->windowTitle(), "Prindle - BC0001.PRD");
}

TEST_F(FileCommandsTest, CancelRevertsToTheSavedCard) {
    Start();
    AddRectangle(10, 10);
    dialogs.fileAnswers.push_back(Saved("BC0001.PRD"));
    main->mnuSaveAsClick();
    AddRectangle(100, 100);
    // Answers Yes to "Cancel all changes?"; the card is read back from BC0001.PRD, which holds
    // only the first rectangle.
    dialogs.yesNoAnswers.push_back(true);
    main->CancelbuttonClick();
    EXPECT_TRUE(dialogs.asked.contains("yesno:CANCEL|Cancel all changes?"));
    EXPECT_EQ(Panel()->DesignObjects().size(), 1);
    EXPECT_FALSE(main->ChangesMade);
}

TEST_F(FileCommandsTest, DeleteRemovesTheCardAndItsSideFileOnly) {
    Start();
    WriteFile(Saved("BC0004.PRD"), "\x01\x00");
    WriteFile(Saved("BC0004.PRX"), "art.bmp\n");
    WriteFile(Saved("BC0005.PRD"), "\x01\x00");
    dialogs.fileAnswers.push_back(Saved("BC0004.PRD"));
    dialogs.yesNoAnswers.push_back(true);
    // The file comes from the queued file answer and the deletion from the yes answer; BC0005 is a
    // neighbour that must survive.
    main->Delete1Click();
    EXPECT_TRUE(dialogs.asked.contains("yesno:CONFIRM|Delete " + Saved("BC0004.PRD") + "?"));
    EXPECT_FALSE(QFile::exists(Saved("BC0004.PRD")));
    EXPECT_FALSE(QFile::exists(Saved("BC0004.PRX")));
    EXPECT_TRUE(QFile::exists(Saved("BC0005.PRD")));
}

TEST_F(FileCommandsTest, SaveWithoutANameBeeps) {
    Start();
    // Save without a file name beeps once.
    main->mnuSaveClick();
    EXPECT_EQ(dialogs.beeps, 1);
}

TEST_F(FileCommandsTest, RecentFileThatIsGoneIsReported) {
    Start();
    // A recent-file entry is opened with no sender; a file that has gone produces a message naming
    // it.
    main->RecentFileClick(nullptr, Saved("GONE.PRD"));
    EXPECT_EQ(dialogs.messages, QStringList{Saved("GONE.PRD") + " no longer exists"});
}
