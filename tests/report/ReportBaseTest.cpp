// The report base: conversion, pen widths, rotation, units, status line, fonts and refusals.
#include "ReportTestSupport.h"
#include "toolkit/Pictures.h"

#include <QLabel>
#include <QMetaProperty>

namespace {

// One row of the conversion table; each row is applied to both axes, so resolution, strip and
// offset stand for X and Y alike.
struct ConversionCase {
    const char* what;
    int resolution;
    // Unprintable strip in inches, subtracted after scaling.
    double strip;
    // Scale and zoom are percentages, so 100 leaves positions unchanged.
    double scale;
    double zoom;
    // Device pixels added to every converted position.
    int offset;
    // The position in report units, in inches here since the units are never changed.
    double x;
    int expected;
};

} // namespace

// The rows expect round-half-to-even((x * scale/100 * zoom/100 - strip) * resolution) + offset:
// with 100 ppi, scale 50 and strip 0.5, 2.0 gives (1.0 - 0.5) * 100 = 50, not 75. With zoom 130 at
// 96 ppi, 0.75 * 96 * 1.3 = 93.6 gives 94.
TEST(ReportConversion, UnitsToDevicePixels) {
    const ConversionCase cases[] = {
        {"inch 0 is the paper edge", 600, 0.25, 100, 100, 0, 0.0, -150},
        {"the strip's width is pixel 0", 600, 0.25, 100, 100, 0, 0.25, 0},
        {"card corner", 600, 0.0, 100, 100, 0, 0.75, 450},
        {"tie rounds down to even", 4, 0.0, 100, 100, 0, 0.125, 0},
        {"tie rounds up to even", 4, 0.0, 100, 100, 0, 0.375, 2},
        {"tie 2.5 goes to 2", 4, 0.0, 100, 100, 0, 0.625, 2},
        {"not a tie", 4, 0.0, 100, 100, 0, 0.626, 3},
        {"half scale", 100, 0.0, 50, 100, 0, 1.0, 50},
        {"scale before the strip", 100, 0.5, 50, 100, 0, 2.0, 50},
        {"zoom 130 on a 96 ppi screen", 96, 0.0, 100, 130, 0, 0.75, 94},
        {"device offset", 96, 0.0, 100, 100, 20, 0.0, 20},
    };
    for (const ConversionCase& c : cases) {
        TImageReport r;
        r.SetMetrics(c.resolution, c.resolution, c.strip, c.strip);
        r.SetScaleX(c.scale);
        r.SetScaleY(c.scale);
        r.SetZoom(c.zoom);
        r.SetDeviceOffsets(c.offset, c.offset);
        EXPECT_EQ(r.XUnitsToDevice(c.x), c.expected) << c.what;
        EXPECT_EQ(r.YUnitsToDevice(c.x), c.expected) << c.what;
        // Back to units: the pixel's own position, which converts to the same pixel again.
        const double back = r.XDeviceToUnits(c.expected);
        EXPECT_EQ(r.XUnitsToDevice(back), c.expected) << c.what;
        // Tolerance is half a device pixel in units; at 4 ppi and 100 % that is 0.125, which the
        // tie rows reach exactly, so 1e-9 absorbs floating-point error.
        EXPECT_NEAR(back, c.x, 0.5 / c.resolution * 10000 / (c.scale * c.zoom) + 1e-9) << c.what;
    }
}

