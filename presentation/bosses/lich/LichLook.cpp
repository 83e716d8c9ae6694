/*
 * Works out the Lich's poses, and the numbers behind its intro, spiral, shadows, pulse and
 * flashes, from the time and state handed in. For is the way in for fighting poses: Core picks
 * named poses by stage and attack and mixes them with Blend, then For lays the conducting pose
 * over the result. IntroPose does the same on the intro's own clock. Nothing is kept between calls
 * beyond constants taken from the tuning, so a caller that needs a carried pose passes it in, as
 * CastEntry expects.
 */
#include "presentation/bosses/lich/LichLook.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "presentation/bosses/lich/LichFrostView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/BossIntroClock.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/bosses/common/UltimateWindow.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::LichLook {

using namespace LichViewShared;

namespace {

using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using Tier = FeedbackRules::ShakeTier;

// The last four numbers of each pose below are lean, sink, frost and head tilt, in that order; the
// four vectors are directions and need not be unit length, since Slerp normalises them.
Pose Make(Vector3 ru, Vector3 rf, Vector3 lu, Vector3 lf, float lean, float sink, float frost,
          float tilt) noexcept {
  Pose p;
  p.RightUpper = ru;
  p.RightFore = rf;
  p.LeftUpper = lu;
  p.LeftFore = lf;
  p.Lean = lean;
  p.Sink = sink;
  p.Frost = frost;
  p.HeadTilt = tilt;
  return p;
}

Vector3 Unit(Vector3 v) noexcept {
  const float len = glm::length(v);
  // A near-zero vector gives zero rather than a division that blows up; Slerp tests for exactly
  // that zero.
  return len <= 1e-5f ? Vector3(0.0f) : v / len;
}

// Spherical between two directions; a zero one leaves the other's direction.
Vector3 Slerp(Vector3 a, Vector3 b, float s) noexcept {
  a = Unit(a);
  b = Unit(b);
  const bool za = a == Vector3(0.0f);
  const bool zb = b == Vector3(0.0f);
  if (za || zb) return Unit(a + (b - a) * s);
  const float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  // Within about two degrees sin(theta) nears zero and the division below loses its footing, so a
  // straight mix serves instead.
  if (d > 0.9995f) return Unit(a + (b - a) * s);
  if (d < -0.9995f) {
    // Opposed: turn through a perpendicular.
    Vector3 axis = glm::cross(a, Vector3(0.0f, 1.0f, 0.0f));
    // When a itself points up or down, the first cross product vanishes, so the x axis stands in.
    if (glm::length(axis) < 1e-3f) axis = glm::cross(a, Vector3(1.0f, 0.0f, 0.0f));
    const Vector3 perp = Unit(glm::cross(axis, a));
    const float angle = s * 3.14159265f;
    return Unit(a * std::cos(angle) + perp * std::sin(angle));
  }
  const float theta = std::acos(d);
  const float sn = std::sin(theta);
  return Unit(a * (std::sin((1.0f - s) * theta) / sn) + b * (std::sin(s * theta) / sn));
}

float Lerp(float a, float b, float s) noexcept { return a + (b - a) * s; }

// Attacks whose throw begins in the last moments of the wind-up, so the arms already show the
// release pose when the next stage starts.
bool ReleasesAtEnd(AiAttack attack) noexcept {
  return attack == AiAttack::IceSpearVolley || attack == AiAttack::Shatter ||
         attack == AiAttack::FrostTornado || attack == AiAttack::RimeTrace ||
         attack == AiAttack::PillarWeb;
}

Pose Core(const Inputs& in) noexcept {
  const float t = in.Time;
  const Pose rest = Rest(t);
  const AiAttack attack = in.State.Attack;
  const AiStage stage = in.State.Stage;
  // Tested before the attack, so a stagger slumps the body whatever move it was in.
  if (stage == AiStage::Staggered)
    return Blend(rest, SlumpPose(t), SlumpShare(in.Since, in.Seconds));
  if (attack == AiAttack::None) return Blend(rest, GlidePose(t), Smooth(in.Glide));
  // The stand has its own wind-up and hold. Its other stages fall through to the general rules,
  // where Release gives Rest for it.
  if (attack == AiAttack::RimeStand) {
    if (stage == AiStage::WindUp) return Blend(Kneel(t), Raised(t), Smooth(in.Phase));
    if (stage == AiStage::Stand) return Blend(rest, Kneel(t), Smooth(in.Since / KneelSeconds));
  }
  if (stage == AiStage::WindUp) {
    // The wind pose is reached by WindInShare of the phase, which leaves the rest of the wind-up
    // to hold it.
    const Pose p = Blend(rest, WindPose(attack, in.Phase, t), Smooth(in.Phase / WindInShare));
    if (ReleasesAtEnd(attack))
      return Blend(p, Release(attack, t), CastRelease(in.Phase, in.Seconds));
    return p;
  }
  if (stage == AiStage::Recovery) return Hold(Release(attack, t), rest, in.Since);
  if (stage == AiStage::Turn) return rest;
  if (attack == AiAttack::AbsoluteWinter) {
    // The stages join up: Vanish ends crossed, Appear goes from crossed to raised, and Gathering
    // starts from raised.
    switch (stage) {
      case AiStage::Gathering:
        return WinterGather(in.Phase, t);
      case AiStage::Appear:
        return Blend(Crossed(), Raised(t), Smooth(in.Phase));
      case AiStage::Vanish:
        return Blend(rest, Crossed(), Smooth(in.Phase));
      default:
        return WinterGather(1.0f, t);
    }
  }
  if (attack == AiAttack::RimeWall) {
    if (stage == AiStage::Fuse) {
      // The first 0.2 seconds leave the wind-up's last pose for the clenched one, whose tremble
      // grows with the phase. The release is then blended on top near the fuse's end.
      const Pose q = Blend(WindPose(AiAttack::RimeWall, 1.0f, t), Clenched(Clamp01(in.Phase), t),
                           Smooth(in.Since / 0.2f));
      return Blend(q, Release(AiAttack::RimeWall, t), CastRelease(in.Phase, in.Seconds));
    }
    return Release(AiAttack::RimeWall, t);
  }
  return Active(attack, t);
}

int SpiralTick(int activeStart, int tier, int k) {
  return sim::LichSpinMoves::SpiralLineTick(activeStart, tier, k);
}

// The station offsets, as the tuning spells its decimals.
constexpr sim::SimScalar Point65 = sim::SimScalar::FromRaw(0xA6666600);  // 0.65
constexpr sim::SimScalar Point2 = sim::SimScalar::FromRaw(0x33333340);   // 0.2

}  // namespace

