// The Forge gait: which feet land and lift as the phase crosses each half
// stride, moves too fast to be steps, the last step finished after stopping,
// and death silencing both legs.
#include <gtest/gtest.h>

#include <vector>

#include "presentation/bosses/forge/ForgeFootfalls.h"

namespace {

using presentation::ForgeFootfalls;
using Feet = ForgeFootfalls::Feet;
constexpr float Dt = 1.0f / 60.0f;
// Masks the result of Frame down to the four foot flags, so other flags in it can't break an exact
// comparison.
constexpr Feet Steps = Feet::LandRight | Feet::LandLeft | Feet::LiftRight | Feet::LiftLeft;

TEST(ForgeGait, WalkingLandsEachFootAtItsHalf) {
  ForgeFootfalls::Gait gait;
  // Starts at 1 so that the check for 0 proves Frame writes the level itself.
  float db = 1.0f;
  bool passedHalf = false;
  bool passedWhole = false;
  // One stride is 2 x 2.85 = 5.7 long, so at 2 per second and 60 frames per second it takes about
  // 171 frames; 400 leaves room.
  for (int frame = 0; frame < 400 && !passedWhole; ++frame) {
    const float before = gait.Phase;
    const Feet feet = gait.Frame(2.0f * Dt, Dt, false, false, db);
    EXPECT_EQ(db, 0.0f);
    if (!passedHalf && before < 0.5f && gait.Phase >= 0.5f) {
      passedHalf = true;
      EXPECT_EQ(feet & Steps, Feet::LandLeft | Feet::LiftRight) << frame;
    } else if (passedHalf && gait.Phase < before) {
      // A phase lower than before means it wrapped past the whole stride, where the feet swap
      // roles.
      passedWhole = true;
      EXPECT_EQ(feet & Steps, Feet::LandRight | Feet::LiftLeft) << frame;
    } else {
      EXPECT_FALSE(HasAny(feet & (Feet::LandLeft | Feet::LandRight))) << frame;
    }
  }
  EXPECT_TRUE(passedHalf);
  EXPECT_TRUE(passedWhole);
}

TEST(ForgeGait, APushIsNoStep) {
  ForgeFootfalls::Gait gait;
  gait.Phase = 0.2f;
  gait.Walk = 0.8f;
  float db = 0.0f;
  // A speed of 10 is refused as walking: the phase stays put and Walk drops from 0.8 to 0.75.
  const Feet feet = gait.Frame(10.0f * Dt, Dt, false, false, db);
  EXPECT_EQ(gait.Phase, 0.2f);
  EXPECT_FLOAT_EQ(gait.Walk, 0.8f - 3.0f * Dt);  // easing toward 0
  EXPECT_FALSE(ForgeFootfalls::Moves(feet));
}

TEST(ForgeGait, StoppingFinishesTheStepWithAQuieterThump) {
  ForgeFootfalls::Gait gait;
  float db = 0.0f;
  while (gait.Phase < 0.3f || gait.Walk < 0.6f) gait.Frame(2.0f * Dt, Dt, false, false, db);
  // Walk on to exactly 0.3 of the stride, heard, then stand still.
  gait.Phase = 0.25f;
  // The distance is 0.05 of a stride, and the time is chosen to keep the speed at 2, so this long
  // frame isn't taken for a push.
  gait.Frame(0.05f * 2.0f * 2.85f, 0.05f * 2.0f * 2.85f / 2.0f, false, false, db);
  ASSERT_NEAR(gait.Phase, 0.3f, 1e-5f);
  const float hold = gait.HoldRight;
  // The remaining 0.2 takes min(0.26, 0.38) = 0.26 s, about 0.0128 of phase a frame, so contact
  // comes in the 16th frame.
  const float rate = 0.2f / std::min(0.1f + 0.16f, 0.38f);
  Feet last = Feet::None;
  int frames = 0;
  for (; frames < 100; ++frames) {
    const float before = gait.Phase;
    last = gait.Frame(0.0f, Dt, false, false, db);
    EXPECT_EQ(db, -3.0f);
    // Leaves before the rate check, since the last move is cut short to end on exactly 0.5.
    if (gait.Phase == 0.5f) break;
    EXPECT_NEAR(gait.Phase - before, rate * Dt, 1e-5f);
    EXPECT_FALSE(HasAny(last & Feet::LandLeft));
  }
  EXPECT_TRUE(HasAny(last & Feet::LandLeft));
  EXPECT_NEAR(gait.HoldRight - hold, 0.2f, 1e-4f);
  EXPECT_FALSE(gait.Finishing);
  // Standing now: nothing more lands.
  EXPECT_FALSE(ForgeFootfalls::Moves(gait.Frame(0.0f, Dt, false, false, db)));
  EXPECT_EQ(db, 0.0f);
}

TEST(ForgeGait, HeldOrQuietRushesTheFinish) {
  ForgeFootfalls::Gait gait;
  gait.Phase = 0.1f;
  gait.Finishing = true;
  float db = 0.0f;
  // The 0.4 left is covered in two 0.05 s frames, where the unhurried finish above would manage
  // about 0.08. The landing must fall in the second call, whose result is checked.
  gait.Frame(0.0f, 0.05f, true, false, db);
  const Feet feet = gait.Frame(0.0f, 0.05f, true, false, db);
  EXPECT_TRUE(HasAny(feet & Feet::LandLeft));
  EXPECT_EQ(gait.Phase, 0.5f);
}

TEST(ForgeGait, DeathSettlesBothLegsAndNothingElse) {
  std::vector<int> order;
  // The handlers log 1 for right settled, 2 for left settled, 3 for landed and 4 for lifted, so
  // {1, 2} proves both the order and the silence of the rest.
  const int settled =
      ForgeFootfalls::Settled.Add([&](bool right) { order.push_back(right ? 1 : 2); });
  const int landed =
      ForgeFootfalls::Landed.Add([&](platform::Vector3, float) { order.push_back(3); });
  const int lifted =
      ForgeFootfalls::Lifted.Add([&](bool, platform::Vector3) { order.push_back(4); });
  ForgeFootfalls::Gait gait;
  gait.Walk = 1.0f;
  // A lift still sounding at death must be dropped, not raised.
  gait.Sounding = Feet::LiftLeft;
  ForgeFootfalls::Raise(gait.Die(), {}, {}, 0.0f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(gait.Walk, 0.0f);
  EXPECT_EQ(gait.Sounding, Feet::None);
  // These events are shared beyond this test and the handlers hold a reference to the local order,
  // so they must be removed before it goes out of scope.
  ForgeFootfalls::Settled.Remove(settled);
  ForgeFootfalls::Landed.Remove(landed);
  ForgeFootfalls::Lifted.Remove(lifted);
  EXPECT_TRUE(ForgeFootfalls::Settled.Empty());
}

TEST(ForgeGait, ContactAndFinishLengths) {
  // Contacts lie at every half stride: from 0.3 up to 0.5, and from -0.2 up to 0.
  EXPECT_FLOAT_EQ(ForgeFootfalls::ToContact(0.3f), 0.2f);
  EXPECT_FLOAT_EQ(ForgeFootfalls::ToContact(-0.2f), 0.2f);
  EXPECT_FLOAT_EQ(ForgeFootfalls::FinishSeconds(0.2f), 0.26f);
  // Both lengths fit min(d / 2 + 0.16, 1.9 d): 0.2 takes the first term, 0.05 the second, as 0.095
  // is below 0.185.
  EXPECT_FLOAT_EQ(ForgeFootfalls::FinishSeconds(0.05f), 0.095f);
  // Moving 0.1 on from 0.45 passes 0.5, which is the left foot's contact and not the right's.
  EXPECT_TRUE(ForgeFootfalls::Gait::Lands(0.45f, 0.1f, false));
  EXPECT_FALSE(ForgeFootfalls::Gait::Lands(0.45f, 0.1f, true));
}

}  // namespace
