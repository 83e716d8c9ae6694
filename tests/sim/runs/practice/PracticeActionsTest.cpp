/*
 * Checks the actions players can take in a practice room: changing abilities, facets, items, skill
 * nodes and class, spawning and clearing enemies, and setting the floor or the cooldown switch.
 * Several of them come in pairs: a refusal query gives a reason, or nothing when the action is
 * allowed, and a separate call carries it out. The tests call each half directly on a small
 * practice world and then read the run member, the player, the practice state and the events.
 * Values that pack two things, such as an item and its tier, are built by hand to reach the edges
 * of their range.
 */
#include "sim/runs/practice/PracticeActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunActions.h"
#include "tests/sim/runs/practice/PracticeFixture.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::EventsOf;
using sim_testing::MakePractice;
using sim_testing::PracticeWorld;
using Refusal = std::optional<RefuseReason>;

// Walks the numeric kinds one by one rather than by name, so it also pins the numbers themselves.
// Inserting or reordering an ActionKind shifts them and fails here.
TEST(PracticeActions, PracticeOnlyKinds) {
  for (int k = 0; k <= 26; ++k) {
    SCOPED_TRACE(k);
    const bool expected = k == 9 || k == 10 || k == 11 || k == 12 || k == 13 || k == 16 ||
                          k == 19 || k == 20 || k == 24;
    EXPECT_EQ(PracticeActions::PracticeOnly(static_cast<ActionKind>(k)), expected);
  }
}

// The packed value is the facet times 4 plus the tier, so tiers run from 0 to 3; 51 * 4 + 1 means
// facet 51 at tier 1. With no facet the tier speaks for the ability itself: 1 learns it, 0 removes
// it, and 2 is a bad action.
TEST(PracticeActions, SetKitRefusals) {
  const auto flameFacets = FacetCatalog::For(AbilityId::FlameWall);
  ASSERT_GE(flameFacets.size(), 3u);
  const FacetId f1 = flameFacets[0]->Id, f2 = flameFacets[1]->Id, f3 = flameFacets[2]->Id;
  const FacetId boltFacet = FacetCatalog::For(AbilityId::Bolt)[0]->Id;
  const FacetId beamFacet = FacetCatalog::For(AbilityId::ArcBeam)[0]->Id;

  RunPlayer empty;
  RunPlayer full;
  // Three abilities fill the spellbook, so a fourth is refused. Flame Wall is first in it and its
  // facets sit at indexes 2 and 3, which leaves no room for a third one.
  full.Spellbook = {AbilityId::FlameWall, AbilityId::Meteor, AbilityId::FrostNova};
  full.Facets[2] = f1;
  full.FacetTiers[2] = 1;
  full.Facets[3] = f2;
  full.FacetTiers[3] = 2;

  struct Case {
    const char* Name;
    const RunPlayer* Member;
    PlayerAction Action;
    Refusal Expected;
  };
  // The two full-kit refusals have exceptions worth keeping: a facet already held may change its
  // tier although both places are taken, and a Bolt facet needs no spellbook entry, since the Bolt
  // cannot be learned or looked up there. A facet that belongs to another ability is a bad action
  // even when the named ability is held.
  const std::vector<Case> cases{
      {"a packed tier out of range", &empty, PlayerAction::SetKit(AbilityId::FlameWall, -1),
       RefuseReason::BadAction},
      {"tier 2 without facet", &empty, PlayerAction::SetKit(AbilityId::FlameWall, 2),
       RefuseReason::BadAction},
      {"learning the Bolt", &empty, PlayerAction::SetKit(AbilityId::Bolt, FacetId::None, 1),
       RefuseReason::BadAction},
      {"learning a new ability", &empty,
       PlayerAction::SetKit(AbilityId::FlameWall, FacetId::None, 1), std::nullopt},
      {"removing one not held", &empty,
       PlayerAction::SetKit(AbilityId::FlameWall, FacetId::None, 0), RefuseReason::NotLearned},
      {"a fourth ability", &full, PlayerAction::SetKit(AbilityId::ArcBeam, FacetId::None, 1),
       RefuseReason::SlotOccupied},
      {"an ability already held", &full, PlayerAction::SetKit(AbilityId::Meteor, FacetId::None, 1),
       RefuseReason::AlreadyLearned},
      {"removing a held one", &full, PlayerAction::SetKit(AbilityId::Meteor, FacetId::None, 0),
       std::nullopt},
      {"a facet of another ability", &full,
       PlayerAction::SetKit(AbilityId::FlameWall, beamFacet, 1), RefuseReason::BadAction},
      {"an undefined facet", &full, PlayerAction::SetKit(AbilityId::FlameWall, 51 * 4 + 1),
       RefuseReason::BadAction},
      {"a facet of an ability not held", &full,
       PlayerAction::SetKit(AbilityId::ArcBeam, beamFacet, 1), RefuseReason::NotLearned},
      {"a third facet", &full, PlayerAction::SetKit(AbilityId::FlameWall, f3, 1),
       RefuseReason::SlotOccupied},
      {"a held facet's new tier", &full, PlayerAction::SetKit(AbilityId::FlameWall, f1, 3),
       std::nullopt},
      {"removing a held facet", &full, PlayerAction::SetKit(AbilityId::FlameWall, f2, 0),
       std::nullopt},
      {"removing a facet not held", &full, PlayerAction::SetKit(AbilityId::FlameWall, f3, 0),
       RefuseReason::NotLearned},
      {"a Bolt facet with an empty spellbook", &empty,
       PlayerAction::SetKit(AbilityId::Bolt, boltFacet, 1), std::nullopt},
  };
  for (const Case& c : cases) {
    // Names the failing row, which matters because all rows share one assertion. The query only
    // reads the member, so rows can share empty and full without affecting each other.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PracticeActions::SetKitRefusal(*c.Member, c.Action), c.Expected);
  }
}

