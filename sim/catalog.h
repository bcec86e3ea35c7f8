// The shopping site's catalog: shops, items, and which results each search keyword gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Results per search page; the program's paging key ("&s=" + page index * 44) assumes it.
inline constexpr int kPageSize = 44;

using ItemId = std::uint64_t;

// All texts are UTF-8.
struct Shop {
  std::string name;  // as the search result's shop link and the item page show it
  bool tmall = false;
  std::uint64_t user_id = 0;  // in the shop's address
  std::string nick;           // the keeper's chat name, in the chat link
  std::string location;       // province and city, as results show them
};

struct Item {
  ItemId id = 0;
  std::string title;
  std::string price;  // "128.00"
  std::size_t shop = 0;  // index into Catalog::shops()
  int review_count = 0;
  int deal_count = 0;
};

// Where an item stands in a keyword's results; page and position count from 0.
struct Placement {
  int page = 0;
  int position = 0;
};

struct Keyword {
  std::string text;
  std::vector<ItemId> results;  // page p holds entries p * kPageSize .. p * kPageSize + 43
  int page_count() const { return static_cast<int>((results.size() + kPageSize - 1) / kPageSize); }
};

class Catalog {
 public:
  const std::vector<Shop>& shops() const { return shops_; }
  const Shop& shop_of(const Item& item) const { return shops_.at(item.shop); }
  const Item* find_item(ItemId id) const;
  const Shop* find_shop(std::string_view name) const;
  const Keyword* find_keyword(std::string_view text) const;

  // The whole result list of a search. A keyword the catalog does not know still gives results:
  // a fixed arrangement of the filler items chosen by the keyword's text, so that any search
  // the program or a user makes lands on pages whose items can be opened.
  std::vector<ItemId> results_of(std::string_view keyword) const;
  std::optional<Placement> placement(std::string_view keyword, ItemId id) const;

  // Items of one shop in the order they were added (filler shops: in id order).
  std::vector<const Item*> shop_items(std::size_t shop) const;

 private:
  friend class CatalogBuilder;
  std::vector<Shop> shops_;
  std::map<ItemId, Item> items_;
  std::vector<ItemId> item_order_;
  std::vector<Keyword> keywords_;
  std::vector<ItemId> filler_;  // the pool that fills every result list
  int unknown_keyword_pages_ = 5;
};

// Builds a catalog. Shops and items named here are the scenario's own; everything else on the
// result pages comes from a pool of filler shops and items generated from the seed, so the same
// seed always gives the same site.
class CatalogBuilder {
 public:
  explicit CatalogBuilder(std::uint64_t seed = 1) : seed_(seed) {}

  std::size_t add_shop(std::string name, bool tmall = false, std::string location = {});
  // id 0 takes the next free id of the catalog's own range.
  ItemId add_item(std::size_t shop, std::string title, std::string price, int review_count = 0,
                  int deal_count = 0, ItemId id = 0);
  CatalogBuilder& add_keyword(std::string text, int page_count);
  // Puts an item at one slot of a keyword's results (page and position from 0); every other
  // slot is filled from the pool. Throws std::invalid_argument for an unknown keyword or item,
  // a slot outside the keyword's pages, or a slot taken twice.
  CatalogBuilder& place(std::string_view keyword, ItemId item, int page, int position);
  // Size of the filler pool (defaults: 40 shops, 480 items).
  CatalogBuilder& filler(int shop_count, int item_count);
  // Pages a search for a keyword the catalog does not know offers (default 5).
  CatalogBuilder& unknown_keyword_pages(int pages);

  Catalog build() const;

 private:
  struct Slot {
    std::string keyword;
    ItemId item;
    int page, position;
  };
  std::uint64_t seed_;
  Catalog base_;
  std::vector<Slot> slots_;
  ItemId next_id_ = 41000000101ULL;
  int filler_shops_ = 40;
  int filler_items_ = 480;
};

// The default scenario's catalog: a search for default_keyword() that finds the item
// default_item_id() of the Taobao shop default_shop_name() on the third result page, after
// other shops' items, with six more items of that shop linked from its item page; and a second
// keyword whose sought item belongs to a Tmall shop.
Catalog default_catalog(std::uint64_t seed = 1);
std::string default_keyword();    // UTF-8
std::string default_shop_name();  // UTF-8
ItemId default_item_id();
Placement default_item_placement();
std::string default_tmall_keyword();
std::string default_tmall_shop_name();
ItemId default_tmall_item_id();

}  // namespace sim
