/*
 * Plays one member of a party without a person, steered by command-line options and by files that
 * appear while it runs. ParsePartyOption fills the options, Start installs what must precede the
 * first scene, and Frame then polls files and game state, acts through the party door, the pump
 * and the runner, and reports changes as printed lines and replaced files. The bot input is read
 * by the game rather than by Frame, so the choices it gathers wait there until Frame stages them.
 * When the party is played through the hub's panels, Frame leaves hosting, joining, the home
 * message and the code file to them.
 */
#include "tools/velmora/PartyDriver.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/AuthorityRunReports.h"
#include "game/session/GameLoop.h"
#include "game/session/LocalInput.h"
#include "game/session/PartyDoor.h"
#include "game/session/PartyPump.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameDeltaCodec.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/RelayTransport.h"
#include "platform/core/Application.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/sys/Files.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "tools/common/NumberOption.h"
#include "tools/common/SeatDriver.h"

namespace velmora_tool {

namespace {

// Flushes after each line, because piped output is otherwise held in a buffer and a process
// waiting for a line would see it late.
void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Strips line ends and spaces from the end only, so a join file holding "ABCD\r\n" yields "ABCD";
// leading blanks stay. Text of nothing but these characters becomes empty.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

// Walks to the run gate in the hub; in a run the bots' controller plays,
// over whatever world the runner shows (a guest's is the host's, presented).
class BotLocalInput final : public game::LocalInput {
 public:
  explicit BotLocalInput(std::string gateFile) : _gateFile(std::move(gateFile)) {}

  // Picks the source of the command by what the world holds: a hub means walking, a run means the
  // seat driver, and neither means standing still. Without a runner, a loop or this player in the
  // world the command is neutral, which covers the frames around a scene change.
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    const game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
    if (runner == nullptr || runner->Loop() == nullptr) return Neutral(playerId, currentAim);
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::PlayerState* player = world.FindPlayer(playerId);
    if (player == nullptr) return Neutral(playerId, currentAim);
    if (const sim::HubState* hub = world.Hub()) {
      // The gate file is looked for on each read in the hub and holds back the walk only; a run is
      // played whether it exists or not. An empty name means no gate.
      if (!_gateFile.empty() && !platform::Files::Exists(_gateFile))
        return Neutral(playerId, currentAim);
      const sim::Vec2 to = hub->Portal() - player->Position;
      // Beyond one metre the direction is cut to unit length; within it the mage stops rather than
      // stepping back and forth over the portal. An offset of (0, 15) gives the move (0, 1).
      const sim::Vec2 move = to.Length() > sim::SimScalar(1) ? to.Normalized() : sim::Vec2::Zero;
      return sim::PlayerCommand(playerId, move, currentAim, sim::Buttons::None, std::nullopt, {});
    }
    if (world.Run == nullptr) return Neutral(playerId, currentAim);
    // A seat driver belongs to one world, so a different world gets a fresh one and nothing
    // carries over from the last run. The stored pointer is only compared, never followed.
    if (_world != &world) {
      _world = &world;
      _bots = std::make_unique<headless::SeatDriver>(4);
    }
    // The seat driver gives commands for the world's seats, and only this player's is used. Its
    // actions are also kept in _choices without duplicates, since several reads may offer the same
    // action before the choices are taken.
    for (const sim::PlayerCommand& command : _bots->Commands(world)) {
      if (command.PlayerId != playerId) continue;
      if (command.Actions)
        for (const sim::PlayerAction& action : *command.Actions)
          if (std::find(_choices.begin(), _choices.end(), action) == _choices.end())
            _choices.push_back(action);
      return command;
    }
    return Neutral(playerId, currentAim);
  }

  // In authority play a command's actions stay home: the screens stage the
  // choices (cards, learning, shopping), so the driver stages the bots'.
  std::vector<sim::PlayerAction> TakeChoices() { return std::exchange(_choices, {}); }

 private:
  // Taken by value and kept, as reads go on long after the registration that supplied the name.
  std::string _gateFile;
  std::vector<sim::PlayerAction> _choices;
  const sim::SimWorld* _world = nullptr;
  std::unique_ptr<headless::SeatDriver> _bots;
};

}  // namespace

