/*
 * Checks the hooks through which worn relics change play: reduced, absorbed, cancelled or survived
 * hits, and effects that follow a hit, a dash or a cast. Tests build a small run, equip through
 * RelicRules::Set, set World.Tick and player fields by hand, call a hook and read the result.
 * State is split in two: the run member holds slots, tiers, saves and cast counts, while the
 * avatar holds ward, regain pool and ready ticks. Fractions are compared by exact raw value, and
 * where chance decides, the generator is set beforehand.
 */
#include "sim/combat/RelicRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/PlayerDamage.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AbilityId;
using sim::Element;
using sim::EnemyKind;
using sim::PlayerState;
using sim::RelicId;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
namespace RelicRules = sim::RelicRules;
using sim_testing::At;
using sim_testing::EventsOf;

// Both raws lie a little above the true fraction; 0.1 would round to 0x1999999A. The tests compare
// exactly, so a value rounded another way would not match.
constexpr SimScalar P1 = SimScalar::FromRaw(0x199999A0);  // 0.1
constexpr SimScalar P2 = SimScalar::FromRaw(0x33333340);  // 0.2

// A run over a one-node tree; members 1 to n, each with an avatar.
struct RelicWorld {
  sim::SimWorld World{nullptr, 7};
  // Plain pointers to objects that the run and the world own. Those in Members dangle once
  // World.Run is reset.
  std::vector<sim::RunPlayer*> Members;
  std::vector<PlayerState*> Avatars;

  explicit RelicWorld(int players = 1) {
    World.Run = std::make_unique<sim::RunState>(
        nullptr, std::make_shared<const sim::SkillTree>(std::vector<sim::SkillNode>{
                     sim::SkillNode::Start(1, sim::ClassId::Pyromancer, {})}));
    for (int id = 1; id <= players; ++id) {
      auto member = std::make_unique<sim::RunPlayer>();
      member->PlayerId = id;
      // Node 1 is the start node and the whole of the tree.
      member->Learned = {1};
      // The pointer has to be taken before the move below empties member.
      Members.push_back(member.get());
      World.Run->Players.push_back(std::move(member));
      // Player 1 stands at (10, 0), player 2 at (20, 0) and so on; several tests count on these
      // places.
      Avatars.push_back(&World.AddPlayer(id, At(10 * id, 0), AbilityId::Bolt, AbilityId::None));
    }
    // Events raised by the setup must not show up in what the tests count.
    World.Events.clear();
  }

  // The index starts at 0, while RelicRules::Member and the events use the player Id, which starts
  // at 1: Member(0) is player 1. Player and Equip count the same way.
  sim::RunPlayer& Member(int i = 0) { return *Members[static_cast<std::size_t>(i)]; }
  PlayerState& Player(int i = 0) { return *Avatars[static_cast<std::size_t>(i)]; }
  void Equip(RelicId relic, int tier, int i = 0) {
    // The last argument asks for the ward to be filled. It is off here, so a WardStone equipped
    // this way starts without a ward. Tier 0 takes the relic off.
    RelicRules::Set(World, Member(i), relic, tier, false);
  }
  void Practice() { World.Run->Practice = std::make_unique<sim::PracticeState>(); }

  // Puts the generator in the first state whose next draw meets the test.
  template <class Test>
  void NextDrawWhere(Test test) {
    // Tries states 1, 2, 3 and so on. The trial draw moves the generator on, so the state is put
    // back before returning and the code under test draws the same value. A condition that no draw
    // can meet would loop for ever.
    for (std::uint32_t state = 1;; ++state) {
      World.RestoreRandomState(state);
      if (test(World.Random.NextFloat())) {
        World.RestoreRandomState(state);
        return;
      }
    }
  }
};

TEST(RelicRules, MemberAndTierAreNoneWithoutRunOrRelic) {
  RelicWorld f;
  // The lookup goes by player Id, so with a single member Id 2 finds nobody.
  EXPECT_EQ(RelicRules::Member(f.World, 1), &f.Member());
  EXPECT_EQ(RelicRules::Member(f.World, 2), nullptr);
  EXPECT_EQ(RelicRules::Tier(f.Member(), RelicId::WardStone), nullptr);
  f.Equip(RelicId::WardStone, 2);
  // This compares addresses: Tier hands out the catalogue's own entry, not a copy.
  EXPECT_EQ(RelicRules::Tier(f.Member(), RelicId::WardStone),
            &sim::RelicCatalog::Get(RelicId::WardStone).Tier(2));
  // Destroys the members, so f.Member() must not be used from here on. The avatar belongs to the
  // world and stays.
  f.World.Run.reset();
  EXPECT_EQ(RelicRules::Member(f.World, 1), nullptr);
  // Without a member every hook leaves its input alone.
  EXPECT_EQ(RelicRules::Reduce(f.World, f.Player(), 40), SimScalar(40));
  EXPECT_FALSE(RelicRules::Cancels(f.World, f.Player(), 9, 40));
  EXPECT_FALSE(RelicRules::SavesFromDeath(f.World, f.Player()));
}

