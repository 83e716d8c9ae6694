#pragma once
// The revive rings under downed players and the foot marks of their
// revivers, kept in step with the world every frame by the world view. A
// ring fills as a teammate lifts its player, drains back over 0.25 s when
// the reviver leaves, and closes with a shrink when the revive lands.
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "presentation/core/ReviveMarkers.h"
#include "presentation/looks/ReviveLook.h"

namespace sim {
class SimWorld;
struct SimEvent;
}  // namespace sim

namespace platform {
class Transform;
class GameObject;
}  // namespace platform

namespace presentation {

class ReviveRing {
 public:
  static constexpr float Margin = 0.5f;
  static constexpr float RingHeight = ReviveLook::RingHeight;
  static constexpr float IdleWidth = ReviveLook::IdleWidth;

  explicit ReviveRing(float radius) noexcept : _radius(radius) {}
  // With a parent, the ring is drawn on the ground under it.
  ReviveRing(float radius, platform::Transform* parent);
  ~ReviveRing();
  ReviveRing(const ReviveRing&) = delete;
  ReviveRing& operator=(const ReviveRing&) = delete;

  void Feed(bool shown, platform::Vector3 centre, float fill) noexcept;
  void Drain(float from, float now) noexcept;
  float DrainValue(float now) const noexcept;
  void Close(float now) noexcept;
  // False once a closing ring is done.
  bool Step(float now, float deltaTime) noexcept;

  bool Closing() const noexcept { return _closeStart > -std::numeric_limits<float>::infinity(); }
  bool Shown() const noexcept { return _shown && !Closing(); }
  float Visibility() const noexcept { return _visibility; }
  float Drawn() const noexcept { return _drawn; }
  bool Draining() const noexcept { return _draining; }
  float Alpha() const noexcept { return _alpha; }
  float Radius() const noexcept { return _drawnRadius; }
  platform::Vector3 Centre() const noexcept { return _centre; }

 private:
  float _radius;
  bool _shown = false;
  float _visibility = 0.0f;
  float _simFill = 0.0f;
  platform::Vector3 _centre{0.0f};
  float _drainFrom = 0.0f;
  float _drainStart = -std::numeric_limits<float>::infinity();
  float _closeStart = -std::numeric_limits<float>::infinity();
  float _drawn = 0.0f;
  bool _draining = false;
  float _alpha = 0.0f;
  float _drawnRadius = 0.0f;
  platform::Ref<platform::GameObject> _object;
  platform::Ref<platform::Renderer> _renderer;
  platform::PropertyBlock _block;
  void Draw();
};

class ReviveViews final : public IReviveMarkers {
 public:
  // Rings are drawn under `parent` once it is set.
  void SetParent(platform::Transform* parent) noexcept { _parent = parent; }
  // `alpha` is the interpolation between the world's ticks; `now` the
  // presentation clock the rings step on.
  void Sync(const sim::SimWorld* world, float alpha, float now, float deltaTime);
  void Handle(const sim::SimEvent& e, float now);
  bool Marker(int playerId, float& drawn, bool& lifting, bool& draining) const override;
  void Clear();

  const ReviveRing* RingOf(int playerId) const;
  std::size_t Closing() const noexcept { return _closing.size(); }
  const ReviveRing& ClosingRing(std::size_t i) const { return *_closing.at(i); }

 private:
  std::map<int, std::unique_ptr<ReviveRing>> _rings;
  // Downed player -> reviver id.
  std::map<int, int> _marks;
  std::vector<std::unique_ptr<ReviveRing>> _closing;
  std::vector<int> _scratch;
  platform::Transform* _parent = nullptr;
};

}  // namespace presentation
