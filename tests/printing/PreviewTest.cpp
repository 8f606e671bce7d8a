// The preview path: recording the sheet, the status window closing by itself, Stop, and the
// preview window's page, caption, zoom buttons and clicks, keys, placement, help and errors.
#include "PrintRunFixture.h"

#include "report/RepPreview.h"
#include "toolkit/Cursors.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/ImageControl.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Fixture for full preview runs that counts preview windows, placement restores and saves, and
// page renderings.
class Preview : public PrintRunFixture {
protected:
    // Answers the next preview window: shows it, waits for its page, runs `act` on it and
    // closes it with OK when `act` left it open.
    void AnswerPreview(std::function<void(TPreviewForm&)> act) {
        // The queued answer casts the modal form to TPreviewForm; any other form fails the test
        // and answers mrCancel.
        dialogs.modalAnswers.push_back([this, act](QDialog& form) {
            auto* preview = qobject_cast<TPreviewForm*>(&form);
            EXPECT_NE(preview, nullptr) << form.metaObject()->className();
            if (!preview) return int(mrCancel);
            ++previews;
            // Each rendering of the page tells the window which page it shows.
            preview->StreamPreview1->OnPageChange = [this, preview](QObject* sender) {
                ++pagePlays;
                preview->StreamPreview1PageChange(sender);
            };
            preview->show();
            // Waits up to 10 seconds for the first activation to be handled and the job to be
            // active, so `act` sees a rendered page.
            EXPECT_TRUE(QTest::qWaitFor(
                [preview] {
                    return !preview->FirstActivation && preview->StreamPreview1->JobActive();
                },
                10000));
            if (act) act(*preview);
            // Closing through the Close button when `act` left the window open lets the form set
            // its own result, which becomes the modal answer.
            if (preview->isVisible()) QTest::mouseClick(preview->CloseButton, Qt::LeftButton);
            return preview->result();
        });
    }
    // A preview run of the panel with its status window answered.
    TLabelPrintResult RunPreview(std::function<void(TPreviewForm&)> act) {
        // Both answers are queued before the run starts, the status window first.
        AnswerStatusWindow();
        AnswerPreview(std::move(act));
        TLabelPrintRun run = MakeRun(false);
        run.Owner = &mainWindow;
        // Placement hooks are replaced by counters so tests can see the restore on opening and the
        // save on closing.
        run.PreviewPlacement.Restore = [this](QWidget*) { ++restores; };
        run.PreviewPlacement.Save = [this](QWidget*) { ++saves; };
        return RunLabelPrinter(run);
    }
    // The factor is in percent, and the window opens at 130.
    static double Zoom(TPreviewForm& p) { return p.StreamPreview1->ZoomFactor(); }

    // Serves as the run's Owner, which is where the help window is looked for.
    QWidget mainWindow;
    int previews = 0, restores = 0, saves = 0, pagePlays = 0;
};

// At 130 percent of 96 pixels per inch, one inch is 124.8 pixels. The 8.5 by 11 inch page is
// 1060.8 by 1372.8 pixels, which rounds to a page rect of 1061 by 1373.
TEST_F(Preview, OneSheetShowsAt130PercentWithSilverCardEdges) {
    RunPreview([this](TPreviewForm& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Preview Page 1 of 1"));
        EXPECT_DOUBLE_EQ(Zoom(p), 130.0);
        EXPECT_EQ(pagePlays, 1) << "the page is rendered once, at the opening zoom";
        const QImage& page = p.StreamPreview1->PageBitmap();
        // The bitmap is 5 pixels larger than the page rect each way: 1061 + 5 = 1066 and 1373 + 5
        // = 1378.
        EXPECT_EQ(page.size(), QSize(1066, 1378));
        EXPECT_EQ(p.StreamPreview1->PageRect(), TRect(0, 0, 1061, 1373));
        // Position 1 at (0.75, 0.5) inch and position 10 at (4.25, 8.52) inch, at 124.8 pixels
        // per inch: a one-pixel silver edge with nothing inside.
        EXPECT_EQ(PixelAt(page, 94, 62), clSilver);
        // The pixels left of, above and inside the corner are white, so the edge is one pixel
        // wide.
        EXPECT_EQ(PixelAt(page, 93, 62), clWhite);
        EXPECT_EQ(PixelAt(page, 94, 61), clWhite);
        EXPECT_EQ(PixelAt(page, 95, 63), clWhite);
        EXPECT_EQ(PixelAt(page, 530, 1063), clSilver);
        // The pixel diagonally past the corner of position 10 is white, which ends the outline
        // there.
        EXPECT_EQ(PixelAt(page, 531, 1064), clWhite);
        // Its right edge at 7.75 inch, pixel 967, is outside the outline.
        EXPECT_EQ(PixelAt(page, 966, 1070), clSilver);
        EXPECT_EQ(PixelAt(page, 967, 1070), clWhite);
        // The page image shows the bitmap and carries the magnifier.
        ASSERT_NE(p.StreamPreview1->PageImage(), nullptr);
        // Cursors are compared by the cache key of their pixmaps.
        EXPECT_EQ(p.ScrollBox1->viewport()->cursor().pixmap().cacheKey(),
                  CursorFor(TPreviewForm::MagnifyCursor).pixmap().cacheKey());
    });
    // One sheet gives one preview window. The status window, titled "Preview Status" with a Stop
    // button, closes by itself after recording.
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(status.ButtonCaption, QStringLiteral("Stop"));
    EXPECT_EQ(status.Caption, QStringLiteral("Preview Status"));
    EXPECT_TRUE(status.ClosedItself);
    EXPECT_EQ(status.FinalStatus, QStringLiteral("Preparing Preview Page 1\n\n"));
}

