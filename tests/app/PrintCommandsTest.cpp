// The main window's print commands: Print with the chosen cards and sheets, Preview and its
// kept placement, the outline test page, printer setup, and fine tuning feeding the next run.
#include "MainScreenFixture.h"
#include "objects/Gbcshape.h"
#include "printing/PdfPages.h"
#include "printing/Printft.h"
#include "printing/Printlbl.h"
#include "printing/Selectsl.h"
#include "report/RepDevice.h"
#include "report/RepPreview.h"
#include "report/RepPrinter.h"

#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>

namespace {

// The default locale is process-wide, so SetUp keeps the previous one and TearDown puts it back.
class PrintCommandsTest : public MainScreenFixture {
protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        // The PDF printer on Letter paper, writing without asking.
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        OutputDevice().SetPrinterSources(false, true);
        OutputDevice().SetOutputFileName(PdfPath());
        OutputDevice().SetPrinterIndex(0);
    }
    void TearDown() override {
        // The base TearDown destroys the main window first. Only then are the output file name and
        // printer sources reset, so no job still running can pick up the reset values.
        MainScreenFixture::TearDown();
        OutputDevice().SetOutputFileName(QString());
        OutputDevice().SetPrinterSources(true, true);
        QLocale::setDefault(savedLocale);
    }
    QString PdfPath() const { return folder.filePath(QStringLiteral("sheet.pdf")); }

    // A black rectangle over the whole card, drawn with the rectangle tool.
    void AddBlackCard() {
        main->DrawRectanglebutton->click();
        main->BusinessCardPanel->CreateObjectInRect({10, 10, 80, 60});
        // The new shape is the last design object. It is created small with the tool and then
        // enlarged to the card's size.
        auto* card = qobject_cast<TBCShapes*>(main->BusinessCardPanel->DesignObjects().last());
        ASSERT_NE(card, nullptr);
        card->SetBounds(0, 0, 336, 192);
        card->Brush()->SetColor(clBlack);
        // With no pen, only the black fill is drawn, so the edge tests below see the fill and not
        // an outline.
        card->Pen()->SetStyle(psClear);
    }
    // Answers the next status window: lets its job run and closes it.
    void AnswerStatusWindow() {
        // Waits up to 60 seconds for JobDone, then processes events so a window that closes itself
        // on completion can do so. Cancel is clicked only if the window is still visible, and its
        // result becomes the modal result.
        dialogs.modalAnswers.push_back([](QDialog& form) {
            auto* window = qobject_cast<TLabelPrinter*>(&form);
            EXPECT_NE(window, nullptr) << form.metaObject()->className();
            if (!window) return int(mrCancel);
            window->show();
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->JobDone(); }, 60000));
            QCoreApplication::processEvents();
            if (window->isVisible()) window->CancelButton->click();
            return window->result();
        });
    }

    QLocale savedLocale;
};

// Converts inches to pixels at 600 per inch, rounded: 0.75 inch is 450 and 2.505 inches is 1503.
int Px(double inches) {
    return static_cast<int>(std::lround(inches * 600));
}

TEST_F(PrintCommandsTest, PrintPutsCardsOnTheChosenPositionsOfEverySheet) {
    Start();
    AddBlackCard();
    dialogs.modalAnswers.push_back([](QDialog& form) {
        auto* d = qobject_cast<TSelectSpecificLabels*>(&form);
        EXPECT_NE(d, nullptr) << form.metaObject()->className();
        if (!d) return int(mrCancel);
        d->show();
        d->SelectnoneClick();
        d->PaintBox1MouseDown(mbLeft, 24, 19); // position 1
        d->PaintBox1MouseDown(mbLeft, 91, 57); // position 4
        // Two sheets are requested; with positions 1 and 4 chosen, each sheet carries two cards.
        d->pages->setValue(2);
        d->OKbuttonClick();
        return d->result();
    });
    AnswerStatusWindow();
    main->PrintButton->click();
    EXPECT_TRUE(dialogs.modalAnswers.empty());

    // Positions 1 and 4 are array indexes 0 and 3.
    TCardPositions expected{};
    expected[0] = expected[3] = true;
    EXPECT_EQ(main->SelectedPositions, expected);
    // Two sheets come out as two PDF pages while the report's copy count stays 1.
    EXPECT_EQ(main->PrinterReport1->Copies(), 1);
    EXPECT_FALSE(main->BusinessCardPanel->Previewing);
    ASSERT_EQ(PdfPages(PdfPath()), 2);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const QImage page = RasterisePdfPage(PdfPath(), n);
        ASSERT_FALSE(page.isNull());
        for (int index = 0; index < 10; ++index) {
            // Cards sit in two columns, at 0.75 and 4.25 inches, and five rows starting at 0.5
            // inch and 2.005 inches apart. Index 3 is at (4.25, 2.505) inches, which is pixel
            // (2550, 1503). Black at a corner with white one pixel up and left shows a card starts
            // there. An unchosen position is white 1.75 inches right of and 1 inch below its
            // corner.
            const int x = Px(index % 2 == 0 ? 0.75 : 4.25), y = Px(0.5 + (index / 2) * 2.005);
            if (expected[index]) {
                EXPECT_TRUE(IsBlack(page, x, y)) << "position " << index + 1;
                EXPECT_TRUE(IsWhite(page, x - 1, y - 1)) << "position " << index + 1;
            } else {
                EXPECT_TRUE(IsWhite(page, x + Px(1.75), y + Px(1.0))) << "position " << index + 1;
            }
        }
    }
}

