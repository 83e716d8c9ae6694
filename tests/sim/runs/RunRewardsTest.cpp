/*
 * Checks what a cleared room, a gain of experience and an enemy's death do to a run's members,
 * their avatars, the run's statistics and the event list. Each test fills a RewardWorld or a bare
 * world with the few fields its rule depends on, makes the call and reads the result back from
 * those same records. Member records belong to the run and avatars to the world; the two are
 * matched by player id, and a member may have no avatar. Events pile up in World.Events and no
 * test here clears them, so event checks follow the first paying call.
 */
#include "sim/runs/RunRewards.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/progression/Kits.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;

// Differs from the arena's other points and from where the avatars stand, so an event carrying it
// can only have taken the reward point.
const Vec2 RewardPoint = At(5, 7);

// A run over a small arena whose reward point is RewardPoint, with members
// added one by one and, when asked, their avatars.
struct RewardWorld {
  SimWorld World{nullptr, 1};
  // Points into World.Run, which owns the run; replacing World.Run would leave it dangling.
  RunState* Run = nullptr;

  RewardWorld() {
    const std::vector<Vec2> spawns;
    const std::vector<DoorSlot> doors;
    auto arena = std::make_shared<const RoomPoints>(At(0, 0), spawns, doors, At(1, 1), RewardPoint);
    // The single node has id 1, the same id Member puts into Learned, so each member holds a node
    // that exists in the tree.
    auto tree = std::make_shared<const SkillTree>(
        std::vector<SkillNode>{SkillNode::Start(1, ClassId::Pyromancer, {})});
    World.Run = std::make_unique<RunState>(std::move(arena), std::move(tree));
    Run = World.Run.get();
    Run->RunSeed = 77;
    Run->Room = 3;
    Run->Current = RoomSpec(RoomReward::Gold);
  }

  // The returned reference stays valid while more members are added: the list holds pointers, so
  // its growth moves those and not the RunPlayer objects.
  RunPlayer& Member(int id, bool avatar = true) {
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = id;
    member->Learned = {1};
    RunPlayer& result = *member;
    Run->Players.push_back(std::move(member));
    if (avatar) World.AddPlayer(id, At(id, 0), AbilityId::Bolt, AbilityId::None);
    return result;
  }
  // Dereferences the lookup unchecked, so the id must belong to a member added with an avatar.
  PlayerState& Avatar(int id) { return *World.FindPlayer(id); }
};

