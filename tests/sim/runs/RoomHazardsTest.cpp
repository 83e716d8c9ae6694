/*
 * Checks the timed hazards of a room: how each is made, how the room's modifiers start them in
 * cycles, and how they and the statuses on players are ended. Hazards live in the world's list
 * with a live tick and an end tick, and the tests set World.Tick by hand and compare exact ticks,
 * at 30 to the second. The cycles are followed from entering a room, which arms the timers and
 * places the grates, through the step that marks strikes and lava, to the patch a strike leaves
 * behind. Events are checked too, since they show the order in which things ended.
 */
#include "sim/runs/RoomHazards.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/combat/CleanupSystem.h"
#include "sim/combat/HazardSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/FloorIntroRules.h"
#include "tests/support/GridDrawing.h"
#include "tests/support/RoomLayouts.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
namespace RH = sim::RoomHazards;
using sim_testing::At;
using sim_testing::EventsOf;
using sim_testing::LayoutOf;
using sim_testing::OpenLayout;

// The run gets a fixed layout seed, so placements made from it can be worked out again in a test.
// The layout may be left null, which the volley and cycle tests use to rule out further strikes.
std::unique_ptr<RunState> RunWith(std::vector<RoomMod> mods,
                                  std::shared_ptr<const RoomLayout> layout = nullptr) {
  auto run = std::make_unique<RunState>(nullptr, nullptr);
  run->Current = RoomSpec(RoomReward::None, mods);
  run->Layout = std::move(layout);
  run->LayoutSeed = 12345;
  return run;
}

class RoomHazardsTest : public testing::Test {
 protected:
  SimWorld World{nullptr, 7};

  // The pointers are borrowed from the world's list and keep its order. They are good only until
  // the hazard is dropped, so they have to be fetched again after a step.
  std::vector<const HazardState*> OfKind(HazardKind kind) const {
    std::vector<const HazardState*> found;
    for (const auto& h : World.Hazards)
      if (h->Kind == kind) found.push_back(h.get());
    return found;
  }
};

TEST_F(RoomHazardsTest, AddWarnsWithTheRadiusAndStartsPayingAtTheLiveTick) {
  World.Tick = 40;
  const HazardState& h = sim::HazardMaking::Add(World, HazardKind::Embers, At(3, 4), SimScalar(2),
                                                50, 80, SimScalar(5));
  // Damage is first due on the live tick, not on the tick of creation, so the ten ticks from 40 to
  // 50 are pure warning.
  EXPECT_EQ(h.NextDamageTick, 50);
  EXPECT_EQ(h.DropEnemy, EnemyKind{});
  ASSERT_EQ(World.Hazards.size(), 1u);
  // The returned reference is the stored hazard itself and not a copy, so a caller can go on to
  // set further fields through it.
  EXPECT_EQ(World.Hazards[0].get(), &h);
  const auto warned = EventsOf(World, SimEventType::HazardWarned);
  ASSERT_EQ(warned.size(), 1u);
  // The event carries all that is needed to show the warning: the hazard's id as subject, its kind
  // as a number and its radius as the amount.
  EXPECT_EQ(warned[0].Subject, h.Id);
  EXPECT_EQ(warned[0].Position, At(3, 4));
  EXPECT_EQ(warned[0].Other, static_cast<int>(HazardKind::Embers));
  EXPECT_EQ(warned[0].Amount, SimScalar(2));
}

