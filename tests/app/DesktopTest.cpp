// The desktop's ways into the main window: cards handed over from outside, the zoom keys and the
// control wheel, F1, the title's change mark and a double-click on text.
#include "MainScreenFixture.h"
#include "app/HelpKey.h"
#include "app/Persinfo.h"
#include "app/Splash.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcshape.h"
#include "objects/Gpmlabel.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Menus.h"
#include "toolkit/SpinButton.h"

#include <QLabel>
#include <QScrollArea>
#include <QTextBrowser>
#include <QToolButton>
#include <QWheelEvent>

// Drives the main window the ways the desktop reaches it. These are cards handed in from outside
// while changes or a modal dialog are pending, a card named before the window shows, zoom by keys
// and by wheel, F1 help, and double-clicks on design objects. The helpers draw a rectangle the way
// the user does, save a card and return to a new one, and send real key and wheel events. A
// handed-over card opens after CardHandedOver returns, so those tests poll with qWaitFor.
class DesktopTest : public MainScreenFixture {
protected:
    TCardPanel* Panel() const { return main->BusinessCardPanel; }
    // Cards are saved in the test folder's saved subfolder.
    QString Saved(const QString& name) const { return folder.filePath("saved/" + name); }
    // Draws a 60 by 30 rectangle: choosing the rectangle tool first makes the panel create a
    // rectangle. For example, (20,20) gives corners (20,20) and (80,50).
    void AddRectangle(int x = 20, int y = 20) {
        main->DrawRectanglebutton->click();
        Panel()->CreateObjectInRect({x, y, x + 60, y + 30});
        Panel()->DroppedObjectEvent({x, y, x + 60, y + 30});
    }
    // A card of one rectangle saved under `name`; the window is back to a new card.
    QString SaveCard(const QString& name) {
        AddRectangle();
        // Naming the card before mnuSaveClick makes Save write in place without asking for a name.
        main->CurrentFileName = Saved(name);
        main->mnuSaveClick();
        main->New1Click();
        return Saved(name);
    }
    // A wheel event at the widget's centre with angleDelta (0, angle) and no pixel delta; 120 is
    // one notch.
    void Wheel(QWidget* w, int angle, Qt::KeyboardModifiers modifiers) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    }
    // Press and release go to the window handle like real keys, and pending events are processed
    // so the zoom caption is current when read.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyPress(main->windowHandle(), key, modifiers);
        QTest::keyRelease(main->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    }
    THelpWindow* Help() const { return main->findChild<THelpWindow*>(); }
};

TEST_F(DesktopTest, ACardHandedOverOpensAfterTheSavePromptOrSaysWhyItCannot) {
    Start();
    const QString card = SaveCard("handed.prd");
    AddRectangle(100, 100);
    ASSERT_TRUE(main->ChangesMade);

    // Cancel at the prompt keeps the changed card.
    dialogs.yesNoCancelAnswers = {mrCancel};
    main->CardHandedOver(card);
    // The prompt comes after CardHandedOver returns, so the test waits until the answer is used,
    // plus 50 ms more, before checking that nothing opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.yesNoCancelAnswers.empty(); }, 2000));
    QTest::qWait(50);
    EXPECT_TRUE(main->CurrentFileName.isEmpty());
    EXPECT_EQ(Panel()->DesignObjects().size(), 1);

    // No drops the changes and opens the card.
    dialogs.yesNoCancelAnswers = {mrNo};
    main->CardHandedOver(card);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->CurrentFileName == card; }, 2000));
    EXPECT_EQ(main->windowTitle(), "Prindle - handed.prd");
    EXPECT_FALSE(main->ChangesMade);

    // A file that is not there or is no card file says so and leaves the card alone.
    QFile text(folder.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    const std::pair<QString, QString> refused[] = {
        {folder.filePath("gone.PRD"), folder.filePath("gone.PRD") + " does not exist"},
        {folder.filePath("notes.txt"), "Must be a PRD (Prindle) file"},
    };
    for (const auto& [path, message] : refused) {
        dialogs.messages.clear();
        // OpenHandedCard is called directly, so each message arrives at once without waiting.
        main->OpenHandedCard(path);
        EXPECT_EQ(dialogs.messages, QStringList{message});
        // After each refusal, the card opened earlier stays current.
        EXPECT_EQ(main->CurrentFileName, card);
    }
}

