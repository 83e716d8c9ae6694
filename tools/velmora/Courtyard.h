#pragma once
// The hub the program starts in until the hub layout asset is read: a
// walled square courtyard with the spawn in the south, the rift in the
// north, the practice portal in the north-east and a waystone in the west.
#include <memory>

#include "game/session/HubSite.h"

namespace velmora {

class Courtyard final : public game::HubSite {
 public:
  std::shared_ptr<const sim::RoomShape> ToShape() const override;
  sim::Vec2 PlayerSpawn() const override;
  sim::Vec2 Portal() const override;
  sim::SimScalar RunGateRadius() const override;
  bool HasPracticePortal() const override { return true; }
  sim::Vec2 PracticePortal() const override;
  sim::Vec2 PracticeFacing() const override;
  bool HasWaystone() const override { return true; }
  sim::Vec2 WaystoneArrival() const override;
};

}  // namespace velmora
