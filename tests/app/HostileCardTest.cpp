// Card and clipboard files that name the main window's own components: opening or pasting one
// ends in the program's message and leaves the window, the recent-files list and every file
// outside the card as they were.
#include "MainScreenFixture.h"
#include "app/MRUList.h"
#include "design/GHandle.h"
#include "objects/Gbcpanel.h"
#include "toolkit/Exceptions.h"

#include <QDir>

namespace {

QByteArray Str(const QByteArray& text) {
    return char(text.size()) + text;
}

// A record with the inherited flag: it names a component instead of creating one.
QByteArray Inherited(const QByteArray& className, const QByteArray& name,
                     const QByteArray& properties) {
    return "TPF0\xF1" + Str(className) + Str(name) + properties + QByteArray(2, '\0');
}

QByteArray StringProp(const QByteArray& name, const QByteArray& value) {
    return Str(name) + '\x06' + Str(value);
}

QByteArray List(const QByteArray& records) {
    return '\x01' + records + '\0';
}

} // namespace

class HostileCardTest : public MainScreenFixture {
protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        target = folder.filePath(QStringLiteral("victim.txt"));
        // Moves the design panel off the card and shrinks it.
        panelCard = List(Inherited("TGBusinessCardPanel", "BusinessCardPanel",
                                   Str("Left") + "\x03\x88\x13" + Str("Width") + "\x02\x03"));
        // Points the recent-files list at a file of the card's choosing.
        mruCard = List(Inherited("TMRUFileList", "MRUFileList",
                                 StringProp("AutoSaveName", target.toUtf8()) +
                                     StringProp("AutoSaveKey", "payload")));
    }

    void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Nothing outside the card has changed: the panel's place and size, the recent-files
    // list's file and section, and the file the card aimed at.
    void ExpectUntouched(const QRect& panelGeometry, const char* what) {
        EXPECT_EQ(main->BusinessCardPanel->geometry(), panelGeometry) << what;
        EXPECT_EQ(main->MRUFileList->AutoSaveName(), folder.filePath(QStringLiteral("PRD.INI")))
            << what;
        EXPECT_EQ(main->MRUFileList->AutoSaveKey(), QStringLiteral("MRU")) << what;
        EXPECT_TRUE(main->BusinessCardPanel->DesignObjects().isEmpty()) << what;
        // Saving the recent-files list writes where it always did.
        Write(folder.filePath(QStringLiteral("good.prd")), List({}));
        main->OpenBCFile(folder.filePath(QStringLiteral("good.prd")));
        EXPECT_FALSE(QFile::exists(target)) << what;
        EXPECT_TRUE(ReadIni().contains("[MRU]")) << what;
    }

    QString target;
    QByteArray panelCard, mruCard;
};

TEST_F(HostileCardTest, OpeningACardThatNamesTheWindowsComponentsIsRefused) {
    Start();
    const QRect geometry = main->BusinessCardPanel->geometry();
    const struct {
        const char* what;
        QString path;
        QByteArray bytes;
    } cards[] = {
        {"panel", folder.filePath("panel.prd"), panelCard},
        {"recent files", folder.filePath("mru.prd"), mruCard},
        {"panel, from the findings",
         QStringLiteral(PRINDLE_SHARED_DIR "/testdata/fuzz-findings/inherit-panel.prd"), {}},
    };
    for (const auto& c : cards) {
        if (!c.bytes.isEmpty()) Write(c.path, c.bytes);
        dialogs.messages.clear();
        main->OpenBCFile(c.path);
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        EXPECT_TRUE(dialogs.messages.first().startsWith("Unable to open " + c.path))
            << c.what << ": " << dialogs.messages.first().toStdString();
        EXPECT_NE(main->CurrentFileName, c.path) << c.what;
        ExpectUntouched(geometry, c.what);
    }
}

TEST_F(HostileCardTest, PastingAClipboardFileThatNamesTheWindowsComponentsIsRefused) {
    Start();
    const QRect geometry = main->BusinessCardPanel->geometry();
    TCardPanel* panel = main->BusinessCardPanel;
    for (const QByteArray& clip : {panelCard, mruCard}) {
        Write(panel->ClipboardFile, clip);
        QString error;
        try {
            panel->LastPasteTick = 0;
            panel->SelectionCommand(pcPaste);
        } catch (const Exception& e) {
            error = e.Message();
        }
        EXPECT_TRUE(error.startsWith("Ancestor for")) << error.toStdString();
        ExpectUntouched(geometry, clip == panelCard ? "panel" : "recent files");
    }
}
