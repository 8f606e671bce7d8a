// Card files of the real card objects: the worked example byte for byte, and round trips that
// keep every object in its own class.
#include "CardFileFixture.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcpanel.h"
#include "objects/Gbcshape.h"
#include "objects/Glines.h"
#include "objects/Glshapes.h"
#include "objects/Gplabel.h"
#include "toolkit/Cursors.h"
#include "toolkit/Menus.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using CardFileTest = CardFileFixture;

TEST_F(CardFileTest, RectangleToolMakesTheSeventyBytesOfTheWorkedExample) {
    panel->SetPanelState(psRectangle);
    panel->CreateObjectInRect({10, 20, 110, 70});
    panel->SetPanelState(psPointing);
    const QString file = dir.filePath("card.prd");
    panel->SaveToFile(file);
    EXPECT_EQ(FileBytes(file).toHex(' '),
              FileBytes(PRINDLE_TEST_DATA "/stream/rectangle.prd").toHex(' '));
}

TEST_F(CardFileTest, CardObjectsComeBackInTheirOwnClassesByteForByte) {
    auto* shape = Place<TBCShapes>(10, 20, 100, 50);
    shape->Pen()->SetColor(clRed);
    shape->SetShape(TGLabelShapes::stEllipse);
    auto* plain = Place<TGLabelShapes>(200, 10, 40, 40);
    plain->SetTransparent(true);
    auto* label = Place<TGPLabel>(20, 100, 142, 33);
    label->SetCaption(QStringLiteral("Caf\u00E9 \u20AC 5"));
    label->SetDepthShadow(2);
    label->SetcolorShadow(0x123456);
    auto* card = Place<TGBusinessCardLabel>(150, 120, 142, 33);
    card->SetCaption(QStringLiteral("Name"));
    card->Font().SetStyle(fsBold | fsItalic);

    const QByteArray first = SaveAndLoad();
    EXPECT_TRUE(first.contains(Str("Pen.Color") + "\x07" + Str("clRed")));
    EXPECT_TRUE(first.contains(Str("colorShadow") + QByteArray::fromHex("0456341200")));
    EXPECT_TRUE(
        first.contains(Str("Font.Style") + "\x0B" + Str("fsBold") + Str("fsItalic") + '\0'));
    EXPECT_EQ(Classes(),
              QStringList({"TBCShapes", "TGLabelShapes", "TGPLabel", "TGBusinessCardLabel"}));
    const QList<TGGraphicControl*> read = panel->DesignObjects();
    ASSERT_EQ(read.size(), 4);
    EXPECT_EQ(qobject_cast<TBCShapes*>(read[0])->Pen()->Color(), clRed);
    EXPECT_EQ(qobject_cast<TGPLabel*>(read[2])->Caption(), QStringLiteral("Caf\u00E9 \u20AC 5"));
    EXPECT_EQ(qobject_cast<TGPLabel*>(read[3])->Font().Style(), fsBold | fsItalic);

    // Reading renamed the objects; saving again changes nothing more.
    const QByteArray second = SaveAndLoad();
    EXPECT_EQ(SaveAndLoad().toHex(' '), second.toHex(' '));
    EXPECT_EQ(second.size(), first.size() + 4 * 2); // "Special1" -> "Component0" and so on
}

TEST_F(CardFileTest, LinesKeepStyleAndPenThroughTheCardFile) {
    auto* plain = Place<TGLineShape>(10, 20, 100, 20);
    auto* styled = Place<TGLineShape>(30, 40, 60, 80);
    styled->SetLineStyle(TGLineShape::stAngleSlopingDown);
    styled->Pen()->SetColor(clBlue);
    styled->Pen()->SetWidth(5);
    styled->Pen()->SetStyle(psDash);

    const QByteArray first = SaveAndLoad();
    // Only the styled line writes its style and pen; the plain one holds the defaults.
    EXPECT_EQ(first.count(Str("LineStyle")), 1);
    EXPECT_TRUE(first.contains(Str("LineStyle") + "\x07" + Str("stAngleSlopingDown")));
    EXPECT_TRUE(first.contains(Str("Pen.Color") + "\x07" + Str("clBlue")));
    EXPECT_TRUE(first.contains(Str("Pen.Width") + "\x02\x05"));
    EXPECT_EQ(first.count(Str("Pen.Width")), 1);
    EXPECT_EQ(Classes(), QStringList({"TGLineShape", "TGLineShape"}));
    const QList<TGGraphicControl*> read = panel->DesignObjects();
    ASSERT_EQ(read.size(), 2);
    auto* a = qobject_cast<TGLineShape*>(read[0]);
    auto* b = qobject_cast<TGLineShape*>(read[1]);
    EXPECT_EQ(a->LineStyle(), TGLineShape::stHorizontal);
    EXPECT_EQ(a->Pen()->Width(), 1);
    EXPECT_EQ(a->BoundsRect(), (TRect{10, 20, 110, 40}));
    EXPECT_EQ(b->LineStyle(), TGLineShape::stAngleSlopingDown);
    EXPECT_EQ(b->Pen()->Color(), clBlue);
    EXPECT_EQ(b->Pen()->Width(), 5);
    EXPECT_EQ(b->Pen()->Style(), psDash);
    EXPECT_EQ(b->BoundsRect(), (TRect{30, 40, 90, 120}));
    ASSERT_NE(b->ObjectMenu, nullptr);
    EXPECT_NE(FindMenuAction(b->ObjectMenu, QStringLiteral("Stretch To Edges")), nullptr);

    const QByteArray second = SaveAndLoad();
    EXPECT_EQ(SaveAndLoad().toHex(' '), second.toHex(' '));
    Q_UNUSED(plain);
}
