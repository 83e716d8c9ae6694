/*
 * Draws the lava resting in one grate and eases it between idle, warning and live. Show places the
 * grate, builds its parts the first time and keeps a pointer to the game loop, which must stay
 * valid until End clears it. While that pointer is set, each frame Stir reads the simulation for
 * the lava at this spot, and Draw turns the result into layer alphas and light strength. Draw
 * carries its fade from frame to frame in _shown, _lightNow and _wasLive, so Show resets them for
 * a reused grate.
 */
#include "presentation/enemies/hazards/GrateView.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

namespace {

using platform::Vector3;

Colour Between(Colour a, Colour b, float t) { return a + (b - a) * t; }

// Null for an empty or unregistered name, which makes Part leave that layer out.
platform::MaterialPtr FindMaterial(const std::string& name) {
  if (name.empty() || !platform::Assets::Has(platform::AssetKind::Material, name)) return nullptr;
  return platform::Assets::Find<platform::Material>(name);
}

// Lands exactly on the target once within a step, so callers may compare the result with 0 or 1. A
// step of zero holds the value.
float MoveToward(float value, float target, float step) {
  if (std::abs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

// Without a material, `out` stays empty and the drawing code skips the layer. The renderer starts
// off; Draw decides when it shows.
void Part(platform::Transform& parent, const char* name, platform::MeshPtr mesh,
          platform::MaterialPtr material, float height,
          platform::Ref<platform::MeshRenderer>& out) {
  if (!material) return;
  auto& object = platform::GameObject::Create(name, &parent);
  object.Transform().SetLocalPosition(Vector3(0.0f, height, 0.0f));
  auto& renderer =
      object.AddComponent<platform::MeshRenderer>(std::move(mesh), std::move(material));
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  out = &renderer;
}

}  // namespace

const Colour GrateView::IdleMolten = Between(HazardLook::LavaCrust, HazardLook::Lava, 0.18f);
const Colour GrateView::StirMolten = Between(HazardLook::LavaCrust, HazardLook::Lava, 0.45f);

// Runs once per component: a later Show with another library keeps the first materials.
void GrateView::Build(const EffectLibrary& effects) {
  if (_built) return;
  _built = true;
  const float h = sim::ToSingle(sim::Tuning::GrateHalf);
  const platform::MaterialPtr crust = FindMaterial(effects.LavaCrust);
  // The layers sit 0.004 and 0.003 apart in height, and the glow asks for the queue after the
  // crust's, so it draws over it.
  Part(Transform(), "GrateMolten", HazardView::MoltenPatch(h), HazardView::MoltenMaterial(crust),
       -0.448f, _molten);
  Part(Transform(), "GrateCrust", HazardView::CrustPatch(h), DangerLook::Queued(crust, 2987),
       -0.444f, _crust);
  Part(Transform(), "GrateGlow", HazardView::CrustPatch(h),
       DangerLook::Queued(FindMaterial(effects.LavaGlow), 2988), -0.441f, _glow);
  auto& glow = platform::GameObject::Create("GrateLight", &Transform());
  glow.Transform().SetLocalPosition(Vector3(0.0f, -HazardLook::TrayDepth + LightAboveBed, 0.0f));
  auto& light = glow.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(LightColour);
  light.SetRange(LightRange);
  light.SetIntensity(IdleLight);
  light.SetShadows(platform::LightShadows::None);
  _light = &light;
}

void GrateView::Show(const EffectLibrary& effects, const game::GameLoop& loop, sim::Vec2 at) {
  GameObject().SetActive(true);
  Build(effects);
  _loop = &loop;
  At = at;
  Transform().SetPosition(game::SimSpace::ToWorld(at, 0.0f));
  Transform().SetRotation(platform::IdentityRotation);
  const float h = sim::ToSingle(sim::Tuning::GrateHalf);
  if (!_crackMesh) _crackMesh = HazardView::CopyOf(*HazardView::CrustPatch(h), "GrateCrackPatch");
  // The crack seed comes from the world position, so the transform must be placed before this.
  const float s =
      HazardView::CrackWindow(*_crackMesh, h, HazardView::GrateCrackSeed(Transform().Position()));
  _drift = platform::Vector4(s * HazardView::CrackDriftMetres, IdleDriftSpeed, 0.0f, 0.0f);
  for (platform::MeshRenderer* part : {_crust.Get(), _glow.Get()}) {
    if (part == nullptr) continue;
    part->SetMesh(_crackMesh);
    // The first swap brings the renderer's own block into _block to be edited, the second hands it
    // back.
    part->SwapPropertyBlock(_block);
    _block.SetVector("_MainTex_ST", platform::Vector4(1.0f, 1.0f, 0.0f, 0.0f));
    part->SwapPropertyBlock(_block);
  }
  _wasLive = false;
  _shown = 1.0f;
  _lightNow = IdleLight;
  Draw(0.0f, false);
}

void GrateView::End() {
  _loop = nullptr;
  GameObject().SetActive(false);
}

void GrateView::OnAfterFrame() {
  if (_loop == nullptr) return;
  float warning = 0.0f;
  bool live = false;
  Stir(warning, live);
  Draw(warning, live);
}

// Matches lava by exact position, so At must be the simulation's own value, not one converted back
// from world space. With no match the grate idles: no warning, not live.
void GrateView::Stir(float& warning, bool& live) const {
  warning = 0.0f;
  live = false;
  const sim::SimWorld& world = _loop->World();
  const sim::HazardState* lava = nullptr;
  for (const auto& h : world.Hazards)
    if (h->Kind == sim::HazardKind::Lava && h->Position == At) {
      lava = h.get();
      break;
    }
  if (lava == nullptr) return;
  // The live tick itself counts as live: with LiveTick 300, tick 299 still warns and tick 300 is
  // live.
  if (world.Tick >= lava->LiveTick) {
    live = true;
    return;
  }
  const int tier = sim::ModifierEffects::TierOf(world.Run ? &world.Run->Current : nullptr,
                                                sim::RoomModifier::LavaFloor);
  const int warned = HazardLook::WarnedTick(sim::HazardKind::Lava, lava->LiveTick, tier, 1);
  warning = HazardLook::Warning(_loop->WarningTick(), warned, lava->LiveTick);
}

void GrateView::Draw(float warning, bool live) {
  const float dt = platform::Application::Playing() ? platform::Time::DeltaTime() : 0.0f;
  // Squaring holds the stir back until late: a warning of 0.5 gives 0.25 and a light of 0.8 + 1.7
  // * 0.25 = 1.225, a full one 2.5.
  const float w = std::min(warning * warning, 1.0f);
  if (live) {
    _wasLive = true;
    _shown = MoveToward(_shown, 0.0f, dt / HideSeconds);
    // With no time passing there is nothing to ease over, so the light jumps to its live strength.
    _lightNow = dt > 0.0f ? MoveToward(_lightNow, LiveLight, 35.0f * dt) : LiveLight;
  } else {
    const float target = IdleLight + 1.7f * w;
    // Only a grate that was live fades back in; otherwise it follows the warning directly. The
    // last stretch snaps to whole: at a dt of 0.03 that is from 0.95 up.
    if (!_wasLive || _shown >= 1.0f - dt / 0.6f) {
      _shown = 1.0f;
      _wasLive = false;
      _lightNow = target;
    } else {
      _shown = MoveToward(_shown, 1.0f, dt / HazardLook::LavaCoolSeconds);
      if (_shown >= 1.0f) _wasLive = false;
      // At 7 a second, the fall from 5.0 to the idle 0.8 takes 0.6 seconds.
      _lightNow = MoveToward(_lightNow, target, 7.0f * dt);
    }
  }
  const float age = platform::Application::Playing() ? platform::Time::ScaledTime() : 0.0f;
  if (platform::MeshRenderer* molten = _molten.Get()) {
    molten->SetEnabled(_shown > 0.001f);
    if (_shown > 0.001f) {
      molten->SwapPropertyBlock(_block);
      _block.SetColor("_Char", Between(IdleMolten, StirMolten, w));
      _block.SetColor("_Color", Colour(1.0f, 1.0f, 1.0f, _shown));
      molten->SwapPropertyBlock(_block);
    }
  }
  PaintPart(_crust.Get(), HazardView::LavaPlates, _shown * IdleCrust, age);
  PaintPart(_glow.Get(), Colour(1.0f), (IdleGlow + 0.3f * w) * _shown, age);
  if (platform::Light* light = _light.Get()) light->SetIntensity(_lightNow);
}

// Accepts a layer that was left out. A faded layer is switched off with its block untouched; the
// next visible frame writes all four values again.
void GrateView::PaintPart(platform::MeshRenderer* part, Colour colour, float alpha, float age) {
  if (part == nullptr) return;
  const bool on = alpha > 0.001f;
  part->SetEnabled(on);
  if (!on) return;
  part->SwapPropertyBlock(_block);
  _block.SetColor("_Color", Colour(colour.r, colour.g, colour.b, alpha));
  _block.SetFloat("_Age", age);
  _block.SetVector("_Drift", _drift);
  _block.SetVector("_Breath", IdleBreath);
  part->SwapPropertyBlock(_block);
}

}  // namespace presentation
