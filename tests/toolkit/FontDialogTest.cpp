// The font dialog: faces under their Windows names, the font kept exactly as given unless the
// user changes it, effects and colour, and what it says about a bad face or size.
#include "toolkit/FontDialog.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A font as card files hold them: a height that no whole point size gives back (14 pixels is
// 10.5 points), a system colour, a fixed pitch and strike-out.
void CardFont(TFont& f, const QString& name) {
    f.SetName(name);
    f.SetHeight(-14);
    f.SetColor(clWindowText);
    f.SetPitch(fpFixed);
    f.SetStyle(fsItalic | fsStrikeOut);
}

// Describe puts name, height, colour, pitch and style in one string, so a failed comparison prints
// every field.
QString Describe(const TFont& f) {
    return QStringLiteral("%1 h%2 c%3 p%4 s%5")
        .arg(f.Name())
        .arg(f.Height())
        .arg(f.Color())
        .arg(int(f.Pitch()))
        .arg(int(f.Style()));
}

// Used as the scripted action for ExecuteFontDialog: clicking OK ends the dialog, and its result
// is returned as the modal result.
int ClickOk(TFontDialog& d) {
    d.OKButton->click();
    return d.result();
}

// A pixel with a clear cast of one colour.
bool Reddish(QRgb c) {
    // Red must beat both green and blue by more than 80, so black, grey and antialiased edges do
    // not count.
    return qRed(c) - std::max(qGreen(c), qBlue(c)) > 80;
}

} // namespace

// An empty drawnWith means the face draws with a font of that same name. The lookups pass
// upper-case names, so FindFace must ignore case.
TEST(FontFaces, WindowsFacesAreListedUnderTheirOwnNames) {
    const QList<FontFaces::TFace> faces = FontFaces::InstalledFaces();
    struct Case {
        const char* name;
        const char* drawnWith; // empty: a font of that very name
    } const cases[] = {{"Arial", "Liberation Sans"},
                       {"Times New Roman", "Liberation Serif"},
                       {"Courier New", "Liberation Mono"},
                       {"Wingdings", "Symbola"},
                       {"MS Sans Serif", ""},
                       {"Symbol", ""}};
    for (const Case& c : cases) {
        const FontFaces::TFace* f =
            FontFaces::FindFace(faces, QString::fromLatin1(c.name).toUpper());
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->Name, c.name);
        EXPECT_EQ(f->DrawnWith, c.drawnWith) << c.name;
    }
    // MS Sans Serif is a bitmap face, as on Windows; the TrueType-only lists leave it out.
    EXPECT_FALSE(FontFaces::FindFace(faces, "MS Sans Serif")->Scalable);
    EXPECT_TRUE(FontFaces::FindFace(faces, "Arial")->Scalable);
    // A strict less-than under a case-insensitive compare proves both the sorting and that no name
    // appears twice, even differing only in case.
    for (int i = 1; i < faces.size(); ++i) {
        EXPECT_LT(faces[i - 1].Name.compare(faces[i].Name, Qt::CaseInsensitive), 0)
            << "sorted without case, each once: " << faces[i].Name.toStdString();
    }
    EXPECT_EQ(FontFaces::FindFace(faces, "No Such Face Here"), nullptr);
    EXPECT_EQ(FontFaces::FindFace(faces, "Sans Serif"), nullptr) << "an alias, not a face";
    // A family two foundries make is listed once, by the family name a card uses.
    for (const QString& family : QFontDatabase::families()) {
        // QFontDatabase lists a family made by two foundries as "Family [Foundry]". When there is
        // no " [", indexOf returns -1 and left(-1) keeps the whole string.
        const QString name = family.left(family.indexOf(" [")).trimmed();
        // Only families that draw under their own name are checked; a family that draws for a
        // Windows face is listed under that face instead.
        if (family.contains('[') && FontFaces::FamilyDrawing(name) == name)
            EXPECT_NE(FontFaces::FindFace(faces, name), nullptr) << family.toStdString();
    }
    EXPECT_NE(FontFaces::FindFace(faces, "DejaVu Sans"), nullptr);
}

