// The catalog: placements, the default scenario's arrangement, filler and determinism.
#include "sim/catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "platform/text.h"

namespace {

using sim::Catalog;
using sim::CatalogBuilder;
using sim::kPageSize;

// With the default catalog, the default keyword's results hold the default item at page 2,
// counting from 0, so the third page shown. Its position there is 3 or later. Its shop is the
// default shop, and that shop's tmall flag is off.
TEST(Catalog, DefaultSearchFindsTheShopsItemOnTheThirdPageAfterOtherShops) {
  const Catalog c = sim::default_catalog();
  const auto where = c.placement(sim::default_keyword(), sim::default_item_id());
  ASSERT_TRUE(where);
  EXPECT_EQ(where->page, 2);
  EXPECT_GE(where->position, 3);

  const sim::Item* item = c.find_item(sim::default_item_id());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(c.shop_of(*item).name, sim::default_shop_name());
  EXPECT_FALSE(c.shop_of(*item).tmall);

  // Nothing of the sought shop before its item: the scan must not match early.
  const std::vector<sim::ItemId> results = c.results_of(sim::default_keyword());
  // This is a flat index into results_of: page times kPageSize plus position. With the placement
  // at page 2, position 5, as the seed test checks, every entry below 2*kPageSize+5 must belong to
  // a shop other than the sought one.
  const std::size_t index = static_cast<std::size_t>(where->page * kPageSize + where->position);
  for (std::size_t i = 0; i < index; ++i) {
    EXPECT_NE(c.shop_of(*c.find_item(results[i])).name, sim::default_shop_name()) << i;
  }
  EXPECT_GE(c.shop_items(item->shop).size(), 4u);  // the item and at least three others

  // The second scenario item must belong to a shop with the tmall flag set. It must also be placed
  // in its own keyword's results, which makes placement's result test as true.
  const sim::Item* scarf = c.find_item(sim::default_tmall_item_id());
  ASSERT_NE(scarf, nullptr);
  EXPECT_TRUE(c.shop_of(*scarf).tmall);
  EXPECT_TRUE(c.placement(sim::default_tmall_keyword(), scarf->id));
}

// A failed set insert means two shops share a name. Beyond the two scenario shops, no name may
// even contain a scenario shop's name as a substring, so a search by substring on a shop name can
// hit only the scenario shop.
TEST(Catalog, FillerShopNamesNeverContainAScenarioShopName) {
  const Catalog c = sim::default_catalog();
  std::set<std::string> names;
  for (const sim::Shop& s : c.shops()) {
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    if (s.name == sim::default_shop_name() || s.name == sim::default_tmall_shop_name()) continue;
    EXPECT_FALSE(text::contains(s.name, sim::default_shop_name())) << s.name;
    EXPECT_FALSE(text::contains(s.name, sim::default_tmall_shop_name())) << s.name;
  }
}

// Two catalogs built from seed 7 give equal results, and seed 8 gives different filler. Each list
// has five pages. The scenario item sits at flat index 2*kPageSize+5 under both seeds, so only the
// filler moves with the seed.
TEST(Catalog, SameSeedSameSiteOtherSeedOtherFiller) {
  const auto a = sim::default_catalog(7).results_of(sim::default_keyword());
  const auto b = sim::default_catalog(7).results_of(sim::default_keyword());
  const auto c = sim::default_catalog(8).results_of(sim::default_keyword());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.size(), 5u * kPageSize);
  // The scenario's own placement does not depend on the seed.
  EXPECT_EQ(a[2 * kPageSize + 5], sim::default_item_id());
  EXPECT_EQ(c[2 * kPageSize + 5], sim::default_item_id());
}

// A keyword never added still yields unknown_keyword_pages pages, here 2*kPageSize entries. Each
// entry is an id find_item knows. The order is fixed for a given keyword and differs between two
// keywords.
TEST(Catalog, UnknownKeywordsStillGiveAFixedArrangementOfKnownItems) {
  const Catalog c = CatalogBuilder(3).unknown_keyword_pages(2).build();
  const auto r = c.results_of("whatever");
  EXPECT_EQ(r.size(), 2u * kPageSize);
  EXPECT_EQ(r, c.results_of("whatever"));
  EXPECT_NE(r, c.results_of("something else"));
  for (sim::ItemId id : r) EXPECT_NE(c.find_item(id), nullptr);
}

// Keyword "k" has 2 pages, valid page indexes 0 and 1, and the item already holds 1/43. Each case
// must throw invalid_argument: an unknown keyword, unknown id 999, page 2 past the last index,
// position kPageSize past a page's end, a negative page, and the slot 1/43 given again.
TEST(Catalog, BuilderRejectsBadPlacements) {
  CatalogBuilder b;
  const std::size_t shop = b.add_shop("A");
  const sim::ItemId item = b.add_item(shop, "t", "1.00");
  b.add_keyword("k", 2).place("k", item, 1, 43);
  struct Case {
    const char* keyword;
    sim::ItemId item;
    int page, position;
  };
  const Case cases[] = {{"nope", item, 0, 0},   {"k", 999, 0, 0},  {"k", item, 2, 0},
                        {"k", item, 0, kPageSize}, {"k", item, -1, 0}, {"k", item, 1, 43}};
  for (const Case& c : cases) {
    EXPECT_THROW(b.place(c.keyword, c.item, c.page, c.position), std::invalid_argument)
        << c.keyword << " " << c.page << "/" << c.position;
  }
  // Giving add_item an id that an item already has throws invalid_argument rather than adding a
  // second item under it.
  EXPECT_THROW(b.add_item(shop, "dup", "1.00", 0, 0, item), std::invalid_argument);
  // None of the rejected calls disturbed the builder, so the one good placement, page 1 position
  // 43, survives into the built catalog.
  const Catalog c = b.build();
  EXPECT_EQ(c.placement("k", item)->page, 1);
  EXPECT_EQ(c.placement("k", item)->position, 43);
}

}  // namespace
