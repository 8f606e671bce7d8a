// Window placements in PRD.INI at the ends of 32 bits: the window comes back on the screen and
// no larger than it.
#include "MainScreenFixture.h"

#include <QGuiApplication>
#include <QScreen>

class PlacementLimitsTest : public MainScreenFixture {};

TEST_F(PlacementLimitsTest, ExtremePlacementsComeBackOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        const char* what;
        QByteArray values;
    } cases[] = {
        {"the ends of 32 bits",
         "Left=-2147483648\nTop=-2147483648\nRight=2147483647\nBottom=2147483647\n"},
        {"hexadecimal", "Left=-$80000000\nTop=-$80000000\nRight=$7FFFFFFF\nBottom=$7FFFFFFF\n"},
        {"far to the bottom right", "Left=2147483000\nTop=2147483000\nRight=2147483600\n"
                                    "Bottom=2147483400\n"},
    };
    for (const auto& c : cases) {
        WriteIni("[QWidget_Placement]\n" + c.values);
        QWidget window;
        RestorePlacement(&window);
        const QRect placed = window.geometry();
        EXPECT_LE(placed.width(), screen.width()) << c.what;
        EXPECT_LE(placed.height(), screen.height()) << c.what;
        EXPECT_LE(placed.right(), screen.right()) << c.what;
        EXPECT_LE(placed.bottom(), screen.bottom()) << c.what;
    }
    // An ordinary placement is kept as it was.
    WriteIni("[QWidget_Placement]\nLeft=10\nTop=20\nRight=310\nBottom=220\n");
    QWidget window;
    RestorePlacement(&window);
    EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 200));
}
