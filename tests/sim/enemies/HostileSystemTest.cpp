/*
 * Follows enemy shots through their flight, one tick at a time. Fire or FireShard adds a shot to
 * the world's Hostiles, and Advance moves as many from the front of that list as the count it is
 * given. On the stretch of one tick a shot may meet the end of its range, a wall, a player, an
 * effigy it was aimed at or a dome, and the tests pin down which meeting wins and where the shot
 * is left. Outcomes are read from the shot and from the world's events, which pile up until a test
 * clears them.
 */
#include "sim/enemies/HostileSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::Element;
using sim::ReactedState;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace Hostiles = sim::HostileSystem;

// 14 units per second over one tick.
constexpr SimScalar kStep = SimScalar::FromRaw(2004318176);

// Build has to run before any other helper, as they all reach through Sim. Calling it again
// replaces the simulation, so references to records of the former world must not be used
// afterwards; the tests that loop over cases fetch theirs anew on each pass.
class HostileSystemTest : public ::testing::Test {
 protected:
  void Build(sim_testing::WorldBuilder& builder) {
    Sim = builder.Build();
    World().Tick = 10;
  }
  sim::SimWorld& World() { return Sim->World(); }
  // Attacker 99 and damage 7 are the figures the hit checks look for. Target 0 names nobody, so
  // such a shot is not aimed at an effigy.
  sim::HostileState& Fire(Vec2 from, Vec2 direction, int targetId = 0) {
    return World().FireShot(99, from, direction, SimScalar(7), targetId);
  }
  // One tick as the tick driver runs it: shots fired before it move.
  void Advance() {
    // The clock moves before the shots do, so the first call after Build runs as tick 11. Passing
    // the full size is right when nothing was fired within the tick; a test that does so calls
    // Hostiles::Advance itself with a smaller count.
    ++World().Tick;
    Hostiles::Advance(World(), static_cast<int>(World().Hostiles.size()));
  }
  // What landed on players and effigies so far.
  std::vector<sim::SimEvent> PlayerHits() const {
    return sim_testing::EventsOf(Sim->World(), SimEventType::PlayerHit);
  }
  std::vector<sim::SimEvent> EffigyHits() const {
    return sim_testing::EventsOf(Sim->World(), SimEventType::EffigyHit);
  }
  std::shared_ptr<sim::EffigyState> AddEffigy(Vec2 at) {
    return sim_testing::PlaceEffigy(World(), at, SimScalar(10));
  }

  // A Glacial Field zone of player 1, who holds the given rules.
  sim::EffectState& AddDome(Vec2 centre, SimScalar radius, std::vector<sim::RuleId> rules) {
    // The rules belong to the owner and not to the effect, so player 1 is seated with them and the
    // dome is tied to that player through OwnerId.
    sim_testing::SeatMember(World(), 1, std::move(rules));
    auto dome = std::make_shared<sim::EffectState>();
    dome->Source = sim::AbilityId::GlacialField;
    dome->Body = sim::Body::Zone;
    dome->Element = Element::Frost;
    dome->OwnerId = 1;
    dome->Position = centre;
    dome->Radius = radius;
    return World().AddEffect(dome);
  }

  std::unique_ptr<sim::Simulation> Sim;
};

TEST_F(HostileSystemTest, ShotFiredThisTickMovesOnlyFromTheNext) {
  sim_testing::WorldBuilder builder;
  Build(builder);
  Fire(At(0, 0), At(1, 0));
  // Hostiles holds pointers, so this reference stays good when the second shot makes the list
  // grow.
  sim::HostileState& shot = *World().Hostiles[0];
  // Noted before the enemies acted this tick: no shot yet.
  Hostiles::Advance(World(), 0);
  EXPECT_EQ(shot.Position, At(0, 0));
  EXPECT_EQ(shot.Travelled, SimScalar::Zero);

  Fire(At(0, 5), At(1, 0));
  ++World().Tick;
  Hostiles::Advance(World(), 1);  // the second shot was fired during this tick
  EXPECT_EQ(shot.Position, Vec2(kStep, SimScalar::Zero));
  EXPECT_EQ(shot.Travelled, kStep);
  EXPECT_EQ(World().Hostiles[1]->Position, At(0, 5));
}

