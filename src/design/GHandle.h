// TGHandle: the selection of the design panel, made visible, movable and sizable.
#pragma once

#include "toolkit/Components.h"

#include <QList>
#include <QMenu>

class TGGraphicControl;
class TGBasePanel;

class TGHandle : public TCustomControl {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor SecondaryColor READ SecondaryColor WRITE SetSecondaryColor)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(int GridX READ GridX WRITE SetGridX)
    Q_PROPERTY(int GridY READ GridY WRITE SetGridY)
    Q_PROPERTY(bool SnapToGrid READ SnapToGrid WRITE SetSnapToGrid)
    Q_CLASSINFO("default:Color", "0")
    Q_CLASSINFO("default:SecondaryColor", "8421504")
    Q_CLASSINFO("default:Locked", "0")
    Q_CLASSINFO("default:GridX", "8")
    Q_CLASSINFO("default:GridY", "8")
    Q_CLASSINFO("default:SnapToGrid", "0")
public:
    explicit TGHandle(TComponentBase* owner = nullptr);
    ~TGHandle() override;

    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TColor SecondaryColor() const { return secondaryColor_; }
    void SetSecondaryColor(TColor c);
    bool Locked() const { return locked_; }
    void SetLocked(bool v) { locked_ = v; }
    int GridX() const { return gridX_; }
    void SetGridX(int v);
    int GridY() const { return gridY_; }
    void SetGridY(int v);
    bool SnapToGrid() const { return gridX_ > 1 || gridY_ > 1; }
    void SetSnapToGrid(bool v);

    void Select(TGGraphicControl* object);
    void Deselect(TGGraphicControl* object);
    void ClearSelection();
    int SelectedCount() const { return static_cast<int>(Selection.size()); }
    TGGraphicControl* SelectedObject(int index) const;
    int IndexOfSelected(const TGGraphicControl* object) const;
    void BringSelectionToFront();
    void SendSelectionToBack();
    void RefitToSelection();
    bool HitSelected(const TPoint& panelPoint) const;
    TGGraphicControl* SelectedObjectAt(const TPoint& panelPoint) const;
    // Moves and resizes the selected objects (but locked ones) with the handle.
    void SetBounds(int left, int top, int width, int height) override;
    // Moves the handle alone.
    void SetHandleBounds(int left, int top, int width, int height);

    int SnapX(int v) const { return (v / gridX_) * gridX_; }
    int SnapY(int v) const { return (v / gridY_) * gridY_; }
    // Where the handle goes for a drag to (X, Y) in handle pixels, as left, top, width, height.
    TRect ComputeNewBounds(int X, int Y) const; // Right/Bottom hold width/height

    QMenu* HandleMenu = nullptr;
    uint32_t MouseDownTick = 0;
    TPoint DragStart;
    int Zone = 0;
    bool Dragging = false;
    bool KeyMoving = false;
    TRect KeyRect;
    TRect DragOutline; // left, top, width, height in Left/Top/Right/Bottom
    int StoredGridX = 8;
    int StoredGridY = 8;
    QList<TGGraphicControl*> Selection;
    bool DoubleClicked = false;

    // The zone (0..8) and cursor for a point in handle pixels, as the zone table gives them.
    int ZoneAt(int X, int Y, int* cursor) const;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyUp(int& key, TShiftState shift) override;

protected:
    void Paint() override;
    void MouseLeave() override;

private:
    TGBasePanel* Panel() const;
    void DrawDragOutline(int X, int Y, bool draw);
    void ClampToPanel(int& X, int& Y) const;
    void ForwardMouse(bool up, TMouseButton button, int X, int Y);
    // The undo step a new handle size makes: "Move" when it keeps its size, else "Resize".
    QString SizeStepName(int width, int height) const;
    void FocusIfPossible();
    void ObjectDestroyed(QObject* object);

    TColor color_ = clBlack;
    TColor secondaryColor_ = clGray;
    bool locked_ = false;
    int gridX_ = 1;
    int gridY_ = 1;
};
