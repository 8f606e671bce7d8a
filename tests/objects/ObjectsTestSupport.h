// Helpers for the design object tests: a panel fixture, a report that records its calls, pixels.
#pragma once

#include "design/DesignFixture.h"
#include "report/RepBase.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

// A panel on screen on which objects are placed as the drawing tools place them.
class ObjectsFixture : public DesignFixture {
protected:
    template <typename T> T* Place(T* object, int l, int t, int w, int h) {
        object->Loaded();
        panel->PlaceNewObject(object, TRect::FromBounds(l, t, w, h));
        panel->ClearSelection(); // selection marks would cover the object's corners
        QCoreApplication::processEvents();
        return object;
    }
    // The panel as painted now, cut to an object's bounds.
    QImage Grab(const QWidget* object) const;
};

// One drawing call of a report, with its arguments in inches (or device pixels for rectangles).
struct TReportCall {
    QString Op;
    std::vector<double> Args;
    TColor Color = 0;
    int Style = 0;
    int Width = 0;
    int Mode = 0;
    TRect Rect;
    QString Text;
    TReportFontDesc Font;
};

// A report that only writes down what it is asked to draw; its device is 300 pixels per inch
// with no unprintable strips.
class TRecordingReport : public TBaseReport {
public:
    std::vector<TReportCall> Calls;
    // The calls of one kind, in order.
    std::vector<TReportCall> Of(const QString& op) const;

    void Start() override {}
    void NewPage() override {}
    void Finish() override {}
    TOutputKind OutputKind() const override { return okRecorder; }
    TCanvas& Canvas() override;

    void SetPen(TColor color, TPenStyle style, int width, TPenMode mode) override;
    void SetBrush(TColor color, TBrushStyle style, const TBitmap* bitmap) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void Ellipse(double x1, double y1, double x2, double y2) override;
    void RoundRect(double x1, double y1, double x2, double y2, double w, double h) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Polygon(const QVector<QPoint>& points) override;
    void FillRect(const TRect& rect) override;
    void DrawBitmapRect(double x1, double y1, double x2, double y2, const TBitmap& bitmap) override;
    void StretchDraw(const TRect& rect, const TGraphic& graphic) override;
    void TextRect(const TRect& rect, double x, double y, const QString& text) override;

private:
    void Add(const QString& op, std::vector<double> args);
};

// The bounding box of the pixels of an image that pass the test.
QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& test);
// Near black: every channel low, so saturated colours never count.
inline bool IsDark(QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) < 100;
}
// A mid grey such as anti-aliased grey text (red, green and blue close together).
inline bool IsMidGray(QRgb c) {
    return qAbs(qRed(c) - qGreen(c)) < 12 && qAbs(qGreen(c) - qBlue(c)) < 12 && qGray(c) >= 100 &&
           qGray(c) <= 180;
}
// Pixels with a clear cast of one colour: red above the others, and so on.
inline bool IsReddish(QRgb c) {
    return qRed(c) - std::max(qGreen(c), qBlue(c)) > 60;
}
inline bool IsGreenish(QRgb c) {
    return qGreen(c) - std::max(qRed(c), qBlue(c)) > 60;
}

// Rasterises page 1 of a PDF with pdftoppm at the given resolution; a null image on failure.
QImage RasterisePdf(const QString& pdf, int dpi);