TEST_F(RoomHazardsTest, BuildersSetTimesAndDamageFromTheFloor) {
  World.Run = RunWith({});
  World.Run->Floor = 3;  // 1.125 squared
  World.Tick = 100;
  const HazardState& patch = sim::HazardMaking::AddStormPatch(World, At(1, 1), SimScalar(2));
  // A storm patch goes live one tick after it is made and then lasts 180 ticks, or 6 seconds. The
  // trail and the boss patch below are live on the current tick and so end one tick earlier.
  EXPECT_EQ(patch.LiveTick, 101);
  EXPECT_EQ(patch.EndTick, 281);
  // 6 x 1.265625 x BurnTickInterval
  EXPECT_EQ(patch.Damage, SimScalar::Decimal("7.59375") * Tuning::BurnTickInterval);

  const HazardState& trail = RH::AddIceTrail(World, At(0, 0), At(4, 0));
  EXPECT_EQ(trail.Kind, HazardKind::IceTrail);
  EXPECT_EQ(trail.Radius, SimScalar::Decimal("0.25"));
  EXPECT_EQ(trail.LiveTick, 100);
  EXPECT_EQ(trail.EndTick, 280);
  EXPECT_EQ(trail.SegmentEnd, At(4, 0));
  // The trail does no damage of its own, so the floor does not come into it.
  EXPECT_EQ(trail.Damage, SimScalar::Zero);

  // The boss patches scale by the floor they are given, not the run's.
  const HazardState& boss = RH::AddPatch(World, HazardKind::Rime, At(2, 2), SimScalar(3), 1);
  EXPECT_EQ(boss.LiveTick, 100);
  EXPECT_EQ(boss.EndTick, 280);
  // Scalars keep 32 fraction bits, and the burn interval is stored a hair above a third. The
  // product is therefore 8 x 2^32 + 1024 and not a plain 8, and the raw form pins it exactly.
  EXPECT_EQ(boss.Damage, SimScalar::FromRaw(0x800000400));  // 24 x BurnTickInterval
  // Here the length is given, so the patch ends at 100 + 45 instead of after the usual 180 ticks.
  EXPECT_EQ(RH::AddPatchFor(World, HazardKind::Embers, At(2, 2), SimScalar(3), 2, 45).EndTick, 145);

  RH::AddOrbitalDrop(World, At(5, 5), 130, 2, EnemyKind::Bruiser);
  // New hazards are added at the end of the list, so the last one is the drop.
  const HazardState& drop = *World.Hazards.back();
  EXPECT_EQ(drop.Kind, HazardKind::OrbitalDrop);
  EXPECT_EQ(drop.DropEnemy, EnemyKind::Bruiser);
  EXPECT_EQ(drop.LiveTick, 130);
  // Live and end tick are equal because a drop lands once and does not linger.
  EXPECT_EQ(drop.EndTick, 130);
  // This is 20 x 1.125, the scale of the floor 2 passed in, although the run itself stands on
  // floor 3.
  EXPECT_EQ(drop.Damage, SimScalar::Decimal("22.5"));
}

TEST_F(RoomHazardsTest, DeathBlastsAndDropsAreSizedByTheEnemyKind) {
  struct Case {
    EnemyKind Kind;
    SimScalar Radius;
    SimScalar Knockback;
  };
  const Case cases[] = {
      {EnemyKind::SmallRunner, SimScalar::Decimal("1.5"), SimScalar(1)},
      {EnemyKind::Runner, SimScalar(2), SimScalar::Decimal("1.5")},
      {EnemyKind::Spitter, SimScalar(2), SimScalar::Decimal("1.5")},
      {EnemyKind::Bruiser, SimScalar::Decimal("2.5"), SimScalar(2)},
      {EnemyKind::Mender, SimScalar::Decimal("2.5"), SimScalar(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind));
    EXPECT_EQ(sim::HazardMaking::DeathBlastRadius(c.Kind), c.Radius);
    EXPECT_EQ(sim::HazardMaking::OrbitalDropKnockback(c.Kind), c.Knockback);
  }

  // The fuse shortens with the tier: 1.0 s at tier 1, 0.6 s at tier 5.
  World.Tick = 10;
  sim::HazardMaking::DeathBlast(World, At(1, 2), 1, EnemyKind::Runner);
  sim::HazardMaking::DeathBlast(World, At(1, 2), 5, EnemyKind::Runner);
  ASSERT_EQ(World.Hazards.size(), 2u);
  // At 30 ticks a second the fuses are 30 and 18 ticks, so blasts made on tick 10 go off at 40 and
  // 28.
  EXPECT_EQ(World.Hazards[0]->LiveTick, 40);
  EXPECT_EQ(World.Hazards[0]->EndTick, 40);
  EXPECT_EQ(World.Hazards[1]->LiveTick, 28);
  EXPECT_EQ(World.Hazards[0]->Damage, SimScalar(12));  // no run: floor scale 1
}

