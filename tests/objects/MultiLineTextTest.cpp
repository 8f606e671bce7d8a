// The multi-line text object: line placement on screen, wrapping, fitting, printing, its card
// file form, the editor and the tool that places one.
#include "CardFileFixture.h"
#include "ObjectsTestSupport.h"
#include "objects/Gbcpanel.h"
#include "objects/Gmlted.h"
#include "objects/Gpmlabel.h"
#include "toolkit/Classes.h"
#include "toolkit/Cursors.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Menus.h"
#include "toolkit/Numbers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

// Runs fn on a canvas that measures with the object's font, as the screen does.
template <typename F> auto Measure(const TGMultiLineBaseLabel& label, F fn) {
    // A 1x1 image is enough, because the canvas is only asked for text sizes and is never drawn
    // on.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&device);
    label.SelectZoomedFont(canvas);
    return fn(canvas);
}

// The height of sample text stands for one line's height; the band helpers and the fitting checks
// cut and count lines in steps of it.
int LineHeight(const TGMultiLineBaseLabel& label) {
    return Measure(label, [](TCanvas& c) { return c.TextHeight(QStringLiteral("XXX")); });
}

int WidthOf(const TGMultiLineBaseLabel& label, const QString& text) {
    return Measure(label, [&](TCanvas& c) { return c.TextWidth(text); });
}

// A recording report that can measure text: a job is running and it has a canvas.
class TMeasuringReport : public TRecordingReport {
public:
    // The base Canvas throws, so printing code that measures text needs this override; the job is
    // marked active from the start.
    TMeasuringReport() { SetJobActive(true); }
    TCanvas& Canvas() override { return canvas_; }

private:
    // Declared before canvas_ so it exists when canvas_ is built from its address; swapping the
    // two members would hand the canvas an unbuilt image.
    QImage device_{1, 1, QImage::Format_ARGB32_Premultiplied};
    TCanvas canvas_{&device_};
};

