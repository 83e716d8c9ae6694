#pragma once
// The game's health and charge bar: equal segments in a chamfered frame with
// a filled share, a trailing ghost, a ward share and, when a ward breaks, a
// short burst of shards. Colours and spacing come from "--bar-" properties.
#include <limits>
#include <vector>

#include "platform/ui/Element.h"
#include "platform/ui/paint/Painter.h"
#include "ui/kit/ShapeElement.h"

namespace ui {

class SegmentBar : public platform::ui::Element {
 public:
  static constexpr float HealthPerSegment = 25.0f;
  static constexpr float RangeEasePerSecond = 1.5f;
  static constexpr float ShatterSeconds = 0.4f;
  static constexpr int ShatterShards = 7;

  SegmentBar();

  int Segments() const noexcept { return _segments; }
  void SetSegments(int segments);
  float Fill() const noexcept { return _fill; }
  void SetFill(float value);
  float Ghost() const noexcept { return _ghost; }
  void SetGhost(float value);
  float Ward() const noexcept { return _ward; }
  void SetWard(float value);
  float Range() const noexcept { return _range; }
  bool Shattering() const noexcept { return _shattering; }
  float ShatterFrom() const noexcept { return _shatterFrom; }
  float ShatterLength() const noexcept { return _shatterLength; }

  void SetHealth(float health, float maxHealth, float ward, float ghostHealth, float deltaTime);
  static float RangeFor(float health, float maxHealth, float ward) noexcept;
  static int SegmentsFor(float maxHealth) noexcept;

  // The burst covers the ward last shown, from where the health fill ends.
  void ShatterWard(float now);
  void Shatter(float now, float from, float length);
  // Ends a burst once its time is up; repaints while it runs.
  void Tick(float now);

  static void Box(platform::ui::Painter& painter, float x, float y, float w, float h,
                  Colour colour);

 private:
  void OnStyle();
  void Draw(platform::ui::Painter& painter);
  bool SetShare(float& stored, float value);

  std::vector<Vector2> _points;
  Colour _fillColour = presentation::UiPalette::Clear;
  Colour _ghostColour = presentation::UiPalette::Clear;
  Colour _emptyColour = presentation::UiPalette::Clear;
  Colour _frameColour = presentation::UiPalette::Clear;
  Colour _dividerColour = presentation::UiPalette::Clear;
  Colour _wardColour = presentation::UiPalette::Clear;
  float _gap = 2.0f;
  float _inset = 2.0f;
  float _cut = 3.0f;
  int _segments = 4;
  float _fill = 1.0f;
  float _ghost = 1.0f;
  float _ward = 0.0f;
  float _shatterAt = -std::numeric_limits<float>::infinity();
  float _shatterFrom = 0.0f;
  float _shatterLength = 0.0f;
  bool _shattering = false;
  float _range = 0.0f;
  float _wardShown = 0.0f;
  // The frame clock of the last Shatter or Tick, which the shards follow.
  float _now = 0.0f;
};

}  // namespace ui
