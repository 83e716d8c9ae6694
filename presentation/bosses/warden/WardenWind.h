#pragma once
// The wind that blows across the arena while the Warden's nova winds up and
// strikes: gust fronts of long streaks sweeping from the upwind edge, loose
// streaks, drifting dust and chevrons on the floor pointing downwind. Every
// particle is emitted by hand into three systems of fixed capacity, with
// fractional rates carried between frames; when the wind stops, no
// particle lives on for more than 0.35 s.
#include <array>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "sim/core/Vec2.h"

namespace platform {
class Transform;
}

namespace presentation {

class WardenWind {
 public:
  static constexpr float GustSpeed = 8.0f;
  static constexpr float GustEvery = 1.1f;
  static constexpr float GustDensity = 2.4f;
  static constexpr float LooseRate = 18.0f;
  static constexpr float LooseSpeedShare = 0.75f;
  static constexpr float DustRate = 70.0f;
  static constexpr float ChevronRate = 7.0f;
  static constexpr float ChevronSize = 1.8f;
  static constexpr float ChevronLife = 1.5f;
  static constexpr float RiseSeconds = 0.35f;
  static constexpr float FadeSeconds = 0.35f;
  static constexpr float Margin = 1.0f;
  static constexpr platform::Color StreakColour{0.95f, 1.0f, 1.12f, 0.62f};
  static constexpr platform::Color LooseColour{0.9f, 0.96f, 1.05f, 0.38f};
  static constexpr platform::Color DustColour{1.1f, 0.92f, 0.62f, 0.75f};
  static constexpr platform::Color ChevronColour{0.9f, 0.96f, 1.05f, 0.42f};
  static constexpr int MaxFronts = 8;
  static constexpr int MaxStreaks = 900;
  static constexpr int MaxDust = 400;
  static constexpr int MaxChevrons = 64;

  // Without a glow material nothing but the root is built, and the wind
  // never starts.
  WardenWind(platform::MaterialPtr glow, platform::Transform* parent);
  WardenWind(const WardenWind&) = delete;
  WardenWind& operator=(const WardenWind&) = delete;

  bool Blowing() const noexcept { return _blowing; }
  // The world-space unit vector of a wind blowing toward `degrees` on the
  // simulation plane.
  static platform::Vector3 Direction(float degrees);
  void Begin(sim::Vec2 centre, float radius, float degrees);
  // Stops blowing; what is in the air fades within 0.35 s.
  void End();
  // Stops blowing and removes every particle at once.
  void Clear();
  void Destroy();
  void Draw(float dt);

  // Read-outs.
  float Front(int i) const noexcept { return _front[static_cast<std::size_t>(i)]; }
  bool FrontLive(int i) const noexcept { return _frontLive[static_cast<std::size_t>(i)]; }
  float NextFront() const noexcept { return _nextFront; }
  float Radius() const noexcept { return _radius; }
  float Age() const noexcept { return _age; }
  platform::ParticleSystem* Streaks() const noexcept { return _streaks.Get(); }
  platform::ParticleSystem* Dust() const noexcept { return _dust.Get(); }
  platform::ParticleSystem* Chevrons() const noexcept { return _chevrons.Get(); }
  // Distance downwind from `at` to the disc's edge.
  float Exit(platform::Vector2 at) const noexcept;

 private:
  platform::ParticleSystem* Make(const char* name, const platform::MaterialPtr& glow, int max,
                                 platform::ParticleRenderMode mode,
                                 std::vector<platform::GradientAlphaKey> alpha);
  static platform::MeshPtr ChevronMesh();
  void Cut(platform::ParticleSystem* system);
  void Launch(float along);
  void DrawChevrons(float dt, float rise);
  void Streak(float along, float across, float speed, float life, platform::Color colour,
              float width);
  platform::Vector2 Point(float along, float across) const noexcept;

  platform::Ref<platform::ParticleSystem> _streaks;
  platform::Ref<platform::ParticleSystem> _dust;
  platform::Ref<platform::ParticleSystem> _chevrons;
  platform::MeshPtr _chevronMesh;
  platform::Ref<platform::GameObject> _root;
  std::array<float, MaxFronts> _front{};
  std::array<float, MaxFronts> _frontCarry{};
  std::array<float, MaxFronts> _frontPhase{};
  std::array<bool, MaxFronts> _frontLive{};
  std::vector<platform::Particle> _buffer;
  bool _blowing = false;
  float _age = 0.0f;
  float _nextFront = 0.0f;
  float _looseCarry = 0.0f;
  float _dustCarry = 0.0f;
  float _chevronCarry = 0.0f;
  platform::Vector2 _centre{0.0f};
  float _radius = 1.0f;
  platform::Vector2 _dir{1.0f, 0.0f};
  platform::Vector2 _side{0.0f, 1.0f};
};

}  // namespace presentation
