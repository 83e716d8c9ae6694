/*
 * Registers the hazard materials and effect templates under fixed names and hands those names to
 * the effect library. ConfigureHazards is the way in: it makes sure everything is registered, then
 * fills the library's fields. Materials are registered before templates, because the template
 * builders look their materials up by name. The crust, glow and frost sheet share one crack
 * texture computed in code, and the particle effects share one set-up routine.
 */
#include "presentation/enemies/hazards/HazardAssets.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/assets/StandInAssets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/shaders/EffectShaders.h"
#include "presentation/enemies/BlastDome.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/Materials.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

// Each name is both the registration key and what lookups or the library use, so the two sides
// cannot drift apart.
constexpr const char* CrustName = "Hazards/LavaCrust";
constexpr const char* GlowName = "Hazards/LavaGlow";
constexpr const char* HazeName = "Hazards/HeatHaze";
constexpr const char* StormName = "Hazards/StormGroundGlow";
constexpr const char* FrostSheetName = "Hazards/FrostSheet";
constexpr const char* FrostRimeName = "Hazards/FrostRime";
constexpr const char* FrostTemplate = "Hazards/FrostGround";
constexpr const char* RimFireTemplate = "Hazards/LavaRimFire";
constexpr const char* DomeTemplate = "Hazards/DeathBlast";
constexpr const char* DomeMaterial = "Hazards/DeathBlastShell";
constexpr const char* EmberMaterial = "Hazards/Embers";

// Mixes a cell's coordinates into repeatable bits; unsigned arithmetic lets the products wrap. The
// caller takes the lowest byte as the point's x offset and the next byte as its y offset.
std::uint32_t Hash(std::int32_t x, std::int32_t y) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  return h ^ (h >> 16);
}

// Cracks: white along the borders of a tiling cell pattern (the gap between
// the nearest and second nearest cell point), dark inside.
platform::TexturePtr CrackTexture() {
  constexpr int Size = 128;
  constexpr int Cells = 6;
  auto texture = std::make_shared<platform::Texture2D>("Hazard cracks", Size, Size);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      // Texels map to cell units, 128 texels over 6 cells: texel 64 falls at 3.0, the start of
      // cell 3.
      const float px = static_cast<float>(x) / Size * Cells;
      const float py = static_cast<float>(y) / Size * Cells;
      const int cx = static_cast<int>(std::floor(px));
      const int cy = static_cast<int>(std::floor(py));
      // Starts above any distance the search can meet: a point in the 3 by 3 block is less than 3
      // cells away.
      float best = 9.0f;
      float second = 9.0f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int gx = cx + dx;
          const int gy = cy + dy;
          // The hash takes wrapped cells while the point keeps its unwrapped place, so opposite
          // borders see the same pattern and the texture tiles. Adding Cells first keeps the
          // remainder from going negative: cell -1 becomes 5, cell 6 becomes 0.
          const std::uint32_t h = Hash((gx + Cells) % Cells, (gy + Cells) % Cells);
          const float fx = static_cast<float>(gx) + static_cast<float>(h & 0xFFu) / 255.0f;
          const float fy = static_cast<float>(gy) + static_cast<float>((h >> 8) & 0xFFu) / 255.0f;
          const float d = std::hypot(px - fx, py - fy);
          if (d < best) {
            // The old nearest must move down before it is overwritten, or the second distance
            // would be lost.
            second = best;
            best = d;
          } else if (d < second) {
            second = d;
          }
        }
      // A gap of 0 gives full white, 0.06 gives an edge of 0.5 and a value of 0.12 + 0.88 * 0.25 =
      // 0.34, and 0.12 or more leaves the dark 0.12. Squaring narrows the bright core.
      const float edge = std::clamp(1.0f - (second - best) / 0.12f, 0.0f, 1.0f);
      const float v = 0.12f + 0.88f * edge * edge;
      texture->SetPixel(x, y, platform::Color(v, v, v, 1.0f));
    }
  }
  return texture;
}

// Computed on the first call and shared from then on, so changing its pixels would change every
// material that uses it.
platform::TexturePtr Cracks() {
  static const platform::TexturePtr cracks = CrackTexture();
  return cracks;
}

platform::MaterialPtr Make(const char* shader, const char* name, platform::Color colour, int queue,
                           bool textured) {
  auto material = std::make_shared<platform::Material>(shader, name);
  material->SetColor("_Color", colour);
  if (textured) material->SetTexture("_MainTex", Cracks());
  material->SetQueue(queue);
  return material;
}

