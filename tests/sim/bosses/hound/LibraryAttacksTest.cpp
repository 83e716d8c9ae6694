/*
 * Checks the Hound's attacks in the library arena: clipping of movement and beams, racks that
 * break and return, the charge's burning trail, and each attack from wind-up to recovery.
 * HoundFight builds a world with the body at the origin and the tick at 100. Tests either call one
 * helper on a prepared state or follow the driver's order: enter a stage, Start to lay out aim and
 * marks, Resolve to strike or set off, then Run for each further tick. Results are read from the
 * boss state, the events and the pending hits, which pile up because nothing here applies them.
 */
#include "sim/bosses/hound/LibraryAttacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::BossAttack;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
using sim_testing::EventsOf;
namespace LA = sim::LibraryAttacks;

// A Library fight with its body at the seat (0, 0), its machine at Idle.
class HoundFight {
 public:
  // Without walls the builder's own room is kept. The boss record is made by hand and tied to the
  // body by id, so no spawning logic of the fight runs. Events are cleared last so that tests
  // count only their own, and tick 100 leaves room for ticks in the past.
  explicit HoundFight(std::vector<Vec2> players = {}, std::vector<sim::Box> walls = {}) {
    sim_testing::WorldBuilder builder;
    if (!walls.empty())
      builder.Room(std::make_shared<const sim::RoomShape>(std::move(walls), std::nullopt,
                                                          std::vector<sim::Box>{}, -1));
    for (const Vec2 p : players) builder.Player(p);
    _simulation = builder.Build();
    sim::SimWorld& w = World();
    sim::EnemyState& body =
        w.SpawnEnemy(sim::EnemyKind::LibraryBoss, Vec2::Zero, sim::EnemyModifier::None);
    body.Radius = sim::Tuning::HoundBodyRadius;
    auto boss = std::make_unique<sim::BossState>();
    boss->Kind = sim::EnemyKind::LibraryBoss;
    boss->EnemyId = body.Id;
    boss->Floor = 1;
    boss->Encounter = 1;
    w.Boss = std::move(boss);
    w.Events.clear();
    w.Tick = 100;
  }

  sim::SimWorld& World() { return _simulation->World(); }
  // Requires a boss record in the world, so neither this nor Body may be called once a test has
  // reset it.
  sim::BossState& Boss() { return *World().Boss; }
  sim::EnemyState& Body() { return *World().FindEnemy(Boss().EnemyId); }
  sim::PlayerState& Player(int index) { return *World().Players[static_cast<std::size_t>(index)]; }
  // Counts every queued hit on the player since the fight was made, not those of the last tick,
  // because the queue is not emptied between calls.
  int HitsOn(int playerIndex) {
    int n = 0;
    for (const sim::PendingHit& h : World().PendingHits)
      if (h.Target.get() == &Player(playerIndex)) ++n;
    return n;
  }

 private:
  std::unique_ptr<sim::Simulation> _simulation;
};

TEST(LibraryAttacks, ClampArenaKeepsPointsOnTheLimit) {
  HoundFight f;
  // The centre's limit leaves room for the given radius of 1 and the wall margin. A point exactly
  // on the limit must come back unchanged, without rounding.
  const SimScalar limit = sim::Tuning::BossArenaRadius - SimScalar(1) - sim::Tuning::BossWallMargin;
  const Vec2 on(limit, SimScalar(0));
  EXPECT_EQ(LA::ClampArena(f.Boss(), on, SimScalar(1)), on);
  EXPECT_EQ(LA::ClampArena(f.Boss(), At(40, 0), SimScalar(1)), on);
  EXPECT_EQ(LA::ClampArena(f.Boss(), At(3, 4), SimScalar(1)), At(3, 4));
}

TEST(LibraryAttacks, ClipWallsStopsShortOfAWallBox) {
  HoundFight f({}, {sim::Box(At(6, -3), At(8, 3))});
  // Set to true beforehand so that the check below proves the function writes false on a free
  // path.
  bool wall = true;
  EXPECT_EQ(LA::ClipWalls(f.World(), At(0, 0), At(4, 0), SimScalar(1), wall), At(4, 0));
  EXPECT_FALSE(wall);
  // The wall begins at x = 6 and the mover has radius 1, so contact is at x = 5. The search
  // approaches that from the free side, which is why the result may be a little less but not more.
  const Vec2 stop = LA::ClipWalls(f.World(), At(0, 0), At(7, 0), SimScalar(1), wall);
  EXPECT_TRUE(wall);
  EXPECT_EQ(stop.Y, SimScalar(0));
  EXPECT_LE(stop.X, SimScalar(5));                                    // never touching the wall
  EXPECT_GE(stop.X, SimScalar(5) - SimScalar(7) / SimScalar(65536));  // 16 halvings of at most 7
  // No move at all.
  EXPECT_EQ(LA::ClipWalls(f.World(), At(1, 1), At(1, 1), SimScalar(1), wall), At(1, 1));
  EXPECT_FALSE(wall);
}

TEST(LibraryAttacks, ClipStaticLetsAChargeRunToTheWall) {
  HoundFight f;
  sim::BossState& s = f.Boss();
  bool wall;
  const Vec2 walk = LA::ClipStatic(f.World(), s, f.Body(), Vec2::Zero, At(30, 0), wall);
  s.Ai.State = sim::StateId(sim::AiAttack::ThunderCharge, sim::AiStage::Active);
  const Vec2 charge = LA::ClipStatic(f.World(), s, f.Body(), Vec2::Zero, At(30, 0), wall);
  // Both moves are stopped by the arena rim. Walking keeps the wall margin, while an active charge
  // may use it up and so ends exactly that much farther out.
  EXPECT_EQ(charge.X - walk.X, sim::Tuning::BossWallMargin);
}

