// Text label on screen: the font, the three copies, rotation, background and menu commands.
#include "ObjectsTestSupport.h"
#include "objects/Gplabel.h"
#include "toolkit/Menus.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

namespace {

class LabelPaint : public ObjectsFixture {
protected:
    TGPLabel* AddLabel(int l, int t) {
        auto* label = new TGPLabel(form.get());
        return Place(label, l, t, 142, 33);
    }
    static bool IsAqua(QRgb c) { return qBlue(c) > 160 && qGreen(c) > 160 && qRed(c) < 100; }
};

TEST_F(LabelPaint, DefaultLabelShowsTextInBlackArial10AtItsOrigin) {
    TGPLabel* label = AddLabel(20, 30);
    const QImage shown = Grab(label);
    ASSERT_FALSE(label->LayoutDirty);
    EXPECT_EQ(QFontInfo(label->Font().ToQFont()).family(), QStringLiteral("Liberation Sans"));

    // The same text drawn straight with Qt: Liberation Sans (Arial's metric twin) at 13 pixels
    // (10 points at 96 pixels per inch), its cell's top-left at the label's origin.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::PreferMatch);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(label->MainOrigin.x, label->MainOrigin.y + QFontMetrics(font).ascent(),
                   QStringLiteral("Text"));
    }
    const QRect want = BoxOf(expected, IsDark);
    const QRect got = BoxOf(shown, IsDark);
    ASSERT_FALSE(want.isEmpty());
    // Edge pixels are anti-aliased over the copies drawn underneath, so allow one pixel.
    EXPECT_NEAR(got.left(), want.left(), 1);
    EXPECT_NEAR(got.top(), want.top(), 1);
    EXPECT_NEAR(got.right(), want.right(), 1);
    EXPECT_NEAR(got.bottom(), want.bottom(), 1);
    // Black, not the grey of the shadow nor the aqua of the highlight drawn under it.
    EXPECT_LT(qGray(shown.pixel(got.left() + 1, got.top())), 40);
}

TEST_F(LabelPaint, ShadowAndHighlightCopiesLieAtTheirOffsets) {
    TGPLabel* label = AddLabel(20, 30);
    label->SetCaption(QStringLiteral("HH"));
    label->SetDepthHighlight(0);
    auto ink = [](QRgb c) { return qGray(c) < 235; };
    const QRect text = BoxOf(Grab(label), ink);
    ASSERT_FALSE(text.isEmpty());

    label->SetDepthShadow(3); // down-right, grey
    QImage img = Grab(label);
    const QRect withShadow = BoxOf(img, ink);
    EXPECT_EQ(withShadow, text.adjusted(0, 0, 3, 3));
    EXPECT_TRUE(IsMidGray(img.pixel(text.right() + 2, text.center().y())));

    label->SetDepthShadow(0);
    label->SetDepthHighlight(2); // up-left, aqua
    img = Grab(label);
    // The margin moves the text 2 right and down; the highlight keeps its old place.
    EXPECT_EQ(BoxOf(img, ink), text.adjusted(0, 0, 2, 2));
    EXPECT_TRUE(IsAqua(img.pixel(text.left(), text.center().y())));

    // Depth 0 puts the copies under the text: nothing shows beyond it.
    label->SetDepthHighlight(0);
    EXPECT_EQ(BoxOf(Grab(label), ink), text);
}

TEST_F(LabelPaint, RotatedTextRunsUpward) {
    TGPLabel* label = AddLabel(20, 20);
    label->SetCaption(QStringLiteral("W....."));
    label->SetAngle(90);
    const QImage img = Grab(label);
    const QRect box = BoxOf(img, IsDark);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(box.height(), box.width());
    // The big W comes first, at the bottom; the full stops follow it upward.
    int top = 0, bottom = 0;
    const int middle = box.center().y();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (IsDark(img.pixel(x, y))) (y < middle ? top : bottom)++;
    EXPECT_GT(bottom, 2 * top);
    EXPECT_GT(top, 0);
}

