// The stream preview: page bitmap geometry, frame and shadow, zoom, drawing positions, events.
#include "StreamTestSupport.h"
#include "toolkit/ImageControl.h"
#include "toolkit/Pictures.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QScrollBar>

namespace {

// One page at 96 pixels per inch: a red rectangle, a blue ellipse, a line of text and a green
// bitmap, each at a known inch position.
void DrawSamplePage(TBaseReport& r) {
    // Each shape gets its own brush just before it, so ExpectSamplePagePixels can tell the shapes
    // apart by colour, and the black one-pixel pen draws every outline.
    r.SetPen(clBlack, psSolid, 1, pmCopy);
    r.SetBrush(clRed, bsSolid, nullptr);
    // At 130 % an inch is 124.8 pixels, so this rectangle runs from 0.75 * 124.8 = 93.6, rounded
    // to 94, to 4.25 * 124.8 = 530.4, rounded to 530, which is the first pixel left out.
    r.Rectangle(0.75, 0.5, 4.25, 2.5);
    r.SetBrush(clBlue, bsSolid, nullptr);
    r.Ellipse(5, 0.5, 6, 1.5);
    // A clear brush before the text, so the cell around the letters is not filled.
    r.SetBrush(clWhite, bsClear, nullptr);
    r.SetFont(QStringLiteral("Arial"), 20);
    r.TextRect(r.CreateRect(0.75, 3, 4, 3.5), 0.75, 3, QStringLiteral("HHHH"));
    // A 10 by 10 lime bitmap. DrawBitmapRect stretches it to the one-inch cell at (5, 3), so at
    // 130 % it covers pixels 624..748 by 374..498.
    TBitmap green(10, 10);
    green.Canvas().Brush().SetColor(clLime);
    green.Canvas().FillRect(TRect{0, 0, 10, 10});
    green.ReleaseCanvas();
    r.DrawBitmapRect(5, 3, 6, 4, green);
}

// The box around the pixels of an image that are dark.
QRect DarkBox(const QImage& img, const QRect& area) {
    // The search starts from an empty rectangle. Uniting it with each dark pixel's 1 by 1
    // rectangle makes it their bounding box, and it stays null when the area has no dark pixel,
    // which the caller checks first.
    QRect box;
    // Both bounds are inclusive, because bottom() and right() are the area's last row and column.
    // A grey level under 100 of 255 counts as dark.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class StreamPreview : public NoPrinterTest {};

TEST_F(StreamPreview, LetterPageAt130PercentWithShadowAndMargin) {
    // An empty job at 130 %. The letter page of 8.5 by 11 inches at 96 pixels per inch is 816 by
    // 1056 pixels, and 130 % of that is 1060.8 by 1372.8.
    PreviewOnStream p(RecordJob([](TReportRecorder&) {}), 130);
    p.preview.Start();
    const QImage& img = p.preview.PageBitmap();
    // The bitmap is the rounded page, 1061 by 1373, plus 5 pixels of shadow on each axis. The
    // scroll range adds the 20-pixel margin on both sides: 1066 + 40 = 1106 and 1378 + 40 = 1418.
    EXPECT_EQ(img.size(), QSize(1066, 1378));
    EXPECT_EQ(p.preview.PageRect(), (TRect{0, 0, 1061, 1373}));
    EXPECT_EQ(p.preview.PageMargin(), 20);
    EXPECT_EQ(p.preview.ScrollRange(), QSize(1106, 1418));
    // The bitmap is shown through a TImage in the scroll box's widget, at the margin (20, 20) and
    // with the bitmap's size. Its picture holds the same pixels, here the shadow at x = 1063.
    TImage* image = p.preview.PageImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->parentWidget(), p.box.widget());
    EXPECT_EQ(image->geometry(), QRect(20, 20, 1066, 1378));
    EXPECT_EQ(PixelAt(image->Picture().Bitmap()->Image(), 1063, 700), clBlack);

    // PixelAt gives plain RGB values, so the system button colour is converted before it is
    // compared with the corners that the shadow leaves free.
    const TColor face = ColorToRGB(clBtnFace);
    // The shadow is offset by 5 pixels and starts 5 pixels in from the page's left and top edges.
    // The top right and bottom left corners within those 5 pixels keep the background colour.
    const struct {
        int x, y;
        TColor color;
    } pixels[] = {
        {0, 0, clBlack},      {1060, 1372, clBlack}, {1060, 5, clBlack},   // page outline
        {500, 500, clWhite},  {1059, 1371, clWhite},                       // page inside
        {1061, 700, clBlack}, {1065, 5, clBlack},    {700, 1377, clBlack}, // shadow
        {5, 1373, clBlack},                                                // shadow start
        {1063, 2, face},      {2, 1375, face},       {4, 1377, face},      // free corners
    };
    for (const auto& px : pixels)
        EXPECT_EQ(PixelAt(img, px.x, px.y), px.color) << px.x << "," << px.y;

    // The same page rendered again is the same bitmap.
    const QImage first = img.copy();
    p.preview.RedrawPage();
    EXPECT_EQ(p.preview.PageBitmap(), first);
}

// The sample page's pixels at 130 % on 96 pixels per inch, where an inch is 124.8 pixels.
static void ExpectSamplePagePixels(const QImage& img) {
    // Rectangle (0.75, 0.5)-(4.25, 2.5): (94, 62) to 530 and 312, those left out.
    EXPECT_EQ(PixelAt(img, 94, 62), clBlack);
    // Right and bottom coordinates are left out. The pixels just outside the top-left corner are
    // white, while the corner itself is the black outline.
    EXPECT_EQ(PixelAt(img, 93, 62), clWhite);
    EXPECT_EQ(PixelAt(img, 94, 61), clWhite);
    EXPECT_EQ(PixelAt(img, 95, 63), clRed);
    // The last outline pixel is (529, 311), because 4.25 and 2.5 inches convert to 530 and 312,
    // and those stay white.
    EXPECT_EQ(PixelAt(img, 529, 311), clBlack);
    EXPECT_EQ(PixelAt(img, 530, 311), clWhite);
    EXPECT_EQ(PixelAt(img, 529, 312), clWhite);
    // Ellipse (5, 0.5)-(6, 1.5): pixels 624..749 by 62..187.
    EXPECT_EQ(PixelAt(img, 686, 125), clBlue);
    EXPECT_EQ(PixelAt(img, 626, 64), clWhite);
    EXPECT_EQ(PixelAt(img, 686, 62), clBlack);
    // Bitmap (5, 3)-(6, 4): pixels 624..748 by 374..498.
    EXPECT_EQ(PixelAt(img, 624, 374), clLime);
    EXPECT_EQ(PixelAt(img, 748, 498), clLime);
    EXPECT_EQ(PixelAt(img, 623, 374), clWhite);
    EXPECT_EQ(PixelAt(img, 749, 499), clWhite);
    // Text cell at (0.75, 3) = (94, 374): the H's start at its left and below its top.
    const QRect text = DarkBox(img, QRect(80, 360, 450, 80));
    ASSERT_FALSE(text.isNull());
    EXPECT_NEAR(text.left(), 94, 4);
    EXPECT_GE(text.top(), 374);
    EXPECT_LE(text.top(), 374 + 12);
    // 20 points is 20 / 72 of an inch, or 34.7 pixels at 124.8 pixels per inch. A capital at 0.716
    // of that is about 24.8 pixels high.
    EXPECT_NEAR(text.height(), 0.716 * 20 / 72.0 * 124.8, 3); // Arial's capital height
}

TEST_F(StreamPreview, DrawingLandsWhereTheConversionSays) {
    PreviewOnStream p(RecordJob([](TReportRecorder& r) { DrawSamplePage(r); }), 130);
    p.preview.Start();
    ExpectSamplePagePixels(p.preview.PageBitmap());
}

TEST_F(StreamPreview, ZoomSteps) {
    PreviewOnStream p(RecordJob([](TReportRecorder&) {}), 130);
    p.preview.Start();
    auto& v = p.preview;
    // ZoomInc defaults to 10, so seven steps take 130 to 200. The eighth step is held at 200, the
    // upper limit.
    for (int i = 0; i < 7; ++i)
        v.ZoomIn();
    EXPECT_EQ(v.ZoomFactor(), 200);
    v.ZoomIn();
    EXPECT_EQ(v.ZoomFactor(), 200);
    // The zoom change renders the page again: 96 * 8.5 * 2 = 1632 pixels of page, plus the 5-pixel
    // shadow.
    EXPECT_EQ(v.PageBitmap().width(), 1632 + 5); // re-rendered: R(96 * 8.5 * 2) + shadow
    // SetZoomFactor clamps to 10..200. 250 becomes 200, 9.99 and 0 become 10, and a fractional
    // factor inside the range, such as 55.5, is kept as it is.
    const struct {
        double set;
        double expected;
    } table[] = {{250, 200}, {200, 200}, {10, 10}, {9.99, 10}, {0, 10}, {55.5, 55.5}};
    for (const auto& t : table) {
        v.SetZoomFactor(t.set);
        EXPECT_EQ(v.ZoomFactor(), t.expected) << t.set;
    }
    v.SetZoomFactor(10);
    // ZoomOut never goes below 10. From 10 it stays put, and from 15 a step of 10 is clamped to 10
    // rather than reaching 5.
    v.ZoomOut();
    EXPECT_EQ(v.ZoomFactor(), 10);
    v.SetZoomFactor(15);
    v.ZoomOut();
    EXPECT_EQ(v.ZoomFactor(), 10);
}

TEST_F(StreamPreview, PageWidthAndWholePageFactors) {
    PreviewOnStream p(RecordJob([](TReportRecorder&) {}), 130);
    // Without a frame both border sizes are 0, so the fitted factors below depend only on the box,
    // the shadow, the margin and the scroll bar.
    p.box.setFrameShape(QFrame::NoFrame);
    p.preview.Start();
    auto& v = p.preview;
    EXPECT_EQ(v.BorderWidth(), 0);
    EXPECT_EQ(v.BorderHeight(), 0);
    // The vertical scroll bar's width. It is taken off the width when the page at page-width zoom
    // is taller than the box.
    const int t = v.VertScrollBarWidth();
    EXPECT_GT(t, 0);
    // Box 608 x 383, shadow 5, margin 2.5 % of 816 pixels = 20 pixels each side.
    // Whole page: across (608 - 5 - 4 - 40) / 816, down (383 - 5 - 4 - 40) / 1056; the smaller.
    const double whole = (383.0 - 5 - 4 - 40) / 1056 * 100;
    EXPECT_NEAR(v.ZoomPageFactor(), whole, 1e-9);
    // Page width: (608 - 5 - 40) / 816 is too tall for 378 pixels, so the scroll bar comes off.
    const double width = (608.0 - 5 - 40 - t) / 816 * 100;
    EXPECT_NEAR(v.ZoomPageWidthFactor(), width, 1e-9);
    // Negative factors ask for a fitted zoom: -1 for the whole page and -2 for the page width.
    // -1.9 still gives the page width, while -1.89 gives the whole page.
    v.SetZoomFactor(-1);
    EXPECT_NEAR(v.ZoomFactor(), whole, 1e-9);
    // The bitmap is rendered at the chosen factor: 334 pixels of page plus the 5-pixel shadow,
    // 339.
    EXPECT_EQ(v.PageBitmap().height(), qRound(1056 * whole / 100) + 5);
    v.SetZoomFactor(-2);
    EXPECT_NEAR(v.ZoomFactor(), width, 1e-9);
    v.SetZoomFactor(-1.9);
    EXPECT_NEAR(v.ZoomFactor(), width, 1e-9);
    v.SetZoomFactor(-1.89);
    EXPECT_NEAR(v.ZoomFactor(), whole, 1e-9);

    // A box tall enough for the whole width needs no scroll bar, and scaled margins grow.
    p.box.resize(608, 2000);
    EXPECT_NEAR(v.ZoomPageWidthFactor(), (608.0 - 5 - 40) / 816 * 100, 1e-9);
    // With scaled margins the margin is part of the zoomed width. 2.5 % of the page width on each
    // side makes it 1.05 times as wide, so the factor is 603 / 856.8, about 70.4 %. For the whole
    // page the height becomes 1056 + 40.8 pixels.
    v.SetMarginMethod(mmScaled);
    EXPECT_NEAR(v.ZoomPageWidthFactor(), (608.0 - 5) / (816 * 1.05) * 100, 1e-9);
    EXPECT_NEAR(v.ZoomPageFactor(),
                std::min((608.0 - 9) / (816 * 1.05), (2000.0 - 9) / (1056 + 816 * 0.05)) * 100,
                1e-9);
}

TEST_F(StreamPreview, ScaledMarginRulersAndGrid) {
    PreviewOnStream p(RecordJob([](TReportRecorder& r) { DrawSamplePage(r); }), 130);
    auto& v = p.preview;
    v.SetMarginMethod(mmScaled);
    v.SetRulerType(rtBothIn);
    v.GridPen()->SetColor(clAqua);
    v.SetGridHoriz(1.0);
    v.SetGridVert(2.0);
    v.Start();
    // The 20.4-pixel margin scales with the zoom: 20.4 * 1.3 = 26.52, rounded to 27.
    EXPECT_EQ(v.PageMargin(), 27); // R(20.4 * 1.3)
    const QImage& img = v.PageBitmap();
    // The rulers add 20 pixels above and to the left, giving 1066 + 20 by 1378 + 20, and the page
    // starts at (20, 20). The 27-pixel margin does not enter the bitmap.
    EXPECT_EQ(img.size(), QSize(1086, 1398));
    EXPECT_EQ(v.PageRect(), (TRect{20, 20, 1081, 1393}));
    EXPECT_EQ(PixelAt(img, 5, 5), clSilver);            // the rulers' corner
    // Drawing positions shift by the rulers' 20 pixels, so the rectangle corner at (94, 62) is now
    // at (114, 82).
    EXPECT_EQ(PixelAt(img, 20 + 94, 20 + 62), clBlack); // drawing moves with the rulers
    EXPECT_EQ(PixelAt(img, 20 + 95, 20 + 63), clRed);
    // One inch is 124.8 pixels, so the horizontal grid line falls at 125 and the two-inch vertical
    // line at 250, both measured from the page's corner.
    EXPECT_EQ(PixelAt(img, 20 + 250, 20 + 125), clRed);  // drawn over the grid line at 1 inch
    EXPECT_EQ(PixelAt(img, 20 + 800, 20 + 125), clAqua); // grid line y = 1 inch
    EXPECT_EQ(PixelAt(img, 20 + 250, 20 + 900), clAqua); // grid line x = 2 inches
    EXPECT_EQ(PixelAt(img, 20 + 800, 20 + 900), clWhite);
    // Inch ticks on the top ruler at every inch.
    EXPECT_EQ(PixelAt(img, 20 + 125, 18), clBlack);
    EXPECT_EQ(PixelAt(img, 20 + 125 + 6, 18), ColorToRGB(clBtnFace));
}

TEST_F(StreamPreview, EventsStartAndFinish) {
    // Two pages: page 1 holds the rectangle, and page 2 is empty after NewPage.
    QByteArray stream = RecordJob([](TReportRecorder& r) {
        r.Rectangle(1, 1, 2, 2);
        r.NewPage();
    });
    PreviewOnStream p(stream, 100);
    auto& v = p.preview;
    QStringList events;
    v.OnZoomChange = [&](QObject*) { events << QStringLiteral("zoom %1").arg(v.ZoomFactor()); };
    v.OnPageChange = [&](QObject*) {
        events << QStringLiteral("page %1 of %2").arg(v.CurrentPage()).arg(v.PageCount());
    };
    v.Start();
    // Start fires the zoom event before the page event.
    EXPECT_EQ(events, (QStringList{"zoom 100", "page 1 of 2"}));
    // With a zoom handler the handler decides about rendering again.
    const int width = v.PageBitmap().width();
    // With OnZoomChange set, SetZoomFactor does not render. The bitmap keeps its 100 % width until
    // RedrawPage renders it at 130 %, 1061 + 5 = 1066.
    v.SetZoomFactor(130);
    EXPECT_EQ(v.PageBitmap().width(), width);
    v.RedrawPage();
    EXPECT_EQ(v.PageBitmap().width(), 1066);
    // NewPage on the preview moves to the next recorded page and fires OnPageChange.
    v.NewPage();
    EXPECT_EQ(events.last(), QStringLiteral("page 2 of 2"));
    EXPECT_EQ(ErrorOf([&] { v.Start(); }), RepMsg::AlreadyPrinting);

    // Finish ends the job and drops the page bitmap, but leaves open the stream the caller gave.
    v.Finish();
    EXPECT_FALSE(v.JobActive());
    EXPECT_TRUE(v.PageBitmap().isNull());
    EXPECT_TRUE(p.buffer.isOpen()); // the caller's stream
    v.PlayPage(1);                  // inactive: nothing happens
    EXPECT_TRUE(v.PageBitmap().isNull());
    // Starting again replaces the page image.
    QPointer<TImage> old = v.PageImage();
    v.Start();
    EXPECT_TRUE(old.isNull());
    EXPECT_NE(v.PageImage(), nullptr);
}

TEST_F(StreamPreview, MonochromeAndShadowsExcludeEachOther) {
    // ScriptedDialogs collects the messages that would be shown, in the order they were given.
    ScriptedDialogs dialogs;
    PreviewOnStream p(RecordJob([](TReportRecorder& r) { DrawSamplePage(r); }), 100, 5);
    auto& v = p.preview;
    // The shadow depth of 5 given above makes this first SetMonochrome fail. Each refusal leaves
    // the property as it was and shows its message.
    v.SetMonochrome(true);
    EXPECT_FALSE(v.Monochrome());
    v.SetShadowDepth(0);
    v.SetMonochrome(true);
    EXPECT_TRUE(v.Monochrome());
    v.SetShadowDepth(3);
    EXPECT_EQ(v.ShadowDepth(), 0);
    EXPECT_EQ(dialogs.messages,
              (QStringList{QStringLiteral("Monochrome not allowed while shadows are in effect.\n"
                                          "Change ShadowDepth to 0 first"),
                           QStringLiteral("Shadows not allowed while monochrome in effect.\n"
                                          "Change Monochrome to false first")}));
    v.Start();
    const QImage& img = v.PageBitmap();
    // No shadow at 100 %, so the bitmap is the bare 816 by 1056 page.
    EXPECT_EQ(img.size(), QSize(816, 1056));
    // Every seventh pixel across and down is checked. In monochrome each must be pure black or
    // white, the red, blue, lime and text areas included.
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) {
            const TColor c = PixelAt(img, x, y);
            ASSERT_TRUE(c == clBlack || c == clWhite) << x << "," << y;
        }
}

