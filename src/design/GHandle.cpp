// The sizing handle: selection list, marks, dragging, sizing zones, arrow-key nudges.
#include "design/GHandle.h"

#include "design/CardHistory.h"
#include "design/GGraphc.h"
#include "design/Gbasepnl.h"
#include "toolkit/Clock.h"
#include "toolkit/Cursors.h"
#include "toolkit/Menus.h"

#include <QCursor>
#include <QPainter>
#include <cmath>

namespace {

// Our own cursors: an open hand over a selection and a pointing hand over objects.
QCursor MakeHandCursor(bool grab) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath hand;
    if (grab) {
        // Palm with four fingers spread upward and a thumb to the left.
        hand.addRoundedRect(QRectF(8, 13, 16, 13), 4, 4);
        // Four finger rectangles sit at x 9, 13, 17 and 21; the outer two (i 0 and 3) start 2 px
        // lower, at y 7 instead of 5, so the middle fingers stand taller.
        for (int i = 0; i < 4; ++i) hand.addRoundedRect(QRectF(9 + i * 4, 5 + (i == 0 || i == 3 ? 2 : 0), 3.5, 12), 1.7, 1.7);
        hand.addRoundedRect(QRectF(4, 14, 7, 4), 2, 2);
    } else {
        // Closed hand with the index finger pointing up.
        hand.addRoundedRect(QRectF(9, 14, 14, 12), 4, 4);
        hand.addRoundedRect(QRectF(10, 2, 4, 15), 2, 2);
        hand.addRoundedRect(QRectF(5, 15, 6, 4), 2, 2);
    }
    // Winding fill plus simplified() merges the overlapping palm, finger and thumb rectangles into
    // one outline, so the pen strokes no inner edges where they overlap.
    hand.setFillRule(Qt::WindingFill);
    const QPainterPath outline = hand.simplified();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    p.end();
    // Hot spots: the open hand takes the centre of the 32 px image, the pointing hand the tip of
    // its index finger (its rectangle spans x 10 to 14 from y 2).
    return grab ? QCursor(pm, 16, 16) : QCursor(pm, 12, 2);
}

// The static flag makes registration happen once per program, however many handles are
// constructed.
void RegisterHandCursors() {
    static bool done = false;
    if (done) return;
    done = true;
    // Cursor id 6 is the one Select, MouseMove and ZoneAt later put up over a selection.
    RegisterCursor(6, MakeHandCursor(true));         // "HANDGRAB"
    RegisterCursor(crUpArrow, MakeHandCursor(false)); // "HANDPOINT"
}

} // namespace

// The handle starts disabled at 24 by 24; Select enables and shows it when the first object joins.
// Strong focus lets it take the arrow keys that KeyDown turns into nudges.
TGHandle::TGHandle(TComponentBase* owner) : TCustomControl(owner) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(0, 0, 24, 24);
    setEnabled(false);
    RegisterHandCursors();
}

TGHandle::~TGHandle() = default;

// Null when the parent is not a design panel; every caller checks before use.
TGBasePanel* TGHandle::Panel() const { return qobject_cast<TGBasePanel*>(parentWidget()); }

void TGHandle::SetColor(TColor c) {
    color_ = c;
    update();
}

void TGHandle::SetSecondaryColor(TColor c) {
    secondaryColor_ = c;
    update();
}

// Accepts only steps from 1 to 32 and ignores a value equal to the stored one. The value becomes
// the active step as well as the stored one, so SnapToGrid then reports true for any v above 1.
void TGHandle::SetGridX(int v) {
    if (v < 1 || v > 32 || v == StoredGridX) return;
    StoredGridX = gridX_ = v;
    update();
}

void TGHandle::SetGridY(int v) {
    if (v < 1 || v > 32 || v == StoredGridY) return;
    StoredGridY = gridY_ = v;
    update();
}

// Turning snapping off makes the active step 1, so SnapX(v) returns v unchanged; turning it on
// restores the stored step, e.g. with 8 stored, SnapX(13) gives 8.
void TGHandle::SetSnapToGrid(bool v) {
    if (v) {
        gridX_ = StoredGridX;
        gridY_ = StoredGridY;
    } else {
        gridX_ = gridY_ = 1;
    }
}

void TGHandle::SetHandleBounds(int left, int top, int width, int height) {
    // Calls the base class directly, so the handle moves and the selected objects stay where they
    // are.
    TCustomControl::SetBounds(left, top, width, height);
}

