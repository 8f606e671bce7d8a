// TGLineShape: the straight line design object (along the top, the left side or a diagonal).
#pragma once

#include "design/GGraphc.h"

#include <QAction>
#include <QList>

class TGLineShape : public TGGraphicControl {
    Q_OBJECT
    Q_PROPERTY(TLineStyle LineStyle READ LineStyle WRITE SetLineStyle)
    Q_PROPERTY(TPen* Pen READ Pen WRITE SetPen)
    Q_CLASSINFO("default:LineStyle", "stHorizontal")

public:
    // Which line of the box is drawn: the top edge, the left edge, bottom-left to top-right,
    // top-left to bottom-right.
    enum TLineStyle { stHorizontal, stVertical, stAngleSlopingUp, stAngleSlopingDown };
    Q_ENUM(TLineStyle)

    explicit TGLineShape(TComponentBase* owner = nullptr);
    ~TGLineShape() override;

    TLineStyle LineStyle() const { return lineStyle_; }
    void SetLineStyle(TLineStyle value);
    TPen* Pen() const { return pen_; }
    void SetPen(TPen* value);

    // The pen width drawn on screen at the current zoom.
    int ZoomedPenWidth() const;

    void UpdateMenu() override;
    void PrintOnReport(TBaseReport& report, double X, double Y) override;

    // Menu entries kept for their check marks: the four styles in TLineStyle order, and the
    // thicknesses 1 to 10.
    QList<QAction*> StyleItems;
    QList<QAction*> ThicknessItems;

protected:
    void BuildMenu() override;
    void Paint() override;

private:
    void StyleClick(TLineStyle style);
    void ColorClick();
    void ThicknessClick(int width);
    void StretchToEdgesClick();

    TLineStyle lineStyle_ = stHorizontal;
    TPen* pen_;
};
