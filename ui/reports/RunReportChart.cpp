/*
 * Draws each player's cumulative damage over the run's checkpoints as lines, inside a scroller
 * that moves sideways. The chart keeps its own copy of the report; ScaleSeries sets the vertical
 * scale and LayoutPoints the column spacing, and Paint reads both, so a change to either must be
 * followed by a repaint. Clicks and arrow keys only report an index through the callback, and the
 * highlight moves when Select is called. AttachScroll ties the chart to its scroller: scrolling
 * shifts the axis labels, and resizing refits the width.
 */
#include "ui/reports/RunReportChart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/input/MobileInputMode.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/pings/PingLook.h"
#include "ui/reports/ReportText.h"

namespace ui {

using platform::Vector2;
using platform::ui::Event;
using platform::ui::EventType;
using platform::ui::Label;
using platform::ui::PickingMode;
using presentation::Colour;
using presentation::UiPalette;

namespace {

std::string Px(float value) { return UiPalette::Px(value); }

// The ink of the class's element: the colour a mage's pings and lines share.
Colour ClassColour(int cls) noexcept {
  return presentation::PingLook::PlayerColour(static_cast<sim::ClassId>(cls));
}

// Blends each channel, alpha included: t = 0 gives the first colour and t = 1 the second. It does
// not clamp t, so callers keep it in that range.
Colour Mix(Colour from, Colour to, float t) noexcept {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

// Spaces five labels evenly, each raised by 7 px to centre it near its line. With bottom at 244,
// label 0 sits at 21, label 2 at 129 and label 4 at 237.
float AxisLabelTop(float bottom, int i) {
  return (bottom - 28.0f) * static_cast<float>(i) * 0.25f + 28.0f - 7.0f;
}

}  // namespace

// A clipping window over an absolutely placed content element: scrolling only changes the
// content's left position.
ReportChartScroll::ReportChartScroll() {
  AddClass("report-chart-scroll");
  SetClipsChildren(true);
  _content = &Make<platform::ui::Element>("report-chart-scroll-content");
  _content->AddClass("report-chart-scroll-content");
  _content->SetStyleText("position: absolute; left: 0px; top: 0px");
  On(EventType::Wheel, [this](Event& e) {
    // Sideways wheel movement wins; an ordinary vertical wheel is used when there is none.
    const float delta = e.Delta.x != 0.0f ? e.Delta.x : e.Delta.y;
    // When everything already fits, the event is not stopped, so an outer scroller can still use
    // it.
    if (delta == 0.0f || MaxOffset() <= 0.0f) return;
    SetOffset(_offset - delta * ScrollStep);
    e.StopPropagation();
  });
  OnLayoutChanged([this](platform::ui::Element&, platform::Rect before, platform::Rect after) {
    if (before.Width != after.Width || before.Height != after.Height)
      for (const auto& resized : Resized) resized();
  });
}

float ReportChartScroll::ViewportWidth() const noexcept {
  // A width that is not finite counts as 0, which keeps it out of the sums of MaxOffset and
  // FitViewport.
  const float width = ContentRect().Width;
  return std::isfinite(width) ? width : 0.0f;
}

float ReportChartScroll::MaxOffset() const noexcept {
  return std::max(_content->Layout().Width - ViewportWidth(), 0.0f);
}

// An offset of 120 puts the content at -120 px. Listeners run only when the value really changes,
// so setting the same offset again costs nothing.
void ReportChartScroll::SetOffset(float offset) {
  offset = std::max(offset, 0.0f);
  if (offset == _offset) return;
  _offset = offset;
  _content->SetStyle("left", Px(-offset));
  for (const auto& scrolled : Scrolled) scrolled(offset);
}

// Player id 0, used for unattributed damage, and ids missing from the report both get the dim
// neutral colour.
Colour RunReportChart::PlayerColor(const net::RunReport& report, int playerId) {
  if (playerId == 0) return UiPalette::SandstoneDim;
  for (std::size_t i = 0; i < report.Players.size(); ++i) {
    const auto& player = report.Players[i];
    if (player.PlayerId != playerId) continue;
    // A second mage of a class is lighter, so two lines of one colour stay apart.
    int same = 0;
    // Only players listed earlier count, so the first mage of a class keeps the pure colour and
    // the result depends on the report's order.
    for (std::size_t j = 0; j < i; ++j)
      if (report.Players[j].PlayerId != 0 && report.Players[j].Class == player.Class) ++same;
    // The second mage of a class is blended 30% towards Bone and the third 60%; further ones stay
    // at 60% so the class colour remains visible.
    return Mix(ClassColour(player.Class), UiPalette::Bone,
               std::min(0.6f, 0.3f * static_cast<float>(same)));
  }
  return UiPalette::SandstoneDim;
}

RunReportChart::RunReportChart(net::RunReport report, std::function<void(int)> selected)
    : _report(std::move(report)), _selected(std::move(selected)) {
  AddClass("report-chart");
  _minimumStep = game::MobileInputMode::Enabled() ? 96.0f : 56.0f;
  _count = static_cast<int>(_report.Checkpoints.size());
  // Each checkpoint gets at least 96 px on touch devices and 56 px elsewhere, so ten need 960 or
  // 560 px plus the margins. Short runs still get 460 px.
  _width = std::max(460.0f, _minimumStep * static_cast<float>(_count) + Left + Right);
  SetStyle("width", Px(_width));
  SetStyle("height", Px(_height));
  SetStyle("flex-shrink", "0");
  SetStyle("position", "relative");

  // Built now, because ScaleSeries writes into its labels, but added last so that it lies above
  // the columns. It ignores picking, so presses pass through to the columns beneath.
  auto gutter = std::make_unique<platform::ui::Element>("report-chart-axis-gutter");
  gutter->AddClass("report-chart-axis-gutter");
  gutter->SetPicking(PickingMode::Ignore);
  gutter->SetStyleText("position: absolute; left: 0px; top: 0px; width: 78px");
  gutter->SetStyle("height", Px(_height));
  for (int i = 0; i < 5; ++i) {
    auto& label = gutter->Make<Label>();
    label.AddClass("report-chart-axis");
    label.SetPicking(PickingMode::Ignore);
    label.SetStyle("position", "absolute");
    label.SetStyle("top", Px(AxisLabelTop(_bottom, i)));
    _axis[static_cast<std::size_t>(i)] = &label;
  }
  ScaleSeries();
  OnPaint([this](platform::ui::Painter& painter) { Paint(painter); });

  for (int i = 0; i < _count; ++i) {
    const auto& checkpoint = _report.Checkpoints[static_cast<std::size_t>(i)];
    auto& point = Make<platform::ui::Button>("", "report-checkpoint-" + std::to_string(i));
    point.AddClass("report-chart-point");
    point.SetStyle("position", "absolute");
    point.SetStyle("top", "0px");
    point.SetStyle("height", Px(_height - 10.0f));
    point.Clicked = [this, i] {
      if (_selected) _selected(i);
    };
    std::string tip = "Floor " + std::to_string(checkpoint.Floor) + " \u00B7 Room " +
                      std::to_string(checkpoint.Room) + " \u00B7 cumulative damage\n";
    for (std::size_t p = 0; p < checkpoint.Players.size(); ++p) {
      const auto& player = checkpoint.Players[p];
      if (p > 0) tip += "\n";
      const std::string name = player.PlayerId == 0  ? std::string("Unattributed")
                               : player.Name.empty() ? "Player " + std::to_string(player.PlayerId)
                                                     : player.Name;
      tip += name + ": " + ReportText::Number(player.Damage);
    }
    point.SetTooltip(std::move(tip));
    auto& label = point.Make<Label>("F" + std::to_string(checkpoint.Floor) + "/R" +
                                    std::to_string(checkpoint.Room));
    label.AddClass("report-chart-label");
    label.SetPicking(PickingMode::Ignore);
    label.SetStyle("position", "absolute");
    label.SetStyle("top", Px(_height - 40.0f));
    _points.push_back(&point);
  }
  // Joins neighbouring checkpoints of one floor under a single label: floors 1, 1, 2, 2, 2 give
  // the bands 0 to 1 and 2 to 4.
  for (int i = 0; i < _count;) {
    const int floor = _report.Checkpoints[static_cast<std::size_t>(i)].Floor;
    int last = i;
    while (last + 1 < _count &&
           _report.Checkpoints[static_cast<std::size_t>(last + 1)].Floor == floor)
      ++last;
    auto& label = Make<Label>("Floor " + std::to_string(floor));
    label.AddClass("report-chart-floor");
    label.SetPicking(PickingMode::Ignore);
    label.SetStyle("position", "absolute");
    _floors.push_back({&label, i, last});
    i = last + 1;
  }
  // Needs the complete _points and _floors lists, and relies on each point's label being its child
  // 0.
  LayoutPoints();
  _axisGutter = &Add(std::move(gutter));

  SetFocusable(true);
  On(EventType::KeyDown, [this](Event& e) {
    if (PressKey(e.KeyCode)) e.StopPropagation();
  });
  // Leaving the panel removes the callbacks that hold this chart from the scroller.
  On(EventType::DetachFromPanel, [this](Event&) { AttachScroll(nullptr); });
}

RunReportChart::~RunReportChart() = default;

// The middle of a column: with a spacing of 60, index 2 lies 150 px to the right of Left.
float RunReportChart::X(int index) const noexcept {
  return (static_cast<float>(index) + 0.5f) * _spacing + Left;
}

// Zero damage lies on _bottom and _max on Top. ScaleSeries keeps _max at 4 or more, so the
// division is defined.
float RunReportChart::Y(float damage) const noexcept {
  return _bottom - (_bottom - Top) * damage / _max;
}

// A player missing from a checkpoint counts as 0 there. The checkpoint index must be valid, as it
// is not checked.
float RunReportChart::DamageAt(int checkpoint, int playerId) const noexcept {
  for (const auto& player : _report.Checkpoints[static_cast<std::size_t>(checkpoint)].Players)
    if (player.PlayerId == playerId) return player.Damage;
  return 0.0f;
}

// Picks a round scale of four equal steps over the players still shown. A peak of 1300 gives a
// step of 325, rounded up to 400, so the axis reads 1600, 1200, 800, 400, 0. The peak is never
// taken below 1, which keeps the logarithm defined.
void RunReportChart::ScaleSeries() {
  float m = 1.0f;
  const auto consider = [this, &m](const std::vector<net::RunReportPlayer>& players) {
    for (const auto& player : players)
      if (!_hiddenPlayers.contains(player.PlayerId)) m = std::max(m, player.Damage);
  };
  for (const auto& checkpoint : _report.Checkpoints) consider(checkpoint.Players);
  // Without checkpoints the final player totals set the scale.
  if (_report.Checkpoints.empty()) consider(_report.Players);
  double step = std::max(1.0, static_cast<double>(m) / 4.0);
  const double c = std::pow(10.0, std::floor(std::log10(step)));
  step = c * std::ceil(step / c);
  _max = static_cast<float>(4.0 * step);
  for (int i = 0; i < 5; ++i)
    _axis[static_cast<std::size_t>(i)]->SetText(ReportText::Number(step * (4 - i)));
}

void RunReportChart::LayoutPoints() {
  // The count is raised to at least 1, so an empty report does not divide by zero.
  _spacing = (_width - Left - Right) / static_cast<float>(std::max(1, _count));
  for (int i = 0; i < _count; ++i) {
    auto& point = *_points[static_cast<std::size_t>(i)];
    point.SetStyle("left", Px(_spacing * static_cast<float>(i) + Left));
    point.SetStyle("width", Px(_spacing));
    point.Child(0).SetStyle("width", Px(_spacing));
  }
  for (const auto& band : _floors) {
    band.Label->SetStyle("left", Px(_spacing * static_cast<float>(band.First) + Left));
    band.Label->SetStyle("width", Px(_spacing * static_cast<float>(band.Last - band.First + 1)));
  }
}

// Returns true when the player is visible after the call. The scale is worked out again, so hiding
// the top player stretches the remaining lines.
bool RunReportChart::TogglePlayer(int playerId) {
  const bool shown = _hiddenPlayers.erase(playerId) > 0;
  if (!shown) _hiddenPlayers.insert(playerId);
  ScaleSeries();
  MarkDirtyRepaint();
  return shown;
}

void RunReportChart::Select(int index) {
  // Any index outside the checkpoints clears the selection, stored as -1. The callback is not
  // called here, so an owner may call Select from it without a loop.
  _selection = index >= 0 && index < _count ? index : -1;
  for (int i = 0; i < _count; ++i)
    _points[static_cast<std::size_t>(i)]->EnableClass("report-chart-point--selected",
                                                      i == _selection);
  MarkDirtyRepaint();
}

void RunReportChart::FitViewport() {
  const float viewport = _scroll != nullptr ? _scroll->ViewportWidth() : 0.0f;
  // The chart is never narrower than its viewport, so a short run spreads its columns over the
  // free space.
  const float wanted =
      std::max({460.0f, _minimumStep * static_cast<float>(_count) + Left + Right, viewport});
  if (std::abs(wanted - _width) < 0.5f) return;
  _width = wanted;
  SetStyle("width", Px(_width));
  LayoutPoints();
  MarkDirtyRepaint();
}

void RunReportChart::SetViewportHeight(float height) {
  height = std::clamp(height, 160.0f, 400.0f);
  if (std::abs(height - _height) < 0.5f) return;
  _height = height;
  // Keeps 56 px under the plot for the checkpoint labels. A request for 500 is clamped to 400 and
  // puts the baseline at 344; the damage scale is unaffected, because Y reads _bottom.
  _bottom = height - 56.0f;
  SetStyle("height", Px(_height));
  _axisGutter->SetStyle("height", Px(_height));
  for (int i = 0; i < 5; ++i)
    _axis[static_cast<std::size_t>(i)]->SetStyle("top", Px(AxisLabelTop(_bottom, i)));
  for (auto* point : _points) {
    point->SetStyle("height", Px(height - 10.0f));
    static_cast<platform::ui::Element&>(point->Child(0)).SetStyle("top", Px(height - 40.0f));
  }
  if (_scroll != nullptr) _scroll->SetStyle("height", Px(_height));
  MarkDirtyRepaint();
}

// The gutter scrolls with the chart, so moving it right by the offset cancels the content's shift
// and holds it at the left edge.
void RunReportChart::MoveAxis(float offset) { _axisGutter->SetStyle("left", Px(offset)); }

void RunReportChart::AttachScroll(ReportChartScroll* scroll) {
  if (_scroll != nullptr) {
    // Empties the old scroller's lists completely, not just this chart's entries, so a scroller
    // should serve one chart at a time.
    _scroll->Scrolled.clear();
    _scroll->Resized.clear();
  }
  _scroll = scroll;
  if (_scroll == nullptr) return;
  _scroll->SetStyle("height", Px(_height));
  _scroll->Scrolled.push_back([this](float offset) { MoveAxis(offset); });
  _scroll->Resized.push_back([this] { FitViewport(); });
  // Catches up with the scroller's present width and offset, since the callbacks only report later
  // changes.
  FitViewport();
  MoveAxis(_scroll->Offset());
}

// Scrolls no further than needed, and not at all when the column is in view. The left limit is
// Left, not 0, because the axis labels cover that strip: with a spacing of 60 and an offset of
// 200, index 2 scrolls back to 120.
void RunReportChart::RevealCheckpoint(int index) {
  if (_scroll == nullptr) return;
  const float a = _spacing * static_cast<float>(index) + Left;
  float o = _scroll->Offset();
  if (a - o < Left)
    o = a - Left;
  else if (a + _spacing - o > _scroll->ViewportWidth())
    o = a + _spacing - _scroll->ViewportWidth();
  _scroll->SetOffset(std::max(0.0f, o));
}

// With nothing selected, either arrow picks the first checkpoint. At the ends the index is
// clamped, and the key still counts as handled, so it does not travel on to other elements.
bool RunReportChart::PressKey(platform::Key key) {
  if (_count == 0) return false;
  int index = 0;
  switch (key) {
    case platform::Key::LeftArrow:
      index = _selection < 0 ? 0 : std::clamp(_selection - 1, 0, _count - 1);
      break;
    case platform::Key::RightArrow:
      index = _selection < 0 ? 0 : std::clamp(_selection + 1, 0, _count - 1);
      break;
    case platform::Key::Home:
      index = 0;
      break;
    case platform::Key::End:
      index = _count - 1;
      break;
    default:
      return false;
  }
  if (_selected) _selected(index);
  RevealCheckpoint(index);
  return true;
}

// Empty for a hidden player. Otherwise the line starts on the baseline at Left, which makes
// checkpoint i the point at i + 1.
std::vector<Vector2> RunReportChart::Series(int playerId) const {
  std::vector<Vector2> points;
  if (_hiddenPlayers.contains(playerId)) return points;
  points.emplace_back(Left, _bottom);
  for (int i = 0; i < _count; ++i) points.emplace_back(X(i), Y(DamageAt(i, playerId)));
  return points;
}

void RunReportChart::Paint(platform::ui::Painter& painter) const {
  Colour grid = UiPalette::StoneDim;
  grid.a *= 0.55f;
  painter.LineWidth = 1.0f;
  painter.StrokeColor = grid;
  for (int i = 0; i < 5; ++i) {
    const float y = (_bottom - Top) * static_cast<float>(i) * 0.25f + Top;
    painter.BeginPath();
    painter.MoveTo({Left, y});
    painter.LineTo({_width - Right, y});
    painter.Stroke();
  }
  // Draws a divider on the border between two columns wherever the floor changes.
  for (int n = 0; n + 1 < _count; ++n) {
    if (_report.Checkpoints[static_cast<std::size_t>(n + 1)].Floor ==
        _report.Checkpoints[static_cast<std::size_t>(n)].Floor)
      continue;
    const float x = _spacing * static_cast<float>(n + 1) + Left;
    painter.BeginPath();
    painter.MoveTo({x, Top});
    painter.LineTo({x, _bottom});
    painter.Stroke();
  }
  if (_selection >= 0) {
    painter.StrokeColor = UiPalette::Ember;
    painter.BeginPath();
    painter.MoveTo({X(_selection), Top});
    painter.LineTo({X(_selection), _bottom});
    painter.Stroke();
  }
  painter.LineWidth = 2.0f;
  painter.Join = platform::ui::LineJoin::Round;
  painter.Cap = platform::ui::LineCap::Round;
  for (const auto& player : _report.Players) {
    const auto points = Series(player.PlayerId);
    if (points.empty()) continue;
    const Colour colour = PlayerColor(_report, player.PlayerId);
    painter.StrokeColor = colour;
    painter.BeginPath();
    painter.MoveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) painter.LineTo(points[i]);
    painter.Stroke();
    if (_selection >= 0) {
      // Skips the starting point on the baseline that Series puts first.
      const Vector2 at = points[static_cast<std::size_t>(_selection) + 1];
      // A page-coloured disc of radius 5 under a coloured one of radius 3 leaves a 2 px ring that
      // sets the marker off from the lines.
      for (const auto& [radius, fill] :
           {std::pair{5.0f, UiPalette::Page}, std::pair{3.0f, colour}}) {
        painter.FillColor = fill;
        painter.BeginPath();
        painter.Arc(at, radius, 0.0f, 6.2831853f);
        painter.ClosePath();
        painter.Fill();
      }
    }
  }
}

}  // namespace ui
