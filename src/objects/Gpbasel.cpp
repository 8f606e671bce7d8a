// TGBaseLabel: setters, layout, rotation, painting, printing and the text object's menu.
#include "objects/Gpbasel.h"

#include "objects/Gf3d.h"
#include "report/RepBase.h"
#include "toolkit/AppFonts.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Numbers.h"

#include <QImage>
#include <QMenu>
#include <algorithm>

namespace {

// A displacement in the text's own frame, turned with the text.
TPoint Turned(TPoint p, int angle) {
    // Offsets are defined for upright text, with x to the right and y down. Turned to 90, a shadow
    // of {3, 0} becomes {0, -3}. Angles other than 90, 180 and 270 leave the offset as it is.
    switch (angle) {
    case 90:
        return {p.y, -p.x};
    case 180:
        return {-p.x, -p.y};
    case 270:
        return {-p.y, p.x};
    default:
        return p;
    }
}

// The corner of a rectangle at which text turned by the angle starts.
TPoint OriginCorner(const TRect& r, int angle) {
    // Text turned by 90 starts at the bottom left, by 180 at the bottom right, and by 270 at the
    // top right.
    switch (angle) {
    case 90:
        return {r.Left, r.Bottom};
    case 180:
        return {r.Right, r.Bottom};
    case 270:
        return {r.Right, r.Top};
    default:
        return {r.Left, r.Top};
    }
}

} // namespace

// The default is transparent, black 10-point Arial on a white back colour, caption "Text", 142 x
// 33 and upright. The layout is marked dirty so the first use measures it.
TGBaseLabel::TGBaseLabel(TComponentBase* owner) : TGGraphicControl(owner) {
    transparent_ = true;
    backColor_ = clWhite;
    Font().SetColor(clBlack);
    angle_ = 0;
    caption_ = QStringLiteral("Text");
    SetBounds(Left(), Top(), 142, 33);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetSize(10);
    LayoutDirty = true;
}

// The painting canvas is used when there is one; otherwise the work runs on a throwaway 1 x 1
// image.
template <typename F> void TGBaseLabel::WithCanvas(F fn) {
    if (TCanvas* painting = Canvas()) {
        fn(*painting);
        return;
    }
    // Fonts are sized in pixels, so a small image measures text as the screen does.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&device);
    fn(canvas);
}

// ---- Setters ----

void TGBaseLabel::SetAlignment(TAlignment value) {
    // This raises a change notification, so AlignmentClick, which notifies again, sends two.
    if (value == alignment_) return;
    alignment_ = value;
    LayoutDirty = true;
    update();
    NotifyChanged();
}

// Direction and depth give an offset in the text's own frame. Depth 3 down-left gives {-3, 3}, and
// sdNone gives no offset whatever the depth.
void TGBaseLabel::UpdateShadowOffset() {
    const int d = depthShadow_;
    switch (directionShadow_) {
    case sdNone:
        ShadowOffset = {0, 0};
        break;
    case sdRight:
        ShadowOffset = {d, 0};
        break;
    case sdLeft:
        ShadowOffset = {-d, 0};
        break;
    case sdDownRight:
        ShadowOffset = {d, d};
        break;
    case sdDownLeft:
        ShadowOffset = {-d, d};
        break;
    case sdDown:
        ShadowOffset = {0, d};
        break;
    }
    LayoutDirty = true;
    update();
}

// Highlights go up or sideways, so y is never positive: up-right at depth 2 gives {2, -2}.
void TGBaseLabel::UpdateHighlightOffset() {
    const int d = depthHighlight_;
    switch (directionHighlight_) {
    case hdNone:
        HighlightOffset = {0, 0};
        break;
    case hdright:
        HighlightOffset = {d, 0};
        break;
    case hdLeft:
        HighlightOffset = {-d, 0};
        break;
    case hdUpRight:
        HighlightOffset = {d, -d};
        break;
    case hdUpLeft:
        HighlightOffset = {-d, -d};
        break;
    case hdUp:
        HighlightOffset = {0, -d};
        break;
    }
    LayoutDirty = true;
    update();
}

// Each depth or direction setter returns early on an equal value; otherwise it recomputes the
// offset, which also dirties the layout and repaints.
void TGBaseLabel::SetDepthHighlight(int value) {
    if (value == depthHighlight_) return;
    depthHighlight_ = value;
    UpdateHighlightOffset();
}

