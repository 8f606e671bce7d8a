// The design panel: painting, mouse routing, bands, placement, zoom, panel commands.
#include "design/Gbasepnl.h"

#include "design/CardHistory.h"
#include "design/GGraphc.h"
#include "design/GHandle.h"
#include "design/ObjFiler.h"
#include "toolkit/Clock.h"
#include "toolkit/Cursors.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Menus.h"
#include "toolkit/Numbers.h"
#include "toolkit/ProgramFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Posted by PostRefit and answered in event() by refitting the handle to the selection.
const QEvent::Type RefitEvent = static_cast<QEvent::Type>(QEvent::User + 42);
// The repaint that follows an invalidation wipes XOR drawing; like a paint message it comes
// after the work that invalidated, so outlines erased in that same work stay consistent.
const QEvent::Type WipeXorEvent = static_cast<QEvent::Type>(QEvent::User + 43);

// One clipboard reader and writer shared by every panel in the program; while its Save or Paste is
// empty, copying or pasting does nothing.
TPanelClipboardIo clipboardIo;

// Copy gets no name, since SelectionCommand records no undo step for it.
QString CommandStepName(int command) {
    switch (command) {
    case pcCut:
        return QStringLiteral("Cut");
    case pcPaste:
        return QStringLiteral("Paste");
    case pcDelete:
        return QStringLiteral("Delete");
    default:
        return {};
    }
}

} // namespace

// What XOR drawing has done to the panel as it shows on screen. The image holds, per pixel,
// the bits to flip; it is painted over the panel and its objects with an XOR raster operation.
class TXorOverlay : public QWidget {
public:
    // Mouse events pass through to the panel below. The overlay stays hidden until the first XOR
    // drawing shows it.
    explicit TXorOverlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    // Black pixels flip nothing when XORed, so a black image leaves the panel as painted.
    QImage image;
    // Drawing goes through this canvas; it is reset so pending drawing reaches the image before
    // the image is read, cleared or shown.
    std::unique_ptr<TCanvas> canvas;

    // A size change discards every mark: the new image starts all black.
    void Fit(const QSize& size) {
        if (image.size() == size) return;
        canvas.reset();
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        setGeometry(QRect(QPoint(0, 0), size));
    }
    void Clear(const QRect& r) {
        canvas.reset();
        QPainter p(&image);
        // Source mode writes black exactly instead of blending, so the marks in r are gone.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(r, Qt::black);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        canvas.reset(); // finish pending drawing before showing it
        QPainter p(this);
        // XOR raster mode flips the bits under the image's set pixels, so a band shows over
        // whatever lies below.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.drawImage(e->rect(), image, e->rect());
    }
};

TGBasePanel::TGBasePanel(TComponentBase* owner) : TCustomControl(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The panel, its objects and the handle open their own menus from the mouse events; the
    // context-menu event Qt also sends must not reach a parent that has a menu of its own.
    setContextMenuPolicy(Qt::PreventContextMenu);
    ZoomFactor = 1.0f;
    Zooming = false;
    // The handle's press goes to HandleMouseDown; its release, moves and double clicks are routed
    // like an object's; its key presses reach the panel's KeyDown, so shortcuts work while the
    // handle has focus.
    SelectionHandle = new TGHandle(this);
    SelectionHandle->setParent(this);
    SelectionHandle->setEnabled(true);
    SelectionHandle->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        HandleMouseDown(s, b, sh, x, y);
    };
    SelectionHandle->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ObjectMouseUp(s, b, sh, x, y);
    };
    SelectionHandle->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) {
        ObjectMouseMove(s, sh, x, y);
    };
    SelectionHandle->OnDblClick = [this](QObject* s) { ObjectDblClick(s); };
    SelectionHandle->OnKeyDown = [this](QObject*, int& key, TShiftState sh) { KeyDown(key, sh); };
    // The panel starts with snapping off, so the handle's active step is 1.
    SelectionHandle->SetSnapToGrid(false);
    SelectionHandle->show();
    overlay_ = new TXorOverlay(this);
    const QString folder = ProgramFolder();
    ClipboardFile = folder + QStringLiteral("Clipbrd.tmp");
    TempFile = folder + QStringLiteral("TempFile.tmp");
    history_ = std::make_unique<TCardHistory>(*this);
    // The panel menu is built only outside design state.
    if (!HasState(csDesigning)) BuildPanelMenu();
}

TGBasePanel::~TGBasePanel() {
    // The clipboard file goes with the panel that made it: another program sharing the folder
    // (a second panel, a command-line tool) keeps its own. The panel never makes TempFile.
    if (madeClipboardFile_) QFile::remove(ClipboardFile);
}

