#include "game/profile/ProfileData.h"

#include <algorithm>
#include <cstdlib>

namespace game {

void ProfileData::Pad() {
  // The first of two equally near steps wins; whole percentages never tie.
  int nearest = EffectPercents[0];
  for (const int step : EffectPercents)
    if (std::abs(othersEffectsPercent - step) < std::abs(othersEffectsPercent - nearest))
      nearest = step;
  othersEffectsPercent = nearest;
  cosmetics = Padded(cosmetics);
}

std::vector<ClassCosmetics> ProfileData::Padded(const std::vector<ClassCosmetics>& have) {
  // Longer lists than this build knows are kept, never cut.
  std::vector<ClassCosmetics> padded(std::max<std::size_t>(ClassCount, have.size()));
  for (std::size_t i = 0; i < padded.size(); ++i) {
    std::vector<std::string>& slots = padded[i].Slots;
    if (i < have.size()) slots = have[i].Slots;
    if (slots.size() < CosmeticSlotCount) slots.resize(CosmeticSlotCount);
  }
  return padded;
}

FloatingTextVisibility ProfileData::DamageNumberVisibility() const {
  if (damageNumberVisibility >= 0 && damageNumberVisibility <= 2)
    return static_cast<FloatingTextVisibility>(damageNumberVisibility);
  return damageNumbers ? FloatingTextVisibility::On : FloatingTextVisibility::Off;
}

}  // namespace game
