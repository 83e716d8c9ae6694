#pragma once
// Enemy shots in flight: each tick a shot moves one stretch of its path and
// meets the first of a wall, a player, the ice effigy it was aimed at or a
// blocking frost dome. A shot's hit lands at once, with the reaction it took
// in flight. The dome searches also serve other bodies that fly.
#include <memory>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace sim {
class SimWorld;
struct EffectState;
struct HostileState;
struct PlayerState;
}  // namespace sim

namespace sim::HostileSystem {

// Widens the barrel search so a barrel the sweep stopped against is found.
inline constexpr SimScalar BarrelMargin = SimScalar::FromRaw(42950);     // 0.00001
inline constexpr SimScalar RangeTolerance = SimScalar::FromRaw(429496);  // 0.0001
inline constexpr SimScalar MinPathLength = SimScalar::FromRaw(4294);     // 0.000001

// Moves the first min(count, shots) shots; later ones were fired this tick.
void Advance(SimWorld& world, int count);

// The living player the path touches first (the earlier in the list on a
// tie), and the distance along the path to it; nullptr and 0 when none.
std::shared_ptr<PlayerState> FirstPlayerOnPath(const SimWorld& world, const HostileState& shot,
                                               const Capsule& path, SimScalar pathLength,
                                               SimScalar& distance);

// How far the shot goes before its centre comes within reach of centre,
// clamped to 0 .. max.
SimScalar ContactDistance(const HostileState& shot, Vec2 centre, SimScalar reach, SimScalar max);

// A live Glacial Field zone whose owner holds the Glacial Bastion rule.
bool IsBlockingDome(const SimWorld& world, const EffectState& effect);

// The first blocking dome on the path and where the path meets it; a path
// that starts inside a dome meets it where it would leave.
bool TryFindDomeBlock(const SimWorld& world, const HostileState& shot, SimScalar pathLength,
                      Vec2& entryPoint, EffectState*& blockingField);
bool TryFindDomeBlock(const SimWorld& world, Vec2 from, Vec2 direction, SimScalar pathLength,
                      SimScalar radius, Vec2& entryPoint, EffectState*& blockingField);

// Where a moving body first enters a blocking dome. A body inside cannot
// leave; one already straddling the rim from outside passes.
bool TryFindDomeEntry(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius, Vec2& point,
                      int& fieldId);

// Lets a reactive shot take a reaction along its path.
void MeetInFlight(SimWorld& world, HostileState& shot, const Capsule& path);

// The boss hooks for a shot that moved (before: its Travelled before the
// move) and for one that ended; each boss hook acts only on its own shots.
void ShardFlew(SimWorld& world, HostileState& shot, SimScalar before);
void ShardEnded(SimWorld& world, HostileState& shot);

bool Reactive(const HostileState& shot);
AiAttack CauseOf(const HostileState& shot);

}  // namespace sim::HostileSystem
