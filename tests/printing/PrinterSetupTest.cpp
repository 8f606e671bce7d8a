// The printer setup dialog the program shows, and the file the PDF printer offers to write.
#include "PrintDialogsFixture.h"
#include "RealDialogs.h"
#include "report/RepPrinter.h"
#include "toolkit/PrintSetupDialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds a paper choice from a Qt page size: its Windows paper code, its name and its size in
// millimetres, for example 210 by 297 for A4.
TPaperChoice Paper(QPageSize::PageSizeId id) {
    const QPageSize size(id);
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {size.windowsId(), size.name(), mm.width(), mm.height()};
}

// Two print queues and the PDF printer, as the output device describes them.
TPrintSetup ThreePrinters() {
    TPrintSetup s;
    s.PrinterName = QStringLiteral("Laser");
    s.PaperSize = DMPAPER_A4;
    // The PDF printer comes first. The last field of each entry picks its own usual paper from its
    // list, so Photo's 1 is Letter, as the test below relies on.
    s.Printers = {
        {TOutputDevice::PdfPrinterName, true, QStringLiteral("Ready"), QStringLiteral("PDF document"),
         QStringLiteral("A file named when printing starts"), QString(),
         {Paper(QPageSize::Letter), Paper(QPageSize::A4)}, 0},
        {QStringLiteral("Laser"), false, QStringLiteral("Ready"), QStringLiteral("HP LaserJet"),
         QStringLiteral("Office 2"), QStringLiteral("By the window"),
         {Paper(QPageSize::Letter), Paper(QPageSize::Legal), Paper(QPageSize::A4)}, 0},
        {QStringLiteral("Photo"), false, QStringLiteral("Stopped"), QStringLiteral("Inkjet"),
         QStringLiteral("usb://Photo"), QString(), {Paper(QPageSize::A5), Paper(QPageSize::Letter)}, 1},
    };
    return s;
}

} // namespace

TEST(PrinterSetupDialog, ShowsEachPrinterWithItsPropertiesAndPapers) {
    const TPrintSetup setup = ThreePrinters();
    // The dialog starts from the setup's current printer, Laser, and its paper, A4.
    TPrintSetupDialog d(setup);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Print Setup"));
    ASSERT_EQ(d.PrinterCombo->count(), 3);
    EXPECT_EQ(d.PrinterCombo->itemText(0), TOutputDevice::PdfPrinterName);
    // The current printer and paper are chosen.
    EXPECT_EQ(d.PrinterCombo->currentText(), QStringLiteral("Laser"));
    EXPECT_EQ(d.TypeLabel->text(), QStringLiteral("HP LaserJet"));
    EXPECT_EQ(d.WhereLabel->text(), QStringLiteral("Office 2"));
    EXPECT_EQ(d.CommentLabel->text(), QStringLiteral("By the window"));
    EXPECT_EQ(d.PaperCombo->count(), 3);
    EXPECT_EQ(d.PaperCombo->currentText(), Paper(QPageSize::A4).Name);

    // Another printer: its properties, its papers, and the paper kept where it has it...
    d.PrinterCombo->setCurrentIndex(0);
    EXPECT_EQ(d.TypeLabel->text(), QStringLiteral("PDF document"));
    EXPECT_EQ(d.PaperCombo->count(), 2);
    EXPECT_EQ(d.PaperCombo->currentText(), Paper(QPageSize::A4).Name);
    // ...or its own usual paper where it has not.
    d.PrinterCombo->setCurrentIndex(2);
    EXPECT_EQ(d.StatusLabel->text(), QStringLiteral("Stopped"));
    EXPECT_EQ(d.PaperCombo->currentText(), Paper(QPageSize::Letter).Name);

    // Only printer and paper are offered: no orientation, margins or pages per sheet.
    EXPECT_EQ(d.findChildren<QComboBox*>().size(), 2);
    EXPECT_TRUE(d.findChildren<QAbstractSpinBox*>().isEmpty());
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
        EXPECT_TRUE(b == d.OKButton || b == d.Cancelbutton) << b->text().toStdString();

    TPrintSetup out = setup;
    // The setup receives what the dialog shows last: Photo with Letter, and not the PDF file.
    d.ApplyTo(out);
    EXPECT_FALSE(out.ToPdfFile);
    EXPECT_EQ(out.PrinterName, QStringLiteral("Photo"));
    EXPECT_EQ(out.PaperSize, DMPAPER_LETTER);
}

