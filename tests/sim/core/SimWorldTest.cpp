/*
 * Exercises the simulation world as a whole: its room and path field, the shared id counter, the
 * lists of players, enemies, effects, hostiles and hazards, and the events it emits. Most changes
 * go through a world method that alters a list and then calls Emit, which appends to Events, adds
 * a RoomOutcome for some kinds and tells the attached observer. The tests therefore check both the
 * changed state and the trail it leaves. Refused calls must leave ids, lists and room as they
 * were. Many comparisons are on pointers, because the world has to keep the very objects it was
 * given.
 */
#include "sim/core/SimWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/ISimPresentationObserver.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

// Stores what the world reports so a test can compare it later. Heard, RetiredPlayers and
// RetiredEffigies grow together, so equal indexes belong to one event; the retired entry is null
// when nothing left the world. The two switches make either callback fail on demand.
struct RecordingObserver final : ISimPresentationObserver {
  std::vector<SimEvent> Heard;
  std::vector<std::shared_ptr<const PlayerState>> RetiredPlayers;
  std::vector<std::shared_ptr<const EffigyState>> RetiredEffigies;
  const SimWorld* SeenWorld = nullptr;
  int Faults = 0;
  bool ThrowOnEvent = false;
  bool ThrowOnFault = false;

  void OnEvent(const SimWorld& world, const SimEvent& event,
               const std::shared_ptr<const PlayerState>& retiredPlayer,
               const std::shared_ptr<const EffigyState>& retiredEffigy) override {
    SeenWorld = &world;
    Heard.push_back(event);
    RetiredPlayers.push_back(retiredPlayer);
    RetiredEffigies.push_back(retiredEffigy);
    // Thrown after recording, so a failing call still counts as heard.
    if (ThrowOnEvent) throw std::runtime_error("view broke");
  }
  void OnFault() override {
    ++Faults;
    if (ThrowOnFault) throw 7;  // not even a std::exception
  }
};

// Leaves the remaining fields at their defaults, so an event built here compares equal to a
// recorded one built with the same arguments.
SimEvent EventOf(SimEventType type, int subject = 0) {
  return SimEvent{.Type = type, .Subject = subject, .Position = Vec2::Zero};
}

std::shared_ptr<HazardState> Hazard(int id, SimScalar radius) {
  auto hazard = std::make_shared<HazardState>();
  hazard->Id = id;
  hazard->Radius = radius;
  return hazard;
}

// Besides empty lists, this fixes the scratch buffer sizes and the values that mean nothing yet: a
// null room becomes the shared empty shape, and the path field exists but is marked as never
// built.
TEST(SimWorld, FreshWorldStartsEmptyAtTickZero) {
  SimWorld world(nullptr, 5);
  EXPECT_EQ(world.Tick, 0);
  EXPECT_EQ(world.NextIdPeek(), 1);
  EXPECT_EQ(world.EnemyScale.Raw, SimScalar::One.Raw);
  EXPECT_EQ(world.Room().get(), RoomShape::Empty().get());
  EXPECT_EQ(world.Time().Raw, 0);
  // The constructor's second argument seeds the world's generator just as a SimRandom of that seed
  // would be.
  EXPECT_EQ(world.RandomState(), SimRandom(5).State());
  EXPECT_EQ(world.BodyScratch.size(), 4u);
  EXPECT_EQ(world.StepBodyScratch.size(), 4u);
  EXPECT_EQ(world.Query.MoveBodies.size(), 8u);
  EXPECT_EQ(world.Query.MoveObstacles.size(), 4u);
  EXPECT_TRUE(world.Query.MeteorBlockers.empty());
  EXPECT_EQ(world.Query.Reacted[15], ReactedState::None);
  EXPECT_EQ(world.Warden, nullptr);
  EXPECT_EQ(world.Run, nullptr);
  EXPECT_EQ(world.Director(), nullptr);
  EXPECT_EQ(world.Flow().BuiltTick, FlowField::NeverBuilt);
  EXPECT_FALSE(world.DoorsSealed());
  EXPECT_EQ(world.PresentationObserver(), nullptr);
  EXPECT_TRUE(world.Players.empty());
  EXPECT_TRUE(world.Enemies.empty());
  EXPECT_TRUE(world.Events.empty());
  EXPECT_TRUE(world.EndedEffects().empty());
  EXPECT_EQ(world.NextLavaTick, 0);
  EXPECT_EQ(world.NextStrikeTick, 0);
  EXPECT_EQ(world.NextBarrelRefillTick, 0);
}

TEST(SimWorld, KeepsTheVeryRoomItWasGiven) {
  auto room =
      std::make_shared<const RoomShape>(std::vector<Box>{}, std::nullopt, std::vector<Box>{}, -1);
  SimWorld world(room, 1);
  EXPECT_EQ(world.Room().get(), room.get());

  // Built from the same arguments as the first room, so comparing contents could not tell the two
  // apart; only the pointer check can.
  auto other =
      std::make_shared<const RoomShape>(std::vector<Box>{}, std::nullopt, std::vector<Box>{}, -1);
  world.OpenSeals(other);
  EXPECT_EQ(world.Room().get(), other.get());
  // A null room stands for the empty shape, here as in the constructor, so Room() does not become
  // null.
  world.SwapRoom(nullptr);
  EXPECT_EQ(world.Room().get(), RoomShape::Empty().get());
}

// Two long walls closing the room below and above, one unit thick and with open sides. For half =
// 6 they span y from -7 to -6 and from 6 to 7, with x from -7 to 7.
std::shared_ptr<const RoomShape> WalledRoom(int half) {
  const std::vector<Box> walls{Box(At(-half - 1, -half - 1), At(half + 1, -half)),
                               Box(At(-half - 1, half), At(half + 1, half + 1))};
  return std::make_shared<const RoomShape>(walls, std::nullopt, std::vector<Box>{}, -1);
}

TEST(SimWorld, SwapRoomBuildsAFlowForTheNewRoom) {
  SimWorld world(nullptr, 1);
  EXPECT_EQ(world.Flow().CellCount(), 0);
  const auto room = WalledRoom(6);
  world.SwapRoom(room);
  EXPECT_EQ(world.Room().get(), room.get());
  // A field built directly from the same room serves as the reference for the size the world
  // should have chosen.
  EXPECT_EQ(world.Flow().Columns(), FlowField(*room).Columns());
  EXPECT_GT(world.Flow().CellCount(), 0);

  // Opening the seals keeps the very same field.
  const FlowField* flow = &world.Flow();
  // Swapping rooms replaces the path field, while opening seals changes the shape alone. The new
  // shape is a different object with the same walls, so the unchanged address shows that no
  // rebuild took place.
  world.OpenSeals(WalledRoom(6));
  EXPECT_EQ(&world.Flow(), flow);
}

