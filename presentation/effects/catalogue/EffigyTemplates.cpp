/*
 * Builds the ice effigy and its crack and melt effects from primitive meshes, particle sprays and
 * point lights, and registers the builders under the names that the effect library is given. The
 * effigy's builder hands its movable parts to an EffigyView, which holds pointers to them, while
 * the other two pass a lifetime to a OneShotEffect and let their sprays play by themselves.
 * Materials are found by name at build time, so they have to be registered before a template is
 * built.
 */
#include "presentation/effects/catalogue/EffigyTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"

namespace presentation {

namespace {

using platform::Color;
using platform::GameObject;
using platform::MinMaxCurve;
using platform::ParticleSystem;
using platform::Transform;
using platform::Vector3;

// RegisterMaterials registers the first two names. The other three are only looked up here, so
// they must be registered elsewhere before a template is built.
constexpr const char* IceName = "Effects/Effigy Ice";
constexpr const char* PipName = "Effects/Effigy Pip";
constexpr const char* GroundName = "Effects/Ground";
constexpr const char* GlowName = "Effects/Particles Additive";
constexpr const char* SoftName = "Effects/Particles Soft";

constexpr Color Frost{0.55f, 0.85f, 1.0f, 1.0f};
constexpr Color Pale{0.85f, 0.97f, 1.0f, 1.0f};

platform::MaterialPtr Find(const char* name) {
  return platform::Assets::Find<platform::Material>(name);
}

// Both materials use the ice shader and differ in their colours. Only the figure's material sets
// the depth write; the pips leave it at the shader's own value.
void RegisterMaterials() {
  platform::Assets::Register<platform::Material>(IceName, [] {
    auto material =
        std::make_shared<platform::Material>(platform::EffectShaders::Ice, "Effigy Ice");
    material->SetColor("_Color", Color(0.62f, 0.84f, 1.0f, 0.82f));
    material->SetColor("_RimColor", Color(0.75f, 0.95f, 1.0f, 1.0f));
    // The figure's pieces hide each other's backs.
    material->SetFloat("_ZWrite", 1.0f);
    return material;
  });
  platform::Assets::Register<platform::Material>(PipName, [] {
    auto material =
        std::make_shared<platform::Material>(platform::EffectShaders::Ice, "Effigy Pip");
    // Components above 1 make the pips brighter than the figure, whose own colour stops at 1.0.
    material->SetColor("_Color", Color(1.1f, 1.35f, 1.5f, 0.95f));
    material->SetColor("_RimColor", Color(0.5f, 0.9f, 1.0f, 1.0f));
    return material;
  });
}

// Places one mesh under the parent, with position, turn in degrees and scale all local to it. The
// object owns the renderer; the returned reference is for callers that need to keep it, as
// BuildFigure does for the body.
platform::MeshRenderer& Piece(Transform& parent, const char* name, const char* mesh,
                              const char* material, Vector3 at, Vector3 scale,
                              Vector3 turn = Vector3(0.0f)) {
  GameObject& object = GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(at);
  object.Transform().SetLocalRotation(platform::Euler(turn));
  object.Transform().SetLocalScale(scale);
  auto& renderer = object.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>(mesh), Find(material));
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  return renderer;
}

// A quad laid flat by a quarter turn about X. The height keeps stacked rings apart: two quads at
// the same height would flicker through each other.
platform::MeshRenderer& GroundQuad(Transform& parent, const char* name, float height) {
  GameObject& object = GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  object.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  auto& quad = object.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Quad"), Find(GroundName));
  quad.SetCastShadows(false);
  quad.SetReceiveShadows(false);
  return quad;
}

// What a caller may vary in a spray. Burst and Rate both default to zero, so a spray that sets
// neither emits nothing. Callers name the fields in designated initializers, which must follow the
// order of declaration, so moving a field breaks them.
struct Spray {
  const char* Name = "Spray";
  Color Colour{1.0f};
  // Life and Speed are upper limits, and System draws each particle's value from a range below
  // them. Size and SizeMax are the two ends of the size range, so a caller that raises Size past
  // 0.2 has to set SizeMax too.
  float Life = 0.6f;
  float Speed = 1.0f;
  float Size = 0.1f;
  float SizeMax = 0.2f;
  float Radius = 0.3f;
  int Burst = 0;
  float Rate = 0.0f;
  float Duration = 0.6f;
  float Gravity = 0.0f;
  float Rise = 0.0f;
  bool Circle = false;
  bool Soft = false;
  bool Streaks = false;
};

// Builds a spray that starts by itself, runs once and leaves its particles in world space. Life is
// drawn from 70 to 100 percent of the given value and speed from 40 to 100, so the crack's chips
// live 0.42 to 0.6 seconds and start at 1.6 to 4.0 units a second.
ParticleSystem& System(Transform& parent, const Spray& spec) {
  GameObject& object = GameObject::Create(spec.Name, &parent);
  auto& system = object.AddComponent<ParticleSystem>();
  platform::ParticleSettings s = system.Settings();
  s.Main.Duration = spec.Duration;
  s.Main.Loop = false;
  s.Main.PlayOnAwake = true;
  s.Main.StartLifetime = MinMaxCurve(spec.Life * 0.7f, spec.Life);
  s.Main.StartSpeed = MinMaxCurve(spec.Speed * 0.4f, spec.Speed);
  s.Main.StartSize = MinMaxCurve(spec.Size, spec.SizeMax);
  s.Main.StartColor = platform::MinMaxGradient(spec.Colour);
  s.Main.GravityModifier = spec.Gravity;
  s.Main.Space = platform::SimulationSpace::World;
  // Room for the burst plus one and a half times what the rate gives over the duration, and never
  // under 16. The effigy's rising frost gets 26 + int(30 * 0.45 * 1.5) = 46, though it emits only
  // about 40.
  s.Main.MaxParticles =
      std::max(16, spec.Burst + static_cast<int>(spec.Rate * spec.Duration * 1.5f));
  s.Emission.RateOverTime = MinMaxCurve(spec.Rate);
  // A spray with only a rate, such as the melt's drops, gets no burst entry.
  if (spec.Burst > 0)
    s.Emission.Bursts.push_back({0.0f, MinMaxCurve(static_cast<float>(spec.Burst)), 1, 0.01f});
  s.Shape.Type = spec.Circle ? platform::ShapeType::Circle : platform::ShapeType::Sphere;
  s.Shape.Radius = spec.Radius;
  // The circle is turned flat, so its particles start across the ground instead of up a wall.
  if (spec.Circle) s.Shape.Rotation = Vector3(90.0f, 0.0f, 0.0f);
  // Rise is a steady upward velocity on top of the start speed, unlike gravity, which builds up
  // with time.
  if (spec.Rise != 0.0f) {
    s.VelocityOverLifetime.Enabled = true;
    s.VelocityOverLifetime.Y = MinMaxCurve(spec.Rise);
  }
  s.SizeOverLifetime.Enabled = true;
  // Each particle shrinks to 0.3 of its start size over its life, so one born at 0.2 ends at 0.06.
  s.SizeOverLifetime.Size = MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 0.3f));
  s.ColorOverLifetime.Enabled = true;
  // Both colour keys are white, so the start colour keeps its hue and only alpha changes: up to
  // full in the first tenth of the life, 0.7 at six tenths and zero at the end. A particle that
  // lives 0.6 seconds is at full alpha after 0.06.
  platform::Gradient fade;
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(1.0f), 1.0f}},
               {{0.0f, 0.0f}, {1.0f, 0.1f}, {0.7f, 0.6f}, {0.0f, 1.0f}});
  s.ColorOverLifetime.Color = platform::MinMaxGradient(fade);
  if (spec.Streaks) {
    s.Renderer.Mode = platform::ParticleRenderMode::Stretched;
    s.Renderer.VelocityScale = 0.06f;
    s.Renderer.LengthScale = 1.4f;
  }
  // Everything above was written to a local copy, and nothing reaches the system before this call.
  system.SetSettings(s);
  system.SetMaterial(Find(spec.Soft ? SoftName : GlowName));
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  return system;
}

