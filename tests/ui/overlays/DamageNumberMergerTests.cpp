/*
 * Pins how hits become floating damage numbers and how those numbers are then worded, coloured and
 * placed. Hits enter through three add calls that either join a live number or take a new one, and
 * each call returns the number it used, so tests compare addresses to tell a merge from a new
 * entry. Expired or recycled numbers are reused rather than freed, which is why references stay
 * usable after they leave the live list. Time is passed in as plain seconds, so no clock is
 * involved. The text, curve, colour and position checks call static functions that need no merger.
 */
#include "ui/overlays/DamageNumberMerger.h"

#include <gtest/gtest.h>

#include <vector>

#include "presentation/kit/ElementPalette.h"

namespace {

using sim::Element;
using sim::ReactedState;
using ui::DamageNumberMerger;
using Number = DamageNumberMerger::Number;

// A shared anchor for the tests in which position plays no part.
const platform::Vector3 At{1.0f, 0.0f, 2.0f};

// Adds a Frost status hit on enemy 7. Enemy, element and reaction are fixed, so two calls can
// differ only in time, amount, teammate and crit.
Number& StatusHit(DamageNumberMerger& merger, float now, float amount = 3.0f, bool teammate = false,
                  bool crit = false) {
  return merger.Add(7, Element::Frost, ReactedState::None, amount, now, At, 0.0f, teammate, true,
                    crit);
}

TEST(DamageNumberMerger, StatusHitsMergeWithinTheWindowOnlyWhenAlike) {
  struct Case {
    const char* name;
    float second;
    bool teammate;
    bool crit;
    std::size_t live;
  };
  // The first hit lands at 1.0 s, so 1.25 s is exactly the 0.25 s window and still merges, while
  // 1.2501 s does not. The last two cases are inside the window and fail to merge only because of
  // their flag.
  const Case cases[] = {
      {"at the window's end", 1.25f, false, false, 1},
      {"just past it", 1.2501f, false, false, 2},
      {"a teammate's", 1.1f, true, false, 2},
      {"a critical one", 1.1f, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageNumberMerger merger;
    Number& first = StatusHit(merger, 1.0f);
    const platform::Vector3 moved{5.0f, 0.0f, 5.0f};
    Number& second = merger.Add(7, Element::Frost, ReactedState::None, 4.0f, c.second, moved, 0.0f,
                                c.teammate, true, c.crit);
    ASSERT_EQ(merger.Live().size(), c.live);
    if (c.live == 1) {
      // A merge adds the amounts, 3 + 4 = 7, and takes the time and anchor of the newer hit, so
      // the window restarts and the number follows the enemy.
      EXPECT_EQ(&first, &second);
      EXPECT_FLOAT_EQ(first.Amount, 7.0f);
      EXPECT_FLOAT_EQ(first.LastAdded, 1.25f);
      EXPECT_EQ(first.Anchor, moved);
    } else {
      // The first number still holds slot 0 for this enemy, so the separate one gets the next
      // slot.
      EXPECT_EQ(second.Slot, 1);
    }
  }
}

TEST(DamageNumberMerger, DirectHitsNeverMergeAndFillSlotsInOrder) {
  DamageNumberMerger merger;
  // Six hits at the same instant would all be inside a merge window, yet each stays separate
  // because they are direct hits.
  for (int i = 0; i < 6; ++i) {
    merger.Add(3, Element::Fire, ReactedState::None, 1.0f, 0.0f, At, 0.0f, false, false, false);
  }
  merger.Add(4, Element::Fire, ReactedState::None, 1.0f, 0.0f, At, 0.0f, false, false, false);
  std::vector<int> slots;
  for (const auto& n : merger.Live()) {
    slots.push_back(n->Slot);
  }
  // Slots are handed out per enemy: the sixth hit on enemy 3 returns to slot 0 after 0 to 4, and
  // enemy 4 starts at 0 by itself.
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 0, 0}));
}

