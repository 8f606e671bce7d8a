// TGBasePanel: the design surface on which the design objects of a card live.
#pragma once

#include "toolkit/Components.h"
#include "toolkit/Pictures.h"

#include <QMenu>
#include <QPointer>
#include <QRegion>
#include <functional>
#include <memory>

class TBaseReport;
class TCardHistory;
class TGGraphicControl;
class TGHandle;
class TGBasePanel;
class TXorOverlay;

namespace DesignEnums {
Q_NAMESPACE
enum TLabelShapeType { lsRectangle, lsRoundRect, lsEllipse };
Q_ENUM_NS(TLabelShapeType)
enum TGridSize { gs4x4, gs8x8 };
Q_ENUM_NS(TGridSize)
} // namespace DesignEnums
using namespace DesignEnums;

using TDroppedObjectEvent = std::function<void(const TRect& r)>;

// Command codes of ObjectCommand and SelectionCommand.
enum TPanelCommand { pcCut = 0, pcCopy = 1, pcPaste = 2, pcDelete = 3 };

// The object stream's side of the clipboard: what cut, copy and paste need of it.
struct TPanelClipboardIo {
    // Writes objects (in the given order) to a file.
    std::function<void(const QList<TGGraphicControl*>& objects, const QString& file)> Save;
    // Reads a file's objects into the panel, each moved 15 pixels right and down.
    std::function<void(TGBasePanel& panel, const QString& file)> Paste;
};

class TGBasePanel : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(bool Pointing READ Pointing WRITE SetPointing)
    Q_PROPERTY(bool DrawOutline READ DrawOutline WRITE SetDrawOutline)
    Q_PROPERTY(bool Printing READ Printing WRITE SetPrinting)
    Q_PROPERTY(DesignEnums::TLabelShapeType Shape READ Shape WRITE SetShape)
    Q_PROPERTY(DesignEnums::TGridSize GridSize READ GridSize WRITE SetGridSize)
    Q_PROPERTY(bool ShowGrid READ ShowGrid WRITE SetShowGrid)
    Q_PROPERTY(bool SnapToGrid READ SnapToGrid WRITE SetSnapToGrid)
