#pragma once
// The enemy view template of each enemy kind; a kind without one has no
// body view.
#include <map>
#include <string>

#include "sim/core/ids/EnemyKind.h"

namespace presentation {

struct EnemyTemplates {
  std::map<sim::EnemyKind, std::string> ByKind;
};

}  // namespace presentation
