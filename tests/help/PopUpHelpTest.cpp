// Pop-up help: help lists and their stored bytes, the pop-up's size, place and shadow, help mode,
// and "What's this?" on a dialog.
#include "help/Odshelpp.h"
#include "printing/Printft.h"
#include "support/TestSupport.h"
#include "toolkit/Cursors.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/SpinButton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Builds a help entry for one name; tests hand it to Add. A context of 0 gives an entry with no
// link, as the link test shows: the link appears only once a context is set.
std::unique_ptr<TODSHelpData> Entry(const QString& text, int context = 0) {
    auto e = std::make_unique<TODSHelpData>();
    e->Text = text;
    e->HelpContext = context;
    return e;
}

// The placement test checks its expected left and top against the primary screen's geometry, so
// the pop-up is expected to be kept inside that screen.
QRect ScreenArea() {
    return QGuiApplication::primaryScreen()->geometry();
}

// Processes the deferred deletions posted so far. Help mode removes its mask only this way, so a
// check that the mask is gone must call this first.
void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A form with a panel holding two buttons, and its help component.
class PopUpHelp : public ::testing::Test {
protected:
    // Widget names matter: help entries are looked up by objectName, and the search falls back
    // from a button to Panel1 and then Form1. The form is shown so that mapToGlobal gives real
    // screen positions. done is reset before the callback is set, so each test counts only its own
    // help-done calls.
    void SetUp() override {
        form = std::make_unique<QWidget>();
        form->setObjectName("Form1");
        form->setGeometry(200, 150, 400, 300);
        panel = new QWidget(form.get());
        panel->setObjectName("Panel1");
        panel->setGeometry(20, 30, 300, 200);
        okButton = new QPushButton("Ok", panel);
        okButton->setObjectName("OKButton");
        okButton->setGeometry(40, 50, 75, 25);
        plain = new QPushButton("Plain", panel);
        plain->setObjectName("PlainButton");
        plain->setGeometry(140, 50, 75, 25);
        help = new TODSHelp(form.get());
        help->setObjectName("VUVHelp1");
        form->show();
        done = 0;
        help->OnHelpDone = [this] { ++done; };
    }
    // The pop-up returned by TODSHelp::PopUp() is shared by all tests, and so are the settings
    // callback and the screen cursor. Each is reset here so a test left in help mode or with an
    // open pop-up cannot change the next one.
    void TearDown() override {
        TODSHelp::PopUp()->ClosePopUp(false);
        PopUpHelpSettings().OnHelpDone = nullptr;
        Screen::SetCursor(crDefault);
    }
    TODSHelpPopUp& PopUp() { return *TODSHelp::PopUp(); }

    std::unique_ptr<QWidget> form;
    QWidget* panel;
    QPushButton* okButton;
    QPushButton* plain;
    TODSHelp* help;
    int done = 0;
};

} // namespace

// Alpha has text and a context, Beta has no entry, and Café has an entry with empty text. That
// covers the three layouts an entry can take in the stored bytes.
TEST(HelpData, BytesOfEntriesAndRoundTrip) {
    TODSHelpText list;
    list.Add("Alpha", Entry("Hi\r\nthere", 2016));
    list.Add("Beta");
    list.Add("Caf\u00e9", Entry(QString()));
    // Worked numbers: the count 0300 is 3, low byte first. 0a00 is 10, the nine characters of the
    // text plus its zero. e0070000 is 0x07E0 = 2016, also low byte first. The empty text of Café
    // is stored with length 0000 and no zero byte.
    const QByteArray expected =
        QByteArray::fromHex("0300" // three strings
                            "01"
                            "0000"
                            "0a00"
                            "48690d0a746865726500" // Alpha: text with CR LF and its zero
                            "01"
                            "e0070000" // reserved byte, context 2016
                            "00"       // Beta: no entry
                            "01"
                            "0000"
                            "0000"
                            "01"
                            "00000000"); // Café: entry without text
    EXPECT_EQ(list.WriteHelpData().toHex(), expected.toHex());

    // The names are added first and in the same order, and the checks then read the entries by
    // index. The 01 byte before the context comes back as ReservedByte 1.
    TODSHelpText read;
    for (const char* name : {"Alpha", "Beta", "Caf\u00e9"})
        read.Add(QString::fromUtf8(name));
    read.ReadHelpData(expected);
    ASSERT_TRUE(read.Objects(0));
    EXPECT_EQ(read.Objects(0)->Text, "Hi\r\nthere");
    EXPECT_EQ(read.Objects(0)->HelpContext, 2016);
    EXPECT_EQ(read.Objects(0)->ReservedByte, 1);
    EXPECT_FALSE(read.Objects(1));
    ASSERT_TRUE(read.Objects(2));
    EXPECT_TRUE(read.Objects(2)->Text.isEmpty());
    // Writing the list that was read gives the identical bytes. So the reserved byte, the missing
    // entry and the empty text all survive a round trip.
    EXPECT_EQ(read.WriteHelpData(), expected);
}

