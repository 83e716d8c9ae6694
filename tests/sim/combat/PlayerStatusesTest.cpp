/*
 * Steps the per-tick upkeep of player statuses and compares the stored amounts, end ticks and
 * raised events with exact values. A test applies a status through HazardSystem, or writes the
 * player's fields directly, then runs HazardSystem::Statuses over a range of ticks. Events pile up
 * in the world across those calls, so a test clears the list before a phase whose events it wants
 * to see alone. Amounts are fixed point and compared for equality, which makes rounding and the
 * order of divisions part of the check. The last test compares the frost lookup with a plain scan
 * over generated hazards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/PlayerStatuses.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RawLcg.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// Whole events are compared, so a field left at its default here must also be at its default in
// the event the simulation raises. Position is read from the player at the moment of the call, so
// the comparison has to come before the player is moved.
SimEvent StatusEvent(const PlayerState& p, StatusKind kind, bool starts) {
  SimEvent e{};
  e.Type = SimEventType::PlayerStatusChanged;
  e.Subject = p.Id;
  e.Position = p.Position;
  e.Other = static_cast<int>(kind);
  // A start carries 3 whatever the kind of status; an end carries zero.
  e.Amount = starts ? SimScalar(3) : SimScalar::Zero;
  return e;
}

using sim_testing::EventsOf;

// Gives each test its own one-player simulation at tick 200, the base from which the end ticks
// below are worked out. The player stands at (1, 1), which the rime test relies on.
class PlayerStatusesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = WorldBuilder().Player(At(1, 1)).Build();
    world().Tick = 200;
  }
  SimWorld& world() { return sim_->World(); }
  PlayerState& player() { return *world().Players[0]; }

  // Upkeep for each tick from..to, as the hazard step runs it.
  void RunTicks(int from, int to, bool opening = false) {
    // Both ends are included, so RunTicks(t, t) runs one tick. The world's tick and the tick
    // argument are kept equal.
    for (int t = from; t <= to; ++t) {
      world().Tick = t;
      HazardSystem::Statuses(world(), t, opening);
    }
  }

  std::unique_ptr<Simulation> sim_;
};

TEST_F(PlayerStatusesTest, BurnStoresThreeTenthsAndPaysItInNinePaymentsTenTicksApart) {
  HazardSystem::Burn(world(), player(), SimScalar(10), 200);
  // (10 x 0x1999999A) x 3 = 3 and 0x0C raw.
  const SimScalar stored = SimScalar::FromRaw(3 * SimScalar::Scale + 0x0C);
  EXPECT_EQ(player().BurnStored, stored);
  EXPECT_EQ(player().BurnTicksLeft, 9);
  EXPECT_EQ(player().BurnNextTick, 210);
  EXPECT_THAT(world().Events,
              ::testing::ElementsAre(StatusEvent(player(), StatusKind::Burn, true)));
  // Without this the start event would still be in the list when the final check expects the end
  // event alone.
  world().Events.clear();

  // Payments at 210, 220, ... 290; each the stored amount over the payments left.
  SimScalar left = stored;
  SimScalar health = player().Health;
  std::vector<int> paidAt;
  for (int t = 201; t <= 300; ++t) {
    const int before = player().BurnTicksLeft;
    // The divisor shrinks with each payment: a ninth of the store at 210, an eighth of the rest at
    // 220, and at 290 the remainder divided by 1. That last payment takes whatever earlier
    // rounding left, so the store ends at exactly zero.
    const SimScalar expectedPay = before > 0 ? left / SimScalar(before) : SimScalar::Zero;
    RunTicks(t, t);
    // A falling count marks a payment. The expected share was taken before the tick, because the
    // count has already dropped by now.
    if (player().BurnTicksLeft < before) {
      paidAt.push_back(t);
      left -= expectedPay;
      health -= expectedPay;
      EXPECT_EQ(player().Health, health);
    }
  }
  EXPECT_EQ(paidAt, (std::vector<int>{210, 220, 230, 240, 250, 260, 270, 280, 290}));
  EXPECT_EQ(left, SimScalar::Zero);
  EXPECT_EQ(player().BurnStored, SimScalar::Zero);
  EXPECT_EQ(player().BurnNextTick, 0);
  const std::vector<SimEvent> hits = EventsOf(world(), SimEventType::PlayerHit);
  ASSERT_EQ(hits.size(), 9u);
  EXPECT_EQ(hits[0].Group, DamageGroup::Status);
  EXPECT_EQ(hits[0].Element, Element::Fire);
  EXPECT_EQ(hits[0].Other, 0);
  EXPECT_EQ(EventsOf(world(), SimEventType::PlayerStatusChanged),
            std::vector<SimEvent>{StatusEvent(player(), StatusKind::Burn, false)});
}

// The second burn lands at 215, between the payments at 210 and 220. It adds its full share to
// what is left and puts the count back from 8 to 9, but the next payment stays at 220 instead of
// moving to 225. The player is already burning, so no new start event is raised.
TEST_F(PlayerStatusesTest, SecondBurnAddsResetsThePaymentsAndKeepsTheRhythm) {
  HazardSystem::Burn(world(), player(), SimScalar(10), 200);
  RunTicks(201, 215);  // one payment at 210
  ASSERT_EQ(player().BurnTicksLeft, 8);
  const SimScalar storedBefore = player().BurnStored;
  world().Events.clear();
  HazardSystem::Burn(world(), player(), SimScalar(10), 215);
  EXPECT_EQ(player().BurnTicksLeft, 9);
  EXPECT_EQ(player().BurnNextTick, 220);
  EXPECT_EQ(player().BurnStored, storedBefore + SimScalar::FromRaw(3 * SimScalar::Scale + 0x0C));
  EXPECT_TRUE(world().Events.empty());
}

// Tick 201 is nine ticks before the first payment is due, so the burn ends at the first upkeep
// after death and not at the next payment. Matching the whole event list also rules out a
// PlayerHit.
TEST_F(PlayerStatusesTest, DeadBurningPlayerGetsTheEndEventWithoutAPayment) {
  HazardSystem::Burn(world(), player(), SimScalar(10), 200);
  player().Health = SimScalar::Zero;
  world().Events.clear();
  RunTicks(201, 201);
  EXPECT_EQ(player().BurnTicksLeft, 0);
  EXPECT_EQ(player().BurnStored, SimScalar::Zero);
  EXPECT_THAT(world().Events,
              ::testing::ElementsAre(StatusEvent(player(), StatusKind::Burn, false)));
}

// Chill and shock last 90 ticks: 200 + 90 = 290, and a chill at 230 reaches 320. The calls at 150
// and 100 would give 240 and 190, so the later end already stored is kept.
TEST_F(PlayerStatusesTest, StatusesOnlyRaiseEndTicks) {
  PlayerState& p = player();
  HazardSystem::Chill(world(), p, 200);
  EXPECT_EQ(p.ChillEndTick, 290);
  HazardSystem::Chill(world(), p, 150);  // an earlier end never lowers it
  EXPECT_EQ(p.ChillEndTick, 290);
  HazardSystem::Chill(world(), p, 230);
  EXPECT_EQ(p.ChillEndTick, 320);

  HazardSystem::Shock(world(), p, 200);
  HazardSystem::Shock(world(), p, 100);
  EXPECT_EQ(p.ShockedEndTick, 290);

  // A chill refresh is silent; every shock is announced.
  EXPECT_THAT(world().Events, ::testing::ElementsAre(StatusEvent(p, StatusKind::Chill, true),
                                                     StatusEvent(p, StatusKind::Shocked, true),
                                                     StatusEvent(p, StatusKind::Shocked, true)));
}

TEST_F(PlayerStatusesTest, StatusesEndOnTheirEndTickForTheLivingAndTheDead) {
  PlayerState& p = player();
  p.ChillEndTick = 205;
  p.ShockedEndTick = 205;
  p.BlindEndTick = 206;
  p.BrittleEndTick = 205;
  p.Health = SimScalar::Zero;
  // No status may end before the tick equal to its end tick, so 204 is still silent.
  RunTicks(201, 204);
  EXPECT_TRUE(world().Events.empty());
  RunTicks(205, 206);
  EXPECT_EQ(p.ChillEndTick, 0);
  EXPECT_EQ(p.BlindEndTick, 0);
  // The order is part of the check: chill, shocked and brittle end in that sequence within tick
  // 205, and blind follows at 206.
  EXPECT_THAT(world().Events, ::testing::ElementsAre(StatusEvent(p, StatusKind::Chill, false),
                                                     StatusEvent(p, StatusKind::Shocked, false),
                                                     StatusEvent(p, StatusKind::Brittle, false),
                                                     StatusEvent(p, StatusKind::Blind, false)));
}

// Each tick restores the pool divided by the ticks left: a third of 10, then half of the rest,
// then all of it. The last step makes up for the truncated division, so health reaches exactly
// 100.
TEST_F(PlayerStatusesTest, RegainRestoresThePoolOverItsTicksCappedAtMaxHealth) {
  PlayerState& p = player();
  p.Health = SimScalar(90);
  p.RegainPool = SimScalar(10);
  p.RegainTicksLeft = 3;
  RunTicks(201, 201);
  // 10 / 3 truncated.
  const SimScalar first = SimScalar(10) / SimScalar(3);
  EXPECT_EQ(p.RegainPool, SimScalar(10) - first);
  EXPECT_EQ(p.RegainTicksLeft, 2);
  EXPECT_EQ(p.Health, SimScalar(90) + first);
  RunTicks(202, 203);
  EXPECT_EQ(p.RegainTicksLeft, 0);
  EXPECT_EQ(p.RegainPool, SimScalar::Zero);
  EXPECT_EQ(p.Health, SimScalar(100));  // the last tick restores all that remains

  p.Health = SimScalar(99);
  p.RegainPool = SimScalar(6);
  p.RegainTicksLeft = 2;
  // Each tick takes 3 from the pool. The first needs only 1 of it to reach 100 and the second
  // needs none, yet the pool still empties.
  RunTicks(204, 205);
  EXPECT_EQ(p.Health, SimScalar(100));  // what the cap swallows is lost
  EXPECT_EQ(p.RegainPool, SimScalar::Zero);

  p.Health = SimScalar::Zero;
  p.RegainPool = SimScalar(6);
  p.RegainTicksLeft = 2;
  RunTicks(206, 206);
  EXPECT_EQ(p.RegainTicksLeft, 2);  // the fallen regain nothing
}

TEST_F(PlayerStatusesTest, RimeChillsAndKeepsTheChillThreeSecondsAhead) {
  auto rime = std::make_shared<HazardState>();
  rime->Id = 77;
  rime->Kind = HazardKind::Rime;
  rime->Position = At(1, 2);
  rime->Radius = SimScalar(1);
  rime->LiveTick = 200;
  rime->EndTick = 210;
  world().Hazards.push_back(rime);

  // The live span includes LiveTick and excludes EndTick, so 200 counts while 199 and 210 do not.
  EXPECT_TRUE(HazardSystem::InRime(world(), player(), 200));
  EXPECT_FALSE(HazardSystem::InRime(world(), player(), 199));
  EXPECT_FALSE(HazardSystem::InRime(world(), player(), 210));

  RunTicks(200, 200, true);  // a boss holds the players: no chill
  EXPECT_EQ(player().ChillEndTick, 0);
  // Each tick in the rime moves the end to that tick plus 90, so 203 gives 293. Only the first
  // chill raises an event.
  RunTicks(201, 203);
  EXPECT_EQ(player().ChillEndTick, 293);
  EXPECT_THAT(world().Events,
              ::testing::ElementsAre(StatusEvent(player(), StatusKind::Chill, true)));

  // Two units from the centre against a radius of 1 plus the player's own. The rime is still live
  // at 204, so distance alone decides.
  player().Position = At(1, 4);  // out of reach
  EXPECT_FALSE(HazardSystem::InRime(world(), player(), 204));
}

// The frost scan skips far trails before the full test; it must answer as
// the plain scan over every live frost hazard does, also for points and
// trails at the edge of 2^12 and reaches far longer than any room.
TEST_F(PlayerStatusesTest, FrostScanMatchesThePlainTouchTest) {
  // The reference answer: frost kinds inside their live span, each put through the full touch test
  // with no early skip.
  const auto plain = [this](int tick) {
    for (const std::shared_ptr<HazardState>& h : world().Hazards) {
      const bool frost = h->Kind == HazardKind::Rime || h->Kind == HazardKind::IceTrail ||
                         h->Kind == HazardKind::FrostCreep ||
                         h->Kind == HazardKind::EliteFrostPatch ||
                         h->Kind == HazardKind::EliteFrostTrail;
      if (frost && h->LiveTick <= tick && tick < h->EndTick &&
          HazardSystem::TouchesPoint(*h, player().Position, Tuning::PlayerRadius, tick))
        return true;
    }
    return false;
  };
  // MoltenCrack is the one kind here that is not frost; touching it must not count.
  constexpr HazardKind kinds[] = {
      HazardKind::IceTrail,   HazardKind::EliteFrostTrail, HazardKind::Rime,
      HazardKind::FrostCreep, HazardKind::EliteFrostPatch, HazardKind::MoltenCrack};
  constexpr std::int64_t kOne = SimScalar::Scale;
  constexpr std::int64_t kEdge = std::int64_t{1} << 44;
  sim_testing::RawLcg lcg{0x9E3779B97F4A7C15ull};
  int mismatches = 0;
  int touching = 0;
  for (int i = 0; i < 4000; ++i) {
    world().Hazards.clear();
    // Near the origin, or near the edge of the small range on either side.
    const std::int64_t centre = i % 3 == 0 ? 0 : (i % 3 == 1 ? kEdge : -kEdge);
    // Even cases keep y at 0 and odd ones use the same centre as x, so points fall near an edge as
    // well as near a corner.
    const Vec2 base(SimScalar::FromRaw(centre), SimScalar::FromRaw(i % 2 == 0 ? 0 : centre));
    for (int k = 0; k < 4; ++k) {
      auto h = std::make_shared<HazardState>();
      h->Id = k + 1;
      h->Kind = kinds[lcg.Next(0, 5)];
      h->Position = base + lcg.Point(-4 * kOne, 4 * kOne);
      h->SegmentEnd = h->Position + lcg.Point(-3 * kOne, 3 * kOne);
      // Every fifth case draws reaches up to 32768 units, so a hazard whose position is far off
      // can still touch the player.
      h->Radius = i % 5 == 0 ? lcg.Scalar(0, std::int64_t{1} << 47) : lcg.Scalar(0, kOne);
      h->LiveTick = static_cast<int>(lcg.Next(195, 200));
      // At tick 200 a hazard ending at 199 or 200 is already over, so some must be refused by time
      // even when they touch.
      h->EndTick = static_cast<int>(lcg.Next(199, 205));
      world().Hazards.push_back(h);
    }
    player().Position = base + lcg.Point(-6 * kOne, 6 * kOne);
    const bool expected = plain(200);
    touching += expected ? 1 : 0;
    // Every mismatch is counted, but only the first eight are printed.
    if (HazardSystem::InRime(world(), player(), 200) != expected && ++mismatches <= 8)
      ADD_FAILURE() << "case " << i;
  }
  EXPECT_EQ(mismatches, 0);
  // Between 10 and 90 percent of the 4000 cases must touch; otherwise a lookup that gave one
  // constant answer could agree almost everywhere.
  EXPECT_GT(touching, 400);
  EXPECT_LT(touching, 3600);
}

}  // namespace
}  // namespace sim
