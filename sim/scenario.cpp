// Reading scenario files: JSON with every key checked, errors naming the file, line and key.
#include "sim/scenario.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "sim/default_scenario.h"

namespace sim {
namespace {

using nlohmann::json;

// The longest time a scenario names: the time limit, an action's moment, a think time.
constexpr std::uint64_t kLongestMs = 7ull * 24 * 3600 * 1000;

// The path of an object's key: "desktop.seed"; a key that holds a character of a path's own
// ('.', '[', ']', '"', '#', '\\') or is empty stands quoted in brackets, so that no two values
// share a path ("desktop.seed" given as one key is ["desktop.seed"]).
std::string key_path(const std::string& path, const std::string& key) {
  // A key such as "a.b" would otherwise give the path "x.a.b", the same path as key "b" inside key
  // "a". Quoting the key's JSON text keeps the two apart. Because '#' is quoted too, no real key's
  // path can end in the "#key" suffix that the index adds. An empty key becomes [""].
  if (key.empty() || key.find_first_of(".[]\"#\\") != std::string::npos)
    return path + "[" + json(key).dump() + "]";
  // At the top, where the path is empty, a key is its own path: "desktop", then "desktop.seed".
  return path.empty() ? key : path + "." + key;
}

// Where each value of a (valid) JSON text starts, by its path ("actions[2].control").
class PositionIndex {
 public:
  // The text must already have parsed as valid JSON, because the scan checks no syntax. It
  // recurses once per level of nesting, which parse_scenario has already limited to 32.
  explicit PositionIndex(std::string_view text) : text_(text) {
    skip_space();
    value("");
  }
  std::pair<int, int> line_column(const std::string& path) const {
    auto it = offsets_.find(path);
    const std::size_t offset = it == offsets_.end() ? 0 : it->second;
    return line_column_of(text_, offset);
  }
  // The path of the first key that an object holds twice (the JSON parser keeps the last), or
  // empty.
  const std::string& key_given_twice() const { return twice_; }
  // Columns count characters, not bytes. A UTF-8 continuation byte (10xxxxxx) does not advance the
  // column, so a two-byte "é" moves it by one, and a tab counts as one column. An offset past the
  // end stops at the text's end.
  static std::pair<int, int> line_column_of(std::string_view text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ++column;
      }
    }
    return {line, column};
  }

 private:
  void skip_space() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // A string as the JSON parser reads it, escapes decoded ("\u8d27" as a tool writes a key),
  // so that the path of a value agrees with the parser's.
  std::string string_token() {
    // pos_ stands on the opening quote. A backslash skips the byte after it, so an escaped quote
    // does not end the token, and the ++pos_ below steps past the closing quote.
    const std::size_t start = pos_++;  // opening quote
    while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
    ++pos_;
    const std::string_view token = text_.substr(start, pos_ - start);
    // Without a backslash, the bytes between the quotes are already the key. With one, the quoted
    // token goes to the JSON parser to be decoded, which cannot fail because the whole text has
    // parsed.
    if (token.find('\\') == std::string_view::npos)
      return std::string(token.substr(1, token.size() - 2));
    return json::parse(token).get<std::string>();  // the whole text parsed already
  }
  void value(const std::string& path) {
    // Each value is recorded at its first byte. insert_or_assign lets the value of a repeated key
    // replace the earlier value's place, in step with the parser, which keeps the last.
    offsets_.insert_or_assign(path, pos_);
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      skip_space();
      while (pos_ < text_.size() && text_[pos_] != '}') {
        // key_at is the key's opening quote: fail_key points there, while the value's place is
        // where the value itself starts.
        const std::size_t key_at = pos_;
        const std::string key = string_token();
        const std::string child = key_path(path, key);
        // The parser keeps an object's last key of a name: so does the index.
        if (!offsets_.insert_or_assign(child + "#key", key_at).second && twice_.empty())
          twice_ = child;
        skip_space();
        // In valid JSON only whitespace stands between a key and its colon, so one step passes the
        // colon.
        ++pos_;  // ':'
        skip_space();
        value(child);
        skip_space();
        // In valid JSON the next byte is either a comma or the closing bracket, so the loop
        // condition ends the object.
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        skip_space();
      }
      // Steps past the closing '}'; the ++pos_ after the array loop does the same for ']'.
      ++pos_;
    } else if (c == '[') {
      ++pos_;
      skip_space();
      // Elements are named by their index from 0, in the same form Reader::element builds, so
      // "actions[2]" names the third action in both.
      for (int i = 0; pos_ < text_.size() && text_[pos_] != ']'; ++i) {
        value(path + "[" + std::to_string(i) + "]");
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        skip_space();
      }
      ++pos_;
    } else if (c == '"') {
      string_token();
    } else {
      while (pos_ < text_.size() && !std::strchr(",]} \t\r\n", text_[pos_])) ++pos_;
    }
  }

  // Only a view is held: the text must outlive the index, as it does inside parse_scenario, where
  // the Reader lives only for the call.
  std::string_view text_;
  std::size_t pos_ = 0;
  // Holds both value paths and key paths with the "#key" suffix, each mapped to a byte offset in
  // text_.
  std::map<std::string, std::size_t> offsets_;
  // Only the first repeat is kept, so the message names the earliest repeated key in the text.
  std::string twice_;  // the first key an object holds twice
};

// Reads one JSON object after another, checking keys and types, and throws with the place.
class Reader {
 public:
  // The index is built once, from the whole text, at construction; every later message looks its
  // place up there.
  Reader(std::string_view text, std::string file) : index_(text), file_(std::move(file)) {}

  // Every check below reports through here or through fail_key. The read therefore stops at the
  // first bad value and throws one ScenarioError carrying its place.
  [[noreturn]] void fail(const std::string& path, const std::string& message) const {
    throw ScenarioError(place(path) + ": " + message);
  }
  // "my.json:12:7: actions[2].control": where a value stands, for a message.
  std::string place(const std::string& path) const {
    const auto [line, column] = index_.line_column(path);
    return file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
           (path.empty() ? std::string("(top)") : path);
  }
  // Runs before any value is read, so a repeated key is reported even when its last value would be
  // valid.
  void no_key_twice() const {
    const std::string& path = index_.key_given_twice();
    if (!path.empty()) fail_key(path, "given twice in its object (only the last would count)");
  }
  // Unlike fail, this places the message at the key's name (its "#key" entry) rather than at its
  // value, which is what an unknown or repeated key needs.
  [[noreturn]] void fail_key(const std::string& path, const std::string& message) const {
    const auto [line, column] = index_.line_column(path + "#key");
    throw ScenarioError(file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                        path + ": " + message);
  }

