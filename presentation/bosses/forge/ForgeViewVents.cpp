// The Forge view's furnace effects each frame: the vent's suction, the back
// vents' jets, the overheat's leaks and the exhaust pulse's front.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

// Runs the steps in a fixed order each frame: the plate heat eases first, then Vent returns the
// level that BackPlates draws, then the leaks and the pulse. PlateHeat, BackPlates and PulseHaze
// are called even when nothing vents or pulses, because they cool or hide themselves from those
// calls.
void ForgeView::VentEffects(const sim::BossState& boss, sim::Vec2 centre, bool winding, float wind,
                            float M, float L, float J, bool tell, bool pulsing, bool staggered,
                            float fine, float dt) {
  using sim::AiAttack;
  using sim::AiStage;
  const ForgeVents::Systems fx{_parts.Inhale.Get(), _parts.CrackSmoke.Get(), _parts.CrackFire.Get(),
                               _parts.RimSparks.Get(), _parts.ExhaustFlame.Get()};
  const sim::StateId state = boss.Ai.State;
  const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  const platform::Vector3 at = Transform().Position();
  const platform::Vector3 f = Transform().Rotation() * platform::Axes::Forward;
  // Keeps only the heading, so a tilted body does not tip the suction. The factor turns radians
  // into degrees: a forward of (1, 0, 0) gives atan2(1, 0), a turn of 90 about the up axis.
  const platform::Quaternion yaw =
      platform::AngleAxis(std::atan2(f.x, f.z) * 57.29578f, platform::Axes::Up);
  if (winding && state.Attack == AiAttack::FurnaceVent) {
    const int tier = sim::WardenRules::BossTier(boss.Encounter);
    const auto& pulls = sim::Tuning::VentPullRangeTier;
    // The tier is held between 1 and the table's size, so a tier beyond the table uses its last
    // entry.
    const float pull = sim::ToSingle(
        sim::Tuning::Tier(pulls, std::clamp(tier, 1, static_cast<int>(pulls.size()))));
    _vents.Inhale(fx, at, yaw, wind, pull, dt);
  }
  const bool venting = M > 0.0f || state == sim::StateId(AiAttack::Overheat, AiStage::Stand);
  const platform::Transform* chest =
      _rig != nullptr && _rig->Alive() ? &_rig->Bone("Chest") : nullptr;
  PlateHeat(venting, dt);
  const float shown =
      _vents.Vent(fx, venting, L, fine, tickSeconds, chest, ColossusRig::RestPosition("Chest"), dt);
  const float twice = 2.0f * fine * tickSeconds;
  // The flare is a sawtooth with a sharp start: it jumps to 1 each time `twice` passes a whole
  // number, then decays. At twice = 3.25 the fraction is 0.25 and the flare exp(-1), about 0.37;
  // just before 4 it is about 0.02.
  BackPlates(shown, std::exp(-4.0f * std::clamp(twice - std::floor(twice), 0.0f, 1.0f)));
  if (tell && !staggered) _vents.ShudderLeaks(fx, at, M, J, dt);
  if (pulsing) {
    // Sampled at fine - 1, as in PulseHaze, so the particles and the haze follow the same radius.
    const float front = ForgeLook::PulseRadius(boss, fine - 1.0f);
    if (PulseFade(boss, centre, front) > 0.0f)
      _vents.PulseFront(fx, centre, boss.Seat, front, sim::ToSingle(sim::Tuning::ExhaustPulseBand),
                        sim::ToSingle(sim::Tuning::BossArenaRadius),
                        sim::ToSingle(sim::ForgeAttacks::ExhaustPulseSpeed(boss)), dt);
  }
  // In the rift the haze stays off, though the particle front above still runs.
  PulseHaze(boss, centre, pulsing && !boss.InRift(), fine);
}

