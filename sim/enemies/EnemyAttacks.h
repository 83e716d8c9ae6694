#pragma once
// The ground each regular enemy attack covers, laid down when its wind-up
// starts (AttackOrigin, AttackDirection, AttackPoint) and tested against
// player and effigy circles when it lands. The views, the bots, the shield
// waves, the barrels and EnemyStrike read the same shapes. Everything here is
// pure: it reads the enemy (and the room) and changes nothing.
#include <optional>

#include "sim/core/Shapes.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class RoomShape;
struct EnemyState;
}  // namespace sim

namespace sim::EnemyAttacks {

// How near its target a Bombardier starts a bombard.
inline constexpr SimScalar BombardRange = 14;
// How many times a landing point is pushed clear of the walls at most.
inline constexpr int LandingPushes = 4;

// The hit shape of the enemy's attack kind; a swing's is the full circle of
// its reach (only Hits applies the arc). tick is not used.
Capsule Shape(const EnemyState& e, int tick);

// A straight strike from the body's edge to length beyond it, min(width,
// length) wide, its round ends inside that span.
Capsule Line(const EnemyState& e, SimScalar length, SimScalar width);

SimScalar SwingReach(const EnemyState& e);

// When a charge stops turning toward its target: 9 ticks, or the whole
// current state when that is shorter.
int ChargeLockTicks(const EnemyState& e);

// A leap's landing point pushed clear of the room's walls (up to LandingPushes pushes).
Vec2 LandingPoint(const RoomShape& room, Vec2 point, SimScalar radius);

// The swing's 120-degree sector around the attack direction, widened by the
// target's radius.
bool InSwing(const EnemyState& e, Vec2 at, SimScalar radius);

// Distance from p to the segment from the origin to u * length.
SimScalar EdgeDistance(Vec2 p, Vec2 u, SimScalar length);

// Whether the circle (at, radius) is hit by the enemy's attack.
bool Hits(const EnemyState& e, int tick, Vec2 at, SimScalar radius);

// The record of the enemy's strike at tick that its EnemyAttacked outcome
// carries; none for a boss, which draws its own.
std::optional<EnemyStrike> StrikeOf(const EnemyState& e, int tick);

// Whether the circle is hit by a dash whose front has travelled front from
// the origin; until the front clears its own margin the strip is a circle at
// the body's edge.
bool DashHits(const EnemyState& e, SimScalar front, Vec2 at, SimScalar radius);

}  // namespace sim::EnemyAttacks
