// Card files of the real card objects: the worked example byte for byte, and round trips that
// keep every object in its own class.
#include "CardFileFixture.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcpanel.h"
#include "objects/Gbcshape.h"
#include "objects/Glines.h"
#include "objects/Glshapes.h"
#include "objects/Gplabel.h"
#include "objects/Gpmlabel.h"
#include "toolkit/Cursors.h"
#include "toolkit/Menus.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using CardFileTest = CardFileFixture;

// Setting the rectangle tool makes CreateObjectInRect build a card shape 100 wide and 50 high at
// (10, 20); the panel goes back to pointing before the card is saved.
TEST_F(CardFileTest, RectangleToolMakesTheSeventyBytesOfTheWorkedExample) {
    panel->SetPanelState(psRectangle);
    panel->CreateObjectInRect({10, 20, 110, 70});
    panel->SetPanelState(psPointing);
    const QString file = dir.filePath("card.prd");
    panel->SaveToFile(file);
    // Both sides are compared as spaced hex so that a failure prints the two byte sequences side
    // by side instead of raw binary.
    EXPECT_EQ(FileBytes(file).toHex(' '),
              FileBytes(PRINDLE_TEST_DATA "/stream/rectangle.prd").toHex(' '));
}

// Four objects of four card classes are saved and read back; each sets values away from its
// defaults so that they have to be written.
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

    // SaveAndLoad hands back the bytes of the saved file, and the panel then holds the objects
    // read from it.
    const QByteArray first = SaveAndLoad();
    EXPECT_TRUE(first.contains(Str("Pen.Color") + "\x07" + Str("clRed")));
    // The four bytes after the tag byte are the shadow colour 0x123456 set above, least
    // significant byte first.
    EXPECT_TRUE(first.contains(Str("colorShadow") + QByteArray::fromHex("0456341200")));
    // A set is written as the names of its members, ended by a zero byte.
    EXPECT_TRUE(
        first.contains(Str("Font.Style") + "\x0B" + Str("fsBold") + Str("fsItalic") + '\0'));
    // Classes follow placement order, so a business card label read back as a plain TGPLabel would
    // fail here.
    EXPECT_EQ(Classes(),
              QStringList({"TBCShapes", "TGLabelShapes", "TGPLabel", "TGBusinessCardLabel"}));
    const QList<TGGraphicControl*> read = panel->DesignObjects();
    ASSERT_EQ(read.size(), 4);
    EXPECT_EQ(qobject_cast<TBCShapes*>(read[0])->Pen()->Color(), clRed);
    EXPECT_EQ(qobject_cast<TGPLabel*>(read[2])->Caption(), QStringLiteral("Caf\u00E9 \u20AC 5"));
    // read[3] is the business card label; the cast to TGPLabel works only because it is a TGPLabel
    // subclass, otherwise it would give null.
    EXPECT_EQ(qobject_cast<TGPLabel*>(read[3])->Font().Style(), fsBold | fsItalic);

    // Reading renamed the objects; saving again changes nothing more.
    const QByteArray second = SaveAndLoad();
    // Once reading has renamed the objects, the third save has to match the second byte for byte.
    EXPECT_EQ(SaveAndLoad().toHex(' '), second.toHex(' '));
    EXPECT_EQ(second.size(), first.size() + 4 * 2); // "Special1" -> "Component0" and so on
}

// One line is left at its defaults and the other gets a style and a full pen, to show that only
// values that differ from the defaults are written.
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
    // Pen.Width is followed by a tag byte and the width 5.
    EXPECT_TRUE(first.contains(Str("Pen.Width") + "\x02\x05"));
    EXPECT_EQ(first.count(Str("Pen.Width")), 1);
    EXPECT_EQ(Classes(), QStringList({"TGLineShape", "TGLineShape"}));
    const QList<TGGraphicControl*> read = panel->DesignObjects();
    ASSERT_EQ(read.size(), 2);
    auto* a = qobject_cast<TGLineShape*>(read[0]);
    auto* b = qobject_cast<TGLineShape*>(read[1]);
    // Nothing is written for the plain line, so it comes back with the defaults: horizontal style
    // and a pen one wide.
    EXPECT_EQ(a->LineStyle(), TGLineShape::stHorizontal);
    EXPECT_EQ(a->Pen()->Width(), 1);
    // Place takes left, top, width and height, so (10, 20, 100, 20) gives the rectangle to 110 and
    // 40; for b, 30 + 60 = 90 and 40 + 80 = 120.
    EXPECT_EQ(a->BoundsRect(), (TRect{10, 20, 110, 40}));
    EXPECT_EQ(b->LineStyle(), TGLineShape::stAngleSlopingDown);
    EXPECT_EQ(b->Pen()->Color(), clBlue);
    EXPECT_EQ(b->Pen()->Width(), 5);
    EXPECT_EQ(b->Pen()->Style(), psDash);
    EXPECT_EQ(b->BoundsRect(), (TRect{30, 40, 90, 120}));
    // Reading builds the object menu; a line menu without its own Stretch To Edges entry would
    // fail here.
    ASSERT_NE(b->ObjectMenu, nullptr);
    EXPECT_NE(FindMenuAction(b->ObjectMenu, QStringLiteral("Stretch To Edges")), nullptr);

    const QByteArray second = SaveAndLoad();
    EXPECT_EQ(SaveAndLoad().toHex(' '), second.toHex(' '));
    // plain is only there to be written; this silences the unused variable warning.
    Q_UNUSED(plain);
}

