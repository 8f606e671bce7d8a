// SuperShape geometry: body and shadow rectangles, vertices, corners and the setters' rules.
#include "SuperShapeTestSupport.h"

#include "toolkit/Numbers.h"

#include <cmath>

namespace {

using S = TSuperShape;

TSuperShape* Sized(S& s, int w, int h) {
    s.SetBounds(0, 0, w, h);
    return &s;
}

TEST(SuperShapeGeometry, BodyAndShadowRectangles) {
    struct Case {
        int w, h, outline;
        S::TGPShapeType shape;
        S::TShadowOrient orient;
        int depth;
        TRect body, shadow;
    };
    const Case cases[] = {
        {25, 25, 1, S::gstRectangle, S::soNone, 5, {0, 0, 25, 25}, {0, 0, 0, 0}},
        {25, 25, 3, S::gstRectangle, S::soNone, 5, {1, 1, 23, 23}, {0, 0, 0, 0}},
        {100, 60, 1, S::gstRectangle, S::soLowerRight, 5, {0, 0, 95, 55}, {5, 5, 100, 60}},
        {100, 60, 1, S::gstEllipse, S::soUpperRight, 5, {0, 5, 95, 60}, {5, 0, 100, 55}},
        {100, 60, 1, S::gstStar, S::soUpperLeft, 5, {5, 5, 100, 60}, {0, 0, 95, 55}},
        {100, 60, 1, S::gstRoundRect, S::soLowerLeft, 5, {5, 0, 100, 55}, {0, 5, 95, 60}},
        {100, 60, 4, S::gstRectangle, S::soLowerRight, 3, {2, 2, 94, 54}, {5, 5, 97, 57}},
        // The diamond's shadow moves sideways only and keeps the full height.
        {100, 60, 1, S::gstDiamond, S::soUpperLeft, 5, {5, 0, 100, 60}, {0, 0, 95, 60}},
        {100, 60, 1, S::gstDiamond, S::soLowerLeft, 5, {5, 0, 100, 60}, {0, 0, 95, 60}},
        {100, 60, 1, S::gstDiamond, S::soLowerRight, 5, {0, 0, 95, 60}, {5, 0, 100, 60}},
        {100, 60, 1, S::gstDiamond, S::soUpperRight, 5, {0, 0, 95, 60}, {5, 0, 100, 60}},
        {100, 60, 1, S::gstDiamond, S::soNone, 5, {0, 0, 100, 60}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        S s;
        Sized(s, c.w, c.h);
        s.SetOutlineWidth(c.outline);
        s.SetShape(c.shape);
        s.SetShadowOrient(c.orient);
        s.SetShadowDepth(c.depth);
        s.CalcShapeRects();
        const QString what =
            QStringLiteral("%1x%2 shape %3 orient %4").arg(c.w).arg(c.h).arg(c.shape).arg(c.orient);
        EXPECT_EQ(s.BodyRect, c.body) << what.toStdString();
        EXPECT_EQ(s.ShadowRect, c.shadow) << what.toStdString();
    }
}

TEST(SuperShapeGeometry, NewShapeAndItsStreamDefaults) {
    S s;
    EXPECT_EQ(s.Width(), 25);
    EXPECT_EQ(s.Height(), 25);
    EXPECT_EQ(s.Shape(), S::gstRectangle);
    EXPECT_EQ(s.Vectors(), 10);
    EXPECT_EQ(s.InVectorPercent(), 50);
    EXPECT_EQ(s.StartingAngle(), 90);
    EXPECT_EQ(s.RoundPerc(), 25);
    EXPECT_EQ(s.ShadowOrient(), S::soNone);
    EXPECT_EQ(s.ShadowDepth(), 5);
    EXPECT_EQ(s.OutlineWidth(), 1);
    EXPECT_EQ(s.SurfaceType(), S::stBrushTransparent);
    EXPECT_EQ(s.BackColor(), clWhite);
    EXPECT_EQ(s.GradientToColor(), clBlack);
    EXPECT_EQ(s.FillDirection(), S::gdUp);
    EXPECT_EQ(s.ShadowColor(), clBlack);
    EXPECT_EQ(s.OutlineColor(), clBlack);
    EXPECT_EQ(s.OutlineStyle(), psSolid);
    EXPECT_EQ(s.ForeColor(), clBlack);
    EXPECT_EQ(s.Pattern(), bsClear);
    EXPECT_TRUE(s.Image().Empty());
}

TEST(SuperShapeGeometry, SettersRefuseValuesOutOfRange) {
    struct Case {
        const char* what;
        std::function<void(S&, int)> set;
        std::function<int(const S&)> get;
        int value;
        bool taken;
    };
    auto vectors = [](S& s, int v) { s.SetVectors(v); };
    auto getVectors = [](const S& s) { return s.Vectors(); };
    auto percent = [](S& s, int v) { s.SetInVectorPercent(v); };
    auto getPercent = [](const S& s) { return s.InVectorPercent(); };
    auto angle = [](S& s, int v) { s.SetStartingAngle(v); };
    auto getAngle = [](const S& s) { return s.StartingAngle(); };
    auto round = [](S& s, int v) { s.SetRoundPerc(v); };
    auto getRound = [](const S& s) { return s.RoundPerc(); };
    auto outline = [](S& s, int v) { s.SetOutlineWidth(v); };
    auto getOutline = [](const S& s) { return s.OutlineWidth(); };
    const Case cases[] = {
        {"Vectors", vectors, getVectors, 2, false},  {"Vectors", vectors, getVectors, 3, true},
        {"Vectors", vectors, getVectors, 60, true},  {"Vectors", vectors, getVectors, 61, false},
        {"percent", percent, getPercent, -1, false}, {"percent", percent, getPercent, 0, true},
        {"percent", percent, getPercent, 100, true}, {"percent", percent, getPercent, 101, false},
        {"angle", angle, getAngle, -1, false},       {"angle", angle, getAngle, 0, true},
        {"angle", angle, getAngle, 359, true},       {"angle", angle, getAngle, 360, false},
        {"corner", round, getRound, 250, true},      {"corner", round, getRound, -7, true},
        {"outline", outline, getOutline, 37, true},
    };
    for (const Case& c : cases) {
        S s;
        const int before = c.get(s);
        c.set(s, c.value);
        EXPECT_EQ(c.get(s), c.taken ? c.value : before) << c.what << " " << c.value;
    }
}

TEST(SuperShapeGeometry, ChoosingTheStarMakesItOne) {
    S s;
    s.SetVectors(4);
    s.SetInVectorPercent(0);
    s.SetStartingAngle(45);
    s.SetShape(S::gstStar);
    EXPECT_EQ(s.Vectors(), 10);
    EXPECT_EQ(s.InVectorPercent(), 50);
    EXPECT_EQ(s.StartingAngle(), 90);

    // A star's own values stay once it is one; other shapes leave them alone.
    s.SetVectors(6);
    s.SetInVectorPercent(0);
    s.SetStartingAngle(30);
    s.SetShape(S::gstStar);
    EXPECT_EQ(s.Vectors(), 6);
    s.SetShape(S::gstPolyGon);
    EXPECT_EQ(s.InVectorPercent(), 0);
    EXPECT_EQ(s.StartingAngle(), 30);
    // Vectors of 12 or more is left as it is when the star is chosen again.
    s.SetVectors(12);
    s.SetShape(S::gstStar);
    EXPECT_EQ(s.Vectors(), 12);
    EXPECT_EQ(s.InVectorPercent(), 50);
    EXPECT_EQ(s.StartingAngle(), 90);
}

TEST(SuperShapeGeometry, ShadowDepthIsStuckWhileTheStoredOneIsTooDeep) {
    S s;
    Sized(s, 40, 40);
    s.SetShadowDepth(15);
    EXPECT_EQ(s.ShadowDepth(), 15);
    s.SetBounds(0, 0, 28, 40); // 15 > 28 div 2
    s.SetShadowDepth(3);
    EXPECT_EQ(s.ShadowDepth(), 15);
    s.SetBounds(0, 0, 40, 29); // 15 > 29 div 2 as well
    s.SetShadowDepth(3);
    EXPECT_EQ(s.ShadowDepth(), 15);
    s.SetBounds(0, 0, 30, 30); // 15 is half the box: allowed again
    s.SetShadowDepth(3);
    EXPECT_EQ(s.ShadowDepth(), 3);
}

TEST(SuperShapeGeometry, RoundedCornerInExtendedPrecision) {
    struct Case {
        int w, h, percent, corner;
    };
    // The larger side counts in both directions; 0.01 lies just below 0.01 in extended, so
    // 5 % of 100 truncates to 4 while 25 % stays 25.
    const Case cases[] = {{100, 40, 25, 25}, {100, 40, 5, 4},   {40, 100, 5, 4},
                          {100, 60, 10, 9},  {100, 60, 50, 50}, {200, 60, 30, 59}};
    for (const Case& c : cases) {
        S s;
        Sized(s, c.w, c.h);
        s.SetRoundPerc(c.percent);
        EXPECT_EQ(s.CornerSize(), c.corner) << c.percent << " % of " << std::max(c.w, c.h);
    }
}

TEST(SuperShapeGeometry, StarVertices) {
    S s;
    Sized(s, 100, 60);
    s.SetShape(S::gstStar);
    s.CalcShapeRects();
    // Centre (50, 30), outer radius min(50, 30) - 4 = 26, inner half of that.
    const QVector<QPoint> v = s.FigureVertices(false);
    ASSERT_EQ(v.size(), 10);
    EXPECT_EQ(v[0], QPoint(50, 4)); // straight above the centre
    EXPECT_EQ(v[4], QPoint(50 + num::Round(std::cos(54 * M_PI / 180) * 26.0),
                           30 + num::Round(std::sin(54 * M_PI / 180) * 26.0)));
    EXPECT_EQ(v[5], QPoint(50, 43)); // an inner vertex, straight below
    EXPECT_EQ(v[1], QPoint(50 + num::Round(std::cos(-54 * M_PI / 180) * 13.0),
                           30 + num::Round(std::sin(-54 * M_PI / 180) * 13.0)));
    EXPECT_GT(v[2].x(), v[0].x()); // clockwise on the screen
    // The buffer holds Vectors + 1 points; the last meets the first.
    EXPECT_EQ(s.StarPoints[10], s.StarPoints[0]);

    // An inward vector of 100 puts every inner vertex on the centre.
    s.SetInVectorPercent(100);
    for (int i = 1; i < 10; i += 2)
        EXPECT_EQ(s.FigureVertices(false)[i], QPoint(50, 30)) << i;
    // 0 gives a regular polygon: every vertex on the outer circle.
    s.SetInVectorPercent(0);
    for (const QPoint& p : s.FigureVertices(false))
        EXPECT_NEAR(std::hypot(p.x() - 50, p.y() - 30), 26.0, 0.75);
    // The extra offsets move every vertex.
    const QVector<QPoint> moved = s.FigureVertices(false, 7, -3);
    EXPECT_EQ(moved[3], s.FigureVertices(false)[3] + QPoint(7, -3));

    // An odd count ends on an inner vertex in the direction of vertex 0, an outer one.
    s.SetInVectorPercent(50);
    s.SetVectors(7);
    s.MakeStarPoints(s.BodyRect, 0, 0);
    EXPECT_EQ(s.StarPoints[0], QPoint(50, 4));
    EXPECT_EQ(s.StarPoints[7], QPoint(50, 17));
    EXPECT_EQ(s.FigureVertices(false).size(), 7);

    // A box too small for the inset mirrors the vertices through the centre; nothing fails.
    S tiny;
    Sized(tiny, 6, 6);
    tiny.SetShape(S::gstStar);
    tiny.CalcShapeRects();
    EXPECT_EQ(tiny.FigureVertices(false)[0], QPoint(3, 4)); // radius 3 - 4 = -1
}

TEST(SuperShapeGeometry, DiamondAndTriangleVertices) {
    struct Case {
        S::TGPShapeType shape;
        QVector<QPoint> body;
    };
    // A 41 x 31 box with the shadow lower right, depth 5: body (0, 0, 36, 26), w 36, h 26.
    const Case cases[] = {
        {S::gstTriangleLeft, {{35, 0}, {35, 25}, {0, 13}}},
        {S::gstTriangleRight, {{0, 0}, {35, 13}, {0, 25}}},
        {S::gstTriangleUp, {{18, 0}, {0, 25}, {35, 25}}},
        {S::gstTriangleDown, {{0, 0}, {18, 25}, {35, 0}}},
    };
    for (const Case& c : cases) {
        S s;
        Sized(s, 41, 31);
        s.SetShape(c.shape);
        s.SetShadowOrient(S::soLowerRight);
        s.CalcShapeRects();
        EXPECT_EQ(s.FigureVertices(false), c.body) << c.shape;
        QVector<QPoint> shadow = c.body;
        for (QPoint& p : shadow)
            p += QPoint(5, 5);
        EXPECT_EQ(s.FigureVertices(true), shadow) << c.shape;
    }
    S d;
    Sized(d, 41, 31);
    d.SetShape(S::gstDiamond);
    d.SetShadowOrient(S::soUpperLeft);
    d.CalcShapeRects(); // body (5, 0, 41, 31): w 36, h 31
    EXPECT_EQ(d.FigureVertices(false), (QVector<QPoint>{{23, 0}, {40, 15}, {23, 30}, {5, 15}}));
    EXPECT_EQ(d.FigureVertices(true), (QVector<QPoint>{{18, 0}, {35, 15}, {18, 30}, {0, 15}}));
    // Rectangles, rounded rectangles and ellipses have no vertex list.
    d.SetShape(S::gstEllipse);
    EXPECT_TRUE(d.FigureVertices(false).isEmpty());
}

} // namespace
