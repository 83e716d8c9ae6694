#pragma once
// The sanctuary's departure state: where the portals stand, the zones players
// leave from and what they last agreed on.
#include <optional>
#include <span>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/HubZone.h"

namespace sim {

class HubState {
 public:
  static constexpr int RiftZone = 0;
  static constexpr int PracticeZone = 1;

  // A negative run gate radius throws ArgumentOutOfRangeException
  // ("runGateRadius"). A practice portal given with a zero facing faces south.
  HubState(Vec2 portal, std::optional<Vec2> practicePortal, Vec2 practiceFacing,
           SimScalar runGateRadius);
  explicit HubState(Vec2 portal) : HubState(portal, std::nullopt, Vec2::Zero, SimScalar::Zero) {}

  int VotedZone = -1;
  int CountdownEndTick = 0;  // 0 while no countdown runs

  static HubZone RunZone(Vec2 portal, SimScalar radius) noexcept {
    return HubZone(portal, HubZone::South, SimScalar::Zero, radius, false);
  }
  // The box behind a south-facing portal.
  static Box PortalZone(Vec2 portal);

  Vec2 Portal() const noexcept { return _portal; }
  const std::optional<Vec2>& PracticePortal() const noexcept { return _practicePortal; }
  Vec2 PracticeFacing() const noexcept { return _practiceFacing; }
  SimScalar RunGateRadius() const noexcept { return _runGateRadius; }
  // Indexed by RiftZone and PracticeZone; the second only with a practice portal.
  std::span<const HubZone> Zones() const noexcept { return _zones; }

  bool PracticeVoted() const noexcept { return VotedZone == PracticeZone; }
  bool Counting() const noexcept { return CountdownEndTick != 0; }
  bool CountdownDone(int tick) const noexcept {
    return CountdownEndTick != 0 && tick >= CountdownEndTick;
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("VotedZone", self.VotedZone...);
    v("CountdownEndTick", self.CountdownEndTick...);
    v("Portal", self._portal...);
    v("PracticePortal", self._practicePortal...);
    v("PracticeFacing", self._practiceFacing...);
    v("RunGateRadius", self._runGateRadius...);
    v("Zones", self._zones...);
  }

 private:
  Vec2 _portal;
  std::optional<Vec2> _practicePortal;
  Vec2 _practiceFacing;
  SimScalar _runGateRadius;
  std::vector<HubZone> _zones;
};
static_assert(sizeof(HubState) == 96,
              "a field was added: list it in HubState::Fields, then update this size");

}  // namespace sim
