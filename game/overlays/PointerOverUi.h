#pragma once
// Whether a screen point lies on an interface element that swallows a
// click, so that clicking a button never also casts a spell.
#include <string_view>

namespace platform {
class Camera;
namespace ui {
class Element;
class Panel;
}  // namespace ui
}  // namespace platform

namespace game::PointerOverUi {

// The style class that lets clicks through an element and its children.
inline constexpr std::string_view CombatPassthrough = "combat-passthrough";

// Screen pixels, y up. A live world panel the camera's ray through the
// point meets blocks; then every live screen panel is asked once, in
// creation order. Not re-entrant (main thread).
bool At(float x, float y, const platform::Camera* camera);

// Whether the element the panel picked swallows the click: not the root,
// nor one ignoring the pointer, hidden, under "combat-passthrough" or faded
// below 0.05 with its ancestors; one covering the whole root blocks only
// when it paints something.
bool Blocks(const platform::ui::Element* picked, const platform::ui::Panel* panel);
// No background colour (alpha below 0.01), no image, no painted content
// and no text.
bool Paintless(const platform::ui::Element& element);

}  // namespace game::PointerOverUi
