// The "Printer Fine-Tuning" dialog: arrow steps, value captions, Default, OK and Cancel.
#include "PrintDialogsFixture.h"
#include "printing/Printft.h"
#include "toolkit/IniFiles.h"
#include "toolkit/SpinButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture that counts the save callback handed to DoPrinterFineTuning and holds the four nudge
// integers the dialog edits through pointers.
class FineTune : public PrintDialogsFixture {
protected:
    // Runs the command with `act` driving the shown dialog; counts the saves.
    bool Run(const std::function<void(TPrintFineTune&)>& act) {
        // Expect queues the answer before the command runs, so the modal dialog opened inside
        // DoPrinterFineTuning finds it waiting. The bool returned is the command's own result,
        // which the Cancel tests expect to be false.
        Expect<TPrintFineTune>(act);
        return DoPrinterFineTuning(&mainWindow, Nudges(), [this] { ++saves; });
    }
    // The order is top, left, vertical, horizontal, the same as RowsOf and the target array in the
    // arrow test, so an index means the same nudge everywhere.
    TPrinterNudges Nudges() { return {&top, &left, &vertical, &horizontal}; }

    // Each test sets these before Run and checks them afterwards to see whether OK or Cancel
    // reached them.
    int top = 0, left = 0, vertical = 0, horizontal = 0;
    // Counts save callback calls; every Cancel path expects it to stay 0.
    int saves = 0;
};

// The four spinners with their values and labels, in the dialog's order.
struct Row {
    // Clicks reach the value through this spinner's arrow buttons.
    TSpinButton* spinner;
    // Points at the dialog's working copy, not at the fixture's int, so a test can watch the value
    // move while Cancel still leaves the fixture untouched.
    int* value;
    QLabel* label;
};
// Rows come in the order top, left, vertical, horizontal, which matches Nudges().
std::array<Row, 4> RowsOf(TPrintFineTune& d) {
    return {{{d.TopMarginSpinner, &d.TopMarginValue, d.lTopMarginNudge},
             {d.LeftMarginSpinner, &d.LeftMarginValue, d.LLeftMarginNudge},
             {d.VerticalSpacingSpinner, &d.VerticalSpacingValue, d.LVerticalSpacing},
             {d.HorizontalSpacingSpinner, &d.HorizontalSpacingValue, d.LHorizontalSpacing}}};
}

