#pragma once
// One step of live particles, apart from emission and removal: gravity into
// the velocity, then the position moves by the velocity, the velocity over
// lifetime and the noise drift; rotation turns; the remaining lifetime
// falls. Pure over the span, so tests and the benchmark can run it alone.
#include <cstdint>
#include <span>

#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSettings.h"

namespace platform {

struct ParticleStepInputs {
  float DeltaTime = 0.0f;
  // Gravity times the modifier, in the simulation space.
  Vector3 Gravity{0.0f};
  // Turns velocity-over-lifetime values from the module's space into the
  // simulation space.
  Quaternion VelocityToSimulation = IdentityRotation;
  // Seconds the system has run, for the noise's scroll.
  double SystemTime = 0.0;
};

void StepParticles(std::span<Particle> particles, const ParticleSettings& settings,
                   const ParticleStepInputs& inputs) noexcept;

// A particle's own share in 0..1 for one purpose (`salt`), the same every
// time it is asked.
float ParticleShare(std::uint32_t seed, std::uint32_t salt) noexcept;

namespace ParticleSalts {
inline constexpr std::uint32_t Velocity = 0x5A17u;
inline constexpr std::uint32_t Color = 0xC010u;
inline constexpr std::uint32_t Size = 0x512Eu;
inline constexpr std::uint32_t Rotation = 0x7075u;
inline constexpr std::uint32_t Noise = 0x4015u;
}  // namespace ParticleSalts

}  // namespace platform
