/*
 * Turns a run member's gold, relics and tiers into plain display records for the shop panel,
 * without touching any interface element or changing the member. Offers, Slots, TierRows and
 * Reroll read the member or an item, ask the simulation's shop rules for prices, and take their
 * wording from BuildText and the small text helpers here. The records also carry the player action
 * a button should send, so the panel needs no shop rules of its own. Nothing is cached: each call
 * computes its result from its arguments.
 */
#include "ui/screens/ShopModel.h"

#include "sim/core/RunState.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/runs/ItemShop.h"
#include "ui/skilltext/BuildText.h"

namespace ui::ShopModel {

namespace {

// Tiers below 1 hold nothing to sell, so they give 0 without asking ItemShop.
std::int32_t SellBackOf(std::int32_t tier) { return tier >= 1 ? sim::ItemShop::SellBack(tier) : 0; }

}  // namespace

std::string Grouped(std::int64_t amount) {
  const bool negative = amount < 0;
  // Through unsigned, so the smallest value keeps its digits.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains. For 1234567 that is at i = 1
    // (six left) and i = 4 (three left), giving 1,234,567; i > 0 prevents a leading comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string DeltaText(std::int64_t amount) {
  // The amount is negated first, so Grouped adds no hyphen of its own after Minus.
  if (amount < 0) return std::string(Minus) + Grouped(-amount);
  return "+" + Grouped(amount);
}

std::string NeedText(std::int64_t amount) { return "Need " + Grouped(amount) + " more"; }

std::string_view TagOf(TierState state) noexcept {
  switch (state) {
    case TierState::Offer:
      return "You buy this";
    case TierState::Current:
      return "Equipped";
    case TierState::Next:
      return "Next";
    // Reached and Future rows carry no tag.
    default:
      return "";
  }
}

// Makes one card per offered relic, sold ones included, in the member's order. A card's position
// is therefore also the index that BuyRelic expects, and leaving out sold cards here would shift
// it.
std::vector<OfferCard> Offers(const sim::RunPlayer& member) {
  std::vector<OfferCard> offers;
  offers.reserve(member.OfferedRelics.size());
  const std::int32_t price = sim::Tuning::ItemPrice;
  for (std::size_t i = 0; i < member.OfferedRelics.size(); ++i) {
    const auto& def = sim::RelicCatalog::Get(member.OfferedRelics[i]);
    OfferCard card;
    card.Item = def.Id;
    card.Slot = def.Slot;
    card.Name = std::string(def.Name);
    card.Text = BuildText::Item(def.Id, 1);
    card.Price = price;
    // OfferedRelics holds what the visit showed and RelicOffers what can still be bought; a
    // missing or None entry in the latter means sold.
    card.Sold = i >= member.RelicOffers.size() || member.RelicOffers[i] == sim::RelicId::None;
    const auto slot = static_cast<std::size_t>(def.Slot);
    const sim::RelicId held = member.Equipped[slot];
    std::int32_t sellBack = 0;
    // A filled slot makes the purchase a trade: the held item's sell-back counts towards the
    // price. If the price were 400 and the sell-back 250, a member with 100 gold would see a delta
    // of -150 and need 400 - 250 - 100 = 50 more.
    if (held != sim::RelicId::None) {
      const std::int32_t tier = member.Tiers[slot];
      sellBack = SellBackOf(tier);
      card.Swap = true;
      card.Replaces = held;
      card.ReplacesTier = tier;
      const sim::RelicDef* heldDef = nullptr;
      const std::string heldName =
          sim::RelicCatalog::TryGet(held, heldDef) ? std::string(heldDef->Name) : std::string();
      card.Context = "Replaces " + heldName;
      card.Terms = "Costs " + Grouped(price) + ", your " + heldName + " sells for " +
                   Grouped(sellBack) + ".";
      // Mentioned from tier 2 up, since the offered item is itself described at tier 1.
      if (tier >= 2) card.Lost = "Its tier " + std::string(BuildText::TierName(tier)) + " is lost.";
    } else {
      card.Context = "Fills your empty " + BuildText::SlotName(def.Slot) + " slot";
    }
    // Widened to 64 bits before the addition, so a large gold total cannot overflow.
    const bool affordable = static_cast<std::int64_t>(member.Gold) + sellBack >= price;
    if (!card.Sold && !affordable)
      card.Need = NeedText(static_cast<std::int64_t>(price) - sellBack - member.Gold);
    card.Enabled = affordable && !card.Sold;
    card.Delta = sellBack - price;
    card.Action = sim::PlayerAction::BuyRelic(static_cast<int>(i));
    offers.push_back(std::move(card));
  }
  return offers;
}

std::array<SlotTile, 4> Slots(const sim::RunPlayer& member) {
  std::array<SlotTile, 4> tiles;
  for (int s = 0; s < 4; ++s) {
    auto& tile = tiles[static_cast<std::size_t>(s)];
    tile.Slot = static_cast<sim::EquipSlot>(s);
    tile.Upgrade = sim::PlayerAction::UpgradeItem(s);
    tile.Sell = sim::PlayerAction::SellItem(s);
    const sim::RelicId item = member.Equipped[static_cast<std::size_t>(s)];
    const std::int32_t tier = member.Tiers[static_cast<std::size_t>(s)];
    // Tier 0 counts as empty even when a relic id is set. Such a tile keeps its slot and actions,
    // but Filled() is false because Item stays None.
    if (item == sim::RelicId::None || tier == 0) continue;
    tile.Item = item;
    tile.Tier = tier;
    tile.Text = BuildText::Item(item, tier);
    tile.SellBack = SellBackOf(tier);
    if (tier < 3) {
      // The price is looked up by the current tier, so tier 1 asks for the step from 1 to 2. At
      // tier 3 the price stays 0 and CanUpgrade false.
      tile.UpgradePrice = sim::ItemShop::UpgradePrice(tier);
      tile.ChangeLine = BuildText::ItemChange(item, tier + 1);
      tile.CanUpgrade = member.Gold >= tile.UpgradePrice;
      if (!tile.CanUpgrade)
        tile.UpgradeWhy = NeedText(static_cast<std::int64_t>(tile.UpgradePrice) - member.Gold);
    } else {
      tile.UpgradeWhy = std::string(Max);
    }
  }
  return tiles;
}

// Rows are classed by comparing each tier with the owned one. Owned 0 gives Offer, Future, Future;
// owned 1 gives Current, Next, Future; owned 2 gives Reached, Current, Next, with UpgradePrice(2)
// on the last.
std::array<TierRow, 3> TierRows(sim::RelicId item, std::int32_t ownedTier) {
  std::array<TierRow, 3> rows;
  for (int t = 1; t <= 3; ++t) {
    auto& row = rows[static_cast<std::size_t>(t - 1)];
    row.Tier = t;
    row.Numeral = std::string(BuildText::TierName(t));
    row.Text = BuildText::Item(item, t);
    if (ownedTier < 1) {
      row.State = t == 1 ? TierState::Offer : TierState::Future;
      // For an offer, the later rows show the price of each step, so tier 3 shows UpgradePrice(2).
      // Tier 1 stays at 0, because its buying price is on the offer card.
      row.Price = t == 1 ? 0 : sim::ItemShop::UpgradePrice(t - 1);
    } else if (t < ownedTier) {
      row.State = TierState::Reached;
    } else if (t == ownedTier) {
      row.State = TierState::Current;
    } else if (t == ownedTier + 1) {
      row.State = TierState::Next;
      row.Price = sim::ItemShop::UpgradePrice(ownedTier);
    } else {
      row.State = TierState::Future;
    }
  }
  return rows;
}

RerollLine Reroll(const sim::RunPlayer& member) {
  RerollLine line;
  // The price depends on how many rerolls the member has already made.
  line.Cost = sim::ItemShop::RerollPrice(member.Rerolls);
  line.Payable = member.Gold >= line.Cost;
  if (!line.Payable) line.Need = NeedText(static_cast<std::int64_t>(line.Cost) - member.Gold);
  return line;
}

}  // namespace ui::ShopModel
