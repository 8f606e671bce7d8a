// TColorDrop: a drop-down list of eighteen named colours, each with a swatch.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Colors.h"
#include "toolkit/Components.h"
#include "toolkit/GdiObjects.h"
#include "toolkit/Types.h"

#include <QComboBox>
#include <memory>

class TColorDrop : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(TColor SelectedColor READ SelectedColor WRITE SetSelectedColor)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_CLASSINFO("default:Color", "-2147483643")
    Q_CLASSINFO("default:DropDownCount", "8")

public:
    struct TNamedColor {
        const char* Name;
        TColor Color;
    };
    static constexpr int ColorCount = 18;
    // The fixed table, in list order; "Light Gray" and "Dark Gray" repeat "Silver" and "Gray".
    static const TNamedColor Colors[ColorCount];

    explicit TColorDrop(QWidget* parent = nullptr);
    ~TColorDrop() override;

    // The colour last picked or set. Setting selects the first entry of exactly that colour; a
    // colour the table does not hold changes nothing.
    TColor SelectedColor() const { return selectedColor_; }
    void SetSelectedColor(TColor value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }
    TFont& Font() { return *font_; }

    // Height of every list item and of the edit part: the character height plus 4.
    int ItemHeight() const { return 4 - font_->Height(); }

    // Whether the control's window (and so its list) exists yet; it is made when first shown.
    bool HandleAllocated() const { return handleAllocated_; }
    void HandleNeeded();

    // Raised after the user picks an item; SelectedColor already holds its colour.
    TNotifyEvent OnChange;

    // Draws item i into R: background, name, swatch.
    void DrawItem(TCanvas& canvas, int index, const TRect& R, bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Fills the list and selects SelectedColor once the window exists.
    virtual void CreateWnd();
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SelectionChanged(int index);
    void FontChanged();

    TColor selectedColor_ = 0;
    TColor color_ = clWindow;
    std::unique_ptr<TFont> font_;
    bool handleAllocated_ = false;
};
