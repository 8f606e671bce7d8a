// SuperShapes in card files: fixtures per surface read and written back byte for byte, the
// SuperShape tool, the menu, clones and damaged texture data.
#include "SuperShapeTestSupport.h"

#include "design/ObjFiler.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Menus.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using S = TSuperShape;

QString Fixture(const char* name) {
    return QStringLiteral(PRINDLE_TEST_DATA "/../supershape/data/") + QLatin1String(name);
}

// A file that cannot be opened counts as a non-fatal failure that names the path, and readAll then
// yields empty bytes, which callers such as the round-trip test check for.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Builds a name as the card file stores it: one length byte, then the text, so "Component0"
// becomes 0x0A followed by its ten bytes; char() keeps only the low 8 bits of the length.
QByteArray Str(const QByteArray& text) {
    return char(text.size()) + text;
}

class SuperShapeCardFile : public SuperShapeFixture {
protected:
    void SetUp() override {
        InstallObjectStream(); // clones go through the object stream, as in the program
        SuperShapeFixture::SetUp();
    }
    // Reads a card file onto the cleared panel, saves it again and returns what was written.
    QByteArray LoadAndSave(const QString& file) {
        // Clearing first keeps objects from an earlier load out of the saved bytes.
        panel->ClearCard();
        panel->LoadFromFile(file);
        // The copy goes into the fixture's temporary directory, which QTemporaryDir removes when
        // the fixture is destroyed.
        const QString out = dir.filePath(QStringLiteral("again.prd"));
        panel->SaveToFile(out);
        return FileBytes(out);
    }
    QList<S*> Shapes() const {
        QList<S*> list;
        // Design objects that are not SuperShapes are skipped; the shapes keep the panel's order.
        for (TGGraphicControl* o : panel->DesignObjects())
            if (auto* s = qobject_cast<S*>(o)) list << s;
        return list;
    }
    QTemporaryDir dir;
};

TEST_F(SuperShapeCardFile, EverySurfaceReadsAndWritesBackByteForByte) {
    for (const char* name : {"transparent.PRD", "solid.PRD", "texture.PRD", "gradient.PRD"}) {
        const QByteArray original = FileBytes(Fixture(name));
        ASSERT_FALSE(original.isEmpty()) << name;
        // The bytes are compared as hex so that a mismatch prints readable byte values, and the
        // file name is attached to tell the four fixtures apart.
        EXPECT_EQ(LoadAndSave(Fixture(name)).toHex(), original.toHex()) << name;
    }
}

TEST_F(SuperShapeCardFile, FixturesReadIntoTheirProperties) {
    panel->LoadFromFile(Fixture("solid.PRD"));
    ASSERT_EQ(Shapes().size(), 1);
    S* star = Shapes()[0];
    // The rectangle is left, top, width, height: a 120 × 90 shape at (40, 12).
    EXPECT_EQ(star->geometry(), QRect(40, 12, 120, 90));
    EXPECT_EQ(star->Shape(), S::gstStar);
    // Read as written, although choosing a star by hand would have reset these three.
    EXPECT_EQ(star->InVectorPercent(), 0);
    EXPECT_EQ(star->StartingAngle(), 45);
    EXPECT_EQ(star->Vectors(), 6);
    EXPECT_EQ(star->SurfaceType(), S::stBrushPattern);
    EXPECT_EQ(star->BackColor(), clAqua);
    EXPECT_EQ(star->ForeColor(), 0x123456);
    EXPECT_EQ(star->Pattern(), bsCross);
    EXPECT_EQ(star->ShadowOrient(), S::soLowerRight);
    EXPECT_EQ(star->ShadowDepth(), 7);
    EXPECT_EQ(star->ShadowColor(), clGray);
    EXPECT_EQ(star->OutlineWidth(), 3);
    EXPECT_EQ(star->RoundPerc(), 40);
    ASSERT_NE(star->PropertiesItem, nullptr); // Loaded built the menu

    panel->ClearCard();
    panel->LoadFromFile(Fixture("texture.PRD"));
    ASSERT_EQ(Shapes().size(), 2);
    S* textured = Shapes()[0];
    EXPECT_EQ(textured->Shape(), S::gstTriangleUp);
    EXPECT_EQ(textured->LastBitmapFileNameandPath(),
              QStringLiteral("C:\\PRINDLE\\BMBRUSH\\BRICK.BMP"));
    EXPECT_EQ(textured->Image().Width(), 8);
    EXPECT_EQ(textured->Image().Image().pixel(0, 3), qRgb(128, 128, 128)); // mortar row
    // A negative left edge survives the load unchanged.
    EXPECT_EQ(Shapes()[1]->Left(), -5);
    EXPECT_EQ(Shapes()[1]->Shape(), S::gstDiamond);

    panel->ClearCard();
    panel->LoadFromFile(Fixture("gradient.PRD"));
    ASSERT_EQ(Shapes().size(), 1);
    S* bar = Shapes()[0];
    EXPECT_EQ(bar->ShadowDepth(), 3); // deeper than half of 8 would allow a user to change
    EXPECT_EQ(bar->GradientBitmap().Width(), 200);
    EXPECT_EQ(bar->GradientBandColor(0), clNavy);
    EXPECT_EQ(bar->FillDirection(), S::gdLeft);
}

