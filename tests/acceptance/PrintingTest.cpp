// Printing as a user prints: a print queue installed while the program runs is chosen in Printer
// Setup, the sheet goes to it, the status window says which job it became, and the queue writes
// the page. The queue belongs to a private cupsd of the test's own.
#include "acceptance/Acceptance.h"
#include "report/PrivateCups.h"

#include <QRegularExpression>

namespace {

class PrintingAcceptance : public AcceptanceTest {
protected:
    void SetUp() override {
        // The program started by the test talks to the scheduler the member started.
        AcceptanceTest::SetUp();
        if (!cups.skipReason.isEmpty()) GTEST_SKIP() << cups.skipReason.toStdString();
    }

    // The number of the newest completed job of the queue, 0 while there is none.
    int LastCompletedJob(const QString& queue) {
        int last = 0;
        const QRegularExpression line(QStringLiteral("^%1-(\\d+)\\s").arg(queue),
                                      QRegularExpression::MultilineOption);
        auto it = line.globalMatch(cups.CompletedJobs(queue));
        while (it.hasNext())
            last = std::max(last, it.next().captured(1).toInt());
        return last;
    }

    PrivateCups cups;
};

} // namespace

TEST_F(PrintingAcceptance, AQueueAddedWhileTheProgramRunsIsChosenAndPrintedTo) {
    StartPrindle();
    ASSERT_TRUE(cups.AddQueue(QStringLiteral("PrindleDesk")));

    // Printer Setup lists the new queue after "PDF file"; the keyboard chooses it.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Printer Setup"));
    WaitForWindow(QStringLiteral("Print Setup"));
    WaitForControl(QStringLiteral("label"), QStringLiteral("A file named when printing starts"));
    Key(QStringLiteral("Down"));
    WaitForControl(QStringLiteral("label"),
                   QStringLiteral("Generic CUPS-PDF Printer (w/ options)"));
    ClickControl(Button, QStringLiteral("OK"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Print Setup")));

    // Print: "Print Cards" names the queue; one sheet goes to it.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Print"));
    WaitForWindow(QStringLiteral("Print Cards"));
    WaitForControl(QStringLiteral("label"), QStringLiteral("PrindleDesk on CUPS"));
    ClickControl(Button, QStringLiteral("Ok"));
    WaitForWindow(QStringLiteral("Print Status"));
    int job = 0;
    ASSERT_TRUE(WaitUntil(
        [&] { return (job = LastCompletedJob(QStringLiteral("PrindleDesk"))) > 0; }, 60000))
        << cups.Diagnosis().toStdString();
    // The status window says where the sheet went, in lpstat's words.
    WaitForControl(QStringLiteral("label"),
                   QStringLiteral("Sent to printer PrindleDesk as job PrindleDesk-%1").arg(job));
    ClickControl(Button, QStringLiteral("OK"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Print Status")));

    const QString pdf = cups.WaitForJobOutput(QStringLiteral("PrindleDesk"), job);
    ASSERT_FALSE(pdf.isEmpty()) << cups.Diagnosis().toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 1);
}
