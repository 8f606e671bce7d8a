// The recent-files list: adding, trimming, the menu entries and their clicks, the INI section,
// and the main window's use of it (reopening at start-up, clicking an entry).
#include "MainScreenFixture.h"
#include "app/MRUList.h"
#include "toolkit/IniFiles.h"
#include "toolkit/Menus.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {

// The captions of a menu's entries, separators as "-".
QStringList Captions(const QWidget* menu) {
    QStringList out;
    // Walks the actions in the order the widget holds them, so a comparison checks where each
    // recent entry sits among the menu's own items as well as its text.
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Finds an entry by its Number, not by its caption, so a test can click "entry 2" without spelling
// out its path. Only actions that cast to TMRUMenuItem count, so the menu's own items such as
// "&Open" are never returned. The result is null when no recent entry has that number, for example
// once the list has been emptied.
QAction* EntryNumbered(const QWidget* menu, int n) {
    for (QAction* a : menu->actions())
        if (auto* item = qobject_cast<TMRUMenuItem*>(a); item && item->Number() == n) return item;
    return nullptr;
}

} // namespace

// Each test gets a fresh temporary folder and a menu holding two items of its own, with the list
// attached to that menu. AutoSave is off, so nothing reaches PRD.INI unless a test calls SaveList;
// AutoSaveLoadsWhenLoadedAndSavesWhenFreed shows what a list with AutoSave on writes when it is
// freed.
class MRUListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every INI path is built from this folder, so the test stops here if the folder could not
        // be created.
        ASSERT_TRUE(folder.isValid());
        menu.addAction(QStringLiteral("&Open"));
        menu.addAction(QStringLiteral("E&xit"));
        // The two items are added before the menu is attached, so the recent entries follow them,
        // after a separator: "&Open", "E&xit", "-", "&1 ...".
        list.SetFileMenu(&menu);
        list.SetAutoSave(false);
        list.SetAutoSaveName(Ini());
        list.SetAutoSaveKey(QStringLiteral("MRU"));
    }
    QString Ini() const { return folder.filePath(QStringLiteral("PRD.INI")); }
    QByteArray IniText() const {
        QFile f(Ini());
        // A file that cannot be opened reads as an empty array, so a comparison with the expected
        // text fails instead of stopping the run.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteIni(const QByteArray& text) const {
        QFile f(Ini());
        // An ASSERT inside a void helper only returns from the helper, so the calling test carries
        // on after a failed open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir folder;
    QMenu menu;
    TMRUFileList list;
};

TEST_F(MRUListTest, ConstructionValues) {
    TMRUFileList fresh;
    EXPECT_EQ(fresh.Maximum(), 5);
    EXPECT_TRUE(fresh.RemoveOnClick());
    EXPECT_FALSE(fresh.UseSubmenu());
    EXPECT_EQ(fresh.SubmenuName(), "Reopen");
    EXPECT_EQ(fresh.FileMenu(), nullptr);
    EXPECT_TRUE(fresh.AutoSave());
    EXPECT_EQ(fresh.AutoSaveName(), "\\Software\\My Application");
    EXPECT_EQ(fresh.AutoSaveKey(), "MRU Items");
    fresh.SetAutoSave(false); // its default INI name is no place to write to
    // 256 is one past the top of the byte range and -1 one below its bottom, so both edges are
    // checked.
    fresh.SetMaximum(256);
    fresh.SetMaximum(-1);
    EXPECT_EQ(fresh.Maximum(), 5) << "a byte: other values are ignored";
}

