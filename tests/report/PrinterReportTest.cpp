// TPrinterReport jobs on the PDF printer: events, page range, abort, errors, the file prompt.
#include "ReportTestSupport.h"
#include "report/RepPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>

namespace {

// Records the job's events in order, with the status line at each new page.
struct EventLog {
    // The events in the order the job fired them, so a test can compare the whole sequence at
    // once.
    QStringList events;
    void Attach(TPrinterReport& r, QLabel& label) {
        r.SetStatusLabel(&label);
        r.OnBeforePrint = [this](QObject*) { events << QStringLiteral("before"); };
        r.OnAfterPrint = [this](QObject*) { events << QStringLiteral("after"); };
        // Records the status label's text at each new page, so the log also shows the "Printing
        // page N" text the job set.
        r.OnNewPage = [this, &label](QObject*) { events << QStringLiteral("new:") + label.text(); };
        r.OnPrintHeader = [this](QObject*) { events << QStringLiteral("header"); };
        r.OnPrintFooter = [this](QObject*) { events << QStringLiteral("footer"); };
    }
};

// Page p draws a black square at (p, 1) inches.
bool DrawPageSquare(TPrinterReport& r, int page, int lastPage, QStringList& events) {
    events << QStringLiteral("page%1").arg(page);
    r.SetBrush(clBlack, bsSolid, nullptr);
    r.Rectangle(page, 1.0, page + 0.5, 1.5);
    // Returns true while pages remain; returning false on lastPage ends the job.
    return page < lastPage;
}

// Converts inches to pixels at the given resolution, rounding to the nearest pixel. (2.25, 1.25)
// at 50 dots per inch rounds to pixel (113, 63), inside page 2's square at pixels 100 to 125 by 50
// to 75.
bool DarkAt(const QImage& img, double xInch, double yInch, int dpi) {
    return qGray(img.pixel(qRound(xInch * dpi), qRound(yInch * dpi))) < 128;
}

} // namespace

class PrinterReport : public PdfPrinterTest {};

// With first page 2, page 1 still fires every event but leaves no page in the file. The PDF
// therefore has two pages, and its first page carries page 2's square.
TEST_F(PrinterReport, EventsInOrderAndFirstPageTwoDropsPageOnesDrawing) {
    TPrinterReport report;
    QLabel label;
    EventLog log;
    log.Attach(report, label);
    report.SetFirstPage(2);
    report.OnPrintPage = [&](QObject*, int& page) {
        return DrawPageSquare(report, page, 3, log.events);
    };
    report.Execute();
    EXPECT_EQ(log.events,
              (QStringList{"before", "new:Printing page 1", "header", "page1", "footer",
                           "new:Printing page 2", "header", "page2", "footer",
                           "new:Printing page 3", "header", "page3", "footer", "after"}));
    EXPECT_FALSE(report.JobActive());
    ASSERT_EQ(PdfPageCount(PdfPath()), 2);
    const QImage first = RasterisePdf(PdfPath(), 1, 50);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(DarkAt(first, 2.25, 1.25, 50));  // page 2's square
    EXPECT_FALSE(DarkAt(first, 1.25, 1.25, 50)); // page 1 printed nothing
    const QImage second = RasterisePdf(PdfPath(), 2, 50);
    EXPECT_TRUE(DarkAt(second, 3.25, 1.25, 50));
    EXPECT_FALSE(DarkAt(second, 2.25, 1.25, 50));
}

// Aborting during page 2 lets that page draw but skips its footer and every later page. The after
// event still fires, and no file is left behind.
TEST_F(PrinterReport, AbortDropsTheRestAndTheDocument) {
    TPrinterReport report;
    QLabel label;
    EventLog log;
    log.Attach(report, label);
    report.OnPrintPage = [&](QObject*, int& page) {
        if (page == 2) report.Abort();
        return DrawPageSquare(report, page, 5, log.events);
    };
    report.Execute();
    EXPECT_TRUE(report.Aborted());
    EXPECT_EQ(log.events, (QStringList{"before", "new:Printing page 1", "header", "page1", "footer",
                                       "new:Printing page 2", "header", "page2", "after"}));
    EXPECT_FALSE(QFile::exists(PdfPath()));
    EXPECT_FALSE(OutputDevice().Printing());
}

