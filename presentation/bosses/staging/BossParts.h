#pragma once
// The particle pieces that boss bodies made in code share: additive
// materials and a soft sphere emitter. Each body gives its own size curve
// and fading colour.
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"

namespace platform {
class ParticleSystem;
class Transform;
}  // namespace platform

namespace presentation::BossParts {

// Blends with what is behind it (source alpha, one) and writes no depth.
platform::MaterialPtr Additive(const std::string& name);
// Covers what is behind it by its alpha (smoke, dust) and writes no depth.
platform::MaterialPtr Blended(const std::string& name);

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
