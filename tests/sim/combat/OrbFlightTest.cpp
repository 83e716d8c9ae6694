/*
 * Flies a lightning orb, and once a boulder, through a small world and checks the path, the end
 * and the effects made on the way. Advance moves an effect, stops it at outer walls, stretches its
 * trail and ends it when its time is up, while the seated rules decide whether it also detonates,
 * discharges, leaves a trail or seeks enemies. The tests find the new effects by body type and
 * follow the live trail through TrailId.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffectSystem.h"
#include "sim/combat/OrbFlight.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemySystem.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

// A wall box from x = 3 to 4 across the caster's way.
std::shared_ptr<const RoomShape> WallAhead(int outerCount) {
  // The outer count decides whether this box stops a flying zone: with -1 it does, with 0 it does
  // not.
  return std::make_shared<const RoomShape>(std::vector<Box>{Box(At(3, -5), At(4, 5))}, std::nullopt,
                                           std::vector<Box>{}, outerCount);
}

// A caster at the origin facing +x, and its lightning orb.
struct Flight {
  // The declaration order matters: World is bound through Sim and Player through World, and
  // members are initialized in this order whatever the initializer list says.
  std::unique_ptr<Simulation> Sim;
  SimWorld& World;
  PlayerState& Player;

  explicit Flight(std::shared_ptr<const RoomShape> room = nullptr)
      : Sim(sim_testing::WorldBuilder()
                .Room(std::move(room))
                .Player(At(0, 0), AbilityId::Bolt)
                .Build()),
        World(Sim->World()),
        Player(*World.Players[0]) {
    Player.Facing = Vec2(1, 0);
    World.Tick = 10;
  }

  void Rules(std::vector<RuleId> rules) {
    sim_testing::SeatMember(World, Player.Id, std::move(rules));
  }

  // Built straight for slot 2, the slot that the orb's bursts carry on. Its start tick is the 10
  // set in the constructor, from which the ages in the tests are counted.
  EffectState& Orb() {
    return World.AddEffect(
        CastingSystem::Build(World, Player, AbilityCatalog::Get(AbilityId::LightningOrb), 2));
  }

  // The orb is itself a zone, so it has to be left out by address. Results come in the order the
  // effects were added, so an older trail segment precedes a newer one.
  std::vector<EffectState*> Made(sim::Body body, const EffectState& except) const {
    std::vector<EffectState*> found;
    for (const auto& e : World.Effects)
      if (e->Body == body && e.get() != &except) found.push_back(e.get());
    return found;
  }

  // Only the effects advance, so a trail's NextHitTick stays as set, and a test can jump to a
  // later tick in one call.
  void AdvanceAt(int tick) {
    World.Tick = tick;
    EffectSystem::Advance(World);
  }
};

TEST(OrbFlight, OuterWallsStopAFlyingZoneAndInnerWallsDoNot) {
  for (const int outerCount : {-1, 0}) {
    SCOPED_TRACE(outerCount);
    Flight f(WallAhead(outerCount));
    EffectState& orb = f.Orb();
    EffectSystem::FlyOrb(f.World, orb, At(4, 0));
    if (outerCount < 0) {
      // A circle of the collision radius touches the box at x = 2.
      EXPECT_EQ(orb.Position, At(2, 0));
      EXPECT_EQ(orb.EndReason, EndReason::Wall);
    } else {
      // The orb ends up inside the box's span of x and is still alive.
      EXPECT_EQ(orb.Position, At(4, 0));
      EXPECT_FALSE(orb.Dead);
    }
  }
}

TEST(OrbFlight, AnOrbReachingAWallDetonatesOnceWithItsTrailAtTheContact) {
  Flight f(WallAhead(-1));
  f.Rules({RuleId::Detonation, RuleId::ChargedTrail});
  EffectState& orb = f.Orb();
  // 0.0625 short of the contact at x = 2, so that a single step reaches the wall.
  orb.Position = Vec2(SimScalar::Decimal("1.9375"), SimScalar::Zero);
  f.AdvanceAt(11);
  ASSERT_TRUE(orb.Dead);
  EXPECT_EQ(orb.EndReason, EndReason::Wall);
  EXPECT_NEAR(orb.Position.X.Raw, 2 * SimScalar::Scale, 64);

  const std::vector<EffectState*> bursts = f.Made(sim::Body::Burst, orb);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0]->Radius, Tuning::DetonationRadius);
  EXPECT_EQ(bursts[0]->Damage, SimScalar(80));
  EXPECT_EQ(bursts[0]->Position, orb.Position);
  // The blast fires and ends on the tick of the contact, so it is not a tick late.
  EXPECT_EQ(bursts[0]->FireTick, 11);
  EXPECT_EQ(bursts[0]->EndTick, 11);

  // The live segment reaches the contact; the terminal one is a circle there.
  const std::vector<EffectState*> zones = f.Made(sim::Body::Zone, orb);
  ASSERT_EQ(zones.size(), 2u);
  // TrailId still names the live segment; the circle added at the end does not take its place.
  EXPECT_EQ(zones[0]->Id, orb.TrailId);
  // Halving the segment truncates, so its head may fall one raw step short.
  EXPECT_NEAR((zones[0]->Position + zones[0]->LineHalf).X.Raw, orb.Position.X.Raw, 1);
  EXPECT_FALSE(zones[0]->Forked);
  EXPECT_TRUE(zones[1]->Forked);
  EXPECT_EQ(zones[1]->Position, orb.Position);
  EXPECT_EQ(zones[1]->LineHalf, Vec2::Zero);
  EXPECT_EQ(zones[1]->Radius, Tuning::DetonationRadius);

  f.AdvanceAt(12);  // a dead orb is skipped: no second blast
  EXPECT_EQ(f.Made(sim::Body::Burst, orb).size(), 1u);
}

TEST(OrbFlight, AnOrbExpiringInOpenGroundDetonatesFromTheExpiryCheck) {
  Flight f;
  f.Rules({RuleId::Detonation});
  EffectState& orb = f.Orb();
  orb.EndTick = 11;
  f.AdvanceAt(11);
  EXPECT_EQ(orb.EndReason, EndReason::Expired);
  ASSERT_EQ(f.Made(sim::Body::Burst, orb).size(), 1u);
  // The orb is a zone too, but Made leaves it out, so an empty list means that no trail was laid.
  EXPECT_TRUE(f.Made(sim::Body::Zone, orb).empty());  // no trail facet
}

TEST(OrbFlight, DischargeFiresEverySecondOfAgeButNotOnTheStartTick) {
  struct Case {
    int Tick;
    bool Fires;
  };
  // The orb starts at tick 10, so these are ages 0, 15, 30, 60 and 61. Only whole multiples of 30
  // fire, and age 0, though a multiple, must not.
  for (const Case c :
       {Case{10, false}, Case{25, false}, Case{40, true}, Case{70, true}, Case{71, false}}) {
    SCOPED_TRACE(c.Tick);
    // A new world for each case, so a burst from an earlier tick cannot be counted.
    Flight f;
    f.Rules({RuleId::Discharge});
    EffectState& orb = f.Orb();
    f.AdvanceAt(c.Tick);
    const std::vector<EffectState*> bursts = f.Made(sim::Body::Burst, orb);
    ASSERT_EQ(bursts.size(), c.Fires ? 1u : 0u);
    if (!c.Fires) continue;
    EXPECT_EQ(bursts[0]->Source, AbilityId::LightningOrb);
    EXPECT_EQ(bursts[0]->Element, orb.Element);
    EXPECT_EQ(bursts[0]->Radius, Tuning::DischargeRadius);
    EXPECT_EQ(bursts[0]->Damage, SimScalar(30));
    EXPECT_EQ(bursts[0]->CastSlot, 2);
    EXPECT_EQ(bursts[0]->StartTick, c.Tick);
  }
}

TEST(OrbFlight, OrbBurstsScaleWithTheOrbsSizeAndStrength) {
  Flight f;
  EffectState& orb = f.Orb();
  orb.Radius = SimScalar::Decimal("4.5");  // 1.5 times the catalog orb
  orb.Damage = 40;                         // twice
  // The catalog orb has radius 3 and damage 20, so the base radius 2 becomes 2 x 4.5 / 3 = 3 and
  // the base damage 30 becomes 30 x 40 / 20 = 60.
  EffectSystem::OrbBurst(f.World, orb, 30, 2);
  const EffectState& burst = *f.World.Effects.back();
  EXPECT_EQ(burst.Radius, SimScalar(3));
  EXPECT_EQ(burst.Damage, SimScalar(60));
}

TEST(OrbFlight, ChargedTrailStretchesOneSegmentUntilThePathBends) {
  Flight f;
  f.Rules({RuleId::ChargedTrail});
  EffectState& orb = f.Orb();
  const SimScalar step = Tuning::OrbSpeed * Tuning::TickSeconds;

  f.AdvanceAt(10);
  std::vector<EffectState*> zones = f.Made(sim::Body::Zone, orb);
  ASSERT_EQ(zones.size(), 1u);
  EffectState& first = *zones[0];
  EXPECT_EQ(orb.TrailId, first.Id);
  // All segments of one orb need a common group: the hit pass lets a group hit a target once per
  // tick, so an enemy standing where two overlap is not hit twice.
  EXPECT_EQ(first.CastGroup, orb.Id);
  EXPECT_EQ(first.NextHitTick, 10);
  EXPECT_EQ(first.StartTick, 10);
  EXPECT_EQ(first.EndTick, 10 + 120);
  EXPECT_EQ(first.TickIntervalTicks, 10);
  EXPECT_EQ(first.Radius, orb.Radius);
  EXPECT_EQ(first.Damage.Raw, 10 * Tuning::AreaTickInterval.Raw);
  // Position is the middle of the segment, so subtracting LineHalf gives the tail and adding it
  // gives the head.
  EXPECT_EQ(first.Position - first.LineHalf, At(0, 0));
  EXPECT_EQ(first.Position + first.LineHalf, Vec2(step, SimScalar::Zero));

  f.AdvanceAt(11);  // straight on: the same segment grows
  EXPECT_EQ(f.Made(sim::Body::Zone, orb).size(), 1u);
  EXPECT_EQ(first.Position - first.LineHalf, At(0, 0));
  EXPECT_EQ(first.Position + first.LineHalf, orb.Position);
  // Growing also renews the life, so the segment lasts 120 ticks from its latest growth.
  EXPECT_EQ(first.EndTick, 11 + 120);

  // A value that neither the current tick nor the interval would yield at tick 12, so finding it
  // on the second segment proves that it was copied.
  first.NextHitTick = 15;
  // Copied before the next advance moves the orb; the old segment must end here and the new one
  // begin here.
  const Vec2 corner = orb.Position;
  orb.Velocity = Vec2(SimScalar::Zero, Tuning::OrbSpeed);  // a right-angle turn
  f.AdvanceAt(12);
  zones = f.Made(sim::Body::Zone, orb);
  ASSERT_EQ(zones.size(), 2u);
  const EffectState& second = *zones[1];
  EXPECT_EQ(orb.TrailId, second.Id);
  EXPECT_EQ(second.NextHitTick, 15);  // keeps the rhythm of the segment before
  EXPECT_EQ(second.Position - second.LineHalf, corner);
  EXPECT_EQ(second.Position + second.LineHalf, orb.Position);
  EXPECT_EQ(first.Position + first.LineHalf, corner);  // the old one stays as it was
}

TEST(OrbFlight, TrimTrailCreepsTheTailTowardTheHeadOnceTheSegmentIsOld) {
  struct Case {
    const char* Name;
    int Tick;
    int EndTick;
    SimScalar TailX;
  };
  // The segment runs from x = 0 to 8. At age 119 it is still too young. At tick 120 the ticks 120
  // to 123 are left, so the tail moves 8 / 4 = 2 while the head stays at 8. On the last tick
  // nothing moves.
  const std::vector<Case> cases{
      {"too young", 119, 123, SimScalar::Zero},
      {"a quarter of the way with four ticks left", 120, 123, SimScalar(2)},
      {"the last tick", 123, 123, SimScalar::Zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Flight f;
    EffectState zone;
    zone.Position = At(4, 0);
    zone.LineHalf = At(4, 0);
    zone.StartTick = 0;
    zone.EndTick = c.EndTick;
    f.World.Tick = c.Tick;
    // Moving the tail alone means changing both fields: from middle 4 and half 4 to middle 5 and
    // half 3.
    EffectSystem::TrimTrail(f.World, zone);
    EXPECT_EQ(zone.Position - zone.LineHalf, Vec2(c.TailX, SimScalar::Zero));
    EXPECT_EQ(zone.Position + zone.LineHalf, At(8, 0));
  }
}

TEST(OrbFlight, SeekPackAimsAtTheEnemiesTheBestPathWouldHit) {
  Flight f;
  EffectState& orb = f.Orb();
  const Vec2 heading(1, 0);
  EXPECT_EQ(EffectSystem::SeekPack(f.World, orb, heading, 30), Vec2::Zero);  // nobody near

  f.World.SpawnEnemy(EnemyKind::Runner, At(6, 4), EnemyModifier::None);
  EXPECT_EQ(EffectSystem::SeekPack(f.World, orb, heading, 30), At(6, 4).Normalized());

  // A next hit at 60 with an end at 50 leaves no tick on which the orb could strike, so the same
  // enemy is no longer worth seeking.
  orb.NextHitTick = 60;  // the orb would end before it could hit again
  orb.EndTick = 50;
  EXPECT_EQ(EffectSystem::SeekPack(f.World, orb, heading, 30), Vec2::Zero);
}

TEST(OrbFlight, SeekPackCountsASampleOnTheOrbsLastTickAndNoneAfter) {
  // One sample, due on the orb's last tick: the enemy there is sought. The
  // same sample falling after the orb's end leaves nothing to seek.
  struct Case {
    const char* Name;
    int Life;  // ticks from now to the orb's end
    bool Sought;
  };
  for (const Case& c :
       {Case{"sample on the last tick", 6, true}, Case{"sample past the end", 5, false}}) {
    SCOPED_TRACE(c.Name);
    Flight f;
    EffectState& orb = f.Orb();
    const Vec2 heading(1, 0);
    const int sampleTick = 6;
    orb.NextHitTick = f.World.Tick + sampleTick;
    // The sample is due on tick 16. A life of 6 ends on that very tick and still counts it, while
    // a life of 5 ends on 15 and leaves nothing.
    orb.EndTick = f.World.Tick + c.Life;
    // Where the straight walk stands at the sample: one step per tick
    // through the sample's own.
    const Vec2 step = heading * (orb.Speed * Tuning::TickSeconds);
    Vec2 at = orb.Position;
    // Ticks 0 to 6 make seven steps, as the current tick moves the orb too. Adding step by step
    // repeats the rounding of the walk, which a single multiplication might not.
    for (int j = 0; j <= sampleTick; ++j) at = at + step;
    f.World.SpawnEnemy(EnemyKind::Runner, at, EnemyModifier::None);
    EXPECT_EQ(EffectSystem::SeekPack(f.World, orb, heading, 30),
              c.Sought ? (at - orb.Position).Normalized() : Vec2::Zero);
  }
}

TEST(OrbFlight, ASeekingOrbReplansEverySixTicksAndTurnsBoundedlyBetween) {
  Flight f;
  f.Rules({RuleId::Seeking});
  EffectState& orb = f.Orb();
  f.World.SpawnEnemy(EnemyKind::Runner, At(6, 4), EnemyModifier::None);
  const SimScalar rate = 30;  // degrees per second at tier 1

  // Planning stores the wanted heading in Direction at once, while Velocity turns toward it by a
  // bounded angle only.
  EffectSystem::SteerOrb(f.World, orb, Tuning::TickSeconds);  // the start tick plans
  EXPECT_EQ(orb.Direction, At(6, 4).Normalized());
  const Vec2 turned = orb.Velocity;
  EXPECT_GT(turned.Y, SimScalar::Zero);

  // A heading the planner would not pick here, so it serves as a marker: while it stays, no new
  // plan was made.
  const Vec2 stored(0, 1);
  orb.Direction = stored;
  for (int tick = 11; tick <= 15; ++tick) {
    SCOPED_TRACE(tick);
    f.World.Tick = tick;
    const Vec2 before = orb.Velocity.Normalized();
    EffectSystem::SteerOrb(f.World, orb, Tuning::TickSeconds);
    EXPECT_EQ(orb.Direction, stored);
    // The expected turn is 30 / 30 = 1 degree per tick, measured from the heading before the call
    // and scaled back to the orb's speed.
    EXPECT_EQ(orb.Velocity,
              sim::Turning::TurnToward(before, stored, rate * Tuning::TickSeconds) * orb.Speed);
  }
  // Six ticks after the plan on tick 10, so the marker must be replaced.
  f.World.Tick = 16;
  EffectSystem::SteerOrb(f.World, orb, Tuning::TickSeconds);
  EXPECT_NE(orb.Direction, stored);
}

TEST(OrbFlight, ABoulderStretchesItsTrailAndResetsItOnlyWhenItStrikesAWall) {
  struct Case {
    const char* Name;
    bool Wall;
    int EndTick;  // of the trail afterwards
  };
  for (const Case& c :
       {Case{"expires in open ground", false, 50}, Case{"strikes a wall", true, 11 + 120}}) {
    SCOPED_TRACE(c.Name);
    Flight f(WallAhead(-1));
    // The trail is added first because the boulder needs its id. Its end tick of 50 differs from
    // the renewed 11 + 120 = 131, so the two outcomes cannot be confused.
    auto trail = std::make_shared<EffectState>();
    trail->Source = AbilityId::Meteor;
    trail->Body = sim::Body::Zone;
    trail->Position = At(0, 0);
    trail->EndTick = 50;
    EffectState& zone = f.World.AddEffect(std::move(trail));
    auto rolling = std::make_shared<EffectState>();
    rolling->Source = AbilityId::Meteor;
    rolling->Body = sim::Body::Zone;
    rolling->Speed = 3;
    // The boulder moves 3 / 30 = 0.1 in the tick, enough to reach the wall from 1.9375 but not
    // from 1.
    rolling->Position = c.Wall ? Vec2(SimScalar::Decimal("1.9375"), SimScalar::Zero) : At(1, 0);
    rolling->Velocity = At(3, 0);
    rolling->TrailId = zone.Id;
    // The boulder's time runs out on the tested tick in both cases, so the wall case also shows
    // that striking a wall takes precedence over expiring.
    rolling->EndTick = 11;
    EffectState& boulder = f.World.AddEffect(std::move(rolling));
    // The trail checks hold only for what the code takes for a boulder, so the hand-made effect is
    // verified first.
    ASSERT_TRUE(boulder.IsBoulder());
    f.AdvanceAt(11);
    EXPECT_TRUE(boulder.Dead);
    EXPECT_EQ(boulder.EndReason, c.Wall ? EndReason::Wall : EndReason::Expired);
    EXPECT_EQ(zone.Position - zone.LineHalf, At(0, 0));
    EXPECT_NEAR((zone.Position + zone.LineHalf).X.Raw, boulder.Position.X.Raw,
                1);  // halving truncates
    EXPECT_EQ((zone.Position + zone.LineHalf).Y, SimScalar::Zero);
    EXPECT_EQ(zone.EndTick, c.EndTick);
  }
}

}  // namespace
}  // namespace sim
