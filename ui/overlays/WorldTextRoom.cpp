/*
 * Finds a free place for a piece of world text by trying a fixed series of offsets against the
 * boxes already taken. ClearOffset builds each trial box with Around and tests it with Meets;
 * InkSize separately measures a label's glyphs. Nothing is remembered here, so the caller passes
 * in the last offset and the taken boxes.
 */
#include "ui/overlays/WorldTextRoom.h"

#include <algorithm>
#include <array>

#include "platform/ui/Element.h"

namespace ui::WorldTextRoom {

using platform::Rect;
using platform::Vector2;

Rect Around(Vector2 centre, Vector2 size) noexcept {
  return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

bool Meets(const Rect& box, std::span<const Rect> taken) noexcept {
  // Boxes that only touch do not meet.
  return std::any_of(taken.begin(), taken.end(), [&](const Rect& r) {
    return r.XMax() > box.X && r.X < box.XMax() && r.YMax() > box.Y && r.Y < box.YMax();
  });
}

Vector2 ClearOffset(Vector2 desired, Vector2 size, std::span<const Rect> taken, Vector2 last,
                    float top) noexcept {
  // A 40 x 10 box is tested as 46 x 16, so the first row up tries (0, -16), (-46, -16), then (46,
  // -16).
  const Vector2 padded{size.x + 2.0f * Margin, size.y + 2.0f * Margin};
  const auto clear = [&](Vector2 offset) {
    const Rect box = Around(desired + offset, padded);
    // Adding Margin back gives the unpadded top, which is what `top` limits.
    return box.Y + Margin >= top && !Meets(box, taken);
  };
  if (clear({0.0f, 0.0f})) return {0.0f, 0.0f};
  if ((last.x != 0.0f || last.y != 0.0f) && clear(last)) return last;
  const std::array<float, 3> sideways{0.0f, -padded.x, padded.x};
  // Up first, as the word or number rises anyway; down only when the top
  // of the screen's band or a crowd stops it.
  for (const float way : {-1.0f, 1.0f})
    for (int row = way < 0.0f ? 1 : 0; row <= Rows; ++row)
      for (const float x : sideways)
        if (const Vector2 offset{x, way * padded.y * static_cast<float>(row)};
            (row > 0 || x != 0.0f) && clear(offset))
          return offset;
  return {0.0f, 0.0f};
}

Vector2 InkSize(const platform::ui::Element& label) noexcept {
  const auto& glyphs = label.TextRun().Glyphs;
  if (glyphs.empty()) return {};
  // Starting from the first glyph, not from 0, keeps the origin out of the extent.
  float x0 = glyphs.front().Min.x, y0 = glyphs.front().Min.y;
  float x1 = glyphs.front().Max.x, y1 = glyphs.front().Max.y;
  for (const auto& g : glyphs) {
    x0 = std::min(x0, g.Min.x);
    y0 = std::min(y0, g.Min.y);
    x1 = std::max(x1, g.Max.x);
    y1 = std::max(y1, g.Max.y);
  }
  return {x1 - x0, y1 - y0};
}

}  // namespace ui::WorldTextRoom
