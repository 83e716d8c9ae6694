#include "presentation/bosses/forge/ForgeLook.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

#include "presentation/kit/BossIntroClock.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::ForgeLook {

using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::BossAttack;

static_assert(sim::Tuning::ForgeWalkSpeed == sim::SimScalar(3), "WalkSpeed follows the tuning");

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float t) noexcept { return t * t * (3.0f - 2.0f * t); }
float F(sim::SimScalar v) { return sim::ToSingle(v); }
float TickSeconds() { return F(sim::Tuning::TickSeconds); }
float EmergeSeconds() { return F(sim::Tuning::BossEmergeSeconds); }

// Reaches b exactly at t = 1, so a finished blend is the pose itself.
float Lerp(float a, float b, float t) noexcept { return t >= 1.0f ? b : a + (b - a) * t; }
Vector3 Lerp(Vector3 a, Vector3 b, float t) noexcept {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

Vector3 Normalised(Vector3 v) noexcept {
  const float length = glm::length(v);
  return length <= 1e-5f ? Vector3(0.0f) : v / length;
}

float Angle(Vector3 a, Vector3 b) noexcept {
  const float d = glm::length(a) * glm::length(b);
  if (d <= 1e-15f) return 0.0f;
  return std::acos(std::clamp(glm::dot(a, b) / d, -1.0f, 1.0f));
}

// Turns a toward b along the sphere, lengths carried linearly.
Vector3 Slerp(Vector3 a, Vector3 b, float t) noexcept {
  t = Clamp01(t);
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la <= 1e-6f || lb <= 1e-6f) return Lerp(a, b, t);
  const Vector3 na = a / la;
  const Vector3 nb = b / lb;
  const float length = la + (lb - la) * t;
  const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  if (dot > 0.9995f) return Normalised(Lerp(na, nb, t)) * length;
  const float theta = std::acos(dot);
  Vector3 ortho = nb - na * dot;
  if (glm::dot(ortho, ortho) < 1e-10f) {
    ortho = glm::cross(na, std::abs(na.y) < 0.9f ? platform::Axes::Up : platform::Axes::Right);
  }
  ortho = Normalised(ortho);
  const float angle = theta * t;
  return (na * std::cos(angle) + ortho * std::sin(angle)) * length;
}

// p1 then p2 by w, the body lagging: lean and crouch move linearly with w
// while the hammer follows w squared, so it snaps down after the body.
HammerPose FollowedBy(const HammerPose& p1, const HammerPose& p2, float w) noexcept {
  HammerPose r = Blend(p1, p2, w * w);
  const float lw = Clamp01(w);
  r.Lean = Lerp(p1.Lean, p2.Lean, lw);
  r.Crouch = Lerp(p1.Crouch, p2.Crouch, lw);
  return r;
}

HammerPose Trembled(HammerPose p, float time, float amount) noexcept {
  if (amount != 0.0f) p.Grip += Tremble(time, amount);
  return p;
}

bool WindUp(const Inputs& in) noexcept { return Winding(in.State); }

HammerPose StompHigh() noexcept {
  return Held({1.6f, 6.6f, 0.4f}, {0.12f, 1.0f, -0.1f}, 1.2f, 10.0f, 0.3f, 0.0f, 1.2f, 0.0f);
}
HammerPose SlagLifted() noexcept {
  return Held({0.6f, 5.3f, 3.0f}, {0.0f, 0.55f, 0.84f}, 1.9f, 4.0f, 0.0f, 0.0f, 1.3f, 0.0f);
}
HammerPose SlagPoured() noexcept {
  return Held({0.6f, 3.0f, 3.8f}, {0.0f, -0.35f, 0.94f}, 2.0f, 14.0f, 0.3f, 0.0f, 1.3f, 0.0f);
}
HammerPose Vented() noexcept {
  return Held({2.9f, 0.95f, 0.9f}, {0.45f, -0.85f, 0.15f}, 0.8f, -8.0f, 0.0f, 0.0f, 1.0f, 0.0f);
}

