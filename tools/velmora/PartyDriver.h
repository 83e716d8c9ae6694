#pragma once
// Developer options of `velmora --headless` that play a party without a
// screen: host or join through the party door, write the host's code to a
// file, claim a class in the party's hub, write the roster to a file whenever
// it changes, close the party or stop when a file appears, and accept the
// offer to rejoin a saved party. The hub flow enters the hub, claims the class
// (the preferred one, which --party-class sets) and starts an authority run;
// the loop stands in for the interface: it reports arrivals to the door
// (with --hub-view-file the hub view and its panels do the door's part).
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/core/PlayerCommand.h"

namespace net {
class RelayTransport;
}
namespace game {
class LocalInput;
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
  // The bots' controller plays the local seat (walking into the hub's run
  // gate first).
  bool Bots = false;
  // The bots stay where they stand in the hub until this file exists, so a
  // host's bots wait for the party a test is still forming.
  std::string GateFile;
  // Each (sequence, digest) of a state this machine published (host) or
  // applied (guest), one "sequence digest" line each.
  std::string StatesFile;
  // Host: abandons a run after this many seconds in it; 0 never.
  double AbandonAfter = 0;
  // Through the panels, what a person does once each file appears: an
  // Alt-click on the ground beside the mage, "Leave party" in the pause
  // menu; and the application in the background while the third one exists.
  std::string PingFile, LeaveFile, BackgroundFile;
  // In the window: a PNG of the first frame that shows the whole party.
  std::string ShotFile;

  bool Any() const { return Host || Join || !JoinFile.empty() || Rejoin; }
  bool ViaPanels() const { return !ViewFile.empty(); }
};

// The local input of a headless party client played by the bots.
std::shared_ptr<game::LocalInput> BotInput(std::string gateFile = {});
// The choices (cards, learning, shopping) the bots made for the local seat
// since the last call, which the run screens stage in the game; none when
// `input` is not the bots'.
std::vector<sim::PlayerAction> TakeBotChoices(game::LocalInput* input);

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
  void LogStates();
  // What the run screens do with the bots' choices.
  void StageTheBotsChoices();
  // What the summary screen's button does on a guest.
  void DismissTheSummary();
  // Pings the world shows, a guest's requests for the host's current world
  // and the baselines that answer them, and the host's seat suspended.
  void LogSeams();
  static constexpr int kRestageFrames = 60;
  std::vector<std::pair<sim::PlayerAction, int>> _staged;
  PartyOptions _options;
  std::int32_t _loggedSequence = 0;
  std::int32_t _seat = 0;
  std::int32_t _connection = 0;
  std::string _states;
  double _runEntered = -1;
  bool _abandoned = false;
  std::string _scene;
  std::int64_t _runFrames = 0;
  std::clock_t _runCpu = 0;
  bool _joinStarted = false;
  bool _hostStarted = false;
  bool _codeWritten = false;
  bool _closeSent = false;
  bool _rejoinAccepted = false;
  std::weak_ptr<net::RelayTransport> _entered;
  std::string _roster;
  std::int32_t _baselineRequests = 0;
  bool _recovering = false;
  bool _hostSuspended = false;
};

}  // namespace velmora_tool
