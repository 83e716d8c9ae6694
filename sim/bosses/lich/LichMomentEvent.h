#pragma once
// How the Lich's attack files report a fight moment.
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"

namespace sim::LichMoments {

inline void Emit(SimWorld& w, int subject, Vec2 position, LichMoment moment,
                 SimScalar amount = SimScalar::Zero) {
  w.Emit(SimEvent{.Type = SimEventType::LichMoment,
                  .Subject = subject,
                  .Other = static_cast<int>(moment),
                  .Position = position,
                  .Amount = amount});
}

}  // namespace sim::LichMoments
