#pragma once
// The screen badge over a downed player: a hex badge with the revive icon
// inside a dial that fills as teammates lift the player and drains when
// they stop. It is edge-pinned, so a downed teammate off screen is pointed
// at from the screen's edge.
#include <span>

#include "platform/core/Rect.h"
#include "platform/ui/Element.h"
#include "platform/ui/paint/Painter.h"
#include "ui/kit/EdgePin.h"
#include "ui/kit/IconCatalogs.h"

namespace ui {

class ReviveDial : public platform::ui::Element {
 public:
  static constexpr float Stroke = 5.0f;
  static constexpr float OutlineExtra = 3.0f;

  ReviveDial();
  float Fill() const noexcept { return _fill < 0.0f ? 0.0f : _fill; }
  bool Draining() const noexcept { return _draining; }
  // Repaints only for a change of 0.002 or more, or a flip of `draining`.
  void Set(float fill, bool draining);
  int Repaints() const noexcept { return _repaints; }
  void Draw(platform::ui::Painter& painter) const;
  static void Circle(platform::ui::Painter& painter, platform::Vector2 centre, float radius);

 private:
  float _fill = -1.0f;
  bool _draining = false;
  int _repaints = 0;
};

class ReviveMarker {
 public:
  static constexpr float Height = 2.3f;
  static constexpr float FadeSeconds = 0.25f;
  static constexpr float IdleOpacity = 0.8f;

  ReviveMarker(platform::ui::Element& host, const IconImage* icon);

  platform::ui::Element& Root() const noexcept { return *_root; }
  ReviveDial& Dial() const noexcept { return *_dial; }
  EdgePin& Pin() noexcept { return _pin; }
  const EdgePin& Pin() const noexcept { return _pin; }
  float Shown() const noexcept { return _shown; }
  float Opacity() const noexcept { return _opacity; }
  // The box the marker stands in as last placed, in panel units; false
  // while it is hidden.
  bool Placed(platform::Rect& box) const { return _display == 1 && _pin.TryGetBounds(box); }

  void Show(platform::Vector2 anchor, const platform::Rect& safe,
            std::span<const platform::Rect> blockers, bool on, float drawn, bool lifting,
            bool draining, float deltaTime, float unscaledDeltaTime);
  void Hide();
  void Remove();

 private:
  platform::ui::Element* _root;
  ReviveDial* _dial;
  platform::ui::Element* _icon;
  EdgePin _pin;
  float _shown = 0.0f;
  float _opacity = -1.0f;
  int _display = 0;
  int _lifting = -1;
};

}  // namespace ui