TEST(RelicRules, SetFillsClearsAndRefillsTheWard) {
  RelicWorld f;
  PlayerState& p = f.Player();
  RelicRules::Set(f.World, f.Member(), RelicId::WardStone, 1, true);
  // The relic decides its slot. WardStone and PhantomVeil both go to slot 3, so putting on one
  // takes off the other.
  EXPECT_EQ(f.Member().Equipped[3], RelicId::WardStone);
  EXPECT_EQ(f.Member().Tiers[3], 1);
  EXPECT_EQ(p.Ward, P1 * SimScalar(100));
  EXPECT_EQ(p.Ward.Raw, 0xA00000280);  // 10 and a little: 0.1's raw is rounded up

  // The leftover of 3 shows that a fill sets the ward to the full 0.2 x 100 instead of adding to
  // what is there.
  p.Ward = SimScalar(3);
  RelicRules::Set(f.World, f.Member(), RelicId::WardStone, 2, true);
  EXPECT_EQ(p.Ward, P2 * SimScalar(100));
  RelicRules::Set(f.World, f.Member(), RelicId::WardStone, 3, false);
  EXPECT_EQ(p.Ward, P2 * SimScalar(100)) << "no fill without the flag";

  // Replacing the gem in its slot drops the ward and a pending practice refill.
  f.Member().WardRefillTick = 77;
  RelicRules::Set(f.World, f.Member(), RelicId::PhantomVeil, 1, true);
  EXPECT_EQ(f.Member().Equipped[3], RelicId::PhantomVeil);
  EXPECT_EQ(p.Ward, SimScalar::Zero);
  EXPECT_EQ(f.Member().WardRefillTick, 0);

  // A negative tier counts as no relic: the slot goes back to None and its tier to 0.
  RelicRules::Set(f.World, f.Member(), RelicId::PhantomVeil, -2, true);
  EXPECT_EQ(f.Member().Equipped[3], RelicId::None);
  EXPECT_EQ(f.Member().Tiers[3], 0);
}

TEST(RelicRules, SetRejectsAMissingTierBeforeChangingTheSlot) {
  RelicWorld f;
  f.Equip(RelicId::EmberTreads, 2);
  // RallyBoots have no tier 4. They share slot 2 with the treads, so a Set that wrote the slot
  // before looking up the tier would leave it changed after the throw.
  EXPECT_THROW(f.Equip(RelicId::RallyBoots, 4), sim::IndexOutOfRangeException);
  EXPECT_EQ(f.Member().Equipped[2], RelicId::EmberTreads);
  EXPECT_EQ(f.Member().Tiers[2], 2);
}

TEST(RelicRules, AbsorbTakesWhatTheWardHolds) {
  RelicWorld f;
  PlayerState& p = f.Player();
  // Absorb returns the part of the hit that gets past the ward, which is all of it when there is
  // none.
  EXPECT_EQ(RelicRules::Absorb(f.World, p, 5), SimScalar(5)) << "no ward";
  p.Ward = SimScalar(10);
  EXPECT_EQ(RelicRules::Absorb(f.World, p, 4), SimScalar::Zero);
  EXPECT_EQ(p.Ward, SimScalar(6));
  const auto hits = EventsOf(f.World, SimEventType::PlayerWardHit);
  ASSERT_EQ(hits.size(), 1u);
  // Amount is what the ward took.
  EXPECT_EQ(hits[0], (sim::SimEvent{.Type = SimEventType::PlayerWardHit,
                                    .Subject = 1,
                                    .Other = 0,
                                    .Position = p.Position,
                                    .Amount = 4}));
  // 9 against the remaining 6 lets 3 through and breaks the ward.
  EXPECT_EQ(RelicRules::Absorb(f.World, p, 9), SimScalar(3));
  EXPECT_EQ(p.Ward, SimScalar::Zero);
  EXPECT_EQ(EventsOf(f.World, SimEventType::PlayerWardBroken).size(), 1u);
  // Any ward absorbs, but only a worn gem stuns when it breaks; no practice, no refill.
  EXPECT_EQ(f.Member().WardRefillTick, 0);
}