TEST(SimWorld, RestoreRoomTakesTheGivenFlowOrNothing) {
  SimWorld world(nullptr, 1);
  const auto room = WalledRoom(4);
  auto flow = std::make_unique<FlowField>(*room);
  // Taken before the move below, since the unique_ptr is empty afterwards.
  const FlowField* given = flow.get();
  world.RestoreRoom(room, std::move(flow));
  EXPECT_EQ(world.Room().get(), room.get());
  EXPECT_EQ(&world.Flow(), given);

  // The flow has to be checked before the room is assigned. Otherwise the failed call would leave
  // the new room paired with the old room's field.
  EXPECT_THAT([&] { world.RestoreRoom(WalledRoom(8), nullptr); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "flow"));
  EXPECT_EQ(world.Room().get(), room.get());
  EXPECT_EQ(&world.Flow(), given);
}

// The cache is keyed by the effigy's id. A room change has to drop it, because a field built for
// the old room has the wrong cells.
TEST(SimWorld, EffigyFlowIsCachedUntilTheRoomChanges) {
  SimWorld world(nullptr, 1);
  auto effigy = std::make_shared<EffigyState>();
  effigy->Id = 9;
  effigy->Position = At(1, 1);
  FlowField& first = world.EffigyFlow(*effigy);
  EXPECT_EQ(&world.EffigyFlow(*effigy), &first);
  EXPECT_EQ(first.CellCount(), 0);  // the empty room has no cells

  world.SwapRoom(WalledRoom(6));
  // Fetched again after the swap; the reference taken earlier belongs to the field of the old room
  // and is not used any more.
  FlowField& fresh = world.EffigyFlow(*effigy);
  EXPECT_EQ(fresh.CellCount(), world.Flow().CellCount());
  EXPECT_GT(fresh.CellCount(), 0);

  world.ForgetEffigyFlow(9);
  world.ForgetEffigyFlow(10);  // nothing cached: nothing happens
  // Forgetting an effigy drops its cached field without barring a new one, so asking again builds
  // it for the current room.
  EXPECT_EQ(world.EffigyFlow(*effigy).CellCount(), world.Flow().CellCount());
}

// The path field is seeded from the players. Once the first of two has left it must be rebuilt at
// once, stamped with tick 17 and holding one seed, or enemies would go on heading for the spot of
// someone who is gone.
TEST(SimWorld, RemovePlayerRebuildsTheFlowAtTheTick) {
  SimWorld world(WalledRoom(6), 1);
  world.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  world.AddPlayer(At(2, 2), AbilityId::None, AbilityId::None);
  world.Tick = 17;
  ASSERT_TRUE(world.RemovePlayer(1));
  EXPECT_EQ(world.Flow().BuiltTick, 17);
  EXPECT_EQ(world.Flow().SeedCount(), 1);
}

TEST(SimWorld, DirectorIsRestoredFromACaptureAndStopped) {
  SimWorld world(nullptr, 1);
  SimRandom roster(3);
  const std::vector<Vec2> points{At(2, 2), At(-2, 2)};
  // This director exists just to supply a capture. The world builds its own from the state, and
  // capturing that one again has to give an equal state.
  const WaveDirector planned(2, points, roster, 1, RoomSpec(), false, 40);
  const WaveDirectorState state = planned.Capture();
  world.RestoreDirector(&state);
  ASSERT_NE(world.Director(), nullptr);
  EXPECT_EQ(world.Director()->Capture(), state);
  world.StopRoom();
  EXPECT_EQ(world.Director(), nullptr);
  world.RestoreDirector(&state);
  // A null state means that no director was running, so restoring it clears the one put in place a
  // line earlier.
  world.RestoreDirector(nullptr);
  EXPECT_EQ(world.Director(), nullptr);
}

TEST(SimWorld, TimeIsTheTickTimesTheTickLength) {
  SimWorld world(nullptr, 1);
  world.Tick = 1;
  EXPECT_EQ(world.Time().Raw, Tuning::TickSeconds.Raw);
  world.Tick = 7;
  // Time multiplies the rounded tick length and does not divide afresh. One tick is raw
  // 0x08888890, close to 1/30, and seven of them make 0x3BBBBBF0, whereas 7/30 truncated in one go
  // would be 0x3BBBBBBB.
  EXPECT_EQ(world.Time().Raw, 0x3BBBBBF0);
}

// Enemies, shots, effects and players draw from one sequence, so an id names a single object
// across the lists. NextId hands out a number and advances; NextIdPeek just looks.
TEST(SimWorld, OneCounterServesEveryKind) {
  SimWorld world(nullptr, 1);
  EXPECT_EQ(world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::None).Id, 1);
  EXPECT_EQ(world.FireShot(1, At(0, 0), At(1, 0), SimScalar(3), 0).Id, 2);
  EXPECT_EQ(world.AddEffect(std::make_shared<EffectState>()).Id, 3);
  EXPECT_EQ(world.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None).Id, 4);
  EXPECT_EQ(world.NextId(), 5);
  EXPECT_EQ(world.NextIdPeek(), 6);
}

// Ids 1 to 4 are kept for player seats, so a counter below 5 is raised to 5. One already at or
// beyond 5 stays, since lowering it would hand out used ids again.
TEST(SimWorld, ReservePlayerIdsRaisesTheCounterToFive) {
  struct Case {
    int Before;
    int After;
  };
  for (const Case c : {Case{1, 5}, Case{4, 5}, Case{5, 5}, Case{9, 9}}) {
    SCOPED_TRACE(c.Before);
    SimWorld world(nullptr, 1);
    world.RestoreNextId(c.Before);
    world.ReservePlayerIds();
    EXPECT_EQ(world.NextIdPeek(), c.After);
  }
}

