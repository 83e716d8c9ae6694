// The pure rules an enemy body is drawn by: which statuses show, its sizes,
// the ward fitted to it, the body look statuses give, the leap curves and
// the strike timing.
#include <gtest/gtest.h>

#include <cmath>

#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/EnemyStatusLook.h"
#include "sim/core/records/EnemyState.h"

namespace {

using presentation::StatusVisual;
using sim::EnemyKind;
namespace Look = presentation::EnemyLook;
namespace Status = presentation::EnemyStatusLook;

// A status counts as on while its end tick is later than the tick asked about: with an end of 100,
// tick 99 shows it and tick 100 does not.
TEST(EnemyStatusLookTest, EndTicksAreExclusiveAndBurnsShowWithoutStoredDamage) {
  sim::EnemyState enemy;
  EXPECT_EQ(Status::Active(enemy, 100), StatusVisual::None);
  enemy.ChillEndTick = 100;
  enemy.MarkEndTick = 100;
  EXPECT_EQ(Status::Active(enemy, 100), StatusVisual::None)
      << "an end tick equal to the tick is off";
  EXPECT_EQ(Status::Active(enemy, 99), StatusVisual::Chilled | StatusVisual::Marked);

  // Rooted reports the freeze's end tick here though Active does not show it, so an end tick alone
  // does not prove a status is on. EndTick also takes one status at a time: a combined mask gives
  // 0.
  enemy.FreezeEndTick = 120;
  EXPECT_EQ(Status::EndTick(enemy, StatusVisual::Rooted), 120);
  EXPECT_FALSE(presentation::Has(Status::Active(enemy, 100), StatusVisual::Rooted));
  EXPECT_EQ(Status::EndTick(enemy, StatusVisual::Chilled | StatusVisual::Frozen), 0);

  // Ticks left make a burn show even with an empty damage pool, whose strength is 0. Three ticks
  // starting at 200 and ten apart land on 200, 210 and 220, so the exclusive end is 221.
  enemy.BurnTicksLeft[2] = 3;
  enemy.BurnNextTick = 200;
  EXPECT_TRUE(presentation::Has(Status::Active(enemy, 100), StatusVisual::Burning));
  EXPECT_FLOAT_EQ(Status::BurnStrength(Status::BurnPool(enemy)), 0.0f);
  EXPECT_EQ(Status::EndTick(enemy, StatusVisual::Burning), 200 + 10 * 2 + 1);

  // Three stacks at a third of the flat slow add up to that same slow, so one stack is reported.
  // At the full slow each they come to three times as much, and all three are.
  enemy.ChillStacks = 3;
  enemy.ChillStackSlow = enemy.ChillSlow / 3;
  EXPECT_EQ(Status::Stacks(enemy, StatusVisual::Chilled), 1) << "stacked slow equal to flat slow";
  enemy.ChillStackSlow = enemy.ChillSlow;
  EXPECT_EQ(Status::Stacks(enemy, StatusVisual::Chilled), 3);
}

TEST(EnemyStatusLookTest, BurnCurvesAndAppliedStatuses) {
  // Strength is 0 for an empty pool but starts near 0.45 for the smallest burn. A pool of 30 gives
  // 0.725, halfway from 0.45 to 1, and 600 gives full strength.
  EXPECT_NEAR(Status::BurnStrength(0.001f), 0.45f, 1e-4f);
  EXPECT_FLOAT_EQ(Status::BurnStrength(30.0f), 0.725f);
  EXPECT_FLOAT_EQ(Status::BurnStrength(600.0f), 1.0f);
  EXPECT_FLOAT_EQ(Status::BurnFlameHeight(2.0f), 2.6f);
  EXPECT_FLOAT_EQ(Status::BurnFlameRate(0.0f), 12.0f);
  EXPECT_EQ(Status::FromApplied(sim::StatusKind::Marked), StatusVisual::None);
  EXPECT_EQ(Status::FromApplied(sim::StatusKind::Stun), StatusVisual::None);
  EXPECT_EQ(Status::FromApplied(sim::StatusKind::Freeze), StatusVisual::Frozen);
  // The size and both ends are pinned together, so an entry added, dropped or moved at either end
  // of the order fails here.
  EXPECT_EQ(Status::Order.size(), 14u);
  EXPECT_EQ(Status::Order[0], StatusVisual::Burning);
  EXPECT_EQ(Status::Order[13], StatusVisual::Branded);
}

TEST(EnemyLookTest, SizesHeadsAndWards) {
  EXPECT_FLOAT_EQ(Look::Scale(EnemyKind::Runner), 1.0f);
  EXPECT_FLOAT_EQ(Look::HeadHeight(EnemyKind::Runner), 1.6f);
  EXPECT_NEAR(Look::HeadHeight(EnemyKind::Shielder), 2.96f, 1e-5f);
  EXPECT_FLOAT_EQ(Look::HeadHeight(EnemyKind::Tome), 3.12f);
  EXPECT_FALSE(Look::IsBoss(EnemyKind::Warden));
  EXPECT_FLOAT_EQ(Look::OutlineWidthOf(EnemyKind::Warden), 0.1f);
  EXPECT_FLOAT_EQ(Look::OutlineWidthOf(EnemyKind::Bruiser), 0.05f);

  // The Shielder's ward has a radius of 1.9872 / 2 = 0.9936. Its centre sits one radius below
  // 2.067 + 0.04, so the top of the ward clears 2.067 by 0.04. WardScale returns the radius, not
  // the diameter.
  EXPECT_NEAR(Look::WardDiameter(EnemyKind::Shielder), 1.9872f, 1e-5f);
  EXPECT_NEAR(Look::WardCentre(EnemyKind::Shielder).y, 2.067f + 0.04f - 0.9936f, 1e-5f);
  EXPECT_NEAR(Look::WardScale(EnemyKind::Shielder).x, 0.9936f, 1e-5f);
  EXPECT_FLOAT_EQ(Look::WardDiameter(EnemyKind::Mender), 1.7f);
  EXPECT_FLOAT_EQ(Look::WardCentre(EnemyKind::Mender).y, 0.8f);

  presentation::Colour colour;
  // Off answers false and leaves a colour with no alpha. The raw value 42 answers true with the
  // cream colour, so it still gets an outline.
  EXPECT_FALSE(Look::TryOutlineColour(game::EnemyOutlineColour::Off, colour));
  EXPECT_FLOAT_EQ(colour.a, 0.0f);
  EXPECT_TRUE(Look::TryOutlineColour(static_cast<game::EnemyOutlineColour>(42), colour));
  EXPECT_EQ(colour, Look::OutlineCream);
}

TEST(EnemyLookTest, BodyLooksByStatusAndEnrage) {
  // Brittle decides the whole look, even with Chilled and Burning set beside it.
  const Look::BodyLook brittle =
      Look::Body(StatusVisual::Brittle | StatusVisual::Chilled | StatusVisual::Burning);
  // The parentheses around the braced value are needed: the preprocessor would otherwise split the
  // macro's arguments at the commas inside the braces.
  EXPECT_EQ(brittle, (Look::BodyLook{Look::BrittleTint, 0.6f, Look::BrittleRim, 1.6f, 1.0f}));
  // Without Brittle the two statuses share the body: Chilled sets the tint and Burning sets the
  // rim.
  const Look::BodyLook both = Look::Body(StatusVisual::Chilled | StatusVisual::Burning);
  EXPECT_EQ(both.Tint, presentation::ElementPalette::Frost);
  EXPECT_EQ(both.Rim, Look::BurnRim);
  EXPECT_FLOAT_EQ(both.RimStrength, 0.8f);
  EXPECT_EQ(Look::Body(StatusVisual::Marked), Look::Body(StatusVisual::None));

  // Rage keeps the brittle rim and changes the tint: green must drop, while red may stay equal,
  // which the 1e-6 slack allows.
  const Look::BodyLook raged = Look::Enraged(brittle, true, 0.0f);
  EXPECT_EQ(raged.Rim, Look::BrittleRim);
  EXPECT_GT(raged.Tint.r, brittle.Tint.r - 1e-6f);
  EXPECT_LT(raged.Tint.g, brittle.Tint.g);
}

TEST(EnemyLookTest, LeapsLandingsAndStrikes) {
  EXPECT_FLOAT_EQ(Look::LeapHeight(0.5f), 1.8f);
  const platform::Vector3 squash = Look::LeapLandingSquash(0.2f);
  // Landing flattens the body to 0.78 of its height and widens it by 1 / sqrt(0.78), about 1.132,
  // on both other axes, so the product of the three scales stays 1.
  EXPECT_NEAR(squash.y, 0.78f, 1e-6f);
  EXPECT_NEAR(squash.x, 1.0f / std::sqrt(0.78f), 1e-6f);
  EXPECT_NEAR(squash.z, 1.0f / std::sqrt(0.78f), 1e-6f);
  const platform::Vector3 rest = Look::LeapLandingSquash(1.0f);
  EXPECT_NEAR(rest.x, 1.0f, 1e-6f);
  EXPECT_NEAR(rest.y, 1.0f, 1e-6f);

  // Very short strikes stop at speed 9, and a duration of zero gives the same cap instead of an
  // infinite speed. At 0.4333333 the clip plays at its own speed.
  EXPECT_FLOAT_EQ(Look::StrikeSpeed(EnemyKind::Runner, 0.01f), 9.0f);
  EXPECT_FLOAT_EQ(Look::StrikeSpeed(EnemyKind::Runner, 0.0f), 9.0f);
  EXPECT_NEAR(Look::StrikeSpeed(EnemyKind::Runner, 0.4333333f), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Look::ClipTime(EnemyKind::Bruiser, Look::BodyClip::StrikeWindUp, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Look::ClipTime(EnemyKind::Runner, Look::BodyClip::Crouch, 0.3f), 0.3f);
  // Strike has no clip time to give here and answers -1, which a caller must tell apart from a
  // real time of 0.
  EXPECT_FLOAT_EQ(Look::ClipTime(EnemyKind::Runner, Look::BodyClip::Strike, 0.3f), -1.0f);

  const sim::AiState leapWindUp{sim::StateId(sim::AiAttack::Leap, sim::AiStage::WindUp), 0, 10};
  // The same leap wind-up picks a different clip by kind: the Bruiser crouches while the Dummy
  // stays in Locomotion.
  EXPECT_EQ(Look::Clip(EnemyKind::Bruiser, leapWindUp), Look::BodyClip::Crouch);
  EXPECT_EQ(Look::Clip(EnemyKind::Dummy, leapWindUp), Look::BodyClip::Locomotion);
  EXPECT_FLOAT_EQ(Look::SwellScale(2.0f), 1.35f);
  EXPECT_FLOAT_EQ(Look::SwellGlow(0.5f, 0.1f), 0.0f);
}

}  // namespace