// Every face a card may name opens selected, and OK without a change returns the very font.
TEST(FontDialog, OpensOnTheFontsFaceAndOkWithoutAChangeKeepsItExactly) {
    struct Case {
        const char* name;
        const char* listed; // the list entry that shows selected
    } const cases[] = {{"Arial", "Arial"},
                       {"Times New Roman", "Times New Roman"},
                       {"WingDings", "Wingdings"},
                       {"courier new", "Courier New"},
                       {"MS Sans Serif", "MS Sans Serif"},
                       {"Futura Md BT", "Futura Md BT"}};
    // Every case runs twice, once with the TrueType-only list, so MS Sans Serif and a face that is
    // not installed must still show selected there.
    for (const bool trueTypeOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (trueTypeOnly ? " (TrueType only)" : ""));
            TFont given;
            CardFont(given, c.name);
            TFontDialog dialog(given, {.TrueTypeOnly = trueTypeOnly});
            EXPECT_EQ(dialog.SelectedFace(), c.listed);
            EXPECT_EQ(dialog.FaceNames().count(c.listed), 1);
            EXPECT_EQ(dialog.FontEdit->text(), c.name) << "the card's own spelling";
            // A height of -14 is 10.5 points, which the edit shows as 11. Even so, OK below must
            // give back height -14, not a height worked out from 11.
            EXPECT_EQ(dialog.SizeEdit->text(), "11");
            EXPECT_EQ(dialog.StyleList->currentItem()->text(), "Italic");
            EXPECT_TRUE(dialog.StrikeOutCheck->isChecked());
            EXPECT_FALSE(dialog.UnderlineCheck->isChecked());
            // clWindowText shows on the Black entry.
            EXPECT_EQ(dialog.ColorCombo->currentText(), "Black");

            TFont result;
            CardFont(result, c.name);
            EXPECT_TRUE(
                ExecuteFontDialog(result, {.TrueTypeOnly = trueTypeOnly}, nullptr, ClickOk));
            // Describe first, so that a failure prints readable fields; SameAs then checks the
            // fonts by the font type's own comparison.
            EXPECT_EQ(Describe(result), Describe(given));
            EXPECT_TRUE(result.SameAs(given));
        }
    }
}

TEST(FontDialog, ListsTrueTypeFacesOnlyWhenAskedAndEffectsWhenAsked) {
    TFont f;
    CardFont(f, "Arial");
    TFontDialog all(f, {.TrueTypeOnly = false, .Effects = true});
    TFontDialog outline(f, {.TrueTypeOnly = true, .Effects = false});
    EXPECT_TRUE(all.FaceNames().contains("MS Sans Serif"));
    EXPECT_FALSE(outline.FaceNames().contains("MS Sans Serif"));
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Wingdings", "Symbol"})
        EXPECT_TRUE(outline.FaceNames().contains(face)) << face;
    EXPECT_FALSE(all.EffectsGroup->isHidden());
    EXPECT_TRUE(outline.EffectsGroup->isHidden());
    // A bitmap face a card names is offered all the same, selected.
    CardFont(f, "MS Sans Serif");
    TFontDialog own(f, {.TrueTypeOnly = true});
    EXPECT_EQ(own.SelectedFace(), "MS Sans Serif");
    // A face this machine lacks says what draws it meanwhile.
    CardFont(f, "Futura Md BT");
    TFontDialog lacking(f, {});
    // A face that is not installed names the font that stands in for it; an installed face that
    // draws with another font names that one.
    EXPECT_TRUE(lacking.FontList->currentItem()->toolTip().startsWith("Not installed; shown in "));
    EXPECT_EQ(all.FontList->currentItem()->toolTip(), "Drawn with Liberation Sans");
}

