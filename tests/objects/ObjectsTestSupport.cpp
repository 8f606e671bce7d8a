// Helpers for the design object tests.
#include "ObjectsTestSupport.h"

#include "toolkit/Exceptions.h"

#include <QFile>
#include <QProcess>

QImage ObjectsFixture::Grab(const QWidget* object) const {
    // Pending paints run first. The object's geometry is in panel coordinates, so this grabs its
    // area as the panel shows it, converted to RGB32 so pixel tests see one format.
    QCoreApplication::processEvents();
    return panel->grab(object->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

std::vector<TReportCall> TRecordingReport::Of(const QString& op) const {
    // Calls matching op, in the order they were made.
    std::vector<TReportCall> list;
    for (const TReportCall& c : Calls)
        if (c.Op == op) list.push_back(c);
    return list;
}

TCanvas& TRecordingReport::Canvas() {
    // Code under test that measures text fails here; TMeasuringReport supplies a canvas for that.
    throw Exception(QStringLiteral("the recording report has no canvas"));
}

void TRecordingReport::Add(const QString& op, std::vector<double> args) {
    TReportCall c;
    c.Op = op;
    c.Args = std::move(args);
    // The font is taken at the time of the call, so each TextRect keeps the font that was set
    // before it.
    c.Font = FontDesc();
    Calls.push_back(c);
}

void TRecordingReport::SetPen(TColor color, TPenStyle style, int width, TPenMode mode) {
    // Add must come first, because the fields below are filled on the call it just appended.
    Add(QStringLiteral("SetPen"), {});
    Calls.back().Color = color;
    Calls.back().Style = style;
    Calls.back().Width = width;
    Calls.back().Mode = mode;
}

void TRecordingReport::SetBrush(TColor color, TBrushStyle style, const TBitmap*) {
    Add(QStringLiteral("SetBrush"), {});
    Calls.back().Color = color;
    Calls.back().Style = style;
}

void TRecordingReport::Rectangle(double x1, double y1, double x2, double y2) {
    Add(QStringLiteral("Rectangle"), {x1, y1, x2, y2});
}
void TRecordingReport::Ellipse(double x1, double y1, double x2, double y2) {
    Add(QStringLiteral("Ellipse"), {x1, y1, x2, y2});
}
void TRecordingReport::RoundRect(double x1, double y1, double x2, double y2, double w, double h) {
    Add(QStringLiteral("RoundRect"), {x1, y1, x2, y2, w, h});
}
void TRecordingReport::MoveTo(double x, double y) {
    Add(QStringLiteral("MoveTo"), {x, y});
}
void TRecordingReport::LineTo(double x, double y) {
    Add(QStringLiteral("LineTo"), {x, y});
}
void TRecordingReport::Polygon(const QVector<QPoint>&) {
    Add(QStringLiteral("Polygon"), {});
}
void TRecordingReport::FillRect(const TRect& rect) {
    Add(QStringLiteral("FillRect"), {});
    Calls.back().Rect = rect;
}
void TRecordingReport::DrawBitmapRect(double x1, double y1, double x2, double y2, const TBitmap&) {
    Add(QStringLiteral("DrawBitmapRect"), {x1, y1, x2, y2});
}
void TRecordingReport::StretchDraw(const TRect& rect, const TGraphic&) {
    Add(QStringLiteral("StretchDraw"), {});
    Calls.back().Rect = rect;
}
void TRecordingReport::TextRect(const TRect& rect, double x, double y, const QString& text) {
    Add(QStringLiteral("TextRect"), {x, y});
    Calls.back().Rect = rect;
    Calls.back().Text = text;
}

QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& test) {
    // A null QRect united with a pixel gives that pixel, so the box grows from nothing; an image
    // with no matching pixel returns an empty rect.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

QImage RasterisePdf(const QString& pdf, int dpi) {
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), pdf, prefix});
    // A run that fails or takes over 120 seconds gives a null image.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    // With -singlefile, pdftoppm writes prefix.png. The file is removed after loading, and a
    // missing file gives a null image.
    QImage img(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return img.convertToFormat(QImage::Format_RGB32);
}
