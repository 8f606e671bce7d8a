// Cards that arrive by mail, as a user meets them: a card that names the program's own parts is
// refused with the card-open message and changes nothing; cards that once broke the program (a
// symbol that measures nothing, a font 20,000 pixels high) open, show and preview; a clipboard
// file that names the recent-files list changes nothing either.
#include "acceptance/Acceptance.h"
#include "support/TestSupport.h"

#include <QFile>

namespace {

QString Finding(const char* name) {
    return QStringLiteral(PRINDLE_SHARED_DIR "/testdata/fuzz-findings/") + QLatin1String(name);
}

QByteArray Str(const QByteArray& text) {
    return char(text.size()) + text;
}
} // namespace

class HostileCardAcceptanceTest : public AcceptanceTest {
protected:
    QString Saved(const QString& name) const { return Folder() + QStringLiteral("/saved/") + name; }

    void Put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    void Copy(const char* finding, const QString& name) {
        QFile f(Finding(finding));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << finding;
        Put(Saved(name), f.readAll());
    }

    // Opens a card of the saved-cards folder through File > Open, declining to save the card
    // that is open should it be changed.
    void Open(const QString& name) {
        ChooseMenu(QStringLiteral("File"), QStringLiteral("Open"));
        ASSERT_TRUE(WaitUntil([&] {
            return FindWindow(QStringLiteral("Open Business Card")) ||
                   FindWindow(QStringLiteral("Save"));
        }));
        if (!FindWindow(QStringLiteral("Open Business Card"))) {
            ClickControl(Button, QStringLiteral("No"));
            WaitForWindow(QStringLiteral("Open Business Card"));
        }
        Type(name);
        Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Open Business Card")));
    }
};

TEST_F(HostileCardAcceptanceTest, ACardNamingTheProgramsPanelIsRefusedAndMovesNothing) {
    QDir().mkpath(Folder() + QStringLiteral("/saved"));
    Copy("inherit-panel.prd", QStringLiteral("mailed.PRD"));
    StartPrindle();
    const QRect card = CardRect();
    ASSERT_FALSE(card.isEmpty());
    Open(QStringLiteral("mailed.PRD"));
    WaitForWindow(QStringLiteral("Information"));
    EXPECT_TRUE(ShownLabels().join('\n').contains(QStringLiteral("Unable to open ") +
                                                  Saved(QStringLiteral("mailed.PRD"))));
    ClickControl(Button, QStringLiteral("OK"));
    ASSERT_TRUE(WaitForWindowGone(QStringLiteral("Information")));
    Settle();
    EXPECT_TRUE(PrindleRunning());
    EXPECT_EQ(CardRect(), card) << "the card panel moved";
    EXPECT_EQ(MainWindow().Title, QStringLiteral("Prindle"));
}

TEST_F(HostileCardAcceptanceTest, CardsThatOnceBrokeTheProgramOpenAndPreview) {
    QDir().mkpath(Folder() + QStringLiteral("/saved"));
    Copy("symbol-caption-nul.prd", QStringLiteral("symbol.PRD"));
    Copy("label-font-height-20000.prd", QStringLiteral("huge.PRD"));
    StartPrindle();
    for (const QString& name : {QStringLiteral("symbol.PRD"), QStringLiteral("huge.PRD")}) {
        Open(name);
        ASSERT_TRUE(WaitUntil([&] { return MainWindow().Title == "Prindle - " + name; }))
            << name.toStdString();
        Settle();
        EXPECT_TRUE(PrindleRunning()) << name.toStdString();
        // Showing the card changes nothing in it (a symbol whose character measures nothing
        // once had its box refitted at every paint, marking the card changed without end).
        EXPECT_EQ(MainWindow().Title.toStdString(), ("Prindle - " + name).toStdString());
        // And once shown, the program sits idle (boxes refitted at every paint once repainted
        // the card without end, keeping a processor busy).
        const double before = PrindleCpuSeconds();
        WaitUntil([] { return false; }, 2000); // two seconds with nothing done
        EXPECT_LT(PrindleCpuSeconds() - before, 0.3) << name.toStdString();
    }
    // The preview plays the recording at once instead of fitting the font pixel by pixel.
    ChooseMenu(QStringLiteral("File"), QStringLiteral("Preview"));
    WaitForWindow(QStringLiteral("Preview Page 1 of 1"), 20000);
    Settle();
    EXPECT_TRUE(PrindleRunning());
}

TEST_F(HostileCardAcceptanceTest, AClipboardFileNamingTheRecentFilesListChangesNothing) {
    const QString victim = WorkFolder() + QStringLiteral("/victim.txt");
    Put(Folder() + QStringLiteral("/Clipbrd.tmp"),
        "\x01TPF0\xF1" + Str("TMRUFileList") + Str("MRUFileList") + Str("AutoSaveName") + '\x06' +
            Str(victim.toUtf8()) + QByteArray(3, '\0'));
    StartPrindle();
    Click(CardPoint(150, 100));
    Key(QStringLiteral("ctrl+v"));
    // The paste fails with the reader's message.
    QString message;
    ASSERT_TRUE(WaitUntil([&] {
        message = ShownLabels().join('\n');
        return message.contains(QStringLiteral("Ancestor for 'MRUFileList' not found"));
    })) << message.toStdString();
    Key(QStringLiteral("Return"));
    Settle();
    // Saving a card adds it to the recent files, which are written where they always were.
    QDir().mkpath(Folder() + QStringLiteral("/saved"));
    Put(Saved(QStringLiteral("plain.PRD")), QByteArray("\x01\x00", 2));
    Open(QStringLiteral("plain.PRD"));
    ASSERT_TRUE(WaitUntil([&] { return IniText().contains(QStringLiteral("plain.PRD")); }));
    EXPECT_FALSE(QFile::exists(victim));
    EXPECT_TRUE(PrindleRunning());
}
