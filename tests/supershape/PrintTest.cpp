// SuperShapes on a report: call order, inch and device geometry, tiles, bands, and real PDFs.
#include "SuperShapeTestSupport.h"

#include "report/RepDevice.h"
#include "report/RepPrinter.h"
#include "toolkit/Numbers.h"

#include <QPainter>
#include <QTemporaryDir>

namespace {

using S = TSuperShape;

class SuperShapePrint : public SuperShapeFixture {
protected:
    void SetUp() override {
        SuperShapeFixture::SetUp();
        OverrideScreenPixelsPerInch(96);
    }
    static TBitmap Texture(int w, int h) {
        QImage tile = Filled(w, h, qRgb(255, 255, 255));
        tile.setPixel(0, 0, qRgb(255, 0, 0));
        TBitmap b;
        b.SetImage(tile);
        return b;
    }
    // Prints on the PDF printer and returns the crop of page 1 at the given resolution.
    QImage PrintToPdf(const std::function<void(TBaseReport&)>& draw, int dpi, const QRect& crop) {
        QTemporaryDir dir;
        EXPECT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("shapes.pdf"));
        TOutputDevice& device = OutputDevice();
        device.SetPrinterSources(false, true);
        device.SetOutputFileName(pdf);
        device.SetPrinterIndex(0);
        TPrinterReport report;
        report.OnPrint = [&](QObject*) { draw(report); };
        report.Execute();
        device.SetOutputFileName(QString());
        device.SetPrinterSources(true, true);
        return RasterisePdf(pdf, dpi, crop);
    }
};

TEST_F(SuperShapePrint, ShadowSurfaceAndOutlineInThatOrder) {
    TSuperShape* s = AddShape(48, 24, 96, 48);
    s->SetSurfaceType(S::stBrushPattern);
    s->SetBackColor(clYellow);
    s->SetForeColor(clPurple);
    s->SetShadowOrient(S::soLowerRight);
    s->SetShadowColor(clGray);
    s->SetOutlineColor(clRed);
    s->SetOutlineStyle(psDash);
    s->SetOutlineWidth(3);
    TRecordingReport report(600);
    s->PrintOnReport(report, 1.0, 2.0);
    EXPECT_EQ(report.Ops(), QStringLiteral("SetBrush SetPen Rectangle "
                                           "SetBrush PushClipRect SelectClipRegion DrawBitmapRect "
                                           "ClearClipRegion PopClipRegion "
                                           "SetBrush SetPen Rectangle"));
    const auto brushes = report.Of(QStringLiteral("SetBrush"));
    EXPECT_EQ(brushes[0].Color, clGray);
    EXPECT_EQ(brushes[0].Style, bsSolid);
    EXPECT_EQ(brushes[1].Color, clPurple);
    EXPECT_EQ(brushes[1].Style, bsSolid);
    EXPECT_EQ(brushes[2].Color, clPurple);
    EXPECT_EQ(brushes[2].Style, bsClear);
    for (const TReportCall& b : brushes)
        EXPECT_EQ(b.Width, 0); // no bitmap brush
    const auto pens = report.Of(QStringLiteral("SetPen"));
    // The shadow's edge is black, a hundredth of an inch; the outline's width in hundredths.
    EXPECT_EQ(pens[0].Color, clBlack);
    EXPECT_EQ(pens[0].Style, psSolid);
    EXPECT_EQ(pens[0].Width, -1);
    EXPECT_EQ(pens[1].Color, clRed);
    EXPECT_EQ(pens[1].Style, psDash);
    EXPECT_EQ(pens[1].Width, -3);

    // Body (1, 1, 94 - 5, 46 - 5) and shadow (6, 6, 94, 46) in inches from the card corner.
    const auto rects = report.Of(QStringLiteral("Rectangle"));
    const std::vector<double> shadow{1.0 + 54 / 96.0, 2.0 + 30 / 96.0, 1.0 + 142 / 96.0,
                                     2.0 + 70 / 96.0};
    const std::vector<double> body{1.0 + 49 / 96.0, 2.0 + 25 / 96.0, 1.0 + 137 / 96.0,
                                   2.0 + 65 / 96.0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(rects[0].Args[i], shadow[i]);
        EXPECT_DOUBLE_EQ(rects[1].Args[i], body[i]);
        EXPECT_DOUBLE_EQ(report.Of(QStringLiteral("PushClipRect"))[0].Args[i], body[i]);
    }
    // The solid surface: one tile of the object's size, from the object's device corner.
    const auto tiles = report.Of(QStringLiteral("DrawBitmapRect"));
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].BitmapSize, QSize(96, 48));
    EXPECT_DOUBLE_EQ(tiles[0].Args[0], (48 * 6.25 + 600) / 600.0);
    EXPECT_DOUBLE_EQ(tiles[0].Args[1], (24 * 6.25 + 1200) / 600.0);
    EXPECT_DOUBLE_EQ(tiles[0].Args[2], tiles[0].Args[0] + 600 / 600.0);
    EXPECT_DOUBLE_EQ(tiles[0].Args[3], tiles[0].Args[1] + 300 / 600.0);

    // A transparent surface prints no surface calls; a clear outline still sets its pen.
    s->SetSurfaceType(S::stBrushTransparent);
    s->SetOutlineStyle(psClear);
    report.Calls.clear();
    s->PrintOnReport(report, 1.0, 2.0);
    EXPECT_EQ(report.Ops(), QStringLiteral("SetBrush SetPen Rectangle"));
    EXPECT_EQ(report.Calls[1].Style, psClear);
}

