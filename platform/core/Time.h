#pragma once
// The frame's clocks. Real time is what the backend's clock says (manual in
// the headless backend); unscaled time advances by each frame's unscaled
// delta, which is the real delta, or exactly 1 / capture rate while a
// capture rate is set; scaled time advances by that times the time scale.
#include <cstdint>

namespace platform::Time {

float DeltaTime() noexcept;
float UnscaledDeltaTime() noexcept;
float ScaledTime() noexcept;
float UnscaledTime() noexcept;
double UnscaledTimeAsDouble() noexcept;
// Seconds since start, in double precision.
double RealTime() noexcept;
// Frames begun; 1 during the first frame.
int FrameCount() noexcept;

float TimeScale() noexcept;
// Throws ArgumentError for a negative or non-finite scale.
void SetTimeScale(float scale);

// Frames per second of simulated capture; 0 turns it off. Throws
// ArgumentError below 0.
int CaptureRate() noexcept;
void SetCaptureRate(int framesPerSecond);

// For the frame driver: begins a frame that took `realDeltaSeconds` (a
// negative or non-finite value counts as 0).
void BeginFrame(double realDeltaSeconds) noexcept;
void Reset() noexcept;

}  // namespace platform::Time