TEST_F(HostileSystemTest, ShotEndsOnTheTickItReachesItsRange) {
  sim_testing::WorldBuilder builder;
  Build(builder);
  sim::HostileState& shot = Fire(At(0, 0), At(1, 0));
  // 34 steps of about 0.467 come to 15.87. The 35th is cut to the 0.13 that is left, so the shot
  // ends at exactly 16 and does not overshoot to 16.33.
  for (int i = 0; i < 34; ++i) Advance();
  EXPECT_FALSE(shot.Dead);
  EXPECT_EQ(shot.Travelled, SimScalar::FromRaw(34 * kStep.Raw));
  Advance();
  EXPECT_TRUE(shot.Dead);
  EXPECT_EQ(shot.Travelled, SimScalar(16));
  EXPECT_EQ(shot.Position, At(16, 0));
  EXPECT_TRUE(PlayerHits().empty());
  EXPECT_TRUE(World().Events.empty() || World().Events.back().Type != SimEventType::ShotBlocked);
}

TEST_F(HostileSystemTest, ShotEndsAtAWall) {
  sim_testing::WorldBuilder builder;
  builder.Room(
      std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{sim::Box(At(1, -5), At(2, 5))},
                                             std::nullopt, std::vector<sim::Box>{}, -1));
  Build(builder);
  sim::HostileState& shot = Fire(At(0, 0), At(1, 0));
  Advance();
  EXPECT_FALSE(shot.Dead);
  // The second step would take the centre to 0.93, still short of the wall's face at x = 1. It is
  // the shot's own radius of 0.25 that meets the wall.
  Advance();
  EXPECT_TRUE(shot.Dead);
  EXPECT_LT(shot.Position.X, SimScalar(1));
  EXPECT_TRUE(PlayerHits().empty());
}

