#pragma once
// When a callout press stops being a tap: after TapSeconds, or once it has
// moved TapPixels; a release beyond WedgePixels from the origin picks a
// wedge of the wheel.
namespace game {

struct CalloutThresholds {
  float TapSeconds = 0.0f;
  float TapPixels = 0.0f;
  float WedgePixels = 0.0f;

  // The mouse.
  static constexpr CalloutThresholds Pc() noexcept { return {0.2f, 10.0f, 40.0f}; }
  // A finger, with the wedge scaled by the touch scale preference.
  static constexpr CalloutThresholds Touch(float scale) noexcept {
    return {0.35f, 12.0f, 40.0f * scale};
  }
};

}  // namespace game
