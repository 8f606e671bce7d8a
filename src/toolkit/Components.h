// Components with owner, name and states, and controls on QWidget with GDI-style events.
//
// A component's Owner frees it; that is separate from a control's visual parent. Controls
// are QWidgets: Qt does hit testing, stacking (the parent's children list is the z-order,
// first = back) and cursors. SetBounds moves the widget and then, synchronously, runs the
// position-changed notification (skipped by design objects while loading or reading).
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/GdiObjects.h"
#include "toolkit/Types.h"

#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

namespace TkInput {
Q_NAMESPACE
enum TMouseButton { mbLeft, mbRight, mbMiddle };
Q_ENUM_NS(TMouseButton)
enum TShiftStateFlag {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_FLAG_NS(TShiftState)
} // namespace TkInput
Q_DECLARE_OPERATORS_FOR_FLAGS(TkInput::TShiftState)
using namespace TkInput;

enum TComponentStateFlag {
    csLoading = 1, csReading = 2, csWriting = 4, csDestroying = 8, csDesigning = 16
};

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent =
    std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(QObject* Sender, int& Key, TShiftState Shift)>;

// Virtual key codes, as key handlers receive them.
enum : int {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
    VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
    VK_ADD = 107, VK_SUBTRACT = 109, VK_F1 = 112
};

// The ownership and naming half of a component; mixed into QObject and QWidget classes.
class TComponentBase {
public:
    explicit TComponentBase(TComponentBase* owner = nullptr);
    virtual ~TComponentBase();
    TComponentBase(const TComponentBase&) = delete;
    TComponentBase& operator=(const TComponentBase&) = delete;

    virtual QObject* AsObject() = 0;
    const QObject* AsObject() const { return const_cast<TComponentBase*>(this)->AsObject(); }

    QString Name() const { return name_; }
    void SetName(const QString& name);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    TComponentBase* Owner() const { return owner_; }
    const QList<TComponentBase*>& Components() const { return components_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    // The owned component of that name, letter case ignored.
    TComponentBase* FindComponent(const QString& name) const;
    void InsertComponent(TComponentBase* component);
    void RemoveComponent(TComponentBase* component);

    int ComponentState() const { return state_; }
    bool HasState(int flags) const { return (state_ & flags) != 0; }
    void SetState(int flags) { state_ |= flags; }
    void ClearState(int flags) { state_ &= ~flags; }

    // Called once the component's properties are all in place (after reading or creation).
    virtual void Loaded() { ClearState(csLoading); }

private:
    // What equal names (letter case ignored) have in common: the lookup key of byName_.
    static QString NameKey(const QString& name);
    void IndexName(TComponentBase* component);
    void UnindexName(TComponentBase* component);

    TComponentBase* owner_ = nullptr;
    QList<TComponentBase*> components_;
    // The named components of components_ by NameKey, so FindComponent is no walk of the list
    // (reading a card names every object it reads).
    QMultiHash<QString, TComponentBase*> byName_;
    QString name_;
    int tag_ = 0;
    int state_ = 0;
};

class TComponent : public QObject, public TComponentBase {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TComponent(TComponentBase* owner = nullptr);
    QObject* AsObject() override { return this; }
};

class TControl : public QWidget, public TComponentBase {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_CLASSINFO("default:Tag", "0")
    Q_CLASSINFO("default:Cursor", "0")
public:
    explicit TControl(TComponentBase* owner = nullptr);
    ~TControl() override;
    QObject* AsObject() override { return this; }

    int Left() const { return geometry().x(); }
    int Top() const { return geometry().y(); }
    int Width() const { return geometry().width(); }
    int Height() const { return geometry().height(); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    TRect BoundsRect() const { return TRect::FromBounds(Left(), Top(), Width(), Height()); }
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    // Moves and sizes the control; when anything changed, runs WindowPosChanged at once.
    virtual void SetBounds(int left, int top, int width, int height);

    int Cursor() const { return cursor_; }
    void SetCursor(int cursor);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);

    // The visual parent when it is a control.
    TControl* ParentControl() const;
    void SetParentControl(QWidget* parent);
    // The child controls in z-order, back to front.
    QList<TControl*> ChildControls() const;

    TFont& Font() { return *font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);

    void BringToFront() { raise(); }
    void SendToBack() { lower(); }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

    // The toolkit's handling of each event: raises the matching On... handler.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DblClick();
    virtual void Click();
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyUp(int& key, TShiftState shift);

    // Mouse capture: redirects the rest of a press to this control (see the .cpp).
    void SetCapture();
    void ReleaseCapture();

    // The canvas of the control, valid only while Paint runs.
    TCanvas* Canvas() const { return canvas_; }

    // Converts a Qt key event into a virtual key code (0 when it has none).
    static int VirtualKey(const QKeyEvent* event);
    static TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
    // The shift keys as the keyboard holds them now.
    static TShiftState KeyboardShiftState();
    // Where the mouse is, in screen coordinates: the position of the latest mouse event that
    // reached a control (the platform cursor is not reliable on every platform).
    static QPoint MouseScreenPos();

protected:
    // Notifications the toolkit sends a control.
    virtual void WindowPosChanged() {}
    virtual void MouseLeave() {}
    virtual void FontChangedNotification() {}
    // Draws the control; Canvas() is valid meanwhile.
    virtual void Paint() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ParentFontChanged(const TFont& parentFont);
    void PropagateFont();

    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool applyingParentFont_ = false;
    int cursor_ = 0;
    QString hint_;
    TCanvas* canvas_ = nullptr;
};

// A control without a window of its own: it paints on its parent's area.
class TGraphicControl : public TControl {
    Q_OBJECT
public:
    explicit TGraphicControl(TComponentBase* owner = nullptr);
};

// A windowed control that paints itself.
class TCustomControl : public TControl {
    Q_OBJECT
public:
    explicit TCustomControl(TComponentBase* owner = nullptr);
};

// The component of the given QObject, or nullptr.
TComponentBase* AsComponent(QObject* object);
