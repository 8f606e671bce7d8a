// The symbol object: the symbol tool, the box that fits the character, the chooser and card files.
#include "ObjectsTestSupport.h"
#include "objects/Gbcpanel.h"
#include "objects/Ggetsym.h"
#include "objects/Gpslabel.h"
#include "support/TestSupport.h"
#include "toolkit/Cursors.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Numbers.h"
#include "toolkit/SymbolFonts.h"

#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Reads the whole file; a failure to open is a non-fatal test failure that names the path.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The box the symbol must have: 110 percent of its character's extent, truncated.
QSize FittedBox(const QString& family, int points, bool bold, const QString& caption) {
    // A 1 by 1 image only gives TCanvas a device to measure text with; nothing is drawn on it.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&device);
    canvas.Font().SetName(family);
    canvas.Font().SetSize(points);
    if (bold) canvas.Font().SetStyle(fsBold);
    // The product is computed as long double and then truncated, so a 31-pixel width gives 34.1
    // and a box 34 wide.
    return {num::Trunc(canvas.TextWidth(caption) * 1.1L),
            num::Trunc(canvas.TextHeight(caption) * 1.1L)};
}

// A modal answer that picks a grid row in the symbol chooser and closes it with OK.
std::function<int(QDialog&)> PickRow(int row, int* shownRow = nullptr) {
    // dynamic_cast on a reference throws when a dialog other than the chooser comes up. The row
    // shown on opening is recorded before the new row is set, and mrOk makes the chooser's
    // selection take effect.
    return [row, shownRow](QDialog& form) {
        auto& chooser = dynamic_cast<TGetSymbol&>(form);
        if (shownRow) *shownRow = chooser.SymbolList->currentRow();
        chooser.SymbolList->setCurrentRow(row);
        return int(mrOk);
    };
}

// A card panel on screen, with the chooser answered from a script.
class SymbolLabelTest : public ObjectsFixture {
protected:
    // The fixture's panel is built as a business-card panel and also kept in card, so tests can
    // call card-only methods such as SetPanelState and CreateObjectInRect.
    TGBasePanel* MakePanel(TComponentBase* owner) override {
        return card = new TGBusinessCardPanel(owner);
    }
    // The default cursor is set after the base teardown.
    void TearDown() override {
        ObjectsFixture::TearDown();
        Screen::SetCursor(crDefault);
    }

    // The answer is queued before the tool runs, because the chooser opens modally while
    // CreateObjectInRect makes the symbol. The result is null when the panel has no objects or the
    // last one is not a symbol label.
    TGSymbolLabel* UseTool(std::function<int(QDialog&)> answer) {
        dialogs.modalAnswers.push_back(std::move(answer));
        card->SetPanelState(psSymbolLabel);
        card->CreateObjectInRect({40, 30, 60, 40});
        card->SetPanelState(psPointing);
        const auto objects = panel->DesignObjects();
        return objects.isEmpty() ? nullptr : qobject_cast<TGSymbolLabel*>(objects.last());
    }

    // Scripted answers for the modal chooser and the font dialog, consumed in order.
    ScriptedDialogs dialogs;
    TGBusinessCardPanel* card = nullptr;
    // Holds the card files written by SymbolComesBackFromTheCardFile.
    QTemporaryDir dir;
};

} // namespace

TEST_F(SymbolLabelTest, SymbolToolOpensTheChooserAndFitsTheChosenCharacter) {
    int shownRow = -1;
    // Chooser rows start at character code 32 (row 0 is the blank), so a code's row is its code
    // minus 32.
    TGSymbolLabel* o = UseTool(PickRow('J' - 32, &shownRow)); // the smiling face
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(dialogs.asked, QStringList{"modal:TGetSymbol"});
    EXPECT_EQ(shownRow, '[' - 32); // the new symbol's own character is selected
    EXPECT_EQ(o->Caption(), "J");
    EXPECT_EQ(o->Font().Name(), "WingDings");
    EXPECT_EQ(o->Font().Size(), 24);
    EXPECT_EQ(o->Font().Style(), TFontStyles());
    // The box is not the 40 by 30 rectangle that was dragged but the fitted size of the chosen
    // character in WingDings 24.
    EXPECT_EQ(QSize(o->Width(), o->Height()), FittedBox("WingDings", 24, false, "J"));
    // The dragged rectangle's top-left corner is kept.
    EXPECT_EQ(QPoint(o->Left(), o->Top()), QPoint(40, 30));
}

