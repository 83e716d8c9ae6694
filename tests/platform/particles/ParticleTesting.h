#pragma once
// Small helpers of the particle tests: settings that do nothing by
// themselves, and a system placed on its own object.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"

namespace velmora::testing {

// No emission, the shape off, still particles that live 10 s, no gravity,
// world space; playing once added.
inline platform::ParticleSettings QuietSettings() {
  platform::ParticleSettings settings;
  settings.Main.StartSpeed = 0.0f;
  settings.Main.StartLifetime = 10.0f;
  settings.Main.StartSize = 1.0f;
  settings.Main.Duration = 100.0f;
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Emission.Enabled = false;
  settings.Shape.Enabled = false;
  return settings;
}

// A system on a new object at `at`, with the settings and the seed, started
// afresh (played when the settings play on awake).
inline platform::ParticleSystem& AddSystem(const char* name,
                                           const platform::ParticleSettings& settings,
                                           platform::Vector3 at = {}, std::uint32_t seed = 7) {
  platform::GameObject& object = platform::GameObject::Create(name);
  object.Transform().SetPosition(at);
  auto& system = object.AddComponent<platform::ParticleSystem>();
  system.SetSettings(settings);
  system.SetRandomSeed(seed);
  system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
  if (settings.Main.PlayOnAwake) system.Play(false);
  return system;
}

}  // namespace velmora::testing
