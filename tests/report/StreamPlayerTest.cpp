// Playing report streams: headers, page links, read-only commands, damaged streams, fonts.
#include "StreamTestSupport.h"
#include "report/RepPlayer.h"
#include "report/RepStream.h"
#include "toolkit/Pictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A one-page stream around the given page commands, as a recorder without printer writes it.
QByteArray OnePage(const QByteArray& commands) {
    // The layout used throughout the file is job header, page header, the commands, then a closing
    // code 82; the damaged cases below change single bytes of this layout.
    return NoPrinterJobHeader(1) + PageHeader(0, 0, 1) + commands + HandBytes().u8(82).b;
}

// Counts the pixels of the colour inside a rectangle of the image.
int CountColor(const QImage& img, const QRect& area, TColor color) {
    int n = 0;
    // Both bounds are inclusive: QRect(98, 98, 92, 92) has right() 189, so 92 columns and 92 rows
    // are counted.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += PixelAt(img, x, y) == color;
    return n;
}

// A memory stream that notes where it is positioned.
class TSeekLog : public QBuffer {
public:
    // Every position the player seeks to, in order; tests clear it and then compare it with the
    // page offsets they expect.
    QList<qint64> seeks;
    bool seek(qint64 pos) override {
        seeks << pos;
        return QBuffer::seek(pos);
    }
};

} // namespace

class StreamPlayer : public NoPrinterTest {};

TEST_F(StreamPlayer, DamagedStreamsAreRefused) {
    const QByteArray good = OnePage(HandBytes().u8(18).pt(1, 1).pt(2, 2).b);
    QByteArray notAJob = good;
    // The first byte of the job is changed from the value the case label names.
    notAJob[0] = 88;
    QByteArray notAPage = good;
    // Offset 45 is where the page header begins right after the one-page job header, the same
    // offset GoingToAPageFollowsTheLinks reads as the first page.
    notAPage[45] = 81;
    const struct {
        const char* what;
        QByteArray stream;
    } cases[] = {
        {"first byte not 89", notAJob},
        {"empty stream", QByteArray()},
        {"page header without its code", notAPage},
        {"cut in the middle of a command", good.left(good.size() - 6)},
        {"unknown code", OnePage(HandBytes().u8(99).b)},
        {"code 4 is never recorded", OnePage(HandBytes().u8(4).b)},
        {"pen style out of range", OnePage(HandBytes().u8(73).u8(7).b)},
        {"a graphic longer than the stream", OnePage(HandBytes().u8(5).u8(1).i32(1000000).b)},
        {"a graphic of another class", OnePage(HandBytes().u8(5).u8(4).i32(0).pt(1, 1).b)},
    };
    // Each damage must give UnexpectedCode, whether it is in the job header, in the page header or
    // inside a command.
    for (const auto& c : cases) {
        PreviewOnStream p(c.stream);
        EXPECT_EQ(ErrorOf([&] { p.preview.Start(); }), RepMsg::UnexpectedCode) << c.what;
    }
    // A damaged page leaves the preview active with what it could draw.
    PreviewOnStream p(OnePage(HandBytes().u8(18).pt(1, 1).pt(2, 2).u8(99).b));
    EXPECT_EQ(ErrorOf([&] { p.preview.Start(); }), RepMsg::UnexpectedCode);
    // The error leaves the job active; the rectangle's corner at pixel (96, 96) is still black.
    EXPECT_TRUE(p.preview.JobActive());
    EXPECT_EQ(PixelAt(p.preview.PageBitmap(), 96, 96), clBlack);
    // Redrawing reads the page from its start, meets the same code and fails again, but draws the
    // rectangle again before it does.
    EXPECT_EQ(ErrorOf([&] { p.preview.RedrawPage(); }), RepMsg::UnexpectedCode);
    EXPECT_EQ(PixelAt(p.preview.PageBitmap(), 96, 96), clBlack);
}

