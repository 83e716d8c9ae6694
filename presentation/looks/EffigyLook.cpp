/*
 * Answers questions about how an effigy looks from simulation state, events and ages, and keeps no
 * state of its own. An end event is first sorted into an ending, from which the sound cue follows.
 * The ring and melt curves take an age in seconds and clamp it, so late samples rest at their
 * final value. For facing, FreshShot finds a recent shot, YawOf turns a direction into degrees and
 * TurnToward eases an angle to a target.
 */
#include "presentation/looks/EffigyLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "presentation/looks/EffectLook.h"
#include "sim/combat/CastingSystem.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::EffigyLook {

namespace {

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
// Smoothstep: flat at both ends, with 0.5 mapping to 0.5. It expects x already within 0 to 1.
float Smooth(float x) noexcept { return x * x * (3.0f - 2.0f * x); }

}  // namespace

Ending EndingOf(const sim::SimEvent& end) noexcept {
  // Tested before the reason, so an amount of one or more shatters even when the effigy expired.
  if (end.Amount >= sim::SimScalar::One) return Ending::Shatter;
  switch (static_cast<sim::EndReason>(end.Other)) {
    case sim::EndReason::Expired:
    case sim::EndReason::Spent:
    case sim::EndReason::Released:
      return Ending::Melt;
    default:
      return Ending::Vanish;
  }
}

std::string_view EndCue(const sim::SimEvent& end) noexcept {
  switch (EndingOf(end)) {
    case Ending::Shatter:
      return "effigy.shatter";
    case Ending::Melt:
      return "effigy.melt";
    case Ending::Vanish:
      break;
  }
  return {};
}

float HealthFill(const sim::EffigyState* effigy) noexcept {
  // A missing effigy or a maximum of zero reads as empty, which also keeps the division below
  // valid.
  if (effigy == nullptr || effigy->MaxHealth <= sim::SimScalar::Zero) return 0.0f;
  return Clamp01(sim::ToSingle(effigy->Health / effigy->MaxHealth));
}

int PipsLit(float fill, int pips) noexcept {
  if (fill <= 0.0f || pips < 1) return 0;
  // The small offset stops rounding noise from lighting an extra pip: with 5 pips, a fill of 0.6
  // stays at 3, while 0.61 gives 3.05 and lights 4. The clamp lifts a tiny fill back to 1.
  const int lit = static_cast<int>(std::ceil(static_cast<float>(pips) * fill - 0.0001f));
  return std::clamp(lit, 1, pips);
}

float SummonRingReach(float age) noexcept {
  // Doubling the age completes the curve at 0.5 s, the ring's whole life. It starts fast and
  // slows: at 0.25 s the reach is already 0.75.
  const float t = Clamp01(2.0f * age);
  return 1.0f - (1.0f - t) * (1.0f - t);
}

float SummonRingAlpha(float age) noexcept {
  if (age < 0.0f || age >= SummonRingSeconds) return 0.0f;
  return 1.0f - Smooth(Clamp01(2.0f * age));
}

const sim::EffigyState* PulseSource(const sim::SimWorld* world, const sim::EffectState* pulse) {
  if (world == nullptr || pulse == nullptr) return nullptr;
  for (const auto& effigy : world->Effigies)
    if (effigy != nullptr && effigy->OwnerId == pulse->OwnerId &&
        effigy->Position == pulse->Position)
      return effigy.get();
  return nullptr;
}

// Sinks from 1 to 0.04 rather than to nothing; halfway, at 0.45 s, it is 0.52.
float MeltHeight(float age) noexcept { return 1.0f - 0.96f * Smooth(Clamp01(age / MeltSeconds)); }

bool Turns(const sim::SimWorld& world, const sim::EffigyState& effigy) {
  return sim::CastingSystem::Facet(world, effigy.OwnerId, sim::FacetId::Sentinel) >
         sim::SimScalar::Zero;
}

const sim::EffectState* FreshShot(const sim::SimWorld& world, const sim::EffigyState& effigy) {
  const float reach = sim::ToSingle(sim::Tuning::EffigyRadius) + 1.0f;
  const float reach2 = reach * reach;
  const float ex = sim::ToSingle(effigy.Position.X);
  const float ey = sim::ToSingle(effigy.Position.Y);
  auto near = [&](sim::Vec2 p) {
    const float dx = sim::ToSingle(p.X) - ex;
    const float dy = sim::ToSingle(p.Y) - ey;
    return dx * dx + dy * dy <= reach2;
  };
  const sim::EffectState* best = nullptr;
  for (const auto& effect : world.Effects) {
    const sim::EffectState* e = effect.get();
    if (!EffectLook::GrowsFromSpawn(e) || e->Forked || e->OwnerId != effigy.OwnerId) continue;
    // Shots started on this tick or the one before pass.
    if (world.Tick - e->StartTick >= 2) continue;
    // A fast shot may have left the reach within its first tick, so its previous position counts
    // too.
    if (!near(e->PreviousPosition) && !near(e->Position)) continue;
    if (best == nullptr || e->Id > best->Id) best = e;
  }
  return best;
}

float YawOf(float x, float z, float fallback) noexcept {
  // A direction shorter than about 0.001 has no usable angle. Otherwise 0 degrees points along +z
  // and 90 along +x.
  if (x * x + z * z < 0.000001f) return fallback;
  return std::atan2(x, z) * 180.0f / std::numbers::pi_v<float>;
}

float TurnToward(float yaw, float target, float dt) noexcept {
  // Exponential easing, so the result hardly depends on how time is split into frames. After
  // FaceSeconds about 63% of the turn is done; a negative dt turns nothing.
  const float k = Clamp01(1.0f - std::exp(-std::max(dt, 0.0f) / FaceSeconds));
  // Takes the short way round: from 350 to 10 the difference is -340, which becomes +20. The
  // returned yaw isn't wrapped, so it can pass 360.
  float delta = std::fmod(target - yaw, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta <= -180.0f) delta += 360.0f;
  return yaw + delta * k;
}

}  // namespace presentation::EffigyLook