// Puts a point light straight above the root at the given height. Callers keep its address, so the
// light has to stay under the same root as the component that uses it.
platform::Light& PointLight(GameObject& root, Color colour, float range, float height,
                            float intensity) {
  GameObject& object = GameObject::Create("Light", &root.Transform());
  object.Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  auto& light = object.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(colour);
  light.SetRange(range);
  light.SetIntensity(intensity);
  return light;
}

// A robed ice figure about 2 m tall: a flared skirt of ice, a torso, a
// hooded head under a crown of spikes, arms raised a little from its sides,
// and shards standing round its feet.
void BuildFigure(Transform& figure, EffigyView& view) {
  // Only the body's renderer goes to the view; the other pieces are reached through the figure's
  // transform.
  view.FigureRenderer = &Piece(figure, "Body", "Cone", IceName, Vector3(0.0f, 0.62f, 0.0f),
                               Vector3(1.0f, 1.25f, 1.0f));
  Piece(figure, "Torso", "Capsule", IceName, Vector3(0.0f, 1.28f, 0.0f),
        Vector3(0.46f, 0.42f, 0.36f));
  Piece(figure, "Head", "Sphere", IceName, Vector3(0.0f, 1.86f, 0.0f), Vector3(0.36f));
  Piece(figure, "Hood", "Cone", IceName, Vector3(0.0f, 1.97f, -0.03f), Vector3(0.44f, 0.5f, 0.44f),
        Vector3(-8.0f, 0.0f, 0.0f));
  // The side flips the X offset and the Z turn together, which mirrors the pieces. The right arm
  // sits at 0.3 turned by 24 degrees and the left at -0.3 turned by -24; flipping just one would
  // break the symmetry.
  for (const float side : {-1.0f, 1.0f}) {
    Piece(figure, "Arm", "Capsule", IceName, Vector3(0.3f * side, 1.2f, 0.05f),
          Vector3(0.13f, 0.3f, 0.13f), Vector3(12.0f, 0.0f, 24.0f * side));
    Piece(figure, "Shoulder Spike", "Cone", IceName, Vector3(0.26f * side, 1.62f, 0.0f),
          Vector3(0.1f, 0.34f, 0.1f), Vector3(0.0f, 0.0f, -28.0f * side));
  }
  // Five spikes share one point and fan out from -30 to 30 degrees in steps of 15. The middle one
  // is tallest: the heights run 0.18, 0.24, 0.3, 0.24, 0.18.
  for (int i = 0; i < 5; ++i) {
    const float lean = -30.0f + 15.0f * static_cast<float>(i);
    Piece(figure, "Crown", "Cone", IceName, Vector3(0.0f, 2.08f, 0.0f),
          Vector3(0.06f, 0.3f - 0.06f * std::abs(static_cast<float>(i) - 2.0f), 0.06f),
          Vector3(0.0f, 0.0f, lean));
  }
  // Seven steps of 51.4 degrees come to 359.8, so the shards close the circle almost evenly,
  // starting at 12 degrees. Heights repeat 0.28, 0.4, 0.52. The same angle splits a 22 degree tilt
  // between X and Z, so each shard leans according to its place in the ring.
  for (int i = 0; i < 7; ++i) {
    const float turn = static_cast<float>(i) * 51.4f + 12.0f;
    const float a = turn * std::numbers::pi_v<float> / 180.0f;
    const float tall = 0.28f + 0.12f * static_cast<float>(i % 3);
    Piece(figure, "Shard", "Cone", IceName,
          Vector3(0.56f * std::sin(a), tall * 0.4f, 0.56f * std::cos(a)),
          Vector3(0.12f, tall, 0.12f), Vector3(22.0f * std::cos(a), turn, -22.0f * std::sin(a)));
  }
}

