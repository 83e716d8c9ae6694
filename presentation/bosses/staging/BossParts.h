#pragma once
// The particle pieces that boss bodies made in code share: the particle
// blends and a soft sphere emitter. Each body gives its own size curve and
// fading colour.
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "presentation/kit/Materials.h"

namespace platform {
class ParticleSystem;
class Transform;
}  // namespace platform

namespace presentation::BossParts {

// The particle blends, kept in the kit with the other shared materials.
using Materials::Additive;
using Materials::Blended;

struct Emission {
  platform::Color Colour;
  float Rate = 0.0f;  // particles a second
  float Size = 0.0f;  // largest start size; the smallest is 0.6 of it
  float Life = 0.0f;  // longest lifetime; the shortest is 0.6 of it
  float Speed = 0.0f;
  platform::Vector3 At{};  // local position under the parent
  float Radius = 0.0f;     // of the sphere particles start in
  int Max = 0;
  float Gravity = 0.0f;
  float SizeFrom = 1.0f;  // size over a particle's life, linearly
  float SizeTo = 1.0f;
  platform::Color FadeTo;  // colour over life runs from white to this
};

// A world-space emitter playing on awake, on a child named name.
platform::ParticleSystem& Emitter(const std::string& name, platform::Transform& parent,
                                  const Emission& emission, platform::MaterialPtr material);

}  // namespace presentation::BossParts
