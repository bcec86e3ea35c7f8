// The whole default run of the velmira command (program, chat programs, user), without the
// report: how many times faster than real time it goes, and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <stdexcept>

#include "app/runner.h"

namespace {

void BM_DefaultRun(benchmark::State& state) {
  const sim::Scenario scenario = sim::default_scenario();
  double simulated_ms = 0;
  for (auto _ : state) {
    Runner runner(scenario);
    const RunResult result = runner.run();
    if (result.outcome != RunResult::Outcome::completed) {
      state.SkipWithError("the default run did not complete");
      break;
    }
    simulated_ms += static_cast<double>(result.end_ms);
    std::size_t bytes = 0;
    for (const auto& chat : runner.world().chats()) {
      for (const sim::ChatMessage& m : chat->transcript()) {
        for (const sim::ChatPiece& p : m.pieces) bytes += p.picture.packed_bytes();
      }
    }
    state.counters["pictures_MB"] = benchmark::Counter(static_cast<double>(bytes) / 1048576.0);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["simulated_s"] = benchmark::Counter(simulated_ms / 1000.0 / state.iterations());
  // Simulated seconds per wall second.
  state.counters["sim_to_wall"] =
      benchmark::Counter(simulated_ms / 1000.0, benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = benchmark::Counter(static_cast<double>(usage.ru_maxrss) / 1024.0);
}
BENCHMARK(BM_DefaultRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
