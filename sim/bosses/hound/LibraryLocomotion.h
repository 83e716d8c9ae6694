#pragma once
// The Hound's zap locomotion states.
#include "sim/core/records/AiTypes.h"

namespace sim::LibraryLocomotion {

// The plain Gathering, Dash and Reform rows, which carry no attack.
constexpr bool IsBurst(StateId state) noexcept {
  return state.Attack == AiAttack::None &&
         (state.Stage == AiStage::Dash || state.Stage == AiStage::Reform ||
          state.Stage == AiStage::Gathering);
}

}  // namespace sim::LibraryLocomotion