TEST(PracticeActions, SetItemEquipsAtTheTierAndTierZeroEmptiesTheSlot) {
  PracticeWorld p = MakePractice({At(0, 0)});
  const RelicId relic = RelicId::BloodVial;
  // The relic decides its own slot, so the test looks it up in the catalog and never passes a slot
  // to SetItem.
  const std::size_t slot = static_cast<std::size_t>(RelicCatalog::Get(relic).Slot);
  // An item uses the same packing as a facet, id times 4 plus tier. So 1 is no relic at tier 1,
  // and 117 is id 29 at tier 1; both are refused, as is a negative value.
  EXPECT_EQ(PracticeActions::SetItemRefusal(-1), Refusal(RefuseReason::BadAction));
  EXPECT_EQ(PracticeActions::SetItemRefusal(0 * 4 + 1), Refusal(RefuseReason::BadAction));  // None
  EXPECT_EQ(PracticeActions::SetItemRefusal(29 * 4 + 1), Refusal(RefuseReason::BadAction));
  EXPECT_EQ(PracticeActions::SetItemRefusal(static_cast<int>(relic) * 4 + 2), std::nullopt);

  PracticeActions::SetItem(p.World(), p.Member(1), p.Player(1), static_cast<int>(relic) * 4 + 2);
  EXPECT_EQ(p.Member(1).Equipped[slot], relic);
  EXPECT_EQ(p.Member(1).Tiers[slot], 2);
  // The same relic with tier 0 packed in takes it off again, clearing both the id and the tier of
  // its slot.
  PracticeActions::SetItem(p.World(), p.Member(1), p.Player(1), static_cast<int>(relic) * 4);
  EXPECT_EQ(p.Member(1).Equipped[slot], RelicId::None);
  EXPECT_EQ(p.Member(1).Tiers[slot], 0);
  const auto events = EventsOf(p.World(), SimEventType::ItemSet);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].Subject, 1);
  EXPECT_EQ(events[1].Other, 0);
  // The removal event still names the relic that was taken off, though the slot no longer holds
  // it.
  EXPECT_EQ(events[1].Amount, SimScalar(static_cast<int>(relic)));

  // The ward has to start at zero, or the check after equipping the Ward Stone would prove
  // nothing.
  ASSERT_EQ(p.Player(1).Ward, SimScalar::Zero);
  PracticeActions::SetItem(p.World(), p.Member(1), p.Player(1),
                           static_cast<int>(RelicId::WardStone) * 4 + 1);
  EXPECT_GT(p.Player(1).Ward, SimScalar::Zero);  // the Ward Stone comes with its ward filled
}