HammerPose SlamWind(const Inputs& in, const HammerPose& rest) noexcept {
  const float a = Clamp01(in.Phase / 0.65f);
  const float b = Clamp01((in.Phase - 0.8f) / 0.2f);
  const HammerPose cocked =
      Trembled(RaisedPose(0.8f * a + 0.9f, 0.0f), in.Time, a * 0.05f * (1.0f - b));
  return FollowedBy(Blend(rest, cocked, Smooth(a)), SlamPose(), Smooth(b));
}

HammerPose StompPose(const Inputs& in, const HammerPose& rest) {
  if (WindUp(in)) {
    HammerPose p = Blend(rest, StompHigh(), Smooth(Clamp01(in.Phase / 0.8f)));
    const float c = Clamp01(Ease(in.Phase));
    p.Crouch = 0.75f * c;
    p.Lean = rest.Lean + (18.0f - rest.Lean) * c;
    p.Glow = rest.Glow + (1.7f - rest.Glow) * c;
    return p;
  }
  if (in.State.Stage == AiStage::Stomping) {
    const float beat = in.StompBeat < 0.0f ? 1.0f : in.StompBeat;
    float c = 0.0f;
    if (beat < 0.12f)
      c = 0.0f;
    else if (beat < 0.72f)
      c = Ease((beat - 0.12f) / 0.6f);
    else {
      // In double and clamped, so the end of the beat drops exactly to 0.
      const double x = (static_cast<double>(beat) - 0.72) / 0.28;
      c = static_cast<float>(std::clamp(1.0 - x * x, 0.0, 1.0));
    }
    HammerPose p = StompHigh();
    p.Glow = 1.2f + 0.5f * (1.0f - c);
    p.Hop = 0.22f * c;
    p.Lean = 10.0f + 8.0f * (1.0f - c);
    p.Crouch = 0.3f + 0.45f * (1.0f - c);
    p.Lift = 1.15f * c;
    return p;
  }
  return Hold(rest, StompHigh(), SinceStrike(in));
}

float SweepHalf(int tier) {
  const int t = tier < 2 ? 1 : std::min(tier, 3);
  return 0.5f * F(sim::Tuning::Tier(sim::Tuning::ForgeSweepDegreesTier, t));
}

HammerPose SweepPose(const Inputs& in, const HammerPose& rest) {
  const float half = SweepHalf(in.Tier);
  if (WindUp(in)) {
    const float b = Clamp01(2.0f * in.Phase);
    const float c = Clamp01((in.Phase - 0.65f) / 0.35f);
    if (c <= 0.0f) return Trembled(Blend(rest, SweepAt(half, 1.0f), Smooth(b)), in.Time, 0.03f * b);
    const float deg = half + (-half - half) * Smooth(c);
    HammerPose p = SweepAt(deg, 1.5f);
    p.Twist = std::clamp(0.75f * (deg - 12.0f * std::sin(Pi * c)), -100.0f, 100.0f);
    return p;
  }
  return Hold(rest, SweepAt(-half, 1.2f), SinceStrike(in));
}

HammerPose SlagPose(const Inputs& in, const HammerPose& rest) {
  if (WindUp(in)) {
    const float g = Clamp01(in.Phase / 0.6f);
    const float h = Clamp01((in.Phase - 0.7f) / 0.3f);
    HammerPose p1 = Blend(rest, SlagLifted(), Smooth(g));
    p1.Glow = 0.85f + 1.05f * g;
    return FollowedBy(p1, SlagPoured(), Smooth(h));
  }
  return Hold(rest, SlagPoured(), SinceStrike(in));
}

HammerPose ForgingPose(const Inputs& in, const HammerPose& rest) {
  if (WindUp(in)) {
    const float total = in.Phase > 0.0f ? in.Since / in.Phase : 0.0f;
    const float r = Clamp01(in.Phase / 0.6f);
    const float d = total > 0.0f ? Clamp01(1.0f - 4.0f * (total - in.Since)) : 0.0f;
    HammerPose cocked = Trembled(RaisedPose(1.1f * r + 0.9f, 0.4f), in.Time, 0.08f * r);
    cocked.Chest = 0.9f + 0.9f * r;
    cocked.Swell = 1.0f + 0.05f * r;
    cocked.Lean = -16.0f;
    return FollowedBy(Blend(rest, cocked, Smooth(r)), ForgingSlam(), Smooth(d));
  }
  return Hold(rest, ForgingSlam(), SinceStrike(in));
}