TEST(FontDialog, ChangesOnlyWhatTheUserChanges) {
    TFont given;
    CardFont(given, "WingDings");
    TFontDialog d(given, {});
    // Another face, then back: the card's own spelling returns.
    d.FontList->setCurrentItem(d.FontList->findItems("Times New Roman", Qt::MatchExactly).first());
    EXPECT_EQ(d.SelectedFont().Name(), "Times New Roman");
    EXPECT_EQ(d.FontEdit->text(), "Times New Roman");
    d.FontList->setCurrentItem(d.FontList->findItems("Wingdings", Qt::MatchExactly).first());
    EXPECT_EQ(d.SelectedFont().Name(), "WingDings");
    EXPECT_EQ(d.FontEdit->text(), "WingDings");
    // Typing follows the list to the first face that begins so, without regard to case.
    d.FontEdit->clear();
    // "times new" matches by prefix, without regard to case, and selects Times New Roman.
    QTest::keyClicks(d.FontEdit, "times new");
    EXPECT_EQ(d.SelectedFace(), "Times New Roman");
    EXPECT_EQ(d.SelectedFont().Name(), "Times New Roman");
    // Typing the rest makes the edit hold the whole face name, which the OK check below needs to
    // find a face.
    QTest::keyClicks(d.FontEdit, " roman");
    // Style, size, effects and colour each change their own part only.
    d.StyleList->setCurrentRow(3);
    EXPECT_EQ(d.SelectedFont().Style(), fsBold | fsItalic | fsStrikeOut);
    d.UnderlineCheck->setChecked(true);
    d.StrikeOutCheck->setChecked(false);
    EXPECT_EQ(d.SelectedFont().Style(), fsBold | fsItalic | fsUnderline);
    d.SizeList->setCurrentItem(d.SizeList->findItems("24", Qt::MatchExactly).first());
    EXPECT_EQ(d.SizeEdit->text(), "24");
    EXPECT_EQ(d.SelectedFont().Size(), 24);
    d.SizeEdit->clear();
    // Typing 11 again gives back the card's exact height of -14 rather than a height computed from
    // 11 points.
    QTest::keyClicks(d.SizeEdit, "11");
    EXPECT_EQ(d.SelectedFont().Height(), -14) << "back at its own size, the font's own height";
    d.SizeEdit->clear();
    QTest::keyClicks(d.SizeEdit, "13");
    // 13 is not in the size list, so no list item is current; the typed size still counts, as the
    // expected font below shows.
    EXPECT_EQ(d.SizeList->currentItem(), nullptr);
    d.ColorCombo->setCurrentIndex(d.ColorCombo->findText("Red"));
    EXPECT_EQ(d.SelectedFont().Color(), clRed);
    d.ColorCombo->setCurrentIndex(d.ColorCombo->findText("Black"));
    // Going back to Black restores clWindowText, not clBlack.
    EXPECT_EQ(d.SelectedFont().Color(), clWindowText) << "back on its entry, its own colour";
    d.OKButton->click();
    EXPECT_EQ(d.result(), int(mrOk));
    // Expected: Times New Roman, 13 points, bold italic underline, with the colour and fixed pitch
    // still those of the card font.
    TFont expected;
    CardFont(expected, "Times New Roman");
    expected.SetSize(13);
    expected.SetStyle(fsBold | fsItalic | fsUnderline);
    EXPECT_EQ(Describe(d.SelectedFont()), Describe(expected));
}

