// TOutputDevice on Qt Print Support: print queues over CUPS plus the PDF file printer.
#include "report/RepDevice.h"

#include "report/CupsQueues.h"
#include "toolkit/Clock.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Numbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <algorithm>

// The PDF entry is recognised by this name together with PdfDriverName, so a system queue that
// happens to share the name is not taken for it.
const QString TOutputDevice::PdfPrinterName = QStringLiteral("PDF file");

namespace {

const QString PdfDriverName = QStringLiteral("Prindle PDF");
const QString PdfPortName = QStringLiteral("FILE:");
const QString QueueDriverName = QStringLiteral("CUPS");
// CUPS's own limit on the copies of one job.
constexpr int QueueMaxCopies = 9999;
// The name a PDF file is offered under before the user has named one.
const QString DefaultPdfTitle = QStringLiteral("Prindle");

// The locale's usual paper: Letter where inches are the custom, A4 elsewhere.
int LocalePaper() {
    // Returns a paper code that QPageSize::id(int) turns back into a page size.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? DMPAPER_LETTER : DMPAPER_A4;
}

int16_t TenthsOfMillimetre(double mm) {
    // For example, A4's 210 mm width becomes 2100. An int16_t holds at most 32767, which is 3276.7
    // mm.
    return static_cast<int16_t>(num::Round(mm * 10.0));
}

void SetPaper(TDevMode& dm, const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // The paper code is QPageSize's Windows id, and all three paper fields are marked as set.
    dm.dmPaperSize = static_cast<int16_t>(size.windowsId());
    dm.dmPaperWidth = TenthsOfMillimetre(mm.width());
    dm.dmPaperLength = TenthsOfMillimetre(mm.height());
    dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
}

TPaperChoice PaperChoice(const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // The fields are, in order, the paper code, the size's name, and its width and height in
    // millimetres.
    return {size.windowsId(), size.name(), mm.width(), mm.height()};
}

// The papers the PDF printer offers: the usual office sizes of both measurement systems.
QList<TPaperChoice> PdfPapers() {
    QList<TPaperChoice> papers;
    // The dialog lists them in this order: Letter, Legal, Executive, A4, A5, B5.
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive,
                                     QPageSize::A4, QPageSize::A5, QPageSize::B5})
        papers.append(PaperChoice(QPageSize(id)));
    return papers;
}

} // namespace

TOutputDevice::TOutputDevice() = default;

// A document still running is aborted first. Any exception is swallowed so the destructor cannot
// throw, and the context is dropped afterwards.
TOutputDevice::~TOutputDevice() {
    if (printing_) {
        try {
            AbortDocument();
        } catch (...) {
        }
    }
    DropContext();
}

// ---- Printer list ----

void TOutputDevice::BuildPrinterList() {
    // The list is read once and reused until RefreshPrinters or UpdatePrinterList clears
    // listBuilt_. When enabled, the PDF entry comes first and so takes index 0.
    if (listBuilt_) return;
    QList<TOutputDeviceItem> items;
    if (pdfPrinter_) items.append({PdfPrinterName, PdfDriverName, PdfPortName});
    if (systemQueues_) {
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            // A queue's "port" is where CUPS sends it; the location says that best when set.
            const QString port =
                info.location().isEmpty() ? QStringLiteral("CUPS") : info.location();
            const QString driver =
                info.makeAndModel().isEmpty() ? QueueDriverName : info.makeAndModel();
            items.append({info.printerName(), driver, port});
        }
    }
    // items_ and printers_ stay parallel, with the same length and order. SelectPrinter relies on
    // this when it reads printers_[i] for items_[i].
    items_ = items;
    printers_.clear();
    for (const TOutputDeviceItem& item : items_)
        printers_.append(item.Device + QStringLiteral(" on ") + item.Port);
    listBuilt_ = true;
}

const QStringList& TOutputDevice::Printers() {
    BuildPrinterList();
    return printers_;
}

const QList<TOutputDeviceItem>& TOutputDevice::PrinterItems() {
    BuildPrinterList();
    return items_;
}

// Through RefreshPrinters the selection falls back to -2, so the next PrinterIndex() chooses the
// default among the new sources.
void TOutputDevice::SetPrinterSources(bool systemQueues, bool pdfPrinter) {
    systemQueues_ = systemQueues;
    pdfPrinter_ = pdfPrinter;
    RefreshPrinters();
    // A fresh start with other printers: nothing of the earlier jobs is remembered.
    lastPdfFileName_.clear();
    dialogCopies_ = 1;
}

void TOutputDevice::RefreshPrinters() {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    ReleasePrinter();
    settingsFromDialog_ = false;
    // -2 means no printer chosen yet, so the next PrinterIndex() calls SelectDefault. -1 means the
    // chosen printer is not in the current list.
    printerIndex_ = -2;
    listBuilt_ = false;
    items_.clear();
    printers_.clear();
}