void TGHandle::SetBounds(int left, int top, int width, int height) {
    // Each edge's change is measured against the handle's current bounds. Example: handle
    // 10,10,50,30 set to 18,10,50,30 gives dl 8 and dw 0, so every unlocked object moves 8 px
    // right and keeps its size.
    const int dl = left - Left(), dt = top - Top(), dw = width - Width(), dh = height - Height();
    // A copy of Selection is walked, so the loop stays valid if the list changes while objects
    // move.
    for (TGGraphicControl* o : QList<TGGraphicControl*>(Selection))
        if (!o->Locked)
            o->SetBounds(o->Left() + dl, o->Top() + dt, o->Width() + dw, o->Height() + dh);
    // Comes last because dl..dh above were read from the handle's old position.
    SetHandleBounds(left, top, width, height);
}

void TGHandle::FocusIfPossible() {
    // setFocus has no effect on a hidden or disabled widget, so both states are checked first.
    if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
}

void TGHandle::ObjectDestroyed(QObject* object) {
    // Connected in Select. Comparing as QObject lets the entry be found even though the derived
    // part of the object is already gone when destroyed fires, so Selection never keeps a dead
    // pointer.
    Selection.removeIf([object](TGGraphicControl* o) { return static_cast<QObject*>(o) == object; });
}

void TGHandle::Select(TGGraphicControl* object) {
    if (!object || object->Unselectable) return;
    // The tick is refreshed even for an object already selected, so a press on it still starts the
    // delay MouseMove waits out before a drag begins.
    MouseDownTick = GetTickCount();
    if (Selection.contains(object)) return;
    Screen::SetCursor(6);
    if (Selection.isEmpty()) {
        DragOutline = {};
        setEnabled(true);
        show();
        // The handle wraps the object with 2 px on the left and top and 3 px on the right and
        // bottom. Example: object 40,30 sized 100x20 gives handle 38,28 sized 105x25.
        SetHandleBounds(object->Left() - 2, object->Top() - 2, object->Width() + 5,
                        object->Height() + 5);
    } else {
        // Union with the current box: Left()+Width()-3 is the right edge of what is already
        // covered. Continuing the example, adding an object at 10,60 sized 50x10 gives L 8, T 28,
        // R 140, B 70, so the handle becomes 8,28 sized 135x45.
        const int L = std::min(Left(), object->Left() - 2);
        const int T = std::min(Top(), object->Top() - 2);
        const int R = std::max(Left() + Width() - 3, object->Left() + object->Width());
        const int B = std::max(Top() + Height() - 3, object->Top() + object->Height());
        SetHandleBounds(L, T, R - L + 3, B - T + 3);
    }
    Selection.append(object);
    // UniqueConnection keeps a single connection per object, matching the single disconnect in
    // Deselect.
    connect(object, &QObject::destroyed, this, &TGHandle::ObjectDestroyed, Qt::UniqueConnection);
    // A newly built selection starts in zone 0, which ComputeNewBounds treats as a plain move.
    Zone = 0;
    // Outside design state the handle is put above the objects, grabs the mouse and takes focus so
    // keys reach KeyDown.
    if (!HasState(csDesigning)) {
        raise();
        SetCapture();
        FocusIfPossible();
    }
    update();
}

void TGHandle::Deselect(TGGraphicControl* object) {
    // An object that is not selected leaves everything unchanged.
    if (!Selection.removeOne(object)) return;
    disconnect(object, &QObject::destroyed, this, &TGHandle::ObjectDestroyed);
    if (!Selection.isEmpty()) {
        const TGGraphicControl* first = Selection.first();
        // The box is rebuilt from the remaining objects: the first one seeds it and the loop
        // widens it one object at a time.
        int L = first->Left() - 2, T = first->Top() - 2;
        int W = first->Width() + 3, H = first->Height() + 3;
        for (const TGGraphicControl* c : Selection) {
            L = std::min(L, c->Left() - 2);
            T = std::min(T, c->Top() - 2);
            const int R = std::max(L + W - 3, c->Left() + c->Width());
            const int B = std::max(T + H - 3, c->Top() + c->Height());
            W = R - L + 3;
            H = B - T + 3;
        }
        SetHandleBounds(L, T, W, H);
        update();
    } else {
        // With nothing left selected the lock is dropped and the handle is disabled and hidden,
        // with no drag outline on record.
        locked_ = false;
        setEnabled(false);
        hide();
        DragOutline = {};
    }
}

