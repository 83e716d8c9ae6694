/*
 * Supplies the expected markup pieces and one-call sheet builders, inline so that several test
 * files can include them.
 */
#pragma once
// Small stat sheets the skill text tests resolve against.
#include <memory>
#include <vector>

#include "sim/core/stats/StatSheet.h"

namespace skilltext_test {

inline constexpr const char* Ember = "<color=#F2A93B>";
inline constexpr const char* Dim = "<color=#A99F8E>";
inline constexpr const char* Nb = "\u00A0";

inline sim::StatSheet Sheet(std::vector<sim::Modifier> modifiers,
                            std::vector<sim::RuleId> rules = {}) {
  return sim::StatSheet(modifiers, rules);
}

// The fraction is added to 1, so 0.5 turns a radius of 4 into 6.
inline sim::StatSheet AreaUp(sim::SimScalar fraction) {
  return Sheet({sim::Modifier::Increased(sim::StatId::Area, fraction)});
}

}  // namespace skilltext_test
