// The Hound's pose curves: clamped progress, the strike overlay's stages and
// timing, the long turns that end a somersault and a lash, the leap of a short
// bolt wind-up, the charge's run and brake, and the shorter-way angle mix.
#include <gtest/gtest.h>

#include "presentation/bosses/hound/HoundPose.h"

namespace {

using presentation::HoundPose;
using sim::AiStage;
using sim::BossAttack;
namespace M = presentation::HoundPoseMotion;

void ExpectNear(const HoundPose& a, const HoundPose& b, float tolerance = 1e-4f) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.Body[i], b.Body[i], tolerance) << i;
    EXPECT_NEAR(a.Angles[i], b.Angles[i], tolerance) << i;
    EXPECT_NEAR(a.Head[i], b.Head[i], tolerance) << i;
    EXPECT_NEAR(a.Tail[i], b.Tail[i], tolerance) << i;
    EXPECT_NEAR(a.LeftPaw[i], b.LeftPaw[i], tolerance) << i;
  }
  EXPECT_NEAR(a.Jaw, b.Jaw, tolerance);
  EXPECT_NEAR(a.Tuck, b.Tuck, tolerance);
  EXPECT_NEAR(a.Airborne, b.Airborne, tolerance);
  EXPECT_NEAR(a.Energy, b.Energy, tolerance);
  EXPECT_NEAR(a.Drive, b.Drive, tolerance);
  EXPECT_NEAR(a.FootTurn, b.FootTurn, tolerance);
}

HoundPose Eval(AiStage stage, BossAttack attack, float progress, float duration = 1.0f,
               float strike = -1.0f, BossAttack struck = BossAttack::None) {
  return M::Evaluate(stage, attack, progress, duration, strike, struck, -1.0f);
}

TEST(HoundPoseCurves, RestAndTheMixTakeTheShorterWay) {
  const HoundPose rest = HoundPose::Rest();
  EXPECT_EQ(rest.Jaw, 4.0f);
  EXPECT_EQ(rest.Body, platform::Vector3(0.0f));
  EXPECT_EQ(rest.Energy, 0.0f);
  struct Case {
    float A, B, T, Want;
  };
  for (const Case c : {Case{350, 10, 0.5f, 360},
                       {10, 350, 0.5f, 0},
                       {60, 300, 1, -60},
                       {-332, -360, 1, -360},
                       {0, 180, 1, 180},
                       {20, 20, 0.7f, 20}})
    EXPECT_NEAR(HoundPose::MixAngles(c.A, c.B, c.T), c.Want, 1e-4f) << c.A << " " << c.B;
  // t is clamped.
  EXPECT_EQ(HoundPose::Blend(rest, M::Howl(), 2.0f), M::Howl());
  EXPECT_EQ(HoundPose::Blend(rest, M::Howl(), -1.0f), rest);
}

TEST(HoundPoseCurves, LoadsContactsAndTheChargeLoadCarryTheirRows) {
  const HoundPose bite = M::Load(BossAttack::HoundBite);
  EXPECT_EQ(bite.Body, platform::Vector3(0.0f, -0.32f, -0.14f));
  EXPECT_EQ(bite.Jaw, 26.0f);
  const HoundPose lash = M::Contact(BossAttack::ChainLash);
  EXPECT_EQ(lash.Angles, platform::Vector3(4.0f, 300.0f, 2.0f));
  EXPECT_EQ(lash.FootTurn, 1.0f);
  EXPECT_EQ(M::Contact(BossAttack::Cutoff), M::Load(BossAttack::Cutoff));
  EXPECT_EQ(M::ChargeLoad(), M::Load(BossAttack::ThunderCharge));
  EXPECT_EQ(M::ChargeLoad().Energy, 0.75f);
  // Attacks without a row of their own load the rest pose.
  EXPECT_EQ(M::Load(BossAttack::StormCircuit), HoundPose::Rest());
  EXPECT_EQ(M::Load(BossAttack::HammerSlam), HoundPose::Rest());
}