TEST(DamageNumberMerger, BurnMergesWithinOneWorldTickHoweverOld) {
  DamageNumberMerger merger;
  Number& first = merger.AddBurnTick(5, 100, 2.0f, 0.0f, At, 0.0f);
  EXPECT_TRUE(first.Status);
  EXPECT_EQ(first.Element, Element::Fire);
  EXPECT_EQ(first.BurnTick, 100);
  // The gap of 0.6 s is far beyond the 0.25 s status window; the equal tick 100 alone makes these
  // merge, giving 2 + 1.5 = 3.5.
  EXPECT_EQ(&merger.AddBurnTick(5, 100, 1.5f, 0.6f, At, 0.0f), &first);
  EXPECT_FLOAT_EQ(first.Amount, 3.5f);
  // Same enemy and same time, but another tick, so a new number starts.
  merger.AddBurnTick(5, 101, 1.0f, 0.6f, At, 0.0f);
  EXPECT_EQ(merger.Live().size(), 2u);
  // A burn number is not a status number that other status hits join.
  merger.Add(5, Element::Fire, ReactedState::None, 1.0f, 0.6f, At, 0.0f, false, true, false);
  EXPECT_EQ(merger.Live().size(), 3u);
}

TEST(DamageNumberMerger, TheSixtyFifthRecyclesTheLeastRecentlyAddedWithItsLabel) {
  DamageNumberMerger merger;
  // Fills the merger to its capacity. Number 0 gets 0.5 s although it is first in the list, so
  // taking the front entry would pick the wrong one; number 1 has the smallest time.
  for (int i = 0; i < DamageNumberMerger::Capacity; ++i) {
    Number& n =
        merger.Add(i, Element::Storm, ReactedState::None, 10.0f,
                   i == 0 ? 0.5f : 0.01f * static_cast<float>(i), At, 0.0f, false, false, false);
    // A value other than NoDisplay, so that its reset on recycling can be seen.
    n.LastDisplayed = 10;
  }
  Number* oldest = merger.Live()[1].get();  // number 1 at 0.01 s
  // The address serves only as a recognisable non-null value for the label; the test compares it
  // and does not read through it.
  auto* label = reinterpret_cast<platform::ui::Element*>(oldest);
  oldest->View = label;
  Number& recycled =
      merger.Add(99, Element::Fire, ReactedState::Plasma, 2.0f, 1.0f, At, 0.3f, true, false, true);
  // The recycled number is the same object moved to the back of the list. It keeps its label so
  // the element can be reused, but its last displayed value is cleared, or the old text could pass
  // for current.
  EXPECT_EQ(&recycled, oldest);
  EXPECT_EQ(merger.Live().size(), 64u);
  EXPECT_EQ(merger.Live().back().get(), oldest);
  EXPECT_EQ(recycled.View, label);
  EXPECT_EQ(recycled.LastDisplayed, DamageNumberMerger::NoDisplay);
  EXPECT_EQ(recycled.EnemyId, 99);
  EXPECT_TRUE(recycled.Crit);
  EXPECT_TRUE(recycled.Teammate);
  EXPECT_FLOAT_EQ(recycled.Drift, 0.3f);
}

TEST(DamageNumberMerger, ExpiresAtTheMarginAndListsInReverseOrder) {
  DamageNumberMerger merger;
  Number& a =
      merger.Add(1, Element::Fire, ReactedState::None, 1.0f, 0.0f, At, 0.0f, false, false, false);
  merger.Add(2, Element::Fire, ReactedState::None, 1.0f, 0.0001f, At, 0.0f, false, false, false);
  Number& c =
      merger.Add(3, Element::Fire, ReactedState::None, 1.0f, 0.0f, At, 0.0f, false, false, false);
  std::vector<Number*> expired;
  // At 0.6994 s even the two numbers added at 0 are too young. At 0.6995 s they expire, while the
  // one added at 0.0001 s has an age of 0.6994 s and stays.
  merger.Expire(0.6994f, &expired);
  EXPECT_TRUE(expired.empty());
  merger.Expire(0.6995f, &expired);
  // The later entry comes first, as in a walk from the back of the list, which lets entries be
  // removed without shifting those still to be visited.
  EXPECT_EQ(expired, (std::vector<Number*>{&c, &a}));
  ASSERT_EQ(merger.Live().size(), 1u);
  EXPECT_EQ(merger.Live()[0]->EnemyId, 2);
  // The pool gives the last expired back first.
  EXPECT_EQ(
      &merger.Add(4, Element::Fire, ReactedState::None, 1.0f, 1.0f, At, 0.0f, false, false, false),
      &a);
}

