// The card panel: tools that make objects, the card's text object and its personal information.
#include "design/DesignFixture.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcpanel.h"
#include "objects/Gbcshape.h"
#include "objects/Ggbctext.h"
#include "objects/Glines.h"
#include "support/TestSupport.h"
#include "toolkit/Classes.h"
#include "toolkit/Clock.h"
#include "toolkit/Cursors.h"
#include "toolkit/Menus.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Every test gets a TGBusinessCardPanel as its design panel, and each object the tools drop is
// recorded.
class CardPanelTest : public DesignFixture {
protected:
    TGBasePanel* MakePanel(TComponentBase* owner) override {
        card = new TGBusinessCardPanel(owner);
        // The panel calls this once for each object a tool makes, with the rectangle that was
        // dragged.
        card->DroppedObjectEvent = [this](const TRect& r) { dropped.push_back(r); };
        return card;
    }
    // Tool states set the application-wide screen cursor, so it is reset here after the base
    // teardown to keep it from leaking into later tests.
    void TearDown() override {
        DesignFixture::TearDown();
        Screen::SetCursor(crDefault);
    }
    // A tool drag is a press, one move and a release; processing events afterwards lets any queued
    // work finish before the test looks at the panel.
    void DragTool(int x1, int y1, int x2, int y2) {
        Press(x1, y1);
        Move(x2, y2);
        Release(x2, y2);
        QCoreApplication::processEvents();
    }
    template <class T>
    QList<T*> ObjectsOf() const {
        QList<T*> out;
        for (TGGraphicControl* o : panel->DesignObjects())
            if (auto* t = qobject_cast<T*>(o)) out << t;
        return out;
    }

    TGBusinessCardPanel* card = nullptr;
    std::vector<TRect> dropped;
};

} // namespace

TEST_F(CardPanelTest, BoxToolsMakeCardShapesOfTheirKind) {
    // Each box tool maps to a TBCShapes shape; each drag is 100 by 40 and moves down 50 so that
    // the objects never overlap.
    const std::pair<TLPanelState, TGLabelShapes::TShapeType> tools[] = {
        {psRectangle, TGLabelShapes::stRectangle},
        {psEllipse, TGLabelShapes::stEllipse},
        {psRoundRectangle, TGLabelShapes::stRoundRect}};
    int y = 10;
    for (const auto& [state, shape] : tools) {
        card->SetPanelState(state);
        EXPECT_FALSE(panel->Pointing());
        DragTool(20, y, 120, y + 40);
        const QList<TBCShapes*> shapes = ObjectsOf<TBCShapes>();
        ASSERT_FALSE(shapes.isEmpty());
        EXPECT_EQ(shapes.last()->Shape(), shape);
        EXPECT_EQ(shapes.last()->BoundsRect(), (TRect{20, y, 120, y + 40}));
        EXPECT_EQ(shapes.last()->Owner(), form.get()) << "the panel's owner owns new objects";
        y += 50;
    }
    // One drop event for each of the three drags.
    EXPECT_EQ(dropped.size(), 3u);
}

TEST_F(CardPanelTest, LineToolDrawsAVerticalLineAtTheLeftOfTheRectangle) {
    card->SetPanelState(psLine);
    // A line tool drag from (60, 30) to (160, 110) makes a line that keeps the full rectangle but
    // draws only at its left edge.
    DragTool(60, 30, 160, 110);
    const QList<TGLineShape*> lines = ObjectsOf<TGLineShape>();
    ASSERT_EQ(lines.size(), 1);
    TGLineShape* line = lines[0];
    EXPECT_EQ(line->LineStyle(), TGLineShape::stVertical);
    EXPECT_EQ(line->BoundsRect(), (TRect{60, 30, 160, 110}));
    EXPECT_EQ(line->Owner(), form.get());
    ASSERT_NE(line->ObjectMenu, nullptr) << "the tool runs Loaded";
    EXPECT_EQ(dropped.size(), 1u);
    // On the panel: one dark column at the rectangle's left edge, top to bottom.
    panel->ClearSelection();
    QCoreApplication::processEvents();
    const QImage img = panel->grab().toImage();
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100; };
    int count = 0;
    // The scan covers 10 pixels around the rectangle on every side, so anything drawn outside the
    // line's column shows up.
    for (int y = 20; y < 120; ++y)
        for (int x = 50; x < 170; ++x)
            if (dark(x, y)) {
                EXPECT_EQ(x, 60) << y;
                EXPECT_TRUE(y >= 30 && y < 110) << y;
                ++count;
            }
    // Rows 30 to 109 at x = 60 come to 80 dark pixels.
    EXPECT_EQ(count, 80);
}

TEST_F(CardPanelTest, SmallToolRectanglesAreEnlarged) {
    card->SetPanelState(psRectangle);
    // A 10 by 5 drag comes out 50 wide and 15 high: the right edge moves to 80 and the bottom to
    // 45.
    DragTool(30, 30, 40, 35); // 10 x 5
    const QList<TBCShapes*> shapes = ObjectsOf<TBCShapes>();
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0]->BoundsRect(), (TRect{30, 30, 80, 45}));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (TRect{30, 30, 40, 35})) << "the event gets the rectangle drawn";
}

