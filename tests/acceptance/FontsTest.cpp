// Fonts by their Windows names in the real program: every font command opens on the face the
// card names, OK without a change keeps the card file byte for byte, and a colour chosen in
// the font dialog shows on the card.
#include "acceptance/Acceptance.h"

#include "objects/Gbcpanel.h"
#include "objects/Gplabel.h"
#include "objects/Gpmlabel.h"
#include "objects/Gpslabel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {

// The place of an entry among the rows a pop-up menu shows (separators are no rows).
int MenuRow(const QMenu* menu, const QString& caption) {
    int row = 0;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        if ((a->menu() ? a->menu()->title() : a->text()) == caption) return row;
        ++row;
    }
    ADD_FAILURE() << "no entry " << caption.toStdString();
    return 0;
}

// A card of four objects, each in its own face, written with the library the program uses;
// the rows of their menus' "Font" and "Symbol Selector" entries as the program builds them.
struct TFontsCard {
    QString Path;
    int LabelFontRow = 0;
    int TextFontRow = 0;
    int SymbolSelectorRow = 0;
};

TFontsCard WriteFontsCard(const QString& folder) {
    QDir().mkpath(folder);
    TFontsCard card;
    card.Path = folder + QStringLiteral("/FONTS.PRD");
    TComponent form;
    auto* panel = new TGBusinessCardPanel(&form);
    panel->SetBounds(0, 0, 336, 192);
    auto place = [&](TGGraphicControl* o, int l, int t, int w, int h, const QString& face) {
        o->SetParentControl(panel);
        o->Loaded();
        panel->PlaceNewObject(o, TRect::FromBounds(l, t, w, h));
        o->Font().SetName(face);
        o->Font().SetSize(12);
    };
    auto* arial = new TGPLabel(&form);
    place(arial, 10, 10, 180, 30, QStringLiteral("Arial"));
    arial->SetCaption(QStringLiteral("Arial text"));
    auto* times = new TGPLabel(&form);
    place(times, 10, 50, 180, 30, QStringLiteral("Times New Roman"));
    times->SetCaption(QStringLiteral("Times text"));
    auto* lacking = new TGMultiLineLabel(&form);
    place(lacking, 10, 100, 200, 60, QStringLiteral("Futura Md BT"));
    lacking->SetItems({QStringLiteral("A face this machine"), QStringLiteral("does not have")});
    auto* symbol = new TGSymbolLabel(&form);
    place(symbol, 260, 20, 40, 40, QStringLiteral("WingDings"));
    symbol->SetCaption(QStringLiteral("(")); // the telephone
    symbol->BoundsChanged();
    panel->SaveToFile(card.Path);
    // The menus of the objects as a card read from the file has them.
    panel->ClearCard();
    panel->LoadFromFile(card.Path);
    for (TGGraphicControl* o : panel->DesignObjects()) {
        if (qobject_cast<TGSymbolLabel*>(o))
            card.SymbolSelectorRow = MenuRow(o->ObjectMenu, QStringLiteral("Symbol Selector"));
        else if (qobject_cast<TGPLabel*>(o))
            card.LabelFontRow = MenuRow(o->ObjectMenu, QStringLiteral("Font"));
        else if (qobject_cast<TGMultiLineLabel*>(o))
            card.TextFontRow = MenuRow(o->ObjectMenu, QStringLiteral("Font"));
    }
    delete panel;
    return card;
}
} // namespace

class FontsAcceptance : public AcceptanceTest {
protected:
    // The font dialog is open: the face shows selected (highlighted) under its listed name.
    void ExpectFaceSelected(const QString& listed) {
        WaitForWindow(QStringLiteral("Font"));
        const TAccessible item = WaitForControl(ListItem, listed);
        const TColor at = ScreenPixel(QPoint(item.Extents.left() + 2, item.Extents.center().y()));
        EXPECT_FALSE(ColorNear(at, clWhite, 40)) << listed.toStdString() << " is not selected";
    }
    // File, Save; waits until the card file has been written.
    void SaveCard(const QString& path) {
        const QDateTime written = QFileInfo(path).lastModified();
        ChooseMenu(QStringLiteral("File"), QStringLiteral("Save"));
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo(path).lastModified() != written; }))
            << "the card was not saved";
        Settle();
    }
    void CloseFontDialogWithOk() {
        ClickControl(Button, QStringLiteral("OK"));
        ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Font")));
    }
};