TEST(LibraryAttacks, ClipTravelReportsWhatStoppedIt) {
  // Rack 0 stands at about (6.01, 6.01); a player farther along the same line.
  HoundFight f({At(9, 9)});
  bool wall;
  int stack;
  int player;
  const Vec2 stop = LA::ClipTravel(f.World(), f.Boss(), f.Body(), At(12, 12), wall, stack, player);
  // The stop names the nearest obstacle only: the rack's index in one output, and -1 in the other
  // although a player stands farther along the same line.
  EXPECT_EQ(stack, 0);
  EXPECT_EQ(player, -1);
  EXPECT_FALSE(wall);
  EXPECT_LT(stop.X, SimScalar(5));
  // A nearer player replaces the rack.
  f.Player(0).Position = At(3, 3);
  LA::ClipTravel(f.World(), f.Boss(), f.Body(), At(12, 12), wall, stack, player);
  EXPECT_EQ(stack, -1);
  EXPECT_EQ(player, 0);
  // With the rack down only the path's end stops it.
  f.Player(0).Position = At(-5, 0);
  // Tick 500 is still ahead of the current 100, so the rack is down and does not block. The player
  // has also been moved off the path.
  f.Boss().StackDownUntilTick[0] = 500;
  const Vec2 free = LA::ClipTravel(f.World(), f.Boss(), f.Body(), At(8, 8), wall, stack, player);
  EXPECT_LE(Vec2::Distance(free, At(8, 8)), SimScalar::FromRaw(16));
  EXPECT_EQ(stack, -1);
}

TEST(LibraryAttacks, LaneEndStaysALaneWidthInsideTheRim) {
  HoundFight f;
  // From x = 10 a length of 12 would end at 22, past the rim, so the lane is cut where its half
  // width still fits inside.
  const Vec2 end =
      LA::LaneEnd(f.World(), f.Boss(), At(10, 0), Vec2(SimScalar(1), SimScalar(0)), SimScalar(12));
  EXPECT_LE(end.X, sim::Tuning::BossArenaRadius - sim::HoundRules::LineHalfWidth);
  EXPECT_GE(end.X,
            sim::Tuning::BossArenaRadius - sim::HoundRules::LineHalfWidth - SimScalar::FromRaw(8));
}

TEST(LibraryAttacks, ConditionUsesTheAttacksRange) {
  HoundFight f({At(20, 0)});
  sim::SimWorld& w = f.World();
  // The range runs from edge to edge: the body's radius, the reach of 6 and the player's radius.
  // Standing exactly there counts, and one raw unit more does not.
  const SimScalar close = sim::Tuning::HoundBodyRadius + SimScalar(6) + sim::Tuning::PlayerRadius;
  f.Player(0).Position = Vec2(close, SimScalar(0));
  EXPECT_TRUE(LA::Condition(w, f.Boss(), f.Body(), BossAttack::ChainLash));
  f.Player(0).Position = Vec2(close + SimScalar::FromRaw(1), SimScalar(0));
  EXPECT_FALSE(LA::Condition(w, f.Boss(), f.Body(), BossAttack::ChargedSwipe));
  f.Player(0).Position = Vec2(SimScalar::Decimal("18.5"), SimScalar(0));
  EXPECT_TRUE(LA::Condition(w, f.Boss(), f.Body(), BossAttack::ThunderCharge));
  // Only the health changes here, so the refusal shows that a dead player cannot make an attack
  // worth starting.
  f.Player(0).Health = SimScalar(0);
  EXPECT_FALSE(LA::Condition(w, f.Boss(), f.Body(), BossAttack::ThunderCharge));
}

TEST(LibraryAttacks, TurnsFirstExceptTheCircuitAndTheStormStep) {
  EXPECT_FALSE(LA::TurnsFirst(BossAttack::StormCircuit));
  EXPECT_FALSE(LA::TurnsFirst(BossAttack::DoubleBack));
  EXPECT_TRUE(LA::TurnsFirst(BossAttack::PageStorm));
  EXPECT_TRUE(LA::TurnsFirst(BossAttack::HoundBite));
}

TEST(LibraryAttacks, StrikeLanesHitsAPlayerOnceHoweverManyLanesCrossIt) {
  HoundFight f({At(5, 0), At(-5, 9)});
  sim::BossState& s = f.Boss();
  // Marks are read in pairs, start and end of each lane, so these four points make two lanes.
  s.Marks = {At(0, -3), At(10, 3), At(0, 3), At(10, -3)};  // crossing at (5, 0)
  LA::StrikeLanes(f.World(), s, f.Body(), BossAttack::BoltLines, sim::Tuning::HoundBoltDamage);
  EXPECT_EQ(f.HitsOn(0), 1);
  EXPECT_EQ(f.HitsOn(1), 0);
  EXPECT_EQ(f.World().PendingHits[0].Amount, sim::Tuning::HoundBoltDamage);
  EXPECT_EQ(f.World().PendingHits[0].Element, sim::Element::Storm);
  EXPECT_EQ(f.World().PendingHits[0].Cause, sim::AiAttack::BoltLines);
  // Each lane is declared separately, but the whole volley sends one attack event and strikes a
  // player at most once.
  EXPECT_EQ(f.World().EnemyAttackDecls.size(), 2u);
  ASSERT_EQ(EventsOf(f.World(), sim::SimEventType::EnemyAttacked).size(), 1u);
  EXPECT_EQ(EventsOf(f.World(), sim::SimEventType::EnemyAttacked)[0].Other, 17);
}

