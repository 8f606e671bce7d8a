// TGetSymbol: the symbol grid, its font button and the dialog's buttons.
#include "objects/Ggetsym.h"

#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/SymbolFonts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Draws one character of the grid in the grid's font, centred in its cell.
class TSymbolDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's Qt parent and frees it. list_ is kept so paint can read the
    // grid's current font and cell size.
    TSymbolDelegate(TSymbolList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette& pal = option.palette;
        // The background comes first: the highlight colour for the selected cell and the base
        // colour otherwise.
        painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        // The run is measured anew on every paint, against the painter's device, so a font change
        // takes effect without any cache to refresh.
        const TTextRun run(list_->Font().ToQFont(), index.data(Qt::DisplayRole).toString(),
                           painter->device());
        painter->save();
        // The clip stops a glyph larger than its cell from drawing over its neighbours.
        painter->setClipRect(option.rect);
        painter->setPen(selected ? pal.highlightedText().color() : ToQColor(list_->Font().Color()));
        const QRect r = option.rect;
        // Centring example: in a 40-pixel-wide cell, a 20-pixel run starts at left + 10.
        // Vertically, the run's height is centred and its ascent is added, which gives the
        // baseline point.
        run.Draw(*painter, QPointF(r.left() + (r.width() - run.Width()) / 2,
                                   r.top() + (r.height() - run.Height()) / 2 + run.Ascent()));
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            painter->setPen(QPen(pal.text().color(), 1, Qt::DotLine));
            // The dotted focus frame is shrunk by one pixel, so its right and bottom edges stay
            // inside the cell.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every cell reports the grid size, which matches setUniformItemSizes.
        return list_->gridSize();
    }

private:
    TSymbolList* list_;
};

} // namespace

TSymbolList::TSymbolList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("SymbolList"));
    setViewMode(QListView::ListMode);
    // Left-to-right flow with wrapping turns the list into rows of cells. Adjust lays the cells
    // out again when the list is resized.
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Because the vertical bar is always shown, the viewport width does not change when the bar
    // would appear, so column widths stay put.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setItemDelegate(new TSymbolDelegate(this));
    font_.SetName(QStringLiteral("Wingdings"));
    font_.SetColor(clBlack);
    font_.SetHeight(-27);
    // Any change to the grid font repaints the viewport, so FontbuttonClick's edits show at once.
    connect(&font_, &TFont::Changed, viewport(), qOverload<>(&QWidget::update));
    // The list holds 224 items, codes 32 to 255, so row index = code - 32.
    for (int code = 32; code <= 255; ++code)
        addItem(QString(SymbolFonts::CharOf(code)));
    UpdateGrid();
}

void TSymbolList::SetColumns(int count) {
    // Clamped to at least 1, so UpdateGrid never divides by zero.
    columns_ = std::max(1, count);
    UpdateGrid();
}

void TSymbolList::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    // Cell width depends on the viewport width, so it is recomputed on every resize.
    UpdateGrid();
}

void TSymbolList::UpdateGrid() {
    // A row wraps before a cell that would touch the right edge, so leave it one pixel.
    const int width = std::max(1, (viewport()->width() - 1) / columns_);
    // Example: a viewport 400 wide with 10 columns gives (400 - 1) / 10 = 39 pixels per cell, and
    // 10 cells take 390 pixels.
    setGridSize(QSize(width, ItemHeight));
}

