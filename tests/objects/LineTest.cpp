// The line object: its four lines on screen and at zoom, printing in inches, menu and stretching.
#include "ObjectsTestSupport.h"
#include "objects/Glines.h"
#include "toolkit/Menus.h"

#include <QMenu>
#include <array>

namespace {

class LineTest : public ObjectsFixture {
protected:
    void TearDown() override {
        OverrideScreenPixelsPerInch(0);
        ObjectsFixture::TearDown();
    }
    TGLineShape* AddLine(TGLineShape::TLineStyle style, int width, int l, int t, int w, int h) {
        auto* line = new TGLineShape(form.get());
        line->SetLineStyle(style);
        line->Pen()->SetWidth(width);
        return Place(line, l, t, w, h);
    }
    static QMenu* SubMenu(QMenu* menu, const QString& caption) {
        QAction* a = FindMenuAction(menu, caption);
        return a ? a->menu() : nullptr;
    }
    // The dark rows of a column (or dark columns of a row) as first index and count.
    static std::pair<int, int> DarkRun(const QImage& img, int fixed, bool column) {
        const int n = column ? img.height() : img.width();
        int first = -1, count = 0;
        for (int i = 0; i < n; ++i) {
            if (!IsDark(column ? img.pixel(fixed, i) : img.pixel(i, fixed))) continue;
            if (first < 0) first = i;
            ++count;
        }
        return {first, count};
    }
};

TEST_F(LineTest, ThinLinesRunAlongTheirEdgeOrDiagonal) {
    struct Case {
        TGLineShape::TLineStyle style;
        QRect box; // the dark pixels
    };
    const Case cases[] = {{TGLineShape::stHorizontal, {0, 0, 60, 1}},
                          {TGLineShape::stVertical, {0, 0, 1, 30}},
                          {TGLineShape::stAngleSlopingDown, {0, 0, 60, 30}}};
    for (const Case& c : cases) {
        TGLineShape* line = AddLine(c.style, 1, 40, 40, 60, 30);
        EXPECT_EQ(BoxOf(Grab(line), IsDark), c.box) << c.style;
        delete line;
    }
    // The diagonals run corner to corner: column x is dark near row x * 30 / 60 going down and
    // (60 - x) * 30 / 60 going up; the opposite corners stay clear.
    TGLineShape* down = AddLine(TGLineShape::stAngleSlopingDown, 1, 40, 40, 60, 30);
    TGLineShape* up = AddLine(TGLineShape::stAngleSlopingUp, 1, 140, 40, 60, 30);
    const QImage d = Grab(down);
    const QImage u = Grab(up);
    // Column 0 of the rising line would hold only its end point (0, 30), which is left out.
    for (int x : {1, 10, 31, 45, 59}) {
        const auto [downRow, downCount] = DarkRun(d, x, true);
        EXPECT_NEAR(downRow, x / 2.0, 1.0) << x;
        EXPECT_LE(downCount, 2) << x;
        const auto [upRow, upCount] = DarkRun(u, x, true);
        EXPECT_NEAR(upRow, (60 - x) / 2.0, 1.0) << x;
        EXPECT_LE(upCount, 2) << x;
    }
    EXPECT_TRUE(IsDark(d.pixel(0, 0)));
    EXPECT_FALSE(IsDark(d.pixel(59, 0)));
    EXPECT_FALSE(IsDark(d.pixel(0, 29)));
    EXPECT_FALSE(IsDark(u.pixel(0, 0)));
    EXPECT_FALSE(IsDark(u.pixel(59, 29)));
    EXPECT_TRUE(IsDark(u.pixel(59, 0)) || IsDark(u.pixel(59, 1)));
}

TEST_F(LineTest, ThickStraightLinesAreInsetByHalfThePen) {
    // A 5-pixel pen: the horizontal line fills rows 0 to 4 over the whole width, the vertical
    // one columns 0 to 4 over the whole height.
    TGLineShape* h = AddLine(TGLineShape::stHorizontal, 5, 40, 40, 60, 30);
    TGLineShape* v = AddLine(TGLineShape::stVertical, 5, 140, 40, 60, 30);
    const QImage hi = Grab(h);
    EXPECT_EQ(DarkRun(hi, 30, true), std::make_pair(0, 5));
    EXPECT_EQ(DarkRun(hi, 2, false), std::make_pair(0, 60));
    const QImage vi = Grab(v);
    EXPECT_EQ(DarkRun(vi, 15, false), std::make_pair(0, 5));
    EXPECT_EQ(DarkRun(vi, 2, true), std::make_pair(0, 30));
}

TEST_F(LineTest, PenWidthFollowsTheZoomToNearestEven) {
    struct Case {
        int width;
        float zoom;
        int expected;
    };
    // round(4.5) = 4 and round(1.5) = 2: ties go to even. A 0 pen stays 0 on a line.
    const Case cases[] = {{3, 1.5f, 4}, {3, 1.3f, 4}, {1, 1.5f, 2}, {5, 1.5f, 8},
                          {1, 1.3f, 1}, {0, 1.3f, 0}, {3, 1.0f, 3}};
    for (const Case& c : cases) {
        TGLineShape line;
        line.Pen()->SetWidth(c.width);
        line.ZoomFactor = c.zoom;
        EXPECT_EQ(line.ZoomedPenWidth(), c.expected) << c.width << " at " << c.zoom;
    }

    // At zoom 1.3 a 3-point line is drawn 4 pixels wide in its zoomed box.
    TGLineShape* h = AddLine(TGLineShape::stHorizontal, 3, 20, 20, 60, 30);
    TGLineShape* v = AddLine(TGLineShape::stVertical, 3, 120, 20, 60, 30);
    TGLineShape* d = AddLine(TGLineShape::stAngleSlopingDown, 3, 20, 80, 60, 30);
    panel->SetZoom(1.3f);
    EXPECT_EQ(h->BoundsRect(), (TRect{26, 26, 26 + 78, 26 + 39}));
    // The canvas centres a wide pen on the pixel's middle, so an even width sits one pixel
    // lower (or further right) than an odd one; the line is 4 thick either way.
    const QImage hi = Grab(h);
    const auto [hRow, hCount] = DarkRun(hi, 39, true);
    EXPECT_EQ(hCount, 4);
    EXPECT_LE(hRow, 1);
    EXPECT_GE(DarkRun(hi, hRow + 1, false).second, 77);
    const QImage vi = Grab(v);
    const auto [vCol, vCount] = DarkRun(vi, 20, false);
    EXPECT_EQ(vCount, 4);
    EXPECT_LE(vCol, 1);
    EXPECT_GE(DarkRun(vi, vCol + 1, true).second, 38);
    // The diagonal keeps to the zoomed box's diagonal, about 4 pixels thick across a column.
    const QImage di = Grab(d);
    const auto [row, count] = DarkRun(di, 39, true);
    EXPECT_NEAR(row + count / 2.0, 19.5, 1.5);
    EXPECT_GE(count, 4);
    EXPECT_LE(count, 6);
}

TEST_F(LineTest, PrintsEachStyleInInchesWithPenInHundredths) {
    const double X = 1.0, Y = 2.0;
    // Box 96 x 48 at (48, 24), pen 2: half a pen (1 pixel) lower on paper, no inset sideways.
    const double X1 = 1.5, X2 = 2.5, Y1 = 2.0 + 25 / 96.0, Y2 = 2.0 + 73 / 96.0;
    struct Case {
        TGLineShape::TLineStyle style;
        std::vector<double> moveTo, lineTo;
    };
    const Case cases[] = {{TGLineShape::stHorizontal, {X1, Y1}, {X2, Y1}},
                          {TGLineShape::stVertical, {X1, Y1}, {X1, Y2}},
                          {TGLineShape::stAngleSlopingUp, {X1, Y2}, {X2, Y1}},
                          {TGLineShape::stAngleSlopingDown, {X1, Y1}, {X2, Y2}}};
    TGLineShape* line = AddLine(TGLineShape::stHorizontal, 2, 48, 24, 96, 48);
    line->Pen()->SetColor(clRed);
    line->Pen()->SetStyle(psDot);
    line->Pen()->SetMode(pmXor);
    OverrideScreenPixelsPerInch(96);
    for (const Case& c : cases) {
        line->SetLineStyle(c.style);
        TRecordingReport report;
        line->PrintOnReport(report, X, Y);
        ASSERT_EQ(report.Calls.size(), 3u) << c.style;
        EXPECT_EQ(report.Calls[0].Op, QStringLiteral("SetPen"));
        EXPECT_EQ(report.Calls[1].Op, QStringLiteral("MoveTo"));
        EXPECT_EQ(report.Calls[2].Op, QStringLiteral("LineTo"));
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(report.Calls[1].Args[i], c.moveTo[i]) << c.style << " " << i;
            EXPECT_DOUBLE_EQ(report.Calls[2].Args[i], c.lineTo[i]) << c.style << " " << i;
        }
    }
    // The pen is 2 hundredths of an inch at any screen resolution, always copied onto paper.
    for (int ppi : {96, 120}) {
        OverrideScreenPixelsPerInch(ppi);
        TRecordingReport report;
        line->PrintOnReport(report, X, Y);
        const auto pens = report.Of(QStringLiteral("SetPen"));
        ASSERT_EQ(pens.size(), 1u);
        EXPECT_EQ(pens[0].Width, -2) << ppi;
        EXPECT_EQ(pens[0].Color, clRed);
        EXPECT_EQ(pens[0].Style, psDot);
        EXPECT_EQ(pens[0].Mode, pmCopy);
    }
    // At 120 pixels per inch the same pixels are fewer inches.
    TRecordingReport report;
    line->SetLineStyle(TGLineShape::stVertical);
    line->PrintOnReport(report, 0, 0);
    EXPECT_DOUBLE_EQ(report.Of(QStringLiteral("LineTo"))[0].Args[1], 73 / 120.0);
}

