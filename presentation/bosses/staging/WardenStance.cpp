/*
 * Turns an attack into a Kind, and the time to or since the strike into a full-body pose, keeping
 * no state between calls. At ties the parts together: before the strike it eases from Rest into
 * the Wind pose and then snaps to the Strike pose, and afterwards it eases back to Rest, for some
 * kinds after a short hold or a follow-through. Both sides meet in the Strike pose at time zero,
 * so the motion has no jump there.
 */
#include "presentation/bosses/staging/WardenStance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace presentation {

namespace {

using Arm = WardenStance::Arm;
using Pose = WardenStance::Pose;
using Kind = WardenStance::Kind;

float Mix(float a, float b, float t) noexcept { return a + (b - a) * t; }

// Arguments are positional and follow the order of Pose's fields, ending with crouch, swell and
// shudder.
constexpr Pose Make(float abdomenPitch, float abdomenYaw, float torsoPitch, float torsoYaw,
                    float neck, Arm left, Arm right, float crouch, float swell,
                    float shudder) noexcept {
  return Pose{abdomenPitch, abdomenYaw, torsoPitch, torsoYaw, neck,
              left,         right,      crouch,     swell,    shudder};
}

// Values not set here, such as the left arm, stay as in the strike, while the torso's yaw carries
// on from -42 to -54.
Pose SweepFollowThrough() noexcept {
  Pose p = WardenStance::Strike(Kind::Coil);
  p.AbdomenYaw = -24.0f;
  p.TorsoYaw = -54.0f;
  p.Right = {-35.0f, 110.0f, 42.0f};
  return p;
}

Pose CastRecoil() noexcept {
  Pose p = WardenStance::Strike(Kind::Channel);
  p.AbdomenPitch = -3.0f;
  p.TorsoPitch = -4.0f;
  p.NeckPitch = -6.0f;
  p.Left.Pitch = -88.0f;
  p.Right.Pitch = -88.0f;
  return p;
}

Pose SkyFollowThrough() noexcept {
  Pose p = WardenStance::Strike(Kind::Sky);
  p.AbdomenPitch = 12.0f;
  p.TorsoPitch = 26.0f;
  p.NeckPitch = 0.0f;
  p.Left = {-20.0f, 0.0f, 8.0f};
  p.Right = {-20.0f, 0.0f, 8.0f};
  p.Crouch = 0.12f;
  return p;
}

// Into the follow-through, then a slower return to rest.
Pose FollowThrough(const Pose& strike, const Pose& follow, float since) noexcept {
  // The spans of 0.14 s and 0.66 s add up to the 0.8 s that RecoveryDuration gives for Coil and
  // Sky, so the two must change together.
  if (since < 0.14f) return Pose::Lerp(strike, follow, WardenStance::Ease(since / 0.14f));
  return Pose::Lerp(follow, Pose::Rest, WardenStance::Ease((since - 0.14f) / 0.66f));
}

}  // namespace

const Pose WardenStance::Pose::Rest{};

// Angles are mixed as plain numbers with no wrap at 180 degrees: halfway from -80 to 95 is 7.5.
Arm WardenStance::Arm::Lerp(const Arm& a, const Arm& b, float t) noexcept {
  const float k = std::clamp(t, 0.0f, 1.0f);
  return {Mix(a.Pitch, b.Pitch, k), Mix(a.Yaw, b.Yaw, k), Mix(a.Roll, b.Roll, k)};
}

Pose WardenStance::Pose::Lerp(const Pose& a, const Pose& b, float t) noexcept {
  const float k = std::clamp(t, 0.0f, 1.0f);
  return {Mix(a.AbdomenPitch, b.AbdomenPitch, k),
          Mix(a.AbdomenYaw, b.AbdomenYaw, k),
          Mix(a.TorsoPitch, b.TorsoPitch, k),
          Mix(a.TorsoYaw, b.TorsoYaw, k),
          Mix(a.NeckPitch, b.NeckPitch, k),
          Arm::Lerp(a.Left, b.Left, k),
          Arm::Lerp(a.Right, b.Right, k),
          Mix(a.Crouch, b.Crouch, k),
          Mix(a.Swell, b.Swell, k),
          Mix(a.Shudder, b.Shudder, k)};
}

WardenStance::Kind WardenStance::Of(sim::WardenAttack attack) noexcept {
  switch (attack) {
    case sim::WardenAttack::EmberRain:
    case sim::WardenAttack::ThunderCall:
      return Kind::Sky;
    case sim::WardenAttack::FlameSweep:
      return Kind::Coil;
    case sim::WardenAttack::ShardVolley:
    case sim::WardenAttack::ArcLines:
      return Kind::Channel;
    case sim::WardenAttack::GlacialRing:
    case sim::WardenAttack::RimLash:
      return Kind::Crouch;
    case sim::WardenAttack::RiftSlam:
      return Kind::Overhead;
    case sim::WardenAttack::VelmoraNova:
      return Kind::Gather;
    default:
      return Kind::None;
  }
}

