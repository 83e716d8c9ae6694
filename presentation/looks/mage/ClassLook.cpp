/*
 * Maps a class id to the names and colours its mage is shown with, building a fresh value on each
 * call and keeping no state.
 */
#include "presentation/looks/mage/ClassLook.h"

#include "presentation/kit/ElementPalette.h"
#include "sim/core/catalogs/ClassCatalog.h"

namespace presentation::ClassLook {

Look For(sim::ClassId classId) {
  // OffHand is left empty, so the looks made here carry no off-hand prop.
  Look look;
  look.Rim = ElementPalette::For(sim::ClassCatalog::Get(classId).Element);
  look.Prop = std::string(StaffName);
  look.Aura = AuraName(classId);
  return look;
}

std::string AuraName(sim::ClassId classId) { return "Aura" + std::string(sim::NameOf(classId)); }

std::string MaterialName(sim::ClassId classId) {
  return "Mage" + std::string(sim::NameOf(classId));
}

Colour RobeColor(sim::ClassId classId) {
  switch (classId) {
    case sim::ClassId::Cryomancer:
      return CryomancerRobe;
    case sim::ClassId::Stormcaller:
      return StormcallerRobe;
    default:
      return PyromancerRobe;
  }
}

}  // namespace presentation::ClassLook
