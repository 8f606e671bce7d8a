// The design object base: menu, selection marks, zoom, change notification.
#include "design/GGraphc.h"

#include "design/CardHistory.h"
#include "design/GHandle.h"
#include "design/Gbasepnl.h"
#include "toolkit/Clock.h"
#include "toolkit/Cursors.h"
#include "toolkit/Menus.h"
#include "toolkit/Numbers.h"

namespace {
// Shared by every object: null until SetCloneFunction installs it. Loaded copies whether it is set
// into cloneOffered_, and CloneObject calls it.
TGGraphicControl::TCloneFunction cloneFunction = nullptr;
}

TGGraphicControl::TGGraphicControl(TComponentBase* owner) : TGraphicControl(owner) {
    // The bounds start out expressed at zoom one, the base that ZoomTo scales from.
    ZoomFactor = 1.0f;
}

TGGraphicControl::~TGGraphicControl() {
    // Takes the object out of the panel's selection before it goes.
    if (TGBasePanel* p = Panel())
        if (p->SelectionHandle) p->SelectionHandle->Deselect(this);
}

TGBasePanel* TGGraphicControl::Panel() const { return qobject_cast<TGBasePanel*>(parentWidget()); }

void TGGraphicControl::SetCloneFunction(TCloneFunction f) { cloneFunction = f; }

void TGGraphicControl::Loaded() {
    TGraphicControl::Loaded();
    // Runs at most once per object and never in design mode, so a design-time object never gets a
    // menu. The Clone entry's state is fixed from the clone function present now, not when the
    // menu is built.
    if (HasState(csDesigning) || menuOffered_) return;
    menuOffered_ = true;
    cloneOffered_ = cloneFunction != nullptr;
}

void EnsureObjectMenu(const TGGraphicControl* object) {
    auto* o = const_cast<TGGraphicControl*>(object);
    // The menu is assigned before BuildMenu runs, so any part of the menu asked for during the
    // build sees Built() set, returns early and does not build again.
    if (!o || !o->menuOffered_ || o->ObjectMenu.Built()) return;
    o->ObjectMenu = new QMenu(o);
    o->BuildMenu();
    if (o->OnObjectMenuBuilt) o->OnObjectMenuBuilt(o->ObjectMenu.Built());
}

void TGGraphicControl::BuildMenu() {
    QMenu* menu = ObjectMenu.Built();
    auto add = [this, menu](const QString& caption, auto slot) {
        QAction* a = menu->addAction(caption);
        // The object is the connection's context, so the entries stop calling into it once it is
        // destroyed.
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Bring To Front"), [this] {
        NotifyChanged();
        BringToFront();
    });
    add(QStringLiteral("Send To Back"), [this] {
        NotifyChanged();
        SendToBack();
        if (TGBasePanel* p = Panel()) p->SelectionHandle->ClearSelection();
    });
    add(QStringLiteral("Cut"), [this] {
        if (TGBasePanel* p = Panel()) {
            NotifyChanged();
            p->ObjectCommand(this, pcCut);
        }
    });
    add(QStringLiteral("Copy"), [this] {
        if (TGBasePanel* p = Panel()) p->ObjectCommand(this, pcCopy);
    });
    add(QStringLiteral("Delete"), [this] {
        if (TGBasePanel* p = Panel()) {
            NotifyChanged();
            p->ObjectCommand(this, pcDelete);
        }
    });
    QAction* clone = add(QStringLiteral("Clone"), [this] { CloneObject(); });
    clone->setEnabled(cloneOffered_);
    menu->addSeparator();
    // The flag and its check mark are switched together; LockedItem is set just below, before the
    // entry can be triggered.
    QAction* locked = add(QStringLiteral("Locked"), [this] {
        Locked = !Locked;
        LockedItem->setChecked(Locked);
    });
    locked->setCheckable(true);
    LockedItem = locked;
    // The menu only turns the flag on; SetUnselectable(true) also drops the object from the
    // selection.
    add(QStringLiteral("Unselectable"), [this] { SetUnselectable(true); });
    menu->addSeparator();
    add(QStringLiteral("Center Vertically"), [this] { CenterVertically(); });
    add(QStringLiteral("Center Horizontally"), [this] { CenterHorizontally(); });
}

void TGGraphicControl::PopupObjectMenu(const QPoint& screenPos) {
    if (!ObjectMenu) return;
    PopupMenuAt(ObjectMenu, screenPos);
}

void TGGraphicControl::NotifyChanged() {
    if (TGBasePanel* p = Panel()) p->NotifyLabelChanged();
}

void TGGraphicControl::RequestHandleRefit() {
    if (TGBasePanel* p = Panel()) p->PostRefit();
}

void TGGraphicControl::BoundsChanged() {
    const TRect now = BoundsRect();
    // An all-zero SavedBounds means nothing has been recorded yet: the first call only records.
    // Bounds that are really all zero are treated the same way.
    if (SavedBounds.IsZero()) {
        SavedBounds = now;
        return;
    }
    // Only a real change reports. For example, recorded (10,10,50,30) and now (20,10,60,30): the
    // change is reported, recorded and the handle refit.
    if (now == SavedBounds) return;
    NotifyChanged();
    SavedBounds = now;
    RequestHandleRefit();
}