TEST_F(DesktopTest, AHandedOverCardWaitsForAnOpenDialogToClose) {
    Start();
    const QString card = SaveCard("later.PRD");
    QDialog dialog(main.get());
    dialog.setModal(true);
    dialog.show();
    // The dialog must be the active modal widget for the check below to mean anything.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    main->CardHandedOver(card);
    // 600 ms with the dialog open must not open the card.
    QTest::qWait(600);
    EXPECT_TRUE(main->CurrentFileName.isEmpty()) << "opened while the dialog was open";
    dialog.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->CurrentFileName == card; }, 2000));
}

TEST_F(DesktopTest, ACardNamedAtStartComesInsteadOfTheMostRecentOne) {
    Start();
    const QString recent = SaveCard("recent.PRD");
    const QString named = SaveCard("named.PRD");
    // The window is destroyed and rebuilt so it starts from an ini whose recent-file list holds
    // only recent.PRD.
    main.reset();
    WriteIni(("[MRU]\nF0=" + recent + "\n").toUtf8());
    main = std::make_unique<TMainScreen>();
    main->StartupCard = named;
    main->show();
    // The end of IgnoreChanges marks the end of startup loading; up to 5 s is allowed for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !main->IgnoreChanges; }, 5000));
    EXPECT_EQ(main->CurrentFileName, named);
    EXPECT_EQ(main->windowTitle(), "Prindle - named.PRD");
    EXPECT_FALSE(main->ChangesMade);
}

TEST_F(DesktopTest, ZoomKeysAndTheControlWheelStepThroughTheSameLevels) {
    Start();
    auto caption = [this] { return main->ZoomCaption->text(); };
    // Ctrl with the plus key (with or without Shift), the minus key and 0.
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(caption(), "110%");
    Key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(caption(), "120%");
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(caption(), "110%");
    // From 110, six steps would reach 170, but zoom stops at 150 and the up arrow is disabled.
    for (int i = 0; i < 6; ++i)
        Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(caption(), "150%") << "beyond the six levels";
    EXPECT_FALSE(main->ZoomSpinner->UpButton()->isEnabled()) << "an arrow that cannot zoom";
    EXPECT_TRUE(main->ZoomSpinner->DownButton()->isEnabled());
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(caption(), "100%");
    // Ctrl+0 returns to 100%, a zoom factor of 1.0 and a panel width of 336; at that bottom level
    // only the down arrow is disabled.
    EXPECT_EQ(Panel()->ZoomFactor, 1.0f);
    EXPECT_EQ(Panel()->Width(), 336);
    EXPECT_TRUE(main->ZoomSpinner->UpButton()->isEnabled());
    EXPECT_FALSE(main->ZoomSpinner->DownButton()->isEnabled());
    // The keypad's plus with Ctrl is one step, as without.
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(caption(), "110%");

    // The wheel zooms with Ctrl, a notch a step (finer steps add up), over the card and the
    // area around it; without Ctrl it does not zoom.
    Wheel(Panel(), 120, Qt::ControlModifier);
    EXPECT_EQ(caption(), "120%");
    Wheel(main->ScrollBox1->viewport(), 60, Qt::ControlModifier);
    EXPECT_EQ(caption(), "120%");
    Wheel(main->ScrollBox1->viewport(), 60, Qt::ControlModifier);
    EXPECT_EQ(caption(), "130%");
    // −240 is two notches down, from 130% to 110%.
    Wheel(Panel(), -240, Qt::ControlModifier);
    EXPECT_EQ(caption(), "110%");
    Wheel(Panel(), 120, Qt::NoModifier);
    EXPECT_EQ(caption(), "110%");
    // Zooming never marks the card as changed.
    EXPECT_FALSE(main->ChangesMade);
}

