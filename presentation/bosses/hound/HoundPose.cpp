/*
 * Turns a boss stage, attack and progress into one body pose by blending between fixed key poses.
 * Evaluate is the way in for a whole frame: it picks the stage's pose, then may fade the tail of
 * an earlier strike over it. The stage functions share key poses, so many phases start where
 * another ends; changing a key pose therefore moves both sides of such a joint. Everything is
 * computed from the arguments and nothing is remembered between calls.
 */
#include "presentation/bosses/hound/HoundPose.h"

#include <algorithm>
#include <cmath>

#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Vector3;
using sim::AiStage;
using sim::BossAttack;

namespace {

constexpr float Pi = 3.14159265358979f;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

// A row of plain values in the order P takes them. Pose passes them on by position, so its list
// has to keep the order of HoundPose's own fields; a swap of two floats would still compile.
struct Row {
  Vector3 Body{0.0f};
  Vector3 Angles{0.0f};
  Vector3 Head{0.0f};
  Vector3 Tail{0.0f};
  Vector3 LeftPaw{0.0f};
  float Jaw = 4.0f;
  float Tuck = 0.0f;
  float Airborne = 0.0f;
  float Energy = 0.0f;
  float Drive = 0.0f;
  float FootTurn = 0.0f;

  HoundPose Pose() const noexcept {
    return HoundPose{Body, Angles,   Head,   Tail,  LeftPaw, Jaw,
                     Tuck, Airborne, Energy, Drive, FootTurn};
  }
};

// Positions are offsets and the three angle vectors are in degrees. Drive and foot turn come last
// because most rows leave them at 0.
HoundPose P(Vector3 body, Vector3 angles, Vector3 head, Vector3 tail, Vector3 leftPaw, float jaw,
            float tuck, float airborne, float energy, float drive = 0.0f,
            float footTurn = 0.0f) noexcept {
  return Row{body, angles, head, tail, leftPaw, jaw, tuck, airborne, energy, drive, footTurn}
      .Pose();
}

const Vector3 O{0.0f};

HoundPose LoadThunderCharge() noexcept {
  return P({0, -0.22f, 0}, {5, 0, 0}, {-8, 0, 0}, O, O, 4, 0, 0, 0.75f);
}
HoundPose LoadDoubleBack() noexcept {
  return P({0, -0.18f, 0}, {-4, 10, 0}, {-18, 20, 0}, O, O, 18, 0, 0, 1);
}
HoundPose LoadBoltLines() noexcept {
  return P({0, -0.3f, -0.08f}, {-8, 0, 0}, {9, 0, 0}, {12, 0, 0}, O, 4, 0, 0, 0.5f);
}
HoundPose LoadPageStorm() noexcept {
  return P({0, -0.12f, 0}, {-4, 0, 0}, {-18, 0, 0}, O, {0, 0.28f, 0.2f}, 4, 0, 0, 0.6f);
}
HoundPose LoadThunderHowl() noexcept {
  return P({0, -0.18f, 0}, {-6, 0, 0}, {-16, 0, 0}, O, O, 18, 0, 0, 1);
}
HoundPose LoadChainLash() noexcept {
  return P({0, -0.2f, 0}, {2, 60, -2}, {0, -35, 0}, {25, -18, 0}, O, 4, 0, 0, 0.7f, 0, 1);
}
HoundPose LoadHoundBite() noexcept {
  return P({0, -0.32f, -0.14f}, {9, 0, 0}, {-12, 0, 0}, O, O, 26, 0, 0, 0);
}
HoundPose LoadChargedSwipe() noexcept {
  return P({0, -0.24f, 0}, {3, -18, -4}, {0, 12, 0}, O, {-0.55f, 0.82f, -0.3f}, 4, 0, 0, 0);
}
HoundPose LoadCutoff() noexcept {
  return P({0, -0.38f, -0.12f}, {8, 0, 0}, {-10, 0, 0}, {15, 0, 0}, O, 4, 0, 0, 0.5f);
}
// The yaw of 300 is reached from the load pose's 60 by turning 240 degrees forward, which a plain
// blend would not do; Wind sets that yaw itself.
HoundPose ContactChainLash() noexcept {
  return P({0, -0.2f, 0}, {4, 300, 2}, {0, 35, 0}, {5, 22, 0}, O, 4, 0, 0, 0.7f, 0, 1);
}
HoundPose ContactChargedSwipe() noexcept {
  return P({0, -0.2f, 0}, {5, 20, 3}, {0, -8, 0}, O, {-0.75f, 0.48f, 0.55f}, 4, 0, 0, 0);
}
HoundPose DoubleBackCrouch() noexcept {
  return P({0, -0.18f, 0}, {9, 0, 0}, {-7, 0, 0}, O, O, 4, 0, 0, 0.9f);
}
HoundPose ChargeRun() noexcept {
  return P({0, -0.18f, 0}, {4, 0, 0}, {-7, 0, 0}, O, O, 4, 0, 0, 0.9f, 1);
}
HoundPose ChargeBrake() noexcept {
  return P({0, -0.25f, 0}, {-2, 0, 0}, {-7, 0, 0}, O, O, 4, 0, 0, 0.9f);
}
HoundPose BrakeDip() noexcept {
  return P({0, -0.31f, 0}, {-2, 0, 0}, {-10, 0, 0}, O, O, 4, 0, 0, 0.9f);
}
HoundPose BurstCoil() noexcept {
  return P({0, -0.22f, 0}, {5, 0, 0}, {-8, 0, 0}, O, O, 4, 0, 0, 0.9f);
}
HoundPose DashCrouch() noexcept {
  return P({0, -0.18f, 0}, {4, 0, 0}, {-7, 0, 0}, O, O, 4, 0.8f, 0, 0.9f);
}
HoundPose ChargeLunge() noexcept {
  return P({0, -0.28f, 0.08f}, {5, 0, 0}, {-7, 0, 0}, O, O, 13, 0, 0, 0.75f, 1);
}
HoundPose BiteSnap() noexcept {
  return P({0, -0.18f, 0.08f}, {5, 0, 0}, {6, 0, 0}, O, O, 6, 0, 0, 0);
}
HoundPose BiteSettle() noexcept {
  return P({0, -0.28f, 0.08f}, {8, 0, 0}, {2, 0, 0}, O, O, 6, 0, 0, 0);
}
HoundPose CutoffSettle() noexcept {
  return P({0, -0.44f, 0}, {17, 0, 0}, {-20, 0, 0}, {15, 0, 0}, O, 4, 0, 0, 0.5f);
}
// A pitch of -360 looks the same as 0 but finishes the backward flip that the active phase carries
// to -332.
HoundPose BoltLanding() noexcept {
  return P({0, -0.24f, 0}, {-360, 0, 0}, {-9, 0, 0}, O, O, 4, 0, 0, 0);
}
HoundPose LashFollowThrough() noexcept {
  return P({0, -0.2f, 0}, {4, 325, 2}, {0, 35, 0}, {-4, 32, 0}, O, 4, 0, 0, 0.7f, 0, 1);
}
HoundPose SwipeFollowThrough() noexcept {
  return P({0, -0.2f, 0}, {5, 27, 3}, {0, -8, 0}, O, {-0.45f, 0.12f, 0.3f}, 4, 0, 0, 0);
}
HoundPose Stagger() noexcept { return P({0, -0.52f, 0}, {3, 0, 6}, {24, 0, 0}, O, O, 13, 0, 0, 0); }
HoundPose IntroLeft() noexcept {
  return P({-0.08f, -0.26f, -0.08f}, {5, 0, -2}, {8, -6, 0}, {10, 0, 0}, O, 12, 0, 0, 0.45f);
}
HoundPose IntroRight() noexcept {
  return P({0.08f, -0.26f, -0.08f}, {5, 0, 2}, {8, 6, 0}, {10, 0, 0}, O, 20, 0, 0, 0.45f);
}
HoundPose IntroRoar() noexcept {
  return P({0, -0.1f, 0}, {-5, 0, 0}, {-30, 0, 0}, {-8, 0, 0}, O, 44, 0, 0, 0.85f);
}
// Rest with a full turn left in its angles, so a spin can end on the number it was heading for.
HoundPose RestTurned(Vector3 angles) noexcept {
  HoundPose p = HoundPose::Rest();
  p.Angles = angles;
  return p;
}

// blend(a, b, x) with x eased.
HoundPose EaseBlend(const HoundPose& a, const HoundPose& b, float x) noexcept {
  return HoundPose::Blend(a, b, HoundPoseMotion::Ease(x));
}

float Lerp(float a, float b, float t) noexcept { return a + (b - a) * t; }

float Seconds(sim::SimScalar value) noexcept { return sim::ToSingle(value); }

}  // namespace

