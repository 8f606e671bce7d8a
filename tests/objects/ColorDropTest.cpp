// The colour drop-down: the table, selection by colour, item height and drawing.
#include "ObjectsTestSupport.h"
#include "objects/ColDrop.h"

#include <QAbstractItemView>
#include <QTest>

namespace {

TEST(ColorDrop, SelectsTheFirstEntryOfAColourAndIgnoresOthers) {
    TColorDrop drop;
    // Before the window exists the list is empty; the colour waits for it.
    EXPECT_EQ(drop.count(), 0);
    EXPECT_EQ(drop.SelectedColor(), 0);
    drop.SetSelectedColor(0xC0C0C0);
    EXPECT_EQ(drop.SelectedColor(), 0xC0C0C0);
    drop.show();
    ASSERT_TRUE(drop.HandleAllocated());
    ASSERT_EQ(drop.count(), 18);
    EXPECT_EQ(drop.currentText(), QStringLiteral("Silver")); // never "Light Gray"

    struct Case {
        TColor set;
        const char* shown;
        TColor kept;
    };
    const Case cases[] = {
        {0x808080, "Gray", 0x808080},   {0x123456, "Gray", 0x808080}, // unknown: no change
        {0xFFFF00, "Aqua", 0xFFFF00},   {0xFFFFFF, "White", 0xFFFFFF},
        {clWindow, "White", 0xFFFFFF},  {0x000000, "Black", 0x000000},
        {0xC0C0C0, "Silver", 0xC0C0C0},
    };
    for (const Case& c : cases) {
        drop.SetSelectedColor(c.set);
        EXPECT_EQ(drop.currentText(), QString::fromLatin1(c.shown)) << std::hex << c.set;
        EXPECT_EQ(drop.SelectedColor(), c.kept) << std::hex << c.set;
    }

    const QStringList names{"Black", "Maroon",  "Green",  "Olive",      "Navy",      "Purple",
                            "Teal",  "Gray",    "Silver", "Red",        "Lime",      "Yellow",
                            "Blue",  "Fuchsia", "Aqua",   "Light Gray", "Dark Gray", "White"};
    const TColor colours[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                              0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                              0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0, 0x808080, 0xFFFFFF};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(drop.itemText(i), names[i]);
        EXPECT_EQ(drop.itemData(i).toInt(), colours[i]);
    }
}

TEST(ColorDrop, UserPickRaisesOnChangeWithTheColourInPlace) {
    TColorDrop drop;
    drop.SetSelectedColor(clRed);
    drop.show();
    QList<TColor> seen;
    drop.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &drop);
        seen << drop.SelectedColor();
    };
    QTest::keyClick(&drop, Qt::Key_Down);
    EXPECT_EQ(drop.currentText(), QStringLiteral("Lime"));
    EXPECT_EQ(seen, QList<TColor>{clLime});
    // Setting a colour in code is no pick.
    drop.SetSelectedColor(clBlue);
    EXPECT_EQ(seen.size(), 1);
}

TEST(ColorDrop, ItemHeightFollowsTheFont) {
    TColorDrop drop;
    drop.Font().SetHeight(-11);
    drop.show();
    EXPECT_EQ(drop.ItemHeight(), 15);
    EXPECT_EQ(drop.view()->sizeHintForRow(0), 15);
    const int closed = drop.sizeHint().height();
    drop.Font().SetHeight(-20);
    EXPECT_EQ(drop.ItemHeight(), 24);
    // Every item and the edit part grow by the same 9 pixels.
    EXPECT_EQ(drop.view()->sizeHintForRow(0), 24);
    EXPECT_EQ(drop.view()->sizeHintForRow(17), 24);
    EXPECT_EQ(drop.sizeHint().height(), closed + 9);
}

TEST(ColorDrop, ItemShowsSwatchAndName) {
    TColorDrop drop;
    drop.SetColor(clWhite);
    drop.Font().SetColor(clBlack);
    QImage img(140, 17, QImage::Format_RGB32);
    img.fill(Qt::gray);
    {
        TCanvas canvas(&img);
        canvas.Font().Assign(drop.Font());
        drop.DrawItem(canvas, 12, TRect{0, 0, 140, 17}, false);
    }
    EXPECT_EQ(PixelAt(img, 1, 8), clWhite);  // the background
    EXPECT_EQ(PixelAt(img, 4, 8), clBlack);  // the swatch outline from x = 4 ...
    EXPECT_EQ(PixelAt(img, 10, 8), clBlue);  // ... filled with the item's colour
    EXPECT_EQ(PixelAt(img, 16, 8), clBlack); // ... to x = height - 1
    EXPECT_EQ(PixelAt(img, 10, 1), clWhite); // 2 pixels off the top
    // The name starts at height + 4.
    const QRect text = BoxOf(img.copy(18, 0, 122, 17), IsDark);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.left(), 3, 2);

    // A selected item is drawn on the highlight colour.
    {
        TCanvas canvas(&img);
        canvas.Font().Assign(drop.Font());
        drop.DrawItem(canvas, 0, TRect{0, 0, 140, 17}, true);
    }
    EXPECT_EQ(PixelAt(img, 1, 8), ColorToRGB(clHighlight));
    EXPECT_EQ(PixelAt(img, 10, 8), clBlack);

    // The closed control shows the selected item the same way.
    drop.SetSelectedColor(clRed);
    drop.show();
    const QImage shown = drop.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(BoxOf(shown, [](QRgb c) { return c == qRgb(255, 0, 0); }).isEmpty());
}

} // namespace
