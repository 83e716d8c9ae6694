/*
 * Checks the helpers that interpret stored report data: version comparison, the ultimate to show,
 * the nodes of the current tree and the flat Kit list. UltimateOf goes by the version and by
 * whether Kit is empty to decide if the stored ultimate can be used. KitOf writes Kit and
 * KitFacets reads it in groups of five numbers, so the two must keep the same layout.
 */
#include "net/recording/RunReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "tests/net/recording/ReportPrinters.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::RunReport;
using net::RunReportBuild;
using net::RunReportPlayer;
using Facets = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST(RunReport, VersionBelowComparesTheFirstThreeNumberedParts) {
  // Parts compare as numbers, so 0.3.0 is below 0.28.0 although its text sorts after it. A version
  // that cannot be read counts as below, which is why v1.0.0 and +1.0.0 give true.
  const struct {
    const char* Version;
    bool Below;
  } cases[] = {
      {"", true},
      {"0.27.9", true},
      {"0.28.0", false},
      {"0.28", false},  // the missing patch counts 0
      {"0", true},
      {"0.28.0-beta", false},
      {"0.28.0+build.7", false},
      {"0.28-beta", true},  // the third part is not a number
      {"0.28.", true},
      {"0.28.1", false},
      {"0.3.0", true},
      {"1.0.0", false},
      {"00.028.000", false},
      {"v1.0.0", true},
      {"+1.0.0", true},
      {"0.28.0 ", true},
      {"0. 28.0", true},
      {"99999999999.0.0", true},  // too large for a whole number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    EXPECT_EQ(RunReport::VersionBelow(c.Version, 0, 28, 0), c.Below);
  }
}

TEST(RunReport, UltimateOfFallsBackToTheClassUltimateOnlyForOldReportsWithoutKit) {
  const auto stormUltimate =
      static_cast<std::int32_t>(sim::ClassCatalog::Get(sim::ClassId::Stormcaller).Ultimate);
  RunReportPlayer player;
  player.Class = static_cast<std::int32_t>(sim::ClassId::Stormcaller);
  RunReportBuild build;
  build.Ultimate = static_cast<std::int32_t>(sim::AbilityId::Inferno);
  RunReport old;
  old.Version = "0.27.3";
  RunReport current;
  current.Version = "0.28.0";

  EXPECT_EQ(RunReport::UltimateOf(&old, player, nullptr), 0);
  EXPECT_EQ(RunReport::UltimateOf(&old, player, &build), stormUltimate);
  EXPECT_EQ(RunReport::UltimateOf(nullptr, player, &build), stormUltimate);
  EXPECT_EQ(RunReport::UltimateOf(&current, player, &build), build.Ultimate);
  // A filled Kit shows that the build carries its own ultimate, so it wins over the old version.
  build.Kit = {1, 0, 0, 0, 0};
  EXPECT_EQ(RunReport::UltimateOf(&old, player, &build), build.Ultimate);

  // Kit has to be empty again, or the catalog lookup, which throws for class 7, would not be
  // reached.
  build.Kit.clear();
  player.Class = 7;
  EXPECT_THAT([&] { RunReport::UltimateOf(&old, player, &build); },
              ThrowsSim<sim::ArgumentException>("No class '7' in the catalog.", "id"));
}

TEST(RunReportBuild, OnlyTheCurrentTreeRevisionHasLearnedNodes) {
  RunReportBuild build;
  build.LearnedNodes = {4, 9};
  EXPECT_FALSE(build.HasCurrentTree());
  EXPECT_THAT(build.CurrentLearnedNodes(), testing::IsEmpty());
  build.TreeRevision = 2;
  EXPECT_TRUE(build.HasCurrentTree());
  EXPECT_THAT(build.CurrentLearnedNodes(), testing::ElementsAre(4, 9));
}

TEST(RunReportBuild, KitFacetsReadsEveryWholeGroupOfTheAbility) {
  RunReportBuild build;
  EXPECT_THAT(build.KitFacets(1), testing::IsEmpty());

  // Seven values: the second group is cut off and never read.
  build.Kit = {1, 5, 2, 6, 1, 1, 7};
  EXPECT_EQ(build.KitFacets(1), (Facets{{5, 2}, {6, 1}}));

  // A group reads as ability, facet, tier, facet, tier. Ability 1 has two groups, whose pairs are
  // joined in order, and a facet of 0 is skipped with its tier: {1, 0, 0, 6, 3} gives just (6, 3).
  build.Kit = {1, 0, 0, 6, 3, /**/ 4, 8, 1, 0, 0, /**/ 1, 9, 2, 0, 0};
  EXPECT_EQ(build.KitFacets(1), (Facets{{6, 3}, {9, 2}}));
  EXPECT_EQ(build.KitFacets(4), (Facets{{8, 1}}));
  EXPECT_THAT(build.KitFacets(2), testing::IsEmpty());
  EXPECT_THAT(build.KitFacets(0), testing::IsEmpty());
}

TEST(RunReportBuild, KitOfHasAGroupPerHeldPositionWithTiersOfFilledSlotsOnly) {
  sim::RunPlayer member;
  member.Spellbook = {sim::AbilityId::Fireball, sim::AbilityId::IceLance};
  // Facets and FacetTiers hold two entries per position, so position 2 uses indexes 4 and 5, and
  // Pierce lands in the second slot of IceLance. Position 0 is Bolt; the Spellbook follows from
  // position 1.
  member.Facets[0] = sim::FacetId::Fork;
  member.FacetTiers[0] = 2;
  member.FacetTiers[1] = 3;  // no facet in that slot, so its tier is not reported
  member.Facets[5] = sim::FacetId::Pierce;
  member.FacetTiers[5] = 1;
  member.Facets[6] = sim::FacetId::Explosive;  // position 3 holds no ability
  member.FacetTiers[6] = 1;

  const auto bolt = static_cast<std::int32_t>(sim::AbilityId::Bolt);
  EXPECT_EQ(RunReportBuild::KitOf(member), (std::vector<std::int32_t>{bolt, 1, 2, 0, 0,  //
                                                                      1, 0, 0, 0, 0,     //
                                                                      4, 0, 0, 2, 1}));
}

}  // namespace
