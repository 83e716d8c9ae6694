/*
 * Steps effects through chosen ticks and checks how they move, follow their casters, expire and
 * leave further effects behind. A test casts into the arena or adds a hand-built record, sets
 * World.Tick, runs one EffectSystem::Advance and reads the record through the reference it kept.
 * Ending an effect sets Dead and EndReason but does not take it out of World.Effects, so a
 * follow-up is found by index behind its parent. Bursts differ from the other bodies: they are
 * still alive on their end tick, so that the hit pass can use them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffectSystem.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/CasterArena.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

constexpr std::int64_t kOne = SimScalar::Scale;

struct Arena : sim_testing::CasterArena {
  // Builds the effect and adds it directly, without a command or a button press.
  EffectState& Cast(AbilityId ability, int slot = 1) {
    return World.AddEffect(CastingSystem::Build(World, Player, AbilityCatalog::Get(ability), slot));
  }

  // Jumps to the tick instead of counting up to it, so the ticks between are not simulated. An
  // effect moves by one tick's worth per call, however far the tick jumped.
  void AdvanceAt(int tick) {
    World.Tick = tick;
    EffectSystem::Advance(World);
  }
};

TEST(EffectSystem, ExpiresOnItsEndTickAfterMoving) {
  Arena a;
  EffectState& ball = a.Cast(AbilityId::Fireball);
  const Vec2 start = ball.Position;
  ball.EndTick = 10;
  a.AdvanceAt(10);
  EXPECT_TRUE(ball.Dead);
  EXPECT_EQ(ball.EndReason, EndReason::Expired);
  EXPECT_EQ(ball.PreviousPosition, start);
  // Movement comes before the expiry check, so the last tick still covers ground: 14 x 0x8888890
  // raw, which is 14 times about 1/30, or roughly 0.467.
  EXPECT_EQ(ball.Position.X.Raw, start.X.Raw + 14 * 0x8888890LL);

  // Cast at tick 10, the field lives for 180 ticks. Checking 189 as well as 190 catches an end
  // that comes one tick early.
  EffectState& field = a.Cast(AbilityId::GlacialField);
  a.AdvanceAt(189);
  EXPECT_FALSE(field.Dead);
  a.AdvanceAt(190);
  EXPECT_EQ(field.EndReason, EndReason::Expired);
}

TEST(EffectSystem, BeamFollowsItsOwnerAndEndsWhenTheOwnerFalls) {
  Arena a;
  a.Rules({RuleId::Thunderlance});
  EffectState& beam = a.Cast(AbilityId::ArcBeam);
  a.Player.Position = At(2, 3);
  a.Player.Facing = Vec2(0, 1);
  a.AdvanceAt(11);
  EXPECT_EQ(beam.Position, At(2, 3));
  EXPECT_EQ(beam.Direction, Vec2(0, 1));
  // At tick 100 both endings apply. The check on the owner must win, because an Expired beam would
  // add its Thunderlance.
  a.Player.Health = SimScalar::Zero;
  a.AdvanceAt(100);  // also its end tick
  EXPECT_EQ(beam.EndReason, EndReason::OwnerGone);
  EXPECT_EQ(a.World.Effects.size(), 1u);  // no Thunderlance for a fallen owner
}

TEST(EffectSystem, ExpiredArcBeamFiresItsThunderlanceInTheSamePass) {
  Arena a;
  a.Rules({RuleId::Thunderlance});
  EffectState& beam = a.Cast(AbilityId::ArcBeam);
  a.AdvanceAt(100);
  EXPECT_EQ(beam.EndReason, EndReason::Expired);
  // The lance is appended while Advance is still running, and the same pass reaches it. It must
  // survive that visit although its fire tick is already the current tick.
  ASSERT_EQ(a.World.Effects.size(), 2u);
  const EffectState& lance = *a.World.Effects[1];
  EXPECT_EQ(lance.Body, Body::Burst);
  EXPECT_EQ(lance.FireTick, 100);
  EXPECT_FALSE(lance.Dead);  // visited and left for the hit pass
}

TEST(EffectSystem, BackdraftBurstOfAnExpiringWall) {
  Arena a;
  a.Rules({RuleId::Backdraft});
  EffectState& wall = a.Cast(AbilityId::FlameWall);
  a.AdvanceAt(160);
  ASSERT_EQ(a.World.Effects.size(), 2u);
  const EffectState& burst = *a.World.Effects[1];
  EXPECT_EQ(burst.Source, AbilityId::FlameWall);
  EXPECT_EQ(burst.Body, Body::Burst);
  EXPECT_EQ(burst.Element, Element::Fire);
  EXPECT_EQ(burst.Position, wall.Position);
  EXPECT_EQ(burst.PreviousPosition, wall.Position);
  // The burst is a line reaching 3 units to either side of the wall's position along Y, not a
  // circle around one point.
  EXPECT_EQ(burst.LineHalf, At(0, 3));
  EXPECT_EQ(burst.Radius, SimScalar(2));   // 1 + 1 x (1 / 1)
  EXPECT_EQ(burst.Damage, SimScalar(60));  // tier 1 x (10 / 10)
  EXPECT_EQ(burst.CastSlot, 1);
  EXPECT_EQ(burst.StartTick, 160);
  EXPECT_EQ(burst.FireTick, 160);
  // Start, fire and end all fall on the tick of the wall's expiry, yet the burst must not be dead
  // after this pass, or it would never hit.
  EXPECT_EQ(burst.EndTick, 160);
  EXPECT_FALSE(burst.Dead);
}

TEST(EffectSystem, FlashFreezeFreezesTheLivingEnemiesAnExpiringFieldTouches) {
  for (const bool facet : {true, false}) {
    SCOPED_TRACE(facet ? "with Flash Freeze" : "without");
    Arena a;
    if (facet) a.Rules({RuleId::FlashFreeze});
    EffectState& field = a.Cast(AbilityId::GlacialField);
    const Vec2 centre = field.Position;
    EnemyState& inside = a.World.SpawnEnemy(EnemyKind::Runner, centre, EnemyModifier::None);
    // Placed exactly field radius plus enemy radius away, so the two circles just touch. The
    // comparison must include equality for this enemy to freeze.
    EnemyState& edge = a.World.SpawnEnemy(
        EnemyKind::Runner, centre + Vec2(field.Radius + inside.Radius, SimScalar::Zero),
        EnemyModifier::None);
    EnemyState& dead = a.World.SpawnEnemy(EnemyKind::Runner, centre, EnemyModifier::None);
    dead.Health = SimScalar::Zero;
    EnemyState& far =
        a.World.SpawnEnemy(EnemyKind::Runner, centre + At(30, 0), EnemyModifier::None);
    // One tick before the end nothing is frozen, even for the enemy at the centre: the freeze
    // comes from the expiry, not from standing in the field.
    a.AdvanceAt(189);
    EXPECT_EQ(inside.FreezeEndTick, 0);
    a.AdvanceAt(190);
    const int frozen = facet ? 190 + 30 : 0;  // tier 1: one second
    EXPECT_EQ(inside.FreezeEndTick, frozen);
    EXPECT_EQ(edge.FreezeEndTick, frozen);
    EXPECT_EQ(dead.FreezeEndTick, 0);
    EXPECT_EQ(far.FreezeEndTick, 0);
  }
}

TEST(EffectSystem, CinderOrbitShotHoldsStillOnItsStartTick) {
  Arena a;
  auto shot = std::make_shared<EffectState>();
  shot->Source = AbilityId::CinderOrbit;
  shot->Body = Body::Projectile;
  shot->Position = At(1, 0);
  shot->Direction = Vec2(1, 0);
  shot->Speed = 30;
  shot->Radius = 1;
  shot->StartTick = 10;
  shot->EndTick = 12;
  EffectState& s = a.World.AddEffect(std::move(shot));
  a.AdvanceAt(10);
  EXPECT_EQ(s.Position, At(1, 0));
  a.AdvanceAt(11);
  // The first step comes on tick 11. 30 x 0x8888890 is 224 raw units more than one whole, so the
  // test compares raw values instead of expecting exactly 2.
  EXPECT_EQ(s.Position.X.Raw, kOne + 30 * 0x8888890LL);
  a.AdvanceAt(12);
  EXPECT_EQ(s.EndReason, EndReason::Expired);
}

TEST(EffectSystem, WhiteoutWaveFrontAdvancesAndEndsATickLate) {
  Arena a;
  auto wave = std::make_shared<EffectState>();
  wave->Source = AbilityId::Whiteout;
  wave->Body = Body::Burst;
  wave->Direction = Vec2(1, 0);
  wave->Length = 12;
  wave->StartTick = 10;
  wave->EndTick = 12;
  EffectState& w = a.World.AddEffect(std::move(wave));
  struct Row {
    int Tick;
    std::int64_t Front;
    bool Fired;
    bool Dead;
  };
  // The front is read from PreviousPosition. It stands at 0 on the start tick, gains half a unit
  // on the next and a whole unit on the one after. The end tick is 12, but the wave dies only at
  // 13, with the front no longer moving, so tick 12 can still hit.
  const Row rows[] = {{10, 0, false, false},
                      {11, kOne / 2, true, false},
                      {12, 3 * kOne / 2, true, false},
                      {13, 3 * kOne / 2, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Tick);
    a.AdvanceAt(row.Tick);
    EXPECT_EQ(w.PreviousPosition.X.Raw, row.Front);
    EXPECT_EQ(w.Fired, row.Fired);
    EXPECT_EQ(w.Dead, row.Dead);
  }
  EXPECT_EQ(w.EndReason, EndReason::Expired);
}

TEST(EffectSystem, FollowUpPulsesFollowOrNeedTheirCaster) {
  Arena a;
  a.Rules({RuleId::Shatter, RuleId::Aftershock});
  a.Player.Slots[1] = AbilityId::FrostNova;
  a.Player.Slots[2] = AbilityId::Thunderclap;
  const PlayerCommand press(a.Player.Id, Vec2::Zero, a.Player.AimPoint,
                            Buttons::Secondary | Buttons::SlotQ, std::nullopt, {});
  CastingSystem::Cast(a.World, std::span<const PlayerCommand>(&press, 1));
  // One press casts both abilities, and each pulse is followed directly by its extra one. The
  // indexes below rely on that order.
  ASSERT_EQ(a.World.Effects.size(), 4u);
  EffectState& nova = *a.World.Effects[0];
  EffectState& echo = *a.World.Effects[1];
  EffectState& clap = *a.World.Effects[2];
  EffectState& aftershock = *a.World.Effects[3];
  // Moving the caster tells the pulses apart: the echo goes along, while the nova and the
  // aftershock stay where they were placed.
  a.Player.Position = At(3, 3);
  a.AdvanceAt(11);
  EXPECT_EQ(echo.Position, At(3, 3));
  EXPECT_EQ(nova.Position, At(0, 0));
  EXPECT_EQ(aftershock.Position, At(5, 0));
  // Both extra pulses need a living caster, including the aftershock that does not follow. The two
  // first pulses have already fired and no longer depend on the caster.
  a.Player.Health = SimScalar::Zero;
  a.AdvanceAt(12);
  EXPECT_EQ(echo.EndReason, EndReason::OwnerGone);
  EXPECT_EQ(aftershock.EndReason, EndReason::OwnerGone);
  EXPECT_FALSE(nova.Dead);  // fired pulses wait for the hit pass
  EXPECT_FALSE(clap.Dead);
}

}  // namespace
}  // namespace sim
