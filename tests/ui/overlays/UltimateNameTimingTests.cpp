/*
 * Checks how an ultimate's name plays on screen: which letters a cast shows, how visible a letter
 * is at a given time, and in what colour. The tests cast at a chosen clock time and then ask for
 * alphas at absolute times, so no frames have to run. A timing without a cast, or with None cast,
 * must show nothing.
 */
#include "ui/overlays/UltimateNameTiming.h"

#include <gtest/gtest.h>

#include <numeric>

#include "presentation/kit/ElementPalette.h"

namespace {

using sim::AbilityId;
using ui::UltimateNameTiming;

std::string Joined(std::span<const std::string> letters) {
  return std::accumulate(letters.begin(), letters.end(), std::string{});
}

TEST(UltimateNameTiming, TheThreeUltimatesSpellTheirNames) {
  EXPECT_EQ(Joined(UltimateNameTiming::LettersFor(AbilityId::Inferno)), "INFERNO");
  EXPECT_EQ(Joined(UltimateNameTiming::LettersFor(AbilityId::Whiteout)), "WHITEOUT");
  EXPECT_EQ(Joined(UltimateNameTiming::LettersFor(AbilityId::Tempest)), "TEMPEST");
  EXPECT_EQ(UltimateNameTiming::LettersFor(AbilityId::Tempest).size(), 7u);
  // Cut once: the same letters come back.
  EXPECT_EQ(UltimateNameTiming::LettersFor(AbilityId::Inferno).data(),
            UltimateNameTiming::LettersFor(AbilityId::Inferno).data());
  EXPECT_TRUE(UltimateNameTiming::LettersFor(AbilityId::None).empty());
}

TEST(UltimateNameTiming, InfernoFadesInLetterByLetterAndLasts2035Ms) {
  UltimateNameTiming timing;
  timing.Cast(AbilityId::Inferno, 10.0f);
  // Seven letters: the first leaves at 1.585 s, the last 6 x 0.055 s after it, and its fade takes
  // 0.12 s, so 1.585 + 0.33 + 0.12 = 2.035.
  EXPECT_NEAR(UltimateNameTiming::Duration(7), 2.035f, 1e-6f);
  EXPECT_FLOAT_EQ(UltimateNameTiming::Duration(0), 0.0f);
  // 0.03 s into a 0.12 s fade is a quarter; the second letter starts at 0.055 s and is still at
  // zero.
  EXPECT_NEAR(timing.LetterAlpha(0, 10.03f), 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(timing.LetterAlpha(1, 10.03f), 0.0f);
  EXPECT_FLOAT_EQ(timing.LetterAlpha(6, 11.0f), 1.0f);
  EXPECT_FLOAT_EQ(timing.LetterAlpha(7, 11.0f), 0.0f);
  EXPECT_FLOAT_EQ(timing.LetterAlpha(-1, 11.0f), 0.0f);
  // The first letter starts to go at 7 x 0.055 + 1.2 s, half gone 0.06 s later.
  EXPECT_NEAR(timing.LetterAlpha(0, 10.0f + 1.585f + 0.06f), 0.5f, 1e-3f);
  EXPECT_TRUE(timing.Visible(10.0f));
  EXPECT_TRUE(timing.Visible(12.03f));
  // The span includes the cast time and leaves out its end, 10 + 2.035.
  EXPECT_FALSE(timing.Visible(12.035f));
  EXPECT_FALSE(timing.Visible(9.99f));
  EXPECT_EQ(timing.Colour(),
            presentation::ElementPalette::TextTone(sim::Element::Fire, sim::ReactedState::None));
}

TEST(UltimateNameTiming, NoUltimateShowsNothingInBone) {
  UltimateNameTiming timing;
  EXPECT_FALSE(timing.Visible(0.0f));
  EXPECT_EQ(timing.Colour(), presentation::UiPalette::Bone);
  timing.Cast(AbilityId::None, 1.0f);
  EXPECT_FALSE(timing.Visible(1.0f));
  EXPECT_FLOAT_EQ(timing.LetterAlpha(0, 1.0f), 0.0f);
}

}  // namespace