TEST(ReportConversion, OriginUnitsAndLengths) {
    TImageReport r(600, 600);
    r.SetOriginX(1.0);
    r.SetOriginY(0.5);
    // The origin is added before scaling: (0.75 + 1.0) * 600 = 1050 and (0.5 + 0.5) * 600 = 600.
    EXPECT_EQ(r.XUnitsToDevice(0.75), 1050);
    EXPECT_EQ(r.YUnitsToDevice(0.5), 600);
    EXPECT_DOUBLE_EQ(r.XDeviceToUnits(1050), 0.75);
    // A length has no origin, strip or offset.
    r.SetMetrics(600, 600, 0.25, 0.25);
    r.SetDeviceOffsets(7, 7);
    EXPECT_EQ(r.XLengthToDevice(0.5), 300);
    // Left = (0 + 1.0 - 0.25) * 600 + 7 = 457 and top = (0 + 0.5 - 0.25) * 600 + 7 = 157; width
    // and height are lengths, so each side adds 300.
    EXPECT_EQ(r.CreateRect(0.0, 0.0, 0.5, 0.5), (TRect{457, 157, 757, 457}));

    r.SetUnits(unMM);
    EXPECT_DOUBLE_EQ(r.UnitsFactor(), 25.4);
    r.SetOriginX(0.0); // the origin is in inches
    // 25.4 mm is one inch: 600 pixels, minus the 150-pixel strip, plus the offset 7.
    EXPECT_EQ(r.XUnitsToDevice(25.4), 600 - 150 + 7);
    // The 0.25-inch strip reads as 0.25 * 25.4 = 6.35 mm.
    EXPECT_NEAR(r.UnprintableLeft(), 6.35, 1e-12); // strips read in units
}

// Setting a factor that matches a named unit selects that unit again, and any other factor
// switches to unUser.
TEST(ReportConversion, UnitsAndFactorFollowEachOther) {
    TImageReport r;
    const std::pair<TPrintUnits, double> named[] = {
        {unInch, 1.0}, {unMM, 25.4}, {unCM, 2.54}, {unPoint, 72.0}};
    for (auto [units, factor] : named) {
        r.SetUnits(units);
        EXPECT_EQ(r.UnitsFactor(), factor);
        r.SetUnitsFactor(1.5);
        EXPECT_EQ(r.Units(), unUser);
        r.SetUnitsFactor(factor);
        EXPECT_EQ(r.Units(), units);
    }
    r.SetUnits(unUser);
    // The loop ended on points, so 72 is the factor left over.
    EXPECT_EQ(r.UnitsFactor(), 72.0); // unUser keeps the factor
    // Zero and negative factors are ignored, as are non-positive lines per inch below, which leave
    // the default 6.
    r.SetUnitsFactor(0.0);
    r.SetUnitsFactor(-2.0);
    EXPECT_EQ(r.UnitsFactor(), 72.0);
    r.SetLinesPerInch(0);
    r.SetLinesPerInch(-3);
    EXPECT_EQ(r.LinesPerInch(), 6);
}

// A negative width is hundredths of an inch scaled by ScaleX with at least one pixel, so -2 at 600
// ppi is 12 and -1 at 10 ppi is 1 instead of 0; zero or a positive width is taken as pixels
// unchanged.
TEST(ReportDrawingState, PenWidthInHundredthsOfAnInch) {
    struct Case {
        int resolution;
        double scale;
        int width;
        int pixels;
    } cases[] = {
        {300, 100, -1, 3}, {72, 100, -1, 1}, {300, 100, 0, 0}, {600, 100, -2, 12},
        {96, 100, -1, 1},  {600, 50, -1, 3}, {300, 100, 5, 5}, {10, 100, -1, 1},
    };
    for (const Case& c : cases) {
        TImageReport r(c.resolution, c.resolution);
        r.SetScaleX(c.scale);
        r.Start();
        r.SetPen(clRed, psDash, c.width, pmXor);
        EXPECT_EQ(r.Canvas().Pen().Width(), c.pixels) << c.resolution << " " << c.width;
        EXPECT_EQ(r.Canvas().Pen().Color(), clRed);
        EXPECT_EQ(r.Canvas().Pen().Style(), psDash);
        EXPECT_EQ(r.Canvas().Pen().Mode(), pmXor);
        r.Finish();
    }
}

// Rotation keeps the sign of the input like C++ %, so -450 becomes -90 and 725 becomes 5.
TEST(ReportDrawingState, FontRotationKeepsTheSignOfDegrees) {
    TImageReport r;
    const std::pair<int, int> cases[] = {{-90, -90}, {450, 90}, {360, 0}, {-450, -90}, {725, 5}};
    for (auto [degrees, rotation] : cases) {
        r.SetFontRotation(degrees);
        EXPECT_EQ(r.FontDesc().Rotation, rotation) << degrees;
    }
}