TEST(RelicRules, ABrokenGemStunsNearbyEnemiesButNotDummies) {
  RelicWorld f;
  f.World.Tick = 40;
  PlayerState& p = f.Player();  // at (10, 0)
  // This enemy is 4 from the player and the dummy only 2, so distance cannot be why the dummy is
  // spared. The far one is 20 away.
  sim::EnemyState& near =
      f.World.SpawnEnemy(EnemyKind::Runner, At(14, 0), sim::EnemyModifier::None);
  sim::EnemyState& dummy =
      f.World.SpawnEnemy(EnemyKind::Dummy, At(12, 0), sim::EnemyModifier::None);
  sim::EnemyState& far = f.World.SpawnEnemy(EnemyKind::Runner, At(30, 0), sim::EnemyModifier::None);
  RelicRules::Set(f.World, f.Member(), RelicId::WardStone, 1, true);
  // Clears what spawning and equipping raised, so that the hit and the break are events 0 and 1.
  f.World.Events.clear();

  // Exactly used up: hit, then broken.
  EXPECT_EQ(RelicRules::Absorb(f.World, p, p.Ward), SimScalar::Zero);
  ASSERT_GE(f.World.Events.size(), 2u);
  EXPECT_EQ(f.World.Events[0].Type, SimEventType::PlayerWardHit);
  EXPECT_EQ(f.World.Events[1].Type, SimEventType::PlayerWardBroken);
  EXPECT_TRUE(near.Stunned(f.World.Tick));
  EXPECT_FALSE(dummy.Stunned(f.World.Tick));
  EXPECT_FALSE(far.Stunned(f.World.Tick));
}

TEST(RelicRules, PracticeRefillsABrokenWardFiveSecondsLaterWhileTheGemIsWorn) {
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "gem kept" : "gem removed");
    RelicWorld f;
    f.Practice();
    PlayerState& p = f.Player();
    RelicRules::Set(f.World, f.Member(), RelicId::WardStone, 2, true);
    f.World.Tick = 100;
    // The ward of about 20 breaks under 50 at tick 100, so the refill is due at 100 + 150 = 250:
    // five seconds of 30 ticks each.
    RelicRules::Absorb(f.World, p, 50);
    EXPECT_EQ(f.Member().WardRefillTick, 250);
    if (!kept) {
      // A ward left over from elsewhere still breaks and schedules, but nothing refills it.
      f.Equip(RelicId::WardStone, 0);
      p.Ward = SimScalar(1);
      RelicRules::Absorb(f.World, p, 5);
    }
    // One tick early, nothing may be refilled.
    f.World.Tick = 249;
    RelicRules::PracticeWardRefill(f.World, p);
    EXPECT_EQ(p.Ward, SimScalar::Zero);
    f.World.Tick = 250;
    RelicRules::PracticeWardRefill(f.World, p);
    EXPECT_EQ(p.Ward, kept ? P2 * SimScalar(100) : SimScalar::Zero);
    // The due tick is cleared whether or not the gem is still worn, so the refill does not stay
    // pending.
    EXPECT_EQ(f.Member().WardRefillTick, 0);
  }
}

TEST(RelicRules, FullHealedRefillsOnlyGemsThatRefillAtRest) {
  for (const int tier : {1, 2, 3}) {
    SCOPED_TRACE(tier);
    RelicWorld f;
    f.Equip(RelicId::WardStone, tier);
    // Equip left the ward empty, so a ward seen here comes from FullHealed. Tiers 1 and 2 get
    // their full amount, tier 3 gets nothing.
    RelicRules::FullHealed(f.World, f.Player());
    EXPECT_EQ(f.Player().Ward,
              tier == 3 ? SimScalar::Zero
                        : RelicRules::WardFill(*RelicRules::Tier(f.Member(), RelicId::WardStone),
                                               f.Player()));
  }
}