// The four inputs are: the good bytes cut by one, a count of 5 with nothing after it, a count of
// 0xFFFF, and one entry that claims a text of length 5 but has only two bytes. Each must throw
// Exception, and Alpha's entry must still be there afterwards.
TEST(HelpData, DamagedBytesAreRefusedAndLoseNothing) {
    TODSHelpText list;
    list.Add("Alpha", Entry("kept"));
    list.Add("Beta");
    const QByteArray good = list.WriteHelpData();
    for (const QByteArray& bad :
         {good.left(good.size() - 1), QByteArray::fromHex("0500"), QByteArray::fromHex("ffff"),
          QByteArray::fromHex("0100"
                              "01"
                              "0000"
                              "0500"
                              "6162")}) {
        EXPECT_THROW(list.ReadHelpData(bad), Exception) << bad.toHex().constData();
        ASSERT_TRUE(list.Objects(0));
        EXPECT_EQ(list.Objects(0)->Text, "kept");
    }
}

// EnsureFormHelp creates a help component named VUVHelp1 on the form, and a second call returns
// the same one. The list names every object, the form and the help component included. The
// expected order puts zeta after VUVHelp1, so capitals sort before small letters. Only objects
// with What's This text get an entry.
TEST(HelpData, FormListNamesEveryComponentSortedWithTheirTexts) {
    QWidget form;
    form.setObjectName("Form1");
    auto* b = new QPushButton(&form);
    b->setObjectName("zeta");
    b->setWhatsThis("Zeta text");
    auto* a = new QPushButton(&form);
    a->setObjectName("Alpha");
    TODSHelp* h = EnsureFormHelp(&form);
    EXPECT_EQ(h->objectName(), "VUVHelp1");
    EXPECT_EQ(EnsureFormHelp(&form), h);
    QStringList names;
    for (int i = 0; i < h->HelpText().Count(); ++i)
        names << h->HelpText().Strings(i);
    EXPECT_EQ(names, QStringList({"Alpha", "Form1", "VUVHelp1", "zeta"}));
    EXPECT_FALSE(h->HelpText().Objects(0));
    ASSERT_TRUE(h->HelpText().Objects(3));
    EXPECT_EQ(h->HelpText().Objects(3)->Text, "Zeta text");
}

// The text rect is the text width plus 16 (within one pixel) by one line height plus 10. The
// window is 6 larger each way to make room for the shadow. For a 100-pixel text, Right is 116, the
// window is 122 wide, and its left is 58 left of the button's left edge. Its top is 8 below the
// button's top.
TEST_F(PopUpHelp, ShowsTheControlsTextCentredOnItsLeftEdge) {
    help->HelpText().Add("OKButton", Entry("Closes the window."));
    help->ShowHelpForComponent(okButton);
    ASSERT_TRUE(PopUp().isVisible());
    EXPECT_EQ(PopUp().Text(), "Closes the window.");
    const QFontMetrics fm(form->font());
    const int textWidth = fm.horizontalAdvance("Closes the window.");
    const TRect t = PopUp().TextRect();
    EXPECT_NEAR(t.Right, textWidth + 16, 1);
    EXPECT_EQ(t.Bottom, fm.height() + 10);
    EXPECT_EQ(PopUp().PaintBox1->geometry(), QRect(0, 0, t.Right, t.Bottom));
    EXPECT_EQ(PopUp().size(), QSize(t.Right + 6, t.Bottom + 6));
    const QPoint buttonAt = okButton->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(PopUp().pos(), QPoint(buttonAt.x() - t.Right / 2, buttonAt.y() + 8));
    EXPECT_FALSE(PopUp().HasLink());
}

