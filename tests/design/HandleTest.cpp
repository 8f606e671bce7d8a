// The sizing handle driven with real mouse and key events: selecting, moving, sizing, nudging.
#include "DesignFixture.h"
#include "support/TestSupport.h"
#include "toolkit/Cursors.h"
#include "toolkit/Menus.h"

class HandleTest : public DesignFixture {
protected:
    // The panel's selection handle, which every selection step in these tests goes through.
    TGHandle* H() const { return panel->SelectionHandle; }
    // Selection is kept in the order objects joined, so tests compare it against ordered lists.
    QList<TGGraphicControl*> Selected() const { return H()->Selection; }
    // A slow press-move-release on an already selected object, through the handle.
    void SlowDrag(int x1, int y1, int x2, int y2) {
        // The 200-tick wait before the single move makes this a slow drag. In
        // QuickClickWithASmallMoveNeverMoves, a 100-tick press with a 3-pixel move leaves the
        // object in place.
        Press(x1, y1);
        TickClock::Advance(200);
        Move(x2, y2);
        Release(x2, y2);
        QCoreApplication::processEvents();
    }
};

TEST_F(HandleTest, ClicksShiftClicksAndEmptyClicks) {
    auto* a = AddBox(20, 20, 40, 30);
    auto* b = AddBox(120, 20, 40, 30);
    auto* c = AddBox(220, 20, 40, 30);
    // A plain click selects only the object under it. A shift-click adds to the end of the
    // selection, or removes an object that is already selected. A click on empty panel clears the
    // selection and hides the handle.
    Click(30, 30);
    EXPECT_EQ(Selected(), (QList<TGGraphicControl*>{a}));
    Click(130, 30);
    EXPECT_EQ(Selected(), (QList<TGGraphicControl*>{b})) << "a plain click selects alone";
    Click(230, 30, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<TGGraphicControl*>{b, c}));
    // b is under the handle now: a shift-click there takes it out of the selection.
    Click(130, 30, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<TGGraphicControl*>{c}));
    Click(150, 150);
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_FALSE(H()->isVisible());
}

TEST_F(HandleTest, BandSelectsTouchedObjectsAndShiftBandToggles) {
    auto* a = AddBox(20, 20, 40, 30);   // right edge at 60
    auto* b = AddBox(120, 20, 40, 30);
    auto* c = AddBox(220, 100, 40, 30);
    // The band spans x 10..60 and y 5..100. It reaches a only at its right edge, x 60, and b,
    // which starts at x 120, stays out.
    Drag(60, 100, 10, 5); // touches a's right edge only
    EXPECT_EQ(Selected(), (QList<TGGraphicControl*>{a}));
    // The band spans x 100..300 and y 5..60. It touches only b: a ends at x 60 and c starts at y
    // 100.
    Drag(100, 5, 300, 60, Qt::ShiftModifier); // toggles b in, a stays
    EXPECT_EQ(Selected().size(), 2);
    EXPECT_TRUE(Selected().contains(a) && Selected().contains(b));
    // This band covers all three boxes. Shift toggles each one, so a and b leave and c joins.
    Drag(300, 150, 10, 10, Qt::ShiftModifier); // toggles all three
    EXPECT_EQ(Selected(), (QList<TGGraphicControl*>{c}));
}

