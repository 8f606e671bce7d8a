// TGLineShape: pen, pop-up menu, painting at zoom and printing of the line object.
#include "objects/Glines.h"

#include "design/Gbasepnl.h"
#include "objects/ThicknessMenu.h"
#include "report/RepBase.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Numbers.h"

#include <QMenu>

TGLineShape::TGLineShape(TComponentBase* owner) : TGGraphicControl(owner), pen_(new TPen(this)) {
    SetBounds(Left(), Top(), 10, 10);
    pen_->OnChange = [this](TGraphicsObject*) { update(); };
}

TGLineShape::~TGLineShape() {
    pen_->OnChange = nullptr;
}

void TGLineShape::SetLineStyle(TLineStyle value) {
    if (value == lineStyle_ || value < stHorizontal || value > stAngleSlopingDown) return;
    lineStyle_ = value;
    update();
}

void TGLineShape::SetPen(TPen* value) {
    if (value) pen_->Assign(*value);
}

void TGLineShape::BuildMenu() {
    TGGraphicControl::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    connect(menu, &QMenu::aboutToShow, this, &TGLineShape::UpdateMenu);
    menu->addSeparator();
    QMenu* style = menu->addMenu(QStringLiteral("Style"));
    StyleItems.clear();
    const std::pair<const char*, TLineStyle> styles[] = {
        {"Horizontal", stHorizontal},
        {"Vertical", stVertical},
        {"Angled Sloping Up", stAngleSlopingUp},
        {"Angled Sloping Down", stAngleSlopingDown}};
    for (const auto& [caption, value] : styles) {
        QAction* a = style->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, value] { StyleClick(value); });
        StyleItems.append(a);
    }
    connect(menu->addAction(QStringLiteral("Color")), &QAction::triggered, this,
            &TGLineShape::ColorClick);
    ThicknessItems = AddThicknessMenu(menu, this, [this](int n) { ThicknessClick(n); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Stretch To Edges")), &QAction::triggered, this,
            &TGLineShape::StretchToEdgesClick);
}

void TGLineShape::UpdateMenu() {
    for (qsizetype i = 0; i < StyleItems.size(); ++i)
        StyleItems[i]->setChecked(i == lineStyle_);
    CheckThickness(ThicknessItems, pen_->Width());
}

void TGLineShape::StyleClick(TLineStyle style) {
    NotifyChanged();
    SetLineStyle(style);
}

void TGLineShape::ColorClick() {
    TColor color = pen_->Color();
    if (!Dialogs().ChooseColor(color)) return;
    NotifyChanged();
    pen_->SetColor(color);
    update();
}

void TGLineShape::ThicknessClick(int width) {
    pen_->SetWidth(width);
    NotifyChanged();
}

void TGLineShape::StretchToEdgesClick() {
    TGBasePanel* panel = Panel();
    if (!panel) return;
    // Each assignment moves the control, so each raises its own change notification.
    switch (lineStyle_) {
    case stHorizontal:
        SetLeft(0);
        SetWidth(panel->Width());
        break;
    case stVertical:
        SetTop(0);
        SetHeight(panel->Height());
        break;
    case stAngleSlopingUp:
    case stAngleSlopingDown:
        break;
    }
    update();
}

int TGLineShape::ZoomedPenWidth() const {
    if (ZoomFactor == 1.0f) return pen_->Width();
    return num::Round(static_cast<long double>(pen_->Width()) * ZoomFactor);
}

void TGLineShape::Paint() {
    TCanvas& canvas = *Canvas();
    const int w = ZoomedPenWidth();
    canvas.Pen().Assign(*pen_);
    canvas.Pen().SetWidth(w);
    // The straight lines are inset by half the pen so a thick line stays inside the box; the
    // diagonals run corner to corner, their end point left out as every line's is.
    const int h = w / 2;
    canvas.MoveTo(h, h);
    switch (lineStyle_) {
    case stHorizontal:
        canvas.LineTo(Width() + h - w + 1, h);
        break;
    case stVertical:
        canvas.LineTo(h, h + Height() - w + 1);
        break;
    case stAngleSlopingUp:
        canvas.MoveTo(Width(), 0);
        canvas.LineTo(0, Height());
        break;
    case stAngleSlopingDown:
        canvas.MoveTo(0, 0);
        canvas.LineTo(Width(), Height());
        break;
    }
    TGGraphicControl::BoundsChanged();
    TGGraphicControl::Paint();
}

void TGLineShape::PrintOnReport(TBaseReport& report, double X, double Y) {
    const double ppi = ScreenPixelsPerInch();
    const int p = pen_->Width();
    // A negative width is in hundredths of an inch: a p-point line is p hundredths on paper
    // whatever the screen's resolution.
    report.SetPen(pen_->Color(), pen_->Style(), -p, pmCopy);
    const double X1 = X + Left() / ppi;
    const double Y1 = Y + (p / 2 + Top()) / ppi;
    const double X2 = X + (Left() + Width()) / ppi;
    const double Y2 = Y + (p / 2 + Top() + Height()) / ppi;
    // From where to where, in TLineStyle order: the top edge, the left edge, bottom-left to
    // top-right, top-left to bottom-right.
    struct Ends {
        double x1, y1, x2, y2;
    };
    const Ends ends[] = {{X1, Y1, X2, Y1}, {X1, Y1, X1, Y2}, {X1, Y2, X2, Y1}, {X1, Y1, X2, Y2}};
    const Ends& e = ends[lineStyle_];
    report.MoveTo(e.x1, e.y1);
    report.LineTo(e.x2, e.y2);
}
