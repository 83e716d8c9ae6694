#include "presentation/effects/catalogue/EffectCatalogue.h"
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
#include "presentation/core/ElementPalette.h"
#include "presentation/core/Lightning.h"
#include "presentation/core/OneShotEffect.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/FiringLineTrail.h"
#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/MeteorFall.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/effects/WhiteoutStorm.h"
#include "presentation/enemies/hazards/HazardAssets.h"
#include "presentation/enemies/templates/AttackTemplates.h"
#include "presentation/looks/BraidRig.h"
#include "presentation/looks/CinderOrbLook.h"
#include "presentation/looks/RollingRock.h"
#include "presentation/looks/UltimateStages.h"
#include "presentation/looks/storm/SkyBolt.h"
#include "presentation/looks/storm/StormBeam.h"
#include "presentation/looks/storm/StormBolt.h"
#include "presentation/looks/storm/StormGroundSparks.h"
#include "presentation/looks/storm/StormLance.h"
#include "presentation/looks/storm/StormOrb.h"
#include "presentation/looks/storm/StrikeSplash.h"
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

namespace {

constexpr const char* AdditiveParticles = "Effects/Particles Additive";
constexpr const char* SoftParticles = "Effects/Particles Soft";
constexpr const char* GroundMaterial = "Effects/Ground";
constexpr const char* LightningName = "Effects/Lightning";
constexpr const char* UntouchableName = "Effects/Untouchable";
constexpr const char* HaloName = "Effects/Lightning Halo";
constexpr const char* StormSparksName = "Effects/StormGroundSparks";
constexpr const char* TempestReachName = "Effects/TempestReach";
constexpr const char* EmberArcName = "Effects/EmberArc";
constexpr const char* CalloutGroundName = "Effects/Callout Ground";
constexpr const char* InfernoTemplate = "Effects/Ultimates/Inferno";
constexpr const char* WhiteoutTemplate = "Effects/Ultimates/Whiteout";
constexpr const char* InfernoCurtainName = "Effects/Inferno Curtain";
constexpr const char* WhiteoutCurtainName = "Effects/Whiteout Curtain";
constexpr const char* CinderOrbName = "Effects/CinderOrb";

// The look of one element: a hot core, its glow, and a darker ember.
struct Palette {
  Color Core;
  Color Glow;
  Color Ember;
  // Sparks rise (fire), drift (frost) or dart (storm).
  float Rise;
  float Speed;
  float Life;
};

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

std::shared_ptr<platform::Material> Blended(const char* shader, const char* name, bool additive) {
  auto material = std::make_shared<platform::Material>(shader, name);
  material->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
  material->SetFloat("_DstBlend",
                     static_cast<float>(additive ? platform::BlendFactor::One
                                                 : platform::BlendFactor::OneMinusSrcAlpha));
  material->SetFloat("_ZWrite", 0.0f);
  material->SetQueue(platform::Queues::Transparent);
  return material;
}

void RegisterMaterials() {
  platform::Assets::Register<platform::Material>(
      AdditiveParticles, [] { return Blended("Velmora/Particle", "Effect Glow", true); });
  platform::Assets::Register<platform::Material>(SoftParticles, [] {
    auto material = Blended("Velmora/Particle", "Effect Smoke", false);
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
    material->SetFloat("_Core", 0.0f);
    material->SetFloat("_Intensity", 0.8f);
    return material;
  });
}

platform::MaterialPtr Find(const char* name) {
  return platform::Assets::Find<platform::Material>(name);
}

struct SystemSpec {
  const char* Name = "Glow";
  Color Colour{1.0f};
  float Rate = 10.0f;
  float Life = 0.5f;
  float Speed = 0.5f;
  float Size = 0.3f;
  float SizeMax = 0.0f;
  float Radius = 0.2f;
  platform::ShapeType Shape = platform::ShapeType::Sphere;
  bool World = false;
  bool Loop = true;
  int Burst = 0;
  float Gravity = 0.0f;
  float Rise = 0.0f;
  bool Soft = false;
  bool Stretched = false;
  bool Flat = false;
};

ParticleSystem& System(Transform& parent, const SystemSpec& spec) {
  GameObject& object = GameObject::Create(spec.Name, &parent);
  auto& system = object.AddComponent<ParticleSystem>();
  platform::ParticleSettings settings = system.Settings();
  settings.Main.Duration = spec.Loop ? 1.0f : 0.6f;
  settings.Main.Loop = spec.Loop;
  settings.Main.PlayOnAwake = true;
  settings.Main.StartLifetime = MinMaxCurve(spec.Life * 0.7f, spec.Life);
  settings.Main.StartSpeed = MinMaxCurve(spec.Speed * 0.5f, spec.Speed);
  settings.Main.StartSize =
      spec.SizeMax > 0.0f ? MinMaxCurve(spec.Size, spec.SizeMax) : MinMaxCurve(spec.Size);
  settings.Main.StartColor = MinMaxGradient(spec.Colour);
  settings.Main.GravityModifier = spec.Gravity;
  settings.Main.Space =
      spec.World ? platform::SimulationSpace::World : platform::SimulationSpace::Local;
  settings.Main.MaxParticles =
      std::max(16, static_cast<int>(spec.Rate * spec.Life * 2.0f) + spec.Burst);
  settings.Emission.RateOverTime = MinMaxCurve(spec.Rate);
  if (spec.Burst > 0)
    settings.Emission.Bursts.push_back(
        {0.0f, MinMaxCurve(static_cast<float>(spec.Burst)), 1, 0.01f});
  settings.Shape.Type = spec.Shape;
  settings.Shape.Radius = spec.Radius;
  if (spec.Shape == platform::ShapeType::Circle || spec.Flat)
    settings.Shape.Rotation = Vector3(90.0f, 0.0f, 0.0f);
  if (spec.Rise != 0.0f) {
    settings.VelocityOverLifetime.Enabled = true;
    settings.VelocityOverLifetime.Y = MinMaxCurve(spec.Rise);
  }
  settings.SizeOverLifetime.Enabled = true;
  settings.SizeOverLifetime.Size = MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 0.25f));
  settings.ColorOverLifetime.Enabled = true;
  platform::Gradient fade;
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(1.0f), 1.0f}},
               {{0.0f, 0.0f}, {1.0f, 0.12f}, {0.8f, 0.6f}, {0.0f, 1.0f}});
  settings.ColorOverLifetime.Color = MinMaxGradient(fade);
  if (spec.Stretched) {
    settings.Renderer.Mode = platform::ParticleRenderMode::Stretched;
    settings.Renderer.VelocityScale = 0.08f;
    settings.Renderer.LengthScale = 1.5f;
  } else if (spec.Flat) {
    settings.Renderer.Mode = platform::ParticleRenderMode::Flat;
  }
  system.SetSettings(settings);
  system.SetMaterial(Find(spec.Soft ? SoftParticles : AdditiveParticles));
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  return system;
}