TEST(DamageNumberMerger, ClearForgetsEveryLabel) {
  DamageNumberMerger merger;
  Number& n = StatusHit(merger, 0.0f);
  n.View = reinterpret_cast<platform::ui::Element*>(&n);
  n.LastDisplayed = 3;
  merger.Clear();
  // The number leaves the live list but its object must survive, since n is still read below. Its
  // label is dropped here, unlike in recycling.
  EXPECT_TRUE(merger.Live().empty());
  EXPECT_EQ(n.View, nullptr);
  EXPECT_EQ(n.LastDisplayed, DamageNumberMerger::NoDisplay);
}

TEST(DamageNumberMerger, OnlyBlockedOrDodgedPlayerHitsMerge) {
  DamageNumberMerger merger;
  // The last two flags are blocked and dodged. The second hit has the same target, source and
  // flags and comes 0.2 s later, so it joins: 5 + 6 = 11.
  Number& blocked = merger.AddPlayerHit(2, 40, 5.0f, 0.0f, At, 0.0f, false, false, true, false);
  EXPECT_EQ(&merger.AddPlayerHit(2, 40, 6.0f, 0.2f, At, 0.0f, false, false, true, false), &blocked);
  EXPECT_FLOAT_EQ(blocked.Amount, 11.0f);
  merger.AddPlayerHit(2, 41, 1.0f, 0.2f, At, 0.0f, false, false, true, false);  // other source
  merger.AddPlayerHit(2, 40, 1.0f, 0.2f, At, 0.0f, false, false, false, true);  // dodged
  merger.AddPlayerHit(2, 40, 3.0f, 0.2f, At, 0.0f, false, false, false, false);
  merger.AddPlayerHit(2, 40, 3.0f, 0.2f, At, 0.0f, false, false, false, false);
  // One merged blocked number, one from another source, one dodged, and two plain hits that stay
  // apart although they are identical.
  EXPECT_EQ(merger.Live().size(), 5u);
  EXPECT_TRUE(blocked.PlayerHit);
  EXPECT_EQ(blocked.Source, 40);
  EXPECT_EQ(blocked.Element, Element::None);
}

TEST(DamageNumberMerger, DisplayAndTexts) {
  // Amounts round up, with a slack of 0.001: 1.001 still shows 1 and 1.0011 shows 2. A positive
  // amount shows at least 1, even 0.0004, and zero or less shows 0.
  const std::pair<float, int> display[] = {{0.0f, 0},   {-3.0f, 0},   {0.0004f, 1}, {1.0f, 1},
                                           {1.001f, 1}, {1.0011f, 2}, {2.5f, 3}};
  for (const auto& [amount, shown] : display) {
    EXPECT_EQ(DamageNumberMerger::Display(amount), shown) << amount;
  }
  Number n;
  n.Amount = 12.0f;
  n.Crit = true;
  // The exclamation mark needs a critical hit that is not a status number; setting Status removes
  // it while Crit is still true.
  EXPECT_EQ(DamageNumberMerger::EnemyText(n), "12!");
  n.Status = true;
  EXPECT_EQ(DamageNumberMerger::EnemyText(n), "12");
  n.Crit = false;
  n.Status = false;
  n.Amount = 1023.0f;
  EXPECT_EQ(DamageNumberMerger::EnemyText(n), "1023");
  // The tables are indexed by the number shown. 1024 below goes through EnemyText, which must give
  // the right text there too.
  EXPECT_EQ(DamageNumberMerger::PlainTexts()[1023], "1023");
  EXPECT_EQ(DamageNumberMerger::CritTexts()[12], "12!");
  n.Amount = 1024.0f;
  EXPECT_EQ(DamageNumberMerger::EnemyText(n), "1024");
  EXPECT_EQ(DamageNumberMerger::PlayerText(37), "-37");
}

