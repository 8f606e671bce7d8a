// The font commands of the objects and the panel through the real font dialog: each opens on
// the font's own face, OK without a change leaves the card file byte for byte, and a chosen
// colour reaches the screen, the symbol grid and the paper.
#include "ObjectsTestSupport.h"
#include "objects/Gbcpanel.h"
#include "objects/Ggetsym.h"
#include "objects/Gplabel.h"
#include "objects/Gpmlabel.h"
#include "objects/Gpslabel.h"
#include "report/RepDevice.h"
#include "report/RepPrinter.h"
#include "toolkit/Menus.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// More than 60 above both red and green: pure blue (0, 0, 255) passes, while grey (128, 128, 128)
// scores 0 and fails.
inline bool IsBluish(QRgb c) {
    return qBlue(c) - std::max(qRed(c), qGreen(c)) > 60;
}

// Counts every pixel of the image that passes the test.
int CountOf(const QImage& image, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) ++n;
    return n;
}

class FontCommands : public ObjectsFixture {
protected:
    TGBasePanel* MakePanel(TComponentBase* owner) override {
        return card = new TGBusinessCardPanel(owner);
    }
    // One test sends printing to a PDF file, so the output device is put back before the base
    // teardown.
    void TearDown() override {
        OutputDevice().SetOutputFileName(QString());
        OutputDevice().SetPrinterSources(true, true);
        ObjectsFixture::TearDown();
    }

    // A font as a card file gives it: 14 pixels high (10.5 points, so no whole point size
    // gives the height back), in a system colour, italic.
    static void CardFont(TFont& f, const QString& face) {
        f.SetName(face);
        f.SetHeight(-14);
        f.SetColor(clWindowText);
        f.SetStyle(fsItalic);
    }

    // Each call overwrites the same file, so the bytes returned are those of this save only.
    QByteArray SavedCard() {
        const QString file = dir.filePath("card.prd");
        card->SaveToFile(file);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Answers the next font dialog: notes the face it shows, then works it and clicks OK.
    void AnswerFontDialog(QString* shownFace, QString* shownName,
                          std::function<void(TFontDialog&)> work = {}) {
        // The lambda copies the pointers, so whatever they point to must still exist when the
        // dialog opens; the answer is used in queue order.
        dialogs.fontDialogAnswers.push_back([=](TFontDialog& d) {
            if (shownFace) *shownFace = d.SelectedFace();
            if (shownName) *shownName = d.FontEdit->text();
            if (work) work(d);
            d.OKButton->click();
            return d.result();
        });
    }

    // Opens the symbol chooser, presses its Font button and closes it with OK.
    void ChooseSymbolFont(TGSymbolLabel* o, std::function<void(TGetSymbol&)> before = {}) {
        // Clicking Fontbutton opens the font dialog, so a font dialog answer has to be queued
        // before this is called; before runs after the font was chosen.
        dialogs.modalAnswers.push_back([before](QDialog& form) {
            auto& chooser = dynamic_cast<TGetSymbol&>(form);
            chooser.Fontbutton->click();
            if (before) before(chooser);
            return int(mrOk);
        });
        FindMenuAction(o->ObjectMenu, "Symbol Selector")->trigger();
    }

    ScriptedDialogs dialogs;
    TGBusinessCardPanel* card = nullptr;
    QTemporaryDir dir;
};

// The listed names are how the dialog spells the face, while the edit line keeps the card's own
// spelling, as WingDings shows.
TEST_F(FontCommands, EachOpensOnTheFontsFaceAndOkWithoutAChangeKeepsTheCardFile) {
    struct Case {
        const char* face;   // as the card names it
        const char* listed; // as the dialog lists it
    } const cases[] = {{"Arial", "Arial"},
                       {"Times New Roman", "Times New Roman"},
                       {"WingDings", "Wingdings"},
                       {"Futura Md BT", "Futura Md BT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // The panel font is set as well, since the panel's own font command opens on it.
        CardFont(card->Font(), c.face);
        auto* label = Place(new TGPLabel(form.get()), 10, 10, 200, 40);
        label->Font().Assign(card->Font());
        auto* text = Place(new TGMultiLineLabel(form.get()), 10, 60, 120, 60);
        text->Font().Assign(card->Font());
        text->SetItems({"Call us at the number below ", "any day"});
        text->SetWordWrap(true);
        auto* symbol = Place(new TGSymbolLabel(form.get()), 250, 10, 40, 40);
        CardFont(symbol->Font(), c.face);
        symbol->SetCaption("("); // the telephone of Wingdings
        symbol->BoundsChanged();
        const QByteArray before = SavedCard();

        // One answer is queued before each of the four commands: label, text, symbol, then the
        // panel with two objects selected.
        QString faces[4], names[4];
        AnswerFontDialog(&faces[0], &names[0]);
        FindMenuAction(label->ObjectMenu, "Font")->trigger();
        AnswerFontDialog(&faces[1], &names[1]);
        FindMenuAction(text->ObjectMenu, "Font")->trigger();
        AnswerFontDialog(&faces[2], &names[2]);
        ChooseSymbolFont(symbol);
        AnswerFontDialog(&faces[3], &names[3]);
        panel->SelectionHandle->Select(label);
        panel->SelectionHandle->Select(text);
        panel->FontCommand();
        panel->ClearSelection();

        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(faces[i], c.listed) << i;
            EXPECT_EQ(names[i], c.face) << i;
        }
        // dialogs.asked is cleared at the end of each case, so every case has to open exactly four
        // font dialogs.
        EXPECT_EQ(dialogs.asked.count("font"), 4);
        EXPECT_TRUE(dialogs.fontDialogAnswers.empty());
        EXPECT_EQ(symbol->Caption(), "(");
        EXPECT_EQ(symbol->Font().Name(), c.face);
        // OK without a change must not alter the font in any way: not its height, its system
        // colour, its style or the spelling of its face.
        EXPECT_TRUE(SavedCard() == before) << "the card file changed";

        card->ClearCard();
        dialogs.asked.clear();
    }
    // Text and symbols list outline faces only; the panel's command lists all.
    ASSERT_EQ(dialogs.fontOptions.size(), 16);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialogs.fontOptions[i].TrueTypeOnly, i < 3) << i;
        EXPECT_TRUE(dialogs.fontOptions[i].Effects) << i;
    }
}

