// The browsing script, item pages: the comparison items, the shop's own item with its favourite,
// review and deal-record shots and the collection of the shop's other items, and those other
// items up to the completion of the run.
#include <algorithm>
#include <exception>

#include "browser/browse_step.h"
#include "browser/ieWin.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/vcl/sysutils.h"
#include "platform/web/html_collection.h"

using vcl::IntToStr;

namespace {

const char* const kCompareStem = "货比N家";
const char* const kMainLabel = "打开所找商品";
const char* const kOtherStem = "本店其它商品";
const char* const kAllDonePrefix = "★★已完成浏览所有页面(";

enum class ItemKind { compare, main, other };

// The quantities of the browse cycle on one tick.
struct Cycle {
  std::int32_t W = 0, B = 0, S = 0;
  std::int32_t k() const { return S - W; }
  std::int32_t mid() const { return B / 2; }
  std::int32_t n() const { return S - W - B; }
  // Only asked on browsing ticks, where B is at least 2.
  std::int32_t y() const { return (gBodyHeight / B) * k(); }
};

// A found link is brought into view before it is clicked, then the dialog or tab it opens is
// given a second to show.
bool ShootLink(BrowseStep& step, const std::shared_ptr<web::Element>& link, bool scroll_to_link,
               const std::string& tag) {
  if (!link) return false;
  const std::int32_t top = AbsoluteTop(*link);
  if (top > 100) step.ScrollTo(scroll_to_link ? top : 0);
  Sleep(100);
  link->click();
  Sleep(1000);
  ++gStepSec;
  step.RequestCut(tag);
  return true;
}

bool FavouriteStep(BrowseStep& step, const std::string& tag) {
  return ShootLink(step, step.form.FindFavoriteLink(), false, tag);
}

void ClosePopups(BrowseStep& step, std::int32_t n) {
  if (!FavItem || (n != 4 && n != 5)) return;
  if (const auto link = step.form.FindLoginCloseLink()) link->click();
  if (const auto link = step.form.FindFavCloseLink()) link->click();
  if (const auto link = step.form.FindTmallLoginCloseLink()) link->click();
}

void CollectOtherItems(BrowseStep& step) {
  gOtherItemURLs.clear();
  const std::string page_url = text::to_lower(step.document.URL());
  const std::string found_url = text::to_lower(gFoundItemURL);
  const std::string found_id = GetItemIdFromUrl(gFoundItemURL);
  const std::string page_id = GetItemIdFromUrl(step.document.URL());
  const web::HtmlCollection all = step.document.body()->all();
  for (int i = 0; i < all.length(); ++i) {
    const auto element = all.item(i);
    if (!element || !IsAnchor(*element)) continue;
    const std::string outer = element->outerHTML();
    const std::string html = text::to_lower(outer);
    if (text::contains(html, "href=\"#\"")) continue;
    if (!IsItemLink(outer)) continue;
    if (text::contains(html, "class=\"pingjia\"")) continue;
    if (text::contains(html, page_url)) continue;
    if (text::contains(html, found_url)) continue;
    if (!text::contains(html, "title=")) continue;
    try {
      const std::string address = text::to_lower(HrefOf(*element));
      if (address.size() > 10) {
        const std::string id = GetItemIdFromUrl(address);
        const bool known = id == found_id || id == page_id ||
                           std::find(gOtherItemURLs.begin(), gOtherItemURLs.end(), address) !=
                               gOtherItemURLs.end();
        if (!known) gOtherItemURLs.push_back(address);
      }
    } catch (const std::exception&) {
      // An unreadable address costs that link only.
    }
    if (static_cast<std::int64_t>(gOtherItemURLs.size()) >= OtherItemCountInThisShop) break;
  }
  step.form.htmlList->Lines.set_items(gOtherItemURLs);
}

struct PhaseTexts {
  std::int32_t B;
  bool mid_flag;
  bool foot_flag;
  std::string head;
  std::string countdown_tail;
  std::string browsing_tail;
};

PhaseTexts PhaseFor(ItemKind kind, std::int32_t S, std::int32_t W) {
  const std::string secs = IntToStr(S);
  const std::string left = IntToStr(W - S);
  const std::string k = IntToStr(S - W);
  switch (kind) {
    case ItemKind::compare:
      return {OtherShopBrowserSec, IsCutOtherShopPageMid, IsCutOtherShopPageFooter,
              "打开{" + gStepLabel + "}商品页面成功(" + secs + "秒)",
              ", 将在" + left + "秒后滚动浏览商品页面...",
              ", 正在滚动浏览商品页面中(" + k + "秒)..."};
    case ItemKind::main:
      return {MainItemBrowserSec, IsCutPageMid, IsCutPageFooter,
              "打开所找商品页成功(" + secs + "秒), 搜索关键字=" + gSearchStr + ", 店名=" + gShopName,
              ", 将在" + left + "后滚动浏览商品页面...",
              ", 正在滚动浏览商品页面中(" + k + "秒)..."};
    case ItemKind::other:
      break;
  }
  return {OtherItemBrowserSecInThisShop, IsCutOtherItemPageMid, IsCutOtherItemPageFooter,
          "打开<" + gStepLabel + ">成功(" + secs + "秒), 店名=" + gShopName,
          ", 将在" + left + "后滚动浏览...", ", 正在滚动浏览中(" + k + "秒)..."};
}

std::string TagPrefix(ItemKind kind) { return kind == ItemKind::main ? "所找商品" : gStepLabel; }

void HeaderShot(BrowseStep& step, ItemKind kind) {
  if (kind == ItemKind::other) {
    step.ScrollTo(0);
  } else {
    ++gStepSec;
    step.ScrollTo(1000);
    Sleep(100);
    step.ScrollTo(0);
    Sleep(100);
  }
  step.RequestCut(TagPrefix(kind) + "-页头");
}

void MiddleShot(BrowseStep& step, ItemKind kind) {
  if (kind != ItemKind::other) ++gStepSec;
  if (kind == ItemKind::main) Sleep(100);
  step.RequestCut(TagPrefix(kind) + "-页中");
}

void FootShot(BrowseStep& step, ItemKind kind) {
  const std::int32_t h = gBodyHeight;
  if (kind != ItemKind::other) ++gStepSec;
  step.ScrollTo(h + 500);
  Sleep(1000);
  step.ScrollTo(h + 5000);
  if (kind == ItemKind::main) Sleep(100);
  if (kind != ItemKind::compare) ++gStepSec;
  step.RequestCut(TagPrefix(kind) + "-页尾");
}

std::string EndTail(std::int32_t n) { return ", 滚动浏览商品页面完毕(" + IntToStr(n) + "秒)"; }

void CompareEndOfPage(BrowseStep& step, std::string line, std::int32_t n) {
  line += EndTail(n);
  const std::string index = text::replace_all(gStepLabel, kCompareStem, "");
  const std::int32_t j = vcl::StrToIntDef(index, OtherShopCount) + 1;
  const bool wanted = j <= OtherShopCount;
  const std::size_t available = AvailableCompareCount();
  const bool to_compare = wanted && static_cast<std::size_t>(j) <= available;
  const std::string next = to_compare ? kCompareStem + IntToStr(j) : std::string(kMainLabel);
  const std::int32_t t = 5 - n;
  if (to_compare) {
    line += ", 将在" + IntToStr(t) + "后打开{" + next + "}商品页面...";
  } else {
    line += ", 将在" + IntToStr(t) + "秒后打开所找商品页面...";
  }
  if (t >= 0) {
    step.PostHint(line);
    return;
  }
  if (wanted && !to_compare) PostFewerComparisonsFound(step, available);
  const std::string address = to_compare ? gCompareURLs[static_cast<std::size_t>(j - 1)] : gFoundItemURL;
  gStepLabel = next;
  gStepSec = 0;
  step.Navigate(address);
}

void MainEndOfPage(BrowseStep& step, std::string line, std::int32_t n) {
  if (n == 3 && FavItem && FavouriteStep(step, "收藏商品")) return;
  ClosePopups(step, n);
  if (n == 5 && IsCutReview &&
      ShootLink(step, step.form.FindReviewLink(), true, "累计评价")) {
    return;
  }
  if (n == 7 && IsCutDeal &&
      ShootLink(step, step.form.FindDealRecordLink(), true, "成交记录")) {
    return;
  }
  const std::size_t available = AvailableOtherItemCount();
  if (n >= 10 && available > 0) {
    const std::string address = gOtherItemURLs.front();
    step.PostHint("已找到本店其它商品1, 即将打开浏览(" + IntToStr(10 - n) + "秒)..." + address);
    Sleep(100);
    gStepSec = 0;
    gStepLabel = std::string(kOtherStem) + "1";
    step.Navigate(address);
    return;
  }
  if (n >= 10) {
    line = kAllDonePrefix + IntToStr(n) + "秒), " + line;
    if (n == 10) {
      const bool fewer = OtherItemCountInThisShop > 0;
      if (fewer) PostFewerOtherItemsFound(step, available);
      step.form.PostDone();
      // The console reads the status text only after the step: a line posted now would
      // replace the note, so the completion lines begin on the next tick.
      if (fewer) return;
    }
  }
  step.PostHint(line);
}

void OtherEndOfPage(BrowseStep& step, std::string line, std::int32_t n) {
  line += EndTail(n);
  const std::string index = text::replace_all(gStepLabel, kOtherStem, "");
  const std::size_t available = AvailableOtherItemCount();
  const bool last = index == IntToStr(static_cast<std::int64_t>(available));
  if (n == 3 && FavItem && last && FavouriteStep(step, "收藏本店其它商品")) return;
  ClosePopups(step, n);
  const std::int32_t j = vcl::StrToIntDef(index, OtherItemCountInThisShop) + 1;
  const bool to_other = j >= 1 && static_cast<std::size_t>(j) <= available;
  const std::int32_t t = 5 - n;
  if (to_other) {
    const std::string next = kOtherStem + IntToStr(j);
    const std::string& address = gOtherItemURLs[static_cast<std::size_t>(j - 1)];
    line += ", 将在" + IntToStr(t) + "秒后打开<" + next + ">页面..." + address;
    if (t <= 0) {
      gStepLabel = next;
      gStepSec = 0;
      step.Navigate(address);
      return;
    }
  } else if (n >= 10) {
    // The note on a short list takes the tick of the first completion line: once the console's
    // log holds a completion line it may drop every later status line.
    if (n == 10 && available < static_cast<std::size_t>(std::max(OtherItemCountInThisShop, 0))) {
      PostFewerOtherItemsFound(step, available);
      return;
    }
    line = kAllDonePrefix + IntToStr(n) + "秒), " + line;
    if (n == 11) step.form.PostDone();
  }
  step.PostHint(line);
}

void BrowseCycle(BrowseStep& step, ItemKind kind) {
  Cycle cycle{ItemWaitSec, 0, gStepSec};
  const PhaseTexts phase = PhaseFor(kind, cycle.S, cycle.W);
  cycle.B = phase.B;
  std::string line = phase.head;

  if (cycle.S < cycle.W) {
    line += phase.countdown_tail;
    if (kind == ItemKind::main && cycle.W - cycle.S == 3 && OtherItemCountInThisShop > 0) {
      CollectOtherItems(step);
    }
    step.PostHint(line);
    return;
  }
  if (cycle.S == cycle.W) {
    HeaderShot(step, kind);
    return;
  }
  if (cycle.S < cycle.W + cycle.B) {
    if (cycle.k() == cycle.mid() && phase.mid_flag) {
      MiddleShot(step, kind);
      return;
    }
    const std::int32_t y = cycle.y();
    line += phase.browsing_tail + ", h=" + IntToStr(gBodyHeight) + ", y=" + IntToStr(y);
    if (cycle.S % 3 == 0) step.ScrollTo(y);
    step.PostHint(line);
    return;
  }
  if (cycle.S == cycle.W + cycle.B && phase.foot_flag) {
    FootShot(step, kind);
    return;
  }
  switch (kind) {
    case ItemKind::compare: CompareEndOfPage(step, line, cycle.n()); break;
    case ItemKind::main: MainEndOfPage(step, line, cycle.n()); break;
    case ItemKind::other: OtherEndOfPage(step, line, cycle.n()); break;
  }
}

bool OnItemPage(BrowseStep& step) { return IsItemPageUrl(text::to_lower(step.document.URL())); }

}  // namespace

void ItemPagePhases(BrowseStep& step) {
  if (OnItemPage(step) && text::contains(gStepLabel, kCompareStem)) {
    try {
      BrowseCycle(step, ItemKind::compare);
    } catch (const std::exception&) {
      // The tick ends without a line; the next one goes on from the count it left.
    }
    return;
  }
  if (OnItemPage(step) && text::contains(gStepLabel, kOtherStem)) {
    BrowseCycle(step, ItemKind::other);  // errors end the step in the timer's handler
    return;
  }
  if (OnItemPage(step) && gStepLabel == kMainLabel) {
    try {
      BrowseCycle(step, ItemKind::main);
    } catch (const std::exception&) {
    }
  }
}

std::size_t AvailableOtherItemCount() {
  return std::min(static_cast<std::size_t>(std::max(OtherItemCountInThisShop, 0)),
                  gOtherItemURLs.size());
}

void PostFewerOtherItemsFound(BrowseStep& step, std::size_t found) {
  step.PostHint("只找到" + IntToStr(static_cast<std::int64_t>(found)) + "个本店其它商品(设定" +
                IntToStr(OtherItemCountInThisShop) + "个), 提前结束浏览...");
}
