#pragma once
// What a stat lookup is for: the element, ability and slot of a cast, or the
// reaction or status being strengthened.
#include <cstdint>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {

struct StatContext {
  sim::Element Element = sim::Element::None;
  AbilityId Ability = AbilityId::None;
  std::int32_t Slot = -1;  // 0 basic attack, 1 secondary, 2 and 3 Q and E; -1 none
  ReactedState Reaction = ReactedState::None;
  StatusKind Status = StatusKind::None;

  static const StatContext None;

  constexpr StatContext() noexcept = default;
  constexpr StatContext(sim::Element element, AbilityId ability, std::int32_t slot,
                        ReactedState reaction, StatusKind status) noexcept
      : Element(element), Ability(ability), Slot(slot), Reaction(reaction), Status(status) {}

  static constexpr StatContext ForReaction(ReactedState reaction) noexcept {
    return StatContext(sim::Element::None, AbilityId::None, -1, reaction, StatusKind::None);
  }
  static constexpr StatContext ForStatus(StatusKind status) noexcept {
    return StatContext(sim::Element::None, AbilityId::None, -1, ReactedState::None, status);
  }

  friend constexpr bool operator==(const StatContext&, const StatContext&) = default;
};

inline constexpr StatContext StatContext::None{};

}  // namespace sim