TEST_F(FontCommands, ChosenColourShowsOnScreenInTheSymbolGridAndOnPaper) {
    auto* symbol = Place(new TGSymbolLabel(form.get()), 20, 20, 40, 40);
    symbol->SetCaption("(");
    symbol->BoundsChanged();
    int gridRed = 0;
    // Picks Red from the colour list of the font dialog that the symbol chooser's Font button
    // opens.
    AnswerFontDialog(nullptr, nullptr, [](TFontDialog& d) {
        d.ColorCombo->setCurrentIndex(d.ColorCombo->findText("Red"));
    });
    ChooseSymbolFont(symbol, [&gridRed](TGetSymbol& chooser) {
        EXPECT_EQ(chooser.SymbolList->Font().Color(), clRed);
        chooser.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        // Only characters drawn in the font colour are counted, not the highlight.
        chooser.SymbolList->clearSelection(); // the selected cell is drawn in highlight colours
        gridRed = CountOf(chooser.SymbolList->viewport()->grab().toImage(), IsReddish);
        // The grid starts at character 32, so '(' (40) is row 8; selecting it keeps the caption
        // the same.
        chooser.SymbolList->setCurrentRow('(' - 32);
    });
    EXPECT_GT(gridRed, 200) << "the grid draws its characters in the chosen colour";
    EXPECT_EQ(symbol->Font().Color(), clRed);
    EXPECT_EQ(symbol->Caption(), "(");

    auto* text = Place(new TGMultiLineLabel(form.get()), 120, 20, 160, 60);
    text->SetItems({"Blue words", "on two lines"});
    AnswerFontDialog(nullptr, nullptr, [](TFontDialog& d) {
        d.ColorCombo->setCurrentIndex(d.ColorCombo->findText("Blue"));
    });
    FindMenuAction(text->ObjectMenu, "Font")->trigger();
    EXPECT_EQ(text->Font().Color(), clBlue);

    EXPECT_GT(CountOf(Grab(symbol), IsReddish), 20);
    EXPECT_EQ(CountOf(Grab(symbol), IsBluish), 0);
    EXPECT_GT(CountOf(Grab(text), IsBluish), 20);
    EXPECT_EQ(CountOf(Grab(text), IsReddish), 0);

    const QString pdf = dir.filePath("colours.pdf");
    TOutputDevice& device = OutputDevice();
    // Printing goes to a PDF file, which is read back as an image at 150 pixels per inch.
    device.SetPrinterSources(false, true);
    device.SetOutputFileName(pdf);
    device.SetPrinterIndex(0);
    TPrinterReport report;
    report.OnPrint = [&](QObject*) { card->PrintCard(report, 1.0, 1.0); };
    report.Execute();

    const int dpi = 150;
    const QImage page = RasterisePdf(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    const int ppi = ScreenPixelsPerInch();
    const auto area = [&](const QWidget* o) {
        // PrintCard's 1.0 offsets put the card one inch, or dpi pixels, in; screen pixels scale by
        // dpi / ppi, so x = 20 at 96 per inch maps to 150 + 31 = 181.
        return page.copy(QRect(dpi + o->x() * dpi / ppi, dpi + o->y() * dpi / ppi,
                               o->width() * dpi / ppi, o->height() * dpi / ppi));
    };
    EXPECT_GT(CountOf(area(symbol), IsReddish), 20);
    EXPECT_EQ(CountOf(area(symbol), IsBluish), 0);
    EXPECT_GT(CountOf(area(text), IsBluish), 20);
    EXPECT_EQ(CountOf(area(text), IsReddish), 0);
}

} // namespace
