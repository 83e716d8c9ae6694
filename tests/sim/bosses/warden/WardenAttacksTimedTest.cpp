/*
 * Drives the Warden's ring, thunder and nova attacks by calling their functions directly, with
 * each test setting World().Tick itself instead of running the simulation. An attack is released
 * or wound up first, then resolved, then stepped tick by tick, and that order matters because the
 * later calls read ticks and marks the earlier ones stored in WardenState. Results are read back
 * from that state and from the world's pending hits, hazards, attack declarations and events.
 * These lists pile up across calls unless a test clears them, so many counts cover everything
 * since the arena was built.
 */
#include <gtest/gtest.h>

#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/warden/WardenArena.h"

namespace {

using namespace sim;
using namespace sim_testing;
namespace WA = sim::WardenAttacks;

// The span depends on where the ring starts, since the front has to reach the far side of the rim.
// Moving the origin 5 m off centre lengthens the way by 5 m and the span from 56 to 75 ticks.
TEST(WardenAttacks, RingFrontsReachTheRimSeenFromTheRift) {
  WardenArena arena({At(0, 30)});
  WardenState& s = arena.State();
  EXPECT_EQ(WA::RingSpanTicksFrom(s, Vec2::Zero), 56);
  EXPECT_EQ(WA::RingSpanTicksFrom(s, At(5, 0)), 75);
  EXPECT_EQ(WA::RingBandHalfWidth(1).Raw, SimScalar::Decimal("1.75").Raw);

  WA::ReleaseRing(arena.World(), s, arena.Body());
  const int start = arena.World().Tick;
  EXPECT_EQ(s.RingStartTick, start);
  EXPECT_EQ(WA::RingRadius(s, start, 0).Raw, Tuning::GlacialRingFrom.Raw);
  // At the last tick of the span the radius must equal the end radius bit for bit, so rounding
  // over 56 ticks may not leave the front short of the rim.
  EXPECT_EQ(WA::RingRadius(s, start + 56, 0).Raw, WA::RingTo(s).Raw);
  // The end tick is inclusive: the front still runs at start + 56 and stops at start + 57. An
  // exclusive comparison here would drop the tick on which the ring reaches the rim.
  EXPECT_TRUE(WA::RingFrontRunning(s, start + 56, 0));
  EXPECT_FALSE(WA::RingFrontRunning(s, start + 57, 0));
  EXPECT_TRUE(WA::RingRunning(s, start + 56));
}

TEST(WardenAttacks, RingHitsOncePerFrontAndRemembersItsPriorRadius) {
  // 3 m out: the band (2 m from the centre, 1.75 either side) covers the
  // player from the first tick.
  WardenArena arena({At(3, 0)});
  arena.AddEffigy(At(-3, 0));
  WardenState& s = arena.State();
  WA::ReleaseRing(arena.World(), s, arena.Body());
  // ReleaseRing already performs the ring's first step. The declaration and both hits exist before
  // any StepRing call, and the declaration has no prior radius because the front has not moved
  // yet.
  ASSERT_EQ(arena.World().EnemyAttackDecls.size(), 1u);
  EXPECT_FALSE(arena.World().EnemyAttackDecls[0].HasPrior);
  ASSERT_EQ(arena.HitsOn(arena.Player(0).Id).size(), 1u);
  const PendingHit hit = arena.HitsOn(arena.Player(0).Id)[0];
  EXPECT_EQ(hit.Element, Element::Frost);
  EXPECT_EQ(hit.Shape, AttackShape::Area);
  EXPECT_EQ(hit.Amount.Raw, SimScalar(25).Raw);
  EXPECT_EQ(hit.Cause, AiAttack::GlacialRing);
  EXPECT_EQ(arena.EffigyHits(), 1);

  arena.World().Tick += 1;
  // Clearing the declarations leaves just the one from the next step to inspect. The pending hits
  // stay, so a count that is still 1 afterwards means that nothing was added.
  arena.World().EnemyAttackDecls.clear();
  WA::StepRing(arena.World(), s);
  ASSERT_EQ(arena.World().EnemyAttackDecls.size(), 1u);
  EXPECT_TRUE(arena.World().EnemyAttackDecls[0].HasPrior);
  // The prior radius is the one of the tick before, here the starting radius.
  EXPECT_EQ(arena.World().EnemyAttackDecls[0].PriorRadius.Raw, Tuning::GlacialRingFrom.Raw);
  // One tick later the band still covers a player 3 m out, so distance alone would hit again. The
  // record in RingHit is what prevents a second hit from the same front.
  EXPECT_EQ(arena.HitsOn(arena.Player(0).Id).size(), 1u);
  EXPECT_EQ(arena.EffigyHits(), 1);

  // Past the last front's end the ring is gone.
  arena.World().Tick = s.RingStartTick + WA::RingTotalTicks(s);
  // The step that finds the ring over also resets it: the start tick goes back to 0 and the hit
  // record is emptied, so the next ring can strike the same players again.
  WA::StepRing(arena.World(), s);
  EXPECT_EQ(s.RingStartTick, 0);
  EXPECT_TRUE(s.RingHit.empty());
}

// Entering the wind-up places mark 0. Later marks lock 15 ticks apart and each bolt lands one full
// wind-up after its own lock: bolt 1 locks at start + 15 and lands at windUpEnd + 15.
TEST(WardenAttacks, ThunderBoltsLandOneWindUpAfterTheirLock) {
  WardenArena arena({At(6, 0)});
  WardenState& s = arena.State();
  s.TargetId = arena.Player(0).Id;
  WA::EnterWindUp(arena.World(), s, arena.Body(), WardenAttack::ThunderCall);
  const int start = arena.World().Tick;
  const int windUpEnd = s.Ai.StateEndTick;
  ASSERT_EQ(s.Marks.size(), 1u);
  EXPECT_EQ(WA::ThunderLockTick(s, 1), start + 15);
  EXPECT_EQ(WA::ThunderLandTick(s, 2), windUpEnd + 30);
  EXPECT_EQ(WA::ThunderSpan(s), 45);

  // The player walks; bolt 1 locks where they stand 15 ticks in.
  arena.World().Tick = start + 15;
  arena.Player(0).Position = At(6, 3);
  WA::LockThunder(arena.World(), s);
  ASSERT_EQ(s.Marks.size(), 2u);
  EXPECT_EQ(s.Marks[1], At(6, 3));
  // Then dies: the remaining marks copy the last one.
  arena.Player(0).Health = 0;
  arena.World().Tick = windUpEnd;
  WA::LockThunder(arena.World(), s);
  ASSERT_EQ(s.Marks.size(), 3u);
  EXPECT_EQ(s.Marks[2], At(6, 3));

  const std::size_t hazards = arena.World().Hazards.size();
  // The last bolt lands 45 ticks after the first, and the active stage ends one tick later, at 46,
  // so that the last landing still falls inside it.
  EXPECT_EQ(WA::ResolveThunder(arena.World(), s, arena.Body()), windUpEnd + 46);
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::ThunderCall, AiStage::Active));
  EXPECT_EQ(s.Ai.StateEndTick, windUpEnd + 46);
  // Resolving replaced StateEndTick, which held the wind-up's end until now. The landing ticks
  // must come out the same in both stages, or the bolts would shift when the stage changes.
  EXPECT_EQ(WA::ThunderLandTick(s, 1), windUpEnd + 15);
  // Bolt 0 lands inside ResolveThunder itself and leaves a Static hazard behind.
  EXPECT_EQ(arena.World().Hazards.size(), hazards + 1);
  EXPECT_EQ(arena.World().Hazards.back()->Kind, HazardKind::Static);

  int struck = 0;
  // Starts one tick after the resolve, as bolt 0 has already landed. A growing hazard list marks a
  // landing, and the expected ticks are windUpEnd + 15, + 30 and + 45.
  for (int t = windUpEnd + 1; t < windUpEnd + 46; ++t) {
    arena.World().Tick = t;
    const std::size_t before = arena.World().Hazards.size();
    WA::StepThunder(arena.World(), s, arena.Body());
    if (arena.World().Hazards.size() != before) {
      EXPECT_EQ(t, windUpEnd + 15 * (struck + 1));
      ++struck;
    }
  }
  EXPECT_EQ(struck, 3);
}