TEST_F(SymbolLabelTest, CancelledChooserLeavesTheNewSymbolAsCreated) {
    TGSymbolLabel* o = UseTool([](QDialog&) { return int(mrCancel); });
    ASSERT_NE(o, nullptr);
    // After a cancel the symbol keeps the character it was created with, which is also the row the
    // chooser opens on.
    EXPECT_EQ(o->Caption(), "[");
    EXPECT_EQ(QSize(o->Width(), o->Height()), FittedBox("WingDings", 24, false, "["));
}

TEST_F(SymbolLabelTest, BoxSnapsBackToTheCharacterWhateverSizeItIsGiven) {
    TGSymbolLabel* o = UseTool([](QDialog&) { return int(mrCancel); });
    ASSERT_NE(o, nullptr);
    const QSize fitted(o->Width(), o->Height());
    // A larger size is refused: the box keeps the fitted size.
    o->SetBounds(o->Left(), o->Top(), 200, 150);
    EXPECT_EQ(QSize(o->Width(), o->Height()), fitted);
    // A too small size with a new position: the position is taken, the size snaps back.
    o->SetBounds(70, 80, 3, 2);
    EXPECT_EQ(QRect(o->Left(), o->Top(), o->Width(), o->Height()), QRect(QPoint(70, 80), fitted));
}

TEST_F(SymbolLabelTest, PaintingKeepsTheFittedBoxAndReportsNoChange) {
    // A character that measures nothing (as a damaged card may hold) and ordinary ones.
    for (const QString caption : {QStringLiteral("["), QStringLiteral("J"), QString(QChar(0))}) {
        auto* o = Place(new TGSymbolLabel(form.get()), 20, 20, 10, 10);
        o->SetCaption(caption);
        o->BoundsChanged();
        const QSize fitted(o->Width(), o->Height());
        // expandedTo({1, 1}) is needed because the QChar(0) caption measures nothing, and the box
        // is then expected to be 1 by 1 rather than empty.
        EXPECT_EQ(fitted, FittedBox("WingDings", 24, false, caption).expandedTo({1, 1}))
            << caption.toStdString();
        int changes = 0;
        // Counts change notifications sent while the object is painted three times by the grabs
        // below.
        panel->LabelChangedEvent = [&](QObject*) { ++changes; };
        for (int paint = 0; paint < 3; ++paint) {
            Grab(o);
            EXPECT_EQ(QSize(o->Width(), o->Height()), fitted) << caption.toStdString();
        }
        // Delivers any queued notification before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, 0) << caption.toStdString();
        EXPECT_FALSE(o->LayoutDirty) << caption.toStdString();
        // Cleared before the next round because the lambda refers to this round's local counter.
        panel->LabelChangedEvent = nullptr;
        delete o;
    }
}

TEST_F(SymbolLabelTest, ChooserEndsGiveBlankAndCodeTwoFiftyFive) {
    TGSymbolLabel* o = UseTool([](QDialog&) { return int(mrCancel); });
    ASSERT_NE(o, nullptr);
    struct Case {
        int row;
        QString caption;
    } const cases[] = {{0, " "}, {223, QString(QChar(0xFF))}, {0x80 - 32, QString(QChar(0x20AC))}};
    for (const Case& c : cases) {
        dialogs.modalAnswers.push_back(PickRow(c.row));
        o->SelectSymbol();
        EXPECT_EQ(o->Caption(), c.caption) << c.row;
        // CodeOf maps each caption back to its code, row + 32, including U+20AC back to 128.
        EXPECT_EQ(SymbolFonts::CodeOf(o->Caption()[0]), c.row + 32);
        EXPECT_EQ(QSize(o->Width(), o->Height()), FittedBox("WingDings", 24, false, c.caption));
    }
}

TEST_F(SymbolLabelTest, ChooserHandsOverTheFontChosenForTheSymbol) {
    TGSymbolLabel* o = UseTool([](QDialog&) { return int(mrCancel); });
    ASSERT_NE(o, nullptr);
    // The font dialog's answer gets the font the chooser offers, changes it, and returns true as
    // an accepted dialog.
    dialogs.fontAnswers.push_back([](TFont& f) {
        EXPECT_EQ(f.Name(), "WingDings"); // starts from the symbol's font
        EXPECT_EQ(f.Size(), 24);
        f.SetName("Webdings");
        f.SetSize(40);
        f.SetStyle(fsBold | fsItalic);
        return true;
    });
    dialogs.modalAnswers.push_back([](QDialog& form) {
        auto& chooser = dynamic_cast<TGetSymbol&>(form);
        chooser.FontbuttonClick();
        // The grid takes the name and style but keeps its own size.
        EXPECT_EQ(chooser.SymbolList->Font().Name(), "Webdings");
        EXPECT_EQ(chooser.SymbolList->Font().Height(), -27);
        // The button shows the name, the grid's own 20-point size and the styles, each word
        // followed by a space.
        EXPECT_EQ(chooser.Fontbutton->text(), "Webdings, 20pt Bold Italic ");
        chooser.SymbolList->setCurrentRow('1' - 32);
        return int(mrOk);
    });
    o->SelectSymbol();
    EXPECT_EQ(o->Font().Name(), "Webdings");
    EXPECT_EQ(o->Font().Size(), 40);
    EXPECT_EQ(o->Caption(), "1");
    // The box is fitted again to the new font, bold and 40 points.
    EXPECT_EQ(QSize(o->Width(), o->Height()), FittedBox("Webdings", 40, true, "1"));
}

