// The pose's choice of target and its ease.
#include "presentation/bosses/lich/LichPosing.h"

#include <cmath>

#include "sim/core/ids/AiTypes.h"

namespace presentation {

using sim::AiStage;

// _pose holds last frame's pose until the final assignment, so the cast entry can be captured from
// it before it is overwritten.
void LichPosing::Step(const sim::AiState& clock, const Frame& f) {
  LichLook::Pose target;
  bool snap = !_seeded;
  if (f.IntroSince >= 0.0f) {
    target = LichLook::IntroPose(f.IntroSince, f.Time);
    snap = true;
  } else {
    LichLook::Inputs in;
    in.State = clock.State;
    in.Phase = f.Phase;
    in.Since = f.Since;
    in.Seconds = f.Seconds;
    in.Glide = f.Glide;
    in.Time = f.Time;
    in.Conduct = f.Conduct;
    target = LichLook::For(in);
    const AiStage stage = clock.State.Stage;
    if (f.WindUp || stage == AiStage::Gathering || stage == AiStage::Fuse) {
      // A cast is recognised by its start tick and state together, so the entry pose is taken once
      // per cast; retaking it each frame would restart the blend.
      if (_castEntryTick != clock.StateStartTick || !(_castEntryState == clock.State)) {
        _castEntryState = clock.State;
        _castEntry = _seeded ? _pose : target;
        _castEntryTick = clock.StateStartTick;
      }
      target = LichLook::CastEntry(_castEntry, target, f.Phase, f.Seconds);
      snap = true;
    }
  }
  // The exponential weight keeps the ease equal at different frame rates: at Dt 1/60 it is about
  // 0.125 of the remaining way.
  _pose = snap ? target : LichLook::Blend(_pose, target, 1.0f - std::exp(-8.0f * f.Dt));
  _seeded = true;
}

void LichPosing::EaseToward(const LichLook::Pose& target, float rate, float dt) {
  _pose = LichLook::Blend(_pose, target, 1.0f - std::exp(-rate * dt));
}

}  // namespace presentation
