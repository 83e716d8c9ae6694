#include "presentation/bosses/forge/ForgeBursts.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/bosses/forge/ForgeLook.h"
#include "presentation/bosses/staging/BossParts.h"
#include "presentation/kit/OneShotEffect.h"

namespace presentation::ForgeBursts {

namespace {

using platform::Color;
using platform::GameObject;
using platform::MinMaxCurve;
using platform::MinMaxGradient;
using platform::ParticleSystem;
using platform::Transform;
using platform::Vector3;

// The forge's palette: white-hot cores, orange flame, ember red, soot.
constexpr Color WhiteHot{1.9f, 1.5f, 1.0f, 1.0f};
constexpr Color Flame{1.6f, 0.62f, 0.14f, 0.9f};
constexpr Color EmberRed{1.4f, 0.36f, 0.08f, 1.0f};
constexpr Color Spark{2.0f, 1.1f, 0.35f, 1.0f};
constexpr Color Dust{0.34f, 0.29f, 0.25f, 0.55f};
constexpr Color Soot{0.13f, 0.11f, 0.1f, 0.6f};
constexpr Color Steam{0.82f, 0.8f, 0.78f, 0.35f};

enum class Look { Fire, Smoke };
enum class Form { Ball, Ring, Flat, Arc };

struct Spec {
  const char* Name = "Fire";
  Color Colour{1.0f};
  int Count = 0;       // particles at once; 0 makes a hand-fed or rate system
  float Rate = 0.0f;   // particles a second, for the looping systems
  float Life = 0.5f;   // longest lifetime; the shortest is 0.6 of it
  float Speed = 0.0f;  // largest start speed; the smallest is 0.4 of it
  float Size = 0.3f;   // largest start size; the smallest is 0.6 of it
  float Radius = 0.2f;
  Form Shape = Form::Ball;
  float Gravity = 0.0f;
  float Grow = 1.0f;  // size at the end of a particle's life, as a share of its start
  Look Blend = Look::Fire;
  bool Stretched = false;
  int Max = 0;  // 0: room for the burst or the rate
  Vector3 At{0.0f};
};

ParticleSystem& System(Transform& parent, const Spec& spec) {
  GameObject& object = GameObject::Create(spec.Name, &parent);
  object.Transform().SetLocalPosition(spec.At);
  // A circle emits in its own x-y plane; tipped forward it lies on the floor
  // with its arc's middle ahead, as the sweep's fitting expects.
  if (spec.Shape == Form::Ring || spec.Shape == Form::Arc)
    object.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  auto& system = object.AddComponent<ParticleSystem>();
  platform::ParticleSettings s = system.Settings();
  const bool looping = spec.Count == 0;
  s.Main.Loop = looping;
  s.Main.Duration = looping ? 1.0f : 0.1f;
  s.Main.PlayOnAwake = true;
  s.Main.Space = platform::SimulationSpace::World;
  s.Main.StartLifetime = MinMaxCurve(0.6f * spec.Life, spec.Life);
  s.Main.StartSpeed =
      spec.Speed > 0.0f ? MinMaxCurve(0.4f * spec.Speed, spec.Speed) : MinMaxCurve(0.0f);
  s.Main.StartSize = MinMaxCurve(0.6f * spec.Size, spec.Size);
  s.Main.StartColor = MinMaxGradient(spec.Colour);
  s.Main.GravityModifier = spec.Gravity;
  s.Main.MaxParticles =
      spec.Max > 0 ? spec.Max
                   : std::max(16, spec.Count + static_cast<int>(spec.Rate * spec.Life * 2));
  s.Emission.RateOverTime = MinMaxCurve(spec.Rate);
  if (!looping)
    s.Emission.Bursts.push_back({0.0f, MinMaxCurve(static_cast<float>(spec.Count)), 1, 0.01f});
  switch (spec.Shape) {
    case Form::Ball:
      s.Shape.Type = platform::ShapeType::Sphere;
      break;
    case Form::Flat:
      s.Shape.Type = platform::ShapeType::Sphere;
      s.Renderer.Mode = platform::ParticleRenderMode::Flat;
      break;
    case Form::Ring:
      s.Shape.Type = platform::ShapeType::Circle;
      s.Shape.RadiusThickness = 0.3f;
      break;
    case Form::Arc:
      // Authored for a half disc of 5 m; the view fits it to the blow.
      s.Shape.Type = platform::ShapeType::Circle;
      s.Shape.Arc = 180.0f;
      s.Shape.Rotation = Vector3(0.0f, 0.0f, 0.0f);
      s.Shape.RadiusThickness = 0.86f;
      break;
  }
  s.Shape.Radius = spec.Radius;
  if (spec.Stretched) {
    s.Renderer.Mode = platform::ParticleRenderMode::Stretched;
    s.Renderer.VelocityScale = 0.06f;
    s.Renderer.LengthScale = 1.4f;
  }
  s.SizeOverLifetime.Enabled = true;
  s.SizeOverLifetime.Size = MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, spec.Grow));
  // Flame flares and cools; smoke thickens, then thins away.
  s.ColorOverLifetime.Enabled = true;
  platform::Gradient fade;
  if (spec.Blend == Look::Fire)
    fade.SetKeys({{Vector3(1.0f), 0.0f},
                  {Vector3(1.0f, 0.7f, 0.45f), 0.5f},
                  {Vector3(0.8f, 0.3f, 0.12f), 1.0f}},
                 {{1.0f, 0.0f}, {0.85f, 0.4f}, {0.0f, 1.0f}});
  else
    fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(1.0f), 1.0f}},
                 {{0.0f, 0.0f}, {1.0f, 0.15f}, {0.6f, 0.55f}, {0.0f, 1.0f}});
  s.ColorOverLifetime.Color = MinMaxGradient(fade);
  system.SetSettings(s);
  system.SetMaterial(spec.Blend == Look::Fire
                         ? BossParts::Additive(std::string("Forge ") + spec.Name)
                         : BossParts::Blended(std::string("Forge ") + spec.Name));
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  return system;
}