std::shared_ptr<game::LocalInput> BotInput(std::string gateFile) {
  return std::make_shared<BotLocalInput>(std::move(gateFile));
}

// Empties the input's list, so each gathered choice is handed out once. An input that is null or
// played by a person fails the cast and gives an empty list.
std::vector<sim::PlayerAction> TakeBotChoices(game::LocalInput* input) {
  auto* bots = dynamic_cast<BotLocalInput*>(input);
  return bots != nullptr ? bots->TakeChoices() : std::vector<sim::PlayerAction>{};
}

// Returns whether the argument is a party option, not whether it was valid: a bad or missing value
// still returns true with error set, so the caller must check both. On success i rests on the last
// argument consumed, which leaves the caller's loop to step past it.
bool ParsePartyOption(int argc, char** argv, int& i, PartyOptions& options, std::string& error) {
  const std::string_view arg = argv[i];
  // With "--party-join" as the last argument, error becomes "--party-join needs a value", and i
  // and the target stay as they were. The name comes from arg, read before i moves on to the
  // value.
  const auto value = [&](std::string& into) {
    if (i + 1 >= argc) {
      error = std::string(arg) + " needs a value";
      return;
    }
    into = argv[++i];
  };
  if (arg == "--party-host") {
    options.Host = true;
  } else if (arg == "--party-join") {
    std::string code;
    value(code);
    options.Join = code;
  } else if (arg == "--party-join-file") {
    value(options.JoinFile);
  } else if (arg == "--party-code-file") {
    value(options.CodeFile);
  } else if (arg == "--party-roster-file") {
    value(options.RosterFile);
  } else if (arg == "--party-close-file") {
    value(options.CloseFile);
  } else if (arg == "--party-until-file") {
    value(options.UntilFile);
  } else if (arg == "--hub-view-file") {
    value(options.ViewFile);
  } else if (arg == "--party-version") {
    value(options.Version);
  } else if (arg == "--party-bots") {
    options.Bots = true;
  } else if (arg == "--party-gate-file") {
    value(options.GateFile);
  } else if (arg == "--party-states-file") {
    value(options.StatesFile);
  } else if (arg == "--party-abandon-after") {
    std::string text;
    value(text);
    std::int64_t seconds = 0;
    // Parsed only while error is empty, so a missing value keeps its own message instead of being
    // replaced by a complaint about an empty number. The class option below does the same.
    if (error.empty()) error = tools::Number(arg, text, 1, 3600, seconds);
    options.AbandonAfter = static_cast<double>(seconds);
  } else if (arg == "--party-ping-file") {
    value(options.PingFile);
  } else if (arg == "--party-leave-file") {
    value(options.LeaveFile);
  } else if (arg == "--party-background-file") {
    value(options.BackgroundFile);
  } else if (arg == "--party-shot-file") {
    value(options.ShotFile);
  } else if (arg == "--party-rejoin") {
    options.Rejoin = true;
  } else if (arg == "--party-class") {
    std::string text;
    value(text);
    std::int64_t cls = 0;
    if (error.empty()) error = tools::Number(arg, text, 0, 2, cls);
    options.Class = static_cast<std::int32_t>(cls);
  } else {
    return false;
  }
  return true;
}

// Must run before the first scene loads, since the class is set from a hook at that point. The
// hook captures the class by value and does not depend on this object. A negative class leaves the
// profile's choice alone.
void PartyDriver::Start() {
  if (!_options.Version.empty()) game::GameVersion::OverrideForTesting(_options.Version);
  // The class is the player's preferred one, which the hub flow claims, once
  // the profile is loaded.
  if (_options.Class >= 0)
    platform::Application::AddLoadHook(
        platform::LoadHookTime::BeforeFirstScene,
        [cls = static_cast<sim::ClassId>(_options.Class)] { game::Preferences::SetClass(cls); });
}

