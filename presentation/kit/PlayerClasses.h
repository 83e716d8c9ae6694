#pragma once
// Which class each player is dressed in, for the interface's colours (pings,
// the party list, ping markers). The view that registered a class owns its
// entry: an older view going away never removes a newer one's.
#include "sim/core/ids/ClassId.h"

namespace presentation {

class PlayerView;

namespace PlayerClasses {

// Class 0 for an id nobody registered.
sim::ClassId Of(int playerId);
void Set(int playerId, sim::ClassId classId, const PlayerView* owner);
void Clear(int playerId, const PlayerView* owner);
void Reset();

}  // namespace PlayerClasses

}  // namespace presentation
