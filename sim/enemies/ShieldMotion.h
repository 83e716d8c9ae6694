#pragma once
// The shield a shield-bearing enemy carries in front of it: pulled back and
// thrust forward during a swing's wind-up, drifting back to rest otherwise.
// The hit rules and the bots read where it is through Centre, which is in
// sim/combat/ShieldGeometry.h.
#include "sim/combat/ShieldGeometry.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct EnemyState;
}  // namespace sim

namespace sim::ShieldMotion {

inline constexpr SimScalar PullBack = SimScalar::FromRaw(1288490189);     // 0.3
inline constexpr SimScalar ThrustStart = SimScalar::FromRaw(3435973837);  // 0.8
inline constexpr SimScalar ThrustSpan = SimScalar::FromRaw(858993459);    // 0.2
inline constexpr SimScalar Thrust = SimScalar::FromRaw(3006477107);       // 0.7
// Units per second at the unshortened attack interval.
inline constexpr SimScalar DriftRate = SimScalar::FromRaw(3435973837);  // 0.8

// Every living shielded enemy, in list order.
void Step(SimWorld& world);
// Nothing for an enemy without a shield or frozen now.
void Tick(SimWorld& world, EnemyState& enemy);
SimScalar WindUpOffset(SimScalar phase);
// x clamped to 0 .. 1, then x^2 (3 - 2x).
SimScalar Smooth(SimScalar x);

}  // namespace sim::ShieldMotion