TEST(PracticeActions, UnlearnKeepsTheTreeConnected) {
  PracticeWorld p = MakePractice({At(0, 0)});
  const SkillTree& tree = *p.Run().Tree;
  RunPlayer& member = p.Member(1);
  const std::int32_t start = member.Learned[0];
  // A chain start - a - b where b does not touch the start.
  std::int32_t a = -1, b = -1;
  for (const std::int32_t first : tree.Links(start)) {
    if (tree.Get(first)->Kind == NodeKind::Keystone) continue;
    for (const std::int32_t second : tree.Links(first)) {
      // The links are taken from second and searched for start. If b touched the start, it would
      // stay connected after a was removed, and the WouldDisconnect check below would have no
      // ground.
      const auto startLinks = tree.Links(second);
      if (second == start || tree.Get(second)->Kind == NodeKind::Keystone ||
          tree.Get(second)->Kind == NodeKind::Start ||
          std::find(startLinks.begin(), startLinks.end(), start) != startLinks.end())
        continue;
      a = first;
      b = second;
      break;
    }
    // The break inside only leaves the inner loop. Without this one the outer loop would go on and
    // could replace the pair already found.
    if (b >= 0) break;
  }
  ASSERT_GE(b, 0);
  // Replaces whatever the member had learned, so the tree is exactly this chain. Points start at
  // 0, so the one given back for b shows up as 1.
  member.Learned = {start, a, b};
  member.Points = 0;
  const PlayerState& player = p.Player(1);
  // Captures by reference, so a call made after Unlearn sees the shortened list: b is first
  // allowed and then refused as not learned.
  const auto refusal = [&](std::int32_t node) {
    return PracticeActions::UnlearnRefusal(p.World(), p.Run(), member, player, node);
  };
  EXPECT_EQ(refusal(-12345), Refusal(RefuseReason::UnknownNode));
  EXPECT_EQ(refusal(start), Refusal(RefuseReason::StartNode));
  // Taking a out would cut b off from the start, while b is the end of the chain and may go. Nodes
  // must therefore be unlearned from the outside in.
  EXPECT_EQ(refusal(a), Refusal(RefuseReason::WouldDisconnect));
  ASSERT_EQ(refusal(b), std::nullopt);

  PracticeActions::Unlearn(p.World(), p.Run(), member, p.Player(1), b);
  EXPECT_EQ(member.Learned, (std::vector<std::int32_t>{start, a}));
  EXPECT_EQ(member.Points, 1);
  EXPECT_EQ(refusal(b), Refusal(RefuseReason::NotLearned));
  const auto events = EventsOf(p.World(), SimEventType::NodeUnlearned);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Other, b);
  EXPECT_EQ(events[0].Ability, tree.Get(b)->Ability);
}

TEST(PracticeActions, SpawnRefusals) {
  PracticeWorld p = MakePractice({At(0, 0)});
  struct Case {
    EnemyKind Kind;
    EnemyModifier Modifier;
    int Count;
    Refusal Expected;
  };
  // Group sizes 1, 3 and 5 are accepted, while 0, 2 and 4 are not. Dummies, Wardens, Anvils and
  // small runners cannot be ordered this way, and the cast builds a modifier number that the query
  // must turn down.
  const std::vector<Case> cases{
      {EnemyKind::Runner, EnemyModifier::None, 1, std::nullopt},
      {EnemyKind::Mender, EnemyModifier::Brood, 3, std::nullopt},
      {EnemyKind::Charger, EnemyModifier::Warded, 5, std::nullopt},
      {EnemyKind::Runner, EnemyModifier::None, 2, RefuseReason::BadAction},
      {EnemyKind::Runner, EnemyModifier::None, 4, RefuseReason::BadAction},
      {EnemyKind::Runner, EnemyModifier::None, 0, RefuseReason::BadAction},
      {EnemyKind::Dummy, EnemyModifier::None, 1, RefuseReason::BadAction},
      {EnemyKind::Warden, EnemyModifier::None, 1, RefuseReason::BadAction},
      {EnemyKind::Anvil, EnemyModifier::None, 1, RefuseReason::BadAction},
      {EnemyKind::SmallRunner, EnemyModifier::None, 1, RefuseReason::BadAction},
      {EnemyKind::Runner, static_cast<EnemyModifier>(5), 1, RefuseReason::BadAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind) * 100 + c.Count);
    EXPECT_EQ(PracticeActions::SpawnRefusal(p.World(),
                                            PlayerAction::PackSpawn(c.Kind, c.Modifier, c.Count)),
              c.Expected);
  }
}

