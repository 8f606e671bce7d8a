// Components and controls.
#include "toolkit/Components.h"

#include "toolkit/Cursors.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

TComponentBase::TComponentBase(TComponentBase* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponentBase::~TComponentBase() {
    state_ |= csDestroying;
    // Free what we own; each one takes itself off our list as it goes.
    while (!components_.isEmpty()) {
        TComponentBase* c = components_.takeLast();
        UnindexName(c);
        c->owner_ = nullptr;
        delete c;
    }
    if (owner_) owner_->RemoveComponent(this);
}

void TComponentBase::SetName(const QString& name) {
    if (owner_) owner_->UnindexName(this);
    name_ = name;
    if (owner_) owner_->IndexName(this);
    if (QObject* o = AsObject()) o->setObjectName(name);
}

QString TComponentBase::NameKey(const QString& name) {
    // Letter case is ignored as QString::compare ignores it: code unit by code unit, folded.
    // A surrogate is folded together with its partner, so every surrogate gets one key unit;
    // FindComponent compares the names themselves.
    QString key(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        key[i] = c.isSurrogate() ? QChar(0xD800) : c.toCaseFolded();
    }
    return key;
}

void TComponentBase::IndexName(TComponentBase* component) {
    if (!component->name_.isEmpty()) byName_.insert(NameKey(component->name_), component);
}

void TComponentBase::UnindexName(TComponentBase* component) {
    if (!component->name_.isEmpty()) byName_.remove(NameKey(component->name_), component);
}

TComponentBase* TComponentBase::FindComponent(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    TComponentBase* found = nullptr;
    int matches = 0;
    const QString key = NameKey(name);
    const auto [first, last] = byName_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if ((*it)->name_.compare(name, Qt::CaseInsensitive) != 0) continue;
        found = *it;
        ++matches;
    }
    if (matches <= 1) return found;
    // Several of that name: the first in the list, as a walk of it would find.
    for (TComponentBase* c : components_)
        if (c->name_.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

void TComponentBase::InsertComponent(TComponentBase* component) {
    if (!component || component->owner_ == this) return;
    if (component->owner_) component->owner_->RemoveComponent(component);
    components_.append(component);
    component->owner_ = this;
    IndexName(component);
}

void TComponentBase::RemoveComponent(TComponentBase* component) {
    // From both ends at once: components are mostly freed newest first (clearing a card) or
    // oldest first (their parent freeing its children), and either is then found at once.
    qsizetype i = -1;
    for (qsizetype front = 0, back = components_.size() - 1; front <= back; ++front, --back) {
        if (components_[front] == component) {
            i = front;
            break;
        }
        if (components_[back] == component) {
            i = back;
            break;
        }
    }
    if (i >= 0) {
        components_.removeAt(i);
        UnindexName(component);
        component->owner_ = nullptr;
    }
}

TComponent::TComponent(TComponentBase* owner) : TComponentBase(owner) {}

TComponentBase* AsComponent(QObject* object) {
    if (auto* c = qobject_cast<TControl*>(object)) return c;
    if (auto* c = qobject_cast<TComponent*>(object)) return c;
    return dynamic_cast<TComponentBase*>(object);
}

// ---------------------------------------------------------------------------------------------

TControl::TControl(TComponentBase* owner)
    : QWidget(nullptr), TComponentBase(owner), font_(std::make_unique<TFont>()) {
    // Qt posts every new widget a request to polish it. A control is polished when it is
    // shown (and one never shown has nothing to polish: it paints with its own font), so the
    // request only waits in the queue; and while it waits, freeing the control searches the
    // whole queue for it, so freeing a card of thousands of objects read without an event
    // loop in between (a card checked before it opens, a command-line tool) took time that
    // grew with the square of the objects.
    QCoreApplication::removePostedEvents(this, QEvent::PolishRequest);
    font_->OnChange = [this](TGraphicsObject*) {
        if (!applyingParentFont_) parentFont_ = false;
        PropagateFont();
        FontChangedNotification();
        update();
    };
    setMouseTracking(true);
}

TControl::~TControl() { font_->OnChange = nullptr; }

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    const QRect now = geometry();
    if (now.x() == left && now.y() == top && now.width() == width && now.height() == height)
        return;
    setGeometry(left, top, width, height);
    WindowPosChanged();
}

void TControl::SetCursor(int cursor) {
    cursor_ = cursor;
    setCursor(CursorFor(cursor));
}

void TControl::SetHint(const QString& hint) {
    hint_ = hint;
    setToolTip(hint);
}

TControl* TControl::ParentControl() const { return qobject_cast<TControl*>(parentWidget()); }

void TControl::SetParentControl(QWidget* parent) {
    if (parentWidget() == parent) return;
    const bool wasHidden = isHidden();
    setParent(parent);
    if (!wasHidden) show(); // setParent hides the widget; a control stays as visible as it was
    if (parentFont_)
        if (TControl* p = ParentControl()) ParentFontChanged(p->Font());
}

QList<TControl*> TControl::ChildControls() const {
    QList<TControl*> list;
    for (QObject* o : children())
        if (auto* c = qobject_cast<TControl*>(o)) list.append(c);
    return list;
}

void TControl::SetParentFont(bool value) {
    parentFont_ = value;
    if (value)
        if (TControl* p = ParentControl()) ParentFontChanged(p->Font());
}

void TControl::ParentFontChanged(const TFont& parentFont) {
    applyingParentFont_ = true;
    font_->Assign(parentFont);
    applyingParentFont_ = false;
}

void TControl::PropagateFont() {
    for (TControl* c : ChildControls())
        if (c->parentFont_) c->ParentFontChanged(*font_);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}
void TControl::Click() {
    if (OnClick) OnClick(this);
}
void TControl::KeyDown(int& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TControl::KeyUp(int& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

namespace {

// Lets go of a capture whose button is released somewhere else. A press that opens a pop-up
// menu sends its release to the menu; a grab kept after that would take every later click of
// the program, those of the dialog the menu opens included.
class TCaptureWatch : public QObject {
public:
    static void Watch(QWidget* control) {
        static TCaptureWatch* watch = [] {
            auto* w = new TCaptureWatch;
            qApp->installEventFilter(w);
            return w;
        }();
        watch->captured_ = control;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && captured_ && receiver != captured_ &&
            receiver->isWidgetType() && static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) {
            if (QWidget::mouseGrabber() == captured_) captured_->releaseMouse();
            captured_ = nullptr;
        }
        return false;
    }

private:
    QPointer<QWidget> captured_;
};

} // namespace

// Windows keeps sending a captured window the mouse until it lets go. Qt already grabs the
// mouse for the widget that took the press; an explicit grab is only needed to hand the rest
// of a press over to another control (a click that selects an object goes on as a drag of the
// selection), so capture is taken only while a button is held, and given up when that button
// is released, wherever the release goes.
void TControl::SetCapture() {
    if (QGuiApplication::mouseButtons() != Qt::NoButton && isVisible() && mouseGrabber() != this) {
        grabMouse();
        TCaptureWatch::Watch(this);
    }
}

void TControl::ReleaseCapture() {
    if (mouseGrabber() == this) releaseMouse();
}

TShiftState TControl::ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    TShiftState s;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

TShiftState TControl::KeyboardShiftState() {
    return ShiftOf(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons());
}

namespace {
QPoint lastMouseScreenPos;
bool haveMouseScreenPos = false;
void NoteMouse(const QMouseEvent* e) {
    lastMouseScreenPos = e->globalPosition().toPoint();
    haveMouseScreenPos = true;
}
} // namespace

QPoint TControl::MouseScreenPos() {
    return haveMouseScreenPos ? lastMouseScreenPos : QCursor::pos();
}

static TMouseButton ButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
}

void TControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TCanvas canvas(&painter);
    canvas.Font().Assign(*font_);
    canvas_ = &canvas;
    Paint();
    canvas_ = nullptr;
}