// With the target dead from the start there is no earlier mark to copy, so none is ever locked.
// ResolveThunder then returns the current tick, leaves the state in its wind-up and queues no hit.
TEST(WardenAttacks, ThunderWithADeadTargetFallsNowhere) {
  WardenArena arena({At(6, 0)});
  WardenState& s = arena.State();
  s.TargetId = arena.Player(0).Id;
  arena.Player(0).Health = 0;
  WA::EnterWindUp(arena.World(), s, arena.Body(), WardenAttack::ThunderCall);
  arena.World().Tick = s.Ai.StateEndTick;
  WA::LockThunder(arena.World(), s);
  EXPECT_TRUE(s.Marks.empty());
  EXPECT_EQ(WA::ResolveThunder(arena.World(), s, arena.Body()), arena.World().Tick);
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::ThunderCall, AiStage::WindUp));
  EXPECT_TRUE(arena.World().PendingHits.empty());
}

// The safe circle reaches 4 m and includes its rim: x = 14 is exactly 4 m from the mark and
// spared, x = 14.01 is hit by each pulse.
TEST(WardenAttacks, NovaPulsesSpareOnlyTheSafeCircle) {
  // Safe circle at (10, 0): one player on its rim, one just outside it.
  WardenArena arena({At(14, 0), OnX(SimScalar(14) + Hundredths(1))});
  WardenState& s = arena.State();
  // State and mark are set by hand so that the circle sits at a known point; the regular wind-up
  // chooses the place itself.
  s.Ai.State = StateId(AiAttack::VelmoraNova, AiStage::WindUp);
  s.Marks = {At(10, 0)};
  EXPECT_EQ(WA::NovaWindowTicks(), 60);
  EXPECT_EQ(WA::NovaCount(), 6);

  const int resolve = arena.World().Tick;
  EXPECT_EQ(WA::ResolveNova(arena.World(), s, arena.Body()), resolve + 60);
  EXPECT_EQ(WA::NovaWindowStartTick(s), resolve);
  // The loop stops before resolve + 60, so all six pulses have to fall inside the window. Each
  // event carries its zero-based pulse index in Other and the damage in Amount.
  for (int t = resolve + 1; t < resolve + 60; ++t) {
    arena.World().Tick = t;
    WA::StepNova(arena.World(), s, arena.Body());
  }
  const auto pulses = EventsOf(arena.World(), SimEventType::BossWindowTick);
  ASSERT_EQ(pulses.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pulses[static_cast<std::size_t>(i)].Other, i);
    EXPECT_EQ(pulses[static_cast<std::size_t>(i)].Amount.Raw, SimScalar(25).Raw);
  }
  EXPECT_TRUE(arena.HitsOn(arena.Player(0).Id).empty());
  const auto hits = arena.HitsOn(arena.Player(1).Id);
  ASSERT_EQ(hits.size(), 6u);
  EXPECT_TRUE(hits[0].Tagged);
  EXPECT_EQ(hits[0].Tag, ReactedState::Velmora);
  EXPECT_EQ(hits[0].Cause, AiAttack::VelmoraNova);
}

