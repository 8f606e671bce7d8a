// Starting the program: the main window, its card, and the files it keeps.
#include "acceptance/Acceptance.h"

TEST_F(AcceptanceTest, ProgramStartsWithTheCardAndEndsFromTheFileMenu) {
    StartPrindle();
    const TXWindow main = MainWindow();
    EXPECT_EQ(main.Title, QStringLiteral("Prindle"));
    const QRect card = CardRect();
    // 3.5 by 2 inches at 96 pixels per inch.
    EXPECT_EQ(card.size(), QSize(336, 192));
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Exit"));
    ASSERT_TRUE(WaitForExit());
    EXPECT_TRUE(IniText().contains(QStringLiteral("[TMainScreen_Placement]"))) << IniText().toStdString();
}
