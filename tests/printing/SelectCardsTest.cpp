// The "Print Cards" dialog: sheet picture, clicking cards, All/None, sheets, OK refusal, keys.
#include "PrintDialogsFixture.h"
#include "printing/Selectsl.h"
#include "report/RepPrinter.h"
#include "toolkit/PaintBox.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWhatsThis>

namespace {

// Sets every position on the sheet, the state a fresh fixture starts from and the one the dialog's
// All button is expected to produce.
TCardPositions AllOn() {
    TCardPositions p;
    p.fill(true);
    return p;
}

// Takes 1-based card numbers; p{} starts every position off, so Only({1, 10}) sets indexes 0 and 9
// and nothing else.
TCardPositions Only(std::initializer_list<int> numbers) {
    TCardPositions p{};
    for (int n : numbers)
        p[n - 1] = true;
    return p;
}

// Every Run hands the same positions and mainReport to DoPageSetup, so what one Run leaves in them
// is what the next Run in the same test starts from.
class SelectCards : public PrintDialogsFixture {
protected:
    // Runs DoPageSetup with `act` driving the shown dialog.
    bool Run(const std::function<void(TSelectSpecificLabels&)>& act) {
        // Must be registered before DoPageSetup, which returns only once the modal dialog has
        // closed.
        Expect<TSelectSpecificLabels>(act);
        return DoPageSetup(&mainWindow, positions, mainReport);
    }

