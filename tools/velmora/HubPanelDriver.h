#pragma once
// With --hub-view-file, `velmora --headless` dresses the hub as the window
// does (the hub flow and the hub view over the headless renderer) and plays
// the party through the hub's own panels: the mage starts beside the
// waystone, as a host arriving back, and one step into its reach opens the
// waystone panel. A host clicks "Host a party" with a pointer through the
// camera's ray; a joiner clicks the code field the same way, types the code
// and presses Return. Whenever what the hub view shows changes, it is
// written to the file.
#include <string>

#include "tools/velmora/PartyDriver.h"

namespace platform {
class Platform;
}
namespace ui {
class HubView;
}

namespace velmora_tool {

class HubPanelDriver {
 public:
  explicit HubPanelDriver(const PartyOptions& options) : _options(options) {}
  // Once before the first frame, after the game's start-up hooks.
  void Start();
  // Between frames.
  void Frame(platform::Platform& backend);

 private:
  void Open(const ui::HubView& view, platform::Platform& backend);
  void Act(ui::HubView& view);
  void Write(const ui::HubView& view);

  const PartyOptions& _options;
  const ui::HubView* _view = nullptr;
  int _walked = 0;
  bool _walking = false;
  int _openFrames = 0;
  bool _acted = false;
  bool _codeWritten = false;
  std::string _shown;
};

}  // namespace velmora_tool