TEST(PracticeActions, SpawnWarnsAwayFromPlayersAndQueuesThirtyTicksAhead) {
  PracticeWorld p = MakePractice({At(0, 0), At(0, 0)});
  const auto points = PracticeArena::EnemySpawns(p.Layout());
  // The players stand on the first two spawn points, so the rotation has to pass over these when
  // it places the group.
  p.Player(1).Position = points[0];
  p.Player(2).Position = points[1];
  p.World().Tick = 77;
  PracticeActions::Spawn(p.World(), p.Run(),
                         PlayerAction::PackSpawn(EnemyKind::Leaper, EnemyModifier::Swift, 5));
  const auto warnings = EventsOf(p.World(), SimEventType::SpawnWarning);
  ASSERT_EQ(warnings.size(), 5u);
  // Each warning has a queued spawn at the same index, with the same point and kind. A change that
  // reorders one list must reorder the other.
  ASSERT_EQ(p.Practice().Pending.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Vec2 at = warnings[i].Position;
    EXPECT_GE(Vec2::Distance(at, points[0]), Tuning::SpawnMinPlayerDistance);
    EXPECT_GE(Vec2::Distance(at, points[1]), Tuning::SpawnMinPlayerDistance);
    EXPECT_EQ(warnings[i].Subject, 0);
    EXPECT_EQ(warnings[i].Other, static_cast<int>(EnemyKind::Leaper));
    EXPECT_EQ(warnings[i].Amount, SimScalar(static_cast<int>(EnemyModifier::Swift)));
    EXPECT_EQ(p.Practice().Pending[i].Point, at);
    // Every enemy of the group appears 30 ticks after the order: 77 + 30 = 107.
    EXPECT_EQ(p.Practice().Pending[i].AppearTick, 107);
    EXPECT_EQ(p.Practice().Pending[i].Kind, EnemyKind::Leaper);
  }
  // Nothing has appeared yet, so queued spawns already count as alive, and the room's dummies do
  // not count.
  EXPECT_EQ(PracticeRules::Alive(p.World()), 5);
}

TEST(PracticeActions, NextPointWalksTheRotationAndFallsBackToTheFarthest) {
  PracticeWorld p = MakePractice({At(0, 0)});
  const auto points = PracticeArena::EnemySpawns(p.Layout());
  p.Player(1).Position = points[3];
  p.Practice().NextPoint = 3;
  // Point 3 is too close; point 4 is the next one far enough.
  const Vec2 first = PracticeActions::NextPoint(p.World(), p.Run(), p.Practice());
  // Whether point 4 is far enough depends on the arena and the tuning, so the expected index is
  // worked out from them instead of being written down as a number.
  const std::size_t expected =
      Vec2::Distance(points[4], points[3]) >= Tuning::SpawnMinPlayerDistance ? 4 : 5;
  EXPECT_EQ(first, points[expected]);
  // The stored index is the one after the point handed out, not after the one where the search
  // began, so skipped points are not tried again at once.
  EXPECT_EQ(p.Practice().NextPoint, static_cast<int>(expected) + 1);

  // Nobody alive: every point is far enough, the rotation just advances.
  p.Player(1).Health = SimScalar::Zero;
  p.Practice().NextPoint = 9;
  EXPECT_EQ(PracticeActions::NextPoint(p.World(), p.Run(), p.Practice()), points[9]);
  // Index 9 is the last of the ten points, so the rotation wraps to 0.
  EXPECT_EQ(p.Practice().NextPoint, 0);
}

TEST(PracticeActions, SpawnWardenRefusals) {
  PracticeWorld p = MakePractice({At(0, 0)});
  EXPECT_EQ(PracticeActions::SpawnWardenRefusal(p.World(), 0), Refusal(RefuseReason::BadAction));
  // The accepted range ends at 6, and 0 is refused as well as 7.
  EXPECT_EQ(PracticeActions::SpawnWardenRefusal(p.World(), 7), Refusal(RefuseReason::BadAction));
  EXPECT_EQ(PracticeActions::SpawnWardenRefusal(p.World(), 6), std::nullopt);
  // A default record is enough: a Warden already in the world blocks another, whatever its state.
  p.World().Warden = std::make_unique<WardenState>();
  EXPECT_EQ(PracticeActions::SpawnWardenRefusal(p.World(), 1), Refusal(RefuseReason::EnemyCap));
}

