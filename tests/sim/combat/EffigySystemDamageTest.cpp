/*
 * Checks how an effigy loses health: by direct calls to Deal and Hit, by queued enemy hits, and by
 * the share that Lifeline takes from hits on its owner. Each test summons an effigy at (5, 0),
 * applies damage and compares raw health and the EffigyHit events. Reductions and reactions are
 * worked out in fixed point, so expected values repeat the same operations instead of using
 * rounded decimals. An effigy at zero health stays in World.Effigies until EffigySystem::Step ends
 * it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/combat/EffectReactions.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/combat/EffigyFixture.h"

namespace sim {
namespace {

using effigy_testing::EffigyTest;
using sim_testing::At;

// 0x66666666 is 0.4 cut off, so this is 40 raw units short of a whole 40. The share constant below
// is slightly above 0.4, so the two can't be swapped in raw comparisons.
constexpr std::int64_t kPlainHealth = std::int64_t{0x66666666} * 100;
// Lifeline's first tier.
constexpr SimScalar kShare = SimScalar::FromRaw(0x66666680);  // 0.4
// Glacial Bastion's first tier leaves 1 - 0x33333333.
constexpr SimScalar kBastionFactor = SimScalar::FromRaw(0xCCCCCCCD);

class EffigySystemDamageTest : public EffigyTest {
 protected:
  // Centred where the effigy stands, so the effigy is inside the field. The owner is a parameter
  // because the field and the effigy can belong to different players.
  void AddField(int ownerId) {
    auto field = std::make_shared<EffectState>();
    field->Source = AbilityId::GlacialField;
    field->Body = Body::Zone;
    field->OwnerId = ownerId;
    field->Position = At(5, 0);
    field->Radius = SimScalar(3);
    field->EndTick = 1000;
    World().AddEffect(field);
  }
  // Pushed straight into the world with a fixed id. Placed at (6, 0) with radius 2, it covers the
  // effigy at (5, 0).
  void AddStatic(Vec2 at) {
    auto h = std::make_shared<HazardState>();
    h->Id = 500;
    h->Kind = HazardKind::Static;
    h->Position = at;
    h->Radius = SimScalar(2);
    h->EndTick = 1000;
    h->Damage = SimScalar(2);
    World().Hazards.push_back(h);
  }
  // Sends the hit through the player's normal damage path, so Lifeline gets its chance to redirect
  // part of it. The hit has no element and no reaction, which leaves the share as the only change
  // to the amount.
  void HitPlayer(SimScalar amount, int sourceId) {
    PlayerSystem::Deal(World(), Caster(), amount, sourceId, DamageGroup::Direct, Element::None,
                       ReactedState::None, false, AiAttack::None);
  }
};

TEST_F(EffigySystemDamageTest, DealTakesHealthAnnouncesAndChillsAnUnwardedAttacker) {
  EffigyState& e = Summon();
  EnemyState& runner = Enemy(EnemyKind::Runner, At(6, 0));
  World().Events.clear();
  EXPECT_EQ(EffigySystem::Deal(World(), e, &runner, SimScalar(10), 0), SimScalar(10));
  EXPECT_EQ(e.Health.Raw, kPlainHealth - 10 * SimScalar::Scale);
  // The position is the effigy's, not the attacker's.
  const SimEvent hit{.Type = SimEventType::EffigyHit,
                     .Subject = e.Id,
                     .Other = runner.Id,
                     .Position = At(5, 0),
                     .Amount = SimScalar(10)};
  EXPECT_EQ(Events(SimEventType::EffigyHit), std::vector<SimEvent>{hit});
  EXPECT_TRUE(runner.IsChilled(World().Tick));

  // A warded or dead attacker is not chilled; the hit still counts.
  EnemyState& warded = Enemy(EnemyKind::Runner, At(6, 1));
  // The ward belongs to the attacker. It keeps the chill off but does not lower what the effigy
  // takes.
  warded.Ward = SimScalar(5);
  EnemyState& dead = Enemy(EnemyKind::Runner, At(6, 2));
  dead.Health = SimScalar::Zero;
  EXPECT_EQ(EffigySystem::Deal(World(), e, &warded, SimScalar(1), 0), SimScalar(1));
  EXPECT_EQ(EffigySystem::Deal(World(), e, &dead, SimScalar(1), 0), SimScalar(1));
  EXPECT_FALSE(warded.IsChilled(World().Tick));
  EXPECT_FALSE(dead.IsChilled(World().Tick));
}

// A refused hit must leave three things untouched: it returns zero, the health stays as it was,
// and no event is sent.
TEST_F(EffigySystemDamageTest, DealRefusesNothingToTakeAndGoneEffigies) {
  struct Case {
    const char* Name;
    int Amount;
    bool Dead;
    bool Removed;
  };
  const Case cases[] = {
      {"zero", 0, false, false},
      {"negative", -3, false, false},
      {"dead", 5, true, false},
      {"removed", 5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fixture has already run SetUp once. Running it again gives each case a new world, so a
    // cleared or dead effigy does not leak into the next case.
    SetUp();
    Summon();
    // A shared pointer, not a reference: Clear drops the world's hold on the effigy, and the
    // record must outlive that to be passed to Deal.
    const std::shared_ptr<EffigyState> e = World().Effigies.back();
    if (c.Dead) e->Health = SimScalar::Zero;
    if (c.Removed) EffigySystem::Clear(World());
    const SimScalar before = e->Health;
    World().Events.clear();
    EXPECT_EQ(EffigySystem::Deal(World(), *e, nullptr, SimScalar(c.Amount), 0), SimScalar::Zero);
    EXPECT_EQ(e->Health, before);
    EXPECT_TRUE(Events(SimEventType::EffigyHit).empty());
  }
}

TEST_F(EffigySystemDamageTest, BastionShieldsTheEffigyAndCapsARedirectedHitAtItsHealth) {
  // The facet goes to player 2, who owns the field, while the effigy belongs to player 1. The
  // protection follows the field's owner.
  Rules(2, {RuleId::GlacialBastion});
  AddField(2);
  EffigyState& e = Summon();
  World().Events.clear();
  // Deal returns the amount it accounts for before the reduction, here the full 10, while the
  // health and the event show only about 8.
  EXPECT_EQ(EffigySystem::Deal(World(), e, nullptr, SimScalar(10), 0), SimScalar(10));
  const SimScalar taken = SimScalar(10) * kBastionFactor;
  EXPECT_EQ(e.Health.Raw, kPlainHealth - taken.Raw);
  EXPECT_EQ(Events(SimEventType::EffigyHit).at(0).Amount, taken);

  // Redirected: 20 after the factor would be more than the 5 left.
  e.Health = SimScalar(5);
  World().Events.clear();
  // 25 x 0.8 = 20 exceeds the 5 left, so the effigy takes 5. The return value is converted back to
  // the amount before the reduction, 5 / 0.8 = 6.25, so the caller can subtract it from the
  // original hit.
  EXPECT_EQ(EffigySystem::Deal(World(), e, nullptr, SimScalar(25), 1),
            SimScalar(5) / kBastionFactor);
  EXPECT_EQ(e.Health, SimScalar::Zero);
  SimEvent hit{.Type = SimEventType::EffigyHit,
               .Subject = e.Id,
               .Other = 0,
               .Position = At(5, 0),
               .Amount = SimScalar(5)};
  // The last argument of Deal marks a redirected hit and ends up as the owner of the event.
  hit.Owner = 1;
  EXPECT_EQ(Events(SimEventType::EffigyHit), std::vector<SimEvent>{hit});
}

TEST_F(EffigySystemDamageTest, ShotsDealTheirReactedAmount) {
  struct Case {
    ReactedState Reaction;
    SimScalar Expected;
  };
  // The partner values 2 and 3 are passed in each case, but the reaction decides how many count:
  // none gives 10, Plasma uses the first for about 11.67, and Velmora uses both for 10 + 10 x
  // 5/15, about 13.33.
  const Case cases[] = {
      {ReactedState::None, SimScalar(10)},
      {ReactedState::Plasma, EffectReactions::Reacted(10, 2)},
      {ReactedState::Velmora, EffectReactions::Reacted(10, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Reaction));
    SetUp();
    EffigyState& e = Summon();
    const SimScalar before = e.Health;
    EffigySystem::Hit(World(), e, nullptr, SimScalar(10), c.Reaction, SimScalar(2), SimScalar(3));
    EXPECT_EQ(before - e.Health, c.Expected);
  }
}

TEST_F(EffigySystemDamageTest, QueuedEnemyHitsResolveOnTheEffigyWithTheirReaction) {
  struct Case {
    const char* Name;
    sim::Element Element;
    int Whole;
    SimScalar Expected;
  };
  // A physical hit ignores the static, while fire reacts with its value of 2. In the last case the
  // amount 10 is half of a whole 20, so the reaction is worked out on 20, about 21.82, and then
  // halved to about 10.91. Reacting on the part alone would give about 11.67.
  const Case cases[] = {
      {"physical", Element::None, 0, SimScalar(10)},
      {"fire in static", Element::Fire, 0, EffectReactions::Reacted(10, 2)},
      // A part of a whole reacts at the whole's strength, scaled to the part.
      {"half of a whole", Element::Fire, 20,
       EffectReactions::Reacted(20, 2) * SimScalar::Decimal("0.5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    EffigyState& e = Summon();
    AddStatic(At(6, 0));
    const SimScalar before = e.Health;
    // This only queues the hit. Health changes when Resolve works through PendingHits, so the
    // order of the two calls matters.
    EnemyReactionSystem::HitEffigy(World(), World().PendingHits, e,
                                   {.Amount = SimScalar(10),
                                    .Element = c.Element,
                                    .Ticking = true,
                                    .Whole = SimScalar(c.Whole),
                                    .SourceKey = 7,
                                    .Shape = AttackShape::Area});
    EnemyReactionSystem::Resolve(World(), World().PendingHits);
    EXPECT_EQ(before - e.Health, c.Expected);
    ASSERT_EQ(Events(SimEventType::EffigyHit).size(), 1u);
    EXPECT_EQ(Events(SimEventType::EffigyHit)[0].Other, 0);
  }
}

TEST_F(EffigySystemDamageTest, LifelineTakesItsShareOfTheOwnersHitsNearby) {
  Rules(1, {RuleId::Lifeline});
  EffigyState& e = Summon();
  EnemyState& runner = Enemy(EnemyKind::Runner, At(-3, 0));
  World().Events.clear();
  HitPlayer(SimScalar(50), runner.Id);

  const SimScalar share = SimScalar(50) * kShare;
  EXPECT_EQ(e.Health.Raw, kPlainHealth - share.Raw);
  // The effigy takes 50 x 0.4, about 20, and the player only the remaining 30 or so, leaving about
  // 70 of 100.
  EXPECT_EQ(Caster().Health, SimScalar(100) - (SimScalar(50) - share));
  SimEvent hit{.Type = SimEventType::EffigyHit,
               .Subject = e.Id,
               .Other = 0,
               .Position = At(5, 0),
               .Amount = share};
  hit.Owner = 1;
  EXPECT_EQ(Events(SimEventType::EffigyHit), std::vector<SimEvent>{hit});
  EXPECT_EQ(Events(SimEventType::PlayerHit).at(0).Amount, SimScalar(50) - share);
  EXPECT_TRUE(runner.IsChilled(World().Tick));
}

TEST_F(EffigySystemDamageTest, LifelineNeedsTheFacetALiveEffigyAndReach) {
  struct Case {
    const char* Name;
    bool Facet;
    Vec2 Player;
    bool Expired;
    bool Dead;
  };
  const Case cases[] = {
      {"no facet", false, At(0, 0), false, false},
      {"beyond reach", true, At(5, 11), false, false},
      {"expired", true, At(0, 0), true, false},
      {"spent", true, At(0, 0), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    if (c.Facet) Rules(1, {RuleId::Lifeline});
    EffigyState& e = Summon();
    Caster().Position = c.Player;
    // The end tick itself already counts as expired.
    if (c.Expired) World().Tick = e.EndTick;
    if (c.Dead) e.Health = SimScalar::Zero;
    EXPECT_FALSE(EffigySystem::LifelineActive(World(), &Caster(), &e));
    // When nothing is redirected, the player keeps the full 50. The return value is what remains
    // for the player, not what the effigy took.
    EXPECT_EQ(EffigySystem::RedirectDamage(World(), Caster(), nullptr, SimScalar(50)),
              SimScalar(50));
  }
  // Exactly at reach (10 with no area bonus) still counts.
  SetUp();
  Rules(1, {RuleId::Lifeline});
  const EffigyState& e = Summon();
  // The effigy is at (5, 0), so the distance is exactly 10 and the comparison must include
  // equality. The case at (5, 11) lies one unit beyond.
  Caster().Position = At(5, 10);
  EXPECT_EQ(EffigySystem::LifelineReach(World(), &Caster(), &e), SimScalar(10));
  EXPECT_TRUE(EffigySystem::LifelineActive(World(), &Caster(), &e));
}

TEST_F(EffigySystemDamageTest, ARedirectedHitBeyondTheEffigysHealthIsSplit) {
  Rules(1, {RuleId::Lifeline, RuleId::ShatteringEffigy});
  EffigyState& e = Summon();
  // Copied now because Step removes the effigy from the world, after which the reference must not
  // be used.
  const int id = e.Id;
  e.Health = SimScalar(5);
  HitPlayer(SimScalar(50), 0);
  EXPECT_EQ(e.Health, SimScalar::Zero);
  // The share would be about 20, but the effigy can take only 5. The rest goes back to the player,
  // who loses 45 of 100.
  EXPECT_EQ(Caster().Health, SimScalar(55));
  // Spent: it ends, bursting, in the next step.
  ASSERT_EQ(World().Effigies.size(), 1u);
  EffigySystem::Step(World());
  EXPECT_TRUE(World().Effigies.empty());
  const auto ended = Events(SimEventType::EffigyEnded);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].Subject, id);
  EXPECT_EQ(ended[0].Other, static_cast<int>(EndReason::Spent));
  EXPECT_EQ(ended[0].Amount, SimScalar::One);
}

}  // namespace
}  // namespace sim
