// TGLabelShapes: pen, brush, pop-up menu, painting and printing of box shapes.
#include "objects/Glshapes.h"

#include "objects/ThicknessMenu.h"
#include "report/RepBase.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Numbers.h"

#include <QMenu>
#include <algorithm>

// Starts at 25 x 25 with a 25 percent corner rounding, and hooks pen and brush up so either one
// repaints the shape when it changes.
TGLabelShapes::TGLabelShapes(TComponentBase* owner)
    : TGGraphicControl(owner), brush_(new TBrush(this)), pen_(new TPen(this)) {
    SetBounds(Left(), Top(), 25, 25);
    // One callback serves both, so a change to the outline or the fill redraws the same way.
    auto repaint = [this](TGraphicsObject*) { update(); };
    pen_->OnChange = repaint;
    brush_->OnChange = repaint;
    roundPerc_ = 25;
}

// The callbacks are cleared first, so a pen or brush change during teardown no longer reaches
// update() on this control.
TGLabelShapes::~TGLabelShapes() {
    pen_->OnChange = nullptr;
    brush_->OnChange = nullptr;
}

// Transparency lives in the brush style: true gives bsClear, false gives bsSolid. The brush colour
// is kept, so turning transparency off shows the old fill again.
void TGLabelShapes::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    brush_->SetStyle(value ? bsClear : bsSolid);
    update();
}

// A null brush is ignored; otherwise its values are copied into this shape's own brush, which
// stays the one that is drawn.
void TGLabelShapes::SetBrush(TBrush* value) {
    if (value) brush_->Assign(*value);
}

void TGLabelShapes::SetPen(TPen* value) {
    if (value) pen_->Assign(*value);
}

// Any value is taken; Paint reads it as a percentage of the box's larger side.
void TGLabelShapes::SetRoundPerc(int value) {
    if (value == roundPerc_) return;
    roundPerc_ = value;
    update();
}

void TGLabelShapes::SetShape(TShapeType value) {
    if (value == shape_) return;
    shape_ = value;
    update();
}

// roundedAtLoad_ is recorded only when the base Loaded is what gave the shape its object menu; a
// shape that already had a menu keeps its earlier value.
void TGLabelShapes::Loaded() {
    const bool hadMenu = HasObjectMenu();
    TGGraphicControl::Loaded();
    if (HasObjectMenu() && !hadMenu) roundedAtLoad_ = IsRounded();
}

void TGLabelShapes::BuildMenu() {
    TGGraphicControl::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    connect(menu, &QMenu::aboutToShow, this, &TGLabelShapes::UpdateMenu);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Background Color")), &QAction::triggered, this,
            &TGLabelShapes::BackgroundColorClick);
    connect(menu->addAction(QStringLiteral("Line Color")), &QAction::triggered, this,
            &TGLabelShapes::LineColorClick);
    ThicknessItems = AddThicknessMenu(menu, this, [this](int n) { ThicknessClick(n); });
    menu->addSeparator();
    // The check mark is set in UpdateMenu, which runs each time the menu is about to show.
    QAction* transparent = menu->addAction(QStringLiteral("Transparent"));
    transparent->setCheckable(true);
    connect(transparent, &QAction::triggered, this, [this] { SetTransparent(!Transparent()); });
    TransparentItem = transparent;
    // Only shapes that were rounded when they were loaded get the rounding entries.
    if (roundedAtLoad_) {
        menu->addSeparator();
        QMenu* rounding = menu->addMenu(QStringLiteral("Degree of Rounding"));
        // Seven entries, for 20, 30 and so on up to 80 percent; each one sets the rounding and
        // raises a change notification.
        for (int percent = 20; percent <= 80; percent += 10) {
            QAction* a = rounding->addAction(QStringLiteral("%1 %").arg(percent));
            a->setData(percent);
            connect(a, &QAction::triggered, this, [this, percent] { RoundingClick(percent); });
        }
    }
}

void TGLabelShapes::UpdateMenu() {
    if (TransparentItem) TransparentItem->setChecked(transparent_);
    CheckThickness(ThicknessItems, pen_->Width());
}

