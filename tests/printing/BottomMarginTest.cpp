// The bottom-margin check before a print and its "ALERT" dialog.
#include "PrintDialogsFixture.h"
#include "printing/Warnbot.h"
#include "report/RepPrinter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A printer report on a device of 600 pixels per inch, Letter paper, whose unprintable strips
// are a quarter inch on three sides and `Bottom` inches at the bottom.
class TStripReport : public TPrinterReport {
public:
    // The bottom strip in inches, which each test sets before the check measures the device.
    double Bottom = 0.0;
    // Counts MeasureDevice calls, so a test can see that each check measures the printer again.
    int Measured = 0;

protected:
    // 600 ppi both ways, quarter-inch strips on three sides, 8 inches of printable width, and a
    // printable height of (11 - 0.25 - Bottom) inches truncated to pixels; Bottom 0.5 gives 10.25
    // × 600 = 6150.
    void MeasureDevice() override {
        ++Measured;
        SetDeviceMetrics(600, 600, 0.25, 0.25, 0.25, Bottom, 8 * 600,
                         static_cast<int>((11.0 - 0.25 - Bottom) * 600));
    }
};

// Turns 1-based card positions into ten flags; each number must lie between 1 and 10.
std::array<bool, 10> Positions(std::initializer_list<int> numbers) {
    std::array<bool, 10> p{};
    for (int n : numbers)
        p[n - 1] = true;
    return p;
}

// The warning's fixed texts, to which the dialog adds the measured value and " inches".
const QString BotMargText = QStringLiteral(
    "Business Cards need to print to within 0.5 inches of the bottom, but the current printer "
    "has a bottom margin setting of :");
const QString DifferenceText = QStringLiteral(
    "This could result in the bottom of the last two business cards being cut off by "
    "approximately:");

class BottomMargin : public PrintDialogsFixture {
protected:
    // Answers the warning: ticks "Don't show" when asked, then presses a button.
    void Answer(bool dontShow, bool cancelPrinting) {
        // Registers the answer for the next warning dialog and records its two value texts. The
        // click lands 6 pixels into the check box, on the box itself.
        Expect<TWarnBottomMargin>([=, this](TWarnBottomMargin& d) {
            shownTexts = {d.BotMarg->text(), d.Difference->text()};
            if (dontShow) // on the box itself
                QTest::mouseClick(d.DontShowCheck, Qt::LeftButton, {},
                                  QPoint(6, d.DontShowCheck->height() / 2));
            QTest::mouseClick(cancelPrinting ? d.Cancelbutton : d.OKButton, Qt::LeftButton);
        });
    }
    // showWarning is passed on each call, and the test expects it cleared when "Don't show" is
    // ticked; the last argument counts how often the setting is saved.
    bool Check(double bottom, const std::array<bool, 10>& positions) {
        return CheckBottomMargin(&mainWindow, bottom, positions, showWarning, [this] { ++saves; });
    }

    bool showWarning = true;
    int saves = 0;
    QStringList shownTexts;
};

TEST_F(BottomMargin, WarningOnlyForADeepStripUnderAFullBottomRow) {
    struct Case {
        double bottom;
        std::array<bool, 10> positions;
        bool on;
        bool needed;
    };
    const Case cases[] = {
        {0.66, Positions({9, 10}), true, true},
        {0.5001, Positions({1, 2, 9, 10}), true, true},
        {0.66, Positions({9}), true, false},
        {0.66, Positions({10}), true, false},
        {0.66, Positions({1, 2, 3, 4, 5, 6, 7, 8}), true, false},
        {0.5, Positions({9, 10}), true, false}, // the test is strictly greater
        {0.0, Positions({9, 10}), true, false}, // no printer installed
        {0.66, Positions({9, 10}), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BottomMarginWarningNeeded(c.bottom, c.positions, c.on), c.needed)
            << c.bottom << " " << c.on;
        showWarning = c.on;
        // Without the warning the print goes ahead at once; the scripted dialogs fail the test
        // on any warning that was not expected.
        if (c.needed) Answer(false, false);
        // Check returns true whenever printing goes ahead, whether or not a warning was shown.
        EXPECT_TRUE(Check(c.bottom, c.positions));
        // Every queued answer was used, and none was queued when no warning was expected.
        EXPECT_TRUE(dialogs.modalAnswers.empty());
    }
    // "Don't show" was never ticked, so nothing was saved.
    EXPECT_EQ(saves, 0);
}

