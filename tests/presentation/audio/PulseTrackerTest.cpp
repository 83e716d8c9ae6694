// The periodic one-shots of live effects: Inferno pulses per damage tick,
// boulder thumps per fifth of a turn with their level by speed, discharge
// build-ups 18 ticks ahead of each strike and the cancelled ones, and the
// lag of a guest.
#include "presentation/audio/PulseTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "presentation/effects/RollingRock.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {
namespace {

using sim::AbilityId;
using sim::SimScalar;
using sim::Vec2;

// Tests edit Effects in place between steps, and Tracker remembers what it has counted from one
// Step to the next, so the order and the gaps of the ticks are part of each test.
class PulseTrackerTest : public testing::Test {
 protected:
  std::shared_ptr<sim::EffectState> Add(AbilityId source, sim::Body body) {
    auto effect = std::make_shared<sim::EffectState>();
    // Ids start at 10 again once the list is cleared, so a test that clears it for a new effect
    // must clear the tracker too, or the old count carries over.
    effect->Id = static_cast<int>(Effects.size()) + 10;
    effect->OwnerId = 1;
    effect->Source = source;
    effect->Body = body;
    Effects.push_back(effect);
    return effect;
  }
  std::vector<CueCall> Step(int tick, bool quiet = false, int behind = 0) {
    std::vector<CueCall> calls;
    Tracker.Step(Effects, tick, quiet, calls, behind, &World);
    return calls;
  }
  // A boulder rolling along x from the origin, `share` of its full speed.
  std::shared_ptr<sim::EffectState> Boulder(double share) {
    auto rock = Add(AbilityId::Meteor, sim::Body::Zone);
    // Velocity stays at full speed whatever the share; only Roll() applies the share, to the
    // position. Levels that differ by share therefore come from the ground covered.
    rock->Speed = sim::Tuning::RollingBoulderSpeed;
    rock->Radius = sim::Tuning::RollingBoulderRadius;
    rock->Velocity = Vec2(sim::Tuning::RollingBoulderSpeed, SimScalar::Zero);
    Share = share;
    return rock;
  }
  void Roll(sim::EffectState& rock, int tick) {
    // At full speed this is 6 / 30 = 0.2 units a tick, or 48 units by tick 240.
    rock.Position =
        Vec2(sim::FromSingle(static_cast<float>(6.0 * Share * tick / 30.0)), SimScalar::Zero);
  }

