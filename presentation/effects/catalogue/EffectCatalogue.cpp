/*
 * Builds the effect looks: it registers materials and templates by name and hands back a library
 * of the names to show them by. EffectCatalogue calls RegisterEffectAssets, which registers the
 * materials before the templates, since the builders look materials up with Find. A look's
 * template runs BuildEffect, which picks a palette and weight and lets one Make function add
 * particle systems, a light and other parts while it fills an EffectView::Authored, then moves
 * that into the EffectView. LooksOf, ViewTemplate and ImpactTemplate serve both registration and
 * library, so the two agree on names.
 */
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/catalogue/EffectCatalogueShared.h"
#include "presentation/effects/catalogue/EffigyTemplates.h"
#include "presentation/effects/templates/EnemyEffectTemplates.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/effects/CinderOrbLook.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/FiringLineTrail.h"
#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/MeteorFall.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/RollingRock.h"
#include "presentation/effects/UltimateStages.h"
#include "presentation/effects/WhiteoutStorm.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/effects/storm/StormBeam.h"
#include "presentation/effects/storm/StormBolt.h"
#include "presentation/effects/storm/StormLance.h"
#include "presentation/effects/storm/StormOrb.h"
#include "presentation/effects/storm/StrikeSplash.h"
#include "presentation/enemies/hazards/HazardAssets.h"
#include "presentation/enemies/templates/AttackTemplates.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/Materials.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/BraidRig.h"
#include "presentation/looks/storm/StormGroundSparks.h"
#include "presentation/looks/storm/TempestReach.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningShop.h"

namespace presentation {

using platform::Color;
using platform::GameObject;
using platform::MinMaxCurve;
using platform::MinMaxGradient;
using platform::ParticleSystem;
using platform::Transform;
using platform::Vector3;
using sim::Element;
using ElementView = EffectLook::ElementView;
using namespace EffectCatalogueShared;

namespace EffectCatalogueShared {

// The values are given by position, three colours and then three numbers, so they must follow the
// order of Palette's members. None leaves the switch by its break and shares the neutral palette
// at the end with a value that matches no case.
Palette PaletteOf(Element element) {
  switch (element) {
    case Element::Fire:
      return {{1.0f, 0.86f, 0.52f, 1.0f},
              ElementPalette::Fire,
              {0.85f, 0.22f, 0.04f, 0.8f},
              1.6f,
              1.2f,
              0.55f};
    case Element::Frost:
      return {{0.88f, 0.97f, 1.0f, 1.0f},
              ElementPalette::Frost,
              {0.35f, 0.62f, 0.95f, 0.7f},
              0.3f,
              0.6f,
              0.8f};
    case Element::Storm:
      return {Lightning::Core, ElementPalette::Storm, Lightning::Deep, 0.2f, 3.2f, 0.22f};
    case Element::None:
      break;
  }
  return {{1.0f, 1.0f, 1.0f, 1.0f},
          ElementPalette::Neutral,
          {0.6f, 0.6f, 0.65f, 0.6f},
          0.4f,
          1.0f,
          0.5f};
}

// The flag picks the blend factor for what lies behind. One keeps the background and adds light on
// top, which suits glows; OneMinusSrcAlpha lets the particle's alpha cover it, which smoke and
// dark scorches need in order to show at all.
std::shared_ptr<platform::Material> Blended(const char* shader, const char* name, bool additive) {
  return Materials::Layered(
      shader, name,
      additive ? platform::BlendFactor::One : platform::BlendFactor::OneMinusSrcAlpha);
}

platform::MaterialPtr Find(const char* name) {
  return platform::Assets::Find<platform::Material>(name);
}

// Turns a short spec into a child object with a complete particle system, so the builders state
// just what differs. The system is set to play as it wakes; a caller whose part must wait for a
// cue has to turn PlayOnAwake off afterwards. Further changes go through a copy from Settings()
// that must be handed back with SetSettings.
ParticleSystem& System(Transform& parent, const SystemSpec& spec) {
  GameObject& object = GameObject::Create(spec.Name, &parent);
  auto& system = object.AddComponent<ParticleSystem>();
  platform::ParticleSettings settings = system.Settings();
  settings.Main.Duration = spec.Loop ? 1.0f : 0.6f;
  settings.Main.Loop = spec.Loop;
  settings.Main.PlayOnAwake = true;
  // A spec gives the upper end of life and speed, and particles vary below it: a life of 0.5
  // becomes 0.35 to 0.5. The sign of a speed is kept, so -0.8 becomes -0.4 to -0.8 and still draws
  // inward.
  settings.Main.StartLifetime = MinMaxCurve(spec.Life * 0.7f, spec.Life);
  settings.Main.StartSpeed = MinMaxCurve(spec.Speed * 0.5f, spec.Speed);
  // SizeMax of zero or less means one fixed size; above zero, sizes are spread between Size and
  // SizeMax.
  settings.Main.StartSize =
      spec.SizeMax > 0.0f ? MinMaxCurve(spec.Size, spec.SizeMax) : MinMaxCurve(spec.Size);
  settings.Main.StartColor = MinMaxGradient(spec.Colour);
  settings.Main.GravityModifier = spec.Gravity;
  settings.Main.Space =
      spec.World ? platform::SimulationSpace::World : platform::SimulationSpace::Local;
  // Leaves room for twice the particles alive at a steady rate, plus the burst, and at least 16. A
  // rate of 28 with a life of 0.7 gives 39.2, cut to 39. A system with rate 0 and no burst gets
  // 16, so callers that emit by hand in larger numbers raise the cap themselves.
  settings.Main.MaxParticles =
      std::max(16, static_cast<int>(spec.Rate * spec.Life * 2.0f) + spec.Burst);
  settings.Emission.RateOverTime = MinMaxCurve(spec.Rate);
  // The burst goes off at time 0, once a cycle. With Loop false and Rate 0 this is the whole of
  // what the system emits.
  if (spec.Burst > 0)
    settings.Emission.Bursts.push_back(
        {0.0f, MinMaxCurve(static_cast<float>(spec.Burst)), 1, 0.01f});
  settings.Shape.Type = spec.Shape;
  settings.Shape.Radius = spec.Radius;
  // A quarter turn about X lays the shape flat, so a circle rings the ground instead of standing
  // upright. Flat particles get the same turn whatever their shape.
  if (spec.Shape == platform::ShapeType::Circle || spec.Flat)
    settings.Shape.Rotation = Vector3(90.0f, 0.0f, 0.0f);
  if (spec.Rise != 0.0f) {
    settings.VelocityOverLifetime.Enabled = true;
    settings.VelocityOverLifetime.Y = MinMaxCurve(spec.Rise);
  }
  settings.SizeOverLifetime.Enabled = true;
  // Particles shrink evenly to a quarter of their size over their life. A part that must hold its
  // size, such as the lane cracks, has to switch this module off again.
  settings.SizeOverLifetime.Size = MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 0.25f));
  settings.ColorOverLifetime.Enabled = true;
  platform::Gradient fade;
  // The colour keys are white at both ends, so the start colour shows unchanged and only the alpha
  // moves. It rises from 0 to full by 12 % of the life, eases to 0.8 at 60 % and is back at 0 at
  // the end, so particles neither pop in nor pop out.
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(1.0f), 1.0f}},
               {{0.0f, 0.0f}, {1.0f, 0.12f}, {0.8f, 0.6f}, {0.0f, 1.0f}});
  settings.ColorOverLifetime.Color = MinMaxGradient(fade);
  // Stretched wins where a spec sets both it and Flat. With neither, the renderer mode stays at
  // its default.
  if (spec.Stretched) {
    settings.Renderer.Mode = platform::ParticleRenderMode::Stretched;
    settings.Renderer.VelocityScale = 0.08f;
    settings.Renderer.LengthScale = 1.5f;
  } else if (spec.Flat) {
    settings.Renderer.Mode = platform::ParticleRenderMode::Flat;
  }
  system.SetSettings(settings);
  // The material is looked up by name as the system is built, so RegisterMaterials has to come
  // first. Soft picks the covering smoke material, and otherwise the additive glow is used.
  system.SetMaterial(Find(spec.Soft ? SoftParticles : AdditiveParticles));
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  return system;
}

