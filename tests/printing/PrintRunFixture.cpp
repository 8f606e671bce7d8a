// Set-up of the print run tests and the status window's scripted answer.
#include "PrintRunFixture.h"

#include "objects/Gbcshape.h"
#include "report/RepDevice.h"
#include "toolkit/GdiObjects.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// SetUp changes process-wide state (the default locale, the screen's pixels per inch, and the
// output device's printer sources and output file), and TearDown puts each of these back; every
// test writes its PDF to sheet.pdf in the temporary directory and reads it from there.
void PrintRunFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // Letter paper: the PDF printer takes its paper from the locale.
    savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // At 96 pixels per inch the panel's 336 by 192 pixels are 3.5 by 2 inches (336 / 96 = 3.5, 192
    // / 96 = 2.0), which is the card size the tests measure on paper.
    OverrideScreenPixelsPerInch(96);
    TOutputDevice& device = OutputDevice();
    // With these arguments the device offers only the PDF printer, as the setup test checks, so
    // index 0 below selects it.
    device.SetPrinterSources(false, true);
    device.SetOutputFileName(PdfPath());
    device.SetPrinterIndex(0);
    panel = new TGBusinessCardPanel(&owner);
    panel->SetBounds(0, 0, 336, 192);
}

void PrintRunFixture::TearDown() {
    delete panel;
    TOutputDevice& device = OutputDevice();
    // A test that stops mid-job can leave a document open, and it is aborted before the output
    // file name is cleared.
    if (device.Printing()) device.AbortDocument();
    device.SetOutputFileName(QString());
    device.SetPrinterSources(true, true);
    OverrideScreenPixelsPerInch(0);
    QLocale::setDefault(savedLocale);
}

TBCShapes* PrintRunFixture::AddBlackCard() {
    auto* card = new TBCShapes(&owner);
    card->SetParentControl(panel);
    card->Loaded();
    card->SetBounds(0, 0, 336, 192);
    // Solid black with a clear pen, so the card has a fill and no outline.
    card->Brush()->SetColor(clBlack);
    card->Brush()->SetStyle(bsSolid);
    card->Pen()->SetStyle(psClear);
    return card;
}

TProbeObject*
PrintRunFixture::AddProbe(std::function<void(TLabelPrinter&, const TPrintedCard&)> atCard) {
    auto* probe = new TProbeObject(&owner);
    probe->SetParentControl(panel);
    probe->Loaded();
    probe->SetBounds(0, 0, 10, 10);
    // Runs inside the job for each card, so `statusWindow` is set only while AnswerStatusWindow
    // has the window shown; otherwise CardLine stays empty and `atCard` is skipped.
    probe->OnPrint = [this, atCard](TBaseReport& report, double X, double Y) {
        TPrintedCard card;
        card.Page = report.CurrentPage();
        card.X = X;
        card.Y = Y;
        card.CardLine = statusWindow ? statusWindow->Extralabel->text() : QString();
        card.PanelPrinting = panel->Printing();
        card.PanelZoom = panel->ZoomFactor;
        cards.push_back(card);
        if (atCard && statusWindow) atCard(*statusWindow, card);
    };
    return probe;
}

TLabelPrintRun PrintRunFixture::MakeRun(bool printMode) {
    TLabelPrintRun run;
    run.CardPanel = panel;
    run.MainReport = &mainReport;
    // All ten positions of the sheet are printed.
    run.SelectedPositions.fill(true);
    run.PrintMode = printMode;
    return run;
}

// Queues an answer for one modal dialog, so each run of the printer needs its own call.
void PrintRunFixture::AnswerStatusWindow() {
    dialogs.modalAnswers.push_back([this](QDialog& form) {
        auto* window = qobject_cast<TLabelPrinter*>(&form);
        EXPECT_NE(window, nullptr) << form.metaObject()->className();
        if (!window) return int(mrCancel);
        statusWindow = window;
        // Read before show(), so this is the caption before the job starts.
        status.ButtonCaption = window->CancelButton->text();
        int result = -1;
        QObject::connect(window, &QDialog::finished, window, [&result](int r) { result = r; });
        window->show();
        // Waits up to 120000 ms, that is two minutes, for the job to report it is done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->JobDone(); }, 120000));
        status.Caption = window->windowTitle();
        status.FinalStatus = window->RStatusLabel->text();
        status.FinalButton = window->CancelButton->text();
        // A finished preview has posted its own close.
        QCoreApplication::processEvents();
        // `result` changes only when `finished` fired during processEvents, meaning the window
        // closed without a click.
        status.ClosedItself = result != -1;
        if (result == -1) QTest::mouseClick(window->CancelButton, Qt::LeftButton);
        // Cleared so that a probe drawing after this point leaves CardLine empty.
        statusWindow = nullptr;
        return result;
    });
}