// Re-reads the list and finds the chosen printer again by its device name, taking its port from
// the new list. If it is gone, the index stays -1 while device_ and port_ keep their values.
void TOutputDevice::UpdatePrinterList() {
    if (printing_) return; // the running document keeps its printer
    listBuilt_ = false;
    BuildPrinterList();
    if (printerIndex_ == -2) return;
    printerIndex_ = -1;
    if (device_.isEmpty()) {
        // Nothing was installed when the printer was chosen: the default, once there is one.
        printerIndex_ = -2;
        return;
    }
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].Device == device_) {
            printerIndex_ = i;
            port_ = items_[i].Port;
            return;
        }
    }
}

// A printer missing from the list is still shown as "device on port" from the remembered names. If
// nothing is chosen, the result is empty.
QString TOutputDevice::SelectedPrinterText() {
    const int index = PrinterIndex();
    if (index >= 0) return Printers().value(index);
    return device_.isEmpty() ? QString() : device_ + QStringLiteral(" on ") + port_;
}

// ---- Selection ----

void TOutputDevice::SelectDefault() {
    // The system default is matched case-insensitively and the PDF entry is skipped. With no
    // match, index 0 is taken, which is the PDF entry when that is enabled. An empty list leaves
    // the index at -1 through SelectEntry.
    BuildPrinterList();
    int found = 0;
    if (systemQueues_) {
        const QString def = QPrinterInfo::defaultPrinterName().toUpper();
        for (int i = 0; i < items_.size(); ++i) {
            if (!def.isEmpty() && items_[i].Device.toUpper() == def &&
                items_[i].Device != PdfPrinterName) {
                found = i;
                break;
            }
        }
    }
    SelectEntry(found);
}

// The public getters call this first, so device_, driver_, port_ and devMode_ are filled lazily on
// first use.
int TOutputDevice::PrinterIndex() {
    if (printerIndex_ == -2) SelectDefault();
    return printerIndex_;
}

// A negative n means "use the default". An n that is out of range, or already the current index,
// changes nothing.
void TOutputDevice::SetPrinterIndex(int n) {
    BuildPrinterList();
    if (n < 0) {
        SelectDefault();
        return;
    }
    if (n == printerIndex_ || n >= items_.size()) return;
    SelectEntry(n);
}

// With exact, the device name must equal text, case included. Otherwise a case-insensitive
// substring of "device on port" is enough. The first match wins.
bool TOutputDevice::SelectPrinter(const QString& text, bool exact) {
    BuildPrinterList();
    const QString wanted = text.toUpper();
    // A printer installed since the list was read is found on a second look.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < items_.size(); ++i) {
            const bool match =
                exact ? items_[i].Device == text : printers_[i].toUpper().contains(wanted);
            if (match) {
                // When i is already the current index, SetPrinterIndex returns without
                // reselecting, so the current settings stay as they are.
                SetPrinterIndex(i);
                return true;
            }
        }
        if (pass == 0 && !printing_) UpdatePrinterList();
    }
    return false;
}

void TOutputDevice::ReleasePrinter() {
    DropContext();
    // Settings adopted from a dialog survive the release, so SelectEntry can carry them over to
    // the newly chosen printer.
    if (!settingsFromDialog_) devMode_.reset();
    printerOpen_ = false;
    queueMakesCopies_ = false;
    device_.clear();
    driver_.clear();
    port_.clear();
}

void TOutputDevice::SelectEntry(int n) {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    ReleasePrinter();
    // An invalid index clears even settings that came from a dialog.
    if (n < 0 || n >= items_.size()) {
        printerIndex_ = -1;
        devMode_.reset();
        settingsFromDialog_ = false;
        return;
    }
    printerIndex_ = n;
    device_ = items_[n].Device;
    driver_ = items_[n].Driver;
    port_ = items_[n].Port;
    // A printer that cannot be opened gets no settings, so DevMode() returns null for it. Settings
    // adopted from a dialog are kept instead of being refilled.
    if (OpenPrinter()) {
        if (!settingsFromDialog_) FillDriverSettings();
    } else {
        devMode_.reset();
    }
    settingsFromDialog_ = false;
}

bool TOutputDevice::OpenPrinter() {
    // The PDF entry always opens. A queue opens only while Qt still knows it, and only then is
    // CUPS asked whether the queue makes copies itself.
    const bool pdf = device_ == PdfPrinterName && driver_ == PdfDriverName;
    printerOpen_ = pdf || !QPrinterInfo::printerInfo(device_).isNull();
    queueMakesCopies_ = false;
    if (printerOpen_ && !pdf) {
        const std::optional<TCupsQueueInfo> queue = cups::Queue(device_);
        queueMakesCopies_ = queue && cups::QueueMakesCopies(*queue);
    }
    return printerOpen_;
}

