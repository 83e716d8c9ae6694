#pragma once
// Pairs an effigy's summon with the owner's first pulse effect, so the
// pulse's end does not sound a second time over the summon.
#include <algorithm>
#include <vector>

#include "sim/core/catalogs/AbilityId.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

class EffigySummonMarks {
 public:
  void BeginFrame() noexcept {}
  void Summoned(int ownerId) {
    if (std::find(_waiting.begin(), _waiting.end(), ownerId) == _waiting.end())
      _waiting.push_back(ownerId);
  }
  void Claim(const sim::EffectState* effect) {
    if (effect == nullptr || effect->Source != sim::AbilityId::IceEffigy) return;
    const auto owner = std::find(_waiting.begin(), _waiting.end(), effect->OwnerId);
    if (owner == _waiting.end()) return;
    _waiting.erase(owner);
    _hits.push_back(effect->Id);
  }
  bool IsSummonHit(int effectId) const noexcept {
    return std::find(_hits.begin(), _hits.end(), effectId) != _hits.end();
  }
  void Forget(int effectId) { std::erase(_hits, effectId); }
  void Reset() noexcept {
    _waiting.clear();
    _hits.clear();
  }

 private:
  std::vector<int> _waiting;
  std::vector<int> _hits;
};

}  // namespace presentation
