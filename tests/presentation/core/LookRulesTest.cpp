// The palette, element colours, feedback rules and view clocks at the values
// the game fixes for them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/core/SimScalarFloat.h"

namespace {

using namespace presentation;
using FeedbackRules::ShakeTier;
using sim::Element;
using sim::ReactedState;

// Walks all four channels, alpha included, and names the one that differs.
void ExpectColour(Colour expected, Colour actual, float tolerance = 1e-6f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], actual[i], tolerance) << "channel " << i;
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A negative half becomes a plain
// 0, without a minus sign in the text.
TEST(UiPalette, TextsRoundHalfToEven) {
  EXPECT_EQ(UiPalette::Px(2.5f), "2px");
  EXPECT_EQ(UiPalette::Px(3.5f), "4px");
  EXPECT_EQ(UiPalette::Px(-0.5f), "0px");
  EXPECT_EQ(UiPalette::Ms(0.15f), "150ms");
  EXPECT_EQ(UiPalette::Hex(0xF2A93B, 0.35f), UiPalette::EmberDim);
}

TEST(UiPalette, TokensFollowTheFields) {
  const auto& colours = UiPalette::ColourTokens();
  const auto find = [&](std::string_view name) {
    for (const auto& [token, colour] : colours)
      if (token == name) return colour;
    // ADD_FAILURE marks the test failed but does not leave the lambda, so a colour still has to be
    // returned.
    ADD_FAILURE() << "no token " << name;
    return Colour{};
  };
  EXPECT_EQ(find("neutral-ink"), UiPalette::Sandstone);
  EXPECT_EQ(find("neutral-text"), UiPalette::Bone);
  // The checks by position pin the order of the lists as well as their values. A token put in
  // before one of these places shifts it and fails here.
  EXPECT_EQ(colours.front().first, "page");
  EXPECT_EQ(colours.back().first, "tree-volatile-fill");
  const auto& sizes = UiPalette::SizeTokens();
  EXPECT_EQ(sizes[19].second, "28px");
  EXPECT_EQ(sizes[22].second, "250ms");
  EXPECT_EQ(sizes[24].second, "120ms");
}

TEST(ElementPalette, ReactionsColourOverElements) {
  // A reaction wins over the element beneath it, and without a reaction the element's own colour
  // is used. No element at all gives the neutral colours.
  ExpectColour(UiPalette::Steam.Glow, ElementPalette::For(Element::Fire, ReactedState::Steam));
  ExpectColour(UiPalette::Fire.Glow, ElementPalette::For(Element::Fire, ReactedState::None));
  ExpectColour(UiPalette::Neutral.Glow, ElementPalette::For(Element::None));
  ExpectColour(UiPalette::Neutral.Ink, ElementPalette::Ink(Element::None));
  ExpectColour(UiPalette::Plasma.Text,
               ElementPalette::TextTone(Element::Storm, ReactedState::Plasma));
  EXPECT_EQ(ElementPalette::Name(ReactedState::Velmora), "VELMORA");
  EXPECT_EQ(ElementPalette::Name(ReactedState::None), "");
  // Each colour channel is multiplied by itself, 0.5 to 0.25 and 0.2 to 0.04, so a full channel
  // stays full. Alpha is left as it was.
  ExpectColour({0.25f, 1.0f, 0.04f, 0.4f}, ElementPalette::Deepened({0.5f, 1.0f, 0.2f, 0.4f}));
  Colour a, b;
  ElementPalette::Braid(Element::Frost, Element::Storm, a, b);
  ExpectColour(ElementPalette::Frost, a);
  ExpectColour(ElementPalette::Storm, b);
}