void TGBasePanel::SaveToClipboard(const QList<TGGraphicControl*>& objects) {
    // Nothing is written without a Save callback or with no objects; a write marks the file as
    // this panel's so the destructor removes it.
    if (!clipboardIo.Save || objects.isEmpty()) return;
    clipboardIo.Save(objects, ClipboardFile);
    madeClipboardFile_ = true;
}

QList<TGGraphicControl*> TGBasePanel::DesignObjects() const {
    // Only direct children that are design objects, in child order; the handle and the overlay are
    // left out.
    QList<TGGraphicControl*> list;
    for (QObject* o : children())
        if (auto* g = qobject_cast<TGGraphicControl*>(o)) list.append(g);
    return list;
}

void TGBasePanel::SetDrawOutline(bool v) {
    // Each of these setters repaints only when the value changes.
    if (v == drawOutline_) return;
    drawOutline_ = v;
    Invalidate();
}

void TGBasePanel::SetShape(TLabelShapeType v) {
    if (v == shape_) return;
    shape_ = v;
    Invalidate();
}

void TGBasePanel::SetShowGrid(bool v) {
    if (v == showGrid_) return;
    showGrid_ = v;
    Invalidate();
}

void TGBasePanel::SetSnapToGrid(bool v) {
    if (v == snapToGrid_) return;
    snapToGrid_ = v;
    SelectionHandle->SetSnapToGrid(v);
    // Turning snapping on pushes the step the grid size calls for, 4 or 8.
    if (v) {
        const int step = gridSize_ == gs4x4 ? 4 : 8;
        SelectionHandle->SetGridX(step);
        SelectionHandle->SetGridY(step);
    }
}

void TGBasePanel::SetGridSize(TGridSize v) {
    if (v == gridSize_) return;
    gridSize_ = v;
    const int step = v == gs4x4 ? 4 : 8;
    // The step is pushed whether snapping is on or not; the repaint redraws the grid.
    SelectionHandle->SetGridX(step);
    SelectionHandle->SetGridY(step);
    Invalidate();
}

void TGBasePanel::SetPicture(const TPicture& p) {
    picture_.Assign(p);
    Invalidate();
}

void TGBasePanel::SetColorPicture(const TPicture& p) {
    colorPicture_.Assign(p);
    Invalidate();
}

TRegion TGBasePanel::ClipRegion() const {
    const int W = Width(), H = Height();
    switch (shape_) {
    // Each shape covers one pixel beyond the client size in both directions.
    case lsRectangle: return TRegion::Rect(0, 0, W + 1, H + 1);
    case lsRoundRect: return TRegion::RoundRect(0, 0, W + 1, H + 1, 24, 24);
    case lsEllipse: return TRegion::Ellipse(0, 0, W + 1, H + 1);
    }
    return TRegion::Rect(0, 0, W + 1, H + 1);
}

void TGBasePanel::Paint() {
    const int W = Width(), H = Height();
    if (W <= 0 || H <= 0) return;
    // The card is composed in an offscreen bitmap and copied to the screen once at the end.
    TBitmap bitmap(W, H);
    {
        TCanvas& bc = bitmap.Canvas();
        bc.Brush().SetStyle(bsSolid);
        bc.Brush().SetColor(clWhite);
        bc.FillRect(ClientRect());
        const TRegion clip = ClipRegion();
        // Pictures are clipped to the card's shape and stretched over its whole size; the colour
        // picture is drawn after the picture, on top of it.
        if (!picture_.Empty()) {
            bc.SelectClipRgn(&clip);
            if (const TBitmap* pb = picture_.Bitmap()) {
                bc.StretchBlt(0, 0, W, H, pb->Image(), 0, 0, pb->Width(), pb->Height(), SRCCOPY);
            } else {
                bc.StretchDraw(ClientRect(), *picture_.Graphic());
            }
            bc.Brush().SetStyle(bsClear);
        }
        if (!colorPicture_.Empty()) {
            bc.SelectClipRgn(&clip);
            if (const TBitmap* cb = colorPicture_.Bitmap())
                bc.StretchBlt(0, 0, W, H, cb->Image(), 0, 0, cb->Width(), cb->Height(), SRCCOPY);
            else
                bc.StretchDraw(ClientRect(), *colorPicture_.Graphic());
            bc.Brush().SetStyle(bsClear);
        }
        if (drawOutline_) {
            bc.Pen().SetColor(clBlack);
            bc.Pen().SetWidth(1);
            bc.Pen().SetStyle(psSolid);
            bc.Brush().SetStyle(bsClear);
            switch (shape_) {
            case lsRectangle: bc.Rectangle(0, 0, W, H); break;
            case lsRoundRect: bc.RoundRect(0, 0, W, H, 24, 24); break;
            case lsEllipse: bc.Ellipse(0, 0, W, H); break;
            }
        }
        if (showGrid_) {
            bc.SelectClipRgn(&clip);
            static const unsigned char rows[8] = {0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF};
            const TColor oldText = bc.TextColor(), oldBk = bc.BkColor();
            bc.Brush().SetBitmap(TBrush::MonoPattern(rows));
            bc.SetTextColor(clGreen);
            bc.SetBkColor(clWhite);
            // PATAND ANDs the pattern into what is already drawn, so the grid marks show over
            // pictures without covering them. The text and background colours give the pattern its
            // two colours and are restored after.
            bc.PatBlt(0, 0, W, H, PATAND);
            bc.SetTextColor(oldText);
            bc.SetBkColor(oldBk);
            bc.Brush().SetBitmap(QImage());
        }
    }
    Canvas()->BitBlt(0, 0, W, H, bitmap.Image(), 0, 0, SRCCOPY);
}