// The light hangs from the root, so it follows the effect, at the given height above it. It starts
// at an intensity of 1; the strength a look wants is written to Authored.LightIntensity by the
// builder.
platform::Light& AddLight(GameObject& root, Color colour, float range, float height) {
  GameObject& object = GameObject::Create("Light", &root.Transform());
  object.Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  auto& light = object.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(colour);
  light.SetRange(range);
  light.SetIntensity(1.0f);
  return light;
}

// A unit quad turned a quarter about X to lie on the ground. The lift of 0.02 keeps it from lying
// in the same plane as the floor, where the two would flicker through each other.
platform::Renderer& AddFootprint(GameObject& root, const char* name) {
  GameObject& object = GameObject::Create(name, &root.Transform());
  object.Transform().SetLocalPosition(Vector3(0.0f, 0.02f, 0.0f));
  object.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  auto& quad = object.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Quad"), Find(GroundMaterial));
  quad.SetCastShadows(false);
  quad.SetReceiveShadows(false);
  return quad;
}

}  // namespace EffectCatalogueShared

namespace {

// Each material is registered as a function that makes it, under the name the builders later give
// to Find. The string passed to the material itself is its own label and plays no part in that
// lookup.
void RegisterMaterials() {
  platform::Assets::Register<platform::Material>(
      AdditiveParticles, [] { return Blended("Velmora/Particle", "Effect Glow", true); });
  platform::Assets::Register<platform::Material>(SoftParticles, [] {
    auto material = Blended("Velmora/Particle", "Effect Smoke", false);
    // Set on the smoke alone; the glow material leaves _Softness at whatever the shader starts
    // with.
    material->SetFloat("_Softness", 1.6f);
    return material;
  });
  platform::Assets::Register<platform::Material>(GroundMaterial, [] {
    return std::make_shared<platform::Material>(platform::EffectShaders::GroundFx, "Effect Ground");
  });
  platform::Assets::Register<platform::Material>(LightningName, [] {
    auto material =
        std::make_shared<platform::Material>(platform::EffectShaders::BoltLine, "Lightning");
    material->SetFloat("_Intensity", 2.2f);
    return material;
  });
  platform::Assets::Register<platform::Material>(UntouchableName, [] {
    return std::make_shared<platform::Material>(platform::EffectShaders::Untouchable,
                                                "Untouchable");
  });
  platform::Assets::Register<platform::Material>(CalloutGroundName, [] {
    return std::make_shared<platform::Material>(platform::EffectShaders::CalloutGround,
                                                "Callout Ground");
  });
  // White-hot at the foot of each tongue, red at its tip.
  platform::Assets::Register<platform::Material>(InfernoCurtainName, [] {
    auto material =
        std::make_shared<platform::Material>(platform::EffectShaders::Curtain, "Inferno Curtain");
    material->SetColor("_Low", PaletteOf(Element::Fire).Core);
    material->SetColor("_High", PaletteOf(Element::Fire).Ember);
    // Both curtains use the same shader and are told apart by two colours and _Mode, 0 here and 1
    // for the Whiteout. Setting it outright keeps the look from resting on the shader's default.
    material->SetFloat("_Mode", 0.0f);
    return material;
  });
  // The snow floor's white at the foot, the frost blue as it thins.
  platform::Assets::Register<platform::Material>(WhiteoutCurtainName, [] {
    auto material =
        std::make_shared<platform::Material>(platform::EffectShaders::Curtain, "Whiteout Curtain");
    material->SetColor("_Low", Color(0.9f, 0.97f, 1.0f, 1.0f));
    material->SetColor("_High", ElementPalette::Frost);
    material->SetFloat("_Mode", 1.0f);
    return material;
  });
  platform::Assets::Register<platform::Material>(HaloName, [] {
    auto material =
        std::make_shared<platform::Material>(platform::EffectShaders::BoltLine, "Lightning Halo");
    // The halo shares the lightning's shader. A _Core of 0 and an intensity of 0.8 against the
    // lightning's 2.2 make it the dimmer layer, and the storm looks take both materials as a pair.
    material->SetFloat("_Core", 0.0f);
    material->SetFloat("_Intensity", 0.8f);
    return material;
  });
}

// Says which Make function builds a view. The default covers the views that fly, such as
// Empowered, Piercing, Heavy, Focused, Forked and Cinder, so a new view with no case here silently
// becomes a projectile. Aura is not returned, as no view stands for it; RegisterTemplates passes
// that kind directly.
Kind KindOf(ElementView view) {
  switch (view) {
    case ElementView::Beam:
      return Kind::Beam;
    case ElementView::Line:
    case ElementView::Round:
    case ElementView::Orb:
    case ElementView::SlowOrb:
    case ElementView::UnstableOrb:
    case ElementView::Boulder:
      return Kind::Zone;
    case ElementView::Burst:
    case ElementView::Meteor:
    case ElementView::Shattering:
    case ElementView::Lance:
    case ElementView::Blast:
    case ElementView::Combustion:
    case ElementView::Thunderclap:
    case ElementView::Detonation:
      return Kind::Burst;
    default:
      return Kind::Projectile;
  }
}

// How much bigger and busier a look is than its plain form.
float Weight(ElementView view) {
  // The Make functions multiply sizes, rates, burst counts and light ranges by this. A
  // projectile's core of 0.55 becomes 0.935 when Empowered at 1.7 and 0.4675 when Piercing at
  // 0.85. MakeBeam does not use the weight.
  switch (view) {
    case ElementView::Empowered:
    case ElementView::Meteor:
    case ElementView::Thunderclap:
    case ElementView::Detonation:
      return 1.7f;
    case ElementView::Heavy:
    case ElementView::Blast:
    case ElementView::Lance:
    case ElementView::Boulder:
      return 1.35f;
    case ElementView::Piercing:
    case ElementView::Focused:
    case ElementView::SlowOrb:
      return 0.85f;
    default:
      return 1.0f;
  }
}

// One flat quad laid on the floor, played only when a caller sizes it.
void AddLaneCrack(GameObject& root, const char* name, Color colour, float life, bool soft) {
  // Rate 0 with a burst of 1 gives a single quad a play. Its size of 1 lets the caller's scale be
  // read as plain width and length, and the tiny radius keeps the quad on its origin.
  ParticleSystem& crack = System(root.Transform(), {.Name = name,
                                                    .Colour = colour,
                                                    .Rate = 0.0f,
                                                    .Life = life,
                                                    .Speed = 0.0f,
                                                    .Size = 1.0f,
                                                    .Radius = 0.01f,
                                                    .Loop = false,
                                                    .Burst = 1,
                                                    .Soft = soft,
                                                    .Flat = true});
  platform::ParticleSettings settings = crack.Settings();
  settings.Main.PlayOnAwake = false;
  // Replaces the spread of 70 to 100 % that System sets, so the crack lasts exactly its given life
  // at each play and the scorch and glow keep their timing to each other.
  settings.Main.StartLifetime = MinMaxCurve(life);
  // Held whole, then faded: the scorch outlives the bolt.
  settings.SizeOverLifetime.Enabled = false;
  crack.SetSettings(settings);
}

// What one effect template is made of, for the parts that build it.
struct Making {
  // A bundle of references into BuildEffect's arguments and locals, good for the length of that
  // call and not to be stored. Although the Make functions take it as const, A is a reference and
  // can still be written; filling it in is how they hand back their result.
  GameObject& Root;
  Transform& At;
  EffectView::Authored& A;
  const Palette& P;
  float W;
  Element Which;
  ElementView View;
  Kind Form;
};

// One rig per reaction, placed over the longest stretch of it.
EffectView::Systems ReactionRig(Transform& at, const char* name, Color colour, float speed,
                                float rise, bool soft, bool stretched) {
  // Soft rigs are slow puffs: 0.7 s of life and sizes of 0.35 to 0.6. The others are quick sparks
  // with 0.3 s and 0.07 to 0.12. Particles live in world space, so those already thrown stay
  // behind when the rig is moved.
  ParticleSystem& system = System(at, {.Name = name,
                                       .Colour = colour,
                                       .Rate = 28.0f,
                                       .Life = soft ? 0.7f : 0.3f,
                                       .Speed = speed,
                                       .Size = soft ? 0.35f : 0.07f,
                                       .SizeMax = soft ? 0.6f : 0.12f,
                                       .Radius = 0.4f,
                                       .Shape = platform::ShapeType::Box,
                                       .World = true,
                                       .Rise = rise,
                                       .Soft = soft,
                                       .Stretched = stretched});
  platform::ParticleSettings settings = system.Settings();
  // The rig stays silent until it is played, since a beam carries four of them and shows one when
  // its reaction happens. The box is 2 long on Z and 0.3 across, giving the rig a long axis to lay
  // along the stretch.
  settings.Main.PlayOnAwake = false;
  settings.Shape.Scale = Vector3(0.3f, 0.3f, 2.0f);
  system.SetSettings(settings);
  return EffectView::Systems{&system};
}

ParticleSystem& BeamEnd(Transform& at, const char* name, float rate, float size) {
  // Sizes run up to 1.8 times the given one: the hand's 0.05 reaches 0.09 and the tip's 0.07
  // reaches 0.126. World space leaves sparks hanging where they were thrown as the beam sweeps on.
  return System(at, {.Name = name,
                     .Colour = Lightning::PlainBeam,
                     .Rate = rate,
                     .Life = 0.18f,
                     .Speed = 1.6f,
                     .Size = size,
                     .SizeMax = size * 1.8f,
                     .Radius = 0.12f,
                     .World = true,
                     .Stretched = true});
}

// With a rate of 0 it shows nothing until particles are emitted by hand. System would cap such a
// spec at 16 particles, so the cap is raised to 48 to let several contacts overlap.
ParticleSystem& BeamContact(Transform& at, const char* name, float size, bool stretched) {
  ParticleSystem& system = System(at, {.Name = name,
                                       .Colour = Lightning::Core,
                                       .Rate = 0.0f,
                                       .Life = 0.22f,
                                       .Speed = 3.0f,
                                       .Size = size,
                                       .SizeMax = size * 2.0f,
                                       .Radius = 0.15f,
                                       .World = true,
                                       .Stretched = stretched});
  platform::ParticleSettings settings = system.Settings();
  settings.Main.MaxParticles = 48;
  system.SetSettings(settings);
  return system;
}

// The storm beam's hand and tip glows, and crackle thrown where it touches.
void AddStormBeamParts(Transform& at, StormBeam& storm) {
  storm.Hand = &BeamEnd(at, "Hand", 30.0f, 0.05f);
  storm.Tip = &BeamEnd(at, "Tip", 40.0f, 0.07f);
  storm.ContactCrackle = &BeamContact(at, "Contact crackle", 0.09f, true);
  storm.ContactSparks = &BeamContact(at, "Contact sparks", 0.04f, false);
}

// Hangs the glow from the ball, so it shares the ball's height and movement. The transform is
// returned because that is what StormOrb's glow fields hold.
Transform& OrbGlow(ParticleSystem& ball, const char* name, Color colour, float size) {
  ParticleSystem& system = System(ball.Transform(), {.Name = name,
                                                     .Colour = colour,
                                                     .Rate = 30.0f,
                                                     .Life = 0.15f,
                                                     .Speed = 0.0f,
                                                     .Size = size,
                                                     .Radius = 0.05f});
  return system.Transform();
}

// A storm orb: lightning about the ball and a burst thrown as it breaks.
void AddStormOrb(GameObject& root, Transform& at, ParticleSystem& ball) {
  // Both glows hang from the ball, while the burst hangs from the effect itself, so changes to the
  // ball's transform leave the burst alone.
  auto& orb = root.AddComponent<StormOrb>();
  orb.Core = Find(LightningName);
  orb.Halo = Find(HaloName);
  orb.Ball = &ball.Transform();
  orb.CoreGlow = &OrbGlow(ball, "Core glow", Lightning::Core, 0.5f);
  orb.Glow = &OrbGlow(ball, "Outer glow", Lightning::Halo, 1.6f);
  ParticleSystem& burst = System(at, {.Name = "Burst",
                                      .Colour = Lightning::Core,
                                      .Rate = 0.0f,
                                      .Life = 0.3f,
                                      .Speed = 4.0f,
                                      .Size = 0.06f,
                                      .SizeMax = 0.12f,
                                      .Radius = 0.3f,
                                      .World = true,
                                      .Stretched = true});
  platform::ParticleSettings settings = burst.Settings();
  // A rate of 0 would leave the cap at 16, one burst's worth. With 64, four bursts of 16 can be
  // alive at once.
  settings.Main.MaxParticles = 64;
  settings.Main.PlayOnAwake = false;
  burst.SetSettings(settings);
  // BurstCounts pairs with Burst by position: one system, one count. Adding a system means adding
  // its count.
  orb.Burst = {&burst};
  orb.BurstCounts = {16};
  orb.AuthoredRadius = 3.0f;
}

void AddOrb(const Making& m) {
  Transform& at = m.At;
  EffectView::Authored& a = m.A;
  const Palette& p = m.P;
  ParticleSystem& ball = System(at, {.Name = "Orb",
                                     .Colour = p.Core,
                                     .Rate = 50.0f,
                                     .Life = 0.2f,
                                     .Speed = 0.2f,
                                     .Size = 0.9f,
                                     .Radius = 0.1f});
  // Raises the ball to 1 above the ground, and what hangs from it rises too, including the storm
  // glows added below.
  ball.Transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
  // MakeZone calls this after it has filled Tinted, so the ball is appended there; a plain
  // assignment would drop the motes, haze and rim. RadiusSized is still empty at this point and
  // can be assigned.
  a.RadiusSized = {&ball};
  a.Tinted.push_back(&ball);
  if (m.Which == Element::Storm) AddStormOrb(m.Root, m.At, ball);
}

// The storm lance: its charge glow at the hand and the crack of its release.
void AddStormLance(GameObject& root, Transform& at, const Palette& p, float w,
                   ParticleSystem& gather) {
  auto& lance = root.AddComponent<StormLance>();
  lance.Core = Find(LightningName);
  lance.Halo = Find(HaloName);
  // The lance takes over the burst's own Gather system along with its normal rate. The 18 * w must
  // match the rate in MakeBurst, which is 24.3 at the lance's weight of 1.35; changed in one place
  // alone, the two would disagree on the resting rate.
  lance.Gather = {&gather};
  lance.GatherRates = {18.0f * w};
  lance.Hand = &GameObject::Create("Hand", &at).Transform();
  // The glow hangs from Hand, so moving that one transform carries the charge glow with it.
  lance.Glow = &System(*lance.Hand.Get(), {.Name = "Charge glow",
                                           .Colour = Lightning::Core,
                                           .Rate = 24.0f,
                                           .Life = 0.25f,
                                           .Speed = 0.1f,
                                           .Size = 0.6f,
                                           .SizeMax = 0.9f,
                                           .Radius = 0.1f});
  // What the lance shows as it is released, the crack its strike
  // stretches along the line, under one "Release" a boss's lane
  // switches off: the lane lays its own crack on the floor.
  Transform& release = GameObject::Create("Release", &at).Transform();
  ParticleSystem& crack = System(release, {.Name = "Crack",
                                           .Colour = p.Glow,
                                           .Rate = 0.0f,
                                           .Life = 0.5f,
                                           .Speed = 0.0f,
                                           .Size = 1.0f,
                                           .Radius = 0.01f,
                                           .World = true,
                                           .Loop = false,
                                           .Flat = true});
  platform::MainModule main = crack.Main();
  // The crack is one world-space system that waits to be played. Only the main module changes
  // here, so it is read and written back alone rather than through the full settings.
  main.PlayOnAwake = false;
  crack.SetMain(main);
  lance.Crack = {&crack};
  // The floor crack a boss's lance lane leaves: a dark scorch under a
  // thin glowing seam, one flat quad each that the caller sizes to the
  // lane's width and stretches along its length before playing it.
  AddLaneCrack(root, "CrackScorch", {0.05f, 0.045f, 0.08f, 0.85f}, 1.6f, true);
  // Both cracks hang from the root and not from Release, so switching Release off leaves them
  // usable. The glow ends after 1.1 s and the scorch after 1.6 s, which leaves the dark mark alone
  // for the last half second.
  AddLaneCrack(root, "CrackGlow", Lightning::Glow, 1.1f, false);
}

// The strike a boss's distant thunder lands with: sparks thrown up and
// out from a ring the size of the thunder's reach.
void AddThunderStrike(Transform& at) {
  // The sparks start on a ring of half the thunder's radius and fly outward, while the flash is a
  // flat quad twice the radius across, the full diameter. For a radius of 3 that is a ring at 1.5
  // and a quad of 6. Both follow the tuning value, so a change of reach carries over to the look.
  ParticleSystem& discharge =
      System(at, {.Name = "Discharge",
                  .Colour = Lightning::Core,
                  .Rate = 0.0f,
                  .Life = 0.45f,
                  .Speed = 5.0f,
                  .Size = 0.08f,
                  .SizeMax = 0.16f,
                  .Radius = 0.5f * sim::ToSingle(sim::Tuning::DistantThunderRadius),
                  .Shape = platform::ShapeType::Circle,
                  .World = true,
                  .Loop = false,
                  .Burst = 40,
                  .Gravity = 0.4f,
                  .Rise = 2.5f,
                  .Stretched = true});
  ParticleSystem& strikeFlash = System(
      discharge.Transform(), {.Name = "Flash",
                              .Colour = Lightning::Glow,
                              .Rate = 0.0f,
                              .Life = 0.3f,
                              .Speed = 0.0f,
                              .Size = 2.0f * sim::ToSingle(sim::Tuning::DistantThunderRadius),
                              .Radius = 0.01f,
                              .World = true,
                              .Loop = false,
                              .Burst = 1,
                              .Flat = true});
  // Both parts wait, so the strike does not go off as the effect appears. The flash hangs from the
  // discharge and needs the flag cleared on its own, as each system keeps its own setting.
  for (ParticleSystem* system : {&discharge, &strikeFlash}) {
    platform::MainModule main = system->Main();
    main.PlayOnAwake = false;
    system->SetMain(main);
  }
}

struct Explosion {
  // Plain pointers to systems that belong to their game objects, used by MakeBurst straight after
  // they are made. Smoke and tongues are not handed back.
  ParticleSystem* Blast = nullptr;
  ParticleSystem* Debris = nullptr;
};

// The burst's blast: its flash with shards and smoke thrown from it, and
// a fire burst's tongues.
Explosion AddExplosion(const Making& m) {
  Transform& at = m.At;
  EffectView::Authored& a = m.A;
  const Palette& p = m.P;
  const float w = m.W;
  const Element element = m.Which;
  const ElementView view = m.View;
  GameObject& blast = GameObject::Create("Explosion", &at);
  SystemSpec flash{.Name = "Flash",
                   .Colour = p.Core,
                   .Rate = 0.0f,
                   .Life = 0.2f,
                   .Speed = 0.0f,
                   .Size = 2.4f * w,
                   .Radius = 0.1f,
                   .Loop = false,
                   .Burst = 3};
  ParticleSystem& explosion = System(blast.Transform(), flash);
  // System names the object after the spec, Flash, and this renames it to Blast. Code that looks
  // the object up by name has to use Blast.
  explosion.GameObject().SetName("Blast");
  {
    // The blast waits for its moment, while the Gather system in MakeBurst plays from the start.
    // Shards, smoke and tongues each have the flag cleared as well; one left out would go off as
    // the effect appears.
    platform::MainModule main = explosion.Main();
    main.PlayOnAwake = false;
    explosion.SetMain(main);
  }
  // The count is cut to a whole number: 36 at weight 1, 48 at 1.35 and 61 at 1.7. Fire's negative
  // gravity makes its shards drift up, while the other elements' shards fall back at 0.6.
  SystemSpec shards{.Name = "Shards",
                    .Colour = p.Glow,
                    .Rate = 0.0f,
                    .Life = p.Life,
                    // A share of the footprint: the view turns it into a
                    // speed by the burst's reach and the shards' life.
                    .Speed = 0.9f * w,
                    .Size = 0.1f,
                    .SizeMax = 0.22f,
                    .Radius = 0.3f,
                    .World = true,
                    .Loop = false,
                    .Burst = static_cast<int>(36.0f * w),
                    .Gravity = element == Element::Fire ? -0.2f : 0.6f,
                    .Stretched = true};
  ParticleSystem& debris = System(explosion.Transform(), shards);
  SystemSpec smoke{.Name = "Smoke",
                   .Colour = p.Ember,
                   .Rate = 0.0f,
                   .Life = 1.2f,
                   .Speed = 1.2f,
                   .Size = 0.9f,
                   .SizeMax = 1.6f * w,
                   .Radius = 0.6f,
                   .World = true,
                   .Loop = false,
                   .Burst = 10,
                   .Rise = 0.6f,
                   .Soft = true};
  ParticleSystem& puff = System(explosion.Transform(), smoke);
  for (ParticleSystem* system : {&debris, &puff}) {
    platform::MainModule main = system->Main();
    main.PlayOnAwake = false;
    system->SetMain(main);
  }
  // Fire bursts lick up in standing tongues of flame, a fire wall's
  // eruption along its whole length.
  if (element == Element::Fire) {
    ParticleSystem& tongues = System(explosion.Transform(), {.Name = "Tongues",
                                                             .Colour = p.Core,
                                                             .Rate = 0.0f,
                                                             .Life = 0.5f,
                                                             .Speed = 0.5f,
                                                             .Size = 0.9f,
                                                             .SizeMax = 1.4f * w,
                                                             .Radius = 0.5f,
                                                             .World = true,
                                                             .Loop = false,
                                                             .Burst = 8});
    platform::ParticleSettings settings = tongues.Settings();
    settings.Main.PlayOnAwake = false;
    // Vertical particles stand upright, so the flames do not tip over when seen from above as
    // ordinary billboards would.
    settings.Renderer.Mode = platform::ParticleRenderMode::Vertical;
    tongues.SetSettings(settings);
    // Tongues go into Tinted before MakeBurst adds its own systems. That is why MakeBurst inserts
    // into the list instead of assigning it.
    a.Tinted.push_back(&tongues);
  }
  // The crater hangs from the blast, so it is built as part of the explosion; the falling rock is
  // added apart from it, on the root.
  if (view == ElementView::Meteor) AddMeteorCrater(explosion.Transform(), p);
  return {&explosion, &debris};
}

void MakeProjectile(const Making& m) {
  GameObject& root = m.Root;
  Transform& at = m.At;
  EffectView::Authored& a = m.A;
  const Palette& p = m.P;
  const float w = m.W;
  const Element element = m.Which;
  const ElementView view = m.View;
  ParticleSystem& core = System(at, {.Name = "Core",
                                     .Colour = p.Core,
                                     .Rate = 40.0f * w,
                                     .Life = 0.18f,
                                     .Speed = 0.1f,
                                     .Size = 0.55f * w,
                                     .Radius = 0.05f});
  ParticleSystem& glow = System(at, {.Name = "Glow",
                                     .Colour = p.Glow,
                                     .Rate = 30.0f * w,
                                     .Life = 0.25f,
                                     .Speed = 0.2f,
                                     .Size = 0.9f * w,
                                     .Radius = 0.1f});
  // Trail and embers live in world space, so they stay behind and draw the path. Locked to the
  // moving projectile they would travel along with it and leave no trail.
  ParticleSystem& trail = System(at, {.Name = "Trail",
                                      .Colour = p.Glow,
                                      .Rate = 70.0f * w,
                                      .Life = p.Life,
                                      .Speed = 0.3f * p.Speed,
                                      .Size = 0.18f,
                                      .SizeMax = 0.34f * w,
                                      .Radius = 0.15f,
                                      .World = true,
                                      .Rise = p.Rise * 0.5f});
  ParticleSystem& embers = System(at, {.Name = "Embers",
                                       .Colour = p.Ember,
                                       .Rate = 24.0f * w,
                                       .Life = p.Life * 1.4f,
                                       .Speed = p.Speed,
                                       .Size = 0.06f,
                                       .SizeMax = 0.12f,
                                       .Radius = 0.2f,
                                       .World = true,
                                       .Rise = p.Rise,
                                       .Stretched = element == Element::Storm});
  // The core is left out of the tinted parts and keeps the palette's bright centre. Core and glow
  // are resized by radius against the authored 0.3, while the trail and embers keep their own
  // sizes.
  a.Tinted = {&glow, &trail, &embers};
  a.RadiusSized = {&core, &glow};
  a.AuthoredRadius = 0.3f;
  a.Light = &AddLight(root, p.Glow, 4.5f * w, 0.0f);
  a.LightIntensity = 2.5f * w;
  a.LingerSeconds = 0.6f;
  // Only these three storm views get the lightning bolt; storm's Piercing and Heavy projectiles
  // keep the particle look alone. Both materials are set, since the bolt draws a bright core with
  // a halo.
  if (element == Element::Storm && (view == ElementView::Projectile ||
                                    view == ElementView::Focused || view == ElementView::Forked)) {
    auto& bolt = root.AddComponent<StormBolt>();
    bolt.Core = Find(LightningName);
    bolt.Halo = Find(HaloName);
  }
}

void MakeBeam(const Making& m) {
  GameObject& root = m.Root;
  Transform& at = m.At;
  EffectView::Authored& a = m.A;
  const Palette& p = m.P;
  const Element element = m.Which;
  // Storm beams are drawn as lightning in place of the plain line.
  StormBeam* storm = nullptr;
  // Exactly one of the two beam looks is made. For storm, a.Beam stays unset and StormBeam does
  // the drawing; for the other elements the local storm stays null, which the end of the function
  // tests.
  if (element == Element::Storm) {
    storm = &root.AddComponent<StormBeam>();
    storm->Core = Find(LightningName);
    storm->Halo = Find(HaloName);
  } else {
    GameObject& line = GameObject::Create("Beam", &at);
    auto& beam = line.AddComponent<platform::LineRenderer>();
    beam.SetMaterial(Find(LightningName));
    beam.SetPositionCount(2);
    beam.SetColors(p.Core, p.Glow);
    // The line has two points and narrows from 1 to 0.7 along its length, with the colour running
    // from core to glow.
    beam.SetWidth(1.0f, 0.7f);
    beam.SetCastShadows(false);
    beam.SetReceiveShadows(false);
    a.Beam = &beam;
  }
  ParticleSystem& sparks = System(at, {.Name = "Sparks",
                                       .Colour = p.Glow,
                                       .Rate = 10.0f,
                                       .Life = 0.3f,
                                       .Speed = p.Speed,
                                       .Size = 0.08f,
                                       .Radius = 0.5f,
                                       .Shape = platform::ShapeType::Box,
                                       .World = true,
                                       .Stretched = true});
  a.Tinted = {&sparks};
  // AreaRates pairs with AreaEmitters by position, here a single rate of 6 for the sparks.
  a.AreaEmitters = {&sparks};
  a.AreaRates = {6.0f};
  // A beam is given a rig for each of the four reactions, all silent until played. Steam is the
  // soft one, plasma and Velmora are stretched sparks, and blizzard sinks slightly with a rise of
  // -0.2.
  a.SteamRig = ReactionRig(at, "Steam", ElementPalette::Steam, 0.3f, 0.8f, true, false);
  a.PlasmaRig = ReactionRig(at, "Plasma", ElementPalette::Plasma, 2.2f, 0.0f, false, true);
  a.BlizzardRig = ReactionRig(at, "Blizzard", ElementPalette::Blizzard, 0.9f, -0.2f, false, false);
  a.VelmoraRig = ReactionRig(at, "Velmora", ElementPalette::Velmora, 1.4f, 0.3f, false, true);
  a.Light = &AddLight(root, p.Glow, 6.0f, 0.0f);
  // This waits until the light exists, because StormBeam shares the one the view holds. Set in the
  // first storm branch, it would copy an empty reference.
  if (storm != nullptr) {
    storm->Light = a.Light.Get();
    AddStormBeamParts(at, *storm);
  }
  a.LingerSeconds = 0.3f;
}

void MakeZone(const Making& m) {
  GameObject& root = m.Root;
  Transform& at = m.At;
  EffectView::Authored& a = m.A;
  const Palette& p = m.P;
  const float w = m.W;
  const ElementView view = m.View;
  a.Footprint = &AddFootprint(root);
  // Zones and auras are built the same way from here on; this flag is what sets an aura apart,
  // with its footprint drawn at the edge only.
  a.EdgeOnly = m.Form == Kind::Aura;
  a.FadeInSeconds = 0.15f;
  ParticleSystem& motes = System(at, {.Name = "Motes",
                                      .Colour = p.Glow,
                                      .Rate = 8.0f,
                                      .Life = p.Life * 2.2f,
                                      .Speed = 0.15f * p.Speed,
                                      .Size = 0.12f,
                                      .SizeMax = 0.3f,
                                      .Radius = 0.5f,
                                      .Shape = platform::ShapeType::Box,
                                      .World = true,
                                      .Rise = p.Rise * 0.6f + 0.2f});
  ParticleSystem& haze = System(at, {.Name = "Haze",
                                     .Colour = p.Ember,
                                     .Rate = 3.0f,
                                     .Life = 1.6f,
                                     .Speed = 0.05f,
                                     .Size = 1.1f,
                                     .SizeMax = 1.8f,
                                     .Radius = 0.5f,
                                     .Shape = platform::ShapeType::Box,
                                     .World = true,
                                     .Rise = 0.15f,
                                     .Soft = true});
  // The rim's circle has a radius of 1, the same as AuthoredRadius below, so scaling it by the
  // real radius puts it on the zone's edge. Changing one of the two alone would move the rim off
  // that edge.
  ParticleSystem& rim = System(at, {.Name = "Rim",
                                    .Colour = p.Core,
                                    .Rate = 14.0f * w,
                                    .Life = 0.5f,
                                    .Speed = 0.05f,
                                    .Size = 0.16f,
                                    .Radius = 1.0f,
                                    .Shape = platform::ShapeType::Circle,
                                    .Rise = p.Rise * 0.3f});
  a.Tinted = {&motes, &haze, &rim};
  // The two lists pair by position: motes at 2.5 * w and haze at 0.6. The rim is not an area
  // emitter, as it follows the edge and goes into RadiusRings instead.
  a.AreaEmitters = {&motes, &haze};
  a.AreaRates = {2.5f * w, 0.6f};
  a.RadiusRings = {&rim};
  a.AuthoredRadius = 1.0f;
  a.Light = &AddLight(root, p.Glow, 5.0f, 0.8f);
  a.LightIntensity = 1.6f;
  a.LingerSeconds = 1.0f;
  // Has to stay below the assignment to Tinted, because AddOrb appends the ball to that list and
  // would otherwise have its entry overwritten.
  if (view == ElementView::Orb || view == ElementView::SlowOrb || view == ElementView::UnstableOrb)
    AddOrb(m);
  if (view == ElementView::Boulder) AddBoulderRock(root, p);
}

void MakeBurst(const Making& m) {
  GameObject& root = m.Root;
  Transform& at = m.At;
  EffectView::Authored& a = m.A;
  const Palette& p = m.P;
  const float w = m.W;
  const Element element = m.Which;
  const ElementView view = m.View;
  a.Footprint = &AddFootprint(root);
  // A negative speed on a circle pulls particles toward the centre, which reads as a charge
  // building up. At most they cover 0.8 * 0.4 = 0.32 of the unit radius before they die.
  ParticleSystem& gather = System(at, {.Name = "Gather",
                                       .Colour = p.Glow,
                                       .Rate = 18.0f * w,
                                       .Life = 0.4f,
                                       .Speed = -0.8f,
                                       .Size = 0.12f,
                                       .Radius = 1.0f,
                                       .Shape = platform::ShapeType::Circle});
  const Explosion blast = AddExplosion(m);
  ParticleSystem& explosion = *blast.Blast;
  ParticleSystem& debris = *blast.Debris;
  a.Explosion = &explosion;
  // AddExplosion may already have put a fire burst's tongues into Tinted, so the two systems are
  // inserted ahead of them. An assignment here would leave the tongues untinted. The blast itself
  // is not listed and keeps the palette's core colour.
  a.Tinted.insert(a.Tinted.begin(), {&gather, &debris});
  a.RadiusRings = {&gather};
  a.RadiusSized = {&explosion};
  a.AuthoredRadius = 1.0f;
  a.Light = &AddLight(root, p.Glow, 6.0f * w, 0.6f);
  a.LightIntensity = 1.2f;
  a.LingerSeconds = 1.2f;
  if (view == ElementView::Meteor) AddMeteorRock(root, p);
  // Only a storm lance gets the charge and release parts. It receives the gather system made
  // above, so it has to come after that.
  if (element == Element::Storm && view == ElementView::Lance)
    AddStormLance(root, at, p, w, gather);
  if (element == Element::Storm && view == ElementView::Thunderclap) AddThunderStrike(at);
  // Storm bursts and Thunderclap's own view strike from the sky.
  if (element == Element::Storm &&
      (view == ElementView::Burst || view == ElementView::Thunderclap)) {
    // Thunderclap gets both this bolt and the strike parts above, while a plain storm burst gets
    // the bolt alone. Lance, Blast, Detonation and Shattering go without it.
    auto& sky = root.AddComponent<SkyBolt>();
    sky.Core = Find(LightningName);
    sky.Halo = Find(HaloName);
  }
}

}  // namespace