// SetFont drops bold, colour and rotation back to defaults and sizes the canvas font as
// -(resolution * points / 72).
TEST(ReportDrawingState, SetFontResetsTheDescriptionAndSizesTheCanvasFont) {
    TImageReport r(600, 600);
    r.Start();
    r.SetFontBold(true);
    r.SetFontColor(clRed);
    r.SetFontRotation(45);
    r.SetFont(QStringLiteral("Times New Roman"), 12);
    const TReportFontDesc& d = r.FontDesc();
    EXPECT_EQ(d.Name, QStringLiteral("Times New Roman"));
    EXPECT_FALSE(d.Bold);
    EXPECT_EQ(d.Color, clBlack);
    EXPECT_EQ(d.Rotation, 0);
    EXPECT_DOUBLE_EQ(d.SizePoints(), 12.0);
    EXPECT_EQ(r.Canvas().Font().Height(), -100); // 600 * 12 / 72
    // A size of zero or below leaves the whole description as it was, name included.
    r.SetFont(QStringLiteral("Arial"), 0);       // ignored
    r.SetFont(QStringLiteral("Arial"), -4);
    EXPECT_EQ(r.FontDesc().Name, QStringLiteral("Times New Roman"));
    // A change made straight to the canvas font reaches the description.
    r.Canvas().Font().SetStyle(fsItalic);
    r.Canvas().Font().SetHeight(-200);
    EXPECT_TRUE(r.FontDesc().Italic);
    // Height -200 at 600 ppi is 200 * 72 / 600 = 24 points.
    EXPECT_DOUBLE_EQ(r.FontDesc().SizePoints(), 24.0);
    r.Finish();
}