// ---- XOR drawing ---------------------------------------------------------------------------

TCanvas& TGBasePanel::OverlayCanvas() {
    // Each use fits the overlay to the panel's current size, makes the canvas on first use, and
    // puts the overlay above the objects and the handle.
    overlay_->Fit(size());
    if (!overlay_->canvas) overlay_->canvas = std::make_unique<TCanvas>(&overlay_->image);
    overlay_->raise();
    overlay_->show();
    return *overlay_->canvas;
}

void TGBasePanel::DrawBand(const TRect& r) {
    TCanvas& c = OverlayCanvas();
    c.Pen().SetColor(clWhite);
    c.Pen().SetStyle(psDot);
    c.Pen().SetMode(pmXor);
    c.Brush().SetStyle(bsClear);
    // Dotted white in XOR mode: drawing the same rectangle again erases it, which is how bands are
    // moved. The pen is reset afterwards to solid black copy.
    c.Rectangle(r);
    c.Pen().SetColor(clBlack);
    c.Pen().SetMode(pmCopy);
    c.Pen().SetStyle(psSolid);
    // Grown by a pixel so the pen's outer edge is repainted too.
    overlay_->update(r.Normalized().Inflated(1, 1).ToQRect());
}

void TGBasePanel::DrawFocusRect(const TRect& r) {
    OverlayCanvas().DrawFocusRect(r);
    overlay_->update(r.Normalized().Inflated(1, 1).ToQRect());
}

const QImage& TGBasePanel::XorImage() const {
    // Resetting the canvas finishes pending drawing so the returned image is complete.
    overlay_->canvas.reset();
    return overlay_->image;
}

void TGBasePanel::Invalidate() { InvalidateRect(ClientRect()); }

void TGBasePanel::InvalidateRect(const TRect& r) {
    // The panel area is repainted at once; the XOR image is wiped later, when the posted event
    // arrives.
    update(r.ToQRect());
    // Until the overlay has been drawn on, there is nothing to wipe.
    if (overlay_->image.isNull()) return;
    // Only the first rectangle of a batch posts an event; later ones join the pending region.
    if (pendingWipe_.isEmpty()) QCoreApplication::postEvent(this, new QEvent(WipeXorEvent));
    pendingWipe_ += r.ToQRect();
}

// ---- Placement and events -------------------------------------------------------------------

QString TGBasePanel::UniqueName(const QString& prefix) const {
    // Tries prefix1 to prefix1000 and takes the first name the owner does not know; without an
    // owner that is prefix1, and with every name taken the result is empty.
    const TComponentBase* owner = Owner();
    for (int n = 1; n <= 1000; ++n) {
        const QString name = prefix + QString::number(n);
        if (!owner || !owner->FindComponent(name)) return name;
    }
    return {};
}

void TGBasePanel::PlaceNewObject(TGGraphicControl* object, const TRect& r) {
    // The object stays hidden while it is set up. r holds coordinates in Right and Bottom, and the
    // size is kept to at least 10 by 15.
    object->hide();
    object->SetParentControl(this);
    object->SetName(UniqueName(QStringLiteral("Special")));
    object->SetTop(r.Top);
    object->SetLeft(r.Left);
    object->SetWidth(r.Right - r.Left);
    object->SetHeight(r.Bottom - r.Top);
    if (object->Width() < 10) object->SetWidth(10);
    if (object->Height() < 15) object->SetHeight(15);
    HookObjectEvents(object);
    object->ZoomFactor = ZoomFactor;
    object->show();
    // Raised again so the new object does not cover the handle.
    SelectionHandle->raise();
    NotifyLabelChanged();
    ProcessMessages();
}