TEST(LibraryAttacks, BreakRackTopplesForTwentySeconds) {
  HoundFight f;
  sim::BossState& s = f.Boss();
  // A return time left over from earlier has to be wiped, or the rack could come back before its
  // new 20 seconds are over.
  s.Hound.RackReturnTick[2] = 90;
  LA::BreakRack(f.World(), s, f.Body(), 2);
  // 20 seconds are 600 ticks, so a rack broken at tick 100 stays down until 700.
  EXPECT_EQ(s.StackDownUntilTick[2], 700);
  EXPECT_EQ(s.Hound.RackReturnTick[2], 0);
  const auto events = EventsOf(f.World(), sim::SimEventType::BossStackToppled);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Other, 2);
  EXPECT_EQ(events[0].Amount, SimScalar(20));
}

TEST(LibraryAttacks, MoveThroughRacksStopsOrBreaksThrough) {
  HoundFight f;
  sim::BossState& s = f.Boss();
  sim::EnemyState& body = f.Body();
  // A bite toward rack 0 stops at it.
  EXPECT_FALSE(LA::MoveThroughRacks(f.World(), s, body, Vec2::Zero, At(9, 9), SimScalar(0),
                                    sim::Element::None, true));
  EXPECT_NE(s.StackDownUntilTick[0], 0);
  EXPECT_LT(body.Position.X, SimScalar(6));
  EXPECT_GT(body.Position.X, SimScalar(3));
  // A leap from rack 1's side to rack 3's breaks both and lands where it aimed.
  body.Position = At(-9, 9);
  EXPECT_TRUE(LA::MoveThroughRacks(f.World(), s, body, At(-9, 9), At(9, -9), SimScalar(0),
                                   sim::Element::Storm, false));
  EXPECT_NE(s.StackDownUntilTick[1], 0);
  EXPECT_NE(s.StackDownUntilTick[3], 0);
  // Rack 2 is off the line from (-9, 9) to (9, -9), so it has to be left standing.
  EXPECT_EQ(s.StackDownUntilTick[2], 0);
  EXPECT_EQ(body.Position, At(9, -9));
  // Too short a move does nothing.
  EXPECT_TRUE(LA::MoveThroughRacks(f.World(), s, body, At(9, -9),
                                   At(9, -9) + Vec2(SimScalar::FromRaw(4000), SimScalar(0)),
                                   SimScalar(25), sim::Element::Storm, true));
  EXPECT_EQ(body.Position, At(9, -9));
}

TEST(LibraryAttacks, MovementStrikesEachPlayerOnce) {
  HoundFight f({At(4, 1), At(4, 5)});
  sim::BossState& s = f.Boss();
  sim::EnemyState& body = f.Body();
  s.Ai.State = sim::StateId(sim::AiAttack::HoundBite, sim::AiStage::Active);
  s.Ai.StateStartTick = 99;
  LA::MoveThroughRacks(f.World(), s, body, At(0, -4), At(8, -4) + At(0, 5), SimScalar(25),
                       sim::Element::None, true);
  // This second move passes straight over the first player. ChargeHit remembers ids for the whole
  // attack, so no further hit is queued.
  LA::MoveThroughRacks(f.World(), s, body, At(0, 1), At(8, 1), SimScalar(25), sim::Element::None,
                       true);
  EXPECT_EQ(f.HitsOn(0), 1);
  EXPECT_EQ(f.HitsOn(1), 0);
  EXPECT_EQ(s.ChargeHit, std::vector<int>{f.Player(0).Id});
  EXPECT_TRUE(s.Hound.ImpactHit.empty());  // the bite carries no storm
}

TEST(LibraryAttacks, RepositionLandingWithNobodyTakesTheFirstCandidate) {
  HoundFight f;
  const Vec2 landing = LA::RepositionLanding(f.World(), f.Boss(), f.Body());
  // Every spot ties (no player near, none closest), so the first, at angle 0, stays.
  EXPECT_LE(Vec2::Distance(landing, At(12, 0)), SimScalar::FromRaw(16));
}

TEST(LibraryAttacks, RepositionLandingAvoidsThePlayers) {
  HoundFight f({At(10, 0), At(8, 6)});
  const Vec2 landing = LA::RepositionLanding(f.World(), f.Boss(), f.Body());
  EXPECT_GE(Vec2::Distance(landing, At(10, 0)), SimScalar(6));
  EXPECT_GE(Vec2::Distance(landing, At(8, 6)), SimScalar(6));
  EXPECT_LT(landing.X, SimScalar(0));
}

TEST(LibraryAttacks, RackStandsOnlyAfterItsSpotStaysClear) {
  const Vec2 spot = sim::BossRules::StackCentre(Vec2::Zero, 0);
  HoundFight f({spot});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  // The down time is already over at tick 100, but the rack stays down while this field is not
  // zero; the time alone does not raise it.
  s.StackDownUntilTick[0] = 100;
  LA::TickEnvironment(w, s, f.Body());
  EXPECT_EQ(s.Hound.RackReturnTick[0], 0);  // a player stands on the spot
  f.Player(0).Position = At(-10, 0);
  w.Tick = 101;
  LA::TickEnvironment(w, s, f.Body());
  // The spot is first seen clear at 101 and has to stay so for 24 ticks, which gives 125. The
  // player standing there at tick 100 kept the wait from starting.
  EXPECT_EQ(s.Hound.RackReturnTick[0], 125);
  w.Tick = 124;
  LA::TickEnvironment(w, s, f.Body());
  EXPECT_EQ(s.StackDownUntilTick[0], 100);
  w.Tick = 125;
  LA::TickEnvironment(w, s, f.Body());
  // Standing again means that both fields are zero.
  EXPECT_EQ(s.StackDownUntilTick[0], 0);
  EXPECT_EQ(s.Hound.RackReturnTick[0], 0);
}

