// The design panel: painting, bands, placement, zoom and the panel's own commands.
#include "DesignFixture.h"
#include "support/TestSupport.h"
#include "toolkit/Menus.h"

#include <QFile>
#include <QTemporaryDir>

using PanelTest = DesignFixture;

TEST_F(PanelTest, GridDotsLieOnTheFourPixelLatticeInsideTheCard) {
    panel->SetDrawOutline(true);
    // Both grid sizes must draw dots at the same spacing: every x divisible by 4 on rows where y
    // mod 4 is 2. The card is 336 by 192, so the interior runs from 1 to 334 across and from 1 to
    // 190 down.
    for (TGridSize size : {gs4x4, gs8x8}) {
        panel->SetGridSize(size);
        panel->SetShowGrid(true);
        const QImage img = panel->grab().toImage();
        for (int y = 1; y < 191; ++y)
            for (int x = 1; x < 335; ++x) {
                const bool dot = x % 4 == 0 && y % 4 == 2;
                // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
                ASSERT_EQ(PixelAt(img, x, y), dot ? clGreen : clWhite) << x << "," << y;
            }
        // The outline stays black where a dot falls on it.
        EXPECT_EQ(PixelAt(img, 0, 2), clBlack);
        EXPECT_EQ(PixelAt(img, 4, 0), clBlack);
        EXPECT_EQ(PixelAt(img, 335, 6), clBlack);
    }
}

TEST_F(PanelTest, RoundedCardClipsTheGridAndOutlinesTheCorners) {
    panel->SetShape(lsRoundRect);
    panel->SetDrawOutline(true);
    panel->SetShowGrid(true);
    const QImage img = panel->grab().toImage();
    // (0,2) lies outside the rounded corner. (0,96) sits on the straight left edge, and (100,98)
    // is a lattice point inside the card.
    EXPECT_EQ(PixelAt(img, 0, 2), clWhite) << "outside the rounded corner nothing is drawn";
    EXPECT_EQ(PixelAt(img, 0, 96), clBlack);
    EXPECT_EQ(PixelAt(img, 100, 98), clGreen);
}

TEST_F(PanelTest, OutlineOffLeavesAWhiteCard) {
    const QImage img = panel->grab().toImage();
    EXPECT_EQ(PixelAt(img, 0, 0), clWhite);
    EXPECT_EQ(PixelAt(img, 335, 191), clWhite);
}

TEST_F(PanelTest, ColorPictureIsStretchedOverTheCard) {
    QTemporaryDir dir;
    // A 2-by-1 bitmap stretched to 336 by 192 turns its left pixel into the left half of the card
    // and its right pixel into the right half.
    TBitmap bmp(2, 1);
    bmp.Canvas().SetPixel(0, 0, clBlue);
    bmp.Canvas().SetPixel(1, 0, clYellow);
    const QString file = dir.filePath("art.BMP");
    bmp.SaveToFile(file);
    panel->LoadColorPicture(file);
    QImage img = panel->grab().toImage();
    EXPECT_EQ(PixelAt(img, 10, 100), clBlue);
    EXPECT_EQ(PixelAt(img, 300, 10), clYellow);
    panel->ClearColorPicture();
    img = panel->grab().toImage();
    EXPECT_EQ(PixelAt(img, 10, 100), clWhite);
}

TEST_F(PanelTest, BandTwiceLeavesEveryPixelAsItWas) {
    AddBox(40, 40, 60, 30);
    panel->SetShowGrid(true);
    const QImage before = panel->grab().toImage();
    // The band crosses both the box and the grid. Drawing it a second time must restore every
    // pixel, so the band drawing must undo itself exactly.
    panel->DrawBand({30, 20, 120, 90});
    const QImage once = panel->grab().toImage();
    EXPECT_NE(once, before);
    panel->DrawBand({30, 20, 120, 90});
    EXPECT_EQ(panel->grab().toImage(), before);
}

TEST_F(PanelTest, BandIsNormalisedWhicheverWayItIsDragged) {
    Drag(200, 150, 50, 40);
    const TRect upLeft = panel->BandRect;
    Drag(50, 40, 200, 150);
    // Dragging up and left gives the same normalised rectangle as dragging down and right.
    EXPECT_EQ(upLeft, (TRect{50, 40, 200, 150}));
    EXPECT_EQ(panel->BandRect, upLeft);
    EXPECT_FALSE(panel->Banding);
    EXPECT_EQ(panel->XorImage(), [&] {
        QImage clean(panel->size(), QImage::Format_RGB32);
        clean.fill(Qt::black);
        return clean;
    }()) << "releasing the band wipes it";
}