void TGBasePanel::HookObjectEvents(TGGraphicControl* object) {
    if (!object) return;
    object->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ObjectMouseDown(s, b, sh, x, y);
    };
    object->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ObjectMouseUp(s, b, sh, x, y);
    };
    object->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) {
        ObjectMouseMove(s, sh, x, y);
    };
    object->OnDblClick = [this](QObject* s) { ObjectDblClick(s); };
    // An object's menu is made when it is first opened (TMenuPart); its commands are hooked
    // then, so hooking the objects of a card read makes no menus.
    auto hookMenu = [panel = QPointer<TGBasePanel>(this)](QMenu* menu) {
        if (panel && menu)
            connect(menu, &QMenu::triggered, panel, &TGBasePanel::MenuCommandChosen,
                    Qt::UniqueConnection);
    };
    if (QMenu* menu = object->ObjectMenu.Built())
        hookMenu(menu);
    else
        object->OnObjectMenuBuilt = hookMenu;
}

// Starts an undo step named after the chosen entry. Example: an entry "&Font...\tCtrl+F" gives
// "Font": the shortcut after the tab, the ampersand and the trailing dots are dropped.
void TGBasePanel::MenuCommandChosen(QAction* action) {
    // An entry of a submenu ("Alignment", "Line Thickness") is named after its submenu.
    QString name = action->text();
    for (QObject* o : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o); menu && qobject_cast<QMenu*>(menu->parent())) {
            name = menu->title();
            break;
        }
    name = name.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1String("..."))) name.chop(3);
    if (!action->isCheckable()) {
        history_->BeginCommand(name.trimmed());
        return;
    }
    // A checkable entry has turned its mark before its command runs; the card before the
    // command (the "Locked" mark is part of it) had the mark as it was.
    const QSignalBlocker quiet(action);
    action->toggle();
    history_->BeginCommand(name.trimmed());
    action->toggle();
}

void TGBasePanel::HookAllObjects() {
    const QList<TGGraphicControl*> objects = DesignObjects();
    // Every object gets its event hooks and the panel's zoom factor.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        HookObjectEvents(*it);
        (*it)->ZoomFactor = ZoomFactor;
    }
}

static TControl* SenderControl(QObject* sender) { return qobject_cast<TControl*>(sender); }

void TGBasePanel::ObjectMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y) {
    auto* object = qobject_cast<TGGraphicControl*>(Sender);
    TControl* c = SenderControl(Sender);
    // A press on a non-design sender, in placing mode or on an unselectable object counts as a
    // press on the panel at panel coordinates, starting a band or a placement.
    if (!object || !pointing_ || object->Unselectable) {
        if (c) MouseDown(Button, Shift, X + c->Left(), Y + c->Top());
        return;
    }
    // Shift adds to the selection; without it the press replaces the selection.
    if (!KeyboardShiftState().testFlag(ssShift)) ClearSelection();
    SelectionHandle->Select(object);
    SelectionHandle->update();
    if (SelectionHandle->SelectedCount() == 1 && Button == mbRight)
        object->PopupObjectMenu(MouseScreenPos());
}

void TGBasePanel::ObjectMouseMove(QObject* Sender, TShiftState Shift, int X, int Y) {
    // The pointing hand shows over objects while pointing, and the move is passed on so a band
    // keeps growing over objects.
    if (qobject_cast<TGGraphicControl*>(Sender) && pointing_) Screen::SetCursor(crUpArrow);
    if (TControl* c = SenderControl(Sender)) MouseMove(Shift, X + c->Left(), Y + c->Top());
}

void TGBasePanel::ObjectMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y) {
    if (TControl* c = SenderControl(Sender)) MouseUp(Button, Shift, X + c->Left(), Y + c->Top());
}

void TGBasePanel::ObjectDblClick(QObject* Sender) {
    const QPoint screen = MouseScreenPos();
    if (Sender == SelectionHandle) {
        // Through the handle, a double click acts only with a single selection, on the object
        // under the cursor.
        if (SelectionHandle->SelectedCount() > 1) return;
        const QPoint local = mapFromGlobal(screen);
        if (TGGraphicControl* o = SelectionHandle->SelectedObjectAt({local.x(), local.y()}))
            o->DoubleClickCommand(screen);
    } else if (auto* object = qobject_cast<TGGraphicControl*>(Sender)) {
        object->DoubleClickCommand(screen);
    }
    // The handle's next MouseMove reads this and ends any drag the double click began.
    SelectionHandle->DoubleClicked = true;
}

void TGBasePanel::HandleMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y) {
    if (!pointing_) {
        if (TControl* c = SenderControl(Sender)) MouseDown(Button, Shift, X + c->Left(), Y + c->Top());
        return;
    }
    // Without Shift the handle deals with the press itself, as a drag.
    if (!KeyboardShiftState().testFlag(ssShift)) return;
    const TPoint P{X + SelectionHandle->Left(), Y + SelectionHandle->Top()};
    QList<TGGraphicControl*> list = SelectionHandle->Selection;
    ClearSelection();
    // Pending events run here, so Shift is read again afterwards; if it was released meanwhile,
    // nothing is removed and the whole list is selected again.
    ProcessMessages();
    const bool shiftStill = KeyboardShiftState().testFlag(ssShift);
    // Every selected object containing the point drops out. The loop runs backwards so removeAt
    // does not skip an entry.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (shiftStill && list[i]->BoundsRect().Contains(P)) list.removeAt(i);
    for (TGGraphicControl* o : list) SelectionHandle->Select(o);
}

