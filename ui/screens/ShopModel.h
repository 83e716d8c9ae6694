#pragma once
// The shop panel's words and numbers from a run member: the offer cards, the
// four owned-slot tiles, a relic's tier rows and the reroll line. Prices come
// from the simulation's shop rules; the affordability tests here only enable
// buttons, the simulation still decides.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/RelicId.h"

namespace sim {
class RunPlayer;
}

namespace ui {

struct OfferCard {
  sim::RelicId Item = sim::RelicId::None;
  sim::EquipSlot Slot = sim::EquipSlot::Focus;
  std::string Name;
  std::string Text;
  std::int32_t Price = 0;
  bool Sold = false;
  bool Swap = false;
  sim::RelicId Replaces = sim::RelicId::None;
  std::int32_t ReplacesTier = 0;
  std::string Context;
  std::int32_t Delta = 0;
  std::string Terms;
  std::string Lost;
  std::string Need;
  bool Enabled = false;
  sim::PlayerAction Action;
};

struct SlotTile {
  sim::EquipSlot Slot = sim::EquipSlot::Focus;
  sim::RelicId Item = sim::RelicId::None;
  std::int32_t Tier = 0;
  std::string Text;
  std::int32_t UpgradePrice = 0;
  std::string ChangeLine;
  bool CanUpgrade = false;
  std::string UpgradeWhy;
  std::int32_t SellBack = 0;
  sim::PlayerAction Upgrade;
  sim::PlayerAction Sell;

  bool Filled() const noexcept { return Item != sim::RelicId::None; }
};

enum class TierState : std::int32_t { Offer = 0, Current = 1, Reached = 2, Next = 3, Future = 4 };

struct TierRow {
  std::int32_t Tier = 0;
  std::string Numeral;
  std::string Text;
  TierState State = TierState::Offer;
  std::int32_t Price = 0;
};

struct RerollLine {
  std::int32_t Cost = 0;
  bool Payable = false;
  std::string Need;
};

namespace ShopModel {

inline constexpr std::string_view Max = "Max";
// The minus of gold deltas (U+2212, not a hyphen).
inline constexpr std::string_view Minus = "\u2212";

std::vector<OfferCard> Offers(const sim::RunPlayer& member);
std::array<SlotTile, 4> Slots(const sim::RunPlayer& member);
// Tier I first; an owned tier below 1 reads as an offer.
std::array<TierRow, 3> TierRows(sim::RelicId item, std::int32_t ownedTier);
RerollLine Reroll(const sim::RunPlayer& member);
// "Need " + amount + " more".
std::string NeedText(std::int64_t amount);
// Whole gold with its thousands grouped by "," on every device.
std::string Grouped(std::int64_t amount);
// "−400", "+200"; zero is "+0".
std::string DeltaText(std::int64_t amount);
// The tag of a tier row: "You buy this", "Equipped", "Next" or empty.
std::string_view TagOf(TierState state) noexcept;

}  // namespace ShopModel

}  // namespace ui
