#pragma once
// What a mage class looks like: its rim, the props and aura it shows, the
// name of its body material and its robe colour.
#include <string>
#include <string_view>

#include "presentation/kit/UiPalette.h"
#include "sim/core/ids/ClassId.h"

namespace presentation::ClassLook {

inline constexpr Colour PyromancerRobe{0.76f, 0.353f, 0.118f, 1.0f};
inline constexpr Colour CryomancerRobe{0.176f, 0.498f, 0.659f, 1.0f};
inline constexpr Colour StormcallerRobe{0.357f, 0.204f, 0.659f, 1.0f};
inline constexpr std::string_view StaffName = "Staff";

struct Look {
  Colour Rim{};
  std::string Prop;
  // Empty: no off-hand prop.
  std::string OffHand;
  std::string Aura;
};

Look For(sim::ClassId classId);
// "Aura" + the class's name, e.g. "AuraPyromancer".
std::string AuraName(sim::ClassId classId);
// "Mage" + the class's name, e.g. "MageCryomancer".
std::string MaterialName(sim::ClassId classId);
// Classes without a robe of their own wear the Pyromancer's.
Colour RobeColor(sim::ClassId classId);

}  // namespace presentation::ClassLook