HammerPose AnvilPose(const Inputs& in, const HammerPose& rest) {
  HammerPose p = rest;
  if (WindUp(in)) {
    const float e = Smooth(Clamp01(in.Phase / 0.22f));
    const float u = Smooth(Clamp01((in.Phase - 0.22f) / 0.43f));
    const float E = Smooth(Clamp01((in.Phase - 0.78f) / 0.22f));
    p.Left = Lerp(Lerp(AnvilScoop, AnvilBack, u), AnvilThrown, std::min(E * E, 1.0f));
    p.LeftOn = e;
    p.Lean = Lerp(Lerp(18.0f * e, -10.0f, u), 16.0f, E);
    p.Twist = Lerp(-24.0f * u, 14.0f, E);
    p.Crouch = 0.4f * e * (1.0f - u);
    p.Chest = 1.0f + 0.5f * in.Phase;
    return Trembled(p, in.Time, 0.02f * u);
  }
  const float s = SinceStrike(in);
  const float o = std::sin(Pi * Clamp01(s / 0.22f));
  p.Left = AnvilThrown + Vector3{0.0f, -0.35f * o, 0.3f * o};
  p.Chest = 1.4f;
  p.Twist = 14.0f + 8.0f * o;
  if (s <= 0.4f) {
    p.Lean = 16.0f + 5.0f * o;
    p.LeftOn = 1.0f;
  } else {
    const float v = Smooth(Clamp01((s - 0.4f) * 2.0f));
    p.Lean = 16.0f + (rest.Lean - 16.0f) * v;
    p.LeftOn = 1.0f - v;
    p.Twist *= 1.0f - v;
  }
  return p;
}

HammerPose VentPose(const Inputs& in, const HammerPose& rest) {
  if (WindUp(in)) {
    HammerPose p = Blend(rest, Vented(), Smooth(Clamp01(in.Phase / 0.8f)));
    p.Chest = 0.9f + 1.3f * Clamp01(in.Phase);
    p.Swell = 1.0f + 0.1f * Ease(in.Phase) + in.Phase * 0.012f * std::sin(18.0f * in.Time);
    p.Lean = -10.0f * Clamp01(Ease(in.Phase));
    return p;
  }
  const float s = SinceStrike(in);
  HammerPose blast = Vented();
  blast.Chest = 0.8f + 1.6f * Clamp01(1.0f - s / 0.4f);
  blast.Swell = s < 0.14f ? 1.1f - 0.15f * Ease(s / 0.14f)
                          : 0.95f + 0.05f * Clamp01(Ease((s - 0.14f) / 0.36f));
  blast.Lean = s < 0.1f ? -10.0f - 10.0f * Ease(s / 0.1f)
                        : -20.0f + 26.0f * Clamp01(Ease((s - 0.1f) / 0.4f));
  return Hold(rest, blast, s);
}

}  // namespace

const float IntroPoseSince = F(sim::Tuning::BossEmergeSeconds) +
                             F(sim::Tuning::BossRiftCloseSeconds) +
                             F(sim::Tuning::BossZoomInSeconds);
const float IntroSlamSince = IntroPoseSince + IntroSlamAt;
const float IntroHoldSeconds = F(sim::Tuning::BossEmergeSeconds) +
                               F(sim::Tuning::BossRiftCloseSeconds) +
                               F(sim::Tuning::BossIntroSeconds);

// ----- Building blocks -----

float Ease(float t) noexcept { return Smooth(t); }
float Raise(float wind) noexcept { return Clamp01(wind / 0.8f); }
float Swing(float wind) noexcept { return Clamp01((wind - 0.8f) / 0.2f); }

Vector3 Tremble(float time, float amount) noexcept {
  return Vector3{std::sin(47.0f * time), std::sin(53.0f * time + 1.0f),
                 std::sin(41.0f * time + 2.0f)} *
         amount;
}

HammerPose Held(Vector3 head, Vector3 dir, float glow, float lean, float crouch, float twist,
                float chest, float across) noexcept {
  HammerPose p;
  p.Dir = Normalised(dir);
  p.Grip = head - p.Dir * HeadDistance;
  p.Glow = glow;
  p.Lean = lean;
  p.Crouch = crouch;
  p.Twist = twist;
  p.Chest = chest;
  p.Across = across;
  return p;
}

