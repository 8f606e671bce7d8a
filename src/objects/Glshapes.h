// TGLabelShapes: the rectangle, rounded rectangle and ellipse design object.
#pragma once

#include "design/GGraphc.h"

#include <QAction>
#include <QList>

class TGLabelShapes : public TGGraphicControl {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TBrush* Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(TPen* Pen READ Pen WRITE SetPen)
    Q_PROPERTY(int RoundPerc READ RoundPerc WRITE SetRoundPerc)
    Q_PROPERTY(TShapeType Shape READ Shape WRITE SetShape)
    Q_CLASSINFO("default:RoundPerc", "25")
    Q_CLASSINFO("default:Shape", "stRectangle")

public:
    // The square and circle kinds draw exactly like their rectangle and ellipse twins.
    enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    Q_ENUM(TShapeType)

    explicit TGLabelShapes(TComponentBase* owner = nullptr);
    ~TGLabelShapes() override;

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    TBrush* Brush() const { return brush_; }
    void SetBrush(TBrush* value);
    TPen* Pen() const { return pen_; }
    void SetPen(TPen* value);
    int RoundPerc() const { return roundPerc_; }
    void SetRoundPerc(int value);
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType value);

    bool IsRounded() const { return shape_ == stRoundRect || shape_ == stRoundSquare; }
    // The pen width drawn on screen at the current zoom.
    int ZoomedPenWidth() const;

    void Loaded() override;
    void UpdateMenu() override;
    void PrintOnReport(TBaseReport& report, double X, double Y) override;

    // Menu entries kept for their check marks.
    TMenuPart<QAction> TransparentItem{this};
    QList<QAction*> ThicknessItems;

protected:
    void BuildMenu() override;
    void Paint() override;

private:
    void BackgroundColorClick();
    void LineColorClick();
    void ThicknessClick(int width);
    void RoundingClick(int percent);

    bool transparent_ = false;
    TBrush* brush_;
    TPen* pen_;
    int roundPerc_ = 25;
    TShapeType shape_ = stRectangle;
    // Only shapes that are rounded when they are loaded get the rounding entries.
    bool roundedAtLoad_ = false;
};
