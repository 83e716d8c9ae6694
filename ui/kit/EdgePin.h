#pragma once
// Pins a screen element to the edge of a safe rectangle when its anchor
// leaves it, and steps it aside from blocker rectangles. Panel pixels, y down;
// a rectangle is (x min, y min, width, height).
#include <optional>
#include <span>

#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"

namespace platform::ui {
class Element;
}

namespace ui {

class EdgePin {
 public:
  static constexpr float PinnedScale = 0.8f;
  static constexpr float EdgeClear = 12.0f;
  static constexpr float MergeSeconds = 0.15f;
  static constexpr float ArrowGap = 4.0f;

  // The element is the caller's; the pin adds its arrow to it.
  EdgePin(platform::ui::Element& element, platform::Vector2 pivot);

  platform::ui::Element& Element() const noexcept { return *_element; }
  platform::ui::Element& Arrow() const noexcept { return *_arrow; }
  platform::Vector2 Placed() const noexcept { return _placed; }
  void SetPlaced(platform::Vector2 placed) noexcept { _placed = placed; }
  float Pin() const noexcept { return _pin < 0.0f ? 0.0f : _pin; }
  // The next Place snaps instead of easing.
  void Reset() noexcept;
  // Every frame; `deltaTime` is the frame's unscaled delta. A safe rectangle
  // of width 0 falls back to the parent's bounds.
  void Place(platform::Vector2 anchor, platform::Rect safe,
             const std::span<const platform::Rect>* blockers, bool immediateDodge, float deltaTime);
  // Pivot on the anchor, never pinned.
  void Stand(platform::Vector2 anchor);
  // The box the element stands in as last placed, scaled as drawn, pinned
  // or not; false while it is hidden or not yet laid out.
  bool TryGetBounds(platform::Rect& bounds) const;
  // The same, only while the element is pinned to the edge.
  bool TryGetPinnedBounds(platform::Rect& bounds) const;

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

 private:
  void PointArrow(platform::Vector2 anchor, platform::Vector2 at, platform::Vector2 box,
                  float scale);

  platform::ui::Element* _element;
  platform::ui::Element* _arrow = nullptr;
  platform::Vector2 _pivot;
  float _pin = -1.0f;
  float _pinVelocity = 0.0f;
  platform::Vector2 _dodge{0.0f, 0.0f};
  platform::Vector2 _dodgeVelocity{0.0f, 0.0f};
  platform::Vector2 _placed{0.0f, 0.0f};
  // The style values last written.
  float _tx, _ty, _sx, _sy, _ax, _ay, _arrowRotation, _arrowOpacity;
  int _visible = -1;
  int _arrowShown = -1;
};

}  // namespace ui