  static std::string child(const std::string& path, const std::string& key) {
    return key_path(path, key);
  }
  // Must keep the same "[i]" form as PositionIndex, or the lookup of an element's place would miss
  // and fall back to 1:1.
  static std::string element(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
  }

  // The object's keys must all be known.
  void object(const json& j, const std::string& path,
              std::initializer_list<const char*> keys) const {
    if (!j.is_object()) fail(path, "expected an object");
    // The known names become a set for lookup; the message lists them in the order given.
    const std::set<std::string> known(keys.begin(), keys.end());
    for (const auto& [key, value] : j.items()) {
      if (!known.contains(key)) {
        std::string list;
        for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        // Only the first unknown key is reported, in the parsed object's order, which for
        // nlohmann::json's default object type is sorted by key.
        fail_key(child(path, key), "unknown key '" + key + "' (known keys: " + list + ")");
      }
    }
  }
  // Returns a pointer into j, or null when the key is absent. Optional keys are read through it,
  // so an absent key leaves the spec's default in place.
  const json* get(const json& j, const char* key) const {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  // A text of the scenario's own: a control character (but tab) would reach a terminal, a
  // report or a window title as it is.
  std::string string(const json& j, const std::string& path) const {
    // string is any_text plus the control check, so tab is the only control character it lets
    // through.
    std::string text = any_text(j, path);
    no_control_characters(text, path);
    return text;
  }
  // A text the user types, which may hold anything a keyboard gives (a line break in a memo).
  std::string any_text(const json& j, const std::string& path) const {
    if (!j.is_string()) fail(path, "expected a text");
    return j.get<std::string>();
  }
  // Only bytes below 0x20 are checked. For example, "ab\n" fails with "U+000A is its character 3".
  void no_control_characters(std::string_view text, const std::string& path) const {
    std::size_t character = 0;  // counted in characters, not bytes
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      // The count rises on each lead byte only, so the number reported is the 1-based position in
      // characters.
      if ((byte & 0xC0) != 0x80) ++character;
      if (byte < 0x20 && byte != '\t') {
        char code[8];
        std::snprintf(code, sizeof code, "U+%04X", byte);
        fail(path, "expected a text without control characters (" + std::string(code) +
                       " is its character " + std::to_string(character) + ")");
      }
    }
  }
  bool boolean(const json& j, const std::string& path) const {
    if (!j.is_boolean()) fail(path, "expected true or false");
    return j.get<bool>();
  }
  // Both bounds are inclusive: lo and hi are themselves accepted.
  std::int64_t integer(const json& j, const std::string& path, std::int64_t lo,
                       std::int64_t hi) const {
    // A written fraction such as 2.0 fails here even though it is whole, because the parser keeps
    // it as a floating number.
    if (!j.is_number_integer()) fail(path, "expected a whole number");
    // A number past the signed range is read unsigned: it must not wrap round into the range.
    const bool beyond = j.is_number_unsigned() &&
                        j.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max();
    // For example, 9223372036854775808 is unsigned and beyond, so it fails instead of reading as a
    // negative number.
    const std::int64_t v = beyond ? 0 : j.get<std::int64_t>();
    if (beyond || v < lo || v > hi) {
      fail(path, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return v;
  }
  // A negative whole number is an integer but not unsigned, so it fails here, as a fraction does.
  std::uint64_t unsigned_integer(const json& j, const std::string& path) const {
    // A whole number past the largest is read as a fraction by the JSON parser.
    if (!j.is_number_unsigned())
      fail(path, "expected a whole number from 0 to 18446744073709551615");
    return j.get<std::uint64_t>();
  }
  // 90000 and "90s" both give 90000. A negative number, a fraction or a text such as "8d" leaves
  // ms empty and fails. kLongestMs is 604800000, which is itself allowed; one more is not.
  std::uint64_t duration(const json& j, const std::string& path) const {
    std::optional<std::uint64_t> ms;
    if (j.is_number_unsigned()) ms = j.get<std::uint64_t>();
    if (j.is_string()) ms = parse_duration_ms(j.get<std::string>());
    if (!ms || *ms > kLongestMs) {
      fail(path,
           "expected milliseconds or a time such as \"90s\", \"01:30\" or \"00:01:30.250\", "
           "at most 7 days");
    }
    return *ms;
  }
  // Returns j itself, so a caller can test the list and use it in one expression.
  const json& array(const json& j, const std::string& path) const {
    if (!j.is_array()) fail(path, "expected a list");
    return j;
  }
  // Calls read(element, its path) for each element of a list.
  template <typename Read>
  void each(const json& list, const std::string& path, Read&& read) const {
    // If the value is not a list, this fails before the first element. An empty list never calls
    // read.
    for (std::size_t i = 0; i < array(list, path).size(); ++i) read(list[i], element(path, i));
  }

 private:
  PositionIndex index_;
  std::string file_;
};

// The moment is written as text on one line, with no control characters, and read as local time.
text::DateTime parse_moment(const Reader& r, const json& j, const std::string& path) {
  const std::string s = r.string(j, path);
  text::DateTime t;
  char tail = 0;
  const auto days_in_month = [](int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Divisible by 4 makes a leap year unless also divisible by 100; divisible by 400 makes it a
    // leap year again.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
  };
  // sscanf returns 7 when any character follows the seconds, because tail takes it, so trailing
  // text fails, as do fewer than six fields. %4d caps the year at four digits, and the ranges that
  // follow also reject day 31 in a 30-day month.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &tail) != 6 ||
      t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.year, t.month) ||
      t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
      t.second > 59 || t.year < 1980 || t.year > 2099) {
    r.fail(path, "expected a local date and time \"yyyy-mm-dd hh:mm:ss\"");
  }
  return t;
}