TEST_F(HostileSystemTest, FirstPlayerTouchedIsHitAndTiesGoToTheEarlier) {
  struct Case {
    const char* Name;
    Vec2 First, Second;
    int Hit;
  };
  const SimScalar third = SimScalar::Decimal("0.25");
  // A shot touches a player when their centres are 0.5 + 0.25 = 0.75 apart. That is after 0.25 for
  // the player at x = 1 and after 0.375 for the one at 1.125, both within a step of 0.467, so
  // distance must decide and not list order. In the tie the players mirror each other across the
  // path, and the one earlier in the list is hit.
  const Case cases[] = {
      {"nearer second", Vec2(SimScalar::Decimal("1.125"), SimScalar(0)), At(1, 0), 1},
      {"tie", Vec2(SimScalar(1), third), Vec2(SimScalar(1), -third), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    sim_testing::WorldBuilder builder;
    builder.Player(c.First).Player(c.Second);
    Build(builder);
    sim::HostileState& shot = Fire(At(0, 0), At(1, 0));
    Advance();
    const std::vector<sim::SimEvent> hits = PlayerHits();
    ASSERT_EQ(hits.size(), 1u);
    // Hit is a place in the list, while ids start at 1.
    EXPECT_EQ(hits[0].Subject, c.Hit + 1);
    EXPECT_EQ(hits[0].Amount, SimScalar(7));
    EXPECT_EQ(hits[0].Other, 99);
    EXPECT_EQ(hits[0].Element, Element::None);
    EXPECT_EQ(hits[0].Reaction, ReactedState::None);
    EXPECT_EQ(World().Players[static_cast<std::size_t>(c.Hit)]->Health,
              sim::Tuning::PlayerHealth - 7);
    EXPECT_TRUE(shot.Dead);
    EXPECT_EQ(shot.Position, Vec2(kStep, SimScalar::Zero));  // the whole stretch
  }
}

TEST_F(HostileSystemTest, AimedEffigyIsHitOnlyWhenStrictlyNearer) {
  struct Case {
    const char* Name;
    Vec2 Player;
    bool EffigyHit;
  };
  // The effigy at (1, 0) is touched after 0.25. A player at 1.125 would be touched after 0.375, so
  // the effigy takes the hit and drops from 10 to 3; a player on the same point is touched just as
  // early and is hit in its stead.
  const Case cases[] = {
      {"effigy nearer", Vec2(SimScalar::Decimal("1.125"), SimScalar(0)), true},
      {"tie", At(1, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    sim_testing::WorldBuilder builder;
    builder.Player(c.Player);
    Build(builder);
    const auto effigy = AddEffigy(At(1, 1));
    effigy->Position = Vec2(SimScalar(1), SimScalar::Zero);
    Fire(At(0, 0), At(1, 0), effigy->Id);
    Advance();
    EXPECT_EQ(EffigyHits().size(), c.EffigyHit ? 1u : 0u);
    EXPECT_EQ(PlayerHits().size(), c.EffigyHit ? 0u : 1u);
    EXPECT_EQ(effigy->Health, c.EffigyHit ? SimScalar(3) : SimScalar(10));
  }
}

TEST_F(HostileSystemTest, ReactiveShotTakesTheReactionOfWhatItMeetsInFlight) {
  sim_testing::WorldBuilder builder;
  builder.Player(At(1, 0));
  Build(builder);
  // A fire footprint on the path, declared this tick by another attack.
  World().EnemyAttackDecls.push_back(sim::EnemyAttackDecl::Circle(
      500, Element::Fire, Vec2(SimScalar::Decimal("0.125"), SimScalar(0)),
      SimScalar::Decimal("0.25"), SimScalar(5), false));
  // Both shots fly the same line through the same circle, which spans x from -0.125 to 0.375, so
  // the difference in outcome comes from the shots themselves: this one carries no element.
  sim::HostileState& spit = Fire(At(0, 0), At(1, 0));
  sim::HostileState& shard = World().FireShard(98, At(0, 0), At(1, 0), SimScalar(6));
  Advance();
  EXPECT_EQ(spit.Reacted, ReactedState::None);
  EXPECT_EQ(shard.Reacted, ReactedState::Steam);  // frost meeting fire
  const std::vector<sim::SimEvent> hits = PlayerHits();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Reaction, ReactedState::None);
  EXPECT_EQ(hits[1].Element, Element::Frost);
  EXPECT_EQ(hits[1].Reaction, ReactedState::Steam);
  EXPECT_EQ(hits[1].Cause, sim::AiAttack::ShardVolley);
  EXPECT_EQ(hits[1].Other, 98);
}

TEST_F(HostileSystemTest, ATripleReactionKeepsBothPartnerStrengthsToThePlayer) {
  sim_testing::WorldBuilder builder;
  builder.Player(At(1, 0));
  Build(builder);
  sim::HostileState& shard = World().FireShard(98, At(0, 0), At(1, 0), SimScalar(6));
  // The reaction is written in by hand, so no footprints are needed on the path. The shard's own
  // damage of 6 is the first strength, and these two fields supply the partners'.
  shard.Reacted = ReactedState::Velmora;
  shard.ReactionB = SimScalar(6);
  shard.ReactionC = SimScalar(12);
  Advance();
  const std::vector<sim::SimEvent> hits = PlayerHits();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Reaction, ReactedState::Velmora);
  // 6 x (1 + (6 + 12) / (6 + 6 + 12)) = 10.5 (9 without the third strength),
  // dealt to a player the reaction has just left brittle.
  EXPECT_EQ(hits[0].Amount,
            SimScalar::Decimal("10.5") * (SimScalar::One + sim::Tuning::BrittleEffect));
}

TEST_F(HostileSystemTest, ShotPastItsEndTickEndsSilently) {
  sim_testing::WorldBuilder builder;
  builder.Player(At(1, 0));
  Build(builder);
  sim::HostileState& shot = Fire(At(0, 0), At(1, 0));
  // Advance raises the clock from 10 to 11, so reaching the end tick already counts as over. The
  // shot dies before it moves, although the player would have been touched after 0.25 of this
  // step.
  shot.EndTick = 11;
  World().Events.clear();
  Advance();
  EXPECT_TRUE(shot.Dead);
  EXPECT_EQ(shot.Position, At(0, 0));
  EXPECT_TRUE(World().Events.empty());
}

TEST_F(HostileSystemTest, BastionDomeStopsTheShotAtItsRimAndWinsATie) {
  struct Case {
    const char* Name;
    std::vector<sim::RuleId> Rules;
    bool Blocked;
  };
  const Case cases[] = {
      {"bastion", {sim::RuleId::GlacialBastion}, true},
      {"plain field", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    sim_testing::WorldBuilder builder;
    builder.Player(At(1, 0));  // touched at 0.25, where the dome's rim is met too
    Build(builder);
    // The rim facing the shot is at 1.5 - 1 = 0.5, and the shot's radius brings the meeting
    // forward to 0.25, level with the player's. The two cases differ just in the owner's rules:
    // without the bastion rule the same dome lets the shot through.
    const sim::EffectState& dome =
        AddDome(Vec2(SimScalar::Decimal("1.5"), SimScalar(0)), SimScalar(1), c.Rules);
    sim::HostileState& shot = Fire(At(0, 0), At(1, 0));
    // Cleared after firing, so the single event expected below is one that Advance added.
    World().Events.clear();
    Advance();
    EXPECT_TRUE(shot.Dead);
    EXPECT_EQ(PlayerHits().empty(), c.Blocked);
    if (!c.Blocked) continue;
    const Vec2 rim(SimScalar::Decimal("0.25"), SimScalar(0));
    // A blocked shot is left at the point of contact, unlike one that hits a player, which is left
    // at the end of its stretch.
    EXPECT_EQ(shot.Position, rim);
    EXPECT_EQ(shot.Travelled, SimScalar::Decimal("0.25"));
    ASSERT_EQ(World().Events.size(), 1u);
    EXPECT_EQ(World().Events[0], (sim::SimEvent{.Type = SimEventType::ShotBlocked,
                                                .Subject = shot.Id,
                                                .Other = dome.Id,
                                                .Position = rim}));
  }
}

TEST_F(HostileSystemTest, ShotFiredInsideADomeStopsWhereItLeaves) {
  sim_testing::WorldBuilder builder;
  Build(builder);
  AddDome(Vec2(SimScalar::Decimal("1.5"), SimScalar(0)), SimScalar(1),
          {sim::RuleId::GlacialBastion});
  sim::HostileState& shot = Fire(Vec2(SimScalar::Decimal("1.5"), SimScalar(0)), At(1, 0));
  // Starting inside does not stop the shot at once. Its steps end 0.47, 0.93 and 1.40 from the
  // centre, so the limit of 1.25 is passed in the third.
  Advance();
  Advance();
  EXPECT_FALSE(shot.Dead);
  Advance();
  EXPECT_TRUE(shot.Dead);
  // 1 + 0.25 from the centre, within a raw unit or two of rounding.
  EXPECT_LE(sim::SimMath::Abs(shot.Position.X - SimScalar::Decimal("2.75")), SimScalar::FromRaw(4));
}

TEST_F(HostileSystemTest, ContactDistanceIsClampedToTheStretch) {
  sim_testing::WorldBuilder builder;
  Build(builder);
  const sim::HostileState& shot = Fire(At(0, 0), At(1, 0));
  // The radius passed in is the whole contact distance: 3 - 1 = 2, with nothing added for the
  // shot's size. The next call cannot get that far and returns the stretch, 1, so a result equal
  // to the stretch does not by itself prove a touch. A start within the radius gives zero, not a
  // negative distance.
  EXPECT_EQ(Hostiles::ContactDistance(shot, At(3, 0), SimScalar(1), SimScalar(5)), SimScalar(2));
  EXPECT_EQ(Hostiles::ContactDistance(shot, At(3, 0), SimScalar(1), SimScalar(1)), SimScalar(1));
  EXPECT_EQ(Hostiles::ContactDistance(shot, At(0, 0), SimScalar(1), SimScalar(5)), SimScalar::Zero);
  EXPECT_TRUE(Hostiles::Reactive(World().FireShard(1, At(0, 0), At(1, 0), SimScalar(1))));
  EXPECT_FALSE(Hostiles::Reactive(shot));
}

}  // namespace
