/*
 * Checks which abilities are ultimates and the two named facets each one offers. A facet is
 * addressed by option number 1 or 2, and TryFacet maps a name back to that number, so the tests go
 * both ways. Unknown abilities, options and names give zero weights, empty names or a false result
 * instead of an exception.
 */
#include "sim/core/catalogs/UltimateCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace sim {
namespace {

using A = AbilityId;

TEST(UltimateCatalog, AllAndIsUltimate) {
  const auto all = UltimateCatalog::All();
  EXPECT_EQ(std::vector<AbilityId>(all.begin(), all.end()),
            (std::vector<AbilityId>{A::Inferno, A::Whiteout, A::Tempest}));
  for (int i = -1; i <= 28; ++i) {
    SCOPED_TRACE(i);
    // The ultimates fill the id range 10 to 12 without a gap. Both neighbours, 9 and 13, must
    // answer false.
    EXPECT_EQ(UltimateCatalog::IsUltimate(AbilityId{i}), i >= 10 && i <= 12);
  }
}

TEST(UltimateCatalog, ThemesNamesAndFacetThemesOfEachUltimate) {
  // Name1 and Facet1 belong to option 1, Name2 and Facet2 to option 2.
  struct Case {
    AbilityId Ultimate;
    ThemeWeights Themes;
    std::string_view Name1;
    ThemeWeights Facet1;
    std::string_view Name2;
    ThemeWeights Facet2;
  };
  const Case cases[] = {
      {A::Inferno, {1, 3, 0, 0}, "Firestorm", {0, 3, 0, 0}, "HeatShock", {0, 0, 3, 1}},
      {A::Whiteout, {0, 1, 3, 2}, "Icebreak", {1, 2, 0, 0}, "GlacialDraw", {0, 0, 3, 2}},
      {A::Tempest, {3, 1, 0, 0}, "LightningRod", {3, 0, 0, 0}, "Stormline", {0, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Ultimate));
    EXPECT_EQ(UltimateCatalog::Themes(c.Ultimate), c.Themes);
    EXPECT_EQ(UltimateCatalog::FacetName(c.Ultimate, 1), c.Name1);
    EXPECT_EQ(UltimateCatalog::FacetName(c.Ultimate, 2), c.Name2);
    EXPECT_EQ(UltimateCatalog::FacetThemes(c.Ultimate, 1), c.Facet1);
    EXPECT_EQ(UltimateCatalog::FacetThemes(c.Ultimate, 2), c.Facet2);
    // Starts at a value that is no option, so the first check proves TryFacet wrote to it. The
    // second call must then change 1 to 2.
    int option = -1;
    EXPECT_TRUE(UltimateCatalog::TryFacet(c.Ultimate, c.Name1, option));
    EXPECT_EQ(option, 1);
    EXPECT_TRUE(UltimateCatalog::TryFacet(c.Ultimate, c.Name2, option));
    EXPECT_EQ(option, 2);
    // Options count from 1, so 0 is not the first facet, and 3 is one past the last.
    for (int other : {0, 3, -1}) {
      SCOPED_TRACE(other);
      EXPECT_EQ(UltimateCatalog::FacetName(c.Ultimate, other), "");
      EXPECT_EQ(UltimateCatalog::FacetThemes(c.Ultimate, other), ThemeWeights{});
    }
  }
}

TEST(UltimateCatalog, NonUltimatesHaveNoWeightsOrNames) {
  // CinderOrbit and Bolt have facets in the facet catalog, yet none here: the two catalogs do not
  // overlap.
  for (AbilityId id : {A::Bolt, A::Fireball, A::None, A::CinderOrbit, AbilityId{99}}) {
    SCOPED_TRACE(ToString(id));
    EXPECT_EQ(UltimateCatalog::Themes(id), ThemeWeights{});
    EXPECT_EQ(UltimateCatalog::FacetThemes(id, 1), ThemeWeights{});
    EXPECT_EQ(UltimateCatalog::FacetName(id, 1), "");
    EXPECT_EQ(UltimateCatalog::FacetName(id, 2), "");
  }
}

TEST(UltimateCatalog, TryFacetMatchesExactNamesOnly) {
  struct Case {
    AbilityId Ultimate;
    std::string_view Name;
  };
  // The last row ends in a space, so names are not trimmed before the comparison.
  const Case misses[] = {
      {A::Whiteout, "glacialdraw"},  // case matters
      {A::Inferno, ""},              // an empty name never matches
      {A::Fireball, "Firestorm"},    // a non-ultimate has no facet names
      {A::Inferno, "Icebreak"},      // another ultimate's name
      {A::Tempest, "Stormline "},
  };
  for (const Case& c : misses) {
    SCOPED_TRACE(std::string(c.Name));
    // Starts at neither 0 nor a valid option, to show that a miss resets the output to 0 and a
    // caller never keeps an older choice.
    int option = 7;
    EXPECT_FALSE(UltimateCatalog::TryFacet(c.Ultimate, c.Name, option));
    EXPECT_EQ(option, 0);
  }
  int option = 0;
  EXPECT_TRUE(UltimateCatalog::TryFacet(A::Whiteout, "GlacialDraw", option));
  EXPECT_EQ(option, 2);
}

}  // namespace
}  // namespace sim
