#pragma once
// What the runner needs of the hub's layout to build the hub world and seat
// its players. The hub layout asset answers it.
#include <memory>
#include <optional>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class RoomShape;
}

namespace game {

class HubSite {
 public:
  virtual ~HubSite() = default;

  virtual std::shared_ptr<const sim::RoomShape> ToShape() const = 0;
  virtual sim::Vec2 PlayerSpawn() const = 0;
  // The rift, the run portal.
  virtual sim::Vec2 Portal() const = 0;
  virtual sim::SimScalar RunGateRadius() const = 0;
  virtual bool HasPracticePortal() const = 0;
  virtual sim::Vec2 PracticePortal() const = 0;
  virtual sim::Vec2 PracticeFacing() const = 0;
  virtual bool HasWaystone() const = 0;
  // Where a lone player returning through the waystone stands.
  virtual sim::Vec2 WaystoneArrival() const = 0;
};

}  // namespace game
