// The main window's start-up: layout, first start without PRD.INI, placements and folders.
#include "app/MainScreenFixture.h"
#include "design/GGraphc.h"
#include "design/GHandle.h"
#include "toolkit/IniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The primary screen's rectangle is the reference for centring the window and for pulling it back
// onto the screen.
QRect ScreenRect() {
    return QGuiApplication::primaryScreen()->geometry();
}

} // namespace

using StartupTest = MainScreenFixture;

TEST_F(StartupTest, WindowShowsTheWhiteCardAreaWithTheOutlinedCard) {
    Start();
    EXPECT_EQ(main->windowTitle(), "Prindle");
    // The card is 336 by 192 pixels, which is 3.5 by 2 inches at 96 pixels per inch. Its top-left
    // corner is at (10, 8) in the scroll area's widget.
    EXPECT_EQ(main->centralWidget()->size(), QSize(622, 404));

    TCardPanel* panel = main->BusinessCardPanel;
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), main->ScrollBox1->widget());
    EXPECT_EQ(panel->geometry(), QRect(10, 8, 336, 192));
    EXPECT_EQ(panel->Shape(), lsRectangle);
    EXPECT_TRUE(panel->DrawOutline());
    EXPECT_TRUE(panel->Pointing());
    EXPECT_EQ(panel->GridSize(), gs4x4);
    EXPECT_FALSE(panel->ShowGrid());
    EXPECT_FALSE(panel->SnapToGrid());

    // The card: a one-pixel black outline around white.
    const QImage card = panel->grab().toImage();
    ASSERT_EQ(card.size(), QSize(336, 192));
    // Every pixel along all four edges must be black, so there is no gap or double line in the
    // outline.
    for (int x = 0; x < 336; ++x) {
        ASSERT_EQ(PixelAt(card, x, 0), clBlack) << x;
        ASSERT_EQ(PixelAt(card, x, 191), clBlack) << x;
    }
    for (int y = 0; y < 192; ++y) {
        ASSERT_EQ(PixelAt(card, 0, y), clBlack) << y;
        ASSERT_EQ(PixelAt(card, 335, y), clBlack) << y;
    }
    // The three points are just inside the top-left corner, the centre, and just inside the
    // bottom-right corner.
    EXPECT_EQ(PixelAt(card, 1, 1), clWhite);
    EXPECT_EQ(PixelAt(card, 168, 96), clWhite);
    EXPECT_EQ(PixelAt(card, 334, 190), clWhite);

    // In the whole window: white all around the card, the card's corner at (10, 8).
    const QImage window = main->grab().toImage();
    // The viewport's origin is mapped into window coordinates, so the positions below are measured
    // from the card area and not from the window frame.
    const QPoint area = main->ScrollBox1->viewport()->mapTo(main.get(), QPoint(0, 0));
    EXPECT_EQ(PixelAt(window, area.x() + 10, area.y() + 8), clBlack);
    // The pixel one to the left of the corner and the one above it are white, so the outline
    // starts exactly at (10, 8).
    EXPECT_EQ(PixelAt(window, area.x() + 9, area.y() + 8), clWhite);
    EXPECT_EQ(PixelAt(window, area.x() + 10, area.y() + 7), clWhite);
    EXPECT_EQ(PixelAt(window, area.x() + 2, area.y() + 2), clWhite);
    // Points to the right of the card and below it are white too, so the card area's background
    // beyond the card is white.
    EXPECT_EQ(PixelAt(window, area.x() + 400, area.y() + 100), clWhite);
    EXPECT_EQ(PixelAt(window, area.x() + 200, area.y() + 250), clWhite);
}

