// The simulated shopping site: answers every address the browser control loads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/page_source.h"
#include "sim/catalog.h"
#include "sim/site_templates.h"

namespace sim {

// Hosts of the site. The item signs the program looks for are the two item hosts followed by
// "/item.htm".
inline constexpr const char* kHomeHost = "www.taobao.com";
inline constexpr const char* kSearchHost = "s.taobao.com";
inline constexpr const char* kTaobaoItemHost = "item.taobao.com";
inline constexpr const char* kTmallItemHost = "detail.tmall.com";
inline constexpr const char* kFavoriteHost = "favorite.taobao.com";

std::string home_url();  // "http://www.taobao.com/"
// A search address as the home page's form submits it; page > 0 adds the "&s=" offset.
std::string search_url(std::string_view keyword, int page = 0);
// The item's page on its service's item host (Tmall shops' items on the Tmall host).
std::string item_url(const Catalog& catalog, ItemId id);

// Faults a scenario can put on the addresses that match a pattern.
enum class Fault {
  slow,         // extra latency, on top of the control's own
  fail,         // the load fails: the control keeps its old document
  short_body,   // a page too short for the page gate (same title)
  wrong_title,  // a title without the site's name (same body)
  not_html,     // a response that is no HTML document
};

// The fault's name as scenarios write it: "slow", "fail", "short_body"...
const char* fault_name(Fault fault);

struct FaultRule {
  // Compared with the whole address, ignoring ASCII case; '*' stands for any run of characters.
  std::string pattern;
  Fault fault = Fault::fail;
  std::uint32_t extra_latency_ms = 0;  // for Fault::slow
  int times = -1;                      // matching loads it affects; -1 for every one
  std::string content_type = "application/octet-stream";  // for Fault::not_html
};

// One answered load, for tests and the run report.
struct ServedPage {
  std::uint64_t at_ms = 0;  // virtual time of the request
  std::string url;
  // "home", "search", "item", "frame", "favorite", "not_found", "no_site", "saved", "image",
  // "blank"
  std::string kind;
  bool ok = true;
  std::string faults{};  // the faults applied, blank-separated ("slow fail"), empty for none
  std::string content_type{};  // of the response ("text/html" for a page)
  bool frame = false;        // asked for as a frame's document
  // Dropped by the browser before its document completed (a newer navigation replaced it).
  bool replaced = false;
  // Why the browser left a frame empty without asking ("frames itself", "nested too deep",
  // "too many frames"): then nothing was served (kind "not_loaded"); empty for an answered load.
  std::string not_loaded{};
  std::uint64_t answer_id = 0;  // the mark the browser hands back
  // Virtual time the browser received its document; none while it is on its way (or when it
  // never comes: stalled, failed, replaced first).
  std::optional<std::uint64_t> arrived_ms{};
};

struct OutsideOpen {
  std::uint64_t at_ms = 0;
  std::string url;
};

// How big the search-result and item pages are: the size of real ones (the default: a result
// page of 44 results about 475 KB with about 4,900 elements, an item page about 480 KB with
// about 8,000), or small, for tests that do not care about size. The bulk of a real page
// (feature badges in each result's fixed box, which shows their first line, hidden menus and
// detail tables, style rules, inert script data) moves nothing that is shown: both sizes lay
// out alike.
enum class PageSize { real, small };

class Site : public web::PageSource {
 public:
  explicit Site(Catalog catalog = default_catalog(),
                SiteTemplates templates = SiteTemplates::from_resources());

  web::PageResponse load(const web::PageRequest& request) override;
  void opened_outside(const std::string& url) override;
  void frame_not_loaded(const web::PageRequest& request, web::FrameSkip why) override;
  void load_replaced(std::uint64_t answer_id) override;
  void load_arrived(std::uint64_t answer_id) override;

  // The Taobao favourite click shows the login dialog instead of the favourite dialog, as for
  // a shopper who is not logged in (Tmall's always shows its login overlay).
  void set_favourite_needs_login(bool on) { favourite_needs_login_ = on; }

  void set_page_size(PageSize size) { page_size_ = size; }
  PageSize page_size() const { return page_size_; }
  // The same, as a scenario's switch: real-size pages or small ones.
  void set_real_size_pages(bool on) { page_size_ = on ? PageSize::real : PageSize::small; }
  // Saved pages alone: an address that no saved page matches is not found.
  void set_saved_only(bool on) { saved_only_ = on; }