void TOutputDevice::RequireAvailablePrinter() {
    PrinterIndex();
    // PrinterIndex() runs first so a default gets chosen if none was.
    if (device_.isEmpty() || !printerOpen_) throw Exception(RepMsg::InvalidPrinter);
    // The queue may have been removed since it was chosen; then no job goes anywhere else.
    if (!IsPdfPrinter() && QPrinterInfo::printerInfo(device_).isNull())
        throw Exception(RepMsg::PrinterNotAvailable.arg(device_));
}

bool TOutputDevice::IsPdfPrinter() {
    PrinterIndex();
    // Both names must match as well as the open state, as in BuildPrinterList's PDF entry.
    return printerOpen_ && device_ == PdfPrinterName && driver_ == PdfDriverName;
}

QString TOutputDevice::DeviceName() {
    PrinterIndex();
    return device_;
}
QString TOutputDevice::DriverName() {
    PrinterIndex();
    return driver_;
}
QString TOutputDevice::Port() {
    PrinterIndex();
    return port_;
}

// The settings a freshly opened printer starts with.
void TOutputDevice::FillDriverSettings() {
    // The PDF printer gets the locale's paper. A queue gets its default page size, or the locale's
    // paper when that is invalid, plus collation, and duplex only when it supports long- or
    // short-side duplex.
    auto dm = std::make_unique<TDevMode>();
    dm->dmFields = DM_ORIENTATION | DM_COPIES | DM_DEFAULTSOURCE;
    if (IsPdfPrinter()) {
        SetPaper(*dm, QPageSize(QPageSize::id(LocalePaper())));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(device_);
        QPageSize size = info.defaultPageSize();
        if (!size.isValid()) size = QPageSize(QPageSize::id(LocalePaper()));
        SetPaper(*dm, size);
        dm->dmFields |= DM_COLLATE;
        const auto duplexModes = info.supportedDuplexModes();
        if (duplexModes.contains(QPrinter::DuplexLongSide) ||
            duplexModes.contains(QPrinter::DuplexShortSide)) {
            dm->dmFields |= DM_DUPLEX;
            const QPrinter::DuplexMode d = info.defaultDuplexMode();
            // Long-side duplex maps to DMDUP_VERTICAL and short-side to DMDUP_HORIZONTAL. Anything
            // else is simplex.
            dm->dmDuplex = d == QPrinter::DuplexLongSide    ? DMDUP_VERTICAL
                           : d == QPrinter::DuplexShortSide ? DMDUP_HORIZONTAL
                                                            : DMDUP_SIMPLEX;
        }
    }
    devMode_ = std::move(dm);
}

// ---- Settings ----

TDevMode* TOutputDevice::DevMode() {
    PrinterIndex();
    return devMode_.get();
}

bool TOutputDevice::RequireSettingsForSetter() {
    // Throws while a document is running. Returns false when there are no settings, and the
    // calling setter then quietly does nothing.
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    return DevMode() != nullptr;
}

void TOutputDevice::SetOrientation(TOrientation orientation) {
    // poDefault is ignored. Missing settings throw here, where the other setters just return.
    if (orientation == poDefault) return;
    TDevMode* dm = DevMode();
    if (!dm) throw Exception(RepMsg::NoDevMode);
    const int16_t value = orientation == poPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    if (dm->dmOrientation == value) return;
    dm->dmOrientation = value;
    dm->dmFields |= DM_ORIENTATION;
    settingsChanged_ = true;
}

TOrientation TOutputDevice::Orientation() {
    const TDevMode* dm = DevMode();
    if (!dm) return poDefault;
    // Any value other than landscape reads as portrait.
    return dm->dmOrientation == DMORIENT_LANDSCAPE ? poLandScape : poPortrait;
}

int TOutputDevice::Copies() {
    const TDevMode* dm = DevMode();
    return dm ? dm->dmCopies : 1;
}

void TOutputDevice::SetCopies(int copies) {
    if (!RequireSettingsForSetter()) return;
    // Accepted values run from 1 to MaxCopies() - 1. With a MaxCopies() of 1 every value is
    // refused, and with 9999 the highest is 9998.
    if (copies < 1 || copies >= MaxCopies() || copies == devMode_->dmCopies) return;
    devMode_->dmCopies = static_cast<int16_t>(copies);
    devMode_->dmFields |= DM_COPIES;
    settingsChanged_ = true;
}

int TOutputDevice::MaxCopies() {
    // Ensures the information context, and with it printerOpen_ and queueMakesCopies_, are up to
    // date. This may throw if no printer is available.
    DeviceCaps();
    // A PDF file holds one copy of the document; a queue that leaves copies to its device
    // may print one, so the job draws every sheet there.
    return IsPdfPrinter() || !queueMakesCopies_ ? 1 : QueueMaxCopies;
}

