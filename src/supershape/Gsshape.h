// TSuperShape: the multi-purpose shape: ten figures with a shadow, a surface and an outline.
#pragma once

#include "design/GGraphc.h"
#include "toolkit/Pictures.h"

#include <QVector>
#include <array>

class TBaseReport;
class TGBasePanel;

class TSuperShape : public TGGraphicControl {
    Q_OBJECT
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(TFillDirection FillDirection READ FillDirection WRITE SetFillDirection)
    Q_PROPERTY(TColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(TColor GradientToColor READ GradientToColor WRITE SetGradientToColor)
    Q_PROPERTY(int InVectorPercent READ InVectorPercent WRITE SetInVectorPercent)
    Q_PROPERTY(TColor OutlineColor READ OutlineColor WRITE SetOutlineColor)
    Q_PROPERTY(Tk::TPenStyle OutlineStyle READ OutlineStyle WRITE SetOutlineStyle)
    Q_PROPERTY(int OutlineWidth READ OutlineWidth WRITE SetOutlineWidth)
    Q_PROPERTY(Tk::TBrushStyle Pattern READ Pattern WRITE SetPattern)
    Q_PROPERTY(int RoundPerc READ RoundPerc WRITE SetRoundPerc)
    Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowDepth READ ShadowDepth WRITE SetShadowDepth)
    Q_PROPERTY(TShadowOrient ShadowOrient READ ShadowOrient WRITE SetShadowOrient)
    Q_PROPERTY(TGPShapeType Shape READ Shape WRITE SetShape)
    Q_PROPERTY(int StartingAngle READ StartingAngle WRITE SetStartingAngle)
    Q_PROPERTY(TSurfaceType SurfaceType READ SurfaceType WRITE SetSurfaceType)
    Q_PROPERTY(int Vectors READ Vectors WRITE SetVectors)
    Q_PROPERTY(QString LastBitmapFileNameandPath READ LastBitmapFileNameandPath WRITE
                   SetLastBitmapFileNameandPath)
    Q_CLASSINFO("default:Shape", "gstRectangle")

public:
    enum TGPShapeType {
        gstRectangle,
        gstRoundRect,
        gstEllipse,
        gstDiamond,
        gstStar,
        gstTriangleLeft,
        gstTriangleRight,
        gstTriangleUp,
        gstTriangleDown,
        gstPolyGon
    };
    Q_ENUM(TGPShapeType)
    enum TShadowOrient { soNone, soLowerRight, soUpperRight, soUpperLeft, soLowerLeft };
    Q_ENUM(TShadowOrient)
    enum TSurfaceType { stBrushTransparent, stBrushPattern, stBrushImage, stGradientFill };
    Q_ENUM(TSurfaceType)
    enum TFillDirection { gdUp, gdDown, gdLeft, gdRight };
    Q_ENUM(TFillDirection)

    // The star generator fills Vectors + 1 points of this buffer, so Vectors stops at 60.
    static constexpr int StarBufferSize = 61;

    explicit TSuperShape(TComponentBase* owner = nullptr);
    ~TSuperShape() override;

