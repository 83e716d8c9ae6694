/*
 * Builds two particle systems under one root and fires them by hand for each cast: a spray of
 * sparks and a single still flash. Build creates the root and Fill equips it, with System giving
 * both children their common settings. Nothing emits by itself, so particles come from Play, which
 * scales the colour by the caller's opacity and takes counts and sizes from FeedbackRules.
 */
#include "presentation/looks/mage/CastBursts.h"

#include <algorithm>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/render/Material.h"
#include "presentation/kit/Materials.h"

namespace presentation {

namespace {

platform::ParticleSystem& System(platform::GameObject& owner, const char* name, int max) {
  platform::GameObject& object = platform::GameObject::Create(name, &owner.Transform());
  auto& system = object.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings settings = system.Settings();
  settings.Main.PlayOnAwake = false;
  settings.Main.Loop = false;
  // World space leaves particles where they were emitted when the owner moves on.
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Main.MaxParticles = max;
  settings.Emission.Enabled = false;
  settings.ColorOverLifetime.Enabled = true;
  // Fades alpha only; the white keys leave the hue to the start colour that Play passes.
  settings.ColorOverLifetime.Color = platform::MinMaxGradient(
      platform::Gradient(platform::Colors::White, platform::Color(1.0f, 1.0f, 1.0f, 0.0f)));
  system.SetSettings(settings);
  system.SetMaterial(Materials::Additive(name));
  return system;
}

}  // namespace

CastBursts& CastBursts::Build(platform::Transform& parent) {
  return Fill(platform::GameObject::Create("CastBursts", &parent));
}

CastBursts& CastBursts::Fill(platform::GameObject& root) {
  platform::ParticleSystem& sparks = System(root, "Cast Sparks", 128);
  // Starts from the settings System applied, so the shared ones survive when the whole set is
  // written back.
  platform::ParticleSettings settings = sparks.Settings();
  settings.Main.StartLifetime = platform::MinMaxCurve(0.18f, 0.32f);
  settings.Main.StartSpeed = platform::MinMaxCurve(2.5f, 5.0f);
  settings.Main.StartSize = platform::MinMaxCurve(0.05f, 0.1f);
  settings.Shape.Type = platform::ShapeType::Sphere;
  settings.Shape.Radius = 0.08f;
  sparks.SetSettings(settings);
  platform::ParticleSystem& flash = System(root, "Cast Flash", 16);
  return root.AddComponent<CastBursts>(&sparks, &flash);
}

void CastBursts::Play(platform::Vector3 at, Colour colour, CastWeight weight, float alpha) {
  // A colour alpha of 0.8 at half opacity emits at 0.4; the clamp keeps an opacity above 1 from
  // brightening it.
  colour.a *= std::clamp(alpha, 0.0f, 1.0f);
  // A hidden player's sparks would be invisible; spend no particles on them.
  if (colour.a <= 0.0f) return;
  const platform::Color32 start = platform::Color32::From(colour);
  if (platform::ParticleSystem* sparks = _sparks.Get()) {
    platform::EmitParams p;
    p.Position = at;
    // Scatters the sparks over the 0.08 sphere around `at` instead of starting them all on one
    // point.
    p.ApplyShapeToPosition = true;
    p.StartColor = start;
    sparks->Emit(p, FeedbackRules::CastSparks(weight));
  }
  if (platform::ParticleSystem* flash = _flash.Get()) {
    platform::EmitParams p;
    p.Position = at;
    // Size, lifetime and velocity are given per particle because Fill leaves the flash system's
    // start values unset.
    p.Velocity = platform::Vector3(0.0f);
    p.StartSize = FeedbackRules::CastFlashSize(weight);
    p.StartLifetime = FlashLife;
    p.StartColor = start;
    flash->Emit(p, 1);
  }
}

void CastBursts::EachReference(platform::ReferenceWalk& walk) {
  walk(_sparks);
  walk(_flash);
}

}  // namespace presentation