TEST_F(SuperShapeCardFile, TheToolPlacesTheShapeTheFixtureHolds) {
    auto* card = static_cast<TGBusinessCardPanel*>(panel);
    TRect dropped;
    card->DroppedObjectEvent = [&](const TRect& r) { dropped = r; };
    card->SetPanelState(psSuperShape);
    // A drag from (10, 20) to (35, 45) spans 25 × 25, the geometry checked below.
    Drag(10, 20, 35, 45);
    ASSERT_EQ(Shapes().size(), 1);
    S* s = Shapes()[0];
    EXPECT_EQ(s->geometry(), QRect(10, 20, 25, 25));
    EXPECT_EQ(s->Owner(), panel->Owner());
    EXPECT_FALSE(dropped.IsEmpty());
    const QString out = dir.filePath(QStringLiteral("tool.prd"));
    panel->SaveToFile(out);
    QByteArray expected = FileBytes(Fixture("transparent.PRD"));
    // The name is swapped in its length-prefixed form, so the length byte in front of it is
    // replaced as well and the rest of the fixture must match exactly.
    expected.replace(Str("Component0"), Str(s->Name().toLatin1()));
    EXPECT_EQ(FileBytes(out).toHex(), expected.toHex());

    // A drag narrower than 25 pixels makes a shape 50 wide (and at least 15 high).
    card->SetPanelState(psSuperShape);
    Drag(100, 100, 110, 104);
    ASSERT_EQ(Shapes().size(), 2);
    EXPECT_EQ(Shapes()[1]->geometry(), QRect(100, 100, 50, 15));
    // Returning to the pointing state keeps further clicks from placing more shapes.
    card->SetPanelState(psPointing);
}

TEST_F(SuperShapeCardFile, MenuEndsWithPropertiesAndClonesKeepEverything) {
    S* s = AddShape(20, 20, 80, 50);
    const QList<QAction*> actions = s->ObjectMenu->actions();
    ASSERT_GE(actions.size(), 2);
    // The item before Properties must be a separator.
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Properties"));
    EXPECT_EQ(actions.last(), s->PropertiesItem);
    EXPECT_NE(FindMenuAction(s->ObjectMenu, QStringLiteral("Center Horizontally")), nullptr);

    TBitmap texture;
    texture.SetImage(Filled(3, 3, qRgb(10, 20, 30)));
    s->SetShape(S::gstTriangleRight);
    s->SetSurfaceType(S::stBrushImage);
    s->SetImage(&texture);
    s->SetLastBitmapFileNameandPath(QStringLiteral("/textures/t.bmp"));
    // Cloning goes through the object stream that SetUp installed, so the texture image and its
    // file path must survive that stream.
    FindMenuAction(s->ObjectMenu, QStringLiteral("Clone"))->trigger();
    ASSERT_EQ(Shapes().size(), 2);
    S* copy = Shapes()[1];
    // The copy is not placed on top of the original.
    EXPECT_EQ(copy->Top(), 45);
    EXPECT_EQ(copy->Shape(), S::gstTriangleRight);
    EXPECT_EQ(copy->Image().Image(), s->Image().Image());
    EXPECT_EQ(copy->LastBitmapFileNameandPath(), QStringLiteral("/textures/t.bmp"));
    EXPECT_NE(copy->PropertiesItem, nullptr);
}

TEST_F(SuperShapeCardFile, DamagedTextureDataIsReportedAndTheCardOpensNoFurther) {
    QByteArray bytes = FileBytes(Fixture("texture.PRD"));
    // The search starts at the "Image.Data" property, so the "BM" found is the signature of the
    // texture bitmap and not an earlier match in the file.
    const qsizetype bm = bytes.indexOf("BM", bytes.indexOf("Image.Data"));
    ASSERT_GT(bm, 0);
    // Changing the second signature byte leaves the data without a bitmap signature, while every
    // length stays as it was.
    bytes[bm + 1] = 'X'; // no bitmap any more
    const QString file = dir.filePath(QStringLiteral("damaged.prd"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    try {
        panel->LoadFromFile(file);
        // Reaching this line means no exception was thrown, which is recorded as a failure.
        ADD_FAILURE() << "a damaged texture was read";
    } catch (const Exception& e) {
        // The error must carry a message for the user.
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // The object being read when the error came is not left on the card.
    EXPECT_TRUE(Shapes().isEmpty());
}

} // namespace
