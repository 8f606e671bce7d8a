// Undo and redo: every kind of change to the card taken back and made again through the Edit
// menu's keys, the history's limits, and the card's changed state along the history.
#include "MainScreenFixture.h"
#include "app/Loadbg.h"
#include "design/CardHistory.h"
#include "design/GGraphc.h"
#include "design/GHandle.h"
#include "objects/Gf3d.h"
#include "objects/Ggbctext.h"
#include "objects/Ggetsym.h"
#include "objects/Gimageb.h"
#include "objects/Gmlted.h"
#include "supershape/Gssprop.h"
#include "toolkit/Clock.h"
#include "toolkit/Menus.h"

#include <QToolButton>
#include <QWindow>

namespace {

// What undo and redo must give back exactly: the card as its file holds it (objects, their
// names and order), the run-time flags the file leaves out, the selection and the background.
struct TCardLook {
    // The bytes SaveToFile writes for the card.
    QByteArray Stream;
    // One entry per object, in panel order: its name followed by Locked, the checked state of its
    // lock menu item, and Unselectable.
    QStringList Flags;
    // Names of the selected objects, in the selection's order.
    QStringList Selection;
    QString Background;
    // Whether the panel currently holds a picture.
    bool BackgroundShown = false;
    // The defaulted comparison checks every field, so any difference makes two looks unequal.
    bool operator==(const TCardLook&) const = default;
};

// Lets gtest print a look in failure messages; the stream shows only as its byte count.
std::ostream& operator<<(std::ostream& out, const TCardLook& look) {
    return out << look.Stream.size() << " stream bytes, flags "
               << look.Flags.join(' ').toStdString() << ", selection "
               << look.Selection.join(' ').toStdString() << ", background \""
               << look.Background.toStdString() << '"';
}

// Counts the times a panel changes its size.
class TPanelResizes : public QObject {
public:
    // The filter is installed here and removed in the destructor, so the panel stops calling it
    // once the counter goes out of scope. The panel is not owned.
    explicit TPanelResizes(QWidget* panel) : panel_(panel) { panel_->installEventFilter(this); }
    ~TPanelResizes() override { panel_->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Counts the resize and returns false, so the panel still receives the event.
        if (e->type() == QEvent::Resize) ++count;
        return false;
    }

private:
    QWidget* panel_;
};

} // namespace

// Placed in Qt's namespace so gtest finds it by argument-dependent lookup and prints QStrings as
// quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* out) {
    *out << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

class UndoTest : public MainScreenFixture {
public:
    // The cases of the table below work through these.
    using MainScreenFixture::dialogs;
    using MainScreenFixture::main;

protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        // The test clock starts at a fixed tick and then moves only when Drag and Click advance
        // it, so timing-based behaviour is the same on every run.
        TickClock::Set(100000);
    }
    void TearDown() override {
        MainScreenFixture::TearDown();
        // Returns to the real clock after the fixture is torn down.
        TickClock::Set(std::nullopt);
    }

