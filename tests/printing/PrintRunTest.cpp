// The print run on the PDF printer: the sheet grid and its nudges, positions and sheets, the
// outline test, background art, Cancel, the status window and the panel's zoom.
#include "PrintRunFixture.h"

#include "objects/Gbcshape.h"
#include "report/RepDevice.h"
#include "toolkit/Exceptions.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace {

// Pages are rasterised at 600 dots per inch, and Px turns the grid's inches into pixels at that
// resolution.
constexpr int Dpi = 600;

// Rounds to the nearest pixel: Px(4.25) = 2550 and Px(2.505) = 1502.5, which rounds to 1503.
int Px(double inches) {
    return static_cast<int>(std::lround(inches * Dpi));
}

class PrintRun : public PrintRunFixture {};

// Each case gives the four nudges and the expected top edge of each row and left edge of each
// column. One nudge moves by 1/32 inch, so -8 on the top margin gives 0.5 - 0.25 = 0.25, and 8 on
// the vertical pitch gives 2.005 + 0.25 = 2.255, putting row 4 at 0.5 + 4 * 2.255 = 9.52.
TEST_F(PrintRun, TenCardsLieOnTheGridTheNudgesMove) {
    struct Case {
        int top, left, vertical, horizontal;
        double rows[5]; // top edge of each row, inches
        double columns[2];
    };
    const Case cases[] = {
        {0, 0, 0, 0, {0.5, 2.505, 4.51, 6.515, 8.52}, {0.75, 4.25}},
        {-8, 0, 0, 0, {0.25, 2.255, 4.26, 6.265, 8.27}, {0.75, 4.25}},
        {0, 0, 8, 0, {0.5, 2.755, 5.01, 7.265, 9.52}, {0.75, 4.25}},
    };
    // One card-sized black rectangle, so every printed position is a black 3.5 by 2 inch block.
    AddBlackCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("nudges %1 %2 %3 %4")
                         .arg(c.top)
                         .arg(c.left)
                         .arg(c.vertical)
                         .arg(c.horizontal)
                         .toStdString());
        // One answer is queued for each run, because each run shows its own status window.
        AnswerStatusWindow();
        TLabelPrintRun run = MakeRun(true);
        run.Geometry = TSheetGeometry::FromNudges(c.top, c.left, c.vertical, c.horizontal);
        const TLabelPrintResult result = RunLabelPrinter(run);
        EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
        // All ten positions fit on one Letter sheet.
        ASSERT_EQ(PdfPages(PdfPath()), 1);
        const QImage page = RasterisePdfPage(PdfPath(), 1);
        ASSERT_FALSE(page.isNull());
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 2; ++column) {
                SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(row).arg(column).toStdString());
                const int x = Px(c.columns[column]), y = Px(c.rows[row]);
                EXPECT_TRUE(IsBlack(page, x, y));
                // A pixel above the card and 10 pixels in: the top margin on row 0, and on other
                // rows the 0.005 inch gap between rows, which is 3 pixels at 600 dpi.
                EXPECT_TRUE(IsWhite(page, x + 10, y - 1)); // above: margin or the gap
                if (column == 0) {
                    // The right column starts at 0.75 + 3.5 = 4.25 inches, where the left card
                    // ends, so only the left column is checked against the paper's margin.
                    EXPECT_TRUE(IsWhite(page, x - 1, y + 10));
                }
                // The right edge of the card, 3.5 inches along (without an outline the fill
                // stops a pixel short of the rectangle's excluded right and bottom edges).
                EXPECT_TRUE(IsBlack(page, x + Px(3.5) - 2, y + 10));
                EXPECT_TRUE(IsWhite(page, x + Px(3.5) - 1, y + 10));
                // The bottom edge, 2 inches down, when the paper reaches it.
                if (y + Px(2.0) < page.height()) {
                    EXPECT_TRUE(IsBlack(page, x + 10, y + Px(2.0) - 2));
                    EXPECT_TRUE(IsWhite(page, x + 10, y + Px(2.0) - 1));
                }
            }
        }
    }
    // These are the values from the last case's status window, because each run overwrites
    // `status`.
    EXPECT_EQ(status.Caption, QStringLiteral("Print Status "));
    EXPECT_EQ(status.ButtonCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(status.FinalStatus, QStringLiteral("\nBusiness Card Print Completed!"));
    EXPECT_EQ(status.FinalButton, QStringLiteral("OK"));
    // The window stayed open at the end and the fixture had to press its button.
    EXPECT_FALSE(status.ClosedItself);
}