TEST(LibraryAttacks, RackStaysDownInThePathOfAComingCharge) {
  HoundFight f;
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  s.StackDownUntilTick[0] = 50;
  s.Hound.MoveTo = At(12, 12);
  s.Ai.State = sim::StateId(sim::AiAttack::ThunderCharge, sim::AiStage::WindUp);
  // The planned path to (12, 12) runs over rack 0, so it must not rise in front of the charge.
  // Rack 1 lies off that path and may.
  EXPECT_FALSE(LA::RackClear(w, s, f.Body(), 0));
  EXPECT_TRUE(LA::RackClear(w, s, f.Body(), 1));
  s.Ai.State = sim::StateId(sim::AiAttack::ThunderCharge, sim::AiStage::Recovery);
  EXPECT_TRUE(LA::RackClear(w, s, f.Body(), 0));
  s.Ai.State = sim::StateId(sim::AiStage::Dash);
  // In the Dash stage even rack 1, which was allowed during the wind-up, is refused.
  EXPECT_FALSE(LA::RackClear(w, s, f.Body(), 1));
}

TEST(LibraryAttacks, TrailSparesTheChargedDuringItsGrace) {
  HoundFight f({At(1, 0), At(-2, 1)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  // The body is moved away so that only the trail can strike.
  f.Body().Position = At(0, 10);
  sim::HoundState& h = s.Hound;
  h.TrailStarts = {At(-5, 0)};
  h.TrailEnds = {At(5, 0)};
  h.TrailLiveTick = 90;
  h.TrailEndTick = 200;
  h.TrailGraceTick = 110;
  // Player 0 was already struck by the charge itself and is listed here, so the trail leaves it
  // alone until the grace tick.
  h.ImpactHit = {f.Player(0).Id};
  LA::TickEnvironment(w, s, f.Body());
  EXPECT_EQ(f.HitsOn(0), 0);
  EXPECT_EQ(f.HitsOn(1), 1);
  EXPECT_EQ(w.PendingHits[0].Amount, sim::Tuning::HoundChargeTrailDamage);
  ASSERT_EQ(w.EnemyAttackDecls.size(), 1u);
  EXPECT_TRUE(w.EnemyAttackDecls[0].HasPrior);
  EXPECT_FALSE(w.EnemyAttackDecls[0].Burst);
  w.Tick = 110;
  LA::TickEnvironment(w, s, f.Body());
  // The grace ends on tick 110 itself. Player 1, burned at tick 100, is not struck again, and the
  // check at 150 shows that each player burns once for the whole trail.
  EXPECT_EQ(f.HitsOn(0), 1);
  EXPECT_EQ(f.HitsOn(1), 1);
  w.Tick = 150;
  LA::TickEnvironment(w, s, f.Body());
  EXPECT_EQ(w.PendingHits.size(), 2u);
  w.Tick = 200;
  LA::TickEnvironment(w, s, f.Body());
  // A live tick of zero means there is no trail, and its segments are dropped with it at the end
  // tick.
  EXPECT_EQ(h.TrailLiveTick, 0);
  EXPECT_TRUE(h.TrailStarts.empty());
}

TEST(LibraryAttacks, CutoffMarksWhereTheTargetIsGoing) {
  HoundFight f({At(5, 0)});
  sim::BossState& s = f.Boss();
  s.TargetId = f.Player(0).Id;
  LA::Start(f.World(), s, f.Body(), BossAttack::Cutoff);
  ASSERT_EQ(s.Marks.size(), 1u);
  EXPECT_EQ(s.Marks[0], At(5, 0));
  EXPECT_EQ(s.Aim, Vec2(SimScalar(1), SimScalar(0)));
  f.Player(0).MoveVelocity = At(0, 2);
  LA::Start(f.World(), s, f.Body(), BossAttack::Cutoff);
  // The mark leads the target by one second of its velocity: (5, 0) plus (0, 2) gives (5, 2).
  EXPECT_EQ(s.Marks[0], At(5, 2));
  // Far beyond the arena the mark is pulled back inside.
  f.Player(0).MoveVelocity = At(0, 40);
  // That lead would put the mark 40 units up, so it is pulled back to where the body still fits
  // inside the wall margin.
  LA::Start(f.World(), s, f.Body(), BossAttack::Cutoff);
  EXPECT_LE(
      Vec2::Distance(s.Marks[0], Vec2::Zero),
      sim::Tuning::BossArenaRadius - sim::Tuning::HoundBodyRadius - sim::Tuning::BossWallMargin);
}

TEST(LibraryAttacks, StartWithoutTargetAimsAlongTheFacing) {
  HoundFight f;
  sim::BossState& s = f.Boss();
  LA::Start(f.World(), s, f.Body(), BossAttack::BoltLines);
  EXPECT_EQ(s.Aim, Vec2(SimScalar(0), SimScalar(-1)));
  // This is the largest int, so no tick the fight reaches will let the body turn again on its own.
  EXPECT_EQ(s.TurnResumeTick, 2147483647);
  // Each lane takes a start and an end mark. The leap goes against the aim, so facing (0, -1)
  // leads to (0, 3).
  ASSERT_EQ(s.Marks.size(), 8u);  // four lanes
  // The leap goes 3 backward.
  EXPECT_EQ(s.ChargeTo, At(0, 3));
}

TEST(LibraryAttacks, PageStormBooksGoUnderPlayersThenOnASpiral) {
  {
    HoundFight f;
    LA::Start(f.World(), f.Boss(), f.Body(), BossAttack::PageStorm);
    const std::vector<Vec2>& books = f.Boss().Hound.Books;
    ASSERT_EQ(books.size(), 4u);
    EXPECT_EQ(f.Boss().Marks, books);
    for (int n = 0; n < 4; ++n) {
      SCOPED_TRACE(n);
      const SimScalar d = Vec2::Distance(books[static_cast<std::size_t>(n)], Vec2::Zero);
      // With no players to mark, book n lies 6 + n from the seat, so the four are 6, 7, 8 and 9
      // out.
      EXPECT_LE(sim::SimMath::Abs(d - SimScalar(6 + n)), SimScalar::FromRaw(1 << 16));
    }
  }
  {
    HoundFight f({At(2, 0), At(2, 0)});
    LA::Start(f.World(), f.Boss(), f.Body(), BossAttack::PageStorm);
    const std::vector<Vec2>& books = f.Boss().Hound.Books;
    ASSERT_EQ(books.size(), 4u);
    EXPECT_EQ(books[0], At(2, 0));
    const SimScalar apart = Vec2::Distance(books[0], books[1]);
    // Two players on one spot would get two books on top of each other, so the second is moved
    // aside by a fixed spacing, about 1.4.
    EXPECT_LE(sim::SimMath::Abs(apart - SimScalar::FromRaw(0x166666600)),
              SimScalar::FromRaw(1 << 16));
    // Players took the first two places, but the spiral still counts from the book's own index:
    // book 2 lies 6 + 2 = 8 out.
    EXPECT_LE(sim::SimMath::Abs(Vec2::Distance(books[2], Vec2::Zero) - SimScalar(8)),
              SimScalar::FromRaw(1 << 16));
  }
}

TEST(LibraryAttacks, BookStrikesEveryoneWithinItsRadius) {
  HoundFight f({At(3, 0), At(4, 0)});
  sim::BossState& s = f.Boss();
  s.Marks = {At(0, 0), At(1, 0)};
  // Each call sets off one mark and moves EffectIndex on, so two marks need two calls. The centres
  // are 3 and 2 from the first player, 4 and 3 from the second, and a distance of 3 is still
  // inside.
  LA::Book(f.World(), s, f.Body());
  LA::Book(f.World(), s, f.Body());
  EXPECT_EQ(f.HitsOn(0), 2);  // standing where two books overlap
  EXPECT_EQ(f.HitsOn(1), 1);
  EXPECT_EQ(s.Hound.EffectIndex, 2);
  const auto ticks = EventsOf(f.World(), sim::SimEventType::BossWindowTick);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1].Other, 1);
  EXPECT_EQ(ticks[1].Amount, SimScalar(18));
}

