#pragma once
// The reaction look one cinder orb shows, held a little after its area is
// gone so that an orb skimming an area's edge does not flicker.
#include "presentation/effects/BeamSpans.h"

namespace presentation {

class OrbLookHold {
 public:
  BeamSample Shown{};

  // True when the shown look changed.
  bool Step(const BeamSample& sample, int tick);

 private:
  int _seenTick = 0;
};

}  // namespace presentation