// Only index 9, that is position 10, is selected, and three sheets come from the main report's
// copy count.
TEST_F(PrintRun, OnlyPositionTenOnThreeSheets) {
    AddBlackCard();
    AddProbe();
    AnswerStatusWindow();
    TLabelPrintRun run = MakeRun(true);
    run.SelectedPositions.fill(false);
    run.SelectedPositions[9] = true;
    mainReport.SetCopies(3);
    const TLabelPrintResult result = RunLabelPrinter(run);
    EXPECT_EQ(result.Pages, 3);
    // The sheet count was taken from the main report, which is back at one copy.
    EXPECT_EQ(mainReport.Copies(), 1);

    // One card on each of the three sheets.
    ASSERT_EQ(cards.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[i].Page, i + 1);
        // Position 10 is the right column of row 4: X = 4.25 and Y = 0.5 + 4 * 2.005 = 8.52.
        EXPECT_DOUBLE_EQ(cards[i].X, 4.25);
        EXPECT_DOUBLE_EQ(cards[i].Y, 8.52);
        EXPECT_EQ(cards[i].CardLine, QStringLiteral("Card 10"));
    }
    ASSERT_EQ(PdfPages(PdfPath()), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QImage page = RasterisePdfPage(PdfPath(), n);
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(IsBlack(page, Px(4.25), Px(8.52)));
        EXPECT_TRUE(IsWhite(page, Px(4.25) - 1, Px(8.52) + 10));
        // Every other position stays blank.
        for (int index = 0; index < 9; ++index) {
            // Even indices are the left column and index / 2 is the row. The point checked is the
            // middle of the card, 1.75 inches across and 1 inch down.
            const double x = index % 2 == 0 ? 0.75 : 4.25;
            const double y = 0.5 + (index / 2) * 2.005;
            EXPECT_TRUE(IsWhite(page, Px(x + 1.75), Px(y + 1.0))) << "position " << index + 1;
        }
    }
}

TEST_F(PrintRun, EachCardDrawsOnlyInsideItsOwnRectangle) {
    // A bar from the middle of the card to 2.2 inches past its right edge, as an over-long
    // line of text reaches out on screen; and an object that selects and clears a clip of its
    // own before drawing past the bottom edge.
    auto* bar = AddBlackCard();
    // At 96 pixels per inch the bar starts 1.75 inches in and is 380 / 96 ≈ 3.96 inches wide and
    // 0.5 inch tall, so it ends about 2.2 inches past the 3.5 inch card.
    bar->SetBounds(168, 0, 380, 48);
    auto* probe = AddProbe();
    // This replaces the fixture's recorder, so `cards` stays empty in this test. The rectangle
    // runs from 1.5 to 2.5 inches down and crosses the card's bottom edge at 2 inches.
    probe->OnPrint = [](TBaseReport& report, double X, double Y) {
        report.PushClipRect(X, Y, X + 1.0, Y + 1.0);
        report.SelectClipRegion();
        report.ClearClipRegion();
        report.PopClipRegion();
        report.SetBrush(clBlack, bsSolid, nullptr);
        report.Rectangle(X + 0.25, Y + 1.5, X + 0.75, Y + 2.5);
    };
    AnswerStatusWindow();
    RunLabelPrinter(MakeRun(true));
    const QImage page = RasterisePdfPage(PdfPath(), 1);
    ASSERT_FALSE(page.isNull());
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE(index + 1);
        const double x = index % 2 == 0 ? 0.75 : 4.25, y = 0.5 + (index / 2) * 2.005;
        // The bar is drawn up to the card's right edge, 3.0 inches in, at half its height.
        EXPECT_TRUE(IsBlack(page, Px(x + 3.0), Px(y + 0.25)));
        EXPECT_TRUE(IsWhite(page, Px(x + 3.5) + 2, Px(y + 0.25))); // the next card or the margin
        // The probe's rectangle is drawn down to the bottom edge, 1.9 inches down.
        EXPECT_TRUE(IsBlack(page, Px(x + 0.5), Px(y + 1.9)));
        // Indices 8 and 9 are the last row and have no card below them. For the other rows, 2.005
        // inches down is the top of the next row.
        if (index < 8) {
            EXPECT_TRUE(IsWhite(page, Px(x + 0.5), Px(y + 2.005) + 2)); // the card below
        }
    }
    // Nothing of the right-hand cards reaches the right margin.
    EXPECT_TRUE(IsWhite(page, Px(8.0), Px(0.75)));
}

