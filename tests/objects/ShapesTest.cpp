// Box shapes: corners, pen widths, menu and printing in hundredths of an inch.
#include "ObjectsTestSupport.h"
#include "objects/Glshapes.h"
#include "toolkit/Menus.h"

#include <QMenu>
#include <cmath>

namespace {

// Fixture for the box-shape tests: it places shapes on the panel, scans grabbed images for the
// first dark pixel along a row or column, and finds submenus of an object's menu by caption.
class Shapes : public ObjectsFixture {
protected:
    // Called with 0 before the base teardown because PrintsInInchesWithPenInHundredths sets the
    // screen resolution to 120 and 96 and leaves it at 96.
    void TearDown() override {
        OverrideScreenPixelsPerInch(0);
        ObjectsFixture::TearDown();
    }
    // The shape type is set before Place so that Loaded and the placement already see it;
    // MenuOffersRoundingOnlyToShapesRoundAtLoadTime shows that a later SetShape does not rebuild
    // the menu.
    TGLabelShapes* AddShape(TGLabelShapes::TShapeType shape, int l, int t, int w, int h) {
        auto* s = new TGLabelShapes(form.get());
        s->SetShape(shape);
        return Place(s, l, t, w, h);
    }
    // Returns the x of the leftmost dark pixel in row y, or -1 when the row has none; tests
    // compare it with where a rounded corner or an ellipse meets that row.
    static int FirstDarkInRow(const QImage& img, int y) {
        for (int x = 0; x < img.width(); ++x)
            if (IsDark(img.pixel(x, y))) return x;
        return -1;
    }
    // Column counterpart of FirstDarkInRow: the topmost dark pixel in column x, or -1.
    static int FirstDarkInColumn(const QImage& img, int x) {
        for (int y = 0; y < img.height(); ++y)
            if (IsDark(img.pixel(x, y))) return y;
        return -1;
    }
    // Yields null both when no action has the caption and when the action has no submenu, so
    // callers can stop with ASSERT_NE.
    static QMenu* SubMenu(QMenu* menu, const QString& caption) {
        QAction* a = FindMenuAction(menu, caption);
        return a ? a->menu() : nullptr;
    }
};

// Worked numbers for the 100 by 40 box: 25 % of 100 gives a 25-pixel corner, radius 12.5, so
// rowStart(12.5) = 12.5 - 12.5 * sqrt(1 - 0.8464) ≈ 7.6, the expected first dark x in row 0 and y
// in column 0.
TEST_F(Shapes, RoundRectCornersFollowTheLargerSideOnScreen) {
    // A quarter-circle corner of radius r meets the outer pixel row where its sagitta drops
    // below one pixel, at r - r * sqrt(1 - ((r - 1) / r)^2) from the corner.
    auto rowStart = [](double r) { return r - r * std::sqrt(1 - std::pow((r - 1) / r, 2)); };
    // 25 % of the larger side (100): corners 25 pixels across, in both directions.
    TGLabelShapes* s = AddShape(TGLabelShapes::stRoundRect, 20, 20, 100, 40);
    // Grab cuts the panel image to the object's bounds, so pixel (0, 0) is the box's own top-left
    // corner.
    QImage img = Grab(s);
    // Pixel (1, 1) lies in the empty area cut off by the rounded corner, so it must not be dark.
    EXPECT_FALSE(IsDark(img.pixel(1, 1)));
    EXPECT_NEAR(FirstDarkInRow(img, 0), rowStart(12.5), 1.0);
    EXPECT_NEAR(FirstDarkInColumn(img, 0), rowStart(12.5), 1.0);
    // Row 39 is the bottom row of the 40-pixel box; its corner is rounded too, so the outline
    // starts somewhere between 2 and 13 pixels in.
    EXPECT_GT(FirstDarkInRow(img, 39), 1);
    EXPECT_LE(FirstDarkInRow(img, 39), 13);
    // Doubling the percentage doubles the corner.
    s->SetRoundPerc(50);
    img = Grab(s);
    // At 50 % the radius is 25: rowStart(25) = 25 - 25 * sqrt(1 - 0.9216) = 25 - 7 = 18.
    EXPECT_NEAR(FirstDarkInRow(img, 0), rowStart(25), 1.0);
    // Rectangles and ellipses are the other two outlines.
    s->SetShape(TGLabelShapes::stRectangle);
    img = Grab(s);
    // A plain rectangle has square corners, so row 0 and column 0 are dark from their first pixel.
    EXPECT_EQ(FirstDarkInRow(img, 0), 0);
    EXPECT_EQ(FirstDarkInColumn(img, 0), 0);
    s->SetShape(TGLabelShapes::stCircle); // drawn as an ellipse: nothing forces equal sides
    img = Grab(s);
    // The 100 by 40 ellipse has half-axes 50 and 20; row 0 lies 19/20 of the way up from the
    // centre, so its outline starts at about 50 - 50 * sqrt(0.0975) ≈ 34.4.
    EXPECT_NEAR(FirstDarkInRow(img, 0), 50 - 50 * std::sqrt(1 - std::pow(19.0 / 20, 2)), 1.0);
    // Row 20 is the ellipse's centre row, where the outline reaches the left edge.
    EXPECT_EQ(FirstDarkInRow(img, 20), 0);
}

// The table follows width × zoom rounded to the nearest pixel: 3 × 1.3 = 3.9 gives 4, 2 × 1.3 =
// 2.6 gives 3, 1 × 1.5 = 1.5 gives 2 and 10 × 1.1 gives 11, while width 0 stays 0.
TEST_F(Shapes, PenWidthFollowsTheZoom) {
    struct Case {
        int width;
        float zoom;
        int expected;
    };
    const Case cases[] = {{1, 1.3f, 1}, {3, 1.3f, 4}, {2, 1.3f, 3},  {3, 1.0f, 3},
                          {1, 1.5f, 2}, {0, 1.3f, 0}, {10, 1.1f, 11}};
    for (const Case& c : cases) {
        // A shape with no owner that is never placed: only ZoomedPenWidth is tested on it.
        TGLabelShapes s;
        s.Pen()->SetWidth(c.width);
        s.ZoomFactor = c.zoom;
        EXPECT_EQ(s.ZoomedPenWidth(), c.expected) << c.width << " at " << c.zoom;
    }
    // On screen a 4-pixel pen at zoom 1.3 draws a 5-pixel outline, kept inside the box on
    // every side by the half-pen inset.
    TGLabelShapes* s = AddShape(TGLabelShapes::stRectangle, 20, 20, 60, 40);
    s->Pen()->SetWidth(4);
    s->ZoomFactor = 1.3f;
    const QImage img = Grab(s);
    // Counts the unbroken dark pixels from (x, y) moving by (dx, dy), and stops at the image edge
    // or at the first pixel that is not dark.
    auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (x >= 0 && y >= 0 && x < img.width() && y < img.height() && IsDark(img.pixel(x, y))) {
            ++n;
            x += dx;
            y += dy;
        }
        return n;
    };
    // Each run starts on one edge of the 60 by 40 box at its middle; exactly 5 on all four sides
    // means the outline is neither cut off nor drawn wider.
    EXPECT_EQ(run(0, 20, 1, 0), 5);
    EXPECT_EQ(run(59, 20, -1, 0), 5);
    EXPECT_EQ(run(30, 0, 0, 1), 5);
    EXPECT_EQ(run(30, 39, 0, -1), 5);
}