public:
    explicit TGBasePanel(TComponentBase* owner = nullptr);
    ~TGBasePanel() override;

    bool Pointing() const { return pointing_; }
    void SetPointing(bool v) { pointing_ = v; }
    bool DrawOutline() const { return drawOutline_; }
    void SetDrawOutline(bool v);
    bool Printing() const { return printing_; }
    void SetPrinting(bool v) { printing_ = v; }
    TLabelShapeType Shape() const { return shape_; }
    void SetShape(TLabelShapeType v);
    TGridSize GridSize() const { return gridSize_; }
    void SetGridSize(TGridSize v);
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool v);
    bool SnapToGrid() const { return snapToGrid_; }
    void SetSnapToGrid(bool v);
    TPicture& Picture() { return picture_; }
    void SetPicture(const TPicture& p);
    TPicture& ColorPicture() { return colorPicture_; }
    void SetColorPicture(const TPicture& p);

    TDroppedObjectEvent DroppedObjectEvent;
    TNotifyEvent LabelChangedEvent;

    float ZoomFactor = 1.0f;
    QMenu* PanelMenu = nullptr;
    TRect BandRect;
    bool Banding = false;
    TGHandle* SelectionHandle = nullptr;
    uint32_t LastPasteTick = 0;
    bool Zooming = false;
    QString ClipboardFile;
    QString TempFile;
    bool Previewing = false;

    // The design objects on the panel, back to front.
    QList<TGGraphicControl*> DesignObjects() const;

    // Saves and loads go through the object stream; these run the panel's own steps around
    // it: zoom 1 and PrepareSave before writing, the objects' events and zoom after reading.
    void SaveObjects(const std::function<void(const QList<TGGraphicControl*>&)>& write);
    // The objects as SaveObjects hands them over, but only they go to zoom one and back, and no
    // pending messages run meanwhile: nothing shows the panel at zoom one (undo snapshots).
    void ReadObjectsAtZoomOne(const std::function<void(const QList<TGGraphicControl*>&)>& read);
    void LoadObjects(const std::function<void()>& read);
    // Card files: every object written at zoom 1 (the panel keeps its zoom), or read onto the
    // panel next to the objects it has, at the panel's zoom. A missing file reads nothing.
    void SaveToFile(const QString& fileName);
    void LoadFromFile(const QString& fileName);
    void ClearCard();
    virtual void DiscardStrayObjects();
    void LoadColorPicture(const QString& fileName);
    void ClearColorPicture();
    void SetZoom(float zoom);
    virtual void PrintCard(TBaseReport& report, double X, double Y);
    virtual void CreateObjectInRect(const TRect& r) { Q_UNUSED(r); }
    void PlaceNewObject(TGGraphicControl* object, const TRect& r);
    QString UniqueName(const QString& prefix) const;
    void HookObjectEvents(TGGraphicControl* object);
    void HookAllObjects();

    virtual void ObjectMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                 int Y);
    void ObjectMouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
    void ObjectMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ObjectDblClick(QObject* Sender);
    void HandleMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectInRect(const TRect& r);
    void NotifyLabelChanged();
    void ObjectCommand(TGGraphicControl* object, int command);
    void SelectionCommand(int command);
    void ClearSelection();

    // The arrangement commands of the panel's menu.
    void BringToFrontCommand();
    void SendToBackCommand();
    void AlignLeft();
    void AlignRight();
    void AlignTops();
    void AlignBottoms();
    void CenterSelectionVertically();
    void CenterSelectionHorizontally();
    void LockAll(bool locked);
    void MarkAllUnselectable(bool unselectable);
    void SelectAll();
    void FontCommand();
    void UpdatePanelMenu();

    // XOR drawing on the panel as it shows on screen (bands and outlines). The drawing stays
    // until that part of the panel is invalidated; drawing the same figure twice removes it.
    void DrawBand(const TRect& r);
    void DrawFocusRect(const TRect& r);
    // Repaints the panel (or a part of it), which also wipes XOR drawing there once the work
    // in progress is done.
    void Invalidate();
    void InvalidateRect(const TRect& r);
    // What the XOR drawing holds now (for tests and for painting the overlay).
    const QImage& XorImage() const;

    // Delivers a button message to what lies at a panel point: the topmost design object
    // there, or the panel itself (a forwarded click from the handle).
    void DispatchMouse(bool up, TMouseButton button, TShiftState shift, int X, int Y);
    // Posts the private refit message; the handle refits once pending work is done.
    void PostRefit();

    // Cut, copy and paste need the object stream, which registers itself here.
    static void SetClipboardIo(TPanelClipboardIo io);

    // The undo and redo steps of the card on this panel.
    TCardHistory& History() { return *history_; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int& key, TShiftState shift) override;
    void DblClick() override;

    // The shape that clips the card background, for a panel of w x h.
    TRegion ClipRegion() const;

protected:
    void Paint() override;
    bool event(QEvent* e) override;

private:
    void BuildPanelMenu();
    TCanvas& OverlayCanvas();
    // Writes objects to the clipboard file and remembers that this panel made it.
    void SaveToClipboard(const QList<TGGraphicControl*>& objects);
    // A command chosen from the panel's menu or an object's: one step of the history.
    void MenuCommandChosen(QAction* action);

    bool pointing_ = true;
    bool drawOutline_ = false;
    bool printing_ = false;
    TLabelShapeType shape_ = lsRoundRect;
    TGridSize gridSize_ = gs4x4;
    bool showGrid_ = false;
    bool snapToGrid_ = false;
    TPicture picture_;
    TPicture colorPicture_;
    TXorOverlay* overlay_ = nullptr;
    bool refitPosted_ = false;
    QRegion pendingWipe_; // invalidated parts whose XOR drawing the next repaint wipes
    QHash<QString, QAction*> menuActions_;
    bool madeClipboardFile_ = false;
    std::unique_ptr<TCardHistory> history_;
};
