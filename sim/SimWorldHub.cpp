// The world's hub operations: becoming a hub, restoring one, and seating hub
// players under the session ids the host hands out.
#include <memory>
#include <optional>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"

namespace sim {

namespace {
constexpr int MaxSessionId = SimWorld::HubEntityIdStart - 1;
}  // namespace

HubState& SimWorld::StartHub(Vec2 portal, std::optional<Vec2> practicePortal, Vec2 practiceFacing,
                             SimScalar runGateRadius) {
  if (_hub != nullptr) throw InvalidOperationException("This world is already a hub.");
  _hub = std::make_unique<HubState>(portal, practicePortal, practiceFacing, runGateRadius);
  return *_hub;
}

void SimWorld::RestoreHub(std::unique_ptr<HubState> hub) { _hub = std::move(hub); }

PlayerState& SimWorld::AddHubPlayer(int sessionId, Vec2 position) {
  if (_hub == nullptr || Run != nullptr)
    throw InvalidOperationException("Only a hub accepts a hub arrival.");
  if (sessionId < 1 || sessionId > MaxSessionId)
    throw ArgumentOutOfRangeException("sessionId",
                                      "Specified argument was out of the range of valid values.");
  const bool present = FindPlayer(sessionId) != nullptr;
  if (!present && sessionId >= _nextId) {
    _nextId = sessionId + 1;
  } else if (present || _nextId <= MaxSessionId) {
    // Below a counter still in the session range, the id may have gone to
    // someone who already left.
    throw InvalidOperationException("This hub player identity has already been issued.");
  }
  return AddPlayer(sessionId, position, AbilityId::None, AbilityId::None);
}

}  // namespace sim
