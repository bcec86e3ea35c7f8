// Virtual clock and the local calendar derived from the scenario's start moment.
#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

// Milliseconds since virtual 0; advance_ms and advance_to_ms only ever add to it.
const text::DateTime kDefaultStart{2014, 5, 1, 8, 30, 0, 0};

std::uint64_t g_now_ms = 0;
text::DateTime g_start = kDefaultStart;
std::function<void(std::uint64_t)> g_listener;

// Called only after a real step forward, so advance_ms(0) and advance_to_ms to a past moment stay
// silent.
void moved() {
  if (g_listener) g_listener(g_now_ms);
}

// Seconds since 1970 of a calendar moment, taken as UTC so no host time zone enters.
std::int64_t to_epoch_seconds(const text::DateTime& t) {
  // Zero-initialised so unset fields such as tm_isdst are 0; timegm reads the fields as UTC.
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return static_cast<std::int64_t>(timegm(&tm));
}

}  // namespace

std::uint64_t now_ms() { return g_now_ms; }
void advance_ms(std::uint64_t ms) {
  g_now_ms += ms;
  if (ms > 0) moved();
}
void advance_to_ms(std::uint64_t when_ms) {
  if (when_ms <= g_now_ms) return;
  g_now_ms = when_ms;
  moved();
}

void set_clock_listener(std::function<void(std::uint64_t)> listener) { g_listener = std::move(listener); }

void set_start_moment(const text::DateTime& moment) { g_start = moment; }

text::DateTime local_now() {
  // Adds the start's milliseconds before splitting into seconds: a start millisecond of 700 and a
  // clock at 2500 give 3200, so 3 seconds are added and the millisecond is 200.
  const std::uint64_t total_ms = g_now_ms + static_cast<std::uint64_t>(g_start.millisecond);
  const std::time_t secs =
      static_cast<std::time_t>(to_epoch_seconds(g_start) + static_cast<std::int64_t>(total_ms / 1000));
  std::tm tm{};
  // gmtime_r undoes timegm, so the round trip never passes through the host time zone.
  gmtime_r(&secs, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
          static_cast<int>(total_ms % 1000)};
}

void reset_clock() {
  g_now_ms = 0;
  g_start = kDefaultStart;
  g_listener = nullptr;
}

}  // namespace platform

// Keeps only the low 32 bits of the 64-bit clock.
std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(platform::now_ms()); }
std::uint64_t GetTickCount64() { return platform::now_ms(); }
void Sleep(std::uint32_t ms) { platform::advance_ms(ms); }
