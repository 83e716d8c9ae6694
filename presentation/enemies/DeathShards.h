#pragma once
// Shards a dying body bursts into, in the look of how it was killed: single
// emits into two long-lived systems of one shared instance.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/enemies/KillLook.h"
#include "presentation/kit/UiPalette.h"

namespace presentation {

class DeathShards final : public platform::Component {
 public:
  static constexpr Colour Ember{1.0f, 0.55f, 0.12f, 1.0f};
  static constexpr Colour HotOrange{1.0f, 0.78f, 0.25f, 1.0f};
  static constexpr Colour RedBrown{0.55f, 0.2f, 0.08f, 1.0f};
  static constexpr Colour PaleIce{0.95f, 0.98f, 1.0f, 1.0f};
  static constexpr Colour IceBlue{0.45f, 0.75f, 1.0f, 1.0f};
  static constexpr Colour Violet{0.74f, 0.52f, 1.0f, 1.0f};
  static constexpr Colour PaleLavender{0.9f, 0.84f, 1.0f, 1.0f};
  static constexpr Colour Grit{0.46f, 0.4f, 0.37f, 1.0f};
  static constexpr float EmberShare = 0.6f;
  static constexpr float HotShare = 0.85f;

  struct Parts {
    // Ash and steam.
    platform::Ref<platform::ParticleSystem> Light;
    // Every other flavour.
    platform::Ref<platform::ParticleSystem> Heavy;
  };

  // A world box: centre and half extents.
  struct Box {
    platform::Vector3 Centre{0.0f};
    platform::Vector3 Extents{0.0f};
  };

  DeathShards() = default;
  explicit DeathShards(Parts parts) : _parts(parts) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) noexcept { _parts = parts; }
  void EachReference(platform::ReferenceWalk& walk) override;

  void Burst(const Box& body, KillFlavour flavour, int pieces, float alpha);
  static float BaseSize(const Box& body) noexcept;

 private:
  Parts _parts;
};

}  // namespace presentation
