#pragma once
// Where the interface starts and ends party membership: host, join by code,
// leave, or close the party the player hosts. Runs the connect, turns a
// failed stage and reason into a sentence for the player, and on success
// hands the transport to RunLaunch and to a persistent party pump, which
// loads the party's hub. Main thread only; nothing throws out of BeginHost or
// BeginJoin.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/hub/HubRole.h"
#include "net/transport/RelayTransport.h"

namespace game::PartyDoor {

inline constexpr int MaxPlayers = 4;
inline constexpr float FadeSeconds = 0.5f;
inline constexpr float CloseFlushSeconds = 0.3f;

inline constexpr std::string_view OpeningText = "Opening party";
inline constexpr std::string_view JoiningText = "Joining party";
inline constexpr std::string_view EnteringText = "Entering party";

using HostOperation = std::function<void(int maxPlayers, net::PartyConnectDone done)>;
using JoinOperation = std::function<void(const std::string& code, net::PartyConnectDone done)>;
// Shows a failure next to the code entry; true when it did.
using ShowFailure = std::function<bool(const std::string& text)>;

// The connect operations; by default the relay's with this build's version.
HostOperation& Host();
JoinOperation& Join();

bool Busy();
void SetBusy(bool busy);
bool Transitioning();
void SetTransitioning(bool transitioning);
const std::optional<std::string>& ConnectionStatus();

HubRole Role();

void BeginHost();
void BeginJoin(std::optional<std::string> code, ShowFailure showFailure = {});
void Leave();
void CloseParty();
// The hub became active (or the party's scene failed to load).
void Arrived();

std::string_view StageWord(net::PartyStage stage) noexcept;
std::string Problem(net::PartyStage stage, const std::optional<std::string>& reason);

// The start-up hook: idle again.
void ResetOnLoad();

}  // namespace game::PartyDoor
