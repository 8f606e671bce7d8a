// Printing through the real spooler: a private cupsd with cups-pdf queues receives the jobs.
#include "PrivateCups.h"
#include "ReportTestSupport.h"
#include "report/CupsQueues.h"
#include "report/RepPrinter.h"

#include <QDir>
#include <QFile>

namespace {

// The test's scheduler, its queues read afresh by the output device, and the device as it was
// afterwards.
class Spooler : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cups.skipReason.isEmpty()) GTEST_SKIP() << cups.skipReason.toStdString();
        ASSERT_TRUE(cups::Available());
    }
    void TearDown() override {
        TOutputDevice& device = OutputDevice();
        if (device.Printing()) device.AbortDocument();
        device.SetCopies(1);
        device.SetPrinterSources(true, true);
    }

    // A one-page job: a black rectangle one inch from the left and top edges.
    static void PrintRectangle(const QString& title) {
        TPrinterReport report;
        report.SetTitle(title);
        report.OnPrint = [&](QObject*) {
            report.SetPen(clBlack, psSolid, 1, pmCopy);
            report.SetBrush(clBlack, bsSolid, nullptr);
            report.Rectangle(1.0, 1.0, 3.0, 2.0);
        };
        report.Execute();
    }

    // Chooses the named printer in the printer setup dialog, which must list it.
    bool ChooseInPrinterSetup(const QString& name) {
        dialogs.printerSetupAnswers.push_back([name](TPrintSetup& s) {
            QStringList listed;
            for (const TPrinterChoice& p : s.Printers)
                listed << p.Name;
            EXPECT_TRUE(listed.contains(name)) << listed.join(", ").toStdString();
            s.ToPdfFile = name == TOutputDevice::PdfPrinterName;
            s.PrinterName = name;
            return true;
        });
        return OutputDevice().ShowPrinterSetupDialog();
    }

    PrivateCups cups;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(Spooler, EachQueueChosenInPrinterSetupGetsTheJobAlsoOneAddedMeanwhile) {
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleA")));
    TOutputDevice& device = OutputDevice();
    device.RefreshPrinters();
    ASSERT_TRUE(device.Printers().contains(QStringLiteral("PrindleA on CUPS")))
        << device.Printers().join(", ").toStdString();

    ASSERT_TRUE(ChooseInPrinterSetup(QStringLiteral("PrindleA")));
    EXPECT_EQ(device.DeviceName(), QStringLiteral("PrindleA"));
    PrintRectangle(QStringLiteral("First"));
    EXPECT_EQ(device.LastJobQueue(), QStringLiteral("PrindleA"));
    const int first = device.LastJobId();
    ASSERT_GT(first, 0);
    const QString pdf = cups.WaitForJobOutput(QStringLiteral("PrindleA"), first);
    ASSERT_FALSE(pdf.isEmpty()) << cups.Diagnosis().toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QImage page = RasterisePdf(pdf, 1, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(qGray(page.pixel(200, 150)), 128); // inside the rectangle
    EXPECT_GT(qGray(page.pixel(50, 150)), 128);  // left of it
    EXPECT_GT(qGray(page.pixel(200, 250)), 128); // below it

    // A queue installed while the program runs: the dialog lists it, and the job goes there.
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleB")));
    ASSERT_TRUE(ChooseInPrinterSetup(QStringLiteral("PrindleB")));
    EXPECT_EQ(device.DeviceName(), QStringLiteral("PrindleB"));
    EXPECT_EQ(device.SelectedPrinterText(), QStringLiteral("PrindleB on CUPS"));
    PrintRectangle(QStringLiteral("Second"));
    EXPECT_EQ(device.LastJobQueue(), QStringLiteral("PrindleB"));
    const QString second = cups.WaitForJobOutput(QStringLiteral("PrindleB"), device.LastJobId());
    EXPECT_FALSE(second.isEmpty()) << cups.Diagnosis().toStdString();
    EXPECT_TRUE(cups.CompletedJobs(QStringLiteral("PrindleB"))
                    .contains(QStringLiteral("PrindleB-%1").arg(device.LastJobId())));
    EXPECT_EQ(cups.OutputFiles(QStringLiteral("PrindleA")).size(), 1); // nothing more went to A

    // And back to the PDF printer, which the dialog lists as well.
    ASSERT_TRUE(ChooseInPrinterSetup(TOutputDevice::PdfPrinterName));
    EXPECT_TRUE(device.IsPdfPrinter());
}

TEST_F(Spooler, AChosenQueueThatHasGoneFailsTheJobInsteadOfPrintingElsewhere) {
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleKeep")));
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleGone")));
    TOutputDevice& device = OutputDevice();
    device.RefreshPrinters();
    ASSERT_TRUE(ChooseInPrinterSetup(QStringLiteral("PrindleGone")));

    // Removed after it was chosen: the job fails with its name, and no other queue prints.
    cups.RemoveQueue(QStringLiteral("PrindleGone"));
    EXPECT_EQ(ErrorOf([] { PrintRectangle(QStringLiteral("Lost")); }),
              RepMsg::PrinterNotAvailable.arg(QStringLiteral("PrindleGone")));
    EXPECT_FALSE(device.Printing());
    EXPECT_EQ(device.DeviceName(), QStringLiteral("PrindleGone"));
    EXPECT_EQ(device.LastJobId(), 0);
    EXPECT_TRUE(cups.CompletedJobs(QStringLiteral("PrindleKeep")).trimmed().isEmpty());

    // Removed while the dialog showed it: choosing it says so and keeps the printer there was.
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleBrief")));
    ASSERT_TRUE(ChooseInPrinterSetup(QStringLiteral("PrindleKeep")));
    dialogs.printerSetupAnswers.push_back([this](TPrintSetup& s) {
        cups.RemoveQueue(QStringLiteral("PrindleBrief"));
        s.PrinterName = QStringLiteral("PrindleBrief");
        return true;
    });
    EXPECT_FALSE(device.ShowPrinterSetupDialog());
    EXPECT_EQ(dialogs.messages.value(0),
              RepMsg::PrinterNotAvailable.arg(QStringLiteral("PrindleBrief")));
    EXPECT_EQ(device.DeviceName(), QStringLiteral("PrindleKeep"));
}

TEST_F(Spooler, CopiesAreAskedOnlyOfAQueueWhoseSchedulerMakesThem) {
    // The stock cups-pdf queue leaves copies to its device, which writes one.
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindlePlain")));
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleCopies"), cups.StripPpd()));
    TOutputDevice& device = OutputDevice();
    device.RefreshPrinters();
    const auto plain = cups::Queue(QStringLiteral("PrindlePlain"));
    const auto copying = cups::Queue(QStringLiteral("PrindleCopies"));
    ASSERT_TRUE(plain && copying);
    EXPECT_FALSE(cups::QueueMakesCopies(*plain));
    EXPECT_TRUE(cups::QueueMakesCopies(*copying));

    ASSERT_TRUE(device.SelectPrinter(QStringLiteral("PrindlePlain"), true));
    EXPECT_EQ(device.MaxCopies(), 1);
    device.SetCopies(2);
    EXPECT_EQ(device.Copies(), 1);

    ASSERT_TRUE(device.SelectPrinter(QStringLiteral("PrindleCopies"), true));
    const int maxCopies = device.MaxCopies();
    EXPECT_GT(maxCopies, 2);
    device.SetCopies(maxCopies); // the maximum itself is refused, one less is taken
    EXPECT_EQ(device.Copies(), 1);
    device.SetCopies(maxCopies - 1);
    EXPECT_EQ(device.Copies(), maxCopies - 1);
    device.SetCopies(2);
    PrintRectangle(QStringLiteral("Twice"));
    const QString pdf = cups.WaitForJobOutput(QStringLiteral("PrindleCopies"), device.LastJobId());
    ASSERT_FALSE(pdf.isEmpty()) << cups.Diagnosis().toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 2);
}
