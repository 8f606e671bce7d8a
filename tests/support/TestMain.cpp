// Runs the GoogleTest suite inside a QApplication (offscreen when no platform is named), in a
// program folder and a temporary folder of this process's own.
#include "support/TestSupport.h"
#include "toolkit/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests run in parallel: each process gets its own PRD.INI, Clipbrd.tmp, saved/ and
    // single-instance lock, and nothing lands in the build tree.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/prindle-test-XXXXXX"));
    if (!root.isValid()) {
        fprintf(stderr, "cannot create a temporary folder for the tests\n");
        return 1;
    }
    const QString program = root.filePath(QStringLiteral("program"));
    const QString temp = root.filePath(QStringLiteral("tmp"));
    QDir().mkpath(program);
    QDir().mkpath(temp);
    qputenv("TMPDIR", QFile::encodeName(temp));
    QApplication app(argc, argv);
    SetProgramFolderOverride(program);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