TEST_F(BottomMargin, WarningTellsTheStripAndWhatItCutsOff) {
    Answer(false, false);
    EXPECT_TRUE(Check(0.66, Positions({9, 10})));
    // Both values are given to three decimals; the cut-off is 0.66 - 0.5 = 0.160.
    EXPECT_EQ(shownTexts, (QStringList{BotMargText + QStringLiteral(" 0.660 inches"),
                                       DifferenceText + QStringLiteral(" 0.160 inches")}));
    EXPECT_TRUE(showWarning);
    EXPECT_EQ(saves, 0);

    Expect<TWarnBottomMargin>([](TWarnBottomMargin& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ALERT"));
        EXPECT_EQ(d.Label3->text(),
                  QStringLiteral("If your printer driver supports it, you could change the bottom "
                                 "margin to 0.5 inches. Otherwise, you should design your cards "
                                 "so that the bottom portion of the cards is not used."));
        EXPECT_EQ(d.Label1->text(),
                  QStringLiteral("(Note: some printers, including some of the HP Deskjet series, "
                                 "cannot print beyond a 0.66 inch bottom margin)"));
        EXPECT_EQ(d.DontShowCheck->text(), QStringLiteral("Don't show this warning again"));
        EXPECT_FALSE(d.DontShowCheck->isChecked());
        EXPECT_EQ(d.OKButton->text(), QStringLiteral("Continue"));
        EXPECT_TRUE(d.OKButton->isDefault());
        EXPECT_EQ(d.Cancelbutton->text(), QStringLiteral("Cancel Printing"));
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        QTest::mouseClick(d.Helpbutton, Qt::LeftButton);
        // Escape is "Cancel Printing".
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // Escape closes the warning as Cancel Printing, so the check returns false.
    EXPECT_FALSE(Check(0.8125, Positions({9, 10})));
    EXPECT_TRUE(HelpShows(TWarnBottomMargin::HelpContext));
    EXPECT_EQ(TWarnBottomMargin::HelpContext, 2105);
}

TEST_F(BottomMargin, DontShowIsHonouredWhicheverButtonClosesTheWarning) {
    for (bool cancelPrinting : {true, false}) {
        showWarning = true;
        saves = 0;
        Answer(true, cancelPrinting);
        // The result follows the button, but in both rounds the tick clears showWarning and saves
        // once.
        EXPECT_EQ(Check(0.66, Positions({9, 10})), !cancelPrinting);
        EXPECT_FALSE(showWarning);
        EXPECT_EQ(saves, 1);
        // Never again: the next print goes ahead without a warning.
        EXPECT_TRUE(Check(0.66, Positions({9, 10})));
        EXPECT_EQ(saves, 1);
    }
    // Cancel Printing without the tick asks again next time.
    showWarning = true;
    Answer(false, true);
    EXPECT_FALSE(Check(0.66, Positions({9, 10})));
    EXPECT_TRUE(showWarning);
    Answer(false, false);
    EXPECT_TRUE(Check(0.66, Positions({9, 10})));
}

TEST_F(BottomMargin, CheckMeasuresTheSelectedPrinterFirst) {
    TStripReport report;
    report.Bottom = 0.66;
    Answer(false, true);
    // This overload takes the report and measures its device before checking the strip.
    EXPECT_FALSE(CheckBottomMargin(&mainWindow, report, Positions({9, 10}), showWarning, {}));
    EXPECT_EQ(report.Measured, 1);
    ASSERT_EQ(shownTexts.size(), 2);
    EXPECT_TRUE(shownTexts[0].endsWith(QStringLiteral(" 0.660 inches")));
    EXPECT_TRUE(shownTexts[1].endsWith(QStringLiteral(" 0.160 inches")));

    // A 0.5-inch strip is not over the limit, so no warning is shown and the check returns true.
    report.Bottom = 0.5;
    EXPECT_TRUE(CheckBottomMargin(&mainWindow, report, Positions({9, 10}), showWarning, {}));
    EXPECT_EQ(report.Measured, 2);
    EXPECT_TRUE(dialogs.modalAnswers.empty());
}

} // namespace

TEST_F(BottomMargin, TheStripIsMeasuredAgainstThePaperInUse) {
    // The bottom row ends 10.52 inches down the sheet; on Letter the warning starts past half an
    // inch, on taller paper correspondingly later, on shorter paper sooner.
    struct Case {
        // The paper height and bottom strip in inches, whether a warning is expected, and the two
        // values the texts should give.
        double paperHeight, strip;
        bool warns;
        QString needed, cutOff; // as the texts give them
    } cases[] = {
        {11.0, 0.75, true, QStringLiteral("0.5"), QStringLiteral("0.250")},
        {11.0, 0.5, false, {}, {}},
        {297.0 / 25.4, 0.75, false, {}, {}},                                  // A4
        {297.0 / 25.4, 1.25, true, QStringLiteral("1.193"), QStringLiteral("0.057")},
        {14.0, 3.4, false, {}, {}},                                           // Legal
        {10.5, 0.1, true, QStringLiteral("0.000"), QStringLiteral("0.100")}, // Executive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paperHeight);
        QStringList texts;
        // An answer is queued only for the cases that warn; an unexpected warning fails the test.
        if (c.warns)
            Expect<TWarnBottomMargin>([&](TWarnBottomMargin& d) {
                texts << d.BotMarg->text() << d.Difference->text() << d.Label3->text();
                QTest::mouseClick(d.OKButton, Qt::LeftButton);
            });
        EXPECT_TRUE(CheckBottomMargin(&mainWindow, c.strip, Positions({9, 10}), showWarning, {},
                                      c.paperHeight));
        EXPECT_TRUE(dialogs.modalAnswers.empty());
        if (!c.warns) continue;
        ASSERT_EQ(texts.size(), 3);
        const QString needed = c.needed + QStringLiteral(" inches");
        // The table's values follow paper height minus 10.5 for the needed margin: 11 gives 0.5,
        // A4's 11.693 gives 1.193, and Executive's 10.5 gives 0.000. The cut-off is the strip
        // minus that value, so 1.25 - 1.193 = 0.057 on A4.
        EXPECT_EQ(texts[0], QString(BotMargText).replace(QStringLiteral("0.5 inches"), needed) +
                                QLatin1Char(' ') + TWarnBottomMargin::Inches(c.strip) +
                                QStringLiteral(" inches"));
        EXPECT_EQ(texts[1], DifferenceText + QLatin1Char(' ') + c.cutOff + QStringLiteral(" inches"));
        // The advice text names the same margin the first text asks for.
        EXPECT_TRUE(texts[2].contains(QStringLiteral("change the bottom margin to ") + needed))
            << texts[2].toStdString();
    }
}
