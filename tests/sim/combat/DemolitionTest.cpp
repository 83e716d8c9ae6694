/*
 * Drives the barrels of a Demolition room through their whole life: placing them on entry,
 * damaging them, burning fuses down, exploding, and bringing new ones after a cued delay. Most
 * state sits in World.BarrelSpots and World.NextBarrelRefillTick, which the tests often write
 * directly before setting World.Tick and calling one function, so one tick can be checked without
 * playing up to it. Tests that step a fight call Fight first, because Step drops the barrels when
 * no wave director is running. The later tests go through the shared target, solid, shot and enemy
 * attack code to show that barrels take part there as enemies or walls do.
 */
#include "sim/combat/Demolition.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/combat/DamageTargets.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/DemolitionAttacks.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySystem.h"
#include "sim/enemies/HostileSystem.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
namespace D = sim::Demolition;
using sim_testing::At;
using sim_testing::EventsOf;

// Arguments left out are zero, so comparing a whole spot with Spot(at, health) also checks that
// its fuse, refill and cue ticks are all clear.
BarrelSpot Spot(Vec2 at, int health, int fuse = 0, int refill = 0, int cue = 0) {
  BarrelSpot spot;
  spot.Position = at;
  spot.Health = SimScalar(health);
  spot.FuseTick = fuse;
  spot.RefillTick = refill;
  spot.CueTick = cue;
  return spot;
}

// A 16 x 16 room of plain floor (the grid adds a rock border), entered from
// the south with one exit in the north.
std::shared_ptr<const RoomLayout> OpenLayout(int seed) {
  const int size = 16;
  return std::make_shared<const RoomLayout>(RoomLayout::Parts{
      .Seed = seed,
      .Grid =
          std::make_shared<const RoomGrid>(size, size, std::vector<std::uint8_t>(size * size, 1)),
      .PlayerSpawn = At(0, -10),
      .EnemySpawns = std::vector<Vec2>{At(8, 8), At(-8, 8)},
      .Entry = DoorSlot(At(0, -16), At(0, 1), WallSide::South, false, false),
      .Doors =
          std::vector<DoorSlot>{DoorSlot(At(0, 16), At(0, -1), WallSide::North, false, false)}});
}

// Tier 0 leaves the modifier list empty, which gives an ordinary room. Room 2 counts as a fought
// room; the tests change one thing at a time from here to get the rooms that hold no barrels.
std::unique_ptr<RunState> DemolitionRun(int tier, std::shared_ptr<const RoomLayout> layout) {
  auto run = std::make_unique<RunState>(nullptr, nullptr);
  std::vector<RoomMod> mods;
  if (tier > 0) mods.push_back(RoomMod(RoomModifier::Demolition, tier));
  run->Current = RoomSpec(RoomReward::None, mods);
  run->Layout = std::move(layout);
  run->Room = 2;
  return run;
}

class DemolitionTest : public testing::Test {
 protected:
  SimWorld World{nullptr, 7};

  // A fought room: a run and a wave director that has not cleared.
  void Fight() {
    World.Run = DemolitionRun(1, OpenLayout(1));
    const std::vector<Vec2> spawns{At(12, 12)};
    // The run must be in place first, since the room's spec is read from it. StartRoom supplies
    // the wave director that Step looks for, and the events are cleared afterwards so that tests
    // count only what they cause.
    World.StartRoom(2, spawns, 1, World.Run->Current, false);
    World.Events.clear();
  }

  PlayerState& Player(Vec2 at) { return World.AddPlayer(at, AbilityId::None, AbilityId::None); }
};