TEST_F(StreamPlayer, APageLongerThanTheReadAheadPlaysToItsEnd) {
    // 9,000 one-pixel rectangles (153 kB) along the top of the page, the last one at (4, 1).
    HandBytes commands;
    for (int i = 0; i < 9000; ++i) {
        // left = 4 - (8999 - i)/96: i = 8999 gives 4 inches, and i = 0 gives about -89.7 inches,
        // so most rectangles lie left of the page and only the last 384 or so are visible.
        const float left = 4 - (8999 - i) / 96.0f;
        commands.u8(18).pt(left, 1).pt(left + 1 / 96.0f, 1 + 1 / 96.0f);
    }
    const QByteArray page = OnePage(commands.b);
    // The page must be over 128 KiB for the test to mean anything.
    ASSERT_GT(page.size(), 2 * 64 * 1024);
    PreviewOnStream whole(page);
    EXPECT_EQ(ErrorOf([&] { whole.preview.Start(); }), QStringLiteral("(no exception)"));
    EXPECT_EQ(PixelAt(whole.preview.PageBitmap(), 4 * 96, 96), clBlack);
    // Dropping the last 6 bytes cuts the final rectangle; x = 382 comes from rectangle 8997, which
    // still plays before the error.
    PreviewOnStream cut(page.left(page.size() - 6));
    EXPECT_EQ(ErrorOf([&] { cut.preview.Start(); }), RepMsg::UnexpectedCode);
    EXPECT_EQ(PixelAt(cut.preview.PageBitmap(), 4 * 96 - 2, 96), clBlack);
}

TEST_F(StreamPlayer, ClipPolygonsUpTo101Points) {
    auto polygon = [](int points) {
        HandBytes c;
        // The count is stored as one less than the number of points.
        c.u8(204).i16(points - 1);
        for (int i = 0; i < points; ++i)
            c.pt(1 + (i % 2), 1 + i / 100.0f);
        return OnePage(c.u8(205).u8(206).u8(207).b);
    };
    // 101 points play; one more makes the whole stream count as damaged.
    PreviewOnStream fits(polygon(101));
    EXPECT_EQ(ErrorOf([&] { fits.preview.Start(); }), QStringLiteral("(no exception)"));
    PreviewOnStream tooMany(polygon(102));
    EXPECT_EQ(ErrorOf([&] { tooMany.preview.Start(); }), RepMsg::UnexpectedCode);
}

TEST_F(StreamPlayer, ReadOnlyWholeBrushPenAndFont) {
    const QByteArray stream = OnePage(HandBytes()
                                          .u8(40)
                                          .i32(0xFF)
                                          .u8(0)
                                          .u8(0) // red solid brush
                                          .u8(70)
                                          .i32(0xFF0000)
                                          .u8(4)
                                          .u8(0)
                                          .f32(3.0f / 96) // blue pen
                                          .u8(50)
                                          .str("Times New Roman")
                                          .i32(0x8000)
                                          .u8(0)
                                          .f32(12.0f / 72)
                                          .u8(1)
                                          .u8(0)
                                          .u8(1)
                                          .u8(0)
                                          .i16(45)
                                          .u8(18)
                                          .pt(1, 1)
                                          .pt(2, 2)
                                          .b);
    // At 100 % one inch is 96 pixels, so the rectangle covers pixels 96 to 192.
    PreviewOnStream p(stream, 100, 0, 0);
    p.preview.Start();
    const QImage& img = p.preview.PageBitmap();
    EXPECT_EQ(PixelAt(img, 144, 144), clRed);
    // With a 3-pixel pen, x = 96 lies on the left edge and y = 97 on the top edge; (144, 99) is
    // just inside them, in the red fill.
    EXPECT_EQ(PixelAt(img, 96, 144), clBlue); // a 3-pixel pen on the left edge
    EXPECT_EQ(PixelAt(img, 150, 97), clBlue);
    EXPECT_EQ(PixelAt(img, 144, 99), clRed);
    const TReportFontDesc& f = p.preview.FontDesc();
    EXPECT_EQ(f.Name, QStringLiteral("Times New Roman"));
    // The colour value 0x8000 comes back as clGreen, and 12/72 inch is 12 points.
    EXPECT_EQ(f.Color, clGreen);
    EXPECT_FLOAT_EQ(static_cast<float>(f.Size), 12.0f / 72);
    EXPECT_TRUE(f.Bold);
    EXPECT_FALSE(f.Italic);
    EXPECT_TRUE(f.Underline);
    EXPECT_EQ(f.Rotation, 45);
}

