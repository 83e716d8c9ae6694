#pragma once
// Developer options of `velmora --headless` that play a party without a
// screen: host or join through the party door, write the host's code to a
// file, claim a class in the party's hub, write the roster to a file whenever
// it changes, close the party or stop when a file appears, and accept the
// offer to rejoin a saved party. The loop stands in for the hub flow and the
// interface: it enters the hub, claims and reports arrivals to the door
// (with --hub-view-file the hub view and its panels do the door's part).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace net {
class RelayTransport;
}

namespace velmora_tool {

struct PartyOptions {
  bool Host = false;
  std::optional<std::string> Join;
  std::string JoinFile, CodeFile, RosterFile, CloseFile, UntilFile, Version;
  // Through the hub view's panels, writing what it shows to this file.
  std::string ViewFile;
  std::int32_t Class = -1;
  bool Rejoin = false;

  bool Any() const { return Host || Join || !JoinFile.empty() || Rejoin; }
  bool ViaPanels() const { return !ViewFile.empty(); }
};

// Parses one developer option at argv[i] (moving i past its value). True when
// it was one; `error` says what was wrong with it.
bool ParsePartyOption(int argc, char** argv, int& i, PartyOptions& options, std::string& error);

class PartyDriver {
 public:
  explicit PartyDriver(PartyOptions options) : _options(std::move(options)) {}
  // Once before the first frame.
  void Start();
  // Between frames; false once the run should stop.
  bool Frame();

 private:
  void WriteRoster();
  PartyOptions _options;
  bool _joinStarted = false;
  bool _hostStarted = false;
  bool _codeWritten = false;
  bool _closeSent = false;
  bool _rejoinAccepted = false;
  std::weak_ptr<net::RelayTransport> _entered;
  std::string _roster;
};

}  // namespace velmora_tool
