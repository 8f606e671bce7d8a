// The drawing tools, selecting, moving and resizing with the mouse, and zooming with the keypad.
#include "acceptance/Acceptance.h"
#include "support/TestSupport.h"

namespace {

const TCardObject* Find(const std::vector<TCardObject>& objects, const QString& className,
                        int index = 0) {
    for (const TCardObject& o : objects)
        if (o.ClassName == className && index-- == 0) return &o;
    return nullptr;
}
} // namespace

TEST_F(AcceptanceTest, EachDrawingToolPlacesItsObjectWhereItIsDrawn) {
    StartPrindle();
    const struct {
        const char* tool;
        QRect drawn;
    } shapes[] = {
        {"Rectangle tool", QRect(10, 10, 50, 30)},
        {"Ellipse tool", QRect(70, 10, 50, 30)},
        {"Round Rectangle tool", QRect(130, 10, 50, 30)},
        {"Line Tool", QRect(200, 10, 30, 60)},
    };
    for (const auto& s : shapes) {
        ClickControl(Tool, QString::fromLatin1(s.tool));
        Drag(CardPoint(s.drawn.left(), s.drawn.top()),
             CardPoint(s.drawn.right() + 1, s.drawn.bottom() + 1));
        Settle();
    }
    // The text tool asks for the text at once.
    ASSERT_NO_FATAL_FAILURE(
        AddTextWithTool(CardPoint(10, 100), CardPoint(150, 130), QStringLiteral("Hello Card")));
    // The multi-line text tool opens its editor.
    ClickControl(Tool, QStringLiteral("Multi-line text tool"));
    Drag(CardPoint(170, 100), CardPoint(320, 170));
    WaitForWindow(QStringLiteral("Multi-line Text Editor"));
    Type(QStringLiteral("First line"));
    Key(QStringLiteral("Return"));
    Type(QStringLiteral("Second line"));
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Multi-line Text Editor")));
    // The symbol tool opens the chooser.
    ClickControl(Tool, QStringLiteral("Symbol tool"));
    Drag(CardPoint(260, 10), CardPoint(300, 50));
    WaitForWindow(QStringLiteral("Symbol Selector"));
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Symbol Selector")));
    Settle();

    // After each object the selection tool is back: a click on the empty card draws nothing.
    Click(CardPoint(100, 180));
    ClickControl(Button, QStringLiteral("Save As"));
    WaitForWindow(QStringLiteral("Save"));
    Key(QStringLiteral("Return"));
    const QString saved = Folder() + QStringLiteral("/saved/BC0001.PRD");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved); })) << "the card was not saved";
    const std::vector<TCardObject> card = LoadCard(saved);
    ASSERT_EQ(card.size(), 7u);
    for (int i = 0; i < 3; ++i) {
        const TCardObject* shape = Find(card, QStringLiteral("TBCShapes"), i);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Bounds, shapes[i].drawn) << shapes[i].tool;
    }
    EXPECT_EQ(Find(card, "TBCShapes", 0)->Properties.value("Shape").toString(), "stRectangle");
    const TCardObject* line = Find(card, QStringLiteral("TGLineShape"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Bounds, shapes[3].drawn);
    const TCardObject* text = Find(card, QStringLiteral("TGBusinessCardLabel"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Properties.value("Caption").toString(), QStringLiteral("Hello Card"));
    EXPECT_EQ(text->Bounds.topLeft(), QPoint(10, 100));
    const TCardObject* lines = Find(card, QStringLiteral("TGMultiLineLabel"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->Properties.value("Lines").toStringList(),
              QStringList({"First line", "Second line"}));
    EXPECT_NE(Find(card, QStringLiteral("TGSymbolLabel")), nullptr);
}

TEST_F(AcceptanceTest, TheSymbolChooserOpensWithTheCurrentSymbolInView) {
    StartPrindle();
    ClickControl(Tool, QStringLiteral("Symbol tool"));
    Drag(CardPoint(20, 20), CardPoint(60, 60));
    const TXWindow chooser = WaitForWindow(QStringLiteral("Symbol Selector"));
    Settle();
    // The current symbol is drawn on the selection colour.
    const QImage shot = Screenshot().copy(chooser.Frame);
    const QColor highlight = QColor(48, 140, 198);
    int marked = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (ColorNear(PixelAt(shot, x, y), FromQColor(highlight), 12)) ++marked;
    EXPECT_GT(marked, 100) << "the current symbol is out of view";
    ClickControl(Button, QStringLiteral("Cancel"));
}

TEST_F(AcceptanceTest, TextWithoutShadowOrHighlightShowsOnlyItsOwnColour) {
    StartPrindle();
    ASSERT_NO_FATAL_FAILURE(
        AddTextWithTool(CardPoint(20, 20), CardPoint(200, 50), QStringLiteral("Wave Hello")));
    Click(CardPoint(250, 170)); // no handles over the text
    Settle();
    // Black text on white: anti-aliased edges are grays, never tinted by the colours of the
    // shadow and highlight copies that do not show.
    const QImage shot = Screenshot().copy(QRect(CardPoint(20, 20), CardPoint(200, 50)));
    int dark = 0, tinted = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.lightness() < 128) ++dark;
            if (std::max({c.red(), c.green(), c.blue()}) -
                    std::min({c.red(), c.green(), c.blue()}) >
                24)
                ++tinted;
        }
    EXPECT_GT(dark, 50) << "no text on the card";
    EXPECT_EQ(tinted, 0);
}

TEST_F(AcceptanceTest, TheMouseMovesAndResizesAnObjectAndTheKeypadZooms) {
    StartPrindle();
    ClickControl(Tool, QStringLiteral("Rectangle tool"));
    Drag(CardPoint(20, 20), CardPoint(120, 80));
    Click(CardPoint(250, 170));
    Settle();
    // A press on the object and a drag move it.
    Drag(CardPoint(70, 50), CardPoint(170, 90));
    Settle();
    // The lower right corner of its handle makes it larger.
    Drag(CardPoint(220, 120), CardPoint(250, 140));
    Settle();
    // Keypad plus zooms to 110 %: the card grows on the screen.
    const QRect before = CardRect();
    Click(CardPoint(300, 20));
    Key(QStringLiteral("KP_Add"));
    Settle();
    EXPECT_FALSE(FindControls(QStringLiteral("label"), QStringLiteral("110%")).empty());
    const QRect zoomed = CardRect();
    EXPECT_NEAR(zoomed.width(), before.width() * 1.1, 1.5);
    EXPECT_NEAR(zoomed.height(), before.height() * 1.1, 1.5);
    Key(QStringLiteral("KP_Subtract"));
    Settle();

    ClickControl(Button, QStringLiteral("Save As"));
    WaitForWindow(QStringLiteral("Save As"));
    Key(QStringLiteral("Return"));
    const QString saved = Folder() + QStringLiteral("/saved/BC0001.PRD");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved); }));
    const std::vector<TCardObject> card = LoadCard(saved);
    ASSERT_EQ(card.size(), 1u);
    // Moved and resized by the drags, less the few pixels a drag takes to start.
    EXPECT_NEAR(card[0].Bounds.left(), 120, 4);
    EXPECT_NEAR(card[0].Bounds.top(), 60, 4);
    EXPECT_NEAR(card[0].Bounds.width(), 130, 4);
    EXPECT_NEAR(card[0].Bounds.height(), 80, 4);
}
