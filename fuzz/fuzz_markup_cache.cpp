// Fuzz target: the markup a page keeps. A page (the input's own bytes, or one of the site's
// pages, whose large parts keep their markup) goes through a run of changes read
// from the input: attributes set and removed, markup set inside an element or pasted, children
// removed, elements moved, clicks and scrolls. Between changes the outer HTML of elements is
// read, filling their caches; after each change every element's outer HTML, as UTF-8 and as
// GBK, must be what a serialization made afresh gives.
#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/element.h"
#include "platform/web/serializer.h"
#include "platform/web/text_range.h"
#include "sim/catalog.h"
#include "sim/site.h"

namespace {

constexpr std::size_t kMostChanges = 24;

// The site's pages, made once: a small result page and a small item page, whose large parts
// keep their markup too, and an item page of real size (slow to check: picked less often).
const std::array<std::string, 3>& site_pages() {
  static const std::array<std::string, 3> pages = [] {
    sim::Site site;
    const std::string item = sim::item_url(site.catalog(), sim::default_item_id());
    web::PageRequest request;
    std::array<std::string, 3> out;
    request.url = item;
    out[2] = site.load(request).body;
    site.set_page_size(sim::PageSize::small);
    out[1] = site.load(request).body;
    request.url = sim::search_url(sim::default_keyword());
    out[0] = site.load(request).body;
    return out;
  }();
  return pages;
}

constexpr std::array<std::string_view, 6> kNames = {"id", "class", "href", "value", "style",
                                                    "data-x"};
constexpr std::array<std::string_view, 6> kValues = {
    "", "q", "http://item.taobao.com/item.htm?id=7", "a&b\"c<d>", "纯棉连衣裙", "display:none"};
constexpr std::array<std::string_view, 7> kMarkup = {
    "",
    "<b>x</b>",
    "<div id=\"pasted\"><a href=\"#\">粘贴</a></div>",
    "text &amp; more",
    "<table><tr><td>1</td></tr></table>",
    "<input value=3><p>unclosed",
    "<script>var a = \"</b>\";</script><!-- c -->"};

web::Element* pick(const web::Document& document, unsigned char which) {
  const auto& order = document.element_order();
  if (order.empty()) return nullptr;
  // Spread the choice over the whole page, not only its first 256 elements.
  return order[(static_cast<std::size_t>(which) * order.size()) / 256];
}

// Reads the outer HTML of every k-th element, filling caches at many levels at once.
void read_some(const web::Document& document, unsigned char stride) {
  const auto& order = document.element_order();
  const std::size_t step = 1 + stride % 16;
  for (std::size_t i = 0; i < order.size(); i += step) {
    if (stride & 0x80) {
      (void)order[i]->outerHTML();
    } else {
      (void)order[i]->outerHTML_utf8();
    }
  }
}

void expect_fresh(const web::Document& document) {
  for (const web::Element* element : document.element_order()) {
    std::string fresh;
    web::serialize_outer(*element, fresh);
    fuzz::check(element->outerHTML_utf8() == fresh,
                "kept outer HTML of <" + element->local_name() + "> is what a fresh one gives");
    fuzz::check(element->outerHTML() == text::utf8_to_gbk(fresh),
                "kept GBK outer HTML of <" + element->local_name() + "> is what a fresh one gives");
  }
}

void change(web::Document& document, unsigned char op, unsigned char which, unsigned char arg) {
  web::Element* element = pick(document, which);
  if (!element) return;
  switch (op % 9) {
    case 0:
      element->setAttribute_utf8(kNames[arg % kNames.size()], kValues[(arg / 8) % kValues.size()]);
      break;
    case 1:
      element->removeAttribute_utf8(kNames[arg % kNames.size()]);
      break;
    case 2:
      element->setInnerHTML_utf8(kMarkup[arg % kMarkup.size()]);
      break;
    case 3:
      element->remove_children();
      break;
    case 4: {
      auto range = document.body() ? document.body()->createTextRange() : nullptr;
      if (!range) break;
      range->collapse(arg & 1);
      range->pasteHTML_utf8(kMarkup[arg % kMarkup.size()]);
      break;
    }
    case 5: {
      // Moves the element under another one that is not inside it.
      web::Element* target = pick(document, arg);
      if (!target || target == element || !element->parentElement()) break;
      for (const web::Element* up = target; up; up = up->parentElement().get()) {
        if (up == element) return;
      }
      for (const auto& child : element->parentElement()->child_nodes()) {
        if (child.get() == element) {
          target->append_child(child);
          break;
        }
      }
      break;
    }
    case 6:
      element->click();
      break;
    case 7:
      document.parentWindow().scrollTo(0, arg * 40);
      break;
    case 8:
      element->setAttribute_utf8("value", element->getAttribute_utf8("value").value_or(""));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::string_view bytes = fuzz::bytes_of(data, size);
  // The first byte picks the page: one of the site's, or the bytes after the changes; the
  // second says how many changes of four bytes follow.
  const unsigned char source = static_cast<unsigned char>(bytes[0]);
  const std::size_t count = static_cast<unsigned char>(bytes[1]) % (kMostChanges + 1);
  bytes.remove_prefix(2);
  const std::size_t change_bytes = std::min(bytes.size() / 4, count) * 4;
  const std::string_view changes = bytes.substr(0, change_bytes);
  std::string page;
  if (source % 4 < 2 || (source % 4 == 2 && source >= 0xF0)) {
    page = site_pages()[source % 4];
  } else if (source % 4 == 2) {
    page = site_pages()[source % 2];
  } else {
    page = std::string(bytes.substr(change_bytes));
  }
  const auto document = web::Document::parse(page, "http://item.taobao.com/item.htm?id=1");
  document->parentWindow().set_viewport(1366, 700);
  read_some(*document, 0);
  for (std::size_t i = 0; i + 4 <= changes.size(); i += 4) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(changes[i + k]); };
    try {
      change(*document, at(0), at(1), at(2));
    } catch (const std::exception&) {
      // A change the page refuses (markup a frameset cannot take, say) changes nothing to check.
    }
    read_some(*document, at(3));
    if (at(3) & 0x40 || i + 4 == changes.size()) expect_fresh(*document);
  }
  if (changes.empty()) expect_fresh(*document);
  return 0;
}