TEST(LibraryAttacks, PageStormWaitsForItsTurnAndAnIdleHound) {
  HoundFight f;
  sim::BossState& s = f.Boss();
  s.Hound.LinksSinceReposition = 2;
  // Two links are not enough; the storm falls due at three.
  EXPECT_FALSE(LA::PageStormDue(s));
  EXPECT_FALSE(LA::TryPageStorm(f.World(), s, f.Body()));
  s.Hound.LinksSinceReposition = 3;
  EXPECT_TRUE(LA::PageStormDue(s));
  s.Ai.State = sim::StateId(sim::AiAttack::HoundBite, sim::AiStage::Turn);
  EXPECT_FALSE(LA::TryPageStorm(f.World(), s, f.Body()));
  s.Ai.State = sim::StateId(sim::AiStage::Staggered);
  EXPECT_FALSE(LA::TryPageStorm(f.World(), s, f.Body()));
  // A refused attempt must not use up the count, so the storm is still due once the Hound is idle.
  EXPECT_EQ(s.Hound.LinksSinceReposition, 3);
}

TEST(LibraryAttacks, BeginFrenzyLaysThirteenPointsWithTwelveDraws) {
  HoundFight f;
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  s.Ai.State = sim::StateId(sim::AiAttack::StormCircuit, sim::AiStage::Gathering);
  s.Ai.StateStartTick = 100;
  s.Ai.StateEndTick = 160;
  std::uint32_t expected = w.RandomState();
  // A copy of the generator is advanced by twelve draws and compared with the world's. One draw
  // more or less would shift every random result that follows in the fight.
  for (int i = 0; i < 12; ++i) sim::SimRandom::NextUInt(expected);
  LA::BeginFrenzy(w, s, f.Body());
  EXPECT_EQ(w.RandomState(), expected);
  ASSERT_EQ(s.Marks.size(), 13u);
  // The route starts where the body stands, and the other twelve points lie on the circle its
  // centre can reach, one for each leg.
  EXPECT_EQ(s.Marks[0], Vec2::Zero);
  for (std::size_t i = 1; i < 13; ++i) {
    SCOPED_TRACE(i);
    const SimScalar d = Vec2::Distance(s.Marks[i], Vec2::Zero);
    EXPECT_LE(sim::SimMath::Abs(d - (sim::Tuning::BossArenaRadius - sim::Tuning::HoundBodyRadius)),
              SimScalar::FromRaw(1 << 16));
  }
  // -1 means that no leg has begun yet, so leg 0 is still recognised as new.
  EXPECT_EQ(s.Hound.EffectIndex, -1);
  const auto tells = EventsOf(w, sim::SimEventType::TelegraphStarted);
  ASSERT_EQ(tells.size(), 1u);
  EXPECT_EQ(tells[0].Amount, SimScalar(60) * sim::Tuning::TickSeconds);
}

