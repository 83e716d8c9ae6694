// Slot looks from inputs, and the slot widget's classes, timer and flashes.
#include <gmock/gmock.h>

#include <utility>

#include "tests/ui/kit/KitFixture.h"
#include "ui/kit/SlotElement.h"
#include "ui/kit/SmallLabels.h"

namespace velmora::testing {
namespace {

using ui::SlotInput;
using ui::SlotLook;
using ui::SlotState;
using ui::SlotStates::Pick;

SlotInput Skill(float fraction, float seconds, bool blocked = false) {
  return {
      .HasAbility = true, .CooldownFraction = fraction, .SecondsLeft = seconds, .Blocked = blocked};
}

// The time left follows from the fraction at two seconds a charge, so 0.25 means 0.5 s.
SlotInput Dash(int ready, float fraction, bool blocked = false) {
  return {.HasAbility = true,
          .CooldownFraction = fraction,
          .SecondsLeft = fraction * 2.0f,
          .Blocked = blocked,
          .MaxCharges = 2,
          .ChargesReady = ready};
}

TEST(SlotElementTexts, CooldownTextInTenthsBelowASecond) {
  // Below a second the text is cut to tenths, not rounded, with 0.1 as the floor: 0.95 gives "0.9"
  // and 0.04 gives "0.1". From one second on it rounds up to whole seconds, so 2.01 gives "3".
  // Zero and negative times give no text.
  const std::pair<float, const char*> cases[] = {{0.95f, "0.9"}, {0.04f, "0.1"}, {1.0f, "1"},
                                                 {2.01f, "3"},   {0.45f, "0.4"}, {0.0f, ""},
                                                 {-1.0f, ""},    {59.2f, "60"}};
  for (auto [seconds, text] : cases)
    EXPECT_EQ(ui::SlotElement::CooldownText(seconds), text) << seconds;
}

TEST(SlotStatesPick, LooksFromInputs) {
  EXPECT_EQ(Pick({}), SlotLook{});
  EXPECT_EQ(Pick(Skill(0.0f, 0.0f)).State, SlotState::Ready);
  EXPECT_EQ(Pick(Skill(0.0f, 0.0f, true)).State, SlotState::Blocked);
  const SlotLook cooling = Pick(Skill(0.4f, 1.2f));
  EXPECT_EQ(cooling.State, SlotState::Cooling);
  EXPECT_EQ(cooling.Sweep, 0.4f);
  EXPECT_EQ(cooling.SecondsLeft, 1.2f);
  // Blocked outranks Cooling as the state, but the sweep goes on showing the cooldown.
  const SlotLook blocked = Pick(Skill(0.4f, 1.2f, true));
  EXPECT_EQ(blocked.State, SlotState::Blocked);
  EXPECT_EQ(blocked.Sweep, 0.4f);

  // A two-charge dash with one charge ready is ready, half full.
  const SlotLook one = Pick(Dash(1, 0.25f));
  EXPECT_EQ(one.State, SlotState::Ready);
  EXPECT_EQ(one.Sweep, 0.0f);
  EXPECT_FLOAT_EQ(one.ReadyFill(), 0.5f);
  EXPECT_FLOAT_EQ(one.ChargeFill(), 0.5f + 0.75f / 2.0f);
  const SlotLook none = Pick(Dash(0, 0.25f));
  EXPECT_EQ(none.State, SlotState::Cooling);
  EXPECT_EQ(none.Sweep, 0.25f);
  // A blocked dash with a charge in hand shows neither sweep nor seconds, unlike the blocked skill
  // above, which has nothing ready.
  const SlotLook inHand = Pick(Dash(1, 0.25f, true));
  EXPECT_EQ(inHand.State, SlotState::Blocked);
  EXPECT_EQ(inHand.Sweep, 0.0f);
  EXPECT_EQ(inHand.SecondsLeft, 0.0f);

  SlotInput orbs{.HasAbility = true,
                 .CooldownFraction = 0.5f,
                 .MaxCharges = 3,
                 .ChargesReady = 1,
                 .Refills = false};
  EXPECT_EQ(Pick(orbs).Recharge, 0.0f);  // thrown orbs never come back

  // Active outranks the running cooldown, so no sweep shows despite the 0.5. The share left is
  // clamped from 1.4 to 1.
  SlotInput live{.HasAbility = true,
                 .Active = true,
                 .ActiveLeft = 1.4f,
                 .Recastable = true,
                 .CooldownFraction = 0.5f};
  const SlotLook active = Pick(live);
  EXPECT_EQ(active.State, SlotState::Active);
  EXPECT_EQ(active.ActiveLeft, 1.0f);
  EXPECT_TRUE(active.Recast);
  EXPECT_EQ(active.Sweep, 0.0f);
}

TEST_F(KitTest, SlotFlashesOnlyWhenCoolingOrActiveTurnsReady) {
  auto& slot = Root().Make<ui::SlotElement>("Q");
  // Before the first Apply the state is -1, which is none of the looks, so the first Ready cannot
  // pass for a cooldown that ended.
  EXPECT_EQ(slot.State(), -1);
  EXPECT_EQ(slot.Key().Key(), "Q");
  slot.Apply(Pick(Skill(0.0f, 0.0f)));
  EXPECT_TRUE(slot.HasClass("slot--ready"));
  EXPECT_FALSE(slot.HasClass("slot--flash"));  // not from the initial state

  slot.Apply(Pick(Skill(0.5f, 1.2f)));
  EXPECT_TRUE(slot.HasClass("slot--cooling"));
  EXPECT_FALSE(slot.HasClass("slot--ready"));
  EXPECT_EQ(slot.Timer().Text(), "2");
  EXPECT_EQ(slot.Sweep().Fraction(), 0.5f);
  slot.Apply(Pick(Skill(0.4f, 0.95f)));
  EXPECT_EQ(slot.Timer().Text(), "0.9");
  slot.Apply(Pick(Skill(0.1f, 0.05f)));
  EXPECT_EQ(slot.Timer().Text(), "0.1");

  slot.Apply(Pick(Skill(0.0f, 0.0f)));
  EXPECT_TRUE(slot.HasClass("slot--flash"));
  EXPECT_EQ(slot.Timer().Text(), "");
  EXPECT_EQ(slot.Sweep().Fraction(), 0.0f);
  // The flash class is taken off by time passing in the panel, not by the next Apply.
  Ui.Update(0.06f);
  EXPECT_FALSE(slot.HasClass("slot--flash"));

  slot.Apply(Pick(Skill(0.0f, 0.0f, true)));
  slot.Apply(Pick(Skill(0.0f, 0.0f)));
  EXPECT_FALSE(slot.HasClass("slot--flash"));  // Blocked -> Ready does not flash
}

TEST_F(KitTest, ChargeBarAndGainedCharges) {
  auto& slot = Root().Make<ui::SlotElement>("SPACE");
  // The bar fills to 1 / 2 for the ready charge, and the ghost adds half of the next one: 0.5 +
  // 0.5 / 2 = 0.75. The timer stays empty, although time is left, because a charge is in hand.
  slot.Apply(Pick(Dash(1, 0.5f)));
  EXPECT_TRUE(slot.HasClass("slot--charges"));
  EXPECT_EQ(slot.ChargeBar().Segments(), 2);
  EXPECT_FLOAT_EQ(slot.ChargeBar().Fill(), 0.5f);
  EXPECT_FLOAT_EQ(slot.ChargeBar().Ghost(), 0.75f);
  EXPECT_EQ(slot.Timer().Text(), "");
  slot.Apply(Pick(Dash(1, 0.5f)));
  EXPECT_FALSE(slot.HasClass("slot--flash"));  // the same look twice
  // The state is Ready before and after, so this flash comes from the charge count rising from 1
  // to 2, not from a change of state.
  slot.Apply(Pick(Dash(2, 0.0f)));
  EXPECT_TRUE(slot.HasClass("slot--flash"));  // a charge came back
}

TEST_F(KitTest, ElementClassesIconsAndFacetInitials) {
  auto& slot = Root().Make<ui::SlotElement>("E");
  slot.SetElement(sim::Element::Frost);
  // Setting another element must drop the previous one's class; otherwise both colours would
  // apply.
  slot.SetElement(sim::Element::Storm);
  EXPECT_FALSE(slot.HasClass("slot--frost"));
  EXPECT_TRUE(slot.HasClass("slot--storm"));
  slot.SetIcon("Icons/Tempest");
  Ui.Refresh();
  EXPECT_EQ(slot.Icon().Resolved().BackgroundImage, "Icons/Tempest");
  // A single word gives its first two letters in capitals. Several words give the first letter of
  // the first two, with their case kept, so "snap" is ignored.
  EXPECT_EQ(ui::SlotElement::Initials("Molten"), "MO");
  EXPECT_EQ(ui::SlotElement::Initials("deep Cold snap"), "dC");
  // A bucket is the shown number times ten: 1.2 s reads "2" and gives 20, 0.95 s reads "0.9" and
  // gives 9. Times that share a bucket share their text.
  const std::pair<float, int> buckets[] = {
      {0.0f, 0}, {1.2f, 20}, {0.95f, 9}, {0.05f, 1}, {0.001f, 1}};
  for (auto [seconds, bucket] : buckets) EXPECT_EQ(ui::SlotElement::TimerBucket(seconds), bucket);
}

TEST_F(KitTest, FacetBadgesShowByTierWithInitialsWithoutAnIcon) {
  auto& slot = Root().Make<ui::SlotElement>("Q");
  auto& badge = slot.Facets().Child(0);
  Ui.Refresh();
  EXPECT_EQ(badge.Resolved().DisplayMode, platform::ui::Display::None);
  // Without a catalog the badge falls back to initials. In a badge, child 1 is the icon and child
  // 2 the initials label.
  slot.SetFacet(0, sim::FacetId::Explosive, 2, nullptr);
  Ui.Refresh();
  EXPECT_EQ(badge.Resolved().DisplayMode, platform::ui::Display::Flex);
  EXPECT_EQ(static_cast<platform::ui::Label&>(badge.Child(2)).Text(), "EX");
  ui::AbilityIcons icons;
  icons.Configure({}, {}, {}, {{sim::FacetId::Explosive, "Icons/Blast"}});
  // Facet and tier are unchanged and only the catalog is new, so the badge must still update: the
  // picture appears and the initials hide.
  slot.SetFacet(0, sim::FacetId::Explosive, 2, &icons);
  Ui.Refresh();
  EXPECT_EQ(badge.Child(1).Resolved().BackgroundImage, "Icons/Blast");
  EXPECT_EQ(badge.Child(2).Resolved().DisplayMode, platform::ui::Display::None);
  // Tier 0 hides the whole badge, even when an icon exists.
  slot.SetFacet(0, sim::FacetId::Explosive, 0, &icons);
  Ui.Refresh();
  EXPECT_EQ(badge.Resolved().DisplayMode, platform::ui::Display::None);
}

TEST_F(KitTest, UltimateSlotChargeFollowsTheLook) {
  auto& ult = Root().Make<ui::UltimateSlot>();
  EXPECT_TRUE(ult.Slot().HasClass("slot--ult"));
  EXPECT_EQ(ult.Slot().Inner().IndexOf(ult.Charge()), 1);
  // The active share of 1.4 is clamped to 1, so the charge stands at a height of 100.
  SlotInput live{.HasAbility = true, .Active = true, .ActiveLeft = 1.4f};
  ult.Show(live, "", sim::Element::Fire, false);
  Ui.Refresh();
  EXPECT_EQ(ult.Charge().Resolved().Height.Value, 100.0f);
  // With no charge ready the height is 0, although the cooldown is half over.
  SlotInput cooling{.HasAbility = true, .CooldownFraction = 0.5f, .ChargesReady = 0};
  ult.Show(cooling, "", sim::Element::Fire, true);
  Ui.Refresh();
  EXPECT_EQ(ult.Charge().Resolved().Height.Value, 0.0f);
  EXPECT_FALSE(ult.Slot().HasClass("slot--waits"));
  // The last argument was already true while cooling and had no effect; the waiting class appears
  // only once the ultimate is ready.
  ult.Show(SlotInput{.HasAbility = true}, "", sim::Element::Fire, true);
  EXPECT_TRUE(ult.Slot().HasClass("slot--waits"));
  ult.PulseNotHere();
  EXPECT_TRUE(ult.Slot().HasClass("slot--not-here"));
  // The pulse ends by itself as panel time passes, with no further Show call.
  Ui.Update(0.13f);
  EXPECT_FALSE(ult.Slot().HasClass("slot--not-here"));
}

}  // namespace
}  // namespace velmora::testing
