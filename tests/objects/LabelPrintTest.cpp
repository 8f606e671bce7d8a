// Text label on a report: inch arithmetic of the copies, and one real job on the PDF printer.
#include "ObjectsTestSupport.h"
#include "objects/Gplabel.h"
#include "report/RepDevice.h"
#include "report/RepPrinter.h"

#include <QTemporaryDir>

namespace {

// Adds a TearDown that calls OverrideScreenPixelsPerInch(0) before the base teardown, so a
// resolution set by one test is not carried into the next.
class LabelPrint : public ObjectsFixture {
protected:
    void TearDown() override {
        OverrideScreenPixelsPerInch(0);
        ObjectsFixture::TearDown();
    }
    // Places a 142 x 33 pixel label with its top-left at (l, t) on the form.
    TGPLabel* AddLabel(int l, int t) { return Place(new TGPLabel(form.get()), l, t, 142, 33); }
};

TEST_F(LabelPrint, CopiesPrintOnlyWhenDepthAndDirectionAskForIt) {
    // Each case lists the colours of the expected TextRect calls in print order: shadow, then
    // highlight, then the black main text. For example, {2, sdNone, 3, hdUp} yields only lime then
    // black, because direction none drops the shadow whatever its depth.
    struct Case {
        int depthShadow;
        TGBaseLabel::TShadowDirection shadow;
        int depthHighlight;
        TGBaseLabel::THighlightDirection highlight;
        QList<TColor> colours; // of the printed copies, in order
    };
    const Case cases[] = {
        {0, TGBaseLabel::sdDownRight, 0, TGBaseLabel::hdUpLeft, {clBlack}},
        {2, TGBaseLabel::sdRight, 0, TGBaseLabel::hdUpLeft, {clRed, clBlack}},
        {2, TGBaseLabel::sdNone, 3, TGBaseLabel::hdUp, {clLime, clBlack}},
        {2, TGBaseLabel::sdDown, 3, TGBaseLabel::hdNone, {clRed, clBlack}},
        {1, TGBaseLabel::sdLeft, 1, TGBaseLabel::hdright, {clRed, clLime, clBlack}},
    };
    TGPLabel* label = AddLabel(10, 20);
    label->SetcolorShadow(clRed);
    label->SetcolorHighlight(clLime);
    // The one label is reused, but each case sets all four depth and direction values, so no
    // setting leaks between cases. The colours set above stay fixed.
    for (const Case& c : cases) {
        label->SetDepthShadow(c.depthShadow);
        label->SetDirectionShadow(c.shadow);
        label->SetDepthHighlight(c.depthHighlight);
        label->SetDirectionHighlight(c.highlight);
        // A fresh recording report per case keeps the compared calls to that case alone.
        TRecordingReport report;
        label->PrintOnReport(report, 1.0, 2.0);
        QList<TColor> printed;
        for (const TReportCall& t : report.Of(QStringLiteral("TextRect"))) {
            printed << t.Font.Color;
            EXPECT_EQ(t.Text, QStringLiteral("Text"));
        }
        // Streams the two depths into the failure message so a failing case can be told apart.
        EXPECT_EQ(printed, c.colours) << c.depthShadow << "/" << c.depthHighlight;
        // A transparent label prints no background.
        EXPECT_TRUE(report.Of(QStringLiteral("Rectangle")).empty());
    }
}

TEST_F(LabelPrint, RectanglesReachOutByThreeHundredthsOfAnInch) {
    OverrideScreenPixelsPerInch(96);
    TGPLabel* label = AddLabel(10, 20);
    label->SetDirectionShadow(TGBaseLabel::sdRight);
    label->SetDepthShadow(2);
    label->Font().SetStyle(fsBold | fsItalic | fsUnderline);
    label->LayoutDirty = false; // printing lays the label out afresh in any case
    TRecordingReport report;
    label->PrintOnReport(report, 1.0, 2.0);
    EXPECT_FALSE(label->LayoutDirty);

    const auto texts = report.Of(QStringLiteral("TextRect"));
    ASSERT_EQ(texts.size(), 2u);
    // The rectangle's left and top reach 0.03 inch outward and its right and bottom do not. At 96
    // pixels per inch with r.Left = 0, the left edge is 1.0 + 10/96 - 0.03 ≈ 1.0742.
    auto check = [&](const TReportCall& call, const TRect& r, const TPoint& o) {
        const double ppi = 96.0;
        EXPECT_EQ(call.Rect, report.CreateRect(
                                 1.0 + (10 + r.Left) / ppi - 0.03, 2.0 + (20 + r.Top) / ppi - 0.03,
                                 1.0 + (10 + r.Right) / ppi, 2.0 + (20 + r.Bottom) / ppi));
        ASSERT_EQ(call.Args.size(), 2u);
        // The origin passed as arguments gets no 0.03 shift, only pixels over 96 plus the page
        // offset.
        EXPECT_DOUBLE_EQ(call.Args[0], 1.0 + (10 + o.x) / ppi);
        EXPECT_DOUBLE_EQ(call.Args[1], 2.0 + (20 + o.y) / ppi);
    };
    check(texts[0], label->ShadowRect, label->ShadowOrigin);
    check(texts[1], label->MainRect, label->MainOrigin);
    // Shadow direction sdRight at depth 2 shifts the shadow origin 2 pixels right of the main
    // origin.
    EXPECT_EQ(label->ShadowOrigin.x, label->MainOrigin.x + 2);

    // The font: name and size unzoomed, bold and italic passed on, underline not.
    const TReportFontDesc& font = texts[1].Font;
    EXPECT_EQ(font.Name, QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(font.SizePoints(), 10.0);
    EXPECT_TRUE(font.Bold);
    EXPECT_TRUE(font.Italic);
    EXPECT_FALSE(font.Underline);
    const auto brushes = report.Of(QStringLiteral("SetBrush"));
    // A single clear brush is set once and serves both text copies.
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0].Style, bsClear);
}