int TOutputDevice::Duplex() {
    const TDevMode* dm = DevMode();
    // Stored values 1 to 3 map to 0 to 2, and anything else reads as 0. SetDuplex adds 1 back.
    if (!dm || dm->dmDuplex < 1 || dm->dmDuplex > 3) return 0;
    return dm->dmDuplex - 1;
}

void TOutputDevice::SetDuplex(int duplex) {
    // Only printers whose settings carry DM_DUPLEX, that is those supporting duplex, accept a
    // change.
    if (!RequireSettingsForSetter() || !(devMode_->dmFields & DM_DUPLEX)) return;
    const int16_t value = static_cast<int16_t>(duplex + 1);
    if (value == devMode_->dmDuplex) return;
    devMode_->dmDuplex = value;
    devMode_->dmFields |= DM_DUPLEX;
    settingsChanged_ = true;
}

bool TOutputDevice::Collate() {
    const TDevMode* dm = DevMode();
    return dm && dm->dmCollate == 1;
}

void TOutputDevice::SetCollate(bool collate) {
    // As with duplex, only settings that carry DM_COLLATE accept a change.
    if (!RequireSettingsForSetter() || !(devMode_->dmFields & DM_COLLATE)) return;
    const int16_t value = collate ? 1 : 0;
    if (value == devMode_->dmCollate) return;
    devMode_->dmCollate = value;
    devMode_->dmFields |= DM_COLLATE;
    settingsChanged_ = true;
}

QPageLayout TOutputDevice::LayoutOfSettings() const {
    QPageSize size;
    // The paper code is tried first, then the custom size in tenths of a millimetre (2100 x 2970
    // gives 210 x 297 mm), then the locale's paper.
    if (devMode_ && devMode_->dmPaperSize > 0)
        size = QPageSize(QPageSize::id(devMode_->dmPaperSize));
    if (!size.isValid() && devMode_ && devMode_->dmPaperWidth > 0 && devMode_->dmPaperLength > 0)
        size = QPageSize(QSizeF(devMode_->dmPaperWidth / 10.0, devMode_->dmPaperLength / 10.0),
                         QPageSize::Millimeter);
    if (!size.isValid()) size = QPageSize(QPageSize::id(LocalePaper()));
    const bool landscape = devMode_ && devMode_->dmOrientation == DMORIENT_LANDSCAPE;
    // Zero margins make the layout cover the whole sheet.
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void TOutputDevice::ApplySettingsTo(QPrinter& printer) const {
    if (!devMode_) return;
    const QPageLayout layout = LayoutOfSettings();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    // The copy count is always applied, while collation and duplex are applied only when their
    // fields are marked.
    printer.setCopyCount(devMode_->dmCopies);
    if (devMode_->dmFields & DM_COLLATE) printer.setCollateCopies(devMode_->dmCollate == 1);
    if (devMode_->dmFields & DM_DUPLEX)
        printer.setDuplex(devMode_->dmDuplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                          : devMode_->dmDuplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                                   : QPrinter::DuplexNone);
}

// ---- Contexts ----

void TOutputDevice::MeasureDevice(const QPageLayout& layout, int resolution) {
    // The offsets are the paint rectangle's position inside the full sheet. With LayoutOfSettings'
    // zero margins they are 0.
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    caps_.LogPixelsX = resolution;
    caps_.LogPixelsY = resolution;
    caps_.PhysicalWidth = full.width();
    caps_.PhysicalHeight = full.height();
    caps_.PhysicalOffsetX = paint.left() - full.left();
    caps_.PhysicalOffsetY = paint.top() - full.top();
    caps_.HorzRes = paint.width();
    caps_.VertRes = paint.height();
}

void TOutputDevice::RequireContext(TContextKind kind) {
    // A device context also serves as an information context, so during a document Canvas()
    // returns the document's own canvas.
    if (kind == contextKind_ || (kind == ckInformation && contextKind_ == ckDevice)) return;
    DropContext();
    if (kind == ckNone) return;
    RequireAvailablePrinter();
    // Only measuring contexts are made here; StartDocument makes the device context.
    if (IsPdfPrinter()) {
        // The PDF printer is measured from the settings alone at PdfResolution. A queue is
        // measured through a QPrinter set up with the settings.
        MeasureDevice(LayoutOfSettings(), PdfResolution);
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(device_),
                                              QPrinter::HighResolution);
        if (!printer_->isValid()) {
            printer_.reset();
            throw Exception(RepMsg::InvalidPrinter);
        }
        ApplySettingsTo(*printer_);
        MeasureDevice(printer_->pageLayout(), printer_->resolution());
    }
    settingsChanged_ = false;
    measureImage_ = QImage(1, 1, QImage::Format_RGB32);
    // The 1x1 image gets the device's resolution so fonts measure as they would print. For
    // example, 1200 dpi gives round(1200 / 0.0254) = 47244 dots per metre.
    const int dpm = num::Round(caps_.LogPixelsX / 0.0254);
    measureImage_.setDotsPerMeterX(dpm);
    measureImage_.setDotsPerMeterY(dpm);
    canvas_ = std::make_unique<TCanvas>(&measureImage_);
    // Pen, brush and font saved from the previous context carry over to this one.
    RestoreCanvasState(caps_.LogPixelsY);
    contextKind_ = ckInformation;
}