TEST_F(MRUListTest, SixFilesKeepTheLastFiveNewestFirstInMenuAndIni) {
    for (int i = 1; i <= 6; ++i) {
        // arg(i) gives BC0001.PRD to BC0006.PRD. Each SaveList is asserted, so the INI file is
        // rewritten six times, and the last write has to hold only the five newest.
        list.AddFile(QStringLiteral("/cards/BC000%1.PRD").arg(i));
        ASSERT_TRUE(list.SaveList());
    }
    EXPECT_EQ(list.Items(),
              (QStringList{"/cards/BC0006.PRD", "/cards/BC0005.PRD", "/cards/BC0004.PRD",
                           "/cards/BC0003.PRD", "/cards/BC0002.PRD"}));
    // Menu numbering starts at &1 for the newest file. The oldest, BC0001, has been dropped from
    // the menu as well as from the list.
    EXPECT_EQ(Captions(&menu), (QStringList{"&Open", "E&xit", "-", "&1 /cards/BC0006.PRD",
                                            "&2 /cards/BC0005.PRD", "&3 /cards/BC0004.PRD",
                                            "&4 /cards/BC0003.PRD", "&5 /cards/BC0002.PRD"}));
    // The section holds exactly the keys F0 to F4 in list order, F0 being the newest, with no
    // other keys.
    EXPECT_EQ(IniText(), "[MRU]\nF0=/cards/BC0006.PRD\nF1=/cards/BC0005.PRD\n"
                         "F2=/cards/BC0004.PRD\nF3=/cards/BC0003.PRD\nF4=/cards/BC0002.PRD\n");
}

TEST_F(MRUListTest, AKnownFileMovesToTheTopWhateverItsLetterCase) {
    for (const char* f : {"/c/D.PRD", "/c/C.PRD", "/c/B.PRD", "/c/A.PRD"})
        list.AddFile(f);
    // The files were added as D, C, B, A and the newest comes first, so the order is A, B, C, D
    // and C is at index 2.
    ASSERT_EQ(list.Items()[2], "/c/C.PRD");
    // The lower-case path matches "/c/C.PRD". The old entry goes, and the new spelling is put on
    // top, so the list keeps the spelling of the latest AddFile.
    list.AddFile("/c/c.prd");
    EXPECT_EQ(list.Items(), (QStringList{"/c/c.prd", "/c/A.PRD", "/c/B.PRD", "/c/D.PRD"}));
    EXPECT_EQ(Captions(&menu).mid(2),
              (QStringList{"-", "&1 /c/c.prd", "&2 /c/A.PRD", "&3 /c/B.PRD", "&4 /c/D.PRD"}));
    // Moving a file never trims: the list was not over its maximum.
    list.SetMaximum(2);
    // There are four entries and a maximum of 2. B is already listed, so it only moves, giving B,
    // c, A, D, and the count stays at 4.
    list.AddFile("/c/B.PRD");
    EXPECT_EQ(list.Count(), 4);
    // A new file does trim, from the end: E goes on top of B, c, A, D, and only E and B are kept.
    list.AddFile("/c/E.PRD");
    EXPECT_EQ(list.Items(), (QStringList{"/c/E.PRD", "/c/B.PRD"}));
}

TEST_F(MRUListTest, ClickRemovesTheEntryThenReportsItWithoutWritingTheIni) {
    for (const char* f : {"/c/C.PRD", "/c/B.PRD", "/c/A.PRD"})
        list.AddFile(f);
    // The list is saved once before any click, so `before` holds the section that a click must
    // leave untouched.
    list.SaveList();
    const QByteArray before = IniText();
    QObject* sender = nullptr;
    QString clicked;
    QStringList menuDuringHandler;
    // The handler records the sender and the path, and it takes a snapshot of the menu at the
    // moment it runs. This shows whether the entry was removed before the handler was called.
    list.OnMRUItemClick = [&](QObject* s, const QString& path) {
        sender = s;
        clicked = path;
        menuDuringHandler = Captions(&menu);
    };
    // The files were added as C, B, A, so the entries are A, B, C, and entry 2 is B.
    QAction* second = EntryNumbered(&menu, 2);
    ASSERT_NE(second, nullptr);
    second->trigger();
    EXPECT_EQ(clicked, "/c/B.PRD");
    EXPECT_EQ(sender, second);
    // The remaining entries are renumbered at once: C moves from &3 to &2.
    EXPECT_EQ(menuDuringHandler, (QStringList{"&Open", "E&xit", "-", "&1 /c/A.PRD", "&2 /c/C.PRD"}))
        << "the entry is gone before the handler runs";
    // Removing an entry by a click changes only the list in memory; the INI file keeps B.
    EXPECT_EQ(IniText(), before);

    // Without RemoveOnClick the entry stays; without a handler a click only removes.
    list.SetRemoveOnClick(false);
    EntryNumbered(&menu, 1)->trigger();
    // With RemoveOnClick off, the handler still gets A, but both entries stay.
    EXPECT_EQ(clicked, "/c/A.PRD");
    EXPECT_EQ(list.Count(), 2);
    list.SetRemoveOnClick(true);
    list.OnMRUItemClick = nullptr;
    // Each click removes entry 1. After the first click, the remaining entry is renumbered to 1,
    // so the second lookup finds it.
    EntryNumbered(&menu, 1)->trigger();
    EntryNumbered(&menu, 1)->trigger();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Captions(&menu), (QStringList{"&Open", "E&xit"})) << "no separator is left behind";
}