class MultiLineText : public ObjectsFixture {
protected:
    // Puts back the screen ppi override that the printing test sets, so it does not reach later
    // tests.
    void TearDown() override {
        OverrideScreenPixelsPerInch(0);
        ObjectsFixture::TearDown();
    }
    TGMultiLineLabel* AddText(const QStringList& items, int l = 20, int t = 30, int w = 190,
                              int h = 60) {
        auto* o = Place(new TGMultiLineLabel(form.get()), l, t, w, h);
        o->SetItems(items);
        // Lets pending paint and layout work run before the test measures or grabs pixels.
        QCoreApplication::processEvents();
        return o;
    }
    // The dark pixels of line band i of the object as painted.
    QRect InkOfBand(TGMultiLineLabel* o, int i) {
        const int h = LineHeight(*o);
        // Band i is rows i*h to i*h+h-1 of the grabbed object; with h = 16, band 1 is rows 16 to
        // 31. An empty rect means nothing dark was painted there.
        return BoxOf(Grab(o).copy(0, i * h, o->Width(), h), IsDark);
    }
    // A menu entry, found in the alignment submenu when the menu itself has no such entry.
    void Command(TGMultiLineLabel* o, const QString& caption) {
        QAction* a = FindMenuAction(o->ObjectMenu, caption);
        // Left, Right and Center live in the Alignment submenu, so a caption missing from the top
        // menu is looked up there.
        if (!a) a = FindMenuAction(FindMenuAction(o->ObjectMenu, "Alignment")->menu(), caption);
        // On failure ASSERT ends only this helper; the calling test runs on.
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
        QCoreApplication::processEvents();
    }

    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(MultiLineText, NewObjectHasTheStartingValues) {
    TGMultiLineLabel o(form.get());
    EXPECT_EQ(o.Width(), 190);
    EXPECT_EQ(o.Height(), 33);
    EXPECT_EQ(o.Font().Name(), "Arial");
    EXPECT_EQ(o.Font().Size(), 10);
    EXPECT_TRUE(o.Items().isEmpty());
    EXPECT_FALSE(o.WordWrap());
    EXPECT_EQ(o.Alignment(), taLeftJustify);
}

TEST_F(MultiLineText, LinesStartWhereTheAlignmentPutsThem) {
    const QStringList items{"Wide line of text", "ab"};
    TGMultiLineLabel* o = AddText(items);
    const int W = o->Width();
    // The glyphs' own left bearing, seen with left alignment at x = 0.
    QList<int> bearing;
    for (int i = 0; i < items.size(); ++i) {
        // Left alignment starts each line near x = 0, so the ink's left edge is just the glyph
        // bearing, which later checks add back.
        const QRect ink = InkOfBand(o, i);
        ASSERT_FALSE(ink.isEmpty()) << i;
        EXPECT_LT(ink.left(), 3) << i;
        bearing << ink.left();
    }
    Command(o, "Right");
    EXPECT_EQ(o->Alignment(), taRightJustify);
    // Right alignment starts a line at W - width - 1: with W = 190 and a 100-pixel line, the ink
    // begins at 89 plus the bearing.
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(InkOfBand(o, i).left(), bearing[i] + W - WidthOf(*o, items[i]) - 1) << i;
    Command(o, "Center");
    // Center starts at W/2 - width/2 + 1 with integer halves: 95 - 50 + 1 = 46 for a 100-pixel
    // line.
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(InkOfBand(o, i).left(), bearing[i] + W / 2 - WidthOf(*o, items[i]) / 2 + 1) << i;
    // The menu is shown and hidden once before the check marks are read, so they are read in the
    // state the menu has after popping up.
    PopupMenuAt(o->ObjectMenu, QPoint(0, 0));
    o->ObjectMenu->hide();
    EXPECT_TRUE(o->CenterItem->isChecked());
    EXPECT_FALSE(o->LeftItem->isChecked());
    EXPECT_FALSE(o->RightItem->isChecked());
    EXPECT_GE(changes, 2) << "each alignment command marks the card changed";
}

TEST_F(MultiLineText, EmptyAndBlankTextShowAPlaceholder) {
    TGMultiLineLabel* o = AddText({});
    EXPECT_FALSE(InkOfBand(o, 0).isEmpty()) << "no text shows <blank>";
    // A line of blanks paints no ink, and the placeholder then moves to the band below it.
    o->SetItems({"   "});
    QCoreApplication::processEvents();
    EXPECT_TRUE(InkOfBand(o, 0).isEmpty()) << "the blanks themselves";
    EXPECT_FALSE(InkOfBand(o, 1).isEmpty()) << "<blank> below them";
    // With a second, empty line neither band gets the placeholder.
    o->SetItems({"   ", ""});
    QCoreApplication::processEvents();
    EXPECT_TRUE(InkOfBand(o, 0).isEmpty() && InkOfBand(o, 1).isEmpty())
        << "two lines are shown as they are";
}

TEST(MultiLineWrap, BreaksAfterTheLastBlankThatFitsOrInsideAWordTooWide) {
    // Every character 10 pixels wide; 50 pixels of text width.
    const auto width = [](const QString& s) { return 10 * static_cast<int>(s.size()); };
    // WrapLine keeps each blank at the end of its line. In "ab cdefghij", "ab cd" fits in 50 but
    // "ab cde" does not, so the break comes after the blank. The rest has no blank and is cut
    // every 5 characters into "cdefg" and "hij".
    const std::pair<QString, QStringList> cases[] = {
        {"", {""}},
        {"short", {"short"}},
        {"aaa bbb ccc", {"aaa ", "bbb ", "ccc"}},
        {"aaaaa bb", {"aaaaa ", "bb"}}, // the blank may hang past the edge
        {"abcdefghijkl", {"abcde", "fghij", "kl"}},
        {"ab cdefghij", {"ab ", "cdefg", "hij"}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(TGMultiLineBaseLabel::WrapLine(line, 50, width), expected) << line.toStdString();
    // At width 0 no character fits, so each line takes one character anyway and the wrapping comes
    // to an end.
    EXPECT_EQ(TGMultiLineBaseLabel::WrapLine("abc", 0, width), QStringList({"a", "b", "c"}))
        << "a box narrower than one character still ends";
}

TEST_F(MultiLineText, WordWrapRewrapsAtOnceAndOnEveryBoundsChange) {
    const QString text = "alpha beta gamma delta epsilon zeta eta theta";
    TGMultiLineLabel* o = AddText({text, "", "omega"});
    // All wrapped lines but the last two come from the first item; since blanks stay at line ends,
    // joining them gives the item back. Only the trimmed width must fit, as a blank may hang past
    // the usable width, which leaves EditFrame on each side.
    const auto checkWrapped = [&] {
        // On failure this ASSERT returns only from the lambda.
        ASSERT_GE(o->WrappedLines.size(), 4);
        const int usable = o->Width() - 2 * TGMultiLineBaseLabel::EditFrame;
        QString joined;
        for (int i = 0; i < o->WrappedLines.size() - 2; ++i) {
            joined += o->WrappedLines[i];
            EXPECT_LE(WidthOf(*o, o->WrappedLines[i].trimmed()), usable) << i;
        }
        EXPECT_EQ(joined, text);
        EXPECT_EQ(o->WrappedLines.mid(o->WrappedLines.size() - 2), QStringList({"", "omega"}));
    };
    // Nothing is wrapped until word wrap is turned on.
    EXPECT_TRUE(o->WrappedLines.isEmpty());
    Command(o, "Word Wrap");
    EXPECT_TRUE(o->WordWrap());
    EXPECT_TRUE(o->WordWrapItem->isChecked());
    checkWrapped();
    const int wide = o->WrappedLines.size();
    EXPECT_FALSE(InkOfBand(o, 1).isEmpty()) << "the second wrapped line is drawn";

    // SetBounds alone rewraps; at 100 pixels more lines are needed than at 190.
    o->SetBounds(o->Left(), o->Top(), 100, o->Height());
    EXPECT_GT(o->WrappedLines.size(), wide) << "a narrower box makes more lines";
    checkWrapped();

    Command(o, "Word Wrap");
    EXPECT_FALSE(o->WordWrap());
    EXPECT_FALSE(o->WordWrapItem->isChecked());
    // With wrapping off the last wrapped lines stay as they are, and a wider box does not touch
    // them.
    const QStringList kept = o->WrappedLines;
    o->SetBounds(o->Left(), o->Top(), 190, o->Height());
    EXPECT_EQ(o->WrappedLines, kept) << "without wrapping bounds changes leave the lines";
}

TEST_F(MultiLineText, FontChangesRewrap) {
    TGMultiLineLabel* o = AddText({"one two three four five six seven eight nine"});
    o->SetWordWrap(true);
    const int before = o->WrappedLines.size();
    TFont big;
    big.Assign(o->Font());
    big.SetSize(20);
    // ApplyFont rewraps at once: 20 points makes more lines from the same text.
    o->ApplyFont(big);
    EXPECT_GT(o->WrappedLines.size(), before);
    // The font dialog answer shrinks the font to 8 points; there may then be at most as many lines
    // as at the starting size.
    dialogs.fontAnswers.push_back([](TFont& f) {
        f.SetSize(8);
        return true;
    });
    Command(o, "Font");
    EXPECT_EQ(o->Font().Size(), 8);
    EXPECT_LT(o->WrappedLines.size(), before + 1);
}

TEST_F(MultiLineText, FitToTextFollowsTheLineCountAndOnlyWidens) {
    TGMultiLineLabel* o = AddText({"one", "two", "three"}, 20, 30, 190, 10);
    const int h = LineHeight(*o);
    // TRect is left, top, right, bottom. The 190 width stays, so right is 210, and three lines
    // turn the box's height of 10 into 3 * h.
    o->FitToText();
    EXPECT_EQ(o->BoundsRect(), (TRect{20, 30, 210, 30 + 3 * h}));

    const QString longLine = "a line that is clearly wider than the box it stands in";
    o->SetItems({longLine});
    // The width grows to the line's measured width, and the height shrinks from three lines to
    // one.
    o->FitToText();
    EXPECT_EQ(o->Height(), h) << "the height shrinks to one line";
    EXPECT_EQ(o->Width(), WidthOf(*o, longLine));

    o->SetItems({longLine});
    o->SetWordWrap(true);
    o->SetBounds(20, 30, 120, 10);
    // With wrapping on, the width of 120 is kept and the height follows the wrapped line count.
    o->FitToText();
    EXPECT_EQ(o->Height(), h * static_cast<int>(o->WrappedLines.size()));
    EXPECT_GE(o->WrappedLines.size(), 3);

    o->SetWordWrap(false);
    o->SetItems({});
    // No items still counts as one line, so the box keeps the height h.
    o->FitToText();
    EXPECT_EQ(o->Height(), h) << "an empty object keeps one line's height";
}

TEST_F(MultiLineText, PrintsLinesInBandsCutAtTheBoxBottom) {
    // At 96 ppi one pixel is 1/96 inch. The box at 96, 48 sized 192 by 30 covers 1.0 to 3.0 inches
    // across and 0.5 to 78/96 inch down, offset by X and Y.
    OverrideScreenPixelsPerInch(96);
    // 30 pixels high at 96 ppi: room for one 10-point line and part of a second at 300 dpi.
    TGMultiLineLabel* o = AddText({"One", "Two", "Three"}, 96, 48, 192, 30);
    // Font() hands back the object's own font, so these calls change what is printed.
    o->Font().SetStyle(fsBold);
    o->Font().SetColor(clRed);
    const double X = 0.5, Y = 0.25;
    for (TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
        o->SetAlignment(alignment);
        // A fresh report for each alignment keeps the recorded calls of one pass out of the next.
        TMeasuringReport report;
        o->PrintOnReport(report, X, Y);
        const TRect box = report.CreateRect(X + 1.0, Y + 0.5, X + 3.0, Y + 78 / 96.0);
        // The report gives the line height in inches; times 300 it is counted in dots.
        const int lh = num::Round(report.LineHeight() * 300);
        const std::vector<TReportCall> texts = report.Of("TextRect");
        ASSERT_EQ(texts.size(), 2u) << "the third line starts below the box";
        EXPECT_EQ(report.LineHeightMethod(), lhmFont);
        for (int i = 0; i < 2; ++i) {
            const TReportCall& t = texts[i];
            EXPECT_EQ(t.Text, o->Items()[i]);
            EXPECT_EQ(t.Font.Name, "Arial");
            EXPECT_TRUE(t.Font.Bold);
            EXPECT_EQ(t.Font.Color, clRed);
            // Line i starts i line heights below the box top; its rect is cut at the box bottom,
            // which here leaves the second line short.
            const int top = box.Top + i * lh;
            EXPECT_EQ(t.Rect, (TRect{box.Left, top, box.Right, std::min(top + lh, box.Bottom)}));
            EXPECT_NEAR(t.Args[1], top / 300.0, 1e-9);
            const int w = num::Round(report.TextWidth(t.Text) * 300);
            int x = 0;
            // 600 dots is the box's 2-inch width and 300 is its half; x is the line's start within
            // the box.
            if (alignment == taRightJustify) x = 600 - w - 3;
            if (alignment == taCenter) x = 300 + 3 - w / 2;
            EXPECT_NEAR(t.Args[0], X + 1.0 + x / 300.0, 1e-9) << alignment << "/" << i;
        }
        EXPECT_EQ(texts[1].Rect.Bottom, box.Bottom) << "the last line is cut at the edge";
        EXPECT_LT(texts[1].Rect.Height(), lh);
    }
    o->SetItems({});
    TMeasuringReport empty;
    o->PrintOnReport(empty, X, Y);
    EXPECT_TRUE(empty.Of("TextRect").empty()) << "no placeholder on paper";
}

TEST_F(MultiLineText, EditorTakesTheLinesOnOkAndLeavesThemOnCancel) {
    TGMultiLineLabel* o = AddText({"First", "Second"});
    o->Font().SetName("Times New Roman");
    QString shown, family, caption;
    dialogs.modalAnswers.push_back([&](QDialog& d) {
        auto& editor = dynamic_cast<TMultiLineTextEditor&>(d);
        shown = editor.Memo->toPlainText();
        family = editor.Memo->font().family();
        caption = editor.windowTitle();
        // The trailing newline adds no empty last line, while the empty line in the middle is
        // kept.
        editor.Memo->setPlainText("Alpha\n\nGamma\n");
        editor.OKButton->click();
        return editor.result();
    });
    // Taken before the command, to show that OK marks the card changed.
    const int before = changes;
    Command(o, "Text");
    EXPECT_EQ(shown, "First\nSecond");
    EXPECT_EQ(family, "Times New Roman");
    EXPECT_EQ(caption, "Multi-line Text Editor");
    EXPECT_EQ(o->Items(), QStringList({"Alpha", "", "Gamma"}));
    EXPECT_GT(changes, before);

    // Cancel must leave the items untouched even though the memo text was replaced.
    dialogs.modalAnswers.push_back([](QDialog& d) {
        auto& editor = dynamic_cast<TMultiLineTextEditor&>(d);
        editor.Memo->setPlainText("Lost");
        editor.Cancelbutton->click();
        return editor.result();
    });
    Command(o, "Text");
    EXPECT_EQ(o->Items(), QStringList({"Alpha", "", "Gamma"}));
}

TEST_F(MultiLineText, EditorMemoHoldsAtMost254Characters) {
    TMultiLineTextEditor editor(panel->window());
    // setPlainText is cut to 254 characters too, not only typing.
    editor.Memo->setPlainText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(editor.Memo->toPlainText().size(), 254);
    editor.Memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(editor.Memo, "yz");
    EXPECT_EQ(editor.Memo->toPlainText(), QString(254, QLatin1Char('x'))) << "typing is refused";
    editor.Memo->setPlainText("short");
    editor.Memo->moveCursor(QTextCursor::Start);
    // Only what still fits is pasted: 254 minus the 5 characters of "short" leaves 249 of the 260
    // y.
    editor.Memo->insertPlainText(QString(260, QLatin1Char('y')));
    EXPECT_EQ(editor.Memo->toPlainText(), QString(249, QLatin1Char('y')) + "short")
        << "a paste is cut to what still fits";
    editor.Memo->setPlainText("");
    // An empty memo gives no lines at all, not one empty line.
    EXPECT_TRUE(editor.Lines().isEmpty());
    EXPECT_TRUE(editor.OKButton->isDefault());
}

TEST_F(MultiLineText, EditorHelpOpensItsPageAndItsControlsExplainThemselves) {
    TMultiLineTextEditor editor(panel->window());
    QTest::mouseClick(editor.Helpbutton, Qt::LeftButton);
    THelpWindow* help = THelpWindow::Of(panel->window());
    // The help window is found through the editor's parent window and deleted once its page is
    // checked.
    EXPECT_TRUE(help->Browser()->source().toString().endsWith("40001.html#40001"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Entering multi-line text"));
    delete help;
    // Each control of the editor carries What's this text.
    for (QWidget* w :
         std::initializer_list<QWidget*>{editor.Memo, editor.OKButton, editor.Cancelbutton,
                                         editor.Helpbutton, editor.MouseHelpButton})
        EXPECT_FALSE(w->whatsThis().isEmpty()) << w->objectName().toStdString();
    EXPECT_EQ(editor.WhatsThisMenu->actions().value(0)->text(), "What's this?");
}

using MultiLineCard = CardFileFixture;

TEST_F(MultiLineCard, CardFileKeepsLinesAlignmentFontAndWrapping) {
    // Built the way a card is built: parented, loaded, then placed. The object called plain keeps
    // every default, to show what an untouched object writes.
    auto* o = new TGMultiLineLabel(form.get());
    o->SetParentControl(panel);
    o->Loaded();
    panel->PlaceNewObject(o, {10, 20, 110, 80});
    o->SetItems({"Line one", "", "Caf\u00e9 three"});
    o->SetAlignment(taCenter);
    o->Font().SetName("Courier New");
    o->SetWordWrap(true);
    auto* plain = new TGMultiLineLabel(form.get());
    plain->SetParentControl(panel);
    plain->Loaded();
    panel->PlaceNewObject(plain, {10, 100, 200, 133});

    // SaveAndLoad returns the bytes written, and the objects read back are then on the panel, as
    // DesignObjects shows below.
    const QByteArray first = SaveAndLoad();
    // Only the first object writes Items; plain has no lines and leaves the property out.
    EXPECT_EQ(first.count(Str("Items.Strings")), 1) << "an empty object writes no lines";
    const QByteArray lines = Str("Items.Strings") + '\x01' + '\x06' + Str("Line one") + '\x06' +
                             '\x00' + '\x06' + Str("Caf\xe9 three") + '\x00';
    EXPECT_TRUE(first.contains(lines)) << "a list of strings, Windows-1252 encoded";
    EXPECT_LT(first.indexOf(lines), first.indexOf(Str("AutoSize"))) << "Items is declared first";
    // AutoSize appears for both objects, the untouched one included, while WordWrap appears only
    // for the object that turned it on.
    EXPECT_EQ(first.count(Str("AutoSize") + "\x09"), 2) << "AutoSize is always written";
    EXPECT_TRUE(first.contains(Str("Alignment") + "\x07" + Str("taCenter")));
    EXPECT_EQ(first.count(Str("WordWrap")), 1);
    EXPECT_EQ(first.count(Str("Font.Name")), 2);

    // The objects come back in the order they were placed, the edited one first.
    const QList<TGGraphicControl*> read = panel->DesignObjects();
    ASSERT_EQ(read.size(), 2);
    auto* back = qobject_cast<TGMultiLineLabel*>(read[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Items(), QStringList({"Line one", "", "Caf\u00e9 three"}));
    EXPECT_EQ(back->Alignment(), taCenter);
    EXPECT_EQ(back->Font().Name(), "Courier New");
    EXPECT_TRUE(back->WordWrap());
    // Wrapped lines are not stored, but made as soon as the card is read.
    EXPECT_GE(back->WrappedLines.size(), 3) << "a card read shows its wrapped text at once";
    // A bounds change after reading keeps the text wrapped.
    back->SetBounds(10, 20, 90, 60);
    EXPECT_GE(back->WrappedLines.size(), 3) << "the first bounds change rewraps";
    ASSERT_NE(back->WordWrapItem, nullptr);
    EXPECT_TRUE(back->WordWrapItem->isChecked());
    EXPECT_TRUE(qobject_cast<TGMultiLineLabel*>(read[1])->Items().isEmpty());

    const QByteArray second = SaveAndLoad();
    // A second and a third save must give the same bytes: after one round trip nothing more
    // changes.
    EXPECT_EQ(SaveAndLoad().toHex(' '), second.toHex(' '));
}

namespace {

class MultiLineTool : public DesignFixture {
protected:
    // The tool test needs a business card panel, and every drop it reports is counted.
    TGBasePanel* MakePanel(TComponentBase* owner) override {
        card = new TGBusinessCardPanel(owner);
        card->DroppedObjectEvent = [this](const TRect&) { ++dropped; };
        return card;
    }
    void TearDown() override {
        // The cursor is reset after the base teardown, so a cursor set by the tool does not reach
        // the next test.
        DesignFixture::TearDown();
        Screen::SetCursor(crDefault);
    }
    QList<TGMultiLineLabel*> Texts() const {
        QList<TGMultiLineLabel*> out;
        for (TGGraphicControl* o : panel->DesignObjects())
            if (auto* t = qobject_cast<TGMultiLineLabel*>(o)) out << t;
        return out;
    }

    TGBusinessCardPanel* card = nullptr;
    int dropped = 0;
};

} // namespace

TEST_F(MultiLineTool, ToolPlacesATextInThePanelFontAndFitsItToItsLines) {
    EXPECT_NE(FindRegisteredClass(QStringLiteral("TGMultiLineLabel")), nullptr);
    panel->Font().SetName("Times New Roman");
    panel->Font().SetSize(14);
    // In this panel state a press, drag and release places a multi-line text and opens its editor.
    card->SetPanelState(psMultiLineLabel);
    ScriptedDialogs dialogs;
    dialogs.modalAnswers.push_back([](QDialog& d) {
        auto& editor = dynamic_cast<TMultiLineTextEditor&>(d);
        editor.Memo->setPlainText("Ada\nLovelace\nCountess");
        // Returns mrOk without clicking a button, and the memo text is taken all the same.
        return static_cast<int>(mrOk);
    });
    // The drag spans 60 by 20 pixels from 20, 20.
    Press(20, 20);
    Move(80, 40);
    Release(80, 40);
    QCoreApplication::processEvents();
    const QList<TGMultiLineLabel*> texts = Texts();
    ASSERT_EQ(texts.size(), 1);
    TGMultiLineLabel* o = texts[0];
    EXPECT_EQ(o->Items(), QStringList({"Ada", "Lovelace", "Countess"}));
    EXPECT_EQ(o->Font().Name(), "Times New Roman");
    EXPECT_EQ(o->Font().Size(), 14);
    EXPECT_EQ(o->Left(), 20);
    EXPECT_EQ(o->Top(), 20);
    // The height is fitted to the three lines, while the width is at least the 60 pixels dragged.
    EXPECT_EQ(o->Height(), 3 * LineHeight(*o));
    EXPECT_GE(o->Width(), 60);
    EXPECT_EQ(o->Owner(), form.get());
    EXPECT_EQ(dropped, 1);
}