const float ShadowFoot = F(sim::Tuning::GravePillarHalf);
const float ShadowWhole = F(sim::Tuning::GravePillarHalf + Point65);
// Takes ShadowFoot and ShadowWhole, so it must stay below them: constants in one file are
// initialised in the order they are written.
const float ShadowAlongStations[5] = {0.0f, ShadowFoot, ShadowWhole,
                                      F(sim::Tuning::WinterShadowLength - Point2),
                                      F(sim::Tuning::WinterShadowLength)};
const float ShadowAcrossStations[4] = {
    F(-sim::Tuning::WinterShadowWidth / 2), F(-sim::Tuning::WinterShadowWidth / 2 + Point2),
    F(sim::Tuning::WinterShadowWidth / 2 - Point2), F(sim::Tuning::WinterShadowWidth / 2)};
// Seconds from the intro's start to the end of the zoom; IntroPose stands at rest between emerging
// and this moment.
const float IntroPoseSince = F(sim::Tuning::BossEmergeSeconds) +
                             F(sim::Tuning::BossRiftCloseSeconds) +
                             F(sim::Tuning::BossZoomInSeconds);
const float IntroCastSince = IntroPoseSince + IntroCastAt;

// ----- Named poses -----

Pose Rest(float t) noexcept {
  // A slow sway, one cycle in about 4.8 seconds. The arms take it with opposite signs, so one goes
  // forward as the other goes back.
  const float w = 0.08f * std::sin(1.3f * t);
  return Make({0.75f, -0.5f, 0.35f + w}, {0.45f, 0.3f, 1.0f}, {-0.75f, -0.5f, 0.35f - w},
              {-0.45f, 0.3f, 1.0f}, 8.0f, 0.0f, 1.0f, -6.0f);
}