namespace EffectCatalogueShared {

// The parts are made first and the view last, because the view takes over the filled Authored. The
// weight comes from the view and the builder from the kind, so the same Round view can be built as
// a zone or as an aura.
void BuildEffect(GameObject& root, Element element, Kind kind, ElementView view, bool elementLook) {
  const Palette p = PaletteOf(element);
  EffectView::Authored a;
  a.ElementLook = elementLook;
  // Holds references to a, p and root, so a must not be moved from until the Make function has
  // returned.
  const Making m{root, root.Transform(), a, p, Weight(view), element, view, kind};
  switch (kind) {
    case Kind::Projectile:
      MakeProjectile(m);
      break;
    case Kind::Beam:
      MakeBeam(m);
      break;
    case Kind::Zone:
    case Kind::Aura:
      MakeZone(m);
      break;
    case Kind::Burst:
      MakeBurst(m);
      break;
  }
  // Moving a leaves it spent; nothing may be read from it or written to it below this line.
  EffectView& made = root.AddComponent<EffectView>(std::move(a));
  // A MeteorFall found here was added while the parts were made, before there was a view to point
  // at, so the link is closed now. Looks without one get null and skip this.
  if (auto* fall = root.GetComponent<MeteorFall>()) fall->View = &made;
}

}  // namespace EffectCatalogueShared

