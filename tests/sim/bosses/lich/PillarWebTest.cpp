#include "sim/bosses/lich/PillarWeb.h"

#include <cstdlib>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "sim/bosses/lich/LichPillars.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/common/BossFightFixture.h"

namespace {

using sim::SimScalar;
using sim::Vec2;
using sim_testing::V;

TEST(PillarWeb, LineRunsFromArenaEdgeToArenaEdgeThroughBothPillars) {
  Vec2 from{}, to{};
  // Straight through the seat, from the edge behind pillar 0 to the edge past pillar 3.
  sim::PillarWeb::Line(V(0, 0), 0, 3, from, to);
  EXPECT_LE(std::llabs((from.X - sim::Tuning::BossArenaRadius).Raw), 429497);
  EXPECT_LE(std::llabs((to.X + sim::Tuning::BossArenaRadius).Raw), 429497);
  EXPECT_LE(std::llabs(from.Y.Raw), 429497);
  // A chord off the seat still ends on the arena circle.
  sim::PillarWeb::Line(V(0, 0), 0, 1, from, to);
  EXPECT_LE(std::llabs((from.Length() - sim::Tuning::BossArenaRadius).Raw), 429497);
  EXPECT_LE(std::llabs((to.Length() - sim::Tuning::BossArenaRadius).Raw), 429497);
}

TEST(PillarWeb, StartDrawsTenDifferentPairs) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {});
  sim::PillarWeb::Start(fight.World(), fight.State());
  const auto& marks = fight.State().Marks;
  ASSERT_EQ(marks.size(), 20u);
  std::set<std::pair<std::int64_t, std::int64_t>> lines;
  for (std::size_t i = 0; i < marks.size(); i += 2) lines.insert({marks[i].X.Raw, marks[i].Y.Raw});
  EXPECT_EQ(lines.size(), 10u);
}

TEST(PillarWeb, ResolveStrikesOncePerLineAndLaysAStripPerLine) {
  auto fight = sim_testing::BossFight::Make(sim::EnemyKind::CatacombBoss, {V(0, 0), V(0, 5)});
  sim::BossState& s = fight.State();
  // Two lines crossing at the first player.
  s.Marks = {V(-10, 0), V(10, 0), V(0, -10), V(0, 1)};
  sim::PillarWeb::Resolve(fight.World(), s, fight.Body());
  EXPECT_EQ(fight.HitsOn(fight.Player(0).Id), 2);
  EXPECT_EQ(fight.HitsOn(fight.Player(1).Id), 0);  // 4 m past the second line's end
  EXPECT_EQ(s.Lich.Frost.size(), 2u);
}

}  // namespace