// ShowHelpFor takes the control's rect in screen terms, so each case can sit at a screen edge. The
// thresholds 100 and 400 only select which case's rule applies. The pop-up's left is clamped to 0,
// or kept 10 from the right. At the bottom edge its top is moved up to 10 above the screen's
// bottom; otherwise its top is 8 below the control's top.
TEST_F(PopUpHelp, PlacementKeepsToTheScreen) {
    help->HelpText().Add("OKButton", Entry("Some help text"));
    const QRect area = ScreenArea();
    struct Case {
        const char* what;
        TRect control;
    };
    for (const Case& c : {Case{"left edge", {2, 100, 40, 120}},
                          Case{"right edge", {area.right() - 5, 100, area.right(), 120}},
                          Case{"bottom edge", {300, area.bottom() - 3, 340, area.bottom()}}}) {
        ASSERT_TRUE(ShowHelpFor(okButton, c.control)) << c.what;
        const QRect g = PopUp().geometry();
        if (c.control.Left < 100) {
            EXPECT_EQ(g.left(), 0) << c.what;
        }
        if (c.control.Left > 400) {
            EXPECT_EQ(g.left(), area.width() - g.width() - 10) << c.what;
        }
        const int top = c.control.Top > 400 ? area.height() - g.height() - 10 : c.control.Top + 8;
        EXPECT_EQ(g.top(), top) << c.what;
        PopUp().ClosePopUp(false);
    }
}

// Thirty repetitions of the phrase are far wider than the limit. The text rect must stay within
// 300 plus the 16 margin but still use most of it, and the text must wrap to at least three lines.
TEST_F(PopUpHelp, LongTextWrapsWithinMaxWidthAndGrowsDown) {
    QString longText;
    for (int i = 0; i < 30; ++i)
        longText += "wrapping words ";
    help->HelpText().Add("OKButton", Entry(longText.trimmed()));
    help->ShowHelpForComponent(okButton);
    const QFontMetrics fm(form->font());
    const TRect t = PopUp().TextRect();
    EXPECT_LE(t.Right, 300 + 16);
    EXPECT_GT(t.Right, 200);
    EXPECT_GE(t.Bottom, 3 * fm.height() + 10);
}

// The shadow is two strips offset by 6: one below the box, starting at x 6, and one to its right,
// starting at y 6. For each pixel, bit x mod 8 (leftmost bit first) of rows[y mod 8] decides
// whether the saved screen pixel shows through or the pixel is black.
TEST_F(PopUpHelp, ShadowIsTheDottedPatternOverWhatLiesBelow) {
    help->HelpText().Add("OKButton", Entry("Shadowed"));
    help->ShowHelpForComponent(okButton);
    const QImage shot = PopUp().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& below = PopUp().ScreenBits();
    const TRect t = PopUp().TextRect();
    ASSERT_EQ(shot.size(), QSize(t.Right + 6, t.Bottom + 6));
    static const unsigned char rows[8] = {0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00};
    int dots = 0, dark = 0;
    auto check = [&](int x, int y) {
        const bool keeps = rows[y % 8] & (0x80 >> (x % 8));
        const TColor expected = keeps ? PixelAt(below, x, y) : clBlack;
        ASSERT_EQ(PixelAt(shot, x, y), expected) << x << "," << y;
        keeps ? ++dots : ++dark;
    };
    for (int y = t.Bottom; y < shot.height(); ++y)
        for (int x = 6; x < shot.width(); ++x)
            check(x, y);
    for (int y = 6; y < t.Bottom; ++y)
        for (int x = t.Right; x < shot.width(); ++x)
            check(x, y);
    EXPECT_GT(dots, 0);
    EXPECT_GT(dark, 2 * dots); // three of every four shadow pixels are black
    // Outside the shadow the screen stays as it was.
    EXPECT_EQ(PixelAt(shot, t.Right + 2, 2), PixelAt(below, t.Right + 2, 2));
    EXPECT_EQ(PixelAt(shot, 2, t.Bottom + 2), PixelAt(below, 2, t.Bottom + 2));
    // The box: a black frame filled with the help colour.
    EXPECT_EQ(PixelAt(shot, 0, 0), clBlack);
    EXPECT_EQ(PixelAt(shot, t.Right - 1, t.Bottom - 1), clBlack);
    EXPECT_EQ(PixelAt(shot, 3, 2), TColor(0xE8FFFF));
}

