#pragma once
// The one element that paints the game's vector outlines (frames, badges,
// key caps, markers): a fill, an edge and an optional inset second edge,
// coloured and sized by the sheets' "--shape-" properties.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/Element.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/UiPalette.h"

namespace ui {

using platform::Vector2;
using presentation::Colour;

enum class ShapeKind : std::int32_t { Chamfer = 0, Hex = 1, Octagon = 2, Arrow = 3 };

class ShapeElement : public platform::ui::Element {
 public:
  // The width of a pointy-top regular hexagon per unit of height.
  static constexpr float HexWidthPerHeight = 0.8660254f;
  // Paint room a shape is made with (vertices; three indices a vertex).
  static constexpr std::size_t PaintVertexRoom = 320;

  explicit ShapeElement(ShapeKind kind);

  ShapeKind Kind() const noexcept { return _kind; }
  // A different kind repaints; the same does nothing.
  void SetKind(ShapeKind kind);
  float Cut() const noexcept { return _cut; }
  Colour Fill() const noexcept { return _fill; }
  Colour Edge() const noexcept { return _edge; }
  float EdgeWidth() const noexcept { return _edgeWidth; }
  Colour Edge2() const noexcept { return _edge2; }

  // The outline of `kind` inside `rect` (y down) into `into`, which is
  // cleared first.
  static void Points(ShapeKind kind, platform::Rect rect, float cut, std::vector<Vector2>& into);
  // Begins a path through the points and closes it.
  static void Trace(platform::ui::Painter& painter, const std::vector<Vector2>& points);

 private:
  void OnStyle();
  void Draw(platform::ui::Painter& painter);

  std::vector<Vector2> _points;
  ShapeKind _kind;
  Colour _fill = presentation::UiPalette::Clear;
  Colour _edge = presentation::UiPalette::Clear;
  float _edgeWidth = 0.0f;
  float _cut = 6.0f;
  Colour _edge2 = presentation::UiPalette::Clear;
  float _edge2Width = 0.0f;
  float _edge2Inset = 0.0f;
};

// A chamfer laid over a door or vote card that breathes while a vote counts.
namespace VoteRim {
// Hidden until shown; appended as the host's last child.
ShapeElement& Add(platform::ui::Element& host);
// Nothing for a null rim. While counting the rim shows at `opacity` (the
// hub's breathing value, written every call); otherwise it hides and keeps
// its opacity.
void Show(ShapeElement* rim, bool counting, float opacity);
}  // namespace VoteRim

}  // namespace ui
