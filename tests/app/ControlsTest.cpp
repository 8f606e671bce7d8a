// The main window's controls and menus as the user meets them: captions, hints, shortcuts,
// the Save entry, the default and cancel buttons, help and the About box.
#include "app/MainScreenFixture.h"
#include "app/Splash.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Menus.h"
#include "toolkit/SpinButton.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTextBrowser>
#include <QToolButton>
#include <tuple>

using ControlsTest = MainScreenFixture;

// Checks the main window's controls after Start(), which every test here calls first. Each test
// looks controls up by object name or through the window's members. It then clicks, presses keys
// or triggers actions, and reads back captions, hints, check and visible state, positions and the
// window title. The fixture's dialogs object answers prompts from queued entries and records what
// was asked, so a test queues answers before the action and reads the record afterwards.
TEST_F(ControlsTest, ToolBarButtonsCarryTheirHints) {
    Start();
    // Pairs of object name and expected tooltip, listed in the order the buttons must appear from
    // left to right; the hints compare exactly, including case and embedded newlines.
    const std::pair<const char*, const char*> hints[] = {
        {"Pointerbutton", "Selection tool"},
        {"DrawLabelButton", "Text tool"},
        {"DrawMLTextButton", "Multi-line text tool"},
        {"DrawSymbolButton", "Symbol tool"},
        {"DrawRectanglebutton", "Rectangle tool"},
        {"DrawEllipseButton", "Ellipse tool"},
        {"DrawRoundrectbutton", "Round Rectangle tool"},
        {"DrawLinebutton", "Line Tool"},
        {"DrawImageButton", "Clip Art Tool"},
        {"DrawSupershape", "Supershape tool \nMulti-purpose shapes and surfaces"},
        {"ShowGrid", "Show grid"},
        {"SnapToGrid", "Snap to Grid"},
        {"SetBackgroundArtButton", "Set or change background art"},
    };
    // Buttons are gathered in table order so the second loop can check that their x positions
    // increase.
    QList<QToolButton*> inOrder;
    for (const auto& [name, hint] : hints) {
        auto* b = main->findChild<QToolButton*>(name);
        // ASSERT ends the test at the first missing button, since the following lines would
        // dereference null.
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isVisible()) << name;
        EXPECT_EQ(b->toolTip(), hint) << name;
        inOrder << b;
    }
    // Starting at 1 compares each button with the one before it, so 13 buttons give 12
    // comparisons; two buttons at the same x fail.
    for (int i = 1; i < inOrder.size(); ++i)
        EXPECT_LT(inOrder[i - 1]->x(), inOrder[i]->x()) << "left to right";
    // The tool bar's height is pinned to an exact value, so any layout change that alters it fails
    // here.
    EXPECT_EQ(main->ToolBar->height(), 38);
}

TEST_F(ControlsTest, ToolButtonsAreOneRadioGroupAndTheGridButtonsToggleOnTheirOwn) {
    Start();
    // The selection tool is the one checked at start.
    EXPECT_TRUE(main->Pointerbutton->isChecked());
    // Clicking another drawing tool unchecks the selection tool, so the drawing tools behave as
    // one exclusive group.
    QTest::mouseClick(main->DrawEllipseButton, Qt::LeftButton);
    EXPECT_TRUE(main->DrawEllipseButton->isChecked());
    EXPECT_FALSE(main->Pointerbutton->isChecked());
    // The grid buttons toggle independently of the tools and of each other: turning both on leaves
    // the ellipse tool checked, and turning Show grid off again leaves Snap to Grid on.
    QTest::mouseClick(main->ShowGrid, Qt::LeftButton);
    QTest::mouseClick(main->SnapToGrid, Qt::LeftButton);
    EXPECT_TRUE(main->ShowGrid->isChecked());
    EXPECT_TRUE(main->SnapToGrid->isChecked());
    EXPECT_TRUE(main->DrawEllipseButton->isChecked());
    QTest::mouseClick(main->ShowGrid, Qt::LeftButton);
    EXPECT_FALSE(main->ShowGrid->isChecked());
    EXPECT_TRUE(main->SnapToGrid->isChecked());
    // The background art button runs a command rather than holding a state, so it is not checkable
    // at all.
    EXPECT_FALSE(main->SetBackgroundArtButton->isCheckable());
}