TEST(RelicRules, ReduceAppliesTheDamageTakenStatAndTheLowHealthPendant) {
  struct Case {
    const char* Name;
    int Tier;
    SimScalar Health;
    std::int64_t Raw;  // of Reduce(40)
  };
  // At tier 1 a health of 10 changes nothing: 40 becomes 36, a hair less through rounding. Tier 3
  // gives 32, halved to 16 once health is below its threshold.
  const Case cases[] = {
      {"no pendant", 0, 100, SimScalar(40).Raw},
      {"tier 1, stat only", 1, 10, 0x23FFFFF000},  // 40 x 0.9 (raw 0xE6666600)
      {"tier 3 above 30%", 3, 31, 0x2000000800},   // 40 x 0.8 (raw 0xCCCCCD00)
      // 0.3's raw lies just above 0.3, so 30 of 100 is already below it.
      {"tier 3 at 30", 3, 30, 0x1000000400},
      {"tier 3 below 30%", 3, 29, 0x1000000400},  // 40 x 0.8 x 0.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RelicWorld f;
    // Tier 0 stands for no pendant, so nothing is equipped.
    if (c.Tier > 0) f.Equip(RelicId::IronCharm, c.Tier);
    f.Player().Health = c.Health;
    EXPECT_EQ(RelicRules::Reduce(f.World, f.Player(), 40).Raw, c.Raw);
  }
}

TEST(RelicRules, PhantomTalismanCancelsAndRefundsAtMostOneChargePerThreeSeconds) {
  RelicWorld f;
  f.Equip(RelicId::PhantomVeil, 3);
  PlayerState& p = f.Player();
  // With no charges left there is room for a refund.
  p.DashCharges = 0;
  f.World.Tick = 10;
  // The tier 3 chance, about 0.3. A draw has to be strictly below it to cancel the hit.
  const auto lowDraw = [](SimScalar r) { return r < SimScalar::FromRaw(0x4CCCCD00); };

  f.NextDrawWhere(lowDraw);
  EXPECT_TRUE(RelicRules::Cancels(f.World, p, 9, 12));
  EXPECT_EQ(EventsOf(f.World, SimEventType::HitCancelled),
            (std::vector<sim::SimEvent>{sim::SimEvent{.Type = SimEventType::HitCancelled,
                                                      .Subject = 1,
                                                      .Other = 9,
                                                      .Position = p.Position,
                                                      .Amount = 12}}));
  EXPECT_EQ(p.DashCharges, 1);
  // The next refund is possible at 10 + 90 = 100, three seconds after this one.
  EXPECT_EQ(p.VeilRefundReadyTick, 100);

  // One tick before the refund is ready. The cancel itself has no such wait, so the hit is still
  // stopped.
  f.World.Tick = 99;
  f.NextDrawWhere(lowDraw);
  EXPECT_TRUE(RelicRules::Cancels(f.World, p, 9, 12));
  EXPECT_EQ(p.DashCharges, 1) << "refund still cooling down";

  // Full charges: cancelled, no refund, and the cooldown does not start.
  f.World.Tick = 100;
  p.DashCharges = 2;
  f.NextDrawWhere(lowDraw);
  EXPECT_TRUE(RelicRules::Cancels(f.World, p, 9, 12));
  EXPECT_EQ(p.DashCharges, 2);
  EXPECT_EQ(p.VeilRefundReadyTick, 100);

  // Picks a draw at or above the threshold, which must let the hit through.
  f.NextDrawWhere([](SimScalar r) {
    return r == SimScalar::FromRaw(0x4CCCCD00) || r > SimScalar::FromRaw(0x4CCCCD00);
  });
  EXPECT_FALSE(RelicRules::Cancels(f.World, p, 9, 12));
}

TEST(RelicRules, CancelsDrawsOnlyWithRuleAndTier) {
  RelicWorld f;
  // A needless draw would shift the later rolls of the same generator, so its state must be
  // unchanged after both calls: one without a relic, one with a relic that has no such chance.
  const std::uint32_t state = f.World.RandomState();
  EXPECT_FALSE(RelicRules::Cancels(f.World, f.Player(), 9, 12));
  f.Equip(RelicId::WardStone, 3);
  EXPECT_FALSE(RelicRules::Cancels(f.World, f.Player(), 9, 12));
  EXPECT_EQ(f.World.RandomState(), state);
}