// Caption examples: -3 reads "Decrease by 3/32\"", 0 reads "None", and 8 or 1 read "Increase by
// n/32\"".
TEST_F(FineTune, DialogShowsItsTextsAndTheCurrentNudges) {
    top = -3, left = 0, vertical = 8, horizontal = 1;
    Run([&](TPrintFineTune& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Printer Fine-Tuning"));
        EXPECT_EQ(d.lTopMarginNudge->text(), QStringLiteral("Decrease by 3/32\""));
        EXPECT_EQ(d.LLeftMarginNudge->text(), QStringLiteral("None"));
        EXPECT_EQ(d.LVerticalSpacing->text(), QStringLiteral("Increase by 8/32\""));
        EXPECT_EQ(d.LHorizontalSpacing->text(), QStringLiteral("Increase by 1/32\""));
        // The static texts are matched by content among all QLabel children rather than by member,
        // so the stray spaces and "( You" must match exactly.
        QStringList texts;
        for (QLabel* l : d.findChildren<QLabel*>())
            texts << l->text();
        for (const QString& expected :
             {QStringLiteral("Top Margin nudge"), QStringLiteral("Vertical Spacing"),
              QStringLiteral("Left Margin nudge"), QStringLiteral("Horizontal Spacing"),
              QStringLiteral("Increase or decrease to adjust where vertical printing starts. "),
              QStringLiteral("Increase or decrease to adjust vertical spacing between cards.( You "
                             "may need to adjust this if printing \"creeps\" between the top and "
                             "bottom cards.)"),
              QStringLiteral("Increase or decrease to adjust where horizontal printing starts. "),
              QStringLiteral("Increase or decrease to adjust horizontal spacing between cards ")})
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
        EXPECT_EQ(d.OKButton->text(), QStringLiteral("Ok"));
        EXPECT_TRUE(d.OKButton->isDefault());
        EXPECT_EQ(d.Cancelbutton->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(d.DefaultButton->text(), QStringLiteral("Default"));
        EXPECT_EQ(d.Helpbutton->text(), QStringLiteral("Help"));
        // Help must open context 2103 in a visible help window over the main window.
        QTest::mouseClick(d.Helpbutton, Qt::LeftButton);
        EXPECT_TRUE(HelpShows(2103));
        // Closing directly makes the modal answer return, and Run returns with it.
        d.CancelbuttonClick();
    });
}

// The arrows act inverted: the down button raises the value and the up button lowers it. Values
// are clamped to -8..8, so from 8 the down button stays at 8.
TEST_F(FineTune, ArrowsStepInvertedAndStopAtTheEnds) {
    struct Case {
        int from;
        bool down;
        int to;
        const char* caption;
    };
    // Each case gives the start value, the button (true for down), the expected value and the
    // caption, or null where the caption is not checked. Out of range, only a step back toward the
    // range moves the value: 20 up gives 19 and 20 down stays 20, while 9 up gives 8 and shows
    // "Increase by 8/32\"".
    const Case cases[] = {
        {0, true, 1, "Increase by 1/32\""},
        {0, false, -1, "Decrease by 1/32\""},
        {7, true, 8, "Increase by 8/32\""},
        {8, true, 8, "Increase by 8/32\""},
        {8, false, 7, "Increase by 7/32\""},
        {-7, false, -8, "Decrease by 8/32\""},
        {-8, false, -8, "Decrease by 8/32\""},
        {-8, true, -7, "Decrease by 7/32\""},
        {1, false, 0, "None"},
        // Values from an edited INI file: the arrows only lead back towards the range.
        {20, true, 20, nullptr},
        {20, false, 19, nullptr},
        {-20, false, -20, nullptr},
        {-20, true, -19, nullptr},
        {9, false, 8, "Increase by 8/32\""},
        {-9, true, -8, "Decrease by 8/32\""},
    };
    // Every case runs on each of the four rows, which makes 60 dialog runs.
    for (int row = 0; row < 4; ++row)
        for (const Case& c : cases) {
            // The other three nudges are reset to 0 so that only the row under test differs.
            top = left = vertical = horizontal = 0;
            int* target[] = {&top, &left, &vertical, &horizontal};
            *target[row] = c.from;
            Run([&](TPrintFineTune& d) {
                const Row r = RowsOf(d)[row];
                QTest::mouseClick(c.down ? r.spinner->DownButton() : r.spinner->UpButton(),
                                  Qt::LeftButton);
                // This checks the dialog's copy, which has already moved before Cancel.
                EXPECT_EQ(*r.value, c.to) << "row " << row << " from " << c.from;
                if (c.caption) {
                    EXPECT_EQ(r.label->text(), QString::fromUtf8(c.caption));
                }
                d.CancelbuttonClick();
            });
            // Cancel must leave the fixture's int at the start value even though the dialog's copy
            // changed.
            EXPECT_EQ(*target[row], c.from); // Cancel keeps the nudge
        }
    // None of the 60 Cancel runs may call the save callback.
    EXPECT_EQ(saves, 0);
}

// On opening, a value outside -8..8 sets no caption of its own, so its label repeats the caption
// of the row before it in the order top, left, vertical, horizontal; the first row shows an empty
// string.
TEST_F(FineTune, ValueOutsideTheRangeTakesTheCaptionOfTheLabelBefore) {
    struct Case {
        std::array<int, 4> values; // top, left, vertical, horizontal
        std::array<const char*, 4> captions;
    };
    // Trace of the second case: top 2 gives "Increase by 2/32\"". Left -9, vertical -10 and
    // horizontal 9 are all out of range, so each of them repeats that caption in turn.
    const Case cases[] = {
        {{20, -3, 99, 0}, {"", "Decrease by 3/32\"", "Decrease by 3/32\"", "None"}},
        {{2, -9, -10, 9},
         {"Increase by 2/32\"", "Increase by 2/32\"", "Increase by 2/32\"", "Increase by 2/32\""}},
        {{-9, -9, 5, 100}, {"", "", "Increase by 5/32\"", "Increase by 5/32\""}},
    };
    for (const Case& c : cases) {
        top = c.values[0], left = c.values[1], vertical = c.values[2], horizontal = c.values[3];
        // Only the captions at opening are checked; Cancel then closes the dialog without changes.
        Run([&](TPrintFineTune& d) {
            const auto rows = RowsOf(d);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(rows[i].label->text(), QString::fromUtf8(c.captions[i]))
                    << "values " << c.values[0] << "," << c.values[1] << "," << c.values[2] << ","
                    << c.values[3] << " label " << i;
            d.CancelbuttonClick();
        });
    }
}

// Default zeroes every working copy and sets every caption to "None". Cancel must still leave 3,
// -2, 8, -8 in place and return false.
TEST_F(FineTune, DefaultThenCancelKeepsTheNudges) {
    top = 3, left = -2, vertical = 8, horizontal = -8;
    EXPECT_FALSE(Run([&](TPrintFineTune& d) {
        QTest::mouseClick(d.DefaultButton, Qt::LeftButton);
        for (const Row& r : RowsOf(d)) {
            EXPECT_EQ(*r.value, 0);
            EXPECT_EQ(r.label->text(), QStringLiteral("None"));
        }
        QTest::mouseClick(d.Cancelbutton, Qt::LeftButton);
    }));
    EXPECT_EQ((std::array{top, left, vertical, horizontal}), (std::array{3, -2, 8, -8}));
    EXPECT_EQ(saves, 0);

    // Escape is Cancel too.
    EXPECT_FALSE(Run([&](TPrintFineTune& d) {
        // Default is called directly here; the Escape key on the dialog must reject it in the same
        // way the Cancel button does.
        d.DefaultButtonClick();
        QTest::keyClick(&d, Qt::Key_Escape);
    }));
    // Top still 3 shows that Default followed by Escape wrote nothing back.
    EXPECT_EQ(top, 3);
}

// OK copies the dialog's values into the fixture ints before it calls the save callback. The
// callback here writes those ints to a temporary INI, so the file holds the new values only if the
// copy happens first.
TEST_F(FineTune, OkWritesTheNudgesAndSavesThemToTheIniFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString iniName = dir.filePath(QStringLiteral("PRD.INI"));
    // Trace: top 2 after three up clicks (each lowering) is -1; left 0 after down is 1; vertical
    // -1 after down is 0; horizontal stays 5.
    top = 2, left = 0, vertical = -1, horizontal = 5;
    // What the main window's SavePreferences writes for the nudges.
    auto save = [&] {
        TIniFile ini(iniName);
        ini.WriteInteger(QStringLiteral("Printer"), QStringLiteral("TopMarginNudge"), top);
        ini.WriteInteger(QStringLiteral("Printer"), QStringLiteral("LeftMarginNudge"), left);
        ini.WriteInteger(QStringLiteral("Printer"), QStringLiteral("VerticalSpacing"), vertical);
        ini.WriteInteger(QStringLiteral("Printer"), QStringLiteral("HorizontalSpacing"),
                         horizontal);
    };
    // Expect is used directly rather than Run because the save callback must be the INI writer,
    // not the counter.
    Expect<TPrintFineTune>([](TPrintFineTune& d) {
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(d.TopMarginSpinner->UpButton(), Qt::LeftButton);
        QTest::mouseClick(d.LeftMarginSpinner->DownButton(), Qt::LeftButton);
        QTest::mouseClick(d.VerticalSpacingSpinner->DownButton(), Qt::LeftButton);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    // OK makes the command return true.
    EXPECT_TRUE(DoPrinterFineTuning(&mainWindow, Nudges(), save));
    EXPECT_EQ((std::array{top, left, vertical, horizontal}), (std::array{-1, 1, 0, 5}));
    // A fresh TIniFile on the same path reads back what the save callback wrote.
    const TIniFile ini(iniName);
    const QString printer = QStringLiteral("Printer");
    // The default of 99 is outside the nudge range, so a missing key cannot pass by accident.
    EXPECT_EQ(ini.ReadInteger(printer, QStringLiteral("TopMarginNudge"), 99), -1);
    EXPECT_EQ(ini.ReadInteger(printer, QStringLiteral("LeftMarginNudge"), 99), 1);
    EXPECT_EQ(ini.ReadInteger(printer, QStringLiteral("VerticalSpacing"), 99), 0);
    EXPECT_EQ(ini.ReadInteger(printer, QStringLiteral("HorizontalSpacing"), 99), 5);
}

} // namespace