// Every desktop key is optional; an absent one leaves DesktopSpec's value as it was.
void read_desktop(const Reader& r, const json& j, const std::string& path, DesktopSpec& d) {
  r.object(j, path, {"screen", "taskbar", "start", "seed"});
  if (const json* v = r.get(j, "screen")) {
    const std::string p = Reader::child(path, "screen");
    // The screen must be exactly two numbers: width 640–4096 and height 480–4096, both inclusive.
    if (!v->is_array() || v->size() != 2) r.fail(p, "expected [width, height]");
    d.screen_width = static_cast<int>(r.integer((*v)[0], Reader::element(p, 0), 640, 4096));
    d.screen_height = static_cast<int>(r.integer((*v)[1], Reader::element(p, 1), 480, 4096));
  }
  if (const json* v = r.get(j, "taskbar"))
    d.taskbar_height = static_cast<int>(r.integer(*v, Reader::child(path, "taskbar"), 0, 200));
  if (const json* v = r.get(j, "start"))
    d.start = parse_moment(r, *v, Reader::child(path, "start"));
  if (const json* v = r.get(j, "seed"))
    d.seed = r.unsigned_integer(*v, Reader::child(path, "seed"));
}

// Names map one to one onto Fault values. Any other name, including a different case such as
// "Slow", gives nothing, and read_faults reports it.
std::optional<Fault> fault_from_name(std::string_view name) {
  if (name == "slow") return Fault::slow;
  if (name == "fail") return Fault::fail;
  if (name == "short_body") return Fault::short_body;
  if (name == "wrong_title") return Fault::wrong_title;
  if (name == "not_html") return Fault::not_html;
  return std::nullopt;
}

// The parts are read in this fixed order, whatever their order in the file. Items can therefore
// check shops, and placements can check keywords and items.
void read_site(const Reader& r, const json& j, const std::string& path, SiteSpec& s) {
  r.object(j, path,
           {"shops", "items", "keywords", "place", "page_size", "saved_pages", "saved_only",
            "latency_ms", "favourite_needs_login"});
  if (const json* v = r.get(j, "shops")) {
    const std::string p = Reader::child(path, "shops");
    r.each(*v, p, [&](const json& o, const std::string& e) {
      r.object(o, e, {"name", "tmall", "location"});
      SiteSpec::ShopSpec shop;
      // r.fail never returns, so the o["name"] read below is reached only when the key is present.
      if (!r.get(o, "name")) r.fail(e, "a shop needs a \"name\"");
      shop.name = r.string(o["name"], Reader::child(e, "name"));
      if (const json* t = r.get(o, "tmall")) shop.tmall = r.boolean(*t, Reader::child(e, "tmall"));
      if (const json* t = r.get(o, "location"))
        shop.location = r.string(*t, Reader::child(e, "location"));
      s.shops.push_back(shop);
    });
  }
  if (const json* v = r.get(j, "items")) {
    const std::string p = Reader::child(path, "items");
    r.each(*v, p, [&](const json& o, const std::string& e) {
      r.object(o, e, {"shop", "title", "price", "reviews", "deals", "id"});
      SiteSpec::ItemSpec item;
      if (!r.get(o, "shop") || !r.get(o, "title"))
        r.fail(e, "an item needs a \"shop\" and a \"title\"");
      item.shop = r.string(o["shop"], Reader::child(e, "shop"));
      bool known = false;
      // An item's shop must match a shop name exactly, case included.
      for (const auto& shop : s.shops) known = known || shop.name == item.shop;
      if (!known) r.fail(Reader::child(e, "shop"), "no shop of that name in site.shops");
      item.title = r.string(o["title"], Reader::child(e, "title"));
      if (const json* t = r.get(o, "price")) item.price = r.string(*t, Reader::child(e, "price"));
      if (const json* t = r.get(o, "reviews"))
        item.reviews = static_cast<int>(r.integer(*t, Reader::child(e, "reviews"), 0, 100000000));
      if (const json* t = r.get(o, "deals"))
        item.deals = static_cast<int>(r.integer(*t, Reader::child(e, "deals"), 0, 100000000));
      if (const json* t = r.get(o, "id")) item.id = r.unsigned_integer(*t, Reader::child(e, "id"));
      // An id of 0 is never compared, so many items may share it, and the placement check below
      // likewise never matches 0.
      for (const auto& other : s.items) {
        if (item.id != 0 && other.id == item.id)
          r.fail(Reader::child(e, "id"), "an id that an item before it has");
      }
      s.items.push_back(item);
    });
  }
  if (const json* v = r.get(j, "keywords")) {
    const std::string p = Reader::child(path, "keywords");
    r.each(*v, p, [&](const json& o, const std::string& e) {
      r.object(o, e, {"text", "pages"});
      if (!r.get(o, "text")) r.fail(e, "a keyword needs a \"text\"");
      SiteSpec::KeywordSpec k;
      k.text = r.string(o["text"], Reader::child(e, "text"));
      if (const json* t = r.get(o, "pages"))
        k.pages = static_cast<int>(r.integer(*t, Reader::child(e, "pages"), 1, 100));
      s.keywords.push_back(k);
    });
  }
  if (const json* v = r.get(j, "place")) {
    const std::string p = Reader::child(path, "place");
    r.each(*v, p, [&](const json& o, const std::string& e) {
      r.object(o, e, {"keyword", "item", "page", "position"});
      if (!r.get(o, "keyword") || !r.get(o, "item"))
        r.fail(e, "a placement needs a \"keyword\" and an \"item\" (its id)");
      // Only the scenario's own keywords and items (by the id they are given) can be placed.
      CatalogPlacement pl;
      pl.keyword = r.string(o["keyword"], Reader::child(e, "keyword"));
      // The keyword found is kept, because its pages bound a placement's page.
      const auto keyword =
          std::find_if(s.keywords.begin(), s.keywords.end(),
                       [&](const SiteSpec::KeywordSpec& k) { return k.text == pl.keyword; });
      if (keyword == s.keywords.end())
        r.fail(Reader::child(e, "keyword"), "no keyword of that text in site.keywords");
      pl.item = r.unsigned_integer(o["item"], Reader::child(e, "item"));
      if (std::none_of(s.items.begin(), s.items.end(),
                       [&](const SiteSpec::ItemSpec& i) { return i.id != 0 && i.id == pl.item; })) {
        r.fail(Reader::child(e, "item"), "no item of that id in site.items");
      }
      if (const json* t = r.get(o, "page"))
        pl.page = static_cast<int>(r.integer(*t, Reader::child(e, "page"), 1, keyword->pages));
      if (const json* t = r.get(o, "position"))
        pl.position =
            static_cast<int>(r.integer(*t, Reader::child(e, "position"), 0, kPageSize - 1));
      // The comparison uses the values after reading, so an omitted page or position counts as the
      // spec's default.
      for (const CatalogPlacement& other : s.placements) {
        if (other.keyword == pl.keyword && other.page == pl.page && other.position == pl.position)
          r.fail(e, "the same keyword, page and position as a placement before it");
      }
      s.placements.push_back(pl);
    });
  }
  if (const json* v = r.get(j, "page_size")) {
    const std::string p = Reader::child(path, "page_size");
    const std::string size = r.string(*v, p);
    if (size != "real" && size != "small") r.fail(p, "expected \"real\" or \"small\"");
    // "real" sets real_size_pages; "small" clears it.
    s.real_size_pages = size == "real";
  }
  if (const json* v = r.get(j, "saved_pages")) {
    const std::string p = Reader::child(path, "saved_pages");
    s.saved_pages = r.string(*v, p);
    // The place text is kept with the value, so a later check on the saved pages can name where
    // they were given.
    s.saved_pages_place = r.place(p);
  }
  if (const json* v = r.get(j, "saved_only"))
    s.saved_only = r.boolean(*v, Reader::child(path, "saved_only"));
  if (const json* v = r.get(j, "latency_ms")) {
    const std::string p = Reader::child(path, "latency_ms");
    // Exactly two numbers, least then most, each 0–600000 ms. Equal values such as [200, 200] are
    // allowed.
    if (!v->is_array() || v->size() != 2) r.fail(p, "expected [least, most]");
    s.latency_min_ms =
        static_cast<std::uint32_t>(r.integer((*v)[0], Reader::element(p, 0), 0, 600000));
    s.latency_max_ms =
        static_cast<std::uint32_t>(r.integer((*v)[1], Reader::element(p, 1), 0, 600000));
    if (s.latency_max_ms < s.latency_min_ms) r.fail(p, "the most is less than the least");
  }
  if (const json* v = r.get(j, "favourite_needs_login"))
    s.favourite_needs_login = r.boolean(*v, Reader::child(path, "favourite_needs_login"));
}

