/*
 * Moves live particles forward one time step, hashing the random picks their modules need. Each
 * particle depends only on its own fields and the shared inputs, so order does not matter. Expired
 * particles stay in the span for the caller to remove.
 */
#include "platform/particles/ParticleStep.h"

#include "platform/core/Noise.h"

namespace platform {

float ParticleShare(std::uint32_t seed, std::uint32_t salt) noexcept {
  // A small integer mix (lowbias32): every bit of seed and salt reaches the top bits.
  std::uint32_t x = seed ^ (salt * 0x9E3779B9u);
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  // The top 24 bits fit a float exactly, so the share never reaches 1: 0x80000000 gives 8388608 /
  // 16777216 = 0.5.
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void StepParticles(std::span<Particle> particles, const ParticleSettings& settings,
                   const ParticleStepInputs& inputs) noexcept {
  const float dt = inputs.DeltaTime;
  const auto& velocity = settings.VelocityOverLifetime;
  const auto& rotation = settings.RotationOverLifetime;
  const auto& noise = settings.Noise;
  const float scroll = static_cast<float>(inputs.SystemTime) * noise.ScrollSpeed;
  for (Particle& p : particles) {
    const float age = p.AgeShare();
    p.Velocity += inputs.Gravity * dt;
    // A copy, so the module velocity and noise below shift the position without building up in the
    // stored velocity.
    Vector3 move = p.Velocity;
    if (velocity.Enabled) {
      // Hashed rather than drawn, so the pick holds for the particle's whole life instead of
      // jittering each step.
      const float pick = ParticleShare(p.RandomSeed, ParticleSalts::Velocity);
      const Vector3 extra(velocity.X.Evaluate(age, pick), velocity.Y.Evaluate(age, pick),
                          velocity.Z.Evaluate(age, pick));
      move += inputs.VelocityToSimulation * extra;
    }
    if (noise.Enabled) {
      const float strength =
          noise.Strength.Evaluate(age, ParticleShare(p.RandomSeed, ParticleSalts::Noise));
      const Vector3 at = p.Position * noise.Frequency;
      // Three offset samples of the 2-D field, one per axis.
      const Vector3 drift(Noise::Perlin(at.z + 17.3f, at.y + scroll),
                          Noise::Perlin(at.x + 41.9f, at.z + scroll),
                          Noise::Perlin(at.y + 73.1f, at.x + scroll));
      // Recentres the samples: 0.5 gives no drift, 0 gives -strength.
      move += (drift * 2.0f - 1.0f) * strength;
    }
    p.Position += move * dt;
    p.Rotation3D += p.AngularVelocity3D * dt;
    if (rotation.Enabled)
      p.Rotation3D.z += rotation.AngularVelocity.Evaluate(
                            age, ParticleShare(p.RandomSeed, ParticleSalts::Rotation)) *
                        dt;
    p.RemainingLifetime -= dt;
  }
}

}  // namespace platform
