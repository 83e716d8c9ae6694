/*
 * Holds a rectangle as corner and size, deriving the far edges on demand.
 */
#pragma once
// An axis-aligned rectangle by corner and size.

namespace platform {

struct Rect {
  float X = 0.0f;
  float Y = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;

  constexpr float XMax() const noexcept { return X + Width; }
  constexpr float YMax() const noexcept { return Y + Height; }
  // The far edges are excluded, so rectangles sharing an edge never both claim a point, and an
  // empty one contains nothing.
  constexpr bool Contains(float x, float y) const noexcept {
    return x >= X && x < XMax() && y >= Y && y < YMax();
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