// A hand-fed system: the view emits each particle with its own place, speed
// and size, so it has no rate of its own.
ParticleSystem& Fed(Transform& parent, Spec spec) {
  ParticleSystem& system = System(parent, spec);
  system.SetEmissionEnabled(false);
  return system;
}

void Glow(GameObject& root, OneShotEffect::Authored& a, Color colour, float range, float intensity,
          float fade) {
  GameObject& object = GameObject::Create("Light", &root.Transform());
  object.Transform().SetLocalPosition(Vector3(0.0f, 1.2f, 0.0f));
  auto& light = object.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(colour);
  light.SetRange(range);
  light.SetIntensity(intensity);
  a.Light = &light;
  a.LightFadeSeconds = fade;
}

void Finish(GameObject& root, OneShotEffect::Authored a, float lifetime) {
  a.Lifetime = lifetime;
  root.AddComponent<OneShotEffect>(std::move(a));
}

// The hammer's blow (scale 1 at a hammer slam, 1.2 at the forging slam): a
// white flash on the floor, a ring of sparks thrown flat, embers kicked up
// and a ring of dust rolling out.
void BuildSlam(GameObject& root) {
  OneShotEffect::Authored a;
  Transform& at = root.Transform();
  System(at, {.Name = "Flash",
              .Colour = WhiteHot,
              .Count = 1,
              .Life = 0.28f,
              .Size = 7.0f,
              .Radius = 0.01f,
              .Shape = Form::Flat,
              .Grow = 1.3f});
  System(at, {.Name = "Core",
              .Colour = Flame,
              .Count = 6,
              .Life = 0.45f,
              .Speed = 2.5f,
              .Size = 2.4f,
              .Radius = 0.5f,
              .Grow = 1.6f,
              .At = {0.0f, 0.5f, 0.0f}});
  System(at, {.Name = "Sparks",
              .Colour = Spark,
              .Count = 56,
              .Life = 0.5f,
              .Speed = 17.0f,
              .Size = 0.22f,
              .Radius = 0.6f,
              .Shape = Form::Ring,
              .Gravity = 0.4f,
              .Grow = 0.4f,
              .Stretched = true,
              .At = {0.0f, 0.15f, 0.0f}});
  System(at, {.Name = "Embers",
              .Colour = EmberRed,
              .Count = 40,
              .Life = 1.1f,
              .Speed = 9.0f,
              .Size = 0.28f,
              .Radius = 0.9f,
              .Gravity = 1.4f,
              .Grow = 0.3f});
  System(at, {.Name = "Dust",
              .Colour = Dust,
              .Count = 22,
              .Life = 1.3f,
              .Speed = 6.0f,
              .Size = 2.6f,
              .Radius = 1.0f,
              .Shape = Form::Ring,
              .Grow = 2.0f,
              .Blend = Look::Smoke,
              .At = {0.0f, 0.3f, 0.0f}});
  Glow(root, a, {1.0f, 0.55f, 0.2f, 1.0f}, 12.0f, 3.0f, 0.45f);
  Finish(root, std::move(a), 1.6f);
}