TEST_F(StreamPlayer, BrushChangesPlayAsRecorded) {
    // An 8x8 pattern of alternating black and white pixels.
    const QImage checker = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0);
        return img;
    }();
    // The colour of a clear brush leaves it clear; a pattern the recording took away is gone.
    const QByteArray stream = OnePage(HandBytes()
                                          .u8(42)
                                          .u8(1)
                                          .u8(41)
                                          .i32(0xFF)
                                          .u8(18)
                                          .pt(1, 1)
                                          .pt(2, 2)
                                          .u8(42)
                                          .u8(0)
                                          .u8(43)
                                          .u8(1)
                                          .bitmap(BmpOf(checker))
                                          .u8(8)
                                          .pt(3, 1)
                                          .pt(4, 2)
                                          .u8(43)
                                          .u8(0)
                                          .u8(8)
                                          .pt(5, 1)
                                          .pt(6, 2)
                                          .b);
    PreviewOnStream p(stream, 100, 0, 0);
    p.preview.Start();
    const QImage& img = p.preview.PageBitmap();
    // First rectangle, inches 1 to 2: the brush was made clear before its colour was set, so the
    // inside, clear of the edge, stays white.
    EXPECT_EQ(CountColor(img, QRect(98, 98, 92, 92), clWhite), 92 * 92);
    // Second rectangle, from x = 288: the checker pattern gives red on only part of it, between a
    // quarter and three quarters of the 8,464 pixels.
    const int patterned = CountColor(img, QRect(290, 98, 92, 92), clRed);
    EXPECT_GT(patterned, 92 * 92 / 4);
    EXPECT_LT(patterned, 92 * 92 * 3 / 4);
    // Third rectangle, from x = 480: the pattern was taken away again, so the fill is plain red.
    EXPECT_EQ(CountColor(img, QRect(482, 98, 92, 92), clRed), 92 * 92);
}

TEST_F(StreamPlayer, GoingToAPageFollowsTheLinks) {
    const QByteArray stream = RecordJob([](TReportRecorder& r) {
        r.SetBrush(clBlack, bsSolid, nullptr);
        for (int page = 1; page <= 3; ++page) {
            if (page > 1) r.NewPage();
            r.Rectangle(page, 1, page + 0.5, 1.5); // page n marks inch n
        }
    });
    // The first page header starts at byte 45; each page header stores the offset of the next one
    // as a little-endian 32-bit value 5 bytes in.
    const qint64 first = 45;
    const qint64 second = qFromLittleEndian<qint32>(stream.constData() + first + 5);
    const qint64 third = qFromLittleEndian<qint32>(stream.constData() + second + 5);
    TSeekLog log;
    log.setData(stream);
    QScrollArea box;
    box.resize(608, 383);
    TStreamPreview preview;
    preview.SetScrollBox(&box);
    preview.SetStreamMode(smUser);
    preview.SetStream(&log);
    preview.Start();
    EXPECT_EQ(preview.PageCount(), 3);
    auto marked = [&](int inch) {
        // The rectangle on page n spans inch n to n + 0.5 across and 1 to 1.5 down, so pixel (96n
        // + 20, 110) lies inside it.
        return PixelAt(preview.PageBitmap(), inch * 96 + 20, 110) == clBlack;
    };
    EXPECT_TRUE(marked(1));

    preview.PlayPage(2);
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_TRUE(marked(2));
    EXPECT_FALSE(marked(1));
    // Back to page 1 along page 2's previous-page link, straight to its header.
    log.seeks.clear();
    preview.PlayPage(1);
    // Going back needs one seek, straight to the first page's header, with no pass through the
    // pages in between.
    EXPECT_EQ(log.seeks, QList<qint64>{first});
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    // The same page again reads its header again.
    log.seeks.clear();
    preview.PlayPage(1);
    // Playing the page already shown still seeks back to its header.
    EXPECT_EQ(log.seeks, QList<qint64>{first});
    // Forward through the next-page links; past the end stays on the last page.
    log.seeks.clear();
    preview.PlayPage(5);
    // Asking for page 5 of 3 follows both next-page links, and the last header is read again when
    // the player stays on page 3.
    EXPECT_EQ(log.seeks, (QList<qint64>{second, third, third}));
    EXPECT_EQ(preview.CurrentPage(), 3);
    EXPECT_TRUE(marked(3));
    // Page 0 is raised to the first page.
    preview.PlayPage(0);
    EXPECT_EQ(preview.CurrentPage(), 1);
}

