#pragma once
// Where a passing word or number over the world may stand this frame: the
// owners' bars, names and status rows stay where their owners put them, and
// what passes (damage numbers, reaction words) steps clear of them and of
// what passed before it this frame. All in panel units, y down.
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"

namespace platform::ui {
class Element;
}

namespace ui::WorldTextRoom {

// Room kept round a box: glyphs overhang their estimate a little, and a
// bar drawn one frame ahead of the text that avoids it may have moved.
inline constexpr float Margin = 3.0f;
// Rows a box may climb, each its own height up, before it gives up and
// keeps its own place.
inline constexpr int Rows = 10;

// A box of `size` centred on `centre`.
platform::Rect Around(platform::Vector2 centre, platform::Vector2 size) noexcept;
bool Meets(const platform::Rect& box, std::span<const platform::Rect> taken) noexcept;
// The offset from `desired` at which a box of `size` meets nothing taken:
// none when its own place is clear, else `last` (where it stood last frame,
// so a crowded word holds still) when that is clear, else the first clear of
// rows climbing one box height at a time, straight up, then a box width to
// the left, then to the right; then beside its place, then rows going down
// the same way. A place whose top would be above `top` is never taken.
// None when nothing is clear.
platform::Vector2 ClearOffset(platform::Vector2 desired, platform::Vector2 size,
                              std::span<const platform::Rect> taken, platform::Vector2 last,
                              float top = -1e9f) noexcept;
// The glyphs' extent of a label as last laid out, unscaled; zero before it
// was laid out with text.
platform::Vector2 InkSize(const platform::ui::Element& label) noexcept;

}  // namespace ui::WorldTextRoom