TEST_F(DesktopTest, F1OpensTheHelpOfTheWindowInFront) {
    Start();
    // The help key is installed before F1 is pressed, so the key reaches the help.
    InstallHelpKey();
    main->activateWindow();
    // The window must be active, because F1 opens help for the window in front.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main->windowHandle(), Qt::Key_F1);
    ASSERT_NE(Help(), nullptr);
    EXPECT_EQ(Help()->Browser()->source(), QUrl("qrc:/help/2016.html#2016"));

    // A dialog's own topic; a window without a Help button gets the contents.
    TPersonalInformation personal(main.get());
    // ShowHelpFor picks the dialog's own topic, here page 2102; the About box falls back to the
    // index.
    ShowHelpFor(&personal);
    EXPECT_EQ(Help()->Browser()->source(), QUrl("qrc:/help/2102.html#2102"));
    TSplashform about(main.get());
    ShowHelpFor(&about);
    EXPECT_EQ(Help()->Browser()->source(), QUrl("qrc:/help/index.html"));
}

TEST_F(DesktopTest, ADoubleClickOnTextOpensItsEditorAndOnAShapeItsMenu) {
    Start();
    // The editors of new text and new lines.
    for (int i = 0; i < 2; ++i)
        dialogs.modalAnswers.push_back([](QDialog&) { return int(mrOk); });
    // Creating the text and then the multi-line text each opens its editor, and the two queued OK
    // answers accept them.
    main->DrawLabelButton->click();
    Panel()->CreateObjectInRect({20, 20, 120, 50});
    main->DrawMLTextButton->click();
    Panel()->CreateObjectInRect({20, 100, 120, 150});
    main->Pointerbutton->click();
    AddRectangle(200, 20);
    ASSERT_EQ(Panel()->DesignObjects().size(), 3);
    // The selection tool is picked again so that double-clicks select objects instead of drawing.
    main->Pointerbutton->click();

    QStringList opened;
    // Queues one modal answer that records the class of whichever editor opens, then double-clicks
    // 5 pixels into the object in window coordinates. Any popped menu is hidden so it cannot block
    // the next click.
    auto doubleClick = [&](TGGraphicControl* o) {
        dialogs.modalAnswers.push_back([&](QDialog& d) {
            opened << QString::fromLatin1(d.metaObject()->className());
            return int(mrCancel);
        });
        ForgetPoppedMenu();
        const QPoint at = o->mapTo(main.get(), QPoint(5, 5));
        QTest::mouseDClick(main->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        if (QMenu* m = LastPoppedMenu()) m->hide();
    };
    TGGraphicControl* text = Panel()->DesignObjects()[0];
    TGGraphicControl* lines = Panel()->DesignObjects()[1];
    TGGraphicControl* rectangle = Panel()->DesignObjects()[2];
    ASSERT_NE(qobject_cast<TGBusinessCardLabel*>(text), nullptr);
    ASSERT_NE(qobject_cast<TGMultiLineLabel*>(lines), nullptr);

    doubleClick(text);
    EXPECT_EQ(LastPoppedMenu(), nullptr);
    doubleClick(lines);
    EXPECT_EQ(LastPoppedMenu(), nullptr);
    doubleClick(rectangle);
    EXPECT_EQ(LastPoppedMenu(), rectangle->ObjectMenu);
    // Only the two text objects open editors, and the rectangle shows its object menu, so exactly
    // two classes are recorded.
    EXPECT_EQ(opened, QStringList({"TGetBCLabelText", "TMultiLineTextEditor"}));
    // The rectangle's unused answer is dropped so it cannot answer a later dialog.
    dialogs.modalAnswers.clear();
}
