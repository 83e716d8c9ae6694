/*
 * Moves enemies through three committed attacks: a straight dash, a longer rush and a leap.
 * StartDash, StartRush and TakeOff set up the state and announce it, then Dash, Rush and Fly
 * advance it one tick per call until it finishes. All of them work from AttackOrigin,
 * AttackDirection and AttackPoint, so these must be settled before the start call. RushHits is
 * shared: in a dash or rush it is a mask of who was already hit, in a leap it holds the flight's
 * length in ticks. Each ending sets NextAttackTick, so the cooldown runs from the end of the
 * attack.
 */
#include <algorithm>

#include "sim/combat/Collision.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/EliteHazards.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySystem.h"
#include "sim/enemies/HostileSystem.h"

namespace sim::EnemySystem {

namespace {

// Slack in distance units, so that fixed-point rounding in the projected travel does not cost the
// dash one more tick for a sliver of ground.
constexpr SimScalar kEndTolerance = SimScalar::FromRaw(42949);  // 0.00001
// Compared with squared lengths: about 0.00000001, so a tick that moves the enemy less than about
// 0.0001 counts as stuck.
constexpr SimScalar kStuck = SimScalar::FromRaw(42);
// Also a squared length, about 0.000001: a leap shorter than about 0.001 has no usable direction.
constexpr SimScalar kNoLength = SimScalar::FromRaw(4294);

// Only seats 1 to 30 fit the hit mask beside the effigy bit.
int PlayerBit(int id) noexcept { return id >= 1 && id <= 30 ? 1 << (id - 1) : 0; }

// Share of its speed a frostbound enemy keeps: a slow of 0.3 gives 0.7. A chill without the
// frostbound flag leaves these attacks at full speed.
SimScalar FrostboundFactor(const SimWorld& world, const EnemyState& e) {
  return e.IsChilled(world.Tick) && e.ChillFrostbound ? 1 - e.ChillSlowNow() : SimScalar::One;
}

// The first standing barrel on the swept segment takes the attack's damage.
bool HitBarrel(SimWorld& world, const EnemyState& e, Vec2 from, Vec2 to, SimScalar radius) {
  // A negative index means that no barrel was met.
  const int barrel = Demolition::BarrelAtImpact(world, from, to, radius);
  if (barrel < 0) return false;
  Demolition::Damage(world, barrel, e.AttackDamage * e.AttackMultiplier);
  return true;
}

// Shared ending for a dash that ran its length, got stuck or met a barrel.
void FinishDash(SimWorld& world, EnemyState& e) {
  e.Velocity = Vec2::Zero;
  e.NextAttackTick = world.Tick + detail::AttackIntervalTicks(world, e);
  EnemyAi::Enter(world, e, StateId::Idle, -1);
}

}  // namespace

// Turns a finished wind-up into the moving stage. The stage, the empty hit mask and the end point
// are all in place before StrikeOf is handed the enemy.
void StartDash(SimWorld& world, EnemyState& e) {
  EnemyAi::Enter(world, e, StateId(AiAttack::Lunge, AiStage::Dash),
                 SimMath::Max(1, Tuning::Ticks(Tuning::LungeSeconds)));
  // Bits left from an earlier attack would make this dash pass through those players unharmed.
  e.RushHits = 0;
  e.AttackPoint = e.AttackOrigin + e.AttackDirection * Tuning::LungeLength;
  world.Emit(SimEvent{.Type = SimEventType::EnemyAttacked,
                      .Subject = e.Id,
                      .Other = e.AttackTargetId,
                      .Position = e.AttackOrigin},
             EnemyAttacks::StrikeOf(e, world.Tick));
}

// One tick of the dash: move, strike whatever the front has reached, then decide whether it ends.
// The end is judged by ground covered, not by the state's end tick.
void Dash(SimWorld& world, EnemyState& e) {
  const SimScalar perTick = Tuning::LungeSpeed * FrostboundFactor(world, e) * Tuning::TickSeconds;
  // Progress is measured along the attack direction only, so being deflected sideways by a body
  // does not count as ground covered.
  const SimScalar travelled = Vec2::Dot(e.Position - e.AttackOrigin, e.AttackDirection);
  const SimScalar remaining = Tuning::LungeLength - travelled;
  // Never past the end and never backwards: with 0.3 left and 0.5 per tick it advances 0.3, and
  // finishing is true.
  const SimScalar advance = SimMath::Max(SimScalar::Zero, SimMath::Min(remaining, perTick));
  const bool finishing = perTick >= remaining - kEndTolerance;

  const Vec2 start = e.Position;
  int bodyCount = 0;
  const std::span<const CollisionBody> bodies =
      EnemyBodies::FillBodies(world, bodyCount, true, false, false);
  e.Position =
      Collision::MoveCircleAmong(*world.Room(), start, e.AttackDirection * advance, e.Radius,
                                 bodies, bodyCount, EnemyBodies::detail::EnemySolids(world));

  // The front follows the intended advance, not the position the move ended at, so a body that
  // holds the enemy back this tick does not shorten the strike.
  const SimScalar front = travelled + advance + e.Radius;
  for (std::size_t p = 0; p < world.Players.size(); ++p) {
    const std::shared_ptr<PlayerState>& player = world.Players[p];
    const int bit = PlayerBit(player->Id);
    // The mask limits a dash to one hit per player, although the strip covers the same player for
    // several ticks.
    if (!player->Alive() || bit == 0 || (e.RushHits & bit) != 0) continue;
    if (!EnemyAttacks::DashHits(e, front, player->Position, Tuning::PlayerRadius)) continue;
    e.RushHits |= bit;
    DamagePlayer(world, *player, e);
  }
  // Only the effigy that was the attack's target can be hit; others in the strip are ignored.
  EffigyState* effigy = world.FindEffigy(e.AttackTargetId);
  if (effigy != nullptr && (e.RushHits & EffigyRushBit) == 0 &&
      EnemyAttacks::DashHits(e, front, effigy->Position, Tuning::EffigyRadius)) {
    e.RushHits |= EffigyRushBit;
    DamageEffigy(world, *effigy, e);
  }

  // Tested along the intended path, since the move may have stopped short of the barrel. It comes
  // after the players, so those reached in this tick are still hit.
  if (HitBarrel(world, e, start, start + e.AttackDirection * advance, e.Radius)) {
    FinishDash(world, e);
    return;
  }
  // Goes on only while there is length left and the enemy really moved; otherwise a dash against a
  // wall would stay in its state.
  if (!finishing && (e.Position - start).LengthSquared() >= kStuck) return;
  FinishDash(world, e);
}

// Scales the charge by the enemy's current speed against its kind's catalogue speed: an enemy at
// 1.5 times that speed charges 1.5 times as fast. The catalogue speed must not be zero, and
// StartRush divides by the result.
SimScalar RushSpeed(const EnemyState& e) {
  return Tuning::ChargeSpeed * e.Speed / EnemyCatalog::Get(e.Kind).Speed;
}

void StartRush(SimWorld& world, EnemyState& e) {
  e.RushHits = 0;
  EliteHazards::BeginCharge(world, e);
  // Planned from the unchilled speed; Rush applies the frostbound factor tick by tick and ends by
  // position.
  const SimScalar seconds = Vec2::Distance(e.AttackOrigin, e.AttackPoint) / RushSpeed(e);
  EnemyAi::Enter(world, e, StateId(AiAttack::Charge, AiStage::Rush),
                 SimMath::Max(1, Tuning::Ticks(seconds)));
  world.Emit(SimEvent{.Type = SimEventType::EnemyAttacked,
                      .Subject = e.Id,
                      .Other = e.AttackTargetId,
                      .Position = e.AttackOrigin},
             EnemyAttacks::StrikeOf(e, world.Tick));
}

// One tick of the rush. The move comes first, because the hazards need the stretch just covered
// and Shove tests contact at the new position.
void Rush(SimWorld& world, EnemyState& e) {
  const SimScalar perTick = RushSpeed(e) * FrostboundFactor(world, e) * Tuning::TickSeconds;
  const Vec2 toEnd = e.AttackPoint - e.Position;
  // On the last tick the step is the exact remainder: with 0.3 left and 0.5 per tick it moves 0.3
  // and lands on AttackPoint if nothing is in the way.
  const bool last = toEnd.Length() <= perTick;
  const Vec2 step = last ? toEnd : toEnd.ClampLength(perTick);
  const Vec2 from = e.Position;
  // Unlike the dash, this move is given no bodies, so the rush runs through them; EndRush pushes
  // the enemy clear afterwards.
  e.Position = Collision::MoveCircle(*world.Room(), from, step, e.Radius,
                                     EnemyBodies::detail::EnemySolids(world));
  EliteHazards::Travel(world, e, from);
  Shove(world, e);
  if (HitBarrel(world, e, from, from + step, e.Radius + HostileSystem::BarrelMargin)) {
    EndRush(world, e);
    return;
  }
  if (!last && (e.Position - from).LengthSquared() >= kStuck) return;
  EndRush(world, e);
}

// Throws a player sideways out of the lane, to the side they already stand on. For a charge along
// (1, 0) left is (0, 1), so a player 0.4 above the lane is pushed up.
Vec2 ShoveVelocity(const EnemyState& e, Vec2 playerPosition, int index) {
  const Vec2 left(-e.AttackDirection.Y, e.AttackDirection.X);
  const SimScalar side = Vec2::Dot(playerPosition - e.AttackOrigin, left);
  int sign = SimMath::Sign(side);
  // A player exactly on the centre line has no side; the parity of the list index picks one, which
  // keeps the result deterministic.
  if (sign == 0) sign = index % 2 != 0 ? -1 : 1;
  return left * SimScalar(sign) * Tuning::ChargeShove * Tuning::KnockbackDecay;
}

void Shove(SimWorld& world, EnemyState& e) {
  const SimScalar reach = e.Radius + Tuning::PlayerRadius;
  for (std::size_t p = 0; p < world.Players.size(); ++p) {
    PlayerState& player = *world.Players[p];
    const int bit = PlayerBit(player.Id);
    if (!player.Alive() || bit == 0 || (e.RushHits & bit) != 0) continue;
    if ((player.Position - e.Position).LengthSquared() > reach * reach) continue;
    // Marked before the damage is tried, so a player whose hit is refused is not tried again on
    // the next tick of the same rush.
    e.RushHits |= bit;
    // The push is only for a player who took the hit, survived it and is not immune after a
    // revive.
    if (!DamagePlayer(world, player, e) || !player.Alive() || ReviveRules::Immune(world, player))
      continue;
    player.PushVelocity = ShoveVelocity(e, player.Position, static_cast<int>(p));
  }
  EffigyState* effigy = world.FindEffigy(e.AttackTargetId);
  if (effigy == nullptr || (e.RushHits & EffigyRushBit) != 0) return;
  const SimScalar effigyReach = e.Radius + Tuning::EffigyRadius;
  if ((effigy->Position - e.Position).LengthSquared() > effigyReach * effigyReach) return;
  e.RushHits |= EffigyRushBit;
  DamageEffigy(world, *effigy, e);
}

// Settles the enemy where the rush stopped, then decides between a stun and a plain cooldown.
void EndRush(SimWorld& world, EnemyState& e) {
  int bodyCount = 0;
  const std::span<const CollisionBody> bodies =
      EnemyBodies::FillBodies(world, bodyCount, true, true, false);
  const std::span<const Obb> solids = EnemyBodies::detail::EnemySolids(world);
  // The fallback direction points back along the charge.
  e.Position = Collision::PushOutOfBodiesAndWalls(*world.Room(), e.Position, e.Radius, bodies,
                                                  bodyCount, -e.AttackDirection, solids);
  Vec2 stop;
  // The sweep covers the full charge length from the origin, not the ground actually covered, so
  // AttackOrigin and AttackDirection must still be those of this charge.
  const bool crashed = Collision::SweepHitsWall(
      *world.Room(), e.AttackOrigin, e.AttackOrigin + e.AttackDirection * Tuning::ChargeLength,
      e.Radius, stop, false, solids);
  EliteHazards::EndCharge(world, e);
  if (crashed) {
    // Stun and cooldown start on the same tick and overlap; they do not add up.
    e.StunEndTick = world.Tick + Tuning::Ticks(Tuning::ChargeStun);
    e.NextAttackTick = world.Tick + detail::AttackIntervalTicks(world, e);
    world.Emit(SimEvent{.Type = SimEventType::EnemyStunned,
                        .Subject = e.Id,
                        .Other = 0,
                        .Position = e.Position,
                        .Amount = Tuning::ChargeStun});
  } else {
    e.NextAttackTick = world.Tick + detail::AttackIntervalTicks(world, e);
  }
  EnemyAi::Enter(world, e, StateId::Idle, -1);
}

// Breaks off a rush without moving, stunning or changing the state; it only closes the elite
// hazard and starts the cooldown.
void StopRush(SimWorld& world, EnemyState& e) {
  EliteHazards::EndCharge(world, e);
  e.NextAttackTick = world.Tick + detail::AttackIntervalTicks(world, e);
}

// Fixes the start of the flight path at the current position and chooses how long it lasts. A
// frostbound slow of 0.5 doubles the flight.
void TakeOff(SimWorld& world, EnemyState& e) {
  e.AttackOrigin = e.Position;
  int flight = Tuning::Ticks(Tuning::LeapFlight);
  if (e.IsChilled(world.Tick) && e.ChillFrostbound) {
    const SimScalar keep = 1 - e.ChillSlowNow();
    // A chill that stops it outright cannot stretch the flight forever.
    if (keep > SimScalar::Zero) flight = std::max(flight, Tuning::Ticks(Tuning::LeapFlight / keep));
  }
  EnemyAi::Enter(world, e, StateId(AiAttack::Leap, AiStage::Airborne), flight);
  // Must be the same count that Enter received, since Fly derives its progress from both.
  e.RushHits = flight;
  world.Emit(SimEvent{.Type = SimEventType::EnemyLeapt,
                      .Subject = e.Id,
                      .Other = e.AttackTargetId,
                      .Position = e.Position,
                      .Amount = SimScalar(flight) * Tuning::TickSeconds});
}

// Places the enemy by interpolation rather than by speed, checking each stretch for a dome before
// taking it.
void Fly(SimWorld& world, EnemyState& e) {
  const int tick = world.Tick;
  Vec2 entry;
  int fieldId = 0;
  if (tick < e.Ai.StateEndTick) {
    const int flight = e.RushHits < 1 ? Tuning::Ticks(Tuning::LeapFlight) : e.RushHits;
    // Flight progress from 0 to 1: with 20 ticks ending at tick 120, tick 105 gives (105 + 20 -
    // 120) / 20 = 0.25.
    const SimScalar t = SimScalar(tick + flight - e.Ai.StateEndTick) / SimScalar(flight);
    const Vec2 p = e.AttackOrigin + (e.AttackPoint - e.AttackOrigin) * t;
    if (!HostileSystem::TryFindDomeEntry(world, e.Position, p, e.Radius, entry, fieldId)) {
      e.Position = p;
      return;
    }
  } else if (!HostileSystem::TryFindDomeEntry(world, e.Position, e.AttackPoint, e.Radius, entry,
                                              fieldId)) {
    Land(world, e, true);
    return;
  }
  // A protective dome stops the leap where it meets it, harming no one.
  e.AttackPoint = entry;
  // AttackPoint has just become the entry point, so Land sets the enemy down at the dome instead
  // of the planned spot.
  world.Emit(SimEvent{
      .Type = SimEventType::ShotBlocked, .Subject = e.Id, .Other = fieldId, .Position = entry});
  Land(world, e, false);
}

// Common end of a leap; stomp is false when a dome stopped it, and then nobody is hurt.
void Land(SimWorld& world, EnemyState& e, bool stomp) {
  e.Position = e.AttackPoint;
  EnemyAi::Enter(world, e, StateId(AiAttack::Leap, AiStage::Recovery), -1);
  // Drops the flight length so that it cannot be read as hit bits later.
  e.RushHits = 0;
  e.Velocity = Vec2::Zero;
  e.NextAttackTick = world.Tick + detail::AttackIntervalTicks(world, e);
  world.Emit(SimEvent{.Type = SimEventType::EnemyAttacked,
                      .Subject = e.Id,
                      .Other = e.AttackTargetId,
                      .Position = e.AttackPoint,
                      .Amount = stomp ? SimScalar::Zero : SimScalar::One},
             EnemyAttacks::StrikeOf(e, world.Tick));
  // The stomp is resolved before the push below moves the body off the landing point.
  if (stomp) {
    HitAllInShape(world, e);
  }
  const Vec2 leap = e.AttackPoint - e.AttackOrigin;
  // Prefers to back out the way it came; a leap of almost no length takes +X, as it has no
  // direction to normalize.
  const Vec2 fallback = leap.LengthSquared() <= kNoLength ? Vec2(SimScalar::One, SimScalar::Zero)
                                                          : -leap.Normalized();
  int bodyCount = 0;
  const std::span<const CollisionBody> bodies =
      EnemyBodies::FillBodies(world, bodyCount, true, false, false);
  e.Position =
      Collision::PushOutOfBodiesAndWalls(*world.Room(), e.Position, e.Radius, bodies, bodyCount,
                                         fallback, EnemyBodies::detail::EnemySolids(world));
}

}  // namespace sim::EnemySystem