void TGBasePanel::ClearSelection() { SelectionHandle->ClearSelection(); }

void TGBasePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The band starts as a zero-size rectangle at the press point.
    BandRect = {x, y, x, y};
    if (button != mbLeft) {
        // Any button but the left opens the panel menu instead of banding.
        PopupMenuAt(PanelMenu, mapToGlobal(QPoint(x, y)));
    } else {
        Banding = true;
        Screen::SetCursor(crUpArrow);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TGBasePanel::MouseMove(TShiftState shift, int x, int y) {
    if (Banding) {
        Screen::SetCursor(crUpArrow);
        // Erase the old band, then draw the new one; normalizing lets the band be pulled up or to
        // the left.
        DrawBand(BandRect.Normalized());
        BandRect.Right = x;
        BandRect.Bottom = y;
        DrawBand(BandRect.Normalized());
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TGBasePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (Banding) {
        BandRect = BandRect.Normalized();
        // Grown by a pixel so the wipe takes the band's edge pixels too.
        InvalidateRect(BandRect.Inflated(1, 1));
        Banding = false;
        if (pointing_) {
            SelectInRect(BandRect);
            SelectionHandle->update();
        } else {
            // In placing mode the band becomes the new object's rectangle, and DroppedObjectEvent
            // is told about it.
            CreateObjectInRect(BandRect);
            if (DroppedObjectEvent) DroppedObjectEvent(BandRect);
        }
        if (pointing_) Screen::SetCursor(crDefault);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TGBasePanel::DblClick() { TCustomControl::DblClick(); }

void TGBasePanel::DispatchMouse(bool up, TMouseButton button, TShiftState shift, int X, int Y) {
    const QList<TGGraphicControl*> objects = DesignObjects();
    // Later children lie above earlier ones, so the topmost object under the point gets the event,
    // in its own coordinates; with none, the panel gets it.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        TGGraphicControl* o = *it;
        if (o->isVisible() && o->isEnabled() && o->BoundsRect().Contains(X, Y)) {
            if (up)
                o->MouseUp(button, shift, X - o->Left(), Y - o->Top());
            else
                o->MouseDown(button, shift, X - o->Left(), Y - o->Top());
            return;
        }
    }
    if (up)
        MouseUp(button, shift, X, Y);
    else
        MouseDown(button, shift, X, Y);
}

// Shift toggles: objects in the band that were selected drop out, the others are added. Example:
// with A and B selected, a band over B and C leaves A and C.
void TGBasePanel::SelectInRect(const TRect& r) {
    const bool shift = KeyboardShiftState().testFlag(ssShift);
    QList<TGGraphicControl*> list;
    if (shift) list = SelectionHandle->Selection;
    ClearSelection();
    const QList<TGGraphicControl*> objects = DesignObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const TRect b = (*it)->BoundsRect();
        // Touching counts: a band that meets an object's edge selects it.
        const bool overlaps = std::max(b.Left, r.Left) <= std::min(b.Right, r.Right) &&
                              std::max(b.Top, r.Top) <= std::min(b.Bottom, r.Bottom);
        if (!overlaps) continue;
        if (shift && list.contains(*it))
            list.removeOne(*it);
        else
            list.append(*it);
    }
    for (TGGraphicControl* o : list) SelectionHandle->Select(o);
}

void TGBasePanel::NotifyLabelChanged() {
    // Zooming moves objects, and undo and redo report on their own once they are done.
    if (Zooming || history_->Busy()) return;
    history_->ChangeReported();
    if (LabelChangedEvent) LabelChangedEvent(this);
}

// Coalesces requests: only one refit event is waiting at a time.
void TGBasePanel::PostRefit() {
    if (refitPosted_) return;
    refitPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(RefitEvent));
}

bool TGBasePanel::event(QEvent* e) {
    if (e->type() == WipeXorEvent) {
        // Clears each waiting rectangle, repaints them in one update and empties the region, so
        // the next InvalidateRect posts a new event.
        for (const QRect& r : pendingWipe_) overlay_->Clear(r);
        overlay_->update(pendingWipe_.boundingRect());
        pendingWipe_ = QRegion();
        return true;
    }
    if (e->type() == RefitEvent) {
        // Cleared first, so a refit can ask for another.
        refitPosted_ = false;
        SelectionHandle->RefitToSelection();
        return true;
    }
    return TCustomControl::event(e);
}

void TGBasePanel::KeyDown(int& key, TShiftState shift) {
    // Ctrl+C, Ctrl+V and Ctrl+X map to copy, paste and cut; Delete removes the selection.
    if (shift.testFlag(ssCtrl)) {
        if (key == 'C') SelectionCommand(pcCopy);
        if (key == 'V') SelectionCommand(pcPaste);
        if (key == 'X') SelectionCommand(pcCut);
    }
    if (key == VK_DELETE) SelectionCommand(pcDelete);
    TCustomControl::KeyDown(key, shift);
}

// ---- Zoom, saving, loading, clearing ---------------------------------------------------------

void TGBasePanel::SetZoom(float zoom) {
    if (zoom == ZoomFactor) return;
    // Zooming keeps NotifyLabelChanged quiet while objects move.
    Zooming = true;
    // The ratio is relative to the current zoom. Example: going from 1.0 to 1.5 turns a 400x300
    // panel into 600x450.
    const float ratio = zoom / ZoomFactor;
    const long double r = ratio; // exact products of the single-precision ratio
    const int w = num::Round(Width() * r);
    const int h = num::Round(r * Height());
    SetBounds(Left(), Top(), w, h);
    ZoomFactor = zoom;
    for (TGGraphicControl* o : DesignObjects()) o->ZoomTo(zoom);
    ProcessMessages();
    Zooming = false;
}

// Objects are written at zoom 1 so the stored geometry carries no zoom; the destructor of restore
// brings the zoom back even if write throws.
void TGBasePanel::SaveObjects(const std::function<void(const QList<TGGraphicControl*>&)>& write) {
    const float remembered = ZoomFactor;
    const bool rezoom = ZoomFactor != 1.0f;
    if (rezoom) SetZoom(1.0f);
    const QList<TGGraphicControl*> objects = DesignObjects();
    for (TGGraphicControl* o : objects) o->PrepareSave();
    struct RestoreZoom {
        TGBasePanel* panel;
        bool active;
        float zoom;
        ~RestoreZoom() {
            if (active) panel->SetZoom(zoom);
        }
    } restore{this, rezoom, remembered};
    write(objects);
}

// Only the objects are set to zoom 1, not the panel; they return to the panel's zoom when restore
// is destroyed, also on an exception.
void TGBasePanel::ReadObjectsAtZoomOne(
    const std::function<void(const QList<TGGraphicControl*>&)>& read) {
    const QList<TGGraphicControl*> objects = DesignObjects();
    for (TGGraphicControl* o : objects)
        o->PrepareSave();
    struct RestoreZoom {
        const QList<TGGraphicControl*>& objects;
        float zoom;
        ~RestoreZoom() {
            if (zoom != 1.0f)
                for (TGGraphicControl* o : objects)
                    o->ZoomTo(zoom);
        }
    } restore{objects, ZoomFactor};
    if (ZoomFactor != 1.0f)
        for (TGGraphicControl* o : objects)
            o->ZoomTo(1.0f);
    read(objects);
}

void TGBasePanel::LoadObjects(const std::function<void()>& read) {
    read();
    // Objects read from file have no event hooks until this runs.
    HookAllObjects();
}

void TGBasePanel::SaveToFile(const QString& fileName) {
    SaveObjects([&](const QList<TGGraphicControl*>&) {
        TGLabelObjectFiler().SaveCard(*this, fileName);
    });
}

void TGBasePanel::LoadFromFile(const QString& fileName) {
    try {
        LoadObjects([&] { TGLabelObjectFiler().LoadCard(Owner(), *this, fileName); });
    } catch (...) {
        HookAllObjects(); // the objects read before the error stay and must answer the mouse
        throw;
    }
}

void TGBasePanel::ClearCard() {
    // The selection is cleared first, so the handle holds none of the objects deleted below.
    ClearSelection();
    const QList<TGGraphicControl*> objects = DesignObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete *it;
}

void TGBasePanel::DiscardStrayObjects() {
    ClearSelection();
    const QList<TGGraphicControl*> objects = DesignObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        TGGraphicControl* o = *it;
        // Deletes each object whose top or left lies within 10 px of the bottom or right edge or
        // beyond, and each with no width or height.
        if (o->Top() > Height() - 10 || o->Left() > Width() - 10 || o->Width() < 1 ||
            o->Height() < 1)
            delete o;
    }
}

