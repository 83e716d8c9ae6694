#pragma once
// With --hub-view-file, `velmora --headless` dresses the hub as the window
// does (the hub flow and the hub view over the headless renderer) and plays
// the party through the hub's own panels: the mage starts beside the
// waystone, as a host arriving back, and one step into its reach opens the
// waystone panel. A host clicks "Host a party" with a pointer through the
// camera's ray; a joiner clicks the code field the same way, types the code
// and presses Return. Whenever what the hub view shows changes, it is
// written to the file. In the party's hub, as each developer file appears,
// it walks out of the waystone's reach and pings the ground with Alt and a
// click, leaves through the pause menu's "Leave party", or sends the
// application to the background until the file goes.
#include <string>

#include "tools/velmora/PartyDriver.h"

#include "platform/core/MathTypes.h"
#include "platform/input/Key.h"
namespace ui {
class HubView;
}

namespace velmora_tool {

// The keyboard, mouse and application lifecycle a person works, on the
// headless backend or through the window's own event queue.
class PersonDevices {
 public:
  virtual ~PersonDevices() = default;
  virtual void Key(platform::Key key, bool down) = 0;
  // Pixels from the bottom left.
  virtual void MouseMove(platform::Vector2 pixel) = 0;
  virtual void MouseButton(bool down) = 0;
  virtual void Background(bool paused) = 0;
};

class HubPanelDriver {
 public:
  explicit HubPanelDriver(const PartyOptions& options) : _options(options) {}
  // Once before the first frame, after the game's start-up hooks.
  void Start();
  // Between frames.
  void Frame(PersonDevices& devices);
  // Every member of a party of two or more is named, and on the host the
  // waystone panel shows its page.
  bool ShowsTheParty() const;

 private:
  void Open(const ui::HubView& view, PersonDevices& backend);
  void Act(ui::HubView& view);
  void Write(const ui::HubView& view);
  // What a person does in the party's hub once the developer's files say so.
  void Person(const ui::HubView& view, PersonDevices& backend);
  void Ping(PersonDevices& backend);
  void LeaveThroughTheMenu();

  const PartyOptions& _options;
  const ui::HubView* _view = nullptr;
  int _walked = 0;
  bool _walking = false;
  int _openFrames = 0;
  bool _acted = false;
  bool _codeWritten = false;
  std::string _shown;
  // Away from the waystone's reach, where its panel stays closed.
  int _away = 0;
  int _pingFrame = -1;
  bool _pinged = false;
  int _menuFrames = -1;
  bool _left = false;
  bool _background = false;
};

}  // namespace velmora_tool