// The figure gets a node of its own under the root, while the pips, ground rings, frost and light
// hang on the root itself. Moving or scaling the figure therefore leaves them where they are.
void BuildEffigy(GameObject& root) {
  Transform& at = root.Transform();
  auto& view = root.AddComponent<EffigyView>();
  GameObject& figure = GameObject::Create("Figure", &at);
  view.Figure = &figure.Transform();
  BuildFigure(figure.Transform(), view);
  // Health pips float in a ring over the head.
  constexpr float PipRing = 0.42f;
  // Spaces the pips evenly, the first one on +Z. The count comes from EffigyView, so PipNodes ends
  // up with exactly that many entries.
  for (int i = 0; i < EffigyView::Pips; ++i) {
    const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> /
                    static_cast<float>(EffigyView::Pips);
    // The pip is a bare node with the squashed gem inside it, so the node can be scaled evenly
    // without losing the gem's proportions.
    GameObject& pip = GameObject::Create("Pip", &at);
    pip.Transform().SetLocalPosition(Vector3(PipRing * std::sin(a), 2.55f, PipRing * std::cos(a)));
    Piece(pip.Transform(), "Gem", "Sphere", PipName, Vector3(0.0f), Vector3(0.085f, 0.13f, 0.085f));
    view.PipNodes.emplace_back(&pip.Transform());
  }
  view.FootRing = &GroundQuad(at, "Foot Ring", 0.02f);
  view.TauntRing = &GroundQuad(at, "Taunt Ring", 0.03f);
  // Emission stops after 0.45 seconds and the longest life is 0.9, so the last of the frost is
  // gone by about 1.35 seconds.
  view.RiseFrost = &System(at, {.Name = "Rise",
                                .Colour = Pale,
                                .Life = 0.9f,
                                .Speed = 0.4f,
                                .Size = 0.08f,
                                .SizeMax = 0.2f,
                                .Radius = 0.7f,
                                .Burst = 26,
                                .Rate = 30.0f,
                                .Duration = 0.45f,
                                .Rise = 1.6f,
                                .Circle = true});
  view.FigureLight = &PointLight(root, Frost, 4.5f, 1.3f, 1.6f);
}