TEST_F(SymbolLabelTest, MenuDropsTextCommandsAndEndsWithTheSelector) {
    TGSymbolLabel* o = UseTool([](QDialog&) { return int(mrCancel); });
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->ObjectMenu, nullptr);
    QStringList entries;
    for (QAction* a : o->ObjectMenu->actions())
        entries << (a->isSeparator() ? "-" : a->menu() ? a->menu()->title() : a->text());
    for (const char* gone : {"Font", "Alignment", "Angle", "Text", "Rotation"})
        EXPECT_FALSE(entries.contains(gone)) << gone;
    const QStringList tail = {"-", "3D Effects",     "-", "Background Color", "Transparent",
                              "-", "Symbol Selector"};
    ASSERT_GE(entries.size(), tail.size());
    // Only the end of the menu is compared, so entries before it may change without failing the
    // test.
    EXPECT_EQ(entries.mid(entries.size() - tail.size()), tail);

    dialogs.modalAnswers.push_back(PickRow('A' - 32));
    // The menu entry opens the same chooser, which the queued PickRow answers.
    o->SymbolSelectorItem->trigger();
    EXPECT_EQ(o->Caption(), "A");
}

TEST_F(SymbolLabelTest, PanelFontCommandLeavesSymbolsAlone) {
    TGSymbolLabel* o = UseTool([](QDialog&) { return int(mrCancel); });
    ASSERT_NE(o, nullptr);
    TFont arial;
    arial.SetName("Arial");
    arial.SetSize(8);
    o->ApplyFont(arial);
    EXPECT_EQ(o->Font().Name(), "WingDings");
    EXPECT_EQ(o->Font().Size(), 24);
}

TEST_F(SymbolLabelTest, SymbolComesBackFromTheCardFile) {
    // Code 128 is the character that must survive saving and loading.
    TGSymbolLabel* o = UseTool(PickRow(0x80 - 32));
    ASSERT_NE(o, nullptr);
    o->SetDepthShadow(3);
    o->SetcolorShadow(clRed);
    o->SetTransparent(false);
    o->SetBackColor(clYellow);
    const QRect box(o->Left(), o->Top(), o->Width(), o->Height());

    const QString file = dir.filePath("card.prd");
    panel->SaveToFile(file);
    const QByteArray saved = FileBytes(file);
    EXPECT_TRUE(saved.contains("TGSymbolLabel"));
    // The explicit length 11 covers the one leading byte, the seven letters of Caption and the
    // three bytes after them.
    EXPECT_TRUE(saved.contains(QByteArray("\x07"
                                          "Caption"
                                          "\x06\x01\x80",
                                          11)));

    // ClearCard empties the panel, so exactly one object must come back from the file.
    panel->ClearCard();
    panel->LoadFromFile(file);
    ASSERT_EQ(panel->DesignObjects().size(), 1);
    auto* back = qobject_cast<TGSymbolLabel*>(panel->DesignObjects().first());
    ASSERT_NE(back, nullptr);
    // The saved code reads back as the same character the chooser gave.
    EXPECT_EQ(back->Caption(), QString(QChar(0x20AC)));
    EXPECT_EQ(back->Font().Name(), "WingDings");
    EXPECT_EQ(back->Font().Size(), 24);
    EXPECT_EQ(back->DepthShadow(), 3);
    EXPECT_EQ(back->colorShadow(), clRed);
    EXPECT_FALSE(back->Transparent());
    EXPECT_EQ(back->BackColor(), clYellow);
    EXPECT_EQ(QRect(back->Left(), back->Top(), back->Width(), back->Height()), box);
    // Loading builds the symbol's menu again, selector entry included.
    ASSERT_NE(back->SymbolSelectorItem, nullptr);

    // Saved again (under the name loading gave it) and loaded once more, it stays byte-exact.
    panel->SaveToFile(file);
    // This save comes from a card that has been loaded once.
    const QByteArray second = FileBytes(file);
    panel->ClearCard();
    panel->LoadFromFile(file);
    // Saved after a second load, the file must equal the previous one; toHex(' ') makes any
    // mismatch readable in the failure message.
    panel->SaveToFile(file);
    EXPECT_EQ(FileBytes(file).toHex(' '), second.toHex(' '));
}