TEST_F(LineTest, MenuEntriesAndTheirCheckMarks) {
    TGLineShape* line = AddLine(TGLineShape::stHorizontal, 1, 20, 20, 80, 40);
    QStringList tail;
    const QList<QAction*> all = line->ObjectMenu->actions();
    for (qsizetype i = all.size() - 6; i < all.size(); ++i)
        tail << (all[i]->isSeparator() ? QStringLiteral("-") : all[i]->text());
    EXPECT_EQ(tail,
              (QStringList{"-", "Style", "Color", "Line Thickness", "-", "Stretch To Edges"}));

    QMenu* style = SubMenu(line->ObjectMenu, QStringLiteral("Style"));
    ASSERT_NE(style, nullptr);
    QStringList captions;
    for (QAction* a : style->actions())
        captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{"Horizontal", "Vertical", "Angled Sloping Up", "Angled Sloping Down"}));
    // Each style entry sets its style inside the same box, with one change notification.
    const std::array<TGLineShape::TLineStyle, 4> order = {
        TGLineShape::stHorizontal, TGLineShape::stVertical, TGLineShape::stAngleSlopingUp,
        TGLineShape::stAngleSlopingDown};
    for (int i : {2, 1, 3, 0}) {
        changes = 0;
        style->actions()[i]->trigger();
        EXPECT_EQ(line->LineStyle(), order[i]);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(line->BoundsRect(), (TRect{20, 20, 100, 60}));
        emit line->ObjectMenu->aboutToShow();
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(style->actions()[j]->isChecked(), j == i) << i << " " << j;
    }

    QMenu* thickness = SubMenu(line->ObjectMenu, QStringLiteral("Line Thickness"));
    ASSERT_NE(thickness, nullptr);
    ASSERT_EQ(thickness->actions().size(), 10);
    EXPECT_EQ(thickness->actions()[0]->text(), QStringLiteral("1 Point"));
    EXPECT_EQ(thickness->actions()[9]->text(), QStringLiteral("10 Point"));
    changes = 0;
    thickness->actions()[6]->trigger();
    EXPECT_EQ(line->Pen()->Width(), 7);
    EXPECT_EQ(changes, 1);
    emit line->ObjectMenu->aboutToShow();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(thickness->actions()[i]->isChecked(), i == 6);
}