void TGGraphicControl::WindowPosChanged() {
    // Bounds set while a card is loaded or read report nothing.
    if (!HasState(csLoading | csReading)) BoundsChanged();
}

void TGGraphicControl::FontChangedNotification() { NotifyChanged(); }

void TGGraphicControl::MouseLeave() {
    TGBasePanel* p = Panel();
    Screen::SetCursor(!p || p->Pointing() ? crDefault : crDrag);
}

void TGGraphicControl::ZoomTo(float zoom) {
    if (zoom == ZoomFactor) return;
    // The ratio is kept in single precision, the products are exact (extended), as the card
    // geometry has always been computed.
    const float ratio = zoom / ZoomFactor;
    const long double r = ratio;
    SetBounds(num::Round(Left() * r), num::Round(Top() * r), num::Round(Width() * r),
              num::Round(Height() * r));
    // Each coordinate is scaled by the ratio of the new zoom to the old and rounded. For example,
    // from zoom 1 to 2, Left 15 and Width 41 become 30 and 82.
    ZoomFactor = zoom;
}

void TGGraphicControl::CenterVertically() {
    TGBasePanel* p = Panel();
    if (!p) return;
    // Integer halves: a panel 300 high and an object 51 high give Top 150 − 25 = 125.
    SetTop(p->Height() / 2 - Height() / 2);
    NotifyChanged();
    // Pending messages run before the panel repaints.
    ProcessMessages();
    p->Invalidate();
}

void TGGraphicControl::CenterHorizontally() {
    TGBasePanel* p = Panel();
    if (!p) return;
    SetLeft(p->Width() / 2 - Width() / 2);
    NotifyChanged();
    ProcessMessages();
    p->Invalidate();
}

void TGGraphicControl::CloneObject() {
    if (!cloneFunction) return;
    // One step, although the copy lets pending messages run before it moves into place.
    const TUndoStep step(Panel(), QStringLiteral("Clone"));
    TGGraphicControl* copy = cloneFunction(*this);
    ProcessMessages();
    if (!copy) return;
    // The copy lands 25 below the original and in front. It takes over the selection only when the
    // original was selected.
    copy->SetTop(Top() + 25);
    copy->BringToFront();
    if (TGBasePanel* p = Panel()) {
        if (p->SelectionHandle->IndexOfSelected(this) >= 0) {
            p->SelectionHandle->Deselect(this);
            p->SelectionHandle->Select(copy);
        }
        p->HookAllObjects();
    }
    NotifyChanged();
}

void TGGraphicControl::SetUnselectable(bool value) {
    Unselectable = value;
    if (value)
        if (TGBasePanel* p = Panel()) p->SelectionHandle->Deselect(this);
}

QString TGGraphicControl::TrimBlanks(const QString& s) {
    // Only spaces are trimmed: "  ab " gives "ab", and a string of only spaces gives an empty
    // string.
    int b = 0, e = static_cast<int>(s.size());
    while (b < e && s[b] == QLatin1Char(' ')) ++b;
    while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

void TGGraphicControl::Paint() {
    // The selection marks lie partly outside the object, so the handle, which stands above
    // every object, paints them (DrawSelectionMarks) for all selected objects.
}

void TGGraphicControl::DrawSelectionMarks(TCanvas& canvas) {
    TGBasePanel* p = Panel();
    // Marks are drawn only for selected objects, in panel coordinates from Left() and Top().
    if (!p || p->SelectionHandle->IndexOfSelected(this) < 0) return;
    const bool single = p->SelectionHandle->SelectedCount() == 1;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(single ? p->SelectionHandle->Color()
                                   : p->SelectionHandle->SecondaryColor());
    // The rectangle is the object grown by 2 on each side; 5×5 squares fill its corners.
    const TRect R{Left() - 2, Top() - 2, Left() + Width() + 2, Top() + Height() + 2};
    canvas.FillRect({R.Left, R.Top, R.Left + 5, R.Top + 5});
    canvas.FillRect({R.Right - 5, R.Top, R.Right, R.Top + 5});
    canvas.FillRect({R.Right - 5, R.Bottom - 5, R.Right, R.Bottom});
    canvas.FillRect({R.Left, R.Bottom - 5, R.Left + 5, R.Bottom});
    if (single) {
        // With one object selected, the midpoints of the edges get squares too. For example, Left
        // 10 and Width 40 give R 8..52 and h 22, so the top middle square spans x 28..33.
        const int h = num::Trunc((R.Right - R.Left) * 0.5);
        const int v = num::Trunc((R.Bottom - R.Top) * 0.5);
        canvas.FillRect({R.Left + h - 2, R.Top, R.Left + h + 3, R.Top + 5});
        canvas.FillRect({R.Left + h - 2, R.Bottom - 5, R.Left + h + 3, R.Bottom});
        canvas.FillRect({R.Left, R.Top + v - 2, R.Left + 5, R.Top + v + 3});
        canvas.FillRect({R.Right - 5, R.Top + v - 2, R.Right, R.Top + v + 3});
    }
}