TEST(RelicRules, LastBreathSurvivesAsManyDeadlyHitsAsSavesLeft) {
  RelicWorld f;
  f.Equip(RelicId::LastBreath, 3);
  f.Member().LastBreathLeft = 2;  // set at room entry from A
  PlayerState& p = f.Player();
  p.Health = 5;
  for (int hit = 0; hit < 3; ++hit) {
    SCOPED_TRACE(hit);
    // The hits come 100 ticks apart, well past the 30 ticks of invulnerability a save grants, so
    // each of them lands.
    f.World.Tick = 100 * (hit + 1);
    f.World.Events.clear();
    // Damage returns true for the hits that are survived as well as for the deadly one.
    EXPECT_TRUE(sim::PlayerSystem::Damage(f.World, p, 40, 0, sim::DamageGroup::Direct,
                                          Element::None, sim::ReactedState::None, false));
    const auto hits = EventsOf(f.World, SimEventType::PlayerHit);
    ASSERT_EQ(hits.size(), 1u);
    // A save leaves health at 1, and the event shows what was really lost: 5 - 1 = 4, then 1 - 1 =
    // 0. The third hit finds no save left and reports the full 40.
    if (hit < 2) {
      EXPECT_EQ(p.Health, SimScalar::One);
      EXPECT_EQ(hits[0].Amount, hit == 0 ? SimScalar(4) : SimScalar::Zero);
      EXPECT_EQ(p.InvulnerableEndTick, f.World.Tick + 30);
      EXPECT_EQ(EventsOf(f.World, SimEventType::LastBreath).size(), 1u);
    } else {
      EXPECT_FALSE(p.Alive());
      EXPECT_EQ(hits[0].Amount, SimScalar(40));
    }
  }
  EXPECT_EQ(f.Member().LastBreathLeft, 0);
}

TEST(RelicRules, DealTakesReductionThenWardBeforeHealth) {
  RelicWorld f;
  f.Equip(RelicId::WardStone, 1);  // no pendant: an amulet slot holds one relic
  PlayerState& p = f.Player();
  // The ward takes 6 of the 10, so 4 reaches health and 100 - 4 = 96. Each event carries its own
  // share of the hit.
  p.Ward = SimScalar(6);
  sim::PlayerSystem::Deal(f.World, p, 10, 0, sim::DamageGroup::Direct, Element::None,
                          sim::ReactedState::None, false, sim::AiAttack::None);
  EXPECT_EQ(p.Health, SimScalar(96));
  EXPECT_EQ(EventsOf(f.World, SimEventType::PlayerHit)[0].Amount, SimScalar(4));
  EXPECT_EQ(EventsOf(f.World, SimEventType::PlayerWardHit)[0].Amount, SimScalar(6));
}

TEST(RelicRules, BloodLocketPoolsWhatWasLostAndRestartsTheCount) {
  RelicWorld f;
  f.Equip(RelicId::BloodVial, 1);
  PlayerState& p = f.Player();
  RelicRules::AfterHit(f.World, p, 50, 0);
  EXPECT_EQ(p.RegainTicksLeft, 0) << "nothing lost, nothing regained";
  // The last argument is the health really lost, and the pool grows by a fifth of that: 2 here,
  // not a share of the 50.
  RelicRules::AfterHit(f.World, p, 50, 10);
  EXPECT_EQ(p.RegainPool.Raw, 0x200000080);  // 0.2 x 10
  EXPECT_EQ(p.RegainTicksLeft, 240);
  // A second loss adds its 2 to the pool, which makes 4, but the time starts again at 240 and is
  // not added to the 17 left.
  p.RegainTicksLeft = 17;
  RelicRules::AfterHit(f.World, p, 50, 10);
  EXPECT_EQ(p.RegainPool.Raw, 0x400000100);
  EXPECT_EQ(p.RegainTicksLeft, 240);
}

TEST(RelicRules, FrostTalismanBurstsOncePerSecond) {
  RelicWorld f;
  f.Equip(RelicId::FrostShell, 3);
  PlayerState& p = f.Player();
  f.World.Tick = 60;
  // Fires even when the ward took everything.
  RelicRules::AfterHit(f.World, p, 7, 0);
  ASSERT_EQ(f.World.Effects.size(), 1u);
  const sim::EffectState& burst = *f.World.Effects[0];
  EXPECT_EQ(burst.Source, AbilityId::FrostShell);
  EXPECT_EQ(burst.Body, sim::Body::Burst);
  EXPECT_EQ(burst.Element, Element::Frost);
  EXPECT_EQ(burst.OwnerId, 1);
  EXPECT_EQ(burst.Position, p.Position);
  EXPECT_EQ(burst.PreviousPosition, p.Position);
  EXPECT_EQ(burst.Radius, SimScalar(5));
  EXPECT_EQ(burst.Damage, SimScalar(14));
  // No slot cast the burst, hence -1. Its FireTick is the current tick, so it has no delay.
  EXPECT_EQ(burst.CastSlot, -1);
  EXPECT_EQ(burst.FireTick, 60);
  EXPECT_EQ(burst.NextHitTick, 60);
  EXPECT_EQ(p.FrostShellReadyTick, 90);
  // The next burst is ready at 60 + 30 = 90: a hit on tick 89 adds none, a hit on tick 90 adds the
  // second.
  f.World.Tick = 89;
  RelicRules::AfterHit(f.World, p, 7, 7);
  EXPECT_EQ(f.World.Effects.size(), 1u);
  f.World.Tick = 90;
  RelicRules::AfterHit(f.World, p, 7, 7);
  EXPECT_EQ(f.World.Effects.size(), 2u);
}