TEST(DamageNumberMerger, LookCurves) {
  // The scale moves in steps, not smoothly: 60 percent still gets 0.85 and 59 drops to 0.7.
  const std::pair<int, float> scales[] = {
      {100, 1.0f}, {75, 0.85f}, {60, 0.85f}, {59, 0.7f}, {25, 0.7f}};
  for (const auto& [percent, scale] : scales) {
    EXPECT_FLOAT_EQ(DamageNumberMerger::TeammateScale(percent), scale) << percent;
  }
  // The input is an age from 0 to 1. The number stays opaque up to 0.6 and then fades in a
  // straight line: (1 - 0.8) / 0.4 = 0.5.
  EXPECT_FLOAT_EQ(DamageNumberMerger::Alpha(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::Alpha(0.6f), 1.0f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::Alpha(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::Alpha(1.0f), 0.0f);
  Number n;
  n.LastAdded = 1.0f;
  // Age is the time since the last hit over 0.7 s, so 0.35 / 0.7 = 0.5. It is held between 0 and
  // 1, also for a time before the hit.
  EXPECT_FLOAT_EQ(DamageNumberMerger::Age(n, 1.35f), 0.5f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::Age(n, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::Age(n, 9.0f), 1.0f);
  // At half age the number has covered 19.5 of its 26 units, so the drop is fast at first and
  // slows down.
  EXPECT_FLOAT_EQ(DamageNumberMerger::PlayerDrop(n, 1.35f), 19.5f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::PlayerDrop(n, 9.0f), 26.0f);
  // A true first flag turns the pop off by starting at 1. Otherwise the start scale is capped at
  // 1.35; the three-argument form with its second flag set raises 1.2 to 1.8, above that cap.
  EXPECT_FLOAT_EQ(DamageNumberMerger::PopStart(true, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::PopStart(false, 2.0f), 1.35f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::PopStart(false, 1.2f), 1.2f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::PopStart(false, true, 1.2f), 1.8f);
  EXPECT_FLOAT_EQ(DamageNumberMerger::PopStart(true, true, 1.2f), 1.0f);
}

TEST(DamageNumberMerger, Colours) {
  namespace P = presentation;
  Number n;
  n.Element = Element::Storm;
  n.Reaction = ReactedState::Plasma;
  const P::Colour tone = P::ElementPalette::TextTone(Element::Storm, ReactedState::Plasma);
  EXPECT_EQ(DamageNumberMerger::ColourOf(n), tone);
  n.Status = true;
  const P::Colour lightened = DamageNumberMerger::ColourOf(n);
  // A status number moves 30 percent of the way towards Bone in all four channels, alpha included.
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(lightened[c], tone[c] + (P::UiPalette::Bone[c] - tone[c]) * 0.3f);
  }
  n.Status = false;
  n.PlayerHit = true;
  EXPECT_EQ(DamageNumberMerger::ColourOf(n), P::UiPalette::BloodText);
  // Dodged wins over both PlayerHit and Status, so the colour is neither BloodText nor a lightened
  // tone.
  n.Dodged = true;
  n.Status = true;
  EXPECT_EQ(DamageNumberMerger::ColourOf(n), P::UiPalette::BlockedText);
}

TEST(DamageNumberMerger, ResolvePositionSearchesRowsThenSides) {
  const platform::Vector2 desired{100.0f, 100.0f};
  // Positions are box centres: a 40 by 20 box at (100, 100) covers exactly this rectangle.
  const platform::Rect covered{80.0f, 90.0f, 40.0f, 20.0f};
  EXPECT_EQ(DamageNumberMerger::ResolvePosition(desired, {40.0f, 20.0f}, {}), desired);
  const platform::Rect one[] = {covered};
  // Moved to x = 44 the box spans 24 to 64 and clears the obstacle's left edge at 80, so the row
  // can stay the same.
  EXPECT_EQ(DamageNumberMerger::ResolvePosition(desired, {40.0f, 20.0f}, one),
            (platform::Vector2{44.0f, 100.0f}));
  const platform::Rect wide[] = {{70.0f, 90.0f, 60.0f, 20.0f}};
  // A 60-wide box at x = 44 would span 14 to 74 and still overlap the obstacle, which starts at
  // 70. The row at y = 68 spans 58 to 78 and clears 90.
  EXPECT_EQ(DamageNumberMerger::ResolvePosition(desired, {60.0f, 20.0f}, wide),
            (platform::Vector2{100.0f, 68.0f}));
  // Boxes that only touch do not collide.
  const platform::Rect touching[] = {{120.0f, 90.0f, 40.0f, 20.0f}};
  EXPECT_EQ(DamageNumberMerger::ResolvePosition(desired, {40.0f, 20.0f}, touching), desired);
  // This rectangle covers every nearby place, so the search gives up and returns the desired
  // position; a number is still drawn, overlapping.
  const platform::Rect wall[] = {{-1000.0f, -1000.0f, 3000.0f, 3000.0f}};
  EXPECT_EQ(DamageNumberMerger::ResolvePosition(desired, {40.0f, 20.0f}, wall), desired);
}

}  // namespace