// A stomp's shock (authored for a 5 m circle): a dull flash, dust thrown
// outward at the rim and grit.
void BuildStomp(GameObject& root) {
  OneShotEffect::Authored a;
  Transform& at = root.Transform();
  System(at, {.Name = "Flash",
              .Colour = {1.2f, 0.7f, 0.35f, 0.6f},
              .Count = 1,
              .Life = 0.3f,
              .Size = 10.0f,
              .Radius = 0.01f,
              .Shape = Form::Flat,
              .Grow = 1.2f});
  System(at, {.Name = "Dust",
              .Colour = Dust,
              .Count = 30,
              .Life = 1.2f,
              .Speed = 7.0f,
              .Size = 3.0f,
              .Radius = 1.5f,
              .Shape = Form::Ring,
              .Grow = 1.8f,
              .Blend = Look::Smoke,
              .At = {0.0f, 0.3f, 0.0f}});
  System(at, {.Name = "Grit",
              .Colour = Spark,
              .Count = 24,
              .Life = 0.7f,
              .Speed = 8.0f,
              .Size = 0.18f,
              .Radius = 2.0f,
              .Gravity = 1.6f,
              .Grow = 0.5f});
  Finish(root, std::move(a), 1.4f);
}

// The sweep's arc of flame and sparks, authored for a half disc of 5 m
// ahead of the Colossus; the view fits the arc and the counts to the blow.
void BuildSweep(GameObject& root) {
  OneShotEffect::Authored a;
  Transform& at = root.Transform();
  System(at, {.Name = "Flames",
              .Colour = Flame,
              .Count = 48,
              .Life = 0.55f,
              .Speed = 2.0f,
              .Size = 1.6f,
              .Radius = 4.3f,
              .Shape = Form::Arc,
              .Gravity = -0.3f,
              .Grow = 0.5f,
              .At = {0.0f, 0.4f, 0.0f}});
  System(at, {.Name = "Sparks",
              .Colour = Spark,
              .Count = 70,
              .Life = 0.5f,
              .Speed = 9.0f,
              .Size = 0.2f,
              .Radius = 4.1f,
              .Shape = Form::Arc,
              .Gravity = 0.5f,
              .Grow = 0.4f,
              .Stretched = true,
              .At = {0.0f, 0.6f, 0.0f}});
  System(at, {.Name = "Dust",
              .Colour = Dust,
              .Count = 20,
              .Life = 1.1f,
              .Speed = 2.5f,
              .Size = 2.2f,
              .Radius = 4.3f,
              .Shape = Form::Arc,
              .Grow = 1.7f,
              .Blend = Look::Smoke,
              .At = {0.0f, 0.3f, 0.0f}});
  Finish(root, std::move(a), 1.3f);
}

