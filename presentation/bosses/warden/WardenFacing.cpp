/*
 * Turns a body's yaw once per call, either easing it toward the recorded facing or holding it on
 * an arc lane. Face picks the direction first, then snaps, locks or eases. The lock leaves its
 * last yaw in a goal that later calls walk back to the normal facing, so neither change of mode
 * jumps. The aim history behind ArcDegrees expects calls in tick order.
 */
#include "presentation/bosses/warden/WardenFacing.h"

#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"

namespace presentation {

namespace {

using platform::Vector3;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Now() { return platform::Time::ScaledTime(); }

// Measured from the sim's X axis, unlike the yaws below, which are measured from world Z;
// ViewMotion::Facing bridges the two.
float Degrees(sim::Vec2 v) {
  return std::atan2(sim::ToSingle(v.Y), sim::ToSingle(v.X)) * 57.29578f;
}

// The yaw of a rotation's forward, 0..360.
float YawOf(platform::Quaternion q) {
  const Vector3 f = q * platform::Axes::Forward;
  const float yaw = std::atan2(f.x, f.z) * 57.29578f;
  return yaw < 0.0f ? yaw + 360.0f : yaw;
}

float BodyYaw(const platform::Transform& t) {
  const Vector3 f = t.Forward();
  return std::atan2(f.x, f.z) * 57.29578f;
}

}  // namespace

// A first call, a step back or a gap of more than one tick drops the history, so the aim jumps
// instead of sweeping. Repeated calls within a tick leave both aims alone. With 10 degrees on one
// tick and 20 on the next, an alpha of 0.5 gives 15.
float WardenFacing::ArcDegrees(sim::Vec2 aim, int tick, float alpha) {
  if (_arcTick < 0 || tick < _arcTick || tick > _arcTick + 1) {
    _arcFrom = aim;
    _arcTo = aim;
  } else if (tick == _arcTick + 1) {
    _arcFrom = _arcTo;
    _arcTo = aim;
  }
  _arcTick = tick;
  const float from = Degrees(_arcFrom);
  const float to = Degrees(_arcTo);
  return from - WardenLook::WrappedDelta(from, to) * Clamp01(alpha);
}

bool WardenFacing::Face(platform::Transform& t, const game::GameLoop* loop,
                        const sim::SimWorld& world, const sim::WardenState& state,
                        const sim::EnemyState& enemy, bool cancelSeen) {
  sim::Vec2 dir = state.Facing;
  const sim::AiState& ai = state.Ai;
  const sim::PlayerState* target = world.FindPlayer(state.TargetId);
  const bool locked = state.Attack() == sim::WardenAttack::ArcLines && !cancelSeen &&
                      (WardenLook::Winding(ai) ||
                       WardenLook::Running(ai, sim::WardenAttack::ArcLines, world.Tick)) &&
                      target != nullptr && target->Alive();
  int lane = 0;
  float lead = 0.0f;
  if (locked) {
    const float alpha =
        loop != nullptr ? loop->WarningTick() - static_cast<float>(world.Tick) : 0.0f;
    const float base = ArcDegrees(state.Aim, world.Tick, alpha);
    const int lanes = sim::WardenRules::ArcLineCount(state.Encounter);
    const sim::Vec2 to = target->Position - enemy.Position;
    lane = WardenLook::NearestLane(Degrees(state.Aim), lanes, Degrees(to));
    // Lanes are spread evenly from the interpolated aim: with four lanes and a base of 30 degrees,
    // lane 1 lies at 120.
    const float a =
        (base + 360.0f / static_cast<float>(std::max(lanes, 1)) * static_cast<float>(lane)) *
        0.017453292f;
    dir = sim::Vec2(sim::FromSingle(std::cos(a)), sim::FromSingle(std::sin(a)));
    lead = YawOf(ViewMotion::Facing(dir, t.Rotation()));
  }
  // A near-zero facing has no usable angle, so the rotation and all easing state stay as they
  // were.
  if (sim::Vec2::Dot(dir, dir).Raw < 4294) return false;
  const float targetYaw = YawOf(ViewMotion::Facing(dir, t.Rotation()));
  if (!_faced) {
    _faced = true;
    _yawVelocity = 0.0f;
    t.SetRotation(platform::AngleAxis(targetYaw, platform::Axes::Up));
    return false;
  }
  const float dt = platform::Time::DeltaTime();
  const float yaw = BodyYaw(t);
  if (locked) {
    // A new lock or a change of lane measures the offset afresh from the body's present yaw, so
    // the blend starts where the body already is.
    if (!_arcBlend || lane != _arcLane) {
      _arcLane = lane;
      _arcBlend = true;
      _arcOffset0 = -WardenLook::WrappedDelta(lead, yaw);
      _arcLockAt = Now();
    }
    const float next = WardenLook::ArcLockedYaw(lead, _arcOffset0, Now() - _arcLockAt);
    _yawVelocity = 0.0f;
    _arcGoal = next;
    t.SetRotation(platform::AngleAxis(next, platform::Axes::Up));
    _lockedYaw = -WardenLook::WrappedDelta(lead, next);
  } else {
    _lockedYaw = std::numeric_limits<float>::quiet_NaN();
    float goal = targetYaw;
    // After a lock the goal itself moves at a fixed rate, and the body eases after it until the
    // goal meets the facing.
    if (_arcBlend) {
      const float step = WardenLook::ArcFaceDegreesPerSecond() * dt;
      const float left = -WardenLook::WrappedDelta(_arcGoal, targetYaw);
      _arcGoal = std::fabs(left) <= step ? targetYaw : _arcGoal + (left > 0.0f ? step : -step);
      if (std::fabs(WardenLook::WrappedDelta(targetYaw, _arcGoal)) < 0.01f) _arcBlend = false;
      goal = _arcGoal;
    }
    const bool turning = ai.State.Stage == sim::AiStage::Turn;
    const float next =
        turning ? WardenLook::TurnStep(yaw, goal, _yawVelocity, dt, WardenLook::PivotMaxDegrees,
                                       WardenLook::PivotAcceleration, WardenLook::PivotMaxLag)
                : WardenLook::TurnStep(yaw, goal, _yawVelocity, dt);
    t.SetRotation(platform::AngleAxis(next, platform::Axes::Up));
  }
  // Exponential smoothing, which holds its pace at any frame rate: a 1/60 s frame closes about 9.5
  // percent of the gap. During a lock the velocity is zero, so the lean settles.
  _turnLean += (_yawVelocity - _turnLean) * Clamp01(1.0f - std::exp(-6.0f * dt));
  return true;
}

}  // namespace presentation
