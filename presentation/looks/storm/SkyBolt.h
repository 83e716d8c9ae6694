#pragma once
// A bolt striking from the sky where a storm burst lands: how strong it is
// from a lightning rod's stage, how long its flash lasts, and the flicker
// just after the strike that its ground flash shares.
namespace presentation {

class SkyBolt {
 public:
  static constexpr float FlashSeconds = 0.36f;
  static constexpr float MaxRamp = 2.65f;
  static constexpr float RingHoldSeconds = 0.1f;
  static constexpr float FlickerFrom = 0.05f;
  static constexpr float FlickerUntil = 0.085f;
  static constexpr float FlickerLevel = 0.3f;

  // 1 up to stage 1, 2.65 from stage 4.
  static float Ramp(int stage) noexcept;
  static float FlashLifetime(float seconds, float ramp) noexcept;
  // flicker(age) × (1 - a²), a the share of the time after the hold.
  static float FlashStrength(float age, float seconds, float fullSeconds) noexcept;
  // How long the flash holds full strength.
  static float Hold(bool groundRings, float flashLifetime) noexcept {
    return groundRings ? RingHoldSeconds : 0.35f * flashLifetime;
  }

  void SetRamp(int stage) noexcept { _ramp = Ramp(stage); }
  float CurrentRamp() const noexcept { return _ramp; }
  float FlashLifetime() const noexcept { return FlashLifetime(_seconds, _ramp); }

 private:
  float _seconds = FlashSeconds;
  float _ramp = 1.0f;
};

}  // namespace presentation