TEST_F(DemolitionTest, ConstantsAndBody) {
  // Raw values are in units of 1 / 2^32, so this is 0.45 rounded down.
  EXPECT_EQ(D::BarrelRadius.Raw, 0x73333333);
  EXPECT_EQ(D::RefillDelay, Tuning::Ticks(SimScalar(6)));
  EXPECT_EQ(D::RefillDelay, 180);
  EXPECT_EQ(D::CueDuration, Tuning::Ticks(SimScalar::Decimal("0.75")));
  // At 30 ticks a second 0.75 s is 22.5 ticks, which rounds up to 23. The refill tests below
  // depend on that number.
  EXPECT_EQ(D::CueDuration, 23);
  EXPECT_EQ(D::BarrelTarget(0), -1);
  // A target id is the bitwise complement of the spot index, so index 11 becomes -12. Even index 0
  // gets a negative id, which keeps barrels apart from ids that count up from 0.
  EXPECT_EQ(D::BarrelTarget(11), -12);
  const Obb body = D::Body(At(3, -2));
  EXPECT_EQ(body.Centre, At(3, -2));
  EXPECT_EQ(body.Axis, At(1, 0));
  EXPECT_EQ(body.HalfLength, D::BarrelRadius);
  EXPECT_EQ(body.HalfWidth, D::BarrelRadius);
  EXPECT_EQ(D::MaxHealth(1), SimScalar(40));
  // Floor 0 gives the same health as floor 1 instead of scaling below it.
  EXPECT_EQ(D::MaxHealth(0), SimScalar(40));
  EXPECT_EQ(D::MaxHealth(3), SimScalar(40) * RunState::FloorMultiplier(3));
  EXPECT_TRUE(
      D::Near(At(0, 0), Vec2(SimScalar(3) - SimScalar::FromRaw(1), SimScalar(0)), SimScalar(3)));
  EXPECT_FALSE(D::Near(At(0, 0), At(3, 0), SimScalar(3)));  // strictly inside
  // An offset of zero has no direction to normalise, so the push falls back to +x. Other offsets
  // keep their direction and get length 20 whatever their own length, as (0, -2) does on the next
  // line.
  EXPECT_EQ(D::Push(Vec2::Zero), At(20, 0));
  EXPECT_EQ(D::Push(At(0, -2)), At(0, -20));
}