TEST(SimWorld, RestoreNextIdRefusesValuesBelowOne) {
  SimWorld world(nullptr, 1);
  world.RestoreNextId(12);
  for (const int bad : {0, -3}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT([&] { world.RestoreNextId(bad); },
                ThrowsSim<ArgumentOutOfRangeException>(
                    "ids start at 1, so the next id to hand out is never below 1", "nextId"));
    EXPECT_EQ(world.NextIdPeek(), 12);
  }
  // The matcher above is given the message and the parameter name, so the text of the refused
  // value is read through a catch of its own.
  try {
    world.RestoreNextId(-3);
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ActualValue(), "-3");
  }
  world.RestoreNextId(1);
  EXPECT_EQ(world.NextId(), 1);
}

TEST(SimWorld, AddPlayerTakesTheNextIdAndAimsAhead) {
  SimWorld world(nullptr, 1);
  world.RestoreNextId(3);
  PlayerState& player = world.AddPlayer(At(2, -4), AbilityId::Fireball, AbilityId::IceLance);
  EXPECT_EQ(player.Id, 3);
  EXPECT_EQ(player.Position, At(2, -4));
  // A new player aims one unit ahead along positive y: from (2, -4) to (2, -3).
  EXPECT_EQ(player.AimPoint, At(2, -3));
  EXPECT_EQ(player.Slots[0], AbilityId::Fireball);
  EXPECT_EQ(player.Slots[1], AbilityId::IceLance);
  EXPECT_EQ(player.Slots[2], AbilityId::None);
  EXPECT_EQ(player.Health.Raw, Tuning::PlayerHealth.Raw);
  EXPECT_EQ(world.NextIdPeek(), 4);
  EXPECT_TRUE(world.Events.empty());

  // A returning seat keeps its id and leaves the counter alone.
  world.AddPlayer(2, At(0, 0), AbilityId::None, AbilityId::None);
  EXPECT_EQ(world.NextIdPeek(), 4);
  ASSERT_EQ(world.Players.size(), 2u);
  // Players stay in joining order, not id order: id 3 came first and id 2 follows it.
  EXPECT_EQ(world.Players[1]->Id, 2);
}

TEST(SimWorld, RemovePlayerOfAnAbsentIdChangesNothing) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = simulation->World();
  EXPECT_FALSE(world.RemovePlayer(9));
  EXPECT_EQ(world.Players.size(), 1u);
  EXPECT_TRUE(world.Events.empty());
}

// A seat's burn pool sits at index id - 1 in each enemy, so removing player 2 must empty index 1.
// If it kept its content, a later player in that seat would inherit burns they did not cause.
TEST(SimWorld, RemovePlayerAnnouncesTheAvatarAndEmptiesItsBurnPools) {
  auto simulation = WorldBuilder()
                        .Player(At(0, 0))
                        .Player(At(3, 4))
                        .Player(At(5, 5))
                        .Enemy(EnemyKind::Runner, At(9, 9))
                        .Build();
  SimWorld& world = simulation->World();
  EnemyState& enemy = *world.Enemies[0];
  for (std::size_t seat = 0; seat < 4; ++seat) {
    enemy.BurnStored[seat] = SimScalar(5);
    enemy.BurnTicksLeft[seat] = 6;
    enemy.BurnSources[seat] = AbilityId::Fireball;
  }
  RecordingObserver observer;
  world.SetPresentationObserver(&observer);

  ASSERT_TRUE(world.RemovePlayer(2));

  ASSERT_EQ(world.Players.size(), 2u);
  EXPECT_EQ(world.Players[0]->Id, 1);
  EXPECT_EQ(world.Players[1]->Id, 3);
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0],
            (SimEvent{.Type = SimEventType::PlayerLeft, .Subject = 2, .Position = At(3, 4)}));
  ASSERT_EQ(observer.RetiredPlayers.size(), 1u);
  // The observer is handed the avatar itself along with the event, because by now a lookup by id
  // no longer finds it. The shared pointer keeps it readable after it has left Players.
  ASSERT_NE(observer.RetiredPlayers[0], nullptr);
  EXPECT_EQ(observer.RetiredPlayers[0]->Id, 2);
  EXPECT_EQ(observer.RetiredEffigies[0], nullptr);

  EXPECT_EQ(enemy.BurnStored[1].Raw, 0);
  EXPECT_EQ(enemy.BurnTicksLeft[1], 0);
  EXPECT_EQ(enemy.BurnSources[1], AbilityId::None);
  // Index 3 has no player in this world and must be left alone as well: the removal clears one
  // seat, not the seats without an avatar.
  for (const std::size_t other : {0u, 2u, 3u}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(enemy.BurnStored[other], SimScalar(5));
    EXPECT_EQ(enemy.BurnTicksLeft[other], 6);
  }
  world.SetPresentationObserver(nullptr);  // the observer goes before the world
}

// Id 7 would map to index 6, beyond the four burn pools, so the removal has to skip the pools for
// such ids. The player is still removed.
TEST(SimWorld, RemovePlayerOutsideTheSeatsLeavesBurnPoolsAlone) {
  SimWorld world(nullptr, 1);
  world.AddPlayer(7, At(1, 1), AbilityId::None, AbilityId::None);
  EnemyState& enemy = world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::None);
  enemy.BurnTicksLeft = {1, 2, 3, 4};
  EXPECT_TRUE(world.RemovePlayer(7));
  EXPECT_EQ(enemy.BurnTicksLeft, (std::array<int, 4>{1, 2, 3, 4}));
}

TEST(SimWorld, SpawnEnemyScalesTheCatalogEntry) {
  SimWorld world(nullptr, 1);
  world.EnemyScale = SimScalar::Decimal("1.5");
  EnemyState& enemy = world.SpawnEnemy(EnemyKind::Runner, At(4, 2), EnemyModifier::None);
  const EnemyDef& def = EnemyCatalog::Get(EnemyKind::Runner);
  EXPECT_EQ(enemy.Kind, EnemyKind::Runner);
  EXPECT_EQ(enemy.Position, At(4, 2));
  // The catalog runner has 40 health and 8 damage, so a scale of 1.5 gives 60 and 12. Speed and
  // radius keep their catalog values.
  EXPECT_EQ(enemy.Health, SimScalar(60));
  EXPECT_EQ(enemy.MaxHealth, SimScalar(60));
  EXPECT_EQ(enemy.AttackDamage, SimScalar(12));
  EXPECT_EQ(enemy.Speed.Raw, def.Speed.Raw);
  EXPECT_EQ(enemy.Radius.Raw, def.Radius.Raw);
  EXPECT_EQ(enemy.AttackIntervalTicks, 30);
  EXPECT_EQ(enemy.WindUpTicks, 18);
  EXPECT_EQ(enemy.Attack, AttackKind::Lunge);
  EXPECT_EQ(enemy.TriggerGap, SimScalar(2));
  EXPECT_EQ(enemy.Price, 2);
  EXPECT_EQ(enemy.Ward.Raw, 0);
  EXPECT_EQ(enemy.ElementalAffinity, Element::None);

  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(
      world.Events[0],
      (SimEvent{.Type = SimEventType::EnemySpawned, .Subject = enemy.Id, .Position = At(4, 2)}));
  EXPECT_EQ(world.Events[0].Element, Element::None);
  EXPECT_EQ(world.Events[0].OtherElement, Element::None);
}

