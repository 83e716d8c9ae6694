/*
 * Checks the look of reaction labels as plain functions of state, age, slot and seed, with no
 * platform host or fixture. The markup tests build their expected text from the same element
 * colours the code uses, so they pin which parent colours each letter and not the colour values.
 * Timing, size and slot offsets are compared with fixed numbers. For the jitter, a hash of place,
 * effects and salt is the seed from which tilt and drift are derived.
 */
#include "ui/overlays/ReactionLabelLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "presentation/kit/ElementPalette.h"
#include "sim/core/SimScalarFloat.h"

namespace {

namespace Look = ui::ReactionLabelLook;
using sim::Element;
using sim::ReactedState;

// "#RRGGBB" of an element's text colour, as the markup writes it.
std::string Tag(Element element, char letter) {
  const presentation::Colour c = Look::ElementColour(element);
  // For channels from 0 to 1 the text is 24 characters and a terminator, which fits in 32.
  char out[32];
  std::snprintf(out, sizeof out, "<color=#%02X%02X%02X>%c</color>",
                static_cast<int>(std::lround(c.r * 255.0f)),
                static_cast<int>(std::lround(c.g * 255.0f)),
                static_cast<int>(std::lround(c.b * 255.0f)), letter);
  return out;
}

// The first parent takes the larger half of an odd word: STEAM splits 3 and 2, PLASMA 3 and 3.
TEST(ReactionLabelLook, PairWordsSplitBetweenTheirParents) {
  const std::string steam = Tag(Element::Fire, 'S') + Tag(Element::Fire, 'T') +
                            Tag(Element::Fire, 'E') + Tag(Element::Frost, 'A') +
                            Tag(Element::Frost, 'M');
  EXPECT_EQ(Look::Markup(ReactedState::Steam, 0.0f), steam);
  const std::string plasma = Tag(Element::Fire, 'P') + Tag(Element::Fire, 'L') +
                             Tag(Element::Fire, 'A') + Tag(Element::Storm, 'S') +
                             Tag(Element::Storm, 'M') + Tag(Element::Storm, 'A');
  EXPECT_EQ(Look::Markup(ReactedState::Plasma, 0.5f), plasma);
  EXPECT_EQ(Look::SplitColour(ReactedState::None, 0, 1),
            presentation::ElementPalette::TextTone(Element::None, ReactedState::None));
  Element first{}, second{};
  Look::Parents(ReactedState::Blizzard, first, second);
  EXPECT_EQ(first, Element::Frost);
  EXPECT_EQ(second, Element::Storm);
}

// The colours run Fire, Frost, Storm along the word and move one letter to the right per step, so
// at 0.15 V takes Storm, and E takes the Fire that V had.
TEST(ReactionLabelLook, TheTripleWordCyclesOneLetterPerStep) {
  const std::string atStart = Look::Markup(ReactedState::Velmora, 0.0f);
  // Tags are equally long whatever their colour or letter, so three tag lengths cut out exactly
  // the first three letters.
  EXPECT_EQ(atStart.substr(0, 3 * Tag(Element::Fire, 'V').size()),
            Tag(Element::Fire, 'V') + Tag(Element::Frost, 'E') + Tag(Element::Storm, 'L'));
  EXPECT_EQ(
      Look::Markup(ReactedState::Velmora, 0.15f).substr(0, 3 * Tag(Element::Fire, 'V').size()),
      Tag(Element::Storm, 'V') + Tag(Element::Fire, 'E') + Tag(Element::Frost, 'L'));
  // The fourth letter wraps round to the first colour.
  EXPECT_EQ(Look::VelmoraColour(3, 0.0f), Look::ElementColour(Element::Fire));
  EXPECT_FLOAT_EQ(Look::LifetimeOf(ReactedState::Velmora), 1.2f);
  EXPECT_FLOAT_EQ(Look::LifetimeOf(ReactedState::Steam), 0.8f);
  EXPECT_FLOAT_EQ(Look::SizeScaleOf(ReactedState::Velmora), 1.2f);
  EXPECT_FLOAT_EQ(Look::SizeScaleOf(ReactedState::Plasma), 1.0f);
}

TEST(ReactionLabelLook, PopRisesToItsPeakAndSettles) {
  // The rise ends at 0.07 and the settling at 0.25. Age 0.035 is half the rise in time but 0.75 of
  // it in scale, about 1.07; 0.16 is half the fall, about 1.147. Ages outside the curve hold its
  // end values.
  const std::pair<float, float> cases[] = {
      {-1.0f, 0.4f},
      {0.0f, 0.4f},
      {0.035f, 0.4f + 0.8941177f * 0.75f},
      {0.07f, 1.2941177f},
      {0.16f, 1.2941177f - 0.2941177f * 0.5f},
      {0.25f, 1.0f},
      {3.0f, 1.0f},
  };
  for (const auto& [age, scale] : cases) {
    EXPECT_NEAR(Look::Pop(age), scale, 1e-5f) << age;
  }
}

// Each slot lifts by 38 more, and odd slots go right, even ones left: slot 3 is 3 x -38 = -114 up
// and 46 right.
TEST(ReactionLabelLook, SlotsLiftCrowdingLabelsSideToSide) {
  EXPECT_EQ(Look::SlotOffset(-1), (platform::Vector2{0.0f, 0.0f}));
  EXPECT_EQ(Look::SlotOffset(0), (platform::Vector2{0.0f, 0.0f}));
  EXPECT_EQ(Look::SlotOffset(1), (platform::Vector2{46.0f, -38.0f}));
  EXPECT_EQ(Look::SlotOffset(2), (platform::Vector2{-46.0f, -76.0f}));
  EXPECT_EQ(Look::SlotOffset(3), (platform::Vector2{46.0f, -114.0f}));
}

TEST(ReactionLabelLook, JitterIsSeededByPlaceEffectsAndSalt) {
  const sim::Vec2 at{sim::FromSingle(3.25f), sim::FromSingle(-7.5f)};
  const int first = Look::Hash(at, 11, 12, 0);
  // Worked apart from the code: centimetres 325 and -750, then the FNV-1a mix.
  EXPECT_EQ(first, 1171186555);
  EXPECT_NEAR(Look::Signed(first, 1), 0.0988327f, 1e-6f);
  EXPECT_EQ(Look::Hash(at, 11, 12, 0), first);
  const int second = Look::Hash(at, 11, 12, 1);
  EXPECT_NE(second, first);
  EXPECT_NE(Look::TiltDegrees(first), Look::TiltDegrees(second));
  EXPECT_NE(Look::DriftPixels(first), Look::DriftPixels(second));
  EXPECT_GE(first, 0);
  // Many salts, because one seed could stay within the limits by chance.
  for (int salt = 0; salt < 200; ++salt) {
    const int h = Look::Hash(at, 11, 12, salt);
    EXPECT_LE(std::abs(Look::TiltDegrees(h)), 6.0f);
    EXPECT_LE(std::abs(Look::DriftPixels(h)), 28.0f);
  }
  EXPECT_FLOAT_EQ(Look::Signed(0, 0), -1.0f);  // mixes to 0
}

}  // namespace
