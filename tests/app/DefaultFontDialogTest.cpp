// The default font command through the real font dialog: it opens on the default font's face,
// and OK without a change keeps the font and its preferences as they were.
#include "MainScreenFixture.h"
#include "objects/Gbcpanel.h"
#include "toolkit/IniFiles.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Runs the default font command against the real font dialog, once per face. Each round writes an
// ini holding the face, size 11 and italic, then starts a fresh window. A queued font dialog
// answer reads the selected list entry and the typed face, then presses OK. The round then checks
// that the panel's font, the menu caption and the ini are unchanged. The window is reset at the
// end of each round so the next Start() reads the new ini.
class DefaultFontDialog : public MainScreenFixture {};

TEST_F(DefaultFontDialog, OpensOnTheDefaultFaceAndOkWithoutAChangeKeepsIt) {
    struct Case {
        const char* face;
        const char* listed;
    } const cases[] = {{"Arial", "Arial"},
                       {"Times New Roman", "Times New Roman"},
                       {"WingDings", "Wingdings"},
                       {"Futura Md BT", "Futura Md BT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        WriteIni(
            QStringLiteral("[Default Font]\nName=%1\nSize=11\nItalic=1\n").arg(c.face).toUtf8());
        Start();
        // The height is taken before the dialog so that OK without a change can be compared
        // against it.
        const int height = main->BusinessCardPanel->Font().Height();
        QString shown, typed;
        dialogs.fontDialogAnswers.push_back([&](TFontDialog& d) {
            shown = d.SelectedFace();
            typed = d.FontEdit->text();
            d.OKButton->click();
            return d.result();
        });
        main->mnuDefaultFontClick();
        // The list shows its own spelling of a face ("Wingdings" for "WingDings"), while the edit
        // keeps the stored name.
        EXPECT_EQ(shown, c.listed);
        EXPECT_EQ(typed, c.face);
        const TFont& font = main->BusinessCardPanel->Font();
        EXPECT_EQ(font.Name(), c.face);
        EXPECT_EQ(font.Height(), height);
        EXPECT_EQ(font.Style(), fsItalic);
        EXPECT_EQ(main->mnuDefaultFont->text(),
                  QStringLiteral("Default Font: %1, 11 pt , italic").arg(c.face));
        const TIniFile ini(IniPath());
        EXPECT_EQ(ini.ReadString("Default Font", "Name", ""), c.face);
        EXPECT_EQ(ini.ReadInteger("Default Font", "Size", 0), 11);
        EXPECT_TRUE(ini.ReadBool("Default Font", "Italic", false));
        main.reset();
    }
    // Four rounds record four sets of dialog options; the first shows the dialog was not limited
    // to TrueType faces.
    ASSERT_EQ(dialogs.fontOptions.size(), 4);
    EXPECT_FALSE(dialogs.fontOptions[0].TrueTypeOnly) << "every face may be the default";
}

} // namespace