// Cancelling the colour dialog changes nothing. A chosen colour also turns transparency off, which
// sets the brush back to bsSolid so the new fill shows.
void TGLabelShapes::BackgroundColorClick() {
    TColor color = brush_->Color();
    if (!Dialogs().ChooseColor(color)) return;
    brush_->SetColor(color);
    NotifyChanged();
    SetTransparent(false);
    update();
}

void TGLabelShapes::LineColorClick() {
    TColor color = pen_->Color();
    if (!Dialogs().ChooseColor(color)) return;
    pen_->SetColor(color);
    NotifyChanged();
    update();
}

void TGLabelShapes::ThicknessClick(int width) {
    pen_->SetWidth(width);
    NotifyChanged();
}

void TGLabelShapes::RoundingClick(int percent) {
    SetRoundPerc(percent);
    NotifyChanged();
}

// At zoom 1 the stored width is used as it is. Otherwise it is rounded, and a visible pen never
// vanishes: width 1 at zoom 0.4 rounds to 0 and becomes 1. A zero-width pen stays 0.
int TGLabelShapes::ZoomedPenWidth() const {
    if (ZoomFactor == 1.0f) return pen_->Width();
    int w = num::Round(static_cast<long double>(pen_->Width()) * ZoomFactor);
    if (w <= 0 && pen_->Width() > 0) w = 1;
    return w;
}

void TGLabelShapes::Paint() {
    TCanvas& canvas = *Canvas();
    const int w = ZoomedPenWidth();
    canvas.Pen().SetWidth(w);
    canvas.Pen().SetColor(pen_->Color());
    canvas.Pen().SetMode(pen_->Mode());
    canvas.Brush().SetColor(brush_->Color());
    canvas.Brush().SetStyle(brush_->Style());
    // Inset by half the pen so a thick outline stays inside the control.
    const int h = w / 2;
    // For a pen of width 4 in a box 100 wide: h is 2 and right is 100 + 2 - 4 + 1 = 99. A 1-pixel
    // pen gives h 0 and right equal to the width.
    const int right = Width() + h - w + 1;
    const int bottom = Height() + h - w + 1;
    switch (shape_) {
    case stRectangle:
    case stSquare:
        canvas.Rectangle(h, h, right, bottom);
        break;
    case stRoundRect:
    case stRoundSquare: {
        // The corner size is the rounding percentage of the larger side, truncated: 25 percent of
        // a 100 x 60 box gives 25.
        const int c = num::Trunc(roundPerc_ * 0.01L * std::max(Width(), Height()));
        canvas.RoundRect(h, h, right, bottom, c, c);
        break;
    }
    case stEllipse:
    case stCircle:
        canvas.Ellipse(h, h, right, bottom);
        break;
    }
    TGGraphicControl::Paint();
    TGGraphicControl::BoundsChanged();
}

void TGLabelShapes::PrintOnReport(TBaseReport& report, double X, double Y) {
    const double ppi = ScreenPixelsPerInch();
    // A negative width is in hundredths of an inch.
    report.SetPen(pen_->Color(), pen_->Style(), -num::Trunc(pen_->Width() / ppi * 100),
                  pen_->Mode());
    report.SetBrush(brush_->Color(), brush_->Style(), nullptr);
    // Positions in inches: the label's pixel position divided by the screen's ppi, added to the
    // report offset X, Y.
    const double X1 = X + Left() / ppi;
    const double Y1 = Y + Top() / ppi;
    const double X2 = X + (Left() + Width()) / ppi;
    const double Y2 = Y + (Top() + Height()) / ppi;
    switch (shape_) {
    case stRectangle:
    case stSquare:
        report.Rectangle(X1, Y1, X2, Y2);
        break;
    case stRoundRect:
    case stRoundSquare: {
        // The rule is the same as on screen, but on the larger side in inches and without
        // truncation.
        const double larger = (Y2 - Y1) >= (X2 - X1) ? Y2 - Y1 : X2 - X1;
        const double r = roundPerc_ * 0.01 * larger;
        report.RoundRect(X1, Y1, X2, Y2, r, r);
        break;
    }
    case stEllipse:
    case stCircle:
        report.Ellipse(X1, Y1, X2, Y2);
        break;
    }
}