// Writes one line per authority state, its sequence and a digest, so that the files of host and
// guests can be compared. The seat and connection are reported first, and without a states file
// too; a changed connection in the same seat prints a new line.
void PartyDriver::LogStates() {
  const auto& network = game::RunLaunch::AuthorityNetwork();
  if (network && !network->IsHost() && network->Ready()) {
    const net::AuthorityGameWelcome& welcome = network->Admission()->Welcome();
    if (welcome.Seat != _seat || welcome.Connection != _connection) {
      _seat = welcome.Seat;
      _connection = welcome.Connection;
      Say("party seat " + std::to_string(_seat) + " connection " + std::to_string(_connection));
    }
  }
  if (!network || _options.StatesFile.empty()) return;
  const std::size_t logged = _states.size();
  const auto log = [this](const net::AuthorityGameFrame& frame) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %016" PRIx64 "\n", frame.Sequence,
                  net::AuthorityGameDeltaCodec::Digest(frame));
    _states += line;
  };
  const net::AuthorityGameFrame* frame = nullptr;
  if (net::AuthorityGameHostSession* host = network->HostSession()) {
    // The network is pumped more than once a frame, and each pump may
    // publish, so every frame since the last look is logged.
    const net::AuthorityGamePublisher& publisher = host->Publisher();
    frame = publisher.Current();
    if (frame != nullptr && frame->Sequence != _loggedSequence) {
      // With 7 logged and 10 current, this covers 8, 9 and 10. A current sequence below the logged
      // one means the numbering began again, so with 10 logged and 3 current it covers 1 to 3.
      // States the publisher no longer returns are passed over.
      const std::int32_t first = frame->Sequence > _loggedSequence ? _loggedSequence + 1 : 1;
      for (std::int32_t s = first; s <= frame->Sequence; ++s)
        if (const net::AuthorityGameFrame* published = publisher.Published(s)) log(*published);
    }
  } else if (const net::AuthorityGameStateClient* client = network->Client()) {
    // A guest may skip states; those it applies must be among the host's.
    frame = client->Receiver().Confirmed();
    if (frame != nullptr && frame->Sequence != _loggedSequence) log(*frame);
  }
  // Stored for host and guest alike, and only when there is a frame, so a moment without one does
  // not cause earlier states to be logged twice.
  if (frame != nullptr) _loggedSequence = frame->Sequence;
  // _states only grows, so a changed size is enough to show that there is something to write. The
  // whole text is replaced each time, which means a reader never meets half a line.
  if (_states.size() != logged) platform::Files::ReplaceAtomically(_options.StatesFile, _states);
}

// Moves the choices gathered by the bot input into the runner's queue. It applies only in
// authority play and only when the runner's input is the bots' own, so a person's seat is left
// alone.
void PartyDriver::StageTheBotsChoices() {
  game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
  if (runner == nullptr || !runner->UsesAuthority()) return;
  if (dynamic_cast<BotLocalInput*>(runner->Input()) == nullptr) return;
  const int frame = platform::Time::FrameCount();
  // A guest's bots read a world that lags its own choices: a choice staged
  // lately is not staged again until the world has had time to show it.
  std::erase_if(_staged,
                [&](const auto& staged) { return frame - staged.second > kRestageFrames; });
  for (const sim::PlayerAction& action : TakeBotChoices(runner->Input())) {
    const bool recent = std::any_of(_staged.begin(), _staged.end(),
                                    [&](const auto& staged) { return staged.first == action; });
    // Taking the choices has already removed them from the input, so one that is skipped or
    // refused here is gone until the bots offer it again. A refused one is not remembered in
    // _staged and can be tried at its next offer.
    if (recent || !runner->Queue(action)) continue;
    _staged.emplace_back(action, frame);
    Say("party choice " + std::string(sim::NameOf(action.Kind)));
  }
}

// Called each frame and returns early until the summary can go, so waiting needs no state of its
// own. The host is left out, as the dismissal is something a guest sends.
void PartyDriver::DismissTheSummary() {
  const auto& network = game::RunLaunch::AuthorityNetwork();
  if (!network || network->IsHost()) return;
  game::AuthorityRunReports& reports = game::AuthorityRunReports::For(*network);
  game::AuthoritySummaryState& summary = reports.Summary();
  if (!summary.Pending()) return;
  // As the summary screen does: the report is waited for and dismissed with
  // the host, which holds the hub for this seat until then; one that cannot
  // come is left behind.
  if (network->ReceivedReportPhase() == summary.RunPhase) {
    // A dismissal that is not accepted leaves the summary pending, and the next frame tries again.
    if (!network->DismissReport(summary.RunPhase)) return;
  } else if (!reports.DeliveryFailure()) {
    return;
  }
  if (summary.Dismiss()) Say("party summary dismissed");
}

