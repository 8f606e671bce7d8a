// TOutputDevice: printer list, selection, settings, contexts, document order and dialogs.
#include "ReportTestSupport.h"

#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

class OutputDeviceTest : public PdfPrinterTest {};

// The PDF printer is the only entry. With false, lower-case pieces from anywhere in the name
// match, so case is ignored. With true, "pdf" fails while "PDF file" matches.
TEST_F(OutputDeviceTest, ThePdfPrinterIsListedAndSelectable) {
    TOutputDevice& d = OutputDevice();
    EXPECT_EQ(d.Printers(), QStringList{QStringLiteral("PDF file on FILE:")});
    EXPECT_EQ(d.PrinterIndex(), 0);
    EXPECT_EQ(d.DeviceName(), TOutputDevice::PdfPrinterName);
    EXPECT_TRUE(d.SelectPrinter(QStringLiteral("pdf"), false));
    EXPECT_TRUE(d.SelectPrinter(QStringLiteral("on file"), false));
    EXPECT_FALSE(d.SelectPrinter(QStringLiteral("pdf"), true));
    EXPECT_TRUE(d.SelectPrinter(QStringLiteral("PDF file"), true));
    EXPECT_FALSE(d.SelectPrinter(QStringLiteral("Laser"), false));
    d.SetPrinterIndex(5); // beyond the list: ignored
    EXPECT_EQ(d.PrinterIndex(), 0);
    // The PDF printer reports 600 dots per inch and no physical offset, so the printable width
    // equals the paper width.
    const TDeviceCaps caps = d.DeviceCaps();
    EXPECT_EQ(caps.LogPixelsX, 600);
    EXPECT_EQ(caps.PhysicalOffsetX, 0);
    EXPECT_EQ(caps.HorzRes, caps.PhysicalWidth);
    EXPECT_EQ(d.MaxCopies(), 1);
    d.SetCopies(1);
    EXPECT_EQ(d.Copies(), 1);
}

// Letter is 8.5 by 11 inches, which is 5100 by 6600 pixels at 600 dots per inch. A4's 595 by 842
// points work out to 4958.3 and 7016.7 pixels, hence the tolerance of one pixel.
TEST_F(OutputDeviceTest, PaperFollowsTheLocale) {
    struct Case {
        QLocale locale;
        int paper;
        int width, height; // pixels at 600 per inch
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), DMPAPER_LETTER, 5100, 6600},
        {QLocale(QLocale::German, QLocale::Germany), DMPAPER_A4, 4958, 7017}, // 595 x 842 pt
        {QLocale(QLocale::English, QLocale::UnitedKingdom), DMPAPER_A4, 4958, 7017},
    };
    const QLocale saved;
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        TOutputDevice& d = OutputDevice();
        // The device is refreshed so that it picks up the locale just made the default.
        d.RefreshPrinters();
        ASSERT_NE(d.DevMode(), nullptr);
        EXPECT_EQ(d.DevMode()->dmPaperSize, c.paper) << c.locale.name().toStdString();
        EXPECT_NEAR(d.DeviceCaps().PhysicalWidth, c.width, 1);
        EXPECT_NEAR(d.DeviceCaps().PhysicalHeight, c.height, 1);
    }
    // Restores the default locale so later tests see the one they started with.
    QLocale::setDefault(saved);
}

// Without printers, no index is selected and there are no settings. Copies still reads 1. Only the
// calls that need settings or device capabilities fail, each with its own message.
TEST_F(OutputDeviceTest, NoPrintersLeavesNoSettings) {
    TOutputDevice& d = OutputDevice();
    d.SetPrinterSources(false, false);
    EXPECT_FALSE(d.HasPrinters());
    EXPECT_EQ(d.PrinterIndex(), -1);
    EXPECT_EQ(d.DevMode(), nullptr);
    EXPECT_EQ(d.Copies(), 1);
    d.SetOrientation(poDefault); // leaves everything alone
    EXPECT_EQ(ErrorOf([&] { d.SetOrientation(poLandScape); }), RepMsg::NoDevMode);
    EXPECT_EQ(ErrorOf([&] { d.DeviceCaps(); }), RepMsg::InvalidPrinter);
    EXPECT_FALSE(d.ShowPrinterSetupDialog());
}

