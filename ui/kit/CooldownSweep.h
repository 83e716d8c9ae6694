#pragma once
// The dark wedge over the part of a skill slot still cooling down: from
// twelve o'clock counter-clockwise back over the remaining share, clipped to
// the slot's chamfer ("--shape-cut", the same property the frame reads).
#include <vector>

#include "platform/ui/Element.h"
#include "platform/ui/paint/Painter.h"
#include "ui/kit/ShapeElement.h"

namespace ui {

class CooldownSweep : public platform::ui::Element {
 public:
  static constexpr float FullShare = 0.995f;
  static constexpr const char* CutProperty = "--shape-cut";
  static const Colour& Shade() noexcept;

  CooldownSweep();

  float Fraction() const noexcept { return _fraction; }
  void SetFraction(float value);
  float Cut() const noexcept { return _cut; }

  // The wedge of `fraction` inside `rect`; empty when nothing is to paint.
  static void Outline(platform::Rect rect, float cut, float fraction, std::vector<Vector2>& into,
                      std::vector<Vector2>& chamfer);
  // Where a ray from `centre` at a clock angle leaves the outline; the
  // centre itself when it leaves nowhere.
  static Vector2 Exit(Vector2 centre, float clockDegrees, const std::vector<Vector2>& outline);
  // 0 straight up, 90 to the right (y down), in 0 .. 360.
  static float Clock(Vector2 centre, Vector2 point) noexcept;

 private:
  void Draw(platform::ui::Painter& painter);

  float _fraction = 0.0f;
  float _cut = 0.0f;
  std::vector<Vector2> _points;
  std::vector<Vector2> _chamfer;
};

}  // namespace ui
