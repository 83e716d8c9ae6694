#pragma once
// What survives a scene load: the seed, class, practice flag and companions
// the next run scene starts with, the state of joining attempts and what the
// next hub shows on arrival. The hub and the runners write it before a load;
// the next scene's runner takes from it at set-up. Values that are taken are
// read and cleared in one step, so a second load does not repeat them.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/ids/ClassId.h"

namespace sim {
class BotConfiguration;
}
namespace net {
class AuthorityGameNetwork;
class RelayTransport;
}  // namespace net
namespace net::lockstep {
class JoinClient;
class Session;
}  // namespace net::lockstep
namespace game {
class Party;
}

namespace game::RunLaunch {

inline constexpr int MaxJoinAttempts = 3;

// The system tick count in milliseconds, its sign bit cleared.
std::int32_t NewSeed();

void QueueNew(std::int32_t seed);
// Queues the last seed started again.
void QueueSame();
// The queued seed, else the fallback; clears the queue and remembers the
// answer as LastSeed.
std::int32_t SeedFor(std::int32_t fallback);
std::int32_t LastSeed();

void QueueClass(sim::ClassId cls);
// The queued class, else the fallback; clears the queue and remembers the
// answer as LastClass.
sim::ClassId ClassFor(sim::ClassId fallback);
sim::ClassId LastClass();

void QueuePractice(bool practice);
bool TakePractice();

void Claim(sim::ClassId cls);
std::optional<sim::ClassId> Claimed();
// Queues the claimed class and a new seed. Throws InvalidOperationException
// without a claim.
void StartRun();
void StartPractice();

// The solo companions' choices, made on first use and kept until reset.
sim::BotConfiguration& LocalBotChoices();
// The next use makes new choices (a party's transport changed).
void ForgetLocalBotChoices();

// Counts one more failed join; true while fewer than 3 have failed.
bool NoteFailedJoin();
void StopJoining();
void JoinWentLive();
bool StoppedJoining();
std::int32_t FailedJoins();
void SetFailedJoins(std::int32_t count);
std::string JoinGaveUpReason();
bool WaitingForHub();
void SetWaitingForHub(bool waiting);

// A join into a run in progress, handed from the hub that found the party
// mid-run to the run scene that watches it; taken once.
void QueueRunJoin(std::unique_ptr<net::lockstep::JoinClient> join);
std::unique_ptr<net::lockstep::JoinClient> TakeRunJoin();
// Disposes a queued run join; its transport is going.
void DropRunJoin();

void ArriveAtWaystone();
bool TakeWaystoneArrival();
void SetHomeMessage(std::string message);
std::optional<std::string> TakeHomeMessage();

// The party of the next scenes (built in game/party). Installing a
// transport disposes the authority network, makes a new roster over it whose
// local auth id is the signed-in player id, remembers the join code (none for
// a host) and, on a transport with authority datagrams, builds the host's or
// guest's authority network; a guest back in the party of the same code
// keeps its staged actions and received report. None clears the party.
// Clearing also disposes the network and forgets the waiting-for-hub flag
// and the failed-join count.
void SetActiveTransport(std::shared_ptr<net::RelayTransport> transport,
                        std::optional<std::string> joinCode);
// What a guest's renewed network takes over from the one it replaces (the
// received report); the session layer, which owns the reports, installs it.
using GuestNetworkRenewal = void (*)(net::AuthorityGameNetwork& renewed,
                                     net::AuthorityGameNetwork& previous);
void OnGuestNetworkRenewed(GuestNetworkRenewal renewal) noexcept;
void ClearActiveTransport();
const std::shared_ptr<net::RelayTransport>& ActiveTransport();
Party* CurrentParty();
// Sends the local look and name to the party, which broadcasts only a
// change; nothing without a party.
void SendLocalLook();
const std::optional<std::string>& JoinCode();
// The active transport's own code (a host's party code), read live; none
// without a transport.
std::optional<std::string> TransportJoinCode();
// The guest's 32-byte resume claim for a party code: strong random, kept per
// profile and code in the preferences store and reused on later joins. An
// empty code throws ArgumentException "A guest needs its party code.".
std::array<std::uint8_t, 32> AuthorityClaim(const std::string& code);
// The lockstep session, members' classes (in player order) and sign-in ids
// for the next run scene; clears the waiting-for-hub flag and the failed-join
// count.
struct QueuedParty {
  std::shared_ptr<net::lockstep::Session> Session;
  std::vector<sim::ClassId> Classes;
  std::vector<std::optional<std::string>> AuthIds;
};
void QueueParty(std::shared_ptr<net::lockstep::Session> session, std::vector<sim::ClassId> classes,
                std::vector<std::optional<std::string>> authIds);
std::optional<QueuedParty> TakeParty();

// The host-authority network of the party's scenes; none outside one. A
// scene set up while it is set is driven host-authoritatively.
void SetAuthorityNetwork(std::shared_ptr<net::AuthorityGameNetwork> network);
const std::shared_ptr<net::AuthorityGameNetwork>& AuthorityNetwork();

// Every value back to its start: once when the application loads, and for
// explicit use.
void ResetTransportStateOnLoad();
void Reset();

}  // namespace game::RunLaunch
