// Report streams whose sizes and counts go beyond anything a page can show: refused where
// they cannot mean anything, otherwise played with work in proportion to what is drawn.
#include "StreamTestSupport.h"
#include "report/RepPlayer.h"
#include "report/RepStream.h"

#include <QFile>

namespace {

QByteArray Pages(int count, const QByteArray& commands, float width = 8.5f, float height = 11.0f) {
    return NoPrinterJobHeader(count) + PageHeader(0, 0, 1, width, height) + commands +
           HandBytes().u8(82).b;
}

} // namespace

class StreamLimits : public NoPrinterTest {};

TEST_F(StreamLimits, SizesNoPageCanHoldAreDamage) {
    QByteArray wideJob = Pages(1, {});
    wideJob.replace(7, 4, HandBytes().f32(200.0f).b); // the job header's page width
    const struct {
        const char* what;
        QByteArray stream;
    } cases[] = {
        {"job of 200-inch pages", wideJob},
        {"page 200 inches high", Pages(1, {}, 8.5f, 200.0f)},
        {"page of negative width", Pages(1, {}, -1.0f, 11.0f)},
        {"rectangle a million inches across",
         Pages(1, HandBytes().u8(18).pt(-1e6f, 1).pt(1e6f, 2).b)},
        {"focus rectangle beyond any page", Pages(1, HandBytes().u8(6).pt(1, 1).pt(3e4f, 2).b)},
        {"pen as wide as a field", Pages(1, HandBytes().u8(74).f32(5e4f).b)},
    };
    for (const auto& c : cases) {
        PreviewOnStream p(c.stream);
        EXPECT_EQ(ErrorOf([&] { p.preview.Start(); }), RepMsg::UnexpectedCode) << c.what;
    }
}

TEST_F(StreamLimits, AHugePageIsShownWholeAtAZoomItsBitmapCanHold) {
    // The largest paper there is, at 200 %: 24,768 pixels square at its own zoom.
    PreviewOnStream p(Pages(1, HandBytes().u8(18).pt(64, 64).pt(65, 65).b, 129.0f, 129.0f), 200);
    p.preview.Start();
    const QImage& page = p.preview.PageBitmap();
    EXPECT_LE(qint64(page.width() - 5) * (page.height() - 5), qint64(1) << 26); // less the shadow
    EXPECT_EQ(page.width(), page.height()); // still square: the zoom, not the page, gave way
    EXPECT_EQ(p.preview.ZoomFactor(), 200.0);
    // The rectangle in the middle of the page is still there: its left edge at 64 inches.
    const double pixelsPerInch = (page.width() - 5) / 129.0;
    const int edge = int(std::lround(64 * pixelsPerInch));
    const int row = int(std::lround(64.5 * pixelsPerInch));
    EXPECT_TRUE(PixelAt(page, edge - 1, row) == clBlack || PixelAt(page, edge, row) == clBlack ||
                PixelAt(page, edge + 1, row) == clBlack);
    // An ordinary page at 200 % is not touched.
    PreviewOnStream letter(Pages(1, {}), 200);
    letter.preview.Start();
    EXPECT_EQ(letter.preview.PageBitmap().size(), QSize(1632 + 5, 2112 + 5));
}

TEST_F(StreamLimits, AFontFarTooLargeFitsInAFewMeasurements) {
    // A 100-inch font recorded with the width a 10-point test string has.
    PreviewOnStream measure(Pages(1, HandBytes().u8(54).f32(10.0f / 72).f32(1000).b));
    measure.preview.Start();
    const double width = measure.preview.TextWidth(FontTestString) / measure.preview.UnitsFactor();

    PreviewOnStream p(Pages(1, HandBytes().u8(54).f32(100.0f).f32(float(width)).b));
    p.preview.Start();
    const double fitted = p.preview.TextWidth(FontTestString) / p.preview.UnitsFactor();
    EXPECT_LE(fitted, float(width));
    const double size = p.preview.FontDesc().Size;
    // Whole steps of 1.1 pixels from 9,600 pixels, and the next larger step would not fit.
    const double steps = (100.0 * 96 - size * 96) / 1.1;
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    // One device font per size tried: a handful, not one per step of the way down.
    EXPECT_LT(p.preview.DeviceFontsCreated(), 12);
    PreviewOnStream larger(Pages(1, HandBytes().u8(54).f32(float(size + 1.1 / 96)).f32(1000).b));
    larger.preview.Start();
    EXPECT_GT(larger.preview.TextWidth(FontTestString) / larger.preview.UnitsFactor(),
              float(width));
}

