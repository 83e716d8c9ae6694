/*
 * Lays frost strips on the boss record and checks how combat code finds them, both as labels for a
 * strike and as a frost partner for a shape. AddStrip fills the boss's frost list, and the label
 * functions then search that list through the world and append to its strike labels. The boss must
 * therefore be spawned before any strip can exist.
 */
#include <gtest/gtest.h>

#include "sim/combat/LichFrost.h"
#include "sim/combat/Partners.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/Partner.h"
#include "tests/sim/bosses/common/ElementFight.h"

namespace {

using sim::Capsule;
using sim::SimScalar;
using sim::StrikeLabel;
using sim::Vec2;
using sim_testing::ElementFight;

Vec2 V(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

TEST(StrikeLabel, FrostGroundIsLabelledOnAtMostEightLichPatches) {
  ElementFight f({V(20, 20)});
  sim::SimWorld& w = f.World();
  const Capsule by(V(-20, 0), V(20, 0), SimScalar(1));
  // Without a boss in the world there is no lich frost to search, so the count is zero.
  EXPECT_EQ(StrikeLabel::AddFrost(w, sim::ReactedState::Steam, by, false, Capsule{}), 0);

  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  // Ten upright strips at x = 0 to 9 all cross the strike, which runs along y = 0 from -20 to 20.
  // Ten touch it but eight are labelled, so the cap decides, not the geometry.
  for (int i = 0; i < 10; ++i)
    sim::LichFrost::AddStrip(s.Lich, V(i, -1), V(i, 1), SimScalar(1), i + 1);
  EXPECT_EQ(StrikeLabel::AddFrost(w, sim::ReactedState::Steam, by, false, Capsule{}), 8);
  ASSERT_EQ(w.StrikeLabels.size(), 8u);
  EXPECT_EQ(w.StrikeLabels[0].A.Radius, SimScalar::Decimal("0.5"));
  EXPECT_EQ(w.StrikeLabels[0].A.B, V(0, 1));
  // Labels follow the order of the frost list: the first eight patches are taken and the last two
  // get none.
  EXPECT_EQ(w.StrikeLabels[0].Frost, s.Lich.Frost[0]);
  EXPECT_EQ(w.StrikeLabels[7].Frost, s.Lich.Frost[7]);
}

TEST(StrikeLabel, FrostTrioNeedsAPatchTouchingBothShapes) {
  ElementFight f({V(20, 20)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  sim::LichFrost::AddStrip(s.Lich, V(0, 0), V(4, 0), SimScalar(1), 1);
  const Capsule by = Capsule::Circle(V(1, 0), SimScalar(1));
  // The strip runs from (0, 0) to (4, 0). The circle at (1, 0) touches it but the one at (9, 9)
  // does not, so no label may be left behind. Moved to (4, 1) with radius 1, the second circle
  // reaches the strip's end.
  EXPECT_FALSE(StrikeLabel::AddFrostTrio(w, by, Capsule::Circle(V(9, 9), SimScalar(1))));
  EXPECT_TRUE(w.StrikeLabels.empty());
  EXPECT_TRUE(StrikeLabel::AddFrostTrio(w, by, Capsule::Circle(V(4, 1), SimScalar(1))));
  ASSERT_EQ(w.StrikeLabels.size(), 1u);
  EXPECT_EQ(w.StrikeLabels[0].Reaction, sim::ReactedState::Velmora);
  EXPECT_TRUE(w.StrikeLabels[0].HasThird);
}

TEST(StrikeLabel, TheLichFrostIsAFrostPartner) {
  ElementFight f({V(20, 20)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Spawn(sim::EnemyKind::CatacombBoss);
  Vec2 contact{};
  const Capsule shape = Capsule::Circle(V(2, 1), SimScalar(1));
  // The same shape is asked before and after the strip is laid, so the new patch alone accounts
  // for the changed answer.
  EXPECT_FALSE(sim::Partners::Touches(w, sim::Partner::Frost, shape, w.Tick, contact));
  sim::LichFrost::AddStrip(s.Lich, V(0, 0), V(4, 0), SimScalar(1), 1);
  EXPECT_TRUE(sim::Partners::Touches(w, sim::Partner::Frost, shape, w.Tick, contact));
}

}  // namespace