TEST_F(MRUListTest, LoadTakesTheKeysInFileOrderAndSkipsEmptyValues) {
    // The [Other] section is skipped, and "[mru]" matches the key "MRU" even though the letter
    // case differs. Values are taken in the order their keys appear in the file, not by key name.
    // The empty F0 is skipped, and the spaces and quotes around the F1 value are not part of the
    // path that is loaded.
    WriteIni("[Other]\nF0=/not/this\n[mru]\nF2=/c/two.PRD\nZed=/c/zed.PRD\nF0=\n"
             "F1=  \"/c/one.PRD\"  \nF3=/c/3.PRD\nF4=/c/4.PRD\nF5=/c/5.PRD\nF6=/c/6.PRD\n");
    ASSERT_TRUE(list.LoadList());
    EXPECT_EQ(list.Items(), (QStringList{"/c/two.PRD", "/c/zed.PRD", "/c/one.PRD", "/c/3.PRD",
                                         "/c/4.PRD", "/c/5.PRD", "/c/6.PRD"}))
        << "names are not interpreted and the maximum is not applied while loading";
    // The count is the two items of the menu's own, one separator and all seven loaded entries.
    EXPECT_EQ(Captions(&menu).size(), 2 + 1 + 7);
    EXPECT_EQ(Captions(&menu)[3], "&1 /c/two.PRD");
    // The new file goes on top of the seven, and trimming keeps five: new, two, zed, one, 3. So
    // /c/3.PRD becomes the last entry.
    list.AddFile("/c/new.PRD");
    EXPECT_EQ(list.Count(), 5) << "the next AddFile trims";
    EXPECT_EQ(list.Items().last(), "/c/3.PRD");
}

TEST_F(MRUListTest, KeyNamesAreReadThroughTheirBuffer) {
    // Ten names of 999 characters, each with its ending null 1000: eight fit whole into the
    // 8190 characters, the ninth is cut off and names no key.
    QByteArray text = "[MRU]\n";
    // Each key is "K", one digit and 997 x's, which makes 999 characters. Eight of them with their
    // nulls take 8000 of the 8190 characters; a ninth would need 9000.
    for (int i = 0; i < 10; ++i)
        text += "K" + QByteArray::number(i) + QByteArray(997, 'x') + "=/c/" +
                QByteArray::number(i) + ".PRD\n";
    WriteIni(text);
    ASSERT_TRUE(list.LoadList());
    // Loading still succeeds with the eight keys that arrived whole, in file order, so the entries
    // run from /c/0.PRD to /c/7.PRD.
    ASSERT_EQ(list.Count(), 8);
    EXPECT_EQ(list.Items().first(), "/c/0.PRD");
    EXPECT_EQ(list.Items().last(), "/c/7.PRD");
}

TEST_F(MRUListTest, WithoutFileOrSectionNothingIsReadOrWritten) {
    WriteIni("[MRU]\nF0=/c/a.PRD\n");
    // The first case has no file name and the second has no section name. Either one alone is
    // enough to stop both reading and writing.
    for (const auto& [name, key] :
         {std::pair{QString(), QStringLiteral("MRU")}, std::pair{Ini(), QString()}}) {
        list.SetAutoSaveName(name);
        list.SetAutoSaveKey(key);
        // The count is taken in each pass, because the first pass leaves /c/b.PRD in the list.
        const int before = list.Count();
        EXPECT_FALSE(list.LoadList());
        EXPECT_EQ(list.Count(), before);
        // AddFile still changes the list in memory; only SaveList refuses, and it leaves the file
        // as written.
        list.AddFile("/c/b.PRD");
        EXPECT_FALSE(list.SaveList());
        EXPECT_EQ(IniText(), "[MRU]\nF0=/c/a.PRD\n");
    }
}

