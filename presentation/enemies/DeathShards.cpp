/*
 * Throws a dying body's pieces as separate one-particle emits. The flavour first decides which of
 * the two systems receives them; then each piece draws its heading, tint, speeds, starting point,
 * size, lifetime and rotation in turn from the global random stream. No state is kept between
 * bursts beyond the two system references, and a burst whose system is not set does nothing.
 */
#include "presentation/enemies/DeathShards.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/kit/ElementPalette.h"

namespace presentation {

namespace {

using platform::Vector3;

// Unclamped straight blend per channel; alpha comes out as 1, and Burst puts its own in later.
Colour Toward(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

struct Roll {
  Colour Tint;
  float OutMin, OutMax, UpMin, UpMax;
};

// One value is drawn for each flavour, even where it goes unused, and Steam draws a second for its
// blend towards white. Adding a draw here shifts what later pieces get from the shared stream.
Roll RollFor(KillFlavour flavour, platform::Random& random) {
  const float roll = random.Value();
  const Colour white{1.0f, 1.0f, 1.0f, 1.0f};
  switch (flavour) {
    case KillFlavour::Ash:
      // The shares are cumulative: a roll of 0.7 is past 0.6 but under 0.85, so it gives
      // HotOrange. That tint thus has 25% and RedBrown the last 15%.
      return {roll < DeathShards::EmberShare ? DeathShards::Ember
              : roll < DeathShards::HotShare ? DeathShards::HotOrange
                                             : DeathShards::RedBrown,
              0.6f, 1.6f, 0.6f, 1.6f};
    case KillFlavour::Shatter:
      return {roll < 0.5f ? DeathShards::PaleIce : DeathShards::IceBlue, 3.0f, 5.0f, 0.5f, 2.0f};
    case KillFlavour::Sparks:
      return {roll < 0.5f ? DeathShards::Violet : DeathShards::PaleLavender, 2.0f, 4.0f, 0.5f,
              2.2f};
    case KillFlavour::Plasma:
      return {roll < 0.5f ? ElementPalette::For(sim::ReactedState::Plasma)
                          : ElementPalette::TextTone(sim::Element::None, sim::ReactedState::Plasma),
              2.0f, 3.5f, 0.5f, 2.0f};
    case KillFlavour::Steam:
      return {
          Toward(ElementPalette::For(sim::ReactedState::Steam), white, random.Range(0.45f, 0.8f)),
          0.3f, 0.9f, 0.4f, 1.2f};
    case KillFlavour::Blizzard: {
      const Colour glow = ElementPalette::For(sim::ReactedState::Blizzard);
      return {roll < 0.6f ? Toward(glow, white, 0.75f) : glow, 3.0f, 5.0f, 0.5f, 2.0f};
    }
    case KillFlavour::Velmora:
      return {roll > 0.66f   ? ElementPalette::For(sim::Element::Storm)
              : roll > 0.33f ? ElementPalette::For(sim::Element::Frost)
                             : ElementPalette::For(sim::Element::Fire),
              2.0f, 4.0f, 0.5f, 2.2f};
    default:
      return {DeathShards::Grit, 1.5f, 3.0f, 0.4f, 1.6f};
  }
}

}  // namespace

float DeathShards::BaseSize(const Box& body) noexcept {
  // 30% of the full height, held between 0.2 and 0.42: a half height of 0.5 gives 0.3, while 1.0
  // would give 0.6 and is cut to 0.42.
  return std::clamp(2.0f * body.Extents.y * 0.3f, 0.2f, 0.42f);
}

void DeathShards::Burst(const Box& body, KillFlavour flavour, int pieces, float alpha) {
  platform::ParticleSystem* system = flavour == KillFlavour::Ash || flavour == KillFlavour::Steam
                                         ? _parts.Light.Get()
                                         : _parts.Heavy.Get();
  // Left before the first draw, so an empty burst does not move the random stream.
  if (pieces < 1 || system == nullptr) return;
  platform::Random& random = platform::Random::Global();
  const float base = BaseSize(body);
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  for (int i = 0; i < pieces; ++i) {
    const platform::Vector2 flat = random.InsideUnitCircle();
    Vector3 direction{flat.x, 0.0f, flat.y};
    // A point closer than 0.1 to the centre is replaced by the x axis, since normalising a zero
    // vector would give a NaN velocity.
    if (direction.x * direction.x + direction.z * direction.z < 0.01f)
      direction = {1.0f, 0.0f, 0.0f};
    direction = glm::normalize(direction);
    const Roll roll = RollFor(flavour, random);
    const float out = random.Range(roll.OutMin, roll.OutMax);
    const float up = random.Range(roll.UpMin, roll.UpMax);
    const Vector3 at{body.Centre.x + random.Range(-body.Extents.x, body.Extents.x),
                     body.Centre.y + random.Range(-body.Extents.y, body.Extents.y),
                     body.Centre.z + random.Range(-body.Extents.z, body.Extents.z)};
    platform::EmitParams emit;
    emit.Position = at;
    emit.Velocity = direction * out + Vector3(0.0f, up, 0.0f);
    emit.StartColor = platform::Color32::From({roll.Tint.r, roll.Tint.g, roll.Tint.b, a});
    emit.StartSize = base * random.Range(0.6f, 1.1f);
    emit.StartLifetime = random.Range(0.55f, 0.85f);
    emit.Rotation3D =
        Vector3(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f));
    system->Emit(emit, 1);
  }
}

void DeathShards::EachReference(platform::ReferenceWalk& walk) {
  walk(_parts.Light);
  walk(_parts.Heavy);
}

}  // namespace presentation