// The queues stack the ground layers: frost sheet 2983, rime 2984, storm 2985, crust 2987, glow
// 2988, haze 2989. A changed number can put a layer under the one it should cover.
void RegisterMaterials() {
  using platform::Assets::Register;
  namespace S = platform::EffectShaders;
  Register<platform::Material>(
      CrustName, [] { return Make(S::Molten, "LavaCrust", HazardLook::LavaCrust, 2987, true); });
  Register<platform::Material>(
      GlowName, [] { return Make(S::LavaGlow, "LavaGlow", HazardLook::Lava, 2988, true); });
  Register<platform::Material>(HazeName, [] {
    auto m =
        Make(S::GroundLayer, "HeatHaze", platform::Color(1.0f, 0.5f, 0.2f, 0.12f), 2989, false);
    // A destination factor of One keeps what lies beneath at full strength, so the haze adds light
    // instead of covering the floor.
    m->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::One));
    return m;
  });
  Register<platform::Material>(StormName, [] {
    auto m = Make(S::GroundLayer, "StormGroundGlow", platform::Color(0.64f, 0.45f, 1.0f, 1.0f),
                  2985, false);
    m->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::One));
    return m;
  });
  Register<platform::Material>(FrostSheetName, [] {
    return Make(S::GroundLayer, "FrostSheet", platform::Color(0.78f, 0.93f, 1.0f, 0.7f), 2983,
                true);
  });
  Register<platform::Material>(FrostRimeName, [] {
    auto m =
        Make(S::GroundLayer, "FrostRime", platform::Color(0.55f, 0.9f, 1.0f, 0.5f), 2984, false);
    m->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::One));
    return m;
  });
  Register<platform::Material>(DomeMaterial, [] {
    auto m = Materials::Additive("DeathBlastShell");
    m->SetQueue(platform::Queues::Transparent);
    return m;
  });
  Register<platform::Material>(EmberMaterial, [] {
    auto m = Materials::Additive("HazardEmbers");
    m->SetQueue(platform::Queues::Transparent);
    return m;
  });
}

platform::MaterialPtr FindMaterial(const char* name) {
  return platform::Assets::Find<platform::Material>(name);
}

// `fed`: the most particles a second the view emits itself, or below 0 for a
// system its bursts drive.
platform::ParticleSystem& Sparks(platform::GameObject& parent, const char* name, float size,
                                 float speed, float life, platform::Color colour,
                                 float fed = -1.0f) {
  auto& object = platform::GameObject::Create(name, &parent.Transform());
  auto& system = object.AddComponent<platform::ParticleSystem>();
  // The modules are edited as local copies, so each takes effect only through its Set call.
  platform::MainModule main = system.Main();
  main.Loop = false;
  main.PlayOnAwake = false;
  main.Duration = 1.0f;
  // The top value is the one passed in and the range reaches down from it: a life of 0.55 gives
  // 0.33 to 0.55 seconds. Speed goes down to half, size to 0.6.
  main.StartLifetime = platform::MinMaxCurve(life * 0.6f, life);
  main.StartSpeed = platform::MinMaxCurve(speed * 0.5f, speed);
  main.StartSize = platform::MinMaxCurve(size * 0.6f, size);
  main.StartColor = platform::MinMaxGradient(colour);
  main.Space = platform::SimulationSpace::World;
  main.MaxParticles = 400;
  system.SetMain(main);
  platform::EmissionModule emission = system.Emission();
  // The system emits nothing over time by itself; particles come from the view's feed or from
  // bursts the caller adds.
  emission.RateOverTime = platform::MinMaxCurve(0.0f);
  emission.ExplicitRate = fed;
  system.SetEmission(emission);
  system.SetMaterial(FindMaterial(EmberMaterial));
  system.SetCastShadows(false);
  return system;
}