Pose GlidePose(float t) noexcept {
  const float g = 0.06f * std::sin(4.3f * t);
  return Make({0.5f, -0.75f, -0.55f + g}, {0.25f, -0.45f, -1.0f}, {-0.5f, -0.75f, -0.55f - g},
              {-0.25f, -0.45f, -1.0f}, 26.0f, 0.12f, 1.15f, -16.0f);
}

Pose SlumpPose(float t) noexcept {
  return Make({0.22f, -1.0f, 0.2f}, {0.05f, -1.0f, 0.3f}, {-0.22f, -1.0f, 0.2f},
              {-0.05f, -1.0f, 0.3f}, 34.0f, 0.95f, 0.3f + 0.15f * std::sin(9.0f * t), 26.0f);
}

Pose Kneel(float t) noexcept {
  // The sines run at unrelated rates, so lean, sink, frost and tilt tremble out of step and the
  // kneel looks strained rather than rocking.
  return Make({0.55f, -0.75f, 0.35f}, {0.2f, -1.0f, 0.25f}, {-0.55f, -0.75f, 0.35f},
              {-0.2f, -1.0f, 0.25f}, 30.0f + 2.5f * std::sin(31.0f * t),
              0.8f + 0.03f * std::sin(37.0f * t), 1.7f + 0.5f * std::sin(13.0f * t),
              22.0f + 3.0f * std::sin(23.0f * t));
}

Pose Crossed() noexcept {
  return Make({0.25f, -0.35f, 0.9f}, {-0.85f, 0.35f, 0.3f}, {-0.25f, -0.35f, 0.9f},
              {0.85f, 0.35f, 0.3f}, 18.0f, 0.1f, 2.0f, 10.0f);
}

Pose Raised(float t) noexcept {
  return Make({0.45f, 1.0f, 0.15f}, {0.12f, 1.0f, 0.0f}, {-0.45f, 1.0f, 0.15f},
              {-0.12f, 1.0f, 0.0f}, -12.0f, -0.35f, 2.6f + 0.4f * std::sin(11.0f * t), -30.0f);
}

Pose Flung(float lean) noexcept {
  return Make({1.0f, -0.25f, 0.05f}, {1.0f, -0.35f, -0.1f}, {-1.0f, -0.25f, 0.05f},
              {-1.0f, -0.35f, -0.1f}, lean, 0.0f, 1.7f, 0.0f);
}

Pose Conducting(float t) noexcept {
  return Make({0.45f, 0.55f, 0.7f}, {0.1f + 0.25f * std::sin(3.0f * t), 0.9f, 0.5f},
              {-0.6f, -0.7f, 0.2f}, {-0.2f, -0.8f, 0.4f}, 6.0f, 0.0f, 1.9f, -6.0f);
}

Pose Clenched(float fuse, float t) noexcept {
  // The shake scales with fuse, none at 0 and widest at 1. The fuse isn't clamped here; Core does
  // that before calling.
  const float k = 0.04f * fuse * std::sin(29.0f * t);
  return Make({0.6f, 0.45f, 0.6f}, {0.1f, 1.0f, 0.2f + k}, {-0.6f, 0.45f, 0.6f},
              {-0.1f, 1.0f, 0.2f - k}, -2.0f, 0.0f, 2.0f + 0.6f * fuse, -10.0f);
}