std::vector<ChatWindowSpec> read_chats(const Reader& r, const json& j, const std::string& path) {
  std::vector<ChatWindowSpec> out;
  r.each(j, path, [&](const json& o, const std::string& e) {
    r.object(o, e, {"kind", "name", "title", "rect", "minimized", "refuses_front", "open"});
    ChatWindowSpec c;
    if (!r.get(o, "kind") || !r.get(o, "name"))
      r.fail(e, "a chat window needs a \"kind\" and a \"name\"");
    const std::string kind = r.string(o["kind"], Reader::child(e, "kind"));
    // A kind name that is not recognised gives nothing and is reported at the kind key.
    const auto k = chat_kind_from_name(kind);
    if (!k) r.fail(Reader::child(e, "kind"), "expected \"qq\", \"yy\" or \"wangwang\"");
    c.kind = *k;
    c.name = r.string(o["name"], Reader::child(e, "name"));
    if (const json* v = r.get(o, "title")) c.title = r.string(*v, Reader::child(e, "title"));
    if (const json* v = r.get(o, "rect")) {
      const std::string p = Reader::child(e, "rect");
      if (!v->is_array() || v->size() != 4) r.fail(p, "expected [left, top, width, height]");
      int n[4];
      for (int q = 0; q < 4; ++q)
        n[q] = static_cast<int>(r.integer((*v)[q], Reader::element(p, q), -4096, 4096));
      // Width and height are given first and turned into right and bottom: [10, 20, 300, 200]
      // gives left 10, top 20, right 310, bottom 220.
      if (n[2] <= 0 || n[3] <= 0) r.fail(p, "width and height must be more than 0");
      c.rect = RECT{n[0], n[1], n[0] + n[2], n[1] + n[3]};
    }
    if (const json* v = r.get(o, "minimized"))
      c.minimized = r.boolean(*v, Reader::child(e, "minimized"));
    if (const json* v = r.get(o, "refuses_front"))
      c.refuses_front = r.boolean(*v, Reader::child(e, "refuses_front"));
    if (const json* v = r.get(o, "open")) c.open = r.boolean(*v, Reader::child(e, "open"));
    out.push_back(c);
  });
  return out;
}

// A chat window is named either by its index in chat_windows or by its name. Either way its index
// is returned.
int chat_reference(const Reader& r, const json& j, const std::string& path,
                   const std::vector<ChatWindowSpec>& chats) {
  if (j.is_number_integer()) {
    // With no chat windows the range is 0 to −1, so every number fails.
    return static_cast<int>(r.integer(j, path, 0, static_cast<std::int64_t>(chats.size()) - 1));
  }
  const std::string name = r.string(j, path);
  for (std::size_t i = 0; i < chats.size(); ++i) {
    // If several windows share a name, the first one is chosen.
    if (chats[i].name == name) return static_cast<int>(i);
  }
  // fail never returns, so no value needs to be returned after it.
  r.fail(path, "no chat window of that name in chat_windows");
}

