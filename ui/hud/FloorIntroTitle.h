#pragma once
// The floor's opening title: "Floor N", the theme's title with a soft glow,
// and under it a thin painted ornament whose motif follows the theme and
// moves with the intro's clock.
#include <string>

#include "platform/render/RenderTypes.h"
#include "platform/ui/Element.h"
#include "platform/ui/paint/Painter.h"
#include "sim/core/ids/BossEnums.h"
#include "ui/hud/HudWrite.h"

namespace sim {
class SimWorld;
}

namespace ui {

class FloorIntroOrnament : public platform::ui::Element {
 public:
  FloorIntroOrnament();

  sim::RoomTheme Theme() const noexcept { return _theme; }
  float Time() const noexcept { return _time; }
  void Show(sim::RoomTheme theme, float time);
  // Draws into a box `width` wide; nothing for a width of 0 or less.
  void Draw(platform::ui::Painter& painter, float width) const;

  static void Line(platform::ui::Painter& painter, platform::Vector2 a, platform::Vector2 b,
                   platform::Color colour, float width);
  static void GlowLine(platform::ui::Painter& painter, platform::Vector2 a, platform::Vector2 b,
                       platform::Color colour);
  static void Diamond(platform::ui::Painter& painter, platform::Vector2 at, float radius,
                      platform::Color colour);
  static platform::Color Alpha(platform::Color colour, float alpha) noexcept;

 private:
  void Flow(platform::ui::Painter& painter, float w, float cyclesPerSecond, platform::Color colour,
            bool inward) const;

  sim::RoomTheme _theme = static_cast<sim::RoomTheme>(-1);
  float _time = 0.0f;
};

class FloorIntroTitle : public platform::ui::Element {
 public:
  FloorIntroTitle();

  platform::ui::Label& Floor() const noexcept { return *_floor; }
  platform::ui::Label& ThemeText() const noexcept { return *_themeText; }
  FloorIntroOrnament& Ornament() const noexcept { return *_ornament; }
  bool Hidden() const noexcept { return _shown != 1; }

  void Show(const sim::SimWorld* world, float tick, bool sceneRevealed, bool covered);

 private:
  platform::ui::Label* _floor;
  platform::ui::Label* _themeText;
  FloorIntroOrnament* _ornament;
  int _shownFloor = -1;
  sim::RoomTheme _shownTheme = static_cast<sim::RoomTheme>(-1);
  const sim::SimWorld* _world = nullptr;
  int _entryEndTick = 0;
  float _revealedAt;
  HudWrite::Flag _shown = -1;
  std::string _opacity;
};

}  // namespace ui