TEST_F(FontsAcceptance, EveryFontCommandOpensOnTheCardsFaceAndOkKeepsTheCardFile) {
    const TFontsCard card = WriteFontsCard(Folder() + QStringLiteral("/saved"));
    QFile ini(Folder() + QStringLiteral("/PRD.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[MRU]\nF0=%1\n[Default Font]\nName=WingDings\nSize=12\n")
                  .arg(card.Path)
                  .toUtf8());
    ini.close();
    StartPrindle();
    Settle();
    // The card as the program itself saves it (read objects are renamed, boxes fitted to text).
    SaveCard(card.Path);
    const QByteArray before = ReadFile(card.Path);
    ASSERT_FALSE(before.isEmpty());

    const struct {
        QPoint at;
        int row;
        const char* listed;
    } objects[] = {{{20, 15}, card.LabelFontRow, "Arial"},
                   {{20, 55}, card.LabelFontRow, "Times New Roman"},
                   {{20, 105}, card.TextFontRow, "Futura Md BT"}};
    for (const auto& o : objects) {
        SCOPED_TRACE(o.listed);
        Click(CardPoint(200, 180)); // nothing selected
        RightClick(CardPoint(o.at.x(), o.at.y()));
        ClickPopupEntry(o.row);
        ExpectFaceSelected(QString::fromLatin1(o.listed));
        CloseFontDialogWithOk();
    }

    // The symbol chooser's Font button.
    Click(CardPoint(200, 180));
    RightClick(CardPoint(275, 35));
    ClickPopupEntry(card.SymbolSelectorRow);
    WaitForWindow(QStringLiteral("Symbol Selector"));
    Key(QStringLiteral("alt+f")); // the Font button
    ExpectFaceSelected(QStringLiteral("Wingdings"));
    CloseFontDialogWithOk();
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Symbol Selector")));

    // The default font.
    ChooseMenu(QStringLiteral("Edit"), QStringLiteral("Default Font: WingDings, 12 pt "));
    ExpectFaceSelected(QStringLiteral("Wingdings"));
    CloseFontDialogWithOk();
    EXPECT_TRUE(IniText().contains(QStringLiteral("Name=WingDings")));

    SaveCard(card.Path);
    EXPECT_TRUE(ReadFile(card.Path) == before) << "the card file changed";
}

TEST_F(FontsAcceptance, ColourChosenInTheFontDialogShowsOnTheCard) {
    StartPrindle();
    ClickControl(Tool, QStringLiteral("Symbol tool"));
    Drag(CardPoint(40, 40), CardPoint(90, 90));
    WaitForWindow(QStringLiteral("Symbol Selector"));
    Key(QStringLiteral("alt+f")); // the Font button
    WaitForWindow(QStringLiteral("Font"));
    Key(QStringLiteral("alt+c")); // the colour list
    Key(QStringLiteral("r"));     // "Red"
    Settle();
    CloseFontDialogWithOk();
    ClickControl(Button, QStringLiteral("Ok"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Symbol Selector")));
    Click(CardPoint(300, 180)); // no selection marks over the symbol
    Settle();

    const QImage screen = Screenshot();
    const QRect area(CardPoint(40, 40), CardPoint(100, 100));
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = screen.pixel(x, y);
            if (qRed(c) - std::max(qGreen(c), qBlue(c)) > 80) ++red;
        }
    EXPECT_GT(red, 30) << "the symbol is not red";
}
