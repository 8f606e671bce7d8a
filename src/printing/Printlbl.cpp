// TLabelPrinter: the job over the sheet (positions, sheets, background art, outline test, the
// preview's card edges), its status window, and the print run around it.
#include "printing/Printlbl.h"

#include "objects/Gbcpanel.h"
#include "report/RepDevice.h"
#include "report/RepPrinter.h"
#include "report/RepRecorder.h"
#include "toolkit/Clock.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormHelp.h"
#include "ui_Printlbl.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStyle>

namespace {

// One nudge step of the printer fine tuning.
constexpr double NudgeStep = 1.0 / 32.0;

const QString PrintCaption = QStringLiteral("Print Status ");
const QString PreviewCaption = QStringLiteral("Preview Status");
// The status line has the page line and two more lines, filled from StatusText.
const QString StatusLines = QStringLiteral("\n%0\n%1");
const QString CanceledStatus = QStringLiteral("\nBusiness Card Print Canceled!");
const QString StoppedStatus = QStringLiteral("\nPreview Stopped at page %p!");
const QString CompletedStatus = QStringLiteral("\nBusiness Card Print Completed!");

// The silver line that marks each card's edge in a preview: 1/100 inch wide.
constexpr TColor CardEdgeColor = clSilver; // 12632256
constexpr int CardEdgeWidth = -1;

// Sets a Boolean for the length of a scope, and back to false after it.
class TFlagScope {
public:
    TFlagScope(std::function<void(bool)> set) : set_(std::move(set)) { set_(true); }
    ~TFlagScope() { set_(false); }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    std::function<void(bool)> set_;
};

} // namespace

TSheetGeometry TSheetGeometry::FromNudges(int topMargin, int leftMargin, int verticalSpacing,
                                          int horizontalSpacing) {
    TSheetGeometry g;
    g.LeftMargin = 0.75 + leftMargin * NudgeStep;
    g.TopMargin = 0.5 + topMargin * NudgeStep;
    g.HorizontalPitch = 3.5 + horizontalSpacing * NudgeStep;
    g.VerticalPitch = 2.005 + verticalSpacing * NudgeStep;
    return g;
}

// ---------------------------------------------------------------------------------------------
// The status window

TLabelPrinter::TLabelPrinter(QWidget* parent)
    : QDialog(parent), TComponentBase(nullptr), ui_(std::make_unique<Ui::TLabelPrinter>()) {
    ui_->setupUi(this);
    // A dialog border without border icons: the button is the only way out. The window keeps
    // its size, so window managers offer no maximise for it either.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    RStatusPanel = ui_->RStatusPanel;
    RStatusLabel = ui_->RStatusLabel;
    Extralabel = ui_->Extralabel;
    CancelButton = ui_->CancelButton;
    CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(CancelButton, &QPushButton::clicked, this, &TLabelPrinter::CancelButtonClick);
    CreateWhatsThisMenu(this);

    // The report components belong to the window and go with it.
    LabelPrinterReport = new TPrinterReport(this);
    LabelPrinterReport->SetName(QStringLiteral("LabelPrinterReport"));
    LabelReportRecorder = new TReportRecorder(this);
    LabelReportRecorder->SetName(QStringLiteral("LabelReportRecorder"));
    LabelReportRecorder->SetAccuracyMethod(amPositioning);
    LabelReportRecorder->SetStreamMode(smUser);
    for (TBaseReport* r : {static_cast<TBaseReport*>(LabelPrinterReport),
                           static_cast<TBaseReport*>(LabelReportRecorder)}) {
        r->SetStatusLabel(RStatusLabel);
        r->SetLineHeightMethod(lhmFont);
        r->SetUnitsFactor(1.0);
        r->SetMarginLeft(0.5);
        r->SetMarginRight(0.5);
        r->SetMarginTop(0.5);
        r->SetMarginBottom(0.5);
        r->SetTitle(QStringLiteral("Prindle"));
        r->SetScaleX(100.0);
        r->SetScaleY(100.0);
        r->SetOrientation(poDefault);
    }
    LabelPrinterReport->SetStatusFormat(QStringLiteral("Printing Page %p"));
    LabelReportRecorder->SetStatusFormat(QStringLiteral("Printing page %p"));
    FormCreate();
}

