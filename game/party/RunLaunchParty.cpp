// The party members of RunLaunch: kept beside the roster they build.
#include <algorithm>
#include <cstdio>

#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerLook.h"
#include "game/profile/Preferences.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/PartyPreferences.h"
#include "net/transport/RelayTransport.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/sys/Base64.h"
#include "platform/sys/Log.h"
#include "platform/sys/StrongRandom.h"
#include "sim/core/Errors.h"

namespace game::RunLaunch {

namespace {

// Members are destroyed in reverse order, after the destructor body. The roster, which holds a raw
// pointer to the transport, therefore goes before this reference to the transport does.
struct PartyState {
  // At exit the authority network, which listens on this transport, lets
  // go of it before the transport goes.
  ~PartyState() {
    if (const auto& network = AuthorityNetwork()) network->Dispose();
    SetAuthorityNetwork(nullptr);
  }
  std::shared_ptr<net::RelayTransport> Transport;
  std::unique_ptr<Party> Roster;
  std::optional<std::string> JoinCode;
  std::optional<QueuedParty> Queued;
};

PartyState& Current() {
  // The launch state that keeps the authority network is made first, so it
  // outlives this one at exit.
  (void)AuthorityNetwork();
  static PartyState state;
  return state;
}

// Strips spaces at both ends, no other white space, and upper-cases a to z only, so " ab1c "
// becomes "AB1C". Text of nothing but spaces becomes empty, which callers treat as no code.
std::string Normalised(const std::string& code) {
  std::size_t first = 0, last = code.size();
  while (first < last && code[first] == ' ') ++first;
  while (last > first && code[last - 1] == ' ') --last;
  std::string text = code.substr(first, last - first);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The code is normalised here, so "ab1c" and " AB1C" find the same stored claim. Without a profile
// argument the key ends in ".default.AB1C". A changed key format would leave earlier claims
// unread.
std::string ClaimKey(const std::string& code) {
  const auto profile = net::RelayTransport::ProfileFrom(net::ServicesAuthentication::Arguments());
  return "Velmora.GameAuthorityResume." + profile.value_or("default") + "." + Normalised(code);
}

// Exactly 32 bytes of Base64 as an encoder writes it, else none.
std::optional<std::array<std::uint8_t, 32>> FromBase64Claim(const std::string& text) {
  const std::optional<std::string> bytes = platform::FromBase64(text);
  // The length is checked before the copy below, which reads exactly 32 bytes. Text that fails
  // here counts as no claim, and AuthorityClaim then makes a new one.
  if (!bytes || bytes->size() != 32) return std::nullopt;
  std::array<std::uint8_t, 32> claim{};
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes->data()), 32, claim.begin());
  return claim;
}

// An all-zero claim is no resume key.
bool AllZero(const std::array<std::uint8_t, 32>& claim) {
  return std::all_of(claim.begin(), claim.end(), [](std::uint8_t b) { return b == 0; });
}

// Null until a renewal is registered, and SetActiveTransport then skips the call. Being a local
// static, the slot is ready even for a caller that runs during static initialisation.
GuestNetworkRenewal& RenewalSlot() {
  static GuestNetworkRenewal renewal = nullptr;
  return renewal;
}

}  // namespace

void OnGuestNetworkRenewed(GuestNetworkRenewal renewal) noexcept { RenewalSlot() = renewal; }