void TGHandle::ClearSelection() {
    // Every destroyed connection is undone before the list is emptied, so a later deletion of a
    // formerly selected object does not call back.
    for (TGGraphicControl* o : Selection)
        disconnect(o, &QObject::destroyed, this, &TGHandle::ObjectDestroyed);
    Selection.clear();
    locked_ = false;
    hide();
    // The handle shrinks back to its initial 24 by 24 at its current position.
    SetHandleBounds(Left(), Top(), 24, 24);
    setEnabled(false);
    DragOutline = {};
}

TGGraphicControl* TGHandle::SelectedObject(int index) const {
    // Returns null for an empty selection or any index outside 0..size-1.
    if (Selection.isEmpty() || index < 0 || index >= Selection.size()) return nullptr;
    return Selection[index];
}

int TGHandle::IndexOfSelected(const TGGraphicControl* object) const {
    // Gives -1 for an object not in the selection.
    return static_cast<int>(Selection.indexOf(const_cast<TGGraphicControl*>(object)));
}

void TGHandle::BringSelectionToFront() {
    // A locked handle refuses reordering.
    if (Selection.isEmpty() || locked_) return;
    for (TGGraphicControl* o : Selection) o->BringToFront();
    // Reordering the objects can put them over the handle, so it is raised again to keep its marks
    // visible and its mouse input.
    raise();
    FocusIfPossible();
}

void TGHandle::SendSelectionToBack() {
    if (Selection.isEmpty() || locked_) return;
    for (TGGraphicControl* o : Selection) o->SendToBack();
    raise();
    FocusIfPossible();
}

void TGHandle::RefitToSelection() {
    if (Selection.isEmpty()) return;
    raise();
    int minL = INT_MAX, minT = INT_MAX, maxR = INT_MIN, maxB = INT_MIN;
    for (const TGGraphicControl* o : Selection) {
        minL = std::min(minL, o->Left());
        minT = std::min(minT, o->Top());
        maxR = std::max(maxR, o->Left() + o->Width());
        maxB = std::max(maxB, o->Top() + o->Height());
    }
    // Tight box around all selected objects, 2 px out on the left and top. Example: one object at
    // 40,30 sized 100x20 gives 38,28 sized 106x26.
    SetHandleBounds(minL - 2, minT - 2, maxR - minL + 6, maxB - minT + 6);
    update();
}

bool TGHandle::HitSelected(const TPoint& p) const { return SelectedObjectAt(p) != nullptr; }

TGGraphicControl* TGHandle::SelectedObjectAt(const TPoint& p) const {
    for (TGGraphicControl* o : Selection) {
        // Hits are tested in panel coordinates against each object grown by 2 px for its marks;
        // the right and bottom edges are excluded and the first object in selection order wins.
        const TRect marks = o->BoundsRect().Inflated(2, 2);
        if (p.x >= marks.Left && p.x < marks.Right && p.y >= marks.Top && p.y < marks.Bottom)
            return o;
    }
    return nullptr;
}

int TGHandle::ZoneAt(int X, int Y, int* cursor) const {
    int zone = 0;
    int cur = 6;
    // Sizing zones exist only for a single selection; with several objects every point is zone 0
    // with cursor 6.
    if (Selection.size() == 1) {
        const double W = Width(), H = Height();
        const double x = X, y = Y;
        auto near = [](double a, double b, double limit) { return std::fabs(a - b) < limit; };
        // Zones: 1 top left, 2 top right, 3 bottom left, 4 bottom right, 5 top, 6 left, 7 bottom,
        // 8 right. Later tests overwrite earlier ones, so on a small handle an edge midpoint beats
        // a corner: with width 12, point (3,0) first matches corner 1, then lies within 6 of W/2 =
        // 6 and ends as zone 5.
        if (near(x, 0, 8) && near(y, 0, 8)) zone = 1, cur = crSizeNWSE;
        if (near(x, W, 8) && near(y, H, 8)) zone = 4, cur = crSizeNWSE;
        if (near(x, W, 8) && near(y, 0, 8)) zone = 2, cur = crSizeNESW;
        if (near(x, 0, 8) && near(y, H, 8)) zone = 3, cur = crSizeNESW;
        if (near(x, W / 2, 6) && near(y, 0, 8)) zone = 5, cur = crSizeNS;
        if (near(x, W / 2, 6) && near(y, H, 8)) zone = 7, cur = crSizeNS;
        if (near(y, H / 2, 6) && near(x, 0, 8)) zone = 6, cur = crSizeWE;
        if (near(y, H / 2, 6) && near(x, W, 8)) zone = 8, cur = crSizeWE;
    }
    if (cursor) *cursor = cur;
    return zone;
}