// The cases differ from a room that would get barrels in one respect apiece, so a failure names
// the check that was lost.
TEST_F(DemolitionTest, EnterPlacesNothingOutsideAFoughtDemolitionRoom) {
  struct Case {
    std::string Name;
    int Tier;
    bool Layout;
    int Room;
    bool Practice;
  };
  const std::vector<Case> cases = {
      {"tier 0", 0, true, 2, false},
      {"no layout", 2, false, 2, false},
      {"boss room", 2, true, 6, false},
      {"practice", 2, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Stale spots and a stale refill tick go in first. Enter has to clear them even when it places
    // nothing, or barrels from an earlier room would carry over.
    World.BarrelSpots = {Spot(At(0, 0), 40)};
    World.NextBarrelRefillTick = 99;
    std::unique_ptr<RunState> run = DemolitionRun(c.Tier, c.Layout ? OpenLayout(3) : nullptr);
    run->Room = c.Room;
    if (c.Practice) run->Practice = std::make_unique<PracticeState>();
    D::Enter(World, *run);
    EXPECT_TRUE(World.BarrelSpots.empty());
    EXPECT_EQ(World.NextBarrelRefillTick, 0);
  }
}

TEST_F(DemolitionTest, EnterSpreadsSpotsAwayFromDoorsAndSpawnsTheSameWayForASeed) {
  const std::shared_ptr<const RoomLayout> layout = OpenLayout(77);
  for (int tier = 1; tier <= 3; ++tier) {
    SCOPED_TRACE(tier);
    std::unique_ptr<RunState> run = DemolitionRun(tier, layout);
    run->Floor = 2;
    D::Enter(World, *run);
    const std::vector<BarrelSpot> spots = World.BarrelSpots;
    ASSERT_FALSE(spots.empty());
    // The upper limit is 4, 6 and 8 spots for tiers 1 to 3. Fewer are allowed, since the distance
    // rules can use up the room.
    EXPECT_LE(spots.size(), static_cast<std::size_t>(2 * tier + 2));
    int barrels = 0;
    for (std::size_t i = 0; i < spots.size(); ++i) {
      const Vec2 p = spots[i].Position;
      EXPECT_FALSE(D::Near(p, layout->Entry.Position, SimScalar(5)));
      EXPECT_FALSE(D::Near(p, layout->Doors[0].Position, SimScalar(5)));
      EXPECT_FALSE(D::Near(p, layout->PlayerSpawn, SimScalar(3)));
      for (const Vec2& spawn : layout->EnemySpawns) EXPECT_FALSE(D::Near(p, spawn, SimScalar(2)));
      // Comparing with the earlier spots alone still covers every pair once.
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(D::Near(p, spots[j].Position, SimScalar(4)));
      // On a cell centre whose neighbours are floor, never on the border.
      const RoomGrid& grid = *layout->Grid;
      const int c = grid.ColumnOf(p.X);
      const int r = grid.RowOf(p.Y);
      // Going from position to cell and back gives the same point only if the spot lies exactly on
      // a cell centre.
      EXPECT_EQ(grid.Centre(c, r), p);
      // Column 0 is the border and column 1 touches it, so 2 is the first column with floor on
      // both sides. Columns - 3 is the last one by the same count from the other end, and rows
      // work alike.
      EXPECT_TRUE(c >= 2 && c <= grid.Columns - 3 && r >= 2 && r <= grid.Rows - 3);
      EXPECT_EQ(spots[i].FuseTick, 0);
      EXPECT_EQ(spots[i].RefillTick, 0);
      EXPECT_EQ(spots[i].CueTick, 0);
      if (spots[i].Health > SimScalar::Zero) {
        EXPECT_EQ(spots[i].Health, D::MaxHealth(2));
        // When a full spot turns up, the number of full spots before it must equal its index. A
        // gap, such as spots 0 and 2 full with 1 empty, would compare 1 with 2 and fail.
        EXPECT_EQ(barrels, static_cast<int>(i)) << "barrels fill the first spots";
        ++barrels;
      }
    }
    const int spotCount = static_cast<int>(spots.size());
    // One spot stays empty where possible, so that a refill has somewhere else to go. Tier 1 with
    // 4 spots gives min(2, 3) = 2 barrels, with 2 spots min(2, 1) = 1, and a lone spot still gets
    // its barrel.
    EXPECT_EQ(barrels, std::min(2 * tier, std::max(1, spotCount - 1)));

    // Entering again with the same run must replace the list, not add to it, and must choose the
    // same spots in the same order.
    D::Enter(World, *run);
    EXPECT_EQ(World.BarrelSpots, spots);
  }
  // This open room has space for the most a tier allows.
  D::Enter(World, *DemolitionRun(3, layout));
  EXPECT_EQ(World.BarrelSpots.size(), 8u);
}

TEST_F(DemolitionTest, EnterLeavesSpotsNearPlayersOrUnderBodiesEmpty) {
  const std::unique_ptr<RunState> run = DemolitionRun(1, OpenLayout(5));
  D::Enter(World, *run);
  const std::vector<BarrelSpot> open = World.BarrelSpots;
  // The steps below need tier 1's full set: 4 spots, with barrels on 0 and 1. Both are asserted so
  // that a changed layout fails here and not in a confusing way later.
  ASSERT_EQ(open.size(), 4u);
  ASSERT_GT(open[1].Health, SimScalar::Zero);

  // A player just inside 3 of spot 0 and an enemy body on spot 1.
  Player(open[0].Position + Vec2(SimScalar::Decimal("2.875"), SimScalar::Zero));
  World.SpawnEnemy(EnemyKind::Runner, open[1].Position, EnemyModifier::None);
  D::Enter(World, *run);
  ASSERT_EQ(World.BarrelSpots.size(), 4u);
  // The blocked spots stay in the list but empty, and the two barrels move on to spots 2 and 3, so
  // the number of barrels is kept.
  EXPECT_EQ(World.BarrelSpots[0].Health, SimScalar::Zero);
  EXPECT_EQ(World.BarrelSpots[1].Health, SimScalar::Zero);
  EXPECT_EQ(World.BarrelSpots[2].Health, D::MaxHealth(1));
  EXPECT_EQ(World.BarrelSpots[3].Health, D::MaxHealth(1));
}

TEST_F(DemolitionTest, DamageLightsTheFuseAtZeroAndABurningBarrelTakesNoMore) {
  World.Tick = 50;
  World.BarrelSpots = {Spot(At(0, 0), 1), Spot(At(5, 0), 40)};
  D::Damage(World, 0, SimScalar(5));
  EXPECT_EQ(World.BarrelSpots[0].Health, SimScalar::Zero);
  // Health stops at zero instead of going to -4, and the fuse is set one second ahead: 50 + 30 =
  // 80.
  EXPECT_EQ(World.BarrelSpots[0].FuseTick, 80);
  // A burning barrel has no health left but still blocks and can be hit, so code must ask Solid()
  // and not look at the health alone.
  EXPECT_TRUE(World.BarrelSpots[0].Solid());

  World.Tick = 60;
  D::Damage(World, 0, SimScalar(5));
  // A second hit at tick 60 would move the fuse to 90 if it lit the barrel again, and steady fire
  // could then put the blast off for good.
  EXPECT_EQ(World.BarrelSpots[0].FuseTick, 80);

  D::Damage(World, 1, SimScalar::Zero);
  // A negative amount must be dropped, not subtracted, or it would heal the barrel to 43.
  D::Damage(World, 1, SimScalar(-3));
  EXPECT_EQ(World.BarrelSpots[1], Spot(At(5, 0), 40));
  D::Damage(World, 1, SimScalar::Decimal("12.5"));
  EXPECT_EQ(World.BarrelSpots[1].Health, SimScalar::Decimal("27.5"));
  EXPECT_EQ(World.BarrelSpots[1].FuseTick, 0);

  // Indexes that name no spot change nothing.
  const std::vector<BarrelSpot> before = World.BarrelSpots;
  D::Damage(World, -1, SimScalar(5));
  D::Damage(World, 2, SimScalar(5));
  EXPECT_EQ(World.BarrelSpots, before);
}

TEST_F(DemolitionTest, TheFuseExplodesInStepHurtingPushingAndLightingNeighbours) {
  Fight();
  PlayerState& onTop = Player(At(0, 0));
  PlayerState& south = Player(At(0, -2));
  PlayerState& far = Player(At(3, 0));  // exactly 3 away: outside
  EnemyState& enemy = World.SpawnEnemy(EnemyKind::Bruiser, At(-2, 0), EnemyModifier::None);
  World.Events.clear();
  const SimScalar full = onTop.Health;
  const SimScalar enemyHealth = enemy.Health;
  // Spot 0 burns out at tick 40. Spot 1 is sqrt(5), about 2.24, away and inside the blast, while
  // spot 2 at 9 is well outside it.
  World.BarrelSpots = {Spot(At(0, 0), 0, 40), Spot(At(2, 1), 20), Spot(At(9, 0), 40)};

  World.Tick = 39;
  // One tick before the fuse ends nothing happens, which pins the blast to the fuse tick itself.
  D::Step(World);
  EXPECT_TRUE(EventsOf(World, SimEventType::BarrelExploded).empty());

  World.Tick = 40;
  D::Step(World);
  const std::vector<SimEvent> blasts = EventsOf(World, SimEventType::BarrelExploded);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0], (SimEvent{.Type = SimEventType::BarrelExploded,
                                 .Subject = -1,
                                 .Other = 0,
                                 .Position = At(0, 0),
                                 .Amount = SimScalar(3)}));

  // The spot is left empty with its fuse cleared, and its refill falls due 180 ticks after the
  // blast: 40 + 180 = 220.
  EXPECT_EQ(World.BarrelSpots[0], Spot(At(0, 0), 0, 0, 220));
  EXPECT_EQ(World.BarrelSpots[1], Spot(At(2, 1), 0, 70));  // chains a second later
  EXPECT_EQ(World.BarrelSpots[2], Spot(At(9, 0), 40));

  EXPECT_EQ(onTop.Health, full - 30);
  // This player stands exactly on the barrel, so the offset is zero and the push takes the +x
  // fallback.
  EXPECT_EQ(onTop.PushVelocity, At(20, 0));
  EXPECT_EQ(south.Health, full - 30);
  EXPECT_EQ(south.PushVelocity, At(0, -20));
  EXPECT_EQ(far.Health, full);
  EXPECT_EQ(far.PushVelocity, Vec2::Zero);
  EXPECT_LT(enemy.Health, enemyHealth);
  // The enemy stands at x = -2 and is thrown away from the barrel, so its velocity points along -x
  // with no sideways part.
  EXPECT_LT(enemy.Velocity.X, SimScalar::Zero);
  EXPECT_EQ(enemy.Velocity.Y, SimScalar::Zero);

  World.Tick = 70;
  D::Step(World);
  // Events add up over the steps, so 2 means the first blast plus one from the neighbour lit at
  // tick 40. Its own refill is then due at 70 + 180 = 250.
  EXPECT_EQ(EventsOf(World, SimEventType::BarrelExploded).size(), 2u);
  EXPECT_EQ(World.BarrelSpots[1].RefillTick, 250);
}

