// The browsing script on the simulated site: how much faster than the clock a whole run goes
// on pages of real size (and on small ones), its peak memory, and one search-result scan.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "browser/ieWin.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/web/browser.h"
#include "sim/catalog.h"
#include "sim/site.h"
#include "tests/browser/console_stand_in.h"

namespace {

// A fresh desktop, application, site and browser module, as a new process would have them.
struct Session {
  explicit Session(sim::PageSize size = sim::PageSize::real) {
    site.set_page_size(size);
    platform::reset_desktop();
    vcl::reset_application();
    web::browser_environment().source = &site;
    ieWin_Initialize();
  }
  ~Session() {
    // A new desktop forgets the old process's form without freeing it, as the end of a process
    // would; here the next run shares this process, so the form goes first.
    delete ieWin_f;
    ieWin_f = nullptr;
    ieWin_Finalize();
    web::browser_environment().source = nullptr;
  }
  sim::Site site;
};

TRunInfo FullRun() {
  TRunInfo info;
  info.SearchStr = text::utf8_to_gbk(sim::default_keyword());
  info.ShopName = text::utf8_to_gbk(sim::default_shop_name());
  info.MainItemBrowserSec = 60;
  info.IsCutPageMid = info.IsCutPageFooter = info.FavItem = info.IsCutReview = info.IsCutDeal = true;
  info.OtherShopCount = 3;
  info.OtherShopBrowserSec = 50;
  info.IsCutOtherShopPageMid = info.IsCutOtherShopPageFooter = true;
  info.OtherItemCountInThisShop = 3;
  info.OtherItemBrowserSecInThisShop = 50;
  info.IsCutOtherItemPageMid = info.IsCutOtherItemPageFooter = true;
  return info;
}

// The process's peak resident set so far, in megabytes.
double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Home page to completion with every shot on; reports simulated milliseconds per wall
// millisecond and the peak memory of the process.
void WholeRun(benchmark::State& state, sim::PageSize size) {
  double simulated_ms = 0, wall_ms = 0;
  for (auto _ : state) {
    Session session(size);
    ConsoleStandIn console;
    const auto started = std::chrono::steady_clock::now();
    ShowIeWin(text::utf8_to_gbk(sim::home_url()), FullRun());
    RunState = rsRunning;
    platform::run_until([&] { return console.done_count() > 0; }, 60 * 60 * 1000);
    wall_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    simulated_ms += static_cast<double>(console.done_at());
    RunState = rsStopped;
  }
  state.counters["simulated_s"] = simulated_ms / 1000.0 / static_cast<double>(state.iterations());
  state.counters["sim_to_wall"] = wall_ms > 0 ? simulated_ms / wall_ms : 0;
  state.counters["peak_rss_mb"] = PeakRssMb();
}
// Real-size pages first, so that the peak memory it reports is theirs.
void BM_WholeRun(benchmark::State& state) { WholeRun(state, sim::PageSize::real); }
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);
void BM_WholeRunSmallPages(benchmark::State& state) { WholeRun(state, sim::PageSize::small); }
BENCHMARK(BM_WholeRunSmallPages)->Unit(benchmark::kMillisecond);

// One scan of the third result page of the default search, which holds the shop's item.
void BM_ScanSearchResults(benchmark::State& state) {
  Session session;
  TRunInfo info = FullRun();
  ShowIeWin(text::utf8_to_gbk(sim::search_url(sim::default_keyword(), 2)), info);
  platform::run_until([] { return gWebBrowser != nullptr && gWebBrowser->Document() != nullptr && !ieWin_f->wb->Busy(); },
                      60'000);
  const std::string shop = text::utf8_to_gbk(sim::default_shop_name());
  for (auto _ : state) {
    gCompareURLs.clear();
    gFoundLink.reset();
    gNextPageLink.reset();
    ieWin_f->ScanSearchResults(shop);
    benchmark::DoNotOptimize(gItemFound);
  }
  if (!gItemFound) state.SkipWithError("the scan did not find the shop's item");
}
BENCHMARK(BM_ScanSearchResults)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
