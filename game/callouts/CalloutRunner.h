#pragma once
// What the callouts ask of the session runner on their scene object: queue
// a ping for the local player, and whether panels, menus or a run screen
// keep callouts out. The runner implements it, so the callouts need not
// link the session.
#include "sim/core/PlayerCommand.h"

namespace game {

class CalloutRunner {
 public:
  virtual ~CalloutRunner() = default;

  // False when refused.
  virtual bool QueuePing(const sim::PlayerAction& action) = 0;
  // The overlays block gameplay input.
  virtual bool OverlaysBlockInput() const = 0;
  // Any overlay is open.
  virtual bool AnyOverlay() const = 0;
  // A run screen is open.
  virtual bool ScreenOpen() const = 0;
};

}  // namespace game