TEST(HoundPoseCurves, ProgressPastOneIsOneAndUnlistedStagesRest) {
  struct Case {
    AiStage Stage;
    BossAttack Attack;
  };
  for (const Case c : {Case{AiStage::WindUp, BossAttack::ChainLash},
                       {AiStage::WindUp, BossAttack::BoltLines},
                       {AiStage::Active, BossAttack::Cutoff},
                       {AiStage::Active, BossAttack::ThunderCharge},
                       {AiStage::Recovery, BossAttack::BoltLines},
                       {AiStage::Intro, BossAttack::None},
                       {AiStage::Dash, BossAttack::DoubleBack},
                       {AiStage::Gathering, BossAttack::PageStorm}})
    EXPECT_EQ(Eval(c.Stage, c.Attack, 1.5f, 0.8f), Eval(c.Stage, c.Attack, 1.0f, 0.8f))
        << static_cast<int>(c.Stage);
  for (const AiStage stage : {AiStage::Idle, AiStage::Chase, AiStage::Sunk, AiStage::Turn,
                              AiStage::Dead, AiStage::Emerging})
    EXPECT_EQ(Eval(stage, BossAttack::ChainLash, 0.5f), HoundPose::Rest())
        << static_cast<int>(stage);
  for (const AiStage stage : {AiStage::Staggered, AiStage::Dazed}) {
    const HoundPose stagger = Eval(stage, BossAttack::None, 0.3f);
    EXPECT_EQ(stagger.Body, platform::Vector3(0.0f, -0.52f, 0.0f));
    EXPECT_EQ(stagger.Jaw, 13.0f);
  }
}

TEST(HoundPoseCurves, TheStrikeOverlayAppliesOnlyInTheLocomotionStagesAndItsWindow) {
  const HoundPose recovering = M::Recovery(BossAttack::HoundBite, 0.0f);
  // At the strike the struck attack's recovery shows in full.
  for (const AiStage stage : {AiStage::WindUp, AiStage::Idle, AiStage::Chase, AiStage::Turn}) {
    const HoundPose at =
        Eval(stage, BossAttack::ChainLash, 0.0f, 1.0f, 0.0f, BossAttack::HoundBite);
    ExpectNear(at, recovering);
  }
  // Never in the stages that pose the new attack, nor for the same attack.
  EXPECT_EQ(Eval(AiStage::Active, BossAttack::Cutoff, 0.4f, 1.0f, 0.1f, BossAttack::HoundBite),
            Eval(AiStage::Active, BossAttack::Cutoff, 0.4f));
  EXPECT_EQ(Eval(AiStage::Recovery, BossAttack::Cutoff, 0.4f, 1.0f, 0.1f, BossAttack::HoundBite),
            Eval(AiStage::Recovery, BossAttack::Cutoff, 0.4f));
  EXPECT_EQ(Eval(AiStage::Chase, BossAttack::HoundBite, 0.4f, 1.0f, 0.1f, BossAttack::HoundBite),
            HoundPose::Rest());
  EXPECT_EQ(Eval(AiStage::Chase, BossAttack::None, 0.4f, 1.0f, 0.42f, BossAttack::HoundBite),
            HoundPose::Rest());
  // A storm step overlays from 1 s after its strike for 0.42 s; bolt lines from 0.3 s.
  EXPECT_EQ(Eval(AiStage::Chase, BossAttack::None, 0.0f, 1.0f, 0.99f, BossAttack::DoubleBack),
            HoundPose::Rest());
  ExpectNear(Eval(AiStage::Chase, BossAttack::None, 0.0f, 1.0f, 1.0f, BossAttack::DoubleBack),
             M::Recovery(BossAttack::DoubleBack, 0.0f));
  EXPECT_NE(Eval(AiStage::Chase, BossAttack::None, 0.0f, 1.0f, 1.2f, BossAttack::DoubleBack),
            HoundPose::Rest());
  EXPECT_EQ(Eval(AiStage::Chase, BossAttack::None, 0.0f, 1.0f, 1.42f, BossAttack::DoubleBack),
            HoundPose::Rest());
  EXPECT_EQ(Eval(AiStage::Chase, BossAttack::None, 0.0f, 1.0f, 0.29f, BossAttack::BoltLines),
            HoundPose::Rest());
  ExpectNear(Eval(AiStage::Chase, BossAttack::None, 0.0f, 1.0f, 0.3f, BossAttack::BoltLines),
             M::Recovery(BossAttack::BoltLines, 0.0f));
}