TEST(PracticeActions, SetFloorScalesLaterEnemies) {
  PracticeWorld p = MakePractice({At(0, 0)});
  PracticeActions::SetFloor(p.World(), p.Run(), 3);
  EXPECT_EQ(p.Practice().Floor, 3);
  EXPECT_EQ(p.Run().ScalingFloor(), 3);
  // The scale is FloorScale raised to the floor minus one, so floor 3 gives two factors and floor
  // 1 gives none.
  EXPECT_EQ(p.World().EnemyScale, Tuning::FloorScale * Tuning::FloorScale);
  PracticeActions::SetFloor(p.World(), p.Run(), 1);
  // Going back down must return exactly to One, so the scale is set afresh for the floor rather
  // than multiplied onto the current value.
  EXPECT_EQ(p.World().EnemyScale, SimScalar::One);
}

TEST(PracticeActions, ClearKeepsTheDummiesAndTheirMeters) {
  PracticeWorld p = MakePractice({At(0, 0)});
  SimWorld& world = p.World();
  std::vector<int> dummies;
  // Ids are collected before anything else is spawned, so this list holds just the enemies the
  // room starts with.
  for (const auto& e : world.Enemies) dummies.push_back(e->Id);
  const EnemyState& runner = world.SpawnEnemy(EnemyKind::Runner, At(3, 3), EnemyModifier::None);
  // Copied out because Clear removes the enemy that runner refers to, and the id is still needed
  // afterwards to check its event.
  const int runnerId = runner.Id;
  world.SpawnEnemy(EnemyKind::Bruiser, At(4, 4), EnemyModifier::None);
  world.FireShot(runnerId, At(3, 3), At(1, 0), SimScalar(5), 1);
  // A spawn still waiting must be dropped too, or it would appear in a room just cleared.
  p.Practice().Pending.push_back(
      PracticeSpawn{EnemyKind::Runner, EnemyModifier::None, At(1, 1), 99});
  // Leaves only the events of Clear itself to count.
  world.Events.clear();

  PracticeActions::Clear(world, p.Run(), p.Player(1));
  std::vector<int> left;
  for (const auto& e : world.Enemies) left.push_back(e->Id);
  EXPECT_EQ(left, dummies);
  EXPECT_EQ(p.Practice().Dummies.size(), 3u);
  EXPECT_TRUE(world.Hostiles.empty());
  EXPECT_TRUE(p.Practice().Pending.empty());
  const auto died = EventsOf(world, SimEventType::EnemyDied);
  // Runner and Bruiser each die with an event of their own. The queued spawn never appeared, so it
  // adds none.
  ASSERT_EQ(died.size(), 2u);
  EXPECT_EQ(died[0].Subject, runnerId);
  EXPECT_EQ(died[0].Position, At(3, 3));
  EXPECT_EQ(EventsOf(world, SimEventType::HostileEnded).size(), 1u);
  const auto cleared = EventsOf(world, SimEventType::EnemiesCleared);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(cleared[0].Subject, 1);
  // The summary comes last, after the events for the single enemies and the shot.
  EXPECT_EQ(world.Events.back().Type, SimEventType::EnemiesCleared);
}