TEST(StreamPreviewSetup, ScrollBoxIsRequired) {
    TStreamPreview preview;
    EXPECT_EQ(ErrorOf([&] { preview.Start(); }),
              QStringLiteral("ScrollBox must be assigned for StreamPreview component"));
    EXPECT_FALSE(preview.JobActive());
}

class StreamPreviewOfPrinterRecording : public PdfPrinterTest {};

TEST_F(StreamPreviewOfPrinterRecording, SamePixelsAsAScreenRecording) {
    // Recorded at the PDF printer's 600 pixels per inch, shown at 130 % on the screen.
    PreviewOnStream p(RecordJob([](TReportRecorder& r) {
                          EXPECT_EQ(r.ResolutionX(), 600);
                          DrawSamplePage(r);
                      }),
                      130);
    p.preview.Start();
    ExpectSamplePagePixels(p.preview.PageBitmap());
}

TEST_F(StreamPreview, ScrollPositionsSurviveARedraw) {
    PreviewOnStream p(RecordJob([](TReportRecorder&) {}), 130);
    // The box is shown and events are processed so that the scroll bars take their ranges from the
    // 1106 by 1418 scroll range.
    p.box.show();
    p.preview.Start();
    QCoreApplication::processEvents();
    QScrollBar* h = p.box.horizontalScrollBar();
    QScrollBar* v = p.box.verticalScrollBar();
    // Each maximum is the scroll range less the visible viewport.
    EXPECT_EQ(h->maximum(), 1106 - p.box.viewport()->width());
    EXPECT_EQ(v->maximum(), 1418 - p.box.viewport()->height());
    h->setValue(100);
    v->setValue(300);
    p.preview.RedrawPage();
    EXPECT_EQ(h->value(), 100);
    EXPECT_EQ(v->value(), 300);
}

