#pragma once
// Each class's element, basic attack and ultimate, built once and shared
// read-only.
#include <span>

#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"

namespace sim {

struct ClassDef {
  ClassId Id = ClassId::Pyromancer;
  sim::Element Element = sim::Element::Fire;
  AbilityId Basic = AbilityId::None;  // the Bolt's own element applies, not the class's
  AbilityId Ultimate = AbilityId::None;
};

namespace ClassCatalog {

std::span<const ClassDef> All();
// Throws ArgumentException ("id") for a value without a class.
const ClassDef& Get(ClassId id);

}  // namespace ClassCatalog

}  // namespace sim