// Enters the attack's wind-up the way the driver does and lays it out.
void WindUp(HoundFight& f, BossAttack a) {
  sim::BossAi::Enter(f.World(), f.Boss(),
                     sim::StateId(sim::AiAttacks::Of(a), sim::AiStage::WindUp));
  LA::Start(f.World(), f.Boss(), f.Body(), a);
}

TEST(LibraryAttacks, ChainLashSparesItsCoilAndWhoeverAWallHides) {
  // Inside the coil, in reach, behind a wall, out of reach.
  HoundFight f({At(0, -1), At(0, -6), At(6, 0), At(0, -9)}, {sim::Box(At(3, -1), At(4, 1))});
  f.Boss().TargetId = f.Player(1).Id;
  WindUp(f, BossAttack::ChainLash);
  // The returned tick is the end of the recovery that the strike leads into, the same value the
  // state holds.
  const int end = LA::Resolve(f.World(), f.Boss(), f.Body(), BossAttack::ChainLash);
  EXPECT_EQ(f.HitsOn(0), 0);
  EXPECT_EQ(f.HitsOn(1), 1);
  EXPECT_EQ(f.HitsOn(2), 0);
  EXPECT_EQ(f.HitsOn(3), 0);
  EXPECT_EQ(f.World().PendingHits[0].Amount, sim::Tuning::HoundLashDamage);
  EXPECT_NE(end, 0);
  EXPECT_EQ(end, f.Boss().Ai.StateEndTick);
  EXPECT_TRUE(f.World().EnemyAttackDecls.empty());
}

TEST(LibraryAttacks, AnEndedAttackWaitsTheFloorsGapBeforeTheNext) {
  for (const int floor : {1, 30}) {
    SCOPED_TRACE(floor);
    HoundFight f({At(0, -6)});
    sim::BossState& s = f.Boss();
    s.Floor = floor;
    s.TargetId = f.Player(0).Id;
    WindUp(f, BossAttack::ChainLash);
    LA::Resolve(f.World(), s, f.Body(), BossAttack::ChainLash);
    ASSERT_EQ(s.Ai.State.Stage, sim::AiStage::Recovery);
    // The gap is counted from the end of the recovery, not from the strike, and comes from the
    // floor, so a low and a high floor are both tried.
    EXPECT_EQ(s.NextAttackTick,
              s.Ai.StateEndTick + sim::Tuning::Ticks(sim::WardenRules::AttackGap(floor)));
  }
}

TEST(LibraryAttacks, ChargedSwipeHasNoCoil) {
  HoundFight f({At(0, -1)});
  f.Boss().TargetId = f.Player(0).Id;
  WindUp(f, BossAttack::ChargedSwipe);
  LA::Resolve(f.World(), f.Boss(), f.Body(), BossAttack::ChargedSwipe);
  // The same spot right beside the body is spared by the chain lash; the swipe reaches it.
  EXPECT_EQ(f.HitsOn(0), 1);
  EXPECT_EQ(f.World().PendingHits[0].Element, sim::Element::None);
}