TEST(RoomRewards, GrantPaysEveryMemberTheSameGoldAndExperience) {
  RewardWorld w;
  // Purses of 10, 20 and 30 must end at 110, 120 and 130, which shows the pay is added to what a
  // member holds.
  for (int id = 1; id <= 3; ++id) w.Member(id).Gold = 10 * id;
  w.Run->Stats.GoldEarned = 50;

  RoomRewards::Grant(w.World, *w.Run);

  for (int id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    const RunPlayer& member = *w.Run->For(id);
    EXPECT_EQ(member.Gold, 10 * id + 100);
    EXPECT_EQ(member.Level, 2);
    EXPECT_EQ(member.Xp, 0);
  }
  // Starting from 50, one payment of 100 makes 150; counting all three members would have made
  // 350.
  EXPECT_EQ(w.Run->Stats.GoldEarned, 150);  // once per room, not per member

  const auto gold = EventsOf(w.World, SimEventType::GoldGained);
  ASSERT_EQ(gold.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(gold[static_cast<std::size_t>(i)], (SimEvent{.Type = SimEventType::GoldGained,
                                                           .Subject = i + 1,
                                                           .Other = 0,
                                                           .Position = RewardPoint,
                                                           .Amount = 100}));
  const auto reward = EventsOf(w.World, SimEventType::RewardGranted);
  ASSERT_EQ(reward.size(), 1u);
  EXPECT_EQ(reward[0], (SimEvent{.Type = SimEventType::RewardGranted,
                                 .Subject = 3,
                                 .Other = ToUnderlying(RoomReward::Gold),
                                 .Position = RewardPoint,
                                 .Amount = 100}));

  // All gold first, then each member's experience, then the reward.
  std::vector<SimEventType> order;
  for (const SimEvent& e : w.World.Events) order.push_back(e.Type);
  using T = SimEventType;
  // Fixes two separate passes over the members. Paying gold and experience in one pass would mix
  // the GoldGained events with the XpGained ones.
  EXPECT_EQ(order,
            (std::vector<T>{T::GoldGained, T::GoldGained, T::GoldGained, T::XpGained, T::LevelUp,
                            T::XpGained, T::LevelUp, T::XpGained, T::LevelUp, T::RewardGranted}));
}

// With nobody to pay, even the RewardGranted event is left out and the run's gold total does not
// move.
TEST(RoomRewards, GrantWithoutMembersPaysNothing) {
  RewardWorld w;
  RoomRewards::Grant(w.World, *w.Run);
  EXPECT_TRUE(w.World.Events.empty());
  EXPECT_EQ(w.Run->Stats.GoldEarned, 0);
}

TEST(RunRewards, FirstRoomsPayACardThenAPoint) {
  RewardWorld w;
  RunPlayer& member = w.Member(1);
  // Read before any pay, because each level gained raises MaxHealth.
  const SimScalar health = w.Avatar(1).MaxHealth;

  RoomRewards::Grant(w.World, *w.Run);
  EXPECT_EQ(member.Level, 2);
  EXPECT_EQ(member.PendingCards, 1);
  EXPECT_EQ(member.Points, 0);
  EXPECT_EQ(member.HandLevel, 2);  // a hand is dealt for the owed card
  EXPECT_NE(member.Hand[0], Card::None);
  EXPECT_EQ(w.Avatar(1).MaxHealth, health + Tuning::LevelHealth);
  // Amount is the level reached, while XpGained below carries the experience given. Both have a
  // zero position although the avatar stands at At(1, 0).
  EXPECT_EQ(EventsOf(w.World, SimEventType::LevelUp),
            (std::vector<SimEvent>{SimEvent{.Type = SimEventType::LevelUp,
                                            .Subject = 1,
                                            .Other = 0,
                                            .Position = Vec2::Zero,
                                            .Amount = 2}}));
  EXPECT_EQ(EventsOf(w.World, SimEventType::XpGained),
            (std::vector<SimEvent>{SimEvent{.Type = SimEventType::XpGained,
                                            .Subject = 1,
                                            .Other = 0,
                                            .Position = Vec2::Zero,
                                            .Amount = 100}}));

  // Another 100 experience reaches level 3, which pays a point. The card from level 2 is still
  // owed, because nothing has picked it.
  RoomRewards::Grant(w.World, *w.Run);
  EXPECT_EQ(member.Level, 3);
  EXPECT_EQ(member.PendingCards, 1);
  EXPECT_EQ(member.Points, 1);
  EXPECT_EQ(member.HandLevel, 2);  // the shown hand stays
  EXPECT_EQ(w.Avatar(1).MaxHealth, health + Tuning::LevelHealth * 2);
  EXPECT_TRUE(member.OverflowLevels.empty());
}

// A level costs 100 at levels 1 and 6, 101 at level 7, 103 at 12 and 104 at 13, and what is left
// over carries on. From level 1, 250 experience pays 100 twice and leaves 50 at level 3.
TEST(RunRewards, GiveXpFollowsTheCurve) {
  struct Case {
    const char* name;
    int level;
    int xp;
    int given;
    int newLevel;
    int newXp;
  };
  const std::vector<Case> cases = {
      {"short of a level", 1, 0, 99, 1, 99},       {"exactly a level", 1, 40, 60, 2, 0},
      {"two levels at once", 1, 0, 250, 3, 50},    {"level 7 at 100", 6, 0, 100, 7, 0},
      {"level 7 needs 101", 7, 0, 100, 7, 100},    {"level 12 needs 103", 12, 0, 103, 13, 0},
      {"level 13 needs 104", 13, 0, 103, 13, 103}, {"level 13 with 104", 13, 1, 103, 14, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case keeps the LevelUp count below from including earlier cases.
    RewardWorld w;
    RunPlayer& member = w.Member(1);
    member.Level = c.level;
    member.Xp = c.xp;
    RunRewards::GiveXp(w.World, member, c.given);
    EXPECT_EQ(member.Level, c.newLevel);
    EXPECT_EQ(member.Xp, c.newXp);
    // One event is due for each level passed, so a jump from 1 to 3 must give two.
    EXPECT_EQ(EventsOf(w.World, SimEventType::LevelUp).size(),
              static_cast<std::size_t>(c.newLevel - c.level));
  }
}

TEST(RunRewards, NoKitCardLeftPaysAPointAndRecordsTheLevel) {
  RewardWorld w;
  RunPlayer& member = w.Member(1);
  member.Level = 3;
  // Every card left in the kit is already owed, so the next level that would pay a card has none
  // to give.
  member.PendingCards = Kits::KitCardsLeft(member);
  const int pending = member.PendingCards;
  RunRewards::GiveXp(w.World, member, 200);  // to level 4, then 5
  EXPECT_EQ(member.Level, 5);
  EXPECT_EQ(member.PendingCards, pending);
  EXPECT_EQ(member.Points, 2);
  // Level 4 would have paid a card, so it pays a point instead and is recorded. Level 5 pays a
  // point anyway and is not, which gives two points but one entry.
  EXPECT_EQ(member.OverflowLevels, (std::vector<std::int32_t>{4}));
}

TEST(RunRewards, PracticeRoomLevelsPayOnlyPoints) {
  RewardWorld w;
  // Having a PracticeState at all is what changes the pay. Levels 2, 3 and 4 then give a point
  // each, with no card owed and no hand dealt.
  w.Run->Practice = std::make_unique<PracticeState>();
  RunPlayer& member = w.Member(1);
  RunRewards::GiveXp(w.World, member, 300);
  EXPECT_EQ(member.Level, 4);
  EXPECT_EQ(member.Points, 3);
  EXPECT_EQ(member.PendingCards, 0);
  EXPECT_EQ(member.HandLevel, 0);
  EXPECT_TRUE(member.OverflowLevels.empty());
}

TEST(RunRewards, GiveXpDealsAnOwedHandWithoutALevel) {
  RewardWorld w;
  RunPlayer& member = w.Member(1);
  member.Level = 2;
  member.PendingCards = 1;
  // Ten experience is far from the 100 a level costs, so the hand must come from the card already
  // owed and not from levelling up.
  RunRewards::GiveXp(w.World, member, 10);
  EXPECT_EQ(member.Level, 2);
  EXPECT_EQ(member.HandLevel, 2);

  // A member without an avatar levels up all the same.
  RunPlayer& away = w.Member(2, false);
  RunRewards::GiveXp(w.World, away, 100);
  EXPECT_EQ(away.Level, 2);
  EXPECT_EQ(away.PendingCards, 1);
}

TEST(RunRewards, EnemyDiedCountsKillsByKindAndElites) {
  RewardWorld w;
  // The tick of the latest kill is what MomentumLastKillTick has to hold.
  w.World.Tick = 40;
  EnemyState runner;
  runner.Kind = EnemyKind::Runner;
  EnemyState bruiser;
  bruiser.Kind = EnemyKind::Bruiser;
  sim::KillRewards::EnemyDied(w.World, runner);
  sim::KillRewards::EnemyDied(w.World, bruiser);
  sim::KillRewards::EnemyDied(w.World, runner);
  // Runner counts at index 0 and Bruiser at index 2. The Bruiser is also the one elite among the
  // three kills.
  EXPECT_EQ(w.Run->Stats.Kills[0], 2);
  EXPECT_EQ(w.Run->Stats.Kills[2], 1);
  EXPECT_EQ(w.Run->Stats.ElitesKilled, 1);
  // Each kill feeds the party's streak.
  EXPECT_EQ(w.Run->MomentumKills, 3);
  EXPECT_EQ(w.Run->MomentumLastKillTick, 40);

  // A world without a run must be accepted as it is, since enemies can die there too.
  SimWorld hub(nullptr, 1);
  sim::KillRewards::EnemyDied(hub, runner);  // no run: nothing to count
}

TEST(RunRewards, EnemyDiedChargesOnlyLivingIdleUltimates) {
  struct Case {
    const char* name;
    AbilityId ultimate;
    SimScalar cooldown;
    bool dead;
    bool tempest;
    bool aura;
    // Expected cooldown after one Runner kill: 100 falls to 90, 4 stops at 0, and a blocked charge
    // leaves 100 as it was.
    SimScalar after;
  };
  // A Runner kill charges 10.
  const std::vector<Case> cases = {
      {"cooling down", AbilityId::Inferno, 100, false, false, false, 90},
      {"never below 0", AbilityId::Inferno, 4, false, false, false, 0},
      {"ready", AbilityId::Inferno, 0, false, false, false, 0},
      {"dead", AbilityId::Inferno, 100, true, false, false, 100},
      {"no ultimate", AbilityId::None, 100, false, false, false, 100},
      {"tempest running", AbilityId::Tempest, 100, false, true, false, 100},
      {"aura holding the cooldown", AbilityId::Whiteout, 100, false, false, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RewardWorld w;
    w.World.Tick = 20;
    RunPlayer& member = w.Member(1);
    member.Ultimate = c.ultimate;
    PlayerState& avatar = w.Avatar(1);
    avatar.UltimateCooldown = c.cooldown;
    if (c.dead) avatar.Health = SimScalar::Zero;
    // One tick past the current 20, so the tempest is still running when the kill is counted.
    if (c.tempest) avatar.TempestEndTick = 21;
    if (c.aura) {
      auto aura = std::make_shared<EffectState>();
      // The owner id ties the effect to member 1, and the flag below is what stops the charge.
      aura->OwnerId = 1;
      aura->HoldsUltimateCooldown = true;
      w.World.Effects.push_back(aura);
    }
    EnemyState runner;
    runner.Kind = EnemyKind::Runner;
    sim::KillRewards::EnemyDied(w.World, runner);
    EXPECT_EQ(avatar.UltimateCooldown, c.after);
  }
}

TEST(RunRewards, ChargeScalesWithUltimateCooldownRecovery) {
  RewardWorld w;
  RunPlayer& member = w.Member(1);
  member.Ultimate = AbilityId::Inferno;
  const Modifier faster =
      Modifier::Increased(StatId::UltimateCooldownRecovery, SimScalar::Decimal("0.5"));
  // The span views the local modifier, which lives until the test ends, so it stays valid for as
  // long as the sheet is used.
  member.Sheet = std::make_shared<const StatSheet>(std::span<const Modifier>(&faster, 1),
                                                   std::span<const RuleId>());
  RunPlayer& other = w.Member(2);
  other.Ultimate = AbilityId::Tempest;
  w.Avatar(1).UltimateCooldown = 300;
  w.Avatar(2).UltimateCooldown = 300;
  w.Member(3, false).Ultimate = AbilityId::Whiteout;  // no avatar: skipped

  EnemyState bruiser;  // price 5: 25 charge
  bruiser.Kind = EnemyKind::Bruiser;
  // Every member's ultimate is charged, whoever made the kill. Member 1 recovers 50% faster: 25
  // becomes 37.5 and 300 falls to 262.5, while member 2 loses the plain 25.
  sim::KillRewards::EnemyDied(w.World, bruiser);
  EXPECT_EQ(w.Avatar(1).UltimateCooldown, SimScalar::Decimal("262.5"));
  EXPECT_EQ(w.Avatar(2).UltimateCooldown, SimScalar(275));

  EnemyState small;  // price 0: 2 charge
  small.Kind = EnemyKind::SmallRunner;
  // A price of 0 still charges 2. With the bonus that is 3, taking 262.5 to 259.5, and member 2
  // goes from 275 to 273.
  sim::KillRewards::EnemyDied(w.World, small);
  EXPECT_EQ(w.Avatar(1).UltimateCooldown, SimScalar::Decimal("259.5"));
  EXPECT_EQ(w.Avatar(2).UltimateCooldown, SimScalar(273));
}

// Whatever LastHitBy holds, a run with members gets the id of one of them: an id that matches no
// member falls back to the first in the list.
TEST(RunRewards, KillerIsTheLastHittingMemberElseTheFirst) {
  RewardWorld w;
  EnemyState enemy;
  EXPECT_EQ(sim::KillRewards::Killer(*w.Run, enemy), 0);  // no members
  // Ids start at 2 so that an id cannot be mistaken for a list position, and so that id 1 belongs
  // to nobody.
  w.Member(2);
  w.Member(3);
  struct Case {
    const char* name;
    int lastHitBy;
    int killer;
  };
  for (const Case c :
       {Case{"the second member", 3, 3}, Case{"the first member", 2, 2}, Case{"nothing", 0, 2},
        Case{"an effigy or other id", 57, 2}, Case{"a player id no member has", 1, 2},
        Case{"a world hazard", SimEvent::WorldOwner, 2}}) {
    SCOPED_TRACE(c.name);
    enemy.LastHitBy = c.lastHitBy;
    EXPECT_EQ(sim::KillRewards::Killer(*w.Run, enemy), c.killer);
  }
}

}  // namespace
}  // namespace sim
