// TGBusinessCardPanel: tool state, object creation and the card's class registry.
#include "objects/Gbcpanel.h"

#include "design/CardHistory.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcshape.h"
#include "objects/Gimage.h"
#include "objects/Glines.h"
#include "objects/Gpmlabel.h"
#include "objects/Gpslabel.h"
#include "toolkit/Classes.h"
#include "toolkit/Cursors.h"

#include <QHash>

namespace {

// A function-local static, created on first use and shared by every panel. Enum states are stored
// as their int values.
QHash<int, TGBusinessCardPanel::TToolFactory>& ToolFactories() {
    static QHash<int, TGBusinessCardPanel::TToolFactory> factories;
    return factories;
}

template <class T>
T* NewOwnedObject(TGBusinessCardPanel& panel) {
    // The new object is owned by the panel's owner, not the panel; PlaceNewObject puts it on the
    // panel.
    return new T(panel.Owner());
}

void MakeShape(TGBusinessCardPanel& panel, const TRect& r, TGLabelShapes::TShapeType shape) {
    auto* o = NewOwnedObject<TBCShapes>(panel);
    // The shape kind is set before Loaded, so Loaded sees the final kind.
    o->SetShape(shape);
    o->Loaded();
    panel.PlaceNewObject(o, r);
}

void MakeLine(TGBusinessCardPanel& panel, const TRect& r) {
    auto* o = NewOwnedObject<TGLineShape>(panel);
    o->SetLineStyle(TGLineShape::stVertical);
    o->Loaded();
    panel.PlaceNewObject(o, r);
}

void MakeLabel(TGBusinessCardPanel& panel, const TRect& r) {
    auto* o = NewOwnedObject<TGBusinessCardLabel>(panel);
    o->hide();
    // Set before Loaded because Loaded checks whether the parent is a TGBusinessCardPanel to
    // decide whether the menu offers the personal information.
    o->SetParentControl(&panel); // Loaded needs the panel's personal information
    o->Loaded();
    o->SetCaption(QStringLiteral("Text"));
    o->Font().Assign(panel.Font());
    panel.PlaceNewObject(o, r);
    // The card text dialog opens at once. If it is cancelled, the caption stays "Text". The size
    // is then fitted to whichever text results.
    o->EditText();
    o->AutoSizeToText();
}

void MakeSymbolLabel(TGBusinessCardPanel& panel, const TRect& r) {
    auto* o = NewOwnedObject<TGSymbolLabel>(panel);
    o->Loaded();
    panel.PlaceNewObject(o, r);
    // The symbol is picked after placement, and the size is fitted to it afterwards.
    o->SelectSymbol();
    o->AutoSizeToText();
}

// Kinds from the layer above the card panel (the SuperShape) are made by their registered
// class name; nothing is made while that layer is not part of the program.
void MakeRegistered(TGBusinessCardPanel& panel, const TRect& r, const QString& className) {
    const TRegisteredClass* registered = FindRegisteredClass(className);
    // An unknown class name makes nothing, and the undo step is left without an object.
    if (!registered) return;
    TComponentBase* made = registered->Create(panel.Owner());
    auto* o = dynamic_cast<TGGraphicControl*>(made);
    // A registered class that is not a graphic control is deleted, so no stray component stays
    // with the owner.
    if (!o) {
        delete made;
        return;
    }
    o->Loaded();
    panel.PlaceNewObject(o, r);
}

void MakeImage(TGBusinessCardPanel& panel, const TRect& r) {
    auto* o = NewOwnedObject<TGImage>(panel);
    o->Loaded();
    panel.PlaceNewObject(o, r);
}

void MakeMultiLineLabel(TGBusinessCardPanel& panel, const TRect& r) {
    auto* o = NewOwnedObject<TGMultiLineLabel>(panel);
    o->Loaded();
    o->Font().Assign(panel.Font());
    panel.PlaceNewObject(o, r);
    o->EditLines();
    o->FitToText();
}

// The name of the undo step for the current tool; unlisted states get "Add Object".
QString NewObjectStepName(TLPanelState state) {
    switch (state) {
    case psLabel:
        return QStringLiteral("Add Text");
    case psSymbolLabel:
        return QStringLiteral("Add Symbol");
    case psMultiLineLabel:
        return QStringLiteral("Add Multi-line Text");
    case psRectangle:
        return QStringLiteral("Add Rectangle");
    case psEllipse:
        return QStringLiteral("Add Ellipse");
    case psRoundRectangle:
        return QStringLiteral("Add Round Rectangle");
    case psLine:
        return QStringLiteral("Add Line");
    case psImage:
        return QStringLiteral("Add Clip Art");
    case psSuperShape:
        return QStringLiteral("Add SuperShape");
    default:
        return QStringLiteral("Add Object");
    }
}

} // namespace