TEST(WardenAttacks, NovaWindPushesAllButDashers) {
  WardenArena arena({At(5, 0), At(-5, 0)});
  WardenState& s = arena.State();
  s.NovaWindAngle = 0;
  // A dash that ends after the current tick counts as running, which exempts player 1 from the
  // wind.
  arena.Player(1).DashEndTick = arena.World().Tick + 1;
  // StepNovaWind does not look at the Warden's state: it pushes here although NovaWindBlows is
  // false for this same state further down. At angle 0 the push goes along +X, by at most one
  // tick's worth of wind speed.
  WA::StepNovaWind(arena.World(), s);
  EXPECT_GT(arena.Player(0).Position.X, SimScalar(5));
  EXPECT_LE(arena.Player(0).Position.X, SimScalar(5) + Tuning::NovaWindSpeed * Tuning::TickSeconds);
  EXPECT_EQ(arena.Player(0).Position.Y, SimScalar::Zero);
  EXPECT_EQ(arena.Player(1).Position, At(-5, 0));

  EXPECT_FALSE(WA::NovaWindBlows(nullptr));
  EXPECT_FALSE(WA::NovaWindBlows(&s));
  s.Ai.State = StateId(AiAttack::VelmoraNova, AiStage::Active);
  EXPECT_TRUE(WA::NovaWindBlows(&s));

  WA::EmitNovaWindEnded(arena.World(), s, nullptr);
  const auto winds = EventsOf(arena.World(), SimEventType::WardenWind);
  ASSERT_EQ(winds.size(), 1u);
  // The wind's end is reported from the rift with Other 0; its start, checked in the next test,
  // carries 1.
  EXPECT_EQ(winds[0].Position, s.Rift);
  EXPECT_EQ(winds[0].Other, 0);
}

TEST(WardenAttacks, NovaWindUpPlacesTheSafeCircleAndStartsTheWind) {
  WardenArena arena({At(3, 0)});
  WardenState& s = arena.State();
  WA::BeginLink(arena.World(), s, arena.Body(), WardenAttack::VelmoraNova, 0, false);
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::VelmoraNova, AiStage::WindUp));
  // 150 ticks are the nova's 5 second wind-up at 30 ticks a second.
  EXPECT_EQ(s.Ai.StateEndTick - s.Ai.StateStartTick, 150);
  ASSERT_EQ(s.Marks.size(), 1u);
  // The chosen place is not fixed here, so the test checks the rule it must obey: a minimum
  // distance from the Warden's body.
  EXPECT_GE(Vec2::Distance(s.Marks[0], arena.Body().Position), Tuning::NovaDomeBossClearance);
  const auto winds = EventsOf(arena.World(), SimEventType::WardenWind);
  ASSERT_EQ(winds.size(), 1u);
  EXPECT_EQ(winds[0].Other, 1);
  // The event must carry the very angle kept in the state, since that is the one StepNovaWind
  // pushes along.
  EXPECT_EQ(winds[0].Amount.Raw, s.NovaWindAngle.Raw);
}

}  // namespace