    // ---- Published properties ----
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor value);
    TFillDirection FillDirection() const { return fillDirection_; }
    void SetFillDirection(TFillDirection value);
    TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor value);
    TColor GradientToColor() const { return gradientToColor_; }
    void SetGradientToColor(TColor value);
    // The texture; empty (0 x 0) unless the surface is a texture.
    const TBitmap& Image() const { return image_; }
    // Takes a copy of the bitmap; none empties the texture.
    void SetImage(const TBitmap* bitmap);
    int InVectorPercent() const { return inVectorPercent_; }
    void SetInVectorPercent(int value);
    TColor OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(TColor value);
    TPenStyle OutlineStyle() const { return outlineStyle_; }
    void SetOutlineStyle(TPenStyle value);
    int OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(int value);
    TBrushStyle Pattern() const { return pattern_; }
    void SetPattern(TBrushStyle value);
    int RoundPerc() const { return roundPerc_; }
    void SetRoundPerc(int value);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor value);
    int ShadowDepth() const { return shadowDepth_; }
    void SetShadowDepth(int value);
    TShadowOrient ShadowOrient() const { return shadowOrient_; }
    void SetShadowOrient(TShadowOrient value);
    TGPShapeType Shape() const { return shape_; }
    void SetShape(TGPShapeType value);
    int StartingAngle() const { return startingAngle_; }
    void SetStartingAngle(int value);
    TSurfaceType SurfaceType() const { return surfaceType_; }
    void SetSurfaceType(TSurfaceType value);
    int Vectors() const { return vectors_; }
    void SetVectors(int value);
    QString LastBitmapFileNameandPath() const { return lastBitmapFile_; }
    void SetLastBitmapFileNameandPath(const QString& value) { lastBitmapFile_ = value; }

    // ---- Geometry (pixels relative to the object's top-left corner) ----
    // The rectangle the figure occupies and that of its shadow copy, as CalcShapeRects left them.
    TRect BodyRect;
    TRect ShadowRect;
    void CalcShapeRects();
    // The star and polygon vertices that MakeStarPoints computed (Vectors + 1 of them).
    std::array<QPoint, StarBufferSize> StarPoints{};
    void MakeStarPoints(const TRect& r, int extraX, int extraY);
    // The corner ellipse of the rounded rectangle, c x c pixels.
    int CornerSize() const;
    // The vertices of a diamond, triangle, star or polygon drawn on BodyRect (or ShadowRect),
    // moved by (extraX, extraY); empty for the other figures. Needs CalcShapeRects first.
    QVector<QPoint> FigureVertices(bool shadow, int extraX = 0, int extraY = 0);

    // ---- Work bitmaps (not stored) ----
    // The solid surface, filled with BackColor, and the 256 bands of the gradient.
    const TBitmap& SolidBitmap() const { return solid_; }
    const TBitmap& GradientBitmap() const { return gradient_; }
    void BuildSolidBitmap();
    void BuildGradientBitmap();
    // The colour of gradient band i (0..255) for the current colours and direction.
    TColor GradientBandColor(int band) const;

    void Loaded() override;
    void PrintOnReport(TBaseReport& report, double X, double Y) override;
    void DefineProperties(TFiler& filer) override;
    const char* DefinedPropertiesBefore() const override { return "InVectorPercent"; }
    // The "Properties" command: the properties dialog on a copy, copied back on OK.
    void PropertiesClick();

    // The menu's "Properties" entry.
    TMenuPart<QAction> PropertiesItem{this};

protected:
    void BuildMenu() override;
    void Paint() override;
    // A bounds change only rebuilds the gradient; Paint reports the bounds instead.
    void WindowPosChanged() override;

private:
    // True while the object stream fills the properties: the setters' interactive side
    // effects and refusals would otherwise change what the card file holds.
    bool Reading() const { return HasState(csReading | csLoading); }
    void Repaint() { update(); }
    // The bitmap the surface is tiled with, or nullptr when it draws no surface.
    const TBitmap* SurfaceBitmap();
    void PaintFigure(TCanvas& canvas, bool shadow);
    void PaintSurface(TCanvas& canvas);
    // Printing, with the scale and origins of the one PrintOnReport that runs.
    struct TPrintState {
        TBaseReport* Report = nullptr;
        double ScaleX = 1.0, ScaleY = 1.0;
        int StripX = 0, StripY = 0;   // unprintable strip, device pixels
        int OriginX = 0, OriginY = 0; // card origin, device pixels
        double CardX = 0.0, CardY = 0.0;
    };
    void PrintFigure(const TPrintState& ps, bool shadow);
    void PushFigureClip(const TPrintState& ps);
    QVector<QPoint> DeviceVertices(const TPrintState& ps, bool shadow);
    void TileOnReport(const TPrintState& ps, const TBitmap& bitmap, const TRect& device);
    void GradientOnReport(const TPrintState& ps, const TRect& device);
    bool PanelPreviewing() const;

    TColor backColor_ = clWhite;
    TFillDirection fillDirection_ = gdUp;
    TColor foreColor_ = clBlack;
    TColor gradientToColor_ = clBlack;
    TBitmap image_;
    int inVectorPercent_ = 50;
    TColor outlineColor_ = clBlack;
    TPenStyle outlineStyle_ = psSolid;
    int outlineWidth_ = 1;
    TBrushStyle pattern_ = bsClear;
    int roundPerc_ = 25;
    TColor shadowColor_ = clBlack;
    int shadowDepth_ = 5;
    TShadowOrient shadowOrient_ = soNone;
    TGPShapeType shape_ = gstRectangle;
    int startingAngle_ = 90;
    TSurfaceType surfaceType_ = stBrushTransparent;
    int vectors_ = 10;
    QString lastBitmapFile_;

    TBitmap solid_;
    TBitmap gradient_;
};

// Copies every property the properties dialog edits, in its fixed order, through the setters.
void CopySuperShapeProperties(const TSuperShape& from, TSuperShape& to);

// Registers TSuperShape with the class registry, so card files and the SuperShape tool can
// create it by name. Runs by itself when this unit is part of the program; a program that links
// the library as an archive must refer to it (call it, or link with -u) to bring the unit in.
void RegisterSuperShapes();
