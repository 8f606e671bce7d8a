// The card sheet printed through a real spooler: a private cupsd with cups-pdf queues.
#include "PrintRunFixture.h"
#include "RealDialogs.h"
#include "printing/Selectsl.h"
#include "printing/Warnbot.h"
#include "report/PrivateCups.h"
#include "report/RepDevice.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

class PrintQueue : public PrintRunFixture {
protected:
    void SetUp() override {
        PrintRunFixture::SetUp();
        if (!cups.skipReason.isEmpty()) GTEST_SKIP() << cups.skipReason.toStdString();
        TOutputDevice& device = OutputDevice();
        device.SetOutputFileName(QString()); // jobs go to the queues themselves
        device.SetPrinterSources(true, true);
        mainWindow.setGeometry(100, 80, 800, 600);
    }
    void TearDown() override {
        OutputDevice().SetCopies(1);
        PrintRunFixture::TearDown();
    }

    // The next printer setup dialog is the real one; the test picks a queue and a paper in it.
    void AnswerPrinterSetup(const QString& printer, int paperCode) {
        dialogs.printerSetupAnswers.push_back([this, printer, paperCode](TPrintSetup& s) {
            return RunRealSetupDialog(s, [&](TPrintSetupDialog& d) {
                const int index = d.PrinterCombo->findText(printer);
                EXPECT_GE(index, 0) << printer.toStdString();
                d.PrinterCombo->setCurrentIndex(index);
                shownType = d.TypeLabel->text();
                shownStatus = d.StatusLabel->text();
                if (const TPrinterChoice* p = d.SelectedPrinter())
                    for (int i = 0; i < p->Papers.size(); ++i)
                        if (p->Papers[i].Code == paperCode) d.PaperCombo->setCurrentIndex(i);
                QTest::mouseClick(d.OKButton, Qt::LeftButton);
            });
        });
    }

    // Prints the sheet (or the outline test page) with the sheets in mainReport's copies;
    // the PDF the queue wrote for it.
    QString PrintAndCollect(bool outline, TLabelPrintResult* result = nullptr) {
        TLabelPrintRun run = MakeRun(true);
        run.OutlineTest = outline;
        AnswerStatusWindow();
        const TLabelPrintResult r = RunLabelPrinter(run);
        if (result) *result = r;
        const TOutputDevice& device = OutputDevice();
        EXPECT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        if (device.LastJobId() == 0) return QString();
        const QString pdf = cups.WaitForJobOutput(device.LastJobQueue(), device.LastJobId());
        EXPECT_FALSE(pdf.isEmpty()) << cups.Diagnosis().toStdString();
        return pdf;
    }

    PrivateCups cups;
    QWidget mainWindow;
    QString shownType, shownStatus;
};

std::array<bool, 10> AllPositions() {
    std::array<bool, 10> all;
    all.fill(true);
    return all;
}

} // namespace

TEST_F(PrintQueue, PrintSetupOfPrintCardsChoosesTheQueueTheSheetThenGoesTo) {
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleCards")));
    AddBlackCard();

    // "Print Setup" in "Print Cards" lists the queue; choosing it with Letter paper sticks.
    TSelectSpecificLabels cardsDialog(&mainWindow, mainReport);
    cardsDialog.show();
    AnswerPrinterSetup(QStringLiteral("PrindleCards"), DMPAPER_LETTER);
    QTest::mouseClick(cardsDialog.PrinterSetupButton, Qt::LeftButton);
    EXPECT_EQ(cardsDialog.PrinterLabel->text(), QStringLiteral("PrindleCards on CUPS"));
    EXPECT_EQ(shownType, QStringLiteral("Generic CUPS-PDF Printer (w/ options)"));
    EXPECT_EQ(shownStatus, QStringLiteral("Ready"));
    cardsDialog.hide();

    mainReport.SetCopies(1);
    TLabelPrintResult result;
    const QString pdf = PrintAndCollect(false, &result);
    ASSERT_FALSE(pdf.isEmpty());
    const int job = OutputDevice().LastJobId();
    // The status names the queue and the job, as lpstat lists it.
    EXPECT_EQ(result.Destination,
              QStringLiteral("Sent to printer PrindleCards as job PrindleCards-%1").arg(job));
    EXPECT_TRUE(cups.CompletedJobs(QStringLiteral("PrindleCards"))
                    .contains(QStringLiteral("PrindleCards-%1").arg(job)));
    EXPECT_EQ(PdfPages(pdf), 1);
    const QImage page = RasterisePdfPage(pdf, 1, 50);
    EXPECT_EQ(page.size(), QSize(425, 550)); // Letter
    EXPECT_TRUE(IsBlack(page, 125, 75));     // the middle of card 1
    EXPECT_TRUE(IsBlack(page, 300, 480));    // the middle of card 10
    EXPECT_TRUE(IsWhite(page, 20, 12));      // above and left of the grid
}