// The furnace's blast (authored for a 7 m vent): a ring of fire rushing out
// over the floor, its flash, and smoke rolling behind it.
void BuildVent(GameObject& root) {
  OneShotEffect::Authored a;
  Transform& at = root.Transform();
  System(at, {.Name = "Flash",
              .Colour = {1.8f, 0.8f, 0.25f, 0.7f},
              .Count = 1,
              .Life = 0.35f,
              .Size = 14.0f,
              .Radius = 0.01f,
              .Shape = Form::Flat,
              .Grow = 1.2f});
  System(at, {.Name = "Blast",
              .Colour = Flame,
              .Count = 72,
              .Life = 0.5f,
              .Speed = 15.0f,
              .Size = 2.2f,
              .Radius = 1.2f,
              .Shape = Form::Ring,
              .Grow = 0.6f,
              .At = {0.0f, 0.5f, 0.0f}});
  System(at, {.Name = "Smoke",
              .Colour = Soot,
              .Count = 26,
              .Life = 1.6f,
              .Speed = 6.0f,
              .Size = 3.2f,
              .Radius = 1.5f,
              .Shape = Form::Ring,
              .Gravity = -0.1f,
              .Grow = 1.8f,
              .Blend = Look::Smoke,
              .At = {0.0f, 0.8f, 0.0f}});
  Glow(root, a, {1.0f, 0.5f, 0.15f, 1.0f}, 16.0f, 3.5f, 0.5f);
  Finish(root, std::move(a), 1.8f);
}

// An anvil landing: a hot flash, sparks off the iron and a puff of dust.
void BuildCrush(GameObject& root) {
  OneShotEffect::Authored a;
  Transform& at = root.Transform();
  System(at, {.Name = "Flash",
              .Colour = WhiteHot,
              .Count = 1,
              .Life = 0.22f,
              .Size = 4.5f,
              .Radius = 0.01f,
              .Shape = Form::Flat,
              .Grow = 1.3f});
  System(at, {.Name = "Sparks",
              .Colour = Spark,
              .Count = 36,
              .Life = 0.6f,
              .Speed = 10.0f,
              .Size = 0.18f,
              .Radius = 0.4f,
              .Gravity = 1.6f,
              .Grow = 0.4f,
              .Stretched = true,
              .At = {0.0f, 0.4f, 0.0f}});
  System(at, {.Name = "Dust",
              .Colour = Dust,
              .Count = 14,
              .Life = 1.0f,
              .Speed = 4.0f,
              .Size = 1.8f,
              .Radius = 0.8f,
              .Shape = Form::Ring,
              .Grow = 1.8f,
              .Blend = Look::Smoke,
              .At = {0.0f, 0.3f, 0.0f}});
  Glow(root, a, {1.0f, 0.5f, 0.2f, 1.0f}, 8.0f, 2.5f, 0.3f);
  Finish(root, std::move(a), 1.2f);
}

// The big one (the rise, a phase, the forging's first detonation, the fall
// and the break-up): a column of fire, a shower of embers and black smoke.
void BuildBurst(GameObject& root) {
  OneShotEffect::Authored a;
  Transform& at = root.Transform();
  System(at, {.Name = "Flash",
              .Colour = WhiteHot,
              .Count = 1,
              .Life = 0.3f,
              .Size = 9.0f,
              .Radius = 0.01f,
              .Shape = Form::Flat,
              .Grow = 1.4f});
  System(at, {.Name = "Fire",
              .Colour = Flame,
              .Count = 36,
              .Life = 0.8f,
              .Speed = 5.5f,
              .Size = 2.8f,
              .Radius = 1.4f,
              .Gravity = -0.6f,
              .Grow = 0.5f,
              .At = {0.0f, 1.0f, 0.0f}});
  System(at, {.Name = "Embers",
              .Colour = EmberRed,
              .Count = 70,
              .Life = 1.4f,
              .Speed = 12.0f,
              .Size = 0.3f,
              .Radius = 1.0f,
              .Gravity = 1.1f,
              .Grow = 0.3f,
              .Stretched = true,
              .At = {0.0f, 1.0f, 0.0f}});
  System(at, {.Name = "Smoke",
              .Colour = Soot,
              .Count = 18,
              .Life = 2.0f,
              .Speed = 3.0f,
              .Size = 3.8f,
              .Radius = 1.6f,
              .Gravity = -0.25f,
              .Grow = 1.8f,
              .Blend = Look::Smoke,
              .At = {0.0f, 1.5f, 0.0f}});
  Glow(root, a, {1.0f, 0.5f, 0.15f, 1.0f}, 18.0f, 4.0f, 0.7f);
  Finish(root, std::move(a), 2.2f);
}

