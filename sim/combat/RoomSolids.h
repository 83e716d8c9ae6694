#pragma once
// The solids of a room that come and go during play (barrels, the Library
// Hound's standing shelf stacks, a cleared room's service box), gathered as
// oriented boxes for the collision calls, plus the service-box ejection and a
// small route finder around the shelves.
//
// The lists returned are kept in the world's query scratch (or in the lists
// a world-less caller passes in): a list stays valid only until the next call
// of the same function on the same world, and callers only read it.
//
// The shelves and rime walls of a boss fight come through the fight's hooks;
// a caller with a list of its own passes it in as the base.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "sim/core/QueryScratch.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/HoundState.h"

namespace sim {
class RoomShape;
class SimWorld;
}  // namespace sim

namespace sim::RoomSolids {

inline constexpr std::span<const Obb> Empty{};

// The base list (barrels when the world has barrel spots, else the shelves of
// a Library Hound fight, else the rime walls), followed by the service box
// when one is placed. Without a box the base list itself comes back.
// The list with the box is made in list.
std::span<const Obb> Live(std::span<const Obb> base, const std::optional<Box>& serviceBox,
                          std::vector<Obb>& list);
// The same with the run's post-clear service box, if the world has a run.
// While the world has barrel spots the standing barrels replace base; an
// empty base stands for the world's standing shelves.
std::span<const Obb> Live(const SimWorld& world, std::span<const Obb> base);
// The barrels when the world has barrel spots, else shelves (the world's
// standing shelves when empty); never the service box.
std::span<const Obb> EnemySolids(const SimWorld& world, std::span<const Obb> shelves);

// The standing shelves of the world's Library fight (the same array as the
// overload below gives); Empty outside it.
std::span<const Obb> Shelves(const SimWorld& world);

// The footprint of shelf stack i around the boss seat.
using RackFootprint = Obb (*)(Vec2 seat, int index);

// The footprints of the standing stacks in stack order, kept in lists;
// Empty when none stands. The same array comes back while the standing set
// and the seat stay the same.
std::span<const Obb> Shelves(SolidLists& lists,
                             const std::array<bool, HoundState::RackCount>& standing, Vec2 seat,
                             RackFootprint footprint);

// The bodies of the spots that hold a barrel, in spot order, made in list. A
// spot has Position and Solid(); bodyOf gives a barrel's body at a position.
template <class Spot, class BodyOf>
std::span<const Obb> Barrels(std::span<const Spot> spots, BodyOf bodyOf, std::vector<Obb>& list) {
  list.clear();
  for (const Spot& spot : spots)
    if (spot.Solid()) list.push_back(bodyOf(spot.Position));
  return list;
}

// The bodies of the world's barrel spots that hold a barrel, in spot order,
// in a list of its own: the same list, unchanged, while the solid spots
// stay where they were.
std::span<const Obb> Barrels(const SimWorld& world);

// Moves every player overlapping the run's post-clear service box to the
// nearest free spot beside it, or to the room's player spawn when every side
// is blocked. Nothing without a run or a box. base is the base list of Live.
// Enemies stay.
void EjectFromService(SimWorld& world, std::span<const Obb> base);
// The same for a given box; solids are the live solids, the box included.
// Without a spawn point a player with every side blocked stays where it is.
void EjectFromService(SimWorld& world, Box box, std::span<const Obb> solids,
                      const Vec2* playerSpawn);

// Whether a circle can move straight from from to to past the walls and the
// shelves; a shelf it starts against and moves away from does not block.
bool Clear(const RoomShape& room, Vec2 from, Vec2 to, SimScalar radius,
           std::span<const Obb> shelves);

// The next waypoint from from toward goal around the standing shelves: a
// shortest path over the shelf corners. At most four shelves stand; more
// throw ArgumentOutOfRangeException ("shelves").
Vec2 AroundShelves(const RoomShape& room, std::span<const Obb> shelves, Vec2 from, Vec2 goal,
                   SimScalar radius);

}  // namespace sim::RoomSolids