// OKButton's entry redirects to Panel1. PlainButton's entry has empty text, so the search moves on
// to its parent, Panel1, instead of showing an empty pop-up.
TEST_F(PopUpHelp, SearchFollowsRedirectionsAndFallsBackToParents) {
    help->HelpText().Add("OKButton", Entry("->Panel1"));
    help->HelpText().Add("Panel1", Entry("Panel text"));
    help->HelpText().Add("PlainButton", Entry(QString()));
    help->HelpText().Add("Form1", Entry("Form text"));
    help->ShowHelpForComponent(okButton);
    EXPECT_EQ(PopUp().Text(), "Panel text");
    PopUp().ClosePopUp(false);
    help->ShowHelpForComponent(plain);
    EXPECT_EQ(PopUp().Text(), "Panel text");
    PopUp().ClosePopUp(false);

    // Names compare with case; a redirection loop and a missing entry show nothing.
    help->HelpText().Clear();
    // Only the lowercase name holds text, and the exact-case names redirect to each other. The
    // search must therefore stop without showing anything and without looping forever.
    help->HelpText().Add("okbutton", Entry("wrong case"));
    help->HelpText().Add("OKButton", Entry("->PlainButton"));
    help->HelpText().Add("PlainButton", Entry("->OKButton"));
    help->ShowHelpForComponent(okButton);
    EXPECT_FALSE(PopUp().isVisible());

    // A form without a help component shows nothing.
    QWidget other;
    auto* b = new QPushButton(&other);
    b->setObjectName("OKButton");
    EXPECT_FALSE(ShowHelpFor(b, TRect{0, 0, 10, 10}));
}

// Right-clicking the pop-up leaves it open. Any key closes it and calls OnHelpDone exactly once.
// The link box sits 3 pixels below the text rect, inside the paint box.
TEST_F(PopUpHelp, LinkOnlyWithAHelpContextAndClosing) {
    help->HelpText().Add("OKButton", Entry("No link"));
    help->ShowHelpForComponent(okButton);
    EXPECT_FALSE(PopUp().HasLink());
    // Another mouse button leaves it; a key closes it and ends the help.
    QTest::mouseClick(PopUp().PaintBox1, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(PopUp().isVisible());
    QTest::keyClick(&PopUp(), Qt::Key_A);
    EXPECT_FALSE(PopUp().isVisible());
    EXPECT_EQ(done, 1);

    // A control's own help context gives the entry a link, kept for later.
    okButton->setProperty("HelpContext", 2016);
    help->ShowHelpForComponent(okButton);
    EXPECT_TRUE(PopUp().HasLink());
    // The button's HelpContext property is copied into its entry. OKButton's entry is the only
    // one, so it is at index 0.
    EXPECT_EQ(help->HelpText().Objects(0)->HelpContext, 2016);
    EXPECT_EQ(PopUp().PaintBox1->height(),
              PopUp().TextRect().Bottom + 3 + PopUp().LinkBox().height());
    // A click on the link closes the pop-up and opens the help page.
    QTest::mouseClick(PopUp().PaintBox1, Qt::LeftButton, {}, PopUp().LinkBox().center());
    EXPECT_FALSE(PopUp().isVisible());
    THelpWindow* page = THelpWindow::Of(form.get());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->Browser()->source().toString().contains("2016"));
    page->close();
}

// Starting help mode adds a mask child named VUVMask with an empty geometry and sets the help
// cursor. The point (2,2) lies outside the form, which sits at (200,150), so the cursor there is
// the arrow. The OK button is disabled before the click to show it is still found under the
// pointer. After the answer, the cursor and the focus return to what they were, and the mask is
// deleted later.
TEST_F(PopUpHelp, HelpModeShowsTheClickedControlsText) {
    help->HelpText().Add("OKButton", Entry("Ok text"));
    plain->setFocus();
    help->StartHelpMode();
    auto* mask = form->findChild<TODSHelpMask*>("VUVMask");
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->geometry(), QRect(0, 0, 0, 0));
    EXPECT_EQ(Screen::Cursor(), TODSHelp::HelpCursor);
    // Over the program the pointer is the question mark, elsewhere the arrow.
    auto moveTo = [mask](const QPoint& global) {
        QMouseEvent move(QEvent::MouseMove, QPointF(mask->mapFromGlobal(global)), QPointF(global),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(mask, &move);
    };
    moveTo(QPoint(2, 2));
    EXPECT_EQ(Screen::Cursor(), crArrow);
    moveTo(plain->mapToGlobal(QPoint(4, 4)));
    EXPECT_EQ(Screen::Cursor(), TODSHelp::HelpCursor);
    // The disabled button still answers.
    okButton->setEnabled(false);
    const QPoint at = okButton->mapToGlobal(QPoint(10, 10));
    QTest::mouseClick(mask, Qt::LeftButton, {}, mask->mapFromGlobal(at));
    EXPECT_TRUE(PopUp().isVisible());
    EXPECT_EQ(PopUp().Text(), "Ok text");
    EXPECT_EQ(Screen::Cursor(), crDefault);
    EXPECT_EQ(form->focusWidget(), plain);
    FlushDeletes();
    EXPECT_FALSE(form->findChild<TODSHelpMask*>("VUVMask"));
}

