#pragma once
// The sanctuary's departure state: where the portals stand and what the
// players last agreed on.
#include <optional>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class HubState {
 public:
  static constexpr int RiftZone = 0;
  static constexpr int PracticeZone = 1;

  HubState(Vec2 portal, std::optional<Vec2> practicePortal, Vec2 practiceFacing, SimScalar runGateRadius)
      : _portal(portal),
        _practicePortal(practicePortal),
        _practiceFacing(practiceFacing),
        _runGateRadius(runGateRadius) {}
  explicit HubState(Vec2 portal) : HubState(portal, std::nullopt, Vec2{}, SimScalar::Zero) {}

  int VotedZone = -1;
  int CountdownEndTick = 0;

  Vec2 Portal() const noexcept { return _portal; }
  const std::optional<Vec2>& PracticePortal() const noexcept { return _practicePortal; }
  Vec2 PracticeFacing() const noexcept { return _practiceFacing; }
  SimScalar RunGateRadius() const noexcept { return _runGateRadius; }

  bool PracticeVoted() const noexcept { return VotedZone == PracticeZone; }
  bool Counting() const noexcept { return CountdownEndTick != 0; }
  bool CountdownDone(int tick) const noexcept { return CountdownEndTick != 0 && tick >= CountdownEndTick; }

 private:
  Vec2 _portal;
  std::optional<Vec2> _practicePortal;
  Vec2 _practiceFacing;
  SimScalar _runGateRadius;
};

}  // namespace sim
