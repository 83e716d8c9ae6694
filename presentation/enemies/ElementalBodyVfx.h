#pragma once
// An elite of an element wears it: faceted crystals over both shoulders and
// small copies of its own status emitter there, found from the body's box;
// a storm elite also carries two arcs down its arms.
#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/BoltLines.h"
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
  static constexpr int ArcPoints = 9;
  // Arc k runs from anchor ArcFrom[k] (an upper arm) to ArcTo[k] (its forearm).
  static constexpr std::array<int, 2> ArcFrom{0, 1};
  static constexpr std::array<int, 2> ArcTo{2, 3};

  void Create(platform::Transform& bodyRoot,
              const std::vector<platform::Ref<platform::Renderer>>& body,
              const std::vector<platform::Ref<platform::ParticleSystem>>& statuses,
              sim::Element element, bool shielder);
  void Animate(float time);

  sim::Element Element() const noexcept { return _element; }
  const std::array<Anchor, AnchorCount>& Anchors() const noexcept { return _anchors; }
  int AccentCount() const noexcept { return static_cast<int>(_accents.size()); }
  const std::vector<std::unique_ptr<BoltLines>>& Arcs() const noexcept { return _arcs; }
  // The anchors' points of the last animated frame, kept inside the body.
  const std::array<platform::Vector3, AnchorCount>& Positions() const noexcept {
    return _positions;
  }
  float ArcWidth() const noexcept { return _width; }
  // The shared faceted crystal: 8 faces, 24 vertices.
  static platform::MeshPtr Crystal();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::array<Anchor, AnchorCount> _anchors{};
  std::vector<platform::Ref<platform::Transform>> _accents;
  std::vector<platform::MaterialPtr> _materials;
  std::vector<std::unique_ptr<BoltLines>> _arcs;
  std::vector<platform::Ref<platform::Renderer>> _body;
  std::array<platform::Vector3, AnchorCount> _positions{};
  float _lastJag = -std::numeric_limits<float>::infinity();
  float _width = 0.035f;
  sim::Element _element = sim::Element::None;
  bool _shielder = false;
};

}  // namespace presentation