namespace {

// Slope is zero at both ends, so a linear ramp starts and stops softly: 0.25 gives 0.0625 * 2.5,
// about 0.16.
float Smooth01(float x) noexcept {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

// Only what the renderer's shader declares is written.
bool Declares(const platform::Renderer& r, const char* name) {
  const platform::MaterialPtr m = r.SharedMaterial();
  return m != nullptr && m->HasProperty(name);
}

void Off(platform::Renderer* r) {
  if (r != nullptr && r->Enabled()) r->SetEnabled(false);
}

}  // namespace

// Moves _plateHeat toward 1 or 0 at a constant rate, with separate times for heating and cooling.
// The step is clamped to the distance left, so it cannot overshoot: at 0.95 with a limit of 0.1 it
// moves 0.05 and rests at 1. A negative dt moves nothing.
void ForgeView::PlateHeat(bool venting, float dt) {
  const float rate = venting ? 1.0f / PlateHeatInSeconds : 1.0f / PlateHeatOutSeconds;
  const float most = rate * std::max(0.0f, dt);
  _plateHeat += std::clamp((venting ? 1.0f : 0.0f) - _plateHeat, -most, most);
  // Smoothing is applied to the output alone. Stored back, it would be smoothed again each frame
  // and the heat times would no longer hold.
  const float h = Smooth01(_plateHeat);
  for (const auto& ref : _parts.Furnace) {
    platform::Renderer* r = ref.Get();
    if (r == nullptr || !Declares(*r, "_BackHeat")) continue;
    // The two swaps bracket the writes: the first brings the renderer's own block into _block, the
    // second hands it back changed. Leaving the loop body between them would strand one renderer's
    // values in the shared _block.
    r->SwapPropertyBlock(_block);
    _block.SetFloat("_BackHeat", h);
    if (Declares(*r, "_BackHotColor")) _block.SetColor("_BackHotColor", PlateHot);
    if (Declares(*r, "_BackEdgeColor")) _block.SetColor("_BackEdgeColor", PlateEdge);
    r->SwapPropertyBlock(_block);
  }
}

void ForgeView::BackPlates(float level, float flare) {
  platform::Transform* chest = _rig != nullptr && _rig->Alive() ? &_rig->Bone("Chest") : nullptr;
  // Checked before the copies are made, so they are first built on a frame that has something to
  // show.
  if (level <= 0.0f || chest == nullptr) {
    for (const auto& l : _louvres) Off(l.Get());
    Off(_core.Get());
    return;
  }
  platform::Transform* shapes = Shapes();
  if (_louvres.empty()) {
    const platform::Renderer* card = nullptr;
    // A card named GlowVent is preferred; failing that, the first live card serves. With no card
    // or no parent, _louvres stays empty and the next lit frame tries again.
    for (const auto& c : _parts.GlowCards)
      if (c.Get() != nullptr && c->GameObject().Name() == "GlowVent") card = c.Get();
    for (const auto& c : _parts.GlowCards)
      if (card == nullptr && c.Get() != nullptr) card = c.Get();
    if (card == nullptr || shapes == nullptr) return;
    const auto copy = [&](const std::string& name) -> platform::MeshRenderer* {
      platform::GameObject& made = platform::Assets::Instantiate(card->GameObject(), shapes);
      made.SetName(name);
      auto* r = made.GetComponent<platform::MeshRenderer>();
      // Copies start disabled and are enabled below once they have been placed.
      if (r != nullptr) r->SetEnabled(false);
      return r;
    };
    for (int i = 0; i < 6; ++i) _louvres.emplace_back(copy("VentLouvre" + std::to_string(i)));
    _core = copy("VentCore");
  }
  const platform::Vector3 rest = ColossusRig::RestPosition("Chest");
  const float s = chest->LossyScale().x;
  const platform::Matrix4 toWorld = chest->LocalToWorld();
  const platform::Quaternion turn = chest->Rotation();
  for (std::size_t i = 0; i < _louvres.size(); ++i) {
    platform::MeshRenderer* r = _louvres[i].Get();
    if (r == nullptr) continue;
    // Six louvres form three rows of two: i / 2 picks the row, and the odd one of each pair is the
    // thin bright strip over a wider, dimmer glow. So i = 3 is the thin strip of the middle row.
    const bool thin = i % 2 == 1;
    const float depth = thin ? -0.975f : LouvreDepth;
    // Heights and depths are given in the rig's rest space. Subtracting the chest's rest position
    // makes them local to the chest, so the matrix below carries them along with its animation.
    const platform::Vector3 local{-rest.x, LouvreHeights[i / 2] - rest.y, depth - rest.z};
    platform::Transform& t = r->Transform();
    t.SetPosition(platform::Vector3(toWorld * platform::Vector4(local, 1.0f)));
    t.SetRotation(turn);
    const float width = (i < 2 ? LouvreLength * 0.85f : LouvreLength) * (thin ? 1.15f : 1.4f);
    const float height = LouvreThickness * (thin ? 1.2f : 3.6f);
    t.SetLocalScale({s * width, s * height, s});
    const platform::Color base =
        thin ? LouvreHot
             : platform::Color(1.6f * CoreHot.r, 1.6f * CoreHot.g, 1.6f * CoreHot.b, 1.0f);
    const float m = i == 2 || i == 3 ? 1.15f : 1.0f;
    // At level 1 a thin strip swings between 0.7 and 1 as the flare rises from 0 to 1, and a wide
    // glow between 0.49 and 0.7.
    const float alpha =
        std::clamp((0.3f * flare + 0.7f) * level * (thin ? 1.0f : 0.7f), 0.0f, 1.0f);
    if (!r->Enabled()) r->SetEnabled(true);
    r->SwapPropertyBlock(_block);
    if (Declares(*r, "_Color"))
      _block.SetColor("_Color", platform::Color(base.r * m, base.g * m, base.b * m, alpha));
    if (Declares(*r, "_SoftFade")) _block.SetFloat("_SoftFade", 0.0f);
    if (Declares(*r, "_Intensity")) _block.SetFloat("_Intensity", thin ? 3.0f : 1.6f);
    if (Declares(*r, "_Core")) _block.SetFloat("_Core", thin ? 2.5f : 0.0f);
    r->SwapPropertyBlock(_block);
  }
  if (platform::MeshRenderer* core = _core.Get()) {
    platform::Transform& t = core->Transform();
    t.SetPosition(platform::Vector3(toWorld * platform::Vector4(CoreAt - rest, 1.0f)));
    const platform::Camera* camera = platform::Cameras::Main();
    // Taking the camera's rotation keeps the flat core card facing the view; without a camera a
    // fixed tilt stands in.
    t.SetRotation(camera != nullptr ? camera->Transform().Rotation()
                                    : platform::Euler(55.0f, 0.0f, 0.0f));
    t.SetLocalScale(platform::Vector3((0.18f * flare + 0.9f) * s * CoreSize));
    if (!core->Enabled()) core->SetEnabled(true);
    core->SwapPropertyBlock(_block);
    if (Declares(*core, "_Color"))
      _block.SetColor("_Color", platform::Color(CoreHot.r, CoreHot.g, CoreHot.b,
                                                (0.35f * flare + 0.65f) * level * 0.9f));
    if (Declares(*core, "_Intensity")) _block.SetFloat("_Intensity", 1.8f);
    core->SwapPropertyBlock(_block);
  }
}

void ForgeView::HideHaze() {
  if (platform::GameObject* haze = _haze.Get(); haze != nullptr && haze->ActiveSelf())
    haze->SetActive(false);
}

// Every reason not to draw, whether off, fully faded or lacking a material, leaves `source` null
// and ends in the one HideHaze exit. The parent is needed only to create the object, so an
// existing haze carries on without it.
void ForgeView::PulseHaze(const sim::BossState& boss, sim::Vec2 centre, bool on, float fine) {
  const float front = on ? ForgeLook::PulseRadius(boss, fine - 1.0f) : 0.0f;
  const float fade = on ? PulseFade(boss, centre, front) : 0.0f;
  platform::MaterialPtr source;
  if (fade > 0.0f && _fx != nullptr && !_fx->HeatHaze.empty() &&
      platform::Assets::Has(platform::AssetKind::Material, _fx->HeatHaze))
    source = platform::Assets::Find<platform::Material>(_fx->HeatHaze);
  platform::Transform* shapes = Shapes();
  if (source == nullptr || (_haze.Get() == nullptr && shapes == nullptr)) return HideHaze();
  if (_haze.Get() == nullptr) {
    if (_hazeMesh == nullptr) {
      // A flat square of side 1 centred on the origin, so scaling it by 2 * outer makes it reach
      // exactly `outer` each way. Mesh and material are held apart from the object and are reused
      // if it has to be created again.
      _hazeMesh = std::make_shared<platform::Mesh>("PulseHaze");
      _hazeMesh->SetPositions(
          {{-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}});
      _hazeMesh->SetUv0({{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
      _hazeMesh->SetIndices(0, {0, 2, 1, 1, 2, 3});
      _hazeMesh->RecalculateBounds();
    }
    if (_hazeMaterial == nullptr) {
      _hazeMaterial = std::make_shared<platform::Material>(*source);
      _hazeMaterial->SetName("PulseHaze");
    }
    platform::GameObject& haze = platform::GameObject::Create("PulseHaze");
    haze.Transform().SetParent(shapes, false);
    auto& renderer = haze.AddComponent<platform::MeshRenderer>();
    renderer.SetMesh(_hazeMesh);
    renderer.SetMaterial(_hazeMaterial);
    renderer.SetCastShadows(false);
    renderer.SetReceiveShadows(false);
    _haze = &haze;
  }
  platform::GameObject& haze = *_haze.Get();
  if (!haze.ActiveSelf()) haze.SetActive(true);
  const float half = 0.5f * sim::ToSingle(sim::Tuning::ExhaustPulseBand);
  // The shader's radii are fractions of this outer edge. With front 6 and a band of 2, outer is 7,
  // _Inner 2/7, _InnerFull 5/7 and _Edge 6/7. While the front is still inside half a band, _Inner
  // is 0 and _InnerFull 0.001, so the two never meet.
  const float outer = front + half;
  haze.Transform().SetPosition(game::SimSpace::ToWorld(centre, 0.07f));
  haze.Transform().SetRotation(platform::IdentityRotation);
  haze.Transform().SetLocalScale(platform::Vector3(2.0f * outer, 1.0f, 2.0f * outer));
  auto* renderer = haze.GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr) return;
  renderer->SwapPropertyBlock(_block);
  const auto set = [&](const char* name, float value) {
    if (Declares(*renderer, name)) _block.SetFloat(name, value);
  };
  set("_Inner", std::max(0.0f, front - half - 3.0f) / outer);
  set("_InnerFull", std::max(0.001f, (front - half) / outer));
  set("_Edge", front / outer);
  set("_Strength", 0.02f * fade);
  set("_Warmth", 0.25f * fade);
  renderer->SwapPropertyBlock(_block);
}

}  // namespace presentation