TEST_F(PanelTest, PlaceNewObjectNamesSizesAndNotifies) {
    // A requested 3-by-4 box comes out 10 by 15, while the 40-by-30 one keeps its size. Names
    // count up from Special1 in placement order.
    auto* a = AddBox(10, 20, 3, 4);
    auto* b = AddBox(50, 60, 40, 30);
    EXPECT_EQ(a->Name(), "Special1");
    EXPECT_EQ(b->Name(), "Special2");
    EXPECT_EQ(a->BoundsRect(), TRect::FromBounds(10, 20, 10, 15));
    EXPECT_EQ(b->BoundsRect(), TRect::FromBounds(50, 60, 40, 30));
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(a->OnMouseDown && a->OnMouseMove && a->OnMouseUp && a->OnDblClick);
}

TEST_F(PanelTest, UniqueNameSkipsTakenNamesAndGivesUpAfterAThousand) {
    for (int n = 1; n <= 1000; ++n) {
        auto* c = new TComponent(form.get());
        c->SetName(QStringLiteral("special%1").arg(n)); // names compare without case
        if (n == 3) {
            // With special1 to special3 taken in lowercase, the next free name is Special4.
            EXPECT_EQ(panel->UniqueName("Special"), "Special4");
        }
    }
    // Once Special1 to Special1000 are all taken, an empty name is returned.
    EXPECT_EQ(panel->UniqueName("Special"), "");
}

TEST_F(PanelTest, FirstBoundsChangeOnlyRecordsThenMovesNotify) {
    auto* o = new TBoxObject(form.get());
    o->SetParentControl(panel);
    changes = 0;
    // The first SetBounds on an object only records SavedBounds. Only a later change of position
    // raises a change, and setting the same box again raises none.
    o->SetBounds(5, 5, 20, 20);
    EXPECT_EQ(o->SavedBounds, TRect::FromBounds(5, 5, 20, 20));
    EXPECT_EQ(changes, 0);
    o->SetBounds(6, 5, 20, 20);
    EXPECT_EQ(changes, 1);
    o->SetBounds(6, 5, 20, 20);
    EXPECT_EQ(changes, 1);
}

struct ZoomCase {
    float start;
    int width;
    std::vector<float> zooms;
    // widths[i] is the width expected after zooms[i] is applied.
    std::vector<int> widths; // after each step
};

TEST_F(PanelTest, ZoomRescalesWithASinglePrecisionRatioAndTiesToEven) {
    const std::vector<ZoomCase> cases = {
        {1.0f, 15, {1.1f}, {17}},          // 1.1f is a hair above 1.1: 16.5000004 rounds up
        {1.0f, 33, {1.5f}, {50}},          // exact tie 49.5 goes to the even 50
        {1.0f, 31, {1.5f}, {46}},          // exact tie 46.5 goes to the even 46
        {1.1f, 27, {1.0f, 1.1f}, {25, 28}}, // an odd width comes back one pixel off
        {1.0f, 10, {1.3f, 1.3f}, {13, 13}}, // the same zoom twice changes nothing
    };
    for (const ZoomCase& c : cases) {
        auto* o = new TBoxObject(form.get());
        o->SetParentControl(panel);
        o->SetBounds(0, 0, c.width, 20);
        // The starting zoom is set directly, without rescaling the width. Worked example: 27 at
        // 1.1 going to 1.0 gives 24.545, rounded to 25. Back to 1.1 gives 27.5, a tie that goes to
        // the even 28.
        o->ZoomFactor = c.start;
        for (size_t i = 0; i < c.zooms.size(); ++i) {
            o->ZoomTo(c.zooms[i]);
            EXPECT_EQ(o->Width(), c.widths[i]) << c.width << " step " << i;
            EXPECT_FLOAT_EQ(o->ZoomFactor, c.zooms[i]);
        }
        // Each case object is deleted so the cases do not pile up on the panel.
        delete o;
    }
}

TEST_F(PanelTest, PanelZoomStepsAccumulateTheirRounding) {
    for (float z : {1.1f, 1.2f, 1.3f, 1.4f, 1.5f}) panel->SetZoom(z);
    // Each step rescales the already rounded width by the ratio of new to old zoom, so the
    // rounding errors add up.
    EXPECT_EQ(panel->Width(), 506); // step by step; 504 directly
    panel->SetZoom(1.0f);
    // Returning to 1.0 does not undo the drift, so the size is reset to 336 by 192. 192 times 1.3
    // is 249.6, which rounds to 250.
    panel->SetBounds(0, 0, 336, 192);
    panel->SetZoom(1.3f);
    EXPECT_EQ(panel->Height(), 250); // 249.6
}

