/*
 * Lays out a fixed square hub in metres around the origin, with y growing to the north. The points
 * handed out must stay within kHalf of the centre on both axes, or they land in a wall.
 */
#include "tools/velmora/Courtyard.h"

#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomShape.h"

namespace velmora {

namespace {

constexpr int kHalf = 12;  // metres from the centre to the inside of a wall
constexpr int kThick = 1;

// Takes whole metres only, so a fractional position has to be built from scalars directly.
sim::Vec2 At(int x, int y) { return sim::Vec2(sim::SimScalar(x), sim::SimScalar(y)); }

}  // namespace

std::shared_ptr<const sim::RoomShape> Courtyard::ToShape() const {
  const int outer = kHalf + kThick;
  // North and south walls run from -13 to 13 and own the corners; west and east fit between them.
  std::vector<sim::Box> walls{
      sim::Box(At(-outer, kHalf), At(outer, outer)),
      sim::Box(At(-outer, -outer), At(outer, -kHalf)),
      sim::Box(At(-outer, -kHalf), At(-kHalf, kHalf)),
      sim::Box(At(kHalf, -kHalf), At(outer, kHalf)),
  };
  return std::make_shared<const sim::RoomShape>(std::move(walls), std::nullopt,
                                                std::vector<sim::Box>{}, -1);
}

sim::Vec2 Courtyard::PlayerSpawn() const { return At(0, -6); }
sim::Vec2 Courtyard::Portal() const { return At(0, 9); }
sim::SimScalar Courtyard::RunGateRadius() const { return sim::SimScalar(3); }
sim::Vec2 Courtyard::PracticePortal() const { return At(8, 8); }
sim::Vec2 Courtyard::PracticeFacing() const { return At(0, -1); }
// 1.2 m from the waystone at (-9, 0) toward the middle.
sim::Vec2 Courtyard::WaystoneArrival() const {
  // -9 + 1.2 puts x at about -7.8.
  return sim::Vec2(sim::SimScalar(-9) + sim::FromSingle(1.2f), sim::SimScalar(0));
}

}  // namespace velmora
