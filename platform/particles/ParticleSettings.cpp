/*
 * Checks particle settings field by field and estimates how many particles they can have alive.
 * Each check throws at the first value out of range and changes nothing, so a caller can check a
 * module before taking it. Curves are judged by their lowest and highest values, whatever their
 * mode. A module is checked even when it is disabled. ParticleRoom divides by the main duration
 * and the burst intervals, so it counts on settings that have passed these checks.
 */
#include "platform/particles/ParticleSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/Errors.h"

namespace platform {

namespace {

// Six significant digits, so 0.1f reads as 0.1 in the message; the longest such text fits the
// buffer easily.
std::string Text(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

// Names are views so that a check that passes builds no string: views set a
// rate or a size every frame.
[[noreturn]] void Refuse(std::string_view setting, float value, const char* rule) {
  throw ArgumentOutOfRangeError(std::string(setting), Text(value), rule);
}

void Finite(std::string_view setting, float value) {
  if (!std::isfinite(value)) Refuse(setting, value, "must be finite");
}

void AtLeast(std::string_view setting, float value, float least, const char* rule) {
  // Must come before the comparison: NaN compares false with everything and would pass as large
  // enough, as would positive infinity.
  Finite(setting, value);
  if (value < least) Refuse(setting, value, rule);
}

void Within(std::string_view setting, float value, float low, float high, const char* rule) {
  Finite(setting, value);
  if (value < low || value > high) Refuse(setting, value, rule);
}

// Both ends of the curve's range must be finite; the lowest at least `least`.
void CurveAtLeast(std::string_view setting, const MinMaxCurve& curve, float least,
                  const char* rule) {
  // The top is tested on its own because the lowest value says nothing about an infinite peak;
  // AtLeast then tests the low end for being finite too.
  Finite(setting, curve.Highest());
  AtLeast(setting, curve.Lowest(), least, rule);
}

// For values where a negative is meaningful, such as speeds and turns.
void CurveFinite(std::string_view setting, const MinMaxCurve& curve) {
  Finite(setting, curve.Highest());
  Finite(setting, curve.Lowest());
}

}  // namespace

void ValidateMain(const MainModule& main) {
  Finite("Main.Duration", main.Duration);
  // Zero is refused as well, since ParticleRoom divides a lifetime by the duration.
  if (main.Duration <= 0.0f) Refuse("Main.Duration", main.Duration, "must be above 0");
  CurveAtLeast("Main.StartLifetime", main.StartLifetime, 0.0f, "must not be negative");
  ValidateStartSpeed(main.StartSpeed);
  ValidateStartSize(main.StartSize);
  ValidateStartRotation(main.StartRotation);
  Finite("Main.GravityModifier", main.GravityModifier);
  // Zero is allowed and leaves room for no particles.
  if (main.MaxParticles < 0)
    Refuse("Main.MaxParticles", static_cast<float>(main.MaxParticles), "must not be negative");
}

void ValidateStartRotation(const MinMaxCurve& rotation) {
  CurveFinite("Main.StartRotation", rotation);
}

void ValidateStartSpeed(const MinMaxCurve& speed) { CurveFinite("Main.StartSpeed", speed); }

void ValidateBurstCount(std::size_t index, const MinMaxCurve& count) {
  const float lowest = count.Lowest();
  // A good count returns before its name is built. Otherwise CurveAtLeast repeats the tests to
  // find which end failed and throws with that value.
  if (std::isfinite(count.Highest()) && std::isfinite(lowest) && lowest >= 0.0f) return;
  CurveAtLeast("Emission.Bursts[" + std::to_string(index) + "].Count", count, 0.0f,
               "must not be negative");
}

void ValidateStartSize(const MinMaxCurve& size) {
  CurveAtLeast("Main.StartSize", size, 0.0f, "must not be negative");
}

void ValidateRateOverTime(const MinMaxCurve& rate) {
  CurveAtLeast("Emission.RateOverTime", rate, 0.0f, "must not be negative");
}

void ValidateEmission(const EmissionModule& emission) {
  ValidateRateOverTime(emission.RateOverTime);
  // Only finiteness is required, because a negative rate means that callers declare nothing.
  Finite("Emission.ExplicitRate", emission.ExplicitRate);
  AtLeast("Emission.ExplicitLifetime", emission.ExplicitLifetime, 0.0f, "must not be negative");
  for (std::size_t i = 0; i < emission.Bursts.size(); ++i) {
    const Burst& burst = emission.Bursts[i];
    // A burst's name is built only for one that fails: views set emission
    // modules as effects start, many a frame in a crowded fight.
    const float lowest = burst.Count.Lowest();
    // This test must cover every rule checked below it: a rule added only below would never be
    // reached by a burst that passes here.
    if (std::isfinite(burst.Time) && burst.Time >= 0.0f && std::isfinite(burst.Count.Highest()) &&
        std::isfinite(lowest) && lowest >= 0.0f && burst.Cycles >= 1 &&
        std::isfinite(burst.Interval) && burst.Interval > 0.0f)
      continue;
    // The index counts from 0, so the second burst's interval is named
    // Emission.Bursts[1].Interval. When several fields are wrong, the first in the order below is
    // the one reported.
    const std::string name = "Emission.Bursts[" + std::to_string(i) + "].";
    AtLeast(name + "Time", burst.Time, 0.0f, "must not be negative");
    ValidateBurstCount(i, burst.Count);
    if (burst.Cycles < 1)
      Refuse(name + "Cycles", static_cast<float>(burst.Cycles), "must be at least 1");
    Finite(name + "Interval", burst.Interval);
    if (burst.Interval <= 0.0f) Refuse(name + "Interval", burst.Interval, "must be above 0");
  }
}

void ValidateShape(const ShapeModule& shape) {
  AtLeast("Shape.Radius", shape.Radius, 0.0f, "must not be negative");
  Within("Shape.RadiusThickness", shape.RadiusThickness, 0.0f, 1.0f, "must be within 0 to 1");
  Within("Shape.Angle", shape.Angle, 0.0f, 90.0f, "must be within 0 to 90 degrees");
  Within("Shape.Arc", shape.Arc, 0.0f, 360.0f, "must be within 0 to 360 degrees");
  // The name leaves out the axis, so the message shows the bad value but not whether it was x, y
  // or z. Zero and negative scales are accepted.
  for (int axis = 0; axis < 3; ++axis) {
    Finite("Shape.Position", shape.Position[axis]);
    Finite("Shape.Rotation", shape.Rotation[axis]);
    Finite("Shape.Scale", shape.Scale[axis]);
  }
}

void ValidateVelocityOverLifetime(const VelocityOverLifetimeModule& velocity) {
  ValidateVelocityAxes(velocity.X, velocity.Y, velocity.Z);
}

void ValidateVelocityAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z) {
  CurveFinite("VelocityOverLifetime.X", x);
  CurveFinite("VelocityOverLifetime.Y", y);
  CurveFinite("VelocityOverLifetime.Z", z);
}

void ValidateSizeOverLifetime(const SizeOverLifetimeModule& size) {
  CurveAtLeast("SizeOverLifetime.Size", size.Size, 0.0f, "must not be negative");
}

void ValidateRotationOverLifetime(const RotationOverLifetimeModule& rotation) {
  CurveFinite("RotationOverLifetime.AngularVelocity", rotation.AngularVelocity);
}

void ValidateNoise(const NoiseModule& noise) {
  CurveFinite("Noise.Strength", noise.Strength);
  AtLeast("Noise.Frequency", noise.Frequency, 0.0f, "must not be negative");
  Finite("Noise.ScrollSpeed", noise.ScrollSpeed);
}

// A missing mesh is not refused here; BuildParticleGeometry draws nothing for it.
void ValidateRenderer(const ParticleRendererModule& renderer) {
  Finite("Renderer.LengthScale", renderer.LengthScale);
  Finite("Renderer.VelocityScale", renderer.VelocityScale);
}

// The order decides which setting is named when several modules are wrong.
void ValidateSettings(const ParticleSettings& settings) {
  ValidateMain(settings.Main);
  ValidateEmission(settings.Emission);
  ValidateShape(settings.Shape);
  ValidateVelocityOverLifetime(settings.VelocityOverLifetime);
  // No colour over lifetime is out of range.
  ValidateSizeOverLifetime(settings.SizeOverLifetime);
  ValidateRotationOverLifetime(settings.RotationOverLifetime);
  ValidateNoise(settings.Noise);
  ValidateRenderer(settings.Renderer);
}

int ParticleRoom(const ParticleSettings& settings) noexcept {
  const int most = std::max(settings.Main.MaxParticles, 0);
  const EmissionModule& emission = settings.Emission;
  const double rate = std::max(0.0f, emission.RateOverTime.Highest());
  // A rate whose highest value is 0, with no bursts, counts as not emitting.
  const bool emits = emission.Enabled && (rate > 0.0 || !emission.Bursts.empty());
  const bool declared = emission.ExplicitRate >= 0.0f;
  if (!emits && !declared) return most;
  const double lifetime = std::max(0.0f, settings.Main.StartLifetime.Highest());
  constexpr double LongestStep = 1.0 / 30.0;
  // Counted in double and capped as it goes, so no setting overflows it.
  double room = 0.0;
  if (emits) {
    // The extra step covers particles born while older ones wait for the step that ends them. A
    // rate of 10 with a lifetime of 5 gives 10 × 5.033 = 50.33, rounded up to 51.
    room = std::ceil(rate * (lifetime + LongestStep));
    const double duration = settings.Main.Duration;
    // Counts the cycles whose particles can overlap: a lifetime of 5 over a duration of 2 gives
    // floor(2.5) + 1 = 3. Without looping there is just one.
    const double cycles = settings.Main.Loop ? std::floor(lifetime / duration) + 1.0 : 1.0;
    for (const Burst& burst : emission.Bursts) {
      const double count = std::ceil(std::max(0.0f, burst.Count.Highest()));
      // Firings further apart than a lifetime never share the screen. With 10 cycles 0.5 apart and
      // a lifetime of 2, only floor(4) + 1 = 5 can overlap, so a count of 30 adds 150 for each
      // cycle.
      const double firings =
          std::min(static_cast<double>(burst.Cycles), std::floor(lifetime / burst.Interval) + 1.0);
      room += count * firings * cycles;
    }
  }
  if (declared) {
    // A rate of 20 with an explicit lifetime of 0.5 adds ceil(10.67) + 1 = 12, on top of the
    // system's own emission.
    const double life = emission.ExplicitLifetime > 0.0f ? emission.ExplicitLifetime : lifetime;
    room += std::ceil(static_cast<double>(emission.ExplicitRate) * (life + LongestStep)) + 1.0;
  }
  // The cap is applied before the cast, because converting a double too large for an int is
  // undefined.
  return static_cast<int>(std::min(room, static_cast<double>(most)));
}

}  // namespace platform
