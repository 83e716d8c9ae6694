#pragma once
// The pose queries of a guest's frame loop: where a simulation entity is
// drawn at the current render tick. False means "no pose": the caller falls
// back to its own value.
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace net {

class IGamePresentationPoses {
 public:
  virtual ~IGamePresentationPoses() = default;
  virtual bool TryPosition(std::int32_t id, sim::Vec2& position) const = 0;
  virtual bool TryFacing(std::int32_t id, sim::Vec2& facing) const = 0;
  virtual bool TryShieldOffset(std::int32_t id, sim::SimScalar& offset) const = 0;
  virtual bool TryAttackPoint(std::int32_t id, sim::Vec2& point) const = 0;
};

}  // namespace net
