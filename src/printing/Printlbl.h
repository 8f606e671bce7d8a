// TLabelPrinter: the print status window that runs one print, preview or outline-test job over
// the card sheet, the sheet's geometry, and RunLabelPrinter, where the print commands end.
#pragma once

#include "printing/Prevue.h"
#include "toolkit/Components.h"
#include "toolkit/Pictures.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QFrame;
class QIODevice;
class QLabel;
class QPushButton;
class TBaseReport;
class TGBusinessCardPanel;
class TPrinterReport;
class TReportRecorder;
namespace Ui {
class TLabelPrinter;
}

// Ten Booleans, one per card position of a sheet; index = row * 2 + column.
using TCardPositions = std::array<bool, 10>;

// Where the ten cards of a sheet lie, in inches from the top-left corner of the paper.
struct TSheetGeometry {
    static constexpr double CardWidth = 3.5;
    static constexpr double CardHeight = 2.0;
    static constexpr int Columns = 2;
    static constexpr int Rows = 5;
    static constexpr int Positions = Columns * Rows;

    double LeftMargin = 0.75;     // left edge of column 0
    double TopMargin = 0.5;       // top edge of row 0
    double HorizontalPitch = 3.5; // from the left edge of column 0 to that of column 1
    double VerticalPitch = 2.005; // from the top edge of one row to that of the next

    // The plain grid moved by the four printer nudges, each a count of 1/32 inch.
    static TSheetGeometry FromNudges(int topMargin, int leftMargin, int verticalSpacing,
                                     int horizontalSpacing);
    double CardLeft(int column) const { return LeftMargin + column * HorizontalPitch; }
    double CardTop(int row) const { return TopMargin + row * VerticalPitch; }
};

// What LoadBackGround found in the background art file.
enum TBackgroundKind { bgNone, bgMetafile, bgBitmap };

class TLabelPrinter : public QDialog, public TComponentBase {
    Q_OBJECT
public:
    explicit TLabelPrinter(QWidget* parent = nullptr);
    ~TLabelPrinter() override;
    QObject* AsObject() override { return this; }

    QFrame* RStatusPanel;
    QLabel* RStatusLabel;
    QLabel* Extralabel;
    QPushButton* CancelButton;
    TPrinterReport* LabelPrinterReport;
    TReportRecorder* LabelReportRecorder;

    // The run, set before the window is shown.
    TGBusinessCardPanel* CardPanel = nullptr;
    int Sheets = 1;
    TCardPositions SelectedPositions{};
    bool PrintMode = true;
    bool OutlineTest = false;
    TSheetGeometry SheetGeometry;
    QString BackgroundFile;
    TBackgroundKind BackgroundKind = bgNone;
    TBitmap BackgroundBitmap;
    TPicture BackgroundMetafile;
    // LabelPrinterReport when printing, LabelReportRecorder when recording a preview.
    TBaseReport* Report = nullptr;
    bool StopRequested = false;

    void FormCreate();
    // Runs the job, once per showing of the window.
    void FormActivate();
    // The job itself, also for runs nobody watches (the command-line tool), which need no window.
    void RunJob();
    void FormDestroy();
    void CancelButtonClick();
    void BeforePrintLabels(QObject* Sender);
    void PrintLabels(QObject* Sender);
    void AfterPrintLabels(QObject* Sender);
    void LoadBackGround();
    void PrintBackGround(double X, double Y);

    // How a print of several sheets is shared between the sheets the job draws and the copies
    // the printer driver makes of them, for a driver that makes at most maxCopies - 1.
    struct TSheetSplit {
        int Drawn;
        int Copies;
    };
    static TSheetSplit SplitSheets(int sheets, int maxCopies);

    // Points the job at the printer (true) or at a recording into the stream.
    void SetMode(bool printMode, QIODevice* previewStream);

    // The job has ended and the button has become an OK button.
    bool JobDone() const { return jobDone_; }
    // The message of an error that ended the job, empty when none did.
    QString JobError() const { return jobError_; }
    // Where a finished print went, as the window shows it after the job: the queue and the
    // job it became, or the PDF file.
    QString Destination;
    static QString DestinationText();

    // Escape is the button: Cancel or Stop during the job, OK after it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TurnIntoOkButton();
    void ShowDestination();

    std::unique_ptr<Ui::TLabelPrinter> ui_;
    bool jobStarted_ = false; // the job of this showing has begun
    bool jobRunning_ = false;
    bool jobDone_ = false;
    QString jobError_;
};

// What a print, preview or outline test takes from the main window.
struct TLabelPrintRun {
    TGBusinessCardPanel* CardPanel = nullptr;
    // The main window's report: the number of sheets travels in its Copies, which the run
    // sets back to 1.
    TBaseReport* MainReport = nullptr;
    TCardPositions SelectedPositions{};
    TSheetGeometry Geometry;
    QString BackgroundFile;
    bool PrintMode = true;
    bool OutlineTest = false;
    // The window the status and preview windows belong to (the main window); may be null.
    QWidget* Owner = nullptr;
    // Places a window before it shows; without it windows are centred over the owner.
    std::function<void(QWidget*)> CenterForm;
    // Where the preview window keeps its size and position.
    TPlacementHooks PreviewPlacement;
    // Receives a finished preview recording instead of the preview window.
    std::function<void(QIODevice& stream)> ShowPreview;
    // Nobody watches (the command-line tool): the job runs without showing its status window.
    bool Unattended = false;
};

struct TLabelPrintResult {
    bool Aborted = false; // the printer job was cancelled
    bool Stopped = false; // Stop ended a preview recording early
    QString Error;        // the message of an error that ended the job, empty when none
    QString Status;       // the status window's last status line
    QString Destination;  // where a finished print went (queue and job, or file)
    int Pages = 0;        // pages drawn or recorded
};

// The print run: the card panel at zoom 1, the status window running the job, then, for a
// preview, the preview of the recording. The panel's zoom comes back whatever happens.
TLabelPrintResult RunLabelPrinter(const TLabelPrintRun& run);