TEST(RelicRules, TreadsLayATrailAlongTheDashAndABlastFromTierTwo) {
  for (const int tier : {1, 2}) {
    SCOPED_TRACE(tier);
    RelicWorld f;
    f.Equip(RelicId::FrostTreads, tier);
    PlayerState& p = f.Player();
    f.World.Tick = 20;
    // Dashed records the start and marks the trail as pending. DashEnded lays it, because the
    // trail needs both ends, so the two must be called in this order.
    RelicRules::Dashed(f.World, p);
    EXPECT_TRUE(p.EmberPending);
    EXPECT_EQ(p.DashStart, At(10, 0));
    // From (10, 0) to (16, 8) the dash covers (6, 8): length 10, middle (13, 4) and half vector
    // (3, 4), which are the values expected of the zone.
    p.Position = At(16, 8);
    f.World.Tick = 26;
    RelicRules::DashEnded(f.World, p);
    EXPECT_FALSE(p.EmberPending);
    // The trail is first in the list. From tier 2 the blast follows it, placed where the dash
    // ended.
    ASSERT_EQ(f.World.Effects.size(), tier == 1 ? 1u : 2u);
    const sim::EffectState& zone = *f.World.Effects[0];
    EXPECT_EQ(zone.Source, AbilityId::FrostTrail);
    EXPECT_EQ(zone.Body, sim::Body::Zone);
    EXPECT_EQ(zone.Element, Element::Frost);
    EXPECT_EQ(zone.Position, At(13, 4));
    EXPECT_EQ(zone.LineHalf, At(3, 4));
    EXPECT_EQ(zone.Length, SimScalar(10));
    EXPECT_EQ(zone.StartTick, 26);
    EXPECT_EQ(zone.NextHitTick, 26);
    EXPECT_EQ(zone.EndTick, 26 + 90);
    EXPECT_EQ(zone.CastSlot, -1);
    // Read from the catalogue, so that retuning the trail does not break this test.
    const sim::AbilityDef& trail = sim::AbilityCatalog::Get(AbilityId::FrostTrail);
    EXPECT_EQ(zone.Radius, trail.Radius);
    EXPECT_EQ(zone.Damage, trail.Damage);
    EXPECT_EQ(zone.TickIntervalTicks, sim::Tuning::Ticks(trail.TickInterval));
    if (tier == 2) {
      const sim::EffectState& blast = *f.World.Effects[1];
      EXPECT_EQ(blast.Source, AbilityId::FrostBlast);
      EXPECT_EQ(blast.Body, sim::Body::Burst);
      EXPECT_EQ(blast.Position, At(16, 8));
      EXPECT_EQ(blast.FireTick, 26);
      EXPECT_EQ(blast.EndTick, 0);
    }
  }
}

TEST(RelicRules, DashedWaitsForNoTrailWithoutTreads) {
  RelicWorld f;
  // These boots sit in the same slot as the treads but lay nothing, so no trail may be left
  // pending.
  f.Equip(RelicId::RallyBoots, 1);
  RelicRules::Dashed(f.World, f.Player());
  EXPECT_FALSE(f.Player().EmberPending);
}

TEST(RelicRules, GroundImmuneOnlyForTierThreeTreadsOfThatElement) {
  struct Case {
    RelicId Treads;
    int Tier;
    Element Ground;
    bool Immune;
  };
  // Tier and element must both fit: tier 2 falls short on its own element, and tier 3 ember treads
  // do not help on frost or on ground without an element.
  const Case cases[] = {
      {RelicId::EmberTreads, 3, Element::Fire, true},
      {RelicId::FrostTreads, 3, Element::Frost, true},
      {RelicId::StormTreads, 3, Element::Storm, true},
      {RelicId::StormTreads, 2, Element::Storm, false},
      {RelicId::EmberTreads, 3, Element::Frost, false},
      {RelicId::EmberTreads, 3, Element::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.Treads) << " tier " << c.Tier << " on "
                                      << sim::NameOf(c.Ground));
    RelicWorld f;
    f.Equip(c.Treads, c.Tier);
    EXPECT_EQ(RelicRules::GroundImmune(f.World, f.Player(), c.Ground), c.Immune);
  }
}