// The chat windows must already have been read, because chat references are resolved against them
// here.
std::vector<UserAction> read_actions(const Reader& r, const json& j, const std::string& path,
                                     const std::vector<ChatWindowSpec>& chats) {
  using K = UserAction::Kind;
  // Built once, on the first call.
  static const std::map<std::string, K> kKinds = {
      {"type", K::type},     {"click", K::click},       {"drop_down", K::drop_down},
      {"hotkey", K::hotkey}, {"answer", K::answer},     {"front", K::front},
      {"close", K::close},   {"minimize", K::minimize}, {"open", K::open},
      {"fault", K::fault}};
  std::vector<UserAction> out;
  r.each(j, path, [&](const json& o, const std::string& e) {
    r.object(o, e,
             {"at", "do", "form", "control", "text", "pick", "keys", "button", "chat", "window",
              "knob", "on"});
    if (!r.get(o, "at") || !r.get(o, "do")) r.fail(e, "an action needs \"at\" and \"do\"");
    UserAction a;
    // The action's path, such as "actions[3]", is kept so that later messages about the action can
    // name it.
    a.where = e;
    a.at_ms = r.duration(o["at"], Reader::child(e, "at"));
    const std::string kind = r.string(o["do"], Reader::child(e, "do"));
    auto it = kKinds.find(kind);
    if (it == kKinds.end()) {
      r.fail(Reader::child(e, "do"), "unknown action '" + kind +
                                         "' (type, click, drop_down, hotkey, answer, front, close, "
                                         "minimize, open, fault)");
    }
    a.kind = it->second;
    // need fails with the action's kind in the message, for example "\"click\" needs \"form\"".
    auto need = [&](const char* key) -> const json& {
      if (!r.get(o, key)) r.fail(e, "\"" + kind + "\" needs \"" + key + "\"");
      return o[key];
    };
    // "at" and "do" are always allowed. Because this check runs before need, a stray key is
    // reported ahead of a missing one.
    auto forbid_others = [&](std::initializer_list<const char*> allowed) {
      std::set<std::string> ok(allowed.begin(), allowed.end());
      ok.insert("at");
      ok.insert("do");
      for (const auto& [key, value] : o.items()) {
        if (!ok.contains(key))
          r.fail_key(Reader::child(e, key), "\"" + kind + "\" takes no \"" + key + "\"");
      }
    };
    switch (a.kind) {
      case K::type:
        forbid_others({"form", "control", "text"});
        a.form = r.string(need("form"), Reader::child(e, "form"));
        a.control = r.string(need("control"), Reader::child(e, "control"));
        // Typed text may hold line breaks and other keyboard input, so it goes through any_text
        // rather than string.
        a.text = r.any_text(need("text"), Reader::child(e, "text"));
        break;
      case K::click:
        forbid_others({"form", "control"});
        a.form = r.string(need("form"), Reader::child(e, "form"));
        a.control = r.string(need("control"), Reader::child(e, "control"));
        break;
      case K::drop_down:
        forbid_others({"form", "control", "pick"});
        a.form = r.string(need("form"), Reader::child(e, "form"));
        a.control = r.string(need("control"), Reader::child(e, "control"));
        // pick is optional. A whole number 0–1000 becomes an index; any other value must be a text
        // and is stored in a.text.
        if (const json* v = r.get(o, "pick")) {
          if (v->is_number_integer()) {
            a.pick_index = static_cast<int>(r.integer(*v, Reader::child(e, "pick"), 0, 1000));
          } else {
            a.text = r.string(*v, Reader::child(e, "pick"));
          }
        }
        break;
      case K::hotkey: {
        forbid_others({"keys"});
        a.text = r.string(need("keys"), Reader::child(e, "keys"));
        // parse_key_combination fills a.modifiers and a.vk. The text itself stays in a.text for
        // messages.
        if (!parse_key_combination(a.text, a.modifiers, a.vk))
          r.fail(Reader::child(e, "keys"),
                 "expected keys such as \"Ctrl+1\", \"Ctrl+H\" or \"PrintScreen\"");
        break;
      }
      case K::answer:
        forbid_others({"button"});
        a.button = r.string(need("button"), Reader::child(e, "button"));
        // Button names must be written exactly in lower case.
        if (a.button != "ok" && a.button != "cancel" && a.button != "yes" && a.button != "no" &&
            a.button != "abort" && a.button != "retry" && a.button != "ignore") {
          r.fail(Reader::child(e, "button"),
                 "expected ok, cancel, yes, no, abort, retry or ignore");
        }
        break;
      case K::front:
      case K::close:
      case K::minimize:
        forbid_others({"chat", "window"});
        // One of "chat" or "window" must be given; a chat is resolved to its index.
        if (const json* v = r.get(o, "chat")) {
          a.chat = chat_reference(r, *v, Reader::child(e, "chat"), chats);
        } else if (const json* w = r.get(o, "window")) {
          a.window = r.string(*w, Reader::child(e, "window"));
        } else {
          r.fail(e, "\"" + kind + "\" needs \"chat\" or \"window\"");
        }
        break;
      case K::open:
        forbid_others({"chat"});
        // open takes only a chat, which must be given.
        a.chat = chat_reference(r, need("chat"), Reader::child(e, "chat"), chats);
        break;
      case K::fault:
        forbid_others({"knob", "on", "chat"});
        a.knob = r.string(need("knob"), Reader::child(e, "knob"));
        // Only three knobs are accepted, and each needs "on". A chat is required only for
        // refuse_front.
        if (a.knob != "clipboard" && a.knob != "refuse_front" && a.knob != "read_only_settings")
          r.fail(Reader::child(e, "knob"),
                 "expected \"clipboard\", \"refuse_front\" or \"read_only_settings\"");
        a.on = r.boolean(need("on"), Reader::child(e, "on"));
        if (a.knob == "refuse_front")
          a.chat = chat_reference(r, need("chat"), Reader::child(e, "chat"), chats);
        break;
    }
    out.push_back(a);
  });
  return out;
}

