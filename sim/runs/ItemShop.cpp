/*
 * Prices come from the tier or the reroll count alone, and the lens factor from tier and distance,
 * so nothing here holds state. Invested and UpgradePrice read the same price table, which ties the
 * refund to what the upgrades cost.
 */
#include "sim/runs/ItemShop.h"

#include <limits>

#include "sim/core/SimMath.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace ItemShop {

std::int32_t Invested(std::int32_t tier) noexcept {
  if (tier < 1) return 0;
  std::int32_t result = BuyPrice;
  const auto& prices = Tuning::ItemUpgradePrices;
  // Tier 3 adds the first two table entries: 400 + 800 + 1600 = 2800. A tier past the table stops
  // at its end.
  for (std::int32_t i = 1; i <= tier - 1; ++i) {
    if (prices.size() < static_cast<std::size_t>(i)) break;
    result += prices[static_cast<std::size_t>(i - 1)];
  }
  return result;
}

std::int32_t SellBack(std::int32_t tier) {
  const SimScalar share = SimScalar(Invested(tier)) * Tuning::SellBackFraction;
  return static_cast<int>(SimMath::Round(share, MidpointRule::ToEven));
}

std::int32_t UpgradePrice(std::int32_t tier) noexcept {
  const auto& prices = Tuning::ItemUpgradePrices;
  if (tier < 1 || tier >= 3 || static_cast<std::size_t>(tier) > prices.size()) return 0;
  return prices[static_cast<std::size_t>(tier - 1)];
}

std::int32_t RerollPrice(std::int32_t rerolls) noexcept {
  // 24 doublings give 1,677,721,600, which still fits; a 25th would pass the 32-bit limit.
  if (rerolls > MaxDoubledRerolls) return std::numeric_limits<std::int32_t>::max();
  std::int32_t result = RerollBasePrice;
  for (std::int32_t i = 0; i < rerolls; ++i) result *= 2;
  return result;
}

}  // namespace ItemShop

namespace ItemMath {

SimScalar LensMultiplier(RelicId lens, std::int32_t tier, SimScalar distance) {
  if (tier < 1 || tier > 3 || (lens != RelicId::FarLens && lens != RelicId::NearLens))
    return SimScalar::One;
  const SimScalar a = RelicCatalog::Get(lens).Tier(tier).A;
  // FarLens rises from 0 at LensNear to 1 at LensFar; NearLens falls from 1 at distance 0 to 0 at
  // LensNear. The clamp below keeps the factor from dropping under 1 on the wrong side.
  const SimScalar share = lens == RelicId::FarLens
                              ? (distance - Tuning::LensNear) / (Tuning::LensFar - Tuning::LensNear)
                              : (Tuning::LensNear - distance) / Tuning::LensNear;
  return SimScalar::One + a * SimMath::Clamp(share, SimScalar::Zero, SimScalar::One);
}

}  // namespace ItemMath

}  // namespace sim
