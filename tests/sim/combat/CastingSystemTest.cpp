/*
 * Exercises how held buttons turn into casts, effects, cooldowns and events. Apart from the
 * placed-cast test, which steps a whole simulation, the tests build an arena at tick 10 and call
 * the casting code directly. Those calls do not advance the clock, so a test that needs a later
 * tick sets World.Tick by hand. Effects and events pile up in the world between calls, which is
 * why counts are running totals over a whole test. Times are in ticks, 30 to the second, and
 * positions are often compared as raw fixed-point values with no tolerance.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/Simulation.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/CasterArena.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

// Raw form of 1. The raw arithmetic further down shifts products right by 32 bits, so it relies on
// this being two to the power of 32.
constexpr std::int64_t kOne = SimScalar::Scale;
constexpr std::int64_t kHalf = kOne / 2;

using Arena = sim_testing::CasterArena;

// Slot 0 holds Bolt and slot 1 is left for the test to fill, so Buttons::Primary casts a Bolt
// unless slot 0 is overwritten.
Arena Make(std::shared_ptr<const RoomShape> room = nullptr) {
  return Arena(
      sim_testing::WorldBuilder().Room(std::move(room)).Player(At(0, 0), AbilityId::Bolt).Build());
}

// The player becomes a run member of the class whose sheet holds only these rules.
RunPlayer& Member(SimWorld& world, int playerId, std::vector<RuleId> rules,
                  ClassId cls = ClassId::Pyromancer) {
  RunPlayer& member = sim_testing::SeatMember(world, playerId, std::move(rules));
  // The class of a run member is kept on the member itself. Tests that seat nobody choose the
  // class through the player's HubClass instead.
  member.Class = cls;
  return member;
}

// Copies the aim point at the moment of the call, so AimPoint has to be set first and a stored
// command keeps the old aim. The buttons are those held during the tick, not those newly pressed:
// a release must be sent as a command of its own with Buttons::None.
PlayerCommand Press(const PlayerState& player, Buttons held, RecastIntents recasts = {}) {
  return PlayerCommand(player.Id, Vec2::Zero, player.AimPoint, held, std::nullopt, recasts);
}

// Runs one casting pass for a single command at the world's current tick. The span only borrows
// the command for the length of the call.
void Cast(SimWorld& world, const PlayerCommand& command) {
  CastingSystem::Cast(world, std::span<const PlayerCommand>(&command, 1));
}

// Counts over the world's whole event list, echoes included, so a second call reports earlier
// casts again.
int Casts(const SimWorld& world) {
  int n = 0;
  for (const SimEvent& e : world.Events) n += e.Type == SimEventType::AbilityCast ? 1 : 0;
  return n;
}

// One expected cast. Lengths and speed are raw values, and the tick fields are offsets that the
// checks add to the cast tick 10.
struct CastCase {
  ClassId Class;
  int Slot;
  AbilityId Ability;
  sim::Element Element;
  sim::Body Body;
  std::int64_t X, Y;  // raw position
  std::int64_t Radius;
  std::int64_t Speed;
  int EndIn;   // ticks after the cast
  // Compared for bursts only; the other bodies must leave FireTick at 0.
  int FireIn;  // bursts only
  int HitsLeft;
  // Half of a line-shaped zone as a vector: FlameWall's (0, 3) reaches 3 units to either side of
  // its centre, across an aim that runs along x.
  Vec2 LineHalf;
  Vec2 Velocity;
  int CooldownTicks;
};

TEST(CastingSystem, EachClassCastsEachOfItsAbilities) {
  const Vec2 none{};
  // About 0.35 and 0.3, written as exact raws because the checks allow no rounding difference. A
  // projectile starts one body radius plus its own radius ahead of the caster: 0.5 + 0.3 = 0.8 for
  // a Bolt.
  const std::int64_t r35 = 0x59999980, r30 = 0x4CCCCD00;
  // A burst's EndIn is 0 even when it fires later. Meteor, cast at tick 10, has EndTick 10 and
  // FireTick 10 + 24 = 34, so a burst's EndTick must not be read as the time it goes off.
  const CastCase cases[] = {
      {ClassId::Pyromancer, 0, AbilityId::Bolt, Element::Fire, Body::Projectile, kHalf + r30, 0,
       r30, 24 * kOne, 29, 0, 1, none, none, 24},
      {ClassId::Pyromancer, 1, AbilityId::Fireball, Element::Fire, Body::Projectile, kHalf + r35, 0,
       r35, 14 * kOne, 49, 0, 1, none, none, 24},
      {ClassId::Pyromancer, 1, AbilityId::FlameWall, Element::Fire, Body::Zone, 5 * kOne, 0, kOne,
       0, 150, 0, 0, At(0, 3), none, 360},
      {ClassId::Pyromancer, 1, AbilityId::Meteor, Element::Fire, Body::Burst, 5 * kOne, 0, 4 * kOne,
       0, 0, 24, 0, none, At(1, 0), 540},
      {ClassId::Pyromancer, 1, AbilityId::CinderOrbit, Element::Fire, Body::Summon, 0, 0, 0, 0, 0,
       0, 0, none, none, 450},
      {ClassId::Cryomancer, 0, AbilityId::Bolt, Element::Frost, Body::Projectile, kHalf + r30, 0,
       r30, 24 * kOne, 29, 0, 1, none, none, 24},
      {ClassId::Cryomancer, 1, AbilityId::IceLance, Element::Frost, Body::Projectile, kHalf + r30,
       0, r30, 22 * kOne, 32, 0, 2, none, none, 30},
      {ClassId::Cryomancer, 1, AbilityId::FrostNova, Element::Frost, Body::Burst, 0, 0, 4 * kOne, 0,
       0, 0, 0, none, none, 360},
      {ClassId::Cryomancer, 1, AbilityId::GlacialField, Element::Frost, Body::Zone, 5 * kOne, 0,
       5 * kOne, 0, 180, 0, 0, none, none, 540},
      {ClassId::Cryomancer, 1, AbilityId::IceEffigy, Element::Frost, Body::Summon, 0, 0, 0, 0, 0, 0,
       0, none, none, 450},
      {ClassId::Stormcaller, 0, AbilityId::Bolt, Element::Storm, Body::Projectile, kHalf + r30, 0,
       r30, 24 * kOne, 29, 0, 1, none, none, 24},
      {ClassId::Stormcaller, 1, AbilityId::ArcLightning, Element::Storm, Body::Projectile,
       kHalf + kOne / 4, 0, kOne / 4, 30 * kOne, 23, 0, 1, none, none, 18},
      {ClassId::Stormcaller, 1, AbilityId::ArcBeam, Element::Storm, Body::Beam, 0, 0, kHalf, 0, 90,
       0, 0, none, none, 450},
      {ClassId::Stormcaller, 1, AbilityId::LightningOrb, Element::Storm, Body::Zone, 0, 0, 3 * kOne,
       3 * kOne, 120, 0, 0, none, At(3, 0), 540},
      {ClassId::Stormcaller, 1, AbilityId::Thunderclap, Element::Storm, Body::Burst, 5 * kOne, 0,
       4 * kOne, 0, 0, 0, 0, none, none, 360},
  };
  for (const CastCase& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.Ability)) + " of class " +
                 std::to_string(static_cast<int>(c.Class)));
    Arena a = Make();
    // Nobody is seated in a run here, so the class comes from HubClass. It decides the element of
    // the shared Bolt: fire, frost or storm.
    a.Player.HubClass = static_cast<int>(c.Class);
    a.Player.Slots[static_cast<std::size_t>(c.Slot)] = c.Ability;
    Cast(a.World, Press(a.Player, PlayerState::ButtonFor(c.Slot)));

    ASSERT_EQ(Casts(a.World), 1);
    // The cast is announced after whatever the spawning itself reports, so it is the last event.
    const SimEvent& cast = a.World.Events.back();
    EXPECT_EQ(cast.Subject, a.Player.Id);
    EXPECT_EQ(cast.Other, c.Slot);
    EXPECT_EQ(cast.Element, c.Element);
    EXPECT_EQ(cast.Ability, c.Ability);
    EXPECT_EQ(a.Player.CooldownReadyTick[static_cast<std::size_t>(c.Slot)], 10 + c.CooldownTicks);
    if (c.Body == Body::Summon) {
      // An effigy announces itself with its summon pulse.
      EXPECT_EQ(a.World.Effects.size(), c.Ability == AbilityId::IceEffigy ? 1u : 0u);
      // The summoned thing is not an entry of Effects, so the checks below do not apply. For
      // CinderOrbit the list is even empty and Effects[0] would not exist.
      continue;
    }
    ASSERT_EQ(a.World.Effects.size(), 1u);
    const EffectState& e = *a.World.Effects[0];
    EXPECT_EQ(e.Source, c.Ability);
    EXPECT_EQ(e.Element, c.Element);
    EXPECT_EQ(e.Body, c.Body);
    EXPECT_EQ(e.OwnerId, a.Player.Id);
    EXPECT_EQ(e.CastSlot, c.Slot);
    EXPECT_EQ(e.Position.X.Raw, c.X);
    EXPECT_EQ(e.Position.Y.Raw, c.Y);
    EXPECT_EQ(e.Radius.Raw, c.Radius);
    EXPECT_EQ(e.Speed.Raw, c.Speed);
    EXPECT_EQ(e.StartTick, 10);
    EXPECT_EQ(e.NextHitTick, 10);
    EXPECT_EQ(e.EndTick, 10 + c.EndIn);
    EXPECT_EQ(e.FireTick, c.Body == Body::Burst ? 10 + c.FireIn : 0);
    EXPECT_EQ(e.HitsLeft, c.HitsLeft);
    EXPECT_EQ(e.LineHalf, c.LineHalf);
    EXPECT_EQ(e.Velocity, c.Velocity);
    if (c.Body == Body::Projectile || c.Body == Body::Beam) {
      EXPECT_EQ(e.Direction, Vec2(1, 0));
    }
    if (c.Body == Body::Projectile) {
      EXPECT_EQ(e.PreviousPosition, e.Position);
    }
    if (c.Body == Body::Beam) {
      // A channel is linked both ways: the player stores the beam's id and slot, and the beam
      // stores the slot it holds. Code that ends a channel has to keep the two sides in step.
      EXPECT_EQ(a.Player.ChannelEffectId, e.Id);
      EXPECT_EQ(a.Player.ChannelSlot, 1);
      EXPECT_EQ(e.HoldSlot, 1);
    } else {
      // -1 stands for holding no slot, since 0 is a real slot.
      EXPECT_EQ(e.HoldSlot, -1);
    }
  }
}

// GlacialField reaches 16 units. An aim at x = 40 is pulled back along the same line rather than
// refused.
TEST(CastingSystem, ZoneIsPlacedAtMostItsRangeAway) {
  Arena a = Make();
  a.Player.Slots[1] = AbilityId::GlacialField;
  a.Player.AimPoint = At(40, 0);
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  // The clamp's own truncation leaves it 16 raw short.
  EXPECT_EQ(a.World.Effects[0]->Position.X.Raw, 16 * kOne - 16);
  EXPECT_EQ(a.World.Effects[0]->Position.Y, SimScalar::Zero);
}

TEST(CastingSystem, HeldButtonCastsAgainWhenTheCooldownEnds) {
  Arena a = Make();
  a.Player.Slots[1] = AbilityId::IceLance;
  const PlayerCommand held = Press(a.Player, Buttons::Primary | Buttons::Secondary);
  std::vector<int> castTicks;
  // The loop keeps one command held from tick 10 to 41. Ice Lance with 30 ticks fires at 10 and
  // 40, Bolt with 24 at 10 and 34, which makes four casts and leaves Bolt ready at 34 + 24 = 58.
  for (int tick = 10; tick <= 41; ++tick) {
    a.World.Tick = tick;
    // Only events added by this pass are looked at, otherwise old casts would be recorded again on
    // later ticks.
    const std::size_t before = a.World.Events.size();
    Cast(a.World, held);
    for (std::size_t i = before; i < a.World.Events.size(); ++i)
      if (a.World.Events[i].Type == SimEventType::AbilityCast && a.World.Events[i].Other == 1)
        castTicks.push_back(tick);
  }
  EXPECT_EQ(castTicks, (std::vector<int>{10, 40}));
  // The Bolt's 24 ticks: 10, 34.
  EXPECT_EQ(Casts(a.World), 4);
  EXPECT_EQ(a.Player.CooldownReadyTick[0], 58);
}

TEST(CastingSystem, PlayerWithoutCommandOnlyEchoes) {
  Arena a = Make();
  a.Player.PreviousHeld = Buttons::Primary;
  a.Player.EchoTick = 10;
  a.Player.EchoLeft = 2;
  // A player without a command counts as holding nothing, hence PreviousHeld falls to None. The
  // due echo still goes off, uses up one of the two left and schedules the next three ticks later.
  CastingSystem::Cast(a.World, {});
  ASSERT_EQ(Casts(a.World), 1);
  EXPECT_EQ(a.World.Events.back().Other, 0);
  EXPECT_EQ(a.Player.EchoLeft, 1);
  EXPECT_EQ(a.Player.EchoTick, 13);             // 0.1 s
  EXPECT_EQ(a.Player.CooldownReadyTick[0], 0);  // an echo starts no cooldown
  EXPECT_EQ(a.Player.PreviousHeld, Buttons::None);
}

// Death stops casting, echoes and channel handling, so the due echo and the channel id stay as
// they were. The held buttons are still recorded; without that, a button held through death would
// later look like a new press.
TEST(CastingSystem, DeadPlayerCastsNothingButKeepsItsButtons) {
  Arena a = Make();
  a.Player.Health = SimScalar::Zero;
  a.Player.EchoTick = 10;
  a.Player.ChannelEffectId = 99;
  Cast(a.World, Press(a.Player, Buttons::Primary));
  EXPECT_EQ(Casts(a.World), 0);
  EXPECT_EQ(a.Player.EchoTick, 10);
  EXPECT_EQ(a.Player.ChannelEffectId, 99);
  EXPECT_EQ(a.Player.PreviousHeld, Buttons::Primary);
}

TEST(CastingSystem, RootedPlayerEchoesButCastsNothing) {
  Arena a = Make();
  // The root is over on the tick it names: tick 10 is still rooted, tick 11 is free. The echo was
  // due at tick 9 and fires late at 10, without starting a cooldown.
  a.Player.RootedUntilTick = 11;
  a.Player.EchoTick = 9;
  Cast(a.World, Press(a.Player, Buttons::Primary));
  EXPECT_EQ(Casts(a.World), 1);  // the echo
  EXPECT_EQ(a.Player.CooldownReadyTick[0], 0);
  a.World.Tick = 11;
  // The button was held all along, so no fresh press is needed once the root ends. The Bolt is
  // cast normally and its cooldown counts from tick 11.
  Cast(a.World, Press(a.Player, Buttons::Primary));
  EXPECT_EQ(Casts(a.World), 2);
  EXPECT_EQ(a.Player.CooldownReadyTick[0], 11 + 24);
}

TEST(CastingSystem, ResetWaitsForAFreshPress) {
  Arena a = Make();
  a.Player.PreviousHeld = Buttons::Primary;
  // A set of buttons that may not cast until they have been let go once. The button is ready and
  // held at tick 10, yet nothing is cast; the release at 11 clears it and the press at 12 casts.
  a.Player.ResetWaitsForPress = Buttons::Primary;
  Cast(a.World, Press(a.Player, Buttons::Primary));
  EXPECT_EQ(Casts(a.World), 0);
  a.World.Tick = 11;
  Cast(a.World, Press(a.Player, Buttons::None));  // released: stops waiting
  EXPECT_EQ(a.Player.ResetWaitsForPress, Buttons::None);
  a.World.Tick = 12;
  Cast(a.World, Press(a.Player, Buttons::Primary));
  EXPECT_EQ(Casts(a.World), 1);
}

// The beam is cast at tick 10 and lasts 90 ticks, so tick 100 is the first on which it is over.
// Until then the basic attack in slot 0 stays blocked even though its own cooldown is ready.
TEST(CastingSystem, ChannelBlocksTheBasicAttackAndEndsOnExpiry) {
  Arena a = Make();
  a.Player.Slots[1] = AbilityId::ArcBeam;
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  const int beamId = a.Player.ChannelEffectId;
  ASSERT_NE(beamId, 0);
  a.World.Tick = 11;
  Cast(a.World, Press(a.Player, Buttons::Primary | Buttons::Secondary));
  EXPECT_EQ(Casts(a.World), 1);  // no Bolt while channelling
  a.World.Tick = 100;            // the beam's end tick
  Cast(a.World, Press(a.Player, Buttons::Primary));
  // Only the id says whether a channel is running. ChannelSlot keeps its old value after the end,
  // so it must not be used as that test.
  EXPECT_EQ(a.Player.ChannelEffectId, 0);
  EXPECT_EQ(a.Player.ChannelSlot, 1);
  EXPECT_EQ(a.World.FindEffect(beamId)->EndReason, EndReason::Released);
  // Slot 0 was not the channel's slot, so it fires in the same tick.
  EXPECT_EQ(Casts(a.World), 2);
}

TEST(CastingSystem, ReleaseRecastEndsTheChannelWithoutCastingAgain) {
  Arena a = Make();
  a.Player.Slots[1] = AbilityId::ArcBeam;
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  const int beamId = a.Player.ChannelEffectId;
  a.World.Tick = 11;
  Cast(a.World, Press(a.Player, Buttons::None));
  a.World.Tick = 12;
  a.Player.CooldownReadyTick[1] = 0;  // even with the cooldown over
  // The intents are listed by slot, so the beam's id goes second. The press is used up by ending
  // the channel; with the cooldown cleared, it would otherwise start a second beam at once.
  Cast(a.World, Press(a.Player, Buttons::Secondary, RecastIntents(0, beamId, 0, 0)));
  EXPECT_EQ(a.Player.ChannelEffectId, 0);
  EXPECT_EQ(a.World.FindEffect(beamId)->EndReason, EndReason::Released);
  // An ended effect stays in the list, since casting only marks it. Taking it out is left to
  // CleanupSystem::RetireEnded.
  EXPECT_EQ(a.World.Effects.size(), 1u);
  EXPECT_EQ(Casts(a.World), 1);
}

TEST(CastingSystem, StaleRecastIntentDoesNothing) {
  Arena a = Make();
  a.Player.Slots[1] = AbilityId::GlacialField;
  // With this rule the field holds its slot and can be ended early by a recast. Without it the
  // same ability has HoldSlot -1, as the table above expects.
  Member(a.World, a.Player.Id, {RuleId::FlashFreeze});
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  ASSERT_EQ(a.World.Effects.size(), 1u);
  EffectState& field = *a.World.Effects[0];
  EXPECT_EQ(field.HoldSlot, 1);
  a.Player.CooldownReadyTick[1] = 0;
  a.World.Tick = 11;
  Cast(a.World, Press(a.Player, Buttons::None));
  a.World.Tick = 12;
  // A wrong id: no recast, and no new cast either.
  Cast(a.World, Press(a.Player, Buttons::Secondary, RecastIntents(0, field.Id + 1, 0, 0)));
  // The field keeps its natural end of 10 + 180 = 190, so the press with the wrong id had no
  // effect on it.
  EXPECT_EQ(field.EndTick, 190);
  EXPECT_EQ(a.World.Effects.size(), 1u);
  // The right id, on a new press, ends the field now.
  a.World.Tick = 13;
  // The release in between makes the next command a new press.
  Cast(a.World, Press(a.Player, Buttons::None));
  a.World.Tick = 14;
  Cast(a.World, Press(a.Player, Buttons::Secondary, RecastIntents(0, field.Id, 0, 0)));
  EXPECT_EQ(field.EndTick, 14);
  EXPECT_EQ(a.World.Effects.size(), 1u);
}

// Backdraft makes the wall hold slot 1. The cooldown is cleared and the button is down, which
// would normally cast again, so only the hold can be what keeps a second wall from appearing.
TEST(CastingSystem, HeldZoneBlocksItsSlot) {
  Arena a = Make();
  a.Player.Slots[1] = AbilityId::FlameWall;
  Member(a.World, a.Player.Id, {RuleId::Backdraft});
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  EXPECT_EQ(a.World.Effects[0]->HoldSlot, 1);
  a.Player.CooldownReadyTick[1] = 0;
  a.World.Tick = 12;
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  EXPECT_EQ(a.World.Effects.size(), 1u);
}

TEST(CastingSystem, ScatterAddsThreeFireballsAndPyroblastEmpowersEveryFourth) {
  Arena a = Make();
  a.Player.Slots[0] = AbilityId::Fireball;
  RunPlayer& member = Member(a.World, a.Player.Id, {RuleId::Scatter, RuleId::Pyroblast});
  // Three casts are already counted, so this one is the fourth and gets empowered. The three balls
  // of a scatter count as one cast, which is why the counter ends at 4 and not at 6.
  member.FireballsCast = 3;
  Cast(a.World, Press(a.Player, Buttons::Primary));
  ASSERT_EQ(a.World.Effects.size(), 3u);
  const EffectState& left = *a.World.Effects[0];
  const EffectState& mid = *a.World.Effects[1];
  const EffectState& right = *a.World.Effects[2];
  // About 0.966 and 0.259, the cosine and sine of 15 degrees: the side balls fly 15 degrees off
  // the aim.
  EXPECT_EQ(left.Direction.X.Raw, 0xF746EA00);
  EXPECT_EQ(left.Direction.Y.Raw, -0x4241F680);
  EXPECT_EQ(mid.Direction, Vec2(1, 0));
  EXPECT_EQ(right.Direction.Y.Raw, 0x4241F680);
  // The offset is the direction times 0.85, the body radius 0.5 plus the ball's 0.35. The positive
  // product is shifted first and negated afterwards; shifting a negative product would round down
  // and could come out one raw lower.
  EXPECT_EQ(left.Position.Y.Raw, -((0x4241F680LL * 0xD9999980LL) >> 32));
  // Only the middle ball is empowered, with damage 32 and splash 3 against 16 and 1.5 for its
  // neighbours.
  EXPECT_EQ(mid.Damage, SimScalar(32));
  EXPECT_EQ(mid.SplashRadius, SimScalar(3));
  EXPECT_EQ(left.Damage, SimScalar(16));
  EXPECT_EQ(right.SplashRadius, SimScalar::Decimal("1.5"));
  EXPECT_EQ(member.FireballsCast, 4);
  // Ids rise from left to right, so the spawn order is fixed as well.
  EXPECT_LT(left.Id, mid.Id);
  EXPECT_LT(mid.Id, right.Id);
}

TEST(CastingSystem, FrostwindShavesTenthsOfATick) {
  Arena a = Make();
  a.Player.Slots = {AbilityId::Bolt, AbilityId::GlacialField, AbilityId::IceLance, AbilityId::None};
  Member(a.World, a.Player.Id, {RuleId::Frostwind}, ClassId::Cryomancer);
  // Aiming at the caster's own spot puts the field, of radius 5, around the player, who then
  // stands inside it and gains from it.
  a.Player.AimPoint = At(0, 0);
  Cast(a.World, Press(a.Player, Buttons::Secondary | Buttons::SlotQ));
  ASSERT_EQ(a.World.Effects.size(), 2u);
  const EffectState& field = *a.World.Effects[0];
  EXPECT_EQ(CastingSystem::FrostwindFieldBonus(a.World, field), 2);  // 0.2 of a tick
  // The edge belongs to the field: 5 units from the centre still counts, 6 does not.
  EXPECT_EQ(CastingSystem::FrostwindBonusTenths(a.World, At(5, 0)), 2);
  EXPECT_EQ(CastingSystem::FrostwindBonusTenths(a.World, At(6, 0)), 0);
  a.Player.CooldownReadyTick[0] = 9;  // ready: untouched
  struct Row {
    int Counter;
    int Ready;
  };
  // The bonus of 2 tenths is saved up until it makes a whole tick. Ice Lance is ready at 10 + 30 =
  // 40; the counter runs 2, 4, 6, 8, and the fifth call reaches 10, wraps to 0 and moves the ready
  // tick to 39.
  const Row rows[] = {{2, 40}, {4, 40}, {6, 40}, {8, 40}, {0, 39}, {2, 39}};
  for (const Row& row : rows) {
    CastingSystem::RecoverFrostwindCooldowns(a.World);
    SCOPED_TRACE(row.Counter);
    // The remainders of the slots share one integer with four bits for each, so slot 2 sits eight
    // bits up. A remainder has to stay below 16 to keep out of its neighbour.
    EXPECT_EQ((a.Player.FrostwindCooldownRemainders >> 8) & 0xF, row.Counter);
    EXPECT_EQ(a.Player.CooldownReadyTick[2], row.Ready);
  }
  EXPECT_EQ(a.Player.CooldownReadyTick[0], 9);
  EXPECT_EQ(a.Player.CooldownReadyTick[1], 550);  // the field's own slot
  // The last row left 2 tenths in slot 2. Starting a cooldown drops them, so the new one begins at
  // its full 30 ticks.
  CastingSystem::StartCooldown(a.World, a.Player, 2, AbilityCatalog::Get(AbilityId::IceLance));
  EXPECT_EQ(a.Player.FrostwindCooldownRemainders, 0);
  a.Player.Health = SimScalar::Zero;
  CastingSystem::RecoverFrostwindCooldowns(a.World);
  EXPECT_EQ(a.Player.CooldownReadyTick[2], 40);
}

// A wall from x = 3 to 4 across the path.
std::shared_ptr<const RoomShape> WallAtThree() {
  return std::make_shared<const RoomShape>(std::vector<Box>{Box(At(3, -5), At(4, 5))}, std::nullopt,
                                           std::vector<Box>{}, -1);
}

TEST(CastingSystem, FrostStepStopsShortOfWalls) {
  struct Row {
    const char* Name;
    Vec2 Start;
    Vec2 Aim;
    Vec2 End;
  };
  // The step covers 4 units, or less when the aim is nearer. A body of radius 0.5 meets the wall
  // at x = 3 when its centre is at 2.5, which is five halves in raw form.
  const Row rows[] = {
      // 4 units toward x = 10: stopped SpawnClearance short of the wall at 3 - 0.5.
      {"wall ahead", At(0, 0), At(10, 0), Vec2(SimScalar::FromRaw(5 * kHalf - 0x83126F), 0)},
      {"open way", At(0, 0), At(0, 10), At(0, 4)},
      {"aim closer than the step", At(0, 0), At(1, 0), At(1, 0)},
      // Stays at its start; touching counts as overlapping for the push-out.
      {"pressed against the wall", Vec2(SimScalar::FromRaw(5 * kHalf), 0), At(10, 0),
       Vec2(SimScalar::FromRaw(5 * kHalf - 1), 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Arena a = Make(WallAtThree());
    Member(a.World, a.Player.Id, {RuleId::FrostStep}, ClassId::Cryomancer);
    a.Player.Position = row.Start;
    a.Player.AimPoint = row.Aim;
    a.Player.Slots[1] = AbilityId::FrostNova;
    Cast(a.World, Press(a.Player, Buttons::Secondary));
    EXPECT_EQ(a.Player.Position, row.End);
    ASSERT_EQ(a.World.Events.size(), 3u);  // spawned, moment, cast
    const SimEvent& moment = a.World.Events[0];
    EXPECT_EQ(moment.Type, SimEventType::FacetMoment);
    EXPECT_EQ(moment.Other, 20);
    // The moment carries the step backwards: Position is where it ended and SegmentEnd where it
    // began.
    EXPECT_EQ(moment.SegmentEnd, row.Start);
    EXPECT_EQ(moment.Position, row.End);
    // The player is moved before the nova is placed; in the other order it would burst at the old
    // spot.
    EXPECT_EQ(a.World.Effects[0]->Position, row.End);  // the nova follows
    EXPECT_EQ(a.World.Events.back().Position, row.End);
  }
}

TEST(CastingSystem, ProjectileSpawnsShortOfAWall) {
  Arena a = Make(WallAtThree());
  a.Player.Position = At(2, 0);
  a.Player.Slots[1] = AbilityId::Fireball;
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  // Pulled back SpawnClearance from where the spawn sweep stops (its first
  // sample that meets the wall).
  Vec2 stop;
  const SimScalar radius = SimScalar::FromRaw(0x59999980);
  // From x = 2 the ball would start at 2 + 0.5 + 0.35 = 2.85 and reach to 3.2, inside the wall.
  // The test runs the same sweep to find the stopping point, so it does not depend on how finely
  // the sweep samples.
  ASSERT_TRUE(Collision::SweepHitsWall(*a.World.Room(), At(2, 0),
                                       At(2, 0) + Vec2(Tuning::PlayerRadius + radius, 0), radius,
                                       stop, true));
  const EffectState& ball = *a.World.Effects[0];
  EXPECT_EQ(ball.Position.X.Raw, stop.X.Raw - 0x83126F);
  EXPECT_EQ(ball.Position.Y, SimScalar::Zero);
}

// A round room of radius 8 about the origin.
std::shared_ptr<const RoomShape> RoundOfEight() {
  return std::make_shared<const RoomShape>(std::vector<Box>{}, Circle(Vec2::Zero, SimScalar(8)),
                                           std::vector<Box>{}, -1);
}

// An outer wall from x = 9 to 10 and, inside, a pillar from x = 3 to 4.
std::shared_ptr<const RoomShape> PillarBeforeNine() {
  return std::make_shared<const RoomShape>(
      std::vector<Box>{Box(At(9, -5), At(10, 5)), Box(At(3, -1), At(4, 1))}, std::nullopt,
      std::vector<Box>{}, 1);
}

TEST(CastingSystem, PlacedCastsStayOnTheRoomsFloor) {
  // Aimed across the outline or the bound: SpawnClearance short of where a
  // player's body would meet it, to the few raw of the crossing fraction.
  // Inner walls between are lobbed over; a centre inside one is pushed out.
  const auto onX = [](std::int64_t raw) { return Vec2(SimScalar::FromRaw(raw), 0); };
  const Vec2 beforeWall = onX(5 * kHalf - 0x83126F);
  struct Row {
    const char* Name;
    std::shared_ptr<const RoomShape> Room;
    AbilityId Ability;
    Vec2 Start;
    Vec2 Aim;
    Vec2 Placed;
  };
  // Bounds are met by a body of radius 0.5: the wall at 3 gives 2.5, the round room of 8 gives 7.5
  // and the outer wall at 9 gives 8.5. The aim at 3.2 lies within the pillar and comes out at 3 -
  // 0.5 = 2.5.
  const Row rows[] = {
      {"field past the wall", WallAtThree(), AbilityId::GlacialField, At(0, 0), At(10, 0),
       beforeWall},
      {"field aimed into the wall", WallAtThree(), AbilityId::GlacialField, At(0, 0),
       onX(7 * kHalf), beforeWall},
      {"field along the wall", WallAtThree(), AbilityId::GlacialField, At(0, 0), At(0, 10),
       At(0, 10)},
      {"field from against the wall", WallAtThree(), AbilityId::GlacialField, onX(5 * kHalf),
       At(10, 0), onX(5 * kHalf)},
      {"field past the round bound", RoundOfEight(), AbilityId::GlacialField, At(0, 0), At(12, 0),
       onX(15 * kHalf - 0x83126F)},
      {"field over a pillar", PillarBeforeNine(), AbilityId::GlacialField, At(0, 0), At(6, 0),
       At(6, 0)},
      {"field onto a pillar", PillarBeforeNine(), AbilityId::GlacialField, At(0, 0),
       onX(16 * kOne / 5), onX(5 * kHalf)},
      {"field over a pillar and past the wall", PillarBeforeNine(), AbilityId::GlacialField,
       At(0, 0), At(14, 0), onX(17 * kHalf - 0x83126F)},
      {"meteor past the wall", WallAtThree(), AbilityId::Meteor, At(0, 0), At(10, 0), beforeWall},
      {"effigy past the wall", WallAtThree(), AbilityId::IceEffigy, At(0, 0), At(10, 0),
       beforeWall},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    std::unique_ptr<Simulation> simulation = sim_testing::WorldBuilder()
                                                 .Room(row.Room)
                                                 .Player(row.Start, AbilityId::Bolt, row.Ability)
                                                 .Build();
    SimWorld& world = simulation->World();
    const PlayerCommand command(1, Vec2::Zero, row.Aim, Buttons::Secondary, std::nullopt, {});
    simulation->Step(std::span<const PlayerCommand>(&command, 1));
    Vec2 placed;
    // A summoned effigy is kept in a list of its own, so its place is read from there and not from
    // an effect.
    if (row.Ability == AbilityId::IceEffigy) {
      ASSERT_EQ(world.Effigies.size(), 1u);
      placed = world.Effigies[0]->Position;
    } else {
      ASSERT_EQ(world.Effects.size(), 1u);
      EXPECT_EQ(world.Effects[0]->Source, row.Ability);
      placed = world.Effects[0]->Position;
    }
    EXPECT_NEAR(placed.X.Raw, row.Placed.X.Raw, 8);
    EXPECT_NEAR(placed.Y.Raw, row.Placed.Y.Raw, 8);
  }
}

TEST(CastingSystem, FollowUpPulsesFireOneSecondLater) {
  struct Row {
    AbilityId Ability;
    RuleId Rule;
    SimScalar Damage;
  };
  const Row rows[] = {{AbilityId::Thunderclap, RuleId::Aftershock, 40},
                      {AbilityId::FrostNova, RuleId::Shatter, 60}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(NameOf(row.Ability)));
    Arena a = Make();
    Member(a.World, a.Player.Id, {row.Rule, RuleId::Feedback});
    a.Player.Slots[1] = row.Ability;
    Cast(a.World, Press(a.Player, Buttons::Secondary));
    ASSERT_EQ(a.World.Effects.size(), 2u);
    const EffectState& first = *a.World.Effects[0];
    const EffectState& pulse = *a.World.Effects[1];
    EXPECT_EQ(first.FireTick, 10);
    // The follow-up is created together with the first burst and merely waits: 10 + 30 = 40.
    EXPECT_EQ(pulse.FireTick, 40);
    EXPECT_EQ(pulse.Damage, row.Damage);
    // Only the Thunderclap pulse is grouped with the burst it follows. The one after Frost Nova
    // has group 0 and so stands as a separate cast.
    EXPECT_EQ(pulse.CastGroup, row.Ability == AbilityId::Thunderclap ? first.Id : 0);
  }
}

TEST(CastingSystem, ThunderlanceOfAReleasedBeam) {
  Arena a = Make();
  a.Player.Slots[1] = AbilityId::ArcBeam;
  Member(a.World, a.Player.Id, {RuleId::Thunderlance}, ClassId::Stormcaller);
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  CastingSystem::EndChannel(a.World, a.Player, true);
  ASSERT_EQ(a.World.Effects.size(), 2u);
  const EffectState& lance = *a.World.Effects[1];
  EXPECT_EQ(lance.Body, Body::Burst);
  // Centre (6, 0) with a half line of (6, 0) covers x = 0 to 12, starting at the caster. It fires
  // on the very tick the channel ends.
  EXPECT_EQ(lance.Position, At(6, 0));
  EXPECT_EQ(lance.LineHalf, At(6, 0));
  EXPECT_EQ(lance.Radius, SimScalar(1));
  EXPECT_EQ(lance.Damage, SimScalar(80));  // tier 1 times a beam of base damage
  EXPECT_EQ(lance.FireTick, 10);
  EXPECT_EQ(lance.EndTick, 10);
  EXPECT_EQ(lance.CastSlot, 1);
}

TEST(CastingSystem, FacetReadsTheRuleAsFirstTier) {
  Arena a = Make();
  // A player who is not a member of a run has no facets: tier 0, value 0, and a Bolt that hits
  // once.
  EXPECT_EQ(CastingSystem::FacetTier(a.World, a.Player.Id, FacetId::Homing), 0);
  EXPECT_EQ(CastingSystem::Facet(a.World, a.Player.Id, FacetId::Homing), SimScalar::Zero);
  EXPECT_EQ(CastingSystem::BoltHits(a.World, a.Player.Id), 1);
  Member(a.World, a.Player.Id, {RuleId::Homing, RuleId::Pierce});
  EXPECT_EQ(CastingSystem::FacetTier(a.World, a.Player.Id, FacetId::Homing), 1);
  EXPECT_EQ(CastingSystem::Facet(a.World, a.Player.Id, FacetId::Homing), SimScalar(30));
  EXPECT_EQ(CastingSystem::BoltHits(a.World, a.Player.Id), 3);  // two enemies pierced, plus one
  Cast(a.World, Press(a.Player, Buttons::Primary));
  // The facets are read when the Bolt is cast and stored on the effect, which carries its own
  // heading and hit count from then on.
  EXPECT_EQ(a.World.Effects[0]->HomingHeading, Vec2(1, 0));
  EXPECT_EQ(a.World.Effects[0]->HitsLeft, 3);
}

TEST(CastingSystem, AfterfallScattersFragmentsAroundTheMeteor) {
  Arena a = Make();
  Member(a.World, a.Player.Id, {RuleId::Afterfall});
  a.Player.Slots[1] = AbilityId::Meteor;
  Cast(a.World, Press(a.Player, Buttons::Secondary));
  const EffectState& meteor = *a.World.Effects[0];
  // Taken after the cast, so that only draws made by Afterfall are measured.
  const std::uint32_t before = a.World.RandomState();
  CastingSystem::Afterfall(a.World, meteor);
  ASSERT_EQ(a.World.Effects.size(), 3u);  // tier 1: two fragments
  std::uint32_t s = before;
  // Two fragments use five draws. The number matters because the generator's state belongs to the
  // world: one draw more or less would change every later random result.
  for (int i = 0; i < 5; ++i) SimRandom::NextUInt(s);
  EXPECT_EQ(a.World.RandomState(), s);
  for (std::size_t i = 1; i < 3; ++i) {
    const EffectState& child = *a.World.Effects[i];
    EXPECT_TRUE(child.Forked);
    EXPECT_EQ(child.CastGroup, meteor.Id);
    EXPECT_EQ(child.Damage, SimScalar(60));
    EXPECT_EQ(child.Radius, SimScalar(2));
    EXPECT_EQ(child.FireTick, 34);
    EXPECT_EQ(child.PreviousPosition, meteor.Position);
    // Fragments land at most 4 units away, which is 16 squared. The small raw allowance absorbs
    // rounding in the fixed-point square.
    EXPECT_LE((child.Position - meteor.Position).LengthSquared(),
              SimScalar(16) + SimScalar::FromRaw(0x100000));
  }
  // A fragment never has fragments of its own.
  CastingSystem::Afterfall(a.World, *a.World.Effects[1]);
  // The Forked mark stops the chain, and it does so before any random number is drawn.
  EXPECT_EQ(a.World.Effects.size(), 3u);
  EXPECT_EQ(a.World.RandomState(), s);
}

// Very close to the caster the direction cannot be told reliably. The limit is on the squared
// distance: 429000 squared, shifted down by 32 bits, gives 42 and falls back to the facing, while
// 430000 gives 43 and uses the real direction.
TEST(CastingSystem, BoulderWayFallsBackToFacingOnTheCaster) {
  Arena a = Make();
  a.Player.Facing = Vec2(0, 1);
  // Squared distances of raw 42 and raw 43.
  EXPECT_EQ(CastingSystem::BoulderWay(a.Player, Vec2(SimScalar::FromRaw(429000), 0)), Vec2(0, 1));
  const Vec2 away = CastingSystem::BoulderWay(a.Player, Vec2(SimScalar::FromRaw(430000), 0));
  EXPECT_GT(away.X, SimScalar::Zero);
  EXPECT_EQ(away.Y, SimScalar::Zero);
}

}  // namespace
}  // namespace sim
