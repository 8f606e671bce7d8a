// SuperShape surfaces on the panel: outline, shadow edge, clipped surfaces, gradient bands.
#include "SuperShapeTestSupport.h"

#include "toolkit/Numbers.h"

namespace {

using S = TSuperShape;

class SuperShapeSurface : public SuperShapeFixture {};

TEST_F(SuperShapeSurface, NewShapeIsAOnePixelBlackOutline) {
    TSuperShape* s = AddShape(40, 30, 25, 25);
    ASSERT_EQ(s->size(), QSize(25, 25));
    const QImage img = Grab(s);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(PixelAt(img, i, 0), clBlack) << i;
        EXPECT_EQ(PixelAt(img, i, 24), clBlack) << i;
        EXPECT_EQ(PixelAt(img, 0, i), clBlack) << i;
        EXPECT_EQ(PixelAt(img, 24, i), clBlack) << i;
    }
    // Inside, the white panel shows through the transparent surface.
    EXPECT_EQ(BoxOf(img.copy(1, 1, 23, 23), [](QRgb c) { return !IsWhite(c); }), QRect());
}

TEST_F(SuperShapeSurface, GradientUpRunsFromBlueAtTheTopToWhiteAtTheBottom) {
    TSuperShape* s = AddShape(20, 20, 120, 100);
    s->SetOutlineStyle(psClear);
    s->SetSurfaceType(S::stGradientFill);
    s->SetBackColor(clWhite);
    s->SetGradientToColor(clBlue);
    const QImage img = Grab(s);
    // Bands of 256 steps: row y holds band i with MulDiv(i, 100, 256) <= y, the later band
    // winning; band i has red and green MulDiv(i, 255, 255) = i. Band 0 and band 255 round
    // to no rows at all on a box of 100, so the ends are bands 1 and 254.
    EXPECT_EQ(PixelAt(img, 60, 0), 0xFF0101);
    EXPECT_EQ(PixelAt(img, 60, 99), 0xFFFEFE);
    for (int y : {0, 10, 37, 50, 83, 99}) {
        int band = 0;
        for (int i = 0; i < 256; ++i)
            if (num::MulDiv(i, 100, 256) <= y && y < num::MulDiv(i + 1, 100, 256)) band = i;
        EXPECT_EQ(PixelAt(img, 5, y), s->GradientBandColor(band)) << y;
        EXPECT_EQ(s->GradientBandColor(band), 0xFF0000 | band | (band << 8)) << y;
    }
    // The other directions.
    struct Case {
        S::TFillDirection dir;
        QPoint first, last; // where the back colour and the "to" colour show
    };
    const Case cases[] = {{S::gdDown, {60, 0}, {60, 99}},
                          {S::gdLeft, {119, 50}, {0, 50}},
                          {S::gdRight, {0, 50}, {119, 50}}};
    for (const Case& c : cases) {
        s->SetFillDirection(c.dir);
        const QImage g = Grab(s);
        const QRgb white = g.pixel(c.first), blue = g.pixel(c.last);
        EXPECT_GE(qRed(white), 253) << c.dir;
        EXPECT_EQ(qBlue(white), 255) << c.dir;
        EXPECT_LE(qRed(blue), 2) << c.dir;
        EXPECT_EQ(qBlue(blue), 255) << c.dir;
    }
}

TEST_F(SuperShapeSurface, GradientFollowsTheBoxAndItsColours) {
    TSuperShape* s = AddShape(20, 20, 60, 40);
    s->SetSurfaceType(S::stGradientFill);
    EXPECT_EQ(s->GradientBitmap().Width(), 60);
    s->SetBounds(20, 20, 90, 70);
    EXPECT_EQ(s->GradientBitmap().Width(), 90);
    EXPECT_EQ(s->GradientBitmap().Height(), 70);
    panel->SetZoom(1.5f);
    EXPECT_EQ(s->GradientBitmap().Height(), 105);
    // A system colour is resolved before the bands are made.
    s->SetGradientToColor(clWindowText);
    EXPECT_EQ(s->GradientBandColor(0), ColorToRGB(clWindowText));
    s->SetGradientToColor(clRed);
    EXPECT_EQ(s->GradientBandColor(0), clRed);
    EXPECT_EQ(s->GradientBandColor(255), clWhite);
    // Halfway from red to white: 0 + MulDiv(128, 255 - 0, 255) = 128 for green and blue.
    EXPECT_EQ(s->GradientBandColor(128), clRed | (128 << 8) | (128 << 16));
    s->SetFillDirection(S::gdDown); // from white: 255 + MulDiv(128, 0 - 255, 255) = 127
    EXPECT_EQ(s->GradientBandColor(128), clRed | (127 << 8) | (127 << 16));
}

