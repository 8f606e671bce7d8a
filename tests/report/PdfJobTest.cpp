// A job on the PDF printer: every drawing lands where the inch conversion puts it.
#include "ReportTestSupport.h"
#include "report/RepPrinter.h"
#include "support/TestSupport.h"
#include "toolkit/Pictures.h"

#include <QFile>

namespace {

// The test page: a card-sized rectangle and one of each other drawing call beside it.
void DrawTestPage(TBaseReport& r) {
    r.SetPen(clBlack, psSolid, 1, pmCopy);
    r.SetBrush(clRed, bsSolid, nullptr);
    r.Rectangle(0.75, 0.5, 4.25, 2.5);

    r.SetPen(clBlack, psClear, 1, pmCopy);
    r.SetBrush(clBlue, bsSolid, nullptr);
    r.Ellipse(5.0, 0.5, 7.0, 2.5);

    r.SetBrush(clLime, bsSolid, nullptr);
    r.RoundRect(0.75, 3.0, 4.25, 5.0, 1.0, 1.0);

    r.SetPen(clBlack, psSolid, -2, pmCopy); // 0.02 inch
    r.MoveTo(5.0, 3.0);
    r.LineTo(7.0, 3.0);

    TBitmap bitmap(2, 2);
    QImage quads(2, 2, QImage::Format_RGB32);
    quads.setPixel(0, 0, qRgb(255, 0, 0));
    quads.setPixel(1, 0, qRgb(0, 255, 0));
    quads.setPixel(0, 1, qRgb(0, 0, 255));
    quads.setPixel(1, 1, qRgb(255, 255, 0));
    bitmap.SetImage(quads);
    r.DrawBitmapRect(5.0, 4.5, 7.0, 5.5, bitmap);

    r.SetBrush(clWhite, bsClear, nullptr);
    r.SetFont(QStringLiteral("Arial"), 36);
    r.TextRect(r.CreateRect(0.75, 5.5, 4.25, 6.5), 0.75, 5.5, QStringLiteral("HHHH"));
    r.SetFontRotation(90);
    r.TextRect(r.CreateRect(5.0, 5.5, 6.5, 7.5), 5.0, 7.5, QStringLiteral("HHHH"));
    r.SetFontRotation(0);
}

} // namespace

