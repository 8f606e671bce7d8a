// Looking at printed PDF files: rasterising a page with pdftoppm, the page count, pixel tests.
#pragma once

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// Rasterises one page of a PDF with pdftoppm, in grey or in colour; a null image on failure.
inline QImage RasterisePdfPage(const QString& pdf, int page, int dpi = 600, bool gray = true) {
    const QString prefix = pdf + QStringLiteral(".page");
    QStringList args{QStringLiteral("-r"),  QString::number(dpi),         QStringLiteral("-png"),
                     QStringLiteral("-f"),  QString::number(page),        QStringLiteral("-l"),
                     QString::number(page), QStringLiteral("-singlefile")};
    if (gray) args << QStringLiteral("-gray");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args << pdf << prefix);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    // A Letter page at 600 pixels per inch is larger than Qt reads by default.
    QImageReader::setAllocationLimit(1024);
    QImage image(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
}

// Number of pages of a PDF (pdfinfo), -1 when it cannot be read.
inline int PdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Whether a pixel is black or white, allowing for anti-aliasing noise.
inline bool IsBlack(const QImage& image, int x, int y) {
    return image.valid(x, y) && qGray(image.pixel(x, y)) < 64;
}
inline bool IsWhite(const QImage& image, int x, int y) {
    return image.valid(x, y) && qGray(image.pixel(x, y)) > 192;
}