  sim::SimWorld World{nullptr, 1};
  std::vector<std::shared_ptr<sim::EffectState>> Effects;
  PulseTracker Tracker;
  double Share = 1.0;
};

TEST_F(PulseTrackerTest, AnInfernoPulsesOncePerLaterDamageTickAndNotOnFirstSight) {
  auto inferno = Add(AbilityId::Inferno, sim::Body::Aura);
  inferno->HoldsUltimateCooldown = true;
  inferno->TickIntervalTicks = 15;
  // Damage ticks fall on 100, 115, 130 and so on. The one at 100 is past when the aura is first
  // seen at 110, so 115 is the first heard.
  inferno->StartTick = 100;
  EXPECT_TRUE(Step(110).empty());  // first seen, one damage tick counted
  EXPECT_TRUE(Step(114).empty());
  const std::vector<CueCall> pulse = Step(115);
  ASSERT_EQ(pulse.size(), 1u);
  EXPECT_EQ(pulse[0].Key, "pulse.inferno");
  EXPECT_TRUE(pulse[0].Positional);
  EXPECT_EQ(pulse[0].Owner, 1);
  EXPECT_EQ(Step(150).size(), 1u);       // two ticks in one frame: one pulse
  EXPECT_TRUE(Step(160, true).empty());  // quiet, yet counted
  EXPECT_TRUE(Step(161).empty());
  EXPECT_EQ(Step(175).size(), 1u);
  // Without its cooldown it has no pulse, and its count is forgotten.
  inferno->HoldsUltimateCooldown = false;
  EXPECT_TRUE(Step(190).empty());
  inferno->HoldsUltimateCooldown = true;
  // A damage tick falls on 205, yet with the count forgotten this is a first sight again, so it
  // stays silent.
  EXPECT_TRUE(Step(205).empty());
}

TEST_F(PulseTrackerTest, ABoulderThumpsPerFifthOfATurnLouderTheFasterItRolls) {
  const float stride = PulseTracker::RollStride(3.0f);
  EXPECT_FLOAT_EQ(stride, RollingRock::Diameter(3.0f) * 3.14159265f / 5.0f);
  struct Case {
    double Share;
    float Db;  // NaN: never
  };
  for (const Case c : {Case{1.0, 0.0f}, Case{0.2, -11.2f}, Case{0.045, std::nanf("")}}) {
    Effects.clear();
    Tracker.Clear();
    auto rock = Boulder(c.Share);
    std::vector<int> thumps;
    float db = NAN;
    for (int tick = 0; tick <= 240; ++tick) {
      Roll(*rock, tick);
      for (const CueCall& call : Step(tick)) {
        EXPECT_EQ(call.Key, "roll.boulder");
        EXPECT_FLOAT_EQ(call.Pitch, 1.15f);
        thumps.push_back(tick);
        db = call.GainDb;
      }
    }
    if (std::isnan(c.Db)) {
      EXPECT_TRUE(thumps.empty()) << c.Share;
      continue;
    }
    ASSERT_FALSE(thumps.empty()) << c.Share;
    EXPECT_GE(thumps.front(), 11) << c.Share;
    // The expected levels lie on a line from -14 dB at rest to 0 dB at full speed: -14 + 14 * 0.2
    // = -11.2.
    EXPECT_NEAR(db, c.Db, 0.05f) << c.Share;
    // One thump per stride of ground after the landing.
    const double ground = 6.0 * c.Share * (240 - thumps.front()) / 30.0;
    // The first thump only opens the count, so n thumps span n - 1 strides. At full speed from
    // tick 11 the ground is 6 * 229 / 30 = 45.8 units.
    EXPECT_NEAR(static_cast<double>(thumps.size() - 1), ground / stride, 1.0) << c.Share;
  }
  // A share below 0 is held at the quietest level, and zero elapsed ticks give a share of 0.
  EXPECT_FLOAT_EQ(PulseTracker::RollGainDb(-1.0f), -14.0f);
  EXPECT_FLOAT_EQ(PulseTracker::RollSpeedShare({}, {}, 0, SimScalar(6)), 0.0f);
}

TEST_F(PulseTrackerTest, AFullSpeedBoulderHasItsFirstThumpRightAfterTheQuietLanding) {
  auto rock = Boulder(1.0);
  for (int tick = 0; tick < 11; ++tick) {
    Roll(*rock, tick);
    EXPECT_TRUE(Step(tick).empty()) << tick;
  }
  Roll(*rock, 11);
  EXPECT_EQ(Step(11).size(), 1u);
}

TEST_F(PulseTrackerTest, AGuestThreeTicksBehindHearsTheBoulderWhereItWasThen) {
  // 100 - 97.4 = 2.6 ticks behind gives a lag of 3; a second tick ahead of the first gives 0, not
  // a negative lag.
  EXPECT_EQ(PulseTracker::GuestLag(false, 100, 97.4f), 3);
  EXPECT_EQ(PulseTracker::GuestLag(true, 100, 97.4f), 0);
  EXPECT_EQ(PulseTracker::GuestLag(false, 100, 101.0f), 0);
  auto rock = Boulder(1.0);
  rock->StartTick = 10;
  rock->PreviousPosition = Vec2(SimScalar(2), SimScalar(1));
  const Vec2 at = PulseTracker::RollAt(*rock, 100, 3);
  // Tick 100 less the lag of 3 and the start at 10 leaves 87 ticks of 0.2 units: 2 + 17.4 = 19.4.
  EXPECT_NEAR(sim::ToDouble(at.X), 2.0 + 6.0 * 87 / 30.0, 1e-6);
  EXPECT_NEAR(sim::ToDouble(at.Y), 1.0, 1e-9);
  // A dead rock stays where it stopped.
  rock->Dead = true;
  rock->Position = Vec2(SimScalar(5), SimScalar(1));
  EXPECT_EQ(PulseTracker::RollAt(*rock, 100, 3), rock->Position);
  EXPECT_EQ(PulseTracker::RollAt(*rock, 100, 0), rock->Position);
}

class DischargeTest : public PulseTrackerTest {
 protected:
  void SetUp() override {
    World.Run = std::make_unique<sim::RunState>(nullptr, nullptr);
    auto member = std::make_unique<sim::RunPlayer>();
    // Must equal the OwnerId that Add() gives the orb, which ties the orb to this member's facet.
    // The facet and its tier share index 2.
    member->PlayerId = 1;
    member->Spellbook = {AbilityId::LightningOrb};
    member->Facets[2] = sim::FacetId::Discharge;
    member->FacetTiers[2] = 1;
    World.Run->Players.push_back(std::move(member));
    Orb = Add(AbilityId::LightningOrb, sim::Body::Zone);
    Orb->Speed = SimScalar(4);
    Orb->EndTick = 100;
  }
  // Consecutive ticks, with the builds heard on each.
  std::vector<std::pair<int, CueCall>> Run(int from, int to) {
    // Cancelled() holds the latest step's ids only, so after a Run() it tells of the last tick
    // alone.
    std::vector<std::pair<int, CueCall>> builds;
    for (int tick = from; tick <= to; ++tick)
      for (const CueCall& call : Step(tick)) builds.emplace_back(tick, call);
    return builds;
  }