TEST_F(Shapes, PrintsInInchesWithPenInHundredths) {
    TGLabelShapes* s = AddShape(TGLabelShapes::stRoundRect, 48, 24, 100, 40);
    s->Pen()->SetColor(clRed);
    s->Brush()->SetColor(clYellow);
    struct Case {
        int ppi;
        int penWidth;
        int printedWidth;
    };
    // A negative width is hundredths of an inch; 1 pixel at 120 ppi is 0.83, truncated to 0:
    // the device's thinnest line.
    const Case cases[] = {{96, 1, -1}, {96, 3, -3}, {120, 1, 0}, {120, 10, -8}, {96, 10, -10}};
    for (const Case& c : cases) {
        OverrideScreenPixelsPerInch(c.ppi);
        s->Pen()->SetWidth(c.penWidth);
        TRecordingReport report;
        // The offsets 1.0 and 2.0 are in inches and are added to the object's position, as the
        // expected RoundRect arguments below show.
        s->PrintOnReport(report, 1.0, 2.0);
        const auto pens = report.Of(QStringLiteral("SetPen"));
        // Each print sets the pen exactly once, so pens[0] is this print's pen.
        ASSERT_EQ(pens.size(), 1u);
        EXPECT_EQ(pens[0].Width, c.printedWidth) << c.penWidth << " at " << c.ppi;
        EXPECT_EQ(pens[0].Color, clRed);
        EXPECT_EQ(pens[0].Mode, pmCopy);
    }
    OverrideScreenPixelsPerInch(96);
    TRecordingReport report;
    s->PrintOnReport(report, 1.0, 2.0);
    const auto brushes = report.Of(QStringLiteral("SetBrush"));
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0].Color, clYellow);
    EXPECT_EQ(brushes[0].Style, bsSolid);
    const auto rr = report.Of(QStringLiteral("RoundRect"));
    ASSERT_EQ(rr.size(), 1u);
    // Traced at 96 ppi: left 48/96 = 0.5 plus 1.0, top 24/96 = 0.25 plus 2.0, right edge (48 +
    // 100)/96, bottom edge (24 + 40)/96, and corners 25 % of the larger side, 25/96.
    const std::vector<double> expected{1.5,       2.25,     1.0 + 148 / 96.0, 2.0 + 64 / 96.0,
                                       25 / 96.0, 25 / 96.0};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(rr[0].Args[i], expected[i]);

    // A tall box rounds by its height; rectangles and ellipses print their own call.
    s->SetBounds(48, 24, 40, 100);
    // Cleared so that Of sees only the prints below; the next two prints add to the same list,
    // which is why Rectangle and Ellipse are each expected once.
    report.Calls.clear();
    s->PrintOnReport(report, 0, 0);
    EXPECT_DOUBLE_EQ(report.Of(QStringLiteral("RoundRect"))[0].Args[4], 25 / 96.0);
    s->SetShape(TGLabelShapes::stSquare);
    s->PrintOnReport(report, 0, 0);
    s->SetShape(TGLabelShapes::stEllipse);
    s->PrintOnReport(report, 0, 0);
    EXPECT_EQ(report.Of(QStringLiteral("Rectangle")).size(), 1u);
    ASSERT_EQ(report.Of(QStringLiteral("Ellipse")).size(), 1u);
    // With offset 0 the ellipse's bottom edge is 24 + 100 = 124 pixels, or 124/96 inches.
    EXPECT_DOUBLE_EQ(report.Of(QStringLiteral("Ellipse"))[0].Args[3], 124 / 96.0);
}

