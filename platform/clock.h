// The desktop's one virtual clock. Nothing in the program or its simulation reads the host clock.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/text.h"

namespace platform {

// Milliseconds since the desktop started; only ever moves forward.
std::uint64_t now_ms();
// Moves the clock forward; used by Sleep and by the loop when it idles to the next event.
void advance_ms(std::uint64_t ms);
// Moves the clock to `when_ms` if that lies ahead; earlier moments are ignored.
void advance_to_ms(std::uint64_t when_ms);

// The local date and time that corresponds to virtual 0, set by the scenario.
void set_start_moment(const text::DateTime& moment);
// Local date and time now.
text::DateTime local_now();

// Told every time the clock moves forward, with the new moment: lets a runner pace virtual time
// by the wall clock for watching. Nothing in a run may depend on it. Empty: nobody is told.
void set_clock_listener(std::function<void(std::uint64_t now_ms)> listener);

// Restores the clock to 0 and the default start moment and drops the listener (tests start
// from a fresh desktop).
void reset_clock();

}  // namespace platform

// Windows spellings.
std::uint32_t GetTickCount();   // low 32 bits of the clock: wraps after 49.7 days
std::uint64_t GetTickCount64();
void Sleep(std::uint32_t ms);   // advances the clock and processes nothing
