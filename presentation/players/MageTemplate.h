#pragma once
// The mage: the player character's template object, built in code.
#include <string_view>

namespace presentation {

inline constexpr std::string_view MageTemplateName = "Mages/Mage";

// Registers the mage template and the copy hooks of the components it
// carries; safe to call again (a later call replaces the template).
void RegisterMageTemplate();

}  // namespace presentation
