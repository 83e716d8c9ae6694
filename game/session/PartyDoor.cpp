/*
 * Runs one party connect at a time, from the request through to the hub of the new party.
 * BeginHost and BeginJoin mark the shared state busy, wait for the status text to be drawn, then
 * start the replaceable connect operation, whose result goes to Landed. A failure returns the
 * state to idle and shows a sentence to the player; a success hands over the transport, loads the
 * hub and stays busy until Arrived. The state is one unguarded static.
 */
#include "game/session/PartyDoor.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/session/PartyPump.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "platform/core/Application.h"
#include "platform/core/Scheduler.h"
#include "platform/sys/Log.h"

namespace game::PartyDoor {

namespace {

// Busy covers the whole attempt, while Transitioning covers just its last part, from a successful
// connect to the arrival in the hub.
struct State {
  HostOperation Host = [](int maxPlayers, net::PartyConnectDone done) {
    net::RelayTransport::HostAsync(maxPlayers, nullptr, GameVersion::AuthorityConnectionVersion(),
                                   std::move(done));
  };
  JoinOperation Join = [](const std::string& code, net::PartyConnectDone done) {
    net::RelayTransport::JoinAsync(code, nullptr, GameVersion::AuthorityConnectionVersion(),
                                   std::move(done));
  };
  bool Busy = false;
  bool Transitioning = false;
  std::optional<std::string> Status;
};

State& Current() {
  static State state;
  return state;
}

// Leaves the Host and Join operations alone, so replaced ones survive a reset.
void Idle() {
  Current().Busy = false;
  Current().Transitioning = false;
  Current().Status.reset();
}

bool Contains(const std::string& text, std::string_view word) {
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter.
  const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::string a(text), b(word);
  std::transform(a.begin(), a.end(), a.begin(), lower);
  std::transform(b.begin(), b.end(), b.begin(), lower);
  return a.find(b) != std::string::npos;
}

// Lets the status text be drawn before the connect work begins.
void AfterFeedback(std::function<void()> then) {
  // Outside play the work runs at once, inside the caller's own call. In play it waits for the end
  // of the next frame.
  if (!platform::Application::Playing()) {
    then();
    return;
  }
  platform::Scheduler::NextFrame(
      [then = std::move(then)] { platform::Scheduler::EndOfFrame(then); });
}

void Failed(net::PartyStage stage, const std::optional<std::string>& reason, bool closedOwnParty,
            const ShowFailure& showFailure) {
  // Goes idle before any message is shown, so showFailure already finds the door free for another
  // attempt.
  Idle();
  platform::Log::Warning("Party",
                         std::string(StageWord(stage)) + " failed: " + reason.value_or(""));
  const std::string message = Problem(stage, reason);
  // The player's own party was shut down before the join, so there is nothing to return to and the
  // message travels home with them. Otherwise they stay where they are, and the home message is
  // the fallback when showFailure is empty or answers false.
  if (closedOwnParty && platform::Application::Playing()) {
    PartyPump::GoHome(message);
    return;
  }
  if (!(showFailure && showFailure(message))) RunLaunch::SetHomeMessage(message);
}

void Landed(net::PartyConnectResult result, std::optional<std::string> joinCode,
            bool arriveAtWaystone, bool closedOwnParty, const ShowFailure& showFailure) {
  if (!platform::Application::Playing()) {
    // The game stopped while the connect was running, so nobody will take over the transport and
    // it is disposed of here.
    if (result.Transport) result.Transport->Dispose();
    Idle();
    return;
  }
  // A result that claims success but carries no transport is handled as a failure, since the steps
  // below need one.
  if (!result.Succeeded || !result.Transport) {
    Failed(result.FailedStage, result.Reason, closedOwnParty, showFailure);
    return;
  }
  // Busy stays set from here on, which keeps a second host or join out while the hub loads.
  Current().Transitioning = true;
  Current().Status = std::string(EnteringText);
  PartyPump::ForgetRecovery();
  // Passes the transport without moving it, because Attach below uses it again.
  RunLaunch::SetActiveTransport(result.Transport, std::move(joinCode));
  if (arriveAtWaystone) RunLaunch::ArriveAtWaystone();
  PartyPump::Attach(result.Transport).LoadNext("Hub");
}

}  // namespace

HostOperation& Host() { return Current().Host; }
JoinOperation& Join() { return Current().Join; }
bool Busy() { return Current().Busy; }
void SetBusy(bool busy) { Current().Busy = busy; }
bool Transitioning() { return Current().Transitioning; }
void SetTransitioning(bool transitioning) { Current().Transitioning = transitioning; }
const std::optional<std::string>& ConnectionStatus() { return Current().Status; }

HubRole Role() {
  Party* party = RunLaunch::CurrentParty();
  if (party == nullptr) return HubRole::Solo;
  return party->IsHost() ? HubRole::Host : HubRole::Guest;
}

// Ignored while an attempt is running or when the player is already in a party, as host or guest.
void BeginHost() {
  if (Current().Busy || Role() != HubRole::Solo) return;
  Current().Busy = true;
  Current().Transitioning = false;
  Current().Status = std::string(OpeningText);
  AfterFeedback([] {
    try {
      Current().Host(MaxPlayers, [](net::PartyConnectResult result) {
        Landed(std::move(result), std::nullopt, true, false, {});
      });
    } catch (const std::exception& error) {
      Failed(net::PartyStage::CreateSession, std::string(error.what()), false, {});
    }
  });
}

void BeginJoin(std::optional<std::string> code, ShowFailure showFailure) {
  if (code) {
    // Trims to the range [first, last). For " ab3x " first stops at 1 and last at 5, leaving
    // "ab3x", which the next loop turns into "AB3X". A code of blanks alone ends up empty and is
    // refused below.
    std::size_t first = 0, last = code->size();
    while (first < last && std::isspace(static_cast<unsigned char>((*code)[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>((*code)[last - 1]))) --last;
    *code = code->substr(first, last - first);
    for (char& c : *code)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // Unlike hosting, joining is open to a host, who gives up their own party for it; a guest has to
  // leave first.
  if (Current().Busy || !code || code->empty() || Role() == HubRole::Guest) return;
  Current().Busy = true;
  Current().Transitioning = false;
  Current().Status = std::string(JoiningText);
  // Read before the party is stopped, and carried along so that a later failure knows whether
  // there is still a party to stay in.
  const bool closedOwnParty = Role() == HubRole::Host;
  if (closedOwnParty) {
    RunLaunch::CurrentParty()->SendClose();
    PartyPump::StopLive();
  }
  // Captures copies, as the parameters are gone by the time the delayed work runs.
  AfterFeedback([code = *code, closedOwnParty, showFailure = std::move(showFailure)] {
    try {
      Current().Join(code, [code, closedOwnParty, showFailure](net::PartyConnectResult result) {
        Landed(std::move(result), code, false, closedOwnParty, showFailure);
      });
    } catch (const std::exception& error) {
      Failed(net::PartyStage::JoinSession, std::string(error.what()), closedOwnParty, showFailure);
    }
  });
}

void Leave() {
  PartyPump::ForgetRecovery();
  // An admitted guest tells the host it leaves, so its seat is freed for a
  // newcomer or a companion; the leave packets go out while the home scene
  // waits. Without that handshake the player goes home at once.
  const auto& network = RunLaunch::AuthorityNetwork();
  if (network && network->RequestLeave()) {
    PartyPump::GoHomeSoon(CloseFlushSeconds, std::nullopt);
    return;
  }
  PartyPump::GoHome(std::nullopt);
}

void CloseParty() {
  // Past this check CurrentParty is not null, since Role answers Host only for an existing party.
  if (Role() != HubRole::Host) return;
  RunLaunch::CurrentParty()->SendClose();
  PartyPump::GoHomeSoon(CloseFlushSeconds, std::nullopt);
}

void Arrived() {
  // Reaching a hub while a connect is still pending must not clear its busy mark or status, so
  // this acts only after a successful connect.
  if (Current().Transitioning) Idle();
}

std::string_view StageWord(net::PartyStage stage) noexcept {
  switch (stage) {
    case net::PartyStage::SignIn:
      return "Sign-in";
    case net::PartyStage::CreateSession:
      return "Hosting";
    case net::PartyStage::JoinSession:
      return "Joining";
    case net::PartyStage::Connect:
      return "Connecting";
    case net::PartyStage::Version:
      return "Version check";
  }
  // Reached by a value that matches no case above.
  return "Connection";
}

// Version failures show their reason as it stands, empty when there is none, and two other stages
// have fixed sentences. The remaining stages search the reason text, and the first match wins:
// "Session locked: full" gives the full-party sentence because that test comes before "locked".
std::string Problem(net::PartyStage stage, const std::optional<std::string>& reason) {
  const std::string text = reason.value_or(std::string());
  if (stage == net::PartyStage::Version) return text;
  if (stage == net::PartyStage::SignIn) return "Could not reach the party servers.";
  if (stage == net::PartyStage::CreateSession) return "Could not open a party. Try again.";
  // Matching ignores case but not spaces, so "InvalidJoinCode" and "invalid join code" both have
  // to be listed.
  for (const auto word : {"invalid character", "InvalidJoinCode", "invalid join code",
                          "SessionNotFound", "not found", "no join code"})
    if (Contains(text, word)) return "No party with that code.";
  for (const auto word : {"SessionConflict", "already a member"})
    if (Contains(text, word)) return "You're already in that party.";
  if (Contains(text, "full")) return "That party is full.";
  for (const auto word : {"locked", "SessionDeleted", "closed"})
    if (Contains(text, word)) return "That party is closed.";
  return "Could not connect to that party.";
}

void ResetOnLoad() { Idle(); }

}  // namespace game::PartyDoor
