// The furnace vent's pull and blast, the overheat's exhaust pulse, and the
// back arc through which the venting Colossus can be staggered.
#include <cstddef>

#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::ForgeAttacks {

namespace {

// Below this squared length an attacker stands on the centre: no side.
constexpr SimScalar kOnCentre = SimScalar::FromRaw(42);

bool Contains(const std::vector<int>& ids, int id) {
  for (const int x : ids)
    if (x == id) return true;
  return false;
}

}  // namespace

int AttacksPerVent(const BossState& state) {
  return Tuning::Tier(Tuning::Table(Tuning::ForgeAttacksPerVentTier), Tier(state));
}

SimScalar ExhaustTell(int floor) { return BossLadder::Scaled(Tuning::BossWindUp, floor); }

SimScalar ExhaustPulseSeconds(int floor) {
  return BossLadder::Scaled(Tuning::ExhaustPulseSeconds, floor);
}

// The front starts at the body's edge and covers the rest of the way to ExhaustPulseReach in the
// pulse's own time, so a change in the seconds alters the speed and not the reach. With a reach of
// 10, a body of 2 and 4 seconds, the speed would be 2 per second.
SimScalar ExhaustPulseSpeed(int floor) {
  return (Tuning::ExhaustPulseReach - Tuning::ForgeBodyRadius) / ExhaustPulseSeconds(floor);
}

SimScalar ExhaustPulseSpeed(const BossState& state) { return ExhaustPulseSpeed(state.Floor); }

// The radius is worked out from the ticks since the current state began instead of being added up,
// so it holds just while the pulse's own state runs. On that state's first tick it equals
// ForgeBodyRadius.
SimScalar ExhaustPulseRadius(const BossState& state, int tick) {
  return Tuning::ForgeBodyRadius +
         ExhaustPulseSpeed(state) * SimScalar(tick - state.Ai.StateStartTick) * Tuning::TickSeconds;
}

// RingHit holds the ids of players and effigies together and is not emptied here. It has to be
// cleared before a new pulse, or those struck by the last one are passed over.
void ExhaustPulseStep(SimWorld& world, BossState& state, EnemyState& body) {
  const SimScalar r = ExhaustPulseRadius(state, world.Tick);
  const SimScalar half = Tuning::ExhaustPulseBand / 2;
  const SimScalar reach = half + Tuning::PlayerRadius;
  const SimScalar damage = Tuning::ExhaustPulseDamage * RunState::BossFloorMultiplier(state.Floor);
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& p = *world.Players[i];
    if (!p.Alive() || Contains(state.RingHit, p.Id)) continue;
    // This is the gap between the player's centre and the ring's front, so standing well inside
    // the ring is a miss too. With a radius of 5, a half band of 0.5 and a player radius of 0.5,
    // distances from 4 to 6 are hit.
    if (SimMath::Abs(Vec2::Distance(p.Position, body.Position) - r) > reach) continue;
    // The id is noted whatever Hit makes of the damage, so the band tries a player once and not on
    // each tick it overlaps them.
    state.RingHit.push_back(p.Id);
    Hit(world, body, p,
        {.Amount = damage,
         .Shape = AttackShape::Area,
         .Cause = AiAttack::Overheat,
         .From = body.Position});
  }
  const SimScalar effigyReach = half + Tuning::EffigyRadius;
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& e = *world.Effigies[i];
    if (!e.Alive() || Contains(state.RingHit, e.Id)) continue;
    if (SimMath::Abs(Vec2::Distance(e.Position, body.Position) - r) > effigyReach) continue;
    state.RingHit.push_back(e.Id);
    HitEffigy(world, body, e, damage, sim::Element::None, AttackShape::Area, SimScalar::Zero);
  }
}

void PullToBody(SimWorld& world, BossState& state, EnemyState& body) {
  const int t = world.Tick;
  const SimScalar range = Tuning::Tier(Tuning::Table(Tuning::VentPullRangeTier), Tier(state));
  const SimScalar speed = Tuning::Tier(Tuning::Table(Tuning::VentPullSpeedTier), Tier(state));
  const SimScalar stop = body.Radius + Tuning::PlayerRadius;
  const RoomShape& room = *world.Room();
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& p = *world.Players[i];
    if (!p.Alive() || t < p.DashEndTick || ReviveRules::Immune(world, p)) continue;
    const Vec2 d = body.Position - p.Position;
    const SimScalar dist = d.Length();
    // Leaving at contact distance also keeps dist above zero for the division below.
    if (dist > range || dist <= stop) continue;
    // The cap ends the pull at contact instead of inside the body: with a stop of 2, a distance of
    // 2.05 and a full step of 0.1, the player moves 0.05.
    const SimScalar step = SimMath::Min(speed * Tuning::TickSeconds, dist - stop);
    p.Position = Collision::MoveCircle(room, p.Position, d * (step / dist), Tuning::PlayerRadius);
  }
}

// Nothing here records who was struck, so a second call in the same vent would strike everyone in
// range again.
void ResolveVent(SimWorld& world, BossState& state, EnemyState& body) {
  const SimScalar damage = Tuning::VentDamage * RunState::BossFloorMultiplier(state.Floor);
  const SimScalar radius = Tuning::Tier(Tuning::Table(Tuning::VentRadiusTier), Tier(state));
  EnemyReactionSystem::Declare(
      world, EnemyAttackDecl::Circle(body.Id, sim::Element::Fire, body.Position, radius, damage,
                                     true, SimScalar::Zero));
  const SimScalar playerReach = radius + Tuning::PlayerRadius;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& p = *world.Players[i];
    if (!p.Alive() || Vec2::Distance(p.Position, body.Position) > playerReach) continue;
    Hit(world, body, p,
        {.Amount = damage,
         .Element = sim::Element::Fire,
         .Cause = AiAttack::FurnaceVent,
         .From = body.Position,
         .Push = Tuning::VentPush});
  }
  const SimScalar effigyReach = radius + Tuning::EffigyRadius;
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& e = *world.Effigies[i];
    if (Vec2::Distance(e.Position, body.Position) > effigyReach) continue;
    HitEffigy(world, body, e, damage, sim::Element::Fire, AttackShape::Burst, SimScalar::Zero);
  }
}

bool InBackArc(const BossState& state, const EnemyState& body, Vec2 attacker) {
  const Vec2 a = attacker - body.Position;
  // An attacker on the centre gives no direction to normalise, and counts as outside the arc.
  if (a.LengthSquared() < kOnCentre) return false;
  const Vec2 back = -state.Facing;
  const Vec2 unit = a.Normalized();
  // Cross and dot give the signed angle from the back direction, and the absolute value below
  // makes left and right count alike.
  const SimScalar radians = SimMath::Atan2(Cross(back, unit), Vec2::Dot(back, unit));
  const SimScalar degrees = SimMath::Abs(radians * 180 / SimMath::Pi);
  // The tuning value is the whole arc, so half lies on each side: 120 degrees would accept up to
  // 60 either way, the edge included.
  return degrees <= Tuning::ForgeStaggerArcDegrees / 2;
}

}  // namespace sim::ForgeAttacks