TEST(PrinterSetupDialog, OkHandsBackTheChoiceAndCancelNothing) {
    TPrintSetup setup = ThreePrinters();
    EXPECT_TRUE(RunRealSetupDialog(setup, [](TPrintSetupDialog& d) {
        // Laser is at index 1, so Up moves to the PDF printer at index 0.
        QTest::keyClick(d.PrinterCombo, Qt::Key_Up); // from Laser to the PDF printer
        // Index 0 of the PDF printer's papers is Letter.
        d.PaperCombo->setCurrentIndex(0);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    }));
    EXPECT_TRUE(setup.ToPdfFile);
    EXPECT_EQ(setup.PaperSize, DMPAPER_LETTER);

    const TPrintSetup before = setup;
    // Cancel reports false, and the printer change made before it is not written back.
    EXPECT_FALSE(RunRealSetupDialog(setup, [](TPrintSetupDialog& d) {
        d.PrinterCombo->setCurrentIndex(2);
        QTest::mouseClick(d.Cancelbutton, Qt::LeftButton);
    }));
    EXPECT_EQ(setup.ToPdfFile, before.ToPdfFile);
    EXPECT_EQ(setup.PaperSize, before.PaperSize);
}

TEST(PrinterSetupDialog, TheOutputDeviceOffersThePdfPrinterWithItsPapers) {
    TOutputDevice& device = OutputDevice();
    // Only the PDF printer is offered, as the check below counts.
    device.SetPrinterSources(false, true);
    ScriptedDialogs dialogs;
    // The answer checks what the device offers and then picks the PDF file with A4 paper.
    dialogs.printerSetupAnswers.push_back([](TPrintSetup& s) {
        EXPECT_EQ(s.Printers.size(), 1);
        if (s.Printers.isEmpty()) return false;
        EXPECT_TRUE(s.Printers[0].IsPdfFile);
        bool hasA4 = false, hasLetter = false;
        for (const TPaperChoice& p : s.Printers[0].Papers) {
            hasA4 |= p.Code == DMPAPER_A4;
            hasLetter |= p.Code == DMPAPER_LETTER;
        }
        EXPECT_TRUE(hasA4 && hasLetter);
        s.ToPdfFile = true;
        s.PaperSize = DMPAPER_A4;
        return true;
    });
    EXPECT_TRUE(device.ShowPrinterSetupDialog());
    // The chosen paper reaches the device mode.
    EXPECT_EQ(device.DevMode()->dmPaperSize, DMPAPER_A4);
    // This test has no fixture, so it puts the printer sources back itself.
    device.SetPrinterSources(true, true);
}

namespace {
// Notes where the save dialog starts.
class SaveDialogs : public ScriptedDialogs {
public:
    QStringList folders;
    // Notes each starting folder in call order, then answers as scripted.
    std::optional<QString> SaveFileName(const TFileDialogOptions& o) override {
        folders << o.InitialDir;
        return ScriptedDialogs::SaveFileName(o);
    }
};
} // namespace

TEST(PdfPrinterFile, TheSaveDialogStartsInDocumentsAndThenWithTheLastName) {
    QTemporaryDir dir;
    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(false, true);
    // No output name yet, so the first print has to ask for one.
    device.SetOutputFileName(QString());
    SaveDialogs dialogs;
    const QString chosen = dir.filePath(QStringLiteral("mine.pdf"));
    // The first save answers `chosen`. The second is declined, so the second print writes nothing
    // new.
    dialogs.fileAnswers = {chosen, std::nullopt};
    TPrinterReport report;
    report.SetTitle(QStringLiteral("Cards"));
    report.OnPrint = [&](QObject*) { report.Rectangle(1, 1, 2, 2); };
    // The first print starts in Documents and offers the report title as Cards.pdf. The second
    // starts in the folder of the file chosen last and offers that file.
    report.Execute();
    report.Execute();
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when there is no Documents folder.
    if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
    EXPECT_EQ(dialogs.folders, (QStringList{documents, dir.path()}));
    EXPECT_EQ(dialogs.asked,
              (QStringList{QStringLiteral("save:Print to PDF File|") +
                               QDir(documents).filePath(QStringLiteral("Cards.pdf")),
                           QStringLiteral("save:Print to PDF File|") + chosen}));
    // The print dialog's file field takes the same answer.
    dialogs.printAnswers.push_back([&](TPrintSetup& s) {
        EXPECT_TRUE(s.ToPdfFile);
        EXPECT_EQ(s.OutputFileName, chosen);
        // The print dialog is declined once its fields have been checked.
        return false;
    });
    report.ShowPrintDialog();
    // Puts the printer sources back, as no fixture does it here.
    device.SetPrinterSources(true, true);
}