TEST_F(StartupTest, FirstStartWithoutIniCentresWithDefaultsAndClosingSavesThePlacement) {
    Start();
    const QRect g = main->frameGeometry();
    // Integer division centres the window: on a 1920-pixel-wide screen, a 640-pixel frame gives x
    // = (1920 - 640) / 2 = 640.
    EXPECT_EQ(g.x(), (ScreenRect().width() - g.width()) / 2);
    EXPECT_EQ(g.y(), (ScreenRect().height() - g.height()) / 2);

    const TFont& font = main->BusinessCardPanel->Font();
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Style(), TFontStyles());
    // The trailing space is part of the expected caption.
    EXPECT_EQ(main->mnuDefaultFont->text(), "Default Font: Arial, 10 pt ");
    for (const QString& field : main->PersonalInfo)
        EXPECT_TRUE(field.isEmpty());
    EXPECT_TRUE(main->ShowBottomMarginWarning);
    EXPECT_EQ(TopMarginNudge, 0);
    EXPECT_EQ(LeftMarginNudge, 0);
    EXPECT_EQ(VerticalSpacingNudge, 0);
    EXPECT_EQ(HorizontalSpacingNudge, 0);
    for (bool selected : main->SelectedPositions)
        EXPECT_TRUE(selected);
    EXPECT_EQ(main->ZoomCaption->text(), "100%");
    EXPECT_FALSE(main->ChangesMade);
    EXPECT_TRUE(main->CurrentFileName.isEmpty());
    EXPECT_TRUE(main->Savebutton->isHidden());
    EXPECT_TRUE(main->Cancelbutton->isHidden());

    // The program's folders exist now.
    for (const char* name : {"bmbrush", "saved", "bg"})
        EXPECT_TRUE(QFileInfo(folder.filePath(name)).isDir()) << name;

    main->move(20, 30);
    // Waiting once lets the move be processed before the geometry is read.
    QTest::qWait(0);
    const QRect moved = main->geometry();
    main->close();
    const TIniFile ini(IniPath());
    // The keys are written in this order. Right and Bottom are left plus width and top plus
    // height.
    EXPECT_EQ(ini.ReadSection("TMainScreen_Placement"),
              QStringList({"Left", "Top", "Right", "Bottom", "Maximized"}));
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Left", -1), moved.x());
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Top", -1), moved.y());
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Right", -1), moved.x() + moved.width());
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Bottom", -1), moved.y() + moved.height());
    EXPECT_EQ(ini.ReadString("TMainScreen_Placement", "Maximized", ""), "0");
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

// Left is w - 500 and Right is w + 200, so the width is 700; the height is (h + 100) - (h - 400) =
// 500. Moving the window left by 200 and up by 100 keeps its size and puts its right and bottom
// edges exactly on the screen's.
TEST_F(StartupTest, StoredPlacementIsRestoredAndPulledBackOntoTheScreen) {
    const QRect screen = ScreenRect();
    // Right lies 200 pixels beyond the screen, Bottom 100 below it.
    const int left = screen.width() - 500, top = screen.height() - 400;
    const int right = screen.width() + 200, bottom = screen.height() + 100;
    WriteIni(QStringLiteral("[TMainScreen_Placement]\nLeft=%1\nTop=%2\nRight=%3\nBottom=%4\n"
                            "Maximized=0\n")
                 .arg(left)
                 .arg(top)
                 .arg(right)
                 .arg(bottom)
                 .toUtf8());
    Start();
    EXPECT_EQ(main->geometry(), QRect(left - 200, top - 100, 700, 500));
    // Stored again at once, as restored.
    const TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Left", 0), left - 200);
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Right", 0), screen.width());
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Bottom", 0), screen.height());
}

TEST_F(StartupTest, StoredMaximizedPlacementMaximizesAndKeepsTheRestoredRectangle) {
    WriteIni("[TMainScreen_Placement]\nLeft=40\nTop=50\nRight=700\nBottom=500\nMaximized=1\n");
    // The stored rectangle from 40 to 700 by 50 to 500 is written back on closing as it was read,
    // while the window itself is maximized.
    Start();
    EXPECT_TRUE(main->isMaximized());
    main->close();
    const TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Left", 0), 40);
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Bottom", 0), 500);
    EXPECT_TRUE(ini.ReadBool("TMainScreen_Placement", "Maximized", false));
}

