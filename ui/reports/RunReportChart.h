#pragma once
// The combat tab's line chart: the party's cumulative damage per mage at
// every room checkpoint, one clickable column per checkpoint, floor bands, a
// value axis that stays at the visible left edge while the chart scrolls
// sideways, per-player hiding and one selected checkpoint. The owner keeps
// the selection: clicks and keys only report an index through the callback.
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "net/recording/RunReport.h"
#include "platform/core/MathTypes.h"
#include "platform/input/Key.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Element.h"
#include "presentation/kit/UiPalette.h"

namespace ui {

// A clipping viewport that scrolls its content sideways (the wheel, or the
// owner), never past either end.
class ReportChartScroll : public platform::ui::Element {
 public:
  ReportChartScroll();
  platform::ui::Element& Content() noexcept { return *_content; }
  float Offset() const noexcept { return _offset; }
  float MaxOffset() const noexcept;
  void SetOffset(float offset);
  // The visible width; 0 before the first layout.
  float ViewportWidth() const noexcept;
  float ScrollStep = 40.0f;
  std::vector<std::function<void(float)>> Scrolled;
  std::vector<std::function<void()>> Resized;

 private:
  platform::ui::Element* _content;
  float _offset = 0.0f;
};

class RunReportChart : public platform::ui::Element {
 public:
  static constexpr float Left = 78.0f;
  static constexpr float Right = 16.0f;
  static constexpr float Top = 28.0f;

  RunReportChart(net::RunReport report, std::function<void(int)> selected);
  ~RunReportChart() override;

  static presentation::Colour PlayerColor(const net::RunReport& report, int playerId);

  const std::set<int>& HiddenPlayers() const noexcept { return _hiddenPlayers; }
  // True when the player's line is now shown.
  bool TogglePlayer(int playerId);
  void Select(int index);
  int Selection() const noexcept { return _selection; }
  void SetViewportHeight(float height);
  void RevealCheckpoint(int index);
  // The nearest scroller that holds the chart; null detaches.
  void AttachScroll(ReportChartScroll* scroll);
  ReportChartScroll* Scroll() const noexcept { return _scroll; }
  void FitViewport();

  float Width() const noexcept { return _width; }
  float Height() const noexcept { return _height; }
  float Bottom() const noexcept { return _bottom; }
  float Spacing() const noexcept { return _spacing; }
  float Max() const noexcept { return _max; }
  int Count() const noexcept { return _count; }
  const std::array<platform::ui::Label*, 5>& Axis() const noexcept { return _axis; }
  platform::ui::Element& AxisGutter() const noexcept { return *_axisGutter; }
  platform::ui::Button& Point(int index) const {
    return *_points.at(static_cast<std::size_t>(index));
  }
  struct FloorBand {
    platform::ui::Label* Label = nullptr;
    int First = 0;
    int Last = 0;
  };
  const std::vector<FloorBand>& Floors() const noexcept { return _floors; }
  // The drawn line of a shown player: (Left, bottom), then one point per checkpoint.
  std::vector<platform::Vector2> Series(int playerId) const;
  float X(int index) const noexcept;
  float Y(float damage) const noexcept;
  // Left, Right, Home and End as the chart's key handler reads them; false
  // for any other key or without checkpoints.
  bool PressKey(platform::Key key);

 private:
  float DamageAt(int checkpoint, int playerId) const noexcept;
  void ScaleSeries();
  void LayoutPoints();
  void MoveAxis(float offset);
  void Paint(platform::ui::Painter& painter) const;

  net::RunReport _report;
  std::function<void(int)> _selected;
  std::set<int> _hiddenPlayers;
  int _selection = -1;
  float _max = 4.0f;
  std::array<platform::ui::Label*, 5> _axis{};
  platform::ui::Element* _axisGutter = nullptr;
  ReportChartScroll* _scroll = nullptr;
  int _count = 0;
  std::vector<platform::ui::Button*> _points;
  std::vector<FloorBand> _floors;
  float _width = 460.0f;
  float _spacing = 0.0f;
  float _minimumStep = 56.0f;
  float _bottom = 344.0f;
  float _height = 400.0f;
};

}  // namespace ui
