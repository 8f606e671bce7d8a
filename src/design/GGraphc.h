// TGGraphicControl: the base of every design object that stands on the card.
#pragma once

#include "toolkit/Components.h"

#include <QMenu>
#include <QPointer>

class TBaseReport;
class TFiler;
class TGBasePanel;
class TGGraphicControl;

// Builds the object's pop-up menu if it has one and it is not built yet (see TMenuPart).
void EnsureObjectMenu(const TGGraphicControl* object);

// A part of an object's pop-up menu (the menu itself, a submenu or an entry). The menu is
// built the first time any part of it is asked for, not when the object is loaded: a card of
// hundreds of objects would otherwise make thousands of menus and entries nobody opens. Reads
// as the pointer it holds; the object's BuildMenu fills it in.
template <class T> class TMenuPart {
public:
    explicit TMenuPart(const TGGraphicControl* object) : object_(object) {}
    TMenuPart(const TMenuPart&) = delete;
    TMenuPart& operator=(const TMenuPart&) = delete;
    TMenuPart& operator=(T* part) {
        part_ = part;
        return *this;
    }
    T* get() const {
        EnsureObjectMenu(object_);
        return part_;
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    // What it holds now, without building the menu.
    T* Built() const { return part_; }

private:
    const TGGraphicControl* object_;
    T* part_ = nullptr;
};

class TGGraphicControl : public TGraphicControl {
    Q_OBJECT
public:
    explicit TGGraphicControl(TComponentBase* owner = nullptr);
    ~TGGraphicControl() override;

    // Run-time flags; never stored in card files.
    bool Locked = false;
    bool Unselectable = false;
    // The zoom at which the current bounds are expressed.
    float ZoomFactor = 1.0f;
    // The bounds last reported by BoundsChanged; all zero = none recorded yet.
    TRect SavedBounds;
    // The object's own pop-up menu and its "Locked" entry. An object has a menu once Loaded
    // has run outside design mode; it is built when first asked for (BuildMenu).
    TMenuPart<QMenu> ObjectMenu{this};
    TMenuPart<QAction> LockedItem{this};
    // Runs once the menu has been built, with the menu (the panel hooks its commands then).
    std::function<void(QMenu* menu)> OnObjectMenuBuilt;

    // Called after every bounds change outside loading.
    virtual void BoundsChanged();
    // Refreshes the menu's check marks when it pops up.
    virtual void UpdateMenu() {}
    // Takes over a font chosen with the panel's "Font" command.
    virtual void ApplyFont(const TFont& font) { Q_UNUSED(font); }
    virtual void FontChanged() {}
    // Called just before the card is saved.
    virtual void PrepareSave() {}
    // Draws the object onto a report with the card's top-left corner at (X, Y) inches.
    virtual void PrintOnReport(TBaseReport& report, double X, double Y) {
        Q_UNUSED(report);
        Q_UNUSED(X);
        Q_UNUSED(Y);
    }

    void DrawSelectionMarks(TCanvas& panelCanvas);
    void NotifyChanged();
    void RequestHandleRefit();
    void ZoomTo(float zoom);
    void CenterVertically();
    void CenterHorizontally();
    // Copies the object through the object stream; installed with the card file support.
    void CloneObject();
    void SetUnselectable(bool value);
    static QString TrimBlanks(const QString& s);

    // The parent panel, or nullptr when the parent is no design panel.
    TGBasePanel* Panel() const;
    // Pops the object's menu up at a screen point.
    void PopupObjectMenu(const QPoint& screenPos);
    // A double-click on the object: its menu, at the mouse; objects with text open their editor.
    virtual void DoubleClickCommand(const QPoint& screenPos) { PopupObjectMenu(screenPos); }

    // How objects are copied; set by the object stream so the base needs no stream code.
    using TCloneFunction = TGGraphicControl* (*)(TGGraphicControl& source);
    static void SetCloneFunction(TCloneFunction f);

    void Loaded() override;
    // Loaded has given the object a menu (built or still to be built on first use).
    bool HasObjectMenu() const { return menuOffered_; }

    // Stores data that published properties cannot express (pictures, lists of lines): an
    // object declares such entries here with TFiler's Define... calls (see ObjStream.h).
    virtual void DefineProperties(TFiler& filer) { Q_UNUSED(filer); }
    // The published property these entries are written before, as the property that holds
    // them is declared there (Picture between AutoSize and Stretch); null writes them last.
    virtual const char* DefinedPropertiesBefore() const { return nullptr; }

protected:
    // Fills ObjectMenu, which exists when it runs: the base adds the entries every object has,
    // each class its own after them (calling its base first). Runs once, when any part of the
    // menu is first asked for; what the menu shows of the object's state at Loaded time is
    // noted by Loaded.
    virtual void BuildMenu();

    void Paint() override;
    void WindowPosChanged() override;
    void FontChangedNotification() override;
    void MouseLeave() override;

private:
    friend void EnsureObjectMenu(const TGGraphicControl* object);
    bool menuOffered_ = false;
    bool cloneOffered_ = false; // the object stream was installed when the object was loaded
};
