/*
 * Turns simulation ticks and per-frame samples into smooth values for drawing. The StateClock
 * functions read a state's start and end ticks against a fractional render tick, and ViewMotion
 * eases speeds and rotations by frame time. SparkGate and TickTurn are the parts that remember
 * something between calls: the last spark of each enemy, and the facings of the latest two ticks
 * seen.
 */
#include "presentation/kit/ViewClocks.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {
float TickSecondsF() noexcept {
  static const float seconds = sim::ToSingle(sim::Tuning::TickSeconds);
  return seconds;
}
// Eases from 0 to 1 with no slope at either end; callers clamp x first, since the cubic leaves
// that range outside it.
double Smooth(double x) noexcept { return 3.0 * x * x - 2.0 * x * x * x; }
}  // namespace

namespace StateClock {

float Phase(const sim::AiState& ai, float renderTick) noexcept {
  if (ai.StateEndTick == 0) return -1.0f;
  const int length = ai.StateEndTick - ai.StateStartTick;
  if (length <= 0) return 1.0f;
  // From tick 100 to 120, render tick 105 gives 5 / 20 = 0.25.
  return std::clamp(
      (renderTick - static_cast<float>(ai.StateStartTick)) / static_cast<float>(length), 0.0f,
      1.0f);
}

float Since(const sim::AiState& ai, float renderTick) noexcept {
  return std::max(0.0f, (renderTick - static_cast<float>(ai.StateStartTick)) * TickSecondsF());
}

float Seconds(const sim::AiState& ai) noexcept {
  if (ai.StateEndTick == 0) return 0.0f;
  const int ticks = std::max(0, ai.StateEndTick - ai.StateStartTick);
  // Multiplied in the simulation's own number type and converted to float only at the end.
  return sim::ToSingle(sim::SimScalar(ticks) * sim::Tuning::TickSeconds);
}

float TurnPivot(const sim::AiState& ai, float renderTick) noexcept {
  if (ai.State.Stage != sim::AiStage::Turn || ai.StateEndTick == 0) return 0.0f;
  const int length = ai.StateEndTick - ai.StateStartTick;
  const float phase = length < 1 ? 1.0f
                                 : std::clamp((renderTick - static_cast<float>(ai.StateStartTick)) /
                                                  static_cast<float>(length),
                                              0.0f, 1.0f);
  // Short turns pivot less: one of 0.175 seconds reaches half the curve, and from 0.35 seconds on
  // it gets the whole.
  return TurnCurve(phase) * std::clamp(Seconds(ai) / TurnFullSeconds, 0.0f, 1.0f);
}

float TurnCurve(float phase) noexcept {
  // In double, so the end of the turn comes out exactly 0.
  const double p = std::clamp(static_cast<double>(phase), 0.0, 1.0);
  // Rises over the first 0.3 of the turn, holds at 1 until 0.6, then falls to 0 at the end. Phases
  // 0.15 and 0.8 both give about 0.5.
  const double a = std::clamp(p / 0.3, 0.0, 1.0);
  const double b = std::clamp((p - 0.6) / 0.4, 0.0, 1.0);
  return static_cast<float>(Smooth(a) * (1.0 - Smooth(b)));
}

}  // namespace StateClock

namespace ViewMotion {

float Speed(platform::Vector3 from, platform::Vector3 to, float deltaTime) noexcept {
  if (deltaTime <= 0.0f) return 0.0f;
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  const float speed = std::sqrt(dx * dx + dz * dz) / deltaTime;
  return speed > TeleportSpeed ? 0.0f : speed;
}

platform::Quaternion Facing(sim::Vec2 direction, platform::Quaternion fallback) {
  // Tested before Normalized, so a direction of almost no length is never normalised.
  if (direction.LengthSquared().Raw < 4294) return fallback;
  const platform::Vector3 forward = game::SimSpace::ToWorld(direction.Normalized(), 0.0f);
  return glm::quatLookAtLH(glm::normalize(forward), platform::Axes::Up);
}

platform::Quaternion Turn(platform::Quaternion current, platform::Quaternion target,
                          float sharpness, float deltaTime) noexcept {
  // The share left over is exp(-sharpness * deltaTime), and such shares multiply, so two half
  // frames turn as far as one whole frame towards a fixed target. Sharpness 10 over 0.1 seconds
  // covers about 63 percent.
  const float t = 1.0f - std::exp(-sharpness * deltaTime);
  return glm::slerp(current, target, t);
}

platform::Vector2 SmoothVelocity(platform::Vector2 current, platform::Vector2 sample, float seconds,
                                 float deltaTime) noexcept {
  // No smoothing time means no smoothing, and it keeps the division below from being by zero.
  if (seconds <= 0.0f) return sample;
  const float a = std::clamp(1.0f - std::exp(-deltaTime / seconds), 0.0f, 1.0f);
  return current + (sample - current) * a;
}

sim::Vec2 Between(sim::Vec2 from, sim::Vec2 to, float alpha) {
  const sim::SimScalar t = sim::FromSingle(std::clamp(alpha, 0.0f, 1.0f));
  const sim::Vec2 v = from + (to - from) * t;
  // Halfway between opposite directions the blend is about zero and has no direction to normalise.
  if (v.LengthSquared().Raw > 42) return v.Normalized();
  return to;
}

}  // namespace ViewMotion

bool SparkGate::Allow(int enemyId, float now) {
  for (auto& [id, last] : _last)
    if (id == enemyId) {
      // A refused spark leaves the stored time alone, so steady hits can't block forever: after
      // one at 0, a hit at 0.05 is refused and one at 0.12 passes.
      if (now - last < GapSeconds) return false;
      last = now;
      return true;
    }
  _last.emplace_back(enemyId, now);
  return true;
}

void SparkGate::Forget(int enemyId) {
  for (std::size_t i = 0; i < _last.size(); ++i)
    if (_last[i].first == enemyId) {
      // Fills the gap with the last entry instead of shifting the rest; order doesn't matter, as
      // Allow searches by id and keeps one entry for each.
      _last[i] = _last.back();
      _last.pop_back();
      return;
    }
}

namespace RunMarkerLook {
float ScaleFor(float diameter) noexcept { return diameter / ReticleDiameter; }
float OrbScale() noexcept {
  // Doubles the radius, because the scale is a ratio of diameters.
  return sim::ToSingle(sim::SimScalar(2) * sim::Tuning::OrbPickupRadius) / ReticleDiameter;
}
}  // namespace RunMarkerLook

sim::Vec2 TickTurn::At(sim::Vec2 current, int tick, float alpha) {
  if (!_seen) {
    _from = _to = current;
    _tick = tick;
    _seen = true;
  } else if (tick == _tick) {
    _to = current;
  } else {
    // A new tick starts from the last facing seen, even if ticks were skipped. Calls within one
    // tick keep that start and only replace the end, so alpha 0.25 stays a quarter of the way from
    // the earlier facing.
    _from = _to;
    _to = current;
    _tick = tick;
  }
  return ViewMotion::Between(_from, current, alpha);
}

}  // namespace presentation