TEST_F(RoomHazardsTest, EndingsKeepTheirOwnKindsInOrder) {
  // One hazard of each kind from 0 to 22 is added in numeric order. Their ids rise the same way,
  // which is what lets the order of the end events be checked by subject below.
  for (int k = 0; k <= 22; ++k)
    sim::HazardMaking::Add(World, static_cast<HazardKind>(k), At(k, 0), SimScalar(1), 5, 9,
                           SimScalar(1));
  const auto survivors = [&](void (*end)(SimWorld&)) {
    SimWorld& w = World;
    // The copies share ownership, so hazards that an ending removes stay alive and can be put
    // back. Each ending thus starts from the same 23 hazards.
    std::vector<std::shared_ptr<HazardState>> saved(w.Hazards.begin(), w.Hazards.end());
    w.Events.clear();
    end(w);
    std::string kept;
    for (const auto& h : w.Hazards) kept += std::to_string(static_cast<int>(h->Kind)) + " ";
    // Every other hazard ended once, in list order.
    const auto ended = EventsOf(w, SimEventType::HazardEnded);
    // Each removed hazard must raise one event: EndWarden keeps 10 and ends 13, EndBoss keeps 12
    // and ends 11. The rising subjects checked next rule out the same hazard being reported twice.
    EXPECT_EQ(ended.size() + w.Hazards.size(), saved.size());
    for (std::size_t i = 1; i < ended.size(); ++i)
      EXPECT_LT(ended[i - 1].Subject, ended[i].Subject);
    w.Hazards.assign(saved.begin(), saved.end());
    return kept;
  };
  EXPECT_EQ(survivors(RH::EndWarden), "0 1 2 8 16 17 18 19 20 21 ");
  // Kinds 6 and 22 are the difference between the two endings: both outlast the boss's ending but
  // not the warden's.
  EXPECT_EQ(survivors(RH::EndBoss), "0 1 2 6 8 16 17 18 19 20 21 22 ");

  // EndAll must also clear the cycle timers, because a timer left standing could start new hazards
  // after everything was ended. Zero means that no cycle is armed.
  World.NextLavaTick = 3;
  World.NextStrikeTick = 4;
  World.Events.clear();
  RH::EndAll(World);
  EXPECT_TRUE(World.Hazards.empty());
  EXPECT_EQ(EventsOf(World, SimEventType::HazardEnded).size(), 23u);
  EXPECT_EQ(World.NextLavaTick, 0);
  EXPECT_EQ(World.NextStrikeTick, 0);
}

TEST_F(RoomHazardsTest, ClearStatusesEndsEachActiveStatusInOrder) {
  World.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  World.AddPlayer(At(3, 0), AbilityId::None, AbilityId::None);
  PlayerState& all = *World.Players[0];
  all.ChillEndTick = 50;
  all.ShockedEndTick = 50;
  all.BlindEndTick = 50;
  all.BrittleEndTick = 50;
  all.VolatileEndTick = 50;
  all.VolatileDamage = SimScalar(9);
  all.BurnTicksLeft = 3;
  all.BurnStored = SimScalar(4);
  all.BurnNextTick = 60;
  // Burn left over without ticks clears silently.
  PlayerState& stale = *World.Players[1];
  // This player has stored burn but no ticks left, so the status is not active. The leftovers must
  // go, yet no event may be sent, which the subject check below enforces.
  stale.BurnStored = SimScalar(2);
  stale.BurnNextTick = 70;
  World.Events.clear();

  sim::HazardMaking::ClearStatuses(World);
  const auto changed = EventsOf(World, SimEventType::PlayerStatusChanged);
  std::vector<int> kinds;
  for (const SimEvent& e : changed) {
    EXPECT_EQ(e.Subject, all.Id);
    EXPECT_EQ(e.Amount, SimScalar::Zero);
    kinds.push_back(e.Other);
  }
  // The order is fixed but not numeric. Whoever reads the events sees them in this order, so
  // moving a status within ClearStatuses changes the stream.
  EXPECT_EQ(kinds, (std::vector<int>{2, 3, 5, 7, 4, 1}));
  // The end ticks are either still 50 or zero, so a sum of zero means that each one was cleared.
  EXPECT_EQ(all.ChillEndTick + all.ShockedEndTick + all.BlindEndTick + all.BrittleEndTick +
                all.VolatileEndTick,
            0);
  EXPECT_EQ(all.VolatileDamage, SimScalar::Zero);
  EXPECT_EQ(all.BurnTicksLeft, 0);
  EXPECT_EQ(all.BurnStored, SimScalar::Zero);
  EXPECT_EQ(stale.BurnStored, SimScalar::Zero);
  EXPECT_EQ(stale.BurnNextTick, 0);
}