TEST(StreamComponents, PublishedPropertiesAndDefaults) {
    auto names = [](const QMetaObject& meta) {
        QStringList list;
        // propertyOffset skips the base classes' properties, so each list holds only the class's
        // own properties, in declaration order.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            list << QString::fromLatin1(meta.property(i).name());
        return list;
    };
    EXPECT_EQ(names(TReportRecorder::staticMetaObject),
              (QStringList{"AccuracyMethod", "FileName", "StreamMode"}));
    EXPECT_EQ(names(TStreamPrinter::staticMetaObject), (QStringList{"FileName", "StreamMode"}));
    EXPECT_EQ(names(TStreamPreview::staticMetaObject),
              (QStringList{"ScrollBox", "ZoomFactor", "ZoomInc", "Monochrome", "MarginMethod",
                           "MarginPercent", "RulerType", "GridPen", "GridHoriz", "GridVert",
                           "ShadowDepth", "PagesWide", "PagesHigh", "PageInc"}));
    TReportRecorder recorder;
    EXPECT_EQ(recorder.StreamMode(), smMemory);
    EXPECT_EQ(recorder.AccuracyMethod(), amAppearance);
    TStreamPreview preview;
    EXPECT_EQ(preview.StreamMode(), smMemory);
    EXPECT_EQ(preview.ZoomFactor(), 100);
    EXPECT_EQ(preview.ZoomInc(), 10);
    EXPECT_EQ(preview.MarginMethod(), mmFixed);
    EXPECT_EQ(preview.MarginPercent(), 0);
    EXPECT_EQ(preview.RulerType(), rtNone);
    EXPECT_EQ(preview.ShadowDepth(), 0);
    EXPECT_FALSE(preview.Monochrome());
    EXPECT_EQ(preview.OutputKind(), okPreview);
    EXPECT_EQ(recorder.OutputKind(), okRecorder);
}

