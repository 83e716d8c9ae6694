/*
 * Holds two particle systems and the table that turns a tier into a spark count. The caller gets a
 * count from CountFor and hands it to Play, which doesn't look at tiers itself.
 */
#pragma once
// The spark burst and reaction ring at a struck enemy; more sparks as the
// party's kill streak climbs.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/UiPalette.h"

namespace presentation {

class HitSparks final : public platform::Component {
 public:
  static constexpr int SparkCount = 10;
  // Indexed by tier; CountFor caps the index at 3, so a change in length needs that cap changed
  // too.
  static constexpr std::array<int, 4> CountByTier{10, 13, 16, 20};

  struct Parts {
    platform::Ref<platform::ParticleSystem> Sparks;
    platform::Ref<platform::ParticleSystem> Ring;
  };

  HitSparks() = default;
  explicit HitSparks(Parts parts) : _parts(parts) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) noexcept { _parts = parts; }
  void EachReference(platform::ReferenceWalk& walk) override;

  static int CountFor(int tier) noexcept;
  void Play(platform::Vector3 at, Colour colour, int count, bool ring, Colour ringColour);

 private:
  Parts _parts;
};

}  // namespace presentation
