#pragma once
// The Hound's zap locomotion states: the plain Gathering, Dash and Reform
// rows, which carry no attack. The shared AI knows them too, so the rule
// lives with it.
#include "sim/bosses/common/BossAi.h"

namespace sim::LibraryLocomotion {

using BossAi::IsBurst;

}  // namespace sim::LibraryLocomotion
