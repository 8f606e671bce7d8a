// Pixel conventions of TCanvas.
#include "support/TestSupport.h"
#include "toolkit/Canvas.h"
#include "toolkit/Pictures.h"
#include "toolkit/SymbolFonts.h"

#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Format_RGB32 has no alpha channel, so every pixel compared below is an opaque colour on a white
// ground.
QImage White(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Pixels of one colour in the image, as "x,y" strings.
QSet<QPoint> PixelsOf(const QImage& img, TColor c) {
    // Scans every pixel row by row. Returning a set lets tests compare exact shapes, whatever the
    // order the pixels were found in.
    QSet<QPoint> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (PixelAt(img, x, y) == c) out.insert(QPoint(x, y));
    return out;
}

} // namespace

// Rectangle(2, 3, 10, 8) outlines columns 2 to 9 and rows 3 to 7. The right and bottom coordinates
// lie one past the last pixel drawn, which gives an 8-by-5 ring.
TEST(Canvas, RectangleOutlinesRightAndBottomExclusive) {
    QImage img = White(20, 20);
    {
        TCanvas c(&img);
        c.Brush().SetStyle(bsClear);
        c.Rectangle(2, 3, 10, 8);
    }
    const QSet<QPoint> black = PixelsOf(img, clBlack);
    QSet<QPoint> expected;
    for (int x = 2; x <= 9; ++x) expected << QPoint(x, 3) << QPoint(x, 7);
    for (int y = 3; y <= 7; ++y) expected << QPoint(2, y) << QPoint(9, y);
    EXPECT_EQ(black, expected);
}

TEST(Canvas, RectangleFillsInsideAndClearPenShrinksFill) {
    QImage img = White(20, 20);
    {
        TCanvas c(&img);
        c.Brush().SetColor(clRed);
        c.Rectangle(0, 0, 6, 5);
        c.Pen().SetStyle(psClear);
        c.Rectangle(10, 10, 16, 15);
    }
    EXPECT_EQ(PixelAt(img, 0, 0), clBlack);
    EXPECT_EQ(PixelAt(img, 1, 1), clRed);
    EXPECT_EQ(PixelAt(img, 4, 3), clRed);
    EXPECT_EQ(PixelAt(img, 5, 4), clBlack);
    // 4*3 is the red inside of the outlined 6-by-5 rectangle. 5*4 is the pen-less one, whose fill
    // loses one column and one row at the right and bottom, so (15,14) stays white.
    EXPECT_EQ(PixelsOf(img, clRed).size(), qsizetype(4 * 3 + 5 * 4));
    EXPECT_EQ(PixelAt(img, 10, 10), clRed);
    EXPECT_EQ(PixelAt(img, 14, 13), clRed);
    EXPECT_EQ(PixelAt(img, 15, 14), clWhite);
}

TEST(Canvas, FillRectAndLineToLeaveOutTheEnd) {
    QImage img = White(20, 20);
    {
        TCanvas c(&img);
        c.Brush().SetColor(clBlue);
        c.FillRect({1, 1, 4, 3});
        c.MoveTo(5, 10);
        c.LineTo(12, 10);
    }
    // FillRect {1, 1, 4, 3} fills x 1 to 3 and y 1 to 2, which is 6 pixels. The line from x 5 to x
    // 12 is drawn from 5 through 11 and leaves out its end point.
    EXPECT_EQ(PixelsOf(img, clBlue).size(), qsizetype(6));
    EXPECT_EQ(PixelAt(img, 3, 2), clBlue);
    EXPECT_EQ(PixelAt(img, 4, 2), clWhite);
    EXPECT_EQ(PixelAt(img, 5, 10), clBlack);
    EXPECT_EQ(PixelAt(img, 11, 10), clBlack);
    EXPECT_EQ(PixelAt(img, 12, 10), clWhite);
}

