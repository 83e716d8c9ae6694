#pragma once
// Lockstep pacing: a machine whose remote commands arrive late slows its
// frame time a little, one that is well ahead speeds up, so the party's
// clocks meet without a stall.

namespace game::TimeStretch {

inline constexpr float MinSpeed = 0.9f;
inline constexpr float LowSpeed = 0.95f;
inline constexpr float MaxSpeed = 1.05f;
inline constexpr float RatePerSecond = 0.5f;
// The lead is measured up to the input delay plus this many ticks.
inline constexpr int AheadMarginTicks = 2;

// The speed for a lead of remote commands filed ahead, in ticks.
float Target(int lead, int inputDelayTicks) noexcept;
// Moves current toward target by at most RatePerSecond of frame time,
// within MinSpeed to MaxSpeed.
float Step(float current, float target, float deltaTime) noexcept;

}  // namespace game::TimeStretch