TEST(RelicRules, RallyBootsReachLivingPlayersWithinSixAndAHalfAndNeverWeaken) {
  RelicWorld f(4);
  f.Equip(RelicId::RallyBoots, 3);  // A 1.2, B 1.1
  f.Player(0).Position = At(0, 0);
  // Exactly 6.5 from the wearer still counts, while 7 does not. The fourth player is near enough
  // but has no health.
  f.Player(1).Position = Vec2(SimScalar::Decimal("6.5"), SimScalar::Zero);
  f.Player(2).Position = At(0, 7);
  f.Player(3).Position = At(1, 1);
  f.Player(3).Health = SimScalar::Zero;
  // A running stronger rally keeps its speed; an expired one starts from 1.
  f.Player(1).RallyEndTick = 51;
  f.Player(1).RallySpeed = SimScalar(2);
  // An end tick of 50 is already over at tick 50, while the 51 above is still running.
  f.Player(0).RallyEndTick = 50;
  f.Player(0).RallySpeed = SimScalar(2);
  f.World.Tick = 50;
  RelicRules::RallyDashEnded(f.World, f.Player(0));

  const SimScalar a = SimScalar::FromRaw(0x133333400);
  const SimScalar b = SimScalar::FromRaw(0x119999A00);
  EXPECT_EQ(f.Player(0).RallyEndTick, 140);
  EXPECT_EQ(f.Player(0).RallySpeed, a);
  EXPECT_EQ(f.Player(0).RallyDamage, b);
  EXPECT_EQ(f.Player(1).RallyEndTick, 140);
  // 2 beats the boots' 1.2 and is kept, although the time is renewed to 50 + 90 = 140. Damage is
  // judged apart from speed and rises to 1.1.
  EXPECT_EQ(f.Player(1).RallySpeed, SimScalar(2));
  EXPECT_EQ(f.Player(1).RallyDamage, b);
  EXPECT_EQ(f.Player(2).RallyEndTick, 0);
  EXPECT_EQ(f.Player(3).RallyEndTick, 0);
  EXPECT_EQ(
      EventsOf(f.World, SimEventType::RallyGiven),
      (std::vector<sim::SimEvent>{sim::SimEvent{
          .Type = SimEventType::RallyGiven, .Subject = 1, .Other = 2, .Position = At(0, 0)}}));
}

TEST(RelicRules, MarkKeepsTheStrongerMarkAndRestartsItsTime) {
  RelicWorld f;
  f.Equip(RelicId::ConductorsBaton, 2);
  sim::EnemyState& enemy =
      f.World.SpawnEnemy(EnemyKind::Runner, At(0, 0), sim::EnemyModifier::None);
  sim::EffectState hit;
  // Mark finds the wearer through the effect's OwnerId; the other fields can stay at their
  // defaults.
  hit.OwnerId = 1;
  f.World.Tick = 10;
  RelicRules::Mark(f.World, enemy, hit);
  EXPECT_EQ(enemy.MarkEffect.Raw, 0x1EB851E0);
  // The mark lasts 90 ticks: 10 + 90 = 100.
  EXPECT_EQ(enemy.MarkEndTick, 100);

  // Exactly twice the tier 2 mark. At tick 99 the mark still has a tick to run, so the stronger
  // value stays and only its end moves, to 99 + 90 = 189.
  enemy.MarkEffect = SimScalar::FromRaw(0x3D70A3C0);
  f.World.Tick = 99;
  RelicRules::Mark(f.World, enemy, hit);
  EXPECT_EQ(enemy.MarkEffect.Raw, 0x3D70A3C0);
  EXPECT_EQ(enemy.MarkEndTick, 189);

  // An expired stronger mark no longer counts.
  enemy.MarkEffect = SimScalar::FromRaw(0x3D70A3C0);
  // Tick 189 is the end tick itself, and the mark is already over, so the weaker one takes its
  // place.
  f.World.Tick = 189;
  RelicRules::Mark(f.World, enemy, hit);
  EXPECT_EQ(enemy.MarkEffect.Raw, 0x1EB851E0);
}

