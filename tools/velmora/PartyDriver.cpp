#include "tools/velmora/PartyDriver.h"

#include <cstdio>
#include <filesystem>

#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/PartyDoor.h"
#include "game/party/PartyPump.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "net/transport/RelayTransport.h"
#include "platform/core/Scenes.h"
#include "platform/sys/Files.h"
#include "sim/core/catalogs/ClassId.h"
#include "tools/common/NumberOption.h"

namespace velmora_tool {

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

bool ParsePartyOption(int argc, char** argv, int& i, PartyOptions& options, std::string& error) {
  const std::string_view arg = argv[i];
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

void PartyDriver::Start() {
  if (!_options.Version.empty()) game::GameVersion::OverrideForTesting(_options.Version);
}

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

bool PartyDriver::Frame() {
  const bool inHub = platform::Scenes::ActiveName() == game::SimRunner::HubSceneName;
  if (inHub) {
    game::PartyPump::EnteredHub();
    // Through the panels, the hub view's message line takes it.
    if (!_options.ViaPanels())
      if (auto message = game::RunLaunch::TakeHomeMessage()) Say("party home message: " + *message);
  }
  if (_options.Host && !_hostStarted && inHub && !_options.ViaPanels()) {
    _hostStarted = true;
    game::PartyDoor::BeginHost();
  }
  if (!_joinStarted && inHub && !_options.ViaPanels() &&
      (_options.Join || !_options.JoinFile.empty())) {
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
  if (party != nullptr && inHub && active && _entered.lock() != active && party->Identified()) {
    _entered = active;
    party->EnteredHub();
    if (_options.Class >= 0) party->SetLocalClass(_options.Class);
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
  if (!_closeSent && !_options.CloseFile.empty() && platform::Files::Exists(_options.CloseFile) &&
      game::PartyDoor::Role() == game::HubRole::Host) {
    _closeSent = true;
    Say("party closing");
    game::PartyDoor::CloseParty();
  }
  return _options.UntilFile.empty() || !platform::Files::Exists(_options.UntilFile);
}

}  // namespace velmora_tool