TEST_F(SuperShapeSurface, SurfacesAreClippedToTheFigure) {
    struct Case {
        S::TGPShapeType shape;
        QPoint outside; // a pixel of the box outside the figure
    };
    const Case cases[] = {{S::gstEllipse, {2, 2}},      {S::gstRoundRect, {1, 1}},
                          {S::gstDiamond, {5, 5}},      {S::gstStar, {10, 40}},
                          {S::gstTriangleUp, {3, 3}},   {S::gstTriangleDown, {3, 75}},
                          {S::gstTriangleLeft, {3, 3}}, {S::gstTriangleRight, {115, 3}},
                          {S::gstPolyGon, {2, 2}}};
    TSuperShape* s = AddShape(10, 10, 120, 80);
    s->SetSurfaceType(S::stBrushPattern);
    s->SetBackColor(clRed);
    s->SetOutlineStyle(psClear);
    for (const Case& c : cases) {
        s->SetShape(c.shape);
        const QImage img = Grab(s);
        EXPECT_EQ(PixelAt(img, 60, 40), clRed) << c.shape;
        EXPECT_EQ(PixelAt(img, c.outside.x(), c.outside.y()), clWhite) << c.shape;
    }
    s->SetShape(S::gstRectangle);
    const QImage img = Grab(s);
    EXPECT_EQ(PixelAt(img, 0, 0), clRed);
    EXPECT_EQ(PixelAt(img, 119, 79), clRed);
}

TEST_F(SuperShapeSurface, EveryShadowHasAOnePixelBlackEdge) {
    TSuperShape* s = AddShape(10, 10, 120, 80);
    s->SetSurfaceType(S::stBrushPattern);
    s->SetBackColor(clYellow);
    s->SetOutlineStyle(psClear); // only the shadow draws black
    s->SetShadowDepth(8);
    s->SetShadowOrient(S::soLowerRight);
    s->SetShadowColor(clRed);
    for (int shape = S::gstRectangle; shape <= S::gstPolyGon; ++shape) {
        s->SetShape(static_cast<S::TGPShapeType>(shape));
        const QImage img = Grab(s);
        int red = 0, redTouchingWhite = 0, blackTouchingRed = 0;
        for (int y = 1; y < img.height() - 1; ++y)
            for (int x = 1; x < img.width() - 1; ++x) {
                const TColor c = PixelAt(img, x, y);
                const TColor around[] = {PixelAt(img, x - 1, y), PixelAt(img, x + 1, y),
                                         PixelAt(img, x, y - 1), PixelAt(img, x, y + 1)};
                auto touches = [&](TColor k) {
                    return std::find(std::begin(around), std::end(around), k) != std::end(around);
                };
                if (c == clRed) {
                    ++red;
                    if (touches(clWhite)) ++redTouchingWhite;
                }
                if (c == clBlack && touches(clRed)) ++blackTouchingRed;
            }
        EXPECT_GT(red, 20) << shape;
        EXPECT_EQ(redTouchingWhite, 0) << shape; // the shadow never meets the card unedged
        EXPECT_GT(blackTouchingRed, 8) << shape;
    }
    // One pixel thick: up from the bottom of a rectangle's shadow, one black row, then red.
    s->SetShape(S::gstRectangle);
    const QImage img = Grab(s);
    EXPECT_EQ(PixelAt(img, 100, 79), clBlack);
    EXPECT_EQ(PixelAt(img, 100, 78), clRed);
    EXPECT_EQ(PixelAt(img, 119, 50), clBlack);
    EXPECT_EQ(PixelAt(img, 118, 50), clRed);
}

