// The simulated shopping site: home, search-result, item, favourite and frame pages over the
// catalog, saved pages, fault knobs and the record of what was served.
#include "sim/site.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/web/browser.h"
#include "platform/web/document.h"
#include "platform/web/url.h"
#include "sim/report_text.h"
#include "sim/site_url.h"

namespace sim {

namespace {

bool is_tmall(const Catalog& c, const Item& item) { return c.shop_of(item).tmall; }

// Spreads pictures over four image paths by id. For example, id 10 gives 10 % 4 + 1 = 3, so the
// path is .../i3/10.jpg. The entry lambda in the result page builds the same path
// protocol-relative, so the two must change together.
std::string pic_url(ItemId id) {
  return "http://img.taobao.com/bao/uploaded/i" + std::to_string(id % 4 + 1) + "/" +
         std::to_string(id) + ".jpg";
}

// The host follows the shop's tmall flag. The shop is identified in the query by user_id, not by
// its name.
std::string shop_url(const Shop& shop) {
  return std::string(shop.tmall ? "http://store.tmall.com" : "http://store.taobao.com") +
         "/shop/view_shop.htm?user_number_id=" + std::to_string(shop.user_id);
}

// The nick is percent-encoded so that non-ASCII and reserved characters survive inside the query.
std::string ww_url(const Shop& shop) {
  return "http://www.taobao.com/webww/ww.php?ver=3&touid=" + percent_encode(shop.nick) +
         "&siteid=cntaobao&status=1&charset=utf-8";
}

// Text for a double-quoted string of an (inert) script.
std::string js_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    // Quotes and backslashes get a backslash so the literal cannot end early. A '<' becomes the
    // six-character escape, so no closing script tag can ever appear in the data. Every other
    // byte, UTF-8 included, passes through unchanged.
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '<') {
      out += "\\u003c";
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// The title with the searched words marked, as result pages highlight them.
std::string highlight(std::string_view title, std::string_view keyword) {
  // Both sides are escaped first, so the match runs on the text as it stands in the HTML. A
  // keyword holding '&' therefore matches the title's '&amp;'.
  const std::string escaped = html_escape(title);
  const std::string kw = html_escape(keyword);
  // An empty keyword would match everywhere, so it returns the plain escaped title. Otherwise
  // every occurrence is wrapped, and the match is case-sensitive.
  if (kw.empty() || escaped.find(kw) == std::string::npos) return escaped;
  return text::replace_all(escaped, kw, "<span class=\"H\">" + kw + "</span>");
}

// The shared prefix of search addresses. Both search_url and page_link append &s= with a result
// offset, not a page number.
std::string search_base(std::string_view keyword) {
  return "http://s.taobao.com/search?q=" + percent_encode(keyword) + "&commend=all&ie=utf8";
}

// offset is a result index, not a page: the third page links with s = 2 * kPageSize.
std::string page_link(std::string_view keyword, int offset) {
  return search_base(keyword) + "&s=" + std::to_string(offset);
}

std::string title_of(const std::string& html) {
  // The tags are searched in a lowercased copy so <TITLE> is found too. The positions found there
  // are then used to cut the original text.
  const std::string lower = text::to_lower(html);
  const std::size_t open = lower.find("<title>");
  const std::size_t close = lower.find("</title>");
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  // open + 7 skips the seven characters of "<title>". Only the first tag pair counts, and a
  // missing or misordered pair gives an empty title.
  return html.substr(open + 7, close - open - 7);
}

std::string replace_title(const std::string& html, std::string_view title) {
  const std::string lower = text::to_lower(html);
  const std::size_t open = lower.find("<title>");
  const std::size_t close = lower.find("</title>");
  // Without both tags in order, the page is returned unchanged, so the wrong_title fault leaves
  // such a page as it was. Otherwise only the text between the tags is swapped.
  if (open == std::string::npos || close == std::string::npos || close < open) return html;
  return html.substr(0, open + 7) + std::string(title) + html.substr(close);
}

// What real pages weigh, which the site's pages reach by default.
constexpr std::size_t kResultPageBytes = 475000;
// The element targets are what rich_per_result and render_item pad toward. The byte targets are
// what common_filled_last pads the script data toward.
constexpr long kResultPageElements = 4900;
constexpr std::size_t kItemPageBytes = 480000;
constexpr long kItemPageElements = 8000;
// Bytes of style rules in the head of a real item page.
constexpr std::size_t kItemStyleBytes = 60000;

// Inert script data of about `bytes` bytes (never less than an empty object): the shape of
// what real pages carry for their own scripts, without a '<'.
template <typename Entry>
std::string script_data(std::string_view head, std::size_t bytes, Entry entry) {
  // Builds head, then '[' and entries, then ']}'. The head must therefore end with an open object
  // whose last key awaits the array, which the closing ']}' completes.
  std::string data;
  data.reserve(bytes + 512);
  data.append(head);
  data += "[";
  // Entries are added while more than two bytes remain before `bytes`, so the text overshoots by
  // at most one entry plus the closing two characters. When `bytes` is no more than the head's
  // size plus 3, the array stays empty.
  for (int n = 0; data.size() + 2 < bytes; ++n) {
    if (n > 0) data += ",";
    data += entry(n);
  }
  data += "]}";
  return data;
}

// Style rules of about `bytes` bytes, as a real page's head carries them.
std::string make_style_rules(std::size_t bytes) {
  static const char* const kParts[] = {"tb", "tm", "detail", "sku", "mod", "nav", "desc", "rate", "deal", "side"};
  std::string css = "<style type=\"text/css\">\n";
  // Rules are appended until the text reaches `bytes`, so it ends at most one rule past it. The
  // numbers vary with n only to keep the rules distinct, and 100000 + n % 899999 keeps each colour
  // at six digits.
  for (int n = 0; css.size() < bytes; ++n) {
    css += "." + std::string(kParts[n % 10]) + "-" + std::to_string(n) + " ." + kParts[(n / 10) % 10] +
           "-box{display:block;margin:0 0 " + std::to_string(n % 17) + "px 0;padding:" + std::to_string(n % 9) +
           "px;color:#" + std::to_string(100000 + n % 899999) + ";font-size:" + std::to_string(12 + n % 5) +
           "px;line-height:1.5;}\n";
  }
  return css + "</style>";
}

// The same rules serve every page: made once.
const std::string& style_rules() {
  // A function-local static: it is built on the first call, and every later item page shares it.
  static const std::string rules = make_style_rules(kItemStyleBytes);
  return rules;
}

// Review and deal-record rows: plain text that gives the hidden tabs their height.
const std::vector<std::string> kReviewTexts = {
    "面料很舒服，做工也不错，和图片一样，好评！",
    "尺码标准，穿上很显瘦，颜色比想象中还好看。",
    "物流很快，包装完好，客服态度也很好。",
    "第二次购买了，质量一如既往的好，推荐。",
    "性价比很高，洗了一次没有缩水也没有掉色。"};
const std::vector<std::string> kSkuNames = {"颜色分类:白色;尺码:S", "颜色分类:白色;尺码:M", "颜色分类:黑色;尺码:L",
                                             "颜色分类:藏青;尺码:XL"};
// Reviews and deal rows both index these lists by n modulo their size, so the lists may grow or
// shrink freely.
const std::vector<std::string> kBuyers = {"t***1", "小***猫", "z***9", "甜***呀", "w***n", "阿***8"};

// The browser leaves a frame empty when its address is that of a page above it, and stops
// nesting at its limits. So a frame that a map line answers with its own page again shows that
// page again, and so may the same frame inside it: this says how far, for the warning.
// `same_line` tells whether the line answers an address (a line above it would serve first).
std::string what_the_browser_does(const std::string& base, std::string address, std::string_view src,
                                  const std::function<bool(const std::string&)>& same_line) {
  // loaded(n) phrases n levels of frames that the browser fills before it stops.
  const auto loaded = [](int levels) {
    return levels == 1 ? std::string("the browser loads that frame once, showing the page again")
                       : "the browser loads that frame and the frames inside it, " + std::to_string(levels) +
                             " levels deep, each showing the page again";
  };
  // `above` holds the comparable addresses of the page and of each frame level entered so far. The
  // browser leaves a frame empty when its address is among them.
  std::vector<std::string> above{web::comparable_address(base)};
  for (int depth = 1;; ++depth) {
    // depth counts frame levels. A known address at depth 1 means the first frame is left empty;
    // at depth d, d - 1 levels were loaded before the empty one.
    if (std::ranges::find(above, web::comparable_address(address)) != above.end()) {
      if (depth == 1) return "the browser leaves that frame empty, as it would show the page again";
      return loaded(depth - 1) + ", and leaves only the frame inside " + (depth == 2 ? "it" : "the last") +
             " empty, as its address is that of a page above it";
    }
    // Past the browser's depth limit, each level's address has differed from all above it, so the
    // walk ends with the browser's own nesting and per-page limits.
    if (depth > web::Browser::kMaxFrameDepth) {
      return "the browser loads that frame, showing the page again, and each frame inside it, at an address "
             "deeper each time, until it stops at " + std::to_string(web::Browser::kMaxFrameDepth) +
             " levels deep or " + std::to_string(web::Browser::kMaxFramesPerPage) + " frames a page";
    }
    // When a different map line answers the next address, that frame shows another page and the
    // repetition ends there.
    if (!same_line(address)) return loaded(depth - 1);  // the frame inside shows another page
    above.push_back(web::comparable_address(address));
    // The repeated page carries the same src, so it is resolved again against the new frame's
    // address. The fragment is cut, as load() also cuts it before matching.
    address = web::resolve_url(address, src);
    address = address.substr(0, address.find('#'));
  }
}

}  // namespace

std::string home_url() { return "http://www.taobao.com/"; }

// page counts from 0 here. Page 0 leaves s out, and page 2 adds s = 2 * kPageSize, the offset that
// generate reads back.
std::string search_url(std::string_view keyword, int page) {
  std::string url = search_base(keyword);
  if (page > 0) url += "&s=" + std::to_string(page * kPageSize);
  return url;
}

// An id missing from the catalog still gets an address on the non-tmall item host, and generate
// answers that address with the item not-found page.
std::string item_url(const Catalog& catalog, ItemId id) {
  const Item* item = catalog.find_item(id);
  const bool tmall = item && is_tmall(catalog, *item);
  return std::string("http://") + (tmall ? kTmallItemHost : kTaobaoItemHost) +
         "/item.htm?id=" + std::to_string(id);
}

bool address_matches(std::string_view pattern, std::string_view address) {
  const std::string p = text::to_lower(pattern), a = text::to_lower(address);
  // Iterative wildcard match with one backtrack point, linear in practice.
  std::size_t pi = 0, ai = 0, star = std::string::npos, mark = 0;
  while (ai < a.size()) {
    // Trace: pattern "a*c" against "abc". 'a' matches; the star is noted at pi 1 with mark 1; 'c'
    // fails against 'b'; the backtrack sets ai to 2; 'c' matches, and the whole pattern is used.
    if (pi < p.size() && p[pi] != '*' && p[pi] == a[ai]) {
      ++pi;
      ++ai;
    } else if (pi < p.size() && p[pi] == '*') {
      // On a '*', record where it stands and the address position, then carry on as if the star
      // took nothing.
      star = pi++;
      mark = ai;
    } else if (star != std::string::npos) {
      // On a mismatch after a star, retry with that star taking one more character of the address.
      // Only the latest star is ever retried.
      pi = star + 1;
      ai = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Trailing stars match the empty rest, and any other leftover pattern means no match. An empty
  // pattern therefore matches only an empty address.
  return pi == p.size();
}

Site::Site(Catalog catalog, SiteTemplates templates)
    : catalog_(std::move(catalog)), templates_(std::move(templates)) {}

void Site::opened_outside(const std::string& url) {
  // Records, with the time, an address that was opened outside the browser. Nothing is served for
  // it.
  outside_.push_back(OutsideOpen{platform::now_ms(), url});
}

void Site::frame_not_loaded(const web::PageRequest& request, web::FrameSkip why) {
  // Frames the browser skipped are logged among served pages with kind "not_loaded". The reason
  // comes from frame_skip_text, and this entry sets no answer id of its own.
  ServedPage page{platform::now_ms(), request.url, "not_loaded"};
  page.frame = request.frame;
  page.not_loaded = web::frame_skip_text(why);
  served_.push_back(std::move(page));
}

// Searches the record newest first and returns the first entry with this id, or nullptr when none
// has it. load_replaced and load_arrived use it at once.
ServedPage* Site::answered(std::uint64_t answer_id) {
  // The load the browser tells of is nearly always one of the last answered.
  for (auto it = served_.rbegin(); it != served_.rend(); ++it) {
    if (it->answer_id == answer_id) return &*it;
  }
  return nullptr;
}

void Site::load_replaced(std::uint64_t answer_id) {
  // An unknown id is ignored, as it is in load_arrived.
  if (ServedPage* page = answered(answer_id)) page->replaced = true;
}

void Site::load_arrived(std::uint64_t answer_id) {
  if (ServedPage* page = answered(answer_id)) page->arrived_ms = platform::now_ms();
}

void Site::add_fault(FaultRule rule) { faults_.push_back(std::move(rule)); }

void Site::add_saved_page(std::string address, std::string body, std::string content_type) {
  // A body that is not valid UTF-8 is taken as GBK and converted. Patterns are stored lowercase,
  // and load() tries them in the order they were added, so the first match wins.
  if (!text::is_valid_utf8(body)) body = text::gbk_to_utf8(body);
  saved_.push_back(Saved{text::to_lower(address), std::move(body), std::move(content_type)});
}

std::vector<std::string> Site::load_saved_pages(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path map_path = fs::path(folder) / "pages.map";
  std::ifstream map(map_path);
  if (!map) throw std::runtime_error("no saved-pages map " + map_path.string());
  std::vector<std::string> warnings;
  int catch_all_line = 0;  // the first line whose address matches every address
  // first_page marks where this call's pages begin in saved_, so the frame warnings look only at
  // pages added from this map.
  const std::size_t first_page = saved_.size();
  std::vector<std::pair<int, std::string>> page_lines;  // line number and file of each page
  std::string line;
  // Each line reads ADDRESS FILE [CONTENT-TYPE], separated by whitespace. Blank lines and lines
  // whose address begins with '#' are skipped, and a fourth field is an error.
  for (int number = 1; std::getline(map, line); ++number) {
    const std::string place = map_path.string() + ":" + std::to_string(number) + ": ";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // a UTF-8 BOM
    std::istringstream fields(line);
    std::string address, file, type, extra;
    if (!(fields >> address) || address[0] == '#') continue;
    if (!(fields >> file)) {
      throw std::runtime_error(place + "'" + address +
                               "' has no file (expected ADDRESS FILE [CONTENT-TYPE])");
    }
    if (!(fields >> type)) type = "text/html";
    if (fields >> extra) {
      throw std::runtime_error(place + "'" + extra +
                               "' after the content type (expected ADDRESS FILE [CONTENT-TYPE])");
    }
    // The warning fires on the first line after a catch-all. catch_all_line then becomes -1, which
    // stops both further warnings and the recording of any later catch-all.
    if (catch_all_line > 0) {
      warnings.push_back(map_path.string() + ":" + std::to_string(catch_all_line) +
                         ": the catch-all '*' stands before other lines and hides them (from "
                         "line " + std::to_string(number) + " on): put it last");
      catch_all_line = -1;  // one warning is enough
    }
    // An address made only of stars, such as '*' or '**', matches every address.
    if (catch_all_line == 0 && address.find_first_not_of('*') == std::string::npos)
      catch_all_line = number;
    const fs::path page = fs::path(folder) / file;
    std::error_code ec;
    std::ifstream in;
    // The regular-file check comes first, so a folder and a missing file fail the same way. The
    // error_code keeps that check from throwing.
    if (fs::is_regular_file(page, ec)) in.open(page, std::ios::binary);
    if (!in.is_open())
      throw std::runtime_error(place + "saved page '" + file + "' is missing or unreadable");
    std::ostringstream body;
    // The page is read whole in binary mode, so the bytes reach the UTF-8/GBK check exactly as
    // stored.
    body << in.rdbuf();
    add_saved_page(address, body.str(), type);
    // page_lines and the pages appended to saved_ grow in step, one entry per map line, and
    // self_framing_warnings pairs them by position.
    page_lines.emplace_back(number, file);
  }
  for (std::string& w : self_framing_warnings(map_path.string(), first_page, page_lines))
    warnings.push_back(std::move(w));
  return warnings;
}

std::vector<std::string> Site::self_framing_warnings(
    const std::string& map, std::size_t first, const std::vector<std::pair<int, std::string>>& lines) const {
  std::vector<std::string> out;
  // lines[i] belongs with saved_[first + i]. The bound on saved_ keeps that pairing inside the
  // vector.
  for (std::size_t i = 0; i < lines.size() && first + i < saved_.size(); ++i) {
    const Saved& page = saved_[first + i];
    // Only HTML pages are parsed for frames.
    if (!web::is_html_type(page.content_type)) continue;
    // The shortest address the line answers stands for all of them as the frames' base.
    std::string base = page.pattern;
    std::erase(base, '*');
    const auto document = web::Document::parse(page.body, base);
    const auto same_line = [&](const std::string& address) {
      const auto answers = [&](const Saved& s) { return address_matches(s.pattern, address); };
      // A frame address belongs to this line only when this line is the first in saved_ to match
      // it, since load() serves the first match.
      return std::find_if(saved_.begin(), saved_.end(), answers) == saved_.begin() + static_cast<long>(first + i);
    };
    for (const web::ElementPtr& frame : web::frame_elements(*document)) {
      const std::string& src = *frame->attribute_value("src");  // frame_elements keeps only frames with one
      std::string address = web::resolve_url(base, src);
      address = address.substr(0, address.find('#'));
      // When the base has no scheme, as with a pattern like '*foo', a relative src stays
      // unresolved, and such frames are skipped.
      if (address.find("://") == std::string::npos) continue;  // no base to resolve it against
      if (!same_line(address)) continue;
      out.push_back(map + ":" + std::to_string(lines[i].first) + ": '" + lines[i].second +
                    "' has a frame at " + address + ", which this same line answers: " +
                    what_the_browser_does(base, address, src, same_line) +
                    "; give the frame's address a line of its own above");
      // One warning per page, for its first frame that this same line answers.
      break;
    }
  }
  return out;
}

web::PageResponse Site::load(const web::PageRequest& request) {
  std::string address = request.url;
  // Posted fields are folded into the address, so saved-page patterns, fault rules and generate()
  // all see them. For example, posting q=x to '/search' is handled as '/search?q=x'.
  if (request.method == "POST" && !request.form_fields.empty()) {
    // A posted form answers like the same form sent as a query.
    std::string query;
    for (const auto& [k, v] : request.form_fields) {
      query += (query.empty() ? "" : "&") + percent_encode(k) + "=" + percent_encode(v);
    }
    address += (address.find('?') == std::string::npos ? "?" : "&") + query;
  }
  // The fragment is dropped for matching and generating, while the record keeps request.url as it
  // was asked.
  const std::string without_fragment = address.substr(0, address.find('#'));

  Page page;
  const Saved* saved = nullptr;
  // The first saved page that matches wins, in the order the maps were loaded.
  for (const Saved& s : saved_) {
    if (address_matches(s.pattern, without_fragment)) {
      saved = &s;
      break;
    }
  }
  if (saved) {
    page.kind = "saved";
    page.response.body = saved->body;
    page.response.content_type = saved->content_type;
  } else if (saved_only_) {
    page.kind = "not_found";
    page.response.body = render_not_found(without_fragment, false);
  } else {
    page = generate(without_fragment);
  }
  std::string applied;
  // Fault rules act on saved, generated and not-found pages alike, once the body has been chosen.
  apply_faults(without_fragment, page, applied);
  // Each answer takes a fresh id, so the browser's later load_replaced and load_arrived calls find
  // this record.
  page.response.answer_id = ++last_answer_id_;
  served_.push_back(ServedPage{platform::now_ms(), request.url, page.kind, page.response.ok, applied,
                               page.response.content_type, request.frame, false, {},
                               page.response.answer_id, {}});
  return page.response;
}

// Gives the names written, space-separated, into a served page's list of applied faults.
const char* fault_name(Fault fault) {
  switch (fault) {
    case Fault::slow:
      return "slow";
    case Fault::fail:
      return "fail";
    case Fault::short_body:
      return "short_body";
    case Fault::wrong_title:
      return "wrong_title";
    case Fault::not_html:
      return "not_html";
  }
  return "?";
}

void Site::apply_faults(const std::string& address, Page& page, std::string& applied) {
  for (FaultRule& rule : faults_) {
    // times counts the uses left: 0 means spent, a negative value never runs out, and a positive
    // value counts down on each matching load. Every matching rule applies, in order, so a later
    // rule acts on an earlier one's result.
    if (rule.times == 0 || !address_matches(rule.pattern, address)) continue;
    if (rule.times > 0) --rule.times;
    web::PageResponse& r = page.response;
    switch (rule.fault) {
      case Fault::slow:
        // slow adds to the latency instead of setting it, so two matching slow rules stack.
        r.extra_latency_ms += rule.extra_latency_ms;
        break;
      case Fault::fail:
        r.ok = false;
        r.body.clear();
        break;
      case Fault::short_body:
        // short_body keeps only the page's old title, placed in the "short_page" template.
        r.body = templates_.render("short_page", {{"title", title_of(r.body)}});
        break;
      case Fault::wrong_title:
        r.body = replace_title(r.body, "页面载入中");
        break;
      case Fault::not_html:
        r.content_type = rule.content_type;
        r.body = "binary content";
        break;
    }
    // For example, a slow rule followed by a fail rule leaves "slow fail".
    applied += (applied.empty() ? "" : " ") + std::string(fault_name(rule.fault));
  }
}

std::string Site::common(std::string_view name, TemplateVars vars) const {
  // emplace never overwrites, so a caller's own site_nav or footer wins over the shared one.
  vars.emplace("site_nav", templates_.get("site_nav"));
  vars.emplace("footer", templates_.get("footer"));
  return templates_.render(name, vars);
}

std::string Site::common_filled_last(std::string_view name, TemplateVars vars, const std::string& last,
                                     const std::string& bare,
                                     const std::function<std::string(std::size_t)>& fill) const {
  // A marker no page holds stands in the hole while the rest is rendered.
  static const std::string kMarker = "\x01\x02filled last\x02\x01";
  // The marker holds the place of `last`, so the rest of the page, whose size the fill depends on,
  // is rendered only once.
  vars[last] = kMarker;
  std::string page = common(name, vars);
  const std::size_t at = page.find(kMarker);
  // When the template drops the variable or repeats it, splicing would go wrong. The page is then
  // rendered with `bare` to measure its size, and rendered again with the fill.
  if (at == std::string::npos || page.find(kMarker, at + 1) != std::string::npos) {
    // Not exactly one hole: render it the long way.
    vars[last] = bare;
    const std::size_t bare_size = common(name, vars).size();
    vars[last] = fill(bare_size);
    return common(name, std::move(vars));
  }
  // fill is told the page's size with `bare` in the hole: the rendered size minus the marker's
  // size plus bare's size. For example, 1000 bytes rendered, a 15-byte marker and a 10-byte bare
  // give 995.
  page.replace(at, kMarker.size(), fill(page.size() - kMarker.size() + bare.size()));
  return page;
}

Site::Page Site::generate(const std::string& address) const {
  Page page;
  const std::optional<Url> url = parse_url(address);
  // about: addresses get an empty page before any host check.
  if (url && url->scheme == "about") {
    page.kind = "blank";
    page.response.body = "<html><head><title></title></head><body></body></html>";
    return page;
  }
  const bool web = url && (url->scheme == "http" || url->scheme == "https");
  const std::string host = web ? url->host : std::string();
  // Only the site's own domains and their subdomains count. The length checks require a label
  // before the dot, so a host that is just the dotted suffix is refused.
  const bool ours = web && (host == "taobao.com" || host == "tmall.com" ||
                            (host.size() > 11 && host.ends_with(".taobao.com")) ||
                            (host.size() > 10 && host.ends_with(".tmall.com")));
  if (!ours) {
    page.kind = "no_site";
    page.response.body = templates_.render("no_site", {{"address", html_escape(address)}});
    return page;
  }
  // The path is lowercased so path matching ignores case; the host is compared as parsed.
  const std::string path = text::to_lower(url->path);
  const QueryParams params = parse_query(url->query);

  // Any of the site's hosts that begins with "img." answers with a fixed four-byte image body,
  // whatever the path.
  if (host.starts_with("img.")) {
    page.kind = "image";
    page.response.content_type = "image/jpeg";
    page.response.body = std::string("\xff\xd8\xff\xd9", 4);
    return page;
  }
  // This check comes before the home and search checks, so a '/frame/' path on any of the site's
  // hosts is a frame page.
  if (path.starts_with("/frame/")) {
    page.kind = "frame";
    page.response.body = render_frame(host, path);
    return page;
  }
  if ((host == kHomeHost || host == "taobao.com") &&
      (path == "/" || path == "/index.htm" || path == "/index.php")) {
    page.kind = "home";
    page.response.body = render_home();
    return page;
  }
  if (host == kSearchHost && (path == "/search" || path == "/search.htm")) {
    std::string keyword = query_value(params, "q").value_or("");
    if (!text::is_valid_utf8(keyword)) keyword = text::gbk_to_utf8(keyword);  // a GBK-encoded form
    int offset = 0;
    if (const auto s = query_value(params, "s")) {
      try {
        // A negative or unreadable s falls back to 0. stoi also accepts leading digits followed by
        // other text, so '44abc' reads as 44.
        offset = std::max(0, std::stoi(*s));
      } catch (const std::exception&) {
        offset = 0;
      }
    }
    page.kind = "search";
    page.response.body = render_search_page(keyword, offset);
    return page;
  }
  const bool item_host = host == kTaobaoItemHost || host == kTmallItemHost;
  if (item_host && path == "/item.htm") {
    const Item* item = nullptr;
    if (const auto id = query_value(params, "id")) {
      try {
        std::size_t used = 0;
        // used must cover the whole text, so '12x' finds no item. A number out of range throws and
        // also finds none.
        const ItemId n = std::stoull(*id, &used);
        if (used == id->size()) item = catalog_.find_item(n);
      } catch (const std::exception&) {
        item = nullptr;
      }
    }
    // An item host with an unknown id falls through to the not-found page, with the item wording.
    if (item) {
      page.kind = "item";
      page.response.body = render_item(*item);
      return page;
    }
  }
  // Any path on the favourite host is answered here; render_favorite picks the wording by path.
  if (host == kFavoriteHost) {
    page.kind = "favorite";
    page.response.body = render_favorite(path);
    return page;
  }
  page.kind = "not_found";
  page.response.body = render_not_found(address, item_host);
  return page;
}

std::string Site::render_home() const {
  std::string hot;
  // The home page links the first result pages of the two default keywords.
  for (const std::string& kw : {default_keyword(), default_tmall_keyword()}) {
    hot += "<a href=\"" + html_escape(search_url(kw)) + "\">" + html_escape(kw) + "</a>\n      ";
  }
  return common("home", {{"search_hint", "大家都在搜：春装新款"}, {"hot_keywords", hot}});
}

std::string Site::render_search_page(std::string_view keyword, int offset) const {
  // Small pages get no badges and no padding.
  if (page_size_ == PageSize::small) return render_search_page(keyword, offset, 0, 0);
  return render_search_page(keyword, offset, rich_per_result(), kResultPageBytes);
}

int Site::rich_per_result() const {
  // The count is worked out on the first call and cached, a negative value meaning not yet done.
  // It is taken from the plain first page of the default keyword.
  if (rich_per_result_ < 0) {
    // The plain first page of the default search sets the elements per result; badges (one
    // element each, plus one wrapper per result) make up the rest.
    const long plain = count_elements(render_search_page(default_keyword(), 0, 0, 0));
    // Each result adds one wrapper plus rich_per_result badges, hence (target - plain) / kPageSize
    // - 1. For example, with a 2700-element plain page and kPageSize 44: (4900 - 2700) / 44 - 1 =
    // 49.
    rich_per_result_ = static_cast<int>(std::max(0L, (kResultPageElements - plain) / kPageSize - 1));
  }
  return rich_per_result_;
}

std::string Site::render_search_page(std::string_view keyword, int offset, int rich_per_result,
                                     std::size_t pad_to_bytes) const {
  const std::vector<ItemId> results = catalog_.results_of(keyword);
  const int total = static_cast<int>(results.size());
  // page_total is at least 1, so a search with no results still shows page 1.
  const int page_total = std::max(1, (total + kPageSize - 1) / kPageSize);
  offset = std::max(0, offset);
  // page_no counts from 1: offsets below kPageSize fall on page 1.
  const int page_no = offset / kPageSize + 1;
  const bool has_next = offset + kPageSize < total;
  const std::string next_href = html_escape(page_link(keyword, offset + kPageSize));
  const std::string prev_href = html_escape(page_link(keyword, std::max(0, offset - kPageSize)));

  std::string rows;
  const int end = std::min(total, offset + kPageSize);
  for (int i = offset; i < end; ++i) {
    // The result is dereferenced unchecked, so every id that results_of returns must be in the
    // catalog.
    const Item& item = *catalog_.find_item(results[static_cast<std::size_t>(i)]);
    const Shop& shop = catalog_.shop_of(item);
    const int in_page = i % kPageSize;
    std::string extra;
    // in_page counts within the page: results 0, 3, 6 and so on of each page get a same-style
    // link.
    if (in_page % 3 == 0) {
      extra += "<a class=\"similars\" href=\"http://s.taobao.com/search?type=samestyle&amp;app=i2i&amp;nid=" +
               std::to_string(item.id) + "\" target=\"_blank\">找同款</a>";
    }
    // A protocol-relative shop address is no shop link to the program (it wants "http://").
    if (in_page % 11 == 7) {
      extra += "<a class=\"same-shop\" href=\"//shopsearch.taobao.com/search?q=" +
               html_escape(percent_encode(shop.name)) + "\" target=\"_blank\">同店宝贝</a>";
    }
    // Now and then a result carries a second shop link after the first, as real results do.
    if (in_page == 30) {
      extra += "<a class=\"shop-enter\" href=\"" + html_escape(shop_url(shop)) +
               "\" target=\"_blank\">进入店铺</a>";
    }
    std::string rich;
    if (rich_per_result > 0) {
      rich = "        <div class=\"feature-tags\" style=\"display:block;height:15px;padding:3px 0 0 0;font-size:12px;overflow:hidden;\">";
      static const char* const kTags[] = {"包邮", "正品保障", "七天退换", "极速退款", "赠运费险", "公益宝贝"};
      for (int t = 0; t < rich_per_result; ++t) {
        rich += "<span class=\"icon icon-service-" + std::to_string(t) + "\" title=\"" + kTags[t % 6] +
                "\" data-tag=\"" + std::to_string(item.id % 97 + t) + "\">" + kTags[t % 6] + "</span>";
      }
      rich += "</div>\n";
    }
    const std::string url = item_url(catalog_, item.id);
    rows += templates_.render(
        "search_result",
        {{"index", std::to_string(i)},
         {"id", std::to_string(item.id)},
         {"tmall_class", shop.tmall ? " item-tmall" : ""},
         {"item_url", html_escape(url)},
         {"pic_url", html_escape(pic_url(item.id))},
         {"title_attr", html_escape(item.title)},
         {"title_html", highlight(item.title, keyword)},
         {"price", item.price},
         {"deal_count", std::to_string(item.deal_count)},
         {"badge", shop.tmall ? "<span class=\"icon-service-tianmao\" title=\"尚天猫，就购了\">天猫</span>" : ""},
         {"review_count", std::to_string(item.review_count)},
         {"location", html_escape(shop.location)},
         {"extra_links", extra},
         {"shop_url", html_escape(shop_url(shop))},
         {"user_id", std::to_string(shop.user_id)},
         {"shop_name", html_escape(shop.name)},
         {"ww_url", html_escape(ww_url(shop))},
         {"rich", rich}});
  }
  if (rows.empty()) {
    rows = "    <div class=\"m-noresult\" style=\"display:block;height:200px;\">没有找到与“" +
           html_escape(keyword) + "”相关的宝贝</div>\n";
  }

  std::string mini;
  if (offset > 0) mini += "<a class=\"J_Ajax prev\" href=\"" + prev_href + "\" title=\"上一页\">&lt;</a>\n    ";
  if (has_next) mini += "<a class=\"J_Ajax next\" href=\"" + next_href + "\" title=\"下一页\">&gt;</a>";

  std::string pager;
  pager += offset > 0 ? "    <a class=\"J_Ajax prev\" href=\"" + prev_href + "\" title=\"上一页\">上一页</a>\n"
                      : "    <span class=\"prev-disabled\">上一页</span>\n";
  // The pager shows up to seven numbers, starting three before the current page; page 5 of 20
  // lists 2 to 8. Near the end, the list is cut at page_total.
  const int first = std::max(1, page_no - 3);
  const int last = std::min(page_total, first + 6);
  for (int p = first; p <= last; ++p) {
    if (p == page_no) {
      pager += "    <span class=\"current\">" + std::to_string(p) + "</span>\n";
    } else {
      pager += "    <a class=\"J_Ajax num\" href=\"" + html_escape(page_link(keyword, (p - 1) * kPageSize)) +
               "\">" + std::to_string(p) + "</a>\n";
    }
  }
  pager += has_next ? "    <a class=\"J_Ajax next\" href=\"" + next_href + "\" title=\"下一页\">下一页</a>\n"
                    : "    <span class=\"next-disabled\">下一页</span>\n";

  // Inert result data in the page's script, as real result pages carry it: as much as brings
  // the page to its size.
  const std::string head = "{\"pageSize\":44,\"totalCount\":" + std::to_string(total) + ",\"auctions\":";
  auto entry = [&](int n) {
    // Entries cycle over this page's results, n % (end - offset) picking the item, while seq keeps
    // growing. The early return below ensures there is at least one result to cycle over.
    const Item& item = *catalog_.find_item(results[static_cast<std::size_t>(offset + n % (end - offset))]);
    return "{\"nid\":\"" + std::to_string(item.id) + "\",\"raw_title\":\"" + js_escape(item.title) +
           "\",\"view_price\":\"" + item.price + "\",\"nick\":\"" + js_escape(catalog_.shop_of(item).nick) +
           "\",\"item_loc\":\"" + js_escape(catalog_.shop_of(item).location) + "\",\"view_sales\":\"" +
           std::to_string(item.deal_count) + "人付款\",\"comment_count\":\"" +
           std::to_string(item.review_count) + "\",\"pic_url\":\"//img.taobao.com/bao/uploaded/i" +
           std::to_string(item.id % 4 + 1) + "/" + std::to_string(item.id) + ".jpg\",\"seq\":" +
           std::to_string(offset + n) + "}";
  };
  TemplateVars vars = {{"keyword", html_escape(keyword)},
                       {"keyword_js", js_escape(keyword)},
                       {"keyword_url", html_escape(percent_encode(keyword))},
                       {"offset", std::to_string(offset)},
                       {"page_no", std::to_string(page_no)},
                       {"page_total", std::to_string(page_total)},
                       {"mini_pager", mini},
                       {"results", rows},
                       {"pager", pager},
                       {"page_data", head + "[]}"}};
  // When no padding is wanted, or the page has no results for entry to draw on, the page is
  // rendered as it is.
  if (pad_to_bytes == 0 || end <= offset) return common("search", std::move(vars));
  const std::string bare_data = vars["page_data"];
  return common_filled_last("search", std::move(vars), "page_data", bare_data, [&](std::size_t bare) {
    // bare already holds head plus '[]}', so head.size() + 3 is added back to get the data's size.
    // For example, a target of 475000, a bare page of 100000 and a 60-byte head give room =
    // 375063.
    const std::size_t room = pad_to_bytes > bare ? pad_to_bytes - bare + head.size() + 3 : 0;
    return script_data(head, room, entry);
  });
}

std::string Site::render_item(const Item& item) const {
  if (page_size_ == PageSize::small) return render_item(item, 0, 0);
  // Small item pages differ in their elements only by the kind of shop and the number of the
  // shop's other items shown: their count is worked out once for each such kind.
  const int others = static_cast<int>(std::min<std::size_t>(6, catalog_.shop_items(item.shop).size() - 1));
  // The key is 8 for a tmall shop plus 0 to 6 others, which gives fourteen possible keys.
  const int kind = (catalog_.shop_of(item).tmall ? 8 : 0) + others;
  // try_emplace inserts the 0 only for a new key; that is when the small page is rendered and
  // counted, once per key.
  auto [at, fresh] = plain_item_elements_.try_emplace(kind, 0L);
  if (fresh) at->second = count_elements(render_item(item, 0, 0));
  // The shortfall to kItemPageElements becomes bulk elements, never below 0.
  return render_item(item, std::max(0L, kItemPageElements - at->second), kItemPageBytes);
}

std::string Site::render_item(const Item& item, int bulk_elements, std::size_t pad_to_bytes) const {
  const Shop& shop = catalog_.shop_of(item);
  const std::string id = std::to_string(item.id);

  std::string favorite;
  // The link's data-sim-click value differs by shop. Tmall shops get J_TmallLoginOverlay; other
  // shops get J_LoginDialog or J_FavDialog, as favourite_needs_login_ says.
  if (shop.tmall) {
    favorite = "<a class=\"fav-btn\" href=\"http://favorite.taobao.com/popup/add_collection.htm?id=" + id +
               "&amp;itemtype=1&amp;scjjc=2\" target=\"_blank\" data-sim-click=\"show:J_TmallLoginOverlay\">"
               "<span>收藏商品</span></a>";
  } else {
    favorite = std::string("<a id=\"J_AddFavorite\" class=\"J_AddFavorite tb-fav\" href=\"#\" data-sim-click=\"") +
               (favourite_needs_login_ ? "show:J_LoginDialog" : "show:J_FavDialog") +
               "\" title=\"收藏宝贝\"><span>收藏宝贝</span></a>";
  }

  // A real page's bulk: a category menu of a few hundred links, the rest in the description
  // blocks' detail tables; both hidden, as they are until the shopper asks for them.
  constexpr int kBlocks = 12;
  constexpr int kMenuElements = 600;
  // Bulk beyond the 600-element menu goes into detail rows of 3 elements, spread over 12 blocks.
  // For example, 4000 bulk elements give (4000 - 600) / 12 / 3 = 94 rows per block.
  const int detail_rows = std::max(0, bulk_elements - kMenuElements) / kBlocks / 3;  // tr, th, td
  // A block with rows costs its div and table plus 3 per row, and the menu takes what is left.
  // With 94 rows, that is 12 * (2 + 282) = 3408, leaving 592 for the menu.
  int menu_elements = bulk_elements - (detail_rows > 0 ? kBlocks * (2 + 3 * detail_rows) : 0);
  static const char* const kSpecs[] = {"品牌", "面料", "成分含量", "适用季节", "尺码", "颜色分类", "货号", "风格"};
  std::string description;
  for (int n = 1; n <= kBlocks; ++n) {
    std::string detail;
    if (detail_rows > 0) {
      detail = "<div class=\"desc-detail\" style=\"display:none;\"><table class=\"spec\">";
      for (int r = 0; r < detail_rows; ++r) {
        detail += "<tr><th class=\"spec-name\">" + std::string(kSpecs[r % 8]) + "</th><td class=\"spec-value\">" +
                  html_escape(shop.name) + " " + id + "-" + std::to_string(n) + "-" + std::to_string(r) + "</td></tr>";
      }
      detail += "</table></div>";
    }
    description += "    <div class=\"desc-block\" style=\"display:block;height:520px;margin:0 0 16px 0;"
                   "background-color:#f2ece6;\"><img src=\"http://img.taobao.com/desc/" + id + "_" +
                   std::to_string(n) + ".jpg\" style=\"width:750px;height:480px;\"><p>" +
                   html_escape(item.title) + " 细节图 " + std::to_string(n) + "</p>" + detail + "</div>\n";
  }
  std::string menus;
  if (menu_elements > 1) {
    static const char* const kCats[] = {"女装", "男装", "内衣", "鞋靴", "箱包", "童装", "家居", "数码", "美妆", "食品"};
    static const char* const kSubs[] = {"连衣裙", "T恤", "衬衫", "毛衣", "外套", "半身裙", "裤子", "针织衫", "卫衣", "风衣"};
    menus = "<div id=\"J_SiteMenu\" class=\"site-menu\" style=\"display:none;\">";
    // The menu's wrapper div counts as one element.
    --menu_elements;
    // A category is added while 3 elements remain for its div, h5 and ul. It then takes up to 20
    // links, at 2 elements each, while the count lasts.
    for (int c = 0; menu_elements >= 3; ++c) {
      // A category: div, heading and list, then its links (li and a each).
      menus += "<div class=\"menu-cat\" data-cat=\"" + std::to_string(c) + "\"><h5>" + kCats[c % 10] + "</h5><ul>";
      menu_elements -= 3;
      for (int k = 0; k < 20 && menu_elements >= 2; ++k, menu_elements -= 2) {
        menus += "<li><a href=\"http://list.taobao.com/itemlist/market.htm?cat=" + std::to_string(16 + c) +
                 "&amp;sub=" + std::to_string(k) + "\" data-spm=\"d" + std::to_string(c * 20 + k) + "\">" +
                 kSubs[k % 10] + "</a></li>";
      }
      menus += "</ul></div>";
    }
    menus += "</div>";
  }
  std::string reviews;
  for (int n = 0; n < 20; ++n) {
    reviews += "    <div class=\"review-item\" style=\"display:block;padding:8px 0;\"><p>" +
               kReviewTexts[static_cast<std::size_t>(n) % kReviewTexts.size()] +
               "</p><span class=\"review-meta\" style=\"font-size:12px;color:#999999;\">买家：" +
               kBuyers[static_cast<std::size_t>(n) % kBuyers.size()] + "</span></div>\n";
  }
  std::string deals;
  for (int n = 0; n < 15; ++n) {
    deals += "    <div class=\"deal-row\" style=\"display:block;height:30px;font-size:12px;\">买家 " +
             kBuyers[static_cast<std::size_t>(n + 2) % kBuyers.size()] + " 拍下价格 ￥" + item.price +
             " 数量 1 成交</div>\n";
  }
  std::string others;
  int shown = 0;
  // Up to six other items of the same shop, skipping the item itself.
  for (const Item* other : catalog_.shop_items(item.shop)) {
    if (other->id == item.id) continue;
    if (++shown > 6) break;
    others += templates_.render("item_other", {{"item_url", html_escape(item_url(catalog_, other->id))},
                                               {"title_attr", html_escape(other->title)},
                                               {"title_html", html_escape(other->title)},
                                               {"pic_url", html_escape(pic_url(other->id))},
                                               {"price", other->price}});
  }
  if (others.empty()) others = "    <p>本店暂无其他宝贝</p>\n";

  // Style rules go in only on real-size pages. item_data starts empty; it is the hole that is
  // filled last.
  TemplateVars vars = {
      {"page_title", html_escape(item.title) + (shop.tmall ? "-tmall.com天猫" : "-淘宝网")},
       {"style_rules", pad_to_bytes > 0 ? style_rules() : ""},
       {"menus", menus},
       {"item_data", ""},
       {"id", id},
       {"user_id", std::to_string(shop.user_id)},
       {"shop_name_js", js_escape(shop.name)},
       {"header_color", shop.tmall ? "#c40000" : "#ff7300"},
       {"shop_url", html_escape(shop_url(shop))},
       {"shop_name", html_escape(shop.name)},
       {"ww_url", html_escape(ww_url(shop))},
       {"pic_url", html_escape(pic_url(item.id))},
       {"title_attr", html_escape(item.title)},
       {"title_html", html_escape(item.title)},
       {"price", item.price},
       {"review_count", std::to_string(item.review_count)},
       {"deal_count", std::to_string(item.deal_count)},
       {"location", html_escape(shop.location)},
       {"favorite_link", favorite},
       {"fav_count", std::to_string(item.review_count * 3 + 17)},
       {"description", description},
       {"reviews", reviews},
       {"deals", deals},
       {"other_items", others},
       {"frame_url", std::string("http://") + (shop.tmall ? kTmallItemHost : kTaobaoItemHost) +
                         "/frame/related.htm?id=" + id},
       {"dialogs", templates_.get(shop.tmall ? "item_dialogs_tmall" : "item_dialogs_taobao")}};
  if (pad_to_bytes == 0) return common("item", std::move(vars));
  // Inert data for the page's own scripts (its picture and option lists): as much as brings
  // the page to its size.
  const std::string open = "<script type=\"text/javascript\">var g_item_data = ";
  const std::string close = ";</script>";
  const std::string head = "{\"itemId\":\"" + id + "\",\"skus\":";
  const std::string bare_data = vars["item_data"];
  return common_filled_last("item", std::move(vars), "item_data", bare_data, [&](std::size_t bare) {
    // Works as on the result page, except that the script tags wrap the data, so their length is
    // also taken off the room.
    const std::size_t room = pad_to_bytes > bare + open.size() + close.size() ? pad_to_bytes - bare - open.size() - close.size() : 0;
    return open + script_data(head, room, [&](int n) {
      return "{\"skuId\":\"" + id + std::to_string(1000 + n) + "\",\"price\":\"" + item.price + "\",\"stock\":" +
             std::to_string((n * 7 + 3) % 200) + ",\"pic\":\"//img.taobao.com/sku/" + id + "_" + std::to_string(n % 12) +
             ".jpg\",\"names\":\"" + js_escape(kSkuNames[n % kSkuNames.size()]) + "\"}";
    }) + close;
  });
}

std::string Site::render_frame(const std::string& host, const std::string& path) const {
  std::string text = "淘宝网";
  std::string links;
  // The member frame carries login and register links that target the top window.
  if (path == "/frame/member.htm") {
    text = "Hi! 你好，欢迎来淘宝";
    links = "<a href=\"http://login.taobao.com/member/login.jhtml\" target=\"_top\">登录</a> "
            "<a href=\"http://reg.taobao.com/member/new_register.jhtml\" target=\"_top\">注册</a>";
  } else {
    text = host == kSearchHost ? "掌柜热卖" : "看了又看";
    // A few filler items: links inside a frame are not in the top document's collections.
    int n = 0;
    // The filler is the first three items of the catalog's last shop, so the catalog must hold at
    // least one shop.
    for (const Item* item : catalog_.shop_items(catalog_.shops().size() - 1)) {
      if (n++ == 3) break;
      links += "<a href=\"" + html_escape(item_url(catalog_, item->id)) + "\" target=\"_blank\" title=\"" +
               html_escape(item->title) + "\">" + html_escape(item->title) + "</a>\n";
    }
  }
  // The frame's title stays fixed whatever text is shown.
  return templates_.render("frame", {{"title", "淘宝网"}, {"text", text}, {"links", links}});
}

std::string Site::render_favorite(const std::string& path) const {
  // Any favourite path under /popup/ gets the added-to-favourites wording; every other path gets
  // the favourites page.
  if (path.starts_with("/popup/")) {
    return common("favorite", {{"title", "收藏成功 - 淘宝网"},
                               {"heading", "成功加入收藏夹"},
                               {"text", "您可以在“我的淘宝 - 收藏夹”中查看收藏的宝贝。"}});
  }
  return common("favorite", {{"title", "我的收藏夹 - 淘宝网"},
                             {"heading", "我的收藏夹"},
                             {"text", "这里是您收藏的宝贝和店铺。"}});
}

std::string Site::render_not_found(const std::string& address, bool item_host) const {
  // The item host gets the missing-item wording; the address is escaped before it goes into the
  // page.
  return common("not_found",
                {{"title", item_host ? "宝贝不存在 - 淘宝网" : "页面不存在 - 淘宝网"},
                 {"message", item_host ? "很抱歉，您查看的宝贝不存在，可能已下架或者被转移。"
                                       : "很抱歉，您要访问的页面不存在！"},
                 {"address", html_escape(address)}});
}

}  // namespace sim