TEST_F(MRUListTest, SaveReplacesTheWholeSectionAndLeavesTheRest) {
    // The list never loads this file, so it holds only /c/z.PRD. Saving drops every old key of the
    // section, including the stray "Odd", but it keeps the sections before and after it.
    WriteIni("[Personal]\nName=Ada\n[MRU]\nF0=/c/a.PRD\nF1=/c/b.PRD\nF2=/c/c.PRD\nOdd=1\n"
             "[Printer]\nTopMarginNudge=2\n");
    list.AddFile("/c/z.PRD");
    ASSERT_TRUE(list.SaveList());
    // The result is read back through TIniFile rather than compared as text, so the order of the
    // sections is not pinned.
    const TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadSection("MRU"), QStringList{"F0"});
    EXPECT_EQ(ini.ReadString("MRU", "F0", ""), "/c/z.PRD");
    EXPECT_EQ(ini.ReadString("Personal", "Name", ""), "Ada");
    EXPECT_EQ(ini.ReadInteger("Printer", "TopMarginNudge", 0), 2);
}

TEST_F(MRUListTest, SubmenuHoldsTheEntriesAndFollowsItsSettings) {
    list.AddFile("/c/b.PRD");
    list.AddFile("/c/a.PRD");
    list.SetUseSubmenu(true);
    // Turning the submenu on replaces the entries with one item, captioned with SubmenuName. That
    // item still follows a separator.
    ASSERT_EQ(Captions(&menu), (QStringList{"&Open", "E&xit", "-", "Reopen"}));
    // The last action of the menu carries the submenu.
    QMenu* sub = menu.actions().last()->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Captions(sub), (QStringList{"&1 /c/a.PRD", "&2 /c/b.PRD"}));
    QString clicked;
    list.OnMRUItemClick = [&](QObject*, const QString& path) { clicked = path; };
    EntryNumbered(sub, 2)->trigger();
    EXPECT_EQ(clicked, "/c/b.PRD");

    // A new name is applied to the existing item at once.
    list.SetSubmenuName("Recent cards");
    EXPECT_EQ(Captions(&menu).last(), "Recent cards");
    list.SetUseSubmenu(false);
    EXPECT_EQ(Captions(&menu), (QStringList{"&Open", "E&xit", "-", "&1 /c/a.PRD"}));
}

TEST_F(MRUListTest, ANewFileMenuTakesTheEntriesAndAnEmptyOneDefersToItsParent) {
    list.AddFile("/c/a.PRD");
    QMenuBar bar;
    QMenu* file = bar.addMenu("&File");
    QMenu* edit = bar.addMenu("&Edit");
    // The old menu is cleared as soon as another menu is attached.
    list.SetFileMenu(file);
    EXPECT_EQ(Captions(&menu), (QStringList{"&Open", "E&xit"})) << "the old menu is cleared";
    // The new menu has no entries of its own: the entries go where it stands in the menu bar.
    QStringList barCaptions = Captions(&bar);
    EXPECT_EQ(barCaptions, (QStringList{"-", "&1 /c/a.PRD", "&File", "&Edit"}));
    // The new File menu itself is left empty; the entries and their separator are placed in the
    // bar, ahead of "&File".
    EXPECT_TRUE(file->actions().isEmpty());
    // Edit is still empty when it is attached. It gets an item of its own before the next AddFile
    // rebuilds the entries, so this time they go into Edit and the bar is left with its two menus.
    list.SetFileMenu(edit);
    edit->addAction("Cu&t");
    list.AddFile("/c/b.PRD");
    EXPECT_EQ(Captions(&bar), (QStringList{"&File", "&Edit"}));
    EXPECT_EQ(Captions(edit), (QStringList{"Cu&t", "-", "&1 /c/b.PRD", "&2 /c/a.PRD"}));
}