TEST_F(OutputDeviceTest, DocumentOperationsInOrder) {
    TOutputDevice& d = OutputDevice();
    // Page and document calls are refused until StartDocument has begun a document.
    EXPECT_EQ(ErrorOf([&] { d.PageChange(true); }), RepMsg::DeviceNotPrinting);
    EXPECT_EQ(ErrorOf([&] { d.EndDocument(); }), RepMsg::DeviceNotPrinting);
    EXPECT_EQ(ErrorOf([&] { d.AbortDocument(); }), RepMsg::DeviceNotPrinting);
    ASSERT_TRUE(d.StartDocument(QStringLiteral("Orientation")));
    EXPECT_EQ(d.ContextKind(), ckDevice);
    d.PageChange(true);
    d.Canvas().Rectangle(10, 10, 100, 100);
    // Orientation may change inside a document, from the next page on.
    d.SetOrientation(poLandScape);
    d.PageChange(true);
    d.Canvas().Rectangle(10, 10, 100, 100);
    EXPECT_GT(d.DeviceCaps().PhysicalWidth, d.DeviceCaps().PhysicalHeight);
    d.EndDocument();
    EXPECT_EQ(d.ContextKind(), ckNone);
    // The pdfinfo tool prints one "Page N size: W x H" line per page, in points. The regular
    // expression collects these so the test can check that page 1 is portrait and page 2
    // landscape.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("2"), PdfPath()});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(info.readAllStandardOutput());
    QList<QSizeF> sizes;
    auto it = QRegularExpression(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"))
                  .globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    ASSERT_EQ(sizes.size(), 2) << out.toStdString();
    EXPECT_LT(sizes[0].width(), sizes[0].height());
    EXPECT_GT(sizes[1].width(), sizes[1].height());
}

TEST_F(OutputDeviceTest, SetupDialogSettingsStayWithTheSelectedPrinter) {
    ScriptedDialogs dialogs;
    TOutputDevice& d = OutputDevice();
    // Paper size 5 combined with the landscape flag should come back as the device's paper and
    // orientation, because the answer returns true.
    dialogs.printerSetupAnswers.push_back([](TPrintSetup& s) {
        EXPECT_TRUE(s.ToPdfFile);
        s.Landscape = true;
        s.PaperSize = 5; // Legal
        return true;
    });
    EXPECT_TRUE(d.ShowPrinterSetupDialog());
    EXPECT_EQ(d.Orientation(), poLandScape);
    EXPECT_EQ(d.DevMode()->dmPaperSize, 5);
    d.SetPrinterIndex(0); // the printer already selected: nothing changes
    EXPECT_EQ(d.Orientation(), poLandScape);
    EXPECT_EQ(d.DevMode()->dmPaperSize, 5);
    // Legal paper is 14 inches long, so turned to landscape its width is 14 × 600 = 8400 pixels.
    EXPECT_EQ(d.DeviceCaps().PhysicalWidth, 14 * 600); // Legal, turned

    dialogs.printerSetupAnswers.push_back([](TPrintSetup& s) {
        s.Landscape = false;
        // This answer reports a cancel, so its portrait change must not reach the device.
        return false;
    });
    EXPECT_FALSE(d.ShowPrinterSetupDialog());
    EXPECT_EQ(d.Orientation(), poLandScape);
}

TEST_F(OutputDeviceTest, ADocumentWithoutPagesLeavesNoFile) {
    TOutputDevice& d = OutputDevice();
    ASSERT_TRUE(d.StartDocument(QStringLiteral("empty")));
    d.EndDocument();
    // Starting and ending a document with no page in between writes no file.
    EXPECT_FALSE(QFile::exists(PdfPath()));
}
