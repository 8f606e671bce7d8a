// TCanvasReport: a report whose drawing calls land on a device canvas.
#pragma once

#include "report/RepBase.h"

// A report that forwards each drawing call to Canvas(). Calls taking double coordinates are
// converted to device pixels first, and calls taking a TRect, points or a graphic pass them as
// they are.
class TCanvasReport : public TBaseReport {
    Q_OBJECT
public:
    // Adds no state of its own. The owner is handed straight to TBaseReport.
    explicit TCanvasReport(TComponentBase* owner = nullptr) : TBaseReport(owner) {}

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
    void SetBackgroundColor(TColor color) override;
};
