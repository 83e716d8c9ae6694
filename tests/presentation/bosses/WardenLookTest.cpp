// The Warden's look rules: clip families and clip times, turning with its
// speed limit and leash, lane choice, and which element cores are lit.
#include <gtest/gtest.h>

#include "presentation/bosses/staging/WardenLook.h"
#include "sim/bosses/warden/WardenRules.h"

namespace {

namespace W = presentation::WardenLook;
using sim::AiStage;
using sim::StateId;
using W::WardenClip;

TEST(WardenLookClips, StagesMapToClipsAndTimesStopAtOne) {
  struct Case {
    AiStage Stage;
    WardenClip Clip;
  };
  // The first entry names `Case` so that the element type of the list can be deduced; the others
  // may then use bare braces. The attack is the same throughout, so only the stage tells the cases
  // apart.
  for (const Case c : {Case{AiStage::WindUp, WardenClip::Wind},
                       {AiStage::Active, WardenClip::Hold},
                       {AiStage::Recovery, WardenClip::Stand},
                       {AiStage::RiftOpening, WardenClip::Hidden},
                       {AiStage::Emerging, WardenClip::Emerge},
                       {AiStage::Intro, WardenClip::Stand},
                       {AiStage::Sunk, WardenClip::Sink},
                       {AiStage::Staggered, WardenClip::Slump},
                       {AiStage::Dead, WardenClip::Dead},
                       {AiStage::Dash, WardenClip::Stand},
                       {AiStage::ElementTelegraph, WardenClip::Shimmer},
                       {AiStage::RiftStep, WardenClip::Step},
                       {AiStage::Teleport, WardenClip::Teleport},
                       {AiStage::Turn, WardenClip::Stand}})
    EXPECT_EQ(W::Clip(StateId(sim::AiAttack::RiftHold, c.Stage)), c.Clip)
        << static_cast<int>(c.Stage);
  // These clips have no progress of their own: whatever time is passed in, the answer is -1.
  for (const WardenClip clip : {WardenClip::Stand, WardenClip::Sink, WardenClip::Dead})
    EXPECT_EQ(W::ClipTime(clip, 0.5f), -1.0f);
  // A time before the start also gives -1, so -1 can't be taken as a position within the clip.
  // Times past the end stop at 1.
  EXPECT_EQ(W::ClipTime(WardenClip::Wind, -0.01f), -1.0f);
  EXPECT_EQ(W::ClipTime(WardenClip::Wind, 0.4f), 0.4f);
  EXPECT_EQ(W::ClipTime(WardenClip::Hold, 1.7f), 1.0f);
}

TEST(WardenLookTurning, TheShortWayAroundOnALeashAndLandingOnTheTarget) {
  // A target 190 degrees away lies 170 degrees the other way round.
  float velocity = 0.0f;
  // 190° folds to -170°, so the turn goes negative. One tick at that velocity moves only 0.4°; the
  // leash then pulls the yaw on to -170 + 20 = -150 and leaves the velocity alone.
  const float yaw = W::TurnStep(0.0f, 190.0f, velocity, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(velocity, -12.0f);  // 360 a second squared for one tick
  // The leash keeps it within 20 degrees of the target: at -150.
  EXPECT_NEAR(W::WrappedDelta(yaw, 0.0f), -150.0f, 1e-3f);
  EXPECT_NEAR(W::WrappedDelta(190.0f, yaw), -20.0f, 1e-3f);

  velocity = 10.0f;
  // The target is only 0.1° off, so the step would overshoot. It lands on the target and drops the
  // velocity to 0, which prevents swinging back and forth.
  EXPECT_FLOAT_EQ(W::TurnStep(0.0f, 0.1f, velocity, 0.1f), 0.1f);
  EXPECT_EQ(velocity, 0.0f);
  // Never faster than the speed limit.
  velocity = 95.0f;
  // 95 + 360 * 0.01 would be 98.6, so the limit of 96 applies and the step is 0.96°. The leash of
  // 90° has no effect with the target 15° away.
  const float fast = W::TurnStep(0.0f, 15.0f, velocity, 0.01f, 96.0f, 360.0f, 90.0f);
  EXPECT_FLOAT_EQ(velocity, 96.0f);
  EXPECT_FLOAT_EQ(fast, 0.96f);
  // The folded range leaves out -180 and includes 180, so a half turn has a single value.
  EXPECT_FLOAT_EQ(W::WrappedDelta(-180.0f, 0.0f), 180.0f);
}

TEST(WardenLookLanes, NearestLaneKeepsTheLowerIndexOnATie) {
  // Lanes lie at 0, 90, 180 and 270. A bearing of 45 is equally far from the first two and stays
  // with lane 0; 135 stays with lane 1 in the same way.
  EXPECT_EQ(W::NearestLane(0.0f, 4, 45.0f), 0);
  EXPECT_EQ(W::NearestLane(0.0f, 4, 135.0f), 1);
  EXPECT_EQ(W::NearestLane(0.0f, 4, 100.0f), 1);
  EXPECT_EQ(W::NearestLane(10.0f, 3, -110.0f), 2);  // lanes at 10, 130, 250
  // No lanes gives index 0 instead of a division by zero.
  EXPECT_EQ(W::NearestLane(0.0f, 0, 90.0f), 0);
  // The result is 10 + 2 * 120 = 250, left unfolded, although the bearing was given as -110.
  EXPECT_FLOAT_EQ(W::LeadLaneDegrees(10.0f, 3, -110.0f), 250.0f);
}

TEST(WardenLookCores, NoneLitWhileRisingShimmeringOrStepping) {
  sim::WardenState s;
  s.Encounter = 1;
  s.Phase = sim::WardenPhase::Rising;
  EXPECT_EQ(W::GlowCount(&s, sim::WardenPhase::Rising), 0);  // asks no phase index
  EXPECT_EQ(W::GlowCount(nullptr, sim::WardenPhase::Attuned), 0);
  EXPECT_FALSE(W::IsLit(&s, 0, 0));
  EXPECT_FALSE(W::IsLit(nullptr, 0, 0));

  s.Phase = sim::WardenPhase::Attuned;
  s.Current = sim::Element::Frost;
  const int count = sim::WardenRules::ElementCount(1, sim::WardenRules::PhaseIndex(s.Phase));
  ASSERT_EQ(W::GlowCount(&s, s.Phase), count);
  const int current = static_cast<int>(s.Current);
  // The lit cores are `count` in a row from the current one, wrapping after the third. Adding 3
  // keeps the remainder from going negative: k = 0 with current 2 gives 1.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(W::IsLit(&s, 0, k), (k - current + 3) % 3 < count) << k;
  EXPECT_TRUE(W::IsLit(&s, 0, current));
  for (const AiStage stage : {AiStage::ElementTelegraph, AiStage::RiftStep}) {
    // Only the stage changes here, so it alone must darken even the current element's core, which
    // was lit a line earlier.
    s.Ai.State = StateId(stage);
    EXPECT_FALSE(W::IsLit(&s, 0, current)) << static_cast<int>(stage);
  }
}

}  // namespace