TEST(PracticeActions, ToggleCooldownsRefillsOnlyWhenTurningOn) {
  PracticeWorld p = MakePractice({At(0, 0), At(3, 0)});
  SimWorld& world = p.World();
  world.Tick = 20;
  for (int id : {1, 2}) {
    PlayerState& player = p.Player(id);
    player.DashCharges = 0;
    player.DashRechargeTicks = 5;
    // One slot was ready before tick 20 and three are ready far later. Turning the switch on pulls
    // the late ones down to the current tick and leaves 7 alone, since a refill may only bring a
    // slot forward.
    player.CooldownReadyTick = {7, 99, 99, 99};
  }
  PracticeActions::ToggleCooldowns(world, p.Member(1), p.Player(1));
  EXPECT_TRUE(PracticeRules::NoCooldowns(world));
  // Player 1 flips the switch, but both are refilled: it belongs to the room and not to the one
  // who used it.
  for (int id : {1, 2}) {
    SCOPED_TRACE(id);
    const PlayerState& player = p.Player(id);
    EXPECT_EQ(player.DashCharges, Builds::MaxDashCharges(Builds::SheetFor(world, id)));
    EXPECT_EQ(player.DashRechargeTicks, 0);
    EXPECT_EQ(player.CooldownReadyTick, (std::array<int, 4>{7, 20, 20, 20}));
  }
  // Spends a charge and a slot again before player 2 turns the switch off, so a refill at that
  // point would be noticed.
  p.Player(2).DashCharges = 0;
  p.Player(2).CooldownReadyTick[1] = 99;
  PracticeActions::ToggleCooldowns(world, p.Member(2), p.Player(2));
  EXPECT_FALSE(PracticeRules::NoCooldowns(world));
  EXPECT_EQ(p.Player(2).DashCharges, 0);
  EXPECT_EQ(p.Player(2).CooldownReadyTick[1], 99);
  const auto events = EventsOf(world, SimEventType::CooldownsToggled);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Other, 1);
  EXPECT_EQ(events[1].Other, 0);
  EXPECT_EQ(events[1].Subject, 2);
}

TEST(PracticeActions, SwapClassResetsTheCharacter) {
  PracticeWorld p = MakePractice({At(0, 0)});
  RunPlayer& member = p.Member(1);
  PlayerState& player = p.Player(1);
  const auto boltFacet = FacetCatalog::For(AbilityId::Bolt)[0]->Id;
  const auto wallFacet = FacetCatalog::For(AbilityId::FlameWall)[0]->Id;
  // Gives the character something of every sort the swap should touch: a spellbook, facets, a cast
  // count, filled slots and running cooldowns.
  member.Spellbook = {AbilityId::FlameWall};
  member.Facets[0] = boltFacet;
  member.FacetTiers[0] = 2;
  member.Facets[2] = wallFacet;
  member.FacetTiers[2] = 1;
  member.FireballsCast = 4;
  member.Points = 0;
  player.Slots = {AbilityId::Fireball, AbilityId::FlameWall, AbilityId::None, AbilityId::None};
  player.CooldownReadyTick = {50, 50, 50, 50};

  PracticeActions::SwapClass(p.World(), p.Run(), member, player, ClassId::Cryomancer);
  const ClassDef& cryo = ClassCatalog::Get(ClassId::Cryomancer);
  EXPECT_EQ(member.Class, ClassId::Cryomancer);
  EXPECT_EQ(member.Ultimate, cryo.Ultimate);
  EXPECT_EQ(member.Learned,
            (std::vector<std::int32_t>{p.Run().Tree->StartFor(ClassId::Cryomancer)}));
  EXPECT_TRUE(member.Spellbook.empty());
  // The Bolt's facet survives the swap with its tier, while the Flame Wall facet goes along with
  // the spellbook entry it belonged to.
  EXPECT_EQ(member.Facets[0], boltFacet);
  EXPECT_EQ(member.FacetTiers[0], 2);
  EXPECT_EQ(member.Facets[2], FacetId::None);
  EXPECT_EQ(member.FacetTiers[2], 0);
  EXPECT_EQ(member.FireballsCast, 0);
  EXPECT_EQ(member.Points, 1);
  EXPECT_EQ(player.Slots, (std::array<AbilityId, 4>{cryo.Basic, AbilityId::None, AbilityId::None,
                                                    AbilityId::None}));
  EXPECT_EQ(player.CooldownReadyTick, (std::array<int, 4>{0, 0, 0, 0}));
  // One event for each of the four slots, including those that end up empty.
  EXPECT_EQ(EventsOf(p.World(), SimEventType::AbilityEquipped).size(), 4u);
  const auto swapped = EventsOf(p.World(), SimEventType::ClassSwapped);
  ASSERT_EQ(swapped.size(), 1u);
  EXPECT_EQ(swapped[0].Other, static_cast<int>(ClassId::Pyromancer));
  EXPECT_EQ(swapped[0].Amount, SimScalar(static_cast<int>(ClassId::Cryomancer)));
  // ClassSwapped closes the sequence, so whoever reads it finds the slot events already reported.
  EXPECT_EQ(p.World().Events.back().Type, SimEventType::ClassSwapped);
}

}  // namespace
}  // namespace sim
