/*
 * Draws an orb as three line rings recomputed in world space on each showing, around an optional
 * particle effect parented to the orb's root. The root's active flag doubles as the memory of
 * whether the orb was already visible, which decides if the particles restart. Without the
 * lightning material the rings stay empty and are skipped; without a gather the rings still draw.
 */
#include "presentation/bosses/hound/HoundOrbVisual.h"

#include <cmath>
#include <numbers>

#include "presentation/bosses/hound/HoundStormEffects.h"
#include "presentation/kit/Lightning.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using platform::Transform;
using platform::Vector3;

namespace {

// Taken from the simulation's rule, so the drawn size follows the one the rules use.
float OrbRadius() { return sim::ToSingle(sim::SimScalar(sim::HoundRules::OrbRadius)); }

// Inactive children too: the gather is built inactive.
void CollectSystems(Transform& t, std::vector<platform::Ref<platform::ParticleSystem>>& out) {
  if (auto* system = t.GameObject().GetComponent<platform::ParticleSystem>())
    out.emplace_back(system);
  for (int i = 0; i < t.ChildCount(); ++i) CollectSystems(t.Child(i), out);
}

}  // namespace

HoundOrbVisual::HoundOrbVisual(Transform* parent, const HoundStormEffects* storm,
                               const platform::MaterialPtr& lightning)
    : _glow(Lightning::Glow, Lightning::Glow) {
  Transform& root =
      platform::GameObject::Create("Hound bouncing lightning orb", parent).Transform();
  _root = root;
  if (platform::GameObject* gather = storm != nullptr ? storm->ChargeOrb() : nullptr) {
    gather->Transform().SetParent(&root, false);
    gather->Transform().SetLocalScale(Vector3{OrbRadius() * 0.5f});
    gather->SetActive(true);
    _gather = gather;
    CollectSystems(gather->Transform(), _systems);
  }
  if (lightning != nullptr)
    for (auto& ring : _rings)
      ring = Lightning::Line(root, "Orb plasma filament", lightning, Points);
  root.GameObject().SetActive(false);
}

float HoundOrbVisual::Scale(float time, int index, bool live) noexcept {
  // A pending orb swings between 0.76 and 0.84 of the radius. The index shifts the wave by one
  // radian, so neighbouring orbs do not pulse together.
  return live ? 1.0f : 0.8f + 0.04f * std::sin(8.0f * time + static_cast<float>(index));
}

void HoundOrbVisual::Show(Vector3 at, float time, int index, bool live) {
  Transform* root = _root.Get();
  if (root == nullptr) return;
  // Must be read before the next line activates the root; afterwards it would be true on every
  // call and the particles would never restart.
  const bool wasActive = root->GameObject().ActiveSelf();
  root->GameObject().SetActive(true);
  root->SetPosition(at);
  if (!wasActive && _gather)
    for (const auto& ref : _systems)
      if (platform::ParticleSystem* system = ref.Get()) {
        // Play alone resumes a system still emitting from the last showing.
        system->Stop(false);
        system->Clear(false);
        system->Play(false);
      }
  const float r = OrbRadius() * Scale(time, index, live);
  const float width = live ? LiveWidth : PendingWidth;
  // The filaments' jitter changes 17 times a second.
  const float k = std::floor(17.0f * time) * 5.0f;
  const float order = static_cast<float>(index);
  for (int i = 0; i < Rings; ++i) {
    platform::LineRenderer* ring = _rings[i].Get();
    if (ring == nullptr) continue;
    const float fi = static_cast<float>(i);
    const platform::Quaternion turn =
        platform::Euler(93.0f * time + 61.0f * fi, 117.0f * time + 73.0f * fi, 37.0f * order);
    for (int j = 0; j < Points; ++j) {
      const float fj = static_cast<float>(j);
      // There are 25 points over 24 divisions, so the last point comes back to the angle of the
      // first and closes the ring.
      const float theta = 2.0f * std::numbers::pi_v<float> * fj / 24.0f;
      const float reach = (1.0f + 0.04f * std::sin(k + 11.0f * fj + order)) * r;
      // The points are world positions, so the root's own scale and turn play no part in them.
      _points[j] = at + turn * Vector3{std::cos(theta), std::sin(theta), 0.0f} * reach;
      ring->SetPosition(j, _points[j]);
    }
    ring->SetEnabled(true);
    ring->SetWidthMultiplier(width);
    ring->SetGradient(_glow);
  }
}

void HoundOrbVisual::Hide() {
  // The filaments stay enabled under the inactive root; the next Show finds the root inactive and
  // restarts the particles.
  if (Transform* root = _root.Get()) root->GameObject().SetActive(false);
}

}  // namespace presentation
