#pragma once
// An elemental Shielder's strike: the swing itself, then a crescent of 33
// points that travels forward up to Reach as an enemy delivery, hitting each
// player and the aimed ice effigy at most once. The views and the bots read
// the crescent through ArcPoint, Preview and the statics.
#include <array>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/PendingHit.h"

namespace sim {
class SimWorld;
struct EnemyDeliveryState;
struct EnemyState;
}  // namespace sim

namespace sim::ShieldWaveSystem {

inline constexpr int ArcSegments = 32;
inline constexpr int ArcPoints = ArcSegments + 1;
inline constexpr int FlightTicks = 16;
// The mask bit of the aimed effigy; players take bits 0 to 3 by list index.
inline constexpr int EffigyBit = 16;
inline constexpr SimScalar Reach = 4;
inline constexpr SimScalar Thickness = SimScalar::FromRaw(773094113);  // 0.18

// The Shielder's radius plus the swing reach.
SimScalar Radius();
// Half the crescent's width across.
SimScalar HalfWidth();
// The crescent's points in (side, forward) coordinates.
const std::array<Vec2, ArcPoints>& Arc();
std::array<Vec2, ArcPoints> BuildArc();

// The side axis is forward turned clockwise.
Vec2 ArcPoint(Vec2 centre, Vec2 forward, int index);
Capsule ArcSegment(Vec2 centre, Vec2 forward, SimScalar depth, int segment);

// Where a wave released now would start and stop.
void Preview(const SimWorld& world, const EnemyState& enemy, Vec2& origin, Vec2& end);
void Release(SimWorld& world, EnemyState& enemy, std::vector<PendingHit>& hits);

Vec2 Position(const EnemyDeliveryState& d, int tick);
// The crescent segment covering the whole stretch moved since last tick.
Capsule Shape(const EnemyDeliveryState& d, int tick, int segment);
bool Overlaps(const EnemyDeliveryState& d, int tick, Vec2 point, SimScalar radius);

// One tick of a travelling wave; a wall, solid or dome ends it unhit.
void Step(SimWorld& world, EnemyDeliveryState& d, std::vector<PendingHit>& hits);

}  // namespace sim::ShieldWaveSystem