TEST_F(DemolitionTest, BarrelsAndFusesVanishWhenTheFightIsOver) {
  struct Case {
    std::string Name;
    bool Over;
    bool Director;
  };
  for (const Case& c : std::vector<Case>{{"run over", true, true}, {"no director", false, false}}) {
    SCOPED_TRACE(c.Name);
    Fight();
    World.Run->Over = c.Over;
    if (!c.Director) World.StopRoom();
    // The first barrel's fuse ends on the very tick that is stepped. The list must therefore be
    // emptied before fuses are looked at, or a finished fight could still hurt players.
    World.BarrelSpots = {Spot(At(0, 0), 0, 10), Spot(At(5, 0), 40)};
    World.NextBarrelRefillTick = 400;
    World.Tick = 10;
    D::Step(World);
    EXPECT_TRUE(World.BarrelSpots.empty());
    EXPECT_EQ(World.NextBarrelRefillTick, 0);
    EXPECT_TRUE(EventsOf(World, SimEventType::BarrelExploded).empty());
  }
}

TEST_F(DemolitionTest, ARoomThatClearsTakesItsBarrelsAlong) {
  Fight();
  WaveDirector& director = *World.Director();
  // Emptying the enemy list every tick lets the director run through its waves unopposed. The
  // limit of 20000 ticks turns a director that never clears into a failed assertion instead of a
  // hang.
  for (int i = 0; i < 20000 && !director.Cleared(); ++i) {
    ++World.Tick;
    World.Enemies.clear();
    director.Step(World);
  }
  ASSERT_TRUE(director.Cleared());
  World.Events.clear();
  // The fuse is due right now, so a missing blast shows that clearing the room wins over a fuse
  // ending on the same tick.
  World.BarrelSpots = {Spot(At(0, 0), 0, World.Tick)};
  D::Step(World);
  EXPECT_TRUE(World.BarrelSpots.empty());
  EXPECT_TRUE(EventsOf(World, SimEventType::BarrelExploded).empty());
}

