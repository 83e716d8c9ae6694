#pragma once
// The ground hazards that a room's modifiers lay (storm strikes and their
// patches, lava on the grates, death blasts, orbital drops), the boss ground
// patches and trails, and the tidying of hazards and player statuses at room
// and fight boundaries. The hazard tick plays the hazards out; this only
// makes and ends them. The frozen floor lives in sim/core/space/Permafrost.h,
// and making one hazard, the death blast and ending the players' statuses,
// which the fight rules call, in sim/combat/HazardMaking.h.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "sim/combat/HazardMaking.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/RunSeeds.h"
#include "sim/core/space/Permafrost.h"

namespace sim {

class RoomGrid;
class RoomLayout;
class RunState;
class SimWorld;
struct PlayerState;

namespace RoomHazards {

// Keeps the grate stream apart from the other streams of the layout seed.
inline constexpr std::uint32_t GrateSalt = RunSeeds::GrateSalt;

// Room entry: ends the last room's hazards, clears statuses, arms the storm
// and lava timers and lays out the frozen floor and the grates.
void EnterRoom(SimWorld& world, RunState& run);

// Each ended hazard emits HazardEnded, in list order; the kept keep their order.
// EndAll also stops both room timers.
void EndAll(SimWorld& world);
// Keeps the room's own hazards (lava, strikes, death blasts, storm patches)
// and the elite ones.
void EndWarden(SimWorld& world);
// Ends the element bosses' ground effects only.
void EndBoss(SimWorld& world);

int GrateSeed(int layoutSeed) noexcept;
// Grate centres in pick order; none without a grid. Frozen cells (frost may
// be empty) never take a grate.
std::vector<Vec2> Grates(const RoomLayout& layout, int subSeed, int sharePercent,
                         std::span<const std::uint8_t> frost);
// The 2 x 2 block from (column, row) is all plain floor.
bool LavaBlockFits(const RoomGrid& grid, int column, int row) noexcept;
// Where the four cells of the block from (column, row) meet.
Vec2 Corner(const RoomGrid& grid, int column, int row);

void AddOrbitalDrop(SimWorld& world, Vec2 at, int liveTick, int floor, EnemyKind kind);

// A capsule from from to to that lives from now.
HazardState& AddIceTrail(SimWorld& world, Vec2 from, Vec2 to);
// An ice-trail segment laid by a frost shot, remembered for this tick's labels.
HazardState& AddShotTrail(SimWorld& world, Vec2 from, Vec2 to,
                          const std::shared_ptr<HostileState>& shot);
HazardState& AddPatch(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int floor);
HazardState& AddPatchFor(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int floor,
                         int lifeTicks);

}  // namespace RoomHazards

}  // namespace sim
