// Help beside the dialogs: help mode started in a modal dialog, the help window opened from a
// dialog's Help button.
#include "acceptance/Acceptance.h"

namespace {
const QString HelpModeHint =
    QStringLiteral("Click here, then click any control to see what it does");

// Windows that bypass the window manager: menus and the pop-up help.
int PopUpCount(const std::vector<TXWindow>& windows) {
    int n = 0;
    for (const TXWindow& w : windows)
        if (w.Visible && w.IsPopupMenu) ++n;
    return n;
}
} // namespace

TEST_F(AcceptanceTest, HelpModeInADialogExplainsItsControlsAndNotTheWindowBehind) {
    StartPrindle();
    ChooseMenu(QStringLiteral("Edit"), QStringLiteral("Personal Information"));
    const TXWindow dialog = WaitForWindow(QStringLiteral("Personal Information"));
    const QRect behind = WaitForControl(Tool, QStringLiteral("Selection tool")).Extents;
    ASSERT_FALSE(behind.intersects(dialog.Frame)) << "the tool bar lies under the dialog";

    // A control of the main window, blocked by the dialog, has no help to show.
    ClickControl(Button, HelpModeHint);
    Settle();
    Click(behind.center());
    Settle();
    const int shown = PopUpCount(Windows());
    EXPECT_EQ(shown, 0) << "help for a control behind the dialog";
    if (shown) Key(QStringLiteral("Escape"));
    Settle();

    // A control of the dialog has.
    ASSERT_TRUE(FindWindow(QStringLiteral("Personal Information")));
    ClickControl(Button, HelpModeHint);
    Settle();
    Click(WaitForControl(Button, QStringLiteral("Cancel")).Extents.center());
    EXPECT_TRUE(WaitUntil([&] { return PopUpCount(Windows()) == 1; }))
        << "no help for the dialog's own control";
    EXPECT_TRUE(FindWindow(QStringLiteral("Personal Information"))) << "the click went through";
}

TEST_F(AcceptanceTest, TheHelpWindowOfADialogCanBeUsedWhileTheDialogIsOpen) {
    StartPrindle();
    ChooseMenu(QStringLiteral("Edit"), QStringLiteral("Personal Information"));
    WaitForWindow(QStringLiteral("Personal Information"));
    ClickControl(Button, QStringLiteral("Help"));
    const TXWindow help = WaitForWindow(QStringLiteral("Prindle Help"));
    Settle();
    // A click into the help window makes it the active one; Esc then closes it, not the dialog.
    Click(help.Frame.center());
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindowTitle() == QStringLiteral("Prindle Help"); }))
        << "active: " << ActiveWindowTitle().toStdString();
    Key(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitForWindowGone(QStringLiteral("Prindle Help"), 3000));
    EXPECT_TRUE(FindWindow(QStringLiteral("Personal Information")));
}
