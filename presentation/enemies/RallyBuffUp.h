#pragma once
// A body just strengthened: a glowing ring, then a fainter trailing one,
// rises up the body while shrinking a little, and the body flashes. On a
// rallied player, a player who picks a card and an enemy that receives a
// support delivery. Made disabled under the body's view; each Play restarts
// it from the bottom.
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"

namespace sim {
class SimWorld;
struct SimEvent;
}  // namespace sim

namespace presentation {

class PlayerView;
class EnemyView;

class RallyBuffUp final : public platform::Component {
 public:
  static constexpr float Seconds = 0.45f;
  static constexpr float RiseSeconds = 0.36f;
  static constexpr float TrailDelay = 0.09f;
  static constexpr float EnemySeconds = 0.65f;
  static constexpr float EnemyRiseSeconds = 0.54f;
  static constexpr float EnemyTrailDelay = 0.11f;
  static constexpr float FromWidth = 0.14f;
  static constexpr float ToWidth = 0.09f;
  static constexpr float EnemyFromWidth = 0.2f;
  static constexpr float EnemyToWidth = 0.13f;
  static constexpr float Glow = 1.1f;
  static constexpr float EnemyGlow = 1.8f;
  static constexpr float FromHeight = 0.1f;
  static constexpr float ToHeight = 2.85f;
  static constexpr float FromRadius = 1.0f;
  static constexpr float ToRadius = 0.82f;
  static constexpr float Strength = 0.85f;
  static constexpr float TrailStrength = 0.55f;
  static constexpr float FlashSeconds = 0.3f;
  static constexpr float FlashStrength = 0.2f;
  static constexpr platform::Color FlashColour{1.0f, 0.88f, 0.55f, 1.0f};
  static platform::Color RingColour() noexcept;

  // Disabled under `parent`; without a material only the body flashes.
  static RallyBuffUp& Create(const platform::MaterialPtr& material, platform::Transform& parent);

  // Its rings made now, each holding the band's values, hidden, on a view
  // kept in a pool: it plays on them as one made at its first Play does.
  void Prepare();
  // Hidden at once, its rings too, whatever it was playing.
  void Stop();
  const platform::MaterialPtr& Material() const noexcept { return _material; }

  // A rally: the gold rings and flash.
  void Play(float alpha, PlayerView* view);
  // A card pick: rings in the colour doubled, a flash in it toward white.
  void Play(float alpha, PlayerView* view, platform::Color colour);
  // A support delivery: the rings sized to the enemy's body.
  void Play(float alpha, EnemyView* view, platform::Color colour);

  float Duration() const noexcept { return _enemyGeometry ? EnemySeconds : Seconds; }
  float RiseDuration() const noexcept { return _enemyGeometry ? EnemyRiseSeconds : RiseSeconds; }
  bool Playing() const;
  platform::Color ShownColour() const noexcept { return _ringColour; }
  float Start() const noexcept { return _start; }
  float StartRadius() const noexcept { return _fromRadius; }
  float EndRadius() const noexcept { return _toRadius; }
  float EndHeight() const noexcept { return _toHeight; }
  platform::MeshRenderer* Lead() const noexcept { return _lead.Get(); }
  platform::MeshRenderer* TrailRing() const noexcept { return _trail.Get(); }

  // One ring at age a, as drawn: height above the object, radius, width and
  // opacity share (before the ring's own strength); false when hidden.
  bool Ring(float a, float& height, float& radius, float& width, float& opacity) const noexcept;

  // Seconds; the engine's scaled time unless set.
  std::function<float()> Clock;

 protected:
  void OnAfterFrame() override;

 private:
  float Now() const;
  void Begin(float alpha);
  void MakeRings();
  void DrawAt(float age);
  void DrawRing(platform::MeshRenderer* quad, float a, float opacity);

  platform::Ref<platform::MeshRenderer> _lead;
  platform::Ref<platform::MeshRenderer> _trail;
  platform::PropertyBlock _block;
  platform::MaterialPtr _material;
  float _start = -std::numeric_limits<float>::infinity();
  float _alpha = 1.0f;
  platform::Color _ringColour = FlashColour;
  float _toHeight = ToHeight;
  float _fromRadius = FromRadius;
  float _toRadius = ToRadius;
  bool _enemyGeometry = false;
};

// Which players a frame newly rallied.
class RallyBuffUps {
 public:
  // Lists players whose rally was extended by this frame's RallyGiven; never
  // on the first frame a player (or a world) is seen.
  void Collect(const sim::SimWorld* world, std::span<const sim::SimEvent> events,
               std::vector<int>& out);

 private:
  std::map<int, int> _ends;
  const sim::SimWorld* _world = nullptr;
};

}  // namespace presentation