TRect TGHandle::ComputeNewBounds(int X, int Y) const {
    // The drag delta is taken from where the drag began, both in handle pixels.
    const int dx = X - DragStart.x, dy = Y - DragStart.y;
    const int L = Left(), T = Top(), W = Width(), H = Height();
    int nl = L, nt = T, nw = W, nh = H;
    switch (Zone) {
    case 0:
        // A moving edge is snapped at its new position and the 2 px margin is added back. Example
        // with grid 8, L 38 and dx 13: SnapX(51) is 48, so nl is 46. Integer division truncates
        // toward zero, so a negative value also snaps toward zero.
        nl = SnapX(L + dx) - 2;
        nt = SnapY(T + dy) - 2;
        break;
    case 1:
        nl = SnapX(L + dx) - 2;
        nt = SnapY(T + dy) - 2;
        // The opposite corner stays put: the width shrinks by exactly what the left edge moved.
        nw = W - (nl - L);
        nh = H - (nt - T);
        break;
    case 2:
        nt = SnapY(T + dy) - 2;
        // Sizes snap too, less the 3 px margin. Example: W 105, dx 10 gives SnapX(115) = 112, so
        // nw is 109.
        nw = SnapX(W + dx) - 3;
        nh = H - (nt - T);
        break;
    case 3:
        nl = SnapX(L + dx) - 2;
        nw = W - (nl - L);
        nh = SnapY(H + dy) - 3;
        break;
    case 4:
        nw = SnapX(W + dx) - 3;
        nh = SnapY(H + dy) - 3;
        break;
    case 5:
        nt = SnapY(T + dy) - 2;
        nh = H - (nt - T);
        break;
    case 6:
        nl = SnapX(L + dx) - 2;
        nw = W - (nl - L);
        break;
    case 7: nh = SnapY(H + dy) - 3; break;
    case 8: nw = SnapX(W + dx) - 3; break;
    default: break;
    }
    // The handle never gets smaller than 5 by 5, whatever the drag.
    if (nw < 5) nw = 5;
    if (nh < 5) nh = 5;
    return {nl, nt, nw, nh};
}

void TGHandle::ClampToPanel(int& X, int& Y) const {
    const TGBasePanel* p = Panel();
    if (!p) return;
    // X and Y are relative to the handle; they are limited so Left()+X and Top()+Y stay within
    // 0..panel size. Example: Left 100 and X -150 give X -100.
    if (Left() + X < 0) X = -Left();
    if (Top() + Y < 0) Y = -Top();
    if (Left() + X > p->Width()) X = p->Width() - Left();
    if (Top() + Y > p->Height()) Y = p->Height() - Top();
}

void TGHandle::DrawDragOutline(int X, int Y, bool draw) {
    TGBasePanel* p = Panel();
    if (!p) return;
    // An XOR band disappears when drawn a second time, so the outline on screen is drawn again to
    // erase it; an empty DragOutline means none is showing.
    if (!DragOutline.IsZero()) {
        const TRect& o = DragOutline; // left, top, width, height
        // The stored rectangle is left, top, width, height; the band is drawn inside the margins,
        // from left+2 to left+width-3.
        p->DrawBand({o.Left + 2, o.Top + 2, o.Left + o.Right - 3, o.Top + o.Bottom - 3});
        DragOutline = {};
    }
    if (draw) {
        const TRect R = ComputeNewBounds(X, Y);
        p->DrawBand({R.Left + 2, R.Top + 2, R.Left + R.Right - 3, R.Top + R.Bottom - 3});
        DragOutline = R;
    }
}

