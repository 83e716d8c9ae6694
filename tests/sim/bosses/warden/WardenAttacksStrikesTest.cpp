/*
 * Covers what happens when a Warden attack lands: the shape tests that decide who is touched, and
 * the resolvers that queue hits, spawn shards and hazards, and declare the attack's area. The
 * resolvers read the Facing, Aim, Marks and Floor set beforehand, and write to lists in the world,
 * which the tests then inspect. Several cases place a player just inside or outside a boundary, so
 * small changes to radii or comparisons show up here.
 */
#include <gtest/gtest.h>

#include "sim/bosses/BossFights.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/core/SimMath.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/warden/WardenArena.h"

namespace {

using namespace sim;
using namespace sim_testing;
namespace WA = sim::WardenAttacks;

// Bands are 2.5 m deep and separated by the gap, so with a 2 m gap they start at 0, 4.5, 9, 13.5,
// 18 and 22.5 m. A body counts as hit when its circle overlaps a band, not when it merely touches
// the edge. At 3 m its inner side is exactly at 2.5 and it is spared, while at 2.99 it is hit.
TEST(WardenAttacks, FlameBandsLeaveGapsBetweenThem) {
  struct Case {
    SimScalar Distance;
    bool Hit;
    SimScalar Inner;
    SimScalar Outer;
  };
  const SimScalar gap = 2;
  const Case cases[] = {
      {Hundredths(299), true, 0, SimScalar::Decimal("2.5")},
      {SimScalar(3), false, 0, 0},
      {SimScalar(4), false, 0, 0},
      {Hundredths(401), true, SimScalar::Decimal("4.5"), 7},
      {SimScalar(24), true, SimScalar::Decimal("22.5"), Tuning::FlameSweepReach},
      {SimScalar(26), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Distance.Raw);
    // The outputs start at 99 so that a miss is seen to write zeros instead of leaving them
    // untouched.
    SimScalar inner = 99;
    SimScalar outer = 99;
    EXPECT_EQ(WA::FlameBandAt(c.Distance, c.Distance, Tuning::PlayerRadius, gap, inner, outer),
              c.Hit);
    EXPECT_EQ(inner.Raw, c.Inner.Raw);
    EXPECT_EQ(outer.Raw, c.Outer.Raw);
    // The yes-or-no version must agree with the one that reports band edges, as both describe the
    // same attack.
    EXPECT_EQ(WA::TouchesFlameBand(c.Distance, Tuning::PlayerRadius, gap), c.Hit);
  }
}

TEST(WardenAttacks, SectorHoldsTheCentreWhateverTheFacing) {
  const Vec2 east(SimScalar::One, SimScalar::Zero);
  // Within the radius of the origin: inside even behind the facing.
  EXPECT_TRUE(WA::InSector(Vec2::Zero, east, Vec2(Hundredths(-40), SimScalar::Zero),
                           Tuning::PlayerRadius, SimScalar(10), SimScalar(45)));
  // Straight behind and farther: outside.
  EXPECT_FALSE(WA::InSector(Vec2::Zero, east, At(-3, 0), Tuning::PlayerRadius, SimScalar(10),
                            SimScalar(45)));
  // Beyond the reach plus the radius: outside.
  EXPECT_FALSE(WA::InSector(Vec2::Zero, east, OnX(Hundredths(1051)), Tuning::PlayerRadius,
                            SimScalar(10), SimScalar(45)));
  // Outside the cone's angle but touching its edge.
  const Vec2 edge = WA::Rotate(east, SimScalar(30)) * SimScalar(5);
  // The angle argument is the full width, so 45 reaches 22.5 degrees to each side. A point at 30
  // degrees and 5 m is about 5 x sin 7.5 = 0.65 m outside the edge. A body of radius 2 reaches
  // across that, while one of radius 0.1 does not.
  EXPECT_TRUE(WA::InSector(Vec2::Zero, east, edge, SimScalar(2), SimScalar(10), SimScalar(45)));
  EXPECT_FALSE(WA::InSector(Vec2::Zero, east, edge, Hundredths(10), SimScalar(10), SimScalar(45)));
  EXPECT_TRUE(
      WA::InFlameSweep(east, Vec2(Hundredths(-40), SimScalar::Zero), Tuning::PlayerRadius, 2));
}

TEST(WardenAttacks, EmberCirclesHitTheirRimOnceAndLeavePatches) {
  WardenArena arena({OnX(SimScalar::Decimal("12.5")), At(-12, 0), At(0, 12)});
  WardenState& s = arena.State();
  // Player 1 on the rim of the first mark; player 2 under two marks; player 3 clear.
  s.Marks = {At(10, 0), At(-12, 1), At(-12, -1)};
  arena.AddEffigy(At(-12, 0));
  // Hazards are counted relative to this value, so the check does not depend on what the arena
  // already contains.
  const std::size_t hazardsBefore = arena.World().Hazards.size();

  WA::ResolveCircles(arena.World(), s, arena.Body(), Tuning::EmberRainDamage,
                     Tuning::EmberRainRadius, Element::Fire, HazardKind::Embers);

  ASSERT_EQ(arena.HitsOn(arena.Player(0).Id).size(), 1u);
  ASSERT_EQ(arena.HitsOn(arena.Player(1).Id).size(), 1u);
  EXPECT_TRUE(arena.HitsOn(arena.Player(2).Id).empty());
  const PendingHit hit = arena.HitsOn(arena.Player(0).Id)[0];
  EXPECT_EQ(hit.Amount.Raw, SimScalar(18).Raw);
  EXPECT_EQ(hit.Element, Element::Fire);
  EXPECT_EQ(hit.SourceKey, arena.Body().Id);
  EXPECT_EQ(hit.Cause, AiAttack::EmberRain);
  // The effigy stands under the same two marks as the second player and is likewise struck once.
  EXPECT_EQ(arena.EffigyHits(), 1);
  // Declarations and ember patches are made per mark, whether or not anyone stood there, so three
  // marks give three of each.
  EXPECT_EQ(arena.World().EnemyAttackDecls.size(), 3u);
  ASSERT_EQ(arena.World().Hazards.size(), hazardsBefore + 3);
  EXPECT_EQ(arena.World().Hazards.back()->Kind, HazardKind::Embers);
}

TEST(WardenAttacks, ShardsFanAroundTheFacingScaledByFloor) {
  WardenArena arena({At(0, 10)});
  WardenState& s = arena.State();
  s.Floor = 2;
  // Facing north puts the sides on the x axis, so the sign of X tells which way a shard leans.
  s.Facing = Vec2(SimScalar::Zero, SimScalar::One);
  WA::ResolveShards(arena.World(), s, arena.Body());

  ASSERT_EQ(arena.World().Hostiles.size(), 7u);
  const HostileState& middle = *arena.World().Hostiles[3];
  EXPECT_TRUE(middle.Shard);
  EXPECT_EQ(middle.Direction, s.Facing);
  // Shards start at the edge of the body, one radius along the facing, and not at its centre.
  EXPECT_EQ(middle.Position, arena.Body().Position + s.Facing * arena.Body().Radius);
  EXPECT_EQ(middle.Range.Raw, Tuning::WardenShardRange.Raw);
  EXPECT_EQ(middle.Damage.Raw, SimScalar::Decimal("13.5").Raw);
  // The outermost shards fly 30 degrees to either side.
  const Vec2 first = WA::Rotate(s.Facing, SimScalar(-30));
  // Spawning normalises the rotated direction, so the expected value is normalised as well;
  // otherwise the exact comparison could differ in its last digits.
  EXPECT_EQ(arena.World().Hostiles[0]->Direction, first.Normalized());
  // A rotation of -30 degrees from north leans east. The list therefore runs clockwise side first,
  // with the middle shard at index 3.
  EXPECT_GT(arena.World().Hostiles[0]->Direction.X, SimScalar::Zero);
  EXPECT_LT(arena.World().Hostiles[6]->Direction.X, SimScalar::Zero);
}

TEST(WardenAttacks, RimLashStartsAtNineAndAHalfMetres) {
  // The two players stand on opposite sides, a centimetre apart in distance: 9.5 m is struck and
  // 9.49 m is spared. The lash therefore reaches all around and the limit itself is included.
  WardenArena arena({OnX(SimScalar::Decimal("9.5")), OnX(-Hundredths(949))});
  arena.AddEffigy(OnX(SimScalar::Decimal("9.5")));
  WA::ResolveRimLash(arena.World(), arena.State(), arena.Body());

  const auto hits = arena.HitsOn(arena.Player(0).Id);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Then, HitThen::Pull);
  EXPECT_EQ(hits[0].ThenPush.Raw, SimScalar(4).Raw);
  // The pull is measured from the body's position, so the player is drawn toward the Warden.
  EXPECT_EQ(hits[0].ThenFrom, arena.Body().Position);
  EXPECT_EQ(hits[0].Element, Element::None);
  EXPECT_EQ(hits[0].Amount.Raw, SimScalar(30).Raw);
  EXPECT_TRUE(arena.HitsOn(arena.Player(1).Id).empty());
  EXPECT_EQ(arena.EffigyHits(), 1);
  // Unlike the circles and lines, this attack adds no declaration.
  EXPECT_TRUE(arena.World().EnemyAttackDecls.empty());
}