// Prints pings, suspensions and baseline recoveries as they are seen. Apart from pings, each value
// is compared with the one last printed, so a lasting state gives one line when it starts and one
// when it ends.
void PartyDriver::LogSeams() {
  if (const game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
      runner != nullptr && runner->Loop() != nullptr)
    for (const sim::SimEvent& e : runner->Loop()->FrameEvents())
      if (e.Type == sim::SimEventType::Pinged)
        Say("party saw a ping by " + std::to_string(e.Subject));
  const auto& network = game::RunLaunch::AuthorityNetwork();
  if (!network) return;
  if (network->IsHost()) {
    if (network->HostSuspended() != _hostSuspended) {
      _hostSuspended = !_hostSuspended;
      Say(std::string("party host suspended ") + (_hostSuspended ? "yes" : "no"));
    }
    return;
  }
  // Checked before the recovering flag, so that a request and its answer carry the same number:
  // "requested 2" is later followed by "received 2".
  if (network->RecoveryRequests() != _baselineRequests) {
    _baselineRequests = network->RecoveryRequests();
    Say("party baseline requested " + std::to_string(_baselineRequests));
  }
  if (network->Recovering() != _recovering) {
    _recovering = !_recovering;
    if (!_recovering) Say("party baseline received " + std::to_string(_baselineRequests));
  }
  if (network->HostSuspended() != _hostSuspended) {
    _hostSuspended = !_hostSuspended;
    Say(std::string("party host seen suspended ") + (_hostSuspended ? "yes" : "no"));
  }
}

// Builds the whole roster each frame but writes it only when the text differs. A member without a
// name or class yet reads "id=2 name=? class=none", and a party that has ended leaves an empty
// file.
void PartyDriver::WriteRoster() {
  game::Party* party = game::RunLaunch::CurrentParty();
  std::string text;
  if (party != nullptr)
    for (const std::int32_t id : party->MemberIds()) {
      const auto claim = party->ClaimOf(id);
      text += "id=" + std::to_string(id) + " name=" + party->NameOf(id).value_or("?") +
              " class=" + (claim ? std::string(sim::NameOf(*claim)) : std::string("none")) + "\n";
    }
  if (text == _roster) return;
  _roster = text;
  if (!_options.RosterFile.empty()) platform::Files::ReplaceAtomically(_options.RosterFile, text);
}

