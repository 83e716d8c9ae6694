#pragma once
// What the interface reads of the world's presentation: the drawn bodies,
// the live pings and the revive rings. The world view answers through this
// const face and installs the finder as it is made, so with no world view
// there is nothing to find; the interface writes through the runner only.
#include "presentation/kit/ShownPlayers.h"

namespace game {
class GameLoop;
}  // namespace game

namespace presentation {

class IReviveMarkers;
class PingBoard;

class WorldFace : public ShownPlayers {
 public:
  using Finder = const WorldFace* (*)();

  // The first world view of the loaded scenes, or null.
  static const WorldFace* Find();
  static void Install(Finder finder) noexcept;

  // The players' live pings; a reader skips the lapsed ones.
  virtual const PingBoard& Pings() const = 0;
  // The revive rings, which the on-screen revive markers read.
  virtual const IReviveMarkers* Revives() const = 0;

  // The run clock's seconds that the party streak is measured on.
  static float StreakNow(const game::GameLoop& loop);

 protected:
  ~WorldFace() = default;
};

}  // namespace presentation
