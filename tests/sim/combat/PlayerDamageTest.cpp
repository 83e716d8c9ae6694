/*
 * Sends hits at players in small built worlds and checks which ones land, how much health they
 * cost and which events they leave behind. Most tests share a two-player world stopped at tick
 * 100, so an effect is switched on simply by giving it an end tick above 100. Lands is called
 * where the decision and its side effects matter, such as a cancellation event, a dash refund or a
 * random draw; Damage and Deal are called where health and the reported hit matter. Amounts are
 * fixed-point, so several expectations carry the exact raw rounding remainder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::SeatMember;
using sim_testing::WorldBuilder;

// Raw value of 1.0. The scale is 2^32, so 0x33333333 is 0.2 rounded down, and one raw unit is the
// smallest difference two amounts can have.
constexpr std::int64_t kOne = SimScalar::Scale;

using sim_testing::EventsOf;

// Builds the complete event expected for a hit that was turned away, so a comparison covers every
// field at once. Amount is the damage that was attempted, and Owner carries the reason, for
// example DashDodgeOwner or BlindMissOwner.
SimEvent Cancelled(const PlayerState& p, int source, SimScalar amount, int owner) {
  SimEvent e{};
  e.Type = SimEventType::HitCancelled;
  e.Subject = p.Id;
  e.Position = p.Position;
  e.Other = source;
  e.Amount = amount;
  e.Owner = owner;
  return e;
}

// Player 1 at (2, 3) is the target in these tests. Player 2 stands far off at (40, 40), where it
// can own rules and effects without being caught up in what happens around the target.
class PlayerDamageTest : public ::testing::Test {
 protected:
  // End ticks are exclusive: at tick 100 an effect ending at 101 is still on, and one ending at
  // 100 is over. Starting at 100 leaves room on both sides of that boundary.
  void SetUp() override {
    sim_ = WorldBuilder().Player(At(2, 3)).Player(At(40, 40)).Build();
    world().Tick = 100;
  }
  SimWorld& world() { return sim_->World(); }
  PlayerState& player() { return *world().Players[0]; }

  // Owns the world. The accessors go through this pointer on every call, so a test may replace it
  // with a larger world, but references taken before the replacement must not be used afterwards.
  std::unique_ptr<Simulation> sim_;
};

TEST_F(PlayerDamageTest, DamageLowersHealthAndReportsTheHit) {
  // Health starts at 100, so a plain hit of 10 leaves 90. The true result means that the hit
  // landed.
  EXPECT_TRUE(PlayerSystem::Damage(world(), player(), SimScalar(10), 77, DamageGroup::Reaction,
                                   Element::Fire, ReactedState::Steam, false));
  EXPECT_EQ(player().Health, SimScalar(90));
  ASSERT_EQ(world().Events.size(), 1u);
  // The whole event is compared, so fields left unset here, such as Cause, must still hold their
  // defaults in the reported hit.
  SimEvent expected{};
  expected.Type = SimEventType::PlayerHit;
  expected.Subject = 1;
  expected.Position = At(2, 3);
  expected.Other = 77;
  expected.Amount = SimScalar(10);
  expected.Element = Element::Fire;
  expected.Reaction = ReactedState::Steam;
  expected.Group = DamageGroup::Reaction;
  EXPECT_EQ(world().Events[0], expected);
}

TEST_F(PlayerDamageTest, DealCarriesTheCause) {
  PlayerSystem::Deal(world(), player(), SimScalar(3), 5, DamageGroup::Direct, Element::None,
                     ReactedState::None, false, AiAttack::Lunge);
  ASSERT_EQ(world().Events.size(), 1u);
  EXPECT_EQ(world().Events[0].Cause, AiAttack::Lunge);
  EXPECT_EQ(player().Health, SimScalar(97));
}

TEST_F(PlayerDamageTest, BrittlePlayerTakesATenthMore) {
  // Ends one tick after the current one, which is the shortest brittle state that still counts.
  player().BrittleEndTick = 101;
  PlayerSystem::Damage(world(), player(), SimScalar(10), 5, DamageGroup::Direct, Element::None,
                       ReactedState::None, false);
  // 10 x (1 + 0x199999A0) is 11 and 0x40 raw.
  EXPECT_EQ(player().Health.Raw, 89 * kOne - 0x40);
  // The event reports the amount after the brittle increase, and its 0x40 raw excess is the same
  // 0x40 that is missing from the health above.
  EXPECT_EQ(world().Events.back().Amount.Raw, 11 * kOne + 0x40);
}

// While invulnerable in a dash, a direct hit is cancelled with an event, but a repeat from the
// same source stays quiet. DodgedSourceKey remembers the last announced source as its id plus one.
TEST_F(PlayerDamageTest, DodgeDuringADashTakesNothingAndAnnouncesEachSourceOnce) {
  PlayerState& p = player();
  p.InvulnerableEndTick = 110;
  p.DashEndTick = 105;
  const SimScalar before = p.Health;

  EXPECT_FALSE(PlayerSystem::Damage(world(), p, SimScalar(20), 7, DamageGroup::Direct,
                                    Element::Fire, ReactedState::None, false));
  EXPECT_FALSE(PlayerSystem::Damage(world(), p, SimScalar(20), 7, DamageGroup::Direct,
                                    Element::Fire, ReactedState::None, false));
  // Status and ticking damage is turned away silently.
  EXPECT_FALSE(PlayerSystem::Damage(world(), p, SimScalar(5), 8, DamageGroup::Status, Element::Fire,
                                    ReactedState::None, false));
  EXPECT_FALSE(PlayerSystem::Damage(world(), p, SimScalar(5), 8, DamageGroup::Direct, Element::Fire,
                                    ReactedState::None, true));
  // Source 8 is still announced here: the two silent attempts before it did not record its key.
  // Had they done so, this event would be missing.
  EXPECT_FALSE(PlayerSystem::Damage(world(), p, SimScalar(6), 8, DamageGroup::Direct, Element::Fire,
                                    ReactedState::None, false));

  EXPECT_EQ(p.Health, before);
  EXPECT_EQ(p.DodgedSourceKey, 9);
  EXPECT_THAT(world().Events,
              ::testing::ElementsAre(Cancelled(p, 7, SimScalar(20), SimEvent::DashDodgeOwner),
                                     Cancelled(p, 8, SimScalar(6), SimEvent::DashDodgeOwner)));
}

// The key is the low byte of source + 1, with 0 replaced by 255 because 0 means that nothing has
// been dodged yet. 0x1234 gives 0x1235 and so 0x35, while 255 and -1 both give 0 and become 255.
// Different sources can therefore share a key, as 254 and 255 do.
TEST_F(PlayerDamageTest, DodgeKeyWrapsToTheLowByteAndNeverZero) {
  struct Case {
    int Source;
    int Key;
  };
  for (const Case c :
       {Case{0, 1}, Case{254, 255}, Case{255, 255}, Case{-1, 255}, Case{0x1234, 0x35}}) {
    SCOPED_TRACE(c.Source);
    player().InvulnerableEndTick = 110;
    // Cleared for every case so that the key left by the previous source cannot make this hit look
    // like a repeat.
    player().DodgedSourceKey = 0;
    PlayerSystem::Lands(world(), player(), SimScalar(1), c.Source, DamageGroup::Direct, false);
    EXPECT_EQ(player().DodgedSourceKey, c.Key);
  }
}

// The permanent marker wins over a running dash: even with the CloseCall rule seated, there is no
// event, no refund and no DashDodged mark.
TEST_F(PlayerDamageTest, PermanentInvulnerabilityCancelsSilently) {
  player().InvulnerableEndTick = Tuning::PermanentInvulnerableTick;
  player().DashEndTick = 105;
  SeatMember(world(), 1, {RuleId::CloseCall});
  EXPECT_FALSE(
      PlayerSystem::Lands(world(), player(), SimScalar(20), 7, DamageGroup::Direct, false));
  EXPECT_TRUE(world().Events.empty());
  EXPECT_FALSE(player().DashDodged);
}

TEST_F(PlayerDamageTest, CloseCallRefundsHalfTheRechargeOncePerDash) {
  SeatMember(world(), 1, {RuleId::CloseCall});
  PlayerState& p = player();
  p.InvulnerableEndTick = 110;
  p.DashEndTick = 105;
  p.DashCharges = 0;
  p.DashRechargeTicks = 100;
  // The refund figures below rely on a maximum of two charges. With a lower maximum the gained
  // charge would be capped and the numbers would not hold.
  const int max = Builds::MaxDashCharges(Builds::SheetFor(world(), 1));
  ASSERT_EQ(max, 2);

  PlayerSystem::Lands(world(), p, SimScalar(20), 7, DamageGroup::Direct, false);
  // 2.5 s is 75 of the 150 ticks a charge takes: 100 + 75 gives one charge and 25.
  EXPECT_TRUE(p.DashDodged);
  EXPECT_EQ(p.DashCharges, 1);
  EXPECT_EQ(p.DashRechargeTicks, 25);
  const std::vector<SimEvent> procs = EventsOf(world(), SimEventType::PassiveProc);
  ASSERT_EQ(procs.size(), 1u);
  EXPECT_EQ(procs[0].Subject, 1);
  EXPECT_EQ(procs[0].Other, 92);
  // The proc reports the refunded part of one charge: 75 of 150 ticks is 0.5.
  EXPECT_EQ(procs[0].Amount, SimScalar::Decimal("0.5"));

  // A different source is used so that the repeat check on the source key cannot be what holds the
  // refund back. DashDodged, set by the first dodge, is what limits it to one per dash.
  PlayerSystem::Lands(world(), p, SimScalar(20), 8, DamageGroup::Direct, false);
  EXPECT_EQ(p.DashCharges, 1);
  EXPECT_EQ(EventsOf(world(), SimEventType::PassiveProc).size(), 1u);
}

TEST_F(PlayerDamageTest, CloseCallRefundsNoMoreThanIsMissing) {
  SeatMember(world(), 1, {RuleId::CloseCall});
  PlayerState& p = player();
  p.DashCharges = 1;
  p.DashRechargeTicks = 120;
  // 120 + 75 would be 195 ticks, but with one of two charges held only 150 - 120 = 30 are missing,
  // so the proc reports 30 / 150 instead of 0.5.
  PlayerSystem::CloseCall(world(), p);
  // Only 30 ticks were missing; the charge completes and the rest is 0.
  EXPECT_EQ(p.DashCharges, 2);
  EXPECT_EQ(p.DashRechargeTicks, 0);
  EXPECT_EQ(EventsOf(world(), SimEventType::PassiveProc)[0].Amount, SimScalar(30) / SimScalar(150));

  world().Events.clear();
  // Lowered by hand so that the check below can tell that this call raised it again.
  p.DashDodged = false;
  PlayerSystem::CloseCall(world(), p);  // full: marks the dash, refunds nothing
  EXPECT_TRUE(p.DashDodged);
  EXPECT_TRUE(world().Events.empty());
}

TEST_F(PlayerDamageTest, FallsAtZeroHealthAndClearsWhatDeathEnds) {
  PlayerState& p = player();
  p.Health = SimScalar(5);
  p.RegainPool = SimScalar(4);
  p.RegainTicksLeft = 3;
  p.EmberPending = true;
  // Has 200 ticks left to run, so the zero checked later can come only from the death itself and
  // not from expiry.
  p.UnyieldingEndTick = 300;
  // The test keeps its own shared pointer, so the effect's EndReason can still be read after the
  // death whatever the world does with its list. The matching id 50 is what ties the player to it.
  auto channel = std::make_shared<EffectState>();
  channel->Id = 50;
  world().Effects.push_back(channel);
  p.ChannelEffectId = 50;

  EXPECT_TRUE(PlayerSystem::Damage(world(), p, SimScalar(12), 9, DamageGroup::Direct,
                                   Element::Storm, ReactedState::None, false));
  EXPECT_EQ(p.Health, SimScalar::Zero);
  EXPECT_FALSE(p.Alive());
  ASSERT_EQ(world().Events.size(), 2u);
  EXPECT_EQ(world().Events[0].Type, SimEventType::PlayerHit);
  EXPECT_EQ(world().Events[0].Amount, SimScalar(12));  // the whole hit is reported
  // Only type, subject and position are set, so the death event names no source. It must come
  // after the hit event.
  SimEvent died{};
  died.Type = SimEventType::PlayerDied;
  died.Subject = 1;
  died.Position = At(2, 3);
  EXPECT_EQ(world().Events[1], died);
  EXPECT_EQ(p.RegainPool, SimScalar::Zero);
  EXPECT_EQ(p.RegainTicksLeft, 0);
  EXPECT_FALSE(p.EmberPending);
  EXPECT_EQ(p.UnyieldingEndTick, 0);
  EXPECT_EQ(p.ChannelEffectId, 0);
  EXPECT_EQ(channel->EndReason, EndReason::OwnerGone);

  // A fallen player turns every hit away without events.
  world().Events.clear();
  EXPECT_FALSE(PlayerSystem::Damage(world(), p, SimScalar(1), 9, DamageGroup::Direct, Element::None,
                                    ReactedState::None, false));
  EXPECT_TRUE(world().Events.empty());
}

// The boundary case: health reaching exactly 0 counts as a death, with no need to go below it.
TEST_F(PlayerDamageTest, ExactlyLethalHitKills) {
  player().Health = SimScalar(10);
  PlayerSystem::Damage(world(), player(), SimScalar(10), 9, DamageGroup::Direct, Element::None,
                       ReactedState::None, false);
  EXPECT_EQ(player().Health, SimScalar::Zero);
  EXPECT_EQ(world().Events.back().Type, SimEventType::PlayerDied);
}

// The rule belongs to player 2, who stands far outside the field. Cover depends on the position of
// the player being hit, and the owner only supplies the rule.
TEST_F(PlayerDamageTest, GlacialBastionShieldsTheCoveredPlayer) {
  SeatMember(world(), 2, {RuleId::GlacialBastion});
  auto field = std::make_shared<EffectState>();
  field->Id = 60;
  field->OwnerId = 2;
  field->Source = AbilityId::GlacialField;
  field->Body = sim::Body::Zone;
  // The target at (2, 3) is exactly 3 away, equal to the radius, so the edge counts as covered.
  field->Position = At(2, 0);
  field->Radius = SimScalar(3);
  world().Effects.push_back(field);

  // Tier 1 takes 0.2 (0x33333333) of the hit off.
  EXPECT_EQ(PlayerSystem::BastionFactor(world(), At(2, 3)).Raw, 0xCCCCCCCD);
  EXPECT_EQ(PlayerSystem::BastionFactor(world(), At(2, 4)), SimScalar::One);  // outside the radius
  PlayerSystem::Damage(world(), player(), SimScalar(10), 5, DamageGroup::Direct, Element::None,
                       ReactedState::None, false);
  // 10 x 0xCCCCCCCD is 8 and 2 raw, because the factor is 1 minus a 0.2 that was rounded down.
  EXPECT_EQ(world().Events.back().Amount.Raw, 8 * kOne + 2);

  field->Dead = true;
  EXPECT_EQ(PlayerSystem::BastionFactor(world(), At(2, 3)), SimScalar::One);
}

// A damage source id may name an enemy or a hazard. A hazard leads on to the enemy that owns it;
// an owner id of 0 or an unknown id gives null, so callers must be ready for no attacker.
TEST_F(PlayerDamageTest, AttackerOfFindsEnemiesAndHazardOwners) {
  EnemyState& enemy = world().SpawnEnemy(EnemyKind{}, At(0, 0), EnemyModifier::None);
  auto owned = std::make_shared<HazardState>();
  owned->Id = 900;
  owned->OwnerEnemyId = enemy.Id;
  auto orphan = std::make_shared<HazardState>();
  orphan->Id = 901;
  orphan->OwnerEnemyId = 0;
  world().Hazards = {owned, orphan};
  EXPECT_EQ(PlayerSystem::AttackerOf(world(), enemy.Id), &enemy);
  EXPECT_EQ(PlayerSystem::AttackerOf(world(), 900), &enemy);
  EXPECT_EQ(PlayerSystem::AttackerOf(world(), 901), nullptr);
  EXPECT_EQ(PlayerSystem::AttackerOf(world(), 12345), nullptr);
}

TEST_F(PlayerDamageTest, BrittleHazardOwnerWithTheRuleDealsThreeQuarters) {
  EnemyState& enemy = world().SpawnEnemy(EnemyKind{}, At(0, 0), EnemyModifier::None);
  enemy.BrittleEndTick = 101;
  // The rule is looked up on the player who made the enemy brittle, here player 2, and not on the
  // player being hit.
  enemy.BrittleOwnerId = 2;
  auto hazard = std::make_shared<HazardState>();
  hazard->Id = 900;
  hazard->OwnerEnemyId = enemy.Id;
  world().Hazards.push_back(hazard);
  world().Events.clear();

  PlayerSystem::Damage(world(), player(), SimScalar(8), 900, DamageGroup::Direct, Element::None,
                       ReactedState::None, false);
  EXPECT_EQ(player().Health, SimScalar(92));  // no rule: the whole hit
  SeatMember(world(), 2, {RuleId::BrittleWeaken});
  PlayerSystem::Damage(world(), player(), SimScalar(8), 900, DamageGroup::Direct, Element::None,
                       ReactedState::None, false);
  // 8 x 0.75 is 6, so health goes from 92 to 86. The next hit, after the brittle state has ended,
  // takes the full 8 again.
  EXPECT_EQ(player().Health, SimScalar(86));
  enemy.BrittleEndTick = 100;  // no longer brittle
  PlayerSystem::Damage(world(), player(), SimScalar(8), 900, DamageGroup::Direct, Element::None,
                       ReactedState::None, false);
  EXPECT_EQ(player().Health, SimScalar(78));
}

TEST_F(PlayerDamageTest, BlindMissRollsOnlyForABlindAttackerWithTheRule) {
  EnemyState& enemy = world().SpawnEnemy(EnemyKind{}, At(0, 0), EnemyModifier::None);
  // The scenario needs an ordinary enemy, so the test stops here if the default kind is a boss.
  ASSERT_FALSE(enemy.IsBoss());
  enemy.BlindEndTick = 101;
  enemy.BlindOwnerId = 2;
  world().Events.clear();

  // Without the rule no draw is made.
  const std::uint32_t state = world().RandomState();
  EXPECT_TRUE(
      PlayerSystem::Lands(world(), player(), SimScalar(5), enemy.Id, DamageGroup::Direct, false));
  EXPECT_EQ(world().RandomState(), state);

  SeatMember(world(), 2, {RuleId::BlindMiss});
  // Status damage skips the roll.
  EXPECT_TRUE(
      PlayerSystem::Lands(world(), player(), SimScalar(5), enemy.Id, DamageGroup::Status, false));
  EXPECT_EQ(world().RandomState(), state);

  int misses = 0;
  for (int i = 0; i < 40; ++i) {
    // Works on a copy of the state to predict the draw. NextUInt advances the copy, and the world
    // must end up in the same state afterwards, which proves exactly one draw per hit.
    std::uint32_t s = world().RandomState();
    const SimScalar draw =
        SimScalar::FromRaw(static_cast<std::int64_t>(SimRandom::NextUInt(s) & 0xFFFFFF00u));
    const bool miss = draw < Tuning::BlindMissChance;
    world().Events.clear();
    EXPECT_EQ(
        PlayerSystem::Lands(world(), player(), SimScalar(5), enemy.Id, DamageGroup::Direct, false),
        !miss);
    EXPECT_EQ(world().RandomState(), s);
    if (miss) {
      ++misses;
      ASSERT_EQ(world().Events.size(), 1u);
      EXPECT_EQ(world().Events[0],
                Cancelled(player(), enemy.Id, SimScalar(5), SimEvent::BlindMissOwner));
    } else {
      EXPECT_TRUE(world().Events.empty());
    }
  }
  // Without at least one miss in the 40 rolls, the cancellation branch would have gone unchecked.
  EXPECT_GT(misses, 0);
}

// Spreading picks by distance and breaks ties by the lower id. Player 5, at distance 4, is within
// reach but is fourth in line; player 6, at distance 5, is too far.
TEST_F(PlayerDamageTest, ShockSpreadsATenthToTheThreeNearestLivingAllies) {
  sim_ = WorldBuilder()
             .Player(At(0, 0))
             .Player(At(3, 0))
             .Player(At(0, 1))
             .Player(At(-1, 0))
             .Player(At(0, 4))
             .Player(At(5, 0))
             .Build();
  world().Tick = 100;
  world().Players[0]->ShockedEndTick = 101;
  world().Players[3]->ShockedEndTick = 500;  // a spread hit never spreads again
  PlayerSystem::Damage(world(), *world().Players[0], SimScalar(40), 9, DamageGroup::Direct,
                       Element::None, ReactedState::None, false);

  // 40 x 0x1999999A is 4 and 0x10 raw. Ids 3 and 4 tie at distance 1, then id 2 at 3.
  const SimScalar share = SimScalar::FromRaw(4 * kOne + 0x10);
  const std::vector<SimEvent> spread = EventsOf(world(), SimEventType::PlayerShockSpread);
  ASSERT_EQ(spread.size(), 3u);
  const int order[] = {3, 4, 2};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(spread[static_cast<std::size_t>(k)].Subject, order[k]);
    EXPECT_EQ(spread[static_cast<std::size_t>(k)].Other, 1);
    EXPECT_EQ(spread[static_cast<std::size_t>(k)].Amount, share);
    EXPECT_EQ(world().FindPlayer(order[k])->Health, SimScalar(100) - share);
  }
  EXPECT_EQ(spread[0].Position, At(0, 1));
  const std::vector<SimEvent> hits = EventsOf(world(), SimEventType::PlayerHit);
  // One original hit and three spread hits. A fifth would mean that player 4, who is shocked as
  // well, had spread its share onward.
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[1].Group, DamageGroup::Status);
  EXPECT_EQ(hits[1].Element, Element::Storm);
  EXPECT_EQ(hits[1].Other, 1);
  EXPECT_EQ(world().FindPlayer(5)->Health, SimScalar(100));
  EXPECT_EQ(world().FindPlayer(6)->Health, SimScalar(100));
}

// The reach includes its edge: player 2 at exactly 4.5 is hit and player 3, one raw unit further,
// is not. Player 4 is closest but has no health left.
TEST_F(PlayerDamageTest, ShockReachIsFourAndAHalfAndSkipsTheFallen) {
  sim_ = WorldBuilder()
             .Player(At(0, 0))
             .Player(Vec2(SimScalar::Decimal("4.5"), SimScalar::Zero))
             .Player(Vec2(SimScalar::FromRaw(4 * kOne + kOne / 2 + 1), SimScalar::Zero))
             .Player(At(1, 0))
             .Build();
  world().Players[3]->Health = SimScalar::Zero;
  PlayerSystem::SpreadShock(world(), *world().Players[0], SimScalar(10));
  const std::vector<SimEvent> spread = EventsOf(world(), SimEventType::PlayerShockSpread);
  ASSERT_EQ(spread.size(), 1u);
  EXPECT_EQ(spread[0].Subject, 2);
}

// An immune player still gets a hit event with amount 0, told apart by its Owner value. While the
// player is invulnerable nothing is reported, so the count stays at 1.
TEST_F(PlayerDamageTest, ImmuneTickReportsAZeroHitUnlessInvulnerable) {
  PlayerSystem::ImmuneTick(world(), player(), 33, Element::Frost);
  ASSERT_EQ(world().Events.size(), 1u);
  EXPECT_EQ(world().Events[0].Type, SimEventType::PlayerHit);
  EXPECT_EQ(world().Events[0].Other, 33);
  EXPECT_EQ(world().Events[0].Element, Element::Frost);
  EXPECT_EQ(world().Events[0].Owner, SimEvent::ImmuneTickOwner);
  EXPECT_EQ(world().Events[0].Amount, SimScalar::Zero);
  player().InvulnerableEndTick = 101;
  PlayerSystem::ImmuneTick(world(), player(), 33, Element::Frost);
  EXPECT_EQ(world().Events.size(), 1u);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

TEST(PlayerDamagePractice, PracticeNeverKillsAMember) {
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  SimWorld& world = simulation->World();
  // The practice rule is read from the run, so the world needs a run with practice state and a
  // member whose PlayerId matches the player.
  world.Run = std::make_unique<RunState>(nullptr, nullptr);
  world.Run->Practice = std::make_unique<PracticeState>();
  auto member = std::make_unique<RunPlayer>();
  member->PlayerId = 1;
  world.Run->Players.push_back(std::move(member));
  PlayerState& player = *world.Players[0];

  struct Case {
    SimScalar Before, Hit, After;
  };
  // Practice stops health at 1: 50 - 80 would be -30 and becomes 1. A player already below 1 must
  // not be lifted to 1 by being hit, so 0.5 stays 0.5.
  const Case cases[] = {
      {SimScalar(50), SimScalar(20), SimScalar(30)},
      {SimScalar(50), SimScalar(80), SimScalar(1)},
      {SimScalar::Decimal("0.5"), SimScalar(10),
       SimScalar::Decimal("0.5")},  // below 1 stays where it was
  };
  for (const Case& c : cases) {
    player.Health = c.Before;
    PlayerSystem::Deal(world, player, c.Hit, 5, DamageGroup::Direct, Element::None,
                       ReactedState::None, false, AiAttack::None);
    EXPECT_EQ(player.Health, c.After);
    EXPECT_TRUE(player.Alive());
  }
}

}  // namespace
}  // namespace sim