TEST_F(PanelTest, ZoomScalesThePanelAndRaisesNoChange) {
    auto* o = AddBox(10, 10, 40, 20);
    changes = 0;
    panel->SetZoom(1.5f);
    EXPECT_EQ(panel->Width(), 504);
    EXPECT_EQ(panel->Height(), 288);
    EXPECT_EQ(o->BoundsRect(), TRect::FromBounds(15, 15, 60, 30));
    EXPECT_FLOAT_EQ(o->ZoomFactor, 1.5f);
    panel->SetZoom(1.5f);
    EXPECT_EQ(panel->Width(), 504);
    panel->SetZoom(1.0f);
    EXPECT_EQ(panel->Width(), 336);
    // Zooming in, zooming again to the same factor and zooming back raise no change notification.
    EXPECT_EQ(changes, 0);
}

TEST_F(PanelTest, SaveObjectsWritesZoomOneGeometryAndKeepsTheZoom) {
    auto* o = AddBox(10, 10, 40, 20);
    panel->SetZoom(1.3f);
    TRect written;
    panel->SaveObjects([&](const QList<TGGraphicControl*>& objects) {
        ASSERT_EQ(objects.size(), 1);
        written = objects[0]->BoundsRect();
    });
    // The callback sees the object at its zoom-one box. After the call, the object is back at 1.3,
    // so its width is 40 times 1.3 = 52.
    EXPECT_EQ(written, TRect::FromBounds(10, 10, 40, 20));
    EXPECT_FLOAT_EQ(panel->ZoomFactor, 1.3f);
    EXPECT_EQ(o->Width(), 52);
}

TEST_F(PanelTest, ClearCardAndDiscardStrayObjects) {
    AddBox(10, 10, 40, 20);
    auto* keep = AddBox(100, 100, 40, 20);
    auto* low = AddBox(10, 185, 40, 20);   // top > 192 - 10
    auto* right = AddBox(330, 10, 40, 20); // left > 336 - 10
    Q_UNUSED(low);
    Q_UNUSED(right);
    panel->SelectionHandle->Select(keep);
    // Objects lying too far down or right are deleted. The selection is also emptied, even though
    // the selected object is kept.
    panel->DiscardStrayObjects();
    EXPECT_EQ(panel->DesignObjects().size(), 2);
    EXPECT_EQ(panel->SelectionHandle->SelectedCount(), 0);
    panel->ClearCard();
    EXPECT_TRUE(panel->DesignObjects().isEmpty());
}

TEST_F(PanelTest, RightClickOnEmptyPanelShowsThePanelMenu) {
    ForgetPoppedMenu();
    Press(100, 100, {}, Qt::RightButton);
    Release(100, 100, {}, Qt::RightButton);
    EXPECT_EQ(LastPoppedMenu(), panel->PanelMenu);
    // With nothing selected, Delete is disabled.
    EXPECT_FALSE(FindMenuAction(panel->PanelMenu, "Delete")->isEnabled());
    // The commands on every object are disabled while the card has none.
    const char* everyObject[] = {"Lock All", "Unlock All", "Mark All Selectable",
                                 "Mark All Unselectable", "Select All"};
    for (const char* c : everyObject)
        EXPECT_FALSE(FindMenuAction(panel->PanelMenu, c)->isEnabled()) << c;
    panel->PanelMenu->hide();
    AddBox(10, 10, 40, 20);
    // The menu is popped again after adding an object, because the test expects the entries'
    // enabled state to follow the current card.
    PopupMenuAt(panel->PanelMenu, QPoint(0, 0));
    for (const char* c : everyObject)
        EXPECT_TRUE(FindMenuAction(panel->PanelMenu, c)->isEnabled()) << c;
    panel->PanelMenu->hide();
}

TEST_F(PanelTest, ObjectMenuEntriesInOrder) {
    auto* o = AddBox(10, 10, 40, 20);
    QStringList captions;
    for (QAction* a : o->ObjectMenu->actions()) captions << (a->isSeparator() ? "-" : a->text());
    // Delete is the fifth entry. The delete test triggers it by position.
    EXPECT_EQ(captions, (QStringList{"Bring To Front", "Send To Back", "Cut", "Copy", "Delete",
                                     "Clone", "-", "Locked", "Unselectable", "-",
                                     "Center Vertically", "Center Horizontally"}));
}

