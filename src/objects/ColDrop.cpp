// TColorDrop: the colour table, selection by colour and the owner-drawn items.
#include "objects/ColDrop.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

// The colour values are stored with red in the low byte: Red is 0x0000FF and Blue is 0xFF0000. The
// list items are added in this order, so a list index is also an index into this table.
const TColorDrop::TNamedColor TColorDrop::Colors[TColorDrop::ColorCount] = {
    {"Black", 0x000000},     {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},      {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},    {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},      {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"Light Gray", 0xC0C0C0},
    {"Dark Gray", 0x808080}, {"White", 0xFFFFFF},
};

namespace {

// Draws the list's items through the control's own item drawing, at its fixed item height.
class TColorDropDelegate : public QStyledItemDelegate {
public:
    // The delegate's parent is the control, so the delegate is freed with it and drop_ stays valid
    // for as long as the delegate draws.
    explicit TColorDropDelegate(TColorDrop* drop) : QStyledItemDelegate(drop), drop_(drop) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The painter is wrapped in a TCanvas and the control's font is copied in, so list items
        // and the edit part are drawn the same way.
        TCanvas canvas(painter);
        canvas.Font().Assign(drop_->Font());
        // The item's box comes from option.rect, and the selected state picks the highlight
        // colours in DrawItem.
        drop_->DrawItem(canvas, index.row(), TRect::FromQRect(option.rect),
                        option.state.testFlag(QStyle::State_Selected));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Every row gets the same height, ItemHeight; only the width comes from the view.
        return {option.rect.width(), drop_->ItemHeight()};
    }

private:
    TColorDrop* drop_;
};

} // namespace

TColorDrop::TColorDrop(QWidget* parent) : QComboBox(parent), font_(std::make_unique<TFont>()) {
    setEditable(false);
    // With this delegate, the list draws its items through DrawItem instead of as plain text.
    setItemDelegate(new TColorDropDelegate(this));
    setMaxVisibleItems(8);
    selectedColor_ = 0;
    font_->OnChange = [this](TGraphicsObject*) { FontChanged(); };
    // activated is emitted only when the user picks an item, not on setCurrentIndex, so
    // SetSelectedColor and CreateWnd never raise OnChange.
    connect(this, &QComboBox::activated, this, &TColorDrop::SelectionChanged);
}

TColorDrop::~TColorDrop() {
    // Drops the callback before font_ is destroyed, so nothing reaches FontChanged while the
    // control is being torn down.
    font_->OnChange = nullptr;
}

// Linear search through the table; an unknown colour returns with both the list and selectedColor_
// untouched. Before the window exists, only selectedColor_ is stored, and CreateWnd applies it
// later.
void TColorDrop::SetSelectedColor(TColor value) {
    for (int i = 0; i < ColorCount; ++i) {
        if (Colors[i].Color != value) continue;
        if (handleAllocated_) setCurrentIndex(i);
        selectedColor_ = Colors[i].Color;
        return;
    }
}

void TColorDrop::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    update();
}

void TColorDrop::HandleNeeded() {
    if (!handleAllocated_) CreateWnd();
}

void TColorDrop::CreateWnd() {
    // Set before the list is filled, so the SetSelectedColor call at the end selects the item
    // instead of only storing the colour.
    handleAllocated_ = true;
    clear();
    for (const TNamedColor& c : Colors)
        addItem(QString::fromLatin1(c.Name), c.Color);
    FontChanged();
    // Clears the selection first. With the initial selectedColor_ of 0, the next line then selects
    // Black at index 0.
    setCurrentIndex(-1);
    SetSelectedColor(selectedColor_);
}

void TColorDrop::showEvent(QShowEvent* event) {
    // The list is filled only on first show, through HandleNeeded, which does nothing once
    // handleAllocated_ is set.
    HandleNeeded();
    QComboBox::showEvent(event);
}

void TColorDrop::FontChanged() {
    // The items and the edit part take the new height.
    updateGeometry();
    if (QAbstractItemView* list = view()) list->doItemsLayout();
    update();
}

void TColorDrop::SelectionChanged(int index) {
    // The range check keeps an index of -1 from reading outside the table. For example, index 15
    // gives 0xC0C0C0.
    if (index >= 0 && index < ColorCount) selectedColor_ = Colors[index].Color;
    if (OnChange) OnChange(this);
}

QSize TColorDrop::sizeHint() const {
    QSize s = QComboBox::sizeHint();
    // Example: a font Height of -13 gives ItemHeight 17, so the control asks to be 23 tall.
    s.setHeight(ItemHeight() + 6);
    return s;
}

QSize TColorDrop::minimumSizeHint() const {
    QSize s = QComboBox::minimumSizeHint();
    s.setHeight(ItemHeight() + 6);
    return s;
}

void TColorDrop::DrawItem(TCanvas& canvas, int index, const TRect& R, bool selected) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(selected ? clHighlight : color_);
    canvas.FillRect(R);
    // The background is filled even for index -1, so an edit part with no selection shows plain
    // background.
    if (index < 0 || index >= ColorCount) return;
    const int h = R.Bottom - R.Top;
    canvas.Font().SetColor(selected ? clHighlightText : font_->Color());
    // The swatch outline uses the font colour even when the item is selected.
    canvas.Pen().SetColor(font_->Color());
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.SetBkMode(bkTransparentMode);
    // h is the item height and sets the swatch size. With Left 0 and an item 17 tall, the swatch
    // spans x 4 to 17 and the name starts at x 21.
    canvas.TextOut(R.Left + h + 4, R.Top, QString::fromLatin1(Colors[index].Name));
    canvas.Brush().SetColor(Colors[index].Color);
    canvas.Rectangle(R.Left + 4, R.Top + 2, R.Left + h, R.Bottom - 2);
    canvas.SetBkColor(color_);
}

void TColorDrop::paintEvent(QPaintEvent*) {
    // The frame and arrow come from the style; the edit part shows the selected item drawn
    // like a list item.
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style draws only the frame and arrow, leaving the edit part
    // to DrawItem.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect edit =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // Centres one item height in the edit field: an edit field 21 tall with ItemHeight 17 starts
    // the item 2 pixels down.
    const int top = edit.top() + (edit.height() - ItemHeight()) / 2;
    edit.setTop(top);
    edit.setHeight(ItemHeight());
    TCanvas canvas(&painter);
    canvas.Font().Assign(*font_);
    // The focus state is passed as the selected flag, so a focused control shows its current item
    // highlighted.
    DrawItem(canvas, currentIndex(), TRect::FromQRect(edit), hasFocus());
}
