#pragma once
// The revive rings under downed players and the foot marks of their
// revivers, kept in step with the world every frame by the world view. A
// ring fills as a teammate lifts its player, drains back over 0.25 s when
// the reviver leaves, and closes with a shrink when the revive lands.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/ReviveMarkers.h"
#include "presentation/looks/ReviveLook.h"

namespace sim {
class SimWorld;
struct SimEvent;
}  // namespace sim

namespace platform {
class Transform;
class GameObject;
class Material;
class Mesh;
}  // namespace platform

namespace presentation {

class PlayerView;

class ReviveRing {
 public:
  static constexpr float Margin = 0.5f;
  static constexpr float RingHeight = ReviveLook::RingHeight;
  static constexpr float IdleWidth = ReviveLook::IdleWidth;

  explicit ReviveRing(float radius) noexcept : _radius(radius) {}
  // With a parent, the ring is drawn on the ground under it.
  ReviveRing(float radius, platform::Transform* parent, const char* name = "ReviveRing");
  ~ReviveRing();
  ReviveRing(const ReviveRing&) = delete;
  ReviveRing& operator=(const ReviveRing&) = delete;

  // The flat unit quad every ring is drawn on, made once.
  static std::shared_ptr<platform::Mesh> Quad();
  // The ring material ("Velmora/ReviveRing", queue 2992), made once.
  static std::shared_ptr<platform::Material> Material();

  // A reviver's foot ring: no idle ring or crust, a thin bright sweep.
  void ConfigureFootMark() noexcept;
  void Tint(float scale) noexcept;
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
  const platform::PropertyBlock& Block() const noexcept { return _block; }
  platform::Renderer* RingRenderer() const noexcept { return _renderer.Get(); }

  // A driven ring is stepped by its owner.
  bool Driven = false;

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
  float _sentFill = 0.0f;
  Colour _idle = ReviveLook::IdleColour;
  Colour _crust = ReviveLook::CrustColour;
  float _width = ReviveLook::IdleWidth;
  float _sweepWidth = ReviveLook::SweepWidth;
  float _glow = ReviveLook::SweepGlow;
  float _head = ReviveLook::SweepHead;
  Colour _fill = ReviveLook::SweepColour;
  float _tint = 1.0f;
  platform::Ref<platform::GameObject> _object;
  platform::Ref<platform::Renderer> _renderer;
  platform::PropertyBlock _block;
  void Draw();
};

// The small ring under a reviver's feet: fades in while its reviver lifts
// someone, follows the reviver's view, and fades out once released.
class ReviverMark {
 public:
  ReviverMark(int reviverId, platform::Transform* reviver, bool local, platform::Transform* parent);
  ~ReviverMark();
  ReviverMark(const ReviverMark&) = delete;
  ReviverMark& operator=(const ReviverMark&) = delete;

  void Release() noexcept { _released = true; }
  void Feed(bool local) noexcept { _local = local; }
  // False once released and faded out.
  bool Step(float now, float deltaTime);

  int ReviverId() const noexcept { return _reviverId; }
  bool Released() const noexcept { return _released; }
  bool Local() const noexcept { return _local; }
  float Fade() const noexcept { return _fade; }
  platform::Vector3 Feet() const noexcept { return _feet; }
  const ReviveRing& Foot() const noexcept { return *_foot; }

 private:
  platform::Ref<platform::GameObject> _object;
  std::unique_ptr<ReviveRing> _foot;
  platform::Ref<platform::Transform> _reviver;
  platform::Vector3 _feet{0.0f};
  bool _local;
  float _fade = 0.0f;
  bool _released = false;
  int _reviverId;
};

class ReviveViews final : public IReviveMarkers {
 public:
  // Player id -> that player's view, or nullptr.
  using PlayerViews = std::function<PlayerView*(int)>;

  // Rings are drawn under `parent` once it is set.
  void SetParent(platform::Transform* parent) noexcept { _parent = parent; }
  // `alpha` is the interpolation between the world's ticks; `now` the
  // presentation clock the rings step on.
  void Sync(const sim::SimWorld* world, float alpha, float now, float deltaTime,
            const PlayerViews& views = {}, int localId = 0);
  void Handle(const sim::SimEvent& e, float now, const PlayerViews& views = {});
  bool Marker(int playerId, float& drawn, bool& lifting, bool& draining) const override;
  void Clear();

  const ReviveRing* RingOf(int playerId) const;
  // The mark held for a downed player, or nullptr.
  const ReviverMark* MarkOf(int playerId) const;
  // Marks alive, held or fading out.
  std::size_t Marks() const noexcept { return _markPool.size(); }
  bool Lit(int playerId) const { return _lit.contains(playerId); }
  std::size_t Closing() const noexcept { return _closing.size(); }
  const ReviveRing& ClosingRing(std::size_t i) const { return *_closing.at(i); }

 private:
  std::map<int, std::unique_ptr<ReviveRing>> _rings;
  // Downed player -> the mark of its reviver; one mark may be held by several.
  std::map<int, ReviverMark*> _marks;
  std::vector<std::unique_ptr<ReviverMark>> _markPool;
  std::set<int> _lit;
  std::vector<std::unique_ptr<ReviveRing>> _closing;
  std::vector<int> _scratch;
  platform::Transform* _parent = nullptr;

  void ReleaseMark(int playerId);
  void LightOff(int playerId, const PlayerViews& views);
};

}  // namespace presentation