TEST_F(CardFileTest, TextBeyondWindows1252IsKeptAsWideStringsAndReadInEveryStringForm) {
    const QString polish = QStringLiteral("\u0141ukasz \u017B\u00F3\u0142w");
    const QString greek = QStringLiteral("\u03A9\u03BC\u03AD\u03B3\u03B1");
    const QString japanese = QStringLiteral("\u6771\u4EAC");
    auto* label = Place<TGPLabel>(20, 10, 142, 33);
    label->SetCaption(polish);
    auto* lines = Place<TGMultiLineLabel>(20, 60, 200, 80);
    lines->SetItems({greek, QStringLiteral("plain"), japanese});
    lines->Font().SetName(QStringLiteral("Arial"));

    const QByteArray bytes = SaveAndLoad();
    // A wide string: 0x12, a count of UTF-16 units, the units; text the code page holds is
    // written as before.
    QByteArray wide = QByteArray("\x12", 1) + QByteArray::fromHex("02000000") +
                      QByteArray::fromHex("7167ac4e");
    // The two UTF-16 units of the Japanese text, U+6771 and U+4EAC, stand least significant byte
    // first after the count 2.
    EXPECT_TRUE(bytes.contains(wide)) << bytes.toHex(' ').toStdString();
    // "plain" fits the code page, so it keeps the short form: 0x06, a one-byte length of 5, then
    // its bytes.
    EXPECT_TRUE(bytes.contains("\x06\x05plain"));
    EXPECT_TRUE(bytes.contains(Str("Font.Name") + "\x06" + Str("Arial")));
    const QList<TGGraphicControl*> read = panel->DesignObjects();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(qobject_cast<TGPLabel*>(read[0])->Caption(), polish);
    EXPECT_EQ(qobject_cast<TGMultiLineLabel*>(read[1])->Items(),
              QStringList({greek, QStringLiteral("plain"), japanese}));
    // Reading renamed the objects; from then on a round trip changes nothing.
    const QByteArray again = SaveAndLoad();
    EXPECT_EQ(SaveAndLoad(), again);

    // Another writer may store a caption in UTF-8 (0x14 and a byte count): read as well.
    QByteArray utf8 = bytes;
    // The Polish name has 11 UTF-16 units, so its 4-byte count is 11 followed by three zero bytes;
    // finding that header finds the caption.
    const QByteArray asWide = QByteArray("\x12", 1) + char(polish.size()) + QByteArray(3, '\0');
    const qsizetype at = utf8.indexOf(asWide);
    ASSERT_GE(at, 0);
    const QByteArray text = polish.toUtf8();
    // For the Polish name the 5-byte header and 22 bytes of units are replaced by the 0x14 header
    // and the 15 UTF-8 bytes of the same text.
    utf8.replace(at, asWide.size() + polish.size() * 2,
                 QByteArray("\x14", 1) + char(text.size()) + QByteArray(3, '\0') + text);
    const QString file = dir.filePath("utf8.prd");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(utf8);
    }
    // The card is cleared first, so the objects checked below can only come from the edited file.
    panel->ClearCard();
    panel->LoadFromFile(file);
    ASSERT_EQ(panel->DesignObjects().size(), 2);
    EXPECT_EQ(qobject_cast<TGPLabel*>(panel->DesignObjects()[0])->Caption(), polish);
}

// The wrapped lines are worked out when word wrap is switched on, and they must be there again
// straight after reading.
TEST_F(CardFileTest, WordWrappedTextComesBackWrappedFromTheCardFile) {
    auto* lines = Place<TGMultiLineLabel>(20, 20, 120, 80);
    lines->SetItems({QStringLiteral("alpha beta gamma delta epsilon zeta eta theta")});
    lines->SetWordWrap(true);
    const QStringList wrapped = lines->WrappedLines;
    // At 120 pixels wide this text has to break, or the check below would prove nothing.
    ASSERT_GT(wrapped.size(), 1);
    SaveAndLoad();
    ASSERT_EQ(panel->DesignObjects().size(), 1);
    // What was saved shows (and prints) at once, not only after the object is moved.
    EXPECT_EQ(qobject_cast<TGMultiLineLabel*>(panel->DesignObjects()[0])->WrappedLines, wrapped);
}