// Every fault key is optional, and each list entry is checked on its own.
void read_faults(const Reader& r, const json& j, const std::string& path, FaultSpec& f) {
  r.object(j, path,
           {"pages", "stalled_pages", "dom_errors", "clipboard_fails", "read_only_settings"});
  if (const json* v = r.get(j, "pages")) {
    const std::string p = Reader::child(path, "pages");
    r.each(*v, p, [&](const json& o, const std::string& e) {
      r.object(o, e, {"match", "fault", "extra_ms", "times"});
      if (!r.get(o, "match") || !r.get(o, "fault"))
        r.fail(e, "a page fault needs \"match\" and \"fault\"");
      FaultRule rule;
      rule.pattern = r.string(o["match"], Reader::child(e, "match"));
      const std::string name = r.string(o["fault"], Reader::child(e, "fault"));
      const auto fault = fault_from_name(name);
      if (!fault)
        r.fail(Reader::child(e, "fault"),
               "expected slow, fail, short_body, wrong_title or not_html");
      rule.fault = *fault;
      if (const json* t = r.get(o, "extra_ms"))
        rule.extra_latency_ms =
            static_cast<std::uint32_t>(r.integer(*t, Reader::child(e, "extra_ms"), 0, 3600000));
      if (const json* t = r.get(o, "times"))
        rule.times = static_cast<int>(r.integer(*t, Reader::child(e, "times"), -1, 1000000));
      f.pages.push_back(rule);
    });
  }
  if (const json* v = r.get(j, "stalled_pages")) {
    const std::string p = Reader::child(path, "stalled_pages");
    // Each stalled page is a plain text with no control characters.
    r.each(*v, p,
           [&](const json& o, const std::string& e) { f.stalled_pages.push_back(r.string(o, e)); });
  }
  if (const json* v = r.get(j, "dom_errors")) {
    // A pattern alone: every DOM call on the page fails; with "at" and "for_ms": only then.
    const std::string p = Reader::child(path, "dom_errors");
    r.each(*v, p, [&](const json& o, const std::string& e) {
      // A plain text is a pattern for which every DOM call fails. An object must carry all three
      // keys, and other value types fail in object.
      if (!o.is_object()) {
        f.dom_errors.push_back(r.string(o, e));
        return;
      }
      r.object(o, e, {"match", "at", "for_ms"});
      if (!r.get(o, "match") || !r.get(o, "at") || !r.get(o, "for_ms"))
        r.fail(e, "a timed DOM error needs \"match\", \"at\" and \"for_ms\"");
      DomErrorWindow w;
      w.pattern = r.string(o["match"], Reader::child(e, "match"));
      w.at_ms = r.duration(o["at"], Reader::child(e, "at"));
      // for_ms runs from 1 to 3600000, so an empty window of 0 ms is rejected.
      w.for_ms = static_cast<std::uint64_t>(
          r.integer(o["for_ms"], Reader::child(e, "for_ms"), 1, 3600000));
      f.dom_error_windows.push_back(w);
    });
  }
  if (const json* v = r.get(j, "clipboard_fails"))
    f.clipboard_fails = r.boolean(*v, Reader::child(path, "clipboard_fails"));
  if (const json* v = r.get(j, "read_only_settings"))
    f.read_only_settings = r.boolean(*v, Reader::child(path, "read_only_settings"));
}

// Names as the program's settings reader compares them: without blanks at either end, ASCII
// letters in either case (on the GBK bytes it reads).
bool same_settings_name(std::string_view a, std::string_view b) {
  // Only spaces and tabs are trimmed from the ends; blanks inside a name still count.
  const auto trim = [](std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
  };
  // " runtime\t" matches "RunTime": it is trimmed, turned into GBK, then compared with both sides
  // lower-cased.
  return text::to_lower(text::utf8_to_gbk(trim(a))) == text::to_lower(text::utf8_to_gbk(trim(b)));
}

// A text that becomes one line of a program's file: a line break would start a line of its own,
// and the file, in GBK, would hold '?' for a character GBK lacks.
std::string file_line(const Reader& r, const json& value, const std::string& path) {
  const std::string text = r.any_text(value, path);
  // Line breaks are rejected first with a message of their own; other control characters are
  // checked next.
  if (text.find_first_of("\r\n") != std::string::npos) r.fail(path, "expected a text on one line");
  r.no_control_characters(text, path);
  // A character that GBK lacks does not survive the round trip to GBK and back, so the text
  // changes and is rejected.
  if (text::gbk_to_utf8(text::utf8_to_gbk(text)) != text)
    r.fail(path, "a character the program's files (in GBK) cannot hold");
  return text;
}

// A settings value as the settings file stores it: digits, a text, or "是"/"否" for a box.
std::string settings_value(const Reader& r, const json& value, const std::string& path,
                           const SettingsKey& key) {
  switch (key.kind) {
    case SettingsKey::Kind::yes_no:
      // true gives the first stored text and false the second.
      return r.boolean(value, path) ? "\xE6\x98\xAF" : "\xE5\x90\xA6";
    case SettingsKey::Kind::number:
      // This check comes ahead of integer, so a text or a fraction gets the key's own range in the
      // message.
      if (!value.is_number_integer()) {
        r.fail(path, "expected a whole number from " + std::to_string(key.least) + " to " +
                         std::to_string(key.most));
      }
      return std::to_string(r.integer(value, path, key.least, key.most));
    case SettingsKey::Kind::text:
      break;
  }
  const std::string text = file_line(r, value, path);
  // After file_line, a key with choices accepts only those texts, exactly as written.
  if (!key.choices.empty() &&
      std::find(key.choices.begin(), key.choices.end(), text) == key.choices.end()) {
    std::string list;
    // The list reads "\"a\" or \"b\"", one quoted choice after another.
    for (const std::string& c : key.choices) list += (list.empty() ? "\"" : " or \"") + c + "\"";
    r.fail(path, "expected " + list);
  }
  return text;
}

// Only the sections and keys the program reads; each stored under the program's own name.
void read_settings(const Reader& r, const json& j, const std::string& path,
                   std::map<std::string, std::map<std::string, std::string>>& out) {
  // The value is an object of sections, each an object of keys.
  if (!j.is_object()) r.fail(path, "expected an object of sections");
  const std::vector<SettingsKey>& known = settings_keys();
  for (const auto& [section, keys] : j.items()) {
    const std::string p = Reader::child(path, section);
    const SettingsKey* section_key = nullptr;
    for (const SettingsKey& k : known) {
      // A section is matched by the program's comparison, so case and end blanks do not matter.
      if (same_settings_name(section, k.section)) {
        section_key = &k;
        break;
      }
    }
    if (!section_key) {
      std::string sections;
      for (std::size_t i = 0; i < known.size(); ++i) {
        // A section's keys stand together in settings_keys, so listing a name whenever it differs
        // from the one before lists each section once.
        if (i == 0 || known[i].section != known[i - 1].section)
          sections += (sections.empty() ? "" : ", ") + known[i].section;
      }
      r.fail_key(p, "unknown section '" + section + "' (known sections: " + sections + ")");
    }
    if (!keys.is_object()) r.fail(p, "expected an object of keys and values");
    for (const auto& [key, value] : keys.items()) {
      const std::string kp = Reader::child(p, key);
      const SettingsKey* spec = nullptr;
      std::string list;
      for (const SettingsKey& k : known) {
        // Only the matched section's keys are tried, and their names are collected for the
        // message.
        if (k.section != section_key->section) continue;
        list += (list.empty() ? "" : ", ") + k.key;
        if (!spec && same_settings_name(key, k.key)) spec = &k;
      }
      if (!spec) r.fail_key(kp, "unknown key '" + key + "' (known keys: " + list + ")");
      // Values are stored under the program's own spelling. Sections written "runtime" and
      // "RunTime" therefore fill one slot, and slot.contains catches a key given under both, or
      // under two spellings of it.
      auto& slot = out[spec->section];
      if (slot.contains(spec->key))
        r.fail_key(kp, "'" + key + "' is set twice (the program reads the two as one key)");
      slot[spec->key] = settings_value(r, value, kp, *spec);
    }
  }
}

}  // namespace

