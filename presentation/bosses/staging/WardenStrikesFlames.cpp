#include <algorithm>
#include <cmath>
#include <memory>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "presentation/bosses/staging/WardenStrikes.h"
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

}  // namespace

const std::vector<WardenLook::FlameBand>& WardenStrikes::LitBands(float gap) {
  return WardenLook::FlameBands(sim::FromSingle(gap));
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
  const float half =
      sim::ToSingle(sim::Tuning::FlameSweepDegrees * sim::SimScalar::FromRaw(1LL << 31)) -
      std::asin(std::clamp(kFlareInset / mid, 0.0f, 1.0f)) * kDegrees;
  const int count =
      std::max(2, static_cast<int>(std::ceil(2.0f * mid * half * kRadians / kFlareSpacing)) + 1);
  for (int i = 0; i < count; ++i) {
    const float degrees =
        2.0f * half * static_cast<float>(i) / static_cast<float>(count - 1) - half;
    const sim::Vec2 p = at + Rotate(facing, degrees) * sim::FromSingle(mid);
    if (!InsideWall(p)) continue;
    platform::GameObject* copy = platform::Assets::Instantiate(_fx->FireFlare, nullptr);
    if (copy == nullptr) continue;
    copy->Transform().SetPosition(game::SimSpace::ToWorld(p, 0.04f));
    _visuals.Own(copy);
    ScaleParticles(*copy, kFlareScale);
    ++FlaresLaid;
    // One light a band, at its middle flare.
    if (i != count / 2) DarkenLights(copy->Transform());
  }
}

}  // namespace presentation