TEST_F(MRUListTest, UpdatesHoldTheMenuBack) {
    list.BeginUpdate();
    // While an update is open, AddFile changes the list but not the menu, so the menu keeps only
    // its own two items.
    list.AddFile("/c/a.PRD");
    EXPECT_EQ(Captions(&menu).size(), 2);
    list.EndUpdate();
    list.AddFile("/c/b.PRD");
    // The next AddFile after EndUpdate shows both files: 2 own items, 1 separator and 2 entries
    // make 5.
    EXPECT_EQ(Captions(&menu).size(), 5);
}

TEST_F(MRUListTest, AutoSaveLoadsWhenLoadedAndSavesWhenFreed) {
    WriteIni("[Recent]\nF0=/c/a.PRD\n");
    {
        // AutoSave is on by default. Loaded reads the [Recent] section, and when the list is freed
        // at the end of the block it writes the section back with b.PRD on top.
        TMRUFileList auto_;
        auto_.SetAutoSaveName(Ini());
        auto_.SetAutoSaveKey("Recent");
        auto_.Loaded();
        ASSERT_EQ(auto_.Items(), QStringList{"/c/a.PRD"});
        auto_.AddFile("/c/b.PRD");
    }
    EXPECT_EQ(IniText(), "[Recent]\nF0=/c/b.PRD\nF1=/c/a.PRD\n");
    {
        TMRUFileList designing;
        // In the csDesigning state, Loaded reads nothing and freeing the list writes nothing, so
        // the INI file still holds what the first block saved.
        designing.SetState(csDesigning);
        designing.SetAutoSaveName(Ini());
        designing.SetAutoSaveKey("Recent");
        designing.Loaded();
        EXPECT_EQ(designing.Count(), 0);
        designing.AddFile("/c/c.PRD");
    }
    EXPECT_EQ(IniText(), "[Recent]\nF0=/c/b.PRD\nF1=/c/a.PRD\n");
}

// ---------------------------------------------------------------------------------------------
// In the main window

class RecentFilesTest : public MainScreenFixture {
protected:
    // Cards are saved under the "saved" folder inside the fixture's folder.
    QString Saved(const QString& name) const { return folder.filePath("saved/" + name); }
    // Draws a rectangle and saves the card under a name, the way the user does.
    void SaveCardAs(const QString& path) {
        main->DrawRectanglebutton->click();
        main->BusinessCardPanel->CreateObjectInRect({20, 20, 80, 50});
        main->BusinessCardPanel->DroppedObjectEvent({20, 20, 80, 50});
        // The path is queued as the file answer for mnuSaveAsClick to use.
        dialogs.fileAnswers.push_back(path);
        main->mnuSaveAsClick();
        ASSERT_TRUE(QFile::exists(path));
    }
    // Ends the program and starts it again with this INI file.
    void Restart(const QString& ini) {
        // The window is destroyed before the INI file is written, so anything it writes on its way
        // out is replaced by the given text.
        main.reset();
        WriteIni(ini.toUtf8());
        Start();
    }
    // Everything after Exit1 in the File menu belongs to the recent list. If Exit1 were missing,
    // indexOf would give -1 and the loop would list the whole menu.
    QStringList RecentEntries() const {
        QStringList out;
        const QList<QAction*> all = main->File1->actions();
        const qsizetype exit = all.indexOf(main->Exit1);
        for (qsizetype i = exit + 1; i < all.size(); ++i)
            out << (all[i]->isSeparator() ? QStringLiteral("-") : all[i]->text());
        return out;
    }
};