TEST(RelicRules, MarkSkipsWardedBodiesFixturesAndOwnersWithoutTheBaton) {
  RelicWorld f(2);
  f.Equip(RelicId::ConductorsBaton, 1);
  // Each of the three enemies has one reason to stay unmarked: a ward that is up, being a fixture,
  // or a hit by a player without the baton.
  sim::EnemyState& warded =
      f.World.SpawnEnemy(EnemyKind::Runner, At(0, 0), sim::EnemyModifier::None);
  warded.Ward = SimScalar(5);
  sim::EnemyState& fixture =
      f.World.SpawnEnemy(EnemyKind::Anvil, At(5, 0), sim::EnemyModifier::None);
  sim::EnemyState& plain =
      f.World.SpawnEnemy(EnemyKind::Runner, At(9, 0), sim::EnemyModifier::None);
  sim::EffectState byWearer;
  byWearer.OwnerId = 1;
  sim::EffectState byOther;
  byOther.OwnerId = 2;
  RelicRules::Mark(f.World, warded, byWearer);
  RelicRules::Mark(f.World, fixture, byWearer);
  RelicRules::Mark(f.World, plain, byOther);
  EXPECT_EQ(warded.MarkEndTick, 0);
  EXPECT_EQ(fixture.MarkEndTick, 0);
  EXPECT_EQ(plain.MarkEndTick, 0);
}

TEST(RelicRules, EchoOrbEchoesEveryAthBasicCastCountedOnlyWithTheRelic) {
  RelicWorld f;
  PlayerState& p = f.Player();
  // This cast comes before the relic is worn and must not be counted, or the echo would come one
  // cast early.
  RelicRules::BasicCast(f.World, p);
  EXPECT_EQ(f.Member().BasicCasts, 0);
  f.Equip(RelicId::EchoStone, 3);  // every 3rd, twice
  f.World.Tick = 40;
  // The first two counted casts set no echo. The third sets it for tick 40 + 3 = 43, with two
  // echoes to give.
  RelicRules::BasicCast(f.World, p);
  RelicRules::BasicCast(f.World, p);
  EXPECT_EQ(p.EchoTick, 0);
  RelicRules::BasicCast(f.World, p);
  EXPECT_EQ(f.Member().BasicCasts, 3);
  EXPECT_EQ(p.EchoTick, 43);
  EXPECT_EQ(p.EchoLeft, 2);
}

TEST(RelicRules, QuickeningWandMayResetASlotCooldown) {
  RelicWorld f;
  f.Equip(RelicId::SigilOfRecovery, 3);
  PlayerState& p = f.Player();
  // A ready tick far ahead makes the reset to the current tick, 30, plain to see.
  p.CooldownReadyTick[2] = 500;
  f.World.Tick = 30;
  // The tier 3 chance is 0.2: a draw below it resets the cooldown, while a draw at or above it,
  // tried further down, leaves it alone.
  f.NextDrawWhere([](SimScalar r) { return r < P2; });
  RelicRules::AbilityCast(f.World, p, 2);
  EXPECT_EQ(p.CooldownReadyTick[2], 30);
  EXPECT_EQ(p.ResetWaitsForPress, PlayerState::ButtonFor(2));
  EXPECT_EQ(
      EventsOf(f.World, SimEventType::CooldownReset),
      (std::vector<sim::SimEvent>{sim::SimEvent{
          .Type = SimEventType::CooldownReset, .Subject = 1, .Other = 2, .Position = p.Position}}));

  p.CooldownReadyTick[1] = 500;
  f.NextDrawWhere([](SimScalar r) { return r >= P2; });
  RelicRules::AbilityCast(f.World, p, 1);
  EXPECT_EQ(p.CooldownReadyTick[1], 500);
}

TEST(RelicRules, QuickeningWandDrawsNothingForBasicCastsLowerTiersOrPractice) {
  RelicWorld f;
  PlayerState& p = f.Player();
  // The state is read once and compared after all the calls, so a draw in any one of them would
  // show.
  const std::uint32_t state = f.World.RandomState();
  f.Equip(RelicId::SigilOfRecovery, 3);
  // Slots 0 and 4 are passed over even at tier 3.
  RelicRules::AbilityCast(f.World, p, 0);
  RelicRules::AbilityCast(f.World, p, 4);
  f.Practice();
  // Still at tier 3, so it is the practice setting that prevents the draw. Practice is removed
  // again before the tier 2 cast, which leaves the tier as the one reason there.
  f.World.Run->Practice->NoCooldowns = true;
  RelicRules::AbilityCast(f.World, p, 1);
  f.World.Run->Practice.reset();
  f.Equip(RelicId::SigilOfRecovery, 2);
  RelicRules::AbilityCast(f.World, p, 1);
  EXPECT_EQ(f.World.RandomState(), state);
}

}  // namespace
