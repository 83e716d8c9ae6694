/*
 * Draws expanding-free impact rings that thin and fade in place. ForEvent and FirestormLanded
 * decide whether a ring is due and return null if not; both then go through Ring, which gets a
 * line object from Stroke, shapes it with SetRing and hands WardenEffect a function of age to
 * animate it. That function holds no pointer to this object, so a running ring doesn't depend on
 * it.
 */
#include "presentation/looks/UltimateFacetLooks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "presentation/bosses/staging/WardenEffect.h"
#include "presentation/core/Lightning.h"
#include "presentation/effects/EffectLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

UltimateFacetLooks::UltimateFacetLooks(std::shared_ptr<const EffectLibrary> effects,
                                       platform::Transform* parent)
    : _effects(std::move(effects)), _parent(parent) {}

float UltimateFacetLooks::RodRadius(int stage) noexcept {
  if (stage <= 1) return 0.0f;
  // Stage 2 gives 1.43, stage 3 gives 1.77 and stage 4 reaches 2.1, where the clamp holds later
  // stages.
  const float a = static_cast<float>(stage - 1) / 3.0f;
  return std::clamp(1.1f + a * (2.1f - 1.1f), 1.1f, 2.1f);
}

platform::Color UltimateFacetLooks::Dim(platform::Color colour, float alpha) noexcept {
  colour.a *= alpha;
  return colour;
}

platform::GameObject* UltimateFacetLooks::ForEvent(const sim::SimEvent& e, float alpha) {
  // `Other` carries the rod's stage here; stage 1 and below stop early, matching the zero radius
  // of RodRadius.
  if (e.Type != sim::SimEventType::LightningRodStrike || e.Other <= 1) return nullptr;
  return Ring(game::SimSpace::ToWorld(e.Position, RingHeight), RodRadius(e.Other),
              Dim(RodColour, alpha), RodSeconds, RodWidth);
}

platform::GameObject* UltimateFacetLooks::FirestormLanded(const sim::EffectState& state,
                                                          float alpha) {
  // A meteor that ended for another reason than firing leaves no ring.
  if (state.EndReason != sim::EndReason::Fired || !EffectLook::IsFirestormMeteor(&state))
    return nullptr;
  return Ring(game::SimSpace::ToWorld(state.Position, RingHeight), sim::ToSingle(state.Radius),
              Dim(FirestormColour, alpha), FirestormSeconds, FirestormWidth);
}

void UltimateFacetLooks::Dispose() { _effects.reset(); }

platform::GameObject& UltimateFacetLooks::Stroke(const char* label, platform::Color colour) {
  platform::GameObject& object = platform::GameObject::Create(label, _parent.Get());
  auto& line = object.AddComponent<platform::LineRenderer>();
  // After Dispose the library is null, and a new line is then left without this material.
  if (_effects != nullptr) line.SetMaterial(_effects->ArcMaterial());
  // SetRing writes world positions, so the parent's transform must not be applied to them again.
  line.SetUseWorldSpace(true);
  line.SetCastShadows(false);
  line.SetReceiveShadows(false);
  line.SetColors(colour, colour);
  return object;
}

void UltimateFacetLooks::SetRing(platform::LineRenderer& line, platform::Vector3 centre,
                                 float radius) {
  line.SetLoop(true);
  line.SetPositionCount(RingPoints);
  for (int k = 0; k < RingPoints; ++k) {
    const float theta =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(RingPoints);
    line.SetPosition(k,
                     centre + platform::Vector3(std::cos(theta), 0.0f, std::sin(theta)) * radius);
  }
}

platform::GameObject* UltimateFacetLooks::Ring(platform::Vector3 point, float radius,
                                               platform::Color colour, float seconds, float width) {
  platform::GameObject& object = Stroke("Facet impact ring", colour);
  auto* line = object.GetComponent<platform::LineRenderer>();
  SetRing(*line, point, radius);
  line->SetWidthMultiplier(width);
  // The function outlives this call and the line may be destroyed before it ends, so it keeps a
  // Ref and checks it on each run.
  const platform::Ref<platform::LineRenderer> held(line);
  WardenEffect::Run(object, [held, colour, seconds, width](float age) {
    platform::LineRenderer* ring = held.Get();
    // Testing the age first keeps t below 1 and also avoids dividing by a zero duration. A rod
    // ring at 0.16 of its 0.32 seconds has t = 0.5 and half its width, 0.065.
    if (ring == nullptr || age >= seconds) return false;
    const float t = age / seconds;
    ring->SetWidthMultiplier(width * (1.0f - t));
    const platform::Color shown = Lightning::Fading(colour, t);
    ring->SetColors(shown, shown);
    return true;
  });
  return &object;
}

}  // namespace presentation
