// Helpers for the report engine tests.
#include "ReportTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

// The image is created at the given pixel size, and the two resolutions are kept only as metrics
// to report, so a 600x600 image can stand for a 600 dpi device one inch square.
TImageReport::TImageReport(int resX, int resY, int width, int height)
    : image_(width, height, QImage::Format_RGB32), resX_(resX), resY_(resY) {
    // Starting from white lets tests take any non-white pixel as drawn; the device metrics are
    // then reported from the stored values instead of being measured.
    image_.fill(Qt::white);
    MeasureDevice();
}

// Calling MeasureDevice again right away means conversions made after this call already use the
// new resolutions and strip offsets.
void TImageReport::SetMetrics(int resX, int resY, double stripLeft, double stripTop) {
    resX_ = resX;
    resY_ = resY;
    stripLeft_ = stripLeft;
    stripTop_ = stripTop;
    MeasureDevice();
}

// Reports the stored resolutions and strip offsets, two zeros, and the whole image size as the
// device metrics, so each value comes from the test.
void TImageReport::MeasureDevice() {
    SetDeviceMetrics(resX_, resY_, stripLeft_, stripTop_, 0.0, 0.0, image_.width(),
                     image_.height());
}

TCanvas& TImageReport::Canvas() {
    // The canvas exists only from Start until Finish, so drawing outside a job throws.
    if (!canvas_) throw Exception(RepMsg::CanvasNotActive);
    return *canvas_;
}

void TImageReport::Start() {
    // A second Start while a job is running is refused rather than replacing the canvas.
    if (JobActive()) throw Exception(RepMsg::AlreadyPrinting);
    SetAbortedFlag(false);
    // The page number is 0 while the before-print hook runs and becomes 1 only once the job is
    // active and the drawing state has been reset.
    SetCurrentPage(0);
    DoBeforePrint();
    canvas_ = std::make_unique<TCanvas>(&image_);
    // The font takes the vertical resolution as its pixels per inch, so font sizes follow resY and
    // not resX.
    canvas_->Font().SetPixelsPerInch(resY_);
    HookFontChange();
    MeasureAndApplyMargins();
    SetJobActive(true);
    ResetDrawingState();
    SetCurrentPage(1);
    ComputeSkipPage();
    UpdateStatus();
    // The first page is begun only if nothing since the top of Start has set the aborted flag
    // again.
    if (!Aborted()) DoNewPage();
}

void TImageReport::NewPage() {
    // The footer of the current page is printed before the next page is counted and begun.
    DoPrintFooter();
    RequireJob();
    AdvancePage();
    DoNewPage();
}

void TImageReport::Finish() {
    // Without an active job this returns at once, so calling Finish twice or without Start does
    // nothing.
    if (!JobActive()) return;
    if (!Aborted()) DoPrintFooter();
    UnhookFontChange();
    ClearFontCache();
    // The font hook and cache are cleared before the canvas goes; from here on Canvas() throws
    // until the next Start.
    canvas_.reset();
    SetJobActive(false);
    DoAfterPrint();
}

void PdfPrinterTest::SetUp() {
    // Without a usable temporary folder the PDF path would point nowhere, so the test stops here.
    ASSERT_TRUE(dir_.isValid());
    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(false, true);
    device.SetOutputFileName(PdfPath());
    device.SetPrinterIndex(0);
}

void PdfPrinterTest::TearDown() {
    TOutputDevice& device = OutputDevice();
    // A document left open by a failed test is aborted before the sources and file name are
    // restored, so the next test finds no job running.
    if (device.Printing()) device.AbortDocument();
    device.SetOutputFileName(QString());
    device.SetPrinterSources(true, true);
}

QImage RasterisePdf(const QString& pdf, int page, int dpi, const QRect& area) {
    // With -singlefile pdftoppm writes exactly prefix.png, for example out.pdf.page.png, with no
    // page number added.
    const QString prefix = pdf + QStringLiteral(".page");
    QStringList args{QStringLiteral("-r"),  QString::number(dpi),         QStringLiteral("-png"),
                     QStringLiteral("-f"),  QString::number(page),        QStringLiteral("-l"),
                     QString::number(page), QStringLiteral("-singlefile")};
    // A null rectangle renders the whole page; otherwise the crop is in pixels at the chosen dpi,
    // so at 50 dpi x=50 is one inch from the left.
    if (!area.isNull())
        args << QStringLiteral("-x") << QString::number(area.x()) << QStringLiteral("-y")
             << QString::number(area.y()) << QStringLiteral("-W") << QString::number(area.width())
             << QStringLiteral("-H") << QString::number(area.height());
    args << pdf << prefix;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args);
    // A timeout, a failed start or a non-zero exit gives a null image, which tests check with
    // isNull().
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    QImage img(prefix + QStringLiteral(".png"));
    // The PNG is deleted once loaded so the next call on the same PDF cannot read a stale file.
    QFile::remove(prefix + QStringLiteral(".png"));
    return img.convertToFormat(QImage::Format_RGB32);
}

// The page count is read from pdfinfo's "Pages:" line; a failure, timeout or output without that
// line gives -1.
int PdfPageCount(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