HoundPose HoundPose::Rest() noexcept {
  HoundPose p;
  p.Jaw = 4.0f;
  return p;
}

float HoundPose::MixAngles(float a, float b, float t) noexcept {
  float d = b - a;
  // Brings the difference into one turn; the clamp catches rounding at the edges. From 350 to 10
  // the difference is -340, which becomes 20, so the blend runs on to 370.
  d = std::clamp(d - 360.0f * std::floor(d / 360.0f), 0.0f, 360.0f);
  // Takes the shorter way round; exactly 180 stays positive. The result is not wrapped, so at t =
  // 1 it equals b only up to whole turns.
  if (d > 180.0f) d -= 360.0f;
  return a + d * t;
}

Vector3 HoundPose::MixAngles(Vector3 a, Vector3 b, float t) noexcept {
  return {MixAngles(a.x, b.x, t), MixAngles(a.y, b.y, t), MixAngles(a.z, b.z, t)};
}

HoundPose HoundPose::Blend(const HoundPose& a, const HoundPose& b, float t) noexcept {
  // Callers rely on this clamp: they pass phases below 0 or above 1 to hold the first or the last
  // pose.
  t = Clamp01(t);
  HoundPose p;
  p.Body = a.Body + (b.Body - a.Body) * t;
  p.Angles = MixAngles(a.Angles, b.Angles, t);
  p.Head = MixAngles(a.Head, b.Head, t);
  p.Tail = MixAngles(a.Tail, b.Tail, t);
  p.LeftPaw = a.LeftPaw + (b.LeftPaw - a.LeftPaw) * t;
  p.Jaw = Lerp(a.Jaw, b.Jaw, t);
  p.Tuck = Lerp(a.Tuck, b.Tuck, t);
  p.Airborne = Lerp(a.Airborne, b.Airborne, t);
  p.Energy = Lerp(a.Energy, b.Energy, t);
  p.Drive = Lerp(a.Drive, b.Drive, t);
  p.FootTurn = Lerp(a.FootTurn, b.FootTurn, t);
  return p;
}