// An XOR pen in white inverts each pixel it touches. The outline of Rectangle(5, 2, 35, 25) lies
// on x 5, x 34, y 2 and y 24, so drawing it twice must give the image back exactly.
TEST(Canvas, XorRectangleTwiceRestoresEveryPixel) {
    QImage img = White(40, 30);
    {
        TCanvas c(&img);
        c.Brush().SetColor(clGreen);
        c.Ellipse(3, 3, 30, 20);
    }
    const QImage before = img.copy();
    {
        TCanvas c(&img);
        c.Pen().SetMode(pmXor);
        c.Pen().SetColor(clWhite);
        c.Pen().SetStyle(psDot);
        c.Brush().SetStyle(bsClear);
        c.Rectangle(5, 2, 35, 25);
    }
    // The dotted band inverts some of the pixels on its edge and nothing else.
    int changed = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                ASSERT_TRUE(x == 5 || x == 34 || y == 2 || y == 24) << x << "," << y;
                // Only the low 24 bits are compared, because inverting the whole word would also
                // flip the alpha byte, which stays 0xFF in the image.
                ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, ~before.pixel(x, y) & 0xFFFFFF);
            }
    EXPECT_GT(changed, 20);
    {
        TCanvas c(&img);
        c.Pen().SetMode(pmXor);
        c.Pen().SetColor(clWhite);
        c.Pen().SetStyle(psDot);
        c.Brush().SetStyle(bsClear);
        c.Rectangle(5, 2, 35, 25);
    }
    EXPECT_EQ(img, before);
}

// PATAND ANDs the brush pattern, coloured with the text and background colours, into the pixels
// already there. White ANDed with a colour gives that colour, and black stays black wherever the
// outline was drawn.
TEST(Canvas, PatternAndBlitKeepsBlackAndPaintsDots) {
    QImage img = White(16, 16);
    const unsigned char rows[8] = {0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF};
    {
        TCanvas c(&img);
        c.Brush().SetStyle(bsClear);
        c.Rectangle(0, 0, 16, 16);
        c.Brush().SetBitmap(TBrush::MonoPattern(rows));
        c.SetTextColor(clGreen);
        c.SetBkColor(clWhite);
        c.PatBlt(0, 0, 16, 16, PATAND);
    }
    // The loop skips the outer ring, which the clear-brush Rectangle drew in black.
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 15; ++x) {
            const bool dot = x % 4 == 0 && y % 4 == 2;
            ASSERT_EQ(PixelAt(img, x, y), dot ? clGreen : clWhite) << x << "," << y;
        }
    EXPECT_EQ(PixelAt(img, 0, 2), clBlack) << "black AND green stays black";
    EXPECT_EQ(PixelAt(img, 4, 0), clBlack);
}

TEST(Canvas, ClipRegionLimitsDrawing) {
    QImage img = White(20, 20);
    {
        TCanvas c(&img);
        const TRegion rg = TRegion::Rect(5, 5, 10, 10);
        c.SelectClipRgn(&rg);
        c.Brush().SetColor(clRed);
        c.FillRect({0, 0, 20, 20});
    }
    // The clip region takes x and y from 5 to 9, so 5*5 = 25 pixels turn red, and (10,10) lies
    // outside it.
    EXPECT_EQ(PixelsOf(img, clRed).size(), qsizetype(25));
    EXPECT_EQ(PixelAt(img, 9, 9), clRed);
    EXPECT_EQ(PixelAt(img, 10, 10), clWhite);
}

// TextOut puts the top of the character cell at the point, not the baseline. "HHHH" has no
// descenders, so its lowest dark pixel lies on row 10 + ascent - 1. A left edge between 10 and 13
// allows for the glyph's side bearing.
TEST(Canvas, TextCellTopLeftAtThePoint) {
    QImage img = White(200, 60);
    TTextMetric tm;
    {
        TCanvas c(&img);
        c.Font().SetName("Liberation Sans");
        c.Font().SetHeight(-20);
        c.Font().SetColor(clBlack);
        c.Brush().SetStyle(bsClear);
        tm = c.GetTextMetrics();
        c.TextOut(10, 10, "HHHH");
    }
    EXPECT_GT(tm.tmAscent, 15);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The cap height of H ends on the baseline, y + ascent - 1.
    int top = 1000, bottom = -1, left = 1000;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            }
    EXPECT_EQ(bottom, 10 + tm.tmAscent - 1);
    EXPECT_GE(top, 10);
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 13);
}

