/*
 * Keeps the real, unscaled and scaled clocks in one static record that BeginFrame advances; the
 * getters return what its last call left there. A new time scale or capture rate changes no delta
 * until the next BeginFrame reads it. The record has no lock, so calls belong on one thread.
 */
#include "platform/core/Time.h"

#include <cmath>
#include <string>

#include "platform/core/Errors.h"

namespace platform::Time {

namespace {

struct Clocks {
  double Real = 0.0;
  double Unscaled = 0.0;
  double Scaled = 0.0;
  float UnscaledDelta = 0.0f;
  float Delta = 0.0f;
  float Scale = 1.0f;
  int Frames = 0;
  int CaptureRate = 0;
};

Clocks& C() {
  static Clocks clocks;
  return clocks;
}

}  // namespace

float DeltaTime() noexcept { return C().Delta; }
float UnscaledDeltaTime() noexcept { return C().UnscaledDelta; }
// Kept in double so long sessions do not lose the small steps.
float ScaledTime() noexcept { return static_cast<float>(C().Scaled); }
float UnscaledTime() noexcept { return static_cast<float>(C().Unscaled); }
double UnscaledTimeAsDouble() noexcept { return C().Unscaled; }
double RealTime() noexcept { return C().Real; }
int FrameCount() noexcept { return C().Frames; }

float TimeScale() noexcept { return C().Scale; }

void SetTimeScale(float scale) {
  // The negated test also catches NaN, which fails every ordering comparison.
  if (!(scale >= 0.0f) || !std::isfinite(scale))
    throw ArgumentError("The time scale must be a finite number of at least 0, not " +
                        std::to_string(scale) + ".");
  C().Scale = scale;
}

int CaptureRate() noexcept { return C().CaptureRate; }

void SetCaptureRate(int framesPerSecond) {
  if (framesPerSecond < 0)
    throw ArgumentError("The capture rate is 0 (off) or a number of frames per second, not " +
                        std::to_string(framesPerSecond) + ".");
  C().CaptureRate = framesPerSecond;
}

void BeginFrame(double realDeltaSeconds) noexcept {
  Clocks& c = C();
  const double real =
      std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0.0 ? realDeltaSeconds : 0.0;
  // With a capture rate of 50 and a scale of 0.5, a frame that really took 0.1 s adds 0.1 to Real,
  // 0.02 to Unscaled and 0.01 to Scaled.
  const double unscaled = c.CaptureRate > 0 ? 1.0 / c.CaptureRate : real;
  c.Real += real;
  c.UnscaledDelta = static_cast<float>(unscaled);
  c.Delta = static_cast<float>(unscaled * c.Scale);
  c.Unscaled += unscaled;
  c.Scaled += unscaled * c.Scale;
  ++c.Frames;
}

// The scale goes back to 1 and the capture rate to 0 as well.
void Reset() noexcept { C() = Clocks{}; }

}  // namespace platform::Time