  std::shared_ptr<sim::EffectState> Orb;
};

TEST_F(DischargeTest, BuildUpsEndOnEachStrikeEighteenTicksAhead) {
  const auto builds = Run(0, 99);
  ASSERT_EQ(builds.size(), 3u);
  // The builds come at 12, 42 and 72, and 18 ticks at 30 a second are the 0.6 s of Delay. A fourth
  // strike at 120 would fall after the orb's end at 100.
  const int strikes[] = {30, 60, 90};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& [tick, call] = builds[i];
    EXPECT_EQ(tick, strikes[i] - 18);
    EXPECT_EQ(call.Key, "facet.discharge_charge");
    EXPECT_FLOAT_EQ(call.Pitch, 1.75f);
    EXPECT_FLOAT_EQ(call.Delay, 0.6f);
    EXPECT_TRUE(call.AlignEnd);
    EXPECT_EQ(call.Source, Orb->Id);
    EXPECT_FLOAT_EQ(call.GainDb, i == 0 ? 4.0f : 5.0f);
  }
  EXPECT_TRUE(Tracker.Cancelled().empty());
}

TEST_F(DischargeTest, AnOrbThatHitsAWallBeforeItsStrikeIsCancelledOnTheNextStep) {
  // Tick 12 has already sent the build-up for the strike at 30, which the wall at tick 20
  // forestalls. The id is then listed for one step only.
  ASSERT_EQ(Run(0, 12).size(), 1u);
  Orb->End(sim::EndReason::Wall);
  Orb->EndTick = 20;
  Step(20);
  ASSERT_EQ(Tracker.Cancelled().size(), 1u);
  EXPECT_EQ(Tracker.Cancelled()[0], Orb->Id);
  Step(21);
  EXPECT_TRUE(Tracker.Cancelled().empty());
}

TEST_F(DischargeTest, AnOrbThatExpiresOnItsStrikeKeepsItsBuildUp) {
  // The end falls on the strike itself, so the build-up stands. With the list empty from tick 13,
  // the tracker has only what it remembers of the orb to go by.
  Orb->EndTick = 30;
  ASSERT_EQ(Run(0, 12).size(), 1u);
  Orb->End(sim::EndReason::Expired);
  Effects.clear();  // gone from the list, the strike still comes
  for (int tick = 13; tick <= 31; ++tick) {
    Step(tick);
    EXPECT_TRUE(Tracker.Cancelled().empty()) << tick;
  }
}

TEST_F(DischargeTest, AQuietCatchUpSchedulesNothingAndThenBuildsOnTime) {
  // The quiet span covers tick 12, when the build-up for 30 was due. It is dropped, not sent late
  // at 21; the next comes at 60 - 18 = 42, and the run stops before 72.
  for (int tick = 0; tick <= 20; ++tick) EXPECT_TRUE(Step(tick, true).empty());
  EXPECT_TRUE(Tracker.Cancelled().empty());
  const auto builds = Run(21, 45);
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds[0].first, 42);
}

}  // namespace
}  // namespace presentation
