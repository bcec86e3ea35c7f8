// The whole default run of the velmira command (program, chat programs, user), without the
// report: how many times faster than real time it goes, and the process's peak memory. Also a
// saved home page that frames itself, for the longest time limit, with its report.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <stdexcept>

#include "app/runner.h"
#include "sim/scenario.h"

namespace {

double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Registered first, so that its peak is its own: the process's peak only grows.
void BM_SelfFramingSavedHome(benchmark::State& state) {
  namespace fs = std::filesystem;
  const sim::Scenario scenario = sim::load_scenario_file(VELMIRA_BENCH_DIR "/self_framing.json");
  std::string folder = (fs::temp_directory_path() / "velmira-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double report_bytes = 0;
  for (auto _ : state) {
    Runner runner(scenario);
    const RunResult result = runner.run();
    std::string error;
    if (result.outcome != RunResult::Outcome::time_limit ||
        !runner.write_report((fs::path(folder) / "report").string(), error)) {
      state.SkipWithError("the run did not end at its time limit with its report");
      break;
    }
    report_bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(folder) / "report"))
      if (entry.is_regular_file()) report_bytes += static_cast<double>(entry.file_size());
    state.counters["page_loads"] = static_cast<double>(runner.world().site().served().size());
  }
  fs::remove_all(folder);
  state.counters["report_KB"] = report_bytes / 1024.0;
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_SelfFramingSavedHome)->Unit(benchmark::kMillisecond)->Iterations(3);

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
  state.counters["simulated_s"] = benchmark::Counter(simulated_ms / 1000.0 / state.iterations());
  // Simulated seconds per wall second.
  state.counters["sim_to_wall"] =
      benchmark::Counter(simulated_ms / 1000.0, benchmark::Counter::kIsRate);
  state.counters["peak_MB"] = benchmark::Counter(peak_mb());
}
BENCHMARK(BM_DefaultRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
