// Browser-control DOM benchmarks on the site's reference search-result page: parse plus the
// result scan's walk (every anchor of the body's all, its outer HTML as GBK), and layout.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/layout.h"
#include "sim/site.h"

namespace {

// The site's reference search-result page (about 475 KB, 4,900 elements, 44 results), made once.
const std::string& page() {
  static const std::string p = sim::reference_search_page();
  return p;
}

const char* const kAddress = "http://s.taobao.com/search?q=x";

void BM_ParseAndScan(benchmark::State& state) {
  std::size_t elements = 0;
  for (auto _ : state) {
    auto doc = web::Document::parse(page(), kAddress);
    const web::HtmlCollection all = doc->body()->all();
    std::size_t bytes = 0;
    for (int i = 0; i < all.length(); ++i) {
      const web::ElementPtr e = all.item(i);
      if (!e) continue;
      std::string tag = e->tagName();
      if (tag != "A") continue;
      bytes += e->outerHTML().size();
    }
    elements = static_cast<std::size_t>(doc->all().length());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["page_bytes"] = static_cast<double>(page().size());
  state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_ParseAndScan)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = web::Document::parse(page(), kAddress);
    benchmark::DoNotOptimize(doc.get());
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_Layout(benchmark::State& state) {
  auto doc = web::Document::parse(page(), kAddress);
  doc->parentWindow().set_viewport(1366, 700);
  doc->layout();  // warm the character cache once, as a run does on its first page
  for (auto _ : state) {
    doc->layout_changed();  // the whole page laid out afresh at 1366 px
    benchmark::DoNotOptimize(doc->body()->scrollHeight());
  }
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
