/*
 * Checks which enemies an area or nearest-enemy query picks, and in what order. Three Runners on a
 * line give distances that can be worked out by hand, and both the DamageTargets walks and the
 * HitSystem queries run against them through the same fixture. Values are often set exactly on a
 * boundary, with a second check just past it, because touching counts as inside. Tests that swap
 * list entries do so before asking for ids, so the expected ids follow the new order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/DamageTargets.h"
#include "sim/combat/HitSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// Bodies of radius 0.5 at x = 0, 2 and 4 leave gaps of 1 between neighbours, so a small shape can
// touch one without the others.
class DamageTargetsTest : public ::testing::Test {
 protected:
  // As world is bound through _simulation, the pointer has to stay declared before the reference.
  DamageTargetsTest()
      : _simulation(WorldBuilder()
                        .Enemy(EnemyKind::Runner, At(0, 0))
                        .Enemy(EnemyKind::Runner, At(2, 0))
                        .Enemy(EnemyKind::Runner, At(4, 0))
                        .Build()),
        world(_simulation->World()) {
    for (const auto& e : world.Enemies) {
      e->Health = 10;
      e->Radius = SimScalar::Decimal("0.5");
    }
  }

  // A template, so circle, box and capsule queries can share it. The ids come out in the order of
  // the walk, unsorted, which is what the order tests compare.
  template <class Q>
  std::vector<int> Ids(const Q& query) const {
    std::vector<int> ids;
    for (const DamageTargets::Target& t : query) ids.push_back(t.Id);
    return ids;
  }
  // Looks up the list as it is now: after a swap the same index gives another enemy's id.
  int IdAt(int index) const { return world.Enemies[static_cast<std::size_t>(index)]->Id; }

 private:
  std::unique_ptr<Simulation> _simulation;

 protected:
  SimWorld& world;
};

TEST_F(DamageTargetsTest, YieldsTouchedEnemiesInListOrder) {
  // Breaks the order in which the enemies were added, so a walk sorted by id would no longer match
  // the list order expected here.
  std::swap(world.Enemies[0], world.Enemies[2]);
  EXPECT_EQ(Ids(DamageTargets::Within(world, At(2, 0), SimScalar(2))),
            (std::vector<int>{IdAt(0), IdAt(1), IdAt(2)}));
  // Touching counts: the circle at -2 of radius 1.5 just meets the body at 0.
  EXPECT_EQ(Ids(DamageTargets::Within(world, At(-2, 0), SimScalar::Decimal("1.5"))),
            (std::vector<int>{IdAt(2)}));
}

// The circle reaches all three bodies, so the two missing ones are left out for their state: one
// has no health and the other is airborne.
TEST_F(DamageTargetsTest, SkipsDeadAndUntargetableEnemies) {
  world.Enemies[0]->Health = SimScalar::Zero;
  world.Enemies[1]->Ai.State.Stage = AiStage::Airborne;
  EXPECT_EQ(Ids(DamageTargets::Within(world, At(2, 0), SimScalar(3))), (std::vector<int>{IdAt(2)}));
}

TEST_F(DamageTargetsTest, TargetCarriesTheEnemyAndItsBody) {
  // Stepped by hand to reach the target's fields. MoveNext has to succeed before Current is read,
  // and once the walk has ended it keeps returning false.
  auto it = DamageTargets::Within(world, At(4, 0), SimScalar::Decimal("0.125")).GetEnumerator();
  ASSERT_TRUE(it.MoveNext());
  EXPECT_EQ(it.Current().Enemy, world.Enemies[2].get());
  EXPECT_EQ(it.Current().Id, IdAt(2));
  EXPECT_EQ(it.Current().Position, At(4, 0));
  EXPECT_EQ(it.Current().Radius, SimScalar::Decimal("0.5"));
  EXPECT_FALSE(it.Current().DamageObject(world, SimScalar(5))) << "an enemy is left to the hit";
  EXPECT_FALSE(it.MoveNext());
  EXPECT_FALSE(it.MoveNext());
}

TEST_F(DamageTargetsTest, BoxQueryUsesTheOrientedBox) {
  // The two lengths are half extents, the first along the axis. Pointing up, this box spans x 1.75
  // to 2.25 and y 0 to 2 and meets the middle body. With the axis ignored it would start at y
  // 0.75, above the body's top at 0.5.
  const Obb box(At(2, 1), Vec2(SimScalar::Zero, SimScalar::One), SimScalar(1),
                SimScalar::Decimal("0.25"));
  EXPECT_EQ(Ids(DamageTargets::In(world, box)), (std::vector<int>{IdAt(1)}));
  const Obb wide(At(2, 0), Vec2(SimScalar::One, SimScalar::Zero), SimScalar(2),
                 SimScalar::Decimal("0.25"));
  EXPECT_EQ(Ids(DamageTargets::In(world, wide)), (std::vector<int>{IdAt(0), IdAt(1), IdAt(2)}));
}

// The first capsule's lower edge is at y = 1, and the bodies end at 0.5. The second reaches down
// to 0.5 and just touches those at 2 and 4. The body at 0 is about 1.41 from the segment's end,
// more than the 1 needed.
TEST_F(DamageTargetsTest, CapsuleQueryCoversTheWholeSegment) {
  EXPECT_EQ(Ids(DamageTargets::In(world, Capsule(At(0, 2), At(4, 2), SimScalar(1)))),
            std::vector<int>{})
      << "gap 0.5 above every body";
  EXPECT_EQ(Ids(DamageTargets::In(world, Capsule(At(1, 1), At(4, 1), SimScalar::Decimal("0.5")))),
            (std::vector<int>{IdAt(1), IdAt(2)}));
}

TEST_F(DamageTargetsTest, AnAreaTooWideForTheScaleIsAnOverflowTheStepReports) {
  // An area read from a peer's bytes can be as wide as the number range; its
  // padded bounds overflow, which the step must be able to catch.
  EXPECT_THROW(DamageTargets::Within(world, Vec2::Zero, SimScalar::MaxValue), OverflowException);
}

// The list grows under the running loop, so the walk must look at the current list at each step
// and not at a length or iterator kept from the start.
TEST_F(DamageTargetsTest, EnemiesSpawnedDuringTheWalkAreVisited) {
  std::vector<int> ids;
  for (const DamageTargets::Target& t : DamageTargets::Within(world, At(2, 0), SimScalar(10))) {
    ids.push_back(t.Id);
    // Spawns once only. A spawn on each visit would keep adding enemies in range ahead of the
    // walk.
    if (ids.size() == 1) {
      EnemyState& late = world.SpawnEnemy(EnemyKind::Runner, At(3, 0), EnemyModifier::None);
      late.Health = 1;
    }
  }
  EXPECT_EQ(ids.size(), 4u);
}

using HitSystemQueries = DamageTargetsTest;

// Both candidates have a gap of 2 - 0.5 = 1.5. The swap changes which one is met first, so the
// answer must come from comparing ids and not from list order. The enemy at the search point is
// excluded, as it would otherwise win.
TEST_F(HitSystemQueries, NearestByGapBreaksTiesByLowerId) {
  world.Enemies[2]->Position = At(-2, 0);  // same gap as the one at 2 from 0
  HitSystem::GapFilter filter;
  filter.Exclude = world.Enemies[0].get();
  std::swap(world.Enemies[1], world.Enemies[2]);
  const EnemyState* nearest =
      HitSystem::NearestOneByGap(world, At(0, 0), SimScalar::Zero, SimScalar(5), filter);
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->Id, std::min(IdAt(1), IdAt(2)));
}

TEST_F(HitSystemQueries, NearestByGapHonoursTheFilterAndReach) {
  EffectState hitter;
  hitter.HitEnemies.Add(IdAt(0));
  HitSystem::GapFilter filter;
  filter.NotHitBy = &hitter;
  filter.Unwarded = true;
  world.Enemies[1]->Ward = 1;
  EnemyState* nearest =
      HitSystem::NearestOneByGap(world, At(0, 0), SimScalar::Zero, SimScalar(5), filter);
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->Id, IdAt(2));
  // Reach counts from the searcher's edge to the enemy's edge: gap 4 - 1 - 0.5.
  EXPECT_EQ(HitSystem::NearestOneByGap(world, At(0, 0), SimScalar(1), SimScalar::Decimal("2.375"),
                                       filter),
            nullptr);
  EXPECT_EQ(
      HitSystem::NearestOneByGap(world, At(0, 0), SimScalar(1), SimScalar::Decimal("2.5"), filter),
      nearest);
  // Turning the last candidate into an Anvil makes it an obstacle, so nothing is left and the
  // result is null.
  world.Enemies[2]->Kind = EnemyKind::Anvil;
  filter.NoObstacles = true;
  EXPECT_EQ(HitSystem::NearestOneByGap(world, At(0, 0), SimScalar::Zero, SimScalar(5), filter),
            nullptr);
}

TEST_F(HitSystemQueries, GapAndPaddedRadius) {
  SimScalar gap;
  // The radius is measured centre to edge: 3.5 + 0.5 reaches the centre at 4.
  ASSERT_TRUE(HitSystem::TryGapInRadius(*world.Enemies[2], At(0, 0), SimScalar(1),
                                        SimScalar::Decimal("3.5"), gap));
  EXPECT_EQ(gap, SimScalar::Decimal("2.5"));
  // One raw unit less is enough to miss. The output is set to zero on failure, so the 2.5 from the
  // call before does not linger.
  EXPECT_FALSE(HitSystem::TryGapInRadius(*world.Enemies[2], At(0, 0), SimScalar(1),
                                         SimScalar::Decimal("3.5") - SimScalar::FromRaw(1), gap));
  EXPECT_EQ(gap, SimScalar::Zero);
  SimScalar squared;
  EXPECT_FALSE(HitSystem::InPaddedRadius(At(30000, 30000), SimScalar(1), squared))
      << "no overflowing square";
  EXPECT_EQ(squared, SimScalar::Zero);
  // The offset (3, 4) has a squared length of 25, which equals the square of -5, and equality
  // counts as inside.
  EXPECT_TRUE(HitSystem::InPaddedRadius(At(3, 4), SimScalar(-5), squared));
  EXPECT_EQ(squared, SimScalar(25));
  EXPECT_EQ(HitSystem::Gap(At(0, 0), SimScalar(1), *world.Enemies[2]), SimScalar::Decimal("2.5"));
  EXPECT_TRUE(HitSystem::TouchesRadius(*world.Enemies[2], At(0, 0), SimScalar::Decimal("3.5")));
  EXPECT_FALSE(HitSystem::TouchesRadius(*world.Enemies[2], At(0, 0), SimScalar::Decimal("3.375")));
}

TEST_F(HitSystemQueries, WithinAndOverlappingListTargetableEnemiesInOrder) {
  std::swap(world.Enemies[0], world.Enemies[1]);
  world.Enemies[2]->Ai.State.Stage = AiStage::Airborne;
  // The null entry shows that the list is replaced and not added to. The later calls reuse it for
  // the same reason, down to the last one that leaves it empty.
  std::vector<EnemyState*> list{nullptr};
  // Both bodies are 1 away and 0.5 + 0.5 just reaches them. With 0.25 below, the sum is 0.75 and
  // neither is touched.
  HitSystem::Within(world, At(1, 0), SimScalar::Decimal("0.5"), list);
  EXPECT_EQ(list, (std::vector<EnemyState*>{world.Enemies[0].get(), world.Enemies[1].get()}));
  HitSystem::Overlapping(world, Capsule(At(0, 1), At(5, 1), SimScalar::Decimal("0.5")), list);
  EXPECT_EQ(list, (std::vector<EnemyState*>{world.Enemies[0].get(), world.Enemies[1].get()}));
  HitSystem::Within(world, At(1, 0), SimScalar::Decimal("0.25"), list);
  EXPECT_TRUE(list.empty());
}

// A quick rejection only: false means the pair may overlap. At y = 3.49609375 the test does not
// reject, although real contact with this capsule starts at 3.5. The edge itself is kept, and one
// raw unit lower is ruled out.
TEST_F(HitSystemQueries, CannotOverlapIsThePaddedBoxTest) {
  const Capsule shape(At(0, 5), At(1, 5), SimScalar(1));
  // Pad 1 + 0.5 + 1/256 below y 5 reaches down to 3.49609375.
  world.Enemies[0]->Position = Vec2(SimScalar::Zero, SimScalar::Decimal("3.49609375"));
  EXPECT_FALSE(HitSystem::CannotOverlap(*world.Enemies[0], shape));
  world.Enemies[0]->Position =
      Vec2(SimScalar::Zero, SimScalar::Decimal("3.49609375") - SimScalar::FromRaw(1));
  EXPECT_TRUE(HitSystem::CannotOverlap(*world.Enemies[0], shape));
}

}  // namespace
}  // namespace sim