TEST_F(StartupTest, At120PixelsPerInchThePlacementHasASectionOfItsOwn) {
    WriteIni("[TMainScreen_Placement]\nLeft=1\nTop=2\nRight=700\nBottom=500\nMaximized=0\n");
    // At 120 pixels per inch the section for 96 pixels per inch is ignored. On closing, a separate
    // section named with "120" is written, and the old one keeps Left=1.
    SetPixelsPerInchOverride(120);
    Start();
    // The 96 pixels-per-inch placement is not used: the window is centred.
    const QRect g = main->frameGeometry();
    EXPECT_EQ(g.x(), (ScreenRect().width() - g.width()) / 2);
    // The card is 3.5 x 2 inches at 120 pixels per inch.
    EXPECT_EQ(main->BusinessCardPanel->size(), QSize(420, 240));
    main->close();
    const TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadSections(),
              QStringList({"TMainScreen_Placement", "TMainScreen_Placement120"}));
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement", "Left", 0), 1);
    EXPECT_EQ(ini.ReadInteger("TMainScreen_Placement120", "Left", 0), main->geometry().x());
}

TEST_F(StartupTest, StartUpWorkRunsOnlyOnce) {
    Start();
    // An activation while a load or a zoom lets messages run (IgnoreChanges true again) must
    // not restore the placement or reset the panel a second time.
    main->move(5, 6);
    QTest::qWait(0);
    const QRect moved = main->geometry();
    // IgnoreChanges is set before the activation. Afterward, both the geometry and the flag must
    // be exactly as they were.
    main->IgnoreChanges = true;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(main.get(), &activate);
    EXPECT_EQ(main->geometry(), moved);
    EXPECT_TRUE(main->IgnoreChanges);
}

TEST_F(StartupTest, IniThatCannotBeWrittenIsReportedOnceAndTheCardStillAppears) {
    // A folder named PRD.INI makes every write to the INI file fail.
    QDir(folder.path()).mkdir("PRD.INI");
    Start();
    EXPECT_EQ(dialogs.messages, QStringList({"Unable to write to " + IniPath()}));
    EXPECT_EQ(main->BusinessCardPanel->size(), QSize(336, 192));
    EXPECT_TRUE(main->BusinessCardPanel->isVisible());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(main.get(), &activate);
    // A second activation does not repeat the message.
    EXPECT_EQ(dialogs.messages.size(), 1);
    // Leave without closing: closing would try the placement once more.
    QDir(folder.path()).rmdir("PRD.INI");
}

TEST_F(StartupTest, ClickOnTheEmptyCardAreaHidesTheSizingHandles) {
    Start();
    auto* object = new TGGraphicControl(main.get());
    object->Loaded();
    // The object spans 20 to 40 by 20 to 30 in card coordinates.
    main->BusinessCardPanel->PlaceNewObject(object, TRect::FromBounds(20, 20, 40, 30));
    main->BusinessCardPanel->SelectionHandle->Select(object);
    ASSERT_EQ(main->BusinessCardPanel->SelectionHandle->SelectedCount(), 1);
    QWidget* area = main->ScrollBox1->widget();
    // The card covers x 10 to 346 and y 8 to 200 of the area, so the point (450, 120) lies to the
    // right of it.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(450, 120));
    EXPECT_EQ(main->BusinessCardPanel->SelectionHandle->SelectedCount(), 0);
    EXPECT_TRUE(main->BusinessCardPanel->SelectionHandle->isHidden());
}

TEST_F(StartupTest, CardAreaScrollsWhenTheWindowIsSmallerThanTheCard) {
    Start();
    // At a height of 220 the viewport is shorter than the 200 pixels that the card's 8-pixel
    // offset plus its 192-pixel height need.
    main->resize(main->width(), 220);
    QTest::qWait(0);
    ASSERT_LT(main->ScrollBox1->viewport()->height(), 8 + 192);
    EXPECT_TRUE(main->ScrollBox1->verticalScrollBar()->isVisible());
    // It scrolls exactly as far as the card's bottom edge.
    EXPECT_EQ(main->ScrollBox1->verticalScrollBar()->maximum(),
              8 + 192 - main->ScrollBox1->viewport()->height());
}
