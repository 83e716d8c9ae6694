// The party members of RunLaunch: kept beside the roster they build.
#include <cstdio>

#include "game/party/Party.h"
#include "game/session/RunLaunch.h"
#include "net/transport/PartyPreferences.h"
#include "net/transport/RelayTransport.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/sys/Log.h"
#include "platform/sys/StrongRandom.h"
#include "sim/core/Errors.h"

namespace game::RunLaunch {

namespace {

struct PartyState {
  std::shared_ptr<net::RelayTransport> Transport;
  std::unique_ptr<Party> Roster;
  std::optional<std::string> JoinCode;
  std::optional<QueuedParty> Queued;
};

PartyState& Current() {
  static PartyState state;
  return state;
}

std::string Normalised(const std::string& code) {
  std::size_t first = 0, last = code.size();
  while (first < last && code[first] == ' ') ++first;
  while (last > first && code[last - 1] == ' ') --last;
  std::string text = code.substr(first, last - first);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string ClaimKey(const std::string& code) {
  const auto profile = net::RelayTransport::ProfileFrom(net::ServicesAuthentication::Arguments());
  return "Velmora.ResumeClaim." + profile.value_or("default") + "." + Normalised(code);
}

}  // namespace

void SetActiveTransport(std::shared_ptr<net::RelayTransport> transport,
                        std::optional<std::string> joinCode) {
  auto& state = Current();
  if (state.Transport != transport) DropRunJoin();
  state.Roster.reset();
  state.Transport = std::move(transport);
  if (!state.Transport) {
    state.JoinCode.reset();
    return;
  }
  state.JoinCode = std::move(joinCode);
  state.Roster = std::make_unique<Party>(state.Transport.get(), NewSeed());
  state.Roster->SetLocalAuthId(net::RelayTransport::SignedInPlayerId());
  // A guest's resume claim is drawn (or taken back) with its party, for the
  // authority network that seats it by that claim.
  if (!state.Transport->IsHost() && state.JoinCode && !Normalised(*state.JoinCode).empty())
    (void)AuthorityClaim(*state.JoinCode);
}

void ClearActiveTransport() {
  auto& state = Current();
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
const std::optional<std::string>& JoinCode() { return Current().JoinCode; }

std::array<std::uint8_t, 32> AuthorityClaim(const std::string& code) {
  if (Normalised(code).empty())
    throw sim::ArgumentException("A guest needs its party code.", "code");
  auto& store = net::PartyPreferences::Store();
  const std::string key = ClaimKey(code);
  std::array<std::uint8_t, 32> claim{};
  if (const auto kept = store.Get(key); kept && kept->size() == 64) {
    bool good = true;
    for (std::size_t i = 0; i < 32 && good; ++i) {
      unsigned value = 0;
      good = std::sscanf(kept->c_str() + 2 * i, "%2x", &value) == 1;
      claim[i] = static_cast<std::uint8_t>(value);
    }
    bool zero = true;
    for (const auto byte : claim) zero = zero && byte == 0;
    if (good && !zero) return claim;
  }
  for (bool zero = true; zero;) {
    platform::RandomBytes(claim);
    for (const auto byte : claim) zero = zero && byte == 0;
    if (!zero) break;
  }
  std::string hex;
  char pair[3];
  for (const auto byte : claim) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  store.Set(key, hex);
  try {
    store.Save();
  } catch (const std::exception& error) {
    platform::Log::Warning("Party",
                           std::string("could not keep the resume claim: ") + error.what());
  }
  return claim;
}

void QueueParty(std::shared_ptr<net::lockstep::Session> session, std::vector<sim::ClassId> classes,
                std::vector<std::optional<std::string>> authIds) {
  Current().Queued = QueuedParty{std::move(session), std::move(classes), std::move(authIds)};
  SetWaitingForHub(false);
  SetFailedJoins(0);
}

std::optional<QueuedParty> TakeParty() { return std::exchange(Current().Queued, std::nullopt); }

}  // namespace game::RunLaunch
