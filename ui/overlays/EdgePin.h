#pragma once
// Pins a screen element to the edge of a safe rectangle when its anchor
// leaves it, and steps it aside from blocker rectangles. Panel pixels, y down;
// a rectangle is (x min, y min, width, height).
#include <optional>
#include <span>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"

namespace ui {

class EdgePin {
 public:
  static constexpr float PinnedScale = 0.8f;
  static constexpr float EdgeClear = 12.0f;
  static constexpr float MergeSeconds = 0.15f;
  static constexpr float ArrowGap = 4.0f;

  // 0 inside `view` (right and bottom edges are outside), else 1.
  static float PinTarget(platform::Vector2 anchor, const platform::Rect& view) noexcept;
  static float ScaleAt(float pin) noexcept;
  static float ArrowAlphaAt(float pin) noexcept;
  // The anchor clamped so that a box of `size` with its pivot there stays
  // `EdgeClear` inside `safe`; when the range is empty the left or top wins.
  static platform::Vector2 Inside(platform::Vector2 anchor, platform::Vector2 size,
                                  const platform::Rect& safe, platform::Vector2 pivot) noexcept;
  // `Inside`, then stepped around the blockers; a null list means none.
  static platform::Vector2 Clamp(platform::Vector2 anchor, platform::Vector2 size,
                                 const platform::Rect& safe,
                                 const std::span<const platform::Rect>* blockers,
                                 platform::Vector2 pivot, bool preferEdge) noexcept;
  // The nearest spot around the blockers that is free of them, preferring
  // one on the pinned edge; none when nothing inside `allowed` is free.
  static std::optional<platform::Vector2> ClearPinnedPosition(
      platform::Vector2 anchor, platform::Vector2 size, platform::Vector2 pivot,
      const platform::Rect& allowed, std::span<const platform::Rect> blockers,
      bool sideEdge) noexcept;
};

}  // namespace ui