public:
    TCardPanel* Panel() const { return main->BusinessCardPanel; }
    TCardHistory& History() const { return Panel()->History(); }
    TGHandle* Handle() const { return Panel()->SelectionHandle; }

    // A card with one object of each kind, made by the tools and opened from its file.
    void OpenSampleCard() {
        // Lets a test call this either before or after Start.
        if (!main) Start();
        sample = folder.filePath(QStringLiteral("saved/sample.PRD"));
        // The sample is built once per test folder; later calls only reopen the saved file.
        if (!QFile::exists(sample)) {
            // Three answers cancel the dialogs that some tools open as their object is created;
            // the assert below checks that all three were used.
            for (int i = 0; i < 3; ++i)
                dialogs.modalAnswers.push_back([](QDialog&) { return int(mrCancel); });
            const std::pair<TLPanelState, QRect> tools[] = {
                {psRectangle, {10, 10, 60, 30}},       {psLabel, {100, 10, 80, 20}},
                {psMultiLineLabel, {10, 60, 120, 50}}, {psLine, {200, 10, 20, 80}},
                {psSymbolLabel, {150, 60, 30, 30}},    {psImage, {250, 100, 60, 40}},
                {psSuperShape, {10, 120, 80, 50}}};
            for (const auto& [tool, r] : tools) {
                Panel()->SetPanelState(tool);
                // QRect's right() is left + width - 1, so adding 1 gives the exclusive edge: {10,
                // 10, 60, 30} becomes (10, 10, 70, 40).
                Panel()->CreateObjectInRect({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
            }
            Panel()->SetPanelState(psPointing);
            ASSERT_TRUE(dialogs.modalAnswers.empty());
            Panel()->SaveToFile(sample);
        }
        // Opening from the file gives each case an empty history and an unchanged card, as the
        // asserts below require.
        main->OpenBCFile(sample);
        ASSERT_EQ(Panel()->DesignObjects().size(), 7);
        ASSERT_FALSE(History().CanUndo());
        ASSERT_FALSE(main->ChangesMade);
    }
    // Returns the first object whose class name matches exactly. ADD_FAILURE marks the test as
    // failed but lets it go on, and the nullptr it returns is caught by the callers' asserts.
    TGGraphicControl* Object(const char* className) const {
        for (TGGraphicControl* o : Panel()->DesignObjects())
            if (QLatin1String(o->metaObject()->className()) == QLatin1String(className)) return o;
        ADD_FAILURE() << "no " << className;
        return nullptr;
    }

    // Each call overwrites look.prd with the card as it stands now.
    TCardLook Look() {
        TCardLook look;
        const QString file = folder.filePath(QStringLiteral("look.prd"));
        Panel()->SaveToFile(file);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        look.Stream = f.readAll();
        for (TGGraphicControl* o : Panel()->DesignObjects())
            look.Flags << QStringLiteral("%1:%2%3%4")
                              .arg(o->Name())
                              .arg(o->Locked)
                              .arg(o->LockedItem && o->LockedItem->isChecked())
                              .arg(o->Unselectable);
        for (TGGraphicControl* o : Handle()->Selection)
            look.Selection << o->Name();
        look.Background = main->BackgroundArtFile;
        look.BackgroundShown = !Panel()->ColorPicture().Empty();
        return look;
    }

    // The user's input, through the window.
    QPoint At(int x, int y) const { return Panel()->mapTo(main.get(), QPoint(x, y)); }
    // The clock advances between press, first move and main move so the panel sees a fixed,
    // repeatable timing for the drag.
    void Drag(int x1, int y1, int x2, int y2, Qt::KeyboardModifiers m = {}) {
        QWindow* w = main->windowHandle();
        QTest::mousePress(w, Qt::LeftButton, m, At(x1, y1));
        TickClock::Advance(20);
        QTest::mouseMove(w, At(x1 + 1, y1 + 1));
        TickClock::Advance(200);
        QTest::mouseMove(w, At(x2, y2));
        QTest::mouseRelease(w, Qt::LeftButton, m, At(x2, y2));
        QCoreApplication::processEvents();
    }
    void Click(TGGraphicControl* o, Qt::KeyboardModifiers m = {}) {
        // Presses at the object's centre, with 50 ticks between press and release.
        const QPoint p = At(o->Left() + o->Width() / 2, o->Top() + o->Height() / 2);
        QTest::mousePress(main->windowHandle(), Qt::LeftButton, m, p);
        TickClock::Advance(50);
        QTest::mouseRelease(main->windowHandle(), Qt::LeftButton, m, p);
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) {
        // A dialog shown by an answer may have taken the activation with it.
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QTest::keyPress(main->windowHandle(), key, m);
        QTest::keyRelease(main->windowHandle(), key, m);
        QCoreApplication::processEvents();
    }
    // An entry of an object's menu, or of one of its submenus.
    void Command(TGGraphicControl* o, const QString& entry, const QString& subEntry = {}) {
        // ASSERT only returns from this helper; the calling test carries on, already marked as
        // failed.
        ASSERT_NE(o, nullptr);
        QAction* a = FindMenuAction(o->ObjectMenu, entry);
        ASSERT_NE(a, nullptr) << entry.toStdString();
        if (!subEntry.isEmpty()) a = FindMenuAction(a->menu(), subEntry);
        ASSERT_NE(a, nullptr) << subEntry.toStdString();
        a->trigger();
    }
    void PanelCommand(const QString& entry) {
        QAction* a = FindMenuAction(Panel()->PanelMenu, entry);
        ASSERT_NE(a, nullptr) << entry.toStdString();
        a->trigger();
    }
    // Queues an answer for the next modal dialog. If the dialog is not of class D, it cancels
    // without running work, so the test fails without acting on the wrong form; otherwise it runs
    // work and accepts.
    template <class D> void Answer(std::function<void(D&)> work) {
        dialogs.modalAnswers.push_back([work](QDialog& form) {
            auto* d = qobject_cast<D*>(&form);
            EXPECT_NE(d, nullptr) << form.metaObject()->className();
            if (!d) return int(mrCancel);
            work(*d);
            return int(mrOk);
        });
    }
    QString WriteBitmap(const QString& name, QColor colour, int w = 40, int h = 30) {
        // A solid-colour bitmap, 40 by 30 unless told otherwise.
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    // The history has recorded the step the action made (it may end once the event is done).
    ::testing::AssertionResult StepRecorded(int stepsBefore) {
        // Waits up to 3 s for the count to grow, then 120 ms more so a step that ends later is
        // counted too. Exactly one new step is required; otherwise the message gives the number of
        // steps and the last step's name.
        if (!QTest::qWaitFor([&] { return History().StepCount() > stepsBefore; }, 3000))
            return ::testing::AssertionFailure() << "no step was recorded";
        QTest::qWait(120); // a command's own step ends after any dialog it opened
        if (History().StepCount() != stepsBefore + 1)
            return ::testing::AssertionFailure()
                   << History().StepCount() - stepsBefore << " steps, the last "
                   << History().UndoName().toStdString();
        return ::testing::AssertionSuccess();
    }
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes; the table test also uses Ctrl+Y for redo.
    void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    QString sample;
};

TEST_F(UndoTest, EveryKindOfChangeIsUndoneAndRedoneExactly) {
    // One row per kind of change. step is the name the Undo and Redo entries must show, and setUp
    // runs before the "before" look is taken, so the selection it makes is part of that look.
    struct Case {
        const char* what;
        const char* step;
        std::function<void(UndoTest&)> setUp; // selects what the change works on
        std::function<void(UndoTest&)> change;
    };
    // Builds a setUp that clicks the centre of the first object of that class.
    auto select = [](const char* className) {
        return [className](UndoTest& t) { t.Click(t.Object(className)); };
    };
    const auto nothing = [](UndoTest&) {};
    // In the sample, the rectangle covers (10,10) to (70,40): the move drag starts at (40,25)
    // inside it, and the resize drag starts at (71,41), just past its bottom-right corner.
    const Case cases[] = {
        {"a rectangle drawn with its tool", "Add Rectangle", nothing,
         [](UndoTest& t) {
             t.main->DrawRectanglebutton->click();
             t.Drag(200, 130, 260, 170);
         }},
        {"text placed with its tool, its dialog and all", "Add Text", nothing,
         [](UndoTest& t) {
             t.Answer<TGetBCLabelText>([](TGetBCLabelText& d) { d.LabelText->setText("New"); });
             t.main->DrawLabelButton->click();
             t.Drag(200, 150, 300, 170);
         }},
        {"Delete on the selection", "Delete", select("TBCShapes"),
         [](UndoTest& t) { t.Key(Qt::Key_Delete); }},
        {"Ctrl+X on the selection", "Cut", select("TGLineShape"),
         [](UndoTest& t) { t.Key(Qt::Key_X, Qt::ControlModifier); }},
        {"Ctrl+V of a copy", "Paste", select("TGSymbolLabel"),
         [](UndoTest& t) {
             // The copy must record no step of its own: StepRecorded below accepts exactly one
             // step, the paste.
             t.Key(Qt::Key_C, Qt::ControlModifier);
             t.Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"Clone", "Clone", nothing, [](UndoTest& t) { t.Command(t.Object("TBCShapes"), "Clone"); }},
        {"a drag of the selection", "Move", select("TBCShapes"),
         [](UndoTest& t) { t.Drag(40, 25, 90, 45); }},
        {"a drag of a corner", "Resize", select("TBCShapes"),
         [](UndoTest& t) { t.Drag(71, 41, 101, 61); }},
        {"a run of arrow presses", "Move", select("TBCShapes"),
         [](UndoTest& t) {
             // Four separate presses must join into a single Move step.
             for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right})
                 t.Key(k);
         }},
        {"Shift and the arrows", "Resize", select("TBCShapes"),
         [](UndoTest& t) {
             t.Key(Qt::Key_Right, Qt::ShiftModifier);
             t.Key(Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"the text dialog", "Text", nothing,
         [](UndoTest& t) {
             t.Answer<TGetBCLabelText>([](TGetBCLabelText& d) { d.LabelText->setText("Other"); });
             t.Command(t.Object("TGBusinessCardLabel"), "Text");
         }},
        {"the multi-line text dialog", "Text", nothing,
         [](UndoTest& t) {
             t.Answer<TMultiLineTextEditor>(
                 [](TMultiLineTextEditor& d) { d.Memo->setPlainText("One\nTwo"); });
             t.Command(t.Object("TGMultiLineLabel"), "Text");
         }},
        {"the font dialog", "Font", nothing,
         [](UndoTest& t) {
             // Only the size changes; the font answer accepts the dialog.
             t.dialogs.fontAnswers.push_back([](TFont& f) {
                 f.SetSize(17);
                 return true;
             });
             t.Command(t.Object("TGBusinessCardLabel"), "Font");
         }},
        {"a colour", "Background Color", nothing,
         [](UndoTest& t) {
             t.dialogs.colorAnswers.push_back(clRed);
             t.Command(t.Object("TBCShapes"), "Background Color");
         }},
        {"a label's colour, which it never reports", "Background Color", nothing,
         [](UndoTest& t) {
             t.dialogs.colorAnswers.push_back(clLime);
             t.Command(t.Object("TGBusinessCardLabel"), "Background Color");
         }},
        {"3-D effects", "3D Effects", nothing,
         [](UndoTest& t) {
             t.dialogs.modalAnswers.push_back([](QDialog& form) {
                 auto& d = dynamic_cast<TGFont3DEffects&>(form);
                 // The dialog is shown so the mouse click reaches a visible OK button.
                 // setCurrentIndex alone does not emit activated, so the signal is emitted by hand
                 // for the dialog's handler to run.
                 d.show();
                 d.ShadowDepth->setCurrentIndex(6);
                 emit d.ShadowDepth->activated(6);
                 QTest::mouseClick(d.OKButton, Qt::LeftButton);
                 // Returns whatever result the dialog's own OK handling set.
                 return d.result();
             });
             t.Command(t.Object("TGBusinessCardLabel"), "3D Effects");
         }},
        {"a line style", "Style", nothing,
         [](UndoTest& t) { t.Command(t.Object("TGLineShape"), "Style", "Horizontal"); }},
        {"a line thickness", "Line Thickness", nothing,
         [](UndoTest& t) { t.Command(t.Object("TGLineShape"), "Line Thickness", "4 Point"); }},
        {"an alignment", "Alignment", nothing,
         [](UndoTest& t) { t.Command(t.Object("TGBusinessCardLabel"), "Alignment", "Right"); }},
        {"Bring To Front", "Bring To Front", nothing,
         [](UndoTest& t) { t.Command(t.Object("TBCShapes"), "Bring To Front"); }},
        {"Send To Back", "Send To Back", nothing,
         [](UndoTest& t) { t.Command(t.Object("TSuperShape"), "Send To Back"); }},
        {"Locked", "Locked", nothing,
         [](UndoTest& t) { t.Command(t.Object("TBCShapes"), "Locked"); }},
        {"Unselectable", "Unselectable", select("TGLineShape"),
         [](UndoTest& t) { t.Command(t.Object("TGLineShape"), "Unselectable"); }},
        {"Stretch To Edges", "Stretch To Edges", nothing,
         [](UndoTest& t) { t.Command(t.Object("TGLineShape"), "Stretch To Edges"); }},
        {"Word Wrap", "Word Wrap", nothing,
         [](UndoTest& t) { t.Command(t.Object("TGMultiLineLabel"), "Word Wrap"); }},
        {"a symbol", "Symbol Selector", nothing,
         [](UndoTest& t) {
             t.Answer<TGetSymbol>([](TGetSymbol& d) { d.SymbolList->setCurrentRow(40); });
             t.Command(t.Object("TGSymbolLabel"), "Symbol Selector");
         }},
        {"a picture", "Load Image From Disk", nothing,
         [](UndoTest& t) {
             const QString file = t.WriteBitmap("photo.bmp", Qt::blue);
             t.Answer<TGImageBrowser>([file](TGImageBrowser& d) {
                 // The directory is set first, and then the file within it.
                 d.DirectoryListBox1->SetDirectory(QFileInfo(file).absolutePath());
                 d.FileListBox1->SetFileName(file);
             });
             t.Command(t.Object("TGImage"), "Load Image From Disk");
         }},
        {"SuperShape properties", "Properties", nothing,
         [](UndoTest& t) {
             t.dialogs.modalAnswers.push_back([](QDialog& form) {
                 auto& d = dynamic_cast<TSuperShapeProperties&>(form);
                 d.show();
                 // As with the 3-D dialog: shown, activated emitted by hand, and OK clicked.
                 d.ShapeCombo->setCurrentIndex(4);
                 emit d.ShapeCombo->activated(4);
                 QTest::mouseClick(d.OKButton, Qt::LeftButton);
                 return d.result();
             });
             t.Command(t.Object("TSuperShape"), "Properties");
         }},
        {"Align Left of the card's menu", "Align Left",
         [](UndoTest& t) {
             t.Click(t.Object("TGLineShape"));
             // Shift-click adds the label to the line's selection, so Align Left has two objects
             // to work on.
             t.Click(t.Object("TGBusinessCardLabel"), Qt::ShiftModifier);
         },
         [](UndoTest& t) { t.PanelCommand("Align Left"); }},
        {"Center Vertically of the card's menu", "Center Vertically", select("TGImage"),
         [](UndoTest& t) { t.PanelCommand("Center Vertically"); }},
        {"Lock All", "Lock All", nothing, [](UndoTest& t) { t.PanelCommand("Lock All"); }},
        {"Mark All Unselectable", "Mark All Unselectable", select("TGImage"),
         [](UndoTest& t) { t.PanelCommand("Mark All Unselectable"); }},
        {"the card menu's Font", "Font", select("TGMultiLineLabel"),
         [](UndoTest& t) {
             t.dialogs.fontAnswers.push_back([](TFont& f) {
                 f.SetName("Times New Roman");
                 return true;
             });
             t.PanelCommand("Font");
         }},
        {"background art", "Background Art", nothing,
         [](UndoTest& t) {
             const QString art = t.WriteBitmap("bg/art.bmp", Qt::yellow, 35, 20);
             t.dialogs.modalAnswers.push_back([art](QDialog& form) {
                 auto& d = dynamic_cast<TLoadBackGround&>(form);
                 d.FileListBox1->SetFileName(art);
                 // Calls the dialog's OK handler directly and hands back the result it set.
                 d.OKButtonClick();
                 return d.result();
             });
             t.main->mnuSetorChangeBackgroundArt->trigger();
         }},
    };
    // Every case reopens the sample, so each starts from the same card and an empty history.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSampleCard();
        c.setUp(*this);
        const TCardLook before = Look();
        const int steps = History().StepCount();
        c.change(*this);
        ASSERT_TRUE(StepRecorded(steps));
        // Every queued dialog answer must have been used by the change.
        EXPECT_TRUE(dialogs.modalAnswers.empty() && dialogs.colorAnswers.empty() &&
                    dialogs.fontAnswers.empty());
        const TCardLook after = Look();
        // A case whose change leaves the look the same would prove nothing about undo.
        ASSERT_NE(after, before) << "the change changed nothing";
        EXPECT_EQ(main->mnuUndo->text(), QStringLiteral("&Undo ") + QLatin1String(c.step));
        // Locks and selectability are not saved: they leave the card as its file has it.
        const bool changesFile =
            after.Stream != before.Stream || after.Background != before.Background;
        EXPECT_EQ(main->ChangesMade, changesFile);

        Undo();
        EXPECT_EQ(Look(), before);
        EXPECT_EQ(main->mnuRedo->text(), QStringLiteral("&Redo ") + QLatin1String(c.step));
        // With a single step undone, nothing is left to undo.
        EXPECT_FALSE(main->mnuUndo->isEnabled());
        EXPECT_FALSE(main->ChangesMade) << "back at the card as it was opened";
        EXPECT_FALSE(main->Savebutton->isVisible());
        Redo();
        EXPECT_EQ(Look(), after);
        EXPECT_EQ(main->ChangesMade, changesFile);
        Undo();
        EXPECT_EQ(Look(), before);
        // Ctrl+Y is a second key for redo.
        Key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Look(), after);
        EXPECT_FALSE(main->mnuRedo->isEnabled());
        // Stops at the first failing case so later cases do not pile up failures on a card in an
        // unknown state.
        if (HasFailure()) return;
    }
}

TEST_F(UndoTest, MenuEntriesNameTheStepsAndNewOpenAndCancelStartAfresh) {
    Start();
    EXPECT_EQ(main->mnuUndo->text(), "&Undo");
    EXPECT_EQ(main->mnuRedo->text(), "&Redo");
    EXPECT_FALSE(main->mnuUndo->isEnabled());
    EXPECT_FALSE(main->mnuRedo->isEnabled());
    OpenSampleCard();
    Click(Object("TBCShapes"));
    Key(Qt::Key_Delete);
    Click(Object("TSuperShape"));
    Drag(50, 145, 70, 150);
    // Delete and the move are two separate steps.
    ASSERT_TRUE(QTest::qWaitFor([&] { return History().StepCount() == 2; }, 2000));
    EXPECT_EQ(main->mnuUndo->text(), "&Undo Move");
    Undo();
    EXPECT_EQ(main->mnuUndo->text(), "&Undo Delete");
    EXPECT_EQ(main->mnuRedo->text(), "&Redo Move");
    // Cancel (and so Open) and New leave nothing to undo or redo.
    dialogs.yesNoAnswers.push_back(true);
    main->Cancelbutton->click();
    EXPECT_FALSE(main->mnuUndo->isEnabled());
    EXPECT_FALSE(main->mnuRedo->isEnabled());
    EXPECT_EQ(Panel()->DesignObjects().size(), 7);
    Click(Object("TBCShapes"));
    Key(Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->mnuUndo->isEnabled(); }, 2000));
    // Answers New's save prompt with No, so the deletion is discarded.
    dialogs.yesNoCancelAnswers.push_back(mrNo);
    main->New1->trigger();
    EXPECT_FALSE(main->mnuUndo->isEnabled());
    // After New there is nothing to undo, so the card stays empty.
    Undo();
    EXPECT_TRUE(Panel()->DesignObjects().isEmpty());
}