void TOutputDevice::DropContext() {
    if (contextKind_ == ckNone) return;
    // The canvas state is saved before the canvas is destroyed. paged_ only points into pdf_ or
    // printer_, so it is cleared before they are released.
    SaveCanvasState();
    canvas_.reset();
    paged_ = nullptr;
    pdf_.reset();
    printer_.reset();
    contextKind_ = ckNone;
}

void TOutputDevice::SaveCanvasState() {
    if (!canvas_) return;
    // The saved objects are created on the first save only, and reused afterwards.
    if (!savedPen_) {
        savedPen_ = std::make_unique<TPen>();
        savedBrush_ = std::make_unique<TBrush>();
        savedFont_ = std::make_unique<TFont>();
    }
    savedPen_->Assign(canvas_->Pen());
    savedBrush_->Assign(canvas_->Brush());
    // The pixels per inch are copied before Assign, matching the order RestoreCanvasState uses.
    savedFont_->SetPixelsPerInch(canvas_->Font().PixelsPerInch());
    savedFont_->Assign(canvas_->Font());
}

void TOutputDevice::RestoreCanvasState(int pixelsPerInch) {
    // Before anything has been saved, only the resolution is set.
    canvas_->Font().SetPixelsPerInch(pixelsPerInch);
    if (!savedPen_) return;
    canvas_->Pen().Assign(*savedPen_);
    canvas_->Brush().Assign(*savedBrush_);
    canvas_->Font().Assign(*savedFont_); // keeps the point size at the new resolution
}

void TOutputDevice::ApplyChangedSettings() {
    // With no context there is nothing to rebuild: the next RequireContext reads the current
    // settings anyway.
    if (!settingsChanged_) return;
    settingsChanged_ = false;
    if (contextKind_ == ckDevice && paged_) {
        // Takes effect from the next page on; only the orientation may change in a document.
        paged_->setPageOrientation(LayoutOfSettings().orientation());
        // The running document keeps the resolution it started with, which is held in
        // caps_.LogPixelsX.
        MeasureDevice(paged_->pageLayout(), caps_.LogPixelsX);
    } else if (contextKind_ == ckInformation) {
        DropContext();
        RequireContext(ckInformation);
    }
}

TDeviceCaps TOutputDevice::DeviceCaps() {
    // May throw when no printer is available. Settings changed since the context was made rebuild
    // it first.
    RequireContext(ckInformation);
    ApplyChangedSettings();
    return caps_;
}

TCanvas& TOutputDevice::Canvas() {
    RequireContext(ckInformation);
    return *canvas_;
}

// ---- Document ----

