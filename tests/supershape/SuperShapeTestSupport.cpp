// Helpers of the SuperShape tests.
#include "SuperShapeTestSupport.h"

#include "toolkit/Exceptions.h"
#include "toolkit/Pictures.h"

#include <QFile>
#include <QProcess>

// Sets the screen resolution override back to 0 before the base fixture's own teardown, so a value
// set by one test does not carry into the next.
void SuperShapeFixture::TearDown() {
    OverrideScreenPixelsPerInch(0);
    DesignFixture::TearDown();
}

// The new shape is owned by the form, gets Loaded() before placing, and is then placed by the
// panel the way the SuperShape tool places one.
TSuperShape* SuperShapeFixture::AddShape(int l, int t, int w, int h) {
    auto* s = new TSuperShape(form.get());
    s->Loaded();
    panel->PlaceNewObject(s, TRect::FromBounds(l, t, w, h));
    panel->ClearSelection(); // the selection marks would cover the corners
    // Runs pending events so the placement and its repaint are done before the test reads pixels.
    QCoreApplication::processEvents();
    return s;
}

QImage SuperShapeFixture::Grab(const QWidget* object) const {
    // Pending events run first so a grab taken straight after a setter shows the new state. The
    // conversion to RGB32 lets pixels be compared with qRgb values whatever format the widget
    // painted in.
    QCoreApplication::processEvents();
    return panel->grab(object->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The page is 8.5 x 11 inches at the given resolution, truncated to whole pixels: 600 gives 5100 x
// 6600, and 75 gives 637 x 825.
TRecordingReport::TRecordingReport(int resolution, double stripLeft, double stripTop) {
    SetDeviceMetrics(resolution, resolution, stripLeft, stripTop, 0.0, 0.0,
                     static_cast<int>(8.5 * resolution), 11 * resolution);
}

// Keeps the recorded order; an op that was never called gives an empty list.
std::vector<TReportCall> TRecordingReport::Of(const QString& op) const {
    std::vector<TReportCall> list;
    for (const TReportCall& c : Calls)
        if (c.Op == op) list.push_back(c);
    return list;
}

// With no calls recorded the result is an empty string.
QString TRecordingReport::Ops() const {
    QStringList ops;
    for (const TReportCall& c : Calls)
        ops << c.Op;
    return ops.join(QLatin1Char(' '));
}

// Throwing makes any drawing that goes through a canvas, instead of the report's own calls, fail
// the test.
TCanvas& TRecordingReport::Canvas() {
    throw Exception(QStringLiteral("the recording report has no canvas"));
}

// The returned reference points into Calls and is valid only until the next push_back, so each
// caller fills it at once.
TReportCall& TRecordingReport::Add(const QString& op, std::vector<double> args) {
    TReportCall c;
    c.Op = op;
    c.Args = std::move(args);
    Calls.push_back(c);
    return Calls.back();
}

// The pen mode is not recorded.
void TRecordingReport::SetPen(TColor color, TPenStyle style, int width, TPenMode) {
    TReportCall& c = Add(QStringLiteral("SetPen"));
    c.Color = color;
    c.Style = style;
    c.Width = width;
}
// Width is reused as a flag: 1 when a bitmap was passed, 0 when it is null; the bitmap's pixels
// are not kept.
void TRecordingReport::SetBrush(TColor color, TBrushStyle style, const TBitmap* bitmap) {
    TReportCall& c = Add(QStringLiteral("SetBrush"));
    c.Color = color;
    c.Style = style;
    c.Width = bitmap ? 1 : 0;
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
void TRecordingReport::Polygon(const QVector<QPoint>& points) {
    Add(QStringLiteral("Polygon")).Points = points;
}
void TRecordingReport::FillRect(const TRect& rect) {
    Add(QStringLiteral("FillRect")).Rect = rect;
}
void TRecordingReport::DrawBitmapRect(double x1, double y1, double x2, double y2,
                                      const TBitmap& bitmap) {
    // Only the bitmap's size is kept, not its pixels.
    Add(QStringLiteral("DrawBitmapRect"), {x1, y1, x2, y2}).BitmapSize =
        QSize(bitmap.Width(), bitmap.Height());
}
// The graphic itself is not recorded, only the target rectangle.
void TRecordingReport::StretchDraw(const TRect& rect, const TGraphic&) {
    Add(QStringLiteral("StretchDraw")).Rect = rect;
}
// The text is dropped; only the rectangle and the position are recorded.
void TRecordingReport::TextRect(const TRect& rect, double x, double y, const QString&) {
    Add(QStringLiteral("TextRect"), {x, y}).Rect = rect;
}
void TRecordingReport::PushClipRect(double x1, double y1, double x2, double y2) {
    Add(QStringLiteral("PushClipRect"), {x1, y1, x2, y2});
}
void TRecordingReport::PushClipEllipse(double x1, double y1, double x2, double y2) {
    Add(QStringLiteral("PushClipEllipse"), {x1, y1, x2, y2});
}
void TRecordingReport::PushClipRoundRect(double x1, double y1, double x2, double y2, double w,
                                         double h) {
    Add(QStringLiteral("PushClipRoundRect"), {x1, y1, x2, y2, w, h});
}
void TRecordingReport::PushClipPolygon(const QVector<QPoint>& points, int count) {
    // Only the first count points are kept: five points with count 3 record three.
    Add(QStringLiteral("PushClipPolygon")).Points = points.mid(0, count);
}
void TRecordingReport::SelectClipRegion() {
    Add(QStringLiteral("SelectClipRegion"));
}
void TRecordingReport::ClearClipRegion() {
    Add(QStringLiteral("ClearClipRegion"));
}
void TRecordingReport::PopClipRegion() {
    Add(QStringLiteral("PopClipRegion"));
}

// Each passing pixel grows the box by union with a 1 x 1 rectangle. Pixels (2, 3) and (5, 4) give
// QRect(2, 3, 4, 2). With no passing pixel the box stays a null QRect.
QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& test) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

QImage RasterisePdf(const QString& pdf, int dpi, const QRect& crop) {
    const QString prefix = pdf + QStringLiteral(".page");
    // Only page 1 is rendered. -singlefile makes the output name the prefix plus ".png", with no
    // page number added.
    QStringList args{QStringLiteral("-r"), QString::number(dpi),         QStringLiteral("-png"),
                     QStringLiteral("-f"), QStringLiteral("1"),          QStringLiteral("-l"),
                     QStringLiteral("1"),  QStringLiteral("-singlefile")};
    if (!crop.isEmpty())
        args << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
             << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
             << QStringLiteral("-H") << QString::number(crop.height());
    args << pdf << prefix;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args);
    // Waits at most 120 seconds; a timeout or a non-zero exit code gives a null image.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    QImage img(prefix + QStringLiteral(".png"));
    // The PNG is deleted once it is loaded, so repeated calls do not leave files next to the PDF.
    QFile::remove(prefix + QStringLiteral(".png"));
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage Filled(int w, int h, QRgb color) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}