TEST(SimWorld, SpawnEnemyAppliesItsModifier) {
  SimWorld world(nullptr, 1);
  world.EnemyScale = SimScalar::Decimal("1.5");

  EnemyState& warded = world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::Warded);
  // The fraction is 0.3 rounded to a float, raw 1288490240. Times 60 that is 18 whole units plus
  // 3072 raw, which is the 0xC00 at the end.
  EXPECT_EQ(warded.Ward.Raw, 0x1200000C00);  // 60 x 0.3 at the ward fraction's raw
  EXPECT_EQ(warded.MaxWard.Raw, 0x1200000C00);
  EXPECT_EQ(warded.Modifier, EnemyModifier::Warded);

  // Swift takes the table's last tier: 4.5 x 1.5.
  EnemyState& swift = world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::Swift);
  // 6.75 x 2^32. EnemyScale is 1.5 here too but does not touch speed, so the factor comes from the
  // modifier alone.
  EXPECT_EQ(swift.Speed.Raw, 0x6C0000000);
  EXPECT_EQ(swift.Ward.Raw, 0);

  // Bosses keep their catalog speed.
  EnemyState& boss = world.SpawnEnemy(EnemyKind::ForgeBoss, At(0, 0), EnemyModifier::Swift);
  EXPECT_EQ(boss.Speed.Raw, EnemyCatalog::Get(EnemyKind::ForgeBoss).Speed.Raw);
}

// The catalog lookup has to fail before an id is taken or a list grows. Otherwise a refused spawn
// would leave a gap in the ids, and a replay that skipped the call would number its objects
// differently.
TEST(SimWorld, SpawnEnemyOfAnUnknownKindChangesNothing) {
  SimWorld world(nullptr, 1);
  EXPECT_THROW(world.SpawnEnemy(static_cast<EnemyKind>(4), At(0, 0), EnemyModifier::None),
               ArgumentException);
  EXPECT_EQ(world.NextIdPeek(), 1);
  EXPECT_TRUE(world.Enemies.empty());
  EXPECT_TRUE(world.Events.empty());
}

TEST(SimWorld, FireShotAimsAUnitShotAndAnnouncesIt) {
  SimWorld world(nullptr, 1);
  HostileState& shot = world.FireShot(7, At(1, 2), At(0, -3), SimScalar(9), 4);
  EXPECT_EQ(shot.OwnerId, 7);
  EXPECT_EQ(shot.Position, At(1, 2));
  // The given direction has length 3 and is stored with length 1, so distance per tick depends on
  // Speed alone.
  EXPECT_EQ(shot.Direction, At(0, -1));
  EXPECT_EQ(shot.Speed.Raw, Tuning::ShotSpeed.Raw);
  EXPECT_EQ(shot.Radius.Raw, Tuning::ShotRadius.Raw);
  EXPECT_EQ(shot.Range.Raw, Tuning::ShotRange.Raw);
  EXPECT_EQ(shot.Damage, SimScalar(9));
  EXPECT_EQ(shot.TargetId, 4);
  EXPECT_FALSE(shot.Shard);
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0], (SimEvent{.Type = SimEventType::HostileSpawned,
                                       .Subject = shot.Id,
                                       .Other = 7,
                                       .Position = At(1, 2)}));

  HostileState& shard = world.FireShard(8, At(0, 0), At(2, 0), SimScalar(1));
  EXPECT_TRUE(shard.Shard);
  // A shard has no target id and flies its own range; otherwise it joins the same Hostiles list as
  // a shot.
  EXPECT_EQ(shard.TargetId, 0);
  EXPECT_EQ(shard.Range.Raw, Tuning::ShardRange.Raw);
  ASSERT_EQ(world.Hostiles.size(), 2u);
  EXPECT_EQ(world.Hostiles[1]->Id, shard.Id);
}

TEST(SimWorld, AddEffectNumbersItAndAnnouncesItsKind) {
  SimWorld world(nullptr, 1);
  world.RestoreNextId(40);
  auto effect = std::make_shared<EffectState>();
  effect->OwnerId = 2;
  effect->Position = At(3, 1);
  effect->Element = Element::Storm;
  effect->Reacted = ReactedState::Plasma;
  effect->Source = AbilityId::ArcLightning;
  EffectState& added = world.AddEffect(effect);
  // The world keeps the caller's object and writes the id into it, so the reference returned is
  // the same effect and not a copy.
  EXPECT_EQ(&added, effect.get());
  EXPECT_EQ(added.Id, 40);
  ASSERT_EQ(world.Effects.size(), 1u);

  SimEvent expected{
      .Type = SimEventType::EffectSpawned, .Subject = 40, .Other = 2, .Position = At(3, 1)};
  expected.Element = Element::Storm;
  expected.Reaction = ReactedState::Plasma;
  expected.Ability = AbilityId::ArcLightning;
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0], expected);
  EXPECT_EQ(world.Events[0].OtherElement, Element::None);

  EXPECT_THAT([&] { world.AddEffect(nullptr); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "effect"));
  // The null check comes before an id is taken: 40 went to the real effect and 41 is still free.
  EXPECT_EQ(world.NextIdPeek(), 41);
}

// Pushed straight into Enemies by the tests below, bypassing SpawnEnemy, so that they can choose
// ids and order freely.
std::shared_ptr<EnemyState> EnemyWithId(int id) {
  auto enemy = std::make_shared<EnemyState>();
  enemy->Id = id;
  return enemy;
}

TEST(SimWorld, FindEnemySearchesTheIdOrderedList) {
  SimWorld world(nullptr, 1);
  for (const int id : {2, 4, 6, 8, 10, 12, 14}) world.Enemies.push_back(EnemyWithId(id));
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(world.FindEnemy(world.Enemies[i]->Id), world.Enemies[i].get());
  }
  // Covers ids below the first, in a gap between two entries and past the last, the ways a search
  // by halves can run out.
  for (const int absent : {0, 1, 7, 15, -2}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(world.FindEnemy(absent), nullptr);
  }
}