TEST_F(LabelPaint, OpaqueBackgroundFillsTheBoxWithClearPen) {
    ScriptedDialogs dialogs;
    TGPLabel* label = AddLabel(20, 30);
    label->CalcLayout();
    const int w = label->Width(), h = label->Height();
    changes = 0;
    dialogs.colorAnswers = {clYellow};
    QAction* background = FindMenuAction(label->ObjectMenu, QStringLiteral("Background Color"));
    QAction* transparent = FindMenuAction(label->ObjectMenu, QStringLiteral("Transparent"));
    EXPECT_TRUE(transparent->isChecked());
    background->trigger();
    EXPECT_EQ(label->BackColor(), clYellow);
    EXPECT_FALSE(label->Transparent());
    EXPECT_FALSE(transparent->isChecked());
    EXPECT_GE(changes, 1);
    const QImage img = Grab(label);
    EXPECT_EQ(PixelAt(img, w - 2, h - 2), clYellow);
    // A clear pen leaves the last column and row out, as GDI does.
    EXPECT_EQ(PixelAt(img, w - 1, h / 2), clWhite);
    EXPECT_EQ(PixelAt(img, w / 2, h - 1), clWhite);
    transparent->trigger();
    EXPECT_TRUE(label->Transparent());
    EXPECT_TRUE(transparent->isChecked());
    EXPECT_EQ(PixelAt(Grab(label), w - 2, h - 2), clWhite);
}

TEST_F(LabelPaint, MenuEntriesAlignmentRotationAndFont) {
    ScriptedDialogs dialogs;
    TGPLabel* label = AddLabel(20, 30);
    QStringList captions;
    const QList<QAction*> all = label->ObjectMenu->actions();
    for (qsizetype i = all.size() - 12; i < all.size(); ++i)
        captions << (all[i]->isSeparator() ? QStringLiteral("-") : all[i]->text());
    // After the base's last entry come the label's and then the plain text object's.
    EXPECT_EQ(captions,
              (QStringList{"Center Horizontally", "-", "Font", "3D Effects", "Alignment", "-",
                           "Background Color", "Transparent", "-", "Text", "-", "Rotation"}));
    EXPECT_EQ(label->TextItem->data().toInt(), 1000);

    QMenu* alignment = FindMenuAction(label->ObjectMenu, QStringLiteral("Alignment"))->menu();
    changes = 0;
    FindMenuAction(alignment, QStringLiteral("Right"))->trigger();
    EXPECT_EQ(label->Alignment(), taRightJustify);
    EXPECT_GE(changes, 1);
    emit label->ObjectMenu->aboutToShow();
    EXPECT_TRUE(label->RightItem->isChecked());
    EXPECT_FALSE(label->LeftItem->isChecked());
    EXPECT_FALSE(label->CenterItem->isChecked());

    QMenu* rotation = FindMenuAction(label->ObjectMenu, QStringLiteral("Rotation"))->menu();
    QStringList angles;
    for (QAction* a : rotation->actions())
        angles << a->text();
    EXPECT_EQ(angles, (QStringList{"No Rotation", "90 Degrees", "180 Degrees", "270 Degrees"}));
    rotation->actions()[3]->trigger();
    EXPECT_EQ(label->Angle(), 270);
    EXPECT_EQ(label->Alignment(), taLeftJustify);
    rotation->actions()[0]->trigger();
    EXPECT_EQ(label->Angle(), 0);

    // "Font": the chosen font is taken over and the box grows to hold the larger text.
    label->CalcLayout();
    const int width = label->Width();
    dialogs.fontAnswers = {[](TFont& f) {
        f.SetSize(20);
        f.SetStyle(fsBold);
        return true;
    }};
    FindMenuAction(label->ObjectMenu, QStringLiteral("Font"))->trigger();
    EXPECT_EQ(label->Font().Size(), 20);
    EXPECT_EQ(label->Font().Style(), TFontStyles(fsBold));
    EXPECT_EQ(label->Font().Name(), QStringLiteral("Arial"));
    EXPECT_TRUE(label->LayoutDirty);
    EXPECT_EQ(label->Width(), width); // wide enough already: never shrinks
    EXPECT_GT(label->Height(), 20);
    // A cancelled font dialog changes nothing.
    dialogs.fontAnswers = {[](TFont& f) {
        f.SetSize(40);
        return false;
    }};
    FindMenuAction(label->ObjectMenu, QStringLiteral("Font"))->trigger();
    EXPECT_EQ(label->Font().Size(), 20);
}

} // namespace