void TGHandle::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    MouseDownTick = GetTickCount();
    TGBasePanel* p = Panel();
    // Pointing mode with a left press on a selection starts a drag unless locked; the base call
    // still fires OnMouseDown, which the panel routes to HandleMouseDown.
    if (p && p->Pointing() && button == mbLeft && !Selection.isEmpty()) {
        if (!locked_) {
            DragStart = {x, y};
            Dragging = true;
        }
        TCustomControl::MouseDown(button, shift, x, y);
        return;
    }
    if (button == mbRight) {
        const TPoint panelPoint{Left() + x, Top() + y};
        const QPoint screen = mapToGlobal(QPoint(x, y));
        // A right click on the only selected object opens that object's menu; any other right
        // click opens HandleMenu, which the panel sets to its own menu.
        if (HitSelected(panelPoint) && Selection.size() == 1) {
            if (TGGraphicControl* o = SelectedObjectAt(panelPoint)) o->PopupObjectMenu(screen);
        } else {
            PopupMenuAt(HandleMenu, screen);
        }
        return;
    }
    // In placing mode, or with nothing selected, the press goes to whatever lies under it in panel
    // coordinates.
    Screen::SetCursor(crDefault);
    setCursor(CursorFor(Cursor()));
    ForwardMouse(false, button, Left() + x, Top() + y);
}

