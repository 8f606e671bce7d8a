// Box shapes and text labels through the object stream: what is stored, and round trips.
#include "ObjectsTestSupport.h"
#include "design/ObjFiler.h"
#include "objects/Glshapes.h"
#include "objects/Gplabel.h"
#include "toolkit/Classes.h"
#include "toolkit/Menus.h"

namespace {

class ObjectsStream : public ObjectsFixture {
protected:
    // The filer builds objects from their class names, so both classes are registered before each
    // test.
    void SetUp() override {
        ObjectsFixture::SetUp();
        RegisterClass<TGLabelShapes>(QStringLiteral("TGLabelShapes"));
        RegisterClass<TGPLabel>(QStringLiteral("TGPLabel"));
    }
    // Writes the object, reads it back onto the panel and checks the copy writes the same bytes.
    template <typename T> T* RoundTrip(T* object, QByteArray* bytes = nullptr) {
        // The copy gets a new component name, so only the bytes after the names are compared; the
        // first write is handed back through bytes when asked for.
        const QByteArray first = TGLabelObjectFiler::WriteObjects({object});
        TGLabelObjectFiler filer;
        const QList<TComponentBase*> read = filer.ReadObjects(first, form.get(), panel);
        EXPECT_EQ(read.size(), 1);
        // A wrong class gives nullptr here, which fails the check and is returned; callers ASSERT
        // on it before use.
        T* copy = read.isEmpty() ? nullptr : dynamic_cast<T*>(read.first());
        EXPECT_NE(copy, nullptr);
        if (copy) {
            EXPECT_EQ(Properties(TGLabelObjectFiler::WriteObjects({copy})).toHex(' '),
                      Properties(first).toHex(' '));
        }
        if (bytes) *bytes = first;
        return copy;
    }
    // The record after its signature, class name and component name (the copy is renamed).
    static QByteArray Properties(const QByteArray& list) {
        // Five leading bytes are skipped, then two names, each a length byte followed by that many
        // bytes: "TGLabelShapes" has 13, so 14 bytes are skipped for it.
        int at = 1 + 4;
        at += 1 + quint8(list.at(at));
        at += 1 + quint8(list.at(at));
        return list.mid(at);
    }
    // One length byte goes before the bytes, and the names used here are all short.
    static QByteArray Short(const QByteArray& s) { return char(s.size()) + s; }
    // A property entry whose value is an identifier or a string.
    static QByteArray Entry(const QByteArray& name, char type, const QByteArray& text) {
        return Short(name) + type + Short(text);
    }
    static bool Holds(const QByteArray& bytes, const char* name) {
        // The length byte in front keeps a name from matching inside a longer one: "Color" with
        // its length byte does not occur in "Pen.Color", whose length byte differs.
        return bytes.contains(QByteArray(1, char(qstrlen(name))) + name);
    }
};

TEST_F(ObjectsStream, DefaultShapeStoresTransparentOnly) {
    auto* shape = Place(new TGLabelShapes(form.get()), 10, 20, 100, 50);
    QByteArray bytes;
    RoundTrip(shape, &bytes);
    // Transparent has no default and is written also when false.
    EXPECT_TRUE(bytes.contains(Short("Transparent") + "\x08"));
    // None of these is written while it keeps its default.
    for (const char* left :
         {"Brush.Color", "Brush.Style", "Pen.Color", "Pen.Width", "RoundPerc", "Shape"})
        EXPECT_FALSE(Holds(bytes, left)) << left;
    // The card file's worked example, under this class's own name.
    auto shortString = [](const QByteArray& s) { return char(s.size()) + s; };
    // The whole record: signature, class and component names, the four bounds as placed, then
    // Transparent.
    const QByteArray expected =
        "\x01TPF0" + shortString("TGLabelShapes") + shortString(shape->Name().toLatin1()) +
        shortString("Left") + "\x02\x0A" + shortString("Top") + "\x02\x14" + shortString("Width") +
        "\x02\x64" + shortString("Height") + "\x02\x32" + shortString("Transparent") +
        QByteArray("\x08\x00\x00\x00", 4);
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
}

TEST_F(ObjectsStream, ShapeRoundTripKeepsEveryProperty) {
    auto* shape = Place(new TGLabelShapes(form.get()), 10, 20, 100, 50);
    shape->SetShape(TGLabelShapes::stRoundSquare);
    shape->SetRoundPerc(60);
    shape->SetTransparent(true);
    shape->Pen()->SetColor(0x123456);
    shape->Pen()->SetWidth(7);
    QByteArray bytes;
    TGLabelShapes* copy = RoundTrip(shape, &bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(bytes.contains(Entry("Shape", 0x07, "stRoundSquare")));
    // Brush.Style is never set in this test, yet it is written as bsClear once the shape is
    // transparent.
    EXPECT_TRUE(bytes.contains(Entry("Brush.Style", 0x07, "bsClear")));
    EXPECT_TRUE(bytes.contains(Short("Pen.Color") + "\x04\x56\x34\x12" + QByteArray(1, 0)));
    EXPECT_EQ(copy->Shape(), TGLabelShapes::stRoundSquare);
    EXPECT_EQ(copy->RoundPerc(), 60);
    EXPECT_TRUE(copy->Transparent());
    EXPECT_EQ(copy->Brush()->Style(), bsClear);
    EXPECT_EQ(copy->Pen()->Color(), 0x123456);
    EXPECT_EQ(copy->Pen()->Width(), 7);
    // The menu is built after reading, from the shape read: rounded, so it has the rounding.
    ASSERT_NE(copy->ObjectMenu, nullptr);
    EXPECT_NE(FindMenuAction(copy->ObjectMenu, QStringLiteral("Degree of Rounding")), nullptr);
}

TEST_F(ObjectsStream, LabelStoresItsOwnFontAndLeavesDefaultsOut) {
    auto* label = Place(new TGPLabel(form.get()), 10, 20, 142, 33);
    QByteArray bytes;
    RoundTrip(label, &bytes);
    for (const char* left : {"Alignment", "DepthHighlight", "DepthShadow", "DirectionHighlight",
                             "DirectionShadow", "colorHighlight", "colorShadow", "Angle"})
        EXPECT_FALSE(Holds(bytes, left)) << left;
    // These are written even though the label was left as created.
    for (const char* kept :
         {"Caption", "Font.Color", "Font.Height", "Font.Name", "Transparent", "BackColor"})
        EXPECT_TRUE(Holds(bytes, kept)) << kept;
    EXPECT_TRUE(bytes.contains(Entry("Font.Name", 0x06, "Arial")));
    EXPECT_TRUE(bytes.contains(Entry("BackColor", 0x07, "clWhite")));
    EXPECT_TRUE(bytes.contains(Entry("Caption", 0x06, "Text")));
}

TEST_F(ObjectsStream, LabelRoundTripKeepsEveryProperty) {
    auto* label = Place(new TGPLabel(form.get()), 10, 20, 142, 33);
    label->SetCaption(QStringLiteral("Café"));
    label->SetAlignment(taCenter);
    label->SetDepthHighlight(3);
    label->SetDepthShadow(12);
    label->SetDirectionHighlight(TGBaseLabel::hdright);
    label->SetDirectionShadow(TGBaseLabel::sdDown);
    label->SetcolorHighlight(0x00AABB);
    label->SetcolorShadow(clNavy);
    label->Font().SetSize(14);
    label->Font().SetStyle(fsBold | fsUnderline);
    label->SetBackColor(clYellow);
    label->SetTransparent(false);
    label->SetAngle(270); // after the alignment: turning forces left alignment
    QByteArray bytes;
    TGPLabel* copy = RoundTrip(label, &bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(bytes.contains(Short("Angle") + "\x03\x0E\x01"));
    EXPECT_TRUE(bytes.contains(Entry("DirectionHighlight", 0x07, "hdright")));
    EXPECT_EQ(copy->Caption(), QStringLiteral("Café"));
    EXPECT_EQ(copy->Alignment(), taLeftJustify);
    EXPECT_EQ(copy->DepthHighlight(), 3);
    EXPECT_EQ(copy->DepthShadow(), 12);
    EXPECT_EQ(copy->DirectionHighlight(), TGBaseLabel::hdright);
    EXPECT_EQ(copy->DirectionShadow(), TGBaseLabel::sdDown);
    EXPECT_EQ(copy->colorHighlight(), 0x00AABB);
    EXPECT_EQ(copy->colorShadow(), clNavy);
    EXPECT_EQ(copy->Font().Size(), 14);
    EXPECT_EQ(copy->Font().Style(), fsBold | fsUnderline);
    EXPECT_FALSE(copy->Transparent());
    EXPECT_EQ(copy->BackColor(), clYellow);
    EXPECT_EQ(copy->Angle(), 270);
    // Read back with its turned box as it was: no second swap.
    EXPECT_EQ(copy->Width(), label->Width());
    EXPECT_EQ(copy->Height(), label->Height());
    // DepthShadow 12 with direction down gives an offset of 12 straight down.
    EXPECT_EQ(copy->ShadowOffset, (TPoint{0, 12}));
}

} // namespace
