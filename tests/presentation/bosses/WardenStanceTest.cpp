// The Warden's stance table and timing: which family each attack uses, the
// held wind-up, the snap into the strike, plants and recoveries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "presentation/bosses/staging/WardenStance.h"

namespace {

using presentation::WardenStance;
using Kind = WardenStance::Kind;
using Pose = WardenStance::Pose;
using sim::WardenAttack;

// Stands for a strike whose time isn't known yet; the timing tests expect the plain wind-up pose
// for it.
constexpr float Never = std::numeric_limits<float>::infinity();

// Compares field by field within 1e-3, where Pose's own equality would trip over rounding. Both
// arrays list the 14 fields in the same order, and the index in a failure counts along them: field
// 7 is the left arm's roll, field 11 the crouch. A new field belongs in both arrays and in the
// loop's bound.
void ExpectPose(const Pose& got, const Pose& want) {
  const float g[] = {got.AbdomenPitch, got.AbdomenYaw, got.TorsoPitch, got.TorsoYaw,
                     got.NeckPitch,    got.Left.Pitch, got.Left.Yaw,   got.Left.Roll,
                     got.Right.Pitch,  got.Right.Yaw,  got.Right.Roll, got.Crouch,
                     got.Swell,        got.Shudder};
  const float w[] = {want.AbdomenPitch, want.AbdomenYaw, want.TorsoPitch, want.TorsoYaw,
                     want.NeckPitch,    want.Left.Pitch, want.Left.Yaw,   want.Left.Roll,
                     want.Right.Pitch,  want.Right.Yaw,  want.Right.Roll, want.Crouch,
                     want.Swell,        want.Shudder};
  for (int i = 0; i < 14; ++i) EXPECT_NEAR(g[i], w[i], 1e-3f) << "field " << i;
}

TEST(WardenStanceTable, KindsRecoveriesAndClips) {
  struct Case {
    WardenAttack Attack;
    Kind Want;
  };
  // The type named on the first entry lets the others be plain brace pairs. The last one casts 42,
  // a value with no entry in the table, and expects None rather than some neighbouring kind.
  for (const Case c : {Case{WardenAttack::EmberRain, Kind::Sky},
                       {WardenAttack::FlameSweep, Kind::Coil},
                       {WardenAttack::ShardVolley, Kind::Channel},
                       {WardenAttack::GlacialRing, Kind::Crouch},
                       {WardenAttack::ThunderCall, Kind::Sky},
                       {WardenAttack::ArcLines, Kind::Channel},
                       {WardenAttack::RiftSlam, Kind::Overhead},
                       {WardenAttack::VelmoraNova, Kind::Gather},
                       {WardenAttack::RimLash, Kind::Crouch},
                       {WardenAttack::None, Kind::None},
                       {static_cast<WardenAttack>(42), Kind::None}})
    EXPECT_EQ(WardenStance::Of(c.Attack), c.Want) << static_cast<int>(c.Attack);
  using sim::AiAttack;
  using sim::AiStage;
  // The AI state can override the attack: a rift hold collapses while winding up and has no stance
  // once active, even though the attack passed is the slam. Without an AI attack the slam's own
  // kind comes through.
  EXPECT_EQ(WardenStance::Of({AiAttack::RiftHold, AiStage::WindUp}, WardenAttack::RiftSlam),
            Kind::Collapse);
  EXPECT_EQ(WardenStance::Of({AiAttack::RiftHold, AiStage::Active}, WardenAttack::RiftSlam),
            Kind::None);
  EXPECT_EQ(WardenStance::Of({AiAttack::None, AiStage::WindUp}, WardenAttack::RiftSlam),
            Kind::Overhead);

  struct Recovery {
    Kind K;
    float Seconds;
  };
  // None has a recovery too, 0.6 s, the same time a released pose takes to reach rest in the
  // timing tests.
  for (const Recovery r : {Recovery{Kind::Coil, 0.8f},
                           {Kind::Overhead, 0.9f},
                           {Kind::Channel, 0.7f},
                           {Kind::Sky, 0.8f},
                           {Kind::Crouch, 0.9f},
                           {Kind::Gather, 0.95f},
                           {Kind::Collapse, 0.9f},
                           {Kind::None, 0.6f}}) {
    EXPECT_FLOAT_EQ(WardenStance::RecoveryDuration(r.K), r.Seconds);
    EXPECT_FALSE(WardenStance::UsesClip(r.K));
  }
  const Pose coil = WardenStance::Wind(Kind::Coil);
  EXPECT_EQ(coil.Right.Roll, 105.0f);
  EXPECT_EQ(coil.Shudder, 0.5f);
  EXPECT_EQ(WardenStance::Strike(Kind::Collapse).Left.Roll, 150.0f);
  EXPECT_EQ(WardenStance::Wind(Kind::Gather).Swell, 0.07f);
}

// The second argument of At is the seconds left until the strike: positive while winding up, 0 at
// the strike, negative after it. The third is the length of the wind-up.
TEST(WardenStanceTiming, NoneRestsAndAnUnknownStrikeHoldsTheWindUp) {
  for (const float t : {Never, 2.0f, 0.05f, 0.0f, -0.1f, -5.0f})
    EXPECT_EQ(WardenStance::At(Kind::None, t, 1.0f), Pose::Rest) << t;
  // Kinds are walked by number, starting after None; one numbered above 7 would not be reached by
  // this loop.
  for (int k = 1; k <= 7; ++k) {
    const auto kind = static_cast<Kind>(k);
    ExpectPose(WardenStance::At(kind, Never, 1.5f), WardenStance::Wind(kind));
    // At the moment of the strike the body has snapped into the strike pose.
    ExpectPose(WardenStance::At(kind, 1e-6f, 1.5f), WardenStance::Strike(kind));
  }
  // Half-way into the wind-up before the snap: the Coil eases in alone.
  const Pose half = WardenStance::At(Kind::Coil, 1.0f, 1.2f);
  // With 1.0 s left of 1.2 s, 0.2 s have passed, half of the 0.4 s ease-in, so the pose lies at
  // Ease(0.5) between rest and the full wind-up.
  ExpectPose(half, Pose::Lerp(Pose::Rest, WardenStance::Wind(Kind::Coil),
                              WardenStance::Ease(0.2f / 0.4f)));
  // The gather starts from its lower pose: both arms rolled to 108.
  const Pose start = WardenStance::At(Kind::Gather, 2.0f, 2.0f);
  EXPECT_NEAR(start.Left.Roll, 0.0f, 1e-6f);  // still at rest at the first moment
  const Pose rising = WardenStance::At(Kind::Gather, 1.5f, 2.0f);
  // Two eases multiply. With 1.5 s left of 2 s, 0.5 s have passed: the roll's climb from 108 to
  // 128 is spread over 1.84 s, the wind-up less its last 0.16 s, and stands at Ease(0.27). The
  // ease in from rest takes 0.4 s and is already over.
  const float g = WardenStance::Ease(0.5f / (2.0f - 0.16f));
  const float in = WardenStance::Ease(0.5f / 0.4f);
  EXPECT_NEAR(rising.Left.Roll, (108.0f + (128.0f - 108.0f) * g) * in, 1e-3f);
}

TEST(WardenStanceTiming, PlantsFollowThroughsAndReleases) {
  const Pose slam = WardenStance::Strike(Kind::Overhead);
  // The slam still holds its strike pose 0.11 s after landing and is back at rest by 0.9 s, its
  // recovery time from the table. The gather is still planted at 0.17 s.
  ExpectPose(WardenStance::At(Kind::Overhead, -0.11f, 1.0f), slam);
  ExpectPose(WardenStance::At(Kind::Overhead, -0.9f, 1.0f), Pose::Rest);
  ExpectPose(WardenStance::At(Kind::Gather, -0.17f, 1.0f), WardenStance::Strike(Kind::Gather));
  // Collapse plants for no time: it leaves its strike pose at once.
  EXPECT_NE(WardenStance::At(Kind::Collapse, -0.05f, 1.0f), WardenStance::Strike(Kind::Collapse));

  // The sweep doesn't just hold its strike: at 0.14 s it is read at the far end of its
  // follow-through, and from there it returns to rest by 0.8 s.
  const Pose sweep = WardenStance::At(Kind::Coil, -0.14f, 1.0f);
  EXPECT_FLOAT_EQ(sweep.TorsoYaw, -54.0f);
  EXPECT_EQ(sweep.Right, (WardenStance::Arm{-35.0f, 110.0f, 42.0f}));
  ExpectPose(WardenStance::At(Kind::Coil, -0.8f, 1.0f), Pose::Rest);
  const Pose sky = WardenStance::At(Kind::Sky, -0.14f, 1.0f);
  EXPECT_FLOAT_EQ(sky.Crouch, 0.12f);
  EXPECT_FLOAT_EQ(sky.TorsoPitch, 26.0f);

  const Pose recoil = WardenStance::At(Kind::Channel, -0.12f, 1.0f);
  EXPECT_FLOAT_EQ(recoil.Left.Pitch, -88.0f);
  EXPECT_FLOAT_EQ(recoil.NeckPitch, -6.0f);
  // Shortly after, the body has begun to return while the arms still hold.
  const Pose lag = WardenStance::At(Kind::Channel, -(0.12f + 0.58f * 0.05f), 1.0f);
  // The time is 0.12 + 0.029 = 0.149 s, 5% into the 0.58 s left of the channel's 0.7 s recovery.
  // The arm still reads the recoil's -88 while the torso has already risen above -4.
  EXPECT_FLOAT_EQ(lag.Left.Pitch, -88.0f);
  EXPECT_GT(lag.TorsoPitch, -4.0f);
  ExpectPose(WardenStance::At(Kind::Channel, -0.7f, 1.0f), Pose::Rest);

  const Pose from = WardenStance::Wind(Kind::Crouch);
  // Release works from whichever pose it is handed, so a wind-up cut short can start from where
  // the body stood: unchanged at 0 s, at rest at 0.6 s.
  ExpectPose(WardenStance::Release(from, 0.0f), from);
  ExpectPose(WardenStance::Release(from, 0.6f), Pose::Rest);

  // At time 0 the tremor isn't zero, since the sine starts at 1.3 rad: 0.4 * 0.964 * 2 * 0.9 is
  // about 0.69 here, and about 0.10 on the next line.
  EXPECT_NEAR(WardenStance::Tremor(1.0f, 2.0f, 0.0f), 0.4f * std::sin(1.3f) * 2.0f * 0.9f, 1e-6f);
  EXPECT_NEAR(WardenStance::Tremor(0.5f, -1.0f, 0.0f), 0.4f * std::sin(1.3f) * 0.6f * 0.45f, 1e-6f);
}

}  // namespace