TEST(HoundPoseCurves, TheLashTurnsTheLongWayAndTheBoltsSomersaultEndsAtMinus360) {
  // 60 at 55 % of the wind-up, through 180 halfway through the rest, 300 at its end.
  EXPECT_NEAR(M::Wind(BossAttack::ChainLash, 0.55f, 1.0f).Angles.y, 60.0f, 1e-3f);
  EXPECT_NEAR(M::Wind(BossAttack::ChainLash, 0.775f, 1.0f).Angles.y, 180.0f, 1e-3f);
  EXPECT_NEAR(M::Wind(BossAttack::ChainLash, 1.0f, 1.0f).Angles.y, 300.0f, 1e-3f);
  EXPECT_NEAR(M::Recovery(BossAttack::ChainLash, 0.42f).Angles.y, 360.0f, 1e-3f);
  EXPECT_NEAR(Eval(AiStage::Recovery, BossAttack::ChainLash, 1.0f, 0.6f).Angles.y, 360.0f, 1e-3f);

  EXPECT_NEAR(M::Active(BossAttack::BoltLines, 1.0f).Angles.x, -332.0f, 1e-3f);
  EXPECT_NEAR(M::Recovery(BossAttack::BoltLines, 0.14f).Angles.x, -360.0f, 1e-3f);
  const HoundPose landed = Eval(AiStage::Recovery, BossAttack::BoltLines, 1.0f, 0.5f);
  EXPECT_NEAR(landed.Angles.x, -360.0f, 1e-3f);
  EXPECT_NEAR(landed.Body.y, 0.0f, 1e-5f);
  // The somersault is airborne all the way and tucks deepest halfway.
  EXPECT_EQ(M::Active(BossAttack::BoltLines, 0.3f).Airborne, 1.0f);
  EXPECT_NEAR(M::Active(BossAttack::BoltLines, 0.5f).Tuck, 1.0f, 1e-6f);
}

TEST(HoundPoseCurves, TheBoltLeapStartsInTheLast015SecondsOfTheWindUp) {
  const HoundPose flip = M::LaunchFlip();
  // A 1 s wind-up leaps only after 0.85 s.
  const HoundPose early = M::Wind(BossAttack::BoltLines, 0.85f, 1.0f);
  EXPECT_EQ(early, HoundPose::Blend(HoundPose::Rest(), M::Load(BossAttack::BoltLines), 1.0f));
  ExpectNear(M::Wind(BossAttack::BoltLines, 1.0f, 1.0f), flip);
  // A wind-up of 0.15 s or shorter leaps at once.
  EXPECT_GT(M::Wind(BossAttack::BoltLines, 0.1f, 0.15f).Airborne, 0.0f);
  EXPECT_GT(M::Wind(BossAttack::BoltLines, 0.1f, 0.1f).Airborne, 0.0f);
  EXPECT_EQ(M::Wind(BossAttack::BoltLines, 0.84f, 1.0f).Airborne, 0.0f);
}

