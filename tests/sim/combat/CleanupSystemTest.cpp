/*
 * Checks how finished shots, spent effects and dead enemies leave the world, and what they set off
 * on the way: volatile explosions and brood splits. An enemy is dead once its health is zero but
 * stays in the list until CleanupSystem::Run removes it, so the tests kill by setting the health
 * and then run the system. A split is first stored as a pending record and spawns its children on
 * a later tick. Order is part of the result throughout: events, removals and random draws follow
 * the order of the lists.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/combat/CleanupSystem.h"
#include "sim/core/ISimPresentationObserver.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// Two players stand far off at x = -20, out of reach of the blasts. Four runners stand at x = 0,
// 1, 3 and 10, so a blast at the first can reach the second but not the third. No run exists until
// a test seats a member.
class CleanupSystemTest : public ::testing::Test {
 protected:
  CleanupSystemTest()
      : _simulation(WorldBuilder()
                        .Player(At(-20, 0))
                        .Player(At(-20, 5))
                        .Enemy(EnemyKind::Runner, At(0, 0))
                        .Enemy(EnemyKind::Runner, At(1, 0))
                        .Enemy(EnemyKind::Runner, At(3, 0))
                        .Enemy(EnemyKind::Runner, At(10, 0))
                        .Build()),
        world(_simulation->World()) {
    world.Tick = 100;
    for (const auto& e : world.Enemies) e->Health = e->MaxHealth = 1000;
  }

  // Indexes the list as it is now. After a run has removed the dead, the same index names another
  // enemy, so ids or positions needed later must be read beforehand.
  EnemyState& E(std::size_t i) { return *world.Enemies[i]; }

  void Seat(int playerId, std::vector<RuleId> rules = {}) {
    sim_testing::SeatMember(world, playerId, std::move(rules));
  }

  // A dead enemy that is still in the list and whose volatile state lasts beyond the fixture's
  // tick 100, so Explode will set it off.
  void MakeVolatileCorpse(EnemyState& e, SimScalar damage, int owner) {
    e.Health = SimScalar::Zero;
    e.VolatileEndTick = 190;
    e.VolatileDamage = damage;
    e.VolatileOwnerId = owner;
    e.VolatileElement = Element::Fire;
  }

  std::vector<SimEvent> Of(SimEventType type) const { return sim_testing::EventsOf(world, type); }

  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& e : world.Enemies) ids.push_back(e->Id);
    return ids;
  }

 private:
  // Declared ahead of world because members are initialised in declaration order and world refers
  // into this object.
  std::unique_ptr<Simulation> _simulation;

 protected:
  SimWorld& world;
};

TEST_F(CleanupSystemTest, RetireEndedDropsDeadShotsAndEffectsInOrder) {
  std::array<EffectState*, 3> effects{};
  for (int i = 0; i < 3; ++i) {
    auto effect = std::make_shared<EffectState>();
    effect->Position = At(i, 2);
    effect->Element = Element::Storm;
    effect->Source = AbilityId::Fireball;
    effects[static_cast<std::size_t>(i)] = &world.AddEffect(effect);
  }
  // Ended in reverse on purpose: the retired effects must come out in list order, not in the order
  // in which they ended.
  effects[2]->End(EndReason::Wall);
  effects[0]->End(EndReason::Spent);
  effects[0]->Reacted = ReactedState::Steam;
  HostileState& kept = world.FireShot(5, At(0, 0), At(1, 0), SimScalar(1), 0);
  HostileState& spent = world.FireShot(5, At(0, 0), At(1, 0), SimScalar(1), 0);
  spent.Dead = true;
  // Read now: a retired shot is released with its list entry.
  const int spentId = spent.Id;
  const Vec2 spentAt = spent.Position;
  const int keptEffect = effects[1]->Id;
  const int first = effects[0]->Id;
  const int last = effects[2]->Id;
  world.Events.clear();

  CleanupSystem::RetireEnded(world);

  ASSERT_EQ(world.Hostiles.size(), 1u);
  EXPECT_EQ(world.Hostiles[0]->Id, kept.Id);
  ASSERT_EQ(world.Effects.size(), 1u);
  EXPECT_EQ(world.Effects[0]->Id, keptEffect);
  ASSERT_EQ(world.Ended.size(), 2u);
  EXPECT_EQ(world.Ended[0]->Id, first);
  EXPECT_EQ(world.Ended[1]->Id, last);
  EXPECT_EQ(world.EndedEffects().size(), 2u);
  ASSERT_EQ(world.Events.size(), 3u);
  EXPECT_EQ(
      world.Events[0],
      (SimEvent{.Type = SimEventType::HostileEnded, .Subject = spentId, .Position = spentAt}));
  // Other holds the end reason as a number, 3 for Spent here and 2 for Wall below. The shot's
  // event goes out before those of the effects.
  EXPECT_EQ(world.Events[1], (SimEvent{.Type = SimEventType::EffectEnded,
                                       .Subject = first,
                                       .Other = 3,
                                       .Position = At(0, 2),
                                       .Element = Element::Storm,
                                       .Reaction = ReactedState::Steam,
                                       .Ability = AbilityId::Fireball}));
  EXPECT_EQ(world.Events[2], (SimEvent{.Type = SimEventType::EffectEnded,
                                       .Subject = last,
                                       .Other = 2,
                                       .Position = At(2, 2),
                                       .Element = Element::Storm,
                                       .Ability = AbilityId::Fireball}));
}

TEST_F(CleanupSystemTest, RunRemovesTheDeadInOrderWithTheirKillers) {
  Seat(1);
  Seat(2);
  const std::vector<int> ids = Ids();
  E(1).Health = SimScalar::Zero;
  E(1).LastHitBy = 2;
  E(2).Health = SimScalar::Zero;  // no seat hit it: the first seat is credited
  // Player 7 has no seat. A kill that cannot be matched to a member goes to the first seat, so it
  // is credited to player 1.
  E(2).LastHitBy = 7;
  E(3).Health = SimScalar::Zero;
  E(3).Kind = EnemyKind::Anvil;
  E(3).LastHitBy = 2;
  world.Events.clear();

  CleanupSystem::Run(world);

  EXPECT_EQ(Ids(), (std::vector<int>{ids[0]}));
  const auto died = Of(SimEventType::EnemyDied);
  ASSERT_EQ(died.size(), 3u);
  EXPECT_EQ(
      died[0],
      (SimEvent{
          .Type = SimEventType::EnemyDied, .Subject = ids[1], .Other = 2, .Position = At(1, 0)}));
  EXPECT_EQ(
      died[1],
      (SimEvent{
          .Type = SimEventType::EnemyDied, .Subject = ids[2], .Other = 1, .Position = At(3, 0)}));
  // An anvil's death names no killer, although seated player 2 hit it last.
  EXPECT_EQ(
      died[2],
      (SimEvent{
          .Type = SimEventType::EnemyDied, .Subject = ids[3], .Other = 0, .Position = At(10, 0)}));
}

TEST_F(CleanupSystemTest, ObserversOfADeathSeeTheWholeList) {
  // Dead bodies on both sides of a living one: a list compacted while deaths
  // go out would hold an empty slot at the second death.
  struct Walker final : ISimPresentationObserver {
    std::vector<std::size_t> Whole;
    void OnEvent(const SimWorld& w, const SimEvent& event,
                 const std::shared_ptr<const PlayerState>&,
                 const std::shared_ptr<const EffigyState>&) override {
      if (event.Type != SimEventType::EnemyDied) return;
      std::size_t whole = 0;
      for (const auto& e : w.Enemies) whole += e != nullptr ? 1 : 0;
      Whole.push_back(whole);
    }
    void OnFault() override {}
  } walker;
  E(1).Health = SimScalar::Zero;
  E(3).Health = SimScalar::Zero;
  world.SetPresentationObserver(&walker);

  CleanupSystem::Run(world);
  // The observer is a local object while the world lives on until the fixture is torn down, so the
  // pointer has to be cleared before the test returns.
  world.SetPresentationObserver(nullptr);

  // Both deaths see four entries, none of them empty: the dead are announced first and removed
  // from the list afterwards.
  EXPECT_EQ(walker.Whole, (std::vector<std::size_t>{4, 4}));
  EXPECT_EQ(world.Enemies.size(), 2u);
}

TEST_F(CleanupSystemTest, KillerIsNoneWithoutAGoingRun) {
  E(0).Health = SimScalar::Zero;
  E(0).LastHitBy = 1;
  CleanupSystem::Run(world);
  Seat(1);
  // A run that is over credits nobody, just like having no run, even though player 1 is seated and
  // hit last.
  world.Run->Over = true;
  // Index 0 is now the former second runner, since the first one was removed by the run above.
  E(0).Health = SimScalar::Zero;
  E(0).LastHitBy = 1;
  CleanupSystem::Run(world);
  const auto died = Of(SimEventType::EnemyDied);
  ASSERT_EQ(died.size(), 2u);
  EXPECT_EQ(died[0].Other, 0);
  EXPECT_EQ(died[1].Other, 0);
  EXPECT_EQ(world.Enemies.size(), 2u);
}

TEST_F(CleanupSystemTest, VolatileCorpseExplodesOnce) {
  MakeVolatileCorpse(E(0), SimScalar(50), 1);
  world.Events.clear();
  CleanupSystem::Explode(world);
  // The corpse is still in the list for the second call. Its Exploded flag is what keeps it from
  // going off again.
  CleanupSystem::Explode(world);
  const auto exploded = Of(SimEventType::EnemyExploded);
  ASSERT_EQ(exploded.size(), 1u);
  EXPECT_EQ(exploded[0], (SimEvent{.Type = SimEventType::EnemyExploded,
                                   .Subject = E(0).Id,
                                   .Other = 0,
                                   .Position = At(0, 0),
                                   .Amount = SimScalar(50),
                                   .Reaction = ReactedState::Plasma,
                                   .ReactionAmount = Tuning::VolatileExplosionRadius}));
  EXPECT_TRUE(E(0).Exploded);
  const auto hits = Of(SimEventType::EnemyHit);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Subject, E(1).Id);
  EXPECT_EQ(hits[0].Reaction, ReactedState::Plasma);
  EXPECT_EQ(hits[0].Group, DamageGroup::Status);
  // The runner 1 unit away takes the full 50. It is also the only one hit, so the blast spares its
  // own corpse.
  EXPECT_EQ(E(1).Health, SimScalar(950));
  EXPECT_EQ(E(2).Health, SimScalar(1000)) << "3 m away is beyond 2.5 m plus the body";
}

TEST_F(CleanupSystemTest, ExplosionKillsSetOffOthersOnlyWithChainReaction) {
  struct Case {
    const char* Name;
    bool Chain;
    bool VictimVolatile;
    std::size_t Explosions;
  };
  // The victim has 10 health and dies of the 50 in every case. The third enemy is 3 units from the
  // corpse but only 2 from the victim, so it can be hurt only if the victim explodes as well.
  const std::array<Case, 3> cases{{
      {"no chain, plain victim", false, false, 1},
      {"no chain, volatile victim", false, true, 1},
      {"chain", true, false, 2},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto simulation = WorldBuilder()
                          .Player(At(-20, 0))
                          .Enemy(EnemyKind::Runner, At(0, 0))
                          .Enemy(EnemyKind::Runner, At(1, 0))
                          .Enemy(EnemyKind::Runner, At(3, 0))
                          .Build();
    SimWorld& w = simulation->World();
    w.Tick = 100;
    // The run is put together by hand because the sheet has to differ from case to case: with the
    // chain rule, or with no rules.
    w.Run = std::make_unique<RunState>(nullptr, nullptr);
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = 1;
    member->Sheet = std::make_shared<const StatSheet>(
        std::vector<Modifier>{},
        c.Chain ? std::vector<RuleId>{RuleId::ChainReaction} : std::vector<RuleId>{});
    w.Run->Players.push_back(std::move(member));
    EnemyState& corpse = *w.Enemies[0];
    EnemyState& victim = *w.Enemies[1];
    EnemyState& beyond = *w.Enemies[2];
    corpse.Health = SimScalar::Zero;
    corpse.VolatileEndTick = 190;
    corpse.VolatileDamage = SimScalar(50);
    corpse.VolatileOwnerId = 1;
    victim.Health = SimScalar(10);
    beyond.Health = SimScalar(1000);
    if (c.VictimVolatile) {
      victim.VolatileEndTick = 190;
      victim.VolatileDamage = SimScalar(80);
      victim.VolatileOwnerId = 1;
    }
    w.Events.clear();

    CleanupSystem::Explode(w);

    std::size_t explosions = 0;
    for (const SimEvent& e : w.Events) explosions += e.Type == SimEventType::EnemyExploded ? 1 : 0;
    EXPECT_EQ(explosions, c.Explosions);
    EXPECT_FALSE(victim.Alive());
    // Set even when the victim does not burst. The flag means that its death has been dealt with,
    // which is what stops a volatile victim from exploding in a later pass without the chain rule.
    EXPECT_TRUE(victim.Exploded);
    // The chained victim stores half the corpse's damage and goes off with it.
    EXPECT_EQ(beyond.Health, c.Chain ? SimScalar(975) : SimScalar(1000));
  }
}

TEST_F(CleanupSystemTest, BroodModifierAlwaysSplitsWithTheLastTierAndBurstsOneSecondLater) {
  E(1).Modifier = EnemyModifier::Brood;
  E(1).Health = SimScalar::Zero;
  E(1).Wave = 3;
  E(1).Facing = At(1, 0);
  const int parent = E(1).Id;
  const std::uint32_t state = world.RandomState();
  world.Events.clear();

  CleanupSystem::Run(world);

  EXPECT_EQ(world.RandomState(), state) << "a brood-modifier enemy draws nothing";
  ASSERT_EQ(world.PendingSplits.size(), 1u);
  const PendingSplit& split = *world.PendingSplits[0];
  // The parent leaves the list in this same run, so the record keeps copies of its place, facing
  // and wave for the children.
  EXPECT_EQ(split.ParentId, parent);
  EXPECT_EQ(split.Position, At(1, 0));
  EXPECT_EQ(split.Facing, At(1, 0));
  EXPECT_EQ(split.Wave, 3);
  EXPECT_EQ(split.Children, 4);
  // One second is 30 ticks: 100 + 30 = 130. The split is still waiting at 129 and bursts on 130
  // itself.
  EXPECT_EQ(split.BurstTick, 130);
  const auto pending = Of(SimEventType::SplitPending);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0], (SimEvent{.Type = SimEventType::SplitPending,
                                  .Subject = parent,
                                  .Other = 4,
                                  .Position = At(1, 0),
                                  .Amount = SimScalar(1)}));
  EXPECT_EQ(world.Enemies.size(), 3u);

  world.Tick = 129;
  CleanupSystem::Run(world);
  EXPECT_EQ(world.PendingSplits.size(), 1u);
  world.Tick = 130;
  world.Events.clear();
  CleanupSystem::Run(world);
  EXPECT_TRUE(world.PendingSplits.empty());
  ASSERT_EQ(world.Events.size(), 5u);
  EXPECT_EQ(
      world.Events[0],
      (SimEvent{
          .Type = SimEventType::SplitBurst, .Subject = parent, .Other = 4, .Position = At(1, 0)}));
  // Three living runners are left and four children are added behind them, at indices 3 to 6, with
  // the parent's wave.
  ASSERT_EQ(world.Enemies.size(), 7u);
  for (std::size_t i = 3; i < 7; ++i) {
    EXPECT_EQ(E(i).Kind, EnemyKind::SmallRunner);
    EXPECT_EQ(E(i).Wave, 3);
  }
  // Four children turn the perpendicular of the facing by quarters; even the
  // first goes through the table's cosine of 0.
  const Vec2 offset = At(1, 0).Perpendicular() * Tuning::BroodChildOffset;
  EXPECT_EQ(E(3).Position, Vec2(SimScalar(1), SimScalar::FromRaw(0x999999FF)));
  EXPECT_EQ(E(3).Position, At(1, 0) + CleanupSystem::Rotate(offset, SimScalar::Zero));
  // The second child is a quarter turn on, which is two pi divided by four.
  EXPECT_EQ(E(4).Position,
            At(1, 0) + CleanupSystem::Rotate(offset, (SimScalar(2) * SimMath::Pi) / 4));
}

TEST_F(CleanupSystemTest, SplitOfTwoGoesToBothSidesAndOfThreeTurnsByThirds) {
  PendingSplit two;
  two.Position = At(5, 5);
  two.Facing = At(0, 1);
  two.Children = 2;
  two.Wave = 1;
  CleanupSystem::Split(world, two);
  ASSERT_EQ(world.Enemies.size(), 6u);
  const SimScalar d = Tuning::BroodChildOffset;
  // Two children take no rotation: they are placed straight to the left and right of the facing.
  // Looking along (0, 1), left is negative x, so the first child stands at 5 - d and the second at
  // 5 + d.
  EXPECT_EQ(E(4).Position, Vec2(SimScalar(5) - d, SimScalar(5)));
  EXPECT_EQ(E(5).Position, Vec2(SimScalar(5) + d, SimScalar(5)));

  PendingSplit three;
  three.Position = At(5, 5);
  three.Facing = At(0, 1);
  three.Children = 3;
  CleanupSystem::Split(world, three);
  ASSERT_EQ(world.Enemies.size(), 9u);
  const Vec2 offset(-d, SimScalar::Zero);
  // The comparison is exact, so the angle is built by multiplying before dividing; the other order
  // could round differently. The turns are 0, 120 and 240 degrees.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(E(6 + static_cast<std::size_t>(i)).Position,
              At(5, 5) + CleanupSystem::Rotate(offset, ((SimScalar(2) * SimMath::Pi) * i) / 3));
  EXPECT_LT(E(7).Position.Y, SimScalar(5)) << "counter-clockwise from the left";
  EXPECT_GT(E(8).Position.Y, SimScalar(5));
  EXPECT_GT(E(7).Position.X, SimScalar(5));
}

TEST_F(CleanupSystemTest, BroodRoomDrawsOncePerEligibleDeathInListOrder) {
  Seat(1);
  const std::array<RoomMod, 1> mods{RoomMod(RoomModifier::Brood, 1)};
  world.Run->Current = RoomSpec(RoomReward::None, mods);
  for (std::size_t i = 0; i < 4; ++i) E(i).Health = SimScalar::Zero;
  // A small runner is what a split produces, so it must not split again and uses no draw.
  E(1).Kind = EnemyKind::SmallRunner;
  world.SpawnEnemy(EnemyKind::Anvil, At(0, 8), EnemyModifier::None).Health = SimScalar::Zero;
  world.SpawnEnemy(EnemyKind::ForgeBoss, At(0, -8), EnemyModifier::None).Health = SimScalar::Zero;
  // Read after the last spawn and before the run, so that the replay below starts from the state
  // the system will see.
  std::uint32_t expected = world.RandomState();
  std::vector<bool> splits;
  for (int i = 0; i < 3; ++i) {
    // Replays the draws with the world's own generator. The upper 24 bits are read as a fraction
    // from 0 up to 1, and a value below about 0.2 means a split.
    const std::uint32_t value = SimRandom::NextUInt(expected);
    splits.push_back(SimScalar::FromRaw(static_cast<std::int64_t>(value & 0xFFFFFF00u)) <
                     SimScalar::FromRaw(0x33333340));
  }
  // The eligible deaths in list order: the runners at 0, 2 and 3.
  const std::array<std::size_t, 3> eligible{0, 2, 3};
  std::vector<int> parents;
  for (std::size_t k = 0; k < eligible.size(); ++k)
    if (splits[k]) parents.push_back(E(eligible[k]).Id);

  // The parents' ids were collected above because this call empties the enemy list.
  CleanupSystem::Run(world);

  EXPECT_EQ(world.RandomState(), expected)
      << "three draws: small runners, fixtures and bosses draw none";
  EXPECT_TRUE(world.Enemies.empty());
  ASSERT_EQ(world.PendingSplits.size(), parents.size());
  for (std::size_t i = 0; i < parents.size(); ++i) {
    EXPECT_EQ(world.PendingSplits[i]->ParentId, parents[i]);
    // The room modifier at tier 1 gives two children, against four from the enemy modifier in the
    // earlier test.
    EXPECT_EQ(world.PendingSplits[i]->Children, 2);
  }
}

TEST_F(CleanupSystemTest, FitsSplitRejectsWallsAndTheBound) {
  // With radius 0.5, x = 1.75 leaves only 0.25 to the wall at 2, and 9.75 + 0.5 passes the bound
  // of 10. At x = -9 the body reaches 9.5 and still fits.
  const RoomShape room({Box(At(2, -1), At(3, 1))}, Circle(At(0, 0), SimScalar(10)), {}, -1);
  const SimScalar r = SimScalar::Decimal("0.5");
  EXPECT_TRUE(CleanupSystem::FitsSplit(room, At(0, 0), r));
  EXPECT_FALSE(CleanupSystem::FitsSplit(room, Vec2(SimScalar::Decimal("1.75"), SimScalar(0)), r));
  EXPECT_FALSE(CleanupSystem::FitsSplit(room, Vec2(SimScalar::Decimal("9.75"), SimScalar(0)), r));
  EXPECT_TRUE(CleanupSystem::FitsSplit(room, At(-9, 0), r));
}

TEST_F(CleanupSystemTest, ChildThatDoesNotFitFallsBackToTheParentSpot) {
  // A child pushed out of a wall is left touching it, which does not fit.
  const SimScalar r = EnemyCatalog::Get(EnemyKind::SmallRunner).Radius;
  auto room = std::make_shared<const RoomShape>(
      std::vector<Box>{Box(Vec2(SimScalar(-9), SimScalar::Decimal("0.5")), At(-3, 2)),
                       Box(Vec2(SimScalar(3), SimScalar::Decimal("0.5")), At(9, 2))},
      std::nullopt, std::vector<Box>{}, -1);
  world.SwapRoom(room);
  const SimScalar d = Tuning::BroodChildOffset;
  // Both walls begin at y = 0.5. The first child, about 0.6 above the parent, lands inside the
  // left one, is pushed out and then only touches it, so the parent's spot is used. The second
  // child goes below, where there is room.
  PendingSplit fits;
  fits.Position = At(-6, 0);
  fits.Facing = At(1, 0);
  fits.Children = 2;
  CleanupSystem::Split(world, fits);
  ASSERT_EQ(world.Enemies.size(), 6u);
  EXPECT_EQ(E(4).Position, At(-6, 0)) << "the parent's spot fits";
  EXPECT_EQ(E(5).Position, Vec2(SimScalar(-6), -d));

  // The parent's own spot touches the wall too: the pushed-out spot is kept.
  PendingSplit neither;
  // At y = 0.25 the parent is itself too close to the wall for a small runner. With no fitting
  // spot the child is still spawned, its edge resting on the wall at 0.5 - r, so no child is lost.
  neither.Position = Vec2(SimScalar(6), SimScalar::Decimal("0.25"));
  neither.Facing = At(1, 0);
  neither.Children = 2;
  CleanupSystem::Split(world, neither);
  ASSERT_EQ(world.Enemies.size(), 8u);
  EXPECT_EQ(E(6).Position, Vec2(SimScalar(6), SimScalar::Decimal("0.5") - r));
}

}  // namespace
}  // namespace sim
