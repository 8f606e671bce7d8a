// Right-click menus on the card and on objects: exactly one menu opens, and what it opens can be
// used with the mouse.
#include "acceptance/Acceptance.h"

TEST_F(AcceptanceTest, OneRightClickOpensExactlyOneMenu) {
    StartPrindle();
    ClickControl(Tool, QStringLiteral("Rectangle tool"));
    Drag(CardPoint(20, 20), CardPoint(120, 80));
    Settle();
    Click(CardPoint(200, 150)); // nothing selected

    // On the empty card: the panel's menu, alone.
    RightClick(CardPoint(250, 150));
    std::vector<TXWindow> menus = WaitForPopupMenus(1);
    ASSERT_EQ(menus.size(), 1u);
    // The panel's menu has twenty-odd entries; the card area's "What's this?" menu one.
    EXPECT_GT(menus[0].Frame.height(), 300);
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus().empty(); }));

    // On an object that is not selected: its own menu, alone.
    RightClick(CardPoint(70, 50));
    menus = WaitForPopupMenus(1);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_GT(menus[0].Frame.height(), 200);
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return PopupMenus().empty(); }));

    // On the selected object: the handle's menu, alone.
    RightClick(CardPoint(70, 50));
    menus = WaitForPopupMenus(1);
    EXPECT_EQ(menus.size(), 1u);
    Key(QStringLiteral("Escape"));
}

TEST_F(AcceptanceTest, ADialogFromTheMenuOfAnUnselectedObjectTakesTheMouse) {
    StartPrindle();
    ClickControl(Tool, QStringLiteral("Text tool"));
    Drag(CardPoint(20, 20), CardPoint(200, 50));
    WaitForWindow(QStringLiteral("Text"));
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Text")));
    Click(CardPoint(250, 170)); // deselect
    Settle();

    RightClick(CardPoint(30, 30));
    ClickPopupEntry(16); // "Text": after "Personal Information", the entries of every object
                         // and those of text

    WaitForWindow(QStringLiteral("Text"));
    // The dialog answers the mouse: Cancel closes it.
    ClickControl(Button, QStringLiteral("Cancel"));
    EXPECT_TRUE(WaitForWindowGone(QStringLiteral("Text"), 3000)) << "the dialog ignored the mouse";
    if (FindWindow(QStringLiteral("Text"))) Key(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Text")));

    // Later clicks on the card do not move the object.
    Click(CardPoint(250, 170));
    Click(CardPoint(300, 100));
    Settle();
    ClickControl(Button, QStringLiteral("Save As"));
    WaitForWindow(QStringLiteral("Save"));
    Key(QStringLiteral("Return"));
    const QString saved = Folder() + QStringLiteral("/saved/BC0001.PRD");
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved); }));
    const std::vector<TCardObject> card = LoadCard(saved);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].Bounds.topLeft(), QPoint(20, 20));
}