Pose WindPose(AiAttack attack, float phase, float t) noexcept {
  // The phase only builds details such as sink, frost and tremble within a pose. Bringing the arms
  // up from rest is left to Core's blend.
  const float p = Clamp01(phase);
  switch (attack) {
    case AiAttack::IceSpearVolley:
      return Make({0.75f, 0.35f, -0.35f}, {0.1f, 1.0f, 0.35f}, {-0.45f, -0.3f, 0.85f},
                  {0.2f, 0.1f, 1.0f}, 2.0f, 0.0f, 2.2f, -10.0f);
    case AiAttack::Shatter:
      return Make({0.95f, 0.5f, 0.25f}, {0.2f, 1.0f, 0.15f}, {-0.95f, 0.5f, 0.25f},
                  {-0.2f, 1.0f, 0.15f}, -6.0f, 0.0f, 2.2f + 0.6f * p, -18.0f);
    case AiAttack::RimeSpiral:
      return Make({1.0f, 0.1f, 0.1f}, {1.0f, 0.2f, -0.05f}, {-1.0f, 0.1f, 0.1f},
                  {-1.0f, 0.2f, -0.05f}, -4.0f, -0.2f * p, 1.8f + 0.6f * p, -14.0f);
    case AiAttack::FrostTornado: {
      // Both forearms share c and s, so the hands circle together, kept apart by the fixed 0.2 on
      // either side.
      const float c = 0.25f * std::cos(7.0f * t);
      const float s = 0.1f + 0.25f * std::sin(7.0f * t);
      return Make({0.4f, -0.5f, 0.8f}, {c - 0.2f, s, 1.0f}, {-0.4f, -0.5f, 0.8f},
                  {c + 0.2f, s, 1.0f}, 16.0f, 0.0f, 1.8f + 0.4f * p, 4.0f);
    }
    case AiAttack::RimeTrace:
      return Make({0.5f, -0.85f, 0.45f}, {0.2f, -0.9f, 0.5f}, {-0.5f, -0.85f, 0.45f},
                  {-0.2f, -0.9f, 0.5f}, 20.0f, 0.15f, 1.7f + 0.3f * std::sin(5.0f * t), 26.0f);
    case AiAttack::PillarWeb: {
      const float m = 0.06f * p * std::sin(31.0f * t);
      return Make({0.85f, 0.55f, 0.15f}, {0.8f, 0.6f + m, 0.1f}, {-0.85f, 0.55f, 0.15f},
                  {-0.8f, 0.6f - m, 0.1f}, -8.0f, -0.25f * p, 1.6f + p, -20.0f);
    }
    case AiAttack::RimeWall:
      return Make({0.35f, -0.3f, 0.9f}, {0.1f, -0.55f, 0.85f}, {-0.35f, -0.3f, 0.9f},
                  {-0.1f, -0.55f, 0.85f}, 18.0f, 0.0f, 2.0f, 6.0f);
    default:
      return Rest(t);
  }
}

Pose Release(AiAttack attack, float t) noexcept {
  // Release and Active call each other, so an attack must have its real pose in one of them. The
  // spiral, tornado and trace live in Active, the others here; sending one both ways would recurse
  // without end.
  switch (attack) {
    case AiAttack::IceSpearVolley:
      return Make({0.2f, 0.1f, 1.0f}, {0.0f, 0.05f, 1.0f}, {-0.7f, -0.35f, -0.35f},
                  {-0.3f, -0.4f, 0.4f}, 14.0f, 0.0f, 1.6f, -4.0f);
    case AiAttack::Shatter:
      return Flung(18.0f);
    case AiAttack::AbsoluteWinter:
      return WinterGather(1.0f, t);
    case AiAttack::RimeSpiral:
    case AiAttack::FrostTornado:
    case AiAttack::RimeTrace:
      return Active(attack, t);
    case AiAttack::PillarWeb:
      return Make({0.3f, -0.6f, 0.8f}, {-0.6f, -0.3f, 0.75f}, {-0.3f, -0.6f, 0.8f},
                  {0.6f, -0.3f, 0.75f}, 20.0f, 0.0f, 2.2f, 10.0f);
    case AiAttack::RimeWall:
      return Flung(6.0f);
    default:
      return Rest(t);
  }
}