HammerPose Blend(const HammerPose& a, const HammerPose& b, float t) noexcept {
  t = Clamp01(t);
  HammerPose r;
  r.Grip = Lerp(a.Grip, b.Grip, t);
  r.Dir = Slerp(a.Dir, b.Dir, t);
  r.Glow = Lerp(a.Glow, b.Glow, t);
  r.Hop = Lerp(a.Hop, b.Hop, t);
  r.Chest = Lerp(a.Chest, b.Chest, t);
  r.Swell = Lerp(a.Swell, b.Swell, t);
  r.Lean = Lerp(a.Lean, b.Lean, t);
  r.Twist = Lerp(a.Twist, b.Twist, t);
  r.Crouch = Lerp(a.Crouch, b.Crouch, t);
  r.Lift = Lerp(a.Lift, b.Lift, t);
  r.Across = Lerp(a.Across, b.Across, t);
  r.Left = Lerp(a.Left, b.Left, t);
  r.LeftOn = Lerp(a.LeftOn, b.LeftOn, t);
  return r;
}

HammerPose Hold(const HammerPose& rest, const HammerPose& end, float since) noexcept {
  if (since <= HoldSeconds) return end;
  return Blend(end, rest, Smooth(Clamp01((since - HoldSeconds) * 2.0f)));
}

// ----- Named poses -----

HammerPose RestPose(float time) noexcept {
  return Held({2.7f, 0.95f, 2.0f}, {0.33f, -0.72f, 0.6f}, 0.85f + 0.12f * std::sin(1.7f * time),
              6.0f, 0.0f, 0.0f, 0.95f + 0.25f * std::sin(2.4f * time), 0.0f);
}

HammerPose RaisedPose(float glow, float lift) noexcept {
  return Held({0.48f, 7.0f + lift, 0.3f * lift - 2.6f}, {0.05f, 0.5f, -0.86f}, glow, -12.0f, 0.2f,
              0.0f, 1.1f, 1.0f);
}

HammerPose Landed(float ahead, float glow, float lean, float crouch, float chest) noexcept {
  return Held({0.0f, 1.8f, ahead}, {0.02f, 0.0f, 1.0f}, glow, lean, crouch, 0.0f, chest, 1.0f);
}

HammerPose SlamPose() noexcept {
  return Landed(F(sim::Tuning::HammerCircleAhead[0]), 1.6f, 24.0f, 0.5f, 1.1f);
}

HammerPose ForgingSlam() noexcept {
  return Landed(F(sim::Tuning::HammerSlamAhead), 2.0f, 30.0f, 0.65f, 1.6f);
}

HammerPose StaggeredPose() noexcept {
  return Held({0.2f, 0.75f, 2.5f}, {0.0f, -1.0f, 0.14f}, 0.35f, 16.0f, 0.95f, 0.0f, 0.3f, 0.0f);
}

HammerPose SweepAt(float degrees, float glow) noexcept {
  const float r = degrees * Pi / 180.0f;
  const float s = std::sin(r);
  const float c = std::cos(r);
  return Held({4.2f * s, 1.7f, 4.2f * c}, {0.97f * s, -0.24f, 0.97f * c}, glow, 14.0f, 0.45f,
              std::clamp(0.75f * degrees, -100.0f, 100.0f), 0.9f, 0.0f);
}

HammerPose DeathPose() noexcept {
  return Held({2.4f, 0.95f, 3.0f}, {0.35f, -0.3f, 0.89f}, 0.0f, 22.0f, 1.2f, 0.0f, 0.9f, 0.0f);
}

// ----- Poses by state -----