void TControl::mousePressEvent(QMouseEvent* e) {
    NoteMouse(e);
    const QPoint p = e->position().toPoint();
    MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TControl::mouseMoveEvent(QMouseEvent* e) {
    NoteMouse(e);
    const QPoint p = e->position().toPoint();
    MouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TControl::mouseReleaseEvent(QMouseEvent* e) {
    NoteMouse(e);
    const QPoint p = e->position().toPoint();
    MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
    if (e->button() == Qt::LeftButton && rect().contains(p)) Click();
}

void TControl::mouseDoubleClickEvent(QMouseEvent* e) {
    NoteMouse(e);
    // As on Windows: the second press arrives as a double-click, then as a press with ssDouble.
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) DblClick();
    MouseDown(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()) | ssDouble, p.x(),
              p.y());
}

int TControl::VirtualKey(const QKeyEvent* e) {
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (keypad && k == Qt::Key_Plus) return VK_ADD;
    if (keypad && k == Qt::Key_Minus) return VK_SUBTRACT;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

void TControl::keyPressEvent(QKeyEvent* e) {
    int key = VirtualKey(e);
    if (key == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    KeyDown(key, ShiftOf(e->modifiers(), QGuiApplication::mouseButtons()));
}

void TControl::keyReleaseEvent(QKeyEvent* e) {
    int key = VirtualKey(e);
    if (key == 0) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    KeyUp(key, ShiftOf(e->modifiers(), QGuiApplication::mouseButtons()));
}

void TControl::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    MouseLeave();
}

TGraphicControl::TGraphicControl(TComponentBase* owner) : TControl(owner) {
    // Nothing of its own behind what it paints: the parent shows through.
    setAttribute(Qt::WA_NoSystemBackground);
}

TCustomControl::TCustomControl(TComponentBase* owner) : TControl(owner) {
    setFocusPolicy(Qt::StrongFocus);
}