TEST_F(StreamPlayer, MacroMarkersInStringsAreExpanded) {
    const QString face =
        MacroMarker(15) + MacroMarker(11) + MacroMarker(12) + MacroMarker(40) + MacroMarker(16);
    const QByteArray stream = OnePage(HandBytes().u8(51).str(face.toUtf8()).b);
    PreviewOnStream p(stream);
    // The macro data is set before Start because the font name is expanded while the page is
    // played.
    p.preview.SetMacroData({QStringLiteral("Face")});
    p.preview.Start();
    EXPECT_EQ(p.preview.FontDesc().Name, QStringLiteral("Face1Preview"));
}

TEST_F(StreamPlayer, FontSizeShrinksUntilTheTestStringIsNoWider) {
    const float size = 10.0f / 72;
    auto play = [&](float recordedWidth, double* widthAfter) {
        // The zoom is 130 %, so the width is scaled back to 100 % before it is compared.
        PreviewOnStream p(OnePage(HandBytes().u8(54).f32(size).f32(recordedWidth).b), 130);
        p.preview.Start();
        *widthAfter = p.preview.TextWidth(FontTestString) * 100 / p.preview.Zoom();
        return p.preview.FontDesc().Size;
    };
    double natural = 0;
    // A recorded width of 1000 is far wider than the text, so the size is left as recorded.
    EXPECT_FLOAT_EQ(static_cast<float>(play(1000.0f, &natural)), size); // wide enough: kept
    double fitted = 0;
    const double target = natural * 0.9;
    const double shrunk = play(static_cast<float>(target), &fitted);
    EXPECT_LE(fitted, target);
    EXPECT_LT(shrunk, size);
    // Whole steps of 1.1 device pixels at 96 pixels per inch and 130 %.
    const double k = 96 * 1.3;
    const double steps = (size * k - shrunk * k) / 1.1;
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    EXPECT_GE(std::round(steps), 1);
}

TEST_F(StreamPlayer, StreamsFromFilesAndTheirErrors) {
    QTemporaryDir dir;
    const QByteArray stream = RecordJob([](TReportRecorder& r) { r.Rectangle(1, 1, 2, 2); });
    const QString file = dir.filePath(QStringLiteral("job.rps"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(stream);
    f.close();
    // The same file must play the same way whether it is read directly, copied into memory or
    // copied to a temporary file.
    for (TStreamMode mode : {smFile, smMemory, smTempFile}) {
        QScrollArea box;
        TStreamPreview preview;
        preview.SetScrollBox(&box);
        preview.SetStreamMode(mode);
        preview.SetFileName(file);
        preview.Start();
        EXPECT_EQ(PixelAt(preview.PageBitmap(), 96, 96), clBlack) << mode;
    }
    QScrollArea box;
    TStreamPreview preview;
    preview.SetScrollBox(&box);
    // The default stream mode reads the named file, so a missing file fails with its path in the
    // message.
    preview.SetFileName(dir.filePath(QStringLiteral("missing.rps")));
    EXPECT_EQ(ErrorOf([&] { preview.Start(); }),
              QStringLiteral("Cannot open file \"%1\".").arg(preview.FileName()));
    // User mode with no stream set fails differently, and neither failure leaves a job active.
    preview.SetStreamMode(smUser);
    EXPECT_EQ(ErrorOf([&] { preview.Start(); }), RepMsg::UserStreamMissing);
    EXPECT_FALSE(preview.JobActive());
}

TEST_F(StreamPlayer, PrintingWithoutPrintersSaysSo) {
    // The dialog helper collects the messages the printer would show.
    ScriptedDialogs dialogs;
    QBuffer buffer;
    buffer.setData(RecordJob([](TReportRecorder& r) { r.Rectangle(1, 1, 2, 2); }));
    TStreamPrinter printer;
    printer.SetStreamMode(smUser);
    printer.SetStream(&buffer);
    // Under this fixture the printer shows that one message and ends with no job active.
    printer.Execute();
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("No printers are defined, aborting print job.")});
    EXPECT_FALSE(printer.JobActive());
}

class StreamPrinterOnPdf : public PdfPrinterTest {};