void TGBaseLabel::SetDirectionHighlight(THighlightDirection value) {
    if (value == directionHighlight_) return;
    directionHighlight_ = value;
    UpdateHighlightOffset();
}

void TGBaseLabel::SetDepthShadow(int value) {
    if (value == depthShadow_) return;
    depthShadow_ = value;
    UpdateShadowOffset();
}

void TGBaseLabel::SetDirectionShadow(TShadowDirection value) {
    if (value == directionShadow_) return;
    directionShadow_ = value;
    UpdateShadowOffset();
}

void TGBaseLabel::SetcolorHighlight(TColor value) {
    if (value == colorHighlight_) return;
    colorHighlight_ = value;
    update();
}

void TGBaseLabel::SetcolorShadow(TColor value) {
    if (value == colorShadow_) return;
    colorShadow_ = value;
    update();
}

// Values other than 0, 90, 180 and 270 are ignored. A turned label is forced to left alignment
// through SetAlignment, which also notifies. Width and height swap when the box's shape does not
// suit the new direction: 142 x 33 turned to 90 becomes 33 x 142.
void TGBaseLabel::SetAngle(int value) {
    if (value != 0 && value != 90 && value != 180 && value != 270) return;
    if (value == angle_) return;
    const int oldWidth = Width();
    const int oldHeight = Height();
    angle_ = value;
    LayoutDirty = true;
    if (value != 0) SetAlignment(taLeftJustify);
    const bool upright = value == 0 || value == 180;
    if ((upright && Height() > Width()) || (!upright && Width() > Height())) {
        SetHeight(oldWidth);
        SetWidth(oldHeight);
    }
    update();
}

void TGBaseLabel::SetCaption(const QString& value) {
    if (value == caption_) return;
    caption_ = value;
    NotifyChanged();
    update();
}

void TGBaseLabel::SetFontObject(TFont* value) {
    if (value) Font().Assign(*value);
}

// Besides scheduling an update, a visible label is repainted at once.
void TGBaseLabel::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    NotifyChanged();
    update();
    if (isVisible()) repaint();
}

void TGBaseLabel::SetBackColor(TColor value) {
    if (value == backColor_) return;
    backColor_ = value;
    NotifyChanged();
    update();
}

// ---- Base overrides ----

void TGBaseLabel::BoundsChanged() {
    // The box never stays below 1 x 1 in either direction; FitBoxToText relies on this floor.
    TGGraphicControl::BoundsChanged();
    LayoutDirty = true;
    if (Width() < 1 || Height() < 1)
        SetBounds(Left(), Top(), std::max(1, Width()), std::max(1, Height()));
}

void TGBaseLabel::FontChangedNotification() {
    // Text metrics follow the font, so a new font always means a new layout.
    LayoutDirty = true;
    TGGraphicControl::FontChangedNotification();
}

void TGBaseLabel::ApplyFont(const TFont& font) {
    Font().Assign(font);
    LayoutDirty = true;
}

// The dialog works on a copy, so a cancelled dialog leaves the label's font untouched.
void TGBaseLabel::EditFont() {
    TFont chosen;
    chosen.Assign(Font());
    // Rotated text needs outline faces, as GDI only turns TrueType fonts.
    if (!Dialogs().ChooseFont(chosen, {.TrueTypeOnly = true})) return;
    Font().Assign(chosen);
    LayoutDirty = true;
}

// This value is the first check state of the Transparent menu entry.
void TGBaseLabel::Loaded() {
    TGGraphicControl::Loaded();
    transparentAtLoad_ = transparent_;
}

void TGBaseLabel::BuildMenu() {
    TGGraphicControl::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    connect(menu, &QMenu::aboutToShow, this, &TGBaseLabel::UpdateMenu);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Font")), &QAction::triggered, this,
            [this] { EditFont(); });
    connect(menu->addAction(QStringLiteral("3D Effects")), &QAction::triggered, this,
            &TGBaseLabel::Effects3DClick);
    QMenu* alignment = menu->addMenu(QStringLiteral("Alignment"));
    auto addAlignment = [this, alignment](const QString& caption, TAlignment value) {
        QAction* a = alignment->addAction(caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, value] { AlignmentClick(value); });
        return a;
    };
    LeftItem = addAlignment(QStringLiteral("Left"), taLeftJustify);
    CenterItem = addAlignment(QStringLiteral("Center"), taCenter);
    RightItem = addAlignment(QStringLiteral("Right"), taRightJustify);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Background Color")), &QAction::triggered, this,
            &TGBaseLabel::BackgroundColorClick);
    QAction* transparent = menu->addAction(QStringLiteral("Transparent"));
    transparent->setCheckable(true);
    // After this, TransparentClick and BackgroundColorClick keep the check mark in step.
    transparent->setChecked(transparentAtLoad_);
    connect(transparent, &QAction::triggered, this, &TGBaseLabel::TransparentClick);
    TransparentItem = transparent;
}