void TGHandle::MouseMove(TShiftState shift, int x, int y) {
    // A move right after a double click cancels the drag that click's press began.
    if (DoubleClicked) Dragging = false;
    DoubleClicked = false;
    TGBasePanel* p = Panel();
    if (p && !p->Pointing()) {
        Screen::SetCursor(crDrag);
    } else if (shift.testFlag(ssLeft) && !Dragging && !locked_) {
        // A drag starts only after more than 10 ms of held button since the press, and only while
        // a press is on record (MouseUp sets the tick to 0); DragStart is where the first such
        // move is seen.
        if (MouseDownTick > 0 && GetTickCount() - MouseDownTick > 10) {
            DragStart = {x, y};
            Dragging = true;
        }
    } else {
        // Without the left button held this move is just hovering, so the grab is let go.
        if (!shift.testFlag(ssLeft)) ReleaseCapture();
        int cursor = 6;
        if (!Dragging) Screen::SetCursor(6);
        int zone = 0;
        if (Selection.size() == 1) {
            zone = ZoneAt(x, y, &cursor);
            if (zone != 0 || !Dragging) Screen::SetCursor(cursor);
        }
        if (locked_) Screen::SetCursor(crNoDrop);
        // During a drag the point is clamped and the outline redrawn; otherwise the hovered zone
        // is stored, so the zone stays fixed for the whole drag.
        if (Dragging) {
            ClampToPanel(x, y);
            DrawDragOutline(x, y, true);
        } else {
            Zone = zone;
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TGHandle::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // A release within 150 ms of the press sets DragStart to the release point, so the delta is
    // zero and a quick click moves nothing.
    if (Dragging && GetTickCount() - MouseDownTick < 150) DragStart = {x, y};
    MouseDownTick = 0;
    if (Dragging && button == mbLeft) {
        ClampToPanel(x, y);
        // When the release is where the drag began, no bounds change and no undo step is made.
        if (TPoint{x, y} != DragStart) {
            if (TGBasePanel* p = Panel()) p->Invalidate();
            const TRect R = ComputeNewBounds(x, y);
            // The step object lives to the end of this block, so the SetBounds below runs inside
            // it.
            const TUndoStep step(Panel(), SizeStepName(R.Right, R.Bottom));
            SetBounds(R.Left, R.Top, R.Right, R.Bottom);
        }
        // Erases the outline that MouseMove left on screen.
        DrawDragOutline(x, y, false);
        FocusIfPossible();
        Dragging = false;
        Screen::SetCursor(crDefault);
        ReleaseCapture();
        TCustomControl::MouseUp(button, shift, x, y);
    } else {
        // Qt keeps an explicit grab until it is released: let go once no button is held, so
        // the next click elsewhere is not ours.
        if (!(shift & (ssLeft | ssRight | ssMiddle))) ReleaseCapture();
        // A release that ends no drag goes to the object or panel under the pointer, in panel
        // coordinates.
        ForwardMouse(true, button, Left() + x, Top() + y);
    }
    update();
}

QString TGHandle::SizeStepName(int width, int height) const {
    return width == Width() && height == Height() ? QStringLiteral("Move")
                                                  : QStringLiteral("Resize");
}

void TGHandle::ForwardMouse(bool up, TMouseButton button, int X, int Y) {
    // The shift state passed on is read from the keyboard now, not taken from the event.
    if (TGBasePanel* p = Panel()) p->DispatchMouse(up, button, KeyboardShiftState(), X, Y);
}

void TGHandle::DblClick() {
    // Read and cleared by the next MouseMove, which then ends any drag the double click began.
    DoubleClicked = true;
    TCustomControl::DblClick();
}

void TGHandle::MouseLeave() {
    // The cursor is left alone during a drag so it keeps showing the drag state.
    if (Dragging) return;
    TGBasePanel* p = Panel();
    Screen::SetCursor(!p || p->Pointing() ? crDefault : crDrag);
}

void TGHandle::Paint() {
    if (HasState(csDesigning)) return;
    // The marks are drawn in panel coordinates.
    TCanvas& canvas = *Canvas();
    canvas.Painter().translate(-Left(), -Top());
    canvas.Brush().SetStyle(bsSolid);
    // One selected object draws its marks in color_, several in secondaryColor_.
    canvas.Brush().SetColor(Selection.size() == 1 ? color_ : secondaryColor_);
    for (TGGraphicControl* o : Selection) o->DrawSelectionMarks(canvas);
}

void TGHandle::KeyDown(int& key, TShiftState shift) {
    TGBasePanel* p = Panel();
    const bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
    if (arrow && p) {
        // Each later press first erases the band the previous press drew; the first press has
        // nothing to erase.
        if (KeyMoving) p->DrawBand(KeyRect);
        if (!KeyMoving) {
            KeyMoving = true;
            // The run starts from the handle's inner area. Example: handle 38,28 sized 105x25
            // gives KeyRect 40,30 to 140,50, so w is 101.
            KeyRect = {Left() + 2, Top() + 2, Left() + Width() - 3, Top() + Height() - 3};
        }
        const int w = KeyRect.Right - KeyRect.Left + 1;
        const int h = KeyRect.Bottom - KeyRect.Top + 1;
        // Shift with a single selection moves the right or bottom edge; otherwise the whole
        // rectangle moves one pixel.
        const bool resizing = shift.testFlag(ssShift) && Selection.size() == 1;
        auto moveBy = [this](int dx, int dy) { KeyRect = KeyRect.Translated(dx, dy); };
        switch (key) {
        case VK_LEFT:
            if (resizing) {
                // Shrinking stops at an inclusive width of 10 (height likewise below), and moving
                // left or up stops at the panel's edge.
                if (w > 10) KeyRect.Right -= 1;
            } else if (KeyRect.Left > 0) {
                moveBy(-1, 0);
            }
            break;
        case VK_UP:
            if (resizing) {
                if (h > 10) KeyRect.Bottom -= 1;
            } else if (KeyRect.Top > 0) {
                moveBy(0, -1);
            }
            break;
        case VK_RIGHT:
            if (resizing) {
                // Growing or moving right continues only while w+Left stays within the panel
                // width.
                if (w + KeyRect.Left <= p->Width()) KeyRect.Right += 1;
            } else if (w + KeyRect.Left <= p->Width()) {
                moveBy(1, 0);
            }
            break;
        case VK_DOWN:
            if (resizing) {
                if (h + KeyRect.Top <= p->Height()) KeyRect.Bottom += 1;
            } else if (h + KeyRect.Top <= p->Height()) {
                moveBy(0, 1);
            }
            break;
        default: break;
        }
    }
    // The base call fires OnKeyDown, which the panel routes to its own KeyDown for the Ctrl
    // shortcuts and Delete.
    TCustomControl::KeyDown(key, shift);
    if (KeyMoving && p) p->DrawBand(KeyRect);
}

void TGHandle::KeyUp(int& key, TShiftState shift) {
    TCustomControl::KeyUp(key, shift);
    if (!KeyMoving) return;
    // Releasing any key ends the run of nudges and applies it.
    if (TGBasePanel* p = Panel()) p->DrawFocusRect(KeyRect);
    KeyMoving = false;
    // Converts the inner rectangle back to handle size by adding the 5 px of margins.
    const int width = KeyRect.Width() + 5, height = KeyRect.Height() + 5;
    // A run of presses of the arrow keys is one step.
    const TUndoStep step(Panel(), SizeStepName(width, height), true);
    // Goes through the overriding SetBounds, so the selected objects follow by the same deltas.
    SetBounds(KeyRect.Left - 2, KeyRect.Top - 2, width, height);
    update();
    if (TGBasePanel* p = Panel()) p->Invalidate();
}
