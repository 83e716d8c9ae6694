#pragma once
// The fissure fan the Warden's rift slam tears into the floor: tapered
// strips traced from the Warden along its facing over the slam's arc, built
// once as a mesh, revealed outward, glowing hot and cooling, then fading. Its
// shape is a pure function of its inputs and a seed, the same on every peer.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "sim/core/Vec2.h"

namespace presentation {

class WardenSlamCrack final : public platform::Component {
 public:
  static constexpr float GrowSeconds = 0.2f;
  static constexpr float GlowSeconds = 0.8f;
  static constexpr float FadeFromSeconds = 1.0f;
  static constexpr float Seconds = 1.5f;
  static constexpr float HalfWidth = 0.15f;
  static constexpr float Head = 0.5f;

  struct Line {
    std::vector<platform::Vector2> Points;
    float Width = 0.0f;
  };

  // None without a source material.
  static WardenSlamCrack* Create(const platform::MaterialPtr& source, platform::Vector3 centre,
                                 sim::Vec2 facing, float reach, float halfDegrees,
                                 platform::Color dark, platform::Color glow, int seed);
  static std::vector<std::vector<platform::Vector2>> Trace(sim::Vec2 facing, float reach,
                                                           float halfDegrees, int seed);
  static float Tip(float age, float reach) noexcept;
  static float Reveal(float age, float radius, float reach) noexcept;
  static std::vector<Line> Fissures(sim::Vec2 facing, float reach, float halfDegrees, int seed);

  const platform::Mesh* CrackMesh() const noexcept { return _mesh.get(); }
  float Reach() const noexcept { return _reach; }

 protected:
  void OnAfterFrame() override;

 private:
  void Apply(float age);

  std::shared_ptr<platform::Mesh> _mesh;
  platform::MaterialPtr _material;
  std::vector<platform::Color> _colours;
  std::vector<float> _radius;
  platform::Color _dark{0.0f};
  platform::Color _glow{1.0f};
  float _reach = 0.0f;
  float _born = 0.0f;
};

}  // namespace presentation