platform::Light& AddLight(GameObject& root, Color colour, float range, float height) {
  GameObject& object = GameObject::Create("Light", &root.Transform());
  object.Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  auto& light = object.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(colour);
  light.SetRange(range);
  light.SetIntensity(1.0f);
  return light;
}

platform::Renderer& AddFootprint(GameObject& root, const char* name = "Footprint") {
  GameObject& object = GameObject::Create(name, &root.Transform());
  object.Transform().SetLocalPosition(Vector3(0.0f, 0.02f, 0.0f));
  object.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  auto& quad = object.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Quad"), Find(GroundMaterial));
  quad.SetCastShadows(false);
  quad.SetReceiveShadows(false);
  return quad;
}

// A meteor's falling rock: a dark glowing stone trailing fire and smoke,
// over a soft shadow that darkens as it comes down. The effect view is
// added after it, so the fall finds it by its object.
void AddMeteorRock(GameObject& root, const Palette& p) {
  GameObject& rock = GameObject::Create("Rock", &root.Transform());
  GameObject& stone = GameObject::Create("Stone", &rock.Transform());
  auto material = std::make_shared<platform::Material>("Velmora/Lit", "Meteor Stone");
  material->SetColor("_Color", Color(0.16f, 0.07f, 0.05f, 1.0f));
  material->SetColor("_EmissionColor", Color(p.Glow.r * 0.9f, p.Glow.g * 0.35f, 0.05f, 1.0f));
  auto& mesh = stone.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Sphere"), material);
  mesh.SetCastShadows(false);
  ParticleSystem& flames = System(rock.Transform(), {.Name = "Flames",
                                                     .Colour = p.Core,
                                                     .Rate = 70.0f,
                                                     .Life = 0.35f,
                                                     .Speed = 0.6f,
                                                     .Size = 1.1f,
                                                     .SizeMax = 1.7f,
                                                     .Radius = 0.5f,
                                                     .World = true});
  ParticleSystem& smoke = System(rock.Transform(), {.Name = "Trail",
                                                    .Colour = p.Ember,
                                                    .Rate = 30.0f,
                                                    .Life = 0.8f,
                                                    .Speed = 0.3f,
                                                    .Size = 0.9f,
                                                    .SizeMax = 1.5f,
                                                    .Radius = 0.5f,
                                                    .World = true,
                                                    .Rise = 0.4f,
                                                    .Soft = true});
  GameObject& shade = GameObject::Create("Shadow", &root.Transform());
  shade.Transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
  shade.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  // On the ground-effect shader, which reads the colour and size the fall
  // writes (the Warden's meteors reuse this rock and shadow).
  auto& shadow = shade.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Quad"), Find(GroundMaterial));
  shadow.SetCastShadows(false);
  shadow.SetReceiveShadows(false);
  auto& fall = root.AddComponent<MeteorFall>();
  fall.Rock = &rock.Transform();
  fall.Stone = &stone.Transform();
  fall.Shadow = &shadow;
  fall.Sized = {&flames, &smoke};
}

// What a meteor leaves where it strikes, under its blast so it plays with
// it: a hot ring racing out over the floor, a scorch that stays dark for the
// few seconds the blast's light takes to die, soot rolling up, and embers
// smouldering in the scorch. Each waits to be played with the blast.
void AddMeteorCrater(Transform& blast, const Palette& p) {
  auto held = [](ParticleSystem& system, float growFrom, float growTo) {
    platform::ParticleSettings settings = system.Settings();
    settings.Main.PlayOnAwake = false;
    settings.SizeOverLifetime.Size =
        MinMaxCurve(1.0f, platform::KeyCurve::Linear(growFrom, growTo));
    system.SetSettings(settings);
  };
  ParticleSystem& shockwave = System(blast, {.Name = "Shockwave",
                                             .Colour = Color(1.0f, 0.78f, 0.5f, 0.9f),
                                             .Rate = 0.0f,
                                             .Life = 0.4f,
                                             .Speed = 11.0f,
                                             .Size = 0.5f,
                                             .SizeMax = 0.9f,
                                             .Radius = 0.6f,
                                             .Shape = platform::ShapeType::Circle,
                                             .World = true,
                                             .Loop = false,
                                             .Burst = 40,
                                             .Stretched = true});
  held(shockwave, 1.0f, 0.3f);
  ParticleSystem& crater = System(blast, {.Name = "Crater",
                                          .Colour = Color(0.05f, 0.03f, 0.025f, 0.85f),
                                          .Rate = 0.0f,
                                          .Life = 5.5f,
                                          .Speed = 0.0f,
                                          .Size = 3.6f,
                                          .Radius = 0.05f,
                                          .Loop = false,
                                          .Burst = 1,
                                          .Soft = true,
                                          .Flat = true});
  held(crater, 0.8f, 1.0f);
  ParticleSystem& soot = System(blast, {.Name = "Soot",
                                        .Colour = Color(0.13f, 0.1f, 0.09f, 0.75f),
                                        .Rate = 0.0f,
                                        .Life = 2.6f,
                                        .Speed = 1.4f,
                                        .Size = 1.2f,
                                        .SizeMax = 2.0f,
                                        .Radius = 1.0f,
                                        .World = true,
                                        .Loop = false,
                                        .Burst = 16,
                                        .Rise = 0.9f,
                                        .Soft = true});
  held(soot, 0.7f, 1.6f);
  ParticleSystem& smoulder =
      System(blast, {.Name = "Smoulder",
                     .Colour = Color(p.Glow.r, p.Glow.g * 0.6f, p.Glow.b * 0.3f, 1.0f),
                     .Rate = 0.0f,
                     .Life = 3.2f,
                     .Speed = 0.25f,
                     .Size = 0.1f,
                     .SizeMax = 0.2f,
                     .Radius = 1.3f,
                     .Shape = platform::ShapeType::Circle,
                     .World = true,
                     .Loop = false,
                     .Burst = 30,
                     .Rise = 0.35f});
  held(smoulder, 1.0f, 0.2f);
}