TEST_F(RoomHazardsTest, EnterRoomEndsHazardsBeforeStatusesAndArmsTheTimers) {
  World.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  World.Players[0]->BurnTicksLeft = 2;
  sim::HazardMaking::Add(World, HazardKind::Lava, At(1, 1), SimScalar(1), 1, 2, SimScalar(1));
  sim::HazardMaking::Add(World, HazardKind::Strike, At(1, 1), SimScalar(1), 1, 2, SimScalar(1));
  // This grate comes from an earlier room and lies where the new room will not have one, so it
  // shows that entering replaces the list instead of adding to it.
  World.Grates.push_back(At(9, 9));
  World.Run = RunWith({RoomMod(RoomModifier::Stormfront, 4), RoomMod(RoomModifier::LavaFloor, 2)},
                      OpenLayout(12, 12));
  World.Tick = 500;
  // Setting up the players and hazards raised events of its own; they are dropped so that exactly
  // the three from entering remain.
  World.Events.clear();

  RH::EnterRoom(World, *World.Run);
  ASSERT_EQ(World.Events.size(), 3u);
  EXPECT_EQ(World.Events[0].Type, SimEventType::HazardEnded);
  EXPECT_EQ(World.Events[1].Type, SimEventType::HazardEnded);
  EXPECT_EQ(World.Events[2].Type, SimEventType::PlayerStatusChanged);
  EXPECT_EQ(World.Events[2].Other, static_cast<int>(StatusKind::Burn));
  EXPECT_TRUE(World.Hazards.empty());

  // The cycles wait for the floor intro. Its length is asked for rather than written down, so the
  // test holds whatever delay the rules give.
  const int d = FloorIntroRules::DelayTicks(World.Run.get());
  EXPECT_EQ(World.NextStrikeTick, 500 + d + 1 + 180);  // 6 s at tier 4
  // Lava first erupts 240 ticks, or 8 seconds, after the same starting tick as the strikes.
  EXPECT_EQ(World.NextLavaTick, 500 + d + 1 + 240);
  // 144 floor cells at 15 %: 5 grates.
  EXPECT_EQ(World.Grates, RH::Grates(*World.Run->Layout, RH::GrateSeed(12345), 15, {}));
  EXPECT_EQ(World.Grates.size(), 5u);

  // The room's layout stays, so only the missing modifiers can account for the empty timers and
  // grates.
  World.Run->Current = RoomSpec();
  RH::EnterRoom(World, *World.Run);
  EXPECT_EQ(World.NextStrikeTick, 0);
  EXPECT_EQ(World.NextLavaTick, 0);
  EXPECT_TRUE(World.Grates.empty());
}

