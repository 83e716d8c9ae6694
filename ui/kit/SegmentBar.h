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

  int Segments() const noexcept { return _shown.Segments; }
  void SetSegments(int segments);
  float Fill() const noexcept { return _shown.Fill; }
  void SetFill(float value);
  float Ghost() const noexcept { return _shown.Ghost; }
  void SetGhost(float value);
  float Ward() const noexcept { return _shown.Ward; }
  void SetWard(float value);
  float Range() const noexcept { return _shown.Range; }
  bool Shattering() const noexcept { return _shown.Shattering; }
  float ShatterFrom() const noexcept { return _shown.ShatterFrom; }
  float ShatterLength() const noexcept { return _shown.ShatterLength; }

  void SetHealth(float health, float maxHealth, float ward, float ghostHealth, float deltaTime);
  static float RangeFor(float health, float maxHealth, float ward) noexcept;
  static int SegmentsFor(float maxHealth) noexcept;

  // The burst covers the ward last shown, from where the health fill ends.
  void ShatterWard(float now);
  void Shatter(float now, float from, float length);
  // Ends a burst once its time is up; repaints while it runs.
  void Tick(float now);
  // Back to what a new bar shows, for a kept bar given to another owner.
  void Reset();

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
  // What the bar shows: a new bar's values until its owner sets them.
  struct Shown {
    int Segments = 4;
    float Fill = 1.0f;
    float Ghost = 1.0f;
    float Ward = 0.0f;
    float ShatterAt = -std::numeric_limits<float>::infinity();
    float ShatterFrom = 0.0f;
    float ShatterLength = 0.0f;
    bool Shattering = false;
    float Range = 0.0f;
    float WardShown = 0.0f;
    // The frame clock of the last Shatter or Tick, which the shards follow.
    float Now = 0.0f;
  };
  Shown _shown;
};

}  // namespace ui