HammerPose Pose(const Inputs& in) {
  const HammerPose rest = RestPose(in.Time);
  const AiAttack attack = in.State.Attack;
  const AiStage stage = in.State.Stage;
  if (stage == AiStage::Staggered) return StaggeredPose();
  if (attack == AiAttack::GreatForging) {
    if (stage == AiStage::Growing || stage == AiStage::Fuse || stage == AiStage::Recovery ||
        stage == AiStage::Bursting) {
      HammerPose p = ForgingSlam();
      p.Chest = stage == AiStage::Growing    ? 1.6f
                : stage == AiStage::Fuse     ? 2.0f
                : stage == AiStage::Bursting ? 2.1f + 0.3f * std::sin(19.0f * in.Time)
                                             : 1.2f;
      p.Glow = stage == AiStage::Recovery ? 1.3f : 2.0f;
      return p;
    }
    if (stage == AiStage::Chase) return rest;
  }
  if (attack == AiAttack::HammerSlam && stage == AiStage::Recovery) {
    HammerPose p = SlamPose();
    p.Chest = 1.0f;
    p.Glow = 1.8f + 0.25f * std::sin(11.0f * in.Time);
    return p;
  }
  switch (PoseAttack(in)) {
    case BossAttack::HammerSlam:
      return WindUp(in) ? SlamWind(in, rest) : Hold(rest, SlamPose(), SinceStrike(in));
    case BossAttack::Stomp:
      return StompPose(in, rest);
    case BossAttack::ForgeSweep:
      return SweepPose(in, rest);
    case BossAttack::SlagPour:
      return SlagPose(in, rest);
    case BossAttack::GreatForging:
      return ForgingPose(in, rest);
    case BossAttack::AnvilToss:
      return AnvilPose(in, rest);
    case BossAttack::FurnaceVent:
      return VentPose(in, rest);
    default:
      return rest;
  }
}

HammerPose IntroPose(float since, float time) noexcept {
  const HammerPose rest = RestPose(time);
  const float emerge = EmergeSeconds();
  if (since < emerge) {
    const float h = Smooth(Clamp01(since / emerge));
    HammerPose p = rest;
    p.Crouch = 0.7f * (1.0f - h);
    p.Chest = 0.25f + (rest.Chest - 0.25f) * h;
    p.Lean = 26.0f + (rest.Lean - 26.0f) * h;
    p.Glow = 0.3f + (rest.Glow - 0.3f) * h;
    return p;
  }
  if (since < IntroPoseSince) return rest;
  const float s = since - IntroPoseSince;
  const float k = Clamp01((s - IntroRaiseAt) / 0.6f);
  HammerPose cocked = Trembled(RaisedPose(1.1f * k + 0.9f, 0.5f), time, 0.08f * k);
  cocked.Chest = 1.0f + 1.2f * k;
  cocked.Swell = 1.0f + 0.06f * k;
  cocked.Lean = -18.0f;
  const HammerPose p = Blend(rest, cocked, Smooth(k));
  HammerPose slam = ForgingSlam();
  slam.Chest = 2.3f;
  if (s < IntroSlamAt) {
    const float e = Smooth(Clamp01((s - (IntroSlamAt - IntroSwingSeconds)) / IntroSwingSeconds));
    return Blend(p, slam, e * e);
  }
  if (s <= IntroSlamAt + IntroSlamHold) return slam;
  return Blend(slam, rest, Smooth(Clamp01((s - (IntroSlamAt + IntroSlamHold)) / IntroBackSeconds)));
}

HammerPose DeathFall(const HammerPose& from, float t) noexcept {
  t = Clamp01(t);
  const HammerPose d = DeathPose();
  Vector3 n = from.Dir;
  n = glm::dot(n, n) <= 1e-8f ? d.Dir : glm::normalize(n);
  Vector3 dir;
  if (n.z < 0.0f && n.y > -0.2f) {
    const float a1 = Angle(n, platform::Axes::Up);
    const float a2 = Angle(d.Dir, platform::Axes::Up);
    const float m = a1 / std::max(a1 + a2, 0.001f);
    dir = t < m ? Slerp(n, platform::Axes::Up, t / std::max(m, 0.001f))
                : Slerp(platform::Axes::Up, d.Dir, (t - m) / std::max(1.0f - m, 0.001f));
  } else {
    dir = Slerp(n, d.Dir, t);
  }
  HammerPose r = from;
  r.Dir = Normalised(dir);
  r.Grip = Lerp(from.Grip, d.Grip, t);
  r.Across = from.Across * (1.0f - t);
  r.LeftOn = from.LeftOn * (1.0f - t);
  return r;
}