Pose Active(AiAttack attack, float t) noexcept {
  switch (attack) {
    case AiAttack::RimeTrace:
      return Make({0.25f, -0.3f, 1.0f}, {0.05f, -0.25f, 1.0f}, {-0.6f, -0.5f, -0.4f},
                  {-0.3f, -0.6f, -0.3f}, 18.0f, 0.0f, 1.8f, 8.0f);
    case AiAttack::FrostTornado:
      return Conducting(t);
    case AiAttack::RimeSpiral: {
      // Uses the wind-up's pose at full phase, so arms, lean and sink carry over without a jump
      // and only the frost starts to pulse.
      Pose p = WindPose(AiAttack::RimeSpiral, 1.0f, t);
      p.Frost = 2.3f + 0.3f * std::sin(14.0f * t);
      return p;
    }
    case AiAttack::IceSpearVolley:
    case AiAttack::Shatter:
    case AiAttack::AbsoluteWinter:
    case AiAttack::PillarWeb:
    case AiAttack::RimeWall:
      return Release(attack, t);
    default:
      return Rest(t);
  }
}

Pose WinterGather(float phase, float t) noexcept {
  const Pose g =
      Make({0.45f, 1.0f, 0.15f}, {0.35f, 1.0f, -0.1f}, {-0.45f, 1.0f, 0.15f}, {-0.35f, 1.0f, -0.1f},
           -18.0f, -0.55f, 3.4f + 0.4f * std::sin(11.0f * t), -38.0f);
  // Starts from Raised, the pose Appear ends on, and lifts and leans back further as the phase
  // grows.
  return Blend(Raised(t), g, Smooth(phase));
}

// ----- Pose rules -----

Pose For(const Inputs& in) noexcept {
  const Pose core = Core(in);
  // A staggered Lich never conducts, even if Conduct is still above zero.
  if (in.State.Stage == AiStage::Staggered) return core;
  // Conducting shows only when no attack has the arms, or while the tornado's own cast recovers.
  // During another attack that attack's pose wins.
  const bool conducts =
      in.State.Attack == AiAttack::None ||
      (in.State.Attack == AiAttack::FrostTornado && in.State.Stage == AiStage::Recovery);
  if (conducts && in.Conduct > 0.001f) return Blend(core, Conducting(in.Time), Clamp01(in.Conduct));
  return core;
}

// The arms turn as directions, so they swing along an arc and don't shorten midway; the four
// numbers mix in a straight line. A share outside 0 to 1 is clamped to an end pose.
Pose Blend(const Pose& a, const Pose& b, float share) noexcept {
  const float s = Clamp01(share);
  Pose r;
  r.RightUpper = Slerp(a.RightUpper, b.RightUpper, s);
  r.RightFore = Slerp(a.RightFore, b.RightFore, s);
  r.LeftUpper = Slerp(a.LeftUpper, b.LeftUpper, s);
  r.LeftFore = Slerp(a.LeftFore, b.LeftFore, s);
  r.Lean = Lerp(a.Lean, b.Lean, s);
  r.Sink = Lerp(a.Sink, b.Sink, s);
  r.Frost = Lerp(a.Frost, b.Frost, s);
  r.HeadTilt = Lerp(a.HeadTilt, b.HeadTilt, s);
  return r;
}

Pose CastEntry(const Pose& carried, const Pose& target, float phase, float seconds) noexcept {
  // About 0.22 seconds as a share of the stage, at most 0.35. A 2 second stage gives 0.11; a half
  // second one would give 0.44 and is held to 0.35. The floor keeps a zero length from dividing by
  // zero.
  const float d = std::min(0.22f / std::max(seconds, 0.001f), 0.35f);
  return Blend(carried, target, Smooth(phase / d));
}