TEST_F(SymbolLabelTest, SymbolShowsItsPictureOnThePanel) {
    auto* o = Place(new TGSymbolLabel(form.get()), 20, 20, 10, 10);
    o->SetCaption("J"); // the smiling face
    o->BoundsChanged();
    const QImage shown = Grab(o);
    // The same picture drawn straight from Symbola at the symbol's pixel height.
    QImage expected(shown.size(), QImage::Format_RGB32);
    // The reference takes the background of the grab's top-left pixel, white when that pixel is
    // white.
    expected.fill(PixelAt(shown, 0, 0) == clWhite ? Qt::white : QColor(shown.pixel(0, 0)));
    {
        // The braces end the canvas before BoxOf reads expected.
        TCanvas canvas(&expected);
        canvas.Brush().SetStyle(bsClear);
        canvas.Font().SetName("Symbola");
        canvas.Font().SetSize(24);
        canvas.TextOut(0, 0, QString(QChar(0x263A)));
    }
    // Bounding boxes of dark pixels are compared, not single pixels; a height over 20 shows that a
    // full-size glyph was drawn.
    const QRect ink = BoxOf(shown, IsDark);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(ink, BoxOf(expected, IsDark));
    EXPECT_GT(ink.height(), 20);
}

// The table checks each step edge: 1 column up to 5 points, 14 for 6–10, 10 for 11–20, 8 for
// 21–30, 6 for 31–40, 4 for 41–50, 3 for 51–60, 2 for 61–72 and 1 above 72.
TEST(SymbolChooser, ColumnsFollowTheGridFontSize) {
    struct Case {
        int points, columns;
    } const cases[] = {{5, 1},  {6, 14}, {10, 14}, {11, 10}, {20, 10}, {21, 8}, {30, 8}, {31, 6},
                       {40, 6}, {41, 4}, {50, 4},  {51, 3},  {60, 3},  {61, 2}, {72, 2}, {73, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(TGetSymbol::ColumnsForSize(c.points), c.columns);

    TGetSymbol chooser(nullptr);
    EXPECT_EQ(chooser.windowTitle(), "Symbol Selector");
    // 224 cells, for codes 32 to 255.
    EXPECT_EQ(chooser.SymbolList->count(), 224);
    EXPECT_EQ(chooser.SymbolList->item(0)->text(), " ");
    EXPECT_EQ(chooser.SymbolList->item(223)->text(), QString(QChar(0xFF)));
    EXPECT_FALSE(chooser.SelectedChar->isVisibleTo(&chooser));
    chooser.SymbolList->Font().SetSize(20);
    chooser.show(); // activation lays out the grid and writes the button
    EXPECT_EQ(chooser.SymbolList->Columns(), 10);
    EXPECT_EQ(chooser.Fontbutton->text(), "Wingdings, 20pt ");
    // Ten cells across: the eleventh character starts the second row.
    const QRect first = chooser.SymbolList->visualItemRect(chooser.SymbolList->item(0));
    const QRect eleventh = chooser.SymbolList->visualItemRect(chooser.SymbolList->item(10));
    EXPECT_EQ(eleventh.left(), first.left());
    // With ten columns, item 10 (the eleventh) is back in the first column, one ItemHeight lower.
    EXPECT_EQ(eleventh.top(), first.top() + TSymbolList::ItemHeight);
    chooser.hide();
}

TEST_F(SymbolLabelTest, ChooserHelpOpensItsPageAndItsControlsExplainThemselves) {
    TGetSymbol chooser(panel->window());
    QTest::mouseClick(chooser.Helpbutton, Qt::LeftButton);
    THelpWindow* help = THelpWindow::Of(panel->window());
    // The help page is opened at the chooser's page and anchor.
    EXPECT_TRUE(help->Browser()->source().toString().endsWith("40005.html#40005"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains("Choosing a symbol"));
    // Deleted here so the help window does not outlive the test.
    delete help;
    for (QWidget* w : std::initializer_list<QWidget*>{chooser.Fontbutton, chooser.SymbolList,
                                                      chooser.OKButton, chooser.Cancelbutton,
                                                      chooser.Helpbutton, chooser.MouseHelpButton})
        EXPECT_FALSE(w->whatsThis().isEmpty()) << w->objectName().toStdString();
    EXPECT_EQ(chooser.WhatsThisMenu->actions().value(0)->text(), "What's this?");
}