TEST_F(HandleTest, UnselectableObjectsNeverJoin) {
    auto* a = AddBox(20, 20, 40, 30);
    // An unselectable object joins the selection by neither a click, a band nor a direct Select
    // call.
    a->SetUnselectable(true);
    Click(30, 30);
    EXPECT_TRUE(Selected().isEmpty());
    Drag(5, 5, 100, 100);
    EXPECT_TRUE(Selected().isEmpty());
    H()->Select(a);
    EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(HandleTest, QuickClickWithASmallMoveNeverMoves) {
    auto* a = AddBox(40, 40, 40, 30);
    // The first click selects a. The second press is held 100 ticks and moves (3, 2) pixels, and
    // the box must keep its bounds.
    Click(50, 50);
    Press(50, 50);
    TickClock::Advance(100);
    Move(53, 52);
    Release(53, 52);
    QCoreApplication::processEvents();
    EXPECT_EQ(a->BoundsRect(), TRect::FromBounds(40, 40, 40, 30));
}

TEST_F(HandleTest, SnappingAtFourPlacesTheLeftEdgeOnTheGrid) {
    panel->SetSnapToGrid(true);
    ASSERT_EQ(H()->GridX(), 4);
    auto* a = AddBox(16, 40, 40, 30);
    Click(30, 50);
    SlowDrag(30, 50, 31, 50);
    // The handle's left is 16 - 2 = 14. One pixel more gives 15, which snaps down to 12, and the
    // object takes that value.
    EXPECT_EQ(a->Left(), 12); // SnapX(14 + 1) = 12
    a->SetLeft(16);
    QCoreApplication::processEvents();
    // 14 + 2 = 16 is already on the 4-pixel grid, so the object goes back to 16.
    SlowDrag(30, 50, 32, 50);
    EXPECT_EQ(a->Left(), 16);
}

TEST_F(HandleTest, CornerDraggedPastTheOppositeCornerLeavesTheSmallestFrame) {
    auto* a = AddBox(100, 80, 40, 30);
    Click(110, 90);
    const int W = H()->Width(), Hh = H()->Height();
    // Zone 4 is the lower right corner of the handle.
    const int x = H()->Left() + W - 2, y = H()->Top() + Hh - 2;
    Press(x, y);
    TickClock::Advance(200);
    // (40, 30) lies above and left of the handle's upper left corner at (98, 78), so the corner is
    // dragged past the opposite corner.
    Move(40, 30);
    EXPECT_EQ(H()->Zone, 4);
    EXPECT_EQ(H()->DragOutline.Right, 5);  // width of the outline frame
    EXPECT_EQ(H()->DragOutline.Bottom, 5); // height
    Release(40, 30);
    QCoreApplication::processEvents();
    // After release the object keeps its top left, and its width and height become 0.
    EXPECT_EQ(a->Left(), 100);
    EXPECT_EQ(a->Top(), 80);
    EXPECT_EQ(a->Width(), 0);
    EXPECT_EQ(a->Height(), 0);
}

TEST_F(HandleTest, ZonesFollowTheTableWithTheLastMatchWinning) {
    auto* a = AddBox(50, 50, 100, 60);
    H()->Select(a);
    const int W = H()->Width(), Hh = H()->Height();
    struct Case {
        int x, y, zone, cursor;
    };
    // Each case is a point relative to the handle, with the expected zone and cursor. The middle
    // points and the points between marks give zone 0 with cursor 6.
    const Case cases[] = {
        {0, 0, 1, crSizeNWSE},       {W - 1, Hh - 1, 4, crSizeNWSE}, {W - 3, 2, 2, crSizeNESW},
        {3, Hh - 3, 3, crSizeNESW},  {W / 2, 1, 5, crSizeNS},        {W / 2 + 5, Hh, 7, crSizeNS},
        {1, Hh / 2, 6, crSizeWE},    {W - 7, Hh / 2 - 5, 8, crSizeWE}, {W / 2, Hh / 2, 0, 6},
        {W / 2 + 7, 1, 0, 6},        {8, 1, 0, 6},
    };
    for (const Case& c : cases) {
        int cursor = 0;
        // The coordinates are printed with any failure, so the failing case can be told apart.
        EXPECT_EQ(H()->ZoneAt(c.x, c.y, &cursor), c.zone) << c.x << "," << c.y;
        EXPECT_EQ(cursor, c.cursor) << c.x << "," << c.y;
    }
    // A handle narrower than 16 has overlapping zones: the later ones win.
    auto* small = AddBox(200, 100, 3, 1);
    // Sets the box to exactly 3 x 1 after placement, giving the small handle the next lines
    // measure.
    small->SetBounds(200, 100, 3, 1);
    H()->ClearSelection();
    H()->Select(small); // handle 8 x 6
    // (4, 3) falls in several overlapping zones, and zone 8, the last match, is the result.
    EXPECT_EQ(H()->ZoneAt(4, 3, nullptr), 8);
}

TEST_F(HandleTest, SeveralSelectedHaveNoZonesAndGrayCornerMarks) {
    auto* a = AddBox(40, 40, 40, 30);
    auto* b = AddBox(140, 40, 40, 30);
    H()->Select(a);
    QImage img = panel->grab().toImage();
    // 38 = 40 - 2, where the handle's corner mark starts.
    EXPECT_EQ(PixelAt(img, 38, 38), clBlack);          // corner square
    EXPECT_EQ(PixelAt(img, 38 + 22, 38), clBlack);     // middle of the top side (h = 22)
    EXPECT_EQ(PixelAt(img, 38 + 10, 38), clWhite);     // nothing between them
    H()->Select(b);
    int cursor = 0;
    // With two objects selected, even the corner gives zone 0, so nothing can be sized.
    EXPECT_EQ(H()->ZoneAt(0, 0, &cursor), 0);
    EXPECT_EQ(cursor, 6);
    img = panel->grab().toImage();
    EXPECT_EQ(PixelAt(img, 38, 38), clGray);
    // 138 = 140 - 2, the mark at b's upper left.
    EXPECT_EQ(PixelAt(img, 138, 38), clGray);             // b's upper left corner
    EXPECT_EQ(PixelAt(img, 176, 38), clWhite);
    EXPECT_EQ(PixelAt(img, 38 + 22, 38), clWhite) << "no side marks for several objects";
    // 181 = 140 + 40 + 1 and 71 = 40 + 30 + 1, just past b's lower right corner.
    EXPECT_EQ(PixelAt(img, 181, 71), clGray);             // b's lower right corner
}

TEST_F(HandleTest, LockedObjectStaysWhileTheOthersMove) {
    auto* a = AddBox(40, 40, 40, 30);
    auto* b = AddBox(140, 40, 40, 30);
    b->Locked = true;
    H()->Select(a);
    H()->Select(b);
    // Drags (20, 20) from inside a. a ends at 40 + 20 - 2 = 58 on both axes, and the locked b
    // keeps its bounds.
    SlowDrag(60, 50, 80, 70);
    EXPECT_EQ(a->Left(), 40 + 20 - 2);
    EXPECT_EQ(a->Top(), 40 + 20 - 2);
    EXPECT_EQ(b->BoundsRect(), TRect::FromBounds(140, 40, 40, 30));
}

TEST_F(HandleTest, MovingNotifiesOncePerObjectAndRefitsAfterwards) {
    auto* a = AddBox(40, 40, 40, 30);
    auto* b = AddBox(140, 40, 40, 30);
    H()->Select(a);
    H()->Select(b);
    changes = 0;
    Press(60, 50);
    TickClock::Advance(200);
    Move(70, 60);
    Release(70, 60);
    // Counted right after release and before processEvents, so there is one notification per moved
    // object, 2 in all.
    EXPECT_EQ(changes, 2);
    QCoreApplication::processEvents(); // the posted refit
    // The refit handle starts 2 pixels left and above a, and reaches 4 pixels past b's right edge:
    // width (b right - a left) + 6, height 30 + 6 = 36.
    EXPECT_EQ(H()->BoundsRect(),
              TRect::FromBounds(a->Left() - 2, a->Top() - 2, b->Left() + 40 - a->Left() + 6, 36));
}

TEST_F(HandleTest, ArrowKeysNudgeAndShiftResizesWithoutSnapping) {
    panel->SetSnapToGrid(true);
    auto* a = AddBox(2, 40, 14, 30);
    Click(8, 50);
    // The click must give the handle focus, or the arrow keys reach some other widget.
    ASSERT_TRUE(H()->hasFocus());
    Key(Qt::Key_Left);
    // Snapping is on, yet each arrow moves one pixel: 2, 1, 0. A third Left keeps the box at 0,
    // and Right takes it back to 1.
    EXPECT_EQ(a->Left(), 1) << "nudges do not snap";
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(a->Left(), 0);
    Key(Qt::Key_Right);
    EXPECT_EQ(a->Left(), 1);
    // After a refit the handle stands 6 pixels wider than the object, so KeyRect's inclusive
    // width is the object's width + 2: shrinking stops at an object 8 pixels wide.
    for (int i = 0; i < 10; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
    // Starting from width 14, six of the ten shift-presses shrink the box, 14 to 8. After that the
    // inclusive width is 10 and shrinking stops.
    EXPECT_EQ(a->Width(), 8) << "shrinks while the inclusive width exceeds 10";
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(a->Height(), 31);
}

TEST_F(HandleTest, RightClickShowsTheObjectMenuOrThePanelMenu) {
    auto* a = AddBox(40, 40, 40, 30);
    auto* b = AddBox(140, 40, 40, 30);
    // Clears the recorded menu, so the check below cannot match a menu popped earlier.
    ForgetPoppedMenu();
    Press(50, 50, {}, Qt::RightButton);
    Release(50, 50, {}, Qt::RightButton);
    // A right click on an unselected object pops that object's menu. With only b selected, the
    // same click pops the panel's menu.
    EXPECT_EQ(LastPoppedMenu(), a->ObjectMenu);
    // Hiding the popup before going on keeps later events from going to the open menu.
    a->ObjectMenu->hide();
    H()->Select(b);
    Press(50, 50, {}, Qt::RightButton);
    Release(50, 50, {}, Qt::RightButton);
    EXPECT_EQ(LastPoppedMenu(), panel->PanelMenu);
    panel->PanelMenu->hide();
}

TEST_F(HandleTest, GridStepsAndSnapSwitch) {
    // A handle on no panel, with its defaults.
    TGHandle h;
    EXPECT_FALSE(h.SnapToGrid());
    h.SetGridX(4);
    EXPECT_EQ(h.GridX(), 4) << "setting a step activates it";
    h.SetSnapToGrid(false);
    // Switching snapping off makes GridX 1. Switching it back on restores the step of 4, and GridY
    // reports 8.
    EXPECT_EQ(h.GridX(), 1);
    h.SetSnapToGrid(true);
    EXPECT_EQ(h.GridX(), 4);
    EXPECT_EQ(h.GridY(), 8);
    EXPECT_EQ(h.SnapX(-3), 0) << "negative values snap toward zero";
    // SnapX rounds down to a multiple of the step: 7 gives 4, and -3 gives 0.
    EXPECT_EQ(h.SnapX(7), 4);
}

TEST_F(HandleTest, ZOrderCommands) {
    auto* a = AddBox(40, 40, 40, 30);
    auto* b = AddBox(60, 50, 40, 30);
    H()->Select(a);
    panel->BringToFrontCommand();
    // Bring to front moves a to the end of DesignObjects and keeps the selection. Send to back
    // moves b to the start and clears the selection.
    EXPECT_EQ(panel->DesignObjects().last(), a);
    EXPECT_EQ(Selected().size(), 1) << "Bring To Front keeps the selection";
    H()->ClearSelection();
    H()->Select(b);
    panel->SendToBackCommand();
    EXPECT_EQ(panel->DesignObjects().first(), b);
    EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(HandleTest, DoubleClickPopsTheObjectMenuAndCancelsTheBeginningDrag) {
    auto* a = AddBox(40, 40, 40, 30);
    Click(50, 50);
    ForgetPoppedMenu();
    // The double click lands on the already selected a.
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, At(50, 50));
    EXPECT_EQ(LastPoppedMenu(), a->ObjectMenu);
    a->ObjectMenu->hide();
    TickClock::Advance(300);
    // A move 300 ticks after the double click must not start a drag, and the box keeps its bounds.
    Move(70, 70);
    EXPECT_FALSE(H()->Dragging);
    Release(70, 70);
    QCoreApplication::processEvents();
    EXPECT_EQ(a->BoundsRect(), TRect::FromBounds(40, 40, 40, 30));
}

TEST_F(HandleTest, NoOutlineRemainsAfterADragOrANudge) {
    auto* a = AddBox(40, 40, 40, 30);
    Click(50, 50);
    SlowDrag(50, 50, 90, 80);
    // Makes sure the drag really moved the box, so a black XorImage means an outline was drawn and
    // then removed, not never drawn.
    ASSERT_NE(a->Left(), 40);
    QImage clean(panel->size(), QImage::Format_RGB32);
    // An all-black XorImage is what the panel holds when no outline is left on it.
    clean.fill(Qt::black);
    EXPECT_EQ(panel->XorImage(), clean);
    Key(Qt::Key_Right);
    EXPECT_EQ(panel->XorImage(), clean);
}
