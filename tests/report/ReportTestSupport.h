// Helpers for the report engine tests: an image-backed report, the PDF printer, a rasteriser.
#pragma once

#include "report/RepCanvas.h"
#include "report/RepDevice.h"
#include "support/TestSupport.h"
#include "toolkit/Exceptions.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A report drawing on an image, with device metrics set by the test instead of measured.
class TImageReport : public TCanvasReport {
public:
    explicit TImageReport(int resX = 600, int resY = 600, int width = 600, int height = 600);

    void SetMetrics(int resX, int resY, double stripLeft = 0.0, double stripTop = 0.0);
    using TBaseReport::SetCurrentPage;
    using TBaseReport::SetDeviceOffsets;
    using TBaseReport::SetStatusDevice;
    using TBaseReport::SetZoom;

    void Start() override;
    void NewPage() override;
    void Finish() override;
    TOutputKind OutputKind() const override { return okPreview; }
    TCanvas& Canvas() override;
    QImage& Image() { return image_; }

protected:
    void MeasureDevice() override;

private:
    QImage image_;
    std::unique_ptr<TCanvas> canvas_;
    int resX_, resY_;
    double stripLeft_ = 0.0, stripTop_ = 0.0;
};

// Puts the output device on the PDF printer only, writing to a file in a temporary folder.
class PdfPrinterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString PdfPath() const { return dir_.filePath(QStringLiteral("out.pdf")); }
    QTemporaryDir dir_;
};

// Rasterises one page of a PDF with pdftoppm; a null image when that fails.
QImage RasterisePdf(const QString& pdf, int page, int dpi, const QRect& area = QRect());
// Number of pages of a PDF (pdfinfo), -1 when it cannot be read.
int PdfPageCount(const QString& pdf);

// The message of the Exception the call throws, or "(no exception)".
template <typename F> QString ErrorOf(F&& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}
