// TCanvasReport: the drawing calls converted to device pixels and drawn on the canvas.
#include "report/RepCanvas.h"

#include "toolkit/Pictures.h"

// Like each drawing call in this class, it does nothing when CanDraw() is false. CreateRect builds
// the device rectangle from the two corner points given in report coordinates.
void TCanvasReport::Rectangle(double x1, double y1, double x2, double y2) {
    if (!CanDraw()) return;
    Canvas().Rectangle(CreateRect(x1, y1, x2, y2));
}

void TCanvasReport::Ellipse(double x1, double y1, double x2, double y2) {
    if (!CanDraw()) return;
    // The ellipse is inscribed in the same rectangle that Rectangle would draw for these corners.
    const TRect r = CreateRect(x1, y1, x2, y2);
    Canvas().Ellipse(r.Left, r.Top, r.Right, r.Bottom);
}

void TCanvasReport::RoundRect(double x1, double y1, double x2, double y2, double w, double h) {
    if (!CanDraw()) return;
    const TRect r = CreateRect(x1, y1, x2, y2);
    // The corner width and height are lengths, not positions, so they go through the Length
    // conversions instead of CreateRect.
    Canvas().RoundRect(r.Left, r.Top, r.Right, r.Bottom, XLengthToDevice(w), YLengthToDevice(h));
}

void TCanvasReport::MoveTo(double x, double y) {
    if (!CanDraw()) return;
    Canvas().MoveTo(XUnitsToDevice(x), YUnitsToDevice(y));
}

void TCanvasReport::LineTo(double x, double y) {
    if (!CanDraw()) return;
    Canvas().LineTo(XUnitsToDevice(x), YUnitsToDevice(y));
}

void TCanvasReport::Polygon(const QVector<QPoint>& points) {
    if (!CanDraw()) return;
    // The points are already in device pixels and are passed on unconverted, unlike the
    // double-valued calls above.
    Canvas().Polygon(points);
}

void TCanvasReport::FillRect(const TRect& rect) {
    if (!CanDraw()) return;
    // The rectangle is already in device pixels and is passed on unconverted.
    Canvas().FillRect(rect);
}

void TCanvasReport::DrawBitmapRect(double x1, double y1, double x2, double y2,
                                   const TBitmap& bitmap) {
    // An empty bitmap draws nothing. Otherwise the whole image is stretched into the converted
    // rectangle.
    if (!CanDraw() || bitmap.Empty()) return;
    const TRect r = CreateRect(x1, y1, x2, y2);
    const QImage& image = bitmap.Image();
    // With BitmapAndMode() the image is ANDed with what is already on the canvas (SRCAND).
    // Otherwise it replaces those pixels (SRCCOPY).
    Canvas().StretchBlt(r.Left, r.Top, r.Width(), r.Height(), image, 0, 0, image.width(),
                        image.height(), BitmapAndMode() ? SRCAND : SRCCOPY);
}

void TCanvasReport::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    if (!CanDraw()) return;
    Canvas().StretchDraw(rect, graphic);
}

void TCanvasReport::TextRect(const TRect& rect, double x, double y, const QString& text) {
    if (!CanDraw()) return;
    // The TFontSelection object lives until the end of the method, so it spans the TextRect call
    // below.
    const TDeviceFont& font = RealiseFont();
    TFontSelection selected(*this, font);
    Canvas().TextRect(rect, XUnitsToDevice(x), YUnitsToDevice(y), text);
}

void TCanvasReport::SetBackgroundColor(TColor color) {
    TBaseReport::SetBackgroundColor(color);
    // The base class always records the colour. The canvas is only touched while a job is active.
    if (JobActive()) Canvas().SetBkColor(color);
}