void Register(const char* name, void (*build)(GameObject&)) {
  if (!platform::Assets::Detail::HasTemplate(name)) platform::Assets::RegisterTemplate(name, build);
}

}  // namespace

void RegisterOneShots(ForgeView::Parts& parts) {
  RegisterOneShotCopyHook();
  Register(SlamName, BuildSlam);
  Register(StompName, BuildStomp);
  Register(SweepName, BuildSweep);
  Register(VentName, BuildVent);
  Register(CrushName, BuildCrush);
  Register(BurstName, BuildBurst);
  parts.SlamFx = SlamName;
  parts.StompFx = StompName;
  parts.SweepFx = SweepName;
  parts.VentFx = VentName;
  parts.CrushFx = CrushName;
  parts.BurstFx = BurstName;
}

void AddSystems(ForgeView::Parts& parts, Transform& root, Transform& chest, Transform& hammer) {
  // Warm air drawn into the chest: the view gives each mote its path.
  parts.Inhale = &Fed(root, {.Name = "Inhale",
                             .Colour = {1.3f, 0.85f, 0.55f, 0.45f},
                             .Life = 1.2f,
                             .Size = 0.3f,
                             .Grow = 0.4f,
                             .Max = 600});
  parts.CrackFire = &Fed(root, {.Name = "CrackFire",
                                .Colour = {1.7f, 0.7f, 0.18f, 0.95f},
                                .Life = 0.6f,
                                .Size = 2.0f,
                                .Grow = 0.35f,
                                .Max = ForgeLook::CrackFireMax});
  parts.CrackSmoke = &Fed(root, {.Name = "CrackSmoke",
                                 .Colour = Steam,
                                 .Life = 1.3f,
                                 .Size = 1.4f,
                                 .Grow = 2.0f,
                                 .Blend = Look::Smoke,
                                 .Max = 1500});
  parts.ExhaustFlame = &Fed(root, {.Name = "ExhaustFlame",
                                   .Colour = Flame,
                                   .Life = 0.3f,
                                   .Size = 2.8f,
                                   .Grow = 0.6f,
                                   .Max = 1200});
  // The back vents smoke while the Colossus stands staggered.
  for (const float x : {-0.75f, 0.75f}) {
    ParticleSystem& smoke = System(chest, {.Name = "VentSmoke",
                                           .Colour = Steam,
                                           .Rate = 16.0f,
                                           .Life = 1.8f,
                                           .Speed = 2.6f,
                                           .Size = 1.3f,
                                           .Radius = 0.25f,
                                           .Gravity = -0.15f,
                                           .Grow = 2.2f,
                                           .Blend = Look::Smoke,
                                           .At = {x, 0.9f, -1.0f}});
    smoke.SetEmissionEnabled(false);
    parts.VentSmoke.emplace_back(&smoke);
  }
  // Molten drops from a stuck hammer's head; the view moves the system there.
  parts.Drip = &System(root, {.Name = "Drip",
                              .Colour = {1.8f, 0.6f, 0.12f, 1.0f},
                              .Rate = 18.0f,
                              .Life = 0.7f,
                              .Speed = 0.5f,
                              .Size = 0.22f,
                              .Radius = 0.35f,
                              .Gravity = 2.2f,
                              .Grow = 0.5f});
  parts.Drip->SetEmissionEnabled(false);
  // Heat haze off the glowing head, emitted at the glow's rate.
  parts.Shimmer = &Fed(hammer, {.Name = "Shimmer",
                                .Colour = {1.0f, 0.6f, 0.3f, 0.22f},
                                .Life = 0.6f,
                                .Speed = 1.0f,
                                .Size = 0.9f,
                                .Radius = 0.5f,
                                .Gravity = -0.2f,
                                .Grow = 1.5f,
                                .Max = 60,
                                .At = {0.0f, ForgeLook::HeadDistance, 0.0f}});
}

}  // namespace presentation::ForgeBursts