TEST_F(RecentFilesTest, StartUpReopensTheMostRecentCard) {
    Start();
    SaveCardAs(Saved("BC0002.PRD"));
    // Only F0 is opened at start-up. GONE.PRD does not exist, yet it stays in the menu as entry 2.
    Restart("[MRU]\nF0=" + Saved("BC0002.PRD") + "\nF1=" + Saved("GONE.PRD") + "\n");
    EXPECT_EQ(main->CurrentFileName, Saved("BC0002.PRD"));
    EXPECT_EQ(main->windowTitle(), "Prindle - BC0002.PRD");
    EXPECT_EQ(main->BusinessCardPanel->DesignObjects().size(), 1);
    // Loading at start-up does not count as a change, so the Save button stays hidden.
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_FALSE(main->Savebutton->isVisible());
    EXPECT_EQ(RecentEntries(),
              (QStringList{"-", "&1 " + Saved("BC0002.PRD"), "&2 " + Saved("GONE.PRD")}));
    // A change after start-up counts again.
    main->BusinessCardPanel->LabelChangedEvent(main->BusinessCardPanel);
    EXPECT_TRUE(main->ChangesMade);
}

TEST_F(RecentFilesTest, AMissingFirstCardIsLeftAloneSilently) {
    WriteIni(("[MRU]\nF0=" + Saved("GONE.PRD") + "\n").toUtf8());
    Start();
    EXPECT_TRUE(main->CurrentFileName.isEmpty());
    EXPECT_EQ(main->windowTitle(), "Prindle");
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(RecentEntries(), (QStringList{"-", "&1 " + Saved("GONE.PRD")}));
}

TEST_F(RecentFilesTest, WithoutRecentFilesTheFileMenuEndsWithExit) {
    Start();
    EXPECT_TRUE(RecentEntries().isEmpty());
    EXPECT_EQ(main->File1->actions().last(), main->Exit1);
}

TEST_F(RecentFilesTest, OpeningAndSavingAsPutTheCardOnTopOfMenuAndIni) {
    Start();
    // BC0006 is saved first and then copied to BC0001 to BC0005. Opening those five in turn puts
    // each one on top. The final save as BC0006 pushes BC0001 off the end, which leaves five
    // entries although six files were used.
    SaveCardAs(Saved("BC0006.PRD"));
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(QFile::copy(Saved("BC0006.PRD"), Saved(QStringLiteral("BC000%1.PRD").arg(i))));
    for (int i = 1; i <= 5; ++i) {
        dialogs.fileAnswers.push_back(Saved(QStringLiteral("BC000%1.PRD").arg(i)));
        main->Open1Click();
    }
    main->BusinessCardPanel->LabelChangedEvent(main->BusinessCardPanel);
    dialogs.fileAnswers.push_back(Saved("BC0006.PRD"));
    main->mnuSaveAsClick();
    ASSERT_EQ(main->MRUFileList->Count(), 5);
    EXPECT_EQ(RecentEntries(),
              (QStringList{"-", "&1 " + Saved("BC0006.PRD"), "&2 " + Saved("BC0005.PRD"),
                           "&3 " + Saved("BC0004.PRD"), "&4 " + Saved("BC0003.PRD"),
                           "&5 " + Saved("BC0002.PRD")}));
    const TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadSection("MRU"), (QStringList{"F0", "F1", "F2", "F3", "F4"}));
    EXPECT_EQ(ini.ReadString("MRU", "F0", ""), Saved("BC0006.PRD"));
    EXPECT_EQ(ini.ReadString("MRU", "F4", ""), Saved("BC0002.PRD"));

    // Opening entry 3 again moves it up without a duplicate.
    dialogs.fileAnswers.push_back(Saved("BC0004.PRD"));
    main->Open1Click();
    EXPECT_EQ(main->MRUFileList->Items(),
              (QStringList{Saved("BC0004.PRD"), Saved("BC0006.PRD"), Saved("BC0005.PRD"),
                           Saved("BC0003.PRD"), Saved("BC0002.PRD")}));
    // Opening writes the INI file at once, so F0 already holds BC0004 without any explicit save.
    EXPECT_EQ(ini.ReadString("MRU", "F0", ""), Saved("BC0004.PRD"));
}

