/*
 * Builds a ready-to-play particle emitter from an Emission: a new child object, a particle system
 * on it, and settings translated from the plain fields. The caller gets the system back by
 * reference and the scene object stays under the parent.
 */
#include "presentation/bosses/staging/BossParts.h"

#include <memory>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace presentation::BossParts {

platform::ParticleSystem& Emitter(const std::string& name, platform::Transform& parent,
                                  const Emission& e, platform::MaterialPtr material) {
  platform::GameObject& object = platform::GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(e.At);
  auto& system = object.AddComponent<platform::ParticleSystem>();
  // This is a copy of the new system's settings, so what is not assigned below keeps its default,
  // and nothing takes effect until SetSettings.
  platform::ParticleSettings settings = system.Settings();
  settings.Main.PlayOnAwake = true;
  settings.Main.Space = platform::SimulationSpace::World;
  settings.Main.StartLifetime = platform::MinMaxCurve{e.Life * 0.6f, e.Life};
  // Speed varies more than life and size do: a Speed of 4 starts particles at 2 to 4.
  settings.Main.StartSpeed = platform::MinMaxCurve{e.Speed * 0.5f, e.Speed};
  settings.Main.StartSize = platform::MinMaxCurve{e.Size * 0.6f, e.Size};
  settings.Main.StartColor = platform::MinMaxGradient{e.Colour};
  settings.Main.GravityModifier = e.Gravity;
  settings.Main.MaxParticles = e.Max;
  settings.Emission.RateOverTime = platform::MinMaxCurve{e.Rate};
  settings.Shape.Type = platform::ShapeType::Sphere;
  settings.Shape.Radius = e.Radius;
  settings.SizeOverLifetime.Enabled = true;
  settings.SizeOverLifetime.Size =
      platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(e.SizeFrom, e.SizeTo));
  settings.ColorOverLifetime.Enabled = true;
  settings.ColorOverLifetime.Color =
      platform::MinMaxGradient(platform::Gradient(platform::Colors::White, e.FadeTo));
  system.SetSettings(settings);
  system.SetMaterial(std::move(material));
  return system;
}

}  // namespace presentation::BossParts