// Every row uses first page 2, current page 3 and the default last page 9999; an unknown macro
// becomes <ERROR-%X> with the letter upper-cased, a lone trailing % stays, and %N inserts entry N
// of the status text or nothing when there is none.
TEST(ReportStatus, MacrosOfTheStatusLine) {
    struct Case {
        const char* format;
        QStringList text;
        const char* expected;
    } cases[] = {
        {"Printing page %p", {}, "Printing page 3"},
        {"%P of %f-%L", {}, "3 of 2-9999"},
        {"%x", {}, "<ERROR-%X>"},
        {"a %q b", {}, "a <ERROR-%Q> b"},
        {"100%%", {}, "100%"},
        {"Done 100%", {}, "Done 100%"},
        {"[%1]", {QStringLiteral("only")}, "[]"},
        {"[%0]", {QStringLiteral("only")}, "[only]"},
        {"%0", {QStringLiteral("%p")}, "%p"}, // inserted text is not expanded again
        {"%d|%r|%t", {}, "dev|drv|port"},
    };
    for (const Case& c : cases) {
        TImageReport r;
        r.SetFirstPage(2);
        r.SetCurrentPage(3);
        r.SetStatusDevice(QStringLiteral("dev"), QStringLiteral("drv"), QStringLiteral("port"));
        r.SetStatusFormat(QString::fromUtf8(c.format));
        r.SetStatusText(c.text);
        EXPECT_EQ(r.StatusLine(), QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST(ReportStatus, UpdateStatusWritesTheLabel) {
    TImageReport r;
    r.UpdateStatus(); // no label: nothing happens
    QLabel label;
    r.SetStatusLabel(&label);
    r.SetStatusFormat(QStringLiteral("Sheet %p"));
    r.SetCurrentPage(7);
    r.UpdateStatus();
    EXPECT_EQ(label.text(), QStringLiteral("Sheet 7"));
}

// Device fonts are cached per description; colour is not part of the key, so only bold, and then
// superscript, add a font.
TEST(ReportFonts, OneDeviceFontPerDescription) {
    TImageReport r(600, 600, 1200, 600);
    r.Start();
    r.SetFont(QStringLiteral("Arial"), 10);
    const TRect box = r.CreateRect(0, 0, 2, 1);
    r.TextRect(box, 0.1, 0.1, QStringLiteral("one"));
    r.TextRect(box, 0.1, 0.5, QStringLiteral("two"));
    EXPECT_EQ(r.DeviceFontsCreated(), 1);
    // The same description made again, and a colour change, reuse it.
    r.SetFont(QStringLiteral("Arial"), 10);
    r.SetFontColor(clRed);
    r.TextRect(box, 0.1, 0.1, QStringLiteral("three"));
    EXPECT_EQ(r.DeviceFontsCreated(), 1);
    r.SetFontBold(true);
    const double boldWidth = r.TextWidth(QStringLiteral("wide text"));
    EXPECT_EQ(r.DeviceFontsCreated(), 2);
    r.SetFontBold(false);
    const double plainWidth = r.TextWidth(QStringLiteral("wide text"));
    EXPECT_EQ(r.DeviceFontsCreated(), 2);
    EXPECT_GT(boldWidth, plainWidth);
    // Superscript makes a half-size font of its own, not the full-size one from the cache.
    r.SetFontSuperscript(true);
    EXPECT_LT(r.TextWidth(QStringLiteral("wide text")), plainWidth * 0.6);
    EXPECT_EQ(r.DeviceFontsCreated(), 3);
    r.Finish();
}

// The page is 1200 by 600 pixels at 600 ppi, so the first rectangle covers pixels 0 to 600 across
// and 0 to 300 down and the second begins at 600.
TEST(ReportFonts, TextRectUsesTheFontColourAndTheBrushForTheBackground) {
    TImageReport r(600, 600, 1200, 600);
    r.Start();
    r.SetFont(QStringLiteral("Arial"), 24);
    r.SetFontColor(clBlue);
    r.SetBrush(clYellow, bsSolid, nullptr);
    r.TextRect(r.CreateRect(0.0, 0.0, 1.0, 0.5), 0.0, 0.0, QStringLiteral("I"));
    r.SetBrush(clYellow, bsClear, nullptr);
    r.TextRect(r.CreateRect(1.0, 0.0, 2.0, 0.5), 1.0, 0.0, QStringLiteral("I"));
    r.Finish();
    const QImage& img = r.Image();
    // Pixel 590,290 is inside the first rectangle but far from the glyph, so only a filled
    // background can colour it.
    EXPECT_EQ(PixelAt(img, 590, 290), clYellow); // opaque: the whole rectangle
    EXPECT_EQ(PixelAt(img, 1190, 290), clWhite); // clear: only the glyphs
    bool blue = false;
    // Row 150 lies inside the 24-point glyph drawn at the second rectangle's left edge, so a blue
    // pixel proves the text used the font colour.
    for (int x = 600; x < 700 && !blue; ++x)
        blue = PixelAt(img, x, 150) == clBlue;
    EXPECT_TRUE(blue);
    // The canvas font is the caller's again after the output.
    EXPECT_EQ(r.FontDesc().Color, clBlue);
}

// The Windows names are measured with the same metrics as the named twin, so widths agree to the
// last bit.
TEST(ReportFonts, WindowsFaceNamesMeasureAsTheirLiberationTwins) {
    TImageReport r(600, 600);
    r.Start();
    const std::pair<const char*, const char*> twins[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (auto [windows, liberation] : twins) {
        r.SetFont(QString::fromUtf8(windows), 12);
        const double w = r.TextWidth(QStringLiteral("The quick brown fox"));
        r.SetFont(QString::fromUtf8(liberation), 12);
        EXPECT_DOUBLE_EQ(w, r.TextWidth(QStringLiteral("The quick brown fox"))) << windows;
    }
    r.Finish();
}

TEST(ReportFonts, LineHeightMethods) {
    TImageReport r(600, 600);
    r.Start();
    r.SetFont(QStringLiteral("Arial"), 12);
    r.UpdateLineHeight();
    // The default method takes 1 / LinesPerInch, 1/6 inch with the default 6.
    EXPECT_DOUBLE_EQ(r.LineHeight(), 1.0 / 6);
    EXPECT_GT(r.AscentHeight(), 0.1);
    EXPECT_LT(r.AscentHeight(), 12.0 / 72);
    r.SetLineHeightMethod(lhmFont);
    r.UpdateLineHeight();
    // The font method is 1.2 * 12 / 72 = 0.2 inch.
    EXPECT_DOUBLE_EQ(r.LineHeight(), 0.2); // 120 % of 12 points
    r.SetLineHeightMethod(lhmUser);
    r.SetFont(QStringLiteral("Arial"), 30);
    r.UpdateLineHeight();
    // The user method keeps the previous height even after a 30-point font.
    EXPECT_DOUBLE_EQ(r.LineHeight(), 0.2);
    r.Finish();
}

// At 100 ppi on a 100-pixel page the clip 0.2 to 0.5 covers pixels 20 to 49; the clear pen keeps
// outlines out of the checked pixels.
TEST(ReportClip, PushSelectClearPop) {
    TImageReport r(100, 100, 100, 100);
    r.Start();
    r.SetPen(clBlack, psClear, 0, pmCopy);
    r.SetBrush(clRed, bsSolid, nullptr);
    r.PopClipRegion(); // empty stack: nothing happens
    r.PushClipRect(0.2, 0.2, 0.5, 0.5);
    EXPECT_EQ(r.ClipDepth(), 1);
    r.SelectClipRegion();
    r.Rectangle(0.0, 0.0, 1.0, 1.0);
    r.ClearClipRegion();
    r.PopClipRegion();
    EXPECT_EQ(r.ClipDepth(), 0);
    r.PushClipEllipse(0.6, 0.6, 1.0, 1.0);
    r.SelectClipRegion();
    r.SetBrush(clBlue, bsSolid, nullptr);
    r.Rectangle(0.0, 0.0, 1.0, 1.0);
    r.ClearClipRegion();
    r.PopClipRegion();
    // The stack holds 21 regions; further pushes are dropped.
    for (int i = 0; i < MaxClipRegions + 3; ++i)
        r.PushClipRect(0, 0, 1, 1);
    EXPECT_EQ(r.ClipDepth(), MaxClipRegions);
    r.Finish();
    const QImage& img = r.Image();
    EXPECT_EQ(PixelAt(img, 19, 30), clWhite);
    EXPECT_EQ(PixelAt(img, 20, 20), clRed);
    EXPECT_EQ(PixelAt(img, 49, 49), clRed);
    // Pixel 50 is white, so the clip's right and bottom edges exclude their own pixel.
    EXPECT_EQ(PixelAt(img, 50, 30), clWhite);
    EXPECT_EQ(PixelAt(img, 80, 80), clBlue);
    EXPECT_EQ(PixelAt(img, 61, 61), clWhite); // outside the ellipse's curve
}

// ErrorOf reports which message a call raised; outside Start and Finish every drawing, measuring
// and clipping call is refused with NotPrinting.
TEST(ReportRefusals, CallsOutsideAJob) {
    TImageReport r;
    TBitmap bitmap(2, 2);
    const TRect box{0, 0, 10, 10};
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Rectangle", [&] { r.Rectangle(0, 0, 1, 1); }},
        {"Ellipse", [&] { r.Ellipse(0, 0, 1, 1); }},
        {"RoundRect", [&] { r.RoundRect(0, 0, 1, 1, 0.1, 0.1); }},
        {"MoveTo", [&] { r.MoveTo(0, 0); }},
        {"LineTo", [&] { r.LineTo(1, 1); }},
        {"Polygon",
         [&] {
             r.Polygon({{0, 0}, {5, 0}, {5, 5}});
         }},
        {"FillRect", [&] { r.FillRect(box); }},
        {"DrawBitmapRect", [&] { r.DrawBitmapRect(0, 0, 1, 1, bitmap); }},
        {"StretchDraw", [&] { r.StretchDraw(box, bitmap); }},
        {"TextRect", [&] { r.TextRect(box, 0, 0, QStringLiteral("x")); }},
        {"TextWidth", [&] { r.TextWidth(QStringLiteral("x")); }},
        {"UpdateLineHeight", [&] { r.UpdateLineHeight(); }},
        {"PushClipRect", [&] { r.PushClipRect(0, 0, 1, 1); }},
        {"PushClipEllipse", [&] { r.PushClipEllipse(0, 0, 1, 1); }},
        {"PushClipRoundRect", [&] { r.PushClipRoundRect(0, 0, 1, 1, 0.1, 0.1); }},
        {"PushClipPolygon",
         [&] {
             r.PushClipPolygon({{0, 0}, {5, 0}, {5, 5}}, 3);
         }},
        {"SelectClipRegion", [&] { r.SelectClipRegion(); }},
        {"ClearClipRegion", [&] { r.ClearClipRegion(); }},
        {"PopClipRegion", [&] { r.PopClipRegion(); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(ErrorOf(call), RepMsg::NotPrinting) << name;

    r.Start();
    // During a job, restarting, re-reading device metrics and changing copies are refused instead.
    EXPECT_EQ(ErrorOf([&] { r.Start(); }), RepMsg::AlreadyPrinting);
    EXPECT_EQ(ErrorOf([&] { r.UpdateDeviceMetrics(); }), RepMsg::AlreadyPrinting);
    EXPECT_EQ(ErrorOf([&] { r.SetCopies(2); }), RepMsg::AlreadyPrinting);
    r.Finish();
}

// First page 2 makes page 1 a skipped page: setters change the canvas, but drawing and clip pushes
// do nothing.
TEST(ReportRefusals, SkippedPagesDrawNothingButSettersStillAct) {
    TImageReport r(100, 100, 100, 100);
    r.SetFirstPage(2);
    r.Start();
    EXPECT_TRUE(r.SkipPage());
    r.SetBrush(clRed, bsSolid, nullptr);
    EXPECT_EQ(r.Canvas().Brush().Color(), clRed);
    r.Rectangle(0, 0, 1, 1);
    r.PushClipRect(0, 0, 1, 1);
    EXPECT_EQ(r.ClipDepth(), 0);
    r.NewPage();
    EXPECT_FALSE(r.SkipPage());
    // After Abort the page counts as skipped again, so this rectangle is not drawn and the page
    // stays white.
    r.Abort();
    EXPECT_TRUE(r.SkipPage());
    r.Rectangle(0, 0, 1, 1);
    r.Finish();
    EXPECT_EQ(PixelAt(r.Image(), 50, 50), clWhite);
}

TEST(ReportProperties, PublishedInOrderWithTheirDefaults) {
    const QMetaObject& meta = TBaseReport::staticMetaObject;
    QStringList names;
    // Starting at propertyOffset lists only the properties TBaseReport itself declares, in
    // declaration order.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    EXPECT_EQ(names, (QStringList{"FirstPage", "LastPage", "StatusLabel", "StatusFormat",
                                  "StatusText", "LineHeightMethod", "LinesPerInch", "Units",
                                  "UnitsFactor", "MarginLeft", "MarginRight", "MarginTop",
                                  "MarginBottom", "TabShade", "Title", "TextBKMode", "Copies",
                                  "Orientation", "ScaleX", "ScaleY"}));
    TImageReport r;
    EXPECT_EQ(r.property("FirstPage").toInt(), 1);
    EXPECT_EQ(r.property("LastPage").toInt(), 9999);
    EXPECT_EQ(r.property("StatusFormat").toString(), QStringLiteral("Printing page %p"));
    EXPECT_EQ(r.property("LinesPerInch").toInt(), 6);
    EXPECT_EQ(r.property("Title").toString(), QStringLiteral("Report"));
    EXPECT_EQ(r.property("ScaleX").toDouble(), 100.0);
    EXPECT_EQ(r.LineHeightMethod(), lhmLinesPerInch);
    EXPECT_EQ(r.TextBKMode(), bkTransparent);
    EXPECT_EQ(r.Units(), unInch);
    r.SetTitle(QStringLiteral("A title that is longer than thirty-one characters"));
    // Titles are cut to 31 characters.
    EXPECT_EQ(r.Title().size(), 31);
}