// The cases cover kerning, bold italic, leading and trailing blanks, accented Latin with Greek,
// CJK, right-to-left text, mixed directions, Arabic shaping, a symbol face and a face that is not
// installed.
TEST(Canvas, TextOnAnImageComesOutAsQtDrawsItGlyphForGlyph) {
    // Text drawn on an image is shaped once and drawn again from its glyphs; each text below
    // is drawn twice that way and must match Qt's own drawText pixel for pixel.
    const struct {
        const char* face;
        int height;
        TFontStyles style;
        QString text;
    } cases[] = {
        {"Arial", -13, {}, QStringLiteral("AVATAR Wave, kerning: To Ty Va 1.25")},
        {"Times New Roman", -31, fsBold | fsItalic, QStringLiteral("Jeff's fine office")},
        {"Courier New", -11, fsBold, QStringLiteral("  two blanks before, one after ")},
        {"Arial", -20, {}, QStringLiteral("Zażółć gęślą jaźń · Καλημέρα")},
        {"Arial", -18, {}, QStringLiteral("日本語のテキスト and Latin")},
        {"Arial", -17, {}, QStringLiteral("שלום עולם")},
        {"Arial", -17, {}, QStringLiteral("left מימין לשמאל right 42")},
        {"Arial", -19, {}, QStringLiteral("مرحبا بالعالم")},
        {"WingDings", -32, {}, QStringLiteral("J[*")},
        {"No Such Face", -15, {}, QStringLiteral("a face the machine lacks")},
    };
    for (const auto& c : cases) {
        QImage drawn = White(700, 130);
        QImage expected = drawn;
        {
            TCanvas canvas(&drawn);
            canvas.Font().SetName(c.face);
            canvas.Font().SetHeight(c.height);
            canvas.Font().SetStyle(c.style);
            canvas.Brush().SetStyle(bsClear);
            canvas.TextOut(7, 5, c.text);
            // This clips to the same rectangle the expected image clips to with QRect(3, 60, 690,
            // 60).
            canvas.TextRect(TRect::FromBounds(3, 60, 690, 60), 9, 66, c.text);
        }
        {
            TFont font;
            font.SetName(c.face);
            font.SetHeight(c.height);
            font.SetStyle(c.style);
            QPainter painter(&expected);
            painter.setPen(Qt::black);
            const TTextRun run(font.ToQFont(), c.text, &expected);
            // TTextRun draws from the baseline, so its ascent is added to reach the canvas's
            // top-of-cell position.
            run.Draw(painter, QPointF(7, 5 + run.Ascent()));
            painter.setClipRect(QRect(3, 60, 690, 60));
            run.Draw(painter, QPointF(9, 66 + run.Ascent()));
        }
        EXPECT_EQ(drawn, expected) << c.face << " " << c.text.toStdString();
        // This guards against both images being blank, which would make the equality above pass
        // trivially.
        EXPECT_NE(drawn, White(700, 130)) << c.face << " " << c.text.toStdString();
    }
}

// Drawing on Canvas() keeps painting on the bitmap's image. The copy must end that painting, and
// the reset destroys the bitmap while its canvas is painting again.
TEST(Bitmap, FreedWhileItsCanvasIsOpen) {
    auto bmp = std::make_unique<TBitmap>(10, 10);
    bmp->Canvas().Brush().SetColor(clRed);
    bmp->Canvas().FillRect({0, 0, 5, 5});
    TBitmap copy(*bmp); // copying ends the painting too
    EXPECT_EQ(PixelAt(copy.Image(), 4, 4), clRed);
    bmp->Canvas().FillRect({5, 5, 10, 10});
    bmp.reset(); // a crash here means the painter outlived its pixels
}

// Height 0 gives ten points. At 96 pixels per inch that is 10*96/72, about 13.3, so the pixel size
// is 13.
TEST(Font, HeightZeroMeansTenPoints) {
    TFont f;
    f.SetPixelsPerInch(96);
    f.SetHeight(0);
    EXPECT_EQ(f.ToQFont().pixelSize(), 13);
}

TEST(Canvas, WidePensCoverTheirWidthAroundTheLine) {
    for (int width : {3, 4}) {
        QImage img = White(30, 30);
        {
            TCanvas c(&img);
            c.Pen().SetWidth(width);
            c.MoveTo(5, 15);
            c.LineTo(25, 15);
        }
        int top = 100, bottom = -1;
        for (int y = 0; y < 30; ++y)
            if (PixelAt(img, 15, y) == clBlack) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        EXPECT_EQ(bottom - top + 1, width);
        // A width of 3 covers rows 14 to 16 (top 15-1). A width of 4 covers rows 13 to 16 (top
        // 15-2).
        EXPECT_EQ(top, 15 - width / 2) << "the extra pixel of an even width lies above";
    }
}