void TGBasePanel::LoadColorPicture(const QString& fileName) {
    colorPicture_.LoadFromFile(fileName);
    Invalidate();
}

void TGBasePanel::ClearColorPicture() {
    colorPicture_.Clear();
    Invalidate();
}

void TGBasePanel::PrintCard(TBaseReport& report, double X, double Y) {
    for (TGGraphicControl* o : DesignObjects()) o->PrintOnReport(report, X, Y);
}

// ---- Panel menu and commands ----------------------------------------------------------------

void TGBasePanel::SetClipboardIo(TPanelClipboardIo io) { clipboardIo = std::move(io); }

// The captions are also the keys of menuActions_, which UpdatePanelMenu looks up, so both must
// match.
void TGBasePanel::BuildPanelMenu() {
    PanelMenu = new QMenu(this);
    auto add = [this](const QString& caption, auto slot) {
        QAction* a = PanelMenu->addAction(caption);
        connect(a, &QAction::triggered, this, slot);
        menuActions_.insert(caption, a);
    };
    add(QStringLiteral("Bring To Front"), [this] { BringToFrontCommand(); });
    add(QStringLiteral("Send To Back"), [this] { SendToBackCommand(); });
    PanelMenu->addSeparator();
    add(QStringLiteral("Cut"), [this] { SelectionCommand(pcCut); });
    add(QStringLiteral("Copy"), [this] { SelectionCommand(pcCopy); });
    add(QStringLiteral("Paste"), [this] { SelectionCommand(pcPaste); });
    PanelMenu->addSeparator();
    add(QStringLiteral("Delete"), [this] { SelectionCommand(pcDelete); });
    PanelMenu->addSeparator();
    add(QStringLiteral("Align Left"), [this] { AlignLeft(); });
    add(QStringLiteral("Align Right"), [this] { AlignRight(); });
    add(QStringLiteral("Align Tops"), [this] { AlignTops(); });
    add(QStringLiteral("Align Bottoms"), [this] { AlignBottoms(); });
    PanelMenu->addSeparator();
    add(QStringLiteral("Center Vertically"), [this] { CenterSelectionVertically(); });
    add(QStringLiteral("Center Horizontally"), [this] { CenterSelectionHorizontally(); });
    PanelMenu->addSeparator();
    add(QStringLiteral("Lock All"), [this] { LockAll(true); });
    add(QStringLiteral("Unlock All"), [this] { LockAll(false); });
    PanelMenu->addSeparator();
    add(QStringLiteral("Mark All Selectable"), [this] { MarkAllUnselectable(false); });
    add(QStringLiteral("Mark All Unselectable"), [this] { MarkAllUnselectable(true); });
    add(QStringLiteral("Select All"), [this] { SelectAll(); });
    PanelMenu->addSeparator();
    add(QStringLiteral("Font"), [this] { FontCommand(); });
    connect(PanelMenu, &QMenu::aboutToShow, this, &TGBasePanel::UpdatePanelMenu);
    // Any entry chosen also starts an undo command through MenuCommandChosen; the handle opens
    // this same menu.
    connect(PanelMenu, &QMenu::triggered, this, &TGBasePanel::MenuCommandChosen);
    SelectionHandle->HandleMenu = PanelMenu;
}