TEST(FontDialog, CustomColourComesFromTheColourDialog) {
    // ScriptedDialogs installs itself as the dialog service for the life of the test, so the
    // Custom entry's colour dialog is answered from colorAnswers.
    ScriptedDialogs dialogs;
    TFont given;
    CardFont(given, "Arial");
    given.SetColor(0x123456);
    TFontDialog d(given, {});
    const int custom = d.ColorCombo->findText("Custom");
    // The sixteen named colours fill indexes 0 to 15, and Custom is at 16.
    ASSERT_EQ(custom, 16);
    EXPECT_EQ(d.ColorCombo->currentIndex(), custom) << "a colour of none of the sixteen";
    EXPECT_EQ(d.ColorCombo->itemText(9), "Red");

    dialogs.colorAnswers = {std::nullopt, TColor(0x00AA33), clBlue};
    d.ColorCombo->setCurrentIndex(d.ColorCombo->findText("Green"));
    // Emitting activated acts as the user picking Custom. The first scripted answer, nullopt,
    // cancels the colour dialog.
    emit d.ColorCombo->activated(custom); // cancelled: green stays
    EXPECT_EQ(d.SelectedFont().Color(), clGreen);
    EXPECT_EQ(d.ColorCombo->currentText(), "Green");
    d.ColorCombo->setCurrentIndex(custom);
    emit d.ColorCombo->activated(custom);
    EXPECT_EQ(d.SelectedFont().Color(), 0x00AA33);
    EXPECT_EQ(d.ColorCombo->currentIndex(), custom);
    // clBlue equals one of the sixteen colours, so the combo moves to its named entry instead of
    // staying on Custom.
    emit d.ColorCombo->activated(custom); // one of the sixteen shows under its name
    EXPECT_EQ(d.SelectedFont().Color(), clBlue);
    EXPECT_EQ(d.ColorCombo->currentText(), "Blue");
    // Each of the three activations opened exactly one colour dialog.
    EXPECT_EQ(dialogs.asked.count("color"), 3);
}

TEST(FontDialog, BadFaceOrSizeIsToldAndTheDialogStays) {
    ScriptedDialogs dialogs;
    TFont given;
    CardFont(given, "Arial");
    struct Case {
        // A pointer to member picks which edit each case types into.
        QLineEdit* TFontDialog::*edit;
        const char* typed;
        const char* message;
    } const cases[] = {
        {&TFontDialog::FontEdit, "Nonexistent Face",
         "There is no font with that name.\nChoose a font from the list of fonts."},
        {&TFontDialog::SizeEdit, "big", "Size must be a number."},
        {&TFontDialog::SizeEdit, "0", "Size must be between 1 and 1638 points."},
        {&TFontDialog::SizeEdit, "2000", "Size must be between 1 and 1638 points."},
    };
    for (const Case& c : cases) {
        TFont font;
        CardFont(font, "Arial");
        dialogs.messages.clear();
        // The refused OK leaves the dialog open, so the scripted action returns result 0,
        // ExecuteFontDialog returns false and the font keeps its given value.
        EXPECT_FALSE(ExecuteFontDialog(font, {}, nullptr, [&](TFontDialog& d) {
            (d.*c.edit)->clear();
            QTest::keyClicks(d.*c.edit, c.typed);
            d.OKButton->click();
            EXPECT_EQ(d.result(), 0) << "still open";
            return d.result();
        }));
        // Exactly one message is shown for each refused OK.
        EXPECT_EQ(dialogs.messages, QStringList{c.message}) << c.typed;
        EXPECT_TRUE(font.SameAs(given));
    }
    TFont font;
    CardFont(font, "Arial");
    EXPECT_FALSE(ExecuteFontDialog(font, {}, nullptr, [](TFontDialog& d) {
        // The style is changed and then the dialog is cancelled, so the change must not reach the
        // font.
        d.StyleList->setCurrentRow(2);
        d.Cancelbutton->click();
        return d.result();
    }));
    EXPECT_TRUE(font.SameAs(given)) << "Cancel changes nothing";
}

TEST(FontDialog, SampleShowsTheFontInItsColour) {
    TFont given;
    CardFont(given, "Arial");
    given.SetSize(24);
    given.SetColor(clRed);
    // WingDings is included so that a sample in a symbol face must also show the red colour.
    for (const char* face : {"Arial", "WingDings"}) {
        given.SetName(face);
        TFontDialog d(given, {});
        d.show();
        // Waits until the window is exposed before grabbing the sample.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        const QImage sample = d.Sample->grab().toImage();
        int red = 0;
        for (int y = 0; y < sample.height(); ++y)
            for (int x = 0; x < sample.width(); ++x)
                if (Reddish(sample.pixel(x, y))) ++red;
        // More than 50 clearly red pixels means the sample is drawn in the font's colour.
        EXPECT_GT(red, 50) << face;
    }
}
