// The shopping site's catalog and its builder.
#include "sim/catalog.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/text.h"

namespace sim {

namespace {

// splitmix64: a small generator whose whole state is one number, enough for filler choices.
class Generator {
 public:
  // The seed is the whole state, so two generators built from the same seed give the same
  // sequence; build() and results_of() rely on this to be repeatable.
  explicit Generator(std::uint64_t seed) : state_(seed) {}
  // Each call advances the state by a fixed step, wrapping modulo 2^64 as unsigned arithmetic
  // does, and returns that state mixed by two multiply-xorshift rounds.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Returns a value in [0, n) by modulo; n == 0 returns 0 without drawing, so the state only
  // advances for n > 0.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// Turns a keyword into a seed: equal texts always give equal hashes. Bytes are read as unsigned,
// so UTF-8 bytes above 0x7F do not sign-extend.
std::uint64_t text_hash(std::string_view s) {
  std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

template <typename T>
void shuffle(std::vector<T>& v, Generator& g) {
  // Shuffles from the back: slot i-1 swaps with a drawn index in [0, i). Vectors of 0 or 1 element
  // are left as they are and draw nothing from g.
  for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[g.below(i)]);
}

// Word lists for filler shop names and item titles; pick() wraps its index by the list size, so
// any drawn index is valid.
const std::vector<std::string> kShopHeads = {
    "悦", "木", "青", "云", "星", "初", "锦", "梨", "橙", "素", "暖", "溪",
    "南", "北", "白", "蓝", "夏", "秋", "桃", "竹", "禾", "沐", "兰", "月"};
const std::vector<std::string> kShopMids = {"衣", "裳", "语", "阁", "屋", "舍", "家", "坊",
                                            "记", "居", "园", "集"};
const std::vector<std::string> kShopTails = {"小铺", "精品店", "服饰", "女装", "工作室", "生活馆"};
const std::vector<std::string> kLocations = {"浙江 杭州", "广东 广州", "江苏 苏州", "上海",
                                             "北京",      "福建 泉州", "浙江 湖州", "广东 深圳"};
const std::vector<std::string> kTitleFronts = {"春夏新款", "秋冬新款", "韩版", "复古", "简约",
                                               "法式",     "小清新",   "百搭", "ins风", "原创"};
const std::vector<std::string> kTitleMids = {"纯棉", "棉麻", "真丝", "雪纺", "针织", "牛仔",
                                             "羊毛", "亚麻", "蕾丝", "格子"};
const std::vector<std::string> kTitleGoods = {"连衣裙", "衬衫",  "半身裙", "外套", "开衫",
                                              "T恤",    "长裙",  "背心裙", "卫衣", "阔腿裤"};
const std::vector<std::string> kTitleTails = {"女 宽松显瘦", "中长款", "气质 修身", "休闲 百搭",
                                              "学生 甜美",   "大码",   "收腰 显瘦", "包邮"};

// Wraps n by the list size, e.g. pick(kLocations, 9) with 8 locations gives the second entry.
std::string pick(const std::vector<std::string>& list, std::size_t n) { return list[n % list.size()]; }

// Case-insensitive containment either way: a candidate that contains a scenario shop's name, or
// sits inside it, clashes, and so do equal names.
bool names_clash(const std::string& a, const std::string& b) {
  const std::string la = text::to_lower(a), lb = text::to_lower(b);
  return text::contains(la, lb) || text::contains(lb, la);
}

}  // namespace

const Item* Catalog::find_item(ItemId id) const {
  const auto it = items_.find(id);
  return it == items_.end() ? nullptr : &it->second;
}

// Linear scan by exact name; filler shops come after scenario shops in shops_, so a duplicate name
// finds the scenario shop.
const Shop* Catalog::find_shop(std::string_view name) const {
  for (const Shop& s : shops_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Exact match, first one wins; any text not added through the builder takes the filler path of
// results_of().
const Keyword* Catalog::find_keyword(std::string_view text) const {
  for (const Keyword& k : keywords_) {
    if (k.text == text) return &k;
  }
  return nullptr;
}

std::vector<ItemId> Catalog::results_of(std::string_view keyword) const {
  if (const Keyword* k = find_keyword(keyword)) return k->results;
  // Unknown keyword: a copy of the filler pool is shuffled with a generator seeded from the text
  // alone, not from the catalog seed, so a text gives the same order in every catalog with the
  // same pool.
  std::vector<ItemId> pool = filler_;
  Generator g(text_hash(keyword));
  shuffle(pool, g);
  std::vector<ItemId> out;
  // Wants unknown_keyword_pages_ full pages and cycles through the pool when it is shorter: 5
  // pages want 220 ids, so a 100-item pool repeats from its start after 100. An empty pool gives
  // no results.
  const std::size_t wanted = static_cast<std::size_t>(unknown_keyword_pages_) * kPageSize;
  for (std::size_t i = 0; i < wanted && !pool.empty(); ++i) out.push_back(pool[i % pool.size()]);
  return out;
}

// Rebuilds the whole list and reports only the first occurrence, split into page and position:
// index 93 is page 2, position 5.
std::optional<Placement> Catalog::placement(std::string_view keyword, ItemId id) const {
  const std::vector<ItemId> results = results_of(keyword);
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i] == id) {
      return Placement{static_cast<int>(i / kPageSize), static_cast<int>(i % kPageSize)};
    }
  }
  return std::nullopt;
}

// Walks item_order_ rather than the id-ordered map to keep insertion order; at() finds every id,
// as add_item() and build() insert each into both.
std::vector<const Item*> Catalog::shop_items(std::size_t shop) const {
  std::vector<const Item*> out;
  for (ItemId id : item_order_) {
    const Item& item = items_.at(id);
    if (item.shop == shop) out.push_back(&item);
  }
  return out;
}

// The chat nick is derived before name is moved from. user_id steps by 7919 per existing shop,
// e.g. the third shop gets 1800000000 + 2 * 7919 = 1800015838.
std::size_t CatalogBuilder::add_shop(std::string name, bool tmall, std::string location) {
  Shop shop;
  shop.nick = name + (tmall ? "官方客服" : "掌柜");
  shop.name = std::move(name);
  shop.tmall = tmall;
  shop.user_id = 1800000000ULL + 7919ULL * base_.shops_.size();
  shop.location = location.empty() ? pick(kLocations, base_.shops_.size()) : std::move(location);
  base_.shops_.push_back(std::move(shop));
  return base_.shops_.size() - 1;
}

ItemId CatalogBuilder::add_item(std::size_t shop, std::string title, std::string price,
                                int review_count, int deal_count, ItemId id) {
  // Checked before any id is drawn, so a rejected call leaves next_id_ unchanged.
  if (shop >= base_.shops_.size()) throw std::invalid_argument("add_item: unknown shop");
  // Automatic ids step by 37 from next_id_, skipping ids already taken by explicit ones: the first
  // gets 41000000101, the next 41000000138.
  if (id == 0) {
    while (base_.items_.count(next_id_)) next_id_ += 37;
    id = next_id_;
    next_id_ += 37;
  }
  // Only an explicit id can fail here; the loop above already skipped taken automatic ids.
  if (base_.items_.count(id)) throw std::invalid_argument("add_item: id taken");
  Item item{id, std::move(title), std::move(price), shop, review_count, deal_count};
  base_.items_.emplace(id, std::move(item));
  base_.item_order_.push_back(id);
  return id;
}

CatalogBuilder& CatalogBuilder::add_keyword(std::string text, int page_count) {
  if (page_count < 1) throw std::invalid_argument("add_keyword: no pages");
  Keyword k;
  k.text = std::move(text);
  // Reserves page_count full pages of zeros; 0 marks a free slot that build() fills from the pool.
  k.results.assign(static_cast<std::size_t>(page_count) * kPageSize, 0);
  base_.keywords_.push_back(std::move(k));
  return *this;
}

CatalogBuilder& CatalogBuilder::place(std::string_view keyword, ItemId item, int page,
                                      int position) {
  // Only records the slot; build() writes it into the results. With 5 pages, page must be 0..4 and
  // position 0..43.
  const Keyword* k = base_.find_keyword(keyword);
  if (!k) throw std::invalid_argument("place: unknown keyword");
  if (!base_.find_item(item)) throw std::invalid_argument("place: unknown item");
  if (page < 0 || page >= k->page_count() || position < 0 || position >= kPageSize) {
    throw std::invalid_argument("place: slot outside the keyword's pages");
  }
  // Compares keyword, page and position only, so one item may still be placed in two slots.
  for (const Slot& s : slots_) {
    if (s.keyword == keyword && s.page == page && s.position == position) {
      throw std::invalid_argument("place: slot taken twice");
    }
  }
  slots_.push_back(Slot{std::string(keyword), item, page, position});
  return *this;
}

CatalogBuilder& CatalogBuilder::filler(int shop_count, int item_count) {
  // Counts below 1 are raised to 1, so build() has at least one filler shop and item to ask for.
  filler_shops_ = std::max(1, shop_count);
  filler_items_ = std::max(1, item_count);
  return *this;
}

CatalogBuilder& CatalogBuilder::unknown_keyword_pages(int pages) {
  // Stored in base_, which build() copies, so it takes effect only for later build() calls.
  base_.unknown_keyword_pages_ = std::max(1, pages);
  return *this;
}

Catalog CatalogBuilder::build() const {
  // Works on a copy of base_ with a fresh generator from seed_, so repeated calls give identical
  // catalogs.
  Catalog c = base_;
  Generator g(seed_);

  // Filler shops: names that neither contain nor sit inside a scenario shop's name, so a
  // filler shop can never be taken for the sought one.
  std::set<std::string> taken;
  for (const Shop& s : c.shops_) taken.insert(s.name);
  std::vector<std::size_t> filler_shops;
  // Draws names until enough are accepted or 100000 tries pass; only 24 × 12 × 6 ordinary and 24 ×
  // 12 flagship names exist, so fewer shops than asked may come out.
  for (int i = 0; filler_shops.size() < static_cast<std::size_t>(filler_shops_) && i < 100000;
       ++i) {
    // Accepted shops number 1, 5, 9, … are Tmall shops with a fixed flagship tail instead of a
    // drawn one.
    const bool tmall = filler_shops.size() % 4 == 1;
    std::string name = pick(kShopHeads, g.below(kShopHeads.size())) +
                       pick(kShopMids, g.below(kShopMids.size())) +
                       (tmall ? std::string("旗舰店") : pick(kShopTails, g.below(kShopTails.size())));
    // A clash discards the candidate, but its draws have already advanced g, so the rest of the
    // site depends on how many candidates were rejected.
    bool clash = taken.count(name) > 0;
    for (std::size_t s = 0; s < base_.shops_.size() && !clash; ++s) {
      clash = names_clash(name, base_.shops_[s].name);
    }
    if (clash) continue;
    taken.insert(name);
    Shop shop;
    shop.nick = name + (tmall ? "官方客服" : "掌柜");
    shop.name = name;
    shop.tmall = tmall;
    // Filler user ids start 800000000 above the scenario shops' base and step by their own amount.
    shop.user_id = 2600000000ULL + 104729ULL * filler_shops.size();
    shop.location = pick(kLocations, g.below(kLocations.size()));
    c.shops_.push_back(std::move(shop));
    filler_shops.push_back(c.shops_.size() - 1);
  }

  // Filler items, spread over the filler shops in turn; the ids have their own range.
  ItemId id = 36000000017ULL;
  // Filler ids step by 53 from their own start, skipping any id a scenario item already holds.
  for (int i = 0; i < filler_items_; ++i, id += 53) {
    while (c.items_.count(id)) id += 53;
    Item item;
    item.id = id;
    // Round-robin: item i goes to filler shop i mod count, so 40 shops and 480 items give 12 each.
    item.shop = filler_shops[static_cast<std::size_t>(i) % filler_shops.size()];
    item.title = pick(kTitleFronts, g.below(kTitleFronts.size())) + " " +
                 pick(kTitleMids, g.below(kTitleMids.size())) +
                 pick(kTitleGoods, g.below(kTitleGoods.size())) + " " +
                 pick(kTitleTails, g.below(kTitleTails.size()));
    // Now and then a title carries the word "shop", as real titles do: its link then holds
    // an item sign, "shop" and "http://" at once, and must still count as an item link.
    if (i % 29 == 3) item.title += " shop同款";
    // Prices run from 29.00 to 628.99; cents below 10 get a padding zero, e.g. 4507 cents gives
    // "45.07".
    const std::uint64_t cents = 2900 + g.below(60000);
    item.price = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                 std::to_string(cents % 100);
    item.review_count = static_cast<int>(g.below(9000));
    item.deal_count = static_cast<int>(g.below(3000));
    c.items_.emplace(id, item);
    c.item_order_.push_back(id);
    c.filler_.push_back(id);
  }

  // Placed items are written first; every slot still 0 then takes the next pool id. The pool is
  // shuffled with the seed xor the keyword's hash, and its index advances only on free slots, so
  // 220 slots from 480 filler ids hold no filler id twice.
  for (Keyword& k : c.keywords_) {
    for (const Slot& s : slots_) {
      // Page 2, position 5 is index 2 * 44 + 5 = 93.
      if (s.keyword == k.text) k.results[static_cast<std::size_t>(s.page) * kPageSize + s.position] = s.item;
    }
    std::vector<ItemId> pool = c.filler_;
    Generator kg(seed_ ^ text_hash(k.text));
    shuffle(pool, kg);
    std::size_t next = 0;
    for (ItemId& slot : k.results) {
      if (slot == 0) slot = pool[next++ % pool.size()];
    }
  }
  return c;
}

// The default scenario's texts and ids.
std::string default_keyword() { return "纯棉连衣裙"; }
std::string default_shop_name() { return "暮云裁衣坊"; }
ItemId default_item_id() { return 41000012345ULL; }
Placement default_item_placement() { return Placement{2, 5}; }
std::string default_tmall_keyword() { return "桑蚕丝围巾"; }
std::string default_tmall_shop_name() { return "锦澜丝绸旗舰店"; }
ItemId default_tmall_item_id() { return 41000054321ULL; }

// The sought items get explicit ids, the shops' other items automatic ones; place() follows
// add_keyword() and add_item() because it throws unless both exist.
Catalog default_catalog(std::uint64_t seed) {
  CatalogBuilder b(seed);
  const std::size_t shop = b.add_shop(default_shop_name(), false, "浙江 杭州");
  const ItemId main = b.add_item(shop, "暮云裁衣坊 纯棉连衣裙女 春夏新款 宽松显瘦中长款", "168.00",
                                 2315, 486, default_item_id());
  b.add_item(shop, "暮云裁衣坊 棉麻衬衫女 长袖 文艺宽松上衣", "98.00", 864, 211);
  b.add_item(shop, "暮云裁衣坊 亚麻阔腿裤 高腰垂感 九分裤", "128.00", 532, 140);
  b.add_item(shop, "暮云裁衣坊 针织开衫 薄款 防晒外搭", "89.00", 1207, 333);
  b.add_item(shop, "暮云裁衣坊 纯棉半身裙 A字 中长款", "109.00", 318, 95);
  b.add_item(shop, "暮云裁衣坊 格子背心裙 复古 学院风", "139.00", 96, 27);
  b.add_item(shop, "暮云裁衣坊 真丝吊带裙 法式 内搭", "199.00", 45, 12);

  const std::size_t tmall = b.add_shop(default_tmall_shop_name(), true, "浙江 湖州");
  const ItemId scarf = b.add_item(tmall, "锦澜 桑蚕丝围巾女 真丝丝巾 长款 春秋百搭", "259.00",
                                  4120, 902, default_tmall_item_id());
  b.add_item(tmall, "锦澜 真丝方巾 小丝巾 印花 职业", "129.00", 1530, 377);
  b.add_item(tmall, "锦澜 桑蚕丝睡衣 女 长袖 两件套", "599.00", 720, 128);
  b.add_item(tmall, "锦澜 真丝眼罩 遮光 睡眠", "69.00", 2210, 640);
  b.add_item(tmall, "锦澜 真丝枕套 单只 22姆米", "199.00", 980, 301);

  const Placement p = default_item_placement();
  b.add_keyword(default_keyword(), 5).place(default_keyword(), main, p.page, p.position);
  // The scarf lands at index 1 * 44 + 10 = 54 of 176 slots.
  b.add_keyword(default_tmall_keyword(), 4).place(default_tmall_keyword(), scarf, 1, 10);
  return b.build();
}

}  // namespace sim
