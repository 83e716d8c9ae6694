/*
 * Shows a floor title with a painted ornament while the sim's floor intro is active and the scene
 * is revealed. FloorIntroTitle::Show decides visibility, rewrites the texts when floor or theme
 * changes, sets the opacity from the elapsed intro time and passes that time to the ornament. The
 * ornament keeps just a theme and a time and asks for a repaint when either changes. Its movement
 * is computed from that time alone, so it advances only as Show is called with new values.
 */
#include "ui/hud/FloorIntroTitle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "presentation/kit/UiPalette.h"
#include "presentation/rooms/FloorIntroLook.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/FloorIntroRules.h"
#include "sim/runs/waves/WaveDirector.h"
#include "ui/kit/Invariant.h"

namespace ui {

using platform::Color;
using platform::Vector2;
using platform::ui::Painter;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// The height of the ornament's centre line. Vertical positions are fixed around it; only the
// horizontal layout follows the element's width.
constexpr float Base = 25.0f;

// Built on floor, so negative input wraps upwards too: -0.25 gives 0.75.
float Frac(float x) noexcept { return x - std::floor(x); }
float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

FloorIntroOrnament::FloorIntroOrnament() {
  AddClass("floor-intro-ornament");
  SetPicking(platform::ui::PickingMode::Ignore);
  // The width is read at paint time, so a changed layout is picked up by the next paint.
  OnPaint([this](Painter& painter) { Draw(painter, ContentRect().Width); });
}

void FloorIntroOrnament::Show(sim::RoomTheme theme, float time) {
  // The tolerance is relative: near time 10 a step under about 0.00001 is skipped. The tiny lower
  // bound keeps it above zero when both times are 0, so that case still counts as unchanged. A
  // skipped step leaves _time alone, so small steps add up until one passes.
  const float scale = std::max({std::fabs(time), std::fabs(_time), 1e-30f});
  if (theme == _theme && std::fabs(time - _time) < 1e-6f * scale) return;
  _theme = theme;
  _time = time;
  MarkDirtyRepaint();
}

// Replaces the alpha instead of scaling it, so any transparency in the incoming colour is lost.
Color FloorIntroOrnament::Alpha(Color colour, float alpha) noexcept {
  colour.a = alpha;
  return colour;
}

// Leaves its width and colour set on the painter, so code that strokes by itself must set both
// first.
void FloorIntroOrnament::Line(Painter& painter, Vector2 a, Vector2 b, Color colour, float width) {
  painter.LineWidth = width;
  painter.StrokeColor = colour;
  painter.BeginPath();
  painter.MoveTo(a);
  painter.LineTo(b);
  painter.Stroke();
}

// Three strokes over each other, from wide and faint to thin and bright, make the glow. The bright
// core goes last to lie on top.
void FloorIntroOrnament::GlowLine(Painter& painter, Vector2 a, Vector2 b, Color colour) {
  Line(painter, a, b, Alpha(colour, 0.1f), 7.0f);
  Line(painter, a, b, Alpha(colour, 0.2f), 3.0f);
  Line(painter, a, b, Alpha(colour, 0.85f), 1.2f);
}

void FloorIntroOrnament::Diamond(Painter& painter, Vector2 at, float radius, Color colour) {
  painter.FillColor = colour;
  painter.BeginPath();
  painter.MoveTo({at.x, at.y - radius});
  painter.LineTo({at.x + radius, at.y});
  painter.LineTo({at.x, at.y + radius});
  painter.LineTo({at.x - radius, at.y});
  painter.ClosePath();
  painter.Fill();
}

// Draws two mirrored streaks with a diamond at each head, running outwards from the centre or
// inwards to it. At width 400 half is 164; midway through a cycle the head has gone 82 and sits
// 102 from the centre. The path spans 20 from the centre to 16 from the edge, the same as the
// guide lines in Draw.
void FloorIntroOrnament::Flow(Painter& painter, float w, float cyclesPerSecond, Color colour,
                              bool inward) const {
  const float c = w / 2.0f;
  const float a = Clamp01(Frac(_time * cyclesPerSecond));
  const float half = w / 2.0f - 36.0f;
  // The pulse is zero at both ends of a cycle, which hides the jump back to the start.
  const float pulse = std::sin(Pi * a);
  const float p = a * half;
  for (float s : {-1.0f, 1.0f}) {
    // Seven pieces of 5 units trail the head, brightening from 1/7 to full. Clamping collapses
    // those that would lie before the start: with the head at 10, only the last two are drawn.
    for (int j = 0; j <= 6; ++j) {
      // The upper bound is held at zero because half turns negative below a width of 72, and
      // std::clamp needs its bounds in order.
      const float m =
          std::clamp(p - 35.0f + 5.0f * static_cast<float>(j), 0.0f, std::max(half, 0.0f));
      const float n =
          std::clamp(p - 30.0f + 5.0f * static_cast<float>(j), 0.0f, std::max(half, 0.0f));
      if (m >= n) continue;
      const float r = ((inward ? half - m : m) + 20.0f) * s;
      const float q = ((inward ? half - n : n) + 20.0f) * s;
      const float k = pulse * static_cast<float>(j + 1) / 7.0f;
      Line(painter, {c + r, Base}, {c + q, Base}, Alpha(colour, 0.18f * k), 8.0f);
      Line(painter, {c + r, Base}, {c + q, Base}, Alpha(colour, k), 2.1f);
    }
    Diamond(painter, {c + ((inward ? half - p : p) + 20.0f) * s, Base}, 2.6f, Alpha(colour, pulse));
  }
}

// Guide lines and end diamonds come first, so the theme's figure lies over them. A theme without a
// case gets just those.
void FloorIntroOrnament::Draw(Painter& painter, float w) const {
  if (w <= 0.0f) return;
  const float c = w / 2.0f;
  const float t = _time;
  const Color accent = presentation::FloorIntroLook::AccentColor(_theme);
  const Color title = presentation::FloorIntroLook::TitleColor(_theme);
  painter.Cap = platform::ui::LineCap::Round;
  GlowLine(painter, {16.0f, Base}, {c - 20.0f, Base}, accent);
  GlowLine(painter, {c + 20.0f, Base}, {w - 16.0f, Base}, accent);
  Diamond(painter, {12.0f, Base}, 2.0f, accent);
  Diamond(painter, {w - 12.0f, Base}, 2.0f, accent);
  switch (_theme) {
    case sim::RoomTheme::Sanctum: {
      Flow(painter, w, 0.65f, presentation::UiPalette::SanctumIntroFlow, false);
      painter.LineWidth = 1.3f;
      painter.StrokeColor = Alpha(accent, 0.65f + 0.1f * std::sin(2.0f * t));
      painter.BeginPath();
      // The ring breathes between 7.8 and 10.2, staying inside the four turning ticks, which start
      // at 12.
      const float radius = 9.0f + 1.2f * std::sin(3.0f * t);
      painter.MoveTo({c + radius, Base});
      painter.Arc({c, Base}, radius, 0.0f, 2.0f * Pi);
      painter.Stroke();
      Diamond(painter, {c, Base}, 5.0f, title);
      for (int i = 0; i < 4; ++i) {
        const float angle = static_cast<float>(i) * Pi / 2.0f + 0.7f * t;
        const Vector2 d{std::cos(angle), std::sin(angle)};
        Line(painter, {c + d.x * 12.0f, Base + d.y * 12.0f}, {c + d.x * 16.0f, Base + d.y * 16.0f},
             Alpha(accent, 0.65f), 1.2f);
      }
      break;
    }
    case sim::RoomTheme::Library: {
      GlowLine(painter, {c + 3.0f, 13.0f}, {c - 5.0f, 26.0f}, accent);
      GlowLine(painter, {c - 5.0f, 26.0f}, {c + 5.0f, 24.0f}, accent);
      GlowLine(painter, {c + 5.0f, 24.0f}, {c - 3.0f, 37.0f}, accent);
      const float f = Clamp01(Frac(0.55f * t));
      // A short wave crosses from left to right. Its height depends on the piece index, so each
      // piece ends where the next begins. At width 400 it starts at 24..73 and ends at 328..377.
      for (int i = 0; i <= 6; ++i) {
        const float fi = static_cast<float>(i);
        const float x = f * (w - 96.0f) + 24.0f + 7.0f * fi;
        // Leaves a gap around the bolt in the middle.
        if (std::fabs(x - c) < 23.0f) continue;
        Line(painter, {x, Base + 3.0f * std::sin(2.4f * fi + 14.0f * t)},
             {x + 7.0f, Base + 3.0f * std::sin(2.4f * (fi + 1.0f) + 14.0f * t)},
             Alpha(title, 0.75f), 1.4f);
      }
      break;
    }
    case sim::RoomTheme::Forge: {
      Flow(painter, w, 0.95f, presentation::UiPalette::ForgeIntroFlow, false);
      painter.FillColor = accent;
      painter.BeginPath();
      painter.MoveTo({c - 6.0f, 30.0f});
      painter.LineTo({c - 4.0f, 22.0f});
      // The flame's tip sways sideways and vertically at different rates, so the two movements do
      // not run in step.
      painter.LineTo({c + 1.2f * std::sin(7.0f * t), 13.0f + 2.0f * std::sin(11.0f * t)});
      painter.LineTo({c + 3.0f, 22.0f});
      painter.LineTo({c + 6.0f, 19.0f});
      painter.LineTo({c + 7.0f, 30.0f});
      painter.LineTo({c, 35.0f});
      painter.ClosePath();
      painter.Fill();
      Diamond(painter, {c, 28.0f}, 3.0f, title);
      for (int i = 0; i <= 4; ++i) {
        const float fi = static_cast<float>(i);
        // Each ember has its own phase in the same rise: at time 0 the first is at 0 and the fifth
        // at 0.868, about 17 units up. Its alpha is zero at both ends of the rise, so the restart
        // does not show.
        const float h = Clamp01(Frac(0.217f * fi + 0.4f * t));
        Diamond(painter,
                {c + 58.0f * fi - 116.0f + 4.0f * std::sin(4.0f * h + fi), Base - 20.0f * h}, 2.0f,
                Alpha(accent, 0.95f * std::sin(Pi * h)));
      }
      break;
    }
    case sim::RoomTheme::Catacomb: {
      Flow(painter, w, 0.55f, presentation::UiPalette::CatacombIntroFlow, true);
      for (int i = 0; i < 6; ++i) {
        const float angle = static_cast<float>(i) * Pi / 3.0f + 0.2f * t;
        const Vector2 d{std::cos(angle), std::sin(angle)};
        // The arm's direction turned by a right angle, used to spread the two barbs to either
        // side.
        const Vector2 side{-d.y, d.x};
        Line(painter, {c, Base}, {c + d.x * 12.0f, Base + d.y * 12.0f}, accent, 1.5f);
        for (float k : {-3.0f, 3.0f})
          Line(painter, {c + d.x * 7.0f, Base + d.y * 7.0f},
               {c + d.x * 9.0f + side.x * k, Base + d.y * 9.0f + side.y * k}, accent, 1.2f);
      }
      constexpr float Xs[6] = {-42.0f, -89.0f, -136.0f, 42.0f, 89.0f, 136.0f};
      for (int i = 0; i < 6; ++i) {
        const float fi = static_cast<float>(i);
        const float x = c + Xs[i];
        const float s = 4.5f + 1.5f * std::sin(3.0f * t - fi);
        Line(painter, {x - s, Base - s}, {x + s, Base + s}, Alpha(accent, 0.7f), 1.2f);
        // Negative values are cut before the power, since an even power would turn them into a
        // second flash. The sixth power keeps the glint brief: half strength falls to about 0.016.
        const float glint = std::max(0.0f, std::sin(2.2f * t - 0.8f * fi));
        Diamond(painter, {x, Base}, 2.5f,
                Alpha(presentation::UiPalette::IntroGlint, 0.75f * std::pow(glint, 6.0f)));
      }
      break;
    }
    default:
      break;
  }
}

// NaN in _revealedAt means the title has not yet been seen in this intro.
FloorIntroTitle::FloorIntroTitle() : _revealedAt(std::numeric_limits<float>::quiet_NaN()) {
  SetName("floor-intro");
  AddClass("floor-intro");
  SetPicking(platform::ui::PickingMode::Ignore);
  HudWrite::Display(*this, false, _shown);
  _floor = &HudWrite::NewText(*this, "floor-intro-number");
  _themeText = &HudWrite::NewText(*this, "t-display");
  _themeText->AddClass("floor-intro-theme");
  _ornament = &Make<FloorIntroOrnament>();
}

void FloorIntroTitle::Show(const sim::SimWorld* world, float tick, bool sceneRevealed,
                           bool covered) {
  // Activity is judged on the world's own tick, while the elapsed time below uses the tick passed
  // in. An active intro implies a world, which the code after the hidden test relies on.
  const bool active =
      world != nullptr && sim::FloorIntroRules::Active(world, sim::SimScalar(world->Tick));
  const sim::WaveDirector* director = world != nullptr ? world->Director() : nullptr;
  const int waveStart = director != nullptr ? director->WaveStartTick() : 0;
  // An intro is recognised by its world and wave start tick together, so a new room in the same
  // world starts the reveal afresh.
  if (active && (world != _world || waveStart != _entryEndTick)) {
    _world = world;
    _entryEndTick = waveStart;
    _revealedAt = std::numeric_limits<float>::quiet_NaN();
  } else if (!active) {
    _world = nullptr;
    _entryEndTick = 0;
    _revealedAt = std::numeric_limits<float>::quiet_NaN();
  }
  // Losing the reveal restarts the fade, but being covered does not: a title covered midway comes
  // back with its first reveal time.
  if (!sceneRevealed) _revealedAt = std::numeric_limits<float>::quiet_NaN();
  const bool hidden = covered || !(active && sceneRevealed);
  HudWrite::Display(*this, !hidden, _shown);
  if (hidden) return;
  const sim::RunState* run = world->Run.get();
  const int floor = run != nullptr ? run->Floor : 0;
  // Without a layout the theme is -1, which matches no case in the ornament's switch.
  const sim::RoomTheme theme = run != nullptr && run->Layout != nullptr
                                   ? run->Layout->Theme
                                   : static_cast<sim::RoomTheme>(-1);
  if (floor != _shownFloor || theme != _shownTheme) {
    _floor->SetText("Floor " + Invariant(floor));
    _themeText->SetText(presentation::FloorIntroLook::ThemeTitle(theme));
    _themeText->SetStyle("color", HudWrite::Css(presentation::FloorIntroLook::TitleColor(theme)));
    _shownFloor = floor;
    _shownTheme = theme;
  }
  const float elapsed = sim::ToSingle(sim::FloorIntroRules::Elapsed(world, sim::FromSingle(tick)));
  // Taken on the first visible call. If that is at 0.4, a call at 1.0 asks for the opacity at 1.0
  // for a title revealed at 0.4.
  if (std::isnan(_revealedAt)) _revealedAt = elapsed;
  HudWrite::Style(*this, "opacity",
                  Invariant(presentation::FloorIntroLook::TitleOpacity(elapsed, _revealedAt)),
                  _opacity);
  // The ornament gets the intro's elapsed time, not the time since the reveal, so a late reveal
  // finds its movement already under way.
  _ornament->Show(theme, elapsed);
}

}  // namespace ui