// A search by halves may land on any of the four fives. Stepping back to index 1 makes the answer
// the one a front-to-back scan would give, whatever the length of the list.
TEST(SimWorld, FindEnemyWalksBackToTheFirstOfEqualIds) {
  SimWorld world(nullptr, 1);
  for (const int id : {1, 5, 5, 5, 5, 9}) world.Enemies.push_back(EnemyWithId(id));
  EXPECT_EQ(world.FindEnemy(5), world.Enemies[1].get());
}

TEST(SimWorld, FindEnemyFallsBackToAScanOfAnUnorderedList) {
  SimWorld world(nullptr, 1);
  // The middle entry is 7, so a search for 9 goes right while 9 sits at the very front. An absent
  // id such as 4 yields null after the scan as well.
  for (const int id : {9, 3, 7, 1, 5}) world.Enemies.push_back(EnemyWithId(id));
  // The search for 9 halves the list away from it; only the scan finds it.
  EXPECT_EQ(world.FindEnemy(9), world.Enemies[0].get());
  EXPECT_EQ(world.FindEnemy(3), world.Enemies[1].get());
  EXPECT_EQ(world.FindEnemy(4), nullptr);
}

TEST(SimWorld, FindEffectAndFindHostileSearchTheirOwnLists) {
  SimWorld world(nullptr, 1);
  world.AddEffect(std::make_shared<EffectState>());
  HostileState& shot = world.FireShot(0, At(0, 0), At(1, 0), SimScalar(1), 0);
  // The ids are now effect 1, shot 2 and effect 3. The effect list has a gap where the shot took
  // its number, and neither lookup may answer for an id of the other list.
  world.AddEffect(std::make_shared<EffectState>());
  EXPECT_EQ(world.FindEffect(1), world.Effects[0].get());
  EXPECT_EQ(world.FindEffect(3), world.Effects[1].get());
  EXPECT_EQ(world.FindEffect(2), nullptr);
  EXPECT_EQ(world.FindHostile(2), &shot);
  EXPECT_EQ(world.FindHostile(1), nullptr);
}

// Hazards, effigies and players need not be in id order, so these lookups go from the front. With
// two hazards of id 2, the one at index 1 is returned.
TEST(SimWorld, LinearLookUpsReturnTheFirstMatch) {
  SimWorld world(nullptr, 1);
  world.Hazards.push_back(Hazard(6, SimScalar(1)));
  world.Hazards.push_back(Hazard(2, SimScalar(2)));
  world.Hazards.push_back(Hazard(2, SimScalar(3)));
  EXPECT_EQ(world.FindHazard(2), world.Hazards[1].get());
  EXPECT_EQ(world.FindHazard(6), world.Hazards[0].get());
  EXPECT_EQ(world.FindHazard(3), nullptr);

  auto effigy = std::make_shared<EffigyState>();
  effigy->Id = 11;
  world.Effigies.push_back(effigy);
  EXPECT_EQ(world.FindEffigy(11), effigy.get());
  EXPECT_EQ(world.FindEffigy(12), nullptr);

  world.AddPlayer(4, At(0, 0), AbilityId::None, AbilityId::None);
  world.AddPlayer(1, At(0, 0), AbilityId::None, AbilityId::None);
  EXPECT_EQ(world.FindPlayer(1), world.Players[1].get());
  EXPECT_EQ(world.FindPlayer(2), nullptr);
}

// Each event enters Events, but a spawn leaves no outcome, so three emits give two outcomes. An
// outcome is stamped with the tick at which it was emitted and holds a copy of the event.
TEST(SimWorld, EmitRecordsOutcomesOnlyForOutcomeKinds) {
  SimWorld world(nullptr, 1);
  world.Tick = 12;
  world.Emit(EventOf(SimEventType::EnemySpawned, 1));
  world.Emit(EventOf(SimEventType::EnemyDied, 1));
  world.Emit(EventOf(SimEventType::DoorsOpened));
  ASSERT_EQ(world.Events.size(), 3u);
  ASSERT_EQ(world.RoomOutcomes.size(), 2u);
  const RoomOutcome& died = world.RoomOutcomes[0];
  EXPECT_EQ(died.Tick, 12);
  EXPECT_EQ(died.Event, EventOf(SimEventType::EnemyDied, 1));
  EXPECT_EQ(died.Radius.Raw, 0);
  EXPECT_EQ(died.RetiredEffigy, nullptr);
  EXPECT_FALSE(died.Strike.has_value());
  EXPECT_FALSE(world.RoomOutcomes[1].DoorsLocked);  // no run keeps them locked
}

// The radius is looked up during Emit and stored in the outcome, so removing the hazard afterwards
// does not change it. If the hazard has already gone, the outcome is still recorded, with radius
// 0.
TEST(SimWorld, HazardStruckOutcomeCarriesTheHazardRadiusWhileItExists) {
  SimWorld world(nullptr, 1);
  world.Hazards.push_back(Hazard(5, SimScalar::Decimal("2.5")));
  world.Emit(EventOf(SimEventType::HazardStruck, 5));
  world.Hazards.clear();
  world.Emit(EventOf(SimEventType::HazardStruck, 5));
  ASSERT_EQ(world.RoomOutcomes.size(), 2u);
  EXPECT_EQ(world.RoomOutcomes[0].Radius, SimScalar::Decimal("2.5"));
  EXPECT_EQ(world.RoomOutcomes[1].Radius.Raw, 0);

  // Another kind with the same subject takes no radius.
  world.Hazards.push_back(Hazard(5, SimScalar(4)));
  world.Emit(EventOf(SimEventType::HazardEnded, 5));
  EXPECT_EQ(world.RoomOutcomes[2].Radius.Raw, 0);
}

// StrikeOf supplies the strike that is passed into Emit. For a boss there is none, yet the attack
// still gets an outcome.
TEST(SimWorld, EnemyAttackedOutcomeOfABossHasNoStrike) {
  SimWorld world(nullptr, 1);
  EnemyState& boss = world.SpawnEnemy(EnemyKind::Warden, At(0, 0), EnemyModifier::None);
  world.Emit(EventOf(SimEventType::EnemyAttacked, boss.Id),
             EnemyAttacks::StrikeOf(boss, world.Tick));
  ASSERT_EQ(world.RoomOutcomes.size(), 1u);
  EXPECT_FALSE(world.RoomOutcomes[0].Strike.has_value());
}