// During a RiftHold the stage alone decides the kind and the attack is ignored.
WardenStance::Kind WardenStance::Of(sim::StateId state, sim::WardenAttack attack) noexcept {
  if (state.Attack == sim::AiAttack::RiftHold)
    return state.Stage == sim::AiStage::WindUp ? Kind::Collapse : Kind::None;
  return Of(attack);
}

bool WardenStance::UsesClip(Kind) noexcept { return false; }

// Counted from the strike to rest, plant time included. At divides by this minus the plant time,
// so it must stay the larger of the two.
float WardenStance::RecoveryDuration(Kind kind) noexcept {
  switch (kind) {
    case Kind::Coil:
    case Kind::Sky:
      return 0.8f;
    case Kind::Overhead:
    case Kind::Crouch:
    case Kind::Collapse:
      return 0.9f;
    case Kind::Channel:
      return 0.7f;
    case Kind::Gather:
      return 0.95f;
    default:
      return 0.6f;
  }
}

// Each pose listed here has a shudder and no strike pose has one, so the tremor dies away during
// the snap.
WardenStance::Pose WardenStance::Wind(Kind kind) noexcept {
  switch (kind) {
    case Kind::Coil:
      return Make(0, 18, -10, 38, -4, {-45, 25, 20}, {20, -80, 105}, 0, 0, 0.5f);
    case Kind::Overhead:
      return Make(-10, 0, -24, 0, -14, {-165, 0, 12}, {-165, 0, 12}, 0, 0, 0.6f);
    case Kind::Channel:
      return Make(0, 0, -8, 0, -10, {-25, 0, 88}, {-25, 0, 88}, 0, 0.02f, 0.7f);
    case Kind::Sky:
      return Make(-6, 0, -16, 0, -34, {-15, 0, 160}, {-15, 0, 160}, 0, 0, 0.6f);
    case Kind::Crouch:
      return Make(12, 0, 22, 0, -24, {28, 0, 18}, {28, 0, 18}, 0.65f, 0, 1.0f);
    case Kind::Gather:
      return Make(-8, 0, -22, 0, -30, {-20, 0, 128}, {-20, 0, 128}, 0, 0.07f, 1.0f);
    case Kind::Collapse:
      return Make(10, 0, 20, 0, -22, {-55, 0, -8}, {-55, 0, -8}, 0.45f, 0, 1.0f);
    default:
      return Pose::Rest;
  }
}

WardenStance::Pose WardenStance::Strike(Kind kind) noexcept {
  switch (kind) {
    case Kind::Coil:
      return Make(0, -20, 12, -42, 0, {10, -10, 8}, {-55, 95, 70}, 0, 0, 0);
    case Kind::Overhead:
      return Make(14, 0, 34, 0, 6, {-62, 0, 14}, {-62, 0, 14}, 0.25f, 0, 0);
    case Kind::Channel:
      return Make(0, 0, 12, 0, 0, {-78, 0, 28}, {-78, 0, 28}, 0, 0, 0);
    case Kind::Sky:
      return Make(8, 0, 18, 0, 10, {-48, 0, 18}, {-48, 0, 18}, 0, 0, 0);
    case Kind::Crouch:
      return Make(16, 0, 34, 0, -6, {-48, 0, 14}, {-48, 0, 14}, 1.0f, 0, 0);
    case Kind::Gather:
      return Make(12, 0, 30, 0, 4, {-44, 0, 26}, {-44, 0, 26}, 0, 0, 0);
    case Kind::Collapse:
      return Make(-6, 0, -16, 0, -24, {-10, 0, 150}, {-10, 0, 150}, 0, 0.05f, 0);
    default:
      return Pose::Rest;
  }
}