TEST_F(ControlsTest, BottomBarControlsCarryTheirCaptionsHintsAndStartingState) {
    Start();
    // Each row gives the bottom bar child's object name, its expected text and whether it is
    // visible right after start.
    struct Case {
        const char* name;
        const char* caption;
        bool shown;
    } cases[] = {
        {"Label1", "Zoom:", true},        {"ZoomCaption", "100%", true},
        {"Savebutton", "Save As", false}, {"Cancelbutton", "Cancel", false},
        {"PrintButton", "&Print", true},  {"Previewbutton", "Pre&view", true},
        {"Helpbutton", "&Help", true},    {"MouseHelpButton", "", true},
        {"CloseButton", "E&xit", true},
    };
    // The x of the last visible button seen; because it starts at 0, the first visible button must
    // sit right of x=0.
    int lastRight = 0;
    for (const Case& c : cases) {
        // The search is limited to the bottom bar, so a widget of the same name elsewhere cannot
        // satisfy the check.
        QWidget* w = main->BottomBar->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        // Labels are read through QLabel and every other child through QAbstractButton.
        const QString caption = qobject_cast<QLabel*>(w)
                                    ? qobject_cast<QLabel*>(w)->text()
                                    : qobject_cast<QAbstractButton*>(w)->text();
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(w->isVisible(), c.shown) << c.name;
        // Labels and the hidden Save As and Cancel buttons are left out of the ordering check;
        // only the visible buttons must run left to right.
        if (c.shown && qobject_cast<QAbstractButton*>(w)) {
            EXPECT_GT(w->x(), lastRight) << c.name << " left to right";
            lastRight = w->x();
        }
    }
    // The spinner's hint has an embedded newline that must match exactly.
    EXPECT_EQ(main->ZoomSpinner->toolTip(),
              "Press plus (+) or minus (-) to \nincrease or decrease the zoom percentage");
    // The spinner sits left of the zoom label, and the percentage caption shares the label's x but
    // sits below it.
    EXPECT_LT(main->ZoomSpinner->x(), main->Label1->x());
    EXPECT_EQ(main->Label1->x(), main->ZoomCaption->x());
    EXPECT_LT(main->Label1->y(), main->ZoomCaption->y());
    // The mouse help button has an empty caption, so it must carry an icon instead.
    EXPECT_FALSE(main->MouseHelpButton->icon().isNull());
    EXPECT_EQ(main->BottomBar->height(), 47);
}

TEST_F(ControlsTest, MenusHoldTheirEntriesInOrderWithTheirShortcuts) {
    Start();
    // Renders each action as name=text, a separator as "-", and appends the shortcut in brackets
    // when one is set. One list comparison then checks order, captions, mnemonics and shortcuts at
    // once.
    auto entries = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions()) {
            QString entry = a->isSeparator() ? "-" : a->objectName() + "=" + a->text();
            if (!a->shortcut().isEmpty()) entry += " [" + a->shortcut().toString() + "]";
            list << entry;
        }
        return list;
    };
    QStringList menus;
    // Each menu-bar action must own a menu; the name comes from the menu and the caption from the
    // action.
    for (QAction* a : main->menuBar()->actions())
        menus << a->menu()->objectName() + "=" + a->text();
    EXPECT_EQ(menus, QStringList({"File1=&File", "Edit1=&Edit", "Help1=&Help"}));
    EXPECT_EQ(
        entries(main->File1),
        QStringList({"New1=&New [Ctrl+N]", "Open1=&Open [Ctrl+O]", "Delete1=&Delete", "-",
                     "mnuSave=Save [Ctrl+S]", "mnuSaveAs=Save &As... [Ctrl+Shift+S]", "-",
                     "mnuPrint=&Print [Ctrl+P]", "mnuPreview=Pre&view", "-",
                     "PrinterSetup1=Printer S&etup", "PrinterFineTuning1=Printer Fine &Tuning",
                     "PrintOutlineTestPage1=Print O&utline Test Page", "-", "Exit1=E&xit [Ctrl+Q]"}));
    // The default font entry shows the font, never its placeholder caption.
    EXPECT_EQ(entries(main->Edit1),
              QStringList({"mnuUndo=&Undo [Ctrl+Z]", "mnuRedo=&Redo [Ctrl+Shift+Z]", "-",
                           "mnuDefaultFont=Default Font: Arial, 10 pt ",
                           "PersonalInformation1=&Personal Information",
                           "mnuSetorChangeBackgroundArt=&Set or Change Background Art"}));
    EXPECT_EQ(entries(main->Help1), QStringList({"Contents1=&Contents", "About1=&About"}));
    // The What's this menu is not on the menu bar; it is the popup the last test reaches by
    // right-clicking.
    EXPECT_EQ(entries(main->WhatsThisMenu), QStringList({"Whatsthis=What's this?"}));
}

