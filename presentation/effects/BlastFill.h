#pragma once
// A burst's explosion reshaped for the burst's size and shape, and the fire
// wall's eruption that fills its whole capsule instead: tongues, fireballs
// over a bed of embers, smoke and ember columns, each particle emitted with
// a ripple of delays from the centre outward, then a short footprint flash.
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"

namespace presentation::BlastFill {

enum class EruptionRole { Other = 0, Tongue = 1, Fireball = 2, Flash = 3, Smoke = 4, Ember = 5 };

// One particle queued until its delay after the fill started.
struct PendingEmit {
  platform::Ref<platform::ParticleSystem> System;
  platform::EmitParams Params;
  float Delay = 0.0f;
};

inline constexpr float EruptionLean = 7.0f;
inline constexpr float EruptionSway = 22.0f;
inline constexpr float EruptionRippleSeconds = 0.15f;
inline constexpr float EruptionRippleJitter = 0.035f;
inline constexpr float EruptionBedRipple = 0.6f;
inline constexpr float EruptionSmokeShare = 0.65f;
inline constexpr float BlastFillCellArea = 12.0f;
inline constexpr float BlastFillMaxMultiplier = 8.0f;
inline constexpr float BlastFlashHold = 0.06f;
inline constexpr float BlastFlashSeconds = 0.35f;
inline constexpr float BlastFlashBody = 0.3f;
inline constexpr float BlastFlashBrighten = 0.35f;

// Stretched billboards are embers, vertical ones tongues; otherwise the
// object's name: "Blast", "Flash" or "Smoke".
EruptionRole RoleOf(const platform::ParticleSystem& system);
// Not a number for the roles that keep their authored gravity.
float EruptionGravity(EruptionRole role) noexcept;
// The start speed range (k / 2, k) that carries a particle over longest.
platform::Vector2 ExplosionSpeed(float baseSpeed, float lifetimeMax, float longest) noexcept;
// How many round blasts' worth of particles a capsule footprint takes.
float BlastFillMultiplier(platform::Vector2 size) noexcept;
// A point spread evenly over the capsule around the origin, from three
// uniform draws.
platform::Vector2 PointInCapsule(platform::Vector2 lineHalf, float radius, float u, float v,
                                 float w) noexcept;
float EruptionDelay(float out01, float jitter01) noexcept;
float BlastFlashStrength(float age) noexcept;
// Rounded half to even, as the fill counts are.
int RoundHalfEven(float value) noexcept;
// The particles a system with a fill count of n emits (bed particles of
// fireballs aside).
int FillParticles(EruptionRole role, int n) noexcept;

}  // namespace presentation::BlastFill
