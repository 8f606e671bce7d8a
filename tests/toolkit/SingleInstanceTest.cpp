// TSingleInstance: the first claim answers, a second claim hands over and is told so.
#include "toolkit/SingleInstance.h"
#include "toolkit/SecondStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString UniqueKey() {
    return QStringLiteral("prindle-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

TEST(SingleInstance, SecondClaimAsksTheFirstToShowItsWindow) {
    const QString key = UniqueKey();
    TSingleInstance first(key);
    int showRequests = 0;
    first.OnShowRequest = [&] { ++showRequests; };
    ASSERT_TRUE(first.Claim());
    EXPECT_TRUE(first.IsFirst());

    const SecondStart second = ClaimFromAnotherThread(key);
    EXPECT_FALSE(second.first);
    EXPECT_TRUE(second.answered);
    EXPECT_EQ(showRequests, 1);

    // A third start is answered just the same.
    EXPECT_TRUE(ClaimFromAnotherThread(key).answered);
    EXPECT_EQ(showRequests, 2);
}

TEST(SingleInstance, ASecondStartWithAFileHandsOverThatFileWhateverItsName) {
    const QString key = UniqueKey();
    TSingleInstance first(key);
    QStringList opened;
    int showRequests = 0;
    first.OnOpenRequest = [&](const QString& file) { opened << file; };
    first.OnShowRequest = [&] { ++showRequests; };
    ASSERT_TRUE(first.Claim());

    // Blanks, a line break, percent signs and letters beyond ASCII arrive as they were sent.
    const QStringList files = {QStringLiteral("/home/u/Documents/Prindle/BC0001.PRD"),
                               QStringLiteral("/tmp/my card %20 100%.prd"),
                               QStringLiteral("/tmp/two\nlines.PRD"),
                               QStringLiteral("/tmp/Visitenkarte M\u00fcller \u540d\u523a.PRD")};
    for (const QString& file : files) {
        const SecondStart second = ClaimFromAnotherThread(key, file);
        EXPECT_TRUE(second.HandedOver()) << file.toStdString();
    }
    EXPECT_EQ(opened, files);
    EXPECT_EQ(showRequests, 0);

    // Without a file handler, a hand-over with a file still shows the window.
    first.OnOpenRequest = nullptr;
    EXPECT_TRUE(ClaimFromAnotherThread(key, files[0]).HandedOver());
    EXPECT_EQ(showRequests, 1);
}

TEST(SingleInstance, KeyIsFreeAgainOnceTheFirstEnds) {
    const QString key = UniqueKey();
    {
        TSingleInstance first(key);
        ASSERT_TRUE(first.Claim());
    }
    TSingleInstance next(key);
    EXPECT_TRUE(next.Claim());
    EXPECT_TRUE(next.IsFirst());
}

TEST(SingleInstance, LeftoversOfACrashedInstanceDoNotBlockTheStart) {
    const QString key = UniqueKey();
    const QString lockPath = QDir::temp().filePath(key + ".lock");
    // The lock file of a process that no longer exists: a real lock file with its process
    // id replaced by one no process can have.
    QByteArray contents;
    {
        QLockFile real(lockPath);
        ASSERT_TRUE(real.tryLock(0));
        QFile f(lockPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        contents = f.readAll();
    }
    contents = "999999999" + contents.mid(contents.indexOf('\n'));
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(contents);
    lock.close();
    // And the socket file it left behind: bound, never unlinked, nobody listening.
    const QByteArray socketPath = QDir::temp().filePath(key).toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo(QString::fromLocal8Bit(socketPath)).exists());

    TSingleInstance start(key);
    EXPECT_TRUE(start.Claim(500));
    EXPECT_TRUE(start.IsFirst());
    EXPECT_TRUE(ClaimFromAnotherThread(key).answered);
}

TEST(SingleInstance, KeyNamesTheProgramFileAndTheUser) {
    const QString key = TSingleInstance::KeyForThisProgram();
    EXPECT_TRUE(key.startsWith(QStringLiteral("test_toolkit-"))) << key.toStdString();
}
