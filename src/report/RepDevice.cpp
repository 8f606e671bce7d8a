// TOutputDevice on Qt Print Support: print queues over CUPS plus the PDF file printer.
#include "report/RepDevice.h"

#include "toolkit/Clock.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Numbers.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

const QString TOutputDevice::PdfPrinterName = QStringLiteral("PDF file");

namespace {

const QString PdfDriverName = QStringLiteral("Prindle PDF");
const QString PdfPortName = QStringLiteral("FILE:");
const QString QueueDriverName = QStringLiteral("CUPS");
// CUPS's own limit on the copies of one job.
constexpr int QueueMaxCopies = 9999;

// The locale's usual paper: Letter where inches are the custom, A4 elsewhere.
int LocalePaper() {
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? DMPAPER_LETTER : DMPAPER_A4;
}

int16_t TenthsOfMillimetre(double mm) {
    return static_cast<int16_t>(num::Round(mm * 10.0));
}

void SetPaper(TDevMode& dm, const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    dm.dmPaperSize = static_cast<int16_t>(size.windowsId());
    dm.dmPaperWidth = TenthsOfMillimetre(mm.width());
    dm.dmPaperLength = TenthsOfMillimetre(mm.height());
    dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
}

} // namespace

TOutputDevice::TOutputDevice() = default;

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

void TOutputDevice::SetPrinterSources(bool systemQueues, bool pdfPrinter) {
    systemQueues_ = systemQueues;
    pdfPrinter_ = pdfPrinter;
    RefreshPrinters();
}

void TOutputDevice::RefreshPrinters() {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    ReleasePrinter();
    settingsFromDialog_ = false;
    printerIndex_ = -2;
    listBuilt_ = false;
    items_.clear();
    printers_.clear();
}

// ---- Selection ----