void TGBasePanel::UpdatePanelMenu() {
    const bool selected = SelectionHandle->SelectedCount() > 0;
    // Counts more than one child control as objects present.
    const bool anyObject = ChildControls().size() > 1;
    for (const char* c : {"Bring To Front", "Send To Back", "Cut", "Copy", "Delete", "Align Left",
                          "Align Right", "Align Tops", "Align Bottoms", "Center Vertically",
                          "Center Horizontally", "Font"})
        menuActions_.value(QLatin1String(c))->setEnabled(selected);
    // Paste is offered only while the clipboard file exists and a Paste callback is set.
    menuActions_.value(QStringLiteral("Paste"))
        ->setEnabled(QFile::exists(ClipboardFile) && clipboardIo.Paste != nullptr);
    // The commands on every object have nothing to do on an empty card.
    for (const char* c : {"Lock All", "Unlock All", "Mark All Selectable", "Mark All Unselectable",
                          "Select All"})
        menuActions_.value(QLatin1String(c))->setEnabled(anyObject);
}

void TGBasePanel::SelectionCommand(int command) {
    // Copy changes nothing, so it gets no panel and no undo step name.
    const TUndoStep step(command == pcCopy ? nullptr : this, CommandStepName(command));
    TGHandle* h = SelectionHandle;
    if (command == pcCut || command == pcCopy) SaveToClipboard(h->Selection);
    if (command == pcCut || command == pcDelete) {
        // Deleted from the back; each object leaves the selection before deletion so the handle
        // never keeps its pointer.
        for (int i = h->SelectedCount() - 1; i >= 0; --i) {
            TGGraphicControl* o = h->SelectedObject(i);
            h->Deselect(o);
            delete o;
            NotifyLabelChanged();
        }
    }
    if (command == pcPaste) {
        const uint32_t now = GetTickCount();
        // The first paste goes through, and a paste within 1000 ms of the previous one is ignored.
        // Example: a paste at 5000 proceeds, one at 5600 is dropped, one at 6200 proceeds.
        if (LastPasteTick == 0)
            LastPasteTick = now;
        else if (now < LastPasteTick + 1000)
            return;
        if (clipboardIo.Paste && QFile::exists(ClipboardFile)) {
            clipboardIo.Paste(*this, ClipboardFile);
            HookAllObjects();
            NotifyLabelChanged();
            ProcessMessages();
        }
        LastPasteTick = GetTickCount();
    }
}

