// The idle loop: how fast virtual time passes when nothing but a timer is due.
#include <benchmark/benchmark.h>

#include "platform/desktop.h"
#include "platform/queue.h"
#include "platform/timers.h"

namespace {

// One simulated hour of a 980 ms timer whose handler does nothing.
void BM_IdleHourOfStepTimer(benchmark::State& state) {
  std::uint64_t ticks = 0;
  for (auto _ : state) {
    platform::reset_desktop();
    platform::Timer timer("timDoc");
    timer.set_interval_ms(980);
    timer.set_on_timer([] {});
    timer.set_enabled(true);
    platform::advance(60ull * 60 * 1000, 1'000'000);
    ticks = timer.ticks();
  }
  state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_IdleHourOfStepTimer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