TEST_F(LineTest, ColorEntryPresetsThePenColourAndCancelKeepsIt) {
    // Remembers the colour each dialog opens with.
    struct PresetDialogs : ScriptedDialogs {
        std::vector<TColor> colorPresets;
        bool ChooseColor(TColor& color) override {
            colorPresets.push_back(color);
            return ScriptedDialogs::ChooseColor(color);
        }
    } dialogs;
    TGLineShape* line = AddLine(TGLineShape::stHorizontal, 3, 20, 20, 80, 40);
    line->Pen()->SetColor(clGreen);
    dialogs.colorAnswers = {std::nullopt, clRed};
    QAction* color = FindMenuAction(line->ObjectMenu, QStringLiteral("Color"));
    ASSERT_NE(color, nullptr);
    changes = 0;
    color->trigger();
    EXPECT_EQ(line->Pen()->Color(), clGreen);
    EXPECT_EQ(changes, 0);
    color->trigger();
    EXPECT_EQ(line->Pen()->Color(), clRed);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(PixelAt(Grab(line), 40, 1), clRed);
    ASSERT_EQ(dialogs.colorPresets.size(), 2u);
    EXPECT_EQ(dialogs.colorPresets[0], clGreen);
}

TEST_F(LineTest, StretchToEdgesSpansThePanelForStraightLinesOnly) {
    TGLineShape* h = AddLine(TGLineShape::stHorizontal, 1, 40, 30, 60, 20);
    TGLineShape* v = AddLine(TGLineShape::stVertical, 1, 150, 50, 20, 60);
    TGLineShape* d = AddLine(TGLineShape::stAngleSlopingUp, 1, 200, 100, 40, 40);
    panel->SetZoom(1.3f);
    const TRect vBefore = v->BoundsRect();
    const TRect dBefore = d->BoundsRect();
    auto stretch = [](TGLineShape* line) {
        FindMenuAction(line->ObjectMenu, QStringLiteral("Stretch To Edges"))->trigger();
    };
    changes = 0;
    stretch(h);
    EXPECT_EQ(h->Left(), 0);
    EXPECT_EQ(h->Width(), panel->Width());
    EXPECT_EQ(panel->Width(), 437); // 336 at 130 %
    EXPECT_EQ(h->Top(), 39);
    EXPECT_GT(changes, 0);
    stretch(v);
    EXPECT_EQ(v->BoundsRect(), (TRect{vBefore.Left, 0, vBefore.Right, panel->Height()}));
    changes = 0;
    stretch(d);
    EXPECT_EQ(d->BoundsRect(), dBefore);
    EXPECT_EQ(changes, 0);
}

} // namespace