QString TOutputDevice::SuggestedPdfFileName(const QString& title) const {
    // The last PDF file name used wins. Otherwise the name is built in Documents, or in the home
    // folder when that is missing. A title "Invoice" gives <Documents>/Invoice.pdf.
    if (!lastPdfFileName_.isEmpty()) return lastPdfFileName_;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QString name = title.isEmpty() ? DefaultPdfTitle : title;
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

// Returns false only when the user cancels the PDF file dialog, and throws on every other failure.
// The file name comes from outputFileName_, then the print dialog's one-time dialogFileName_, and
// only then from asking the user.
bool TOutputDevice::StartDocument(const QString& title) {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    lastJobQueue_.clear();
    lastJobId_ = 0;
    RequireAvailablePrinter();
    // Titles are cut to MaxTitleLength, which is 31 characters.
    const QString docName = title.left(MaxTitleLength);
    QString fileName = outputFileName_;
    if (IsPdfPrinter() && fileName.isEmpty()) {
        fileName = dialogFileName_;
        if (fileName.isEmpty()) {
            const QString suggested = SuggestedPdfFileName(docName);
            TFileDialogOptions options;
            options.Title = QStringLiteral("Print to PDF File");
            options.Filter = QStringLiteral("PDF files (*.pdf)|*.pdf");
            options.DefaultExt = QStringLiteral("pdf");
            options.InitialDir = QFileInfo(suggested).absolutePath();
            options.FileName = suggested;
            options.OverwritePrompt = true;
            const std::optional<QString> chosen = Dialogs().SaveFileName(options);
            if (!chosen || chosen->isEmpty()) return false;
            fileName = *chosen;
        }
        lastPdfFileName_ = QFileInfo(fileName).absoluteFilePath();
    }
    dialogFileName_.clear();
    // Saving before dropping the information context lets the device canvas start with the same
    // pen, brush and font.
    SaveCanvasState();
    DropContext();
    settingsChanged_ = false;

    int resolution = PdfResolution;
    if (IsPdfPrinter()) {
        pdf_ = std::make_unique<QPdfWriter>(fileName);
        pdf_->setResolution(PdfResolution);
        pdf_->setPageLayout(LayoutOfSettings());
        pdf_->setTitle(docName);
        pdf_->setCreator(QCoreApplication::applicationName());
        paged_ = pdf_.get();
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(device_),
                                              QPrinter::HighResolution);
        if (!printer_->isValid()) {
            printer_.reset();
            throw Exception(RepMsg::InvalidPrinter);
        }
        // Qt falls back to the default queue for a name it does not know.
        if (printer_->printerName() != device_) {
            printer_.reset();
            throw Exception(RepMsg::PrinterNotAvailable.arg(device_));
        }
        ApplySettingsTo(*printer_);
        printer_->setDocName(docName);
        // A queue printer given a file name writes a PDF through Qt instead of queueing.
        // EndDocument then looks up no job, because its output format is no longer native.
        if (!fileName.isEmpty()) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(fileName);
        }
        // Which job the document becomes is known by the jobs that were there before it.
        if (fileName.isEmpty()) jobsBefore_ = cups::LastJobId(device_);
        resolution = printer_->resolution();
        paged_ = printer_.get();
    }
    MeasureDevice(paged_->pageLayout(), resolution);
    canvas_ = std::make_unique<TCanvas>(paged_);
    // If the painter failed to start, everything made here is undone. printing_ is still false, so
    // no EndDocument is needed.
    if (!canvas_->Painter().isActive()) {
        canvas_.reset();
        paged_ = nullptr;
        pdf_.reset();
        printer_.reset();
        if (IsPdfPrinter())
            throw Exception(QStringLiteral("Cannot write the file \"%1\".").arg(fileName));
        throw Exception(RepMsg::InvalidPrinter);
    }
    // Pictures go into the document as they are; Qt would otherwise store them as JPEG.
    canvas_->Painter().setRenderHint(QPainter::LosslessImageRendering);
    RestoreCanvasState(resolution);
    contextKind_ = ckDevice;
    documentFileName_ = fileName;
    printing_ = true;
    aborted_ = false;
    pageOpen_ = false;
    pagesStarted_ = 0;
    return true;
}

void TOutputDevice::PageChange(bool startNext) {
    // Each call closes the open page. With startNext it also opens the next one, after first
    // applying settings changed mid-document so they take effect on that page.
    if (!printing_) throw Exception(RepMsg::DeviceNotPrinting);
    if (pageOpen_) {
        pageOpen_ = false;
        ProcessMessages(); // keeps a Cancel button alive between pages
    }
    ApplyChangedSettings();
    if (startNext) {
        // Qt opens the first page with the document; later pages each need a new one.
        if (pagesStarted_ > 0) paged_->newPage();
        ++pagesStarted_;
        pageOpen_ = true;
    }
}

// Throws away the document: nothing reaches the printer or the file.
void TOutputDevice::Discard() {
    // A queue printer's job is aborted and the painter is ended. A PDF writer is destroyed and its
    // file removed.
    if (printer_ && contextKind_ == ckDevice) printer_->abort();
    if (canvas_ && canvas_->Painter().isActive()) canvas_->Painter().end();
    if (pdf_) {
        pdf_.reset();
        paged_ = nullptr;
        QFile::remove(documentFileName_);
    }
}

void TOutputDevice::EndDocument() {
    if (!printing_) throw Exception(RepMsg::DeviceNotPrinting);
    pageOpen_ = false;
    // Ending the painter of a queue's printer hands the document to CUPS.
    const bool toQueue = !aborted_ && pagesStarted_ > 0 && printer_ &&
                         printer_->outputFormat() == QPrinter::NativeFormat;
    const QString docName = printer_ ? printer_->docName() : QString();
    if (!aborted_) {
        // A document in which every page was skipped prints nothing at all.
        if (pagesStarted_ == 0)
            Discard();
        else if (canvas_ && canvas_->Painter().isActive())
            canvas_->Painter().end();
    }
    DropContext();
    printing_ = false;
    aborted_ = false;
    // May throw JobNotQueued even though the document itself has already ended.
    if (toQueue) FindQueuedJob(docName);
}