TEST_F(PrintQueue, SheetsAskedForAreSheetsPrintedAndTheOutlineTestThenPrintsOne) {
    struct Case {
        QString queue;
        bool schedulerCopies; // the queue's driver lets CUPS make the copies
        int drawn;            // sheets the job draws
        int copiesAsked;      // copies the job asks of the queue
    } cases[] = {
        {QStringLiteral("PrindlePlain"), false, 2, 1},
        {QStringLiteral("PrindleCopying"), true, 1, 2},
    };
    int copiesDuringJob = 0;
    AddProbe([&](TLabelPrinter&, const TPrintedCard&) { copiesDuringJob = OutputDevice().Copies(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue.toStdString());
        ASSERT_TRUE(cups.AddQueue(c.queue, c.schedulerCopies ? cups.StripPpd() : QString()));
        ASSERT_TRUE(OutputDevice().SelectPrinter(c.queue, true));
        cards.clear();
        mainReport.SetCopies(2);
        const QString sheets = PrintAndCollect(false);
        EXPECT_EQ(int(cards.size()), 10 * c.drawn);
        EXPECT_EQ(copiesDuringJob, c.copiesAsked);
        EXPECT_EQ(PdfPages(sheets), 2);

        // The outline test's dialog starts on this queue with one copy: one page.
        dialogs.printAnswers.push_back([&](TPrintSetup& s) {
            EXPECT_FALSE(s.ToPdfFile);
            EXPECT_EQ(s.PrinterName, c.queue);
            EXPECT_EQ(s.Copies, 1);
            return true;
        });
        ASSERT_TRUE(mainReport.ShowPrintDialog());
        EXPECT_EQ(mainReport.Copies(), 1);
        EXPECT_EQ(PdfPages(PrintAndCollect(true)), 1);
        EXPECT_EQ(OutputDevice().LastJobQueue(), c.queue);
    }
}

TEST_F(PrintQueue, TheBottomRowWarningFollowsThePaperOfTheQueue) {
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleStrip"), cups.StripPpd()));
    ASSERT_TRUE(OutputDevice().SelectPrinter(QStringLiteral("PrindleStrip"), true));
    struct Case {
        int paper;
        bool warns;
    } cases[] = {{DMPAPER_LETTER, true}, {DMPAPER_A4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        AnswerPrinterSetup(QStringLiteral("PrindleStrip"), c.paper);
        ASSERT_TRUE(OutputDevice().ShowPrinterSetupDialog());
        QStringList texts;
        if (c.warns)
            dialogs.modalAnswers.push_back([&](QDialog& form) {
                auto* warning = qobject_cast<TWarnBottomMargin*>(&form);
                EXPECT_NE(warning, nullptr);
                if (warning) texts << warning->BotMarg->text() << warning->Difference->text();
                return int(mrCancel);
            });
        bool showWarning = true;
        EXPECT_EQ(CheckBottomMargin(&mainWindow, mainReport, AllPositions(), showWarning, {}),
                  !c.warns);
        EXPECT_NEAR(mainReport.UnprintableBottom(), 0.75, 0.005);
        if (c.warns) {
            ASSERT_EQ(texts.size(), 2);
            EXPECT_TRUE(texts[0].endsWith(QStringLiteral(" 0.750 inches"))) << texts[0].toStdString();
            EXPECT_TRUE(texts[1].endsWith(QStringLiteral(" 0.250 inches"))) << texts[1].toStdString();
        }
    }
}

TEST_F(PrintQueue, ThePrintDialogStartsOnTheCurrentPrinterAndOffersOnlyWhatPrints) {
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleDialog")));
    TOutputDevice& device = OutputDevice();
    ASSERT_TRUE(device.SelectPrinter(TOutputDevice::PdfPrinterName, true));
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
    const QString offered = QDir(documents).filePath(QStringLiteral("Prindle.pdf"));

    // "PDF file" current: the dialog prints to a file, offered where the PDF printer would.
    dialogs.printAnswers.push_back([&](TPrintSetup& s) {
        return RunRealPrintDialog(s, [&](QPrintDialog& d) {
            auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_TRUE(printers && file);
            EXPECT_TRUE(file->isEnabled());
            EXPECT_EQ(file->text(), offered);
            // Printer properties (paper, margins, pages per sheet) and page ranges: not offered.
            for (const char* hidden : {"properties", "gbPrintRange", "reverse", "colorMode"}) {
                auto* w = d.findChild<QWidget*>(QString::fromLatin1(hidden));
                EXPECT_TRUE(w && w->isHidden()) << hidden;
            }
            // To the queue and back to a file: still the same file offered.
            const int queue = printers->findText(QStringLiteral("PrindleDialog"));
            ASSERT_GE(queue, 0);
            const int pdfEntry = printers->currentIndex();
            printers->setCurrentIndex(queue);
            EXPECT_FALSE(file->isEnabled());
            printers->setCurrentIndex(pdfEntry);
            EXPECT_EQ(file->text(), offered);
            EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("colorMode"))->isHidden());
            printers->setCurrentIndex(queue);
            d.accept();
        });
    });
    ASSERT_TRUE(mainReport.ShowPrintDialog());
    EXPECT_EQ(device.DeviceName(), QStringLiteral("PrindleDialog"));

    // The queue current: the dialog starts on it.
    QString shown;
    dialogs.printAnswers.push_back([&](TPrintSetup& s) {
        return RunRealPrintDialog(s, [&](QPrintDialog& d) {
            if (auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers")))
                shown = printers->currentText();
            d.reject();
        });
    });
    EXPECT_FALSE(mainReport.ShowPrintDialog());
    EXPECT_EQ(shown, QStringLiteral("PrindleDialog"));
    EXPECT_EQ(device.DeviceName(), QStringLiteral("PrindleDialog"));
}