TLabelPrinter::~TLabelPrinter() {
    FormDestroy();
    // The report components are owned as components and would go only after this part of the
    // window; free them now, while the handlers they may still call are intact.
    for (TBaseReport* r : {static_cast<TBaseReport*>(LabelPrinterReport),
                           static_cast<TBaseReport*>(LabelReportRecorder)}) {
        r->OnPrint = nullptr;
        r->OnBeforePrint = nullptr;
        delete r;
    }
}

void TLabelPrinter::FormCreate() {
    StopRequested = false;
}

void TLabelPrinter::FormDestroy() {
    BackgroundBitmap = TBitmap();
    BackgroundMetafile.Clear();
}

void TLabelPrinter::SetMode(bool printMode, QIODevice* previewStream) {
    PrintMode = printMode;
    if (PrintMode) {
        Report = LabelPrinterReport;
        setWindowTitle(QStringLiteral("Print Status"));
        CancelButton->setText(QStringLiteral("Cancel"));
    } else {
        Report = LabelReportRecorder;
        LabelReportRecorder->SetStream(previewStream);
        setWindowTitle(PreviewCaption);
        CancelButton->setText(QStringLiteral("Stop"));
    }
    Report->SetOrientation(poPortrait);
    Report->OnPrint = [this](QObject* sender) { PrintLabels(sender); };
    Report->OnBeforePrint = [this](QObject* sender) { BeforePrintLabels(sender); };
    Report->OnPrintPage = nullptr;
    Report->OnAfterPrint = nullptr;
    Report->OnNewPage = nullptr;
    Report->OnNewColumn = nullptr;
    Report->OnPrintHeader = nullptr;
    Report->OnPrintFooter = nullptr;
}

void TLabelPrinter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The job starts once the window is up and its event loop runs.
    QMetaObject::invokeMethod(this, &TLabelPrinter::FormActivate, Qt::QueuedConnection);
}

void TLabelPrinter::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // The next showing runs a job of its own.
    if (!jobRunning_) jobStarted_ = false;
}

