#include "presentation/bosses/staging/WardenLook.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace presentation::WardenLook {

float EmergeSeconds() noexcept {
  static const float seconds = sim::ToSingle(sim::Tuning::BossEmergeSeconds);
  return seconds;
}

float WrappedDelta(float a, float b) noexcept {
  float d = std::fmod(a - b, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

WardenClip Clip(sim::StateId state) noexcept {
  using sim::AiStage;
  switch (state.Stage) {
    case AiStage::WindUp:
      return WardenClip::Wind;
    case AiStage::Active:
      return WardenClip::Hold;
    case AiStage::RiftOpening:
      return WardenClip::Hidden;
    case AiStage::Emerging:
      return WardenClip::Emerge;
    case AiStage::Sunk:
      return WardenClip::Sink;
    case AiStage::Staggered:
      return WardenClip::Slump;
    case AiStage::Dead:
      return WardenClip::Dead;
    case AiStage::ElementTelegraph:
      return WardenClip::Shimmer;
    case AiStage::RiftStep:
      return WardenClip::Step;
    case AiStage::Teleport:
      return WardenClip::Teleport;
    default:
      return WardenClip::Stand;
  }
}

float ClipTime(WardenClip clip, float phase) noexcept {
  if (phase < 0.0f || clip == WardenClip::Stand || clip == WardenClip::Sink ||
      clip == WardenClip::Dead)
    return -1.0f;
  return std::min(phase, 1.0f);
}

float TurnStep(float yaw, float target, float& velocity, float dt) noexcept {
  return TurnStep(yaw, target, velocity, dt, MaxTurnDegrees, TurnAcceleration, MaxLagDegrees);
}

float TurnStep(float yaw, float target, float& velocity, float dt, float maxSpeed,
               float acceleration, float maxLag) noexcept {
  const float delta = WrappedDelta(target, yaw);
  // The fastest speed from which the turn can still stop on the target.
  const float reach = std::min(maxSpeed, std::sqrt(2.0f * acceleration * std::abs(delta)));
  const float desired = delta < 0.0f ? -reach : reach;
  const float change = acceleration * dt;
  const float v = velocity + std::clamp(desired - velocity, -change, change);
  float next;
  if (std::abs(delta) < std::abs(v * dt)) {
    velocity = 0.0f;
    next = yaw + delta;
  } else {
    velocity = v;
    next = yaw + v * dt;
  }
  const float gap = WrappedDelta(target, next);
  if (std::abs(gap) > maxLag) next = target - (gap < 0.0f ? -maxLag : maxLag);
  return next;
}

int NearestLane(float aimDegrees, int lanes, float bearingDegrees) noexcept {
  int lane = 0;
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < lanes; ++i) {
    const float angle = aimDegrees + static_cast<float>(i) * 360.0f / static_cast<float>(lanes);
    const float e = std::abs(WrappedDelta(bearingDegrees, angle));
    if (e < best - 0.0001f) {
      best = e;
      lane = i;
    }
  }
  return lane;
}

float LeadLaneDegrees(float aimDegrees, int lanes, float bearingDegrees) noexcept {
  if (lanes <= 0) return aimDegrees;
  return aimDegrees + static_cast<float>(NearestLane(aimDegrees, lanes, bearingDegrees)) * 360.0f /
                          static_cast<float>(lanes);
}

int GlowCount(const sim::WardenState* s, sim::WardenPhase phase) {
  if (s == nullptr || phase == sim::WardenPhase::Rising) return 0;
  return sim::WardenRules::ElementCount(s->Encounter, sim::WardenRules::PhaseIndex(phase));
}

bool IsLit(const sim::WardenState* s, int, int index, std::optional<sim::WardenPhase> shown) {
  if (s == nullptr) return false;
  const sim::WardenPhase phase = shown.value_or(s->Phase);
  if (phase == sim::WardenPhase::Rising) return false;
  const WardenClip clip = Clip(s->Ai.State);
  if (clip == WardenClip::Shimmer || clip == WardenClip::Step) return false;
  const int count = GlowCount(s, phase);
  return ((index - static_cast<int>(s->Current)) % 3 + 3) % 3 < count;
}

}  // namespace presentation::WardenLook