void TOutputDevice::FindQueuedJob(const QString& docName) {
    // Without CUPS, lastJobQueue_ and lastJobId_ stay as StartDocument cleared them.
    if (!cups::Available()) return;
    const QList<TCupsJob> jobs = cups::Jobs(device_);
    // Our document is the newest job of ours with its title; another of our programs may
    // have printed meanwhile.
    int newest = 0, titled = 0;
    for (const TCupsJob& job : jobs) {
        if (job.Id <= jobsBefore_) continue;
        newest = std::max(newest, job.Id);
        if (job.Title == docName) titled = std::max(titled, job.Id);
    }
    // With jobsBefore_ 40 and new jobs 41 "Other" and 42 "Report", docName "Report" finds 42. If
    // no title matches, the newest job, 42, is taken. No newer job at all throws.
    const int found = titled ? titled : newest;
    if (found == 0) throw Exception(RepMsg::JobNotQueued.arg(device_));
    lastJobQueue_ = device_;
    lastJobId_ = found;
}

void TOutputDevice::AbortDocument() {
    if (!printing_) throw Exception(RepMsg::DeviceNotPrinting);
    // Discarding first and setting aborted_ makes EndDocument skip ending the painter and looking
    // up a queued job.
    Discard();
    aborted_ = true;
    EndDocument();
}

// ---- Dialogs ----

TPrintSetup TOutputDevice::SetupOfSettings() {
    // Reads devMode_ directly, so callers must check DevMode() first. PrinterName stays empty for
    // the PDF printer.
    TPrintSetup s;
    s.ToPdfFile = IsPdfPrinter();
    if (!s.ToPdfFile) s.PrinterName = device_;
    // The print dialog's file field offers what the PDF printer's own question would.
    s.OutputFileName =
        outputFileName_.isEmpty() ? SuggestedPdfFileName(DefaultPdfTitle) : outputFileName_;
    s.Landscape = devMode_->dmOrientation == DMORIENT_LANDSCAPE;
    s.PaperSize = devMode_->dmPaperSize;
    s.PaperWidthMM = devMode_->dmPaperWidth / 10.0;
    s.PaperLengthMM = devMode_->dmPaperLength / 10.0;
    s.Copies = devMode_->dmCopies;
    s.Collate = devMode_->dmCollate == 1;
    s.Duplex = Duplex();
    return s;
}

// Builds one choice per list entry, in list order, for the setup dialog.
QList<TPrinterChoice> TOutputDevice::PrinterChoices() {
    BuildPrinterList();
    QList<TPrinterChoice> choices;
    for (const TOutputDeviceItem& item : items_) {
        TPrinterChoice c;
        c.Name = item.Device;
        if (item.Device == PdfPrinterName && item.Driver == PdfDriverName) {
            c.IsPdfFile = true;
            c.Status = QStringLiteral("Ready");
            c.Type = QStringLiteral("PDF document");
            c.Where = QStringLiteral("A file named when printing starts");
            // The PDF entry's default paper is the fixed size whose code matches the locale's
            // paper.
            c.Papers = PdfPapers();
            const QPageSize usual(QPageSize::id(LocalePaper()));
            for (int i = 0; i < c.Papers.size(); ++i)
                if (c.Papers[i].Code == usual.windowsId()) c.DefaultPaper = i;
        } else {
            const QPrinterInfo info = QPrinterInfo::printerInfo(item.Device);
            const std::optional<TCupsQueueInfo> queue = cups::Queue(item.Device);
            // The status comes from CUPS when the queue is known there, and otherwise from Qt's
            // error state.
            if (queue)
                c.Status = cups::StateText(*queue);
            else
                c.Status = info.state() == QPrinter::Error ? QStringLiteral("Error")
                                                           : QStringLiteral("Ready");
            c.Type = item.Driver;
            c.Where = info.location();
            if (c.Where.isEmpty() && queue) c.Where = queue->DeviceUri;
            c.Comment = info.description();
            const QPageSize usual = info.defaultPageSize();
            for (const QPageSize& size : info.supportedPageSizes()) {
                // DefaultPaper is set only if a supported size is equivalent to the queue's
                // default.
                if (size.isEquivalentTo(usual)) c.DefaultPaper = c.Papers.size();
                c.Papers.append(PaperChoice(size));
            }
        }
        choices.append(c);
    }
    return choices;
}