Pose Hold(const Pose& end, const Pose& rest, float since) noexcept {
  if (since <= HoldSeconds) return end;
  // Counts from the end of the hold, so the way back starts at the end pose without a step.
  return Blend(end, rest, Smooth((since - HoldSeconds) / BackSeconds));
}

float SlumpShare(float since, float seconds) noexcept {
  // The last 0.6 seconds bring the body back up: in a 2 second stagger that starts at 1.4. With no
  // length given it stays slumped.
  const float b = seconds > 0.0f ? Smooth((since - (seconds - 0.6f)) / 0.6f) : 0.0f;
  // A product of the way in and the way out, so a stagger shorter than 0.95 seconds overlaps them
  // and never slumps fully.
  return Smooth(since / 0.35f) * (1.0f - b);
}

float CastRelease(float phase, float seconds) noexcept {
  // About 0.18 seconds as a share of the stage, at most a quarter. A 1.2 second cast gives 0.15,
  // so the release starts at phase 0.85.
  const float w = std::min(0.18f / std::max(seconds, 0.18f), 0.25f);
  return Smooth((phase - (1.0f - w)) / w);
}

// ----- Rules -----

float Presence(const sim::AiState& ai, float renderTick) noexcept {
  // Gone entirely during a teleport, whatever the attack; only AbsoluteWinter fades in and out.
  if (ai.State.Stage == AiStage::Teleport) return 0.0f;
  if (ai.State.Attack == AiAttack::AbsoluteWinter) {
    const float ph = Clamp01(StateClock::Phase(ai, renderTick));
    if (ai.State.Stage == AiStage::Appear) return Smooth(ph);
    if (ai.State.Stage == AiStage::Vanish) return 1.0f - Smooth(ph);
  }
  return 1.0f;
}

float IntroSince(const sim::AiState& ai, bool opening, float renderTick) {
  return BossIntroClock::Since(ai, opening, renderTick);
}

float IntroSunk(float since) noexcept {
  static const float e = F(sim::Tuning::BossEmergeSeconds);
  // 1 at the start and 0 once emerged. The clamp keeps the base from going negative, which a
  // fractional power can't take.
  return std::pow(1.0f - Clamp01(since / e), IntroRisePower);
}

float IntroBurst(float since) noexcept {
  if (since < IntroCastSince) return 0.0f;
  // Jumps to 1 at the cast and falls away quickly, to about 0.37 after a quarter second.
  return std::exp(-4.0f * (since - IntroCastSince));
}

Pose IntroPose(float since, float t) noexcept {
  static const float e = F(sim::Tuning::BossEmergeSeconds);
  const Pose rest = Rest(t);
  if (since < e) {
    // Emerges from the slump's arms and lean, but with its sink taken out and its frost dimmed,
    // then eases into rest.
    Pose s = SlumpPose(t);
    s.Sink = 0.0f;
    s.Frost = 0.35f;
    return Blend(s, rest, Smooth(since / e));
  }
  const float s = since - IntroPoseSince;
  if (s < 0.0f) return rest;
  const float d = Clamp01((s - IntroRaiseAt) / 0.6f);
  const float j = 0.05f * d * std::sin(33.0f * t);
  Pose raised = Raised(t);
  // Replaces the raised forearms' sideways parts with ones that shake harder as the raise
  // completes, mirrored between the hands.
  raised.RightFore.x = 0.12f + j;
  raised.LeftFore.x = -0.12f - j;
  raised.Frost = 1.2f + 1.8f * d;
  const Pose r = Blend(rest, raised, Smooth(d));
  Pose f = Flung(14.0f);
  f.Sink = 0.15f;
  f.Frost = 3.0f;
  f.HeadTilt = 4.0f;
  if (s < IntroCastAt) {
    const float c = Clamp01((s - (IntroCastAt - IntroSwingSeconds)) / IntroSwingSeconds);
    // Squared, so the swing starts slowly and snaps at the end: halfway through it has covered a
    // quarter. It reaches f just as the hold begins.
    return Blend(r, f, c * c);
  }
  if (s <= IntroCastAt + IntroCastHold) return f;
  return Blend(f, rest, Smooth((s - IntroCastAt - IntroCastHold) / IntroBackSeconds));
}

