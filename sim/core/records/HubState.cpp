/*
 * Builds the hub's departure zones once, in the constructor, from a checked radius and a settled
 * facing.
 */
#include "sim/core/records/HubState.h"

#include <string>

#include "sim/core/Errors.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

SimScalar CheckedRadius(SimScalar runGateRadius) {
  // Zero passes: it gives the run zone the box shape instead of a disc.
  if (runGateRadius < SimScalar::Zero)
    throw ArgumentOutOfRangeException("runGateRadius",
                                      "Specified argument was out of the range of valid values.");
  return runGateRadius;
}

Vec2 FacingOf(const std::optional<Vec2>& practicePortal, Vec2 practiceFacing) {
  // With no practice portal the facing passed in is dropped, so it cannot make two otherwise equal
  // hubs differ.
  if (!practicePortal) return Vec2::Zero;
  return practiceFacing == Vec2::Zero ? HubZone::South : practiceFacing;
}

}  // namespace

HubState::HubState(Vec2 portal, std::optional<Vec2> practicePortal, Vec2 practiceFacing,
                   SimScalar runGateRadius)
    : _portal(portal),
      _practicePortal(practicePortal),
      _practiceFacing(FacingOf(practicePortal, practiceFacing)),
      _runGateRadius(CheckedRadius(runGateRadius)) {
  // The order of the pushes sets the indices: the run zone must land at RiftZone (0) and the
  // practice zone at PracticeZone (1).
  _zones.push_back(RunZone(_portal, _runGateRadius));
  if (_practicePortal)
    _zones.push_back(
        HubZone(*_practicePortal, _practiceFacing, SimScalar::Zero, SimScalar::Zero, true));
}

Box HubState::PortalZone(Vec2 portal) {
  // South is (0, -1), so behind the portal means a larger Y.
  return Box(Vec2(portal.X - Tuning::PortalZoneHalfWidth, portal.Y + Tuning::PortalZoneNear),
             Vec2(portal.X + Tuning::PortalZoneHalfWidth, portal.Y + Tuning::PortalZoneFar));
}

}  // namespace sim
