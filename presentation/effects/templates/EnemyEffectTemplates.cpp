/*
 * Builds the shared effect templates in code and registers them with the hooks that copy their
 * components. Each builder hangs particle systems, and where needed quads, lines and lights, under
 * the root, gathers them in a Parts struct and adds the owning component last with those parts.
 * Everything is built idle: systems do not emit by themselves, and the renderers and lights made
 * here start disabled. The registration function at the end installs the copy hooks before the
 * templates, and does its work once.
 */
#include "presentation/effects/templates/EnemyEffectTemplates.h"

#include <memory>
#include <string>

#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/effects/LevelUpBurst.h"
#include "presentation/enemies/DeathShards.h"
#include "presentation/enemies/HitSparks.h"
#include "presentation/kit/Materials.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/looks/mage/CastBursts.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/players/revive/ReviveRise.h"

namespace presentation {

namespace {

using platform::Color;
using platform::GameObject;

platform::MaterialPtr ParticleMaterial(const std::string& name, bool additive) {
  return additive ? Materials::Additive(name) : Materials::Blended(name);
}

// Recipe for one particle system, filled by designated initialisers, which must follow the order
// of these fields. A field left out keeps its default, so a look without Speed has particles with
// no start speed.
struct Look {
  // Scales gravity on the particles: positive values pull them down and negative ones make them
  // rise.
  float Gravity = 0.0f;
  // Upper end of a random range, as are Speed and Size; System sets the lower end.
  float Life = 0.5f;
  float Speed = 0.0f;
  float Size = 0.1f;
  int Max = 64;
  float Radius = 0.0f;
  bool Additive = true;
  bool Shrinks = true;
  // Particles lie flat on the floor.
  bool Flat = false;
  // Sparks drawn as streaks along their flight.
  bool Streaks = false;
};

// Turns a look into a child object with a silent, one-shot system: no play on awake, no loop, a
// zero rate and emission switched off. Particles therefore have to be emitted by the component
// that receives the returned system. The child belongs to the parent's hierarchy, so callers keep
// just a reference.
platform::ParticleSystem& System(const std::string& name, GameObject& parent, const Look& look) {
  GameObject& object = GameObject::Create(name, &parent.Transform());
  auto& system = object.AddComponent<platform::ParticleSystem>();
  platform::ParticleSettings s = system.Settings();
  s.Main.PlayOnAwake = false;
  s.Main.Loop = false;
  // World space leaves particles where they were emitted when the effect's object moves on.
  s.Main.Space = platform::SimulationSpace::World;
  // Lifetimes and sizes vary from 70% of the look's value up to the full value, speeds from 50%. A
  // Life of 0.85 gives 0.595 to 0.85 seconds, and a Speed of 5 gives 2.5 to 5.
  s.Main.StartLifetime = platform::MinMaxCurve(look.Life * 0.7f, look.Life);
  s.Main.StartSpeed = platform::MinMaxCurve(look.Speed * 0.5f, look.Speed);
  s.Main.StartSize = platform::MinMaxCurve(look.Size * 0.7f, look.Size);
  s.Main.MaxParticles = look.Max;
  s.Main.GravityModifier = look.Gravity;
  s.Emission.RateOverTime = platform::MinMaxCurve(0.0f);
  s.Shape.Type = platform::ShapeType::Sphere;
  // A radius of 0 makes particles start at a single point.
  s.Shape.Radius = look.Radius;
  // The size curve runs linearly from full to nothing, so halfway through its life a particle has
  // half its start size. Looks that switch this off keep their size and vanish through the fade
  // below.
  if (look.Shrinks) {
    s.SizeOverLifetime.Enabled = true;
    s.SizeOverLifetime.Size = platform::MinMaxCurve(1.0f, platform::KeyCurve::Linear(1.0f, 0.0f));
  }
  s.ColorOverLifetime.Enabled = true;
  // White leaves the start colour as it is while alpha runs from 1 to 0, so each look fades out
  // whatever its tint.
  s.ColorOverLifetime.Color = platform::MinMaxGradient(
      platform::Gradient(platform::Colors::White, Color(1.0f, 1.0f, 1.0f, 0.0f)));
  system.SetSettings(s);
  if (look.Flat || look.Streaks) {
    // Taken after SetSettings, so the changes build on the settings just applied.
    platform::ParticleRendererModule renderer = system.Settings().Renderer;
    // Flat wins the render mode if a look sets both flags.
    renderer.Mode =
        look.Flat ? platform::ParticleRenderMode::Flat : platform::ParticleRenderMode::Stretched;
    renderer.VelocityScale = look.Streaks ? 0.04f : 0.0f;
    renderer.LengthScale = look.Streaks ? 1.0f : 2.0f;
    system.SetRendererModule(renderer);
  }
  system.SetMaterial(ParticleMaterial(name, look.Additive));
  system.SetEmissionEnabled(false);
  return system;
}

// Light shards drift upwards and glow additively, while heavy ones fall and are blended. Neither
// look has a start speed, so any outward burst has to come from the velocities given when they are
// emitted.
void BuildShards(GameObject& root) {
  DeathShards::Parts parts;
  parts.Light =
      &System("Light Shards", root,
              {.Gravity = -0.2f, .Life = 0.85f, .Size = 0.3f, .Max = 240, .Additive = true});
  parts.Heavy =
      &System("Heavy Shards", root,
              {.Gravity = 1.4f, .Life = 0.85f, .Size = 0.3f, .Max = 360, .Additive = false});
  root.AddComponent<DeathShards>(parts);
}

void BuildSparks(GameObject& root) {
  HitSparks::Parts parts;
  parts.Sparks = &System("Sparks", root,
                         {.Gravity = 0.8f,
                          .Life = 0.3f,
                          .Speed = 5.0f,
                          .Size = 0.09f,
                          .Max = 200,
                          .Radius = 0.15f,
                          .Streaks = true});
  // The ring does not shrink: it lies flat at its emitted size and fades within 0.35 seconds.
  parts.Ring = &System("Reaction Ring", root,
                       {.Life = 0.35f, .Size = 1.6f, .Max = 16, .Shrinks = false, .Flat = true});
  root.AddComponent<HitSparks>(parts);
}

void BuildMarks(GameObject& root) {
  GroundMarks::Parts parts;
  // Marks last from 4.2 to 6 seconds, because System picks lifetimes from 70% upwards. They are
  // blended, not additive, so that dark tints can darken the floor.
  const Look mark{
      .Life = 6.0f, .Size = 1.0f, .Max = 16, .Additive = false, .Shrinks = false, .Flat = true};
  // System has already given each of these a material, which the tinting below relies on when it
  // takes the front one.
  parts.Scorch = &System("Scorch", root, mark);
  Look crack = mark;
  // Cracks differ from the scorch look just in this cap, 12 live particles against 16.
  crack.Max = 12;
  parts.Frost = &System("Frost Cracks", root, crack);
  parts.Char = &System("Char", root, crack);
  // Scorch is soot, frost a deep ice-blue rime (a paler one vanished on the
  // stone floors), char a violet-black burn.
  for (auto [system, tint] : {std::pair{parts.Scorch.Get(), Color(0.08f, 0.06f, 0.05f, 0.8f)},
                              std::pair{parts.Frost.Get(), Color(0.25f, 0.55f, 0.95f, 0.9f)},
                              std::pair{parts.Char.Get(), Color(0.12f, 0.06f, 0.16f, 0.8f)}})
    system->Materials().front()->SetColor("_Color", tint);
  // The rime lies as an even sheet with a short soft rim: the default sprite's
  // hot, pale middle and long fade washed it into the floor.
  parts.Frost->Materials().front()->SetFloat("_Core", 0.0f);
  parts.Frost->Materials().front()->SetFloat("_Softness", 0.3f);
  root.AddComponent<GroundMarks>(parts);
}

// Two floor rings, three spreading systems, three large short glows and a point light. The glows
// have no start speed or radius, so they stay where they are emitted, and a cap of 2 keeps them
// from piling up.
void BuildLevelUp(GameObject& root) {
  // The shaders must be registered before the ring materials below are made from them.
  platform::EffectShaders::Register();
  LevelUpBurst::Parts parts;
  auto ring = [&root](const char* name) -> platform::Renderer& {
    GameObject& quad = GameObject::Create(name, &root.Transform());
    // Raised slightly so the quad does not flicker against the floor in the same plane.
    quad.Transform().SetLocalPosition({0.0f, 0.05f, 0.0f});
    // A quarter turn about X lays the upright quad flat on the ground.
    quad.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
    // A flat quad the ground-effects shader draws its ring on, as every
    // ground outline is painted.
    auto material = std::make_shared<platform::Material>(platform::EffectShaders::GroundFx, name);
    auto& renderer =
        quad.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Quad(), material);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    // Hidden until the component shows it, so a fresh copy does not flash an unpainted quad.
    renderer.SetEnabled(false);
    return renderer;
  };
  parts.Ring = &ring("Ring");
  parts.RingCore = &ring("Ring Core");
  parts.Sparks = &System(
      "Sparks", root,
      {.Gravity = -0.3f, .Life = 0.9f, .Speed = 4.0f, .Size = 0.1f, .Max = 128, .Radius = 0.4f});
  parts.Column = &System(
      "Column", root,
      {.Gravity = -1.2f, .Life = 1.0f, .Speed = 1.0f, .Size = 0.16f, .Max = 64, .Radius = 0.3f});
  parts.Motes = &System(
      "Motes", root,
      {.Gravity = -0.2f, .Life = 1.1f, .Speed = 0.6f, .Size = 0.07f, .Max = 64, .Radius = 0.9f});
  parts.Bloom = &System("Bloom", root, {.Life = 0.4f, .Size = 2.2f, .Max = 2});
  parts.Flare = &System("Flare", root, {.Life = 0.25f, .Size = 1.2f, .Max = 2});
  parts.Pillar = &System("Pillar", root, {.Life = 0.6f, .Size = 3.0f, .Max = 2});
  GameObject& light = GameObject::Create("Light", &root.Transform());
  light.Transform().SetLocalPosition({0.0f, 1.2f, 0.0f});
  auto& point = light.AddComponent<platform::Light>();
  point.SetType(platform::LightType::Point);
  point.SetRange(6.0f);
  point.SetEnabled(false);
  parts.Light = &point;
  root.AddComponent<LevelUpBurst>(parts);
}

// Stacks the revive effect by height: the pool at the floor, wisps at 0.6, bloom and flare near 1,
// the light at 1.4 and the falling sparks from 4. These are local offsets from the root, so the
// whole stack follows wherever the root is placed.
void BuildReviveRise(GameObject& root) {
  platform::EffectShaders::Register();
  ReviveRise::Parts parts;
  GameObject& column = GameObject::Create("Shaft", &root.Transform());
  auto& shaft = column.AddComponent<platform::LineRenderer>();
  auto beam =
      std::make_shared<platform::Material>(platform::EffectShaders::BoltLine, "Revive shaft");
  shaft.SetMaterial(beam);
  // Points on this line are world positions, so moving the root does not carry the shaft along;
  // its points have to be written again.
  shaft.SetUseWorldSpace(true);
  // The count is fixed here from the component's own constant, so change it there and both stay in
  // step.
  shaft.SetPositionCount(ReviveRise::ShaftPoints);
  shaft.SetCastShadows(false);
  shaft.SetReceiveShadows(false);
  shaft.SetEnabled(false);
  parts.Shaft = &shaft;
  // Light falls from the column, blooms at the peak, then motes and wisps
  // drift up from the body.
  parts.Fall = &System("Fall", root,
                       {.Gravity = 1.6f,
                        .Life = 0.5f,
                        .Speed = 0.5f,
                        .Size = 0.12f,
                        .Max = 32,
                        .Radius = 0.5f,
                        .Streaks = true});
  parts.Fall->Transform().SetLocalPosition({0.0f, 4.0f, 0.0f});
  parts.Bloom = &System("Bloom", root, {.Life = 0.45f, .Size = 2.6f, .Max = 2});
  parts.Bloom->Transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  parts.Flare = &System("Flare", root, {.Life = 0.3f, .Size = 1.4f, .Max = 2});
  parts.Flare->Transform().SetLocalPosition({0.0f, 1.1f, 0.0f});
  parts.Motes = &System(
      "Motes", root,
      {.Gravity = -0.35f, .Life = 1.0f, .Speed = 1.4f, .Size = 0.08f, .Max = 64, .Radius = 0.6f});
  // Few, large and slow, with the strongest lift of the rising systems here, so they read as
  // vapour beside the small motes.
  parts.Wisps = &System(
      "Wisps", root,
      {.Gravity = -0.6f, .Life = 0.9f, .Speed = 0.5f, .Size = 0.3f, .Max = 16, .Radius = 0.4f});
  parts.Wisps->Transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
  GameObject& quad = GameObject::Create("Pool", &root.Transform());
  quad.Transform().SetLocalPosition({0.0f, 0.05f, 0.0f});
  quad.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  auto ground = std::make_shared<platform::Material>(platform::EffectShaders::GroundFx, "Pool");
  auto& pool = quad.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Quad(), ground);
  pool.SetCastShadows(false);
  pool.SetReceiveShadows(false);
  pool.SetEnabled(false);
  parts.Pool = &pool;
  GameObject& light = GameObject::Create("Light", &root.Transform());
  light.Transform().SetLocalPosition({0.0f, 1.4f, 0.0f});
  auto& point = light.AddComponent<platform::Light>();
  point.SetType(platform::LightType::Point);
  point.SetRange(7.0f);
  // The colour is fixed at build time here, whereas the level-up light is built without one.
  point.SetColor(ReviveLook::RiseColour);
  point.SetEnabled(false);
  parts.Light = &point;
  root.AddComponent<ReviveRise>(parts);
}

