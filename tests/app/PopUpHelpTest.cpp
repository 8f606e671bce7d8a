// The main window's pop-up help: "What's this?" from a control's menu and the help-pointer button.
#include "MainScreenFixture.h"
#include "help/Odshelpp.h"
#include "toolkit/Cursors.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// The pop-up is reached through a static accessor rather than owned by the window, so it is closed
// here before the base TearDown destroys the window. Otherwise it would stay open into the next
// test.
class MainPopUpHelp : public MainScreenFixture {
protected:
    void TearDown() override {
        TODSHelp::PopUp()->ClosePopUp(false);
        MainScreenFixture::TearDown();
    }
};

} // namespace

TEST_F(MainPopUpHelp, WhatsThisOnThePrintButtonShowsItsTextLeftOfItsEdge) {
    Start();
    // The menu remembers the control it was opened on.
    emit main->PrintButton->customContextMenuRequested(QPoint(3, 3));
    ASSERT_EQ(main->WhatsThisPopupComponent, main->PrintButton);
    main->WhatsThisMenu->hide();
    main->Whatsthis->trigger();
    TODSHelpPopUp& popUp = *TODSHelp::PopUp();
    ASSERT_TRUE(popUp.isVisible());
    EXPECT_TRUE(popUp.Text().startsWith("Prints sheets of ten cards."));
    const QPoint button = main->PrintButton->mapToGlobal(QPoint(0, 0));
    // The pop-up's left edge sits half the text width left of the button's left edge, clamped at
    // 0. A button at x 100 with text right 80 puts it at 60; a button at x 30 puts it at 0.
    EXPECT_EQ(popUp.x(), std::max(0, button.x() - popUp.TextRect().Right / 2));
    EXPECT_EQ(popUp.y(), button.y() + 8);
    EXPECT_FALSE(popUp.HasLink());
}

TEST_F(MainPopUpHelp, ZoomLabelsShareTheSpinnersTextAndEveryComponentIsListed) {
    Start();
    ASSERT_TRUE(main->VUVHelp1);
    // Every component is listed in case-insensitive order. Sorting a copy with stable_sort leaves
    // it equal to the original only if the list was already in that order.
    EXPECT_EQ(FormHelpOf(main.get()), main->VUVHelp1);
    const TODSHelpText& list = main->VUVHelp1->HelpText();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Strings(i);
    for (const char* name : {"PrintButton", "BusinessCardPanel", "File1", "VUVHelp1", "MainScreen"})
        EXPECT_TRUE(names.contains(name)) << name;
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(names, sorted);

    // Setting the component by hand stands in for opening the menu on the zoom caption, which
    // carries no help text of its own.
    main->WhatsThisPopupComponent = main->ZoomCaption;
    main->WhatsthisClick();
    EXPECT_TRUE(TODSHelp::PopUp()->Text().startsWith("Makes the card larger or smaller"));
}

TEST_F(MainPopUpHelp, HelpPointerButtonThenAClickOnAToolShowsItsText) {
    Start();
    // The button lays a mask named VUVMask over the window and switches to the help cursor. A
    // click on the mask at a tool's position shows that tool's text and restores the default
    // cursor.
    main->MouseHelpButton->click();
    auto* mask = main->findChild<TODSHelpMask*>("VUVMask");
    ASSERT_TRUE(mask);
    EXPECT_EQ(Screen::Cursor(), TODSHelp::HelpCursor);
    const QPoint at = main->DrawEllipseButton->mapToGlobal(QPoint(5, 5));
    QTest::mouseClick(mask, Qt::LeftButton, {}, mask->mapFromGlobal(at));
    EXPECT_EQ(Screen::Cursor(), crDefault);
    ASSERT_TRUE(TODSHelp::PopUp()->isVisible());
    EXPECT_TRUE(TODSHelp::PopUp()->Text().startsWith("Draws an ellipse"));
}