// The kinds of template the builder makes.
enum class Kind { Projectile, Beam, Zone, Aura, Burst };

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

void AddBoulderRock(GameObject& root, const Palette& p);

// One flat quad laid on the floor, played only when a caller sizes it.
void AddLaneCrack(GameObject& root, const char* name, Color colour, float life, bool soft) {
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
  settings.Main.StartLifetime = MinMaxCurve(life);
  // Held whole, then faded: the scorch outlives the bolt.
  settings.SizeOverLifetime.Enabled = false;
  crack.SetSettings(settings);
}

void BuildEffect(GameObject& root, Element element, Kind kind, ElementView view, bool elementLook) {
  const Palette p = PaletteOf(element);
  const float w = Weight(view);
  EffectView::Authored a;
  a.ElementLook = elementLook;
  Transform& at = root.Transform();
  switch (kind) {
    case Kind::Projectile: {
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
      a.Tinted = {&glow, &trail, &embers};
      a.RadiusSized = {&core, &glow};
      a.AuthoredRadius = 0.3f;
      a.Light = &AddLight(root, p.Glow, 4.5f * w, 0.0f);
      a.LightIntensity = 2.5f * w;
      a.LingerSeconds = 0.6f;
      if (element == Element::Storm &&
          (view == ElementView::Projectile || view == ElementView::Focused ||
           view == ElementView::Forked)) {
        auto& bolt = root.AddComponent<StormBolt>();
        bolt.Core = Find(LightningName);
        bolt.Halo = Find(HaloName);
      }
      break;
    }
    case Kind::Beam: {
      // Storm beams are drawn as lightning in place of the plain line.
      StormBeam* storm = nullptr;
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
      a.AreaEmitters = {&sparks};
      a.AreaRates = {6.0f};
      // One rig per reaction, placed over the longest stretch of it.
      auto rig = [&at](const char* name, Color colour, float speed, float rise, bool soft,
                       bool stretched) {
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
        settings.Main.PlayOnAwake = false;
        settings.Shape.Scale = Vector3(0.3f, 0.3f, 2.0f);
        system.SetSettings(settings);
        return EffectView::Systems{&system};
      };
      a.SteamRig = rig("Steam", ElementPalette::Steam, 0.3f, 0.8f, true, false);
      a.PlasmaRig = rig("Plasma", ElementPalette::Plasma, 2.2f, 0.0f, false, true);
      a.BlizzardRig = rig("Blizzard", ElementPalette::Blizzard, 0.9f, -0.2f, false, false);
      a.VelmoraRig = rig("Velmora", ElementPalette::Velmora, 1.4f, 0.3f, false, true);
      a.Light = &AddLight(root, p.Glow, 6.0f, 0.0f);
      if (storm != nullptr) {
        storm->Light = a.Light.Get();
        // Hand and tip glows, and crackle thrown where the beam touches.
        auto end = [&at](const char* name, float rate, float size) -> ParticleSystem& {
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
        };
        storm->Hand = &end("Hand", 30.0f, 0.05f);
        storm->Tip = &end("Tip", 40.0f, 0.07f);
        auto contact = [&at](const char* name, float size, bool stretched) -> ParticleSystem& {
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
        };
        storm->ContactCrackle = &contact("Contact crackle", 0.09f, true);
        storm->ContactSparks = &contact("Contact sparks", 0.04f, false);
      }
      a.LingerSeconds = 0.3f;
      break;
    }
    case Kind::Zone:
    case Kind::Aura: {
      a.Footprint = &AddFootprint(root);
      a.EdgeOnly = kind == Kind::Aura;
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
      a.AreaEmitters = {&motes, &haze};
      a.AreaRates = {2.5f * w, 0.6f};
      a.RadiusRings = {&rim};
      a.AuthoredRadius = 1.0f;
      a.Light = &AddLight(root, p.Glow, 5.0f, 0.8f);
      a.LightIntensity = 1.6f;
      a.LingerSeconds = 1.0f;
      if (view == ElementView::Orb || view == ElementView::SlowOrb ||
          view == ElementView::UnstableOrb) {
        ParticleSystem& ball = System(at, {.Name = "Orb",
                                           .Colour = p.Core,
                                           .Rate = 50.0f,
                                           .Life = 0.2f,
                                           .Speed = 0.2f,
                                           .Size = 0.9f,
                                           .Radius = 0.1f});
        ball.Transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
        a.RadiusSized = {&ball};
        a.Tinted.push_back(&ball);
        if (element == Element::Storm) {
          auto& orb = root.AddComponent<StormOrb>();
          orb.Core = Find(LightningName);
          orb.Halo = Find(HaloName);
          orb.Ball = &ball.Transform();
          auto glow = [&ball](const char* name, Color colour, float size) -> Transform& {
            ParticleSystem& system = System(ball.Transform(), {.Name = name,
                                                               .Colour = colour,
                                                               .Rate = 30.0f,
                                                               .Life = 0.15f,
                                                               .Speed = 0.0f,
                                                               .Size = size,
                                                               .Radius = 0.05f});
            return system.Transform();
          };
          orb.CoreGlow = &glow("Core glow", Lightning::Core, 0.5f);
          orb.Glow = &glow("Outer glow", Lightning::Halo, 1.6f);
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
          settings.Main.MaxParticles = 64;
          settings.Main.PlayOnAwake = false;
          burst.SetSettings(settings);
          orb.Burst = {&burst};
          orb.BurstCounts = {16};
          orb.AuthoredRadius = 3.0f;
        }
      }
      if (view == ElementView::Boulder) AddBoulderRock(root, p);
      break;
    }
    case Kind::Burst: {
      a.Footprint = &AddFootprint(root);
      ParticleSystem& gather = System(at, {.Name = "Gather",
                                           .Colour = p.Glow,
                                           .Rate = 18.0f * w,
                                           .Life = 0.4f,
                                           .Speed = -0.8f,
                                           .Size = 0.12f,
                                           .Radius = 1.0f,
                                           .Shape = platform::ShapeType::Circle});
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
      explosion.GameObject().SetName("Blast");
      {
        platform::MainModule main = explosion.Main();
        main.PlayOnAwake = false;
        explosion.SetMain(main);
      }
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
        settings.Renderer.Mode = platform::ParticleRenderMode::Vertical;
        tongues.SetSettings(settings);
        a.Tinted.push_back(&tongues);
      }
      if (view == ElementView::Meteor) AddMeteorCrater(explosion.Transform(), p);
      a.Explosion = &explosion;
      a.Tinted.insert(a.Tinted.begin(), {&gather, &debris});
      a.RadiusRings = {&gather};
      a.RadiusSized = {&explosion};
      a.AuthoredRadius = 1.0f;
      a.Light = &AddLight(root, p.Glow, 6.0f * w, 0.6f);
      a.LightIntensity = 1.2f;
      a.LingerSeconds = 1.2f;
      if (view == ElementView::Meteor) AddMeteorRock(root, p);
      if (element == Element::Storm && view == ElementView::Lance) {
        auto& lance = root.AddComponent<StormLance>();
        lance.Core = Find(LightningName);
        lance.Halo = Find(HaloName);
        lance.Gather = {&gather};
        lance.GatherRates = {18.0f * w};
        lance.Hand = &GameObject::Create("Hand", &at).Transform();
        lance.Glow = &System(*lance.Hand.Get(), {.Name = "Charge glow",
                                                 .Colour = Lightning::Core,
                                                 .Rate = 24.0f,
                                                 .Life = 0.25f,
                                                 .Speed = 0.1f,
                                                 .Size = 0.6f,
                                                 .SizeMax = 0.9f,
                                                 .Radius = 0.1f});
        ParticleSystem& crack = System(at, {.Name = "Crack",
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
        main.PlayOnAwake = false;
        crack.SetMain(main);
        lance.Crack = {&crack};
        // The floor crack a boss's lance lane leaves: a dark scorch under a
        // thin glowing seam, one flat quad each that the caller sizes to the
        // lane's width and stretches along its length before playing it.
        AddLaneCrack(root, "CrackScorch", {0.05f, 0.045f, 0.08f, 0.85f}, 1.6f, true);
        AddLaneCrack(root, "CrackGlow", Lightning::Glow, 1.1f, false);
      }
      // The strike a boss's distant thunder lands with: sparks thrown up and
      // out from a ring the size of the thunder's reach.
      if (element == Element::Storm && view == ElementView::Thunderclap) {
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
        for (ParticleSystem* system : {&discharge, &strikeFlash}) {
          platform::MainModule main = system->Main();
          main.PlayOnAwake = false;
          system->SetMain(main);
        }
      }
      // Storm bursts and Thunderclap's own view strike from the sky.
      if (element == Element::Storm &&
          (view == ElementView::Burst || view == ElementView::Thunderclap)) {
        auto& sky = root.AddComponent<SkyBolt>();
        sky.Core = Find(LightningName);
        sky.Halo = Find(HaloName);
      }
      break;
    }
  }
  EffectView& made = root.AddComponent<EffectView>(std::move(a));
  if (auto* fall = root.GetComponent<MeteorFall>()) fall->View = &made;
}

// A round feathered disc of unit diameter in its own xy plane, laid flat
// like the footprint quad.
platform::MeshPtr FeatheredDisc(const char* name) {
  constexpr int Around = 48;
  std::vector<Vector3> positions;
  std::vector<Color> colours;
  std::vector<platform::Vector2> uv;
  for (int ring = 0; ring < 2; ++ring)
    for (int j = 0; j < Around; ++j) {
      const float angle = static_cast<float>(j) * 6.28318531f / Around;
      const float r = ring == 0 ? 0.5f : 0.44f;
      positions.emplace_back(std::cos(angle) * r, std::sin(angle) * r, 0.0f);
      colours.emplace_back(1.0f, 1.0f, 1.0f, ring == 0 ? 0.0f : 1.0f);
    }
  positions.emplace_back(0.0f);
  colours.emplace_back(1.0f);
  for (const Vector3& q : positions) uv.emplace_back(q.x + 0.5f, q.y + 0.5f);
  std::vector<std::uint32_t> indices;
  for (std::uint32_t j = 0; j < Around; ++j) {
    const std::uint32_t k = (j + 1) % Around;
    indices.insert(indices.end(), {j, k, Around + j, k, Around + k, Around + j});
    indices.insert(indices.end(), {Around + j, Around + k, 2 * Around});
  }
  auto mesh = std::make_shared<platform::Mesh>(name);
  mesh->SetPositions(std::move(positions));
  mesh->SetColors(std::move(colours));
  mesh->SetUv0(std::move(uv));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateBounds();
  return mesh;
}

// The boulder's stone: a lumpy ball of the rock's authored 1.8 m whose
// glowing cracks, three seams round it, are its second submesh, so its
// shards carry them.
platform::MeshPtr BoulderMesh() {
  std::vector<Vector3> points;
  std::vector<std::uint32_t> faces;
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  for (const Vector3& v :
       {Vector3(-1, t, 0), Vector3(1, t, 0), Vector3(-1, -t, 0), Vector3(1, -t, 0),
        Vector3(0, -1, t), Vector3(0, 1, t), Vector3(0, -1, -t), Vector3(0, 1, -t),
        Vector3(t, 0, -1), Vector3(t, 0, 1), Vector3(-t, 0, -1), Vector3(-t, 0, 1)})
    points.push_back(glm::normalize(v));
  faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
           4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
           6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (int level = 0; level < 3; ++level) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
    const auto middle = [&](std::uint32_t a, std::uint32_t b) {
      const auto key = std::minmax(a, b);
      auto [it, made] = middles.try_emplace({key.first, key.second}, 0u);
      if (made) {
        it->second = static_cast<std::uint32_t>(points.size());
        points.push_back(glm::normalize(points[a] + points[b]));
      }
      return it->second;
    };
    std::vector<std::uint32_t> finer;
    for (std::size_t f = 0; f < faces.size(); f += 3) {
      const std::uint32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
      const std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    faces = std::move(finer);
  }
  // Lumps from a few fixed waves over the sphere, a little squat.
  for (Vector3& v : points) {
    const float lump = 0.07f * std::sin(3.1f * v.x + 1.3f) * std::cos(2.7f * v.z - 0.4f) +
                       0.05f * std::sin(4.3f * v.y + 2.1f * v.x) +
                       0.04f * std::cos(5.9f * v.z + 3.7f * v.y + 0.8f);
    v = v * (0.9f * (1.0f + lump));
    v.y *= 0.92f;
  }
  const Vector3 seams[] = {glm::normalize(Vector3(0.3f, 1.0f, 0.2f)),
                           glm::normalize(Vector3(1.0f, -0.2f, 0.5f)),
                           glm::normalize(Vector3(-0.4f, 0.3f, 1.0f))};
  std::vector<std::uint32_t> surface, cracks;
  for (std::size_t f = 0; f < faces.size(); f += 3) {
    const Vector3 centre =
        glm::normalize(points[faces[f]] + points[faces[f + 1]] + points[faces[f + 2]]);
    bool crack = false;
    for (const Vector3& seam : seams) crack = crack || std::abs(glm::dot(centre, seam)) < 0.05f;
    auto& to = crack ? cracks : surface;
    to.insert(to.end(), {faces[f], faces[f + 1], faces[f + 2]});
  }
  auto mesh = std::make_shared<platform::Mesh>("BoulderRock");
  mesh->SetPositions(std::move(points));
  mesh->SetIndices(0, std::move(surface));
  mesh->SetIndices(1, std::move(cracks));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// The rolling boulder: the stone with its cracks, a soft shadow, and the
// dust and embers its break throws out.
void AddBoulderRock(GameObject& root, const Palette& p) {
  static const platform::MeshPtr mesh = BoulderMesh();
  GameObject& rock = GameObject::Create("Rock", &root.Transform());
  auto stone = std::make_shared<platform::Material>("Velmora/Lit", "Boulder Stone");
  stone->SetColor("_Color", Color(0.11f, 0.085f, 0.075f, 1.0f));
  stone->SetColor("_EmissionColor", Color(0.05f, 0.015f, 0.005f, 1.0f));
  auto seam = std::make_shared<platform::Material>("Velmora/Lit", "Boulder Cracks");
  seam->SetColor("_Color", Color(0.5f, 0.16f, 0.04f, 1.0f));
  seam->SetColor("_EmissionColor", Color(p.Glow.r * 2.2f, p.Glow.g * 1.1f, 0.12f, 1.0f));
  auto& renderer = rock.AddComponent<platform::MeshRenderer>(mesh, stone);
  renderer.SetMaterials({stone, seam});
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  GameObject& shade = GameObject::Create("Shadow", &root.Transform());
  shade.Transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
  shade.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  static const platform::MeshPtr disc = FeatheredDisc("BoulderShadowDisc");
  auto shadowMaterial = Blended("Velmora/Unlit", "Boulder Shadow", false);
  shadowMaterial->SetColor("_Color", Color(0.03f, 0.02f, 0.02f, 0.55f));
  auto& shadow = shade.AddComponent<platform::MeshRenderer>(disc, shadowMaterial);
  shadow.SetCastShadows(false);
  shadow.SetReceiveShadows(false);
  ParticleSystem& dust = System(root.Transform(), {.Name = "Dust",
                                                   .Colour = RollingRock::BreakDust,
                                                   .Rate = 0.0f,
                                                   .Life = 0.9f,
                                                   .Speed = 1.6f,
                                                   .Size = 1.0f,
                                                   .Radius = 0.6f,
                                                   .World = true,
                                                   .Loop = false,
                                                   .Rise = 0.35f,
                                                   .Soft = true});
  ParticleSystem& embers = System(root.Transform(), {.Name = "Embers",
                                                     .Colour = p.Core,
                                                     .Rate = 0.0f,
                                                     .Life = 0.5f,
                                                     .Speed = 4.5f,
                                                     .Size = 0.07f,
                                                     .SizeMax = 0.15f,
                                                     .Radius = 0.5f,
                                                     .World = true,
                                                     .Loop = false,
                                                     .Gravity = 0.8f,
                                                     .Stretched = true});
  for (ParticleSystem* puff : {&dust, &embers}) {
    platform::MainModule main = puff->Main();
    main.PlayOnAwake = false;
    main.MaxParticles = 48;
    puff->SetMain(main);
  }
  root.AddComponent<RollingRock>().Rock = &rock.Transform();
}

// The renderer a ring curtain is built on when the ultimate opens.
platform::MeshRenderer& CurtainRenderer(GameObject& root, const char* material) {
  GameObject& object = GameObject::Create("Curtain", &root.Transform());
  auto& curtain = object.AddComponent<platform::MeshRenderer>(nullptr, Find(material));
  curtain.SetCastShadows(false);
  curtain.SetReceiveShadows(false);
  return curtain;
}

platform::MeshRenderer* LavaLayer(GameObject& root, const char* name, const char* material,
                                  float height) {
  const platform::MaterialPtr found =
      platform::Assets::Has(platform::AssetKind::Material, material) ? Find(material) : nullptr;
  if (found == nullptr) return nullptr;
  GameObject& object = GameObject::Create(name, &root.Transform());
  object.Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  auto& layer = object.AddComponent<platform::MeshRenderer>(LavaFloor::Quad(), found);
  layer.SetCastShadows(false);
  layer.SetReceiveShadows(false);
  return &layer;
}

// The Inferno: a fire area whose ring of flame sectors turns round a molten
// floor, throwing embers and a heat pulse on every damage tick.
void BuildInferno(GameObject& root) {
  RegisterHazardAssets();
  BuildEffect(root, Element::Fire, Kind::Zone, ElementView::Round, true);
  EffectView* view = root.GetComponent<EffectView>();
  const Palette p = PaletteOf(Element::Fire);
  auto& ring = root.AddComponent<InfernoRing>();
  ring.View = view;
  ring.Curtain = &CurtainRenderer(root, InfernoCurtainName);
  GameObject& sectors = GameObject::Create("Sectors", &root.Transform());
  for (int i = 0; i < 10; ++i) {
    ParticleSystem& flame = System(sectors.Transform(), {.Name = "Sector",
                                                         .Colour = i % 2 == 0 ? p.Core : p.Glow,
                                                         .Rate = ring.SectorRate,
                                                         .Life = 0.7f,
                                                         .Speed = 1.6f,
                                                         .Size = 0.7f,
                                                         .SizeMax = 1.2f,
                                                         .Radius = 0.5f,
                                                         .Shape = platform::ShapeType::Edge,
                                                         .World = true,
                                                         .Rise = 1.2f});
    platform::ParticleSettings settings = flame.Settings();
    settings.Renderer.Mode = platform::ParticleRenderMode::Vertical;
    flame.SetSettings(settings);
    ring.Sectors.push_back(&flame);
  }
  ParticleSystem& embers = System(root.Transform(), {.Name = "Embers",
                                                     .Colour = p.Ember,
                                                     .Rate = 26.0f,
                                                     .Life = 1.4f,
                                                     .Speed = 0.4f,
                                                     .Size = 0.05f,
                                                     .SizeMax = 0.12f,
                                                     .Radius = 1.0f,
                                                     .Shape = platform::ShapeType::Circle,
                                                     .World = true,
                                                     .Rise = 1.4f});
  ring.Embers = &embers;
  ParticleSystem& pulse = System(root.Transform(), {.Name = "Pulse",
                                                    .Colour = p.Glow,
                                                    .Rate = 0.0f,
                                                    .Life = 0.3f,
                                                    .Speed = 0.0f,
                                                    .Size = 1.0f,
                                                    .Radius = 0.01f,
                                                    .Loop = false,
                                                    .Flat = true});
  ring.Pulse = &pulse;
  auto& floor = root.AddComponent<LavaFloor>();
  floor.View = view;
  floor.Crust = LavaLayer(root, "LavaCrust", "Hazards/LavaCrust", 0.025f);
  floor.Glow = LavaLayer(root, "LavaGlow", "Hazards/LavaGlow", 0.03f);
  ring.Floor = &floor;
}

// The Whiteout: waves of snow bursting out to the area's edge with a ring on
// the ground, over a snow floor that settles a layer a wave.
void BuildWhiteout(GameObject& root) {
  RegisterHazardAssets();
  BuildEffect(root, Element::Frost, Kind::Zone, ElementView::Round, true);
  EffectView* view = root.GetComponent<EffectView>();
  const Palette p = PaletteOf(Element::Frost);
  auto& storm = root.AddComponent<WhiteoutStorm>();
  storm.View = view;
  storm.Curtain = &CurtainRenderer(root, WhiteoutCurtainName);
  if (platform::Assets::Has(platform::AssetKind::Material, "Hazards/FrostSheet")) {
    GameObject& object = GameObject::Create("SnowFloor", &root.Transform());
    object.Transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
    object.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
    static const platform::MeshPtr disc = FeatheredDisc("WhiteoutSnowDisc");
    auto& snow = object.AddComponent<platform::MeshRenderer>(disc, Find("Hazards/FrostSheet"));
    snow.SetCastShadows(false);
    snow.SetReceiveShadows(false);
    storm.FloorRenderer = &snow;
  }
  ParticleSystem& ring = System(root.Transform(), {.Name = "WaveRing",
                                                   .Colour = p.Glow,
                                                   .Rate = 0.0f,
                                                   .Life = 1.0f,
                                                   .Speed = 0.0f,
                                                   .Size = 1.0f,
                                                   .Radius = 0.01f,
                                                   .Loop = false,
                                                   .Flat = true});
  storm.WaveRing = &ring;
  ParticleSystem& gust = System(root.Transform(), {.Name = "WaveGust",
                                                   .Colour = p.Core,
                                                   .Rate = 0.0f,
                                                   .Life = 0.6f,
                                                   .Speed = 6.0f,
                                                   .Size = 0.12f,
                                                   .SizeMax = 0.3f,
                                                   .Radius = 0.3f,
                                                   .Shape = platform::ShapeType::Circle,
                                                   .World = true,
                                                   .Loop = false,
                                                   .Stretched = true});
  ParticleSystem& flurry = System(root.Transform(), {.Name = "WaveFlurry",
                                                     .Colour = Color(0.95f, 0.98f, 1.0f, 0.8f),
                                                     .Rate = 0.0f,
                                                     .Life = 0.6f,
                                                     .Speed = 5.0f,
                                                     .Size = 0.5f,
                                                     .SizeMax = 1.1f,
                                                     .Radius = 0.4f,
                                                     .Shape = platform::ShapeType::Circle,
                                                     .World = true,
                                                     .Loop = false,
                                                     .Rise = 0.3f,
                                                     .Soft = true});
  for (ParticleSystem* burst : {&gust, &flurry}) {
    platform::MainModule main = burst->Main();
    main.MaxParticles = 240;
    burst->SetMain(main);
  }
  storm.WaveBursts = {&gust, &flurry};
  storm.WaveBurstCounts = {40, 14};
}

// A mark where two or three areas overlap: a ground patch clipped to the
// areas, with a low breath of the reaction's colour rising from it.
void BuildOverlapMark(GameObject& root, Color colour, float rise) {
  EffectView::Authored a;
  Transform& at = root.Transform();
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
  a.AreaEmissionRate = 6.0f;
  a.LingerSeconds = 0.6f;
  root.AddComponent<EffectView>(std::move(a));
}

void RegisterView(const std::string& name, Element element, Kind kind, ElementView view,
                  bool elementLook) {
  platform::Assets::RegisterTemplate(
      name, [=](GameObject& root) { BuildEffect(root, element, kind, view, elementLook); });
}

// A one-shot flash of sparks, a puff and a light, sized to a splash of 1 m.
void BuildImpact(GameObject& root, Color core, Color glow, Color ember, float scale, float life) {
  OneShotEffect::Authored a;
  a.Lifetime = life;
  a.AuthoredSplash = 1.0f;
  Transform& at = root.Transform();
  ParticleSystem& flash = System(at, {.Name = "Flash",
                                      .Colour = core,
                                      .Rate = 0.0f,
                                      .Life = 0.16f,
                                      .Speed = 0.0f,
                                      .Size = 1.6f * scale,
                                      .Radius = 0.05f,
                                      .Loop = false,
                                      .Burst = 2});
  ParticleSystem& sparks = System(at, {.Name = "Sparks",
                                       .Colour = glow,
                                       .Rate = 0.0f,
                                       .Life = 0.45f,
                                       .Speed = 6.0f * scale,
                                       .Size = 0.07f,
                                       .SizeMax = 0.14f,
                                       .Radius = 0.1f,
                                       .World = true,
                                       .Loop = false,
                                       .Burst = 18,
                                       .Gravity = 0.5f,
                                       .Stretched = true});
  ParticleSystem& ring = System(at, {.Name = "Ring",
                                     .Colour = glow,
                                     .Rate = 0.0f,
                                     .Life = 0.3f,
                                     .Speed = 3.0f * scale,
                                     .Size = 0.2f,
                                     .Radius = 0.2f,
                                     .Shape = platform::ShapeType::Circle,
                                     .Loop = false,
                                     .Burst = 16});
  ParticleSystem& puff = System(at, {.Name = "Puff",
                                     .Colour = ember,
                                     .Rate = 0.0f,
                                     .Life = 0.8f,
                                     .Speed = 0.8f,
                                     .Size = 0.6f * scale,
                                     .SizeMax = 1.0f * scale,
                                     .Radius = 0.3f,
                                     .World = true,
                                     .Loop = false,
                                     .Burst = 5,
                                     .Rise = 0.4f,
                                     .Soft = true});
  a.SplashSized = {platform::Ref<ParticleSystem>(&flash), platform::Ref<ParticleSystem>(&puff)};
  a.SplashRings = {platform::Ref<ParticleSystem>(&ring)};
  a.SplashSpeeds = {platform::Ref<ParticleSystem>(&sparks), platform::Ref<ParticleSystem>(&ring)};
  a.SplashCounts = {platform::Ref<ParticleSystem>(&sparks)};
  platform::Light& light = AddLight(root, glow, 5.0f * scale, 0.0f);
  light.SetIntensity(3.0f * scale);
  a.Light = &light;
  root.AddComponent<OneShotEffect>(std::move(a));
}

// The fire flare: an impact with rising flames over a floor disc and falling
// embers, which a Heat Shock eruption spreads over its radius.
void BuildFireFlare(GameObject& root, Color core, Color glow, Color ember) {
  BuildImpact(root, core, glow, ember, 1.2f, 0.7f);
  Transform& at = root.Transform();
  (void)System(at, {.Name = "Flames",
                    .Colour = glow,
                    .Rate = 0.0f,
                    .Life = 0.55f,
                    .Speed = 0.6f,
                    .Size = 1.0f,
                    .SizeMax = 1.6f,
                    .Radius = 0.6f,
                    .Shape = platform::ShapeType::Circle,
                    .World = true,
                    .Loop = false,
                    .Burst = 8,
                    .Rise = 2.2f,
                    .Soft = true});
  (void)System(at, {.Name = "Embers",
                    .Colour = ember,
                    .Rate = 0.0f,
                    .Life = 0.6f,
                    .Speed = 4.0f,
                    .Size = 0.05f,
                    .SizeMax = 0.11f,
                    .Radius = 0.5f,
                    .World = true,
                    .Loop = false,
                    .Burst = 14,
                    .Gravity = 1.2f,
                    .Stretched = true});
}

// The ember arc of a firing-line bolt: embers shed into the world that arc
// down behind it around a hot core; the trail plays every system but
// "Catch", so none plays on its own.
void BuildEmberArc(GameObject& root, Color core, Color glow, Color ember) {
  Transform& at = root.Transform();
  ParticleSystem& heat = System(at, {.Name = "Core",
                                     .Colour = core,
                                     .Rate = 30.0f,
                                     .Life = 0.2f,
                                     .Speed = 0.1f,
                                     .Size = 0.3f,
                                     .SizeMax = 0.45f,
                                     .Radius = 0.05f,
                                     .Soft = true});
  ParticleSystem& embers = System(at, {.Name = "Embers",
                                       .Colour = ember,
                                       .Rate = 45.0f,
                                       .Life = 0.55f,
                                       .Speed = 1.2f,
                                       .Size = 0.04f,
                                       .SizeMax = 0.09f,
                                       .Radius = 0.12f,
                                       .World = true,
                                       .Gravity = 0.6f,
                                       .Rise = 0.8f,
                                       .Stretched = true});
  ParticleSystem& smoke = System(at, {.Name = "Glow",
                                      .Colour = glow,
                                      .Rate = 24.0f,
                                      .Life = 0.35f,
                                      .Speed = 0.2f,
                                      .Size = 0.2f,
                                      .SizeMax = 0.35f,
                                      .Radius = 0.08f,
                                      .World = true,
                                      .Soft = true});
  ParticleSystem& flash = System(at, {.Name = "Catch",
                                      .Colour = core,
                                      .Rate = 0.0f,
                                      .Life = 0.25f,
                                      .Speed = 0.0f,
                                      .Size = 0.9f,
                                      .Radius = 0.05f,
                                      .Loop = false,
                                      .Burst = 1,
                                      .Soft = true});
  for (ParticleSystem* system : {&heat, &embers, &smoke, &flash}) {
    platform::MainModule main = system->Main();
    main.PlayOnAwake = false;
    system->SetMain(main);
  }
  root.AddComponent<EmberArcView>();
}

// The ring an Explosive bolt's blast throws across the floor, tinted by its
// element when played: a flat flash under a ring of embers rushing outwards.
void BuildExplosiveRing(GameObject& root) {
  OneShotEffect::Authored a;
  a.Lifetime = 0.6f;
  a.AuthoredSplash = 1.0f;
  Transform& at = root.Transform();
  ParticleSystem& flash = System(at, {.Name = "Flash",
                                      .Colour = {1.0f, 0.9f, 0.7f, 0.8f},
                                      .Rate = 0.0f,
                                      .Life = 0.22f,
                                      .Speed = 0.0f,
                                      .Size = 2.0f,
                                      .Radius = 0.05f,
                                      .Loop = false,
                                      .Burst = 1,
                                      .Soft = true,
                                      .Flat = true});
  ParticleSystem& ring = System(at, {.Name = "Ring",
                                     .Colour = {1.0f, 0.85f, 0.6f, 1.0f},
                                     .Rate = 0.0f,
                                     .Life = 0.4f,
                                     .Speed = 4.5f,
                                     .Size = 0.16f,
                                     .SizeMax = 0.3f,
                                     .Radius = 0.25f,
                                     .Shape = platform::ShapeType::Circle,
                                     .World = true,
                                     .Loop = false,
                                     .Burst = 36,
                                     .Stretched = true});
  a.SplashSized = {platform::Ref<ParticleSystem>(&flash)};
  a.SplashRings = {platform::Ref<ParticleSystem>(&ring)};
  a.SplashSpeeds = {platform::Ref<ParticleSystem>(&ring)};
  root.AddComponent<OneShotEffect>(std::move(a));
}

void RegisterImpact(const std::string& name, Color core, Color glow, Color ember, float scale,
                    float life) {
  platform::Assets::RegisterTemplate(
      name, [=](GameObject& root) { BuildImpact(root, core, glow, ember, scale, life); });
}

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

std::string ViewTemplate(Element element, ElementView view) {
  return std::string("Effects/") + ElementName(element) + "/" + ViewName(view);
}

std::string ImpactTemplate(Element element, ElementView view) {
  return std::string("Effects/Impacts/") + ElementName(element) + "/" + ViewName(view);
}

void BuildReticle(GameObject& root) {
  GameObject& ring = GameObject::Create("Ring", &root.Transform());
  ring.Transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
  ring.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  auto material = Blended("Velmora/Unlit", "Reticle", true);
  auto& renderer = ring.AddComponent<platform::MeshRenderer>(
      platform::Assets::Find<platform::Mesh>("Ring"), material);
  renderer.SetCastShadows(false);
}

// Crackle and sparks a storm ground throws with its floor arcs; both only
// emit when an arc asks.
void BuildStormSparks(GameObject& root) {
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
        auto& copy = to.AddComponent<ParticleSystem>();
        copy.SetSettings(from.Settings());
        copy.SetMaterials(from.Materials());
        copy.SetCastShadows(from.CastShadows());
        copy.SetReceiveShadows(from.ReceiveShadows());
        return copy;
      });
  for (const Element element : {Element::Fire, Element::Frost, Element::Storm})
    for (const ElementView view : LooksOf(element))
      RegisterView(ViewTemplate(element, view), element, KindOf(view), view, true);
  RegisterView("Effects/Body/Projectile", Element::None, Kind::Projectile, ElementView::Projectile,
               false);
  RegisterView("Effects/Body/Beam", Element::None, Kind::Beam, ElementView::Beam, false);
  RegisterView("Effects/Body/Zone", Element::None, Kind::Zone, ElementView::Round, false);
  RegisterView("Effects/Body/Aura", Element::None, Kind::Aura, ElementView::Round, false);
  RegisterView("Effects/Body/Burst", Element::None, Kind::Burst, ElementView::Burst, false);
  RegisterImpact("Effects/Impact", {1.0f, 1.0f, 1.0f, 1.0f}, {0.9f, 0.9f, 0.95f, 1.0f},
                 {0.5f, 0.5f, 0.55f, 0.6f}, 1.0f, 1.0f);
  for (const Element element : {Element::Fire, Element::Frost, Element::Storm}) {
    const Palette p = PaletteOf(element);
    RegisterImpact(ImpactTemplate(element, ElementView::Projectile), p.Core, p.Glow, p.Ember, 1.0f,
                   1.0f);
    RegisterImpact(ImpactTemplate(element, ElementView::Burst), p.Core, p.Glow, p.Ember, 1.6f,
                   1.4f);
  }
  const Palette fire = PaletteOf(Element::Fire);
  RegisterImpact(ImpactTemplate(Element::Fire, ElementView::Empowered), fire.Core, fire.Glow,
                 fire.Ember, 2.0f, 1.5f);
  const std::pair<const char*, Color> reactions[] = {
      {"Effects/Reactions/Plasma", ElementPalette::Plasma},
      {"Effects/Reactions/Steam", ElementPalette::Steam},
      {"Effects/Reactions/Blizzard", ElementPalette::Blizzard},
      {"Effects/Reactions/Velmora", ElementPalette::Velmora}};
  for (const auto& [name, colour] : reactions)
    RegisterImpact(name, {1.0f, 1.0f, 1.0f, 1.0f}, colour, colour * 0.6f, 1.8f, 1.5f);
  platform::Assets::RegisterTemplate("Effects/ExplosiveRing", BuildExplosiveRing);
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
  for (const auto& [name, colour, rise] : overlaps)
    platform::Assets::RegisterTemplate(name, [colour = colour, rise = rise](GameObject& root) {
      BuildOverlapMark(root, colour, rise);
    });
}

}  // namespace