// Each hook adds the same component type to the copy and hands over the source's parts. A new
// effect component built here needs a hook of its own in this list.
void RegisterCopyHooks() {
  using platform::CopyHooks::Register;
  // The parts go across as they are; the copy points them at its own.
  Register<DeathShards>(
      [](const DeathShards& from, GameObject& to, const platform::CopyMap&) -> DeathShards& {
        auto& copy = to.AddComponent<DeathShards>();
        copy.SetParts(from.TemplateParts());
        return copy;
      });
  Register<HitSparks>(
      [](const HitSparks& from, GameObject& to, const platform::CopyMap&) -> HitSparks& {
        auto& copy = to.AddComponent<HitSparks>();
        copy.SetParts(from.TemplateParts());
        return copy;
      });
  Register<GroundMarks>(
      [](const GroundMarks& from, GameObject& to, const platform::CopyMap&) -> GroundMarks& {
        auto& copy = to.AddComponent<GroundMarks>();
        copy.SetParts(from.TemplateParts());
        return copy;
      });
  Register<CastBursts>(
      [](const CastBursts& from, GameObject& to, const platform::CopyMap&) -> CastBursts& {
        auto& copy = to.AddComponent<CastBursts>();
        // This component hands over its two systems one by one, not as a parts struct.
        copy.SetParts(from.Sparks(), from.FlashSystem());
        return copy;
      });
  Register<LevelUpBurst>(
      [](const LevelUpBurst& from, GameObject& to, const platform::CopyMap&) -> LevelUpBurst& {
        auto& copy = to.AddComponent<LevelUpBurst>();
        copy.SetParts(from.TemplateParts());
        return copy;
      });
  Register<ReviveRise>(
      [](const ReviveRise& from, GameObject& to, const platform::CopyMap&) -> ReviveRise& {
        auto& copy = to.AddComponent<ReviveRise>();
        copy.SetParts(from.TemplateParts());
        return copy;
      });
}

}  // namespace

void RegisterEnemyEffectTemplates() {
  // The death shards name stands for the whole set, so a second call returns here before any hook
  // or template is registered again.
  if (platform::Assets::Detail::HasTemplate(DeathShardsTemplateName)) return;
  // The particle system's hook comes with the mage.
  if (!platform::Assets::Detail::HasTemplate(MageTemplateName)) RegisterMageTemplate();
  RegisterCopyHooks();
  platform::Assets::RegisterTemplate(std::string(DeathShardsTemplateName), BuildShards);
  platform::Assets::RegisterTemplate(std::string(HitSparksTemplateName), BuildSparks);
  platform::Assets::RegisterTemplate(std::string(GroundMarksTemplateName), BuildMarks);
  platform::Assets::RegisterTemplate(std::string(CastBurstsTemplateName),
                                     [](GameObject& root) { CastBursts::Fill(root); });
  platform::Assets::RegisterTemplate(std::string(LevelUpTemplateName), BuildLevelUp);
  platform::Assets::RegisterTemplate(std::string(ReviveRiseTemplateName), BuildReviveRise);
}

}  // namespace presentation