namespace {

// A mark where two or three areas overlap: a ground patch clipped to the
// areas, with a low breath of the reaction's colour rising from it.
void BuildOverlapMark(GameObject& root, Color colour, float rise) {
  EffectView::Authored a;
  Transform& at = root.Transform();
  // The mark needs just a footprint and one emitter, so it fills Authored itself instead of going
  // through BuildEffect. It therefore has no light, palette or weight.
  a.Footprint = &AddFootprint(root);
  a.FadeInSeconds = 0.2f;
  ParticleSystem& motes = System(at, {.Name = "Motes",
                                      .Colour = colour,
                                      .Rate = 10.0f,
                                      .Life = 1.1f,
                                      .Speed = 0.12f,
                                      .Size = 0.1f,
                                      .SizeMax = 0.26f,
                                      .Radius = 0.5f,
                                      .Shape = platform::ShapeType::Box,
                                      .World = true,
                                      .Rise = rise});
  a.Tinted = {&motes};
  a.AreaEmitters = {&motes};
  // Sets the single shared area rate rather than an AreaRates list, as the motes are the one
  // emitter here.
  a.AreaEmissionRate = 6.0f;
  a.LingerSeconds = 0.6f;
  root.AddComponent<EffectView>(std::move(a));
}

void RegisterView(const std::string& name, Element element, Kind kind, ElementView view,
                  bool elementLook) {
  // The values are captured by copy because the builder runs whenever the template is built, long
  // after these parameters have gone. The work is put off until then; registering creates no
  // objects.
  platform::Assets::RegisterTemplate(
      name, [=](GameObject& root) { BuildEffect(root, element, kind, view, elementLook); });
}

// The words become a folder in the template paths that ViewTemplate and ImpactTemplate put
// together. None has a name too, although the loops that build those paths run over the three real
// elements.
const char* ElementName(Element element) {
  switch (element) {
    case Element::Fire:
      return "Fire";
    case Element::Frost:
      return "Frost";
    case Element::Storm:
      return "Storm";
    case Element::None:
      break;
  }
  return "None";
}

// The enum's number is the index, so these 23 names must stand in the same order as ElementView's
// values. A value added or moved there needs the same change here, or looks would be registered
// under another's name.
const char* ViewName(ElementView view) {
  static const char* const names[] = {
      "None",        "Projectile",  "Line",    "Round",      "Burst",     "Meteor",
      "Empowered",   "Piercing",    "Heavy",   "Shattering", "Orb",       "SlowOrb",
      "UnstableOrb", "Lance",       "Focused", "Forked",     "Beam",      "Blast",
      "Combustion",  "Thunderclap", "Cinder",  "Boulder",    "Detonation"};
  return names[static_cast<int>(view)];
}

// The looks each element's abilities can show.
std::vector<ElementView> LooksOf(Element element) {
  using V = ElementView;
  // This list decides both which templates are registered and which the library offers, so a look
  // added here appears in both. It holds 13 looks for fire, 8 for frost and 17 for storm, 38
  // templates in all, and none for None.
  switch (element) {
    case Element::Fire:
      return {V::Projectile, V::Empowered,  V::Piercing,  V::Heavy, V::Cinder,
              V::Line,       V::Round,      V::Boulder,   V::Burst, V::Meteor,
              V::Blast,      V::Shattering, V::Combustion};
    case Element::Frost:
      return {V::Projectile, V::Piercing, V::Heavy, V::Line,
              V::Round,      V::Burst,    V::Blast, V::Shattering};
    case Element::Storm:
      return {V::Projectile, V::Piercing, V::Heavy,       V::Focused,    V::Forked,      V::Beam,
              V::Line,       V::Round,    V::Orb,         V::SlowOrb,    V::UnstableOrb, V::Burst,
              V::Lance,      V::Blast,    V::Thunderclap, V::Detonation, V::Shattering};
    case Element::None:
      break;
  }
  return {};
}

// Storm and Beam give "Effects/Storm/Beam". Registration and library both go through here, so the
// path format can change without the two falling apart.
std::string ViewTemplate(Element element, ElementView view) {
  return std::string("Effects/") + ElementName(element) + "/" + ViewName(view);
}

// Fire and Burst give "Effects/Impacts/Fire/Burst". The extra folder keeps impacts apart from the
// view templates, which use the same view names.
std::string ImpactTemplate(Element element, ElementView view) {
  return std::string("Effects/Impacts/") + ElementName(element) + "/" + ViewName(view);
}

void BuildReticle(GameObject& root) {
  GameObject& ring = GameObject::Create("Ring", &root.Transform());
  // At 0.03 the ring lies just above the footprints at 0.02, so the two do not share a plane where
  // they overlap.
  ring.Transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
  ring.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  // This material is made inside the builder and not registered, so Find does not know it and it
  // exists just for the ring.
  auto material = Blended("Velmora/Unlit", "Reticle", true);
  auto& renderer = ring.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Ring"), material);
  renderer.SetCastShadows(false);
}

// Crackle and sparks a storm ground throws with its floor arcs; both only
// emit when an arc asks.
void BuildStormSparks(GameObject& root) {
  // Both systems have a rate and speed of 0, so the particle count and the push have to come with
  // the emit call. After that the crackle hangs for at most 0.12 s, while the sparks are pulled
  // down by a gravity of 2.5.
  const Palette p = PaletteOf(Element::Storm);
  ParticleSystem& crackle = System(root.Transform(), {.Name = "Crackle",
                                                      .Colour = p.Core,
                                                      .Rate = 0.0f,
                                                      .Life = 0.12f,
                                                      .Speed = 0.0f,
                                                      .Size = 0.4f,
                                                      .World = true});
  ParticleSystem& sparks = System(root.Transform(), {.Name = "Sparks",
                                                     .Colour = p.Glow,
                                                     .Rate = 0.0f,
                                                     .Life = 0.35f,
                                                     .Speed = 0.0f,
                                                     .Size = 0.05f,
                                                     .World = true,
                                                     .Gravity = 2.5f,
                                                     .Stretched = true});
  auto& look = root.AddComponent<StormGroundSparks>();
  look.Crackle = &crackle;
  look.Sparks = &sparks;
  look.Core = Find(LightningName);
  look.Halo = Find(HaloName);
}

// A player's Tempest reach: a ring on the floor under the player, hidden
// until a Tempest lasts.
void BuildTempestReach(GameObject& root) {
  platform::Renderer& outline = AddFootprint(root, "Outline");
  // The outline is switched off on the template itself, so it is hidden from the start without
  // waiting for the component's first update.
  outline.SetEnabled(false);
  root.AddComponent<TempestReach>().Outline = &outline;
}

// A cinder orb: a hot core trailing flames and embers under a small light;
// its "Fizzle" waits for the orbit's end, and three rigs wait for the
// reactions it passes through.
void BuildCinderOrb(GameObject& root) {
  Transform& at = root.Transform();
  const Palette fire = PaletteOf(Element::Fire);
  auto& look = root.AddComponent<CinderOrbLook>();
  // Core and Flames go into Tinted; the embers further down are not handed to the look and keep
  // the fire colour whatever reaction the orb passes through.
  look.Tinted.push_back(&System(at, {.Name = "Core",
                                     .Colour = fire.Glow,
                                     .Rate = 30.0f,
                                     .Life = 0.3f,
                                     .Speed = 0.1f,
                                     .Size = 0.3f,
                                     .SizeMax = 0.42f,
                                     .Radius = 0.08f}));
  look.Tinted.push_back(&System(at, {.Name = "Flames",
                                     .Colour = fire.Ember,
                                     .Rate = 40.0f,
                                     .Life = 0.45f,
                                     .Speed = 0.3f,
                                     .Size = 0.3f,
                                     .SizeMax = 0.5f,
                                     .Radius = 0.18f,
                                     .World = true,
                                     .Rise = 0.9f}));
  (void)System(at, {.Name = "Embers",
                    .Colour = fire.Core,
                    .Rate = 10.0f,
                    .Life = 0.5f,
                    .Speed = 0.8f,
                    .Size = 0.04f,
                    .SizeMax = 0.08f,
                    .Radius = 0.2f,
                    .World = true,
                    .Rise = 0.6f});
  // Makes a system that stays silent until played. It returns a pointer for the rig lists, and the
  // system itself belongs to its game object, so the result can be ignored as it is for the
  // fizzle.
  const auto waiting = [&at](SystemSpec spec) {
    ParticleSystem& system = System(at, spec);
    platform::MainModule main = system.Main();
    main.PlayOnAwake = false;
    system.SetMain(main);
    return &system;
  };
  (void)waiting({.Name = OrbitView::FizzleName.data(),
                 .Colour = fire.Glow,
                 .Rate = 0.0f,
                 .Life = 0.5f,
                 .Speed = 2.0f,
                 .Size = 0.06f,
                 .SizeMax = 0.12f,
                 .Radius = 0.2f,
                 .World = true,
                 .Loop = false,
                 .Burst = 16,
                 .Gravity = 0.6f,
                 .Stretched = true});
  // The reaction rigs are kept as lists, so another system can join one by a further push_back.
  // Steam is soft and rises, plasma is short and fast at 0.2 s, and Velmora rings the orb.
  look.SteamRig.push_back(waiting({.Name = "Steam",
                                   .Colour = {0.95f, 0.95f, 0.97f, 0.5f},
                                   .Rate = 14.0f,
                                   .Life = 0.8f,
                                   .Speed = 0.2f,
                                   .Size = 0.35f,
                                   .SizeMax = 0.6f,
                                   .Radius = 0.25f,
                                   .World = true,
                                   .Rise = 1.0f,
                                   .Soft = true}));
  look.PlasmaRig.push_back(waiting({.Name = "Plasma",
                                    .Colour = ElementPalette::Plasma,
                                    .Rate = 20.0f,
                                    .Life = 0.2f,
                                    .Speed = 3.0f,
                                    .Size = 0.03f,
                                    .SizeMax = 0.06f,
                                    .Radius = 0.25f,
                                    .Stretched = true}));
  look.VelmoraRig.push_back(waiting({.Name = "Velmora",
                                     .Colour = ElementPalette::Velmora,
                                     .Rate = 16.0f,
                                     .Life = 0.6f,
                                     .Speed = 0.4f,
                                     .Size = 0.12f,
                                     .SizeMax = 0.2f,
                                     .Radius = 0.35f,
                                     .Shape = platform::ShapeType::Circle,
                                     .World = true}));
  (void)AddLight(root, fire.Glow, 3.0f, 0.0f);
}

void RegisterTemplates() {
  // The copy hooks tell the platform how to rebuild a component on a copy. WhiteoutStorm's, for
  // one, carries the authored fields and leaves the running state fresh. They are in place before
  // the templates that use them are registered.
  platform::StandInAssets::Register();
  RegisterOneShotCopyHook();
  RegisterEffectViewCopyHook();
  EmberArcView::RegisterCopyHook();
  StormBeam::RegisterCopyHook();
  MeteorFall::RegisterCopyHook();
  InfernoRing::RegisterCopyHook();
  LavaFloor::RegisterCopyHook();
  WhiteoutStorm::RegisterCopyHook();
  SkyBolt::RegisterCopyHook();
  StormBolt::RegisterCopyHook();
  StormLance::RegisterCopyHook();
  StormOrb::RegisterCopyHook();
  StrikeSplash::RegisterCopyHook();
  TempestReach::RegisterCopyHook();
  BraidRig::RegisterCopyHook();
  StormGroundSparks::RegisterCopyHook();
  UltimateStages::RegisterCopyHook();
  CinderOrbLook::RegisterCopyHook();
  RollingRock::RegisterCopyHook();
  // Particle systems copy their settings and share their materials.
  platform::CopyHooks::Register<ParticleSystem>(
      [](const ParticleSystem& from, GameObject& to, const platform::CopyMap&) -> ParticleSystem& {
        // What System and its callers tune lives in the settings, so one call carries it over.
        // Materials and the two shadow flags are held outside the settings and need their own
        // lines, or copies would lose them.
        auto& copy = to.AddComponent<ParticleSystem>();
        copy.SetSettings(from.Settings());
        copy.SetMaterials(from.Materials());
        copy.SetCastShadows(from.CastShadows());
        copy.SetReceiveShadows(from.ReceiveShadows());
        return copy;
      });
  // Registers the 38 element looks. Storm with Orb, for example, becomes "Effects/Storm/Orb" built
  // as a zone. The final true marks them as element looks, and the bodies below pass false.
  for (const Element element : {Element::Fire, Element::Frost, Element::Storm})
    for (const ElementView view : LooksOf(element))
      RegisterView(ViewTemplate(element, view), element, KindOf(view), view, true);
  // The five bodies are plain shapes in the neutral palette, one for each kind. Zone and Aura
  // share the Round view and differ by kind alone, which is what sets EdgeOnly in MakeZone.
  RegisterView("Effects/Body/Projectile", Element::None, Kind::Projectile, ElementView::Projectile,
               false);
  RegisterView("Effects/Body/Beam", Element::None, Kind::Beam, ElementView::Beam, false);
  RegisterView("Effects/Body/Zone", Element::None, Kind::Zone, ElementView::Round, false);
  RegisterView("Effects/Body/Aura", Element::None, Kind::Aura, ElementView::Round, false);
  RegisterView("Effects/Body/Burst", Element::None, Kind::Burst, ElementView::Burst, false);
  RegisterImpact("Effects/Impact", {1.0f, 1.0f, 1.0f, 1.0f}, {0.9f, 0.9f, 0.95f, 1.0f},
                 {0.5f, 0.5f, 0.55f, 0.6f}, 1.0f, 1.0f);
  // Each element has two impacts, one for projectiles and a larger one for bursts. EffectCatalogue
  // names exactly these, so a pair dropped here would leave the library pointing at a template
  // that was not registered.
  for (const Element element : {Element::Fire, Element::Frost, Element::Storm}) {
    const Palette p = PaletteOf(element);
    RegisterImpact(ImpactTemplate(element, ElementView::Projectile), p.Core, p.Glow, p.Ember, 1.0f,
                   1.0f);
    RegisterImpact(ImpactTemplate(element, ElementView::Burst), p.Core, p.Glow, p.Ember, 1.6f,
                   1.4f);
  }
  const Palette fire = PaletteOf(Element::Fire);
  // Only fire has an Empowered impact, and EffectCatalogue has the matching test for fire. The two
  // have to change together.
  RegisterImpact(ImpactTemplate(Element::Fire, ElementView::Empowered), fire.Core, fire.Glow,
                 fire.Ember, 2.0f, 1.5f);
  const std::pair<const char*, Color> reactions[] = {
      {"Effects/Reactions/Plasma", ElementPalette::Plasma},
      {"Effects/Reactions/Steam", ElementPalette::Steam},
      {"Effects/Reactions/Blizzard", ElementPalette::Blizzard},
      {"Effects/Reactions/Velmora", ElementPalette::Velmora}};
  // A reaction's impact has a white centre, its own colour around that and 0.6 times that colour
  // as the last and darkest tone.
  for (const auto& [name, colour] : reactions)
    RegisterImpact(name, {1.0f, 1.0f, 1.0f, 1.0f}, colour, colour * 0.6f, 1.8f, 1.5f);
  platform::Assets::RegisterTemplate("Effects/ExplosiveRing", BuildExplosiveRing);
  // The palette is captured by value, since the local copy is gone by the time the template is
  // built.
  platform::Assets::RegisterTemplate("Effects/FireFlare", [fire](GameObject& root) {
    BuildFireFlare(root, fire.Core, fire.Glow, fire.Ember);
  });
  platform::Assets::RegisterTemplate(EmberArcName, [fire](GameObject& root) {
    BuildEmberArc(root, fire.Core, fire.Glow, fire.Ember);
  });
  RegisterImpact("Effects/FreezeBurst", {0.9f, 0.98f, 1.0f, 1.0f}, ElementPalette::Frost,
                 {0.6f, 0.85f, 1.0f, 0.7f}, 1.4f, 1.5f);
  platform::Assets::RegisterTemplate("Effects/Reticle", BuildReticle);
  platform::Assets::RegisterTemplate(CinderOrbName, BuildCinderOrb);
  platform::Assets::RegisterTemplate(InfernoTemplate, BuildInferno);
  platform::Assets::RegisterTemplate(WhiteoutTemplate, BuildWhiteout);
  platform::Assets::RegisterTemplate(StormSparksName, BuildStormSparks);
  platform::Assets::RegisterTemplate(TempestReachName, BuildTempestReach);
  RegisterEffigyTemplates();
  const std::tuple<const char*, Color, float> overlaps[] = {
      {"Effects/Overlap/Steam", ElementPalette::Steam, 0.6f},
      {"Effects/Overlap/Plasma", ElementPalette::Plasma, 0.35f},
      {"Effects/Overlap/Blizzard", ElementPalette::Blizzard, 0.1f},
      {"Effects/Overlap/Velmora", ElementPalette::Velmora, 0.4f}};
  // The names bound in the loop refer to entries of a local array, so colour and rise are copied
  // into the lambda by name. The builder can then run after the array is gone.
  for (const auto& [name, colour, rise] : overlaps)
    platform::Assets::RegisterTemplate(name, [colour = colour, rise = rise](GameObject& root) {
      BuildOverlapMark(root, colour, rise);
    });
}

}  // namespace