// Only the alignment checks are refreshed before each showing; the Transparent entry is updated by
// its own handlers.
void TGBaseLabel::UpdateMenu() {
    if (LeftItem) LeftItem->setChecked(alignment_ == taLeftJustify);
    if (RightItem) RightItem->setChecked(alignment_ == taRightJustify);
    if (CenterItem) CenterItem->setChecked(alignment_ == taCenter);
}

void TGBaseLabel::Effects3DClick() {
    TGFont3DEffects dialog(window());
    dialog.TargetLabel = this;
    // The dialog has already copied its values into the label when it closes with OK.
    if (Dialogs().ExecModal(dialog) == mrOk) NotifyChanged();
}

void TGBaseLabel::AlignmentClick(TAlignment value) {
    SetAlignment(value);
    NotifyChanged();
}

// Cancelling changes nothing. A chosen colour also turns transparency off so that the background
// shows.
void TGBaseLabel::BackgroundColorClick() {
    TColor color = backColor_;
    if (!Dialogs().ChooseColor(color)) return;
    SetBackColor(color);
    SetTransparent(false);
    if (TransparentItem) TransparentItem->setChecked(transparent_);
    update();
}

void TGBaseLabel::TransparentClick() {
    SetTransparent(!transparent_);
    if (TransparentItem) TransparentItem->setChecked(transparent_);
}

// ---- Fonts and layout ----

void TGBaseLabel::SelectZoomedFont(TCanvas& canvas) const {
    // The zoomed size is truncated: 10 points at zoom 1.5 gives 15, and at zoom 0.33 gives 3.
    TFont& f = canvas.Font();
    f.Assign(const_cast<TGBaseLabel*>(this)->Font());
    if (ZoomFactor != 1.0f) f.SetSize(num::Trunc(static_cast<long double>(f.Size()) * ZoomFactor));
}

// For example, 90 degrees becomes 900.
void TGBaseLabel::SelectAngleFont(TCanvas& canvas, int angle) {
    // Escapement in tenths of a degree; every other attribute of the font stays.
    canvas.Font().SetEscapement(angle * 10);
}

void TGBaseLabel::CalcLayout() {
    if (!LayoutDirty) return;
    WithCanvas([this](TCanvas& canvas) { CalcLayoutOn(canvas); });
}

// This is a snapshot of everything the measuring layout reads. PrintOnReport compares it to tell
// whether a stored layout still matches the label.
TGBaseLabel::TLayoutInputs TGBaseLabel::LayoutInputs() {
    TLayoutInputs in;
    const TFont& f = Font();
    in.Caption = caption_;
    in.FontName = f.Name();
    in.FontHeight = f.Height();
    in.FontPixelsPerInch = f.PixelsPerInch();
    in.FontEscapement = f.Escapement();
    in.ScreenPixelsPerInch = ScreenPixelsPerInch();
    in.FontsAdded = ApplicationFontsAdded();
    in.FontStyle = f.Style();
    in.FontPitch = f.Pitch();
    in.Zoom = ZoomFactor;
    in.Angle = angle_;
    in.Alignment = alignment_;
    in.Shadow = ShadowOffset;
    in.Highlight = HighlightOffset;
    in.Width = Width();
    in.Height = Height();
    return in;
}