bool IsExact(const Inputs& in) noexcept {
  if (Winding(in.State)) return true;
  const AiAttack attack = in.State.Attack;
  const AiStage stage = in.State.Stage;
  if (attack == AiAttack::GreatForging)
    return stage == AiStage::Growing || stage == AiStage::Fuse || stage == AiStage::Recovery ||
           stage == AiStage::Bursting;
  if (attack == AiAttack::HammerSlam) return stage == AiStage::Recovery;
  if (attack == AiAttack::Stomp) return stage == AiStage::Stomping;
  return false;
}

BossAttack PoseAttack(const Inputs& in) {
  const AiAttack attack = in.State.Attack;
  if (attack == AiAttack::None || attack == AiAttack::Overheat) return BossAttack::None;
  const BossAttack mapped = sim::AiAttacks::ToBoss(attack);
  if (in.State.Stage == AiStage::WindUp) return mapped;
  if (attack == AiAttack::Stomp && in.State.Stage == AiStage::Stomping) return mapped;
  const float s = SinceStrike(in);
  return s >= 0.0f && s < AfterSeconds ? mapped : BossAttack::None;
}

float SinceStrike(const Inputs& in) {
  const AiAttack attack = in.State.Attack;
  if (attack == AiAttack::None || attack == AiAttack::Overheat) return -1.0f;
  switch (in.State.Stage) {
    case AiStage::Active:
    case AiStage::Growing:
    case AiStage::Stomping:
    case AiStage::Flight:
      return in.Since;
    case AiStage::Recovery:
      if (attack == AiAttack::Stomp)
        return in.Since +
               static_cast<float>(sim::Tuning::Ticks(sim::Tuning::StompSeconds)) * TickSeconds();
      if (attack == AiAttack::AnvilToss)
        return in.Since + static_cast<float>(
                              sim::BossLadder::Ticks(sim::Tuning::AnvilFlightSeconds, in.Floor)) *
                              TickSeconds();
      if (attack == AiAttack::GreatForging) return -1.0f;
      return in.Since;
    default:
      return -1.0f;
  }
}

HammerPose Carry(const HammerPose& from, const HammerPose& to, float since) noexcept {
  if (since >= CarrySeconds) return to;
  return Blend(from, to, Smooth(Clamp01(since / CarrySeconds)));
}

void TurnPose(HammerPose& pose, float side, float pivot) noexcept {
  if (pivot <= 0.0f) return;
  pose.Crouch += TurnCrouch * pivot;
  pose.Chest += TurnChest * pivot;
  pose.Lean += TurnLean * pivot;
  pose.Twist += TurnTwist * side * pivot;
}

// ----- Rules -----

bool Winding(sim::StateId state) noexcept {
  return state.Stage == AiStage::WindUp && state.Attack != AiAttack::None &&
         state.Attack != AiAttack::Overheat;
}

bool ExhaustPulseTell(sim::StateId state) noexcept {
  return state == sim::StateId(AiAttack::Overheat, AiStage::WindUp);
}

bool ExhaustPulsing(sim::StateId state) noexcept {
  return state == sim::StateId(AiAttack::Overheat, AiStage::Bursting);
}

bool HammerDown(sim::StateId state) noexcept {
  const AiStage stage = state.Stage;
  switch (state.Attack) {
    case AiAttack::HammerSlam:
    case AiAttack::Stomp:
      return stage == AiStage::Recovery;
    case AiAttack::GreatForging:
      return stage == AiStage::Growing || stage == AiStage::Fuse || stage == AiStage::Recovery ||
             stage == AiStage::Bursting;
    default:
      return false;
  }
}

FeedbackRules::ShakeTier ShakeOf(AiAttack attack) noexcept {
  switch (attack) {
    case AiAttack::HammerSlam:
    case AiAttack::Stomp:
    case AiAttack::ForgeSweep:
    case AiAttack::AnvilToss:
    case AiAttack::FurnaceVent:
    case AiAttack::Overheat:
      return FeedbackRules::ShakeTier::Medium;
    case AiAttack::GreatForging:
      return FeedbackRules::ShakeTier::Heavy;
    default:
      return FeedbackRules::ShakeTier::None;
  }
}