TEST_F(DemolitionTest, ARefillIsCuedOnAnotherFreeSpotAndComesAtTheRefillTick) {
  Fight();
  // Spot 0 has exploded and waits for tick 200, spot 1 is free, and spot 2 is taken by a standing
  // barrel.
  World.BarrelSpots = {Spot(At(0, 0), 0, 0, 200), Spot(At(8, 0), 0), Spot(At(0, 8), 40)};
  World.Tick = 176;  // 176 + 23 is still short of 200
  D::Step(World);
  EXPECT_EQ(World.BarrelSpots[1].CueTick, 0);

  World.Tick = 177;
  D::Step(World);
  EXPECT_EQ(World.BarrelSpots[0].CueTick, 0);
  // The cue is set on the first tick from which a full cue still ends no earlier than the refill:
  // 177 + 23 = 200. It goes to spot 1, because a free spot is preferred to the one that blew up.
  EXPECT_EQ(World.BarrelSpots[1].CueTick, 200);

  World.Tick = 199;
  D::Step(World);
  EXPECT_EQ(World.BarrelSpots[1].Health, SimScalar::Zero);

  World.Tick = 200;
  D::Step(World);
  // The exploded spot's refill tick is cleared once its barrel has arrived elsewhere. Left
  // standing, the same explosion would bring a second barrel.
  EXPECT_EQ(World.BarrelSpots[0], Spot(At(0, 0), 0));
  EXPECT_EQ(World.BarrelSpots[1], Spot(At(8, 0), 40));
  // One refill holds the next one back by the full delay: 200 + 180 = 380.
  EXPECT_EQ(World.NextBarrelRefillTick, 380);
}

