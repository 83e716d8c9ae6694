#include <algorithm>
#include <cmath>
#include <memory>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/kit/WardenEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace presentation {

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;
constexpr float kBandSeconds = 0.08f;
constexpr float kFlareScale = 1.15f;
constexpr float kFlareInset = 0.4f;
constexpr float kFlareSpacing = 1.25f;

void DarkenLights(platform::Transform& t) {
  for (platform::Light* light : t.GameObject().GetComponents<platform::Light>())
    if (light->Enabled()) light->SetEnabled(false);
  for (int i = 0; i < t.ChildCount(); ++i) DarkenLights(t.Child(i));
}

// Half the sweep's cone at a band's middle, short of the inset that keeps
// its end flares inside it, and how many flares stand across that arc.
float HalfCone(float mid) {
  return sim::ToSingle(sim::Tuning::FlameSweepDegrees * sim::SimScalar::FromRaw(1LL << 31)) -
         std::asin(std::clamp(kFlareInset / mid, 0.0f, 1.0f)) * kDegrees;
}

int BandFlares(float mid, float half) {
  return std::max(2, static_cast<int>(std::ceil(2.0f * mid * half * kRadians / kFlareSpacing)) + 1);
}

}  // namespace

const std::vector<WardenLook::FlameBand>& WardenStrikes::LitBands(float gap) {
  return WardenLook::FlameBands(sim::FromSingle(gap));
}

int WardenStrikes::SweepFlares(int encounter) {
  const float gap = sim::ToSingle(sim::WardenRules::FlameGapThickness(encounter));
  int flares = 0;
  for (const WardenLook::FlameBand& band : LitBands(gap)) {
    const float mid = 0.5f * (band.Inner + band.Outer);
    if (mid > 0.0f) flares += BandFlares(mid, HalfCone(mid));
  }
  return flares;
}

void WardenStrikes::PrepareFlares(int encounter) {
  if (_fx == nullptr || _fx->FireFlare.empty()) return;
  // A flare lives 1.2 s and a sweep lays its bands within half a second, so
  // the most alive at once are one sweep's, as if the wall cut none of its
  // bands (where the Warden stands decides which it cuts), up to as many as
  // the one-shots keep: kept switched off as the fight begins, so no sweep
  // copies one.
  const int flares = std::min(SweepFlares(encounter), EffectMoments::MostHeldOneShots);
  EffectMoments::PrepareOneShot(_fx->FireFlare, flares);
  _flares.reserve(static_cast<std::size_t>(flares));
}

void WardenStrikes::KeepFlare(OneShotEffect& flare) {
  for (auto& kept : _flares)
    if (kept.Get() == &flare) return;
  for (auto& kept : _flares)
    if (kept.Get() == nullptr || !kept->GameObject().ActiveSelf()) {
      kept = &flare;
      return;
    }
  _flares.emplace_back(&flare);
}

void WardenStrikes::HideFlares() {
  for (auto& kept : _flares)
    if (OneShotEffect* flare = kept.Get()) flare->GameObject().SetActive(false);
  _flares.clear();
}

void WardenStrikes::FlameSweep(sim::Vec2 at, sim::Vec2 facing) {
  if (_fx == nullptr || _fx->FireFlare.empty() ||
      !platform::Assets::Detail::HasTemplate(_fx->FireFlare))
    return;
  platform::GameObject& root = platform::GameObject::Create("WardenFlameSweep");
  _visuals.Own(&root);
  const float gap = sim::ToSingle(sim::WardenRules::FlameGapThickness(_encounter));
  const std::vector<WardenLook::FlameBand>& bands = LitBands(gap);
  const int count = static_cast<int>(bands.size());
  auto lit = std::make_shared<int>(0);
  WardenEffect::Run(root, [this, lit, count, gap, at, facing](float age) {
    const std::vector<WardenLook::FlameBand>& list = LitBands(gap);
    const int due = std::min(count, static_cast<int>(std::floor(age / kBandSeconds)) + 1);
    while (*lit < due) LightBand(at, facing, list[static_cast<std::size_t>((*lit)++)]);
    return *lit < count;
  });
}

void WardenStrikes::LightBand(sim::Vec2 at, sim::Vec2 facing, WardenLook::FlameBand band) {
  const float mid = 0.5f * (band.Inner + band.Outer);
  if (mid <= 0.0f) return;
  const float half = HalfCone(mid);
  const int count = BandFlares(mid, half);
  for (int i = 0; i < count; ++i) {
    const float degrees =
        2.0f * half * static_cast<float>(i) / static_cast<float>(count - 1) - half;
    const sim::Vec2 p = at + Rotate(facing, degrees) * sim::FromSingle(mid);
    if (!InsideWall(p)) continue;
    // A kept flare renewed as a fresh copy is made, or a copy kept after it
    // burns out: a fight's sweeps copy none once the first has.
    OneShotEffect* flare =
        EffectMoments::PlayOneShot(_fx->FireFlare, game::SimSpace::ToWorld(p, 0.04f), nullptr);
    if (flare == nullptr) continue;
    platform::GameObject* copy = &flare->GameObject();
    KeepFlare(*flare);
    ScaleParticles(*copy, kFlareScale);
    ++FlaresLaid;
    // One light a band, at its middle flare.
    if (i != count / 2) DarkenLights(copy->Transform());
  }
}

}  // namespace presentation