FeedbackRules::ShakeTier ShakeOf(AiAttack attack) noexcept {
  switch (attack) {
    case AiAttack::IceSpearVolley:
    case AiAttack::RimeSpiral:
    case AiAttack::FrostTornado:
    case AiAttack::RimeTrace:
      return Tier::Small;
    case AiAttack::Shatter:
    case AiAttack::PillarWeb:
    case AiAttack::RimeWall:
    case AiAttack::RimeStand:
      return Tier::Medium;
    case AiAttack::AbsoluteWinter:
      return Tier::Heavy;
    default:
      return Tier::None;
  }
}

bool ReleasesVolley(sim::StateId was, sim::StateId now) noexcept {
  // Only the change out of the volley's wind-up can count, so comparing successive states reports
  // a volley once.
  if (was != sim::StateId(AiAttack::IceSpearVolley, AiStage::WindUp)) return false;
  if (now == was || now.Attack == AiAttack::None) return false;
  if (now.Attack == AiAttack::IceSpearVolley) return now.Stage == AiStage::Recovery;
  // Going straight into another attack's wind-up or turn still means the spears flew; dropping to
  // no attack means the volley was broken off.
  return now.Stage == AiStage::WindUp || now.Stage == AiStage::Turn;
}

float SpiralTurn(int activeStart, int tier, float renderTick) {
  const float step = F(sim::Tuning::LichSpiralStepDegrees);
  const int n = sim::LichSpinMoves::SpiralLines(tier);
  if (renderTick <= static_cast<float>(activeStart) || n < 1) return 0.0f;
  // Past the last line the turn stays at its full n steps. This also keeps the search below within
  // the lines it may ask about.
  if (renderTick >= static_cast<float>(SpiralTick(activeStart, tier, n)))
    return step * static_cast<float>(n);
  int k = 0;
  while (k + 1 < n && static_cast<float>(SpiralTick(activeStart, tier, k + 1)) <= renderTick) ++k;
  const int lk = SpiralTick(activeStart, tier, k);
  // Two lines on the same tick would give a zero gap and a division by zero.
  const int gap = std::max(SpiralTick(activeStart, tier, k + 1) - lk, 1);
  // Whole steps for the lines passed plus a part for the way to the next. With k = 2, its line at
  // tick 100 and the next at 108, tick 104 gives 2.5 steps.
  return step *
         (static_cast<float>(k) + (renderTick - static_cast<float>(lk)) / static_cast<float>(gap));
}

float SpiralLauncher(int activeStart, int tier, float renderTick, int crystals, int i,
                     float& reform) {
  // Set before the early return, so the caller gets a whole crystal even when there are no lines
  // or crystals.
  reform = 1.0f;
  const float step = F(sim::Tuning::LichSpiralStepDegrees);
  const int n = sim::LichSpinMoves::SpiralLines(tier);
  if (crystals < 1 || n < 1) return 0.0f;
  const float c = static_cast<float>(sim::Tuning::Ticks(sim::Tuning::LichSpiralSeconds));
  const float perLine = c / static_cast<float>(n);
  // Counted in lines, not degrees. Before the start it runs negative at the average pace, so the
  // ring is already turning and reaches 0 as the spiral begins.
  const float turn = renderTick <= static_cast<float>(activeStart)
                         ? (renderTick - static_cast<float>(activeStart)) / perLine
                         : SpiralTurn(activeStart, tier, renderTick) / step;
  if (i < n) {
    int fired = -1;
    for (int e = i; e < n; e += crystals)
      if (renderTick >= static_cast<float>(SpiralTick(activeStart, tier, e))) fired = e;
    if (fired >= 0) {
      static const float tickSeconds = F(sim::Tuning::TickSeconds);
      // Three quarters of the average time before this crystal fires again, so it's whole in time
      // for its next line; never under 0.12 seconds.
      const float span =
          std::max(static_cast<float>(crystals) * 0.75f * perLine * tickSeconds, 0.12f);
      const float since =
          (renderTick - static_cast<float>(SpiralTick(activeStart, tier, fired))) * tickSeconds;
      reform = Smooth((since - 0.05f) / span);
    }
  }
  const float share = 360.0f / static_cast<float>(crystals);
  // Each line turns the ring by one crystal's share plus one step, which brings the next crystal
  // to the firing angle. With 4 crystals and a step of, say, 10 degrees, crystal 1 at turn 1
  // stands at 100 - 90 = 10, one step on.
  return (share + step) * turn - share * static_cast<float>(i);
}

