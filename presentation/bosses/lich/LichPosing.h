#pragma once
// The pose the Lich's body takes: the opening's pose while it rises, the
// look's pose for the shown AI state otherwise, eased toward at 8 a second;
// a cast (a wind-up, a gathering or a fuse) blends from the pose it found
// at its start and is followed exactly. A plain object owned by the Lich
// view, which rigs the body from it.
#include <limits>

#include "presentation/bosses/lich/LichLook.h"
#include "sim/core/ids/AiTypes.h"

namespace presentation {

class LichPosing {
 public:
  // What the shown state asks this frame; introSince is negative outside
  // the opening.
  struct Frame {
    float Phase = 0.0f;
    float Since = 0.0f;
    float Seconds = 0.0f;
    float Time = 0.0f;
    float IntroSince = -1.0f;
    float Glide = 0.0f;
    float Conduct = 0.0f;
    bool WindUp = false;
    float Dt = 0.0f;
  };

  void Step(const sim::AiState& clock, const Frame& f);
  // Eases toward target at rate a second, as the death's rear does.
  void EaseToward(const LichLook::Pose& target, float rate, float dt);

  const LichLook::Pose& Pose() const noexcept { return _pose; }

 private:
  LichLook::Pose _pose;
  LichLook::Pose _castEntry;
  bool _seeded = false;
  sim::StateId _castEntryState{};
  int _castEntryTick = std::numeric_limits<int>::min();
};

}  // namespace presentation
