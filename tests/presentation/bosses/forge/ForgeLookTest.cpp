// The Forge look's poses and rules at the values that catch faults: blends
// that must land exactly, the hold and return of a blow, clamps, the stomp
// beat, the fall over the top, the shudder marks, the opening clock and the
// hammer circle's growth.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "presentation/bosses/forge/ForgeLook.h"
#include "presentation/kit/AnvilLook.h"
#include "sim/core/ids/AiTypes.h"

namespace {

namespace L = presentation::ForgeLook;
using L::HammerPose;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;

void ExpectSame(const HammerPose& a, const HammerPose& b) {
  EXPECT_EQ(a.Grip, b.Grip);
  EXPECT_EQ(a.Dir, b.Dir);
  EXPECT_EQ(a.Glow, b.Glow);
  EXPECT_EQ(a.Hop, b.Hop);
  EXPECT_EQ(a.Chest, b.Chest);
  EXPECT_EQ(a.Swell, b.Swell);
  EXPECT_EQ(a.Lean, b.Lean);
  EXPECT_EQ(a.Twist, b.Twist);
  EXPECT_EQ(a.Crouch, b.Crouch);
  EXPECT_EQ(a.Lift, b.Lift);
  EXPECT_EQ(a.Across, b.Across);
  EXPECT_EQ(a.Left, b.Left);
  EXPECT_EQ(a.LeftOn, b.LeftOn);
}

L::Inputs In(AiAttack attack, AiStage stage, float phase, float since, float time = 1.3f) {
  L::Inputs in;
  in.State = sim::StateId(attack, stage);
  in.Phase = phase;
  in.Since = since;
  in.Time = time;
  return in;
}

TEST(ForgePoses, WindUpsStartAtRestAndSlamsLandExactly) {
  const float time = 1.3f;
  const HammerPose rest = L::RestPose(time);
  ExpectSame(L::Pose(In(AiAttack::HammerSlam, AiStage::WindUp, 0.0f, 0.0f)), rest);
  ExpectSame(L::Pose(In(AiAttack::GreatForging, AiStage::WindUp, 0.0f, 0.0f)), rest);
  ExpectSame(L::Pose(In(AiAttack::HammerSlam, AiStage::WindUp, 1.0f, 1.2f)), L::SlamPose());
  // The slag wind-up differs from rest only in its glow at the start.
  HammerPose slag = L::Pose(In(AiAttack::SlagPour, AiStage::WindUp, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(slag.Glow, 0.85f);
  slag.Glow = rest.Glow;
  ExpectSame(slag, rest);
  // The slam lands 4 m ahead at 1.8 m with the shaft's head there.
  const HammerPose slam = L::SlamPose();
  EXPECT_NEAR(slam.Head().y, 1.8f, 1e-5f);
  EXPECT_NEAR(slam.Head().z, 4.0f, 1e-5f);
  EXPECT_NEAR(glm::length(slam.Dir), 1.0f, 1e-6f);
}

TEST(ForgePoses, ABlowHoldsThenReturnsToRest) {
  const HammerPose rest = L::RestPose(0.5f);
  const HammerPose blow = L::SlamPose();
  ExpectSame(L::Hold(rest, blow, 0.4f), blow);
  ExpectSame(L::Hold(rest, blow, 0.9f), rest);
  const HammerPose half = L::Hold(rest, blow, 0.65f);
  EXPECT_NEAR(half.Lean, (blow.Lean + rest.Lean) * 0.5f, 1e-4f);
  // In recovery the Great Forging's blow has no strike time, yet its slam shows.
  const L::Inputs recovery = In(AiAttack::GreatForging, AiStage::Recovery, 0.2f, 0.3f);
  EXPECT_EQ(L::SinceStrike(recovery), -1.0f);
  EXPECT_EQ(L::PoseAttack(recovery), sim::BossAttack::None);
  EXPECT_EQ(L::Pose(recovery).Lean, L::ForgingSlam().Lean);
  EXPECT_EQ(L::Pose(recovery).Chest, 1.2f);
  EXPECT_EQ(L::Pose(recovery).Glow, 1.3f);
  // A stomp's recovery counts the three seconds of stomping.
  EXPECT_NEAR(L::SinceStrike(In(AiAttack::Stomp, AiStage::Recovery, 0.1f, 0.25f)), 3.25f, 1e-3f);
}

TEST(ForgePoses, SweepsClampTheirTwistAndStompsBeat) {
  const HammerPose ahead = L::SweepAt(0.0f, 1.0f);
  EXPECT_NEAR(ahead.Head().x, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.Head().y, 1.7f, 1e-5f);
  EXPECT_NEAR(ahead.Head().z, 4.2f, 1e-5f);
  EXPECT_EQ(ahead.Twist, 0.0f);
  EXPECT_EQ(L::SweepAt(200.0f, 1.0f).Twist, 100.0f);
  EXPECT_EQ(L::SweepAt(-200.0f, 1.0f).Twist, -100.0f);

  L::Inputs stomp = In(AiAttack::Stomp, AiStage::Stomping, 0.5f, 1.0f);
  stomp.StompBeat = -1.0f;
  const HammerPose none = L::Pose(stomp);
  stomp.StompBeat = 1.0f;
  ExpectSame(L::Pose(stomp), none);
  EXPECT_FLOAT_EQ(none.Glow, 1.7f);
  EXPECT_EQ(none.Hop, 0.0f);
  EXPECT_FLOAT_EQ(none.Lean, 18.0f);
  EXPECT_FLOAT_EQ(none.Crouch, 0.75f);
  EXPECT_EQ(none.Lift, 0.0f);
  stomp.StompBeat = 0.72f;  // top of the beat
  EXPECT_FLOAT_EQ(L::Pose(stomp).Lift, 1.15f);
  EXPECT_FLOAT_EQ(L::Pose(stomp).Hop, 0.22f);
}

TEST(ForgePoses, TheFallSwingsABackwardHammerOverTheTop) {
  HammerPose from = L::RestPose(0.0f);
  from.Dir = {0.0f, 0.0f, -2.0f};
  from.Across = 1.0f;
  const HammerPose start = L::DeathFall(from, 0.0f);
  EXPECT_EQ(start.Dir, Vector3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(start.Grip, from.Grip);
  EXPECT_EQ(start.Across, 1.0f);
  const Vector3 death = L::DeathPose().Dir;
  const float toUp = std::acos(death.y) * 180.0f / 3.14159265f;
  const float m = 90.0f / (90.0f + toUp);
  EXPECT_NEAR(m, 0.46f, 0.01f);
  const HammerPose top = L::DeathFall(from, m);
  EXPECT_NEAR(top.Dir.y, 1.0f, 1e-4f);
  const HammerPose end = L::DeathFall(from, 1.0f);
  EXPECT_NEAR(glm::dot(end.Dir, death), 1.0f, 1e-5f);
  EXPECT_EQ(end.Across, 0.0f);
  EXPECT_EQ(end.Glow, from.Glow);
}

TEST(ForgePoses, TurnsAndCarriesAddOnTop) {
  HammerPose p = L::RestPose(0.0f);
  const HammerPose before = p;
  L::TurnPose(p, -1.0f, 0.0f);
  ExpectSame(p, before);
  L::TurnPose(p, -1.0f, 0.5f);
  EXPECT_FLOAT_EQ(p.Twist, -12.0f);
  EXPECT_FLOAT_EQ(p.Lean, before.Lean + 3.5f);
  ExpectSame(L::Carry(before, L::SlamPose(), 0.3f), L::SlamPose());
  ExpectSame(L::Carry(before, L::SlamPose(), 0.0f), before);
  EXPECT_TRUE(L::IsExact(In(AiAttack::Stomp, AiStage::Stomping, 0.2f, 0.2f)));
  EXPECT_FALSE(L::IsExact(In(AiAttack::Stomp, AiStage::Recovery, 0.2f, 0.2f)));
  EXPECT_FALSE(L::IsExact(In(AiAttack::Overheat, AiStage::WindUp, 0.2f, 0.2f)));
}

TEST(ForgeRules, ShakesAndShudderMarks) {
  EXPECT_EQ(L::ShakeOf(AiAttack::RivetShot), presentation::FeedbackRules::ShakeTier::None);
  EXPECT_EQ(L::ShakeOf(AiAttack::Overheat), presentation::FeedbackRules::ShakeTier::Medium);
  EXPECT_EQ(L::ShakeOf(AiAttack::GreatForging), presentation::FeedbackRules::ShakeTier::Heavy);

  struct Case {
    int K;
    float Phase;
    bool Shows;
    float Radius;
    float Alpha;
  };
  const Case cases[] = {
      {2, 0.4f, false, 0.0f, 0.0f},
      {2, 0.5f, true, 13.0f, 0.0f},
      {0, 0.5f, false, 0.0f, 0.0f},
      {0, 0.25f, true, 13.0f + (2.95f - 13.0f) * 0.25f, 0.35f + 0.325f},
  };
  for (const Case& c : cases) {
    float radius = -1.0f;
    float alpha = -1.0f;
    EXPECT_EQ(L::ShudderMarkAt(c.K, c.Phase, radius, alpha), c.Shows) << c.K << " " << c.Phase;
    EXPECT_NEAR(radius, c.Radius, 1e-5f) << c.K << " " << c.Phase;
    EXPECT_NEAR(alpha, c.Alpha, 1e-5f) << c.K << " " << c.Phase;
  }
  EXPECT_EQ(L::ShudderJolt(0.49f, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(L::ShudderJolt(0.5f, 2.0f), 1.0f);
  EXPECT_EQ(L::ReleaseKick(-0.1f), 0.0f);
  EXPECT_EQ(L::ExhaustPulseLevel(sim::StateId(AiAttack::Overheat, AiStage::Bursting), 0.5f, 0.6f),
            1.0f);
  EXPECT_FLOAT_EQ(
      L::ExhaustPulseLevel(sim::StateId(AiAttack::Overheat, AiStage::WindUp), 0.5f, 0.6f), 0.5f);
}

TEST(ForgeRules, TheOpeningClockRunsAcrossItsStages) {
  sim::AiState ai;
  ai.State = sim::StateId(AiStage::RiftClosing);
  ai.StateStartTick = 100;
  EXPECT_NEAR(L::IntroSince(ai, true, 115.0f), 1.7f, 1e-4f);
  EXPECT_EQ(L::IntroSince(ai, false, 115.0f), -1.0f);
  ai.State = sim::StateId(AiStage::Intro);
  EXPECT_EQ(L::IntroSince(ai, true, 100.0f + 78.0f), -1.0f);  // 2.2 + 2.6 s: past 4.7
  EXPECT_NEAR(L::IntroSince(ai, true, 130.0f), 3.2f, 1e-4f);
  ai.State = sim::StateId(AiStage::Idle);
  EXPECT_EQ(L::IntroSince(ai, true, 101.0f), -1.0f);
  EXPECT_NEAR(L::IntroHoldSeconds, 4.7f, 1e-5f);
  EXPECT_NEAR(L::IntroPoseSince, 2.7f, 1e-5f);
  EXPECT_EQ(L::IntroSunk(0.0f), 1.0f);
  EXPECT_EQ(L::IntroSunk(1.2f), 0.0f);
}

TEST(ForgeRules, AnvilsAndHammerCircles) {
  EXPECT_EQ(presentation::AnvilLook::AnvilYaw(sim::Vec2{3, 4}, sim::Vec2{3, 4}), 0.0f);
  EXPECT_EQ(L::AnvilCrack(-0.5f), 1.0f);
  EXPECT_EQ(L::AnvilCrack(0.25f), 0.75f);
  EXPECT_EQ(presentation::AnvilLook::AnvilCrackGlow(-1.0f), 1.0f);
  EXPECT_FLOAT_EQ(presentation::AnvilLook::AnvilCrackGlow(2.0f), 2.4f);
  EXPECT_EQ(L::HammerImpact(sim::Vec2{1, 2}, sim::Vec2{0, 1}), (sim::Vec2{1, 6}));

  float size = 0.0f, progress = 0.0f, left = 0.0f, pop = 0.0f;
  EXPECT_FALSE(L::ChainCircle(10, 20, 9.5f, 0.15f, size, progress, left, pop));
  EXPECT_EQ(size, 1.0f);
  EXPECT_TRUE(L::ChainCircle(10, 20, 10.0f, 0.15f, size, progress, left, pop));
  EXPECT_FLOAT_EQ(size, 0.55f);
  // Equal ticks divide by one and go straight to the pop.
  EXPECT_TRUE(L::ChainCircle(10, 10, 10.0f, 0.15f, size, progress, left, pop));
  EXPECT_EQ(progress, 1.0f);
  EXPECT_EQ(pop, 0.0f);
  EXPECT_FALSE(L::ChainCircle(10, 10, 15.0f, 0.15f, size, progress, left, pop));
}

}  // namespace