// Call once per frame; the return value is whether to go on. Steps that start something once are
// guarded by flags or by the last transport seen, because their conditions stay true for many
// frames.
bool PartyDriver::Frame() {
  const std::string& scene = platform::Scenes::ActiveName();
  const bool inHub = scene == game::SimRunner::HubSceneName;
  if (scene != _scene) {
    // The CPU of the frames played in a run, start-up and loads aside.
    if (_runFrames > 0) {
      // With 2 seconds of processor time over 1000 frames, the line reads 2000 microseconds per
      // frame.
      const double cpu = static_cast<double>(std::clock() - _runCpu) / CLOCKS_PER_SEC;
      char line[96];
      std::snprintf(line, sizeof line, "party run frames=%lld cpu_per_frame_us=%.0f",
                    static_cast<long long>(_runFrames),
                    cpu * 1e6 / static_cast<double>(_runFrames));
      Say(line);
    }
    _runFrames = 0;
    _scene = scene;
    // With the wall clock, so the members' logs can be lined up.
    if (game::RunLaunch::CurrentParty() != nullptr)
      Say("party scene " + scene + " at " + std::to_string(std::time(nullptr)));
  } else if (scene == game::SimRunner::RunSceneName) {
    // The clock starts on the first frame after the one that noticed the run scene, which keeps
    // the load out of the measure.
    if (_runFrames++ == 0) _runCpu = std::clock();
  }
  if (inHub) {
    // Runs on every frame spent in the hub, not just on arrival.
    game::PartyPump::EnteredHub();
    // Through the panels, the hub view's message line takes it.
    if (!_options.ViaPanels())
      if (auto message = game::RunLaunch::TakeHomeMessage()) Say("party home message: " + *message);
  }
  if (_options.Host && !_hostStarted && inHub && !_options.ViaPanels()) {
    // Set before the door is asked and not cleared here, so coming back to the hub after a run
    // does not host a second party.
    _hostStarted = true;
    game::PartyDoor::BeginHost();
  }
  if (!_joinStarted && inHub && !_options.ViaPanels() &&
      (_options.Join || !_options.JoinFile.empty())) {
    // A code given directly wins over the file. Until the file exists there is no code, the flag
    // stays unset and the next hub frame looks again.
    std::optional<std::string> code = _options.Join;
    if (!code && platform::Files::Exists(_options.JoinFile))
      code = Trimmed(platform::Files::ReadAll(_options.JoinFile));
    if (code) {
      _joinStarted = true;
      Say("party joining");
      game::PartyDoor::BeginJoin(code);
    }
  }
  if (_options.Rejoin && !_rejoinAccepted && inHub && game::PartyPump::RecoveryOffered()) {
    _rejoinAccepted = true;
    Say("party rejoin offered");
    game::PartyPump::AcceptRecovery();
  }
  game::Party* party = game::RunLaunch::CurrentParty();
  // The hub view reports its arrival to the door.
  if (party != nullptr && inHub && game::PartyDoor::Transitioning() && !_options.ViaPanels())
    game::PartyDoor::Arrived();
  const auto& active = game::RunLaunch::ActiveTransport();
  // _entered remembers the transport already announced, so returning from a run over the same one
  // prints nothing, while a new transport is announced again. It is held weakly, which lets a
  // finished transport go. Waiting for Identified keeps the line from being printed before the
  // party knows its members.
  if (party != nullptr && inHub && active && _entered.lock() != active && party->Identified()) {
    _entered = active;
    const auto& transport = active;
    const auto code = transport ? transport->JoinCode() : std::nullopt;
    // The code stays out of the output: it is also the saved recovery code.
    Say(std::string(party->IsHost() ? "party hosting" : "party joined") +
        " id=" + std::to_string(transport ? transport->LocalId() : -1));
    // Through the panels, the code written is the one the hub view shows.
    if (party->IsHost() && !_codeWritten && code && !_options.CodeFile.empty() &&
        !_options.ViaPanels()) {
      _codeWritten = true;
      platform::Files::ReplaceAtomically(_options.CodeFile, *code + "\n");
    }
  }
  WriteRoster();
  LogStates();
  LogSeams();
  // Follows the logging above, so the states and events of this frame are reported before the bots
  // act on them.
  if (_options.Bots) {
    StageTheBotsChoices();
    DismissTheSummary();
  }
  if (_options.AbandonAfter > 0 && party != nullptr && party->IsHost() && !_abandoned) {
    game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
    const bool inRun = !inHub && runner != nullptr && runner->Run() != nullptr;
    if (!inRun) {
      _runEntered = -1;
    } else if (_runEntered < 0) {
      // The wait is counted in real seconds from the first frame that sees a run. Leaving the run
      // before the time is up resets it, so the next run waits in full.
      _runEntered = platform::Time::RealTime();
      Say("party run entered");
    } else if (platform::Time::RealTime() - _runEntered >= _options.AbandonAfter &&
               runner->Queue(sim::PlayerAction::Abandon())) {
      _abandoned = true;
      Say("party run abandoned");
    }
  }
  if (inHub && _runEntered < 0 && _abandoned) {
    _abandoned = false;
    Say("party back in the hub");
  }
  if (!_closeSent && !_options.CloseFile.empty() && platform::Files::Exists(_options.CloseFile) &&
      game::PartyDoor::Role() == game::HubRole::Host) {
    // A close file that appears before this process is hosting is not lost: the flag stays unset
    // until the role is Host, and the party is closed then.
    _closeSent = true;
    Say("party closing");
    game::PartyDoor::CloseParty();
  }
  // Looked at last, so the frame that ends the program has still written its roster, states and
  // lines. Without an until file the driver never asks to stop.
  return _options.UntilFile.empty() || !platform::Files::Exists(_options.UntilFile);
}

}  // namespace velmora_tool