TEST(FeedbackRules, ShakeTraumaFlashesAndVignettes) {
  EXPECT_EQ(FeedbackRules::Trauma(ShakeTier::None), 0.0f);
  // A tier outside the enum must give no shake instead of reading past a table.
  EXPECT_EQ(FeedbackRules::Trauma(static_cast<ShakeTier>(4)), 0.0f);
  // When the shake is already as strong as the tier asks, nothing is added. The answer is 0, not a
  // negative amount that would calm a stronger shake.
  EXPECT_EQ(FeedbackRules::RaiseBy(0.8f, ShakeTier::Medium, 1.0f), 0.0f);
  EXPECT_NEAR(FeedbackRules::RaiseBy(0.2f, ShakeTier::Heavy, 0.5f), 0.3f, 1e-6f);
  // The flag lifts the frame to at least Medium, and a stronger third tier wins. Without the flag
  // the third tier is ignored, so Small stays Small beside Heavy.
  EXPECT_EQ(FeedbackRules::FrameTier(ShakeTier::Small, true, ShakeTier::None), ShakeTier::Medium);
  EXPECT_EQ(FeedbackRules::FrameTier(ShakeTier::Small, false, ShakeTier::Heavy), ShakeTier::Small);
  EXPECT_EQ(FeedbackRules::FrameTier(ShakeTier::Small, true, ShakeTier::Heavy), ShakeTier::Heavy);
  // A depth of zero is not in front of the camera. Sideways there is a small margin, so a point at
  // -0.05 still counts as on screen.
  EXPECT_FALSE(FeedbackRules::OnScreen({0.5f, 0.5f, 0.0f}));
  EXPECT_TRUE(FeedbackRules::OnScreen({-0.05f, 0.5f, 1.0f}));
  // A flash with no duration is 0 rather than 0 / 0. One of 0.1 s is at half at 0.05 and gone once
  // past its end.
  EXPECT_EQ(FeedbackRules::FlashAmount(0.0f, 0.0f), 0.0f);
  EXPECT_NEAR(FeedbackRules::FlashAmount(0.05f, 0.1f), 0.5f, 1e-6f);
  EXPECT_EQ(FeedbackRules::FlashAmount(0.2f, 0.1f), 0.0f);
  EXPECT_EQ(FeedbackRules::LowHealthVignetteOpacity(0.25f), 0.0f);
  EXPECT_NEAR(FeedbackRules::LowHealthVignetteOpacity(0.1f), 0.09f, 1e-6f);
}