TEST_F(StreamPreview, EveryFigureAndPermissionPlaysBack) {
    TBitmap lime(10, 10);
    lime.Canvas().Brush().SetColor(clLime);
    lime.Canvas().FillRect(TRect{0, 0, 10, 10});
    lime.ReleaseCanvas();
    TBitmap key(10, 10); // red with a white middle: the red becomes the brush colour
    key.Canvas().Brush().SetColor(clRed);
    key.Canvas().FillRect(TRect{0, 0, 10, 10});
    key.Canvas().Brush().SetColor(clWhite);
    key.Canvas().FillRect(TRect{4, 4, 6, 6});
    key.ReleaseCanvas();
    const QByteArray stream = RecordJob([&](TReportRecorder& r) {
        r.SetPen(clBlack, psSolid, 1, pmCopy);
        r.SetBrush(clRed, bsSolid, nullptr);
        // The box (1, 1)-(2, 2) is pixels 96..192, so the probe at (163, 124) lies in its upper
        // right quarter and the one at (125, 163) in its lower left.
        r.Pie(1, 1, 2, 2, 2, 1.5, 1.5, 1);   // the upper right quarter
        r.Chord(3, 1, 4, 2, 4, 1.5, 3, 1.5); // the upper half
        r.SetBrush(clWhite, bsClear, nullptr);
        r.Arc(5, 1, 6, 2, 6, 1.5, 5, 1.5);
        r.Rectangle(1, 3, 2, 4);
        r.SetBrush(clBlue, bsSolid, nullptr);
        // The border-mode fill spreads from the rectangle's middle, (144, 336), until it meets the
        // black outline, so (90, 336) outside stays white.
        r.FloodFill(1.5, 3.5, clBlack, fsBorder);
        r.SetBrush(clWhite, bsClear, nullptr);
        // The inclusive rectangle draws its right edge on pixel 384 itself, at 4 inches.
        r.InclusiveRectangle(3, 3, 4, 4);
        // Polyline and FrameRect take device pixels, so (480, 288) is (5, 3) inches.
        r.Polyline({{480, 288}, {576, 288}, {576, 384}});
        r.SetBrush(clGreen, bsSolid, nullptr);
        // FrameRect draws the frame in the green brush colour and leaves the inside white.
        r.FrameRect(TRect{96, 480, 192, 576});
        // The 10-pixel lime bitmap comes out 20 pixels square from (288, 480), so (307, 499) is
        // its last pixel. Draw at (5, 5) places it unscaled over 480..489.
        r.PrintBitmap(3, 5, 2, 2, lime);
        r.Draw(5, 5, lime);
        r.SetBrush(clYellow, bsSolid, nullptr);
        // The key bitmap is drawn at twice its size into 96..116 by 600..620. Probe (98, 602)
        // comes from a red source pixel and turns yellow, while (106, 610) maps to source (5, 5)
        // in the white middle.
        r.BrushCopy(TRect{96, 600, 116, 620}, key, TRect{0, 0, 10, 10}, clRed);
        r.SetBrush(clBlack, bsSolid, nullptr);
        // The printer-only rectangle must be absent from the preview and the preview-only one
        // present. AllowAll restores normal output for the commands that follow.
        r.AllowPrinterOnly();
        r.Rectangle(6, 5, 7, 6);
        r.AllowPreviewOnly();
        r.Rectangle(6, 7, 7, 8);
        r.AllowAll();
        r.SetBrush(clRed, bsSolid, nullptr);
        // The ellipse (1, 7)-(2, 8), pixels 96..192 by 672..768, becomes the clip. Filling its
        // whole box paints only the ellipse, so (98, 674) near the corner stays white.
        r.PushClipEllipse(1, 7, 2, 8);
        r.SelectClipRegion();
        r.FillRect(TRect{96, 672, 192, 768});
        r.ClearClipRegion();
        r.PopClipRegion();
    });
    // At 100 % one inch is 96 pixels, so each probe below is an inch position times 96.
    PreviewOnStream p(stream, 100, 0, 0);
    p.preview.Start();
    const QImage& img = p.preview.PageBitmap();
    const struct {
        const char* what;
        int x, y;
        TColor color;
    } probes[] = {
        {"pie inside", 163, 124, clRed},       {"pie outside", 125, 163, clWhite},
        {"chord inside", 336, 120, clRed},     {"chord outside", 336, 170, clWhite},
        {"arc top", 528, 96, clBlack},         {"arc centre", 528, 144, clWhite},
        {"flood filled", 144, 336, clBlue},    {"flood stopped", 90, 336, clWhite},
        {"inclusive edge", 384, 330, clBlack}, {"polyline", 530, 288, clBlack},
        {"frame", 96, 500, clGreen},           {"frame inside", 144, 528, clWhite},
        {"scaled bitmap", 307, 499, clLime},   {"scaled bitmap end", 308, 500, clWhite},
        {"graphic", 489, 489, clLime},         {"graphic end", 490, 490, clWhite},
        {"brush copy key", 98, 602, clYellow}, {"brush copy rest", 106, 610, clWhite},
        {"printer only", 660, 520, clWhite},   {"preview only", 660, 710, clBlack},
        {"clip inside", 144, 720, clRed},      {"clip outside", 98, 674, clWhite},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(PixelAt(img, probe.x, probe.y), probe.color) << probe.what;
}
