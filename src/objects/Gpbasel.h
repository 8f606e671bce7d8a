// TGBaseLabel: one line of text with rotation, alignment, background and a 3-D shadow/highlight.
#pragma once

#include "design/GGraphc.h"
#include "toolkit/Alignment.h"

#include <QAction>
#include <optional>

class TGBaseLabel : public TGGraphicControl {
    Q_OBJECT
    Q_PROPERTY(TkText::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int DepthHighlight READ DepthHighlight WRITE SetDepthHighlight)
    Q_PROPERTY(int DepthShadow READ DepthShadow WRITE SetDepthShadow)
    Q_PROPERTY(
        THighlightDirection DirectionHighlight READ DirectionHighlight WRITE SetDirectionHighlight)
    Q_PROPERTY(TShadowDirection DirectionShadow READ DirectionShadow WRITE SetDirectionShadow)
    Q_PROPERTY(TColor colorHighlight READ colorHighlight WRITE SetcolorHighlight)
    Q_PROPERTY(TColor colorShadow READ colorShadow WRITE SetcolorShadow)
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TFont* Font READ FontObject WRITE SetFontObject)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_CLASSINFO("default:DepthHighlight", "0")
    Q_CLASSINFO("default:DepthShadow", "0")
    Q_CLASSINFO("default:DirectionHighlight", "hdUpLeft")
    Q_CLASSINFO("default:DirectionShadow", "sdDownRight")
    Q_CLASSINFO("default:colorHighlight", "16776960")
    Q_CLASSINFO("default:colorShadow", "8421504")
    Q_CLASSINFO("default:Angle", "0")

public:
    enum THighlightDirection { hdNone, hdright, hdLeft, hdUpRight, hdUpLeft, hdUp };
    Q_ENUM(THighlightDirection)
    enum TShadowDirection { sdNone, sdRight, sdLeft, sdDownRight, sdDownLeft, sdDown };
    Q_ENUM(TShadowDirection)

    explicit TGBaseLabel(TComponentBase* owner = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    int DepthHighlight() const { return depthHighlight_; }
    void SetDepthHighlight(int value);
    int DepthShadow() const { return depthShadow_; }
    void SetDepthShadow(int value);
    THighlightDirection DirectionHighlight() const { return directionHighlight_; }
    void SetDirectionHighlight(THighlightDirection value);
    TShadowDirection DirectionShadow() const { return directionShadow_; }
    void SetDirectionShadow(TShadowDirection value);
    TColor colorHighlight() const { return colorHighlight_; }
    void SetcolorHighlight(TColor value);
    TColor colorShadow() const { return colorShadow_; }
    void SetcolorShadow(TColor value);
    int Angle() const { return angle_; }
    // Only the four right angles are taken; turning a quarter swaps the box.
    void SetAngle(int value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    TFont* FontObject() { return &Font(); }
    void SetFontObject(TFont* value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor value);

    // The cached layout, in control pixels.
    bool LayoutDirty = true;
    TPoint ShadowOffset;
    TPoint HighlightOffset;
    TPoint Margin;
    TRect MainRect, ShadowRect, HighlightRect;
    TPoint MainOrigin, ShadowOrigin, HighlightOrigin;

    // Menu entries kept for their check marks.
    TMenuPart<QAction> LeftItem{this};
    TMenuPart<QAction> CenterItem{this};
    TMenuPart<QAction> RightItem{this};
    TMenuPart<QAction> TransparentItem{this};

    // Recomputes the layout when it is stale; may shrink or grow the box to fit the text.
    void CalcLayout();
    // Grows the box to hold the text (never shrinks it); only at angle 0.
    void AutoSizeToText();
    // Puts the label's font on the canvas, scaled by the zoom.
    void SelectZoomedFont(TCanvas& canvas) const;
    // Turns the canvas font to an angle in degrees (0 puts it back upright).
    static void SelectAngleFont(TCanvas& canvas, int angle);

    // The "Font" command.
    virtual void EditFont();

    void Loaded() override;
    void BoundsChanged() override;
    void UpdateMenu() override;
    void ApplyFont(const TFont& font) override;
    void PrintOnReport(TBaseReport& report, double X, double Y) override;

protected:
    void BuildMenu() override;
    void Paint() override;
    void FontChangedNotification() override;
    // Runs fn with the canvas being painted, or with a measuring canvas outside painting.
    template <typename F> void WithCanvas(F fn);
    // The layout fits the box around text W pixels wide (a blank included) and B high (one
    // band, with the 3D copies).
    virtual void FitBoxToText(int W, int B);

private:
    void CalcLayoutOn(TCanvas& canvas);
    void UpdateShadowOffset();
    void UpdateHighlightOffset();
    // A copy shows when it has a depth and a direction; otherwise it is not drawn at all.
    bool ShadowShows() const { return depthShadow_ > 0 && directionShadow_ != sdNone; }
    bool HighlightShows() const { return depthHighlight_ > 0 && directionHighlight_ != hdNone; }
    void Effects3DClick();
    void AlignmentClick(TAlignment value);
    void BackgroundColorClick();
    void TransparentClick();

    TAlignment alignment_ = taLeftJustify;
    int depthHighlight_ = 0;
    int depthShadow_ = 0;
    THighlightDirection directionHighlight_ = hdUpLeft;
    TShadowDirection directionShadow_ = sdDownRight;
    TColor colorHighlight_ = clAqua;
    TColor colorShadow_ = clGray;
    int angle_ = 0;
    QString caption_;
    bool transparent_ = true;
    TColor backColor_ = clWhite;
    bool transparentAtLoad_ = true; // what the menu's Transparent entry shows when built

    // Everything the layout is computed from, as it stood after the last layout made outside
    // painting (on the measuring canvas). Printing a sheet lays each label out for each of
    // the ten cards; while nothing changed, the layout already made is the one it would make.
    struct TLayoutInputs {
        QString Caption, FontName;
        int FontHeight = 0, FontPixelsPerInch = 0, FontEscapement = 0, ScreenPixelsPerInch = 0;
        int FontsAdded = 0;
        TFontStyles FontStyle;
        TFontPitch FontPitch = fpDefault;
        float Zoom = 1.0f;
        int Angle = 0;
        TAlignment Alignment = taLeftJustify;
        TPoint Shadow, Highlight;
        int Width = 0, Height = 0;
        friend bool operator==(const TLayoutInputs&, const TLayoutInputs&) = default;
    };
    TLayoutInputs LayoutInputs();
    std::optional<TLayoutInputs> measuredLayout_;
};