TEST(HoundPoseCurves, TheChargeRunsUntilItsLast005SecondsThenBrakes) {
  const HoundPose run = M::ChargeDrive(0.05f);
  EXPECT_EQ(run.Drive, 1.0f);
  EXPECT_EQ(run.Angles.x, 4.0f);
  EXPECT_EQ(M::ChargeDrive(3.0f), run);
  const HoundPose brake = M::ChargeDrive(-0.5f);
  EXPECT_EQ(brake.Drive, 0.0f);
  EXPECT_EQ(brake.Body.y, -0.25f);
  EXPECT_EQ(M::ChargeDrive(0.0f), brake);
  // The active charge: 2 s long, 0.05 s left at 97.5 %.
  EXPECT_EQ(Eval(AiStage::Active, BossAttack::ThunderCharge, 0.975f, 2.0f).Drive, 1.0f);
  EXPECT_EQ(Eval(AiStage::Active, BossAttack::ThunderCharge, 1.0f, 2.0f).Drive, 0.0f);
  // The frenzy's dash coils from the brake before it runs.
  EXPECT_EQ(
      M::Evaluate(AiStage::Bursting, BossAttack::None, 0.5f, 1.0f, -1, BossAttack::None, -1.0f),
      brake);
  EXPECT_EQ(
      M::Evaluate(AiStage::Bursting, BossAttack::None, 0.5f, 1.0f, -1, BossAttack::None, 0.0f),
      run);
  // A charge's recovery brakes, dips at 0.06 s and rests 0.3 s in.
  EXPECT_EQ(Eval(AiStage::Recovery, BossAttack::StormCircuit, 0.0f, 1.0f), brake);
  EXPECT_NEAR(Eval(AiStage::Recovery, BossAttack::ThunderCharge, 0.06f, 1.0f).Body.y, -0.31f,
              1e-6f);
  ExpectNear(Eval(AiStage::Recovery, BossAttack::ThunderCharge, 0.3f, 1.0f), HoundPose::Rest());
}

TEST(HoundPoseCurves, StageCurvesReachTheirNamedPoses) {
  // The storm step's head sweeps from one side to the other with its beam.
  EXPECT_NEAR(M::Active(BossAttack::DoubleBack, 0.0f).Head.y, 15.0f, 1e-5f);
  EXPECT_NEAR(M::Active(BossAttack::DoubleBack, 1.0f).Head.y, -15.0f, 1e-5f);
  EXPECT_NEAR(M::Active(BossAttack::DoubleBack, 0.0f).Angles.y, 7.5f, 1e-5f);
  // The bite hops: halfway it is 0.4 m up off its snap.
  const HoundPose hop = M::Active(BossAttack::HoundBite, 0.5f);
  EXPECT_NEAR(hop.Tuck, 0.6f, 1e-6f);
  EXPECT_NEAR(hop.Airborne, 0.45f, 1e-6f);
  // The howl nods once as it ends.
  EXPECT_NEAR(M::Recovery(BossAttack::ThunderHowl, 0.09f).Head.x -
                  HoundPose::Blend(M::Howl(), HoundPose::Rest(), M::Ease(0.09f / 0.4f)).Head.x,
              7.0f, 1e-4f);
  // The intro holds its roar from 1.36 s to 1.95 s of 2.5 s and rests at its end.
  EXPECT_EQ(M::Intro(1.5f / 2.5f).Jaw, 44.0f);
  ExpectNear(M::Intro(1.0f), HoundPose::Rest());
  EXPECT_EQ(Eval(AiStage::Reform, BossAttack::None, 0.0f).Tuck, 0.8f);
  EXPECT_EQ(Eval(AiStage::Gathering, BossAttack::PageStorm, 0.7f), M::Summon());
  EXPECT_EQ(Eval(AiStage::Gathering, BossAttack::ThunderCharge, 1.0f), M::ChargeLoad());
  // The swipe's paw lags the body: a quarter of the way in it has moved a sixteenth.
  const HoundPose swipe = M::Wind(BossAttack::ChargedSwipe, 0.7f + 0.3f * 0.5f, 1.0f);
  const float i = M::Ease(0.5f);
  EXPECT_NEAR(swipe.LeftPaw.y, 0.82f + (0.48f - 0.82f) * i * i, 1e-5f);
}

}  // namespace
