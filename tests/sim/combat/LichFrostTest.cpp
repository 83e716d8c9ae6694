/*
 * Builds up the frost on a LichState patch by patch and checks how strips grow, split and are
 * dropped, and what the stored patches reach, touch and cover. Trace finds the last strip of its
 * source and either stretches it or adds a new one, so the order of calls and the source ids
 * decide the layout. Boxes share the list with strips but have no source to be found by.
 */
#include "sim/combat/LichFrost.h"

#include <gtest/gtest.h>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/LichState.h"

namespace {

using sim::FrostPatch;
using sim::LichState;
using sim::SimScalar;
using sim::Vec2;
namespace LichFrost = sim::LichFrost;

Vec2 V(SimScalar x, SimScalar y) { return Vec2(x, y); }
const SimScalar Half = SimScalar::Decimal("0.5");

TEST(LichFrost, TraceSplitsAStraightRunAtTheLengthCap) {
  LichState s;
  // Twenty joined pieces of 0.5 make a run of 10, which the cap of 4 splits into 4 + 4 + 2. Each
  // new strip starts where the full one ended, so no gap opens.
  for (int k = 1; k <= 20; ++k)
    LichFrost::Trace(s, 7, V(Half * (k - 1), 0), V(Half * k, 0), SimScalar(1));
  ASSERT_EQ(s.Frost.size(), 3u);
  EXPECT_EQ(s.Frost[0].A, V(0, 0));
  EXPECT_EQ(s.Frost[0].B, V(4, 0));
  EXPECT_EQ(s.Frost[1].A, V(4, 0));
  EXPECT_EQ(s.Frost[1].B, V(8, 0));
  EXPECT_EQ(s.Frost[2].A, V(8, 0));
  EXPECT_EQ(s.Frost[2].B, V(10, 0));
  EXPECT_EQ(s.Frost[2].HalfWidth, Half);
  EXPECT_EQ(s.Frost[2].SourceId, 7);
}

TEST(LichFrost, TraceStartsANewStripOnlyAtBendsOverTenDegrees) {
  struct Case {
    int Degrees;
    std::size_t Strips;
  };
  // The sign must not matter: 11 degrees either way starts a strip, while 9 stretches the old one,
  // whose end then moves to the new point.
  for (const Case c : {Case{11, 2u}, Case{9, 1u}, Case{-11, 2u}}) {
    SCOPED_TRACE(c.Degrees);
    LichState s;
    LichFrost::Trace(s, 3, V(0, 0), V(2, 0), SimScalar(1));
    const Vec2 turn = V(2, 0) + sim::BossGeometry::Rotate(V(1, 0), SimScalar(c.Degrees));
    LichFrost::Trace(s, 3, V(2, 0), turn, SimScalar(1));
    ASSERT_EQ(s.Frost.size(), c.Strips);
    EXPECT_EQ(s.Frost.back().B, turn);
    if (c.Strips == 2u) {
      EXPECT_EQ(s.Frost[1].A, V(2, 0));
    }
  }
}

TEST(LichFrost, OverflowDropsTheOldestAndADroppedSourceStartsAfresh) {
  LichState s;
  // Sources 1 to 1025 go into a list that holds 1024, so source 1 is pushed out and source 1025
  // ends at index 1023.
  for (int i = 0; i < 1025; ++i) LichFrost::AddStrip(s, V(i, 0), V(i, 1), SimScalar(1), i + 1);
  ASSERT_EQ(s.Frost.size(), 1024u);
  EXPECT_EQ(s.Frost.front().SourceId, 2);
  EXPECT_EQ(LichFrost::LastOf(s, 1), -1);
  EXPECT_EQ(LichFrost::LastOf(s, 1025), 1023);
  // Source 1 has no strip left to extend, so a new one starts at the given point. The list is
  // full, so source 2 is dropped for it.
  LichFrost::Trace(s, 1, V(50, 50), V(51, 50), SimScalar(1));
  EXPECT_EQ(s.Frost.back().A, V(50, 50));
  EXPECT_EQ(s.Frost.front().SourceId, 3);
}

TEST(LichFrost, SourceZeroAndBoxesAreNeverFound) {
  LichState s;
  LichFrost::AddStrip(s, V(0, 0), V(1, 0), SimScalar(1), 0);
  LichFrost::AddBox(s, V(5, 5), V(1, 0), SimScalar(2), SimScalar(1));
  EXPECT_EQ(LichFrost::LastOf(s, 0), -1);
  EXPECT_FALSE(LichFrost::Has(s, 0));
  // This piece continues the first strip exactly, but source 0 is not looked up, so it becomes a
  // third patch.
  LichFrost::Trace(s, 0, V(1, 0), V(2, 0), SimScalar(1));
  EXPECT_EQ(s.Frost.size(), 3u);
}

TEST(LichFrost, BlastReachesFromTheCentreLineOfAStripAndPastTheSideOfABox) {
  LichState s;
  LichFrost::AddStrip(s, V(0, 0), V(3, 0), SimScalar(3), 1);
  LichFrost::AddBox(s, V(0, 0), V(0, 1), SimScalar(4), SimScalar(1));
  const sim::Capsule strip = LichFrost::Blast(s.Frost[0]);
  // The strip's own half width of 1.5 is left out; only the reach of 1.25 counts.
  EXPECT_EQ(strip.Radius, SimScalar::Decimal("1.25"));
  const sim::Capsule box = LichFrost::Blast(s.Frost[1]);
  EXPECT_EQ(box.A, V(0, -2));
  EXPECT_EQ(box.B, V(0, 2));
  // For a box the half width is added: 0.5 + 1.25.
  EXPECT_EQ(box.Radius, SimScalar::Decimal("1.75"));
  EXPECT_EQ(LichFrost::Footprint(s.Frost[1]).Radius, Half);
}

TEST(LichFrost, TouchesTestsBoxesAsOrientedBoxesAndReportsTheFirstContact) {
  LichState s;
  LichFrost::AddBox(s, V(0, 0), V(1, 0), SimScalar(4), SimScalar(1));
  struct Case {
    Vec2 At;
    bool Touches;
  };
  // The box spans 2 along x and 0.5 along y from its centre, so a circle of 0.5 touches up to 2.5
  // and 1. With rounded ends the point at x = 3 would just touch, so it tells a box from a
  // capsule.
  for (const Case c : {Case{V(0, SimScalar(9) / 10), true}, Case{V(0, SimScalar(6) / 5), false},
                       Case{V(SimScalar(23) / 10, 0), true}, Case{V(3, 0), false}}) {
    SCOPED_TRACE(testing::Message() << c.At.X.Raw << "," << c.At.Y.Raw);
    EXPECT_EQ(LichFrost::Touches(s, c.At, Half), c.Touches);
  }
  Vec2 contact{};
  EXPECT_TRUE(LichFrost::Touches(s, sim::Capsule(V(-5, 0), V(5, 0), Half), contact));
  EXPECT_EQ(contact.Y, SimScalar::Zero);
  EXPECT_FALSE(LichFrost::Touches(s, sim::Capsule(V(-5, 3), V(5, 3), Half), contact));
  // A miss leaves the contact at zero.
  EXPECT_EQ(contact, Vec2::Zero);
}

TEST(LichFrost, CoveredWithPriorNeedsADeclarationThatKnowsItsPrior) {
  LichState s;
  LichFrost::AddStrip(s, V(0, 0), V(4, 0), SimScalar(1), 1);
  const FrostPatch& patch = s.Frost[0];
  const sim::EnemyAttackDecl now = sim::EnemyAttackDecl::Segment(
      9, sim::Element::Fire, V(2, -2), V(2, 2), Half, SimScalar(10), false);
  Vec2 contact{};
  EXPECT_TRUE(LichFrost::Covered(patch, now, false, contact));
  // With the prior shape asked for, a declaration that has none counts as not covered.
  EXPECT_FALSE(LichFrost::Covered(patch, now, true, contact));
  // The prior shape lies at x = 9, past the strip's end at 4, so covering the present shape alone
  // is not enough.
  const sim::EnemyAttackDecl moved = now.WithPriorShape(sim::Capsule(V(9, -2), V(9, 2), Half));
  EXPECT_FALSE(LichFrost::Covered(patch, moved, true, contact));
  const sim::EnemyAttackDecl stayed = now.WithPriorShape(now.Shape);
  EXPECT_TRUE(LichFrost::Covered(patch, stayed, true, contact));
}

}  // namespace