TEST_F(DemolitionTest, ACueOnASpotSomeoneStandsOnBringsNoBarrelAndIsTriedAgain) {
  Fight();
  World.BarrelSpots = {Spot(At(0, 0), 0, 0, 200), Spot(At(8, 0), 0, 0, 0, 200)};
  PlayerState& player = Player(At(8, 0));
  World.Tick = 200;
  D::Step(World);
  // The cue ends without a barrel, since one appearing here would overlap the player. The refill
  // tick on spot 0 stays as it was, so the refill is still owed, and no shared delay starts.
  EXPECT_EQ(World.BarrelSpots[1], Spot(At(8, 0), 0));
  EXPECT_EQ(World.BarrelSpots[0].RefillTick, 200);
  EXPECT_EQ(World.NextBarrelRefillTick, 0);

  // Spot 1 is not safe now, so the exploded spot cues itself.
  World.Tick = 201;
  D::Step(World);
  EXPECT_EQ(World.BarrelSpots[1].CueTick, 0);
  // The refill is already overdue, so the new cue runs its full length from now: 201 + 23 = 224.
  EXPECT_EQ(World.BarrelSpots[0].CueTick, 224);

  player.Position = At(20, 20);
  World.Tick = 224;
  D::Step(World);
  EXPECT_EQ(World.BarrelSpots[0], Spot(At(0, 0), 40));
  EXPECT_EQ(World.NextBarrelRefillTick, 404);
}

TEST_F(DemolitionTest, RefillsWaitForTheSharedRefillTick) {
  Fight();
  World.BarrelSpots = {Spot(At(0, 0), 0, 0, 200), Spot(At(8, 0), 0)};
  // The spot's own refill tick of 200 has long passed, but the shared tick is later and decides.
  // The cue therefore starts at 300 - 23 = 277.
  World.NextBarrelRefillTick = 300;
  World.Tick = 276;
  D::Step(World);
  EXPECT_EQ(World.BarrelSpots[1].CueTick, 0);
  World.Tick = 277;
  D::Step(World);
  EXPECT_EQ(World.BarrelSpots[1].CueTick, 300);
  World.Tick = 300;
  D::Step(World);
  EXPECT_EQ(World.BarrelSpots[1].Health, SimScalar(40));
  EXPECT_EQ(World.NextBarrelRefillTick, 480);
}

TEST_F(DemolitionTest, BarrelAtImpactFindsTheFirstSolidSpotOnThePath) {
  World.BarrelSpots = {Spot(At(6, 0), 40), Spot(At(4, 0), 0, 90), Spot(At(2, 0), 0),
                       Spot(At(4, 3), 40), Spot(At(4, -3), 40)};
  // Spot 2 at x = 2 is nearer but empty, and spot 0 has the lower index but lies farther along.
  // The first solid spot on the path wins, which is the burning one at x = 4.
  EXPECT_EQ(D::BarrelAtImpact(World, At(0, 0), At(10, 0), SimScalar::Decimal("0.25")),
            1);  // burning counts
  // Starting at x = 5 puts spot 1 behind the sweep. It is 1 away, more than the combined radii of
  // 0.45 + 0.25 = 0.7, so it does not count as touched at the start.
  EXPECT_EQ(D::BarrelAtImpact(World, At(5, 0), At(10, 0), SimScalar::Decimal("0.25")), 0);
  EXPECT_EQ(D::BarrelAtImpact(World, At(0, 5), At(10, 5), SimScalar::Decimal("0.25")), -1);
  // With 0 and 1 gone, a wide sweep meets 3 and 4 at the same point: the lower index.
  World.BarrelSpots[1].FuseTick = 0;
  World.BarrelSpots[0].Health = SimScalar::Zero;
  // Both barrels lie 3 to the side, within 3 + 0.45, and are met at the same x, so distance cannot
  // decide between them.
  EXPECT_EQ(D::BarrelAtImpact(World, At(0, 0), At(10, 0), SimScalar(3)), 3);
}