TEST_F(PrintCommandsTest, CancellingTheCardChoicePrintsNothing) {
    Start();
    dialogs.modalAnswers.push_back([](QDialog& form) {
        auto* d = qobject_cast<TSelectSpecificLabels*>(&form);
        if (d) d->CancelButtonClick();
        return d ? d->result() : int(mrCancel);
    });
    // The menu command goes through the same card choice as the Print button.
    main->mnuPrintClick();
    // No status window follows a cancelled choice, so no job is started and no file is written.
    EXPECT_TRUE(dialogs.modalAnswers.empty()); // no status window followed
    EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(PrintCommandsTest, PreviewShowsTheSheetAndItsWindowComesBackWhereItWas) {
    Start();
    // One step up gives a zoom of 1.1, which is still expected after both previews.
    main->ZoomSpinnerUpClick();
    const QRect moved(60, 50, 700, 520);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The status window opens before the preview form, so its answer is queued first.
        AnswerStatusWindow();
        dialogs.modalAnswers.push_back([round, moved](QDialog& form) {
            auto* p = qobject_cast<TPreviewForm*>(&form);
            EXPECT_NE(p, nullptr) << form.metaObject()->className();
            if (!p) return int(mrCancel);
            p->show();
            EXPECT_TRUE(QTest::qWaitFor([p] { return p->StreamPreview1->JobActive(); }, 10000));
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Preview Page 1 of 1"));
            // The first round moves the window. The second expects it to reopen at the moved
            // place, which is read back from the [TPreviewForm_Placement] section.
            if (round == 0)
                p->setGeometry(moved);
            else
                EXPECT_EQ(p->geometry(), moved);
            p->CloseButton->click();
            return p->result();
        });
        main->PreviewbuttonClick();
        EXPECT_TRUE(dialogs.modalAnswers.empty());
    }
    EXPECT_TRUE(main->BusinessCardPanel->Previewing);
    EXPECT_FLOAT_EQ(main->BusinessCardPanel->ZoomFactor, 1.1f);
    EXPECT_TRUE(ReadIni().contains("[TPreviewForm_Placement]"));
}

// Refusing the print dialog ends the command with no status window and no file.
TEST_F(PrintCommandsTest, OutlineTestPageFollowsThePrintDialog) {
    Start();
    AddBlackCard();
    dialogs.printAnswers.push_back([](TPrintSetup&) { return false; });
    main->PrintOutlineTestPage1->trigger();
    EXPECT_TRUE(dialogs.modalAnswers.empty());
    EXPECT_FALSE(QFile::exists(PdfPath()));

    // The dialog's copy count is the number of sheets; a PDF file holds one copy.
    dialogs.printAnswers.push_back([](TPrintSetup& setup) {
        EXPECT_TRUE(setup.ToPdfFile);
        return true;
    });
    AnswerStatusWindow();
    main->PrintOutlineTestPage1->trigger();
    ASSERT_EQ(PdfPages(PdfPath()), 1);
    const QImage page = RasterisePdfPage(PdfPath(), 1);
    ASSERT_FALSE(page.isNull());
    // Outlines only: the black card is not drawn.
    EXPECT_TRUE(IsBlack(page, Px(0.75), Px(1.5)));
    EXPECT_TRUE(IsWhite(page, Px(2.5), Px(1.5)));
    EXPECT_EQ(main->PrinterReport1->Copies(), 1);
}

TEST_F(PrintCommandsTest, FineTuningIsSavedAndMovesTheNextPreview) {
    Start();
    dialogs.modalAnswers.push_back([](QDialog& form) {
        auto* d = qobject_cast<TPrintFineTune*>(&form);
        EXPECT_NE(d, nullptr) << form.metaObject()->className();
        if (!d) return int(mrCancel);
        // Two down-clicks on the top margin give a nudge of 2, which is both stored in the global
        // and written to PRD.INI.
        d->TopMarginSpinnerDownClick();
        d->TopMarginSpinnerDownClick();
        d->OKButtonClick();
        return d->result();
    });
    main->PrinterFineTuning1->trigger();
    EXPECT_EQ(TopMarginNudge, 2);
    EXPECT_TRUE(ReadIni().contains("TopMarginNudge=2"));

    AnswerStatusWindow();
    dialogs.modalAnswers.push_back([](QDialog& form) {
        auto* p = qobject_cast<TPreviewForm*>(&form);
        if (!p) return int(mrCancel);
        p->show();
        EXPECT_TRUE(QTest::qWaitFor([p] { return p->StreamPreview1->JobActive(); }, 10000));
        // Row 0 now starts 2/32 inch lower: at 0.5625 inch, pixel 70 at 130 %.
        const QImage& page = p->StreamPreview1->PageBitmap();
        EXPECT_EQ(PixelAt(page, 94, 70), clSilver);
        EXPECT_EQ(PixelAt(page, 94, 62), clWhite);
        p->CloseButton->click();
        return p->result();
    });
    main->mnuPreviewClick();
    EXPECT_TRUE(dialogs.modalAnswers.empty());
    // TopMarginNudge is a global that the fixture's TearDown does not reset, so it is put back
    // here to keep later tests unaffected.
    TopMarginNudge = 0;
}

TEST_F(PrintCommandsTest, PrinterSetupShowsTheSetupDialog) {
    Start();
    // The flag is captured by reference and set inside the answer, so it shows the setup dialog
    // was actually reached.
    bool asked = false;
    dialogs.printerSetupAnswers.push_back([&asked](TPrintSetup&) {
        asked = true;
        return false;
    });
    main->PrinterSetup1->trigger();
    EXPECT_TRUE(asked);
}

} // namespace