TEST(WardenAttacks, RiftSlamShovesOnlyThoseInItsSector) {
  // All three players are 8 m away, at 0, 90 and 180 degrees from the facing, so the angle alone
  // decides who is hit.
  WardenArena arena({At(8, 0), At(0, 8), At(-8, 0)});
  arena.State().Facing = Vec2(SimScalar::One, SimScalar::Zero);
  WA::ResolveSlam(arena.World(), arena.State(), arena.Body());

  const auto hits = arena.HitsOn(arena.Player(0).Id);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Then, HitThen::Shove);
  EXPECT_EQ(hits[0].ThenPush.Raw, SimScalar(4).Raw);
  EXPECT_EQ(hits[0].Amount.Raw, SimScalar(25).Raw);
  EXPECT_EQ(hits[0].Cause, AiAttack::RiftSlam);
  EXPECT_TRUE(arena.HitsOn(arena.Player(1).Id).empty());
  EXPECT_TRUE(arena.HitsOn(arena.Player(2).Id).empty());
}

TEST(WardenAttacks, FlameSweepSparesTheGapsAndTheBack) {
  // 3.5 m lies in the first gap, 5.5 m in the second band, behind is outside.
  WardenArena arena(
      {OnX(SimScalar::Decimal("3.5")), OnX(SimScalar::Decimal("5.5")), OnX(SimScalar(-6))});
  arena.State().Facing = Vec2(SimScalar::One, SimScalar::Zero);
  WA::ResolveFlameSweep(arena.World(), arena.State(), arena.Body());

  // At 3.5 m the body spans 3 to 4 m, wholly inside the gap from 2.5 to 4.5. At 5.5 m it spans 5
  // to 6, inside the band from 4.5 to 7. The player behind, at 6 m, would also be in that band and
  // is spared by direction alone.
  EXPECT_TRUE(arena.HitsOn(arena.Player(0).Id).empty());
  ASSERT_EQ(arena.HitsOn(arena.Player(1).Id).size(), 1u);
  EXPECT_EQ(arena.HitsOn(arena.Player(1).Id)[0].Element, Element::Fire);
  EXPECT_TRUE(arena.HitsOn(arena.Player(2).Id).empty());
  // One declaration describes the whole sweep and carries the gap width, so the bands can be
  // worked out from it.
  ASSERT_EQ(arena.World().EnemyAttackDecls.size(), 1u);
  EXPECT_EQ(arena.World().EnemyAttackDecls[0].Gap.Raw, SimScalar(2).Raw);
}