TEST_F(DemolitionTest, TryGetTargetNamesSolidSpotsByTheirNegativeIds) {
  World.BarrelSpots = {Spot(At(1, 1), 40), Spot(At(2, 2), 0), Spot(At(3, 3), 0, 12)};
  struct Case {
    int Id;
    bool Found;
    BarrelSpot Expected;
  };
  const std::vector<Case> cases = {
      {-1, true, World.BarrelSpots[0]}, {~1, false, World.BarrelSpots[1]},
      {~2, true, World.BarrelSpots[2]}, {~3, false, BarrelSpot{}},
      {0, false, BarrelSpot{}},         {2, false, BarrelSpot{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    // The nines make sure that the output is overwritten in the failing cases too, since leaving
    // it alone would not match the expected spot.
    BarrelSpot spot = Spot(At(9, 9), 9, 9, 9, 9);
    EXPECT_EQ(D::TryGetTarget(World, c.Id, spot), c.Found);
    EXPECT_EQ(spot, c.Expected);
  }
}

TEST_F(DemolitionTest, AnEnemyStrikeDamagesTheStandingBarrelsItReaches) {
  EnemyState& e = World.SpawnEnemy(EnemyKind::Bruiser, At(0, 0), EnemyModifier::None);
  e.Attack = AttackKind::Slam;
  e.AttackOrigin = At(0, 0);
  e.AttackDirection = At(1, 0);
  e.AttackDamage = SimScalar(7);
  e.AttackMultiplier = SimScalar(2);
  World.BarrelSpots = {Spot(At(1, 0), 40), Spot(At(30, 0), 40), Spot(At(0, 1), 0),
                       Spot(At(-1, 0), 10)};
  // These checks fix the slam's reach before the strike is tested. It covers a barrel behind the
  // enemy as well as one in front, so the direction does not decide here.
  ASSERT_TRUE(EnemyAttacks::Hits(e, World.Tick, At(1, 0), D::BarrelRadius));
  ASSERT_TRUE(EnemyAttacks::Hits(e, World.Tick, At(-1, 0), D::BarrelRadius));
  ASSERT_FALSE(EnemyAttacks::Hits(e, World.Tick, At(30, 0), D::BarrelRadius));
  World.Tick = 5;
  D::EnemyAttack(World, e);
  // The damage is 7 x 2 = 14, which leaves 40 - 14 = 26. The last barrel has only 10, so it drops
  // to zero and its fuse is lit for 5 + 30 = 35.
  EXPECT_EQ(World.BarrelSpots[0], Spot(At(1, 0), 26));
  EXPECT_EQ(World.BarrelSpots[1], Spot(At(30, 0), 40));
  EXPECT_EQ(World.BarrelSpots[2], Spot(At(0, 1), 0));
  EXPECT_EQ(World.BarrelSpots[3], Spot(At(-1, 0), 0, 35));
}

TEST_F(DemolitionTest, AreaQueriesYieldLiveBarrelsAfterTheEnemies) {
  EnemyState& enemy = World.SpawnEnemy(EnemyKind::Runner, At(1, 0), EnemyModifier::None);
  World.BarrelSpots = {Spot(At(0, 1), 0), Spot(At(-1, 0), 40), Spot(At(10, 0), 40)};
  std::vector<DamageTargets::Target> found;
  for (const DamageTargets::Target& t : DamageTargets::Within(World, At(0, 0), SimScalar(2)))
    found.push_back(t);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Enemy, &enemy);
  // DamageObject reports whether the target was an object. False tells the caller that an enemy
  // still has to be damaged in the usual way.
  EXPECT_FALSE(found[0].DamageObject(World, SimScalar(5)));
  EXPECT_EQ(found[1].Enemy, nullptr);
  EXPECT_EQ(found[1].Id, ~1);
  EXPECT_EQ(found[1].Position, At(-1, 0));
  EXPECT_EQ(found[1].Radius, D::BarrelRadius);
  EXPECT_TRUE(found[1].DamageObject(World, SimScalar(5)));
  EXPECT_EQ(World.BarrelSpots[1].Health, SimScalar(35));

  const std::optional<DamageTargets::Target> struck =
      DamageTargets::ObjectAtImpact(World, At(-5, 0), At(5, 0), SimScalar::Decimal("0.25"));
  ASSERT_TRUE(struck.has_value());
  EXPECT_EQ(struck->Id, ~1);
  EXPECT_FALSE(
      DamageTargets::ObjectAtImpact(World, At(-5, 5), At(5, 5), SimScalar::One).has_value());
}

TEST_F(DemolitionTest, StandingBarrelsAreSolidsForPlayersAndEnemies) {
  EXPECT_TRUE(RoomSolids::Live(World, RoomSolids::Empty).empty());
  World.BarrelSpots = {Spot(At(1, 0), 40), Spot(At(2, 0), 0), Spot(At(3, 0), 0, 8)};
  const std::span<const Obb> live = RoomSolids::Live(World, RoomSolids::Empty);
  // The empty spot is left out and the burning one is kept, so walkers are blocked until the
  // blast.
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0].Centre, At(1, 0));
  EXPECT_EQ(live[1].Centre, At(3, 0));
  const Obb shelf(At(9, 9), At(1, 0), SimScalar(1), SimScalar(1));
  const std::span<const Obb> enemySolids =
      RoomSolids::EnemySolids(World, std::span<const Obb>(&shelf, 1));
  ASSERT_EQ(enemySolids.size(), 2u);
  EXPECT_EQ(enemySolids[1].Centre, At(3, 0));
  World.BarrelSpots.clear();
  // With no barrels standing the caller's own span comes back, not a copy, as the equal data
  // pointers show.
  EXPECT_EQ(RoomSolids::EnemySolids(World, std::span<const Obb>(&shelf, 1)).data(), &shelf);
}

