#pragma once
// The expedition ledger's screen as the name panel opens it: the run
// archive and leaderboards. The ledger implements this; its Closed hook is
// set by the hub view, which shows the name panel again.
#include <functional>

namespace ui {

class IHubLedger {
 public:
  virtual ~IHubLedger() = default;
  virtual void Open() = 0;
  virtual void Hide() = 0;
  // Raised by the ledger when the player closes it.
  std::function<void()> Closed;
};

}  // namespace ui
