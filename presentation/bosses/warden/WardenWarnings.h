#pragma once
// The Warden's ground warnings as they live and end: this frame's shapes on
// pooled quads, the last shapes' ending once none are left (a pop when the
// attack struck, a shatter when it was cancelled, none when it sank), and
// the fade of a warning replaced by another attack's. A plain object owned
// by the Warden view, which describes the shapes and lends its painting.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "presentation/bosses/warden/WardenShape.h"
#include "sim/core/records/WardenState.h"

namespace presentation {

class WardenView;

class WardenWarnings {
 public:
  enum class Ending : std::int32_t { None = 0, Pop = 1, Shatter = 2 };

  // Room for the largest warning (ten arc lanes) and its fades.
  void Reserve();
  // This frame's shapes, emptied for the view to describe into.
  std::vector<WardenShape>& Begin() noexcept;
  // Draws this frame's shapes at `progress`; with none, the last ones'
  // ending. False once an ending has run out and every quad is hidden.
  bool Draw(WardenView& view, const sim::WardenState& state, int tick, float alpha, float progress);
  void Started() noexcept { _cancelled = false; }
  void Cancelled() noexcept { _cancelled = true; }
  // Hides every quad and forgets the shapes.
  void Clear();

  Ending CurrentEnding() const noexcept { return _ending; }
  std::span<const WardenShape> Live() const noexcept { return _live; }
  std::span<const WardenShape> Outgoing() const noexcept { return _outgoing; }
  std::span<const WardenQuad> Quads() const noexcept { return _quads; }
  std::span<const WardenQuad> OutQuads() const noexcept { return _outQuads; }
  // The flash this frame's shapes were drawn with.
  float Flash() const noexcept { return _flash; }

 private:
  bool DrawEnding(WardenView& view, const sim::WardenState& state, int tick, float now);
  void DrawOutgoing(WardenView& view);
  void DrawQuads(WardenView& view, std::vector<WardenQuad>& pool,
                 std::span<const WardenShape> shapes, platform::Color colour, float progress,
                 float flash, float fade, platform::Color rimColour);
  void HideQuads();

  std::vector<WardenQuad> _quads;
  std::vector<WardenQuad> _outQuads;
  std::vector<WardenShape> _live;
  std::vector<WardenShape> _last;
  std::vector<WardenShape> _outgoing;
  float _flash = 0.0f;
  bool _hadLive = false;
  sim::WardenAttack _liveAttack = sim::WardenAttack::None;
  Ending _ending = Ending::None;
  float _endingStart = 0.0f;
  platform::Color _lastTint{1.0f};
  float _lastProgress = 0.0f;
  bool _lastWasLash = false;
  bool _lastWasNova = false;
  platform::Color _outgoingTint{1.0f};
  float _outgoingAt = 0.0f;
  bool _outgoingShatter = false;
  float _outgoingProgress = 0.0f;
  bool _cancelled = false;
};

}  // namespace presentation
