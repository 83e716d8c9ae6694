#pragma once
// Tests that copy templates with particle systems: a copy takes the
// original's settings whole.
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"

namespace presentation_tests {

inline void RegisterParticleCopyHook() {
  platform::CopyHooks::Register<platform::ParticleSystem>(
      [](const platform::ParticleSystem& from, platform::GameObject& to,
         const platform::CopyMap&) -> platform::ParticleSystem& {
        auto& copy = to.AddComponent<platform::ParticleSystem>();
        copy.SetSettings(from.Settings());
        return copy;
      });
}

}  // namespace presentation_tests