// Only the punish moments that land shake, each by its own tier; moment 0
// of every kind, a moment of another kind and another event type stay still.
TEST(FeedbackRules, PunishMomentsShakeByTheirTier) {
  using T = sim::SimEventType;
  // The moment numbers belong to each event type. The EnemyHit row carries a hound moment's number
  // and must stay still, so the type has to be looked at before the number.
  const struct {
    T Type;
    int Moment;
    ShakeTier Want;
  } cases[] = {
      {T::LichMoment, static_cast<int>(sim::LichMoment::ChainHit), ShakeTier::Small},
      {T::LichMoment, static_cast<int>(sim::LichMoment::WebStruck), ShakeTier::None},
      {T::LichMoment, 0, ShakeTier::None},
      {T::WardenHoldMoment, static_cast<int>(sim::WardenHoldMoment::RingBurst), ShakeTier::Medium},
      {T::WardenHoldMoment, static_cast<int>(sim::WardenHoldMoment::CollapseTell), ShakeTier::None},
      {T::WardenHoldMoment, 0, ShakeTier::None},
      {T::HoundZoneMoment, static_cast<int>(sim::HoundZoneMoment::SquallStruck), ShakeTier::Medium},
      {T::HoundZoneMoment, static_cast<int>(sim::HoundZoneMoment::TomeBurned), ShakeTier::Small},
      {T::HoundZoneMoment, static_cast<int>(sim::HoundZoneMoment::TomeDestroyed), ShakeTier::None},
      {T::HoundZoneMoment, 0, ShakeTier::None},
      {T::EnemyHit, static_cast<int>(sim::HoundZoneMoment::SquallStruck), ShakeTier::None},
      {static_cast<T>(100000), 0, ShakeTier::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FeedbackRules::PunishShake({.Type = c.Type, .Other = c.Moment}), c.Want)
        << "type " << static_cast<int>(c.Type) << " moment " << c.Moment;
}

TEST(FeedbackRules, RecoilMarksAndHits) {
  // The recoil climbs evenly to its peak at 0.06 s, passing half at 0.03, and is back at rest by
  // 0.24.
  EXPECT_NEAR(FeedbackRules::RecoilAmount(0.03f), 0.5f, 1e-6f);
  EXPECT_NEAR(FeedbackRules::RecoilAmount(0.06f), 1.0f, 1e-6f);
  EXPECT_EQ(FeedbackRules::RecoilAmount(0.24f), 0.0f);
  // Each kind has its own limit: with five scorches a sixth is allowed whatever the other count,
  // with six it is refused. Chars are refused at twelve even when there are no scorches.
  EXPECT_TRUE(FeedbackRules::CanPlaceMark(5, 15, GroundMarkKind::Scorch));
  EXPECT_FALSE(FeedbackRules::CanPlaceMark(6, 0, GroundMarkKind::Scorch));
  EXPECT_FALSE(FeedbackRules::CanPlaceMark(0, 12, GroundMarkKind::Char));
  EXPECT_EQ(FeedbackRules::CastSparks(static_cast<CastWeight>(7)), 12);

  // One hit, two colours: the sparks keep the element while the flash shows the reaction, so both
  // can be read from the same event.
  const sim::SimEvent steamed{.Type = sim::SimEventType::EnemyHit,
                              .Element = Element::Fire,
                              .Reaction = ReactedState::Steam};
  ExpectColour(ElementPalette::Fire, FeedbackRules::SparkColour(steamed));
  ExpectColour(ElementPalette::Steam, FeedbackRules::HitFlashColour(steamed));
  const sim::SimEvent status{.Type = sim::SimEventType::PlayerHit,
                             .Group = sim::DamageGroup::Status};
  // Damage from a status shakes nothing, even when a boss is its source.
  EXPECT_EQ(FeedbackRules::HitOnYouTier(status, FeedbackRules::HitSource::Boss), ShakeTier::None);
  // The reach is a circle that includes its edge: 6 away shakes, while (6, 1) is about 6.08 away
  // and does not.
  EXPECT_TRUE(FeedbackRules::SmallShakes({6, 0}, {0, 0}));
  EXPECT_FALSE(FeedbackRules::SmallShakes({6, 1}, {0, 0}));
}

TEST(FeedbackRules, BossCameraAndEscalation) {
  const auto chase = FeedbackRules::BossIntroCamera(sim::AiStage::Chase, 1.0f);
  EXPECT_EQ(chase.Zoom, 1.0f);
  EXPECT_EQ(chase.Focus, 0.0f);
  const auto held = FeedbackRules::BossIntroCamera(sim::AiStage::Intro, 1.0f);
  // One second in, the intro has finished its move and holds zoom 0.65 and focus 0.95. In any
  // stage but the intro, as in Chase above, the camera must be left at 1 and 0.
  EXPECT_NEAR(held.Zoom, 0.65f, 1e-6f);
  EXPECT_NEAR(held.Focus, 0.95f, 1e-6f);
  // Halfway through the 0.5 s zoom-in: smoothstep at 0.5 is 0.5.
  const auto half = FeedbackRules::BossIntroCamera(sim::AiStage::Intro, 0.25f);
  EXPECT_NEAR(half.Zoom, 1.0f + (0.65f - 1.0f) * 0.5f, 1e-5f);
  EXPECT_NEAR(half.Focus, 0.95f * 0.5f, 1e-5f);
  EXPECT_NEAR(FeedbackRules::WardenIntroHold(), 3.2f, 1e-5f);
  // Levels outside the range take the nearest end, so a negative or very large level still has a
  // colour.
  EXPECT_EQ(EscalationLook::Meter(-3), EscalationLook::Flame);
  EXPECT_EQ(EscalationLook::Meter(99), EscalationLook::WhiteHot);
  const Colour red{1.0f, 0.0f, 0.0f, 0.5f};
  EXPECT_EQ(EscalationLook::Tint(red, 0), red);
}

// Times are in ticks. An end of 0 stands for a state with no set end.
sim::AiState State(sim::AiStage stage, int start, int end) {
  sim::AiState ai;
  ai.State.Stage = stage;
  ai.StateStartTick = start;
  ai.StateEndTick = end;
  return ai;
}

TEST(StateClock, PhasesSecondsAndTurns) {
  // A state that starts and ends on the same tick is already complete, which avoids dividing by
  // its length of zero.
  EXPECT_EQ(StateClock::Phase(State(sim::AiStage::Active, 10, 10), 12.0f), 1.0f);
  // -1 tells the caller that there is no end to measure against, so it must be tested before the
  // value is used as a fraction.
  EXPECT_EQ(StateClock::Phase(State(sim::AiStage::Active, 10, 0), 12.0f), -1.0f);
  EXPECT_EQ(StateClock::Phase(State(sim::AiStage::Active, 10, 20), 5.0f), 0.0f);
  EXPECT_NEAR(StateClock::Phase(State(sim::AiStage::Active, 10, 20), 15.0f), 0.5f, 1e-6f);
  EXPECT_EQ(StateClock::Since(State(sim::AiStage::Active, 10, 20), 5.0f), 0.0f);
  // 30 ticks after the start make one second. The time since the start runs on past the state's
  // end at tick 20, unlike the phase.
  EXPECT_NEAR(StateClock::Since(State(sim::AiStage::Active, 10, 20), 40.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(StateClock::TurnPivot(State(sim::AiStage::Turn, 0, 21), 10.5f), 1.0f, 1e-5f);
  // At 30 ticks a second, 21 ticks last 0.7 s and reach the full pivot halfway. A turn of 6 ticks
  // lasts 0.2 s and gets 0.2 / 0.35 of it, about 0.57, so a quick turn leans less.
  EXPECT_NEAR(StateClock::TurnPivot(State(sim::AiStage::Turn, 0, 6), 3.0f), 0.2f / 0.35f, 1e-4f);
  EXPECT_EQ(StateClock::TurnPivot(State(sim::AiStage::Chase, 0, 21), 10.5f), 0.0f);
  EXPECT_EQ(StateClock::TurnCurve(0.0f), 0.0f);
  EXPECT_EQ(StateClock::TurnCurve(1.0f), 0.0f);
  // The curve is zero at both ends and full at 0.45. The 21-tick turn above shows it is still full
  // at the halfway point.
  EXPECT_EQ(StateClock::TurnCurve(0.45f), 1.0f);
}

TEST(ViewMotion, SpeedFacingAndBetween) {
  // A gap of 0.02 s is too short to trust: it would read as a speed of 50, so the answer is 0.
  EXPECT_EQ(ViewMotion::Speed({0, 0, 0}, {1, 0, 0}, 0.02f), 0.0f);
  EXPECT_NEAR(ViewMotion::Speed({0, 0, 0}, {1, 0, 0}, 0.1f), 10.0f, 1e-5f);
  EXPECT_EQ(ViewMotion::Speed({0, 0, 0}, {0, 5, 0}, 0.1f), 0.0f);  // height is not running
  const platform::Quaternion east = ViewMotion::Facing({1, 0}, platform::IdentityRotation);
  const platform::Vector3 forward = east * platform::Axes::Forward;
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
  EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
  // A zero direction points nowhere, so the rotation passed in must come back unchanged.
  const platform::Quaternion kept{0.0f, 0.0f, 1.0f, 0.0f};
  EXPECT_EQ(ViewMotion::Facing({}, kept), kept);
  // Halfway between opposite directions the two cancel out, and the later one is returned instead
  // of a zero vector.
  EXPECT_EQ(ViewMotion::Between({1, 0}, {-1, 0}, 0.5f), sim::Vec2(-1, 0));
}

// Each key has its own window, counted from its last allowed call. The call at 1.15 is judged
// against 1.00, not against the refused one at 1.05, so steady calls cannot keep a key shut.
TEST(SparkGate, RefusedCallsDoNotMoveTheWindow) {
  SparkGate gate;
  EXPECT_TRUE(gate.Allow(7, 1.00f));
  EXPECT_FALSE(gate.Allow(7, 1.05f));
  EXPECT_TRUE(gate.Allow(7, 1.15f));
  EXPECT_TRUE(gate.Allow(8, 1.15f));
  // Forgetting drops the key's last time, so 1.16 is allowed only 0.01 after 1.15.
  gate.Forget(7);
  EXPECT_TRUE(gate.Allow(7, 1.16f));
  // Forgetting one leaves every other window where it was.
  EXPECT_TRUE(gate.Allow(9, 1.16f));
  // Keys 7 and 9 were both allowed at 1.16 and must still refuse at 1.2, so removing 8 may not
  // disturb their entries. Key 8 itself is open again.
  gate.Forget(8);
  EXPECT_FALSE(gate.Allow(7, 1.2f));
  EXPECT_FALSE(gate.Allow(9, 1.2f));
  EXPECT_TRUE(gate.Allow(8, 1.2f));
  // Forgetting a key that was not seen changes nothing, and key 9 opens by itself 0.14 after its
  // last call.
  gate.Forget(42);
  EXPECT_TRUE(gate.Allow(9, 1.3f));
}

TEST(RunMarkerLook, ScalesToTheModelledDiameter) {
  EXPECT_NEAR(RunMarkerLook::ScaleFor(1.6f), 2.0f, 1e-6f);
  EXPECT_NEAR(RunMarkerLook::OrbScale(), 2.5f, 1e-6f);
}

TEST(TickTurn, KeepsTheTickStartWithinATick) {
  TickTurn turn;
  // The first call has no earlier facing to turn from, so it gives the facing itself, whatever the
  // fraction of the tick.
  EXPECT_EQ(turn.At({1, 0}, 5, 0.5f), sim::Vec2(1, 0));
  // A new tick: from (1,0) toward (0,1) halfway, normalised.
  const sim::Vec2 mid = turn.At({0, 1}, 6, 0.5f);
  // Halfway between the two is (0.5, 0.5), and bringing it to length 1 makes each part the square
  // root of 0.5, about 0.707.
  EXPECT_NEAR(sim::ToSingle(mid.X), std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(sim::ToSingle(mid.Y), std::sqrt(0.5f), 1e-4f);
  // Same tick again keeps _from.
  const sim::Vec2 again = turn.At({0, 1}, 6, 0.5f);
  // Several draws can fall within one tick. If a draw moved the starting point, the same fraction
  // would give a direction further along each time.
  EXPECT_EQ(again, mid);
  // Cancelling out gives the current facing.
  TickTurn opposite;
  // This call sets the facing the next tick turns from. Half of (1, 0) and half of (-1, 0) add up
  // to zero, which cannot be normalised.
  opposite.At({1, 0}, 1, 0.0f);
  EXPECT_EQ(opposite.At({-1, 0}, 2, 0.5f), sim::Vec2(-1, 0));
}

}  // namespace