// Built once, on the first call. Keys of one section stand together, which read_settings relies on
// to list sections.
const std::vector<SettingsKey>& settings_keys() {
  using K = SettingsKey::Kind;
  // least and most matter only for numbers, and choices only for text.
  const auto run_time = [](const char* name, K kind, int least = 0, int most = 0,
                           std::vector<std::string> choices = {}) {
    return SettingsKey{"RunTime", name, kind, least, most, std::move(choices)};
  };
  const auto chat_windows = [](const char* name) {
    return SettingsKey{"ChatWindows", name, K::text, 0, 0, {}};
  };
  static const std::vector<SettingsKey> keys = {
      run_time("浏览器类型", K::number, 0, 2),
      run_time("搜索关键字", K::text),
      run_time("店名", K::text),
      run_time("主商品浏览秒数", K::number, 10, 99999),
      run_time("主商品的页头说明", K::text),
      run_time("主商品浏页中说明", K::text),
      run_time("主商品浏页尾说明", K::text),
      run_time("截图主商品页中", K::yes_no),
      run_time("截图主商品页尾", K::yes_no),
      run_time("是否收藏商品", K::yes_no),
      run_time("截图累计评价", K::yes_no),
      run_time("截图交易记录", K::yes_no),
      run_time("货比数", K::number, 0, 5),
      run_time("货比浏览秒数", K::number, 10, 99999),
      run_time("货比说明", K::text),
      run_time("截图货比页中", K::yes_no),
      run_time("截图货比页尾", K::yes_no),
      run_time("主商品前或后浏览副商品", K::text, 0, 0, {"后", "前"}),
      run_time("副商品数", K::number, 0, 5),
      run_time("副商品浏览秒数", K::number, 10, 99999),
      run_time("副商品说明", K::text),
      run_time("截图副商品页中", K::yes_no),
      run_time("截图副商品页尾", K::yes_no),
      run_time("接收截图QQ昵称", K::text),
      run_time("全屏截图", K::yes_no),
      run_time("是否截屏淘宝首页", K::yes_no),
      run_time("是否旺旺假聊", K::yes_no),
      run_time("旺旺假聊账号", K::text),
      run_time("旺旺假聊间隔秒数", K::number, 3, 999),
      run_time("语音提醒", K::yes_no),
      chat_windows("QQExe"),
      chat_windows("QQClass"),
      chat_windows("YYExe"),
      chat_windows("YYClass"),
      chat_windows("WangWangExe"),
      chat_windows("WangWangClass"),
  };
  return keys;
}

// "Ctrl+Shift+S" gives MOD_CONTROL | MOD_SHIFT and vk 'S'. Modifiers are the parts before each
// '+', matched case-sensitively; a repeated one is ORed again.
bool parse_key_combination(std::string_view keys, UINT& modifiers, BYTE& vk) {
  // Both outputs are reset first, so a failed parse leaves zeros.
  modifiers = 0;
  vk = 0;
  while (true) {
    const auto plus = keys.find('+');
    if (plus == std::string_view::npos) break;
    const std::string_view mod = keys.substr(0, plus);
    if (mod == "Ctrl") {
      modifiers |= MOD_CONTROL;
    } else if (mod == "Alt") {
      modifiers |= MOD_ALT;
    } else if (mod == "Shift") {
      modifiers |= MOD_SHIFT;
    } else {
      // Any unknown part before a '+' fails the whole combination.
      return false;
    }
    keys = keys.substr(plus + 1);
  }
  // "Ctrl+" leaves an empty key, which matches neither branch and fails.
  if (keys == "PrintScreen") {
    vk = VK_SNAPSHOT;
  } else if (keys.size() == 1 &&
             ((keys[0] >= 'A' && keys[0] <= 'Z') || (keys[0] >= '0' && keys[0] <= '9'))) {
    vk = static_cast<BYTE>(keys[0]);
  } else {
    return false;
  }
  return true;
}

std::optional<std::uint64_t> parse_duration_ms(std::string_view s) {
  auto number = [](std::string_view t, std::uint64_t& out) {
    if (t.empty()) return false;
    // from_chars accepts only digits here, with no sign or blank, and the whole part must be
    // consumed.
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size();
  };
  // value * unit + extra, or nothing when that does not fit.
  auto scaled = [](std::uint64_t value, std::uint64_t unit,
                   std::uint64_t extra = 0) -> std::optional<std::uint64_t> {
    // This checks value * unit + extra <= the maximum without computing it, so an overflowing
    // value gives nothing instead of wrapping.
    if (value > (std::numeric_limits<std::uint64_t>::max() - extra) / unit) return std::nullopt;
    return value * unit + extra;
  };
  std::uint64_t n = 0;
  // Plain digits are milliseconds; "ms", "s" and "min" suffixes scale by 1, 1000 and 60000.
  if (number(s, n)) return n;
  if (s.ends_with("ms") && number(s.substr(0, s.size() - 2), n)) return n;
  if (s.ends_with("s") && number(s.substr(0, s.size() - 1), n)) return scaled(n, 1000);
  if (s.ends_with("min") && number(s.substr(0, s.size() - 3), n)) return scaled(n, 60000);
  // [hh:]mm:ss[.mmm]
  std::uint64_t ms = 0;
  if (const auto dot = s.find('.'); dot != std::string_view::npos) {
    const std::string_view frac = s.substr(dot + 1);
    // The fraction must be exactly three digits, so "1:30.5" fails.
    if (frac.size() != 3 || !number(frac, ms)) return std::nullopt;
    s = s.substr(0, dot);
  }
  std::vector<std::uint64_t> parts;
  while (true) {
    const auto colon = s.find(':');
    // An empty part, as in "1::30" or ":30", is not a number and fails.
    if (!number(s.substr(0, colon), n)) return std::nullopt;
    parts.push_back(n);
    if (colon == std::string_view::npos) break;
    s = s.substr(colon + 1);
  }
  // Only mm:ss or hh:mm:ss is accepted; "90" alone was already taken as milliseconds above.
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  std::optional<std::uint64_t> total = 0;
  for (std::size_t i = 0; i < parts.size() && total; ++i) {
    // The first part is unbounded: "90:00" is 90 minutes, 5400000 ms. Later parts must be 0–59.
    if (i > 0 && parts[i] > 59) return std::nullopt;
    total = scaled(*total, 60, parts[i]);
  }
  // "00:01:30.250" gives 90 seconds, then 90 * 1000 + 250 = 90250.
  return total ? scaled(*total, 1000, ms) : std::nullopt;
}