bool TOutputDevice::AdoptSetup(const TPrintSetup& s, bool fromPrintDialog) {
    // Shows an error and returns false if the printer is gone. Otherwise the dialog's values are
    // written over the current settings.
    const QString name = s.ToPdfFile ? PdfPrinterName : s.PrinterName;
    // The dialog listed what the system had when it opened; the printer may have gone since.
    if (!s.ToPdfFile && QPrinterInfo::printerInfo(name).isNull()) {
        Dialogs().ShowMessage(RepMsg::PrinterNotAvailable.arg(name), QStringLiteral("Prindle"),
                              TMessageKind::Error);
        return false;
    }
    const bool samePrinter = name == device_;
    // For another printer, a temporary device selects it and its fresh settings replace the copy,
    // so the collate and duplex fields match that printer.
    auto dm = std::make_unique<TDevMode>(*devMode_);
    if (!samePrinter) {
        // The other printer's own capabilities decide which fields it takes.
        TOutputDevice probe;
        probe.systemQueues_ = systemQueues_;
        probe.pdfPrinter_ = pdfPrinter_;
        if (probe.SelectPrinter(name, true) && probe.DevMode()) *dm = *probe.DevMode();
    }
    dm->dmOrientation = s.Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // A paper code takes precedence over a custom width and length. A copy count below 1 keeps the
    // old count.
    if (s.PaperSize > 0) {
        SetPaper(*dm, QPageSize(QPageSize::id(s.PaperSize)));
    } else if (s.PaperWidthMM > 0 && s.PaperLengthMM > 0) {
        dm->dmPaperSize = 0;
        dm->dmPaperWidth = TenthsOfMillimetre(s.PaperWidthMM);
        dm->dmPaperLength = TenthsOfMillimetre(s.PaperLengthMM);
        dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    if (s.Copies >= 1) dm->dmCopies = static_cast<int16_t>(s.Copies);
    if (dm->dmFields & DM_COLLATE) dm->dmCollate = s.Collate ? 1 : 0;
    if (dm->dmFields & DM_DUPLEX) dm->dmDuplex = static_cast<int16_t>(s.Duplex + 1);

    devMode_ = std::move(dm);
    // While this is true, SelectEntry keeps the adopted settings instead of refilling them. For
    // the same printer, SetPrinterIndex returns early and leaves them untouched.
    settingsFromDialog_ = true;
    const bool selected = SelectPrinter(name, true);
    // Whether or not the printer changed, the adopted settings belong to it from now on.
    settingsFromDialog_ = false;
    if (!selected || device_ != name) {
        Dialogs().ShowMessage(RepMsg::PrinterNotAvailable.arg(name), QStringLiteral("Prindle"),
                              TMessageKind::Error);
        return false;
    }
    // Copies the printer does not make itself are drawn by the job: the dialog's count is
    // kept apart, and the settings ask the printer for one.
    if (fromPrintDialog) dialogCopies_ = std::max(1, s.Copies);
    if (devMode_ && devMode_->dmCopies > 1 && devMode_->dmCopies >= MaxCopies())
        devMode_->dmCopies = 1;
    // The chosen file serves the next StartDocument once and is remembered for later suggestions.
    if (fromPrintDialog && s.ToPdfFile && !s.OutputFileName.isEmpty()) {
        dialogFileName_ = s.OutputFileName;
        lastPdfFileName_ = QFileInfo(s.OutputFileName).absoluteFilePath();
    }
    return true;
}

// settingsChanged_ is set even on cancel, so the next DeviceCaps rebuilds the information context.
// Only this dialog is given the printer list, and it does not touch dialogCopies_.
bool TOutputDevice::ShowPrinterSetupDialog() {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    UpdatePrinterList();
    if (!DevMode()) return false;
    TPrintSetup setup = SetupOfSettings();
    setup.Printers = PrinterChoices();
    const bool ok = Dialogs().PrinterSetupDialog(setup) && AdoptSetup(setup, false);
    settingsChanged_ = true;
    return ok;
}

bool TOutputDevice::ShowPrintDialog() {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    UpdatePrinterList();
    if (!DevMode()) return false;
    TPrintSetup setup = SetupOfSettings();
    const bool ok = Dialogs().PrintDialog(setup) && AdoptSetup(setup, true);
    // On cancel or failure, the dialog's copy count falls back to the current settings.
    if (!ok) dialogCopies_ = Copies();
    settingsChanged_ = true;
    return ok;
}

// ---- The program's device ----

namespace {
// A function-local static: the pointer exists from first use and stays empty until OutputDevice
// fills it.
std::unique_ptr<TOutputDevice>& DeviceInstance() {
    static std::unique_ptr<TOutputDevice> device;
    return device;
}
} // namespace

// Creates the program's single device on first call. Later calls return the same one until the
// post routine resets it when Qt's application object is torn down.
TOutputDevice& OutputDevice() {
    auto& device = DeviceInstance();
    if (!device) {
        device = std::make_unique<TOutputDevice>();
        // Printers and painters must go while Qt is still there.
        qAddPostRoutine([] { DeviceInstance().reset(); });
    }
    return *device;
}
