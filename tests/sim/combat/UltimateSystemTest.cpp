/*
 * Checks ultimates at two levels: the pure tier, rank and damage rules, and the casting, stepping
 * and striking that change a world. Most world tests go through Make, which seats player 1 in a
 * fresh run at tick 100, then CastNow, which sends one command without moving time. Step or Strike
 * then does the work, and the tests read the outcome from player fields, world effects and logged
 * events. Events pile up within a test, so later counts include earlier ones. Ticks move only
 * where a test moves them, so expected ticks are offsets from 100.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/UltimateRules.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;
using sim_testing::ThrowsSim;
using sim_testing::WorldBuilder;

// Compares raw values because the fractions are truncated, not rounded: raw is the value times
// 2^32, so 0.8 is 0xCCCCCCCC and 0.2 is 0x33333333. A change in how a constant is built shows up
// here even when it prints the same.
TEST(UltimateRules, FacetValuesAtEachTier) {
  struct Case {
    int Tier;
    std::int64_t Eruption;
    int EruptionTicks;
    std::int64_t Rod;
    SimScalar Draw;
    SimScalar Stormline;
  };
  const Case cases[] = {
      {1, 0xCCCCCCCC, 24, 0x33333333, SimScalar(4), SimScalar(12)},
      {2, 0x99999999, 18, 0x4CCCCCCC, SimScalar::Decimal("4.5"), SimScalar(18)},
      {3, 0x66666666, 12, 0x66666666, SimScalar(5), SimScalar(24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tier);
    EXPECT_EQ(UltimateRules::EruptionInterval(c.Tier).Raw, c.Eruption);
    // The truncated 0.8 falls just short of 24 ticks at 30 per second, yet 24 is expected, so the
    // conversion cannot simply drop the fraction.
    EXPECT_EQ(Tuning::Ticks(UltimateRules::EruptionInterval(c.Tier)), c.EruptionTicks);
    EXPECT_EQ(UltimateRules::LightningRodBonus(c.Tier).Raw, c.Rod);
    EXPECT_EQ(UltimateRules::GlacialDrawFreezeSeconds(c.Tier), c.Draw);
    EXPECT_EQ(UltimateRules::StormlineDamageAt(c.Tier), c.Stormline);
  }
}

// Clearing room 6 counts as having reached the next floor. Floor 8 room 6 is tier 1 while fighting
// and tier 2 once cleared, the same as floor 9 room 1. Rank turns to 2 in the same way when room 6
// of floor 4 is cleared; clearing room 5 there, or room 6 of floor 3, leaves it at 1.
TEST(UltimateRules, FacetTierAndRankFollowTheFloorAndItsClearedFinale) {
  RunState run(nullptr, nullptr);
  struct Case {
    int Floor, Room;
    RoomPhase Phase;
    int Tier, Rank;
  };
  const Case cases[] = {
      {1, 1, RoomPhase::Fighting, 1, 1}, {8, 6, RoomPhase::Fighting, 1, 2},
      {8, 6, RoomPhase::Cleared, 2, 2},  {9, 1, RoomPhase::Fighting, 2, 2},
      {4, 6, RoomPhase::Fighting, 1, 1}, {4, 5, RoomPhase::Cleared, 1, 1},
      {4, 6, RoomPhase::Cleared, 1, 2},  {3, 6, RoomPhase::Cleared, 1, 1},
      {13, 2, RoomPhase::Cleared, 3, 2}, {40, 1, RoomPhase::Fighting, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Floor << "/" << c.Room);
    run.Floor = c.Floor;
    run.Room = c.Room;
    run.Phase = c.Phase;
    EXPECT_EQ(UltimateRules::FacetTier(&run, nullptr), c.Tier);
    EXPECT_EQ(UltimateRules::RankEarned(run), c.Rank);
  }
  // Without a run the tier falls back to 1, so callers need no null check of their own.
  EXPECT_EQ(UltimateRules::FacetTier(nullptr, nullptr), 1);
  EXPECT_EQ(UltimateRules::FacetTierAtFloor(1), 1);
  EXPECT_EQ(UltimateRules::FacetTierAtFloor(9), 2);
  // The tier stops at 3 however high the floor goes.
  EXPECT_EQ(UltimateRules::FacetTierAtFloor(400), 3);
}

// One member (player 1) of the given ultimate, standing at the origin.
class UltimateTest : public ::testing::Test {
 protected:
  // Must run before P, Member or CastNow, which all dereference what it sets up. The run is
  // created before the member is seated because Member looks the member up in that run.
  void Make(AbilityId ultimate, int facet, std::vector<std::pair<EnemyKind, Vec2>> enemies = {}) {
    WorldBuilder builder;
    builder.Player(At(0, 0));
    for (const auto& [kind, at] : enemies) builder.Enemy(kind, at);
    _simulation = builder.Build();
    world = &_simulation->World();
    world->Run = std::make_unique<RunState>(nullptr, nullptr);
    RunPlayer& member = sim_testing::SeatMember(*world, 1);
    member.Ultimate = ultimate;
    member.UltimateFacet = facet;
    member.UltimateRewards = 2;
    // Set after the build so that tick 0, which the tests use for "not rooted" and "not frozen",
    // lies in the past.
    world->Tick = 100;
  }

  // Dereferences the lookup unchecked, so it must not be called once player 1 has been removed.
  PlayerState& P() { return *world->FindPlayer(1); }
  RunPlayer& Member() { return *world->Run->For(1); }

  void CastNow(Buttons held = Buttons::Ultimate) {
    PlayerCommand command;
    command.PlayerId = 1;
    command.Held = held;
    const PlayerCommand commands[] = {command};
    UltimateSystem::Cast(*world, commands);
  }

  std::unique_ptr<Simulation> _simulation;
  // Points into the world owned by _simulation, so it is null until Make runs and a pointer kept
  // from before a second Make would dangle.
  SimWorld* world = nullptr;
};

// Each row breaks one rule and names the parameter that the exception must blame. Facet 1 is in
// range, yet it is refused together with None.
TEST_F(UltimateTest, StageRefusesBadArgumentsAndChangesNothing) {
  Make(AbilityId::Tempest, 1);
  // A successful Stage overwrites this field, so a surviving 7 shows that the arguments are
  // checked before anything is written.
  P().UltimateCooldown = 7;
  struct Case {
    AbilityId Ultimate;
    int Facet, Rewards;
    const char* Param;
    const char* Message;
  };
  const Case cases[] = {
      {AbilityId::Fireball, 0, 1, "ultimate", "not an ultimate"},
      {AbilityId::Inferno, 3, 1, "facet", "facet is 0-2"},
      {AbilityId::None, 1, 1, "facet", "a facet needs an ultimate"},
      {AbilityId::Whiteout, 0, 3, "rewards", "rewards are 0-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_THAT([&] { UltimateRules::Stage(*world, Member(), c.Ultimate, c.Facet, c.Rewards); },
                ThrowsSim<ArgumentOutOfRangeException>(c.Message, c.Param));
    EXPECT_EQ(Member().Ultimate, AbilityId::Tempest);
    EXPECT_EQ(P().UltimateCooldown, SimScalar(7));
  }
}

// The cooldown is the charge still missing: one reward stages the ultimate ready at zero, while
// None with no rewards leaves the full amount to earn.
TEST_F(UltimateTest, StageEndsTheLiveUltimateAndSetsTheCharge) {
  Make(AbilityId::Inferno, 0);
  CastNow();
  EffectState* aura = UltimateRules::LiveAura(*world, 1);
  ASSERT_NE(aura, nullptr);
  UltimateRules::Stage(*world, Member(), AbilityId::Whiteout, 2, 1);
  // Stage marks the aura dead instead of erasing it, which is why the pointer taken before the
  // call can still be read.
  EXPECT_TRUE(aura->Dead);
  EXPECT_EQ(Member().UltimateFacet, 2);
  EXPECT_EQ(P().UltimateCooldown, SimScalar::Zero);

  UltimateRules::Stage(*world, Member(), AbilityId::None, 0, 0);
  EXPECT_EQ(P().UltimateCooldown, Tuning::UltimateChargeNeeded);
  // With no player in the world the charge has to go to the member's HeldCharge, so the check
  // below reads that and not P().
  world->RemovePlayer(1);
  UltimateRules::Stage(*world, Member(), AbilityId::Tempest, 0, 1);
  EXPECT_EQ(Member().HeldCharge, SimScalar::Zero);
}

// Breaks one condition at a time and restores it before the next, so each refusal has a single
// cause and the final cast shows that nothing else was blocking.
TEST_F(UltimateTest, CastNeedsTheButtonACHargeAndAFightingRoom) {
  Make(AbilityId::Tempest, 0);
  // The smallest positive amount: a charge missing a single raw is still not full.
  P().UltimateCooldown = SimScalar::FromRaw(1);
  CastNow();
  EXPECT_TRUE(EventsOf(*world, SimEventType::UltimateCast).empty());

  P().UltimateCooldown = SimScalar::Zero;
  CastNow(Buttons::Primary);
  EXPECT_TRUE(EventsOf(*world, SimEventType::UltimateCast).empty());

  world->Run->Phase = RoomPhase::Cleared;
  CastNow();
  EXPECT_TRUE(EventsOf(*world, SimEventType::UltimateCast).empty());

  world->Run->Phase = RoomPhase::Fighting;
  // The root lasts while the current tick is below this value, so 101 blocks a cast at tick 100.
  P().RootedUntilTick = world->Tick + 1;
  CastNow();
  EXPECT_TRUE(EventsOf(*world, SimEventType::UltimateCast).empty());

  P().RootedUntilTick = 0;
  CastNow();
  const auto casts = EventsOf(*world, SimEventType::UltimateCast);
  ASSERT_EQ(casts.size(), 1u);
  EXPECT_EQ(casts[0].Ability, AbilityId::Tempest);
  EXPECT_EQ(P().UltimateCooldown, Tuning::UltimateChargeNeeded);
  EXPECT_EQ(P().TempestEndTick, 100 + Tuning::Ticks(Tuning::TempestDuration));
  // The first strike is due on the cast tick itself, not one interval later.
  EXPECT_EQ(P().TempestNextTick, 100);

  // Still active: a refilled charge does not cast again.
  P().UltimateCooldown = SimScalar::Zero;
  CastNow();
  EXPECT_EQ(EventsOf(*world, SimEventType::UltimateCast).size(), 1u);
}

// Steps ticks 100 to 124 and notes a strike whenever the effect list grows. With ten ticks between
// strikes that gives 100, 110 and 120; the next would fall at 130, past the loop.
TEST_F(UltimateTest, TempestStrikesOnTheCastTickThenEveryInterval) {
  Make(AbilityId::Tempest, 0, {{EnemyKind::Bruiser, At(3, 0)}});
  CastNow();
  std::vector<int> strikeTicks;
  for (int i = 0; i < 25; ++i) {
    const std::size_t before = world->Effects.size();
    UltimateSystem::Step(*world);
    if (world->Effects.size() > before) strikeTicks.push_back(world->Tick);
    ++world->Tick;
  }
  EXPECT_EQ(strikeTicks, (std::vector<int>{100, 110, 120}));
  const EffectState& strike = *world->Effects.front();
  EXPECT_EQ(strike.Source, AbilityId::Tempest);
  EXPECT_EQ(strike.Position, At(3, 0));
  EXPECT_EQ(strike.Damage, SimScalar(25));
  EXPECT_EQ(strike.SplashRadius, Tuning::TempestSplashRadius);
  EXPECT_EQ(strike.FireTick, 100);
}

TEST_F(UltimateTest, LightningRodStreakGrowsToFourOnOneTarget) {
  Make(AbilityId::Tempest, 1, {{EnemyKind::Bruiser, At(3, 0)}, {EnemyKind::Bruiser, At(2, 0)}});
  const int held = world->Enemies[0]->Id;
  // Seeds the farther bruiser as the current target. The other one at distance 2 is nearer, so
  // keeping this id proves that a held target is preferred to the nearest.
  P().TempestTargetId = held;
  std::vector<int> streaks;
  std::vector<std::int64_t> damage;
  for (int i = 0; i < 5; ++i) {
    UltimateSystem::Strike(*world, P());
    streaks.push_back(P().TempestStreak);
    damage.push_back(world->Effects.back()->Damage.Raw);
  }
  EXPECT_EQ(streaks, (std::vector<int>{1, 2, 3, 4, 4}));
  EXPECT_EQ(P().TempestTargetId, held);
  // 25 × (1 + (streak − 1) × 0.2 as raw 0x33333333), each product truncated.
  const SimScalar rod = SimScalar::FromRaw(0x33333333);
  // At streak 4 the factor is 1.6 less the truncation, so the damage is 15 raws short of 40. A
  // rounded 0.2 would fail this.
  for (int streak = 1; streak <= 4; ++streak)
    EXPECT_EQ(damage[streak - 1],
              (SimScalar(25) * (SimScalar(1) + SimScalar(streak - 1) * rod)).Raw);
  EXPECT_EQ(EventsOf(*world, SimEventType::LightningRodStrike).back().Other, 4);

  // The target gone: the streak starts again on the nearest enemy.
  world->Enemies[0]->Health = SimScalar::Zero;
  // Moves the second bruiser to index 0, so Enemies[0] below is the new target and no longer the
  // held one.
  world->Enemies.erase(world->Enemies.begin());
  UltimateSystem::Strike(*world, P());
  EXPECT_EQ(P().TempestStreak, 1);
  EXPECT_EQ(P().TempestTargetId, world->Enemies[0]->Id);
}

TEST_F(UltimateTest, StormlineGoesToTheFarthestAndDrawsNoLineOnTheCaster) {
  Make(AbilityId::Tempest, 2,
       {{EnemyKind::Bruiser, At(0, 6)},
        {EnemyKind::Bruiser, At(6, 0)},
        {EnemyKind::Bruiser, At(2, 0)}});
  UltimateSystem::Strike(*world, P());
  // Equal gaps at 6: the lower id wins.
  const auto strikes = EventsOf(*world, SimEventType::StormlineStrike);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0].SegmentEnd, At(0, 6));
  // One effect is the ordinary strike and the other is the line, which is added last and so is
  // found at the back.
  ASSERT_EQ(world->Effects.size(), 2u);
  const EffectState& line = *world->Effects.back();
  EXPECT_TRUE(UltimateRules::IsStormline(line));
  // A line is stored as its middle and half its length as a vector: (0, 3) plus and minus (0, 3)
  // covers the caster at (0, 0) to the target at (0, 6).
  EXPECT_EQ(line.Position, At(0, 3));
  EXPECT_EQ(line.LineHalf, At(0, 3));
  EXPECT_EQ(line.Radius, SimScalar(2));
  EXPECT_EQ(line.Damage, SimScalar(12));

  world->Enemies.clear();
  world->Effects.clear();
  world->SpawnEnemy(EnemyKind::Bruiser, At(0, 0), EnemyModifier::None);
  UltimateSystem::Strike(*world, P());
  // The events were not cleared, so 2 means one more than before. An enemy on the caster still
  // logs the strike, but a line of no length adds no effect.
  EXPECT_EQ(EventsOf(*world, SimEventType::StormlineStrike).size(), 2u);
  EXPECT_EQ(world->Effects.size(), 1u);
}

TEST_F(UltimateTest, WhiteoutFreezesEachEnemyOncePerCast) {
  Make(AbilityId::Whiteout, 0, {{EnemyKind::Bruiser, At(1, 0)}});
  CastNow();
  EnemyState& enemy = *world->Enemies[0];
  UltimateSystem::Step(*world);
  EXPECT_TRUE(enemy.IsFrozen(world->Tick));
  EXPECT_EQ(enemy.WhiteoutTicks, UltimateSystem::WhiteoutMark(1));

  // Thaws the enemy by hand while its mark stays. The next Step must leave it alone, and clearing
  // the mark lets the same aura freeze it again at the same tick.
  enemy.FreezeEndTick = 0;
  world->Tick += 200;
  UltimateSystem::Step(*world);
  EXPECT_FALSE(enemy.IsFrozen(world->Tick));

  UltimateSystem::ClearWhiteoutMarks(*world, 1);
  UltimateSystem::Step(*world);
  EXPECT_TRUE(enemy.IsFrozen(world->Tick));
  // Player id 5 has no mark, so the result is 0 and not a value that could clash with another
  // player's.
  EXPECT_EQ(UltimateSystem::WhiteoutMark(5), 0);
}

// The impact may lie at most the aura's radius less the splash from its centre: 5 - 3 = 2, so a
// target at 20 is pulled back to 12 and one at 11 stays put.
TEST(UltimateSystem, ContainedImpactKeepsTheMeteorInsideTheAura) {
  EffectState aura;
  aura.Position = At(10, 0);
  aura.Radius = 5;
  // ClampLength truncates: two raws short of 12.
  EXPECT_EQ(UltimateSystem::ContainedImpact(At(20, 0), aura, SimScalar(3)),
            Vec2(SimScalar::FromRaw(0xBFFFFFFFE), SimScalar::Zero));
  EXPECT_EQ(UltimateSystem::ContainedImpact(At(11, 0), aura, SimScalar(3)), At(11, 0));
  // A splash wider than the aura leaves no room at all, so the impact falls on the centre instead
  // of using a negative limit.
  EXPECT_EQ(UltimateSystem::ContainedImpact(At(20, 0), aura, SimScalar(6)), At(10, 0));
}

}  // namespace
}  // namespace sim
