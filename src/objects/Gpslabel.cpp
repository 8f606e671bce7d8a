// TGSymbolLabel: its menu, the box that snaps to the character and the symbol chooser.
#include "objects/Gpslabel.h"

#include "design/Gbasepnl.h"
#include "objects/Ggetsym.h"
#include "objects/Gplabel.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Numbers.h"
#include "toolkit/SymbolFonts.h"

#include <QImage>
#include <QMenu>
#include <algorithm>

TGSymbolLabel::TGSymbolLabel(TComponentBase* owner) : TGBaseLabel(owner) {
    Font().SetName(QStringLiteral("WingDings"));
    Font().SetSize(24);
    SetCaption(QStringLiteral("["));
}

void TGSymbolLabel::BuildMenu() {
    TGBaseLabel::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    const QList<QAction*> entries = menu->actions();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        QAction* a = *it;
        const QString text = a->menu() ? a->menu()->title() : a->text();
        if (a->data().toInt() == TGPLabel::TextItemTag || text == QLatin1String("Font") ||
            text == QLatin1String("Alignment") || text == QLatin1String("Angle")) {
            menu->removeAction(a);
            if (QMenu* sub = a->menu())
                sub->deleteLater(); // its entries go with it
            else if (a->parent() == menu)
                a->deleteLater();
        }
    }
    LeftItem = nullptr;
    CenterItem = nullptr;
    RightItem = nullptr;
    menu->addSeparator();
    QAction* selector = menu->addAction(QStringLiteral("Symbol Selector"));
    connect(selector, &QAction::triggered, this, [this] { SelectSymbol(); });
    SymbolSelectorItem = selector;
}

void TGSymbolLabel::BoundsChanged() {
    TGBaseLabel::BoundsChanged();
    if (HasState(csLoading | csReading)) return;
    if (!Panel()) return;
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&device);
    SelectZoomedFont(canvas);
    // The box is never smaller than the 1 x 1 pixel the label's own handler insists on: a
    // character that measures nothing (a control code, a blank in some fonts) would otherwise
    // have the two handlers undo each other without end.
    const int w = std::max(1, num::Trunc(canvas.TextWidth(Caption()) * 1.1L));
    const int h = std::max(1, num::Trunc(canvas.TextHeight(Caption()) * 1.1L));
    if (Width() != w) SetWidth(w);
    if (Height() != h) SetHeight(h);
    RequestHandleRefit();
}

void TGSymbolLabel::SelectSymbol() {
    TGetSymbol dialog(window());
    dialog.SelectedFont().Assign(Font());
    dialog.SymbolList->Font().SetName(Font().Name());
    dialog.SymbolList->Font().SetStyle(Font().Style());
    const int code = Caption().isEmpty() ? 32 : SymbolFonts::CodeOf(Caption()[0]);
    dialog.SymbolList->setCurrentRow(code - 32);
    if (Dialogs().ExecModal(dialog) == mrOk) {
        Font().Assign(dialog.SelectedFont());
        const int row = dialog.SymbolList->currentRow();
        if (row >= 0) SetCaption(QString(SymbolFonts::CharOf(row + 32)));
        BoundsChanged();
        update();
        NotifyChanged();
    }
}
