#include "presentation/bosses/forge/ForgeFootfalls.h"

#include <algorithm>
#include <cmath>

#include "presentation/bosses/forge/ForgeLook.h"

namespace presentation {

using Feet = ForgeFootfalls::Feet;

ForgeFootfalls::Channel<platform::Vector3, float> ForgeFootfalls::Landed;
ForgeFootfalls::Channel<bool, platform::Vector3> ForgeFootfalls::Lifted;
ForgeFootfalls::Channel<bool> ForgeFootfalls::Settled;

namespace {

constexpr float WalkSpeed = ForgeLook::WalkSpeed;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Frac(float v) noexcept { return v - std::floor(v); }
bool Has(Feet set, Feet flag) noexcept { return HasAny(set & flag); }

// Phase left until the next foot lands.
float LeftInHalf(float phase) noexcept {
  return 0.5f - std::clamp(phase - 0.5f * std::floor(2.0f * phase), 0.0f, 0.5f);
}

}  // namespace

Feet ForgeFootfalls::Gait::Frame(float moved, float dt, bool held, bool quiet, float& landDb) {
  landDb = 0.0f;
  const float speed = moved / std::max(dt, 1e-4f);
  const bool walks = speed > 0.3f && !held;
  const bool inRange = walks && speed < 3.0f * WalkSpeed;

  bool heard = false;
  bool slowing = false;
  if (inRange && !quiet) {
    if (speed >= 0.6f * WalkSpeed) {
      heard = true;
      _heardAgo = 0.0f;
    } else {
      heard = _heardAgo <= SlowingSeconds;
      slowing = heard;
      _heardAgo += dt;
    }
  } else {
    _heardAgo += dt;
  }

  if (inRange) Finishing = false;
  if (inRange || Finishing) {
    _wasHeard = heard;
    if (Finishing) {
      landDb = FinishThumpDb;
      return Finish(dt, held || quiet);
    }
  } else {
    const bool finish = _wasHeard && !held && !quiet;
    _wasHeard = heard;
    if (finish) {
      const float left = LeftInHalf(Phase);
      if (left <= 0.5f - FinishMinShare) {
        Finishing = true;
        _rate = left / std::max(std::min(FinishBaseSeconds + 2.0f * FinishSwingSeconds * left,
                                         2.0f * left * StrideSeconds),
                                0.001f);
        landDb = FinishThumpDb;
        return Finish(dt, held || quiet);
      }
    }
  }

  const float target = inRange ? Clamp01(speed / WalkSpeed) : 0.0f;
  const float most = 3.0f * dt;
  Walk += std::clamp(target - Walk, -most, most);
  const float fade = FadeShare(Walk * WalkSpeed);

  Feet feet = Feet::None;
  if (inRange) {
    const float advance = moved / (2.0f * ForgeLook::StrideLength);
    const float walk = slowing ? 1.0f : std::min(Walk, speed / WalkSpeed);
    feet = Step(Phase, advance, walk, quiet, fade);
    if (Lands(Phase, advance, true)) HoldRight = 0.0f;
    if (Lands(Phase, advance, false)) HoldLeft = 0.0f;
    Phase = Clamp01(Frac(Phase + advance));
  } else {
    feet = Feet::FadeRight | Feet::FadeLeft;
    if (Walk <= 0.0f) {
      Phase = 0.0f;
      HoldRight = 0.0f;
      HoldLeft = 0.0f;
    }
  }
  return Swing(feet, Phase, fade, heard, Sounding);
}

Feet ForgeFootfalls::Gait::Finish(float dt, bool rush) {
  const float left = LeftInHalf(Phase);
  if (rush) _rate = std::max(_rate, left / FinishRushSeconds);
  const bool second = Clamp01(Frac(Phase)) >= 0.5f;
  const float step = std::min(left, _rate * dt);
  Feet result = Feet::None;
  const Feet lift = second ? Feet::LiftRight : Feet::LiftLeft;
  if (Has(Sounding, lift) && left - step <= _rate * LegFadeSeconds + 1e-5f) {
    Sounding &= ~lift;
    result |= second ? Feet::FadeRight : Feet::FadeLeft;
  }
  (second ? HoldLeft : HoldRight) += step;
  if (step >= left - 1e-5f) {
    Finishing = false;
    Phase = second ? 0.0f : 0.5f;
    result |= second ? Feet::LandRight : Feet::LandLeft;
  } else {
    Phase += step;
  }
  return result;
}

bool ForgeFootfalls::Gait::Lands(float from, float advance, bool right) noexcept {
  const float start = right ? 0.0f : 0.5f;
  return std::floor(from - start) < std::floor(from + advance - start);
}

Feet ForgeFootfalls::Gait::Die() {
  Walk = 0.0f;
  Sounding = Feet::None;
  Finishing = false;
  _wasHeard = false;
  _heardAgo = std::numeric_limits<float>::max();
  return Feet::FadeRight | Feet::FadeLeft;
}

void ForgeFootfalls::Raise(Feet feet, platform::Vector3 rightFoot, platform::Vector3 leftFoot,
                           float landDb) {
  if (Has(feet, Feet::FadeRight)) Settled.Fire(true);
  if (Has(feet, Feet::FadeLeft)) Settled.Fire(false);
  if (Has(feet, Feet::LandRight)) Landed.Fire(rightFoot, landDb);
  if (Has(feet, Feet::LandLeft)) Landed.Fire(leftFoot, landDb);
  if (Has(feet, Feet::LiftRight)) Lifted.Fire(true, rightFoot);
  if (Has(feet, Feet::LiftLeft)) Lifted.Fire(false, leftFoot);
}

bool ForgeFootfalls::Moves(Feet feet) noexcept {
  return HasAny(feet & (Feet::LandRight | Feet::LandLeft | Feet::LiftRight | Feet::LiftLeft));
}

Feet ForgeFootfalls::Step(float from, float advance, float walk, bool quiet, float fade) noexcept {
  if (walk < MinWalk || advance <= 0.0f || quiet) return Feet::FadeRight | Feet::FadeLeft;
  Feet feet = Feet::None;
  const int first = static_cast<int>(std::floor(2.0f * from));
  const int last = static_cast<int>(std::floor(2.0f * (from + advance)));
  for (int k = first + 1; k <= last; ++k)
    feet |= k % 2 == 0 ? Feet::LandRight | Feet::LiftLeft : Feet::LandLeft | Feet::LiftRight;
  const int fadeFirst = static_cast<int>(std::floor(2.0f * (from + fade)));
  const int fadeLast = static_cast<int>(std::floor(2.0f * (from + advance + fade)));
  for (int k = fadeFirst + 1; k <= fadeLast; ++k)
    feet |= k % 2 == 0 ? Feet::FadeRight : Feet::FadeLeft;
  return feet;
}

Feet ForgeFootfalls::Swing(Feet feet, float phase, float fade, bool heard,
                           Feet& sounding) noexcept {
  if (!heard) {
    sounding = Feet::None;
    return feet | Feet::FadeRight | Feet::FadeLeft;
  }
  const float a = Clamp01(Frac(2.0f * phase));
  const bool right = phase >= 0.5f;
  const Feet lift = right ? Feet::LiftRight : Feet::LiftLeft;
  const Feet fadeFlag = right ? Feet::FadeRight : Feet::FadeLeft;
  const float r = 1.0f - a - 2.0f * fade;
  if (!Has(feet, lift) && r > 0.0f) {
    if (Has(sounding, lift)) {
      feet &= ~fadeFlag;
    } else if (r * StrideSeconds >= MinLateSwingSeconds) {
      feet |= lift;
      feet &= ~fadeFlag;
    }
  }
  if (Has(feet, Feet::FadeRight)) sounding &= ~Feet::LiftRight;
  if (Has(feet, Feet::FadeLeft)) sounding &= ~Feet::LiftLeft;
  sounding |= feet & (Feet::LiftRight | Feet::LiftLeft);
  return feet;
}

float ForgeFootfalls::FadeShare(float speed) noexcept {
  return std::clamp(speed * LegFadeSeconds / (2.0f * WalkSpeed * StrideSeconds), 0.0f, 0.1f);
}

float ForgeFootfalls::ToContact(float phase) noexcept {
  const float within = phase - 0.5f * std::floor(2.0f * phase);
  return within < 0.0f ? 0.5f : 0.5f - within;
}

float ForgeFootfalls::FinishSeconds(float share) noexcept {
  return std::min(FinishBaseSeconds + 2.0f * FinishSwingSeconds * share,
                  2.0f * share * StrideSeconds);
}

}  // namespace presentation
