// A later start of the program against a single-instance key, for tests of the hand-over.
#pragma once

#include "toolkit/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

struct SecondStart {
    bool first = true;     // it became the first instance (no one answered the key)
    bool answered = false; // the running instance answered the hand-over
    bool HandedOver() const { return !first && answered; }
};

// Claims the key on a thread of its own while this thread keeps the event loop running, as
// two processes would: the first instance answers from its event loop.
// With a file, the later start hands that file over to be opened.
inline SecondStart ClaimFromAnotherThread(const QString& key, const QString& file = QString()) {
    SecondStart result;
    std::atomic<bool> done = false;
    std::thread t([&] {
        TSingleInstance second(key);
        result.first = second.Claim(5000, file);
        result.answered = second.HandOverAnswered();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t.join();
    return result;
}