TEST_F(SuperShapePrint, FiguresInInchesOrDevicePixels) {
    TSuperShape* s = AddShape(30, 20, 100, 60);
    s->SetSurfaceType(S::stBrushPattern);
    s->SetRoundPerc(10);
    // The strip is subtracted from device vertices: 0.25 inch at 600 ppi is 150 pixels.
    TRecordingReport report(600, 0.25, 0.125);

    s->SetShape(S::gstRoundRect);
    s->PrintOnReport(report, 0.5, 0.5);
    const auto rr = report.Of(QStringLiteral("RoundRect"));
    ASSERT_EQ(rr.size(), 1u);
    EXPECT_DOUBLE_EQ(rr[0].Args[4], 9 / 96.0); // 10 % of 100 is 9 in extended
    EXPECT_DOUBLE_EQ(rr[0].Args[5], 9 / 96.0);
    EXPECT_EQ(report.Of(QStringLiteral("PushClipRoundRect")).size(), 1u);

    report.Calls.clear();
    s->SetShape(S::gstEllipse);
    s->PrintOnReport(report, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(report.Of(QStringLiteral("Ellipse"))[0].Args[2], 0.5 + 130 / 96.0);
    EXPECT_EQ(report.Of(QStringLiteral("PushClipEllipse")).size(), 1u);

    report.Calls.clear();
    s->SetShape(S::gstStar);
    s->SetShadowOrient(S::soUpperLeft);
    s->PrintOnReport(report, 0.5, 0.5);
    const auto polygons = report.Of(QStringLiteral("Polygon"));
    ASSERT_EQ(polygons.size(), 2u); // shadow and outline
    s->CalcShapeRects();
    const QVector<QPoint> body = s->FigureVertices(false);
    const QVector<QPoint> shadow = s->FigureVertices(true);
    ASSERT_EQ(polygons[1].Points.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const QPoint device(num::Trunc((30 + body[i].x()) * 6.25) + 300 - 150,
                            num::Trunc((20 + body[i].y()) * 6.25) + 300 - 75);
        EXPECT_EQ(polygons[1].Points[i], device) << i;
        EXPECT_EQ(polygons[0].Points[i].x(), num::Trunc((30 + shadow[i].x()) * 6.25) + 300 - 150)
            << i;
    }
    EXPECT_EQ(report.Of(QStringLiteral("PushClipPolygon"))[0].Points, polygons[1].Points);
}

TEST_F(SuperShapePrint, TexturePrintsTileByTileOrAsOneBitmapForThePreview) {
    TSuperShape* s = AddShape(10, 10, 40, 20);
    const TBitmap texture = Texture(8, 8);
    s->SetSurfaceType(S::stBrushImage);
    s->SetImage(&texture);
    TRecordingReport report(600);
    s->PrintOnReport(report, 1.0, 1.0);
    // 8 pixels at 600 / 96 are 50 device pixels; the object is 250 x 125: 5 x 3 tiles.
    const auto tiles = report.Of(QStringLiteral("DrawBitmapRect"));
    ASSERT_EQ(tiles.size(), 15u);
    const double L = (62.0 + 600) / 600, T = L; // trunc(10 x 6.25) + 600
    for (size_t i = 0; i < tiles.size(); ++i) {
        const double x = L + (i % 5) * 50 / 600.0, y = T + (i / 5) * 50 / 600.0;
        EXPECT_DOUBLE_EQ(tiles[i].Args[0], x) << i;
        EXPECT_DOUBLE_EQ(tiles[i].Args[1], y) << i;
        EXPECT_DOUBLE_EQ(tiles[i].Args[2], x + 50 / 600.0) << i;
        EXPECT_DOUBLE_EQ(tiles[i].Args[3], y + 50 / 600.0) << i;
        EXPECT_EQ(tiles[i].BitmapSize, QSize(8, 8));
    }
    // Making a preview: one bitmap of the object's device size, drawn once.
    panel->Previewing = true;
    report.Calls.clear();
    s->PrintOnReport(report, 1.0, 1.0);
    const auto one = report.Of(QStringLiteral("DrawBitmapRect"));
    panel->Previewing = false;
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].BitmapSize, QSize(250, 125));
    EXPECT_DOUBLE_EQ(one[0].Args[0], L);
    EXPECT_DOUBLE_EQ(one[0].Args[2], L + 250 / 600.0);
    EXPECT_DOUBLE_EQ(one[0].Args[3], T + 125 / 600.0);
    // An empty texture prints no surface.
    s->SetImage(nullptr);
    report.Calls.clear();
    s->PrintOnReport(report, 1.0, 1.0);
    EXPECT_TRUE(report.Of(QStringLiteral("DrawBitmapRect")).empty());
}