TEST_F(UndoTest, TheChangedStateFollowsTheHistoryAroundASave) {
    OpenSampleCard();
    TGGraphicControl* rect = Object("TBCShapes");
    Click(rect);
    Key(Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->ChangesMade; }, 2000));
    // Saving makes the current point in the history the unchanged state.
    main->SavebuttonClick();
    ASSERT_FALSE(main->ChangesMade);
    // Undo leaves the saved card; redo comes back to it.
    Undo();
    EXPECT_TRUE(main->ChangesMade);
    EXPECT_TRUE(main->Savebutton->isVisible());
    Redo();
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_FALSE(main->Savebutton->isVisible());
    // A run of nudges that ends where it began is no step, and leaves the saved card.
    Click(Object("TBCShapes"));
    // One press of a new run makes a second step.
    Key(Qt::Key_Left);
    ASSERT_TRUE(QTest::qWaitFor([&] { return History().StepCount() == 2; }, 2000));
    EXPECT_TRUE(main->ChangesMade);
    Key(Qt::Key_Right);
    // The opposite press joins the same run, which now ends where it began, so the step is dropped
    // and the count goes back to 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return History().StepCount() == 1; }, 2000));
    EXPECT_FALSE(main->ChangesMade);
    // A lock is no part of the file: the card stays unchanged, but the lock is a step.
    Command(Object("TBCShapes"), "Locked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->mnuUndo->text() == "&Undo Locked"; }, 2000));
    EXPECT_FALSE(main->ChangesMade);
    Undo();
    EXPECT_FALSE(Object("TBCShapes")->Locked);
    // Nothing to save, nothing asked on leaving.
    dialogs.asked.clear();
    main->New1->trigger();
    EXPECT_FALSE(dialogs.asked.contains("yesnocancel:Save|Save changes?"));
}