TEST_F(PrintRun, OutlineTestDrawsOnePixelOutlinesAndNoContent) {
    AddBlackCard();
    // Solid black art, so any of its content that leaked through would show as black inside the
    // outline.
    TBitmap art(35, 20);
    art.Canvas().Brush().SetColor(clBlack);
    art.Canvas().FillRect({0, 0, 35, 20});
    const QString artFile = dir.filePath(QStringLiteral("art.bmp"));
    art.SaveToFile(artFile);

    AnswerStatusWindow();
    TLabelPrintRun run = MakeRun(true);
    run.OutlineTest = true;
    run.BackgroundFile = artFile;
    RunLabelPrinter(run);
    ASSERT_EQ(PdfPages(PdfPath()), 1);
    const QImage page = RasterisePdfPage(PdfPath(), 1);
    ASSERT_FALSE(page.isNull());
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE(index + 1);
        const int x = Px(index % 2 == 0 ? 0.75 : 4.25);
        const int y = Px(0.5 + (index / 2) * 2.005);
        // `right` and `bottom` are the last pixels inside the 3.5 by 2 inch card.
        const int right = x + Px(3.5) - 1, bottom = y + Px(2.0) - 1;
        const int midX = x + Px(1.75), midY = y + Px(1.0);
        // Top, bottom, left and right edges one pixel wide...
        for (const auto& [px, py, dx, dy] : {std::tuple{midX, y, 0, 1},
                                             {midX, bottom, 0, 1},
                                             {x, midY, 1, 0},
                                             {right, midY, 1, 0}}) {
            EXPECT_TRUE(IsBlack(page, px, py)) << px << "," << py;
            // White two pixels away on both sides, so the black line is at most about a pixel
            // wide.
            EXPECT_TRUE(IsWhite(page, px - 2 * dx, py - 2 * dy)) << px << "," << py;
            EXPECT_TRUE(IsWhite(page, px + 2 * dx, py + 2 * dy)) << px << "," << py;
        }
        // ... and inside neither the card nor its background art.
        EXPECT_TRUE(IsWhite(page, midX, midY));
    }
}