float ExhaustPulseLevel(sim::StateId state, float phase, float secondsLeft) noexcept {
  if (ExhaustPulsing(state)) return Clamp01(secondsLeft / 0.3f);
  if (ExhaustPulseTell(state)) return Smooth(Clamp01(phase));
  return 0.0f;
}

float PulseRadius(const sim::BossState& boss, float fineTick) {
  const float t = std::max(fineTick, static_cast<float>(boss.Ai.StateStartTick));
  const float tick = std::floor(t);
  return F(sim::ForgeAttacks::ExhaustPulseRadius(boss, static_cast<int>(tick))) +
         (t - tick) * F(sim::ForgeAttacks::ExhaustPulseSpeed(boss)) * TickSeconds();
}

bool ShudderMarkAt(int k, float phase, float& radius, float& alpha) noexcept {
  radius = 0.0f;
  alpha = 0.0f;
  const float p = (phase - 0.25f * static_cast<float>(k)) * 2.0f;
  if (!(p >= 0.0f && p < 1.0f)) return false;
  const float r = F(sim::Tuning::ForgeBodyRadius) + 0.5f * F(sim::Tuning::ExhaustPulseBand);
  radius = ShudderMarkFrom + (r - ShudderMarkFrom) * std::min(p * p, 1.0f);
  alpha = (0.35f + 0.65f * p) * Clamp01(p / 0.2f);
  return true;
}

float ShudderJolt(float phase, float tellSeconds) noexcept {
  float jolt = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float a = (phase - (0.5f + 0.25f * static_cast<float>(i))) * tellSeconds;
    if (a >= 0.0f) jolt = std::max(jolt, std::exp(-a / 0.1f));
  }
  return jolt;
}

platform::Vector2 ShudderOffset(float level, float jolt, float time) noexcept {
  const float w = 2.0f * Pi * time;
  const float amplitude = (0.12f * jolt + 0.11f * level * level + 0.025f) / 1.5f;
  return platform::Vector2{std::sin(19.0f * w) + 0.5f * std::sin(31.0f * w + 1.3f),
                           std::sin(23.0f * w + 0.7f) + 0.5f * std::sin(37.0f * w)} *
         amplitude;
}

float ReleaseKick(float since) noexcept { return since < 0.0f ? 0.0f : std::exp(-since / 0.14f); }

float IntroSince(const sim::AiState& ai, bool opening, float renderTick) {
  return BossIntroClock::Since(ai, opening, renderTick);
}

float IntroSunk(float since) noexcept {
  return std::pow(1.0f - Clamp01(since / EmergeSeconds()), IntroRisePower);
}

float AnvilCrack(float healthShare) noexcept {
  return healthShare < 0.0f ? 1.0f : 1.0f - Clamp01(healthShare);
}

sim::Vec2 Impact(sim::Vec2 body, sim::Vec2 facing) noexcept {
  return body + facing * sim::Tuning::HammerSlamAhead;
}

sim::Vec2 HammerImpact(sim::Vec2 body, sim::Vec2 facing) noexcept {
  return body + facing * sim::Tuning::HammerCircleAhead[0];
}

bool ChainCircle(int placedTick, int liveTick, float fineTick, float popSeconds, float& size,
                 float& progress, float& secondsLeft, float& pop) noexcept {
  size = 1.0f;
  progress = 0.0f;
  secondsLeft = 0.0f;
  pop = 0.0f;
  if (fineTick < static_cast<float>(placedTick)) return false;
  if (fineTick >= static_cast<float>(liveTick)) {
    pop = (fineTick - static_cast<float>(liveTick)) * TickSeconds() / std::max(popSeconds, 0.001f);
    progress = 1.0f;
    return pop < 1.0f;
  }
  const float elapsed = fineTick - static_cast<float>(placedTick);
  const float b = Clamp01(elapsed * TickSeconds() / CircleAppearSeconds);
  size = CircleAppearFrom + (1.0f - CircleAppearFrom) * Clamp01(1.0f - (1.0f - b) * (1.0f - b));
  progress = Clamp01(elapsed / static_cast<float>(std::max(liveTick - placedTick, 1)));
  secondsLeft = (static_cast<float>(liveTick) - fineTick) * TickSeconds();
  return true;
}

}  // namespace presentation::ForgeLook