TGetSymbol::TGetSymbol(QWidget* mainWindow) : QDialog(mainWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("GetSymbol"));
    setWindowTitle(QStringLiteral("Symbol Selector"));
    Label1 = new QLabel(QStringLiteral("&Font"), this);
    Fontbutton = new QPushButton(this);
    Fontbutton->setObjectName(QStringLiteral("Fontbutton"));
    Fontbutton->setWhatsThis(QStringLiteral("Choose the font whose characters the grid shows."));
    Label1->setBuddy(Fontbutton);
    SymbolList = new TSymbolList(this);
    SymbolList->setWhatsThis(QStringLiteral("Click the character to place on the card."));
    SelectedChar = new QLabel(this);
    SelectedChar->setObjectName(QStringLiteral("SelectedChar"));
    SelectedChar->hide();
    // selectedFont_ is separate from the grid font: it is the font the font dialog edits and the
    // one callers read through SelectedFont.
    selectedFont_.SetName(QStringLiteral("Wingdings"));
    selectedFont_.SetStyle(fsBold);
    selectedFont_.SetHeight(-24);
    OKButton = new QPushButton(QStringLiteral("Ok"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setWhatsThis(QStringLiteral("Places the chosen character."));
    Cancelbutton = new QPushButton(QStringLiteral("Cancel"), this);
    Cancelbutton->setObjectName(QStringLiteral("Cancelbutton"));
    Cancelbutton->setWhatsThis(QStringLiteral("Closes the selector and changes nothing."));
    Helpbutton = new QPushButton(QStringLiteral("Help"), this);
    Helpbutton->setObjectName(QStringLiteral("Helpbutton"));
    Helpbutton->setWhatsThis(QStringLiteral("Opens the help page of the symbol selector."));
    MouseHelpButton = new QToolButton(this);
    MouseHelpButton->setObjectName(QStringLiteral("MouseHelpButton"));
    MouseHelpButton->setText(QStringLiteral("?"));
    MouseHelpButton->setWhatsThis(
        QStringLiteral("Click here, then on a control to learn about it."));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Fontbutton, 1);
    auto* buttons = new QVBoxLayout;
    // The casts give the initializer list one element type so the loop can run over mixed button
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(OKButton), static_cast<QWidget*>(Cancelbutton),
                       static_cast<QWidget*>(Helpbutton), static_cast<QWidget*>(MouseHelpButton)})
        buttons->addWidget(w);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0);
    grid->addWidget(SymbolList, 1, 0);
    // The buttons sit in column 1 and span both rows; the font row and the grid stack in column 0.
    grid->addLayout(buttons, 0, 1, 2, 1);
    resize(474, 327);
    // The dialog is locked at 474 x 327 once the layout is set.
    setFixedSize(size());

    connect(Fontbutton, &QPushButton::clicked, this, &TGetSymbol::FontbuttonClick);
    connect(OKButton, &QPushButton::clicked, this, &TGetSymbol::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TGetSymbol::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TGetSymbol::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TGetSymbol::MouseHelpButtonClick);
    // A double-click on a character acts like Ok.
    connect(SymbolList, &QListWidget::itemDoubleClicked, this, &TGetSymbol::OKButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    CenterOverWindow(this, mainWindow_);
}

bool TGetSymbol::event(QEvent* e) {
    // The base class handles the event first; its result is returned unchanged after the refresh.
    const bool handled = QDialog::event(e);
    // Refreshing on both show and activation keeps the columns and the button text in step with
    // the grid font.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) FormActivate();
    // The grid is laid out for its final size once shown: then bring the current symbol into
    // view.
    if (e->type() == QEvent::Show)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QListWidgetItem* item = SymbolList->currentItem())
                    SymbolList->scrollToItem(item, QAbstractItemView::PositionAtCenter);
            },
            Qt::QueuedConnection);
    return handled;
}

int TGetSymbol::ColumnsForSize(int points) {
    struct Band {
        int from, to, columns;
    } static constexpr bands[] = {{6, 10, 14}, {11, 20, 10}, {21, 30, 8}, {31, 40, 6},
                                  {41, 50, 4}, {51, 60, 3},  {61, 72, 2}};
    for (const Band& b : bands)
        if (points >= b.from && points <= b.to) return b.columns;
    return 1;
}

void TGetSymbol::FormActivate() {
    SetSymbolListcolumns();
    UpdateFontbutton();
}

void TGetSymbol::SetSymbolListcolumns() {
    // Changing the column count resizes the cells through UpdateGrid.
    SymbolList->SetColumns(ColumnsForSize(SymbolList->Font().Size()));
}

void TGetSymbol::UpdateFontbutton() {
    const TFont& f = SymbolList->Font();
    // The name plus ", " is cut to 32 characters before the size is added. "Wingdings, " (11
    // characters) stays whole; a 40-character name loses its comma and its tail.
    QString text = (f.Name() + QStringLiteral(", ")).left(32);
    text += QString::number(f.Size()) + QStringLiteral("pt ");
    if (f.Style().testFlag(fsBold)) text += QStringLiteral("Bold ");
    if (f.Style().testFlag(fsItalic)) text += QStringLiteral("Italic ");
    Fontbutton->setText(text);
}

void TGetSymbol::FontbuttonClick() {
    TFont chosen;
    // The dialog edits a copy, so Cancel leaves selectedFont_ as it was.
    chosen.Assign(selectedFont_);
    if (Dialogs().ChooseFont(chosen, {.TrueTypeOnly = true, .Effects = true})) {
        selectedFont_.Assign(chosen);
        TFont& grid = SymbolList->Font();
        grid.SetName(chosen.Name());
        grid.SetColor(chosen.Color());
        // The grid takes the name, colour and style but not the size, so the grid's size, and with
        // it the column count, is not changed here.
        grid.SetStyle(chosen.Style());
    }
    // Runs on cancel as well; the text is then rebuilt from the unchanged grid font.
    UpdateFontbutton();
}

void TGetSymbol::OKButtonClick() {
    done(mrOk);
}

void TGetSymbol::CancelbuttonClick() {
    done(mrCancel);
}

void TGetSymbol::HelpbuttonClick() {
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TGetSymbol::MouseHelpButtonClick() {
    StartWhatsThisMode();
}