TEST(LibraryAttacks, ChargeStrikesEachPlayerOnceAndHitsTheWall) {
  // One on the path, one beside the wall point.
  HoundFight f({At(6, 1), At(15, 1)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  // All four racks are held down beyond the test, so nothing but players and the rim can meet the
  // charge.
  s.StackDownUntilTick = {900, 900, 900, 900};
  s.TargetId = f.Player(0).Id;
  // The player stands on the X axis while the charge is laid out, which fixes its direction along
  // +X, and then steps 1 aside. The locked path must not follow.
  f.Player(0).Position = At(6, 0);
  WindUp(f, BossAttack::ThunderCharge);
  f.Player(0).Position = At(6, 1);
  LA::Resolve(w, s, f.Body(), BossAttack::ThunderCharge);
  EXPECT_EQ(s.Hound.TrailLiveTick, 100);
  // A floor 1 dash takes 15 ticks, so 20 are enough. The loop leaves as soon as the charge is no
  // longer active, which keeps w.Tick at the impact for the checks below.
  for (int i = 0; i < 20 && s.Attack() == BossAttack::ThunderCharge &&
                  s.Ai.State.Stage == sim::AiStage::Active;
       ++i) {
    ++w.Tick;
    LA::Run(w, s, f.Body());
  }
  EXPECT_EQ(f.HitsOn(0), 1);
  // This player is beside the point where the charge meets the wall, and path and impact together
  // may strike it only once.
  EXPECT_EQ(f.HitsOn(1), 1);
  EXPECT_EQ(EventsOf(w, sim::SimEventType::BossStormWallImpact).size(), 1u);
  const auto charged = EventsOf(w, sim::SimEventType::BossCharged);
  ASSERT_EQ(charged.size(), 2u);
  EXPECT_EQ(charged[1].Other, 1);
  EXPECT_EQ(s.Hound.TrailStarts.size(), 1u);
  // The trail burns on for 60 ticks, or 2 seconds, after the impact.
  EXPECT_EQ(s.Hound.TrailEndTick, w.Tick + 60);
  EXPECT_EQ(s.Hound.ImpactHit.size(), 2u);
}

TEST(LibraryAttacks, BiteStopsAtARackAndEndsAtOnce) {
  HoundFight f({At(9, 9)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  f.Body().Position = At(2, 2);
  s.TargetId = f.Player(0).Id;
  WindUp(f, BossAttack::HoundBite);
  LA::Resolve(w, s, f.Body(), BossAttack::HoundBite);
  for (int i = 0; i < 5 && s.Ai.State.Stage == sim::AiStage::Active; ++i) {
    ++w.Tick;
    LA::Run(w, s, f.Body());
  }
  EXPECT_NE(s.StackDownUntilTick[0], 0);
  // Meeting the rack ends the bite early: the rack falls, the body stays on the near side, and the
  // player behind it is not touched.
  EXPECT_NE(s.Ai.State.Stage, sim::AiStage::Active);
  EXPECT_LT(f.Body().Position.X, SimScalar(6));
  EXPECT_EQ(f.HitsOn(0), 0);
}

TEST(LibraryAttacks, AWallStopDazesTheHound) {
  HoundFight f({At(0, -8)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  s.TargetId = f.Player(0).Id;
  // The wind-up has to come before the room is swapped. Laid out with the wall in place, the path
  // would already end in front of it.
  WindUp(f, BossAttack::ThunderCharge);
  // A wall that rises after the path was laid out stops the running charge.
  w.SwapRoom(
      std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{sim::Box(At(-3, -6), At(3, -5))},
                                             std::nullopt, std::vector<sim::Box>{}, -1));
  LA::Resolve(w, s, f.Body(), BossAttack::ThunderCharge);
  for (int i = 0; i < 20 && s.Ai.State.Stage == sim::AiStage::Active; ++i) {
    ++w.Tick;
    LA::Run(w, s, f.Body());
  }
  EXPECT_EQ(s.Ai.State, sim::StateId(sim::AiStage::Dazed));
  const auto dazed = EventsOf(w, sim::SimEventType::BossDazed);
  ASSERT_EQ(dazed.size(), 1u);
  EXPECT_EQ(dazed[0].Amount, SimScalar(1));
  EXPECT_GT(s.NextAttackTick, s.Ai.StateEndTick);
  // The wall's near face is at y = -5, so the body's centre has to stay a radius above that, apart
  // from a small rounding error.
  EXPECT_GE(f.Body().Position.Y,
            SimScalar(-5) + sim::Tuning::HoundBodyRadius - SimScalar::FromRaw(1 << 20));
}

TEST(LibraryAttacks, CircuitRunsTwelveLegsToTheWall) {
  HoundFight f({At(3, 3)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  sim::BossAi::Enter(w, s, sim::StateId(sim::AiAttack::StormCircuit, sim::AiStage::Gathering));
  EXPECT_EQ(s.Ai.StateEndTick, 160);
  LA::BeginFrenzy(w, s, f.Body());
  for (int i = 0; i < 300 && s.Attack() == BossAttack::StormCircuit &&
                  s.Ai.State.Stage != sim::AiStage::Recovery;
       ++i) {
    // The tick moves first, then the attack runs, then the arena, so trails and racks see where
    // the body has just gone.
    ++w.Tick;
    LA::Run(w, s, f.Body());
    LA::TickEnvironment(w, s, f.Body());
  }
  // 60 ticks of gathering from 100 and twelve legs of 15 ticks each end at 160 + 180 = 340.
  EXPECT_EQ(w.Tick, 340);
  EXPECT_TRUE(s.UltimateDone);
  EXPECT_EQ(s.Ai.State, sim::StateId(sim::AiAttack::StormCircuit, sim::AiStage::Recovery));
  EXPECT_EQ(EventsOf(w, sim::SimEventType::BossStormWallImpact).size(), 12u);
  EXPECT_EQ(EventsOf(w, sim::SimEventType::BossWindowTick).size(), 12u);
  EXPECT_EQ(EventsOf(w, sim::SimEventType::BossStackToppled).size(), 4u);
  // All racks fall when the burst begins at tick 160, not as the legs reach them, so each is down
  // until 160 + 600 = 760.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.StackDownUntilTick[static_cast<std::size_t>(i)], 760);
  EXPECT_LE(f.HitsOn(0), 12);
  EXPECT_LE(Vec2::Distance(f.Body().Position, s.Marks[12]), SimScalar::FromRaw(1 << 8));
}

TEST(LibraryAttacks, StormStepSweepStrikesOncePerSweep) {
  HoundFight f({At(0, -10)});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  sim::BossAi::Enter(w, s, sim::StateId(sim::AiAttack::DoubleBack, sim::AiStage::Gathering));
  LA::Start(w, s, f.Body(), BossAttack::DoubleBack);
  int guard = 0;
  // The steps before the wind-up are left to Run. The counter stops the loop after 40 ticks if the
  // wind-up does not come.
  while (s.Ai.State.Stage != sim::AiStage::WindUp && guard++ < 40) {
    ++w.Tick;
    LA::Run(w, s, f.Body());
  }
  ASSERT_EQ(s.Ai.State, sim::StateId(sim::AiAttack::DoubleBack, sim::AiStage::WindUp));
  EXPECT_EQ(EventsOf(w, sim::SimEventType::BossPursuitZap).size(), 2u);
  EXPECT_EQ(s.TargetId, f.Player(0).Id);
  ASSERT_EQ(s.Marks.size(), 2u);
  // The beam starts where the body has landed, and the aim is taken from there to the player, not
  // from where the attack began.
  EXPECT_EQ(s.Marks[0], f.Body().Position);
  const sim::PlayerState& p = f.Player(0);
  EXPECT_LE(Vec2::Distance(s.Aim, (p.Position - f.Body().Position).Normalized()),
            SimScalar::FromRaw(16));
  // The wait is skipped by moving the clock to the end of the wind-up, when the strike is due.
  // Earlier declarations are cleared so that only the sweep's first tick is counted.
  w.Tick = s.Ai.StateEndTick;
  w.EnemyAttackDecls.clear();
  LA::Resolve(w, s, f.Body(), BossAttack::DoubleBack);
  EXPECT_EQ(s.Ai.StateEndTick - s.Ai.StateStartTick, 30);
  ASSERT_EQ(w.EnemyAttackDecls.size(), 3u);
  for (const auto& d : w.EnemyAttackDecls) {
    // On its first tick the sweep has no earlier shape to connect to, so nothing between two beam
    // positions may be declared.
    EXPECT_FALSE(d.HasPrior);
    EXPECT_FALSE(d.HasPriorShape);
  }
  for (int i = 0; i < 29; ++i) {
    ++w.Tick;
    LA::Run(w, s, f.Body());
  }
  // The beam stays near the player for several of the 30 ticks, but one sweep may strike only
  // once.
  EXPECT_EQ(f.HitsOn(0), 1);
}

TEST(LibraryAttacks, StandingRacksAreTheRoomsSolids) {
  HoundFight f;
  sim::SimWorld& w = f.World();
  EXPECT_EQ(sim::RoomSolids::Live(w, sim::RoomSolids::Empty).size(), 4u);
  LA::BreakRack(w, f.Boss(), f.Body(), 1);
  const auto live = sim::RoomSolids::Live(w, sim::RoomSolids::Empty);
  ASSERT_EQ(live.size(), 3u);
  // Fallen racks are left out and the rest keep their order, so after rack 1 falls the second
  // entry is rack 2.
  EXPECT_EQ(live[1].Centre, sim::HoundRules::RackFootprint(Vec2::Zero, 2).Centre);
  EXPECT_EQ(sim::RoomSolids::EnemySolids(w, sim::RoomSolids::Empty).size(), 3u);
  // The racks belong to the fight, so without a boss record there are no solids. This comes last
  // because f.Boss() needs that record.
  w.Boss.reset();
  EXPECT_TRUE(sim::RoomSolids::Live(w, sim::RoomSolids::Empty).empty());
}

TEST(LibraryAttacks, QuietArenaDuringTheCircuitAndAfterDeath) {
  HoundFight f;
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  s.StackDownUntilTick[0] = 50;
  s.Hound.TrailLiveTick = 90;
  s.Hound.TrailEndTick = 300;
  s.Hound.TrailStarts = {At(-3, 0)};
  s.Hound.TrailEnds = {At(3, 0)};
  s.Ai.State = sim::StateId(sim::AiAttack::StormCircuit, sim::AiStage::Bursting);
  // Forty ticks are more than the 24 a rack waits on a clear spot, so the rack staying down is due
  // to the circuit and not to a short test.
  for (int i = 0; i < 40; ++i, ++w.Tick) LA::TickEnvironment(w, s, f.Body());
  EXPECT_EQ(s.StackDownUntilTick[0], 50);
  // The circuit removes a trail at once, although this one would have lasted until tick 300.
  EXPECT_EQ(s.Hound.TrailLiveTick, 0);
  s.Hound.Orbs.resize(2);
  s.Ai.State = sim::StateId(sim::AiStage::Dead);
  LA::TickEnvironment(w, s, f.Body());
  // Death clears the orbs, while the fallen rack stays as it was.
  EXPECT_TRUE(s.Hound.Orbs.empty());
  EXPECT_EQ(s.StackDownUntilTick[0], 50);
}

TEST(LibraryAttacks, StormStepBeamStopsAtAWallAndSparesWhoStandsBehindIt) {
  HoundFight f({At(10, 0), At(4, 3)}, {sim::Box(At(6, -1), At(7, 1))});
  sim::SimWorld& w = f.World();
  sim::BossState& s = f.Boss();
  const Vec2 end = LA::StormStepEnd(w, s, Vec2::Zero, Vec2(SimScalar(1), SimScalar(0)));
  EXPECT_EQ(end.Y, SimScalar(0));
  // The beam is a line, so it ends on the wall's face at x = 6 and not a radius before it.
  EXPECT_LE(sim::SimMath::Abs(end.X - SimScalar(6)), SimScalar::FromRaw(1 << 8));
  // A sweep locked along +x, on its last tick.
  s.Ai.State = sim::StateId(sim::AiAttack::DoubleBack, sim::AiStage::Active);
  // A start 29 ticks back makes this the last of 30 ticks, where progress is 29 / 29 = 1 and the
  // beam has turned to the far end of its arc.
  s.Ai.StateStartTick = w.Tick - 29;
  s.Ai.StateEndTick = w.Tick + 1;
  s.Aim = Vec2(SimScalar(1), SimScalar(0));
  s.Marks = {Vec2::Zero, end};
  LA::StepStormStep(w, s, f.Body());
  EXPECT_EQ(f.HitsOn(0), 0);
  EXPECT_EQ(f.HitsOn(1), 1);  // within the beam's reach as the sweep ends, 22.5 degrees up
  EXPECT_EQ(w.EnemyAttackDecls.size(), 3u);
  // This late in the sweep there is an earlier beam position, so the declarations carry it, unlike
  // those of the first tick.
  EXPECT_TRUE(w.EnemyAttackDecls[0].HasPriorShape);
  EXPECT_TRUE(w.EnemyAttackDecls[1].HasPrior);
}

}  // namespace
