#pragma once
// One bouncing lightning orb of the Library Hound: three rings of electric
// filament around a sphere of the orb's radius, turning and flickering, with
// the storm gather glow at its centre. A pending orb (the howl's wind-up) is
// smaller, pulses and has thinner filaments.
#include <array>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Gradient.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace presentation {

class HoundStormEffects;

class HoundOrbVisual {
 public:
  static constexpr int Rings = 3;
  static constexpr int Points = 25;
  static constexpr float LiveWidth = 0.13f;
  static constexpr float PendingWidth = 0.075f;

  // Builds the orb under parent, inactive; the gather comes from storm and
  // the rings need the lightning material (either may be missing).
  HoundOrbVisual(platform::Transform* parent, const HoundStormEffects* storm,
                 const platform::MaterialPtr& lightning);

  // Shows the orb at a world point; the gather restarts on each appearance.
  void Show(platform::Vector3 at, float time, int index, bool live);
  void Hide();

  // The ring scale: 1 live, else 0.8 + 0.04 sin(8 time + index).
  static float Scale(float time, int index, bool live) noexcept;

  platform::Transform* Root() const noexcept { return _root.Get(); }
  platform::LineRenderer* Ring(int i) const noexcept { return _rings[i].Get(); }
  platform::GameObject* Gather() const noexcept { return _gather.Get(); }

 private:
  platform::Ref<platform::Transform> _root;
  std::array<platform::Ref<platform::LineRenderer>, Rings> _rings{};
  std::array<platform::Vector3, Points> _points{};
  platform::Ref<platform::GameObject> _gather;
  std::vector<platform::Ref<platform::ParticleSystem>> _systems;
  platform::Gradient _glow;
};

}  // namespace presentation
