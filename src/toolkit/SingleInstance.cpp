// TSingleInstance: lock file plus local socket.
#include "toolkit/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>
#include <unistd.h>

namespace {
const QByteArray ShowRequest = "show\n";
// "open " and the file's full path, percent-encoded so that any name fits on one line.
const QByteArray OpenRequest = "open ";
const QByteArray ShowAnswer = "ok\n";
} // namespace

TSingleInstance::TSingleInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(key) {}

TSingleInstance::~TSingleInstance() {
    if (server_) server_->close();
    if (lock_) lock_->unlock();
}

QString TSingleInstance::KeyForThisProgram() {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.isEmpty()) name = QStringLiteral("prindle");
    return QStringLiteral("%1-%2").arg(name).arg(getuid());
}

bool TSingleInstance::Claim(int timeoutMs, const QString& file) {
    // The lock plays the part of a named mutex: whoever holds it is the running instance.
    // A lock left by a crashed process is recognised as stale and taken over.
    lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(key_ + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        answered_ = AskRunningInstance(
            timeoutMs, file.isEmpty() ? ShowRequest
                                      : OpenRequest + QUrl::toPercentEncoding(file) + '\n');
        return false;
    }
    // A socket file left behind by a crashed instance would block listening.
    QLocalServer::removeServer(key_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::AnswerConnection);
    listening_ = server_->listen(key_);
    // Even without a socket this is the only instance; it just cannot be called to the front.
    return true;
}

bool TSingleInstance::AskRunningInstance(int timeoutMs, const QByteArray& request) {
    // The running instance may still be starting up; keep trying until it listens.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(key_);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(request);
            socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
            QByteArray reply;
            while (!reply.endsWith('\n') &&
                   socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                reply += socket.readAll();
            return reply == ShowAnswer;
        }
        QThread::msleep(50);
    }
    return false;
}

void TSingleInstance::AnswerConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            const QByteArray request = socket->readLine();
            if (request == ShowRequest) {
                if (OnShowRequest) OnShowRequest();
                socket->write(ShowAnswer);
            } else if (request.startsWith(OpenRequest) && request.endsWith('\n')) {
                const QString file = QUrl::fromPercentEncoding(
                    request.mid(OpenRequest.size(), request.size() - OpenRequest.size() - 1));
                if (OnOpenRequest)
                    OnOpenRequest(file);
                else if (OnShowRequest)
                    OnShowRequest();
                socket->write(ShowAnswer);
            }
            socket->disconnectFromServer();
        });
    }
}
