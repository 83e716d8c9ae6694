#pragma once
// A ring racing outward over the ground with a faint disc under it: a ward's
// stun wave breaking, or, softer and gold, a rally given. Four slots; a fifth
// pulse restarts the oldest. Also the band painter the rally buff-up uses.
#include <array>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/UiPalette.h"

namespace presentation {

class WardBreakPulse final : public platform::Component {
 public:
  struct Look {
    float StartRadius = 1.45f;
    float EndRadius = 5.0f;
    float Strength = 1.0f;
    float Softness = 0.0f;
    Colour Race{1.0f};
    Colour Rim{1.0f};
    Colour Disc{1.0f};
  };

  struct PulseSlot {
    platform::Ref<platform::MeshRenderer> Ring;
    platform::Ref<platform::MeshRenderer> Disc;
    platform::Vector3 Centre{0.0f};
    float Start = 0.0f;
    float Alpha = 0.0f;
    bool Live = false;
  };

  static constexpr int PoolSize = 4;
  static constexpr float StartRadius = 1.45f;
  static constexpr float RaceSeconds = 0.35f;
  static constexpr float ThinSeconds = 0.18f;
  static constexpr float DiscFadeSeconds = 0.15f;
  static constexpr float Seconds = 1.1f;
  static constexpr float RaceWidth = 0.3f;
  static constexpr float RimWidth = 0.08f;
  static constexpr float RaceGlow = 1.3f;
  static constexpr float RimGlow = 0.5f;
  static constexpr float DiscAlpha = 0.16f;
  static constexpr float Height = 0.07f;
  static constexpr float RallyStrength = 0.2f;

  static constexpr Colour RaceColour{UiPalette::Ward.x * 2.4f + 0.25f,
                                     UiPalette::Ward.y * 2.2f + 0.2f, UiPalette::Ward.z * 2.1f,
                                     1.0f};
  static constexpr Colour RimColour{0.95f, 1.2f, 1.35f, 1.0f};
  static constexpr Colour DiscColour{UiPalette::Ward.x, UiPalette::Ward.y, UiPalette::Ward.z, 1.0f};
  static constexpr Colour RallyRaceColour{1.9f, 1.35f, 0.5f, 1.0f};
  static constexpr Colour RallyRimColour{1.25f, 1.15f, 0.75f, 1.0f};
  static constexpr Colour RallyDiscColour{1.0f, 0.7f, 0.25f, 1.0f};

  static Look Ward() noexcept;
  static Look Rally() noexcept;

  static WardBreakPulse& Create(platform::MaterialPtr material, platform::Transform* parent);
  static WardBreakPulse& Create(platform::MaterialPtr material, platform::Transform* parent,
                                const Look& look, const char* name);

  // Ground point (its height is not used); alpha is the player's effect
  // opacity. Nothing at alpha 0 or without a material.
  void Play(platform::Vector3 point, float alpha);

  static float Reach(float age) noexcept { return Reach(Ward(), age); }
  static float Reach(const Look& look, float age) noexcept;

  // Paints a band of `width` at `radius` on a flat quad of `size` metres.
  static void PaintBand(platform::MeshRenderer* quad, platform::PropertyBlock& block,
                        platform::Vector3 centre, float radius, float width, Colour colour,
                        float glow, float alpha, float size, float softness, float radialFade);

  const Look& CurrentLook() const noexcept { return _look; }
  const PulseSlot& SlotAt(int i) const { return _slots.at(static_cast<std::size_t>(i)); }
  const platform::MaterialPtr& RingMaterial() const noexcept { return _material; }

  // Seconds; the engine's scaled time unless set.
  std::function<float()> Clock;

 protected:
  void OnAfterFrame() override;

 private:
  float Now() const;
  void Draw(PulseSlot& slot, int index, float age);
  platform::MeshRenderer& MakeQuad(const char* name, int index, int order);

  std::array<PulseSlot, PoolSize> _slots;
  Look _look = Ward();
  platform::MaterialPtr _material;
  platform::PropertyBlock _block;
};

}  // namespace presentation
