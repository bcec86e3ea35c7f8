// The browsing script, home and search pages: the step prologue, the phase order, the keyword
// and the search click, and the search-result pages with their scroll, scan and moves.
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

// Delphi-style Pos() > 1: the text occurs, starting at the second character or later.
bool ContainsPastFirst(const std::string& hay, const std::string& needle) {
  const std::size_t at = text::find(hay, needle);
  return at != std::string::npos && at >= 1;
}

}  // namespace

std::string NextSearchPageAddress(std::string href, std::int32_t page_no) {
  href = text::replace_all(href, "#", "");
  const std::size_t at = text::find(href, "&s=");
  // Only an offset past the first ten characters is an old paging key; keep a shorter one.
  if (at != std::string::npos && at >= 10) href.resize(at);
  return href + "&s=" + IntToStr(std::int64_t{page_no} * 44) + "&tab=all&bcoffset=-4";
}

void TieWin_f::RunBrowseStep() {
  if (RunState != rsRunning || gCutBusy) return;
  const auto document = CurrentHtmlDocument();
  if (!document) return;

  BrowseStep step{*this, *document, {}, 0};
  try {
    if (const auto body = document->body()) step.html = body->outerHTML_shared();
  } catch (const std::exception&) {
    // Unreadable: the step goes on with no HTML.
  }
  ++gStepSec;
  step.N = gStepSec;
  if (step.N % 2 == 0) MeasureBodyHeight(*document);
  const std::string url = text::to_lower(document->URL());

  if (ContainsPastFirst(url, kTaobaoHomeHost)) {
    try {
      HomePagePhase(step);
      return;
    } catch (const std::exception&) {
      // The phase ends; the next phase's test follows.
    }
  }
  if (ContainsPastFirst(text::to_lower(document->URL()), kTaobaoSearchHost)) {
    try {
      SearchPagePhase(step);
      return;
    } catch (const std::exception&) {
    }
  }
  ItemPagePhases(step);
}

void MeasureBodyHeight(web::Document& document) {
  try {
    document.parentWindow().execScript(
        "var o=document.body;o.setAttribute(\"bodyHeight\", document.body.scrollHeight);",
        "javascript");
    Sleep(100);
    const auto value = document.body()->getAttribute("bodyHeight");
    if (!value) return;  // null: the height stays as it was
    gBodyHeight = vcl::StrToIntDef(*value, 0);
  } catch (const std::exception&) {
    // Unmeasured: the last height stands.
  }
}

void HomePagePhase(BrowseStep& step) {
  web::Document& document = step.document;
  const std::string N = IntToStr(step.N);
  const std::string line = "已成功打开淘宝首页(" + N + "秒), " + IntToStr(HomeWaitSec - step.N) +
                           "秒后将自动搜索关键字=" + gSearchStr + ", 店名=" + gShopName;

  if (!gKeywordSet) {
    // The search box's hint texts would show through the typed keyword.
    if (step.html && ContainsPastFirst(*step.html, "id=\"J_SearchIcon\"")) {
      try {
        if (const auto icon = document.getElementById("J_SearchIcon")) icon->setInnerHTML(" ");
      } catch (const std::exception&) {
      }
    }
    const web::HtmlCollection labels = document.getElementsByTagName("label");
    if (labels.length() > 0) {
      try {
        labels.item(0)->setInnerHTML(" ");
      } catch (const std::exception&) {
      }
    }
    Sleep(100);
    const web::HtmlCollection all = document.all();
    for (int i = 0; i < all.length(); ++i) {
      const auto element = all.item(i);
      if (!element) continue;
      if (text::to_lower(element->tagName()) != "input" || text::to_lower(element->id()) != "q") {
        continue;
      }
      try {
        element->setAttribute("value", gSearchStr);
        gKeywordSet = true;
      } catch (const std::exception&) {
      }
      break;
    }
    if (!gKeywordSet) {
      step.PostHint("已成功打开淘宝首页(" + N + "秒)" + " !!!设置搜索关键字{" + gSearchStr +
               "}失败! 1秒后将再次重试...");
      return;
    }
  }

  if (step.N >= HomeWaitSec) {
    const web::HtmlCollection all = document.all();
    for (int i = 0; i < all.length(); ++i) {
      const auto element = all.item(i);
      if (!element) continue;
      if (text::to_lower(element->tagName()) != "button" ||
          !text::contains(text::to_lower(element->className()), "search")) {
        continue;
      }
      gStepLabel = "搜索商品";
      gStepSec = 0;
      gSearchPageNo = 0;
      gFirstPageCut = false;
      gCompareURLs.clear();
      element->click();
      return;
    }
  }
  step.PostHint(line);
}

