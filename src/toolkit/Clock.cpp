// The tick clock.
#include "toolkit/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
std::optional<uint32_t> frozen;
QElapsedTimer& Timer() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

uint32_t GetTickCount() {
    if (frozen) return *frozen;
    // Never 0: several callers use 0 to mean "no time recorded".
    return static_cast<uint32_t>(Timer().elapsed()) + 1;
}

void TickClock::Set(std::optional<uint32_t> ticks) { frozen = ticks; }

void TickClock::Advance(uint32_t ms) {
    if (frozen) *frozen += ms;
}

void ProcessMessages() { QCoreApplication::processEvents(); }
