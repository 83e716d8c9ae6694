#pragma once
// An ice-trail segment and the frost shot that laid it this tick, so the
// reaction labels can tell a pair the shot already showed.
#include <memory>

#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"

namespace sim {

struct TrailSource {
  std::shared_ptr<HazardState> Segment;
  std::shared_ptr<HostileState> Shot;
};

}  // namespace sim
