#pragma once
// What the on-screen revive markers read of the world's revive rings: for a
// player, whether an open ring is shown, its drawn fill, whether a reviver
// lifts and whether the ring drains. The world view's revive views answer.
namespace presentation {

class IReviveMarkers {
 public:
  virtual ~IReviveMarkers() = default;
  virtual bool Marker(int playerId, float& drawn, bool& lifting, bool& draining) const = 0;
};

}  // namespace presentation
