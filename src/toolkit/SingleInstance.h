// TSingleInstance: one running copy per program file and user; a second start hands over.
//
// The first instance holds a lock file and answers on a local socket, both named after the
// program file and the user. A later start finds the lock taken, asks the running instance to
// show its window (or to open a file there), and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <functional>
#include <memory>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& key, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // The key of this program: the executable's file name and the user's id.
    static QString KeyForThisProgram();

    // True when this is the first instance: it then answers later starts. False when another
    // instance runs: it has been asked to show its window, or to open `file` when one is given
    // (when it answered within timeoutMs), and this start should end.
    bool Claim(int timeoutMs = 3000, const QString& file = QString());
    bool IsFirst() const { return listening_; }

    // Whether the last hand-over was answered by the running instance.
    bool HandOverAnswered() const { return answered_; }

    // Runs in the first instance when a later start asks it to show its window.
    std::function<void()> OnShowRequest;
    // Runs in the first instance when a later start hands it a file to open (a full path). The
    // later start has its answer as soon as this returns.
    std::function<void(const QString& file)> OnOpenRequest;

private:
    void AnswerConnection();
    bool AskRunningInstance(int timeoutMs, const QByteArray& request);

    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool listening_ = false;
    bool answered_ = false;
};