TEST_F(SuperShapePrint, GradientBandsRunAQuarterInchPastTheObject) {
    TSuperShape* s = AddShape(16, 8, 96, 48);
    s->SetSurfaceType(S::stGradientFill);
    s->SetGradientToColor(clBlue);
    TRecordingReport report(600, 0.25, 0.5);
    s->PrintOnReport(report, 1.0, 1.0);
    const auto bands = report.Of(QStringLiteral("FillRect"));
    ASSERT_EQ(bands.size(), 256u);
    // Device rectangle: L = 100 + 600, T = 50 + 600, 600 x 300; the bands cover 601 across
    // and 301 + 150 down, moved by (L - 150, T - 300).
    const int W = 601, H = 301 + 150;
    const auto brushes = report.Of(QStringLiteral("SetBrush"));
    for (int i : {0, 1, 100, 200, 255}) {
        EXPECT_EQ(bands[i].Rect,
                  (TRect{0, num::MulDiv(i, H, 256), W, num::MulDiv(i + 1, H, 256)}.Translated(
                      700 - 150, 650 - 300)))
            << i;
        // SetBrush 0 is the surface's, then one per band.
        EXPECT_EQ(brushes[1 + i].Color, s->GradientBandColor(i)) << i;
    }
    EXPECT_EQ(bands[255].Rect.Bottom - (650 - 300), H);
    // Across for left and right.
    s->SetFillDirection(S::gdRight);
    report.Calls.clear();
    s->PrintOnReport(report, 1.0, 1.0);
    EXPECT_EQ(
        report.Of(QStringLiteral("FillRect"))[128].Rect,
        (TRect{num::MulDiv(128, W, 256), 0, num::MulDiv(129, W, 256), H}.Translated(550, 350)));
}

TEST_F(SuperShapePrint, PdfShowsTheGradientTheShadowEdgeAndFiftyPixelTiles) {
    // A gradient up from white to blue, one inch square, with a red shadow lower right; a
    // texture of 8 x 8 beside it.
    TSuperShape* g = AddShape(0, 0, 96, 96);
    g->SetSurfaceType(S::stGradientFill);
    g->SetGradientToColor(clBlue);
    g->SetOutlineStyle(psClear);
    g->SetShadowOrient(S::soLowerRight);
    g->SetShadowColor(clRed);
    g->SetShadowDepth(10);
    TSuperShape* t = AddShape(144, 0, 96, 96);
    const TBitmap texture = Texture(8, 8);
    t->SetSurfaceType(S::stBrushImage);
    t->SetImage(&texture);
    t->SetOutlineStyle(psClear);

    // At 600 pixels per inch, from half an inch in: the card corner is at (600, 600).
    const int dpi = 600;
    const QRect crop(300, 300, 2000, 1000);
    const QImage cropped = PrintToPdf(
        [&](TBaseReport& r) {
            g->PrintOnReport(r, 1.0, 1.0);
            t->PrintOnReport(r, 1.0, 1.0);
        },
        dpi, crop);
    ASSERT_EQ(cropped.size(), crop.size());
    QImage page(2400, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.drawImage(crop.topLeft(), cropped);
    }
    // The body is 86 pixels square: 537.5 device pixels from (600, 600).
    const QImage body = page.copy(600, 600, 537, 537);
    const QRgb top = body.pixel(268, 4);
    EXPECT_LT(qRed(top), 20);
    EXPECT_GT(qBlue(top), 235);
    // The bands reach a quarter inch below the object: at its lower edge the colour is only
    // about 255 x 600 / 750 of the way to white.
    const QRgb bottom = body.pixel(268, 532);
    EXPECT_NEAR(qRed(bottom), 255 * 537 / (601 + 150), 12);
    EXPECT_NEAR(qGreen(bottom), qRed(bottom), 3);
    EXPECT_GT(qBlue(bottom), 235);
    // The shadow: red inside, edged with a thin black line towards the paper.
    const int below = 600 + 600 - 8; // just inside the bottom edge of the shadow
    const QRgb red = page.pixel(900, below - 10);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 60);
    bool edge = false;
    for (int y = below - 4; y < below + 12; ++y)
        edge = edge || IsBlack(page.pixel(900, y));
    EXPECT_TRUE(edge);
    EXPECT_TRUE(IsWhite(page.pixel(900, 1215)));

    // The texture's red pixel repeats every 50 device pixels.
    const int tx = 600 + 900; // 144 x 6.25
    QList<int> starts;
    for (int x = tx; x < tx + 600 && starts.size() < 6; ++x) {
        const QRgb c = page.pixel(x, 600 + 3);
        if (qRed(c) > 200 && qGreen(c) < 80 && (starts.isEmpty() || x - starts.last() > 10))
            starts << x;
    }
    ASSERT_GE(starts.size(), 5) << starts.size();
    for (int i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 50, 1) << i;
}

} // namespace