TEST_F(RoomHazardsTest, GrateCountFollowsTheFloorShareWithAFloorOfTwo) {
  struct Case {
    int Width, Height, Share;
    std::size_t Grates;
  };
  // A grate covers four cells: 10 percent of 90 is 9 cells and gives 2 grates, 30 percent of 400
  // is 120 cells and gives 30. In the 3 x 3 room the lower limit of two cannot be met, because any
  // two 2 x 2 blocks there share the middle cell.
  const Case cases[] = {
      {9, 10, 10, 2},    // 90 cells round to 2
      {20, 20, 30, 30},  // 400 cells at 30 %
      {3, 3, 30, 1},     // one free 2 x 2 block only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width * c.Height);
    const auto layout = OpenLayout(c.Width, c.Height);
    const std::vector<Vec2> grates = RH::Grates(*layout, 99, c.Share, {});
    EXPECT_EQ(grates.size(), c.Grates);
    // Every grate sits where four plain cells meet; no two share a cell.
    const RoomGrid& grid = *layout->Grid;
    for (std::size_t i = 0; i < grates.size(); ++i) {
      // A grate's position is the vertex in the middle of its block, and looking that point up
      // gives the cell above and to the right. One less in each direction is the block's first
      // cell, the form that LavaBlockFits and Corner take.
      const int col = grid.ColumnOf(grates[i].X) - 1;
      const int row = grid.RowOf(grates[i].Y) - 1;
      EXPECT_TRUE(RH::LavaBlockFits(grid, col, row));
      EXPECT_EQ(RH::Corner(grid, col, row), grates[i]);
      for (std::size_t j = 0; j < i; ++j) {
        const Vec2 gap = grates[i] - grates[j];
        // Grates are two cells or 4 units wide, so two overlap only if they are closer than 4 on
        // both axes. A gap of exactly 4 on one axis means that they lie side by side.
        EXPECT_FALSE(SimMath::Abs(gap.X) < SimScalar(4) && SimMath::Abs(gap.Y) < SimScalar(4));
      }
    }
    EXPECT_EQ(grates, RH::Grates(*layout, 99, c.Share, {}));
  }
}

TEST_F(RoomHazardsTest, GratesAvoidFrozenCellsAndStampedFloor) {
  // Only the left 2 x 2 block is plain and unfrozen: the right is frozen,
  // the middle holds a stamp.
  const auto layout = LayoutOf(sim_testing::Draw({"..S..", "..S.."}));
  const RoomGrid& grid = *layout->Grid;
  std::vector<std::uint8_t> frost(static_cast<std::size_t>(grid.Columns * grid.Rows), 0);
  // The rim shifts the drawing by one, so the stamp stands in column 3 and the right block covers
  // columns 4 and 5. One frozen cell of its four is enough to rule the block out.
  frost[static_cast<std::size_t>(4 + 1 * grid.Columns)] = 1;
  const std::vector<Vec2> grates = RH::Grates(*layout, 3, 30, frost);
  ASSERT_EQ(grates.size(), 1u);
  EXPECT_EQ(grates[0], RH::Corner(grid, 1, 1));
}

TEST_F(RoomHazardsTest, LavaDistanceCutsTheCorners) {
  const SimScalar half = Tuning::GrateHalf;
  // The distance is negative inside, and at the centre it is the full way to the nearest side.
  EXPECT_EQ(sim::HazardMaking::LavaDistance(At(0, 0), half, At(0, 0)), -half);
  // Straight out from a side the cut corners play no part, so this is plain distance less the half
  // width.
  EXPECT_EQ(sim::HazardMaking::LavaDistance(At(0, 0), half, At(3, 0)), SimScalar(3) - half);
  // On the diagonal the 45 degree cut decides: (2 - (2 x 1.645 - 0.645)) x 0.70710677.
  EXPECT_EQ(
      sim::HazardMaking::LavaDistance(At(10, 10), half, At(11, 11)),
      (SimScalar(2) - (SimScalar(2) * half - Tuning::GrateBevel)) * SimScalar::FromRaw(3037000448));
  // The corner of the full square lies beyond the cut and so counts as outside.
  EXPECT_GT(sim::HazardMaking::LavaDistance(At(0, 0), half, Vec2(half, half)), SimScalar::Zero);
}