void TGBasePanel::ObjectCommand(TGGraphicControl* object, int command) {
    if (!object) return;
    // A command on a selected object acts on the whole selection; otherwise only this object is
    // affected.
    if (SelectionHandle->IndexOfSelected(object) >= 0) {
        SelectionCommand(command);
        return;
    }
    if (command == pcCut || command == pcCopy) SaveToClipboard({object});
    if (command == pcCut || command == pcDelete) {
        NotifyLabelChanged();
        SelectionHandle->Deselect(object);
        delete object;
    }
    if (command == pcPaste && clipboardIo.Paste && QFile::exists(ClipboardFile)) {
        clipboardIo.Paste(*this, ClipboardFile);
        HookAllObjects();
        NotifyLabelChanged();
        ProcessMessages();
    }
}

void TGBasePanel::BringToFrontCommand() {
    if (SelectionHandle->SelectedCount() == 0 || SelectionHandle->Locked()) return;
    SelectionHandle->BringSelectionToFront();
    NotifyLabelChanged();
}

void TGBasePanel::SendToBackCommand() {
    if (SelectionHandle->SelectedCount() == 0 || SelectionHandle->Locked()) return;
    SelectionHandle->SendSelectionToBack();
    // After sending to the back, the selection is cleared.
    ClearSelection();
    NotifyLabelChanged();
}

void TGBasePanel::AlignLeft() {
    const auto& sel = SelectionHandle->Selection;
    if (sel.isEmpty()) return;
    // The change is reported before anything moves.
    NotifyLabelChanged();
    int m = Width();
    for (auto* o : sel) m = std::min(m, o->Left());
    for (auto* o : QList<TGGraphicControl*>(sel)) o->SetLeft(m);
    Invalidate();
}

void TGBasePanel::AlignRight() {
    const auto& sel = SelectionHandle->Selection;
    if (sel.isEmpty()) return;
    NotifyLabelChanged();
    int m = 0;
    // Right edges line up on the furthest one. Example: objects spanning 10..60 and 30..100 both
    // end at 100, so the first gets left 50.
    for (auto* o : sel) m = std::max(m, o->Left() + o->Width());
    for (auto* o : QList<TGGraphicControl*>(sel)) o->SetLeft(m - o->Width());
    Invalidate();
}

void TGBasePanel::AlignTops() {
    const auto& sel = SelectionHandle->Selection;
    if (sel.isEmpty()) return;
    NotifyLabelChanged();
    int m = Height();
    for (auto* o : sel) m = std::min(m, o->Top());
    for (auto* o : QList<TGGraphicControl*>(sel)) o->SetTop(m);
    Invalidate();
}

void TGBasePanel::AlignBottoms() {
    const auto& sel = SelectionHandle->Selection;
    if (sel.isEmpty()) return;
    NotifyLabelChanged();
    int m = 0;
    for (auto* o : sel) m = std::max(m, o->Top() + o->Height());
    for (auto* o : QList<TGGraphicControl*>(sel)) o->SetTop(m - o->Height());
    Invalidate();
}

void TGBasePanel::CenterSelectionVertically() {
    if (SelectionHandle->Selection.isEmpty()) return;
    for (auto* o : QList<TGGraphicControl*>(SelectionHandle->Selection)) o->CenterVertically();
    Invalidate();
}

void TGBasePanel::CenterSelectionHorizontally() {
    if (SelectionHandle->Selection.isEmpty()) return;
    for (auto* o : QList<TGGraphicControl*>(SelectionHandle->Selection)) o->CenterHorizontally();
    Invalidate();
}

void TGBasePanel::LockAll(bool locked) {
    // Only the flag is set; nothing is repainted.
    for (TGGraphicControl* o : DesignObjects()) o->Locked = locked;
}

void TGBasePanel::MarkAllUnselectable(bool unselectable) {
    for (TGGraphicControl* o : DesignObjects()) o->SetUnselectable(unselectable);
}

void TGBasePanel::SelectAll() {
    if (!ChildControls().isEmpty()) ClearSelection();
    for (TGGraphicControl* o : DesignObjects()) SelectionHandle->Select(o);
}

void TGBasePanel::FontCommand() {
    if (SelectionHandle->SelectedCount() == 0) return;
    TFont font;
    // The dialog starts from the panel's font; the repaint below happens even when the dialog is
    // cancelled.
    font.Assign(Font());
    if (Dialogs().ChooseFont(font))
        for (TGGraphicControl* o : QList<TGGraphicControl*>(SelectionHandle->Selection))
            o->ApplyFont(font);
    Invalidate();
}