// H is the full line height including both leadings, and W is the caption's width plus one blank.
// Margin leaves room on the left and at the top for copies with negative offsets: a shadow of {-3,
// 3} and a highlight of {0, -2} give a margin of {3, 2}. B is the band that holds all the copies:
// with H 20, it is 20 + 3 + 2 = 25.
void TGBaseLabel::CalcLayoutOn(TCanvas& canvas) {
    if (!LayoutDirty) return;
    // A layout made while painting is the painting canvas's, not the measuring one's.
    measuredLayout_.reset();
    SelectZoomedFont(canvas);
    if (angle_ != 0) SelectAngleFont(canvas, angle_);
    const TTextMetric tm = canvas.GetTextMetrics();
    const int H = tm.tmHeight + tm.tmInternalLeading + tm.tmExternalLeading;
    const int W = canvas.TextWidth(caption_ + QLatin1Char(' '));

    Margin.x = std::max({0, -ShadowOffset.x, -HighlightOffset.x});
    Margin.y = std::max({0, -ShadowOffset.y, -HighlightOffset.y});
    const int B = H + ShadowOffset.y - HighlightOffset.y;

    FitBoxToText(W, B);

    // Turned text runs its line height across x and its length along the box's height. Text at 90
    // is then moved to the bottom and text at 180 to the right.
    if (angle_ == 90 || angle_ == 270)
        MainRect = {Margin.y, Margin.x, Margin.y + H, Height() - Margin.y};
    else
        MainRect = {Margin.x, Margin.y, Width(), Margin.y + H};
    if (angle_ == 90)
        MainRect = MainRect.Translated(0, Height() - (MainRect.Bottom - MainRect.Top + 1) +
                                              HighlightOffset.x);
    else if (angle_ == 180)
        MainRect =
            MainRect.Translated(Width() - (MainRect.Right - MainRect.Left + 1) - ShadowOffset.y, 0);

    // Each copy's rectangle is the main rectangle moved by its offset turned into the text's
    // direction. Each origin is the corner where text at that angle starts.
    const TPoint shadow = Turned(ShadowOffset, angle_);
    const TPoint highlight = Turned(HighlightOffset, angle_);
    ShadowRect = MainRect.Translated(shadow.x, shadow.y);
    HighlightRect = MainRect.Translated(highlight.x, highlight.y);

    MainOrigin = OriginCorner(MainRect, angle_);
    ShadowOrigin = OriginCorner(ShadowRect, angle_);
    HighlightOrigin = OriginCorner(HighlightRect, angle_);

    // Only upright text honours alignment. Centred, with a 142-wide rectangle and W 60, x0 is 71 -
    // 30 = 41. The copies keep their offsets from x0.
    if (angle_ == 0) {
        int x0 = MainRect.Left;
        if (alignment_ == taRightJustify)
            x0 = MainRect.Right - W;
        else if (alignment_ == taCenter)
            x0 = (MainRect.Right - MainRect.Left) / 2 - W / 2;
        MainOrigin.x = x0;
        HighlightOrigin.x = x0 + HighlightOffset.x;
        ShadowOrigin.x = x0 + ShadowOffset.x;
    }

    // The escapement goes back to 0, so later users of the canvas get an upright font.
    if (angle_ != 0) SelectAngleFont(canvas, 0);
    LayoutDirty = false;
}

// For upright text with B 25, a height of 33 exceeds 1.2 x 25 = 30, so the height becomes 30. The
// width only shrinks at 180, and only when it is over twice the text width.
void TGBaseLabel::FitBoxToText(int W, int B) {
    // Never much larger than the text, at least one band across it. A font too large to measure
    // can measure nothing or less; the box then keeps to the 1 x 1 it never goes below, where
    // the layout would otherwise shrink it at every paint and the label's own rule grow it back.
    W = std::max(1, W);
    B = std::max(1, B);
    if (angle_ == 90 || angle_ == 270) {
        if (1.2L * W < Height()) SetHeight(num::Trunc(1.2L * W));
        if (Height() < 5) SetHeight(W);
        if (1.2L * B < Width()) SetWidth(num::Trunc(1.2L * B));
        if (Width() < B) SetWidth(B);
    } else {
        if (angle_ == 180 && 2 * W < Width()) SetWidth(2 * W);
        if (Width() <= 5) SetWidth(W);
        if (1.2L * B < Height()) SetHeight(num::Trunc(1.2L * B));
        if (Height() < B) SetHeight(B);
    }
}

// Only upright labels are resized. The box grows and never shrinks, to the largest copy's left or
// top plus the caption's width with five extra blanks, or its height.
void TGBaseLabel::AutoSizeToText() {
    if (angle_ != 0) return;
    const int L = std::max({MainRect.Left, ShadowRect.Left, HighlightRect.Left});
    const int T = std::max({MainRect.Top, ShadowRect.Top, HighlightRect.Top});
    WithCanvas([&](TCanvas& canvas) {
        SelectZoomedFont(canvas);
        const int wide = L + canvas.TextWidth(caption_ + QStringLiteral("     "));
        if (Width() < wide) SetWidth(wide);
        const int high = T + canvas.TextHeight(caption_);
        if (Height() < high) SetHeight(high);
    });
    LayoutDirty = true;
    update();
}