TEST_F(StreamLimits, AFocusRectangleFarWiderThanThePageDotsOnlyWhereItShows) {
    // From 9,000 inches left of the page to 9,000 right of it, one inch high.
    PreviewOnStream p(Pages(1, HandBytes().u8(6).pt(-9000, 1).pt(9000, 2).b), 100, 0, 0);
    p.preview.Start();
    const QImage& page = p.preview.PageBitmap();
    // The top edge on row 96: every pixel whose coordinates add up to an even number inverted.
    for (int x = 1; x < page.width() - 1; ++x)
        ASSERT_EQ(PixelAt(page, x, 96), (x + 96) % 2 == 0 ? clBlack : clWhite) << x;
    // No side edges on the page: they lie far beyond it.
    EXPECT_EQ(PixelAt(page, 1, 150), clWhite);
    EXPECT_EQ(PixelAt(page, page.width() - 2, 151), clWhite);
}

class StreamPrinting : public PdfPrinterTest {};

TEST_F(StreamPrinting, PrintsThePagesTheStreamHoldsWhereTheUserSays) {
    // The job header claims 500 pages and names a file of its own for the printer's output.
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere.pdf"));
    QByteArray stream = Pages(500, HandBytes().u8(18).pt(1, 1).pt(2, 2).b);
    const QByteArray named = HandBytes().str(elsewhere.toUtf8()).b;
    stream.replace(44, 1, named);
    const int shift = int(named.size()) - 1;
    // The page header follows the job header; its own links stay 0.
    ASSERT_EQ(stream[44 + shift + 1], char(80));
    QBuffer buffer;
    buffer.setData(stream);
    TStreamPrinter printer;
    printer.SetStreamMode(smUser);
    printer.SetStream(&buffer);
    printer.Execute();
    EXPECT_EQ(PdfPageCount(PdfPath()), 1);
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST(DeviceConversion, PositionsFarOffThePageStayFarOffInPixelsThatCanBeAddedTo) {
    // A card on a sheet nudged 2^31 thirty-seconds of an inch away: 67 million inches.
    TImageReport report(600, 600);
    report.Start();
    const double far = 2147483648.0 / 32;
    for (double inches : {far, -far}) {
        const int x = report.XUnitsToDevice(inches);
        const int y = report.YUnitsToDevice(inches);
        const int length = report.XLengthToDevice(inches);
        EXPECT_EQ(x > 0, inches > 0);
        EXPECT_GE(std::abs(x), 1 << 27); // far beyond any page ...
        EXPECT_LE(std::abs(x), 1 << 29); // ... with room for sums of a few such values
        EXPECT_EQ(x, y);
        EXPECT_EQ(x, length);
    }
    // On the page nothing changes.
    EXPECT_EQ(report.XUnitsToDevice(2.5), 1500);
    report.Finish();
}

TEST_F(StreamLimits, APageWithoutWidthOrHeightKeepsItsZoomWhenAskedToFit) {
    for (const QSizeF size : {QSizeF(0, 11), QSizeF(8.5, 0), QSizeF(0, 0)}) {
        PreviewOnStream p(Pages(1, {}, float(size.width()), float(size.height())), 130);
        p.preview.Start();
        for (double fit : {-1.0, -2.0}) {
            p.preview.SetZoomFactor(fit);
            EXPECT_EQ(p.preview.ZoomFactor(), 130.0) << size.width() << "x" << size.height();
        }
        EXPECT_FALSE(p.preview.PageBitmap().isNull());
    }
}