TEST(WardenAttacks, ArcLinesHitThoseOnALineOnce) {
  // Lines every 36 degrees from the aim (1, 0): one player on the first line,
  // one between two lines, one within reach of the 72 degree line.
  const Vec2 between =
      WA::Rotate(Vec2(SimScalar::One, SimScalar::Zero), SimScalar(18)) * SimScalar(12);
  // The middle player is 12 x sin 18, about 3.7 m, from the nearest lines. The one at (0, 3) is
  // only about 0.93 m from both the 72 and the 108 degree line, yet takes a single hit.
  WardenArena arena({At(12, 0), between, At(0, 3)});
  arena.State().Aim = Vec2(SimScalar::One, SimScalar::Zero);
  WA::ResolveArcLines(arena.World(), arena.State(), arena.Body());

  ASSERT_EQ(arena.HitsOn(arena.Player(0).Id).size(), 1u);
  EXPECT_EQ(arena.HitsOn(arena.Player(0).Id)[0].Element, Element::Storm);
  EXPECT_TRUE(arena.HitsOn(arena.Player(1).Id).empty());
  EXPECT_EQ(arena.HitsOn(arena.Player(2).Id).size(), 1u);
  // A full circle at 36 degree spacing holds ten lines, and each is declared separately.
  EXPECT_EQ(arena.World().EnemyAttackDecls.size(), 10u);
}

// The flame sweep's declared cover samples the body along its length.
TEST(EnemyAttackDecl, FlameSweepCoversOnlyTheBandsInItsSector) {
  RegisterBossFights();
  // The sweep starts at (1, 0), so distances are one less than x: 6.5 lies 5.5 m out in the second
  // band, 4.5 lies 3.5 m out in the gap, and -5 is 6 m behind.
  const EnemyAttackDecl sweep = EnemyAttackDecl::FlameSweep(
      3, Element::Fire, At(1, 0), Vec2(SimScalar::One, SimScalar::Zero), 2, 30);
  const SimScalar half = Tuning::PlayerRadius;
  Vec2 contact{};
  EXPECT_TRUE(sweep.Covers(Capsule::Circle(OnX(SimScalar::Decimal("6.5")), half), contact));
  EXPECT_FALSE(sweep.Covers(Capsule::Circle(OnX(SimScalar::Decimal("4.5")), half), contact));
  EXPECT_FALSE(sweep.Covers(Capsule::Circle(OnX(SimScalar(-5)), half), contact));
  // A long body reaching from the gap into the second band is covered where it enters.
  EXPECT_TRUE(
      sweep.Covers(Capsule(OnX(SimScalar::Decimal("4.5")), OnX(SimScalar(8)), half), contact));
  // The second band begins 4.5 m from the origin, at x = 5.5, and the body's half metre lets it
  // touch from about x = 5. The contact must fall near that entry and not at the far end, x = 8.
  EXPECT_GT(contact.X, SimScalar(5));
  EXPECT_LT(contact.X, SimScalar(6));
}

}  // namespace