// ---- Drawing ----

void TGBaseLabel::Paint() {
    TCanvas& canvas = *Canvas();
    // A box under 5 pixels either way is laid out again, so FitBoxToText can grow it back to the
    // text.
    if (Width() < 5 || Height() < 5) LayoutDirty = true;
    CalcLayoutOn(canvas);
    if (!transparent_) {
        // With the pen cleared, the background is filled with no outline.
        canvas.Pen().SetStyle(psClear);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(backColor_);
        canvas.Rectangle(0, 0, Width(), Height());
    }
    SelectZoomedFont(canvas);
    if (angle_ != 0) SelectAngleFont(canvas, angle_);
    canvas.Brush().SetStyle(bsClear);
    // A copy without depth or direction lies under the text, where its anti-aliased edges
    // would tint the text's own: only copies that show are drawn, as on paper.
    if (ShadowShows()) {
        canvas.Font().SetColor(colorShadow_);
        canvas.TextRect(ShadowRect, ShadowOrigin.x, ShadowOrigin.y, caption_);
    }
    if (HighlightShows()) {
        canvas.Font().SetColor(colorHighlight_);
        canvas.TextRect(HighlightRect, HighlightOrigin.x, HighlightOrigin.y, caption_);
    }
    // The main text is drawn last, on top of its shadow and highlight.
    canvas.Font().SetColor(Font().Color());
    canvas.TextRect(MainRect, MainOrigin.x, MainOrigin.y, caption_);
    if (angle_ != 0) SelectAngleFont(canvas, 0);
    TGGraphicControl::Paint();
}

void TGBaseLabel::PrintOnReport(TBaseReport& report, double X, double Y) {
    // Laid out afresh on the measuring canvas, unless the last such layout was made from what
    // the label is now: that one is what a new layout would come to (it has fitted the box
    // already, so nothing in it would move).
    if (Canvas() || !measuredLayout_ || *measuredLayout_ != LayoutInputs()) {
        LayoutDirty = true;
        CalcLayout();
        // A snapshot is stored only for a layout made on the measuring canvas.
        if (!Canvas()) measuredLayout_ = LayoutInputs();
    }
    // When the stored layout is reused, a dirty flag raised since then is cleared, as the snapshot
    // shows nothing moved.
    LayoutDirty = false;
    const double ppi = ScreenPixelsPerInch();
    // These turn a pixel position inside the label into page inches.
    auto inchX = [&](int p) { return X + (Left() + p) / ppi; };
    auto inchY = [&](int p) { return Y + (Top() + p) / ppi; };

    if (!transparent_) {
        report.SetPen(backColor_, psClear, 0, pmCopy);
        report.SetBrush(backColor_, bsSolid, nullptr);
        report.Rectangle(inchX(0), inchY(0), inchX(Width() - 1), inchY(Height() - 1));
    }
    // The report font takes the label's own size, not the zoomed one.
    report.SetFont(Font().Name(), Font().Size());
    report.SetFontBold(Font().Style().testFlag(fsBold));
    report.SetFontItalic(Font().Style().testFlag(fsItalic));
    report.SetFontRotation(angle_);
    // A clear brush prints the text with no fill behind it.
    report.SetBrush(clWhite, bsClear, nullptr);

    // Each copy's clip rectangle reaches 0.03 inch further left and up than on screen, so
    // printer fonts that overhang their cell are not cut.
    auto printCopy = [&](TColor color, const TRect& r, const TPoint& origin) {
        report.SetFontColor(color);
        const TRect device = report.CreateRect(inchX(r.Left) - 0.03, inchY(r.Top) - 0.03,
                                               inchX(r.Right), inchY(r.Bottom));
        report.TextRect(device, inchX(origin.x), inchY(origin.y), caption_);
    };
    // The copies print in the same order as on screen, with the main text last.
    if (ShadowShows()) printCopy(colorShadow_, ShadowRect, ShadowOrigin);
    if (HighlightShows()) printCopy(colorHighlight_, HighlightRect, HighlightOrigin);
    printCopy(Font().Color(), MainRect, MainOrigin);
    // The rotation goes back to 0 so the next object prints upright.
    report.SetFontRotation(0);
}