TEST(SimWorld, EnemyAttackedOutcomeOfARegularEnemyCarriesTheStrikeItsCallerMade) {
  SimWorld world(nullptr, 1);
  EnemyState& runner = world.SpawnEnemy(EnemyKind::Runner, At(2, 3), EnemyModifier::None);
  // Set before the strike is made, because the strike is worked out from the enemy's state at the
  // time of the call.
  runner.AttackDirection = At(1, 0);
  world.Emit(EventOf(SimEventType::EnemyAttacked, runner.Id),
             EnemyAttacks::StrikeOf(runner, world.Tick));
  ASSERT_EQ(world.RoomOutcomes.size(), 1u);
  ASSERT_TRUE(world.RoomOutcomes[0].Strike.has_value());
  // Built independently from the same enemy and tick, so the stored shape has to match it in both
  // points and the radius.
  const EnemyStrike expected(runner, EnemyAttacks::Shape(runner, world.Tick));
  EXPECT_EQ(world.RoomOutcomes[0].Strike->Shape.A, expected.Shape.A);
  EXPECT_EQ(world.RoomOutcomes[0].Strike->Shape.B, expected.Shape.B);
  EXPECT_EQ(world.RoomOutcomes[0].Strike->Shape.Radius, expected.Shape.Radius);

  // The world makes no strike of its own, and only EnemyAttacked keeps one.
  world.Emit(EventOf(SimEventType::EnemyAttacked, runner.Id));
  world.Emit(EventOf(SimEventType::HazardStruck, runner.Id), expected);
  ASSERT_EQ(world.RoomOutcomes.size(), 3u);
  EXPECT_FALSE(world.RoomOutcomes[1].Strike.has_value());
  EXPECT_FALSE(world.RoomOutcomes[2].Strike.has_value());
}

// Implements the wider interface that also hears labels, and counts what arrives. It ignores
// ordinary events, so the counts come from labels alone.
struct LabelObserver final : ISimTransientPresentationObserver {
  int Bursts = 0;
  int Strikes = 0;
  int Faults = 0;
  bool ThrowOnStrike = false;
  void OnEvent(const SimWorld&, const SimEvent&, const std::shared_ptr<const PlayerState>&,
               const std::shared_ptr<const EffigyState>&) override {}
  void OnFault() override { ++Faults; }
  void OnBurstLabel(const SimWorld&, const BurstLabel&) override { ++Bursts; }
  void OnStrikeLabel(const SimWorld&, const StrikeLabel&) override {
    ++Strikes;
    if (ThrowOnStrike) throw std::runtime_error("label view broke");
  }
};

TEST(SimWorld, LabelsReachOnlyATransientObserverAndAFailureDetachesIt) {
  SimWorld world(nullptr, 1);
  RecordingObserver plain;
  world.SetPresentationObserver(&plain);
  // The attached observer hears events but not labels. The label is stored in the world all the
  // same, and this is no fault.
  world.AddBurstLabel(BurstLabel{});
  EXPECT_EQ(world.BurstLabels.size(), 1u);

  LabelObserver labels;
  world.SetPresentationObserver(&labels);
  world.AddBurstLabel(BurstLabel{});
  world.AddStrikeLabel(StrikeLabel{});
  EXPECT_EQ(labels.Bursts, 1);
  EXPECT_EQ(labels.Strikes, 1);

  labels.ThrowOnStrike = true;
  world.AddStrikeLabel(StrikeLabel{});
  // A failing label callback detaches the observer just as a failing event callback does. It also
  // means the world holds no pointer to labels when the test ends, where labels is destroyed
  // before the world.
  EXPECT_EQ(world.PresentationObserver(), nullptr);
  EXPECT_EQ(labels.Faults, 1);
  world.AddBurstLabel(BurstLabel{});
  EXPECT_EQ(labels.Bursts, 1);
  // Three burst labels were added: with the plain observer, with the label observer and with none.
  // The world keeps them all, and it keeps the strike label whose delivery failed.
  EXPECT_EQ(world.BurstLabels.size(), 3u);
  EXPECT_EQ(world.StrikeLabels.size(), 2u);
}

TEST(SimWorld, EffigyEndedOutcomeKeepsTheRetiredEffigy) {
  RecordingObserver observer;  // outlives the world, which tells it when it goes
  SimWorld world(nullptr, 1);
  world.SetPresentationObserver(&observer);
  auto effigy = std::make_shared<EffigyState>();
  effigy->Id = 3;
  world.Emit(EventOf(SimEventType::EffigyEnded, 3), nullptr, effigy);
  // Drops the test's own pointer, so the effigy now lives on through the shares held by the
  // outcome and the observer.
  effigy.reset();
  ASSERT_EQ(world.RoomOutcomes.size(), 1u);
  ASSERT_NE(world.RoomOutcomes[0].RetiredEffigy, nullptr);
  EXPECT_EQ(world.RoomOutcomes[0].RetiredEffigy->Id, 3);
  EXPECT_EQ(observer.RetiredEffigies[0], world.RoomOutcomes[0].RetiredEffigy);
}

TEST(SimWorld, ObserverHearsEveryEventAsItIsEmitted) {
  RecordingObserver observer;  // outlives the world, which tells it when it goes
  SimWorld world(nullptr, 1);
  world.SetPresentationObserver(&observer);
  // Spawning emits from inside the world, so equal lists show that such events reach the observer
  // as well as those emitted by the test.
  world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::None);
  world.Emit(EventOf(SimEventType::Pinged, 1));
  EXPECT_EQ(observer.Heard, world.Events);
  EXPECT_EQ(observer.SeenWorld, &world);
  EXPECT_EQ(observer.Faults, 0);
}