// These names are the strings FindRegisteredClass looks up when a card file names a class. The
// image graphic classes are registered between the image and the shapes.
void TGBusinessCardPanel::RegisterCardClasses() {
    RegisterClass<TGLineShape>(QStringLiteral("TGLineShape"));
    RegisterClass<TGImage>(QStringLiteral("TGImage"));
    RegisterImageGraphicClasses();
    RegisterClass<TGLabelShapes>(QStringLiteral("TGLabelShapes"));
    RegisterClass<TBCShapes>(QStringLiteral("TBCShapes"));
    RegisterClass<TGPLabel>(QStringLiteral("TGPLabel"));
    RegisterClass<TGBusinessCardLabel>(QStringLiteral("TGBusinessCardLabel"));
    RegisterClass<TGMultiLineLabel>(QStringLiteral("TGMultiLineLabel"));
    RegisterClass<TGSymbolLabel>(QStringLiteral("TGSymbolLabel"));
}

void TGBusinessCardPanel::SetToolFactory(TLPanelState state, TToolFactory factory) {
    // insert replaces any earlier factory for the same state. The switch in CreateObjectInRect
    // handles every named state itself, so a factory is reached only for state values outside the
    // enum's names.
    ToolFactories().insert(state, std::move(factory));
}

TGBusinessCardPanel::TGBusinessCardPanel(TComponentBase* owner) : TGBasePanel(owner) {
    RegisterCardClasses();
    for (QString& s : PersonalInfo) s.clear();
}

void TGBusinessCardPanel::SetPanelState(TLPanelState state) {
    // Setting the current state again changes nothing, not even the cursor. Pointing gets the
    // default cursor, and every tool gets the drag cursor.
    if (state == panelState_) return;
    panelState_ = state;
    SetPointing(state == psPointing);
    Screen::SetCursor(state == psPointing ? crDefault : crDrag);
}

void TGBusinessCardPanel::CreateObjectInRect(const TRect& rect) {
    // The object and what its first dialog gives it make one step.
    const TUndoStep step(panelState_ == psPointing ? nullptr : this,
                         NewObjectStepName(panelState_));
    TRect r = rect;
    // Too-small boxes are enlarged: a 10 by 5 drag at (100, 40) becomes 50 wide (Right 150) and 15
    // tall (Bottom 55), while 30 by 20 stays as it is.
    if (r.Right - r.Left < 25) r.Right = r.Left + 50;
    if (r.Bottom - r.Top < 15) r.Bottom = r.Top + 15;
    switch (panelState_) {
    case psPointing: return;
    case psLabel: MakeLabel(*this, r); return;
    case psSymbolLabel: MakeSymbolLabel(*this, r); return;
    case psMultiLineLabel: MakeMultiLineLabel(*this, r); return;
    case psRectangle: MakeShape(*this, r, TGLabelShapes::stRectangle); return;
    case psEllipse: MakeShape(*this, r, TGLabelShapes::stEllipse); return;
    case psRoundRectangle: MakeShape(*this, r, TGLabelShapes::stRoundRect); return;
    case psLine: MakeLine(*this, r); return;
    case psImage: MakeImage(*this, r); return;
    case psSuperShape: MakeRegistered(*this, r, QStringLiteral("TSuperShape")); return;
    default:
        if (auto it = ToolFactories().constFind(panelState_); it != ToolFactories().constEnd())
            (*it)(*this, r);
        return;
    }
}