TEST_F(Shapes, MenuOffersRoundingOnlyToShapesRoundAtLoadTime) {
    TGLabelShapes* round = AddShape(TGLabelShapes::stRoundSquare, 10, 10, 50, 50);
    TGLabelShapes* ellipse = AddShape(TGLabelShapes::stEllipse, 100, 10, 50, 50);
    // The round square was placed as a rounded shape, so its menu has the rounding submenu.
    QMenu* rounding = SubMenu(round->ObjectMenu, QStringLiteral("Degree of Rounding"));
    ASSERT_NE(rounding, nullptr);
    QStringList captions;
    for (QAction* a : rounding->actions())
        captions << a->text();
    // Seven choices from 20 % to 80 % in steps of ten.
    EXPECT_EQ(captions, (QStringList{"20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %"}));
    changes = 0;
    // Index 3 is the "50 %" entry.
    rounding->actions()[3]->trigger();
    EXPECT_EQ(round->RoundPerc(), 50);
    // The fixture's changes counter takes one change notification for one menu choice.
    EXPECT_EQ(changes, 1);

    // A shape placed as an ellipse gets no rounding entry, and switching it to a rounded type
    // afterwards does not add one.
    EXPECT_EQ(FindMenuAction(ellipse->ObjectMenu, QStringLiteral("Degree of Rounding")), nullptr);
    ellipse->SetShape(TGLabelShapes::stRoundRect);
    EXPECT_EQ(FindMenuAction(ellipse->ObjectMenu, QStringLiteral("Degree of Rounding")), nullptr);

    // The shape's own entries follow the base's, in order.
    QStringList tail;
    // The last six actions are the shape's own entries, separators included.
    const QList<QAction*> all = ellipse->ObjectMenu->actions();
    for (qsizetype i = all.size() - 6; i < all.size(); ++i)
        tail << (all[i]->isSeparator() ? QStringLiteral("-") : all[i]->text());
    EXPECT_EQ(tail, (QStringList{"-", "Background Color", "Line Color", "Line Thickness", "-",
                                 "Transparent"}));
}

