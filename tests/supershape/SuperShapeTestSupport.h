// Helpers of the SuperShape tests: a panel fixture, a report that records its calls, pixels.
#pragma once

#include "design/DesignFixture.h"
#include "objects/Gbcpanel.h"
#include "report/RepBase.h"
#include "supershape/Gsshape.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <functional>
#include <vector>

// A card panel on screen on which SuperShapes are placed as the SuperShape tool places them.
class SuperShapeFixture : public DesignFixture {
protected:
    TGBasePanel* MakePanel(TComponentBase* owner) override {
        return new TGBusinessCardPanel(owner);
    }
    void TearDown() override;
    TSuperShape* AddShape(int l, int t, int w, int h);
    // The panel as painted now, cut to an object's bounds.
    QImage Grab(const QWidget* object) const;
};

// One call a report received. Rectangles in inches are Args; device rectangles Rect.
struct TReportCall {
    QString Op;
    std::vector<double> Args;
    TColor Color = 0;
    int Style = 0;
    int Width = 0;
    TRect Rect;
    QVector<QPoint> Points;
    QSize BitmapSize;
};

// A report that writes down what it is asked to draw. Its device: ResolutionX x ResolutionY
// pixels per inch with the given unprintable strips.
class TRecordingReport : public TBaseReport {
public:
    explicit TRecordingReport(int resolution = 600, double stripLeft = 0.0, double stripTop = 0.0);
    std::vector<TReportCall> Calls;
    std::vector<TReportCall> Of(const QString& op) const;
    // The operations in order, as one text ("SetPen Rectangle ...").
    QString Ops() const;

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
    void PushClipRect(double x1, double y1, double x2, double y2) override;
    void PushClipEllipse(double x1, double y1, double x2, double y2) override;
    void PushClipRoundRect(double x1, double y1, double x2, double y2, double w, double h) override;
    void PushClipPolygon(const QVector<QPoint>& points, int count) override;
    void SelectClipRegion() override;
    void ClearClipRegion() override;
    void PopClipRegion() override;

private:
    TReportCall& Add(const QString& op, std::vector<double> args = {});
};

// The 0x00BBGGRR colours of the pixels.
inline bool IsBlack(QRgb c) {
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}
inline bool IsWhite(QRgb c) {
    return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230;
}
// The bounding box of the pixels that pass the test.
QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& test);
// Page 1 of a PDF at the given resolution (pdftoppm), cut to the crop rectangle in pixels of
// that resolution when one is given; a null image when that fails.
QImage RasterisePdf(const QString& pdf, int dpi, const QRect& crop = {});
// An image of w x h filled with one colour.
QImage Filled(int w, int h, QRgb color);
