// The program shell: a second start hands over to the first, exceptions reach a message box,
// the shared message routines.
#include "app/MainScreenFixture.h"
#include "toolkit/Exceptions.h"
#include "toolkit/SecondStart.h"
#include "toolkit/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUuid>

namespace {

QString UniqueName(const char* prefix) {
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

using ShellTest = MainScreenFixture;

TEST_F(ShellTest, SecondStartRestoresAMinimizedWindowAndRaisesOneBehindAnother) {
    Start();
    const QString key = UniqueName("prindle-shell-");
    TSingleInstance guard(key);
    ASSERT_TRUE(guard.Claim());
    guard.OnShowRequest = [this] { main->RestoreOrRaise(); };

    main->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->isMinimized(); }, 2000));
    EXPECT_TRUE(ClaimFromAnotherThread(key).HandedOver());
    EXPECT_FALSE(main->isMinimized());
    EXPECT_TRUE(main->isVisible());

    // Another window in front: the hand-over brings the main window back to the front.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(ClaimFromAnotherThread(key).HandedOver());
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
}

// The real program, twice: the second start opens no window of its own and ends with code 0
// while the first keeps running.
TEST(SecondStart, SecondProgramExitsWithCodeZeroWhileTheFirstRuns) {
    const QString built = QCoreApplication::applicationDirPath() + "/prindle";
    if (!QFile::exists(built)) GTEST_SKIP() << "the program is not built beside the tests";
    // A copy under a name of its own: its own program folder, its own single-instance key.
    QTemporaryDir dir;
    const QString program = dir.filePath(UniqueName("prindle-"));
    ASSERT_TRUE(QFile::copy(built, program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    // Its start-up work is done once its placement is in its PRD.INI.
    const QString ini = dir.filePath("PRD.INI");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ini); }, 15000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
    // Terminated, the first leaves its lock and socket behind; a later start would take them
    // over, but they need not pile up.
    const QString name = QFileInfo(program).fileName();
    for (const QString& leftover :
         QDir::temp().entryList({name + "-*"}, QDir::Files | QDir::System))
        QFile::remove(QDir::temp().filePath(leftover));
}

TEST(Application, ExceptionFromAnEventHandlerIsShownAndTheProgramGoesOn) {
    ScriptedDialogs dialogs;
    QPushButton button("Go");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1) throw Exception("Unable to write to /nowhere/PRD.INI");
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    // Deliver a real click the way the application object delivers every event.
    auto click = [&] {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        const bool pressed =
            DeliverShowingExceptions([&] { return qApp->notify(&button, &press); });
        const bool released =
            DeliverShowingExceptions([&] { return qApp->notify(&button, &release); });
        return pressed && released;
    };
    EXPECT_FALSE(click());
    EXPECT_EQ(dialogs.asked, QStringList({"message:Prindle|Unable to write to /nowhere/PRD.INI"}));
    EXPECT_FALSE(button.isDown());

    // The program goes on: the event loop runs and the button works again.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QTest::qWait(10);
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(click());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST(SharedRoutines, MessageBoxesGoThroughTheDialogSeam) {
    ScriptedDialogs dialogs;
    dialogs.yesNoAnswers = {true, false};
    EXPECT_TRUE(AskYesNo("Save changes?", "Save"));
    EXPECT_FALSE(AskYesNo("Delete it?", "CONFIRM"));
    ShowInformation("Must be a PRD (Prindle) file");
    EXPECT_EQ(dialogs.asked, QStringList({"yesno:Save|Save changes?", "yesno:CONFIRM|Delete it?",
                                          "message:Information|Must be a PRD (Prindle) file"}));
}

TEST(SharedRoutines, ProgramFolderEndsWithASlashAndHoldsTheIniFile) {
    const QString testFolder = ProgramFolderOverride();
    SetProgramFolderOverride(QString());
    const QString folder = ProgramFolder();
    EXPECT_TRUE(folder.endsWith('/'));
    // The test executable's folder is writable, so it is the program folder.
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath() + "/");
    SetProgramFolderOverride("/tmp/elsewhere");
    EXPECT_EQ(IniFileName(), "/tmp/elsewhere/PRD.INI");
    SetProgramFolderOverride(testFolder);
    EXPECT_EQ(IniFileName(), testFolder + "/PRD.INI");
}

TEST(SharedRoutines, AProgramInABinFolderBesideItsDataFolderIsInstalled) {
    QTemporaryDir root;
    for (const char* folder : {"usr/bin", "usr/share/prindle", "lonely/bin", "build", "odd/binary",
                               "odd/share/prindle", "other/bin", "other/share/someone"})
        ASSERT_TRUE(QDir().mkpath(root.filePath(folder)));
    const std::pair<const char*, bool> layouts[] = {
        {"usr/bin", true},    {"lonely/bin", false}, {"build", false},
        {"odd/binary", false}, {"other/bin", false},
    };
    for (const auto& [folder, installed] : layouts)
        EXPECT_EQ(IsInstalledLayout(root.filePath(folder)), installed) << folder;
    // The test executable runs from its build folder: cards stay in the program folder.
    EXPECT_EQ(CardFolder(), ProgramSubfolder("Saved"));
}

TEST(SharedRoutines, DialogsAreCentredOverTheMainWindowUnlessItIsMaximized) {
    QWidget mainForm;
    mainForm.setGeometry(100, 50, 600, 400);
    mainForm.show();
    SetMainForm(&mainForm);
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.resize(201, 101);
    CenterForm(&dialog);
    // Integer division truncates: (600 - 201) / 2 = 199.
    EXPECT_EQ(dialog.pos(), QPoint(100 + 199, 50 + 149));
    mainForm.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm.isMaximized(); }, 2000));
    CenterForm(&dialog);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(dialog.pos(), QPoint((screen.width() - 201) / 2, (screen.height() - 101) / 2));
    SetMainForm(nullptr);
}