// The exception passes out of Execute only after the after event has fired and the job has closed.
// What was drawn before the throw still makes up a one-page PDF.
TEST_F(PrinterReport, AnExceptionInOnPrintStillFinishesTheJob) {
    TPrinterReport report;
    bool after = false;
    report.OnAfterPrint = [&](QObject*) { after = true; };
    report.OnPrint = [&](QObject*) {
        report.Rectangle(1, 1, 2, 2);
        throw Exception(QStringLiteral("boom"));
    };
    EXPECT_EQ(ErrorOf([&] { report.Execute(); }), QStringLiteral("boom"));
    EXPECT_TRUE(after);
    EXPECT_FALSE(report.JobActive());
    EXPECT_FALSE(OutputDevice().Printing());
    EXPECT_EQ(PdfPageCount(PdfPath()), 1);
    // The component is idle again and can run the next job.
    report.OnPrint = [&](QObject*) { report.Rectangle(1, 1, 2, 2); };
    report.Execute();
    EXPECT_EQ(PdfPageCount(PdfPath()), 1);
}

// Outside a job there is no canvas. Inside one, starting again or changing copies is refused both
// by the report and by the device.
TEST_F(PrinterReport, CanvasAndCopiesRefusals) {
    TPrinterReport report;
    EXPECT_EQ(ErrorOf([&] { report.Canvas(); }), RepMsg::CanvasNotActive);
    EXPECT_EQ(ErrorOf([&] { report.SetPen(clBlack, psSolid, 1, pmCopy); }),
              RepMsg::CanvasNotActive);
    report.OnPrint = [&](QObject*) {
        EXPECT_EQ(ErrorOf([&] { report.SetCopies(2); }), RepMsg::AlreadyPrinting);
        EXPECT_EQ(ErrorOf([&] { report.Start(); }), RepMsg::AlreadyPrinting);
        EXPECT_EQ(ErrorOf([&] { OutputDevice().StartDocument(QStringLiteral("x")); }),
                  RepMsg::DeviceAlreadyPrinting);
        EXPECT_EQ(ErrorOf([&] { OutputDevice().SetCopies(1); }), RepMsg::DeviceAlreadyPrinting);
    };
    report.Execute();
}