Scenario parse_scenario(std::string_view text, const std::string& file_name) {
  // Editors on some systems begin a UTF-8 file with a byte order mark: the text, and every
  // place in it, starts after it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The JSON parser would skip a second mark unseen, and the value places, which count from the
  // first, would all be lost: it is no JSON text.
  if (text.starts_with("\xEF\xBB\xBF"))
    throw ScenarioError(file_name + ":1:1: not valid JSON: a second byte order mark");
  // The places of values are indexed recursively: keep the nesting to what a scenario needs.
  constexpr int kMaxDepth = 32;
  // Counts open brackets outside strings before the recursive index can run into deep nesting.
  // Balance is not checked here, because the parser reports it.
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // A backslash inside a string skips the next byte, so an escaped quote does not end the
      // string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      // Fails at the 33rd open level, placing the message at that bracket.
      if (++depth > kMaxDepth) {
        const auto [line, column] = PositionIndex::line_column_of(text, i);
        throw ScenarioError(file_name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                            ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  json j;
  try {
    j = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // The parser's byte position less one is used as the offset, and 0 stays 0.
    const auto [line, column] = PositionIndex::line_column_of(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
    if (const auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
    throw ScenarioError(file_name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": not valid JSON: " + what);
  } catch (const json::exception& e) {
    // A number too large for any type ("number overflow parsing '1e999'"): placed by its text.
    std::string what = e.what();
    std::size_t offset = 0;
    // The token after "parsing '" is found in the text by its first occurrence. If it is not
    // found, the offset becomes the text's end.
    if (const auto at = what.find("parsing '"); at != std::string::npos) {
      const std::string token = what.substr(at + 9, what.find('\'', at + 9) - at - 9);
      offset = std::min(text.find(token), text.size());
    }
    // Drops the "[json.exception...] " prefix, keeping the parser's own words.
    if (const auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    const auto [line, column] = PositionIndex::line_column_of(text, offset);
    throw ScenarioError(file_name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": not valid JSON: " + what);
  }
  // The Reader's position index is built only now, when the text is known to be valid JSON.
  const Reader r(text, file_name);
  // Repeated keys are checked before anything else, so they are reported even when all else is
  // fine.
  r.no_key_twice();
  r.object(j, "",
           {"description", "desktop", "site", "settings", "canned_lines", "chat_windows", "actions",
            "faults", "message_box_think_ms", "time_limit"});
  Scenario s;
  // name is the file name without its directory. base_dir is the directory, which is empty for a
  // bare name.
  s.name = std::filesystem::path(file_name).filename().string();
  s.base_dir = std::filesystem::path(file_name).parent_path().string();
  if (const json* v = r.get(j, "description")) s.description = r.string(*v, "description");
  if (const json* v = r.get(j, "desktop")) read_desktop(r, *v, "desktop", s.desktop);
  if (const json* v = r.get(j, "site")) read_site(r, *v, "site", s.site);
  if (const json* v = r.get(j, "settings")) read_settings(r, *v, "settings", s.settings);
  if (const json* v = r.get(j, "canned_lines")) {
    std::vector<std::string> lines;
    r.each(*v, "canned_lines",
           [&](const json& o, const std::string& e) { lines.push_back(file_line(r, o, e)); });
    s.canned_lines = lines;
  }
  // chat_windows is read before actions, because actions resolve chat references against it.
  if (const json* v = r.get(j, "chat_windows")) s.chat_windows = read_chats(r, *v, "chat_windows");
  if (const json* v = r.get(j, "actions"))
    s.actions = read_actions(r, *v, "actions", s.chat_windows);
  if (const json* v = r.get(j, "faults")) read_faults(r, *v, "faults", s.faults);
  // The think time accepts a whole number of milliseconds only, 0 up to seven days; unlike
  // durations, text is not accepted.
  if (const json* v = r.get(j, "message_box_think_ms"))
    s.message_box_think_ms = static_cast<std::uint64_t>(
        r.integer(*v, "message_box_think_ms", 0, static_cast<std::int64_t>(kLongestMs)));
  if (const json* v = r.get(j, "time_limit")) {
    // duration accepts 0, but a time limit of 0 is rejected here.
    s.time_limit_ms = r.duration(*v, "time_limit");
    if (s.time_limit_ms == 0) r.fail("time_limit", "must be more than 0 and at most 7 days");
  }
  return s;
}

Scenario load_scenario_file(const std::string& host_path) {
  // Binary mode keeps every byte, "\r\n" included, so line and column places match the file as
  // written.
  std::ifstream in(host_path, std::ios::binary);
  if (!in) throw ScenarioError(host_path + ": cannot read the scenario file");
  std::ostringstream body;
  body << in.rdbuf();
  return parse_scenario(body.str(), host_path);
}

const std::string& default_scenario_text() {
  // The embedded text is copied once, on the first call, into a static string that later calls
  // share.
  static const std::string text = kDefaultScenarioJson;
  return text;
}

// It has no file: messages and the report call it by what it is.
Scenario default_scenario() {
  // kDefaultScenarioName stands in place of a file name in messages and in the scenario's name.
  return parse_scenario(default_scenario_text(), kDefaultScenarioName);
}

}  // namespace sim
