#pragma once
// An elite of an element wears it: faceted crystals over both shoulders and
// small copies of its own status emitter there, found from the body's box.
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "sim/core/SimEnums.h"

namespace presentation {

class ElementalBodyVfx final : public platform::Component {
 public:
  struct Anchor {
    platform::Ref<platform::Transform> Bone;
    platform::Vector3 Offset{0.0f};
    platform::Ref<platform::Transform> Emitter;
  };

  static constexpr int AnchorCount = 7;

  void Create(platform::Transform& bodyRoot,
              const std::vector<platform::Ref<platform::Renderer>>& body,
              const std::vector<platform::Ref<platform::ParticleSystem>>& statuses,
              sim::Element element, bool shielder);
  void Animate(float time);

  sim::Element Element() const noexcept { return _element; }
  const std::array<Anchor, AnchorCount>& Anchors() const noexcept { return _anchors; }
  int AccentCount() const noexcept { return static_cast<int>(_accents.size()); }
  // The shared faceted crystal: 8 faces, 24 vertices.
  static platform::MeshPtr Crystal();

 protected:
  void OnDisable() override;

 private:
  std::array<Anchor, AnchorCount> _anchors{};
  std::vector<platform::Ref<platform::Transform>> _accents;
  std::vector<platform::MaterialPtr> _materials;
  sim::Element _element = sim::Element::None;
  bool _shielder = false;
};

}  // namespace presentation