TEST_F(CardPanelTest, ToolStateSetsPointingAndTheScreenCursor) {
    card->SetPanelState(psEllipse);
    EXPECT_EQ(Screen::Cursor(), crDrag);
    EXPECT_FALSE(panel->Pointing());
    card->SetPanelState(psPointing);
    EXPECT_EQ(Screen::Cursor(), crDefault);
    EXPECT_TRUE(panel->Pointing());
}

TEST_F(CardPanelTest, CardShapesHaveNoBackgroundPattern) {
    card->SetPanelState(psRectangle);
    DragTool(20, 20, 120, 60);
    TBCShapes* s = ObjectsOf<TBCShapes>().value(0);
    ASSERT_NE(s, nullptr);
    // If the entry were missing altogether, this loop would check nothing.
    for (QAction* a : s->ObjectMenu->actions())
        if (a->text() == "Background Pattern") {
            EXPECT_FALSE(a->isVisible());
        }
}

TEST_F(CardPanelTest, TextToolOffersOnlyTheFilledInFieldsNameFirst) {
    // Only two of the ten fields are filled, and the higher index is set first, so the order
    // offered has to come from the index and not from the order of setting.
    card->PersonalInfo[9] = "555-0199";   // Fax
    card->PersonalInfo[0] = "Ada Lovelace"; // Name
    card->SetPanelState(psLabel);
    ScriptedDialogs dialogs;
    QStringList offered;
    bool enabled = false;
    // The dialog answer records what the drop-down offers, picks the first entry and copies it
    // into the text with PersonalInfoComboClick before OK.
    dialogs.modalAnswers.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TGetBCLabelText&>(d);
        for (int i = 0; i < dlg.PersonalInfoCombo->count(); ++i)
            offered << dlg.PersonalInfoCombo->itemText(i);
        enabled = dlg.PersonalInfoCombo->isEnabled();
        EXPECT_EQ(dlg.LabelText->text(), "Text");
        dlg.PersonalInfoCombo->setCurrentIndex(0);
        dlg.PersonalInfoComboClick();
        return static_cast<int>(mrOk);
    });
    // This small drag is enlarged as in SmallToolRectanglesAreEnlarged, which gives the label a
    // width of at least 50.
    DragTool(20, 20, 30, 25);
    EXPECT_EQ(offered, (QStringList{"Ada Lovelace", "555-0199"}));
    EXPECT_TRUE(enabled);
    TGBusinessCardLabel* label = ObjectsOf<TGBusinessCardLabel>().value(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "Ada Lovelace");
    EXPECT_GE(label->Width(), 50) << "auto-sizing never shrinks the enlarged rectangle";
}

// With no personal information the drop-down is disabled, and cancelling still leaves a label on
// the card.
TEST_F(CardPanelTest, TextDialogWithNoPersonalInformationHasADisabledDropDown) {
    card->SetPanelState(psLabel);
    ScriptedDialogs dialogs;
    bool enabled = true;
    dialogs.modalAnswers.push_back([&](QDialog& d) {
        enabled = dynamic_cast<TGetBCLabelText&>(d).PersonalInfoCombo->isEnabled();
        return static_cast<int>(mrCancel);
    });
    DragTool(20, 20, 120, 50);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(ObjectsOf<TGBusinessCardLabel>().value(0)->Caption(), "Text")
        << "a cancelled dialog keeps the caption Text";
}

TEST_F(CardPanelTest, PersonalInformationMenuShowsTodaysValuesAndLeavesTheText) {
    auto* label = new TGBusinessCardLabel(form.get());
    // The label is set up by hand, as the text tool would do it: parent, Loaded to build its
    // menus, then placement.
    label->SetParentControl(panel);
    label->Loaded();
    label->SetCaption("Hello");
    panel->PlaceNewObject(label, {20, 20, 120, 50});
    ASSERT_EQ(label->ObjectMenu->actions().value(0)->menu(), label->PersonalInfoMenu);
    EXPECT_TRUE(label->ObjectMenu->actions().value(1)->isSeparator());
    // The company is set after the menu was built, so the entries have to be filled in when the
    // menu pops up.
    card->PersonalInfo[1] = "Analytical Engines Ltd";
    PopupMenuAt(label->ObjectMenu, QPoint(0, 0));
    label->ObjectMenu->hide();
    const QList<QAction*> entries = label->PersonalInfoMenu->actions();
    ASSERT_EQ(entries.size(), 10);
    // Each entry is the field name, a tab and the current value; an empty field leaves nothing
    // after the tab.
    EXPECT_EQ(entries[0]->text(), "Name\t");
    EXPECT_EQ(entries[1]->text(), "Company\tAnalytical Engines Ltd");
    EXPECT_EQ(entries[8]->text(), "EMail\t");
    EXPECT_EQ(label->Caption(), "Hello");
    entries[1]->trigger();
    EXPECT_EQ(label->Caption(), "Analytical Engines Ltd");
}

TEST_F(CardPanelTest, CardClassesAreRegistered) {
    // FindRegisteredClass gives null for a name that was never registered.
    for (const char* name : {"TGLabelShapes", "TBCShapes", "TGPLabel", "TGBusinessCardLabel"})
        EXPECT_NE(FindRegisteredClass(QLatin1String(name)), nullptr) << name;
}