TEST_F(StreamPrinterOnPdf, PrintsTheRecordedPages) {
    QBuffer buffer;
    buffer.setData(RecordJob([](TReportRecorder& r) {
        r.SetBrush(clBlack, bsSolid, nullptr);
        r.Rectangle(1, 1, 1.5, 1.5);
        r.NewPage();
        r.SetFont(QStringLiteral("Arial"), 12);
        r.TextRect(r.CreateRect(2, 2, 4, 2.5), 2, 2, QStringLiteral("Page two"));
        r.Rectangle(3, 3, 3.5, 3.5);
    }));
    TStreamPrinter printer;
    printer.SetStreamMode(smUser);
    printer.SetStream(&buffer);
    QStringList events;
    printer.OnBeforePrint = [&](QObject*) { events << QStringLiteral("before"); };
    printer.OnAfterPrint = [&](QObject*) { events << QStringLiteral("after"); };
    printer.Execute();
    EXPECT_FALSE(printer.JobActive());
    // Each event runs once for the whole job, not once per page.
    EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    ASSERT_EQ(PdfPageCount(PdfPath()), 2);
    const QImage one = RasterisePdf(PdfPath(), 1, 50);
    const QImage two = RasterisePdf(PdfPath(), 2, 50);
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    // At 50 dpi pixel 62 is inch 1.25, inside page one's square; pixel 162 is inch 3.25, blank
    // there but inside page two's square.
    EXPECT_LT(qGray(one.pixel(62, 62)), 100); // inch 1.25
    EXPECT_GT(qGray(one.pixel(162, 162)), 200);
    EXPECT_LT(qGray(two.pixel(162, 162)), 100); // inch 3.25
    // The printer leaves open the buffer it was given.
    EXPECT_TRUE(buffer.isOpen());               // the caller's stream stays

    // Only page 2 of the stream.
    printer.SetFirstPage(2);
    printer.SetLastPage(2);
    printer.Execute();
    ASSERT_EQ(PdfPageCount(PdfPath()), 1);
    EXPECT_LT(qGray(RasterisePdf(PdfPath(), 1, 50).pixel(162, 162)), 100);
}

TEST_F(StreamPlayer, TextAtTheCursorStandsOnItsLine) {
    // Left, centred and right text on the line y = 2 inches, and "H H H" spread over 3 inches.
    const QByteArray stream = OnePage(HandBytes()
                                          .u8(51)
                                          .str("Arial")
                                          .u8(54)
                                          .f32(20.0f / 72)
                                          .f32(0)
                                          .u8(24)
                                          .f32(2)
                                          .str("HHH")
                                          .f32(1)
                                          .u8(23)
                                          .f32(2)
                                          .str("HHH")
                                          .f32(4)
                                          .u8(25)
                                          .f32(2)
                                          .str("HHH")
                                          .f32(7)
                                          .u8(33)
                                          .f32(4)
                                          .str("H H H")
                                          .f32(1)
                                          .f32(3)
                                          .b);
    // At 100 % and 96 pixels per inch, the line at y = 2 inches is row 192, so the lowest dark row
    // of a capital is 191.
    PreviewOnStream p(stream, 100, 0, 0);
    p.preview.Start();
    const QImage& img = p.preview.PageBitmap();
    // Joins every pixel darker than grey 100 into one bounding rectangle; with no such pixel it
    // stays null.
    auto darkBox = [&](int left, int top, int right, int bottom) {
        QRect box;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (qGray(img.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
        return box;
    };
    // Starting at x = 2 keeps the page frame out of the left box.
    const QRect left = darkBox(2, 150, 250, 250); // clear of the page frame
    const QRect centre = darkBox(250, 150, 500, 250);
    const QRect right = darkBox(500, 150, 800, 250);
    for (const QRect& box : {left, centre, right}) {
        ASSERT_FALSE(box.isNull());
        EXPECT_NEAR(box.bottom(), 191, 1); // capitals stand on the baseline
    }
    // The left text starts at inch 1 (96), the centred text is centred on inch 4 (384), and the
    // right text ends at inch 7 (672).
    EXPECT_NEAR(left.left(), 96, 4);
    EXPECT_NEAR(centre.center().x(), 384, 3);
    EXPECT_NEAR(right.right(), 672, 4);
    // The spread text runs from inch 1 over 3 inches, so its ink spans 96 to 384.
    const QRect spread = darkBox(2, 330, 800, 400);
    EXPECT_NEAR(spread.left(), 96, 4);
    EXPECT_NEAR(spread.right(), 384, 4);
}
