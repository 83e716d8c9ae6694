#pragma once
// A ring that swells and fades around a body: an elemental buff landing on
// an enemy (and, later, the rally given to a player). Made disabled under its
// parent; each Play restarts it.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace presentation {

class RallyBuffUp final : public platform::Component {
 public:
  static constexpr float Seconds = 0.7f;
  static constexpr float StartRadius = 0.5f;
  static constexpr float EndRadius = 1.6f;
  static constexpr platform::Color FlashColour{1.0f, 0.86f, 0.45f, 1.0f};

  static RallyBuffUp& Create(const platform::MaterialPtr& ringMaterial,
                             platform::Transform& parent);

  void Play(float alpha, const platform::Transform& body);
  void Play(float alpha, const platform::Transform& body, platform::Color colour);

  bool Playing() const noexcept { return _age >= 0.0f; }
  platform::Color ShownColour() const noexcept { return _colour; }

 protected:
  void OnAfterFrame() override;

 private:
  platform::Ref<platform::MeshRenderer> _ring;
  platform::Color _colour = FlashColour;
  float _alpha = 1.0f;
  float _age = -1.0f;
};

}  // namespace presentation