namespace HoundPoseMotion {

float Ease(float x) noexcept {
  x = Clamp01(x);
  // The slope is 0 at both ends, so chained blends meet without a jerk. An input of 0.25 gives
  // 0.0625 * 2.5 = 0.156.
  return x * x * (3.0f - 2.0f * x);
}

HoundPose Load(BossAttack attack) noexcept {
  switch (attack) {
    case BossAttack::ThunderCharge:
      return LoadThunderCharge();
    case BossAttack::DoubleBack:
      return LoadDoubleBack();
    case BossAttack::BoltLines:
      return LoadBoltLines();
    case BossAttack::PageStorm:
      return LoadPageStorm();
    case BossAttack::ThunderHowl:
      return LoadThunderHowl();
    case BossAttack::ChainLash:
      return LoadChainLash();
    case BossAttack::HoundBite:
      return LoadHoundBite();
    case BossAttack::ChargedSwipe:
      return LoadChargedSwipe();
    case BossAttack::Cutoff:
      return LoadCutoff();
    default:
      return HoundPose::Rest();
  }
}

HoundPose Contact(BossAttack attack) noexcept {
  if (attack == BossAttack::ChainLash) return ContactChainLash();
  if (attack == BossAttack::ChargedSwipe) return ContactChargedSwipe();
  // The other attacks have no separate contact pose and reuse their load pose.
  return Load(attack);
}

HoundPose ChargeLoad() noexcept { return LoadThunderCharge(); }

HoundPose LaunchFlip() noexcept {
  return P({0, 0.55f, -0.08f}, {-28, 0, 0}, {9, 0, 0}, {65, 0, 0}, O, 4, 0.88f, 1, 0.5f);
}

HoundPose Howl() noexcept { return P({0, -0.1f, 0}, {-10, 0, 0}, {-30, 0, 0}, O, O, 42, 0, 0, 1); }

HoundPose Summon() noexcept {
  return P({0, -0.18f, -0.08f}, {-7, 0, 0}, {-27, 0, 0}, {10, 0, 0}, {-0.08f, 0.68f, 0.2f}, 18, 0,
           0, 1);
}

HoundPose ChargeDrive(float remaining) noexcept {
  // The run holds until 0.05 s are left, since a larger remainder makes the phase negative and it
  // clamps to 0. At 0.025 s the pose is halfway to the brake, and at 0 it is the brake.
  return EaseBlend(ChargeRun(), ChargeBrake(), 1.0f - remaining / 0.05f);
}

HoundPose Wind(BossAttack attack, float p, float duration) noexcept {
  const HoundPose rest = HoundPose::Rest();
  switch (attack) {
    case BossAttack::DoubleBack:
      // Starts from the crouch in which this attack's dash ends, not from rest. The load is
      // reached at 55 percent and then held.
      return EaseBlend(DoubleBackCrouch(), LoadDoubleBack(), p / 0.55f);
    case BossAttack::BoltLines: {
      // The flip takes the last 0.15 s whatever the length of the wind-up. With a duration of 0.6
      // s it starts at 0.45 s, and at p = 0.875, which is 0.525 s, u is 0.5.
      const float u = std::max(0.0f, p * duration - std::max(0.0f, duration - 0.15f)) / 0.15f;
      return EaseBlend(EaseBlend(rest, LoadBoltLines(), p / 0.6f), LaunchFlip(), u);
    }
    case BossAttack::PageStorm:
      // Summon is also where the page storm's gathering stage ends, so the two join.
      return EaseBlend(Summon(), LoadPageStorm(), p);
    case BossAttack::ThunderHowl:
      // The inner blend is complete at 0.55, the crouch holds until 0.72, and the howl then opens
      // over the remaining 0.28.
      return EaseBlend(EaseBlend(rest, LoadThunderHowl(), p / 0.55f), Howl(), (p - 0.72f) / 0.28f);
    case BossAttack::ChainLash: {
      const HoundPose first = EaseBlend(rest, LoadChainLash(), p / 0.55f);
      const float c = Ease((p - 0.55f) / 0.45f);
      HoundPose pose = HoundPose::Blend(first, ContactChainLash(), c);
      // The long way round, through 180.
      pose.Angles.y = first.Angles.y + (300.0f - first.Angles.y) * c;
      return pose;
    }
    case BossAttack::ChargedSwipe: {
      const HoundPose first = EaseBlend(rest, LoadChargedSwipe(), p / 0.55f);
      const float i = Ease((p - 0.7f) / 0.3f);
      const HoundPose contact = ContactChargedSwipe();
      HoundPose pose = HoundPose::Blend(first, contact, i);
      // The paw lags the body.
      pose.LeftPaw = first.LeftPaw + (contact.LeftPaw - first.LeftPaw) * std::min(i * i, 1.0f);
      return pose;
    }
    default:
      return EaseBlend(rest, Load(attack), p);
  }
}

HoundPose Active(BossAttack attack, float p) noexcept {
  // A half wave, 0 at both ends and 1 in the middle, which shapes the hops below so that they
  // leave and meet the ground pose.
  const float s = std::sin(Pi * p);
  switch (attack) {
    case BossAttack::ThunderCharge:
      // StagePose sends this attack's active stage to ChargeDrive instead. Recovery still comes
      // here, with p = 1, when the charge is the earlier strike being faded out.
      return EaseBlend(LoadThunderCharge(), ChargeLunge(), p / 0.18f);
    case BossAttack::HoundBite: {
      HoundPose pose = EaseBlend(LoadHoundBite(), BiteSnap(), p / 0.8f);
      pose.Tuck = 0.6f * s;
      pose.Airborne = 0.45f * s;
      pose.Body.y += 0.4f * s;
      return pose;
    }
    case BossAttack::DoubleBack: {
      // Sweeps from plus the half arc to minus it, passing 0 at p = 0.5. The body takes a third of
      // the angle and the head two thirds, so together they face the full h.
      const float h = Seconds(sim::HoundRules::StormStepHalfArc) * (1.0f - 2.0f * Clamp01(p));
      HoundPose pose = LoadDoubleBack();
      pose.Body.z = -0.12f;
      pose.Angles = {-7.0f, h / 3.0f, 0.0f};
      pose.Head = {-16.0f, 2.0f * h / 3.0f, 0.0f};
      pose.Jaw = 24.0f;
      return pose;
    }
    case BossAttack::BoltLines: {
      HoundPose pose;
      const float e = Ease(p);
      // Starts at the launch pose's height of 0.55 and ends at 0.3, with the arc on top: at p =
      // 0.5 the height is 0.55 - 0.125 + 2.05 = 2.475.
      pose.Body = {0.0f, 0.55f - 0.25f * e + 2.05f * s, -0.08f};
      // The pitch runs from -28 to -332 and is written directly, since a blend would take the
      // short way and skip the somersault. Halfway it is -180, upside down.
      pose.Angles = {-28.0f - 304.0f * e, 0.0f, 0.0f};
      pose.Head = {7.0f, 0.0f, 0.0f};
      pose.Tail = {65.0f, 0.0f, 0.0f};
      pose.Jaw = 4.0f;
      pose.Tuck = 0.88f + 0.12f * s;
      pose.Airborne = 1.0f;
      pose.Energy = 0.5f;
      return pose;
    }
    case BossAttack::PageStorm: {
      HoundPose pose = LoadPageStorm();
      // One whole wave, so the sway starts and ends on the load pose. The head counters the body
      // with twice the angle.
      const float w = std::sin(2.0f * Pi * p);
      pose.Angles.x += 1.5f * w;
      pose.Head.x -= 3.0f * w;
      return pose;
    }
    case BossAttack::ThunderHowl:
      return Howl();
    case BossAttack::Cutoff: {
      HoundPose pose = LoadCutoff();
      const float e = Ease(p);
      // The ground height eases from -0.38 to -0.3 under the leap. At p = 0.5 it is -0.38 + 0.04 +
      // 2.05 = 1.71.
      pose.Body.y = -0.38f + (-0.3f + 0.38f) * e + 2.05f * s;
      pose.Body.z = -0.12f * (1.0f - e);
      pose.Angles.x = 8.0f + 6.0f * e;
      pose.Head.x = -10.0f - 6.0f * e;
      pose.Tuck = 0.85f * s;
      pose.Airborne = s;
      pose.Tail.x = 15.0f + 35.0f * 0.85f * s;
      return pose;
    }
    default:
      return Load(attack);
  }
}

// Takes seconds, not progress, so the settling keeps its speed however long the stage lasts. Each
// case reaches rest within 0.42 s and then holds it, while negative times count as 0.
HoundPose Recovery(BossAttack attack, float seconds) noexcept {
  const float t = std::max(seconds, 0.0f);
  const HoundPose rest = HoundPose::Rest();
  switch (attack) {
    case BossAttack::BoltLines:
      if (t < 0.14f)
        return EaseBlend(Active(BossAttack::BoltLines, 1.0f), BoltLanding(), t / 0.14f);
      return EaseBlend(BoltLanding(), RestTurned({-360.0f, 0.0f, 0.0f}), (t - 0.14f) / 0.28f);
    case BossAttack::ChainLash:
      if (t < 0.1f) return EaseBlend(ContactChainLash(), LashFollowThrough(), t / 0.1f);
      return EaseBlend(LashFollowThrough(), RestTurned({0.0f, 360.0f, 0.0f}), (t - 0.1f) / 0.32f);
    case BossAttack::ChargedSwipe:
      if (t < 0.1f) return EaseBlend(ContactChargedSwipe(), SwipeFollowThrough(), t / 0.1f);
      return EaseBlend(SwipeFollowThrough(), rest, (t - 0.1f) / 0.32f);
    case BossAttack::HoundBite:
      if (t < 0.07f) return EaseBlend(BiteSnap(), BiteSettle(), t / 0.07f);
      return EaseBlend(BiteSettle(), rest, (t - 0.07f) / 0.33f);
    case BossAttack::Cutoff:
      if (t < 0.07f) return EaseBlend(Active(BossAttack::Cutoff, 1.0f), CutoffSettle(), t / 0.07f);
      return EaseBlend(CutoffSettle(), rest, (t - 0.07f) / 0.33f);
    case BossAttack::ThunderHowl: {
      HoundPose pose = EaseBlend(Howl(), rest, t / 0.4f);
      // A short nod on top of the blend: it peaks at 7 degrees at 0.09 s and is over at 0.18 s.
      const float nod = 7.0f * std::sin(Pi * Clamp01(t / 0.18f));
      pose.Angles.x += nod;
      pose.Head.x += nod;
      return pose;
    }
    default:
      return EaseBlend(Active(attack, 1.0f), rest, t / 0.4f);
  }
}

HoundPose Intro(float progress) noexcept {
  // Progress becomes seconds because the beats below are fixed times. The roar is reached at 1.36
  // s, held until 1.95 s, and fades to rest at 2.5 s.
  const float a = Seconds(sim::Tuning::BossIntroSeconds) * progress;
  if (a < 0.45f) return EaseBlend(HoundPose::Rest(), IntroLeft(), a / 0.45f);
  if (a < 1.0f) return EaseBlend(IntroLeft(), IntroRight(), (a - 0.45f) / 0.55f);
  if (a < 1.36f) return EaseBlend(IntroRight(), IntroRoar(), (a - 1.0f) / 0.36f);
  if (a < 1.95f) return IntroRoar();
  return EaseBlend(IntroRoar(), HoundPose::Rest(), (a - 1.95f) / 0.55f);
}

namespace {

HoundPose StagePose(AiStage stage, BossAttack attack, float progress, float d) noexcept {
  const float remaining = d * (1.0f - progress);
  switch (stage) {
    case AiStage::WindUp:
      return Wind(attack, progress, d);
    case AiStage::Active:
      return attack == BossAttack::ThunderCharge ? ChargeDrive(remaining)
                                                 : Active(attack, progress);
    case AiStage::Recovery: {
      const float t = d * progress;
      // These two start from the brake pose, where ChargeDrive leaves the body, dip for 0.06 s and
      // are at rest after 0.3 s.
      if (attack == BossAttack::StormCircuit || attack == BossAttack::ThunderCharge) {
        if (t < 0.06f) return EaseBlend(ChargeBrake(), BrakeDip(), t / 0.06f);
        return EaseBlend(BrakeDip(), HoundPose::Rest(), (t - 0.06f) / 0.24f);
      }
      return Recovery(attack, t);
    }
    case AiStage::Intro:
      return Intro(progress);
    case AiStage::Staggered:
    case AiStage::Dazed:
      return Stagger();
    case AiStage::Dash: {
      if (attack != BossAttack::DoubleBack) return DashCrouch();
      const float s = std::sin(Pi * progress);
      const float e = Ease(progress);
      HoundPose pose;
      // Starts near the coil at -0.22 and lands on the height of DoubleBackCrouch, -0.18, as the
      // pitch goes from 5 to 9. At halfway the height is -0.22 + 0.02 + 2.5 = 2.3.
      pose.Body = {0.0f, -0.22f + 0.04f * e + 2.5f * s, 0.0f};
      pose.Angles = {5.0f + 4.0f * e, 0.0f, 0.0f};
      pose.Head = {-7.0f, 0.0f, 0.0f};
      pose.Tail = {25.0f * s, 0.0f, 0.0f};
      pose.Jaw = 4.0f;
      pose.Tuck = 0.9f * s;
      pose.Airborne = s;
      pose.Energy = 0.9f;
      return pose;
    }
    default:
      return HoundPose::Rest();
  }
}

}  // namespace

HoundPose Evaluate(AiStage stage, BossAttack attack, float progress, float duration,
                   float strikeSeconds, BossAttack struck, float burstPhase) noexcept {
  progress = Clamp01(progress);
  // Keeps a zero or negative duration from reaching the time sums.
  const float d = std::max(duration, 0.001f);
  HoundPose pose;
  if (stage == AiStage::Bursting) {
    // A negative phase counts up to the next burst: -1 is the brake and 0 the coil, so -0.25 gives
    // an eased 0.84. From 0 on, the body runs and brakes by the time left.
    pose = burstPhase < 0.0f ? EaseBlend(ChargeBrake(), BurstCoil(), burstPhase + 1.0f)
                             : ChargeDrive(d * (1.0f - progress));
  } else if (stage == AiStage::Reform) {
    pose = EaseBlend(DashCrouch(), HoundPose::Rest(), progress);
  } else if (stage == AiStage::Gathering) {
    pose = attack == BossAttack::PageStorm
               ? EaseBlend(HoundPose::Rest(), Summon(), progress / 0.7f)
               : EaseBlend(HoundPose::Rest(), LoadThunderCharge(), progress);
  } else {
    pose = StagePose(stage, attack, progress, d);
  }
  // Limits the fade to these four stages; the others keep their own pose untouched.
  const bool overlayStage = stage == AiStage::WindUp || stage == AiStage::Idle ||
                            stage == AiStage::Chase || stage == AiStage::Turn;
  // A negative time means no strike to show. An attack equal to the current one is left out, so
  // its new wind-up is not mixed with its old recovery.
  if (strikeSeconds >= 0.0f && struck != BossAttack::None && struck != attack && overlayStage) {
    float s = strikeSeconds;
    // For these two attacks the recovery starts later than the strike time, so the delay comes off
    // first: a bolt strike 0.4 s old is 0.1 s into its recovery. Until the delay has passed, s is
    // negative and the stage pose stands alone.
    if (struck == BossAttack::DoubleBack) s -= Seconds(sim::HoundRules::StormStepSweepSeconds);
    if (struck == BossAttack::BoltLines) s -= 0.3f;
    // The recovery keeps playing as its weight falls. At s = 0.21 the result is half recovery and
    // half stage pose, and at 0.42 the stage pose is all that remains.
    if (s >= 0.0f && s < 0.42f) pose = EaseBlend(Recovery(struck, s), pose, s / 0.42f);
  }
  return pose;
}

}  // namespace HoundPoseMotion

}  // namespace presentation