// The mask takes the focus while help mode runs. Each way out must hide the pop-up, restore the
// cursor and call OnHelpDone once. Only when the window loses focus is the old focus not checked.
TEST_F(PopUpHelp, HelpModeEndsQuietlyOnEscapeOrAClickElsewhere) {
    help->HelpText().Add("OKButton", Entry("Ok text"));
    struct Case {
        const char* what;
        std::function<void(TODSHelpMask*)> act;
    };
    const Case cases[] = {
        {"Esc", [](TODSHelpMask* m) { QTest::keyClick(m, Qt::Key_Escape); }},
        {"click outside the program",
         [](TODSHelpMask* m) {
             QTest::mouseClick(m, Qt::LeftButton, {}, m->mapFromGlobal(QPoint(2, 2)));
         }},
        {"focus lost",
         [](TODSHelpMask* m) {
             QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(m, &lost);
         }},
    };
    for (const Case& c : cases) {
        plain->setFocus();
        done = 0;
        help->StartHelpMode();
        auto* mask = form->findChild<TODSHelpMask*>("VUVMask");
        ASSERT_TRUE(mask) << c.what;
        EXPECT_EQ(form->focusWidget(), mask) << c.what;
        c.act(mask);
        EXPECT_FALSE(PopUp().isVisible()) << c.what;
        EXPECT_EQ(Screen::Cursor(), crDefault) << c.what;
        EXPECT_EQ(done, 1) << c.what;
        if (std::string(c.what) != "focus lost") {
            EXPECT_EQ(form->focusWidget(), plain) << c.what;
        }
        FlushDeletes();
        EXPECT_FALSE(form->findChild<TODSHelpMask*>("VUVMask")) << c.what;
    }
}

// The dialog writes its margin changes through the four ints it is given. InstallPopUpHelp makes
// What's This use the pop-up, and the dialog's help component is created as the dialog's own
// child.
TEST(DialogHelp, FineTuningDialogShowsItsTextsInThePopUp) {
    InstallPopUpHelp();
    int top = 0, left = 0, vertical = 0, horizontal = 0;
    QWidget owner;
    TPrintFineTune dialog(&owner, TPrinterNudges{&top, &left, &vertical, &horizontal});
    dialog.show();
    TODSHelpPopUp& popUp = *TODSHelp::PopUp();

    // "What's this?" from the control's menu.
    QWidget* control = dialog.TopMarginSpinner;
    const QString expected = control->whatsThis();
    ASSERT_FALSE(expected.isEmpty());
    ShowWhatsThisFor(control);
    ASSERT_TRUE(popUp.isVisible());
    EXPECT_EQ(popUp.Text(), expected);
    TODSHelp* formHelp = FormHelpOf(&dialog);
    ASSERT_TRUE(formHelp);
    EXPECT_EQ(formHelp->parent(), &dialog);
    popUp.ClosePopUp(false);

    // The help-pointer button, then a click on the OK button.
    dialog.MouseHelpButton->click();
    auto* mask = dialog.findChild<TODSHelpMask*>("VUVMask");
    ASSERT_TRUE(mask);
    QTest::mouseClick(mask, Qt::LeftButton, {},
                      mask->mapFromGlobal(dialog.OKButton->mapToGlobal(QPoint(3, 3))));
    EXPECT_TRUE(popUp.isVisible());
    QString okText;
    // The expected text comes from the OK button or its nearest ancestor that has What's This
    // text. That matches the search's fallback to parents.
    for (QWidget* w = dialog.OKButton; w && okText.isEmpty(); w = w->parentWidget())
        okText = w->whatsThis();
    EXPECT_EQ(popUp.Text(), okText);
    popUp.ClosePopUp(false);
    FlushDeletes();
    // Removes the hooks installed above so later tests use the default What's This handling.
    InstallFormHelpHooks(nullptr, nullptr);
}
