#pragma once
// A brood split waiting to burst.
#include <memory>

#include "sim/core/Vec2.h"

namespace sim {

struct PendingSplit {
  int ParentId = 0;
  Vec2 Position{};
  Vec2 Facing{};
  int Wave = 0;
  int Children = 0;
  int BurstTick = 0;

  PendingSplit() = default;
  std::shared_ptr<PendingSplit> Clone() const {
    return std::shared_ptr<PendingSplit>(new PendingSplit(*this));
  }

 private:
  PendingSplit(const PendingSplit&) = default;
};

}  // namespace sim