void RegisterEffectAssets() {
  // Shaders go back to the built-ins on a platform reset; registering again is cheap.
  platform::EffectShaders::Register();
  if (platform::Assets::Detail::HasTemplate("Effects/Reticle") &&
      platform::Assets::Has(platform::AssetKind::Material, LightningName))
    return;
  RegisterMaterials();
  RegisterTemplates();
}

std::shared_ptr<const EffectLibrary> EffectCatalogue() {
  RegisterEffectAssets();
  RegisterEnemyEffectTemplates();
  auto library = std::make_shared<EffectLibrary>();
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
  ConfigureEffigy(*library);
  ConfigureAttackTemplates(*library);
  ConfigureHazards(*library);
  for (const Element element : {Element::Fire, Element::Frost, Element::Storm}) {
    std::vector<std::pair<ElementView, std::string>> views;
    for (const ElementView view : LooksOf(element))
      views.emplace_back(view, ViewTemplate(element, view));
    std::vector<std::pair<ElementView, std::string>> impacts = {
        {ElementView::Projectile, ImpactTemplate(element, ElementView::Projectile)},
        {ElementView::Burst, ImpactTemplate(element, ElementView::Burst)}};
    if (element == Element::Fire)
      impacts.emplace_back(ElementView::Empowered, ImpactTemplate(element, ElementView::Empowered));
    library->ConfigureElement(element, views, impacts);
  }
  return library;
}

}  // namespace presentation
