/*
 * Checks which running effect a second press of a slot acts on, and how long an effect keeps its
 * slot held. Tests cast abilities through the casting pass, then change the effect, the player or
 * the tick and ask again; an answer of 0 means no target. A last table covers delayed bursts that
 * depend on their caster.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/CasterArena.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

struct Arena : sim_testing::CasterArena {
  // Casts the ability from the slot through the casting pass.
  EffectState& Cast(AbilityId ability, int slot) {
    // Overwrites whatever the slot held, so the slot must be 0 to 3.
    Player.Slots[static_cast<std::size_t>(slot)] = ability;
    const PlayerCommand press(Player.Id, Vec2::Zero, Player.AimPoint, PlayerState::ButtonFor(slot),
                              std::nullopt, {});
    CastingSystem::Cast(World, std::span<const PlayerCommand>(&press, 1));
    // Relies on the press being accepted and its effect being added last. After a refused cast
    // this would be an older effect, and with an empty list there would be nothing to return.
    return *World.Effects.back();
  }
};

TEST(RecastRules, TargetIdIsZeroWithoutAWorldPlayerOrSlot) {
  Arena a;
  a.Rules({RuleId::FlashFreeze});
  a.Cast(AbilityId::GlacialField, 1);
  // Shows that a target exists, so each zero below comes from the one thing that was changed.
  EXPECT_NE(RecastRules::TargetId(&a.World, &a.Player, 1), 0);
  EXPECT_EQ(RecastRules::TargetId(nullptr, &a.Player, 1), 0);
  EXPECT_EQ(RecastRules::TargetId(&a.World, nullptr, 1), 0);
  EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, -1), 0);
  EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 4), 0);
  a.Player.Health = SimScalar::Zero;
  EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 1), 0);
}

TEST(RecastRules, FlameWallStaysRecastableOnlyWhileItCanStillAct) {
  struct Row {
    const char* Name;
    std::vector<RuleId> Rules;
    // Whether the wall is still a target once its Velocity is zero.
    bool AfterStop;
  };
  // Firesweep lets a recast stop a moving wall, so a stopped wall has nothing left to offer. With
  // Backdraft it can still be ended, moving or not.
  const Row rows[] = {
      {"Firesweep only", {RuleId::Firesweep}, false},
      {"Backdraft", {RuleId::Backdraft}, true},
      {"both", {RuleId::Firesweep, RuleId::Backdraft}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Arena a;
    a.Rules(row.Rules);
    EffectState& wall = a.Cast(AbilityId::FlameWall, 2);
    EXPECT_EQ(wall.HoldSlot, 2);
    if (wall.Velocity == Vec2::Zero) wall.Velocity = At(3, 0);  // Backdraft alone does not sweep
    EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 2), wall.Id);
    wall.Velocity = Vec2::Zero;
    EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 2), row.AfterStop ? wall.Id : 0);
  }
}

TEST(RecastRules, RecastStopsOrEndsTheWall) {
  Arena a;
  a.Rules({RuleId::Firesweep, RuleId::Backdraft});
  EffectState& wall = a.Cast(AbilityId::FlameWall, 1);
  EXPECT_EQ(wall.Velocity, At(3, 0));
  EXPECT_EQ(wall.Length, SimScalar(6));  // tier 1 of Firesweep
  a.World.Tick = 20;
  // With both rules one recast does both things: the wall stops, and its EndTick becomes the
  // current tick.
  EXPECT_TRUE(CastingSystem::TryRecastFlameWall(a.World, a.Player, 1));
  EXPECT_EQ(wall.Velocity, Vec2::Zero);
  EXPECT_EQ(wall.EndTick, 20);
  // Slot 1 holds the wall, so the recast of a field refuses it.
  EXPECT_FALSE(CastingSystem::TryRecastGlacialField(a.World, a.Player, 1));
}

TEST(RecastRules, EndedFieldOrOrbIsNoTarget) {
  Arena a;
  a.Rules({RuleId::FlashFreeze, RuleId::Detonation});
  EffectState& field = a.Cast(AbilityId::GlacialField, 1);
  EffectState& orb = a.Cast(AbilityId::LightningOrb, 2);
  // One entry for each slot from 0 to 3, with 0 where nothing can be recast.
  EXPECT_EQ(RecastRules::Capture(a.World, a.Player), RecastIntents(0, field.Id, orb.Id, 0));
  field.EndTick = 20;  // recast: it ends this tick
  a.World.Tick = 20;
  // OwnField still finds a field that ends on the current tick, while TargetId no longer offers
  // it. For the orb below, both stop finding it as soon as it has ended.
  EXPECT_EQ(RecastRules::OwnField(a.World, a.Player.Id), &field);
  EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 1), 0);
  EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 2), orb.Id);
  orb.End(EndReason::Wall);
  EXPECT_EQ(RecastRules::OwnOrb(a.World, a.Player.Id), nullptr);
  EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 2), 0);
}

TEST(RecastRules, ChannelSlotTargetsItsBeam) {
  Arena a;
  EffectState& beam = a.Cast(AbilityId::ArcBeam, 3);
  EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 3), beam.Id);
  EXPECT_EQ(RecastRules::Capture(a.World, a.Player), RecastIntents(0, 0, 0, beam.Id));
  // The beam has not ended, but the slot no longer holds the ability that cast it, so it has no
  // target.
  a.Player.Slots[3] = AbilityId::FlameWall;  // the slot's ability changed
  EXPECT_EQ(RecastRules::TargetId(&a.World, &a.Player, 3), 0);
}

TEST(RecastRules, EndedBeamHoldsItsSlotUntilRemoved) {
  Arena a;
  EffectState& beam = a.Cast(AbilityId::ArcBeam, 1);
  EXPECT_TRUE(HoldRules::SlotHeld(a.World, a.Player.Id, 1));
  // Ending the channel clears ChannelEffectId at once but leaves the beam in World.Effects, and
  // that alone keeps slot 1 held. Once the list is cleared below, the beam reference must not be
  // read.
  CastingSystem::EndChannel(a.World, a.Player, false);
  EXPECT_EQ(beam.EndReason, EndReason::Released);
  EXPECT_EQ(a.Player.ChannelEffectId, 0);
  EXPECT_TRUE(HoldRules::SlotHeld(a.World, a.Player.Id, 1));
  EXPECT_FALSE(HoldRules::SlotHeld(a.World, a.Player.Id, 2));
  a.World.Effects.clear();
  EXPECT_FALSE(HoldRules::SlotHeld(a.World, a.Player.Id, 1));
  // A live channel holds its slot by itself.
  a.Player.ChannelEffectId = 77;
  a.Player.ChannelSlot = 2;
  EXPECT_TRUE(HoldRules::SlotHeld(a.World, a.Player.Id, 2));
}

TEST(RecastRules, SummonsAreNotRecastableYet) {
  Arena a;
  a.Player.Slots = {AbilityId::Bolt, AbilityId::IceEffigy, AbilityId::CinderOrbit,
                    AbilityId::Fireball};
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_FALSE(RecastRules::Available(a.World, a.Player, slot));
}

TEST(PulseRules, RecogniseTheDelayedPulses) {
  struct Row {
    AbilityId Source;
    sim::Body Body;
    int Delay;
    bool Follows;
    bool Needs;
  };
  // FrostNova qualifies as a burst with a delay of exactly 30; 29 is refused. Thunderclap needs
  // its caster at delays 1 and 30 but not at 0, and does not follow it. Meteor does neither.
  const Row rows[] = {
      {AbilityId::FrostNova, Body::Burst, 30, true, true},
      {AbilityId::FrostNova, Body::Burst, 0, false, false},
      {AbilityId::FrostNova, Body::Burst, 29, false, false},
      {AbilityId::FrostNova, Body::Zone, 30, false, false},
      {AbilityId::Thunderclap, Body::Burst, 30, false, true},
      {AbilityId::Thunderclap, Body::Burst, 1, false, true},
      {AbilityId::Thunderclap, Body::Burst, 0, false, false},
      {AbilityId::Meteor, Body::Burst, 24, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.Source) * 100 + row.Delay);
    EffectState e;
    e.Source = row.Source;
    e.Body = row.Body;
    // A start other than 0 makes sure the delay is measured as FireTick minus StartTick: 40 - 10 =
    // 30 in the first row.
    e.StartTick = 10;
    e.FireTick = 10 + row.Delay;
    EXPECT_EQ(PulseRules::FollowsCaster(e), row.Follows);
    EXPECT_EQ(PulseRules::NeedsCaster(e), row.Needs);
  }
}

}  // namespace
}  // namespace sim
