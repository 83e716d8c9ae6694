// The Lich look's curves at the values that catch faults: blends that clamp
// to their ends, the cast release and entry windows, presence through a
// vanish, the opening's pose timeline and clock, the spiral's turn, the
// winter pulse, shake tiers and the volley's release.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "presentation/bosses/lich/LichLook.h"
#include "presentation/kit/BossIntroClock.h"
#include "sim/bosses/common/UltimateWindow.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/core/tuning/Tuning.h"

namespace {

namespace L = presentation::LichLook;
using L::Pose;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::StateId;
using Tier = presentation::FeedbackRules::ShakeTier;

Vector3 Unit(Vector3 v) { return v / glm::length(v); }

// Arms compare by direction: a blend returns them of unit length.
void ExpectNear(const Pose& a, const Pose& b, int line, float eps = 1e-5f) {
  SCOPED_TRACE(line);
  const Vector3 av[] = {Unit(a.RightUpper), Unit(a.RightFore), Unit(a.LeftUpper), Unit(a.LeftFore)};
  const Vector3 bv[] = {Unit(b.RightUpper), Unit(b.RightFore), Unit(b.LeftUpper), Unit(b.LeftFore)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(av[i].x, bv[i].x, eps) << i;
    EXPECT_NEAR(av[i].y, bv[i].y, eps) << i;
    EXPECT_NEAR(av[i].z, bv[i].z, eps) << i;
  }
  EXPECT_NEAR(a.Lean, b.Lean, eps);
  EXPECT_NEAR(a.Sink, b.Sink, eps);
  EXPECT_NEAR(a.Frost, b.Frost, eps);
  EXPECT_NEAR(a.HeadTilt, b.HeadTilt, eps);
}

#define EXPECT_POSE(a, b) ExpectNear(a, b, __LINE__)

// The pose with its arm vectors of unit length, as a blend returns them.
Pose Normalised(Pose p) {
  p.RightUpper = Unit(p.RightUpper);
  p.RightFore = Unit(p.RightFore);
  p.LeftUpper = Unit(p.LeftUpper);
  p.LeftFore = Unit(p.LeftFore);
  return p;
}

TEST(LichPoses, BlendClampsItsShareToTheEndsAndSlerpsArms) {
  const Pose a = L::Rest(0.7f);
  const Pose b = L::Raised(0.7f);
  EXPECT_POSE(L::Blend(a, b, -0.5f), Normalised(a));
  EXPECT_POSE(L::Blend(a, b, 0.0f), Normalised(a));
  EXPECT_POSE(L::Blend(a, b, 1.0f), Normalised(b));
  EXPECT_POSE(L::Blend(a, b, 3.0f), Normalised(b));
  const Pose mid = L::Blend(a, b, 0.5f);
  EXPECT_NEAR(glm::length(mid.RightUpper), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(mid.LeftFore), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(mid.Lean, (8.0f - 12.0f) / 2.0f);
  // Opposed arms still come out as unit directions, half a turn apart.
  Pose c = a;
  c.RightUpper = -a.RightUpper;
  const Vector3 half = L::Blend(a, c, 0.5f).RightUpper;
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(half, Unit(a.RightUpper)), 0.0f, 1e-4f);
}

TEST(LichPoses, CastReleaseAndEntryWindows) {
  // A 0.1 s wind-up releases over its last quarter.
  EXPECT_EQ(L::CastRelease(0.75f, 0.1f), 0.0f);
  EXPECT_GT(L::CastRelease(0.76f, 0.1f), 0.0f);
  EXPECT_FLOAT_EQ(L::CastRelease(0.875f, 0.1f), 0.5f);
  EXPECT_EQ(L::CastRelease(1.0f, 0.1f), 1.0f);
  // A 1.8 s one over its last 0.18 s (a tenth).
  EXPECT_EQ(L::CastRelease(0.9f, 1.8f), 0.0f);
  EXPECT_GT(L::CastRelease(0.91f, 1.8f), 0.0f);
  // A state of 0 s enters over 35 % of its phase; a 2.2 s one over a tenth.
  const Pose from = L::Rest(0.0f);
  const Pose to = L::Crossed();
  EXPECT_POSE(L::CastEntry(from, to, 0.35f, 0.0f), Normalised(to));
  EXPECT_FLOAT_EQ(L::CastEntry(from, to, 0.175f, 0.0f).Lean, 13.0f);
  EXPECT_POSE(L::CastEntry(from, to, 0.1f, 2.2f), Normalised(to));
  EXPECT_FLOAT_EQ(L::CastEntry(from, to, 0.05f, 2.2f).Lean, 13.0f);
}

TEST(LichPoses, HoldAndSlumpTimings) {
  const Pose end = L::Flung(18.0f);
  const Pose rest = L::Rest(0.0f);
  EXPECT_EQ(L::Hold(end, rest, 0.45f).Lean, 18.0f);
  EXPECT_FLOAT_EQ(L::Hold(end, rest, 0.45f + 0.275f).Lean, 13.0f);
  EXPECT_FLOAT_EQ(L::Hold(end, rest, 1.0f).Lean, 8.0f);
  EXPECT_EQ(L::SlumpShare(0.35f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(L::SlumpShare(2.7f, 3.0f), 0.5f);
  EXPECT_EQ(L::SlumpShare(3.0f, 3.0f), 0.0f);
  EXPECT_EQ(L::SlumpShare(5.0f, 0.0f), 1.0f);  // no end: stays slumped
}

TEST(LichPoses, ForPicksEachStagesPose) {
  const float t = 1.3f;
  L::Inputs in;
  in.Time = t;
  // Staggered ignores the conducting.
  in.State = StateId(AiAttack::None, AiStage::Staggered);
  in.Since = 1.0f;
  in.Seconds = 3.0f;
  in.Conduct = 1.0f;
  EXPECT_POSE(L::For(in), L::Blend(L::Rest(t), L::SlumpPose(t), 1.0f));
  // No attack, barely conducting: the glide, unblended with the conducting.
  in.State = StateId(AiAttack::None, AiStage::Chase);
  in.Glide = 1.0f;
  in.Conduct = 0.001f;
  EXPECT_POSE(L::For(in), Normalised(L::GlidePose(t)));
  in.Conduct = 1.0f;
  EXPECT_POSE(L::For(in), Normalised(L::Conducting(t)));
  in.Conduct = 0.0f;
  // A wind-up at its end is the release pose; halfway through its reach, between.
  in.State = StateId(AiAttack::Shatter, AiStage::WindUp);
  in.Phase = 1.0f;
  in.Seconds = 1.2f;
  EXPECT_POSE(L::For(in), Normalised(L::Flung(18.0f)));
  in.Phase = 0.5f;
  EXPECT_POSE(L::For(in), L::Blend(L::Rest(t), L::WindPose(AiAttack::Shatter, 0.5f, t), 1.0f));
  // A rime spiral's wind-up never releases.
  in.State = StateId(AiAttack::RimeSpiral, AiStage::WindUp);
  in.Phase = 1.0f;
  EXPECT_POSE(L::For(in), Normalised(L::WindPose(AiAttack::RimeSpiral, 1.0f, t)));
  // The spiral's active pose burns brighter than its wind-up.
  in.State = StateId(AiAttack::RimeSpiral, AiStage::Active);
  EXPECT_FLOAT_EQ(L::For(in).Frost, 2.3f + 0.3f * std::sin(14.0f * t));
  // A turn rests; a vanish ends crossed; a rime wall's fuse ends flung.
  in.State = StateId(AiAttack::PillarWeb, AiStage::Turn);
  EXPECT_POSE(L::For(in), Normalised(L::Rest(t)));
  in.State = StateId(AiAttack::AbsoluteWinter, AiStage::Vanish);
  EXPECT_POSE(L::For(in), Normalised(L::Crossed()));
  in.State = StateId(AiAttack::RimeWall, AiStage::Fuse);
  EXPECT_POSE(L::For(in), Normalised(L::Flung(6.0f)));
  // The stand kneels within 0.35 s.
  in.State = StateId(AiAttack::RimeStand, AiStage::Stand);
  in.Since = 0.35f;
  EXPECT_POSE(L::For(in), Normalised(L::Kneel(t)));
}

TEST(LichRules, PresenceVanishesAndReappears) {
  sim::AiState ai;
  ai.StateStartTick = 100;
  ai.StateEndTick = 130;
  for (AiAttack attack : {AiAttack::None, AiAttack::AbsoluteWinter}) {
    ai.State = StateId(attack, AiStage::Teleport);
    for (float tick : {90.0f, 100.0f, 115.0f, 130.0f, 400.0f})
      EXPECT_EQ(L::Presence(ai, tick), 0.0f) << tick;
  }
  ai.State = StateId(AiAttack::AbsoluteWinter, AiStage::Vanish);
  EXPECT_EQ(L::Presence(ai, 100.0f), 1.0f);
  EXPECT_FLOAT_EQ(L::Presence(ai, 115.0f), 0.5f);
  EXPECT_EQ(L::Presence(ai, 130.0f), 0.0f);
  ai.State = StateId(AiAttack::AbsoluteWinter, AiStage::Appear);
  EXPECT_EQ(L::Presence(ai, 100.0f), 0.0f);
  EXPECT_EQ(L::Presence(ai, 130.0f), 1.0f);
  ai.State = StateId(AiAttack::Shatter, AiStage::WindUp);
  EXPECT_EQ(L::Presence(ai, 115.0f), 1.0f);
}

TEST(LichRules, TheOpeningClockAndPose) {
  sim::AiState ai;
  ai.State = StateId(AiStage::RiftClosing);
  ai.StateStartTick = 100;
  for (float tick : {100.0f, 115.0f, 140.0f})
    for (bool opening : {true, false})
      EXPECT_EQ(L::IntroSince(ai, opening, tick),
                presentation::BossIntroClock::Since(ai, opening, tick));
  EXPECT_NEAR(L::IntroSince(ai, true, 115.0f), 1.7f, 1e-4f);

  EXPECT_NEAR(L::IntroPoseSince, 2.7f, 1e-5f);
  EXPECT_NEAR(L::IntroCastSince, 3.6f, 1e-5f);
  const float t = 0.4f;
  // Risen and resting until the pose begins.
  for (float since : {1.2f, 2.0f, 2.69f}) EXPECT_POSE(L::IntroPose(since, t), L::Rest(t));
  // The cast holds the flung pose for 0.35 s.
  Pose f = L::Flung(14.0f);
  f.Sink = 0.15f;
  f.Frost = 3.0f;
  f.HeadTilt = 4.0f;
  for (float since : {3.61f, 3.8f, 3.94f}) EXPECT_POSE(L::IntroPose(since, t), f);
  EXPECT_POSE(L::IntroPose(3.95f + 0.45f, t), Normalised(L::Rest(t)));
  EXPECT_GT(std::abs(L::IntroPose(4.1f, t).Lean - 14.0f), 0.1f);
  // Emerging from the slump: sunk at the start, out at 1.2 s.
  EXPECT_EQ(L::IntroSunk(0.0f), 1.0f);
  EXPECT_EQ(L::IntroSunk(1.2f), 0.0f);
  EXPECT_NEAR(L::IntroSunk(0.6f), std::pow(0.5f, 1.8f), 1e-5f);
  EXPECT_EQ(L::IntroPose(0.0f, t).Frost, 0.35f);
  EXPECT_EQ(L::IntroBurst(3.59f), 0.0f);
  EXPECT_EQ(L::IntroBurst(3.6f), 1.0f);
  EXPECT_NEAR(L::IntroBurst(3.85f), std::exp(-1.0f), 1e-5f);
}

TEST(LichRules, ShakeTiersAndTheVolleysRelease) {
  const struct {
    AiAttack Attack;
    Tier Want;
  } shakes[] = {
      {AiAttack::IceSpearVolley, Tier::Small},
      {AiAttack::ShardRing, Tier::None},
      {AiAttack::GraveWail, Tier::None},
      {AiAttack::Shatter, Tier::Medium},
      {AiAttack::AbsoluteWinter, Tier::Heavy},
      {AiAttack::RimeTrace, Tier::Small},
      {AiAttack::RimeStand, Tier::Medium},
      {AiAttack::RimeWall, Tier::Medium},
      {AiAttack::None, Tier::None},
  };
  for (const auto& c : shakes) EXPECT_EQ(L::ShakeOf(c.Attack), c.Want);

  const StateId wind(AiAttack::IceSpearVolley, AiStage::WindUp);
  const struct {
    StateId Was, Now;
    bool Want;
  } volleys[] = {
      {wind, StateId(AiAttack::IceSpearVolley, AiStage::Recovery), true},
      {wind, StateId(AiAttack::Shatter, AiStage::WindUp), true},
      {wind, StateId(AiAttack::Shatter, AiStage::Turn), true},
      {wind, wind, false},
      {wind, StateId(AiAttack::None, AiStage::Chase), false},                // cancelled
      {wind, StateId(AiAttack::None, AiStage::Staggered), false},            // cancelled
      {wind, StateId(AiAttack::IceSpearVolley, AiStage::Staggered), false},  // cancelled
      {wind, StateId(AiAttack::Shatter, AiStage::Active), false},
      {StateId(AiAttack::Shatter, AiStage::WindUp),
       StateId(AiAttack::IceSpearVolley, AiStage::Recovery), false},
  };
  for (const auto& c : volleys)
    EXPECT_EQ(L::ReleasesVolley(c.Was, c.Now), c.Want)
        << int(c.Now.Attack) << " " << int(c.Now.Stage);
}

TEST(LichRules, TheSpiralTurnsOneStepPerLine) {
  const int start = 1000;
  const int tier = 1;
  const int n = sim::LichSpinMoves::SpiralLines(tier);
  ASSERT_GE(n, 2);
  const float step = 16.0f;
  const auto line = [&](int k) {
    return static_cast<float>(sim::LichSpinMoves::SpiralLineTick(start, tier, k));
  };
  EXPECT_EQ(L::SpiralTurn(start, tier, static_cast<float>(start)), 0.0f);
  EXPECT_EQ(L::SpiralTurn(start, tier, 900.0f), 0.0f);
  EXPECT_EQ(L::SpiralTurn(start, tier, line(n)), step * static_cast<float>(n));
  EXPECT_EQ(L::SpiralTurn(start, tier, line(n) + 50.0f), step * static_cast<float>(n));
  EXPECT_FLOAT_EQ(L::SpiralTurn(start, tier, line(1)), step);
  EXPECT_FLOAT_EQ(L::SpiralTurn(start, tier, (line(1) + line(2)) / 2.0f), 1.5f * step);
  // Turning never goes back.
  float last = 0.0f;
  for (float tick = static_cast<float>(start); tick <= line(n) + 2.0f; tick += 0.25f) {
    const float turn = L::SpiralTurn(start, tier, tick);
    EXPECT_GE(turn, last) << tick;
    last = turn;
  }
  // Crystals fan out evenly before the first line and re-form after firing.
  float reform = 0.0f;
  EXPECT_EQ(L::SpiralLauncher(start, tier, static_cast<float>(start), 4, 1, reform), -90.0f);
  EXPECT_EQ(reform, 1.0f);  // its first line, line 1, has not left
  L::SpiralLauncher(start, tier, static_cast<float>(start), 4, 0, reform);
  EXPECT_EQ(reform, 0.0f);  // line 0 just left with crystal 0
  L::SpiralLauncher(start, tier, line(1), 4, 1, reform);
  EXPECT_EQ(reform, 0.0f);
  L::SpiralLauncher(start, tier, line(1) + 300.0f, 4, 1, reform);
  EXPECT_EQ(reform, 1.0f);
  EXPECT_EQ(L::SpiralLauncher(start, tier, 0.0f, 0, 0, reform), 0.0f);
}

TEST(LichRules, TheWinterPulsesAtEachWindowTick) {
  namespace W = sim::UltimateWindow;
  const int window = W::WindowTicks(sim::Tuning::UltimateWindowSeconds);
  const int count = W::Count(sim::Tuning::UltimateWindowSeconds, sim::Tuning::UltimateTickSeconds);
  ASSERT_EQ(window, 60);
  ASSERT_EQ(count, 6);
  for (int k = 0; k < count; ++k) {
    const float at = static_cast<float>(W::OffsetOf(k, window, count));
    EXPECT_EQ(L::WinterPulse(at), 1.0f) << k;
    EXPECT_EQ(L::WinterPulse(at + 6.0f), 0.0f) << k;  // faded after 0.2 s
    EXPECT_FLOAT_EQ(L::WinterPulse(at + 3.0f), 0.5f) << k;
  }
  EXPECT_EQ(L::WinterPulse(-1.0f), 0.0f);
  EXPECT_EQ(L::WinterPulse(-0.01f), 0.0f);
  EXPECT_EQ(L::WinterPulse(static_cast<float>(window)), 0.0f);
  EXPECT_EQ(L::WinterPulse(static_cast<float>(window) + 10.0f), 0.0f);
}

TEST(LichRules, PillarShadowsFeatherAndDeepen) {
  EXPECT_FLOAT_EQ(L::ShadowFoot, 0.75f);
  EXPECT_FLOAT_EQ(L::ShadowWhole, 1.4f);
  EXPECT_FLOAT_EQ(L::ShadowAlongStations[3], 5.8f);
  EXPECT_FLOAT_EQ(L::ShadowAcrossStations[0], -1.0f);
  EXPECT_FLOAT_EQ(L::ShadowAcrossStations[1], -0.8f);
  EXPECT_EQ(L::ShadowAlpha(-0.01f, 0.0f), 0.0f);
  EXPECT_EQ(L::ShadowAlpha(6.01f, 0.0f), 0.0f);
  EXPECT_EQ(L::ShadowAlpha(3.0f, 1.01f), 0.0f);
  EXPECT_FLOAT_EQ(L::ShadowAlpha(0.0f, 0.0f), 0.35f);
  EXPECT_FLOAT_EQ(L::ShadowAlpha(3.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(L::ShadowAlpha(3.0f, 0.9f), 0.5f);
  EXPECT_NEAR(L::ShadowAlpha(5.9f, 0.0f), 0.5f, 1e-5f);
  platform::Vector2 from, to;
  float half = 0.0f;
  L::ShadowRect({2.0f, 0.0f}, {0.0f, 0.0f}, from, to, half);
  EXPECT_EQ(from, platform::Vector2(2.0f, 0.0f));
  EXPECT_EQ(to, platform::Vector2(8.0f, 0.0f));
  EXPECT_EQ(half, 1.0f);
}

}  // namespace
