#pragma once
// Whether a screen point lies on an interface element that swallows a
// click, so that clicking a button never also casts a spell.
//
// The platform has no interface toolkit yet, so no document can lie under
// the point and nothing blocks; the element rules come with the toolkit.
#include <string_view>

namespace platform {
class Camera;
}

namespace game::PointerOverUi {

// The style class that lets clicks through an element and its children.
inline constexpr std::string_view CombatPassthrough = "combat-passthrough";

// Screen pixels, y up; a missing camera blocks nothing in world space.
bool At(float x, float y, const platform::Camera* camera);

}  // namespace game::PointerOverUi
