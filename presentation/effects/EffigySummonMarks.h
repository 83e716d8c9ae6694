#pragma once
// Pairs an effigy's summon with the owner's first pulse effect of the same
// frame, so the summon is drawn and heard once, not as a summon and a pulse.
#include <algorithm>
#include <vector>

#include "sim/core/records/EffectState.h"

namespace presentation {

class EffigySummonMarks {
 public:
  // Before each frame's events: a summon pairs only within its frame.
  void BeginFrame() noexcept { _pending.clear(); }
  // Each summon is its own entry, so a second summon pairs with a second pulse.
  void Summoned(int ownerId) { _pending.push_back(ownerId); }
  bool Claim(const sim::EffectState* effect) {
    if (effect == nullptr || !effect->EffigyPulse) return false;
    const auto owner = std::find(_pending.begin(), _pending.end(), effect->OwnerId);
    if (owner == _pending.end()) return false;
    _pending.erase(owner);
    _hits.push_back(effect->Id);
    return true;
  }
  bool IsSummonHit(int effectId) const noexcept {
    return std::find(_hits.begin(), _hits.end(), effectId) != _hits.end();
  }
  void Forget(int effectId) { std::erase(_hits, effectId); }
  void Reset() noexcept {
    _pending.clear();
    _hits.clear();
  }

 private:
  std::vector<int> _pending;
  std::vector<int> _hits;
};

}  // namespace presentation
