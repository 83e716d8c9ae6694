/*
 * Builds the particle effects of enemy attacks in code and registers each under its template name.
 * A Spec describes one emitter; System turns it into a child object with a particle system, and
 * the builders combine such children under a template's root. Short effects go through OneShot,
 * which adds the timed component and an optional light, while the shot and the rush trail loop and
 * carry view components of their own. All emitters made here draw with one of two shared
 * materials. ConfigureAttackTemplates registers first and writes the names into the catalogue
 * afterwards.
 */
#include "presentation/enemies/templates/AttackTemplates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/enemies/RushTrail.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"

namespace presentation {

namespace {

using platform::Color;
using platform::GameObject;
using platform::MinMaxCurve;
using platform::ParticleSystem;
using platform::Vector3;

// Each of the two materials is made on first use and kept until the program ends. Emitters with
// the same flag are handed the same instance, so whatever differs between effects belongs in their
// Spec and not here.
platform::MaterialPtr Material(bool additive) {
  static platform::MaterialPtr glow, dust;
  platform::MaterialPtr& slot = additive ? glow : dust;
  if (!slot) {
    slot = std::make_shared<platform::Material>("Velmora/Particle",
                                                additive ? "Attack Glow" : "Attack Dust");
    slot->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    // One as the target factor adds the particle to what lies behind it, so it can only brighten.
    // OneMinusSrcAlpha covers the background by the particle's alpha instead, which lets dust
    // darken a pale floor.
    slot->SetFloat("_DstBlend",
                   static_cast<float>(additive ? platform::BlendFactor::One
                                               : platform::BlendFactor::OneMinusSrcAlpha));
    // Without this a near particle would fill the depth buffer and cut its square out of whatever
    // transparent thing is drawn behind it later.
    slot->SetFloat("_ZWrite", 0.0f);
    if (!additive) slot->SetFloat("_Softness", 1.6f);
    slot->SetQueue(platform::Queues::Transparent);
  }
  return slot;
}

// The defaults give an emitter with neither a rate nor a burst, so an entry has to set one of them
// to show anything. The designated initialisers below must name the fields in this declaration
// order, so moving a field here stops them from compiling.
struct Spec {
  const char* Name = "Glow";
  Color Colour{1.0f};
  float Rate = 0.0f;
  int Burst = 0;
  float Life = 0.4f;
  float Speed = 0.0f;
  float Size = 0.2f;
  // Zero gives all particles the start size Size; above zero the start size ranges from Size to
  // SizeMax.
  float SizeMax = 0.0f;
  platform::ShapeType Shape = platform::ShapeType::Sphere;
  float Radius = 0.1f;
  Vector3 ShapeScale{1.0f};
  Vector3 ShapeAt{0.0f};
  Vector3 ShapeTurn{0.0f};
  float Gravity = 0.0f;
  // A steady speed along y on top of Speed; zero leaves the velocity module alone.
  float Rise = 0.0f;
  // True leaves particles behind where they were born as the parent moves on, which is what draws
  // a trail; false carries them along.
  bool World = false;
  bool Loop = false;
  bool Additive = true;
  bool Stretched = false;
  // Has no effect together with Stretched, which System tests first.
  bool Flat = false;
  bool Grows = false;
};

// Edits a copy of the new system's settings, so nothing written to s counts until SetSettings near
// the end. The returned reference is to the component on the child made under parent;
// BuildRushTrail keeps its address.
ParticleSystem& System(platform::Transform& parent, const Spec& spec) {
  GameObject& object = GameObject::Create(spec.Name, &parent);
  auto& system = object.AddComponent<ParticleSystem>();
  platform::ParticleSettings s = system.Settings();
  s.Main.Duration = spec.Loop ? 1.0f : 0.5f;
  s.Main.Loop = spec.Loop;
  s.Main.PlayOnAwake = true;
  // Lifetimes spread from 70 to 100 percent of Life and speeds from 60 to 100 percent of Speed, so
  // the particles of one burst do not move and die in step. A Life of 0.4 gives 0.28 to 0.4 s.
  s.Main.StartLifetime = MinMaxCurve(spec.Life * 0.7f, spec.Life);
  s.Main.StartSpeed = MinMaxCurve(spec.Speed * 0.6f, spec.Speed);
  s.Main.StartSize =
      spec.SizeMax > 0.0f ? MinMaxCurve(spec.Size, spec.SizeMax) : MinMaxCurve(spec.Size);
  s.Main.StartColor = platform::MinMaxGradient(spec.Colour);
  s.Main.GravityModifier = spec.Gravity;
  s.Main.Space = spec.World ? platform::SimulationSpace::World : platform::SimulationSpace::Local;
  // Room for twice what a steady rate keeps alive, plus the burst, and never under 16. The shot's
  // trail comes to 70 * 0.32 * 2 = 44.8, cut to 44; its core comes to 7 and is raised to 16; the
  // ring, with no rate, gets just its burst of 40.
  s.Main.MaxParticles = std::max(16, static_cast<int>(spec.Rate * spec.Life * 2.0f) + spec.Burst);
  s.Emission.RateOverTime = MinMaxCurve(spec.Rate);
  if (spec.Burst > 0)
    s.Emission.Bursts.push_back({0.0f, MinMaxCurve(static_cast<float>(spec.Burst)), 1, 0.01f});
  s.Shape.Type = spec.Shape;
  s.Shape.Radius = spec.Radius;
  s.Shape.Scale = spec.ShapeScale;
  s.Shape.Position = spec.ShapeAt;
  s.Shape.Rotation = spec.ShapeTurn;
  if (spec.Rise != 0.0f) {
    s.VelocityOverLifetime.Enabled = true;
    s.VelocityOverLifetime.Y = MinMaxCurve(spec.Rise);
  }
  s.SizeOverLifetime.Enabled = true;
  // Growing dust swells from 0.5 to 1.4 times its start size; the rest shrink to a fifth of it, as
  // if burning out.
  s.SizeOverLifetime.Size = MinMaxCurve(1.0f, spec.Grows ? platform::KeyCurve::Linear(0.5f, 1.4f)
                                                         : platform::KeyCurve::Linear(1.0f, 0.2f));
  s.ColorOverLifetime.Enabled = true;
  platform::Gradient fade;
  // Both colour keys are white, so only alpha changes: up from zero in the first tenth, 0.7 at 60
  // percent, back to zero at the end. A particle living 0.4 s is fully visible at 0.04 s. Starting
  // and ending at zero keeps particles from popping in and out.
  fade.SetKeys({{Vector3(1.0f), 0.0f}, {Vector3(1.0f), 1.0f}},
               {{0.0f, 0.0f}, {1.0f, 0.1f}, {0.7f, 0.6f}, {0.0f, 1.0f}});
  s.ColorOverLifetime.Color = platform::MinMaxGradient(fade);
  if (spec.Stretched) {
    s.Renderer.Mode = platform::ParticleRenderMode::Stretched;
    s.Renderer.VelocityScale = 0.06f;
    s.Renderer.LengthScale = 2.0f;
  } else if (spec.Flat) {
    s.Renderer.Mode = platform::ParticleRenderMode::Flat;
  }
  system.SetSettings(s);
  system.SetMaterial(Material(spec.Additive));
  system.SetCastShadows(false);
  system.SetReceiveShadows(false);
  return system;
}

// Makes one child emitter for each spec. A light is added only when range is above zero, so
// leaving out the last two arguments means no light. The callers here keep life above the longest
// Life in their specs; the streak, for one, gives 0.6 s for a wake of at most 0.5 s.
void OneShot(GameObject& root, float life, const std::vector<Spec>& specs, Color light = {},
             float range = 0.0f) {
  OneShotEffect::Authored a;
  a.Lifetime = life;
  for (const Spec& spec : specs) System(root.Transform(), spec);
  if (range > 0.0f) {
    GameObject& object = GameObject::Create("Light", &root.Transform());
    object.Transform().SetLocalPosition(Vector3(0.0f, 0.6f, 0.0f));
    auto& l = object.AddComponent<platform::Light>(platform::LightType::Point);
    l.SetColor(light);
    l.SetRange(range);
    l.SetIntensity(2.0f);
    a.Light = &l;
  }
  // Comes last because a must already hold the light's address; a is moved from here and not used
  // again.
  root.AddComponent<OneShotEffect>(std::move(a));
}

const Color Hostile = EnemyLook::TelegraphColour;
const Color Hot{1.0f, 0.55f, 0.35f, 1.0f};
const Color Dust{0.55f, 0.47f, 0.4f, 0.55f};

// The core is simulated in local space and travels with the shot as its head, while the trail and
// the embers stay in the world and fall behind. All three loop, because the template sets no
// flight time.
void BuildShot(GameObject& root) {
  System(root.Transform(), {.Name = "Core",
                            .Colour = Hostile,
                            .Rate = 30.0f,
                            .Life = 0.12f,
                            .Size = 0.55f,
                            .Radius = 0.02f,
                            .Loop = true});
  System(root.Transform(), {.Name = "Trail",
                            .Colour = Hostile,
                            .Rate = 70.0f,
                            .Life = 0.32f,
                            .Size = 0.2f,
                            .SizeMax = 0.3f,
                            .Radius = 0.08f,
                            .World = true,
                            .Loop = true});
  System(root.Transform(), {.Name = "Embers",
                            .Colour = Hot,
                            .Rate = 18.0f,
                            .Life = 0.4f,
                            .Speed = 0.6f,
                            .Size = 0.06f,
                            .Radius = 0.12f,
                            .World = true,
                            .Loop = true});
  GameObject& object = GameObject::Create("Light", &root.Transform());
  auto& light = object.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(Hostile);
  light.SetRange(3.0f);
  light.SetIntensity(1.6f);
  root.AddComponent<HostileView>();
}

// Both emitters are parented to the root and also recorded in the trail's list, dust first and
// streaks second. World space leaves them along the path already run.
void BuildRushTrail(GameObject& root) {
  auto& trail = root.AddComponent<RushTrail>();
  trail.systems.emplace_back(&System(root.Transform(), {.Name = "Dust",
                                                        .Colour = Dust,
                                                        .Rate = 45.0f,
                                                        .Life = 0.9f,
                                                        .Speed = 0.5f,
                                                        .Size = 0.5f,
                                                        .SizeMax = 0.8f,
                                                        .Radius = 0.45f,
                                                        .Rise = 0.3f,
                                                        .World = true,
                                                        .Loop = true,
                                                        .Additive = false,
                                                        .Grows = true}));
  trail.systems.emplace_back(&System(root.Transform(), {.Name = "Streaks",
                                                        .Colour = Hot,
                                                        .Rate = 30.0f,
                                                        .Life = 0.35f,
                                                        .Speed = 2.0f,
                                                        .Size = 0.05f,
                                                        .Radius = 0.4f,
                                                        .World = true,
                                                        .Loop = true,
                                                        .Stretched = true}));
}

}  // namespace

// The telegraph and the copy hooks are registered on every call, ahead of the check below, which
// guards only the templates made in this function.
void RegisterAttackTemplates() {
  RegisterTelegraphTemplate();
  RegisterHostileViewCopyHook();
  RegisterRushTrailCopyHook();
  RegisterOneShotCopyHook();
  // One name stands for the whole set: once the rush trail is registered, the others are taken to
  // be registered too. A template added below is covered by the same check.
  if (platform::Assets::Detail::HasTemplate(AttackRushTrailTemplateName)) return;
  platform::Assets::RegisterTemplate(ShotTemplateName, BuildShot);
  platform::Assets::RegisterTemplate(AttackRushTrailTemplateName, BuildRushTrail);
  // A streak along +z, authored for a 2.5 m lunge.
  platform::Assets::RegisterTemplate(AttackStreakTemplateName, [](GameObject& root) {
    // The box is 2.5 m long and centred 1.25 m ahead, so it fills z from 0 to 2.5 and begins at
    // the root. Length and centre have to change together, or the streak no longer starts there.
    OneShot(root, 0.6f,
            {{.Name = "Streak",
              .Colour = Hot,
              .Burst = 26,
              .Life = 0.28f,
              .Speed = 0.4f,
              .Size = 0.16f,
              .Shape = platform::ShapeType::Box,
              .ShapeScale = Vector3(0.18f, 0.05f, 2.5f),
              .ShapeAt = Vector3(0.0f, 0.5f, 1.25f)},
             {.Name = "Wake",
              .Colour = Dust,
              .Burst = 8,
              .Life = 0.5f,
              .Speed = 0.3f,
              .Size = 0.4f,
              .Shape = platform::ShapeType::Box,
              .ShapeScale = Vector3(0.3f, 0.05f, 2.5f),
              .ShapeAt = Vector3(0.0f, 0.1f, 1.25f),
              .Additive = false}});
  });
  // A ground ring authored for a 3 m slam.
  platform::Assets::RegisterTemplate(AttackRingTemplateName, [](GameObject& root) {
    // The quarter turn about x lays the circle on the floor, so particles run outwards along it.
    // The fastest cover 6 * 0.35 = 2.1 m beyond the start radius.
    OneShot(root, 0.8f,
            {{.Name = "Ring",
              .Colour = Hot,
              .Burst = 40,
              .Life = 0.35f,
              .Speed = 6.0f,
              .Size = 0.25f,
              .Shape = platform::ShapeType::Circle,
              .Radius = 0.5f,
              .ShapeTurn = Vector3(90.0f, 0.0f, 0.0f),
              .Flat = true}},
            Hot, 4.0f);
  });
  platform::Assets::RegisterTemplate(AttackKickUpTemplateName, [](GameObject& root) {
    OneShot(root, 1.2f,
            {{.Name = "KickUp",
              .Colour = Dust,
              .Burst = 24,
              .Life = 0.9f,
              .Speed = 3.0f,
              .Size = 0.5f,
              .SizeMax = 0.9f,
              .Shape = platform::ShapeType::Circle,
              .Radius = 1.0f,
              .ShapeTurn = Vector3(90.0f, 0.0f, 0.0f),
              .Gravity = 0.2f,
              .Rise = 0.6f,
              .Additive = false,
              .Grows = true}});
  });
  platform::Assets::RegisterTemplate(SlamDustTemplateName, [](GameObject& root) {
    OneShot(root, 1.0f,
            {{.Name = "Dust",
              .Colour = Dust,
              .Burst = 14,
              .Life = 0.8f,
              .Speed = 1.5f,
              .Size = 0.5f,
              .Radius = 0.6f,
              .Rise = 0.5f,
              .Additive = false,
              .Grows = true}});
  });
  // Returns a builder for one slash. It holds copies of scale and colour, since the parameters are
  // gone when the builder runs. Scale changes the number and size of the particles but not the
  // radius: 1.5 gives 45 particles of 0.27 m on the same 2.5 m circle.
  const auto slash = [](float scale, Color colour) {
    return [scale, colour](GameObject& root) {
      OneShot(root, 0.5f,
              {{.Name = "Arc",
                .Colour = colour,
                .Burst = static_cast<int>(30 * scale),
                .Life = 0.22f,
                .Speed = 1.0f,
                .Size = 0.18f * scale,
                .Shape = platform::ShapeType::Circle,
                .Radius = 2.5f,
                .ShapeTurn = Vector3(90.0f, -60.0f, 0.0f),
                .Flat = true}});
    };
  };
  platform::Assets::RegisterTemplate(AttackSlashTemplateName, slash(1.0f, Hot));
  platform::Assets::RegisterTemplate(AttackSlashHeavyTemplateName,
                                     slash(1.5f, Color(1.0f, 0.8f, 0.6f, 1.0f)));
  platform::Assets::RegisterTemplate(AttackShieldSparkTemplateName, [](GameObject& root) {
    OneShot(root, 0.5f,
            {{.Name = "Sparks",
              .Colour = Color(1.0f, 0.9f, 0.6f, 1.0f),
              .Burst = 18,
              .Life = 0.3f,
              .Speed = 5.0f,
              .Size = 0.06f,
              .Shape = platform::ShapeType::Cone,
              .Radius = 0.2f,
              .Gravity = 0.6f,
              .World = true,
              .Stretched = true}});
  });
  platform::Assets::RegisterTemplate(AttackMuzzlePuffTemplateName, [](GameObject& root) {
    OneShot(
        root, 0.5f,
        {{.Name = "Puff",
          .Colour = Hostile,
          .Burst = 10,
          .Life = 0.3f,
          .Speed = 1.6f,
          .Size = 0.25f,
          .Shape = platform::ShapeType::Cone,
          .Radius = 0.05f,
          .Grows = true},
         {.Name = "Flash", .Colour = Hot, .Burst = 1, .Life = 0.1f, .Size = 0.6f, .Radius = 0.01f}},
        Hostile, 2.5f);
  });
  platform::Assets::RegisterTemplate(AttackSkidTemplateName, [](GameObject& root) {
    // The half turn about y points the cone the opposite way along z from the unturned cones of
    // the spark and the puff.
    OneShot(root, 1.2f,
            {{.Name = "Skid",
              .Colour = Dust,
              .Burst = 20,
              .Life = 0.8f,
              .Speed = 2.5f,
              .Size = 0.4f,
              .SizeMax = 0.7f,
              .Shape = platform::ShapeType::Cone,
              .Radius = 0.4f,
              .ShapeTurn = Vector3(0.0f, 180.0f, 0.0f),
              .Rise = 0.4f,
              .World = true,
              .Additive = false,
              .Grows = true}});
  });
  // A red swirl rising from the ground for the second before the enemy
  // appears, blended over the floor rather than added to it: added red on
  // the pale stone of a lit room reads as a faint pink, too little to see at
  // the game's camera.
  platform::Assets::RegisterTemplate(SpawnWarningTemplateName, [](GameObject& root) {
    // Rise lifts the longest-lived particles by about 1.2 * 0.9 = 1.08 m before they fade.
    OneShot(root, 1.2f,
            {{.Name = "Swirl",
              .Colour = Hostile,
              .Rate = 0.0f,
              .Burst = 30,
              .Life = 0.9f,
              .Speed = 0.4f,
              .Size = 0.25f,
              .Shape = platform::ShapeType::Circle,
              .Radius = 0.7f,
              .ShapeTurn = Vector3(90.0f, 0.0f, 0.0f),
              .Rise = 1.2f,
              .Additive = false}});
  });
}

// A new template needs its name written here as well as its registration above, or the catalogue
// does not point to it.
void ConfigureAttackTemplates(EffectLibrary& library) {
  RegisterAttackTemplates();
  library.Telegraph = TelegraphTemplateName;
  library.Shot = ShotTemplateName;
  library.SpawnWarning = SpawnWarningTemplateName;
  library.SlamDust = SlamDustTemplateName;
  library.AttackStreak = AttackStreakTemplateName;
  library.AttackRing = AttackRingTemplateName;
  library.AttackKickUp = AttackKickUpTemplateName;
  library.AttackSlash = AttackSlashTemplateName;
  library.AttackSlashHeavy = AttackSlashHeavyTemplateName;
  library.AttackShieldSpark = AttackShieldSparkTemplateName;
  library.AttackRushTrail = AttackRushTrailTemplateName;
  library.AttackSkid = AttackSkidTemplateName;
  library.AttackMuzzlePuff = AttackMuzzlePuffTemplateName;
}

}  // namespace presentation