// Chips of ice bursting off the figure, with a cold flash.
void BuildCrack(GameObject& root) {
  // The settings are gathered here and moved into the component at the end, once the light's
  // address is known. The longest spray lives 0.6 seconds, so it ends inside the 0.9 second
  // lifetime.
  OneShotEffect::Authored a;
  a.Lifetime = 0.9f;
  Transform& at = root.Transform();
  System(at, {.Name = "Chips",
              .Colour = Pale,
              .Life = 0.6f,
              .Speed = 4.0f,
              .Size = 0.05f,
              .SizeMax = 0.12f,
              .Radius = 0.25f,
              .Burst = 22,
              .Gravity = 1.4f,
              .Streaks = true});
  System(at, {.Name = "Frost Puff",
              .Colour = Color(0.7f, 0.9f, 1.0f, 0.55f),
              .Life = 0.5f,
              .Speed = 0.6f,
              .Size = 0.35f,
              .SizeMax = 0.6f,
              .Radius = 0.2f,
              .Burst = 5,
              .Soft = true});
  // A single still particle, gone within 0.14 seconds, gives the flash its bright centre.
  System(at, {.Name = "Glint",
              .Colour = Color(1.2f, 1.4f, 1.5f, 1.0f),
              .Life = 0.14f,
              .Speed = 0.0f,
              .Size = 0.8f,
              .SizeMax = 1.0f,
              .Radius = 0.02f,
              .Burst = 1});
  platform::Light& light = PointLight(root, Frost, 3.5f, 0.0f, 2.2f);
  // The light fades out in 0.25 seconds, well before the effect's lifetime is over.
  a.Light = &light;
  a.LightFadeSeconds = 0.25f;
  root.AddComponent<OneShotEffect>(std::move(a));
}

// The figure's melt: a cold mist rolling off the floor, drops falling from
// where the figure stood, and a widening wet sheen.
void BuildMelt(GameObject& root) {
  OneShotEffect::Authored a;
  a.Lifetime = 1.8f;
  Transform& at = root.Transform();
  System(at, {.Name = "Mist",
              .Colour = Color(0.75f, 0.9f, 1.0f, 0.5f),
              .Life = 1.4f,
              .Speed = 0.5f,
              .Size = 0.6f,
              .SizeMax = 1.1f,
              .Radius = 0.6f,
              .Burst = 10,
              .Rate = 8.0f,
              .Duration = 0.9f,
              .Rise = 0.35f,
              .Circle = true,
              .Soft = true});
  ParticleSystem& drops = System(at, {.Name = "Drops",
                                      .Colour = Frost,
                                      .Life = 0.55f,
                                      .Speed = 0.3f,
                                      .Size = 0.04f,
                                      .SizeMax = 0.08f,
                                      .Radius = 0.4f,
                                      .Rate = 26.0f,
                                      .Duration = 0.9f,
                                      .Gravity = 0.9f,
                                      .Streaks = true});
  // System leaves each emitter at its parent's origin, so the drops are raised here to fall from
  // the height of the torso. They are the only spray in the melt that is moved.
  drops.Transform().SetLocalPosition(Vector3(0.0f, 1.3f, 0.0f));
  System(at, {.Name = "Sheen",
              .Colour = Color(0.45f, 0.75f, 1.0f, 0.35f),
              .Life = 1.6f,
              .Speed = 0.0f,
              .Size = 1.6f,
              .SizeMax = 2.0f,
              .Radius = 0.05f,
              .Burst = 1,
              .Soft = true});
  root.AddComponent<OneShotEffect>(std::move(a));
}

}  // namespace

// The materials go in ahead of the templates because the builders look them up by name, and the
// view's copy hook is in place before there is a template to copy.
void RegisterEffigyTemplates() {
  EffigyView::RegisterCopyHook();
  RegisterMaterials();
  platform::Assets::RegisterTemplate(std::string(EffigyTemplateName), BuildEffigy);
  platform::Assets::RegisterTemplate(std::string(EffigyCrackTemplateName), BuildCrack);
  platform::Assets::RegisterTemplate(std::string(EffigyMeltTemplateName), BuildMelt);
}

// Only writes names and builds nothing. The names must match those that RegisterEffigyTemplates
// uses, which the shared constants ensure.
void ConfigureEffigy(EffectLibrary& library) {
  library.Effigy = EffigyTemplateName;
  library.EffigyCrack = EffigyCrackTemplateName;
  library.EffigyMelt = EffigyMeltTemplateName;
}

}  // namespace presentation