// A broken view must not disturb the simulation. The first event throws, the observer is detached
// and OnFault is called once; an exception from OnFault itself, even a plain int, is swallowed.
// The two later events are recorded as usual.
TEST(SimWorld, AFailingObserverIsDetachedAndToldOnce) {
  struct Case {
    const char* Name;
    bool ThrowOnFault;
  };
  for (const Case c : {Case{"fault handler quiet", false}, Case{"fault handler throws", true}}) {
    SCOPED_TRACE(c.Name);
    RecordingObserver observer;
    SimWorld world(nullptr, 1);
    observer.ThrowOnEvent = true;
    observer.ThrowOnFault = c.ThrowOnFault;
    world.SetPresentationObserver(&observer);

    world.Emit(EventOf(SimEventType::Pinged, 1));
    world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::None);
    world.Emit(EventOf(SimEventType::EnemyDied, 1));

    EXPECT_EQ(world.PresentationObserver(), nullptr);
    EXPECT_EQ(observer.Faults, 1);
    // The single entry is the ping that threw. The spawn and the death were emitted after the
    // observer had been detached.
    EXPECT_EQ(observer.Heard.size(), 1u);
    ASSERT_EQ(world.Events.size(), 3u);
    EXPECT_EQ(world.Events[2].Type, SimEventType::EnemyDied);
    // Of the three events just the death yields an outcome; a ping and a spawn do not.
    EXPECT_EQ(world.RoomOutcomes.size(), 1u);

    // Attached again, it hears again.
    observer.ThrowOnEvent = false;
    world.SetPresentationObserver(&observer);
    world.Emit(EventOf(SimEventType::Pinged, 2));
    EXPECT_EQ(observer.Heard.size(), 2u);
    EXPECT_EQ(observer.Faults, 1);
  }
}

// State 0 would make each further draw 0, so the world refuses it as the generator does and keeps
// the state it had.
TEST(SimWorld, RestoreRandomStateRefusesTheDeadState) {
  SimWorld world(nullptr, 1);
  world.RestoreRandomState(0x1234u);
  EXPECT_EQ(world.RandomState(), 0x1234u);
  EXPECT_THROW(world.RestoreRandomState(0), ArgumentOutOfRangeException);
  EXPECT_EQ(world.RandomState(), 0x1234u);
}

// The world takes ownership of the state, and null is a valid argument that means no fight is on.
TEST(SimWorld, RestoreWardenReplacesTheFight) {
  SimWorld world(nullptr, 1);
  auto warden = std::make_unique<WardenState>();
  warden->EnemyId = 8;
  world.RestoreWarden(std::move(warden));
  ASSERT_NE(world.Warden, nullptr);
  EXPECT_EQ(world.Warden->EnemyId, 8);
  world.RestoreWarden(nullptr);
  EXPECT_EQ(world.Warden, nullptr);
}

// Gives the world a run whose members carry nothing but their seat ids. Members and avatars are
// separate: the tests add avatars through AddPlayer, and the two are matched by id.
void StartRun(SimWorld& world, std::initializer_list<int> seats) {
  world.Run = std::make_unique<RunState>(nullptr, nullptr);
  for (const int seat : seats) {
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = seat;
    world.Run->Players.push_back(std::move(member));
  }
}

// When an avatar leaves during a run, its member stays in the list marked Away. What a return
// needs is copied to the Held fields, and the transient parts (vote, revive, ring and immunity)
// are reset so they cannot act for someone who is absent.
TEST(SimWorld, RemovePlayerParksTheRunMember) {
  struct Case {
    const char* Name;
    SimScalar Health;
    SimScalar Parked;
  };
  for (const Case c : {Case{"alive", SimScalar(37), SimScalar(37)},
                       Case{"down", SimScalar::Zero, Tuning::ReviveHealth}}) {
    SCOPED_TRACE(c.Name);
    SimWorld world(nullptr, 1);
    StartRun(world, {1, 2});
    world.AddPlayer(1, At(0, 0), AbilityId::None, AbilityId::None);
    PlayerState& avatar = world.AddPlayer(2, At(0, 0), AbilityId::Fireball, AbilityId::FrostNova);
    avatar.Health = c.Health;
    avatar.UltimateCooldown = SimScalar(14);
    // Slot 2 stays empty, so the held slots must keep their positions and not close the gap.
    avatar.Slots[3] = AbilityId::Meteor;
    RunPlayer& member = *world.Run->Players[1];
    member.Vote = 2;
    member.ReviverId = 1;
    member.ReviveTicks = 9;
    member.RingEnteredTick = {3, 4, 5, 6};
    member.ImmuneEndTick = 40;

    ASSERT_TRUE(world.RemovePlayer(2));

    EXPECT_TRUE(member.Away);
    // -1 means no vote. The earlier vote of 2 must go, or an absent player would still be counted.
    EXPECT_EQ(member.Vote, -1);
    EXPECT_EQ(member.ReviverId, 0);
    EXPECT_EQ(member.ReviveTicks, 0);
    EXPECT_EQ(member.RingEnteredTick, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(member.ImmuneEndTick, 0);
    EXPECT_EQ(member.HeldCharge, SimScalar(14));
    EXPECT_EQ(member.HeldHealth.Raw, c.Parked.Raw);
    EXPECT_EQ(member.HeldSlots, (std::array<AbilityId, 4>{AbilityId::Fireball, AbilityId::FrostNova,
                                                          AbilityId::None, AbilityId::Meteor}));
    // The other member still has an avatar and must not be marked.
    EXPECT_FALSE(world.Run->Players[0]->Away);
  }
}

// In a run, health is multiplied by the number of players, but at least by one: 40 for none or
// one, 3 x 40 = 120 for three. Without the lower limit, an enemy spawned before anyone has joined
// would start with 0 health.
TEST(SimWorld, SpawnEnemyInARunScalesHealthByTheParty) {
  struct Case {
    int Players;
    int Health;
  };
  for (const Case c : {Case{0, 40}, Case{1, 40}, Case{3, 120}}) {
    SCOPED_TRACE(c.Players);
    SimWorld world(nullptr, 1);
    StartRun(world, {});
    for (int i = 0; i < c.Players; ++i) world.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
    const EnemyState& enemy = world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::None);
    EXPECT_EQ(enemy.Health, SimScalar(c.Health));
    EXPECT_EQ(enemy.AttackDamage, SimScalar(8));  // damage ignores the party
  }
  // Without a run the party does not count.
  SimWorld world(nullptr, 1);
  world.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  world.AddPlayer(At(0, 0), AbilityId::None, AbilityId::None);
  EXPECT_EQ(world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::None).Health,
            SimScalar(40));
}