// The black card covers both the silver edge at (94, 62) and the card's inside. Three copies are
// recorded as three pages, but the window opens on page 1.
TEST_F(Preview, CardsCoverTheirEdgesAndOnlyTheFirstOfThreeSheetsShows) {
    AddBlackCard();
    mainReport.SetCopies(3);
    const TLabelPrintResult result = RunPreview([](TPreviewForm& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Preview Page 1 of 3"));
        const QImage& page = p.StreamPreview1->PageBitmap();
        EXPECT_EQ(PixelAt(page, 94, 62), clBlack);
        EXPECT_EQ(PixelAt(page, 93, 61), clWhite);
        EXPECT_EQ(PixelAt(page, 300, 200), clBlack);
    });
    EXPECT_EQ(result.Pages, 3);
    // The report's copies read 1 again after the preview run.
    EXPECT_EQ(mainReport.Copies(), 1);
}

// The probe presses Stop on the first card of page 2. That makes 10 cards of sheet 1 plus that
// card, 11 in all, and the preview still opens with two pages.
TEST_F(Preview, StopWhileRecordingTheSecondSheetPreviewsTwoPages) {
    mainReport.SetCopies(3);
    AddProbe([](TLabelPrinter& window, const TPrintedCard& card) {
        if (card.Page == 2 && card.CardLine == QLatin1String("Card 1"))
            QTest::mouseClick(window.CancelButton, Qt::LeftButton);
    });
    const TLabelPrintResult result = RunPreview(
        [](TPreviewForm& p) { EXPECT_EQ(p.windowTitle(), QStringLiteral("Preview Page 1 of 2")); });
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(result.Pages, 2);
    EXPECT_EQ(cards.size(), 11u); // the whole first sheet, and the card Stop was pressed on
    EXPECT_EQ(status.FinalStatus, QStringLiteral("\nPreview Stopped at page 2!"));
    // After Stop the status window stays open with the stopped message instead of closing itself.
    EXPECT_FALSE(status.ClosedItself);
    EXPECT_EQ(previews, 1);
}

// Each left click adds 10 percent up to a cap of 200: 130 + 10 × 7 = 200, and the eighth click
// stays there. A right click then gives 190.
TEST_F(Preview, ClicksZoomInWithTheLeftButtonAndOutWithTheOthers) {
    RunPreview([](TPreviewForm& p) {
        TImage* image = p.StreamPreview1->PageImage();
        ASSERT_NE(image, nullptr);
        for (int click = 1; click <= 8; ++click) {
            QTest::mouseClick(p.StreamPreview1->PageImage(), Qt::LeftButton, {}, QPoint(50, 50),
                              300);
            EXPECT_DOUBLE_EQ(Zoom(p), std::min(200.0, 130.0 + 10 * click)) << click;
        }
        QTest::mouseClick(p.StreamPreview1->PageImage(), Qt::RightButton, {}, QPoint(50, 50), 300);
        EXPECT_DOUBLE_EQ(Zoom(p), 190.0);
        // The grey area around the page.
        QTest::mouseClick(p.ScrollBox1->viewport(), Qt::MiddleButton, {}, QPoint(5, 5), 300);
        EXPECT_DOUBLE_EQ(Zoom(p), 180.0);
        QTest::mouseClick(p.ScrollBox1->viewport(), Qt::LeftButton, {}, QPoint(5, 5), 300);
        EXPECT_DOUBLE_EQ(Zoom(p), 190.0);
        // Each zoom renders the page again at its size.
        EXPECT_EQ(p.StreamPreview1->PageBitmap().width(), qRound(8.5 * 96 * 1.9) + 5);
    });
}

