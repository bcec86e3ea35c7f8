// Browser-control DOM benchmarks on a generated search-result page of the reference size:
// parse plus the result scan's walk (every anchor's outer HTML as GBK), and layout.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/layout.h"

namespace {

// About 475 KB and 4,900 elements with 44 results, shaped like a search-result page.
std::string reference_page() {
  std::string p = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>连衣裙-淘宝搜索</title>"
                  "<style>.x{color:red}</style><script>var g_page_config = {};</script></head><body>";
  p += "<div id=\"header\" style=\"height:120px;background-color:#ff5000\">";
  for (int i = 0; i < 60; ++i) {
    p += "<a href=\"http://www.taobao.com/market/nav" + std::to_string(i) +
         ".php?spm=a230r.1.0.0\" class=\"nav-item\"><span>导航分类" + std::to_string(i) + "</span></a>";
  }
  p += "</div><div id=\"main\" style=\"width:1190px;margin:0 auto\">";
  for (int r = 0; r < 44; ++r) {
    const std::string id = std::to_string(520000000000 + r * 7919);
    const std::string item = "http://item.taobao.com/item.htm?id=" + id + "&amp;ns=1&amp;abbucket=12";
    p += "<div class=\"item J_MouserOnverReq\" data-category=\"auctions\" data-index=\"" + std::to_string(r) +
         "\" style=\"display:inline-block;width:230px;height:360px;margin:5px;padding:10px\">";
    p += "<div class=\"pic\"><a class=\"pic-link J_ClickStat\" href=\"" + item + "\" target=\"_blank\">"
         "<img class=\"J_ItemPic img\" src=\"http://g.alicdn.com/s.gif\" width=\"210\" height=\"210\" alt=\"2024新款夏季连衣裙女装气质显瘦长裙\"></a></div>";
    p += "<div class=\"ctx-box\"><div class=\"row row-1\"><div class=\"price\"><span>¥</span><strong>128.00</strong></div>"
         "<div class=\"deal-cnt\">1234人付款</div></div>";
    p += "<div class=\"row row-2 title\"><a id=\"J_Itemlist_TLink_" + id + "\" class=\"J_ClickStat\" href=\"" + item +
         "\" target=\"_blank\">2024新款<span class=\"H\">连衣裙</span>夏季女装气质显瘦中长款雪纺裙子</a></div>";
    p += "<div class=\"row row-3\"><div class=\"shop\"><a class=\"shopname J_MouseEneterLeave J_ShopInfo\" "
         "href=\"http://store.taobao.com/shop/view_shop.htm?user_number_id=" + std::to_string(1000 + r) +
         "\" target=\"_blank\"><span class=\"dsrs\"></span><span>某某旗舰店" + std::to_string(r) + "</span></a></div>"
         "<div class=\"location\">浙江 杭州</div></div>";
    p += "<p class=\"sub-title\" style=\"display:none\">商品描述：本店所有商品均为实物拍摄，正品保证，支持专柜验货，七天无理由退换，全国包邮，欢迎选购。商品描述：本店所有商品均为实物拍摄，正品保证，支持专柜验货，七天无理由退换，全国包邮，欢迎选购。商品描述：本店所有商品均为实物拍摄，正品保证。商品描述：本店所有商品均为实物拍摄，正品保证，支持专柜验货，七天无理由退换，全国包邮，欢迎选购。本店所有商品均为实物拍摄，正品保证，支持专柜验货，七天无理由退换，全国包邮，欢迎选购。本店所有商品均为实物拍摄，正品保证，支持专柜验货。</p>";
    p += "<div class=\"row row-4\"><a class=\"ww-inline ww-online\" href=\"http://www.taobao.com/webww/ww.php?ver=3&amp;touid="
         + std::to_string(r) + "\" target=\"_blank\"><span>旺旺在线</span></a>"
         "<a class=\"pingjia\" href=\"" + item + "&amp;on_comment=1\">评价</a></div></div>";
    // Filler that real pages carry: icons, hidden data, long attribute values.
    p += "<ul class=\"icons\">";
    for (int k = 0; k < 26; ++k) {
      p += "<li class=\"icon\" data-tip=\"消费者保障服务，卖家承诺商品如实描述，提供七天无理由退换货服务" + std::to_string(k) +
           "\"><a href=\"http://www.taobao.com/go/act/315/xfzbz_rsms.php?ad_id=&amp;am_id=&amp;cm_id=" +
           std::to_string(k) + "\" target=\"_blank\"><span class=\"icon-service-" + std::to_string(k) +
           "\"></span></a></li>";
    }
    p += "</ul></div>";
  }
  p += "</div><div class=\"pager\"><a href=\"http://s.taobao.com/search?q=x&amp;s=44\" title=\"下一页\">下一页</a></div>";
  p += "</body></html>";
  return p;
}

const std::string& page() {
  static const std::string p = reference_page();
  return p;
}

void BM_ParseAndScan(benchmark::State& state) {
  std::size_t elements = 0;
  for (auto _ : state) {
    auto doc = web::Document::parse(page(), "http://s.taobao.com/search?q=x");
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
    auto doc = web::Document::parse(page(), "http://s.taobao.com/search?q=x");
    benchmark::DoNotOptimize(doc.get());
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_Layout(benchmark::State& state) {
  auto doc = web::Document::parse(page(), "http://s.taobao.com/search?q=x");
  doc->parentWindow().set_viewport(1366, 700);
  doc->layout();  // warm the character cache once, as a run does on its first page
  int width = 1366;
  for (auto _ : state) {
    doc->parentWindow().set_viewport(width, 700);
    width = width == 1366 ? 1365 : 1366;
    benchmark::DoNotOptimize(doc->body()->scrollHeight());
  }
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
