/*
 * Ties each of three classes to its element, basic attack and ultimate in a table built on first
 * use, and supplies the class names as text. All and Get hand out views into that one table, which
 * lasts as long as the process.
 */
#include "sim/core/catalogs/ClassCatalog.h"

#include <array>
#include <string>

#include "sim/core/EnumFlags.h"
#include "sim/core/Errors.h"

namespace sim {

std::string_view NameOf(ClassId value) noexcept {
  switch (value) {
    case ClassId::Pyromancer:
      return "Pyromancer";
    case ClassId::Cryomancer:
      return "Cryomancer";
    case ClassId::Stormcaller:
      return "Stormcaller";
  }
  // Reached by a value that matches no class, such as one cast from a stray number; the view is
  // then empty.
  return {};
}

std::string ToString(ClassId value) { return NameOrNumber(value); }

namespace ClassCatalog {

namespace {

const std::array<ClassDef, 3>& Defs() {
  static const std::array<ClassDef, 3> defs{{
      {ClassId::Pyromancer, Element::Fire, AbilityId::Bolt, AbilityId::Inferno},
      {ClassId::Cryomancer, Element::Frost, AbilityId::Bolt, AbilityId::Whiteout},
      {ClassId::Stormcaller, Element::Storm, AbilityId::Bolt, AbilityId::Tempest},
  }};
  return defs;
}

}  // namespace

std::span<const ClassDef> All() { return Defs(); }

const ClassDef& Get(ClassId id) {
  for (const ClassDef& def : Defs())
    if (def.Id == id) return def;
  throw ArgumentException("No class '" + ToString(id) + "' in the catalog.", "id");
}

}  // namespace ClassCatalog

}  // namespace sim
