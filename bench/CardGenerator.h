// Generated cards for the benchmarks: any number of rectangles, ellipses, lines and text labels
// on a card panel, spread over the card the same way every run, and the card file they make.
// No card is checked in: each benchmark makes the one it needs.
#pragma once

#include "objects/Gbclabel.h"
#include "objects/Gbcpanel.h"
#include "objects/Gbcshape.h"
#include "objects/Glines.h"
#include "toolkit/Components.h"

#include <QString>

namespace BenchCards {

// What a generated card is made of.
enum class TMix {
    Mixed, // rectangle, ellipse, line, text label, in turn
    Lines, // lines only, of the four styles in turn
};

// The object number i of a card as the drawing tools make it, parented to the panel and placed
// within the card. Nothing of the panel's own placement runs (no names, no change events), so
// a card of thousands of objects is made in a moment.
inline TGGraphicControl* MakeObject(TGBusinessCardPanel& panel, TComponentBase& owner, int i,
                                    TMix mix) {
    static const TColor colours[] = {clNavy, clMaroon, clTeal, clOlive, clPurple, clRed, clBlue};
    const int kind = mix == TMix::Lines ? 2 : i % 4;
    const int x = (i * 37) % 290, y = (i * 23) % 160;
    TGGraphicControl* o = nullptr;
    TRect r = TRect::FromBounds(x, y, 20 + i % 30, 12 + i % 17);
    switch (kind) {
    case 0:
    case 1: {
        auto* shape = new TBCShapes(&owner);
        shape->SetShape(kind == 0 ? (i % 8 == 0 ? TGLabelShapes::stRoundRect
                                                : TGLabelShapes::stRectangle)
                                  : TGLabelShapes::stEllipse);
        shape->Brush()->SetColor(colours[i % 7]);
        shape->Pen()->SetColor(colours[(i + 3) % 7]);
        shape->Pen()->SetWidth(1 + i % 3);
        if (i % 5 == 0) shape->SetTransparent(true);
        o = shape;
        break;
    }
    case 2: {
        auto* line = new TGLineShape(&owner);
        line->SetLineStyle(static_cast<TGLineShape::TLineStyle>((i / 4) % 4));
        line->Pen()->SetColor(colours[i % 7]);
        line->Pen()->SetWidth(1 + i % 4);
        o = line;
        break;
    }
    default: {
        auto* label = new TGBusinessCardLabel(&owner);
        label->SetCaption(QStringLiteral("Line %1 of the card").arg(i + 1));
        label->Font().SetName(i % 8 == 3 ? QStringLiteral("Times New Roman")
                                         : QStringLiteral("Arial"));
        label->Font().SetSize(7 + i % 5);
        if (i % 16 == 7) label->Font().SetStyle(fsBold);
        r = TRect::FromBounds(x, y, 100, 16);
        o = label;
        break;
    }
    }
    o->hide();
    o->SetParentControl(&panel);
    o->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    o->Loaded();
    o->show();
    return o;
}

// Puts the objects on the panel; their owner is the panel's.
inline void FillCard(TGBusinessCardPanel& panel, int objects, TMix mix = TMix::Mixed) {
    for (int i = 0; i < objects; ++i) MakeObject(panel, *panel.Owner(), i, mix);
}

// Half box shapes, half text labels, each placed as the panel places a new object (named and
// counted as a change): for what needs the objects as the program makes them (saving, undo).
inline void PlaceNamedObjects(TGBusinessCardPanel& panel, TComponentBase& owner, int objects) {
    for (int i = 0; i < objects; ++i) {
        TGGraphicControl* o = nullptr;
        if (i % 2 == 0) {
            auto* shape = new TBCShapes(&owner);
            shape->Pen()->SetColor(i % 3 == 0 ? clRed : 0x123456);
            o = shape;
        } else {
            auto* label = new TGBusinessCardLabel(&owner);
            label->SetCaption(QStringLiteral("Text %1").arg(i));
            o = label;
        }
        o->SetParentControl(&panel);
        o->Loaded();
        panel.PlaceNewObject(o, TRect::FromBounds(i % 300, (i * 7) % 170, 30, 20));
    }
}

// Writes a generated card of that many objects to the file.
inline void WriteCard(const QString& fileName, int objects, TMix mix = TMix::Mixed) {
    TComponent owner;
    auto* panel = new TGBusinessCardPanel(&owner);
    panel->SetBounds(0, 0, 336, 192);
    FillCard(*panel, objects, mix);
    panel->SaveToFile(fileName);
}

} // namespace BenchCards