void SearchPagePhase(BrowseStep& step) {
  const std::int32_t N = step.N;
  std::string line = "打开淘宝搜索页" + IntToStr(gSearchPageNo + 1) + "成功(" + IntToStr(N) +
                     "秒), 搜索关键字=" + gSearchStr + ", 店名=" + gShopName;

  if (N < SearchWaitSec) {
    line += ", 将在" + IntToStr(SearchWaitSec - N) + "秒后开始滚动搜索...";
    step.PostHint(line);
    return;
  }
  if (N == SearchWaitSec && !gFirstPageCut) {
    ++gStepSec;
    gFirstPageCut = true;
    step.ScrollTo(1000);
    Sleep(100);
    step.ScrollTo(0);
    Sleep(100);
    step.RequestCut("首个搜索页页头");
    return;
  }

  std::int32_t elapsed = 0;
  if (gFoundLink || gNextPageLink) {
    const auto since = static_cast<std::int32_t>(GetTickCount() -
                                                 static_cast<std::uint32_t>(gWaitStartTick));
    elapsed = since / 1000;
  }
  const std::int32_t rem = std::max(FoundWaitSec - elapsed, 0);
  const std::size_t compare_count = AvailableCompareCount();

  if (gFoundLink && elapsed > FoundWaitSec) {
    if (gMoveIssued) return;
    gMoveIssued = true;
    gStepSec = 0;
    if (OtherShopCount > 0 && compare_count > 0) {
      gStepLabel = "货比N家1";
      gFoundLink->setAttribute("href", gCompareURLs.front());
      gFoundLink->click();
    } else {
      if (OtherShopCount > 0) PostFewerComparisonsFound(step, compare_count);
      gStepLabel = "打开所找商品";
      gFoundLink->click();
    }
    return;
  }
  if (!gFoundLink && gNextPageLink && elapsed > FoundWaitSec) {
    if (gMoveIssued) return;
    gMoveIssued = true;
    Sleep(100);
    ++gSearchPageNo;
    const std::string href = HrefOf(*gNextPageLink);
    if (!text::contains(text::to_lower(href), "http:")) {
      gNextPageLink->click();
    } else {
      const std::string address = NextSearchPageAddress(href, gSearchPageNo);
      gStepSec = 0;
      step.Navigate(address);
    }
    return;
  }
  if (!gFoundLink && !gNextPageLink) {
    const std::int32_t k = N - SearchWaitSec;
    const std::int32_t y = (gBodyHeight / SearchScrollSec) * k;
    if (N < SearchWaitSec + SearchScrollSec) {
      line += ", 正在滚动网页(" + IntToStr(k) + "秒)搜索中...";
      line += ", h=" + IntToStr(gBodyHeight) + ", y=" + IntToStr(y);
      if (N % 2 == 0) step.ScrollTo(y);
      gScanDone = false;
    } else if (N == SearchWaitSec + SearchScrollSec) {
      step.ScrollTo(gBodyHeight + 200);
      return;
    } else {
      line += ", 再次努力搜索...";
      gMoveIssued = false;
      gWaitStartTick = 0;
      gScanDone = false;
      step.form.ScanSearchResults(gShopName);
      gScanDone = true;
    }
  }

  if (gScanDone) {
    if (gFoundLink && gWaitStartTick == 0) {
      gWaitStartTick = GetTickCount();
      gFoundLink->setAttribute("target", "_self");
      gFoundLinkTop = AbsoluteTop(*gFoundLink);
      step.ScrollTo(gFoundLinkTop - gWebBrowser->Width() / 5);
      step.RequestCut("搜索到所找商品");
      return;
    }
    if (gFoundLink) {
      line += ", 已找到商品(absY=" + IntToStr(gFoundLinkTop) + "), " + IntToStr(rem) +
              "秒后将自动打开商品页面...";
      if (OtherShopCount > 0 && compare_count > 0) {
        line += "货比N家1：" + gCompareURLs.front();
      } else {
        line += HrefOf(*gFoundLink);
      }
    } else if (gNextPageLink) {
      line += ", !!!在当前页找不到商品! " + IntToStr(rem) + "秒后将在下一页继续搜索...";
      if (gWaitStartTick == 0) gWaitStartTick = GetTickCount();
    } else {
      line += ", !!!找不到指定商品!!!请再次确认搜索关键字或店名...";
    }
  }
  step.PostHint(line);
}

std::size_t AvailableCompareCount() {
  return std::min(static_cast<std::size_t>(std::max(OtherShopCount, 0)), gCompareURLs.size());
}

void PostFewerComparisonsFound(BrowseStep& step, std::size_t found) {
  step.PostHint("只找到" + IntToStr(static_cast<std::int64_t>(found)) + "家货比商品(设定" +
           IntToStr(OtherShopCount) + "家), 将直接打开所找商品页面...");
}
