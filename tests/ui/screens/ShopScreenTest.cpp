// The shop panel, headless: prices, deltas and need lines from the model,
// the reroll cap, the two-press sale and the rebuild after a frame unshown.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "sim/core/RunState.h"
#include "sim/core/stats/RelicCatalog.h"
#include "ui/screens/ShopModel.h"
#include "ui/screens/ShopScreen.h"

namespace {

using sim::ActionKind;
using sim::EquipSlot;
using sim::RelicId;
using ui::ShopModel::Offers;
using ui::ShopModel::Slots;

// A Focus offer (Near Lens) and a Charm offer (Ember Heart).
std::unique_ptr<sim::RunPlayer> Member(int gold) {
  // RelicOffers starts as a copy of OfferedRelics. Tests mark an offer as bought by setting its
  // RelicOffers entry to None, while OfferedRelics keeps the item.
  auto member = std::make_unique<sim::RunPlayer>();
  member->PlayerId = 1;
  member->Gold = gold;
  member->OfferedRelics = {RelicId::NearLens, RelicId::EmberHeart};
  member->RelicOffers = member->OfferedRelics;
  return member;
}

TEST(ShopModelTest, AnEmptySlotOfferNeedsTheWholePrice) {
  // The member is a temporary that is gone after this statement, so the offers must hold their own
  // values and not point into it. The gold equals the price of 400 exactly, which has to be
  // enough.
  auto rich = Offers(*Member(400));
  ASSERT_EQ(rich.size(), 2u);
  EXPECT_TRUE(rich[0].Enabled);
  EXPECT_EQ(rich[0].Delta, -400);
  // Negative amounts are written with the real minus sign (U+2212) and not with a hyphen.
  EXPECT_EQ(ui::ShopModel::DeltaText(rich[0].Delta),
            "\u2212"
            "400");
  EXPECT_EQ(rich[0].Context, "Fills your empty Focus slot");
  EXPECT_EQ(rich[0].Need, "");
  EXPECT_EQ(rich[0].Action, sim::PlayerAction::BuyRelic(0));

  auto poor = Offers(*Member(399));
  EXPECT_FALSE(poor[0].Enabled);
  // One gold short of the price: 400 - 399 = 1.
  EXPECT_EQ(poor[0].Need, "Need 1 more");
}

TEST(ShopModelTest, ASwapCountsTheSellBackOfTheHeldItem) {
  auto owned = Member(0);
  auto& member = *owned;
  const auto slot = static_cast<std::size_t>(EquipSlot::Focus);
  member.Equipped[slot] = RelicId::EchoStone;
  member.Tiers[slot] = 2;
  const auto& held = sim::RelicCatalog::Get(RelicId::EchoStone);
  auto offer = Offers(member)[0];
  EXPECT_TRUE(offer.Swap);
  EXPECT_TRUE(offer.Enabled);
  // The held tier II item sells for 600 and the new one costs 400, so the swap gains 200. That is
  // why it is enabled even with no gold.
  EXPECT_EQ(offer.Delta, 200);
  EXPECT_EQ(ui::ShopModel::DeltaText(offer.Delta), "+200");
  EXPECT_EQ(offer.Context, "Replaces " + std::string(held.Name));
  EXPECT_EQ(offer.Terms, "Costs 400, your " + std::string(held.Name) + " sells for 600.");
  EXPECT_EQ(offer.Lost, "Its tier II is lost.");

  member.Tiers[slot] = 1;
  offer = Offers(member)[0];
  EXPECT_EQ(offer.Delta, -200);
  EXPECT_EQ(offer.Lost, "");
  EXPECT_FALSE(offer.Enabled);
  EXPECT_EQ(offer.Need, "Need 200 more");

  // With the offer gone, the sold state wins over the price: the offer is disabled, whatever the
  // gold.
  member.RelicOffers[0] = RelicId::None;
  offer = Offers(member)[0];
  EXPECT_TRUE(offer.Sold);
  EXPECT_FALSE(offer.Enabled);
  EXPECT_EQ(offer.Need, "");
}

TEST(ShopModelTest, UpgradesAndTierRows) {
  auto owned = Member(1000);
  auto& member = *owned;
  member.Equipped[0] = RelicId::EchoStone;
  member.Tiers[0] = 1;
  member.Equipped[1] = RelicId::EmberHeart;
  member.Tiers[1] = 2;
  member.Equipped[2] = RelicId::EmberTreads;
  member.Tiers[2] = 3;
  const auto tiles = Slots(member);
  EXPECT_EQ(tiles[0].UpgradePrice, 800);
  EXPECT_TRUE(tiles[0].CanUpgrade);
  // Tiers cost 400, 800 and 1600, and a sale returns half of what was paid in total: 400 / 2 = 200
  // at tier I, and (400 + 800 + 1600) / 2 = 1400 at tier III.
  EXPECT_EQ(tiles[0].SellBack, 200);
  EXPECT_EQ(tiles[1].UpgradePrice, 1600);
  EXPECT_FALSE(tiles[1].CanUpgrade);
  EXPECT_EQ(tiles[1].UpgradeWhy, "Need 600 more");
  // Tier III is the last, so there is no next price: 0 stands for none, and the reason reads "Max"
  // instead of a missing amount.
  EXPECT_EQ(tiles[2].UpgradePrice, 0);
  EXPECT_EQ(tiles[2].UpgradeWhy, "Max");
  EXPECT_EQ(tiles[2].SellBack, 1400);
  EXPECT_FALSE(tiles[3].Filled());
  // An empty tile still carries the sell action for its own slot, so Filled() has to be checked
  // before the action is used.
  EXPECT_EQ(tiles[3].Sell, sim::PlayerAction::SellItem(3));

  // A held tier of 0 means that the item is on offer and not owned, so the first row is the one
  // for sale.
  const auto offer = ui::ShopModel::TierRows(RelicId::EchoStone, 0);
  EXPECT_EQ(offer[0].State, ui::TierState::Offer);
  EXPECT_EQ(offer[1].Price, 800);
  EXPECT_EQ(offer[2].Price, 1600);
  const auto rows = ui::ShopModel::TierRows(RelicId::EchoStone, 2);
  EXPECT_EQ(rows[0].State, ui::TierState::Reached);
  EXPECT_EQ(rows[1].State, ui::TierState::Current);
  EXPECT_EQ(rows[2].State, ui::TierState::Next);
  EXPECT_EQ(rows[2].Price, 1600);
  // Tiers already reached show no price.
  EXPECT_EQ(rows[0].Price, 0);
}

TEST(ShopModelTest, TheRerollPriceDoublesUpToTheCap) {
  auto owned = Member(2'000'000'000);
  auto& member = *owned;
  member.Rerolls = 24;
  auto line = ui::ShopModel::Reroll(member);
  // The price is 100 doubled once per reroll: 100 x 2^24 = 1,677,721,600, the last step that still
  // fits in an int.
  EXPECT_EQ(line.Cost, 1'677'721'600);
  EXPECT_EQ(ui::ShopModel::Grouped(line.Cost), "1,677,721,600");
  EXPECT_TRUE(line.Payable);
  member.Rerolls = 25;
  line = ui::ShopModel::Reroll(member);
  // One more doubling would give 3,355,443,200, past the int range, so the price stops at the
  // largest int. The shortfall is 2,147,483,647 - 2,000,000,000 = 147,483,647.
  EXPECT_EQ(line.Cost, 2'147'483'647);
  EXPECT_FALSE(line.Payable);
  EXPECT_EQ(line.Need, "Need 147,483,647 more");
  EXPECT_EQ(ui::ShopModel::DeltaText(-line.Cost),
            "\u2212"
            "2,147,483,647");
  EXPECT_EQ(ui::ShopModel::DeltaText(0), "+0");
}

// The platform supplies the frame count by which the screen notices that it was not shown. It is
// declared first, so it exists before the screen and outlives it.
struct ShopScreenTest : ::testing::Test {
  platform::Platform host;
  ui::ShopScreen screen{nullptr};
  std::vector<sim::PlayerAction> sent;

  void SetUp() override {
    host.Step(1.0 / 60.0);
    screen.Act = [this](const sim::PlayerAction& a) { sent.push_back(a); };
  }
};

TEST_F(ShopScreenTest, BuildsColumnsAndDisablesWhatCannotBePaid) {
  auto owned = Member(399);
  auto& member = *owned;
  member.Rerolls = 25;
  screen.Show(member);
  EXPECT_EQ(screen.Title().Text(), "Equipment");
  EXPECT_EQ(screen.GoldLabel().Text(), "399");
  EXPECT_EQ(screen.Columns().ChildCount(), 4u);
  ASSERT_NE(screen.OfferButton(0), nullptr);
  EXPECT_FALSE(screen.OfferButton(0)->EnabledSelf());
  EXPECT_FALSE(screen.RerollButton()->EnabledSelf());
  // These calls do not go through the buttons, so the screen has to refuse what cannot be paid by
  // itself.
  screen.PressOffer(0);
  screen.PressReroll();
  EXPECT_TRUE(sent.empty());

  member.Gold = 400;
  // The new gold reaches the buttons through Show; changing the member alone does not update them.
  screen.Show(member);
  EXPECT_TRUE(screen.OfferButton(0)->EnabledSelf());
  screen.PressOffer(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Kind, ActionKind::BuyRelic);
  EXPECT_EQ(sent[0].Value, 0);
}

TEST_F(ShopScreenTest, ABoughtOfferLeavesNothingThisVisit) {
  auto owned = Member(1000);
  auto& member = *owned;
  member.RelicOffers[1] = RelicId::None;
  screen.Show(member);
  // A bought offer has no button at all, so callers must expect null here and not a disabled
  // button.
  EXPECT_EQ(screen.OfferButton(1), nullptr);
  EXPECT_EQ(screen.Cards().size(), 1u);
}

TEST_F(ShopScreenTest, SellTakesTwoPressesAndAFrameUnshownDisarms) {
  auto owned = Member(0);
  auto& member = *owned;
  member.Equipped[0] = RelicId::EchoStone;
  member.Tiers[0] = 1;
  member.Equipped[1] = RelicId::EmberHeart;
  member.Tiers[1] = 1;
  screen.Show(member);
  screen.PressSell(0);
  EXPECT_EQ(screen.ArmedSlot(), 0);
  EXPECT_EQ(screen.SellLabel(0)->Text(), "Click again to sell");
  EXPECT_TRUE(screen.SellLink(0)->HasClass("sell-link--arm"));
  EXPECT_TRUE(sent.empty());
  // Pressing another slot moves the arming there and sells nothing, so two presses count as a sale
  // only on the same slot.
  screen.PressSell(1);
  EXPECT_EQ(screen.ArmedSlot(), 1);
  EXPECT_EQ(screen.SellLabel(0)->Text(), "Sell");
  screen.PressSell(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], sim::PlayerAction::SellItem(1));
  // The sale disarms the slot, so a third press would start over.
  EXPECT_FALSE(screen.ArmedSlot().has_value());

  screen.PressSell(0);
  host.Step(1.0 / 60.0);
  screen.Show(member);  // shown again the next frame: still armed
  EXPECT_EQ(screen.ArmedSlot(), 0);
  // Two frames pass and Show is called only in the second, so one frame went by without the panel.
  // That drops the arming, so a half-made sale does not survive closing the shop.
  host.Step(1.0 / 60.0, 2);
  screen.Show(member);  // a frame unshown
  EXPECT_FALSE(screen.ArmedSlot().has_value());
  EXPECT_EQ(screen.SellLabel(0)->Text(), "Sell");
}

TEST_F(ShopScreenTest, RestingOnAnUpgradePreviewsTheGoldLeft) {
  auto owned = Member(1000);
  auto& member = *owned;
  member.Equipped[0] = RelicId::EchoStone;
  member.Tiers[0] = 1;
  screen.Show(member);
  ASSERT_NE(screen.UpgradeButton(0), nullptr);
  EXPECT_TRUE(screen.UpgradeButton(0)->EnabledSelf());
  // An upgrade goes out on the first press, unlike a sale, and names the slot and not the item.
  screen.PressUpgrade(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], sim::PlayerAction::UpgradeItem(0));
  EXPECT_EQ(screen.PreviewGold(), "");
}

}  // namespace