TEST_F(SuperShapeSurface, TextureTilesAtItsOwnSizeAtEveryZoom) {
    QImage tile = Filled(8, 8, qRgb(255, 255, 255));
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    TBitmap texture;
    texture.SetImage(tile);
    TSuperShape* s = AddShape(10, 10, 60, 40);
    s->SetOutlineStyle(psClear);
    s->SetSurfaceType(S::stBrushImage);
    s->SetImage(&texture);
    panel->SetZoom(1.5f);
    const QImage img = Grab(s);
    ASSERT_EQ(img.size(), QSize(90, 60));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(PixelAt(img, x, y), x % 8 == 0 && y % 8 == 0 ? clRed : clWhite)
                << x << "," << y;
    // An empty texture draws no surface.
    s->SetImage(nullptr);
    EXPECT_EQ(s->Image().Width(), 0);
    EXPECT_EQ(BoxOf(Grab(s), [](QRgb c) { return !IsWhite(c); }), QRect());
}

TEST_F(SuperShapeSurface, SurfaceSettersAndTheirSideEffects) {
    TSuperShape* s = AddShape(10, 10, 60, 40);
    TBitmap texture;
    texture.SetImage(Filled(4, 4, qRgb(0, 128, 0)));
    s->SetSurfaceType(S::stBrushImage);
    s->SetImage(&texture);
    s->SetShadowOrient(S::soLowerRight);
    s->SetOutlineStyle(psClear);
    s->SetPattern(bsCross);
    // Away from the texture drops it; to transparent also drops the shadow and the clear pen.
    s->SetSurfaceType(S::stBrushPattern);
    EXPECT_TRUE(s->Image().Empty());
    EXPECT_EQ(s->SolidBitmap().Width(), 60);
    EXPECT_EQ(s->ShadowOrient(), S::soLowerRight);
    s->SetSurfaceType(S::stBrushTransparent);
    EXPECT_EQ(s->ShadowOrient(), S::soNone);
    EXPECT_EQ(s->Pattern(), bsClear);
    EXPECT_EQ(s->OutlineStyle(), psSolid);

    // ForeColor and Pattern are kept but change nothing that is drawn.
    s->SetSurfaceType(S::stBrushPattern);
    s->SetBackColor(clAqua);
    const QImage before = Grab(s);
    s->SetForeColor(clRed);
    s->SetPattern(bsDiagCross);
    EXPECT_EQ(s->ForeColor(), clRed);
    EXPECT_EQ(s->Pattern(), bsDiagCross);
    EXPECT_EQ(Grab(s), before);
    EXPECT_EQ(PixelAt(before, 30, 20), clAqua);
}

TEST_F(SuperShapeSurface, WideAndDashedOutlinesAndTheFigureInset) {
    TSuperShape* s = AddShape(10, 10, 60, 40);
    s->SetOutlineWidth(5);
    s->SetOutlineColor(clNavy);
    const QImage img = Grab(s);
    // The body is (2, 2, 56, 36): inset by half the pen at the top left and by the whole pen
    // less one at the bottom right, so the wide outline stays inside the box.
    for (int x : {0, 1, 2, 3, 4})
        EXPECT_EQ(PixelAt(img, x, 20), clNavy) << x;
    EXPECT_EQ(PixelAt(img, 5, 20), clWhite);
    EXPECT_EQ(BoxOf(img, [](QRgb c) { return !IsWhite(c); }), QRect(0, 0, 58, 38));
    // A dashed rounded outline leaves its gaps unpainted.
    s->SetOutlineWidth(1);
    s->SetOutlineStyle(psDash);
    s->SetShape(S::gstRoundRect);
    const QImage dashed = Grab(s);
    int ink = 0, gaps = 0;
    for (int x = 15; x < 45; ++x)
        (PixelAt(dashed, x, 0) == clNavy ? ink : gaps)++;
    EXPECT_GT(ink, 5);
    EXPECT_GT(gaps, 3);
    // A clear outline draws nothing at all.
    s->SetOutlineStyle(psClear);
    EXPECT_EQ(BoxOf(Grab(s), [](QRgb c) { return !IsWhite(c); }), QRect());
}

} // namespace