TEST_F(RoomHazardsTest, EruptionLightsHalfTheGratesRoundedUp) {
  World.Run = RunWith({RoomMod(RoomModifier::LavaFloor, 3)});
  World.Tick = 200;
  struct Case {
    int Grates;
    std::size_t Lit;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{4, 2}}) {
    SCOPED_TRACE(c.Grates);
    World.Hazards.clear();
    World.Grates.clear();
    // Each grate gets its own X, so a lit hazard's X tells which grate it stands on.
    for (int i = 0; i < c.Grates; ++i) World.Grates.push_back(At(4 * i, 0));
    sim::HazardMaking::Erupt(World, 3);
    ASSERT_EQ(World.Hazards.size(), c.Lit);
    std::vector<int> seen;
    for (const auto& h : World.Hazards) {
      EXPECT_EQ(h->Kind, HazardKind::Lava);
      EXPECT_EQ(h->Radius, Tuning::GrateHalf);
      EXPECT_EQ(h->LiveTick, 272);  // 2.4 s of warning
      // The lava burns for 120 ticks, or 4 seconds, once the warning is over.
      EXPECT_EQ(h->EndTick, 392);
      EXPECT_EQ(h->Damage, SimScalar::FromRaw(17179869696));  // 12 x BurnTickInterval
      seen.push_back(static_cast<int>(h->Position.X));
    }
    // At most two grates are lit in these cases, so comparing with the first is enough to show
    // that no grate was lit twice.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[0]);
  }
}

TEST_F(RoomHazardsTest, VolleyStrikesOnAPlayerAndSpreadsFurtherStrikesByTier) {
  World.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  World.AddPlayer(At(6, 2), AbilityId::None, AbilityId::None);
  World.Tick = 90;
  const auto run = RunWith({RoomMod(RoomModifier::Stormfront, 5)}, OpenLayout(16, 16));

  // The run is passed in and World.Run stays empty, so the volley has to take its layout from the
  // argument.
  sim::HazardMaking::MarkVolley(
      World, *RunWith({RoomMod(RoomModifier::Stormfront, 1)}, OpenLayout(16, 16)), 1);
  ASSERT_EQ(World.Hazards.size(), 1u);
  const HazardState& first = *World.Hazards[0];
  EXPECT_EQ(first.Kind, HazardKind::Strike);
  EXPECT_TRUE(first.Position == At(0, 0) || first.Position == At(6, 2));
  EXPECT_EQ(first.Radius, SimScalar(2));
  // A strike is marked on tick 90 and falls one second later. It hits once, so its end tick is the
  // same.
  EXPECT_EQ(first.LiveTick, 120);
  EXPECT_EQ(first.EndTick, 120);
  EXPECT_EQ(first.Damage, SimScalar(16));

  // Placement is random and the generator moves on with each volley, so six volleys try the
  // spacing rules on different draws.
  for (int volley = 0; volley < 6; ++volley) {
    SCOPED_TRACE(volley);
    World.Hazards.clear();
    sim::HazardMaking::MarkVolley(World, *run, 5);
    ASSERT_EQ(World.Hazards.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
      const Vec2 p = World.Hazards[i]->Position;
      // A further strike lies 4 to 6 from one of the two players, and either may be the one
      // chosen. With just two of them, the nearer and the farther distance cover both cases.
      const SimScalar near = SimMath::Min(Vec2::Distance(p, At(0, 0)), Vec2::Distance(p, At(6, 2)));
      const SimScalar far = SimMath::Max(Vec2::Distance(p, At(0, 0)), Vec2::Distance(p, At(6, 2)));
      const bool ringOfSome = (near >= SimScalar(4) && near <= SimScalar(6)) ||
                              (far >= SimScalar(4) && far <= SimScalar(6));
      EXPECT_TRUE(ringOfSome);
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_GE(Vec2::Distance(p, World.Hazards[j]->Position), SimScalar(4));
    }
  }

  // Without a layout only the first strike falls; without the living, none.
  World.Hazards.clear();
  sim::HazardMaking::MarkVolley(World, *RunWith({RoomMod(RoomModifier::Stormfront, 5)}), 5);
  EXPECT_EQ(World.Hazards.size(), 1u);
  World.Hazards.clear();
  for (const auto& p : World.Players) p->Health = SimScalar::Zero;
  // When there is nobody to strike, the volley may not touch the generator either. A draw made for
  // nothing would change every later random result of the run.
  const std::uint32_t before = World.RandomState();
  sim::HazardMaking::MarkVolley(World, *run, 5);
  EXPECT_TRUE(World.Hazards.empty());
  EXPECT_EQ(World.RandomState(), before);
}