TEST_F(RecentFilesTest, ChoosingAnEntryReopensItOrReportsItGone) {
    Start();
    SaveCardAs(Saved("BC0001.PRD"));
    ASSERT_TRUE(QFile::copy(Saved("BC0001.PRD"), Saved("BC0002.PRD")));
    // BC0002 is listed first, so it is the card reopened at start-up.
    Restart("[MRU]\nF0=" + Saved("BC0002.PRD") + "\nF1=" + Saved("BC0001.PRD") + "\n");
    ASSERT_EQ(main->CurrentFileName, Saved("BC0002.PRD"));

    // Entry 2 exists: it opens and comes back on top.
    FindMenuAction(main->File1, "&2 " + Saved("BC0001.PRD"))->trigger();
    EXPECT_EQ(main->CurrentFileName, Saved("BC0001.PRD"));
    EXPECT_EQ(RecentEntries(),
              (QStringList{"-", "&1 " + Saved("BC0001.PRD"), "&2 " + Saved("BC0002.PRD")}));

    // Entry 2 was deleted meanwhile: the message, and the entry stays out of the menu while
    // the INI file still holds it.
    QFile::remove(Saved("BC0002.PRD"));
    FindMenuAction(main->File1, "&2 " + Saved("BC0002.PRD"))->trigger();
    EXPECT_EQ(dialogs.messages, QStringList{Saved("BC0002.PRD") + " no longer exists"});
    EXPECT_EQ(RecentEntries(), (QStringList{"-", "&1 " + Saved("BC0001.PRD")}));
    // The earlier reopen wrote BC0001 as F0 and BC0002 as F1. Removing the missing entry from the
    // menu did not write the file again.
    EXPECT_EQ(TIniFile(IniPath()).ReadString("MRU", "F1", ""), Saved("BC0002.PRD"));
    // A missing file leaves the card that was already open in place.
    EXPECT_EQ(main->CurrentFileName, Saved("BC0001.PRD"));
}

TEST_F(RecentFilesTest, ChoosingAnEntryAsksAboutUnsavedChangesFirst) {
    Start();
    SaveCardAs(Saved("BC0001.PRD"));
    Restart("[MRU]\nF0=" + Saved("BC0001.PRD") + "\n");
    main->BusinessCardPanel->LabelChangedEvent(main->BusinessCardPanel);
    // Earlier questions are cleared, so only the question raised by the click is compared.
    dialogs.asked.clear();
    dialogs.yesNoCancelAnswers.push_back(mrNo);
    FindMenuAction(main->File1, "&1 " + Saved("BC0001.PRD"))->trigger();
    // The answer No discards the change, and the card is then opened, so ChangesMade is false. The
    // entry is back as entry 1.
    EXPECT_EQ(dialogs.asked, QStringList{"yesnocancel:Save|Save changes?"});
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_EQ(RecentEntries(), (QStringList{"-", "&1 " + Saved("BC0001.PRD")}));
}

TEST_F(RecentFilesTest, AMouseClickOnTheOpenMenuReopensTheCard) {
    Start();
    SaveCardAs(Saved("BC0001.PRD"));
    Restart("[MRU]\nF0=" + Saved("BC0001.PRD") + "\n");
    // New1Click asks a yes/no question; false is queued as its answer, and the file name is empty
    // afterwards.
    dialogs.yesNoAnswers.push_back(false);
    main->New1Click();
    ASSERT_TRUE(main->CurrentFileName.isEmpty());
    // The menu is shown as a real popup, so the click lands on the entry's on-screen geometry
    // instead of calling trigger.
    main->File1->popup(main->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->File1));
    QAction* entry = FindMenuAction(main->File1, "&1 " + Saved("BC0001.PRD"));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(main->File1, Qt::LeftButton, {}, main->File1->actionGeometry(entry).center());
    // The entry is triggered through the event loop, so the test waits up to two seconds for the
    // card to open.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !main->CurrentFileName.isEmpty(); }, 2000));
    EXPECT_EQ(main->CurrentFileName, Saved("BC0001.PRD"));
    EXPECT_EQ(main->BusinessCardPanel->DesignObjects().size(), 1);
    EXPECT_EQ(RecentEntries(), (QStringList{"-", "&1 " + Saved("BC0001.PRD")}));
    QTest::qWait(10); // the replaced entries go
}