void TLabelPrinter::closeEvent(QCloseEvent* event) {
    // While the job runs the window stays; the button stops it.
    if (jobRunning_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TLabelPrinter::FormActivate() {
    if (!isVisible()) return;
    RunJob();
}

void TLabelPrinter::RunJob() {
    // Activations while the job runs (the cancel question closing, say) start nothing.
    if (jobStarted_ || !Report) return;
    jobStarted_ = true;
    jobRunning_ = true;
    setWindowTitle(PrintMode ? PrintCaption : PreviewCaption);
    Report->SetStatusLabel(RStatusLabel);
    LoadBackGround();
    try {
        Report->Execute();
    } catch (const std::exception& e) {
        jobError_ = ExceptionMessage(e);
    }
    jobRunning_ = false;
    // The copies asked of the printer belonged to this job; the next print dialog starts at one.
    if (PrintMode) {
        try {
            Report->SetCopies(1);
        } catch (const std::exception&) {
        }
    }
    ProcessMessages();
    Extralabel->clear();
    TurnIntoOkButton();

    // A job that never started (no printer) or that failed completed nothing.
    const bool started = Report->CurrentPage() > 0;
    const bool normalPreview = !PrintMode && started && !StopRequested && jobError_.isEmpty();
    if (PrintMode && Report->Aborted())
        Report->SetStatusFormat(CanceledStatus);
    else if (StopRequested)
        Report->SetStatusFormat(StoppedStatus);
    else if (PrintMode && started && jobError_.isEmpty())
        Report->SetStatusFormat(CompletedStatus);
    Report->UpdateStatus();
    if (PrintMode && started && !Report->Aborted() && jobError_.isEmpty()) ShowDestination();

    if (normalPreview)
        QMetaObject::invokeMethod(
            this, [this] { done(mrOk); }, Qt::QueuedConnection);
    if (!jobError_.isEmpty())
        Dialogs().ShowMessage(jobError_, QStringLiteral("Prindle"), TMessageKind::Error);
}

QString TLabelPrinter::DestinationText() {
    const TOutputDevice& device = OutputDevice();
    if (device.LastJobId() > 0)
        return QStringLiteral("Sent to printer %1 as job %1-%2")
            .arg(device.LastJobQueue())
            .arg(device.LastJobId());
    if (!device.DocumentFileName().isEmpty())
        return QStringLiteral("Saved as ") + QFileInfo(device.DocumentFileName()).fileName();
    return QString();
}

void TLabelPrinter::ShowDestination() {
    Destination = DestinationText();
    Extralabel->setText(Destination);
    // The label shows the file's name; its folder is in the tip.
    Extralabel->setToolTip(OutputDevice().LastJobId() > 0 ? QString()
                                                          : OutputDevice().DocumentFileName());
}

void TLabelPrinter::TurnIntoOkButton() {
    jobDone_ = true;
    CancelButton->setText(QStringLiteral("OK"));
    CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    CancelButton->setDefault(true);
}

void TLabelPrinter::CancelButtonClick() {
    if (jobDone_) {
        done(mrOk);
        return;
    }
    if (!jobRunning_) return;
    if (!PrintMode) {
        // The recording ends before the next card; what it holds so far is previewed.
        StopRequested = true;
        return;
    }
    if (Dialogs().AskYesNo(QStringLiteral("Cancel Business Card Printing?"),
                           QStringLiteral("Information")))
        Report->Abort();
}

void TLabelPrinter::reject() {
    CancelButtonClick();
}

void TLabelPrinter::BeforePrintLabels(QObject* Sender) {
    auto* report = static_cast<TBaseReport*>(Sender);
    if (PrintMode && Sheets > 1) {
        const TSheetSplit split = SplitSheets(Sheets, OutputDevice().MaxCopies());
        if (split.Copies > 1) report->SetCopies(split.Copies);
        Sheets = split.Drawn;
    }
    report->SetStatusFormat((PrintMode ? QStringLiteral("Printing Page %p")
                                       : QStringLiteral("Preparing Preview Page %p")) +
                            StatusLines);
    QStringList lines = report->StatusText();
    lines << QString() << QString();
    report->SetStatusText(lines);
}

TLabelPrinter::TSheetSplit TLabelPrinter::SplitSheets(int sheets, int maxCopies) {
    // A driver that makes copies prints the one drawn sheet as often as asked. A count the
    // driver would not take is drawn sheet by sheet instead, so no sheet goes missing.
    if (sheets > 1 && maxCopies > 1 && sheets < maxCopies) return {1, sheets};
    return {sheets, 1};
}

void TLabelPrinter::PrintLabels(QObject* Sender) {
    auto* report = static_cast<TBaseReport*>(Sender);
    TFlagScope printing([this](bool on) {
        if (CardPanel) CardPanel->SetPrinting(on);
    });
    report->SetMarginLeft(0.0);
    report->SetMarginTop(0.0);
    int column = 0, row = 0;
    for (;;) {
        const int index = row * TSheetGeometry::Columns + column;
        if (SelectedPositions[index]) {
            const double x = SheetGeometry.CardLeft(column);
            const double y = SheetGeometry.CardTop(row);
            const double right = x + TSheetGeometry::CardWidth;
            const double bottom = y + TSheetGeometry::CardHeight;
            Extralabel->setText(QStringLiteral("Card ") + QString::number(index + 1));
            ProcessMessages();
            if (OutlineTest) {
                // The pen and brush the job started with: one black device pixel, no fill.
                report->Rectangle(x, y, right, bottom);
            } else {
                PrintBackGround(x, y);
                if (!PrintMode) {
                    report->SetBrush(clBlack, bsClear, nullptr);
                    report->SetPen(CardEdgeColor, psSolid, CardEdgeWidth, pmCopy);
                    report->Rectangle(x, y, right, bottom);
                }
                if (CardPanel) {
                    // On paper as on screen, nothing drawn for a card leaves the card.
                    report->PushClipRect(x, y, right, bottom);
                    report->SelectClipRegion();
                    CardPanel->PrintCard(*report, x, y);
                    report->ClearClipRegion();
                    report->PopClipRegion();
                }
            }
            ProcessMessages();
        }
        if (StopRequested) return;
        if (column < TSheetGeometry::Columns - 1) {
            ++column;
            continue;
        }
        column = 0;
        if (++row < TSheetGeometry::Rows) continue;
        if (report->CurrentPage() >= Sheets) return;
        report->NewPage();
        row = 0;
    }
}

void TLabelPrinter::AfterPrintLabels(QObject*) {}

void TLabelPrinter::LoadBackGround() {
    BackgroundKind = bgNone;
    if (BackgroundFile.isEmpty()) return;
    const QString upper = BackgroundFile.toUpper();
    if (upper.contains(QLatin1String(".BMP")) && QFileInfo::exists(BackgroundFile)) {
        try {
            BackgroundBitmap.LoadFromFile(BackgroundFile);
            BackgroundKind = bgBitmap;
        } catch (const std::exception&) {
            BackgroundKind = bgNone;
        }
    } else if (upper.contains(QLatin1String(".WMF"))) {
        // Metafiles are read by whichever graphic class is registered for them.
        try {
            const TPicture::GraphicFactory factory = TPicture::FileFormat(QStringLiteral("wmf"));
            QFile file(BackgroundFile);
            if (!factory || !file.open(QIODevice::ReadOnly)) return;
            std::unique_ptr<TGraphic> graphic = factory();
            graphic->LoadFromBytes(file.readAll());
            BackgroundMetafile.SetGraphic(std::move(graphic));
            BackgroundKind = bgMetafile;
        } catch (const std::exception&) {
            BackgroundKind = bgNone;
        }
    }
}

void TLabelPrinter::PrintBackGround(double X, double Y) {
    const double right = X + TSheetGeometry::CardWidth;
    const double bottom = Y + TSheetGeometry::CardHeight;
    // Art that cannot be drawn is left out; the card itself still prints.
    try {
        if (BackgroundKind == bgBitmap)
            Report->DrawBitmapRect(X, Y, right, bottom, BackgroundBitmap);
        else if (BackgroundKind == bgMetafile && BackgroundMetafile.Graphic())
            Report->StretchDraw(Report->CreateRect(X, Y, right, bottom),
                                *BackgroundMetafile.Graphic());
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------------------------------------
// The print run

namespace {

void Place(const TLabelPrintRun& run, QWidget* form) {
    if (run.CenterForm)
        run.CenterForm(form);
    else
        CenterOverWindow(form, run.Owner);
}

// Puts the panel's zoom back when the run ends, however it ends.
class TZoomRestore {
public:
    explicit TZoomRestore(TGBusinessCardPanel* panel)
        : panel_(panel), zoom_(panel ? panel->ZoomFactor : 1.0f) {}
    ~TZoomRestore() {
        if (!panel_ || panel_->ZoomFactor == zoom_) return;
        try {
            panel_->SetZoom(zoom_);
        } catch (...) {
        }
    }
    TZoomRestore(const TZoomRestore&) = delete;
    TZoomRestore& operator=(const TZoomRestore&) = delete;

private:
    TGBusinessCardPanel* panel_;
    float zoom_;
};

} // namespace

TLabelPrintResult RunLabelPrinter(const TLabelPrintRun& run) {
    TLabelPrintResult result;
    TZoomRestore zoomBack(run.CardPanel);
    // Every object prints from its 100 % geometry.
    if (run.CardPanel) run.CardPanel->SetZoom(1.0f);
    ProcessMessages();

    // The preview's recording lives until the preview window has closed.
    std::unique_ptr<QBuffer> stream;
    if (!run.PrintMode) stream = std::make_unique<QBuffer>();
    {
        TLabelPrinter status;
        status.CardPanel = run.CardPanel;
        if (run.MainReport) {
            status.Sheets = run.MainReport->Copies();
            run.MainReport->SetCopies(1);
        }
        status.SelectedPositions = run.SelectedPositions;
        Place(run, &status);
        status.OutlineTest = run.OutlineTest;
        status.SheetGeometry = run.Geometry;
        status.BackgroundFile = run.BackgroundFile;
        status.SetMode(run.PrintMode, stream.get());
        if (run.Unattended)
            status.RunJob();
        else
            Dialogs().ExecModal(status);
        result.Aborted = status.Report->Aborted();
        result.Stopped = status.StopRequested;
        result.Error = status.JobError();
        result.Status = status.RStatusLabel->text();
        result.Destination = status.Destination;
        result.Pages = run.PrintMode ? status.Report->CurrentPage()
                                     : status.LabelReportRecorder->RecordedPages();
    }
    if (run.PrintMode || result.Aborted || !result.Error.isEmpty() || result.Pages == 0)
        return result;

    if (run.ShowPreview) {
        run.ShowPreview(*stream);
        return result;
    }
    TPreviewForm preview(run.Owner);
    Place(run, &preview);
    preview.setWindowTitle(QStringLiteral("Preview Business Cards"));
    preview.Placement = run.PreviewPlacement;
    preview.SetStream(stream.get());
    Dialogs().ExecModal(preview);
    return result;
}
