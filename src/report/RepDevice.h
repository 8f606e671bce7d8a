// TOutputDevice: the program-wide printer (list, selection, settings, contexts, document, dialogs).
//
// The printers are the system's print queues (Qt Print Support over CUPS) plus one printer of our
// own, "PDF file", which writes the job to a PDF file at 600 pixels per inch. A measuring
// ("information") context answers resolution and page geometry without printing; the device
// context is the open document, drawn through a TCanvas on a QPrinter or a QPdfWriter.
#pragma once

#include "report/RepDefine.h"
#include "toolkit/Canvas.h"
#include "toolkit/Dialogs.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

// One entry of the printer list.
struct TOutputDeviceItem {
    QString Device;
    QString Driver;
    QString Port;
};

// Fields of the device settings that a driver fills or a setter changes.
enum : uint32_t {
    DM_ORIENTATION = 0x1,
    DM_PAPERSIZE = 0x2,
    DM_PAPERLENGTH = 0x4,
    DM_PAPERWIDTH = 0x8,
    DM_COPIES = 0x100,
    DM_DEFAULTSOURCE = 0x200,
    DM_DUPLEX = 0x1000,
    DM_COLLATE = 0x8000,
};
enum : int16_t { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : int16_t { DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3 };
enum : int16_t { DMPAPER_LETTER = 1, DMPAPER_A4 = 9 };
enum : int16_t { DMBIN_AUTO = 7 };

// The selected printer's device settings.
struct TDevMode {
    uint32_t dmFields = 0;
    int16_t dmOrientation = DMORIENT_PORTRAIT;
    int16_t dmPaperSize = 0;   // paper code; 0 = the custom size below
    int16_t dmPaperLength = 0; // tenths of a millimetre
    int16_t dmPaperWidth = 0;  // tenths of a millimetre
    int16_t dmCopies = 1;
    int16_t dmDefaultSource = DMBIN_AUTO;
    int16_t dmDuplex = DMDUP_SIMPLEX;
    int16_t dmCollate = 0;
};

// What a context tells about its device, in device pixels.
struct TDeviceCaps {
    int LogPixelsX = 0;
    int LogPixelsY = 0;
    int PhysicalWidth = 0;
    int PhysicalHeight = 0;
    int PhysicalOffsetX = 0;
    int PhysicalOffsetY = 0;
    int HorzRes = 0; // printable width
    int VertRes = 0; // printable height
};

enum TContextKind { ckNone, ckInformation, ckDevice };

class TOutputDevice {
public:
    TOutputDevice();
    ~TOutputDevice();
    TOutputDevice(const TOutputDevice&) = delete;
    TOutputDevice& operator=(const TOutputDevice&) = delete;

    // Name of the always-present printer that writes PDF files.
    static const QString PdfPrinterName;
    static constexpr int PdfResolution = 600;

    // The printer list: display texts ("device on port") and their entries.
    const QStringList& Printers();
    const QList<TOutputDeviceItem>& PrinterItems();
    bool HasPrinters() { return !Printers().isEmpty(); }
    // Which printers the list offers; rebuilds it and forgets the PDF file last named (tests
    // switch the system queues or the PDF printer off). Both are on by default.
    void SetPrinterSources(bool systemQueues, bool pdfPrinter);
    // Forgets the list and the selection, so the next use reads the printers again.
    void RefreshPrinters();
    // Reads the printers again, keeping the selected one: the dialogs list the printers the
    // system has when they open. A selected printer that has gone stays selected (no job
    // silently goes elsewhere) and the next job fails with a message naming it.
    void UpdatePrinterList();

    // Selects the system default printer on first use.
    int PrinterIndex();
    // Ignored when n is the current index or beyond the list; n < 0 selects the default.
    void SetPrinterIndex(int n);
    // Exact: the entry whose device name equals text; partial: the first whose display text
    // contains it, letter case ignored. Returns whether one was found.
    bool SelectPrinter(const QString& text, bool exact);
    QString DeviceName();
    QString DriverName();
    QString Port();
    bool IsPdfPrinter();
    // The list entry of the selected printer ("device on port"), also when it has gone.
    QString SelectedPrinterText();

