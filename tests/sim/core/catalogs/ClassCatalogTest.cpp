/*
 * Pins the three class entries in order, with their elements and abilities, and the error raised
 * for an id that has no class. One index walks the expected table, the class catalog and the
 * ultimates of AbilityCatalog together, so the three must keep the same order.
 */
#include "sim/core/catalogs/ClassCatalog.h"

#include <gtest/gtest.h>

#include "sim/core/catalogs/AbilityCatalog.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

TEST(ClassCatalog, EntriesInCatalogOrder) {
  struct Case {
    ClassId Id;
    // The type is qualified because the member named Element hides it inside the struct.
    sim::Element Element;
    AbilityId Ultimate;
  };
  const Case cases[] = {
      {ClassId::Pyromancer, Element::Fire, AbilityId::Inferno},
      {ClassId::Cryomancer, Element::Frost, AbilityId::Whiteout},
      {ClassId::Stormcaller, Element::Storm, AbilityId::Tempest},
  };
  const auto all = ClassCatalog::All();
  // Stops the test on a wrong size, because the loop below indexes the three-row table by the
  // catalog's size.
  ASSERT_EQ(all.size(), 3u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(ToString(cases[i].Id));
    EXPECT_EQ(all[i].Id, cases[i].Id);
    EXPECT_EQ(all[i].Element, cases[i].Element);
    EXPECT_EQ(all[i].Basic, AbilityId::Bolt);
    EXPECT_EQ(all[i].Ultimate, cases[i].Ultimate);
    // Compares addresses, so an equal copy of the entry would fail.
    EXPECT_EQ(&ClassCatalog::Get(cases[i].Id), &all[i]);
    // Every class's ultimate has a definition among the ultimates.
    EXPECT_EQ(AbilityCatalog::Ultimates()[i].Id, cases[i].Ultimate);
  }
  EXPECT_EQ(ClassCatalog::Get(ClassId::Stormcaller).Ultimate, AbilityId::Tempest);
  EXPECT_EQ(ClassCatalog::Get(ClassId::Pyromancer).Basic, AbilityId::Bolt);
}

TEST(ClassCatalog, GetOfAValueWithoutAClassNamesItsNumber) {
  EXPECT_THAT([] { ClassCatalog::Get(ClassId{3}); },
              ThrowsSim<ArgumentException>("No class '3' in the catalog.", "id"));
  // The braces accept -1 only because the id's underlying type is signed.
  EXPECT_THAT([] { ClassCatalog::Get(ClassId{-1}); },
              ThrowsSim<ArgumentException>("No class '-1' in the catalog.", "id"));
}

}  // namespace
}  // namespace sim