TEST_F(ControlsTest, SaveIsDisabledWhileTheCardHasNoFileNameAndCtrlSNamesItWithSaveAs) {
    Start();
    // The spy counts triggers of the Save action, which shows whether Ctrl+S reached Save or went
    // elsewhere.
    QSignalSpy saves(main->mnuSave, &QAction::triggered);
    EXPECT_FALSE(main->mnuSave->isEnabled());
    // A cancelled file answer is queued for the save dialog that Ctrl+S is expected to open while
    // Save is disabled.
    dialogs.fileAnswers.push_back(std::nullopt);
    // With Save disabled, Ctrl+S does not trigger it and instead asks for a name, suggesting
    // BC0001.PRD.
    QTest::keyClick(main.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(dialogs.asked, QStringList{"save:|BC0001.PRD"});
    // The record is cleared so the later check sees only what the second Ctrl+S asks.
    dialogs.asked.clear();

    main->CurrentFileName = folder.filePath("saved/BC0007.PRD");
    // Setbuttons refreshes the Save entry and the title from the newly set CurrentFileName.
    main->Setbuttons();
    EXPECT_TRUE(main->mnuSave->isEnabled());
    EXPECT_EQ(main->windowTitle(), "Prindle - BC0007.PRD");
    // With a file name, Ctrl+S triggers Save directly, exactly once.
    QTest::keyClick(main.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);

    EXPECT_TRUE(dialogs.asked.isEmpty()) << "Ctrl+S of a card with a file asked for a name";

    main->CurrentFileName.clear();
    main->SetChangesMade(false);
    // SetChangesMade alone disables Save again; the title returns to the bare program name only
    // after Setbuttons.
    EXPECT_FALSE(main->mnuSave->isEnabled());
    main->Setbuttons();
    EXPECT_EQ(main->windowTitle(), "Prindle");
}

TEST_F(ControlsTest, TheTitleMarksUnsavedChangesBeforeTheName) {
    Start();
    // Each row holds a file path relative to the test folder (empty meaning unnamed), the changed
    // flag and the expected title. A change puts "*" before the name, or before "Untitled" when
    // there is none.
    const std::tuple<QString, bool, QString> cases[] = {
        {"", false, "Prindle"},
        {"", true, "Prindle - *Untitled"},
        {"saved/BC0007.PRD", false, "Prindle - BC0007.PRD"},
        {"saved/BC0007.PRD", true, "Prindle - *BC0007.PRD"},
    };
    for (const auto& [file, changed, title] : cases) {
        // Empty rows clear the name instead of joining an empty path onto the folder.
        main->CurrentFileName = file.isEmpty() ? QString() : folder.filePath(file);
        // SetChangesMade by itself updates the title; no Setbuttons call is needed.
        main->SetChangesMade(changed);
        EXPECT_EQ(main->windowTitle(), title);
    }
    // A change reported by the card marks the title at once; saving clears the mark.
    main->SetChangesMade(false);
    // The loop ended on the named card, so the mark goes before BC0007.PRD.
    main->BusinessCardPanel->NotifyLabelChanged();
    EXPECT_EQ(main->windowTitle(), "Prindle - *BC0007.PRD");
    // The saved folder is created so that mnuSaveClick can write the card into it.
    QDir().mkpath(folder.filePath("saved"));
    main->mnuSaveClick();
    EXPECT_EQ(main->windowTitle(), "Prindle - BC0007.PRD");
}

TEST_F(ControlsTest, PanelChangesShowSaveAndCancelWhichAnswerEnterAndEsc) {
    Start();
    // The spies count the buttons' clicked signals, so a key press counts only if it actually
    // reaches a button.
    QSignalSpy saveClicks(main->Savebutton, &QPushButton::clicked);
    QSignalSpy cancelClicks(main->Cancelbutton, &QPushButton::clicked);
    // Nothing to save yet: Enter and Esc do nothing.
    QTest::keyClick(main.get(), Qt::Key_Return);
    QTest::keyClick(main.get(), Qt::Key_Escape);
    EXPECT_EQ(saveClicks.count() + cancelClicks.count(), 0);

    // A change reported by the panel sets ChangesMade and shows both buttons; with no file name,
    // Save reads "Save As".
    main->BusinessCardPanel->NotifyLabelChanged();
    EXPECT_TRUE(main->ChangesMade);
    EXPECT_TRUE(main->Savebutton->isVisible());
    EXPECT_EQ(main->Savebutton->text(), "Save As");
    EXPECT_TRUE(main->Cancelbutton->isVisible());
    // The buttons run their commands: Save As (cancelled twice) and Cancel (answered No).
    dialogs.fileAnswers = {std::nullopt, std::nullopt};
    dialogs.yesNoAnswers.push_back(false);
    QTest::keyClick(main.get(), Qt::Key_Return);
    // Keypad Enter presses the default button just as Return does.
    QTest::keyClick(main.get(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(main.get(), Qt::Key_Escape);
    EXPECT_EQ(saveClicks.count(), 2);
    EXPECT_EQ(cancelClicks.count(), 1);

    // A card with a file name says "Save".
    main->CurrentFileName = folder.filePath("saved/BC0001.PRD");
    main->SetChangesMade(true);
    EXPECT_EQ(main->Savebutton->text(), "Save");

    // Changes reported while IgnoreChanges is set do not count.
    main->SetChangesMade(false);
    // With IgnoreChanges set, Save stays hidden, so Return has no button to press and the click
    // count stays at 2.
    main->IgnoreChanges = true;
    main->BusinessCardPanel->NotifyLabelChanged();
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_TRUE(main->Savebutton->isHidden());
    QTest::keyClick(main.get(), Qt::Key_Return);
    EXPECT_EQ(saveClicks.count(), 2);
}

TEST_F(ControlsTest, AcceleratorsPressTheirButtons) {
    Start();
    QSignalSpy print(main->PrintButton, &QPushButton::clicked);
    QSignalSpy preview(main->Previewbutton, &QPushButton::clicked);
    // The commands' first windows (the card choice, the preview's status window) are declined.
    dialogs.modalAnswers.push_back([](QDialog&) { return int(mrCancel); });
    // The answers are used in the order the two commands open their modal windows, and each
    // returns mrCancel so neither command goes any further.
    dialogs.modalAnswers.push_back([](QDialog&) { return int(mrCancel); });
    // A mnemonic presses its button the way a click does, shortly after the key.
    QTest::keyClick(main.get(), Qt::Key_P, Qt::AltModifier);
    QTest::keyClick(main.get(), Qt::Key_V, Qt::AltModifier);
    // Waiting up to 2 s allows for the clicks arriving after the keys; the two EXPECTs that follow
    // show which click never came.
    EXPECT_TRUE(QTest::qWaitFor([&] { return print.count() == 1 && preview.count() == 1; }, 2000));
    EXPECT_EQ(print.count(), 1);
    EXPECT_EQ(preview.count(), 1);
}

TEST_F(ControlsTest, HelpButtonAndContentsOpenTheHelpWindow) {
    Start();
    // The Help button opens the help window as a child of the main window, on the main window's
    // topic page.
    QTest::mouseClick(main->Helpbutton, Qt::LeftButton);
    THelpWindow* help = main->findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Browser()->source(), QUrl("qrc:/help/2016.html#2016"));
    // Contents reuses the same help window rather than opening a second one, and moves it to the
    // index page.
    main->Contents1->trigger();
    EXPECT_EQ(main->findChildren<THelpWindow*>().size(), 1);
    EXPECT_EQ(help->Browser()->source(), QUrl("qrc:/help/index.html"));
}

TEST_F(ControlsTest, AboutShowsTheLogoAndVersionCentredOverTheMainWindow) {
    Start();
    // This flag is set only inside the callback, so the final check proves the About box went
    // through the modal answer.
    bool shown = false;
    dialogs.modalAnswers.push_back([&](QDialog& form) {
        auto* about = qobject_cast<TSplashform*>(&form);
        EXPECT_NE(about, nullptr);
        // If a different form arrives, the callback records the failure and cancels instead of
        // reading controls that form lacks.
        if (!about) return int(mrCancel);
        shown = true;
        EXPECT_EQ(form.windowTitle(), "About Prindle");
        // The About box stays on top and has neither a close button nor a maximize button.
        EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
        auto* logo = form.findChild<QLabel*>("Logo");
        auto* okButton = form.findChild<QPushButton*>("Okbutton");
        // Returning early keeps the lines below from dereferencing a missing control.
        if (!logo || !okButton) {
            ADD_FAILURE() << "About box controls missing";
            return int(mrCancel);
        }
        EXPECT_FALSE(logo->pixmap().isNull());
        // The program's own version and platform.
        EXPECT_EQ(form.findChild<QLabel*>("VersionLabel")->text(), "Version " PRINDLE_VERSION);
        EXPECT_EQ(form.findChild<QLabel*>("PlatformLabel")->text(),
                  QString("%1-bit version for Linux").arg(QSysInfo::WordSize));
        EXPECT_EQ(okButton->text(), "OK");
        // Centring example: with a main frame at x=100 and 800 wide, and a form 300 wide, the
        // form's x is 100 + (800 − 300)/2 = 350. The same applies to y, and integer division drops
        // odd halves.
        const QRect m = main->frameGeometry();
        const QSize s = form.frameGeometry().size();
        EXPECT_EQ(form.pos(), QPoint(m.x() + (m.width() - s.width()) / 2,
                                     m.y() + (m.height() - s.height()) / 2));
        // The form is shown so the OK click reaches a visible button. That click must hide the
        // form, and its result becomes the modal answer.
        form.show();
        QTest::mouseClick(okButton, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        return form.result();
    });
    main->About1->trigger();
    EXPECT_TRUE(shown);
    // The record names only the form's class, proving exactly one modal window was requested.
    EXPECT_EQ(dialogs.asked, QStringList({"modal:TSplashform"}));
}

TEST_F(ControlsTest, ControlsOfferWhatsThisOnTheRightButton) {
    Start();
    // Clears the fixture's record of the last popped menu, so the checks read popups from this
    // test only.
    ForgetPoppedMenu();
    // Covers a bottom bar button, a tool bar button and the widget inside the scroll area.
    for (QWidget* w : {static_cast<QWidget*>(main->PrintButton),
                       static_cast<QWidget*>(main->DrawLinebutton), main->ScrollBox1->widget()}) {
        // A mouse context-menu event at (3,3) inside the widget, carrying the matching global
        // position, is what a right-click delivers.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(3, 3),
                                     w->mapToGlobal(QPoint(3, 3)));
        QCoreApplication::sendEvent(w, &rightClick);
        EXPECT_EQ(LastPoppedMenu(), main->WhatsThisMenu);
        // The right-clicked widget itself, not one of its parents, must be recorded as the popup's
        // component.
        EXPECT_EQ(main->WhatsThisPopupComponent, w);
        // Hiding the menu before the next event keeps one popup from staying open into the next
        // iteration.
        main->WhatsThisMenu->hide();
    }
}
