#pragma once
// The players' pings in the world: the board the interface reads for its
// badges, the ground rings and stems drawn under them, and the following
// pings kept on their targets' views. A new loop or presentation generation
// starts with none.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/MathTypes.h"
#include "presentation/kit/pings/PingBoard.h"
#include "presentation/rooms/PingGrounds.h"

namespace game {
class GameLoop;
}  // namespace game

namespace platform {
class Camera;
class Transform;
}  // namespace platform

namespace sim {
struct SimEvent;
class SimWorld;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class WorldPings {
 public:
  // The view a following ping stands on, or none while it does not exist.
  using TargetOf = std::function<const platform::Transform*(const LivePing& ping)>;

  explicit WorldPings(TargetOf targetOf) : _targetOf(std::move(targetOf)) {}

  PingBoard& Board() noexcept { return _board; }
  const PingBoard& Board() const noexcept { return _board; }
  // None without the effect library's callout ground material.
  PingGrounds* Grounds() const noexcept { return _grounds.get(); }
  void MakeGrounds(platform::Transform& parent, const EffectLibrary& effects);

  // The ping of a Pinged event raised in `world`, placed for its player.
  void Place(const sim::SimWorld& world, const sim::SimEvent& e);
  // Where a following ping stands this frame: its target's view on the
  // floor; none when that view does not exist.
  std::optional<platform::Vector3> Anchor(const LivePing& ping) const;
  // The board emptied when the loop or its presentation generation changed.
  void KeepFor(const game::GameLoop& loop);
  // The grounds drawn with no ping, as while the world is hidden or over.
  void HideGrounds();
  // After the frame's updates: the following pings moved, then the grounds
  // drawn for the camera.
  void Draw(const platform::Camera* camera);
  void Dispose();

 private:
  PingBoard _board;
  std::unique_ptr<PingGrounds> _grounds;
  TargetOf _targetOf;
  std::int64_t _generation = -1;
  const game::GameLoop* _loop = nullptr;
};

}  // namespace presentation