TEST_F(PanelTest, LockAllLeavesTheLockedCheckMarkAlone) {
    auto* o = AddBox(10, 10, 40, 20);
    panel->LockAll(true);
    EXPECT_TRUE(o->Locked);
    // LockAll sets Locked without checking the Locked menu item. Triggering the item then turns
    // Locked off, and the item stays unchecked.
    EXPECT_FALSE(o->LockedItem->isChecked());
    o->LockedItem->trigger();
    EXPECT_FALSE(o->Locked);
    EXPECT_FALSE(o->LockedItem->isChecked());
}

TEST_F(PanelTest, CenteringUsesTruncatingHalves) {
    auto* o = AddBox(3, 3, 41, 21);
    o->CenterVertically();
    o->CenterHorizontally();
    // Worked example: the card centre is 168,96 and the halves of 41 and 21 truncate to 20 and 10,
    // giving left 148 and top 86.
    EXPECT_EQ(o->Top(), 96 - 10);
    EXPECT_EQ(o->Left(), 168 - 20);
}

TEST_F(PanelTest, DeleteKeyAndObjectDeleteRemoveTheWholeSelection) {
    auto* a = AddBox(10, 10, 40, 20);
    auto* b = AddBox(100, 10, 40, 20);
    AddBox(200, 10, 40, 20);
    panel->SelectionHandle->Select(a);
    panel->SelectionHandle->Select(b);
    changes = 0;
    // Delete on one member removes every selected object, leaving only the third box.
    a->ObjectMenu->actions()[4]->trigger(); // "Delete" on a member of a larger selection
    EXPECT_EQ(panel->DesignObjects().size(), 1);
    EXPECT_EQ(changes, 3); // the object's own notification, then one per freed object
}

TEST_F(PanelTest, AlignRightMovesEveryRightEdgeToTheRightmost) {
    auto* a = AddBox(50, 10, 50, 20);  // right 100
    auto* b = AddBox(100, 40, 50, 20); // right 150
    auto* c = AddBox(60, 70, 60, 20);  // right 120
    for (auto* o : {a, b, c}) panel->SelectionHandle->Select(o);
    // The rightmost edge among the selection is 150, from b. Every box keeps its width and moves
    // so its right edge lands there.
    panel->AlignRight();
    for (auto* o : {a, b, c}) EXPECT_EQ(o->Left() + o->Width(), 150);
}

TEST_F(PanelTest, SelectAllSkipsUnselectableObjects) {
    AddBox(10, 10, 40, 20);
    AddBox(100, 10, 40, 20);
    panel->SelectAll();
    EXPECT_EQ(panel->SelectionHandle->SelectedCount(), 2);
    panel->MarkAllUnselectable(true);
    // Marking every object unselectable also empties the current selection, and SelectAll then
    // selects nothing.
    EXPECT_EQ(panel->SelectionHandle->SelectedCount(), 0);
    panel->SelectAll();
    EXPECT_EQ(panel->SelectionHandle->SelectedCount(), 0);
}

TEST_F(PanelTest, FontCommandAppliesTheChosenFontToTheSelection) {
    struct TFontTaker : TBoxObject {
        using TBoxObject::TBoxObject;
        QString applied;
        // Records only the name of the font handed to the object, so the test can see what
        // FontCommand applied.
        void ApplyFont(const TFont& f) override { applied = f.Name(); }
    };
    auto* o = new TFontTaker(form.get());
    o->Loaded();
    panel->PlaceNewObject(o, {10, 10, 50, 40});
    panel->SelectionHandle->Select(o);
    ScriptedDialogs dialogs;
    // The scripted dialog answer sets the font name and returns true, so the command goes on and
    // applies that font.
    dialogs.fontAnswers.push_back([](TFont& f) {
        f.SetName("Liberation Serif");
        return true;
    });
    panel->FontCommand();
    EXPECT_EQ(o->applied, "Liberation Serif");
}

TEST(DesignObject, TrimBlanksKeepsInnerBlanks) {
    EXPECT_EQ(TGGraphicControl::TrimBlanks("  ab c  "), "ab c");
    EXPECT_EQ(TGGraphicControl::TrimBlanks("    "), "");
    // Only spaces are trimmed: the leading tab stays.
    EXPECT_EQ(TGGraphicControl::TrimBlanks("\tx "), "\tx");
}