// The bounding box of the dark pixels (grey below half) inside the area.
QRect DarkBox(const QImage& img, const QRect& area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

int DarkRowsInColumn(const QImage& img, int x, int fromY, int toY) {
    int n = 0;
    for (int y = fromY; y <= toY; ++y)
        n += qGray(img.pixel(x, y)) < 128;
    return n;
}

class PdfJob : public PdfPrinterTest {};

TEST_F(PdfJob, DrawingsLandWhereTheConversionSays) {
    TPrinterReport report;
    int ascent = 0, textWidth = 0;
    report.OnPrint = [&](QObject*) {
        DrawTestPage(report);
        report.SetFont(QStringLiteral("Arial"), 36);
        report.UpdateLineHeight();
        ascent = qRound(report.AscentHeight() * 600);
        textWidth = qRound(report.TextWidth(QStringLiteral("HHHH")) * 600);
    };
    report.Execute();
    EXPECT_EQ(report.ResolutionX(), 600);
    EXPECT_EQ(report.UnprintableLeft(), 0.0);
    ASSERT_EQ(PdfPageCount(PdfPath()), 1);
    const QImage img = RasterisePdf(PdfPath(), 1, 600, QRect(0, 0, 4800, 4800));
    ASSERT_FALSE(img.isNull());
    auto at = [&](int x, int y) { return PixelAt(img, x, y); };

    // Rectangle (0.75, 0.5)-(4.25, 2.5) = pixels (450, 300)-(2550, 1500): a one-pixel outline
    // on columns 450 and 2549 and rows 300 and 1499, red inside, right and bottom exclusive.
    for (int x : {449, 2550})
        EXPECT_EQ(at(x, 900), clWhite) << x;
    for (int x : {450, 2549})
        EXPECT_EQ(at(x, 900), clBlack) << x;
    for (int x : {451, 1500, 2548})
        EXPECT_EQ(at(x, 900), clRed) << x;
    for (int y : {299, 1500})
        EXPECT_EQ(at(1500, y), clWhite) << y;
    for (int y : {300, 1499})
        EXPECT_EQ(at(1500, y), clBlack) << y;
    for (int y : {301, 1498})
        EXPECT_EQ(at(1500, y), clRed) << y;

    // Ellipse (5.0, 0.5)-(7.0, 2.5) = (3000, 300)-(4200, 1500), clear pen: the fill touches
    // columns 3000..4198 and rows 300..1498, as GDI leaves out the missing pen's row.
    EXPECT_EQ(at(2999, 900), clWhite);
    EXPECT_EQ(at(3000, 900), clBlue);
    EXPECT_EQ(at(4198, 900), clBlue);
    EXPECT_EQ(at(4199, 900), clWhite);
    EXPECT_EQ(at(3600, 299), clWhite);
    EXPECT_EQ(at(3600, 300), clBlue);
    EXPECT_EQ(at(3600, 1498), clBlue);
    EXPECT_EQ(at(3600, 1499), clWhite);
    EXPECT_EQ(at(3010, 310), clWhite); // outside the curve, inside the box

    // Round rectangle (450, 1800)-(2550, 3000) with 600-pixel corners, clear pen: the fill
    // covers columns 450..2548 and rows 1800..2998 (the last one is anti-aliased).
    EXPECT_EQ(at(449, 2400), clWhite);
    EXPECT_EQ(at(450, 2400), clLime);
    EXPECT_EQ(at(2548, 2400), clLime);
    EXPECT_EQ(at(2550, 2400), clWhite);
    EXPECT_EQ(at(1500, 1799), clWhite);
    EXPECT_EQ(at(1500, 1800), clLime);
    EXPECT_EQ(at(1500, 2998), clLime);
    EXPECT_EQ(at(1500, 3000), clWhite);
    EXPECT_EQ(at(460, 1810), clWhite); // the rounded corner is cut away

    // Line at y = 3.0 inch (row 1800) with a 0.02-inch pen: 12 rows around row 1800.
    EXPECT_EQ(DarkRowsInColumn(img, 3600, 1780, 1820), 12);
    EXPECT_EQ(at(3600, 1800), clBlack);
    EXPECT_EQ(at(3600, 1793), clWhite);
    EXPECT_EQ(at(3600, 1808), clWhite);

    // The 2 x 2 bitmap stretched into (3000, 2700)-(4200, 3300), one colour per quarter.
    EXPECT_EQ(at(2999, 2800), clWhite);
    EXPECT_EQ(at(3000, 2800), clRed);
    EXPECT_EQ(at(3300, 2699), clWhite);
    EXPECT_EQ(at(3300, 2700), clRed);
    EXPECT_EQ(at(3300, 2850), clRed);
    EXPECT_EQ(at(3900, 2850), clLime);
    EXPECT_EQ(at(3300, 3150), clBlue);
    EXPECT_EQ(at(3900, 3150), clYellow);
    EXPECT_EQ(at(4199, 3299), clYellow);
    // The rasteriser may widen an image by one pixel at its far edges, never more.
    EXPECT_EQ(at(4202, 3000), clWhite);
    EXPECT_EQ(at(3900, 3302), clWhite);

    // Text with its cell's top-left at (0.75, 5.5) = (450, 3300): the H's stand on the baseline,
    // ascent pixels below the top, and stay within the measured width.
    ASSERT_GT(ascent, 200);
    const QRect text = DarkBox(img, QRect(400, 3200, 2200, 500));
    ASSERT_FALSE(text.isNull());
    EXPECT_NEAR(text.bottom(), 3300 + ascent - 1, 1);
    EXPECT_GT(text.top(), 3300);
    EXPECT_GT(text.left(), 450);
    EXPECT_LT(text.left(), 450 + 40);
    EXPECT_LE(text.right(), 450 + textWidth);
    EXPECT_GT(text.right(), 450 + textWidth - 60);

    // The same text turned 90 degrees about (5.0, 7.5) = (3000, 4500): it runs upwards from
    // there with its baseline ascent pixels to the right.
    const QRect turned = DarkBox(img, QRect(2950, 3400, 600, 1300));
    ASSERT_FALSE(turned.isNull());
    EXPECT_NEAR(turned.right(), 3000 + ascent - 1, 1);
    EXPECT_GT(turned.left(), 3000);
    EXPECT_LT(turned.bottom(), 4500);
    EXPECT_NEAR(4500 - turned.bottom(), text.left() - 450, 1);
    EXPECT_EQ(turned.height(), text.width());
    EXPECT_EQ(turned.width(), text.height());
}
