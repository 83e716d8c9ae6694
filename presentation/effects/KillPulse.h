#pragma once
// A short point-light flash at a kill while the party's kill streak is
// escalated; at most two lights, pulses at least GapSeconds apart.
#include <array>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "presentation/kit/UiPalette.h"

namespace presentation {

class KillPulse final : public platform::Component {
 public:
  static constexpr int PoolSize = 2;
  static constexpr float DecaySeconds = 0.15f;
  static constexpr float GapSeconds = 0.08f;
  static constexpr float Height = 0.1f;
  static constexpr float Gain = 5.0f;
  static constexpr std::array<float, 4> Intensity{0.0f, 1.2f, 1.7f, 2.2f};
  static constexpr std::array<float, 4> Range{0.0f, 1.5f, 1.5f, 1.5f};

  std::function<float()> Clock;
  std::function<float()> FlashScale;

  void Pulse(platform::Vector3 at, Colour colour, int tier, float alpha);
  void Advance(float now);
  platform::Light* LightAt(int slot) const noexcept;

 protected:
  void OnAfterFrame() override;

 private:
  float Now() const;
  std::array<platform::Ref<platform::Light>, PoolSize> _lights{};
  std::array<float, PoolSize> _start{};
  std::array<float, PoolSize> _peak{};
  float _lastStart = -1e30f;
};

}  // namespace presentation