TEST_F(LabelPrint, OpaqueBackgroundAndRotation) {
    OverrideScreenPixelsPerInch(120);
    TGPLabel* label = AddLabel(12, 24);
    label->SetBackColor(clYellow);
    label->SetTransparent(false);
    label->SetAngle(90);
    TRecordingReport report;
    label->PrintOnReport(report, 0.5, 0.25);
    const auto pens = report.Of(QStringLiteral("SetPen"));
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].Color, clYellow);
    EXPECT_EQ(pens[0].Style, psClear);
    EXPECT_EQ(pens[0].Width, 0);
    const auto rects = report.Of(QStringLiteral("Rectangle"));
    ASSERT_EQ(rects.size(), 1u);
    // At 120 pixels per inch with the label at (12, 24), the left edge is 0.5 + 0.1 = 0.6 and the
    // top is 0.25 + 0.2 = 0.45. Right and bottom use Width() - 1 and Height() - 1, the last pixel
    // inside the box, with no 0.03 reach-out.
    const std::vector<double> expected{0.5 + 12 / 120.0, 0.25 + 24 / 120.0,
                                       0.5 + (12 + label->Width() - 1) / 120.0,
                                       0.25 + (24 + label->Height() - 1) / 120.0};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(rects[0].Args[i], expected[i]);
    const auto texts = report.Of(QStringLiteral("TextRect"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Font.Rotation, 90);
    // Checks the report's current font after printing, not the one recorded with the text.
    EXPECT_EQ(report.FontDesc().Rotation, 0); // put back upright afterwards
}

TEST_F(LabelPrint, PdfShowsOnlyTheTextWhenTheDepthsAreZero) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(false, true);
    device.SetOutputFileName(pdf);
    device.SetPrinterIndex(0);

    TGPLabel* flat = AddLabel(10, 20);
    flat->SetcolorShadow(clRed);
    flat->SetcolorHighlight(clLime);
    TGPLabel* shadowed = AddLabel(10, 20);
    shadowed->SetcolorShadow(clRed);
    shadowed->SetDepthShadow(3);
    TPrinterReport report;
    // Execute calls OnPrint during the job, so both labels land on one page, one and three inches
    // down.
    report.OnPrint = [&](QObject*) {
        flat->PrintOnReport(report, 1.0, 1.0);
        shadowed->PrintOnReport(report, 1.0, 3.0);
    };
    report.Execute();
    // Restores the device settings once the job has finished.
    device.SetOutputFileName(QString());
    device.SetPrinterSources(true, true);

    // At 300 dots an inch, one inch is 300 device pixels. The crop of (300, 300, 600, 150) holds
    // the first label: 33 pixels is about 0.34 inch, or about 103 device pixels.
    const int dpi = 300;
    const QImage page = RasterisePdf(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    // The flat label: dark text where its origin says, and no trace of the other colours.
    const QRect flatArea(dpi * 1, dpi * 1, dpi * 2, dpi / 2);
    const QImage flatImg = page.copy(flatArea);
    const QRect text = BoxOf(flatImg, IsDark);
    ASSERT_FALSE(text.isEmpty());
    // The crop starts at the page offset, so only the label's pixel position scales by 300/96. The
    // tolerances, 6 and 12 device pixels, are about 2 and 4 screen pixels.
    EXPECT_NEAR(text.left(), (10 + flat->MainOrigin.x) * dpi / 96.0, 6);
    EXPECT_NEAR(text.top(), (20 + flat->MainOrigin.y) * dpi / 96.0, 12);
    EXPECT_TRUE(BoxOf(flatImg, IsReddish).isEmpty());
    EXPECT_TRUE(BoxOf(flatImg, IsGreenish).isEmpty());
    // The shadowed one prints its red copy, 3 pixels (about 9 device pixels) right and down.
    const QImage shadowImg = page.copy(QRect(dpi * 1, dpi * 3, dpi * 2, dpi / 2));
    const QRect red = BoxOf(shadowImg, IsReddish);
    const QRect black = BoxOf(shadowImg, IsDark);
    ASSERT_FALSE(red.isEmpty());
    // Three screen pixels are 3 × 300/96 ≈ 9.4 device pixels; anti-aliasing gets a margin of 3.
    EXPECT_NEAR(red.right() - black.right(), 9, 3);
    EXPECT_NEAR(red.bottom() - black.bottom(), 9, 3);
}

} // namespace