    // The settings of the selected printer, nullptr when it has none.
    TDevMode* DevMode();
    void SetOrientation(TOrientation orientation);
    TOrientation Orientation();
    int Copies();
    void SetCopies(int copies);
    // 1 for a printer that makes no copies of a document itself: the PDF printer, and a queue
    // whose copies CUPS would leave to a device that may ignore them (see cups::QueueMakesCopies).
    int MaxCopies();
    // The copy count chosen in the last confirmed print dialog, also on a printer that makes
    // no copies itself (the job then draws them).
    int DialogCopies() const { return dialogCopies_; }
    int Duplex();
    void SetDuplex(int duplex);
    bool Collate();
    void SetCollate(bool collate);
    // Marks the settings changed so the next page change or context applies them.
    void SettingsChanged() { settingsChanged_ = true; }

    // Makes sure a context exists (an open document serves) and tells about its device.
    TDeviceCaps DeviceCaps();
    TContextKind ContextKind() const { return contextKind_; }
    // The canvas on the current context, opening a measuring context when there is none.
    TCanvas& Canvas();

    // The file a job is written to instead of the printer itself; for the PDF printer, set
    // here to print without asking (empty: the user is asked when the document starts).
    QString OutputFileName() const { return outputFileName_; }
    void SetOutputFileName(const QString& fileName) { outputFileName_ = fileName; }
    // The file the last document went to (PDF printer or redirected output).
    QString DocumentFileName() const { return documentFileName_; }
    // The PDF file a job on the PDF printer is offered to be saved as: the last one named, or
    // the document's title in the user's documents folder.
    QString SuggestedPdfFileName(const QString& title) const;
    // The queue and job number the last document became on a print queue; 0 when it went to
    // a file or was not printed.
    QString LastJobQueue() const { return lastJobQueue_; }
    int LastJobId() const { return lastJobId_; }

    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    bool PageOpen() const { return pageOpen_; }
    // Starts the document; false when the user declined to name the PDF file.
    bool StartDocument(const QString& title);
    // Ends the open page, applies changed settings and starts the next page when asked.
    void PageChange(bool startNext);
    void EndDocument();
    void AbortDocument();

    bool ShowPrinterSetupDialog();
    bool ShowPrintDialog();

    // What the printer setup dialog offers of each printer of the list.
    QList<TPrinterChoice> PrinterChoices();

private:
    void BuildPrinterList();
    void SelectDefault();
    void SelectEntry(int n);
    void ReleasePrinter();
    bool OpenPrinter();
    void FillDriverSettings();
    QPageLayout LayoutOfSettings() const;
    void ApplySettingsTo(QPrinter& printer) const;
    void RequireContext(TContextKind kind);
    void DropContext();
    void ApplyChangedSettings();
    void MeasureDevice(const QPageLayout& layout, int resolution);
    void SaveCanvasState();
    void RestoreCanvasState(int pixelsPerInch);
    void Discard();
    void RequireAvailablePrinter();
    void FindQueuedJob(const QString& docName);
    TPrintSetup SetupOfSettings();
    bool AdoptSetup(const TPrintSetup& setup, bool fromPrintDialog);
    bool RequireSettingsForSetter();

    bool systemQueues_ = true;
    bool pdfPrinter_ = true;
    bool listBuilt_ = false;
    QStringList printers_;
    QList<TOutputDeviceItem> items_;

    QString device_, driver_, port_;
    int printerIndex_ = -2;
    bool printerOpen_ = false;
    bool queueMakesCopies_ = false; // what CUPS said of the selected queue
    std::unique_ptr<TDevMode> devMode_;
    bool settingsChanged_ = false;
    bool settingsFromDialog_ = false;

    TContextKind contextKind_ = ckNone;
    TDeviceCaps caps_;
    std::unique_ptr<QPrinter> printer_;  // measuring or printing on a print queue
    std::unique_ptr<QPdfWriter> pdf_;    // printing on the PDF printer
    QPagedPaintDevice* paged_ = nullptr; // the document's device
    QImage measureImage_;                // what a measuring context draws on
    std::unique_ptr<TCanvas> canvas_;
    std::unique_ptr<TPen> savedPen_;
    std::unique_ptr<TBrush> savedBrush_;
    std::unique_ptr<TFont> savedFont_;

    bool printing_ = false;
    bool aborted_ = false;
    bool pageOpen_ = false;
    int pagesStarted_ = 0;
    QString outputFileName_;
    QString dialogFileName_; // a PDF file the print dialog named, for the next document
    QString documentFileName_;
    QString lastPdfFileName_; // the PDF file last named by the user
    int dialogCopies_ = 1;
    int jobsBefore_ = 0; // the queue's last job number when the document started
    QString lastJobQueue_;
    int lastJobId_ = 0;
};

// The one output device of the program, created on first use and freed when the program ends.
TOutputDevice& OutputDevice();