TEST_F(PrintRun, BackgroundArtIsStretchedOverEachCardWhenItCanBeRead) {
    TBitmap art(35, 20);
    art.Canvas().Brush().SetColor(clRed);
    art.Canvas().FillRect({0, 0, 35, 20});
    art.Canvas().Brush().SetColor(clBlue);
    // The top half is red and the lower half blue, so the stretch can be checked at the card's
    // middle line.
    art.Canvas().FillRect({0, 10, 35, 20}); // the lower half
    // The mixed-case extension is the case expected to print with its art.
    const QString artFile = dir.filePath(QStringLiteral("Art.Bmp"));
    art.SaveToFile(artFile);
    QFile damaged(dir.filePath(QStringLiteral("damaged.bmp")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("BM not a picture");
    damaged.close();
    AddProbe();

    struct Case {
        QString file;
        bool art;
    };
    // Only the first file is readable art. The second and fourth names were never written, and the
    // third has a BMP signature followed by text.
    const Case cases[] = {
        {artFile, true},
        {dir.filePath(QStringLiteral("missing.bmp")), false},
        {damaged.fileName(), false},
        {dir.filePath(QStringLiteral("art.png")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        cards.clear();
        AnswerStatusWindow();
        TLabelPrintRun run = MakeRun(true);
        run.SelectedPositions.fill(false);
        // Index 3 is position 4: the right column of row 1, at 4.25 and 0.5 + 2.005 = 2.505
        // inches.
        run.SelectedPositions[3] = true;
        run.BackgroundFile = c.file;
        const TLabelPrintResult result = RunLabelPrinter(run);
        EXPECT_TRUE(result.Error.isEmpty());
        // The card prints with or without its art.
        ASSERT_EQ(cards.size(), 1u);
        // The plain cases only check one pixel, so they are rasterised at a cheaper 100 dpi.
        const QImage page = RasterisePdfPage(PdfPath(), 1, c.art ? Dpi : 100, false);
        ASSERT_FALSE(page.isNull());
        // Removed so that the next case cannot read this case's PDF.
        QFile::remove(PdfPath());
        if (!c.art) {
            // At 100 dpi, (600, 350) is (6.0, 3.5) inches, about the middle of a card at 4.25 +
            // 1.75 and 2.505 + 1.0.
            EXPECT_EQ(PixelAt(page, 600, 350), clWhite); // the middle of position 4 at 100 dpi
            continue;
        }
        // Position 4: (4.25, 2.505) to (7.75, 4.505).
        EXPECT_EQ(PixelAt(page, Px(4.25) + 5, Px(2.505) + 5), clRed);
        EXPECT_EQ(PixelAt(page, Px(7.75) - 5, Px(3.505) - 5), clRed);
        EXPECT_EQ(PixelAt(page, Px(7.75) - 5, Px(3.505) + 5), clBlue);
        EXPECT_EQ(PixelAt(page, Px(7.75) - 5, Px(4.505) - 5), clBlue);
        // Just right of the card and just below it the page is blank, so the art is stretched over
        // the card and no further.
        EXPECT_EQ(PixelAt(page, Px(7.75) + 5, Px(3.0)), clWhite);
        EXPECT_EQ(PixelAt(page, Px(4.25) + 5, Px(4.505) + 5), clWhite);
    }
}

TEST_F(PrintRun, CancelAsksAndYesAbortsTheDocument) {
    AddBlackCard();
    // Cancel is pressed while card 2 is being drawn, so the question is asked mid-job.
    AddProbe([](TLabelPrinter& window, const TPrintedCard& card) {
        if (card.CardLine == QLatin1String("Card 2"))
            QTest::mouseClick(window.CancelButton, Qt::LeftButton);
    });
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        cards.clear();
        // Each run gets one answer to the yes/no question: first no, then yes.
        dialogs.yesNoAnswers.push_back(yes);
        AnswerStatusWindow();
        const TLabelPrintResult result = RunLabelPrinter(MakeRun(true));
        // `dialogs.asked` is not cleared between the two runs, so the count is cumulative: 1 after
        // the first run and 2 after the second.
        EXPECT_EQ(dialogs.asked.filter(QStringLiteral("Cancel Business Card Printing?")).size(),
                  yes ? 2 : 1);
        EXPECT_EQ(result.Aborted, yes);
        // Abort only stops the drawing: the run still visits every card.
        EXPECT_EQ(cards.size(), 10u);
        EXPECT_EQ(status.FinalStatus, yes ? QStringLiteral("\nBusiness Card Print Canceled!")
                                          : QStringLiteral("\nBusiness Card Print Completed!"));
        // An aborted job leaves no PDF file behind.
        EXPECT_EQ(QFileInfo::exists(PdfPath()), !yes);
        QFile::remove(PdfPath());
    }
}

TEST_F(PrintRun, PanelPrintsAtZoomOneAndGetsItsZoomBackAlsoAfterAnError) {
    // The zoom the panel has before printing, which it must have again afterwards.
    panel->SetZoom(1.3f);
    TProbeObject* probe = AddProbe();
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        cards.clear();
        if (fail) {
            // The fixture's recorder is kept and called first, so the card is noted before the
            // throw.
            auto noting = probe->OnPrint;
            probe->OnPrint = [noting](TBaseReport& report, double X, double Y) {
                noting(report, X, Y);
                throw Exception(QStringLiteral("The card could not be drawn."));
            };
        }
        AnswerStatusWindow();
        const TLabelPrintResult result = RunLabelPrinter(MakeRun(true));
        ASSERT_FALSE(cards.empty());
        // While drawing, the panel is printing at zoom 1 instead of 1.3.
        EXPECT_FLOAT_EQ(cards.front().PanelZoom, 1.0f);
        EXPECT_TRUE(cards.front().PanelPrinting);
        EXPECT_FLOAT_EQ(panel->ZoomFactor, 1.3f);
        EXPECT_FALSE(panel->Printing());
        EXPECT_EQ(status.FinalButton, QStringLiteral("OK"));
        if (fail) {
            // The exception ends the run at the first card.
            EXPECT_EQ(cards.size(), 1u);
            EXPECT_EQ(result.Error, QStringLiteral("The card could not be drawn."));
            EXPECT_TRUE(dialogs.messages.contains(QStringLiteral("The card could not be drawn.")));
            // A failed job does not claim to have completed.
            EXPECT_FALSE(status.FinalStatus.contains(QStringLiteral("Completed")));
        } else {
            EXPECT_EQ(cards.size(), 10u);
        }
        QFile::remove(PdfPath());
    }
}

TEST_F(PrintRun, WithoutPrintersNothingPrintsAndNothingClaimsCompletion) {
    // No printer at all, not even the PDF printer. TearDown restores the sources.
    OutputDevice().SetPrinterSources(false, false);
    AddProbe();
    AnswerStatusWindow();
    const TLabelPrintResult result = RunLabelPrinter(MakeRun(true));
    EXPECT_TRUE(
        dialogs.messages.contains(QStringLiteral("No printers are defined, aborting print job.")));
    EXPECT_TRUE(cards.empty());
    EXPECT_EQ(result.Pages, 0);
    EXPECT_FALSE(status.FinalStatus.contains(QStringLiteral("Completed")));
    EXPECT_EQ(status.FinalButton, QStringLiteral("OK"));
}

// When the driver can make enough copies, one sheet is drawn and the driver copies it. Otherwise
// every sheet is drawn once.
TEST(SheetSplit, TheDriverCopiesOneSheetOnlyWhenItTakesTheCount) {
    struct Case {
        int sheets, maxCopies, drawn, copies;
    };
    // The boundary is sheets < maxCopies: 98 of 99 goes to the driver and 99 of 99 does not. With
    // a maximum of 1, each sheet is drawn.
    const Case cases[] = {
        {4, 99, 1, 4},   // the driver makes the four copies
        {98, 99, 1, 98}, // the most it takes
        {99, 99, 99, 1}, // one too many for the driver: every sheet is drawn
        {3, 1, 3, 1},    // a PDF file holds one copy
        {1, 99, 1, 1},
    };
    for (const Case& c : cases) {
        const TLabelPrinter::TSheetSplit split = TLabelPrinter::SplitSheets(c.sheets, c.maxCopies);
        EXPECT_EQ(split.Drawn, c.drawn) << c.sheets << "/" << c.maxCopies;
        EXPECT_EQ(split.Copies, c.copies) << c.sheets << "/" << c.maxCopies;
    }
}

// The plain grid gives CardLeft(1) = 0.75 + 3.5 = 4.25 and CardTop(4) = 0.5 + 4 * 2.005 = 8.52.
// Each nudge is 1/32 inch: top 0.5 - 8/32 = 0.25, left 0.75 + 4/32 = 0.875, vertical 2.005 + 8/32
// = 2.255, and horizontal 3.5 - 2/32 = 3.4375.
TEST(SheetGeometry, NudgesAreThirtySecondsOfAnInch) {
    const TSheetGeometry plain;
    EXPECT_DOUBLE_EQ(plain.CardLeft(1), 4.25);
    EXPECT_DOUBLE_EQ(plain.CardTop(4), 8.52);
    const TSheetGeometry g = TSheetGeometry::FromNudges(-8, 4, 8, -2);
    EXPECT_DOUBLE_EQ(g.TopMargin, 0.25);
    EXPECT_DOUBLE_EQ(g.LeftMargin, 0.875);
    EXPECT_DOUBLE_EQ(g.VerticalPitch, 2.255);
    EXPECT_DOUBLE_EQ(g.HorizontalPitch, 3.4375);
}

} // namespace

TEST_F(PrintRun, TheStatusWindowKeepsItsDialogBorderAndSaysWhereThePrintWent) {
    TLabelPrinter window;
    const Qt::WindowFlags flags = window.windowFlags();
    // No minimise, maximise, close button or system menu.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    // A window that cannot be resized cannot be maximised either.
    EXPECT_EQ(window.minimumSize(), QSize(364, 145));
    // Equal minimum and maximum sizes fix the window at 364 by 145.
    EXPECT_EQ(window.maximumSize(), QSize(364, 145));

    mainReport.SetCopies(1);
    AnswerStatusWindow();
    const TLabelPrintResult result = RunLabelPrinter(MakeRun(true));
    // The destination names only the file, not its folder.
    EXPECT_EQ(result.Destination, QStringLiteral("Saved as sheet.pdf"));
}