// Without printers, Execute shows the message and fires no event at all, not even before.
TEST_F(PrinterReport, NoPrintersShowsTheMessageAndRunsNothing) {
    ScriptedDialogs dialogs;
    OutputDevice().SetPrinterSources(false, false);
    TPrinterReport report;
    QStringList events;
    report.OnBeforePrint = [&](QObject*) { events << QStringLiteral("before"); };
    report.OnPrint = [&](QObject*) { events << QStringLiteral("print"); };
    report.Execute();
    EXPECT_EQ(dialogs.messages, QStringList{RepMsg::NoPrinters});
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(report.JobActive());
    // Measuring without a printer: screen resolution on a Letter page.
    report.UpdateDeviceMetrics();
    // Without a printer the metrics fall back to 96 dots per inch on an 8.5 by 11 inch page.
    EXPECT_EQ(report.ResolutionX(), 96);
    EXPECT_DOUBLE_EQ(report.PageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(report.PageHeight(), 11.0);
}

TEST_F(PrinterReport, ThePdfPrinterAsksForTheFileWhenTheJobStarts) {
    ScriptedDialogs dialogs;
    OutputDevice().SetOutputFileName(QString());
    const QString chosen = dir_.filePath(QStringLiteral("chosen.pdf"));
    // The first save prompt gets the chosen path and the second is declined.
    dialogs.fileAnswers = {chosen, std::nullopt};
    TPrinterReport report;
    report.SetTitle(QStringLiteral("Business cards"));
    QStringList events;
    report.OnBeforePrint = [&](QObject*) { events << QStringLiteral("before"); };
    report.OnAfterPrint = [&](QObject*) { events << QStringLiteral("after"); };
    report.OnPrint = [&](QObject*) {
        events << QStringLiteral("print");
        report.Rectangle(1, 1, 2, 2);
    };
    report.Execute();
    // First offered in the documents folder under the job's title, then as last named.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
    // Each prompt is logged as "save:" plus the dialog title, a bar, and the proposed path. The
    // first proposal is the job's title in the documents folder, or in the home folder if there is
    // no documents folder.
    EXPECT_EQ(dialogs.asked.value(0),
              QStringLiteral("save:Print to PDF File|") +
                  QDir(documents).filePath(QStringLiteral("Business cards.pdf")));
    EXPECT_EQ(PdfPageCount(chosen), 1);
    EXPECT_EQ(OutputDevice().DocumentFileName(), chosen);

    // Declining the file ends the job before it begins: nothing printed, no page events.
    events.clear();
    report.Execute();
    // The second prompt proposes the file chosen last time.
    EXPECT_EQ(dialogs.asked.value(1), QStringLiteral("save:Print to PDF File|") + chosen);
    // Declining ends the job after before and after, with no print event and nothing drawn.
    EXPECT_EQ(events, (QStringList{"before", "after"}));
    EXPECT_TRUE(report.Aborted());
    EXPECT_FALSE(OutputDevice().Printing());
}

TEST_F(PrinterReport, MarginsFollowThePage) {
    TPrinterReport report;
    report.SetMarginRight(0.5);
    report.SetMarginBottom(1.0);
    report.UpdateDeviceMetrics();
    // On the PDF printer there is no unprintable bottom strip, so the page's full height remains
    // and the margins keep the values set.
    EXPECT_EQ(report.ResolutionX(), 600);
    EXPECT_EQ(report.UnprintableBottom(), 0.0);
    EXPECT_GT(report.PageHeight(), 10.9);
    EXPECT_DOUBLE_EQ(report.MarginRight(), 0.5);
    EXPECT_DOUBLE_EQ(report.MarginBottom(), 1.0);
}

TEST_F(PrinterReport, PrintDialogSetsCopiesAndResetsThePageRange) {
    ScriptedDialogs dialogs;
    TPrinterReport report;
    report.SetFirstPage(3);
    report.SetLastPage(4);
    const QString named = dir_.filePath(QStringLiteral("from-dialog.pdf"));
    OutputDevice().SetOutputFileName(QString());
    dialogs.printAnswers.push_back([&](TPrintSetup& s) {
        EXPECT_TRUE(s.ToPdfFile);
        s.Copies = 4;
        s.OutputFileName = named;
        return true;
    });
    EXPECT_TRUE(report.ShowPrintDialog());
    // Accepting the dialog resets the page range to 1 through 9999, whatever was set before.
    EXPECT_EQ(report.FirstPage(), 1);
    EXPECT_EQ(report.LastPage(), 9999);
    // A PDF file holds one copy: the device asks for one, the job draws the four.
    EXPECT_EQ(report.Copies(), 4);
    EXPECT_EQ(OutputDevice().Copies(), 1);
    // The file named in the dialog takes the job without asking again.
    report.OnPrint = [&](QObject*) { report.Rectangle(1, 1, 2, 2); };
    report.Execute();
    EXPECT_EQ(PdfPageCount(named), 1);
    // Only the print dialog was shown; the file named in it meant there was no save prompt.
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("print:PDF")});

    report.SetFirstPage(3);
    dialogs.printAnswers.push_back([](TPrintSetup&) { return false; });
    EXPECT_FALSE(report.ShowPrintDialog());
    // The range is reset even when the dialog is cancelled.
    EXPECT_EQ(report.FirstPage(), 1);
}

TEST_F(PrinterReport, AnUnwritablePdfFileIsToldAndLeavesTheDeviceIdle) {
    const QString bad = dir_.filePath(QStringLiteral("no-such-folder/out.pdf"));
    OutputDevice().SetOutputFileName(bad);
    TPrinterReport report;
    report.OnPrint = [&](QObject*) { report.Rectangle(1, 1, 2, 2); };
    // The error names the path in quotes. Afterwards neither the job nor the device is left
    // running, so the next job with a writable path succeeds.
    EXPECT_EQ(ErrorOf([&] { report.Execute(); }),
              QStringLiteral("Cannot write the file \"%1\".").arg(bad));
    EXPECT_FALSE(report.JobActive());
    EXPECT_FALSE(OutputDevice().Printing());
    OutputDevice().SetOutputFileName(PdfPath());
    report.Execute();
    EXPECT_EQ(PdfPageCount(PdfPath()), 1);
}