TEST_F(Shapes, ThicknessAndTransparentEntriesAndTheirMarks) {
    TGLabelShapes* s = AddShape(TGLabelShapes::stRectangle, 10, 10, 80, 50);
    QMenu* thickness = SubMenu(s->ObjectMenu, QStringLiteral("Line Thickness"));
    ASSERT_NE(thickness, nullptr);
    // Ten entries, from "1 Point" to "10 Point".
    ASSERT_EQ(thickness->actions().size(), 10);
    EXPECT_EQ(thickness->actions()[0]->text(), QStringLiteral("1 Point"));
    EXPECT_EQ(thickness->actions()[9]->text(), QStringLiteral("10 Point"));
    changes = 0;
    // Index 4 is "5 Point", which sets the pen width to 5.
    thickness->actions()[4]->trigger();
    EXPECT_EQ(s->Pen()->Width(), 5);
    EXPECT_EQ(changes, 1);
    // Emitting aboutToShow refreshes the check marks the way they are refreshed before the menu
    // opens; only the entry for the current width is checked.
    emit s->ObjectMenu->aboutToShow();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(thickness->actions()[i]->isChecked(), i == 4);

    QAction* transparent = FindMenuAction(s->ObjectMenu, QStringLiteral("Transparent"));
    // Each trigger toggles transparency: the first clears the brush, the second sets it back to
    // solid.
    transparent->trigger();
    EXPECT_TRUE(s->Transparent());
    EXPECT_EQ(s->Brush()->Style(), bsClear);
    EXPECT_EQ(changes, 1); // toggling raises no change notification
    emit s->ObjectMenu->aboutToShow();
    EXPECT_TRUE(transparent->isChecked());
    transparent->trigger();
    EXPECT_EQ(s->Brush()->Style(), bsSolid);
}

TEST_F(Shapes, BackgroundColorMakesATransparentShapeOpaque) {
    // Colour dialogs are answered in order from colorAnswers: std::nullopt serves the first
    // trigger as a cancelled dialog, and clBlue serves the second.
    ScriptedDialogs dialogs;
    TGLabelShapes* s = AddShape(TGLabelShapes::stRectangle, 10, 10, 80, 50);
    s->SetTransparent(true);
    EXPECT_EQ(PixelAt(Grab(s), 40, 25), clWhite); // the white panel shows through
    dialogs.colorAnswers = {std::nullopt, clBlue};
    QAction* background = FindMenuAction(s->ObjectMenu, QStringLiteral("Background Color"));
    changes = 0;
    background->trigger(); // cancelled: nothing changes
    EXPECT_TRUE(s->Transparent());
    EXPECT_EQ(changes, 0);
    background->trigger();
    EXPECT_FALSE(s->Transparent());
    EXPECT_EQ(s->Brush()->Color(), clBlue);
    EXPECT_EQ(s->Brush()->Style(), bsSolid);
    EXPECT_EQ(changes, 1);
    // The centre of the box now shows the new solid brush instead of the white panel.
    EXPECT_EQ(PixelAt(Grab(s), 40, 25), clBlue);

    dialogs.colorAnswers = {clRed};
    FindMenuAction(s->ObjectMenu, QStringLiteral("Line Color"))->trigger();
    EXPECT_EQ(s->Pen()->Color(), clRed);
    // Column 0 lies on the outline, so it takes the new line colour.
    EXPECT_EQ(PixelAt(Grab(s), 0, 25), clRed);
}

} // namespace