void RegisterTemplates() {
  platform::StandInAssets::Register();
  BlastDome::RegisterCopyHook();
  // The layers get materials but no mesh here; whoever uses the template supplies it. The rime
  // lies 0.003 above the sheet, matching its later queue.
  platform::Assets::RegisterTemplate(FrostTemplate, [](platform::GameObject& root) {
    int k = 0;
    for (const char* material : {FrostSheetName, FrostRimeName}) {
      auto& layer = platform::GameObject::Create("Frost " + std::to_string(k), &root.Transform());
      layer.Transform().SetLocalPosition(
          platform::Vector3(0.0f, 0.03f + 0.003f * static_cast<float>(k), 0.0f));
      auto& renderer = layer.AddComponent<platform::MeshRenderer>();
      renderer.SetMaterial(FindMaterial(material));
      renderer.SetCastShadows(false);
      ++k;
    }
  });
  platform::Assets::RegisterTemplate(RimFireTemplate, [](platform::GameObject& root) {
    // The view feeds both along a lava grate's rim by its length and heat,
    // at most 1 (HazardView::RimFire): their room is that feed's, not 400.
    const float rim = 8.0f * sim::ToSingle(sim::Tuning::GrateHalf);
    // The 8 is the outline of a square grate: four sides, each twice GrateHalf. Rate per metre
    // times this length times the peak heat gives the most particles a second.
    const float heat = HazardView::RimFireStart + 0.9f;
    Sparks(root, "Licks", 0.35f, 0.9f, 0.55f, platform::Color(1.0f, 0.45f, 0.1f, 0.8f),
           HazardView::RimLicksPerMetre * rim * heat);
    Sparks(root, "Sparks", 0.08f, 2.4f, 0.8f, platform::Color(1.0f, 0.75f, 0.3f, 1.0f),
           HazardView::RimSparksPerMetre * rim * heat);
  });
  platform::Assets::RegisterTemplate(DomeTemplate, [](platform::GameObject& root) {
    auto& dome = root.AddComponent<BlastDome>();
    // The stand dome of the Lich takes this child's mesh by its name.
    auto& shell = platform::GameObject::Create("Dome", &root.Transform());
    auto& renderer = shell.AddComponent<platform::MeshRenderer>(
        platform::Assets::Find<platform::Mesh>("Sphere"), FindMaterial(DomeMaterial));
    renderer.SetCastShadows(false);
    dome.Dome = &renderer;
    auto& glow = platform::GameObject::Create("Light", &root.Transform());
    glow.Transform().SetLocalPosition(platform::Vector3(0.0f, 0.8f, 0.0f));
    auto& light = glow.AddComponent<platform::Light>();
    light.SetType(platform::LightType::Point);
    light.SetRange(6.0f);
    dome.Light = &light;
    platform::ParticleSystem& debris =
        Sparks(root, "Debris", 0.18f, 7.0f, 0.7f, HazardLook::EnemyBlast);
    platform::ShapeModule shape = debris.Shape();
    shape.Type = platform::ShapeType::Sphere;
    shape.Radius = 0.6f;
    debris.SetShape(shape);
    platform::EmissionModule emission = debris.Emission();
    // One burst of 36 at time zero is the whole emission, since the rate is zero and the system
    // does not loop. It stays well inside the 400 particle limit.
    emission.Bursts = {platform::Burst{0.0f, platform::MinMaxCurve(36.0f), 1, 0.01f}};
    debris.SetEmission(emission);
    dome.Spread.push_back(&debris);
    platform::ParticleSystem& smoke =
        Sparks(root, "Smoke", 1.4f, 0.8f, 0.9f, platform::Color(0.4f, 0.3f, 0.25f, 0.5f));
    // Reads back the emission Sparks has set, so adding the burst keeps the zero rate.
    platform::EmissionModule puff = smoke.Emission();
    puff.Bursts = {platform::Burst{0.0f, platform::MinMaxCurve(8.0f), 1, 0.01f}};
    smoke.SetEmission(puff);
    dome.Sized.push_back(&smoke);
  });
}

}  // namespace

// Repeated calls do nothing while both probes are found. The crust stands for all the materials
// and the dome, registered last, for all the templates; if either is gone, both sets are
// registered again.
void RegisterHazardAssets() {
  if (platform::Assets::Detail::HasTemplate(DomeTemplate) &&
      platform::Assets::Has(platform::AssetKind::Material, CrustName))
    return;
  RegisterMaterials();
  RegisterTemplates();
}

// Overwrites these seven fields and leaves the rest of the library alone. The frost, dome and
// ember materials have no field here, as the templates reach them by name.
void ConfigureHazards(EffectLibrary& library) {
  RegisterHazardAssets();
  library.LavaCrust = CrustName;
  library.LavaGlow = GlowName;
  library.HeatHaze = HazeName;
  library.StormGroundGlow = StormName;
  library.FrostGround = FrostTemplate;
  library.LavaRimFire = RimFireTemplate;
  library.DeathBlast = DomeTemplate;
}

}  // namespace presentation