TEST_F(UndoTest, UndoAtAZoomPutsObjectsBackWhereTheyWereOnScreen) {
    OpenSampleCard();
    // Five keypad plus presses bring the zoom from 100% to 150%.
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(main->ZoomCaption->text(), "150%");
    TGGraphicControl* rect = Object("TBCShapes");
    // The rectangle's on-screen geometry at 150%, which undo must restore.
    const QRect shown = rect->geometry();
    Click(rect);
    const TCardLook before = Look();
    // The snapshots take the objects to zoom one and back: the card never shows that.
    TPanelResizes resizes(Panel());
    Drag(shown.center().x(), shown.center().y(), shown.center().x() + 45, shown.center().y() + 30);
    ASSERT_TRUE(StepRecorded(0));
    // Taking the step snapshot must not resize the visible panel.
    EXPECT_EQ(resizes.count, 0);
    const TCardLook after = Look();
    ASSERT_NE(after, before);
    resizes.count = 0;
    Undo();
    EXPECT_EQ(resizes.count, 0);
    EXPECT_EQ(Look(), before);
    EXPECT_EQ(Object("TBCShapes")->geometry(), shown);
    Redo();
    EXPECT_EQ(Look(), after);
}

TEST_F(UndoTest, TheHistoryKeepsItsLatestStepsWithinItsBounds) {
    OpenSampleCard();
    // Steps that never join: the lock of an object, on and off.
    const int total = TCardHistory::MaxSteps + 5;
    for (int i = 0; i < total; ++i)
        Command(Object("TBCShapes"), "Locked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return History().StepCount() == TCardHistory::MaxSteps; }));
    int undone = 0;
    while (main->mnuUndo->isEnabled()) {
        Undo();
        ++undone;
    }
    EXPECT_EQ(undone, TCardHistory::MaxSteps);
    EXPECT_TRUE(Object("TBCShapes")->Locked) << "the five oldest steps are gone";

    // A big picture makes each move a big step: the oldest go, the newest stays.
    main->OpenBCFile(sample);
    // A 2000 by 1500 picture makes each snapshot large.
    const QString big = WriteBitmap("big.bmp", Qt::green, 2000, 1500);
    Answer<TGImageBrowser>([big](TGImageBrowser& d) {
        d.DirectoryListBox1->SetDirectory(QFileInfo(big).absolutePath());
        d.FileListBox1->SetFileName(big);
    });
    Command(Object("TGImage"), "Load Image From Disk");
    ASSERT_TRUE(StepRecorded(0));
    Click(Object("TGImage"));
    for (int i = 0; i < 8; ++i) {
        const QPoint c = Object("TGImage")->geometry().center();
        // The drags alternate 9 pixels right and left, so each is a separate Move step of the
        // image.
        Drag(c.x(), c.y(), c.x() + (i % 2 ? -9 : 9), c.y());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return History().StepBytes() > 0; }));
    EXPECT_LE(History().StepBytes(), TCardHistory::MaxBytes);
    EXPECT_GE(History().StepCount(), 1);
    // The load and eight moves would make nine steps; the byte bound must drop some of the oldest
    // while keeping at least the newest.
    EXPECT_LT(History().StepCount(), 9);
}
