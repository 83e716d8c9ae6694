#pragma once
// The short-lived looks of the ultimates' facets, built in code from lines:
// the Lightning Rod's impact ring and the ring where a firestorm meteor
// lands. A plain object: the world view makes one when it first needs it
// and disposes it with itself.
#include <memory>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderTypes.h"
#include "presentation/effects/EffectLibrary.h"
#include "sim/core/SimEvent.h"

namespace platform {
class GameObject;
class LineRenderer;
}  // namespace platform

namespace sim {
struct EffectState;
}

namespace presentation {

class UltimateFacetLooks {
 public:
  static constexpr platform::Color RodColour{0.76f, 0.62f, 1.0f, 1.0f};
  static constexpr platform::Color FirestormColour{1.0f, 0.58f, 0.19f, 1.0f};
  static constexpr int RingPoints = 64;
  static constexpr float RingHeight = 0.1f;
  static constexpr float RodSeconds = 0.32f;
  static constexpr float RodWidth = 0.13f;
  static constexpr float FirestormSeconds = 0.34f;
  static constexpr float FirestormWidth = 0.16f;

  UltimateFacetLooks(std::shared_ptr<const EffectLibrary> effects, platform::Transform* parent);

  // The look of a facet event at the owner's opacity, or none.
  platform::GameObject* ForEvent(const sim::SimEvent& e, float alpha);
  // The landing ring of a firestorm meteor that fired; none otherwise.
  platform::GameObject* FirestormLanded(const sim::EffectState& state, float alpha);

  // The impact ring's radius of a rod stage; 0 (no ring) at stage 1 and below.
  static float RodRadius(int stage) noexcept;
  static platform::Color Dim(platform::Color colour, float alpha) noexcept;
  static void SetRing(platform::LineRenderer& line, platform::Vector3 centre, float radius);

  // Forgets the library; looks already running go on.
  void Dispose();

 private:
  platform::GameObject& Stroke(const char* label, platform::Color colour);
  platform::GameObject* Ring(platform::Vector3 point, float radius, platform::Color colour,
                             float seconds, float width);

  std::shared_ptr<const EffectLibrary> _effects;
  platform::Ref<platform::Transform> _parent;
};

}  // namespace presentation