TEST_F(RoomHazardsTest, HazardTickRunsTheCyclesAndAStrikeLeavesAPatch) {
  World.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  World.Run = RunWith({RoomMod(RoomModifier::Stormfront, 1), RoomMod(RoomModifier::LavaFloor, 1)});
  World.Grates = {At(8, 8), At(-8, 8)};
  World.NextStrikeTick = 50;
  World.NextLavaTick = 50;
  std::vector<PendingHit> hits;
  World.Tick = 49;
  HazardSystem::Step(World, hits);
  EXPECT_TRUE(World.Hazards.empty());

  World.Tick = 50;
  HazardSystem::Step(World, hits);
  // At tier 1 both cycles take 240 ticks, so the next ones are due at 50 + 240 = 290. The timer
  // moves on from the tick on which it fired.
  EXPECT_EQ(World.NextStrikeTick, 290);
  EXPECT_EQ(World.NextLavaTick, 290);
  ASSERT_EQ(OfKind(HazardKind::Strike).size(), 1u);
  // One of the two grates lights, half of them.
  EXPECT_EQ(OfKind(HazardKind::Lava).size(), 1u);

  // The strike marked on tick 50 falls on tick 80, and the step on that tick both hits and leaves
  // the patch. DropSpent then takes the spent strike out of the list.
  World.Tick = 80;
  World.Events.clear();
  HazardSystem::Step(World, hits);
  HazardSystem::DropSpent(World);
  EXPECT_TRUE(OfKind(HazardKind::Strike).empty());
  const auto patches = OfKind(HazardKind::StormPatch);
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0]->Position, At(0, 0));
  // The patch goes live on the next tick, so it does not burn on the same tick as the strike that
  // made it.
  EXPECT_EQ(patches[0]->LiveTick, 81);
  EXPECT_EQ(EventsOf(World, SimEventType::HazardStruck).size(), 1u);

  // A cleared room stops the cycles where they stand.
  World.Run->Phase = RoomPhase::Cleared;
  // Tick 300 is past the 290 at which both cycles are due, so an unchanged timer shows that the
  // step left them alone.
  World.Tick = 300;
  HazardSystem::Step(World, hits);
  EXPECT_EQ(World.NextStrikeTick, 290);
}

TEST_F(RoomHazardsTest, CleanupLeavesADeathBlastInAVolatileDeadRoom) {
  World.Run = RunWith({RoomMod(RoomModifier::VolatileDead, 2)});
  World.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  World.SpawnEnemy(EnemyKind::SmallRunner, At(4, 1), EnemyModifier::None);
  // An enemy at zero health is what the cleanup treats as dead; the blast then takes its place and
  // is sized by its kind.
  World.Enemies[0]->Health = SimScalar::Zero;
  World.Tick = 10;
  CleanupSystem::Run(World);
  ASSERT_EQ(World.Hazards.size(), 1u);
  EXPECT_EQ(World.Hazards[0]->Kind, HazardKind::DeathBlast);
  EXPECT_EQ(World.Hazards[0]->Position, At(4, 1));
  EXPECT_EQ(World.Hazards[0]->Radius, SimScalar::Decimal("1.5"));
  EXPECT_EQ(World.Hazards[0]->LiveTick, 37);  // 0.9 s

  // Not once the run is over.
  World.Run->Over = true;
  World.SpawnEnemy(EnemyKind::Runner, At(4, 1), EnemyModifier::None);
  World.Enemies.back()->Health = SimScalar::Zero;
  CleanupSystem::Run(World);
  // The one hazard is still the first blast, so the second dead enemy added nothing.
  EXPECT_EQ(World.Hazards.size(), 1u);
}

}  // namespace
