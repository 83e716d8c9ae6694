#include "presentation/bosses/staging/WardenLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AiAttacks.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"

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

namespace presentation::WardenLook {

bool Winding(const sim::AiState& ai) noexcept { return ai.State.Stage == sim::AiStage::WindUp; }

bool Running(const sim::AiState& ai, sim::WardenAttack attack, int tick) noexcept {
  if (ai.State.Stage != sim::AiStage::Active) return false;
  if (attack == sim::WardenAttack::None) return false;
  return ai.State.Attack == sim::AiAttacks::Of(attack) && tick < ai.StateEndTick;
}

bool Struck(sim::StateId after, sim::WardenAttack wound) noexcept {
  using sim::AiStage;
  if (after.Stage == AiStage::Sunk || after.Stage == AiStage::Staggered ||
      after.Stage == AiStage::Dead)
    return false;
  return !(after.Attack == sim::AiAttack::VelmoraNova && wound != sim::WardenAttack::VelmoraNova);
}

float SecondsLeft(const sim::AiState& ai, float renderTick) noexcept {
  if (ai.StateEndTick == 0) return 0.0f;
  static const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  return (static_cast<float>(ai.StateEndTick) - renderTick) * tickSeconds;
}

int WindTicks(const sim::WardenState& s, int fallback) noexcept {
  if (s.Ai.State.Stage == sim::AiStage::WindUp && s.Ai.StateStartTick < s.Ai.StateEndTick)
    return s.Ai.StateEndTick - s.Ai.StateStartTick;
  return fallback;
}

const std::vector<FlameBand>& FlameBands(sim::SimScalar gap) {
  // A fight reads one or two gaps; each list is made once.
  static std::vector<std::pair<std::int64_t, std::vector<FlameBand>>> kept;
  for (const auto& [raw, bands] : kept)
    if (raw == gap.Raw) return bands;
  std::vector<FlameBand> bands;
  const sim::SimScalar reach = sim::Tuning::FlameSweepReach;
  const sim::SimScalar thickness = sim::Tuning::FlameSweepBandThickness;
  const sim::SimScalar step = thickness + (gap > sim::SimScalar::Zero ? gap : sim::SimScalar::Zero);
  for (sim::SimScalar start = sim::Tuning::FlameSweepBandStart; start < reach;
       start = start + step) {
    const sim::SimScalar outer = start + thickness < reach ? start + thickness : reach;
    bands.push_back({sim::ToSingle(start), sim::ToSingle(outer)});
    if (step <= sim::SimScalar::Zero) break;
  }
  kept.emplace_back(gap.Raw, std::move(bands));
  return kept.back().second;
}

float ArcLaneHalfWidth(bool) noexcept {
  static const float half =
      sim::ToSingle(sim::Tuning::ArcLineWidth * sim::SimScalar::Decimal("0.5"));
  return half;
}

float RayExit(sim::Vec2 from, sim::Vec2 direction, sim::Vec2 centre,
              sim::SimScalar radius) noexcept {
  const sim::Vec2 m = from - centre;
  const float b = sim::ToSingle(sim::Vec2::Dot(direction, m));
  const float r = sim::ToSingle(radius);
  const float mm = sim::ToSingle(sim::Vec2::Dot(m, m));
  const float d = b * b + r * r - mm;
  if (d < 0.0f) return std::numeric_limits<float>::quiet_NaN();
  return std::max(std::sqrt(d) - b, 0.0f);
}

float NovaPulse(float progress, float time) noexcept {
  const float p = std::min(progress * progress, 1.0f);
  return 0.12f + 0.2f * (0.5f + 0.5f * std::sin(6.2831853f * time * (1.5f + 4.5f * p)));
}

}  // namespace presentation::WardenLook