float WardenStance::Ease(float t) noexcept {
  const float x = std::clamp(t, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

WardenStance::Pose WardenStance::At(Kind kind, float secondsToStrike, float windSeconds) noexcept {
  if (kind == Kind::None) return Pose::Rest;
  if (secondsToStrike <= 0.0f) {
    const float since = -secondsToStrike;
    if (kind == Kind::Coil) return SweepRecovery(since);
    if (kind == Kind::Channel) return CastRecovery(since);
    if (kind == Kind::Sky) return SkyRecovery(since);
    // Overhead and Crouch hold the strike for 0.12 s, Gather for 0.18 s. Overhead then has 0.78 s
    // for its return and is halfway back 0.51 s after the strike.
    const float plant = kind == Kind::Overhead || kind == Kind::Crouch ? SlamPlantSeconds
                        : kind == Kind::Gather                         ? NovaPlantSeconds
                                                                       : 0.0f;
    if (since < plant) return Strike(kind);
    return Pose::Lerp(Strike(kind), Pose::Rest,
                      Ease((since - plant) / (RecoveryDuration(kind) - plant)));
  }
  // With an infinite time to go, the whole wind-up counts as elapsed and its pose is held; plain
  // subtraction would give minus infinity and ease to Rest.
  const bool unknown = std::isinf(secondsToStrike);
  const float into = unknown ? windSeconds : windSeconds - secondsToStrike;
  // A fifth of the wind-up, at most 0.16 s: a 0.5 s wind-up snaps in 0.1 s, and the cap applies
  // from 0.8 s on.
  const float snap = std::min(0.2f * windSeconds, SnapSeconds);
  Pose w = Wind(kind);
  if (kind == Kind::Gather) {
    // The gather first rises from a lower, calmer pose.
    const float g = Ease(into / std::max(windSeconds - snap, 0.01f));
    // By the time the snap starts g is 1 and each value is back at the one from Wind, so the
    // strike leaves from the full pose.
    w.TorsoPitch = Mix(-14.0f, w.TorsoPitch, g);
    w.AbdomenPitch = Mix(-5.0f, w.AbdomenPitch, g);
    w.NeckPitch = Mix(-18.0f, w.NeckPitch, g);
    const float roll = Mix(108.0f, w.Right.Roll, g);
    w.Left.Roll = roll;
    w.Right.Roll = roll;
    w.Swell = Mix(0.015f, w.Swell, g);
    w.Shudder = Mix(0.35f, w.Shudder, g);
  }
  // Collapse sinks in over the whole time up to the snap. The others arrive within 45 percent of
  // the wind-up, at most 0.4 s, and then wait.
  const float in =
      kind == Kind::Collapse ? windSeconds - snap : std::min(0.45f * windSeconds, InSeconds);
  const Pose p = Pose::Lerp(Pose::Rest, w, Ease(into / std::max(in, 0.01f)));
  if (unknown) return p;
  // Zero until the snap begins and 1 at the strike. Squaring it below holds the body back: with
  // 0.08 s left of a 0.16 s snap, e is 0.5 but the body has gone only a quarter of the way.
  const float e = Ease(1.0f - secondsToStrike / std::max(snap, 0.01f));
  const Pose strike = Strike(kind);
  Pose out = Pose::Lerp(p, strike, e * e);
  // These parts follow e unsquared and so run ahead of the rest: at that same moment they are
  // halfway.
  if (kind == Kind::Sky) {
    out.Left = Arm::Lerp(p.Left, strike.Left, e);
    out.Right = Arm::Lerp(p.Right, strike.Right, e);
  } else if (kind == Kind::Channel) {
    out.TorsoPitch = Mix(p.TorsoPitch, strike.TorsoPitch, e);
  } else if (kind == Kind::Coil) {
    out.AbdomenYaw = Mix(p.AbdomenYaw, strike.AbdomenYaw, e);
    out.TorsoYaw = Mix(p.TorsoYaw, strike.TorsoYaw, e);
  }
  return out;
}

// The blend starts from the given pose on each call, so the caller must keep passing the pose held
// at the moment of release.
WardenStance::Pose WardenStance::Release(const Pose& from, float since) noexcept {
  return Pose::Lerp(from, Pose::Rest, Ease(since / RecoverSeconds));
}

// The weights 0.6 and 0.4 keep the summed sines within 1 and closeness scales them by 0.6 to 2, so
// a shudder of 1 swings by at most 1.8.
float WardenStance::Tremor(float shudder, float closeness, float time) noexcept {
  return (0.6f * std::sin(47.0f * time) + 0.4f * std::sin(31.7f * time + 1.3f)) *
         (0.6f + 1.4f * std::clamp(closeness, 0.0f, 1.0f)) * shudder * 0.9f;
}

WardenStance::Pose WardenStance::SweepRecovery(float since) noexcept {
  return FollowThrough(Strike(Kind::Coil), SweepFollowThrough(), since);
}

WardenStance::Pose WardenStance::SkyRecovery(float since) noexcept {
  return FollowThrough(Strike(Kind::Sky), SkyFollowThrough(), since);
}

WardenStance::Pose WardenStance::CastRecovery(float since) noexcept {
  const Pose recoil = CastRecoil();
  if (since < CastRecoilSeconds)
    return Pose::Lerp(Strike(Kind::Channel), recoil, Ease(since / CastRecoilSeconds));
  const float a = (since - CastRecoilSeconds) / 0.58f;
  Pose body = Pose::Lerp(recoil, Pose::Rest, Ease(a));
  // The arms lag the body.
  const float arms = Ease((a - 0.08f) / 0.92f);
  // The arms set off 8 percent into the return, about 0.05 s late, and arrive with the body. The
  // pitch of -88 equals the recoil's, so they start without a jump.
  body.Left = Arm::Lerp({-88.0f, recoil.Left.Yaw, recoil.Left.Roll}, Arm{}, arms);
  body.Right = Arm::Lerp({-88.0f, recoil.Right.Yaw, recoil.Right.Roll}, Arm{}, arms);
  return body;
}

}  // namespace presentation