float ShadowAlpha(float along, float across) noexcept {
  static const float length = F(sim::Tuning::WinterShadowLength);
  static const float h = F(sim::Tuning::WinterShadowWidth) * 0.5f;
  const float a = std::abs(across);
  if (along < 0.0f || along > length || a > h) return 0.0f;
  // Strength along the shadow: 0.35 at its start, 0.6 at ShadowFoot and 1 from ShadowWhole on. The
  // two branches meet at 0.6, so no seam shows.
  const float e = along < ShadowFoot
                      ? 0.35f + 0.25f * Clamp01(along / ShadowFoot)
                      : 0.6f + 0.4f * Clamp01((along - ShadowFoot) / (ShadowWhole - ShadowFoot));
  // The feathers fade the two sides and the far end to nothing; the near end keeps its edge.
  return Clamp01((h - a) / ShadowFeather) * Clamp01((length - along) / ShadowFeather) * e;
}

void ShadowRect(platform::Vector2 pillar, platform::Vector2 light, platform::Vector2& from,
                platform::Vector2& to, float& halfWidth) noexcept {
  const platform::Vector2 away = pillar - light;
  const float len = glm::length(away);
  // A light right on the pillar gives no direction, so the rectangle shrinks to no length instead
  // of filling with invalid numbers.
  const platform::Vector2 dir = len > 1e-6f ? away / len : platform::Vector2(0.0f);
  from = pillar;
  to = pillar + dir * F(sim::Tuning::WinterShadowLength);
  halfWidth = F(sim::Tuning::WinterShadowWidth) * 0.5f;
}

float WinterPulse(float elapsed) {
  namespace W = sim::UltimateWindow;
  const int window = W::WindowTicks(sim::Tuning::UltimateWindowSeconds);
  if (elapsed < 0.0f || elapsed >= static_cast<float>(window)) return 0.0f;
  const int count = W::Count(sim::Tuning::UltimateWindowSeconds, sim::Tuning::UltimateTickSeconds);
  int n = 0;
  // Searched from the last beat back, so the first match is the latest one begun.
  for (int k = count - 1; k >= 0; --k)
    if (static_cast<float>(W::OffsetOf(k, window, count)) <= elapsed) {
      n = k;
      break;
    }
  static const float tickSeconds = F(sim::Tuning::TickSeconds);
  // Elapsed is in ticks; the fade below is in seconds.
  const float since = (elapsed - static_cast<float>(W::OffsetOf(n, window, count))) * tickSeconds;
  // Full on each beat and gone 0.2 seconds later, unless the next beat comes sooner.
  return 1.0f - Smooth(since / 0.2f);
}

Colour StrikeFlash(float t) noexcept {
  const Colour blast = LichFrostView::BlastFlash;
  // Two fades run at once: this one cools the blast colour to live ice over about 0.67 seconds,
  // while the line below leaves the hot colour for it within 0.22.
  const Colour mid = blast + (LiveIce - blast) * Smooth(1.5f * t);
  return StrikeHot + (mid - StrikeHot) * Smooth(t / 0.22f);
}

}  // namespace presentation::LichLook