// Seven steps from 130 reach exactly 200 and nineteen steps back reach 10. Each button is disabled
// at its end of the range, and fitting the page enables both again.
TEST_F(Preview, AZoomButtonIsDisabledAtItsEndOfTheRange) {
    RunPreview([](TPreviewForm& p) {
        for (int i = 0; i < 7; ++i)
            p.sbZoomIn->click();
        EXPECT_DOUBLE_EQ(Zoom(p), 200.0);
        EXPECT_FALSE(p.sbZoomIn->isEnabled());
        EXPECT_TRUE(p.sbZoomOut->isEnabled());
        for (int i = 0; i < 19; ++i)
            p.sbZoomOut->click();
        EXPECT_DOUBLE_EQ(Zoom(p), 10.0);
        EXPECT_FALSE(p.sbZoomOut->isEnabled());
        EXPECT_TRUE(p.sbZoomIn->isEnabled());
        p.sbZoomPage->click();
        EXPECT_TRUE(p.sbZoomIn->isEnabled() && p.sbZoomOut->isEnabled());
    });
}

// 130 + 10 = 140, then two steps down give 120. Fitting the whole page must leave the bitmap
// height plus twice the page margin within the scroll box, and fitting the page width must give a
// larger zoom.
TEST_F(Preview, ZoomButtonsStepAndFit) {
    RunPreview([](TPreviewForm& p) {
        p.sbZoomIn->click();
        EXPECT_DOUBLE_EQ(Zoom(p), 140.0);
        p.sbZoomOut->click();
        p.sbZoomOut->click();
        EXPECT_DOUBLE_EQ(Zoom(p), 120.0);
        p.sbZoomPage->click();
        const double whole = Zoom(p);
        EXPECT_DOUBLE_EQ(whole, p.StreamPreview1->ZoomPageFactor());
        // The whole page fits in the box.
        const QSize page = p.StreamPreview1->PageBitmap().size();
        EXPECT_LE(page.height() + 2 * p.StreamPreview1->PageMargin(), p.ScrollBox1->height());
        p.sbZoomPageWidth->click();
        EXPECT_DOUBLE_EQ(Zoom(p), p.StreamPreview1->ZoomPageWidthFactor());
        EXPECT_GT(Zoom(p), whole);
    });
}

// The placement is restored once on opening and saved only when the window closes.
TEST_F(Preview, ArrowKeysScrollAndEscapeClosesKeepingThePlacement) {
    RunPreview([this](TPreviewForm& p) {
        EXPECT_EQ(restores, 1);
        QScrollBar* bar = p.ScrollBox1->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // The keys go to the focused Close button, yet they still scroll the box one single step
        // at a time, clamped at 0 and at the maximum.
        p.CloseButton->setFocus();
        QTest::keyClick(p.CloseButton, Qt::Key_Up);
        EXPECT_EQ(bar->value(), 0);
        QTest::keyClick(p.CloseButton, Qt::Key_Down);
        EXPECT_EQ(bar->value(), bar->singleStep());
        bar->setValue(bar->maximum());
        QTest::keyClick(p.CloseButton, Qt::Key_Down);
        EXPECT_EQ(bar->value(), bar->maximum());
        QTest::keyClick(p.CloseButton, Qt::Key_Up);
        EXPECT_EQ(bar->value(), bar->maximum() - bar->singleStep());
        EXPECT_EQ(saves, 0);
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_FALSE(p.isVisible());
        EXPECT_EQ(saves, 1);
        // Closing ends the preview: the page bitmap is gone.
        EXPECT_FALSE(p.StreamPreview1->JobActive());
        EXPECT_TRUE(p.StreamPreview1->PageBitmap().isNull());
    });
}

// Help opens help context 2039 in a THelpWindow that is a child of the run's Owner, and its page
// has text.
TEST_F(Preview, HelpOpensItsPageOverTheMainWindow) {
    RunPreview([this](TPreviewForm& p) {
        p.Helpbutton->click();
        THelpWindow* help = mainWindow.findChild<THelpWindow*>();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(
            help->Browser()->source().toString().endsWith(QStringLiteral("2039.html#2039")));
        EXPECT_FALSE(help->Browser()->toPlainText().isEmpty());
    });
}

// A preview form with no run is fed 200 identical bytes that are not a valid recording. It must
// report the error through the dialog service and stay open, zooming must render nothing, and
// Close must hide it.
TEST(PreviewWindow, ADamagedRecordingIsReportedAndTheWindowStays) {
    ScriptedDialogs dialogs;
    QBuffer damaged;
    damaged.setData(QByteArray(200, '\x07'));
    TPreviewForm form;
    form.SetStream(&damaged);
    form.show();
    // Waits up to 5 seconds, because the message only comes after show, once the form reads the
    // stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 5000));
    EXPECT_EQ(dialogs.messages.first(), QStringLiteral("Unexpected code found in report file."));
    EXPECT_TRUE(form.isVisible());
    form.sbZoomIn->click(); // nothing to render, nothing breaks
    form.CloseButton->click();
    EXPECT_FALSE(form.isVisible());
}

} // namespace