// The enemy's own modifier and the room's multiply. Tier 2 adds about 0.2, so a plain runner goes
// from 4.5 to about 5.4 and a swift one from 6.75 to about 8.1. Bosses ignore the room's tier too.
TEST(SimWorld, SpawnEnemyStacksTheRoomsSwiftTier) {
  SimWorld world(nullptr, 1);
  StartRun(world, {});
  const RoomMod swiftRoom(RoomModifier::Swift, 2);
  world.Run->Current = RoomSpec(RoomReward::None, std::span<const RoomMod>(&swiftRoom, 1));
  // Room tier 2 is x (1 + raw 0x33333340), after the enemy's own x 1.5.
  const EnemyState& plain = world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::None);
  EXPECT_EQ(plain.Speed.Raw,
            (SimScalar::Decimal("4.5") * (SimScalar::One + SimScalar::FromRaw(0x33333340))).Raw);
  const EnemyState& swift = world.SpawnEnemy(EnemyKind::Runner, At(0, 0), EnemyModifier::Swift);
  // Written as two successive multiplications because each one truncates; a single combined factor
  // could differ in the last raw step.
  EXPECT_EQ(
      swift.Speed.Raw,
      (SimScalar::FromRaw(0x6C0000000) * (SimScalar::One + SimScalar::FromRaw(0x33333340))).Raw);
  const EnemyState& boss = world.SpawnEnemy(EnemyKind::Warden, At(0, 0), EnemyModifier::None);
  EXPECT_EQ(boss.Speed.Raw, EnemyCatalog::Get(EnemyKind::Warden).Speed.Raw);
}

// The lock is copied into the outcome when the doors-opened event is emitted. Other kinds leave
// the field false, even while the run has its doors locked.
TEST(SimWorld, DoorsOpenedOutcomeCarriesTheRunsLock) {
  SimWorld world(nullptr, 1);
  StartRun(world, {});
  world.Run->DoorsLocked = true;
  world.Emit(EventOf(SimEventType::DoorsOpened));
  world.Emit(EventOf(SimEventType::EnemyDied, 1));
  ASSERT_EQ(world.RoomOutcomes.size(), 2u);
  EXPECT_TRUE(world.RoomOutcomes[0].DoorsLocked);
  EXPECT_FALSE(world.RoomOutcomes[1].DoorsLocked);
}

// Sealed means that the current room is the same object as the layout's SealedShape. A missing
// run, layout or sealed shape gives false, and so does a room with equal contents, which is why
// two identical shapes are built here.
TEST(SimWorld, DoorsSealedOnlyWhileTheSealedShapeItselfIsTheRoom) {
  SimWorld world(nullptr, 1);
  EXPECT_FALSE(world.DoorsSealed());
  StartRun(world, {});
  EXPECT_FALSE(world.DoorsSealed());  // no layout

  const DoorSlot entry;
  // The smallest layout that serves here: a 2 x 2 grid needs four cell bytes, and the open shape
  // is the shared empty one.
  auto layout = std::make_shared<RoomLayout>(RoomLayout::Parts{
      .Seed = 1,
      .Archetype = RoomArchetype::Cross,
      .Theme = RoomTheme::Forge,
      .Reward = RoomReward::Shop,
      .Grid = std::make_shared<const RoomGrid>(2, 2, std::vector<std::uint8_t>(4, 1)),
      .Shape = RoomShape::Empty(),
      .PlayerSpawn = At(0, 0),
      .Entry = entry,
      .ServicePoint = At(0, 0),
      .RewardPoint = At(0, 0)});
  world.Run->Layout = layout;
  EXPECT_FALSE(world.DoorsSealed());  // no sealed shape

  auto sealed =
      std::make_shared<const RoomShape>(std::vector<Box>{}, std::nullopt, std::vector<Box>{}, -1);
  auto lookalike =
      std::make_shared<const RoomShape>(std::vector<Box>{}, std::nullopt, std::vector<Box>{}, -1);
  // The run shares this layout object, so setting the shape here is seen by the world without
  // handing the layout over again.
  layout->SealedShape = sealed;
  world.SwapRoom(lookalike);
  EXPECT_FALSE(world.DoorsSealed());
  world.SwapRoom(sealed);
  EXPECT_TRUE(world.DoorsSealed());
  world.OpenSeals(layout->Shape);
  EXPECT_FALSE(world.DoorsSealed());
}

// The group fills the high 32 bits and the target, taken as unsigned, the low 32. Without that
// conversion, -1 would extend its sign over the group bits and the same barrel would collide
// across groups.
TEST(CastGroupHitSet, KeysAreTheGroupOverTheUnsignedTarget) {
  EXPECT_EQ(CastGroupHitSet::Key(3, 5), 0x300000005u);
  EXPECT_EQ(CastGroupHitSet::Key(3, -1), 0x3FFFFFFFFu);  // a barrel's complemented index
  CastGroupHitSet hits;
  // Add returns true for a new key and false for a repeat, so one call both tests and records a
  // hit. Groups and targets do not mix: (1, 2) and (2, 1) are separate keys.
  EXPECT_TRUE(hits.Add(CastGroupHitSet::Key(1, 2)));
  EXPECT_FALSE(hits.Add(CastGroupHitSet::Key(1, 2)));
  EXPECT_TRUE(hits.Add(CastGroupHitSet::Key(2, 1)));
  EXPECT_TRUE(hits.Contains(CastGroupHitSet::Key(2, 1)));
  EXPECT_FALSE(hits.Contains(CastGroupHitSet::Key(2, 2)));
  hits.Clear();
  EXPECT_EQ(hits.Count(), 0u);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// The run goes on while a member still has an avatar and ends with the last departure. That
// removal stamps EndTick with the current tick, 40, and emits RunEnded last, after the event that
// reports the player leaving.
TEST(SimWorld, RemovingTheLastMembersAvatarEndsTheRun) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(sim_testing::At(0, 0))
                        .Player(sim_testing::At(3, 0))
                        .Build();
  SimWorld& world = simulation->World();
  world.Run = std::make_unique<RunState>(nullptr, nullptr);
  for (int id = 1; id <= 2; ++id) {
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = id;
    world.Run->Players.push_back(std::move(member));
  }
  world.Tick = 40;

  ASSERT_TRUE(world.RemovePlayer(1));
  // The first member is away but the second still plays, so one departure must not end the run.
  EXPECT_FALSE(world.Run->Over);
  ASSERT_TRUE(world.RemovePlayer(2));
  EXPECT_TRUE(world.Run->Over);
  EXPECT_EQ(world.Run->EndTick, 40);
  EXPECT_EQ(world.Events.back().Type, SimEventType::RunEnded);
}

}  // namespace
}  // namespace sim
