// GetTickCount: milliseconds since start, from a clock that tests can set.
#pragma once

#include <cstdint>
#include <optional>

uint32_t GetTickCount();

namespace TickClock {
// Freezes the clock at a value (tests); nothing returns to the real clock.
void Set(std::optional<uint32_t> ticks);
void Advance(uint32_t milliseconds);
} // namespace TickClock

// Lets pending window messages run (queued calls, repaints, input).
void ProcessMessages();