void TOutputDevice::SelectDefault() {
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

int TOutputDevice::PrinterIndex() {
    if (printerIndex_ == -2) SelectDefault();
    return printerIndex_;
}

void TOutputDevice::SetPrinterIndex(int n) {
    BuildPrinterList();
    if (n < 0) {
        SelectDefault();
        return;
    }
    if (n == printerIndex_ || n >= items_.size()) return;
    SelectEntry(n);
}

bool TOutputDevice::SelectPrinter(const QString& text, bool exact) {
    BuildPrinterList();
    const QString wanted = text.toUpper();
    for (int i = 0; i < items_.size(); ++i) {
        const bool match =
            exact ? items_[i].Device == text : printers_[i].toUpper().contains(wanted);
        if (match) {
            SetPrinterIndex(i);
            return true;
        }
    }
    return false;
}

void TOutputDevice::ReleasePrinter() {
    DropContext();
    if (!settingsFromDialog_) devMode_.reset();
    printerOpen_ = false;
    device_.clear();
    driver_.clear();
    port_.clear();
}

void TOutputDevice::SelectEntry(int n) {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    ReleasePrinter();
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
    if (OpenPrinter()) {
        if (!settingsFromDialog_) FillDriverSettings();
    } else {
        devMode_.reset();
    }
    settingsFromDialog_ = false;
}

bool TOutputDevice::OpenPrinter() {
    printerOpen_ = device_ == PdfPrinterName && driver_ == PdfDriverName
                       ? true
                       : !QPrinterInfo::printerInfo(device_).isNull();
    return printerOpen_;
}

bool TOutputDevice::IsPdfPrinter() {
    PrinterIndex();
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
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    return DevMode() != nullptr;
}

void TOutputDevice::SetOrientation(TOrientation orientation) {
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
    return dm->dmOrientation == DMORIENT_LANDSCAPE ? poLandScape : poPortrait;
}

int TOutputDevice::Copies() {
    const TDevMode* dm = DevMode();
    return dm ? dm->dmCopies : 1;
}

void TOutputDevice::SetCopies(int copies) {
    if (!RequireSettingsForSetter()) return;
    if (copies < 1 || copies >= MaxCopies() || copies == devMode_->dmCopies) return;
    devMode_->dmCopies = static_cast<int16_t>(copies);
    devMode_->dmFields |= DM_COPIES;
    settingsChanged_ = true;
}

int TOutputDevice::MaxCopies() {
    DeviceCaps();
    // A PDF file holds one copy of the document.
    return IsPdfPrinter() ? 1 : QueueMaxCopies;
}

int TOutputDevice::Duplex() {
    const TDevMode* dm = DevMode();
    if (!dm || dm->dmDuplex < 1 || dm->dmDuplex > 3) return 0;
    return dm->dmDuplex - 1;
}

void TOutputDevice::SetDuplex(int duplex) {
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
    if (!RequireSettingsForSetter() || !(devMode_->dmFields & DM_COLLATE)) return;
    const int16_t value = collate ? 1 : 0;
    if (value == devMode_->dmCollate) return;
    devMode_->dmCollate = value;
    devMode_->dmFields |= DM_COLLATE;
    settingsChanged_ = true;
}

QPageLayout TOutputDevice::LayoutOfSettings() const {
    QPageSize size;
    if (devMode_ && devMode_->dmPaperSize > 0)
        size = QPageSize(QPageSize::id(devMode_->dmPaperSize));
    if (!size.isValid() && devMode_ && devMode_->dmPaperWidth > 0 && devMode_->dmPaperLength > 0)
        size = QPageSize(QSizeF(devMode_->dmPaperWidth / 10.0, devMode_->dmPaperLength / 10.0),
                         QPageSize::Millimeter);
    if (!size.isValid()) size = QPageSize(QPageSize::id(LocalePaper()));
    const bool landscape = devMode_ && devMode_->dmOrientation == DMORIENT_LANDSCAPE;
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void TOutputDevice::ApplySettingsTo(QPrinter& printer) const {
    if (!devMode_) return;
    const QPageLayout layout = LayoutOfSettings();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setCopyCount(devMode_->dmCopies);
    if (devMode_->dmFields & DM_COLLATE) printer.setCollateCopies(devMode_->dmCollate == 1);
    if (devMode_->dmFields & DM_DUPLEX)
        printer.setDuplex(devMode_->dmDuplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                          : devMode_->dmDuplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                                   : QPrinter::DuplexNone);
}

// ---- Contexts ----

void TOutputDevice::MeasureDevice(const QPageLayout& layout, int resolution) {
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
    if (kind == contextKind_ || (kind == ckInformation && contextKind_ == ckDevice)) return;
    DropContext();
    if (kind == ckNone) return;
    if (PrinterIndex() < 0 || !printerOpen_) throw Exception(RepMsg::InvalidPrinter);
    // Only measuring contexts are made here; StartDocument makes the device context.
    if (IsPdfPrinter()) {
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
    const int dpm = num::Round(caps_.LogPixelsX / 0.0254);
    measureImage_.setDotsPerMeterX(dpm);
    measureImage_.setDotsPerMeterY(dpm);
    canvas_ = std::make_unique<TCanvas>(&measureImage_);
    RestoreCanvasState(caps_.LogPixelsY);
    contextKind_ = ckInformation;
}

void TOutputDevice::DropContext() {
    if (contextKind_ == ckNone) return;
    SaveCanvasState();
    canvas_.reset();
    paged_ = nullptr;
    pdf_.reset();
    printer_.reset();
    contextKind_ = ckNone;
}

void TOutputDevice::SaveCanvasState() {
    if (!canvas_) return;
    if (!savedPen_) {
        savedPen_ = std::make_unique<TPen>();
        savedBrush_ = std::make_unique<TBrush>();
        savedFont_ = std::make_unique<TFont>();
    }
    savedPen_->Assign(canvas_->Pen());
    savedBrush_->Assign(canvas_->Brush());
    savedFont_->SetPixelsPerInch(canvas_->Font().PixelsPerInch());
    savedFont_->Assign(canvas_->Font());
}

void TOutputDevice::RestoreCanvasState(int pixelsPerInch) {
    canvas_->Font().SetPixelsPerInch(pixelsPerInch);
    if (!savedPen_) return;
    canvas_->Pen().Assign(*savedPen_);
    canvas_->Brush().Assign(*savedBrush_);
    canvas_->Font().Assign(*savedFont_); // keeps the point size at the new resolution
}

void TOutputDevice::ApplyChangedSettings() {
    if (!settingsChanged_) return;
    settingsChanged_ = false;
    if (contextKind_ == ckDevice && paged_) {
        // Takes effect from the next page on; only the orientation may change in a document.
        paged_->setPageOrientation(LayoutOfSettings().orientation());
        MeasureDevice(paged_->pageLayout(), caps_.LogPixelsX);
    } else if (contextKind_ == ckInformation) {
        DropContext();
        RequireContext(ckInformation);
    }
}

TDeviceCaps TOutputDevice::DeviceCaps() {
    RequireContext(ckInformation);
    ApplyChangedSettings();
    return caps_;
}

TCanvas& TOutputDevice::Canvas() {
    RequireContext(ckInformation);
    return *canvas_;
}

// ---- Document ----

bool TOutputDevice::StartDocument(const QString& title) {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    if (PrinterIndex() < 0 || !printerOpen_) throw Exception(RepMsg::InvalidPrinter);
    const QString docName = title.left(MaxTitleLength);
    QString fileName = outputFileName_;
    if (IsPdfPrinter() && fileName.isEmpty()) {
        fileName = dialogFileName_;
        if (fileName.isEmpty()) {
            TFileDialogOptions options;
            options.Title = QStringLiteral("Print to PDF File");
            options.Filter = QStringLiteral("PDF files (*.pdf)|*.pdf");
            options.DefaultExt = QStringLiteral("pdf");
            options.FileName = docName + QStringLiteral(".pdf");
            options.OverwritePrompt = true;
            const std::optional<QString> chosen = Dialogs().SaveFileName(options);
            if (!chosen || chosen->isEmpty()) return false;
            fileName = *chosen;
        }
    }
    dialogFileName_.clear();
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
        ApplySettingsTo(*printer_);
        printer_->setDocName(docName);
        if (!fileName.isEmpty()) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(fileName);
        }
        resolution = printer_->resolution();
        paged_ = printer_.get();
    }
    MeasureDevice(paged_->pageLayout(), resolution);
    canvas_ = std::make_unique<TCanvas>(paged_);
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
}

void TOutputDevice::AbortDocument() {
    if (!printing_) throw Exception(RepMsg::DeviceNotPrinting);
    Discard();
    aborted_ = true;
    EndDocument();
}

// ---- Dialogs ----

TPrintSetup TOutputDevice::SetupOfSettings() {
    TPrintSetup s;
    s.ToPdfFile = IsPdfPrinter();
    if (!s.ToPdfFile) s.PrinterName = device_;
    s.OutputFileName = outputFileName_;
    s.Landscape = devMode_->dmOrientation == DMORIENT_LANDSCAPE;
    s.PaperSize = devMode_->dmPaperSize;
    s.PaperWidthMM = devMode_->dmPaperWidth / 10.0;
    s.PaperLengthMM = devMode_->dmPaperLength / 10.0;
    s.Copies = devMode_->dmCopies;
    s.Collate = devMode_->dmCollate == 1;
    s.Duplex = Duplex();
    return s;
}

void TOutputDevice::AdoptSetup(const TPrintSetup& s) {
    const QString name = s.ToPdfFile ? PdfPrinterName : s.PrinterName;
    const bool samePrinter = name == device_;
    auto dm = std::make_unique<TDevMode>(*devMode_);
    if (!samePrinter) {
        // The other printer's own capabilities decide which fields it takes.
        TOutputDevice probe;
        probe.systemQueues_ = systemQueues_;
        probe.pdfPrinter_ = pdfPrinter_;
        if (probe.SelectPrinter(name, true) && probe.DevMode()) *dm = *probe.DevMode();
    }
    dm->dmOrientation = s.Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (s.PaperSize > 0) {
        SetPaper(*dm, QPageSize(QPageSize::id(s.PaperSize)));
    } else if (s.PaperWidthMM > 0 && s.PaperLengthMM > 0) {
        dm->dmPaperSize = 0;
        dm->dmPaperWidth = TenthsOfMillimetre(s.PaperWidthMM);
        dm->dmPaperLength = TenthsOfMillimetre(s.PaperLengthMM);
        dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    if (s.Copies >= 1) dm->dmCopies = static_cast<int16_t>(s.ToPdfFile ? 1 : s.Copies);
    if (dm->dmFields & DM_COLLATE) dm->dmCollate = s.Collate ? 1 : 0;
    if (dm->dmFields & DM_DUPLEX) dm->dmDuplex = static_cast<int16_t>(s.Duplex + 1);

    devMode_ = std::move(dm);
    settingsFromDialog_ = true;
    SelectPrinter(name, true);
    // Whether or not the printer changed, the adopted settings belong to it from now on.
    settingsFromDialog_ = false;
    if (s.ToPdfFile && !s.OutputFileName.isEmpty()) dialogFileName_ = s.OutputFileName;
}

bool TOutputDevice::ShowPrinterSetupDialog() {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    if (!DevMode()) return false;
    TPrintSetup setup = SetupOfSettings();
    const bool ok = Dialogs().PrinterSetupDialog(setup);
    if (ok) AdoptSetup(setup);
    settingsChanged_ = true;
    return ok;
}

bool TOutputDevice::ShowPrintDialog() {
    if (printing_) throw Exception(RepMsg::DeviceAlreadyPrinting);
    if (!DevMode()) return false;
    TPrintSetup setup = SetupOfSettings();
    const bool ok = Dialogs().PrintDialog(setup);
    if (ok) AdoptSetup(setup);
    settingsChanged_ = true;
    return ok;
}

// ---- The program's device ----

namespace {
std::unique_ptr<TOutputDevice>& DeviceInstance() {
    static std::unique_ptr<TOutputDevice> device;
    return device;
}
} // namespace

TOutputDevice& OutputDevice() {
    auto& device = DeviceInstance();
    if (!device) {
        device = std::make_unique<TOutputDevice>();
        // Printers and painters must go while Qt is still there.
        qAddPostRoutine([] { DeviceInstance().reset(); });
    }
    return *device;
}
