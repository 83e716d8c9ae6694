#pragma once
// The practice room: a generated arena checked against the practice layout
// (three dummies on the ring line, pedestals along the south edge, the props
// above them, the portal in the west wall, enemy spawns on two arcs south of
// the ring centre). Every reader finds the layout's positions here, so the
// rules, the views and the prop interactions agree.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/space/DoorSlots.h"

namespace sim {

class RoomGrid;
class RoomLayout;
class RoomShape;

namespace RoomGen {

// One practice candidate from a sub-seed, or null when it has a problem.
std::shared_ptr<RoomLayout> BuildPractice(std::int32_t subSeed);

}  // namespace RoomGen

namespace PracticeArena {

inline constexpr Vec2 PedestalHalf{SimScalar::Decimal("0.5"), SimScalar::Decimal("0.5")};
inline constexpr Vec2 ShrineHalf{SimScalar::FromRaw(3865470464),
                                 SimScalar::FromRaw(2576980480)};  // 0.9, 0.6
inline constexpr Vec2 LeverHalf{SimScalar::FromRaw(2147483648),
                                SimScalar::FromRaw(1503238528)};  // 0.5, 0.35
inline constexpr Vec2 SpawnerHalf{SimScalar::FromRaw(2576980480),
                                  SimScalar::FromRaw(2576980480)};  // 0.6, 0.6
inline constexpr Vec2 RackHalf{SimScalar::FromRaw(4466765824),
                               SimScalar::FromRaw(3178275840)};  // 1.04, 0.74
inline constexpr SimScalar SpawnInnerRadius = 9;
inline constexpr SimScalar SpawnOuterRadius = SimScalar::Decimal("13.5");
inline constexpr std::array<int, 5> InnerAngles{18, 54, 90, 126, 162};
inline constexpr std::array<int, 5> OuterAngles{30, 60, 90, 120, 150};
inline constexpr int PropCount = 7;
inline constexpr int SpawnCount = 10;

// The same layout on every call and in every world. Throws
// InvalidOperationException when no sub-seed of the range fits.
std::shared_ptr<const RoomLayout> Build();
// The layout's walls followed by the seven prop boxes, as inner walls.
std::shared_ptr<const RoomShape> ShapeOf(const RoomLayout& layout);
bool Fits(const RoomLayout& layout);

// Pedestal 0, 1, 2, shrine, lever, spawner, rack.
std::array<Box, PropCount> PropBoxes(const RoomLayout& layout);
Vec2 RingCentre(const RoomLayout& layout);
// Without floor: minX = minY = the largest scalar, maxX = maxY = the smallest.
void FloorBounds(const RoomGrid& grid, SimScalar& minX, SimScalar& maxX, SimScalar& minY,
                 SimScalar& maxY);
SimScalar PropRow(const RoomLayout& layout);
SimScalar SouthRow(const RoomLayout& layout);
Vec2 Dummy(const RoomLayout& layout, int i);
Vec2 Pedestal(const RoomLayout& layout, int i);
Vec2 Shrine(const RoomLayout& layout);
Vec2 Spawner(const RoomLayout& layout);
Vec2 Lever(const RoomLayout& layout);
Vec2 Rack(const RoomLayout& layout);
Box PedestalBox(const RoomLayout& layout, int i);
Box ShrineBox(const RoomLayout& layout);
Box LeverBox(const RoomLayout& layout);
Box SpawnerBox(const RoomLayout& layout);
Box RackBox(const RoomLayout& layout);
constexpr Box Around(Vec2 centre, Vec2 half) { return Box(centre - half, centre + half); }
// Door 0 of the layout; throws IndexOutOfRangeException without doors.
DoorSlot Portal(const RoomLayout& layout);
// The portal's stand zone, moved out through the door.
Box PortalZone(const RoomLayout& layout);
// On the portal's axis at the zone's inner edge, pulled back by inset.
Vec2 PortalRingCentre(const RoomLayout& layout, SimScalar inset);
// Inner and outer arc points interleaved.
std::array<Vec2, SpawnCount> EnemySpawns(const RoomLayout& layout);
Vec2 OnArc(Vec2 centre, SimScalar radius, int degrees);
bool Floor(const RoomGrid& grid, Vec2 point);

}  // namespace PracticeArena

}  // namespace sim
