// The combo meter and its ember field on the toolkit's records.
#include <gmock/gmock.h>

#include "presentation/effects/KillStreak.h"
#include "presentation/kit/FeedbackRules.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/hud/ComboMeter.h"

namespace velmora::testing {
namespace {

using ui::ComboMeter;

// A streak whose last kill is at tick 300 (10 s).
presentation::KillStreak Streak(int count) { return presentation::KillStreak(count, 300); }

// A streak of one sits below the first threshold of 5, so the meter is live but carries none of
// the tier extras: no throb, no buff line and no visible ember. Layout() has to run before the
// Resolved() reads, while Tier(), HaloOpacity() and Text() come from the meter itself.
TEST_F(HudTest, OneKillShowsTierZeroWithTheFaintestHalo) {
  auto& meter = Root().Make<ComboMeter>();
  const auto one = Streak(1);
  meter.Show(&one, 10.0f, 10.0f, 50.0f);
  Layout();
  EXPECT_TRUE(meter.Live());
  EXPECT_EQ(meter.Number().Text(), "\u00D71");
  EXPECT_EQ(meter.Tier(), 0);
  EXPECT_FLOAT_EQ(meter.HaloOpacity(), 0.10f);  // no throb below tier 1
  EXPECT_EQ(meter.Number().Resolved().FontSize, 34.0f);
  EXPECT_EQ(meter.BuffLight().Resolved().DisplayMode, platform::ui::Display::None);
  for (int i = 0; i < ui::EmberField::Pool; ++i)
    EXPECT_EQ(meter.Embers().Ember(i).Resolved().Opacity, 0.0f) << i;
}

TEST_F(HudTest, FiveKillsRaiseTheTierWithAFlashAndTheBuff) {
  auto& meter = Root().Make<ComboMeter>();
  const auto four = Streak(4);
  meter.Show(&four, 10.0f, 10.0f, 50.0f);
  const auto five = Streak(5);
  // The flash belongs to the change of tier between two Show calls on the same meter, so the
  // streak of four must be shown first. It starts at real time 51.0, when the count crosses 5.
  meter.Show(&five, 10.0f, 10.0f, 51.0f);
  EXPECT_EQ(meter.Tier(), 1);
  EXPECT_FLOAT_EQ(meter.FlashOpacity(), 0.85f);
  meter.Show(&five, 10.0f, 10.0f, 51.15f);
  // The flash fades linearly over 0.3 s: 0.15 s in, 0.85 * (1 - 0.15 / 0.3) = 0.425. The tolerance
  // absorbs the rounding of 51.15f - 51.0f, and the next call at 0.31 s lies just past the end.
  EXPECT_NEAR(meter.FlashOpacity(), 0.425f, 1e-4f);
  meter.Show(&five, 10.0f, 10.0f, 51.31f);
  EXPECT_EQ(meter.FlashOpacity(), 0.0f);
  EXPECT_EQ(meter.BuffLight().Text(), "+2% move speed & cooldown recovery");
  EXPECT_EQ(meter.BuffInk().Text(), meter.BuffLight().Text());
  EXPECT_EQ(ComboMeter::BuffText(0), "");
  EXPECT_EQ(ComboMeter::TipText(),
            "The party's kills within 3 s of each other build one shared streak. At 5 / 10 / 20 / "
            "40 / 80 kills everyone moves and their skills recover 2 / 5 / 9 / 14 / 20% faster. It "
            "fades when the streak does.");
}

TEST_F(HudTest, EightyKillsFillTheRailAndMoreDoNotOverflowIt) {
  auto& meter = Root().Make<ComboMeter>();
  const auto eighty = Streak(80);
  meter.Show(&eighty, 10.0f, 10.0f, 50.0f);
  EXPECT_EQ(meter.RailShare(), 1.0f);
  EXPECT_EQ(meter.Tier(), 5);
  const auto more = Streak(250);
  // The count keeps growing past the last threshold, but the share must stay at 1 and the laid-out
  // fill at 100, or the bar would run out of its rail.
  meter.Show(&more, 10.0f, 10.0f, 50.5f);
  EXPECT_EQ(meter.RailShare(), 1.0f);
  Layout();
  EXPECT_EQ(meter.RailFill().Resolved().Width.Value, 100.0f);
}

TEST_F(HudTest, TheFillFlickersOnlyNearTheWindowsEndAndTheBreakHides) {
  auto& meter = Root().Make<ComboMeter>();
  const auto streak = Streak(3);
  // 2.75 s after the kill: the last half second; real 50.0 gives an even 18th.
  meter.Show(&streak, 12.75f, 12.75f, 50.0f);
  // The streak's window is 3 s from the kill at 10 s, so 0.25 s is left here. The flicker runs on
  // real time: 50 * 18 = 900 is an even step, which is the dim one. At 11.0 the same real time
  // gives full opacity, because 2 s are left.
  EXPECT_EQ(meter.FillOpacity(), 0.45f);
  meter.Show(&streak, 11.0f, 11.0f, 50.0f);
  EXPECT_EQ(meter.FillOpacity(), 1.0f);
  meter.Show(nullptr, 0.0f, 0.0f, 60.0f);  // no player: the break still plays
  EXPECT_TRUE(meter.Breaking());
  EXPECT_EQ(meter.FillOpacity(), 1.0f);
  // The break started at real time 60.0, when the streak went missing, and is over within 0.46 s.
  // Only then does the meter stop being live and leave the layout.
  meter.Show(nullptr, 0.0f, 0.0f, 60.46f);
  EXPECT_FALSE(meter.Live());
  Layout();
  EXPECT_EQ(meter.Resolved().DisplayMode, platform::ui::Display::None);
}

TEST_F(HudTest, TheFrameAndBuffFollowTheTierUpDownAndAcrossBreaks) {
  auto& meter = Root().Make<ComboMeter>();
  // Counts chosen so tiers climb, skip, share a width, fall to zero through a
  // break and come back: each shown tier must draw as if written fresh.
  const int counts[] = {1, 5, 10, 80, 20, 40, 0, 3, 40, 5, 0, 10};
  float real = 50.0f;
  for (const int count : counts) {
    const auto streak = Streak(count);
    meter.Show(count > 0 ? &streak : nullptr, 10.0f, 10.0f, real);
    // The first null Show only starts the break; this one, a second later, finds it finished. The
    // clock moves on inside the call, so the next count comes later still.
    if (count == 0) meter.Show(nullptr, 10.0f, 10.0f, real += 1.0f);  // past the break
    real += 1.0f;
    Layout();
    if (count == 0) {
      EXPECT_FALSE(meter.Live());
      continue;
    }
    const int tier = meter.Tier();
    const auto t = static_cast<std::size_t>(tier);
    const auto& frame = meter.Frame().Resolved();
    for (const float side :
         {frame.BorderLeft, frame.BorderTop, frame.BorderRight, frame.BorderBottom})
      EXPECT_EQ(side, ComboMeter::FrameWidth[t]) << count;
    const platform::Color want = presentation::EscalationLook::Meter(tier);
    // Half of one 8-bit colour step is allowed per channel, so a colour rounded to bytes still
    // matches.
    EXPECT_NEAR(frame.BorderColor.r, want.r, 0.5f / 255.0f) << count;
    EXPECT_NEAR(frame.BorderColor.g, want.g, 0.5f / 255.0f) << count;
    EXPECT_NEAR(frame.BorderColor.b, want.b, 0.5f / 255.0f) << count;
    EXPECT_EQ(meter.BuffLight().Text(), ComboMeter::BuffText(tier)) << count;
    EXPECT_EQ(meter.BuffInk().Text(), ComboMeter::BuffText(tier)) << count;
  }
}

TEST(EmberField, TheFirstTickDoesNotMoveAndLongGapsCountATenth) {
  platform::Platform host;
  ui::EmberField field;
  const float start = field.Rise(5);
  field.Tick(3.0f, 32, {1, 1, 1, 1}, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(field.Rise(5), start);
  // The first tick only sets the clock. This one comes 5 s later but counts as 0.1 s, so a long
  // pause can't throw the embers far up the field.
  field.Tick(8.0f, 32, {1, 1, 1, 1}, 1.0f, 1.0f, 1.0f);
  // Ember 5 gets its own speed from the fraction of 0.37 * 5 = 1.85: 0.35 + 0.5 * 0.85 = 0.775, a
  // rise of 0.0775 for this tick. Dropping the whole part afterwards mirrors the field's wrap back
  // to the bottom.
  const float speed = 0.35f + 0.5f * (0.37f * 5.0f - std::floor(0.37f * 5.0f));
  float expected = start + 0.1f * speed;
  expected -= std::floor(expected);
  EXPECT_NEAR(field.Rise(5), expected, 1e-5f);
}

}  // namespace
}  // namespace velmora::testing