    TCardPositions positions = AllOn();
    TPrinterReport mainReport;
};

TEST_F(SelectCards, DialogShowsItsTextsAndTheSheetRectangles) {
    Run([&](TSelectSpecificLabels& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Print Cards"));
        EXPECT_EQ(d.Label1->text(), QStringLiteral(" Select Cards To Print"));
        EXPECT_EQ(d.SelectAll->text(), QStringLiteral("&All"));
        EXPECT_EQ(d.Selectnone->text(), QStringLiteral("&None"));
        EXPECT_EQ(d.Label2->text(), QStringLiteral("Printer"));
        EXPECT_EQ(d.PrinterLabel->text(), QStringLiteral("PDF file on FILE:"));
        EXPECT_EQ(d.PrinterSetupButton->text(), QStringLiteral("Print &Setup"));
        EXPECT_EQ(d.Label5->text(), QStringLiteral("* Prindle assumes Letter or A4 size paper,  "
                                                   "and Avery or compatible business card stock"));
        EXPECT_EQ(d.Label3->text(), QStringLiteral("Pages"));
        EXPECT_EQ(d.Label4->text(), QStringLiteral("Number of &pages:"));
        EXPECT_EQ(d.Label4->buddy(), d.pages);
        EXPECT_EQ(d.OKButton->text(), QStringLiteral("Ok"));
        EXPECT_TRUE(d.OKButton->isDefault());
        EXPECT_EQ(d.Cancelbutton->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(d.Helpbutton->text(), QStringLiteral("Help"));
        EXPECT_EQ(d.PaintBox1->size(), QSize(204, 224));
        EXPECT_EQ(d.pages->minimum(), 1);
        EXPECT_EQ(d.pages->maximum(), 99);
        EXPECT_EQ(d.pages->value(), 1);
        // Centred over the main window.
        const QRect main = mainWindow.frameGeometry();
        EXPECT_EQ(d.x(), main.left() + (main.width() - d.width()) / 2);
        EXPECT_EQ(d.y(), main.top() + (main.height() - d.height()) / 2);

        // Cards are numbered across each row: index r * 2 + c. Each card is 67 by 38 pixels and
        // neighbours share an edge; card 10 (r = 4, c = 1) spans (91, 171)-(158, 209).
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(d.CardRects[r * 2 + c],
                          (TRect{24 + 67 * c, 19 + 38 * r, 91 + 67 * c, 57 + 38 * r}))
                    << "row " << r << " column " << c;
        d.CancelButtonClick();
    });
}

// Card 1 spans (24, 19)-(91, 57) and card 10 spans (91, 171)-(158, 209), right and bottom
// exclusive, so (157, 208) is card 10's last pixel and (120, 40) falls in card 2.
TEST_F(SelectCards, PictureShowsTheSheetWithRedCardsForChosenPositions) {
    positions = Only({1, 10});
    Run([&](TSelectSpecificLabels& d) {
        const QImage picture = d.PaintBox1->grab().toImage();
        EXPECT_EQ(PixelAt(picture, 10, 10), clBlack);   // sheet outline
        EXPECT_EQ(PixelAt(picture, 172, 220), clBlack); // its last pixel inside
        EXPECT_EQ(PixelAt(picture, 15, 100), clWhite);  // the sheet's left margin
        EXPECT_EQ(PixelAt(picture, 24, 19), clBlack);   // card 1's outline
        EXPECT_EQ(PixelAt(picture, 50, 40), clRed);     // card 1 chosen
        EXPECT_EQ(PixelAt(picture, 120, 40), clWhite);  // card 2 left out
        EXPECT_EQ(PixelAt(picture, 120, 200), clRed);   // card 10 chosen
        EXPECT_EQ(PixelAt(picture, 157, 208), clBlack); // card 10's bottom-right pixel
        // A click shows at once.
        QTest::mouseClick(d.PaintBox1, Qt::LeftButton, {}, QPoint(120, 40));
        EXPECT_EQ(PixelAt(d.PaintBox1->grab().toImage(), 120, 40), clRed);
        d.CancelButtonClick();
    });
}

TEST_F(SelectCards, ClicksToggleTheCardUnderThePointWithEitherButton) {
    struct Case {
        QPoint at;
        int position; // 0: none
    };
    // The cases probe the rectangle edges. (90, 56) is card 1's last pixel; (91, 19) already
    // belongs to card 2; (91, 57) is the top-left of card 4, at row 1, column 1. (20, 15) lies in
    // the margin and (158, 208) is just past card 10, so both have position 0, meaning no card
    // changes.
    const Case cases[] = {{{24, 19}, 1}, {{90, 56}, 1},    {{91, 19}, 2},  {{91, 57}, 4},
                          {{20, 15}, 0}, {{157, 208}, 10}, {{158, 208}, 0}};
    for (const Case& c : cases)
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            // Reset before every pair of clicks, so each case starts with all cards on.
            positions = AllOn();
            Run([&](TSelectSpecificLabels& d) {
                QTest::mouseClick(d.PaintBox1, button, {}, c.at);
                TCardPositions expected = AllOn();
                if (c.position) expected[c.position - 1] = false;
                EXPECT_EQ(d.Positions, expected) << c.at.x() << "," << c.at.y();
                // A second click turns it back on.
                QTest::mouseClick(d.PaintBox1, button, {}, c.at);
                EXPECT_EQ(d.Positions, AllOn());
                d.CancelButtonClick();
            });
        }
}

// (30, 25) hits card 1 and (120, 200) hits card 10. Cancel leaves both positions and the sheet
// count untouched. Because of that, the second Run again starts from {1, 2, 3}, and the same two
// clicks yield {2, 3, 10}, with the right button toggling just as the left one does.
TEST_F(SelectCards, OkHandsOverPositionsAndSheetsCancelKeepsThem) {
    positions = Only({1, 2, 3});
    EXPECT_FALSE(Run([&](TSelectSpecificLabels& d) {
        EXPECT_EQ(d.Positions, Only({1, 2, 3}));
        QTest::mouseClick(d.PaintBox1, Qt::LeftButton, {}, QPoint(30, 25));
        QTest::mouseClick(d.PaintBox1, Qt::LeftButton, {}, QPoint(120, 200));
        d.pages->setValue(4);
        QTest::mouseClick(d.Cancelbutton, Qt::LeftButton);
    }));
    EXPECT_EQ(positions, Only({1, 2, 3}));
    EXPECT_EQ(mainReport.Copies(), 1);

    EXPECT_TRUE(Run([&](TSelectSpecificLabels& d) {
        QTest::mouseClick(d.PaintBox1, Qt::LeftButton, {}, QPoint(30, 25));
        QTest::mouseClick(d.PaintBox1, Qt::RightButton, {}, QPoint(120, 200));
        d.pages->setValue(4);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    }));
    // A sheet count of 4 reaches the report as its copy count.
    EXPECT_EQ(positions, Only({2, 3, 10}));
    EXPECT_EQ(mainReport.Copies(), 4);
    EXPECT_EQ(mainReport.Orientation(), poPortrait);

    // The sheet count starts at 1 again; the positions are the ones chosen last.
    Run([&](TSelectSpecificLabels& d) {
        // The sheet count is not kept between runs, but the chosen positions are.
        EXPECT_EQ(d.pages->value(), 1);
        EXPECT_EQ(d.Positions, Only({2, 3, 10}));
        d.CancelButtonClick();
    });
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// OK with no card chosen shows a message and keeps the dialog open with no result. Once All has
// been clicked, OK closes it and Run returns true.
TEST_F(SelectCards, NoneThenOkIsRefusedAllThenOkCloses) {
    EXPECT_TRUE(Run([&](TSelectSpecificLabels& d) {
        QTest::mouseClick(d.Selectnone, Qt::LeftButton);
        EXPECT_EQ(d.Positions, TCardPositions{});
        EXPECT_EQ(PixelAt(d.PaintBox1->grab().toImage(), 50, 40), clWhite);
        d.pages->setValue(3);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages,
                  QStringList{QStringLiteral("You must select at least one card to print")});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), mrNone);
        // The sheet count is handed over even so.
        EXPECT_EQ(mainReport.Copies(), 3);

        QTest::mouseClick(d.SelectAll, Qt::LeftButton);
        EXPECT_EQ(d.Positions, AllOn());
        EXPECT_EQ(PixelAt(d.PaintBox1->grab().toImage(), 50, 40), clRed);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    }));
    EXPECT_EQ(positions, AllOn());
    // Only the refused OK produced a message; the OK that closed the dialog added none.
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(SelectCards, EnterActsAsOkAndEscapeAsCancelWhereverTheFocusIs) {
    // Enter with nothing chosen runs the same refusal, also from inside the sheet count.
    EXPECT_TRUE(Run([&](TSelectSpecificLabels& d) {
        d.SelectnoneClick();
        d.pages->setFocus();
        QTest::keyClick(d.pages, Qt::Key_Return);
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(d.isVisible());
        // (100, 100) lies in column 1 (91 to 158) and row 2 (95 to 133), which is index 5, so
        // after None only card 6 is chosen.
        QTest::mouseClick(d.PaintBox1, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::keyClick(d.SelectAll, Qt::Key_Enter, Qt::KeypadModifier);
    }));
    EXPECT_EQ(positions, Only({6}));

    EXPECT_FALSE(Run([&](TSelectSpecificLabels& d) {
        d.SelectAllClick();
        // All was clicked before Escape, but the cancel discards it, so positions stay at {6}.
        QTest::keyClick(d.pages, Qt::Key_Escape);
        EXPECT_EQ(d.result(), mrCancel);
    }));
    EXPECT_EQ(positions, Only({6}));
}

TEST_F(SelectCards, SheetCountStaysWithinOneToNinetyNine) {
    Run([&](TSelectSpecificLabels& d) {
        // Each entry pairs the typed text with the value that results. "0" leaves the value at 1.
        // In "150" the last keystroke would exceed 99, so 15 remains.
        const std::pair<QString, int> typed[] = {
            {QStringLiteral("0"), 1}, {QStringLiteral("42"), 42}, {QStringLiteral("150"), 15}};
        for (const auto& [text, value] : typed) {
            d.pages->setFocus();
            d.pages->selectAll();
            QTest::keyClicks(d.pages, text);
            EXPECT_EQ(d.pages->value(), value) << text.toStdString();
        }
        d.pages->setValue(99);
        // At 99 the up key does nothing, and at 1 the down key does nothing.
        QTest::keyClick(d.pages, Qt::Key_Up);
        EXPECT_EQ(d.pages->value(), 99);
        d.pages->setValue(1);
        QTest::keyClick(d.pages, Qt::Key_Down);
        EXPECT_EQ(d.pages->value(), 1);
        d.OKbuttonClick();
    });
    // The last value set before OK was 1.
    EXPECT_EQ(mainReport.Copies(), 1);
}

TEST_F(SelectCards, PrinterSetupRefreshesThePrinterLabel) {
    Run([&](TSelectSpecificLabels& d) {
        // The label shows whatever printer is selected when the setup closes.
        dialogs.printerSetupAnswers.push_back([&](TPrintSetup&) {
            d.PrinterLabel->setText(QString());
            return false;
        });
        QTest::mouseClick(d.PrinterSetupButton, Qt::LeftButton);
        EXPECT_EQ(dialogs.asked.last(), QStringLiteral("printersetup:PDF"));
        EXPECT_EQ(d.PrinterLabel->text(), QStringLiteral("PDF file on FILE:"));
        d.CancelButtonClick();
    });
    // Checks that the scripted answer was used up, which proves the setup was actually asked for.
    EXPECT_TRUE(dialogs.printerSetupAnswers.empty());
}

TEST_F(SelectCards, WithoutPrintersTheLabelSaysSoAndSetupShowsNothing) {
    OutputDevice().SetPrinterSources(false, false);
    Run([&](TSelectSpecificLabels& d) {
        EXPECT_EQ(d.PrinterLabel->text(), QStringLiteral("No printer is installed"));
        // With no printers the setup button shows no dialog. Had it shown one, there would be no
        // scripted answer for it, and the label would not change.
        QTest::mouseClick(d.PrinterSetupButton, Qt::LeftButton); // no dialog is scripted
        EXPECT_EQ(d.PrinterLabel->text(), QStringLiteral("No printer is installed"));
        d.OKbuttonClick();
    });
    // The cards stay selectable, and OK hands them over even without a printer.
    EXPECT_EQ(positions, AllOn());
}

TEST_F(SelectCards, HelpButtonAndPopUpHelp) {
    Run([&](TSelectSpecificLabels& d) {
        QTest::mouseClick(d.Helpbutton, Qt::LeftButton);
        EXPECT_TRUE(HelpShows(TSelectSpecificLabels::HelpContext));
        EXPECT_FALSE(d.PaintBox1->whatsThis().isEmpty());
        EXPECT_EQ(d.pages->contextMenuPolicy(), Qt::CustomContextMenu);
        // The right button belongs to the cards there.
        EXPECT_EQ(d.PaintBox1->contextMenuPolicy(), Qt::PreventContextMenu);
        QTest::mouseClick(d.MouseHelpButton, Qt::LeftButton);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        QWhatsThis::leaveWhatsThisMode();
        d.CancelButtonClick();
    });
    EXPECT_EQ(TSelectSpecificLabels::HelpContext, 2020);
}

} // namespace