TEST_F(DemolitionTest, AnEnemyShotThatHitsABarrelDamagesIt) {
  World.BarrelSpots = {Spot(At(4, 0), 40)};
  World.FireShot(0, At(0, 0), At(1, 0), SimScalar(9), 0);
  // The loop ends when the shot dies; 120 ticks is a limit for a shot that misses.
  for (int i = 0; i < 120 && !World.Hostiles[0]->Dead; ++i) {
    ++World.Tick;
    HostileSystem::Advance(World, 1);
  }
  ASSERT_TRUE(World.Hostiles[0]->Dead);
  EXPECT_EQ(World.BarrelSpots[0].Health, SimScalar(31));
  // The shot has to stop short of the barrel's near side at 4 - 0.45 = 3.55 and not at its centre.
  EXPECT_LT(World.Hostiles[0]->Position.X, SimScalar(4) - D::BarrelRadius);
}

TEST_F(DemolitionTest, EnemyStrikesAndDashesReachBarrels) {
  EnemyState& bruiser = World.SpawnEnemy(EnemyKind::Bruiser, At(0, 0), EnemyModifier::None);
  ASSERT_EQ(bruiser.Attack, AttackKind::Slam);
  bruiser.AttackOrigin = bruiser.Position;
  bruiser.AttackDirection = At(1, 0);
  // The high health keeps the barrel from reaching zero, where the clamp would hide the exact
  // damage.
  World.BarrelSpots = {Spot(At(1, 0), 400)};
  std::vector<PendingHit> hits;
  EnemySystem::Strike(World, bruiser, hits);
  EXPECT_EQ(World.BarrelSpots[0].Health,
            SimScalar(400) - bruiser.AttackDamage * bruiser.AttackMultiplier);

  EnemyState& runner = World.SpawnEnemy(EnemyKind::Runner, At(10, 0), EnemyModifier::None);
  EnemyAi::Enter(World, runner, StateId(AiAttack::Lunge, AiStage::WindUp), 30);
  runner.AttackOrigin = runner.Position;
  runner.AttackDirection = At(0, 1);
  // The barrel stands 1.5 up the dash's path, so its near side is 1.05 from the start. A fresh
  // list also removes the damage done by the bruiser.
  World.BarrelSpots = {Spot(At(10, 0) + Vec2(SimScalar::Zero, SimScalar::Decimal("1.5")), 400)};
  EnemySystem::StartDash(World, runner);
  World.Tick = 1;
  EnemySystem::Dash(World, runner);
  EXPECT_EQ(World.BarrelSpots[0].Health,
            SimScalar(400) - runner.AttackDamage * runner.AttackMultiplier);
  EXPECT_EQ(runner.Ai.State, StateId::Idle);  // the barrel ends the dash
  // The runner's front edge may not pass that near side. The 1000 raw units allow for rounding in
  // the movement.
  EXPECT_LT(runner.Position.Y + runner.Radius,
            SimScalar::Decimal("1.5") - D::BarrelRadius + SimScalar::FromRaw(1000));
}

}  // namespace