// Tears down in dependency order, then builds up again: authority network, queued run join,
// roster, transport, then a new roster and, where supported, a new network. What a returning guest
// keeps has to be picked out before the teardown, while the old network and code are still there.
void SetActiveTransport(std::shared_ptr<net::RelayTransport> transport,
                        std::optional<std::string> joinCode) {
  auto& state = Current();
  std::optional<std::string> code = transport ? joinCode : std::nullopt;
  // A code that is missing or only spaces is replaced by the transport's own. This fallback serves
  // the comparison and the claim below; state.JoinCode still gets what the caller passed.
  if (transport && (!code || Normalised(*code).empty())) code = transport->JoinCode();
  // A guest coming back into the same party keeps what it staged and the
  // report it was given.
  std::shared_ptr<net::AuthorityGameNetwork> previous = AuthorityNetwork();
  std::shared_ptr<net::AuthorityGameActionDelivery> keptActions;
  // Both the old and the new side must be guests, and the codes must match once normalised: "ab1c"
  // and "AB1C " are the same party. A host, a first join or another party starts with no kept
  // actions.
  if (transport && !transport->IsHost() && previous && !previous->IsHost() && state.JoinCode &&
      code && Normalised(*state.JoinCode) == Normalised(*code) && previous->ActionDelivery())
    keptActions = previous->ActionDelivery();
  // The local shared pointer keeps the disposed network alive past the next line, because the
  // renewal call further down still reads from it.
  if (previous) previous->Dispose();
  SetAuthorityNetwork(nullptr);
  ForgetLocalBotChoices();
  // Runs while the old transport is still held, since a queued join listens on it. Installing the
  // same transport again leaves the queued join in place.
  if (state.Transport != transport) DropRunJoin();
  // The roster points at the old transport without owning it, so it goes before the assignment
  // below can release that transport.
  state.Roster.reset();
  state.Transport = std::move(transport);
  if (!state.Transport) {
    state.JoinCode.reset();
    return;
  }
  state.JoinCode = std::move(joinCode);
  state.Roster = std::make_unique<Party>(state.Transport.get(), NewSeed());
  state.Roster->SetLocalAuthId(net::RelayTransport::SignedInPlayerId());
  // Such a party has a roster and a transport but no authority network, so its scenes are not
  // driven host-authoritatively.
  if (!state.Transport->SupportsAuthorityDatagrams()) return;
  std::shared_ptr<net::AuthorityGameNetwork> network;
  if (state.Transport->IsHost()) {
    // NewSeed clears the sign bit but can still give 0; the lower bound turns that into 1.
    network = net::AuthorityGameNetwork::Host(state.Transport.get(), std::max(1, NewSeed()),
                                              GameVersion::Current(), net::AuthorityGameLimits{});
  } else {
    // A guest without any code cannot keep a claim; AuthorityClaim says so.
    const auto claim = AuthorityClaim(code.value_or(std::string()));
    network = net::AuthorityGameNetwork::Guest(state.Transport.get(), 0, GameVersion::Current(),
                                               claim, net::AuthorityGameLimits{});
    // The kept actions are moved in first, so the renewal function sees a network that already has
    // them. It runs only for a guest back in the same party.
    if (keptActions) {
      network->AdoptActionDelivery(std::move(keptActions));
      if (const GuestNetworkRenewal renewed = RenewalSlot()) renewed(*network, *previous);
    }
  }
  // Installed last, so AuthorityNetwork gives none until the new network is complete, adopted
  // actions included.
  SetAuthorityNetwork(std::move(network));
}

// Follows the same order as SetActiveTransport: what listens on or points at the transport goes
// before the transport's own reference. It also works with no party set.
void ClearActiveTransport() {
  auto& state = Current();
  if (const auto& network = AuthorityNetwork()) network->Dispose();
  SetAuthorityNetwork(nullptr);
  ForgetLocalBotChoices();
  // A queued run join listens on the transport that goes now.
  DropRunJoin();
  state.Roster.reset();
  state.Transport.reset();
  state.JoinCode.reset();
  SetWaitingForHub(false);
  SetFailedJoins(0);
}

const std::shared_ptr<net::RelayTransport>& ActiveTransport() { return Current().Transport; }
Party* CurrentParty() { return Current().Roster.get(); }

// The look and the name are read afresh on each call, so call it again after either changes.
void SendLocalLook() {
  Party* party = CurrentParty();
  if (party == nullptr) return;
  const PlayerLook look = PlayerLook::Local();
  party->SetLocalLook(&look);
  party->SetLocalName(Preferences::PlayerName());
}
const std::optional<std::string>& JoinCode() { return Current().JoinCode; }

std::optional<std::string> TransportJoinCode() {
  const auto& transport = Current().Transport;
  return transport ? transport->JoinCode() : std::nullopt;
}

// A stored claim is used only if it decodes to 32 bytes that are not all zero. Otherwise a new one
// is drawn and overwrites the stored value, so the host no longer gets the earlier claim from this
// guest.
std::array<std::uint8_t, 32> AuthorityClaim(const std::string& code) {
  if (Normalised(code).empty())
    throw sim::ArgumentException("A guest needs its party code.", "code");
  auto& store = net::PartyPreferences::Store();
  const std::string key = ClaimKey(code);
  if (const auto kept = store.Get(key))
    if (const auto claim = FromBase64Claim(*kept); claim && !AllZero(*claim)) return *claim;
  std::array<std::uint8_t, 32> claim{};
  // Draws again until some byte is non-zero, because the check above would refuse an all-zero
  // claim on the next join.
  do platform::RandomBytes(claim);
  while (AllZero(claim));
  store.Set(key, platform::ToBase64(
                     std::string_view(reinterpret_cast<const char*>(claim.data()), claim.size())));
  // A failed save costs only the keeping of the claim: the join goes on with the one just made.
  try {
    store.Save();
  } catch (const std::exception& error) {
    platform::Log::Warning("Party",
                           std::string("could not keep the resume claim: ") + error.what());
  }
  return claim;
}

// Replaces a party that was queued but not yet taken. The two vectors run in the same player
// order.
void QueueParty(std::shared_ptr<net::lockstep::Session> session, std::vector<sim::ClassId> classes,
                std::vector<std::optional<std::string>> authIds) {
  Current().Queued = QueuedParty{std::move(session), std::move(classes), std::move(authIds)};
  SetWaitingForHub(false);
  SetFailedJoins(0);
}

// The exchange leaves none behind, so a second call without a new QueueParty gives none.
std::optional<QueuedParty> TakeParty() { return std::exchange(Current().Queued, std::nullopt); }

}  // namespace game::RunLaunch
