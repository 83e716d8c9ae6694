#pragma once
// The vector glyph of one callout (a diamond, a flag, a crosshair with a
// sword, a U-turn arrow, a warning triangle), each with a dark outline, in a
// tint. The ping badges, the callout wheel and the touch ping button use it.
#include <initializer_list>
#include <vector>

#include "platform/ui/Element.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/PlayerCommand.h"

namespace ui {

class CalloutIcon : public platform::ui::Element {
 public:
  // One paint's pen: widths and points are fractions of the glyph's square.
  struct Pen {
    platform::ui::Painter* _p = nullptr;
    platform::Rect _box{};
    presentation::Colour _tint{};
    float _edge = 1.25f;
    bool Dark = false;
    bool Ink = false;
    platform::ui::LineJoin Join = platform::ui::LineJoin::Miter;
    platform::ui::LineCap Cap = platform::ui::LineCap::Butt;

    platform::Vector2 P(platform::Vector2 uv) const noexcept;
    presentation::Colour Colour() const noexcept;
    void Trace(std::initializer_list<platform::Vector2> points, bool closed) const;
    void Trace(const std::vector<platform::Vector2>& points, bool closed) const;
    void Line(float width, bool closed, std::initializer_list<platform::Vector2> points) const;
    void Line(float width, bool closed, const std::vector<platform::Vector2>& points) const;
    void Fill(std::initializer_list<platform::Vector2> points) const;
    void Ring(platform::Vector2 centre, float radius, float width) const;
    void Dot(platform::Vector2 centre, float radius) const;

   private:
    void Stroke(float width) const;
  };

  explicit CalloutIcon(sim::Callout callout = sim::Callout::Ping);

  sim::Callout Callout() const noexcept { return _callout; }
  void SetCallout(sim::Callout callout);
  presentation::Colour Tint() const noexcept { return _tint; }
  void SetTint(presentation::Colour tint);

  // max(1.25, side × 0.045).
  static float EdgeFor(float side) noexcept;
  // The Retreat arrow's 15 points.
  static const std::vector<platform::Vector2>& UTurn();
  // The glyph in the square box; nothing for a side of 0 or not a number.
  static void Paint(platform::ui::Painter& painter, platform::Rect box, sim::Callout callout,
                    presentation::Colour tint);
  // The square box the content rectangle gives, side 0 when there is none.
  static platform::Rect BoxIn(platform::Rect content) noexcept;

 private:
  void Draw(platform::ui::Painter& painter);

  sim::Callout _callout;
  presentation::Colour _tint = presentation::UiPalette::Bone;
};

}  // namespace ui