void RegisterEffectAssets() {
  // Shaders go back to the built-ins on a platform reset; registering again is cheap.
  platform::EffectShaders::Register();
  // A template and a material are both checked, so if either kind has been cleared everything is
  // registered again. With both present, a repeated call costs two lookups and the shader
  // registration above.
  if (platform::Assets::Detail::HasTemplate("Effects/Reticle") &&
      platform::Assets::Has(platform::AssetKind::Material, LightningName))
    return;
  // Materials go first because the template builders find them by name as they run.
  RegisterMaterials();
  RegisterTemplates();
}

// Each call builds a new library, while the assets behind it are registered once and shared.
// Registration comes first so the names stored below stand for templates that exist.
std::shared_ptr<const EffectLibrary> EffectCatalogue() {
  RegisterEffectAssets();
  RegisterEnemyEffectTemplates();
  auto library = std::make_shared<EffectLibrary>();
  // The arguments are matched by position and nearly all are strings, so two swapped names would
  // still compile and show the wrong effect. Each must be spelled as it is in RegisterTemplates.
  library->Configure("Effects/Body/Projectile", "Effects/Body/Beam", "Effects/Body/Zone",
                     "Effects/Body/Aura", "Effects/Body/Burst", "Effects/Impact",
                     "Effects/Reactions/Plasma", "Effects/Reactions/Steam",
                     "Effects/Reactions/Blizzard", "Effects/Reticle", {}, {}, {},
                     std::string(HitSparksTemplateName), {}, {});
  library->GroundMarks = GroundMarksTemplateName;
  library->CastBursts = CastBurstsTemplateName;
  library->DeathShards = DeathShardsTemplateName;
  library->ConfigureLevelUp(std::string(LevelUpTemplateName));
  library->ConfigureReviveRise(std::string(ReviveRiseTemplateName));
  library->ConfigureVelmora("Effects/Reactions/Velmora", "Effects/Overlap/Velmora");
  library->ConfigureOverlapMarks("Effects/Overlap/Steam", "Effects/Overlap/Plasma",
                                 "Effects/Overlap/Blizzard");
  // The same lightning and halo names that the builders give to Find, so storm effects drawn
  // through the library match the template ones.
  library->ConfigureStorm(LightningName, HaloName);
  library->ConfigureUltimates(InfernoTemplate, WhiteoutTemplate, {});
  library->StormGroundSparks = StormSparksName;
  library->TempestReach = TempestReachName;
  library->ConfigureFreezeBurst("Effects/FreezeBurst");
  library->ConfigureExplosiveRing("Effects/ExplosiveRing");
  library->FireFlare = "Effects/FireFlare";
  library->EmberArc = EmberArcName;
  library->CinderOrb = CinderOrbName;
  library->CalloutRing = CalloutGroundName;
  library->Untouchable = UntouchableName;
  // These helpers fill in their own parts of the same library, which is still open to change here;
  // callers receive it as const.
  ConfigureEffigy(*library);
  ConfigureAttackTemplates(*library);
  ConfigureHazards(*library);
  // Walks the same three elements and the same LooksOf lists as the registration loop, so the
  // library offers a view only where a template was registered for it.
  for (const Element element : {Element::Fire, Element::Frost, Element::Storm}) {
    std::vector<std::pair<ElementView, std::string>> views;
    for (const ElementView view : LooksOf(element))
      views.emplace_back(view, ViewTemplate(element, view));
    std::vector<std::pair<ElementView, std::string>> impacts = {
        {ElementView::Projectile, ImpactTemplate(element, ElementView::Projectile)},
        {ElementView::Burst, ImpactTemplate(element, ElementView::Burst)}};
    // Mirrors the one Empowered impact that RegisterTemplates makes. The other elements offer just
    // their projectile and burst impacts.
    if (element == Element::Fire)
      impacts.emplace_back(ElementView::Empowered, ImpactTemplate(element, ElementView::Empowered));
    library->ConfigureElement(element, views, impacts);
  }
  return library;
}

}  // namespace presentation
