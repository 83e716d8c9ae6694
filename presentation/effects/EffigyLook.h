#pragma once
// How an ice effigy's end sounds.
#include <string_view>

#include "sim/core/SimEnums.h"
#include "sim/core/SimEvent.h"

namespace presentation::EffigyLook {

// "effigy.shatter" for a burst, "effigy.melt" for one that ran its time,
// "" for one that vanished with its owner.
inline std::string_view EndCue(const sim::SimEvent& end) noexcept {
  if (end.Amount > sim::SimScalar::Zero) return "effigy.shatter";
  if (static_cast<sim::EndReason>(end.Other) == sim::EndReason::OwnerGone) return {};
  return "effigy.melt";
}

enum class Ending { Shatter = 0, Melt = 1, Vanish = 2 };

// The ending of an EffigyEnded event, as its end cue tells it.
inline Ending EndingOf(const sim::SimEvent& end) noexcept {
  if (end.Amount > sim::SimScalar::Zero) return Ending::Shatter;
  if (static_cast<sim::EndReason>(end.Other) == sim::EndReason::OwnerGone) return Ending::Vanish;
  return Ending::Melt;
}

}  // namespace presentation::EffigyLook