  void add_fault(FaultRule rule);
  void clear_faults() { faults_.clear(); }

  // Saved pages are served as they are, ahead of generated ones. The folder holds a map file
  // "pages.map": one "ADDRESS FILE [CONTENT-TYPE]" per line (file relative to the folder,
  // ADDRESS may hold '*'), blank lines and lines starting with '#' skipped; the first line
  // whose address matches serves. Files that are not UTF-8 are read as GBK, as pages saved from
  // the original site are. Throws std::runtime_error for a missing map, a line without a file
  // or a file that cannot be read, naming the map, the line and the word. Returns warnings
  // ("MAP:LINE: ..."): a catch-all '*' line before other lines, which it hides; a line that
  // serves a page whose frames it serves too.
  std::vector<std::string> load_saved_pages(const std::string& folder);
  void add_saved_page(std::string address, std::string body, std::string content_type = "text/html");

  const std::vector<ServedPage>& served() const { return served_; }
  const std::vector<OutsideOpen>& outside_opens() const { return outside_; }
  void clear_records() { served_.clear(); outside_.clear(); }

  const Catalog& catalog() const { return catalog_; }
  const SiteTemplates& templates() const { return templates_; }

  // The result page of a search starting at result `offset`, of the site's page size.
  std::string render_search_page(std::string_view keyword, int offset) const;

 private:
  struct Saved {
    std::string pattern;  // lower-cased
    std::string body;
    std::string content_type;
  };
  struct Page {
    std::string kind;
    web::PageResponse response;
  };
  // The record of the load answered with this mark; null for none.
  ServedPage* answered(std::uint64_t answer_id);
  Page generate(const std::string& address) const;
  std::string render_home() const;
  // rich_per_result extra badge elements in each result, and inert script data up to
  // pad_to_bytes in all.
  std::string render_search_page(std::string_view keyword, int offset, int rich_per_result,
                                 std::size_t pad_to_bytes) const;
  int rich_per_result() const;
  std::string render_item(const Item& item) const;
  std::string render_item(const Item& item, int bulk_elements, std::size_t pad_to_bytes) const;
  std::string render_frame(const std::string& host, const std::string& path) const;
  std::string render_favorite(const std::string& path) const;
  std::string render_not_found(const std::string& address, bool item_host) const;
  std::string common(std::string_view name, TemplateVars vars) const;
  // common(name, vars) with the hole `last` holding what `fill` gives for the size the page has
  // with `bare` in that hole (for padding a page to a size): rendered once, not twice.
  std::string common_filled_last(std::string_view name, TemplateVars vars, const std::string& last,
                                 const std::string& bare,
                                 const std::function<std::string(std::size_t)>& fill) const;
  void apply_faults(const std::string& address, Page& page, std::string& applied);
  // Warnings for the saved pages from `first` on (read from `map`: line number and file each)
  // that have a frame whose address the same map line answers, each saying what the browser does.
  std::vector<std::string> self_framing_warnings(
      const std::string& map, std::size_t first, const std::vector<std::pair<int, std::string>>& lines) const;

  Catalog catalog_;
  SiteTemplates templates_;
  bool favourite_needs_login_ = false;
  PageSize page_size_ = PageSize::real;
  bool saved_only_ = false;
  mutable int rich_per_result_ = -1;  // worked out on first use
  mutable std::map<int, long> plain_item_elements_;  // by kind of item page
  std::vector<FaultRule> faults_;
  std::vector<Saved> saved_;
  std::vector<ServedPage> served_;
  std::uint64_t last_answer_id_ = 0;
  std::vector<OutsideOpen> outside_;
};

// The first result page of the default search on a site of real-size pages (about 475 KB,
// about 4,900 elements, 44 results): the workload the parser, scan and layout are measured on.
std::string reference_search_page();

// Start tags in a page whose scripts and styles hold no '<': one per element.
long count_elements(std::string_view html);

// True when `address` matches `pattern` ('*' for any run of characters), ignoring ASCII case.
bool address_matches(std::string_view pattern, std::string_view address);

}  // namespace sim
