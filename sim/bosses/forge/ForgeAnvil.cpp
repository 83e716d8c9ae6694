// The anvil toss: one throw per wind-up, led ahead of a running target; a
// landed anvil becomes an enemy that shoulders bodies out of itself.
#include <cstddef>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomHazards.h"

namespace sim::ForgeAttacks {

namespace {

constexpr SimScalar kStill = SimScalar::FromRaw(42);             // squared lead: not running
constexpr SimScalar kOnCentre = SimScalar::FromRaw(429496);      // about 1e-4
constexpr SimScalar kClearance = SimScalar::FromRaw(0xCCCCCD0);  // 0.05

}  // namespace

int FlightTicks(const BossState& state) {
  return BossLadder::Ticks(Tuning::AnvilFlightSeconds, state.Floor);
}

int AnvilRecoveryTicks() { return Tuning::Ticks(Tuning::AnvilRecoverySeconds); }

// Counted back from the attack's end, so it matches the landing of the last throw once
// ResolveAnvil's return value has become that end.
int AnvilLandTick(const BossState& state) { return state.AttackEndTick() - AnvilRecoveryTicks(); }

// Runs once per throw and returns the tick the whole toss should end. Marks doubles as the throw
// counter, so it must hold just this toss's landings.
int ResolveAnvil(SimWorld& world, BossState& state, EnemyState& body) {
  const int t = world.Tick;
  const int flight = FlightTicks(state);
  const SimScalar flightSeconds = SimScalar(flight) * Tuning::TickSeconds;
  const SimScalar damage = Tuning::AnvilDamage * RunState::BossFloorMultiplier(state.Floor);
  const int count = Tuning::Tier(Tuning::Table(Tuning::AnvilCountTier), Tier(state));

  const int id = BossSystem::NextTarget(world, state);
  const PlayerState* target = world.FindPlayer(id);
  const Vec2 landing =
      target != nullptr ? LeadTarget(world, state, *target, flightSeconds) : body.Position;
  state.TargetId = id;
  if (id != 0) state.LastTargetId = id;
  // A landing on the body itself gives no direction to normalize, so the old facing and aim stay.
  if (landing != body.Position) {
    state.Facing = (landing - body.Position).Normalized();
    state.Aim = state.Facing;
  }
  // The mark is added even without a target, so the toss still counts down to its last throw. The
  // crush hazard needs a target.
  state.Marks.push_back(landing);
  if (target != nullptr)
    HazardMaking::Add(world, HazardKind::AnvilCrush, landing, Tuning::AnvilRadius, t + flight,
                      t + flight + 1, damage);

  const int marks = static_cast<int>(state.Marks.size());
  if (marks >= count) {
    BossAi::Enter(world, state, StateId(AiAttack::AnvilToss, AiStage::Flight), -1);
    return BossAi::AttackEnd(state);
  }
  // More throws are left, so the body goes back to winding up and the telegraph is sent again with
  // the new wind-up's length.
  BossAi::Enter(world, state, StateId(AiAttack::AnvilToss, AiStage::WindUp), -1);
  state.WindUpStartTick = t;
  const int windUp = state.Ai.StateEndTick != 0 ? state.Ai.StateEndTick - t : 0;
  world.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                      .Subject = body.Id,
                      .Other = id,
                      .Position = body.Position,
                      .Amount = SimScalar(windUp) * Tuning::TickSeconds});
  // With 3 throws and 1 mark, two wind-ups remain before the last throw, which then needs its
  // flight and the recovery: at tick 100 with wind-up 20, flight 30 and recovery 10 the end is
  // 180.
  return t + flight + AnvilRecoveryTicks() + (count - marks) * windUp;
}

Vec2 LeadTarget(const SimWorld& world, const BossState& state, const PlayerState& target,
                SimScalar flightSeconds) {
  const Vec2 lead = target.MoveVelocity * (flightSeconds * Tuning::AnvilLeadFactor);
  // Must come before the division by the lead's length, which is near zero for a target standing
  // still.
  if (lead.LengthSquared() < kStill) return target.Position;
  const SimScalar s = lead.Length();
  const Vec2 dir = lead / s;
  const Vec2 edge = HoundRules::ArenaEdge(state.Seat, target.Position, dir, SimScalar::Zero);
  const SimScalar toEdge = Vec2::Distance(target.Position, edge);
  // Shortens the lead to the arena's edge: a lead of 4 with the edge 3 away is scaled by 3/4.
  const Vec2 p = target.Position + lead * (SimMath::Min(s, toEdge) / s);
  Vec2 hit{};
  if (!Collision::SweepHitsWall(*world.Room(), target.Position, p, Tuning::PlayerRadius, hit, true,
                                RoomSolids::Live(world, RoomSolids::Empty)))
    return p;
  // A wall stops the lead, so the landing backs off half a player radius from the hit. With a
  // radius of 0.5 and a hit 2 away it lies 1.75 along the path, and a hit within 0.25 falls back
  // to the target's own position.
  const Vec2 r = hit - target.Position;
  const SimScalar half = Tuning::PlayerRadius / 2;
  const SimScalar length = r.Length();
  if (length <= half) return target.Position;
  return target.Position + r * ((length - half) / length);
}

void SpawnAnvil(SimWorld& world, BossState&, const EnemyState& body, Vec2 centre) {
  const SimScalar maxHealth = body.MaxHealth;
  EnemyState& anvil = world.SpawnEnemy(EnemyKind::Anvil, centre, EnemyModifier::None);
  // A share of the boss's full health, rounded up and at least 1: 5 percent of 1010 is 50.5, so
  // 51.
  const SimScalar health =
      SimMath::Max(SimScalar::One, SimMath::Ceiling(SimMath::MultiplyDivide(
                                       maxHealth, Tuning::AnvilHealthPercent, SimScalar(100))));
  anvil.Health = health;
  anvil.MaxHealth = health;
  // Comes after the spawn because it measures from the anvil's own position and radius.
  ClearOfAnvil(world, anvil);
}

void ClearOfAnvil(SimWorld& world, const EnemyState& anvil) {
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& p = *world.Players[i];
    if (p.Alive()) p.Position = OutOfAnvil(world, anvil, p.Position, Tuning::PlayerRadius);
  }
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    EnemyState& e = *world.Enemies[i];
    // The anvil itself, the dead, bodies in the middle of a move and fixtures stay where they are.
    if (&e == &anvil || !e.Alive() || e.Moving() || EnemyKinds::IsFixture(e.Kind)) continue;
    e.Position = OutOfAnvil(world, anvil, e.Position, e.Radius);
  }
}

Vec2 OutOfAnvil(const SimWorld& world, const EnemyState& anvil, Vec2 at, SimScalar radius) {
  const SimScalar need = anvil.Radius + radius;
  const Vec2 v = at - anvil.Position;
  const SimScalar length = v.Length();
  if (length >= need) return at;
  // A body on the anvil's centre has no outward direction, so it goes along +X.
  const Vec2 direction = length > kOnCentre ? v / length : Vec2(SimScalar::One, SimScalar::Zero);
  // The push covers the overlap plus a small gap: radii 1 and 0.5 at distance 1 give 0.55. Going
  // through MoveCircle lets the room's shape take part in the move.
  return Collision::MoveCircle(*world.Room(), at, direction * (need + kClearance - length), radius);
}

}  // namespace sim::ForgeAttacks
