#pragma once
// The shop's price rules, shared by the shop actions, the bots and the shop
// screen so that a price shown is the price charged.
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/ids/RelicId.h"

namespace sim {

namespace ItemShop {

inline constexpr std::int32_t BuyPrice = 400;  // an item at tier 1
inline constexpr std::int32_t RerollBasePrice = 100;
// Rerolls beyond this would overflow the doubled price.
inline constexpr std::int32_t MaxDoubledRerolls = 24;

// Gold put into an item of the tier: 0, 400, 1200, 2800 (higher tiers stay 2800).
std::int32_t Invested(std::int32_t tier) noexcept;
// Half the invested gold, midpoints to even.
std::int32_t SellBack(std::int32_t tier);
// To raise the tier by one; 0 below tier 1 and from tier 3 on.
std::int32_t UpgradePrice(std::int32_t tier) noexcept;
// 100 doubled per reroll made; the largest int from 25 rerolls on.
std::int32_t RerollPrice(std::int32_t rerolls) noexcept;

}  // namespace ItemShop

namespace ItemMath {

// The damage factor of FarLens or NearLens at the tier for a hit at that
// distance from the owner; 1 for any other item or a tier outside 1 to 3.
SimScalar LensMultiplier(RelicId lens, std::int32_t tier, SimScalar distance);

}  // namespace ItemMath

}  // namespace sim
