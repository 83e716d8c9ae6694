/*
 * Drives a party connection from connect to teardown through one per-frame step and a set of
 * static entry points that act on the current live pump. Callers mostly set flags or requests,
 * such as a pending scene, a time to go home or a recovery offer, and Step acts on them in a fixed
 * order: host closed, open offer, network traffic, lost link, scene load, going home, following
 * the host. Reconnecting runs through callbacks while Step stands idle, then hands control back by
 * setting the next scene. Endings go through Fail or Stop, after which the pump must do no more
 * work. The live pointer, announcements and recovery flags are shared statics, so they outlast a
 * single pump.
 */
#include "game/session/PartyPump.h"

#include <algorithm>
#include <cstdio>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "game/session/AuthorityRunReports.h"
#include "game/session/PartyDoor.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/PartyPreferences.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/sys/Log.h"

namespace game {

namespace {

// State that belongs to no single pump: a queued announcement or a dismissed offer stays as it is
// when a pump is stopped and another attached.
struct Statics {
  std::deque<std::string> Announcements;
  bool RecoveryDismissed = false;
  bool SavedRecoveryReady = false;
  PartyPump::RecoveryNotice Status = PartyPump::RecoveryNotice::None;
  PartyPump* Live = nullptr;
  PartyPump::SceneLoader Loader = &PartyPump::LoadPartySceneAsync;
  // Both the connector and the loader are replaceable, since Connect() and LoadPartyScene() return
  // references to these fields; ReconnectCore and Step call whatever is installed at that moment.
  PartyPump::Connector Connector = [](const std::string& code, net::PartyConnectDone done) {
    net::RelayTransport::JoinAsync(code, nullptr, GameVersion::AuthorityConnectionVersion(),
                                   std::move(done));
  };
  float RetrySeconds = 2.0f;
};

constexpr int kPacketsPerPeer = 8;

// The function-local static is built on first use, so callers don't depend on the order in which
// globals are initialised.
Statics& S() {
  static Statics statics;
  return statics;
}

// Two decimals, for the log lines below: 1.239 gives "1.24".
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

}  // namespace

// The transport may be null: AcceptRecovery attaches a pump that has nothing to poll until its
// reconnect lands.
PartyPump& PartyPump::Attach(std::shared_ptr<net::RelayTransport> transport) {
  platform::GameObject& object = platform::GameObject::Create("PartyPump");
  if (platform::Application::Playing()) object.OutliveLoads();
  PartyPump& pump = object.AddComponent<PartyPump>();
  pump._transport = std::move(transport);
  S().Live = &pump;
  return pump;
}

// With no live pump the active transport is still cleared, which Stop otherwise does, so callers
// get the same result either way.
void PartyPump::StopLive() {
  if (S().Live != nullptr)
    S().Live->Stop();
  else
    RunLaunch::ClearActiveTransport();
}

// Without a live pump this does by hand what Fail would do: keep the message, clear the active
// transport, load the hub. A missing message leaves any earlier home message in place.
void PartyPump::GoHome(std::optional<std::string> message) {
  if (S().Live != nullptr) {
    S().Live->Fail(std::move(message));
    return;
  }
  if (message) RunLaunch::SetHomeMessage(*message);
  RunLaunch::ClearActiveTransport();
  platform::Scenes::Load("Hub");
}

void PartyPump::GoHomeSoon(float seconds, std::optional<std::string> message) {
  if (S().Live == nullptr) {
    GoHome(std::move(message));
    return;
  }
  // A positive _homeAt doubles as the "going home is scheduled" flag, so the delay is kept to at
  // least 0.01. At time 120, a 3 second delay gives 123, and Step goes home on the first frame at
  // or past that. A second call replaces both the time and the message.
  S().Live->_homeAt = platform::Time::UnscaledTime() + std::max(seconds, 0.01f);
  S().Live->_homeMessage = std::move(message);
}

std::string PartyPump::RecoveryPreferenceName(const std::optional<std::string>& profile) {
  return "Velmora.PartyRecovery." + profile.value_or("default") + ".Code";
}

namespace {
// The menu asks for the saved code every frame: the key is named again only
// when the process's arguments (and so its profile) change.
const std::string& RecoveryKey() {
  static std::vector<std::string> namedFrom;
  static std::string name;
  const std::vector<std::string>& arguments = net::ServicesAuthentication::Arguments();
  if (name.empty() || namedFrom != arguments) {
    name = PartyPump::RecoveryPreferenceName(net::RelayTransport::ProfileFrom(arguments));
    namedFrom = arguments;
  }
  return name;
}
}  // namespace

std::string PartyPump::RecoveryCodePreference() { return RecoveryKey(); }

// An empty stored code counts as none, so callers need to test just for nullopt.
std::optional<std::string> PartyPump::SavedRecoveryCode() {
  auto code = net::PartyPreferences::Store().Get(RecoveryKey());
  if (code && code->empty()) return std::nullopt;
  return code;
}

// An empty code is ignored rather than overwriting a usable one. A failing Save is logged and
// swallowed, so keeping the code can't break the frame that asked for it.
void PartyPump::SaveRecoveryCode(const std::string& code) {
  if (code.empty()) return;
  auto& store = net::PartyPreferences::Store();
  store.Set(RecoveryKey(), code);
  try {
    store.Save();
  } catch (const std::exception& error) {
    platform::Log::Warning("Party", std::string("could not keep the party code: ") + error.what());
  }
}

void PartyPump::ForgetRecovery() {
  auto& store = net::PartyPreferences::Store();
  store.Delete(RecoveryKey());
  try {
    store.Save();
  } catch (const std::exception& error) {
    platform::Log::Warning("Party",
                           std::string("could not forget the party code: ") + error.what());
  }
  // Set even if Save failed above, so the offer closes for this run of the game whatever became of
  // the stored code.
  S().RecoveryDismissed = true;
  S().Status = RecoveryNotice::None;
}

// Passing no code makes ReconnectAsync use the current join code.
void PartyPump::Reconnect() {
  if (S().Live == nullptr) {
    platform::Log::Warning("Join",
                           "nothing is keeping a party connection alive, so there is nothing to "
                           "reconnect");
    return;
  }
  S().Live->ReconnectAsync(std::nullopt);
}

// Two kinds of offer end here: an interrupted live party, whose pump reconnects itself, and a code
// saved earlier, which needs a new pump. The offer is tested first because a dismissed or already
// running recovery must not start another.
void PartyPump::AcceptRecovery() {
  if (!RecoveryOffered()) return;
  S().RecoveryDismissed = false;
  if (S().Live != nullptr && S().Live->_recoveryOffered) {
    S().Live->ReconnectAsync(std::nullopt);
    return;
  }
  const auto code = SavedRecoveryCode();
  if (!code) return;
  PartyPump& pump = Attach(nullptr);
  // Must be set before ReconnectAsync, which reads it to choose recovery rules: one attempt, then
  // the offer again, instead of the counted retries of a plain join.
  pump._recoveryOffered = true;
  pump.ReconnectAsync(*code);
}

// Dismissing a live interruption also ends that party and goes to the hub. Dismissing a saved-code
// offer just hides it; the code stays stored.
void PartyPump::DismissRecovery() {
  S().RecoveryDismissed = true;
  if (S().Live != nullptr && S().Live->_recoveryOffered) GoHome(std::nullopt);
}

// Unlike EnteredHub, this also reopens an offer that the player had dismissed.
void PartyPump::ShowRecoveryOffer() {
  S().RecoveryDismissed = false;
  S().SavedRecoveryReady = true;
}

void PartyPump::EnteredHub() { S().SavedRecoveryReady = true; }

void PartyPump::ResetRecoveryOffer() {
  S().RecoveryDismissed = false;
  S().SavedRecoveryReady = false;
  S().Status = RecoveryNotice::None;
  S().Announcements.clear();
}

// Stamps the frame before polling so that Step, later in the same frame, flushes instead of
// polling again. A transport that isn't the live pump's is polled without the stamp.
void PartyPump::PollFromAuthorityFrame(net::RelayTransport* transport) {
  if (transport == nullptr) return;
  if (S().Live != nullptr && S().Live->_transport.get() == transport)
    S().Live->_lastAuthorityPollFrame = platform::Time::FrameCount();
  transport->Poll();
}

void PartyPump::Announce(std::string text) {
  auto& queue = S().Announcements;
  while (queue.size() >= MaxAnnouncements) queue.pop_front();
  queue.push_back(std::move(text));
}

// Runs both before and after the frame's traffic: the first pass holds on to names that a
// departure may remove, the second picks up newcomers before their changes are announced.
void PartyPump::CachePresenceNames() {
  const auto& network = RunLaunch::AuthorityNetwork();
  if (!network) return;
  Party* party = RunLaunch::CurrentParty();
  for (int seat = 1; seat <= 4; ++seat) {
    const auto at = static_cast<std::size_t>(seat);
    std::string name;
    net::AuthoritySeatView view;
    const net::AuthorityGameHostSession* host = network->HostSession();
    if (host != nullptr && host->Seats().TryGetSeat(seat, view) && view.Bound) {
      // A new occupant must not inherit the previous player's name. While the occupant stays the
      // same, the cached name is kept even if no name can be found this time.
      if (view.OccupantGeneration != _presenceNameOccupants[at]) _presenceNames[at].clear();
      _presenceNameOccupants[at] = view.OccupantGeneration;
      if (party != nullptr) name = party->NameOf(view.Wire.Peer).value_or(std::string());
    } else if (const net::AuthorityGameAdmissionClient* admission = network->Admission()) {
      // Seats count from 1 but the roster from 0, so seat 3 reads Roster[2].
      const net::AuthorityGameRosterSeat& entry = admission->Welcome().Roster[at - 1];
      if ((entry.Flags & net::AuthorityGameRosterSeat::BoundFlag) != 0) {
        if (entry.Occupant != _presenceNameOccupants[at]) _presenceNames[at].clear();
        _presenceNameOccupants[at] = entry.Occupant;
        if (entry.Actor >= 1) {
          std::string known = PlayerNames::For(entry.Actor);
          // A fallback name is not cached, which leaves a real name learned earlier for this
          // occupant in place.
          if (known != PlayerNames::Fallback(entry.Actor)) name = std::move(known);
        }
      }
    }
    if (!name.empty()) _presenceNames[at] = std::move(name);
  }
}

void PartyPump::CollectAnnouncements() {
  const auto& network = RunLaunch::AuthorityNetwork();
  if (!network) return;
  net::AuthorityGameNetwork::PresenceChange change;
  while (network->TryTakePresenceChange(change)) {
    std::string name;
    if (change.Seat >= 1 && change.Seat <= 4)
      name = _presenceNames[static_cast<std::size_t>(change.Seat)];
    // With no cached name, the fallback is taken from the actor number, or from the seat when the
    // actor is below 1: seat 3 with actor 0 gives Fallback(3).
    if (name.empty()) name = PlayerNames::Fallback(change.Actor >= 1 ? change.Actor : change.Seat);
    using Kind = net::AuthorityGameNetwork::PresenceKind;
    const char* verb = change.Kind == Kind::Joined         ? "joined the party"
                       : change.Kind == Kind::Disconnected ? "lost connection"
                       : change.Kind == Kind::Reconnected  ? "reconnected"
                                                           : "left the party";
    Announce(name + " " + verb + ".");
  }
}

// Compares the roster with the members remembered from earlier frames. Nothing happens until the
// party is identified, so the first comparison after that sets the baseline for this transport.
void PartyPump::CollectRosterAnnouncements() {
  Party* party = RunLaunch::CurrentParty();
  if (party == nullptr || !_transport || !party->Identified()) return;
  const bool baseline = _membersOf.lock() != _transport;
  if (baseline) {
    _members.clear();
    _membersOf = _transport;
  }
  const double now = platform::Time::UnscaledTime();
  const std::int32_t local = _transport->LocalId();
  const auto ids = party->MemberIds();
  _memberIds.assign(ids.begin(), ids.end());
  for (const std::int32_t id : _memberIds) {
    if (id == local) continue;
    const bool known =
        std::any_of(_members.begin(), _members.end(), [id](const Member& m) { return m.Id == id; });
    // Members of a baseline start out as already announced: they cause no join message, but their
    // departure is still reported.
    if (!known) _members.push_back(Member{id, {}, now, baseline});
  }
  for (auto it = _members.begin(); it != _members.end();) {
    const bool present =
        std::find(_memberIds.begin(), _memberIds.end(), it->Id) != _memberIds.end();
    if (!present) {
      // A member who goes before being announced leaves silently, so a "left" has no missing
      // "joined".
      if (it->Announced) Announce(it->Name + " left the party.");
      it = _members.erase(it);
      continue;
    }
    if (auto name = party->NameOf(it->Id); name && !name->empty()) it->Name = std::move(*name);
    // A newcomer first seen at 10.0 without a name gets the fallback at 11.0. A baseline member
    // gets it at once, since there is no join message to hold back, and a real name replaces it
    // when one arrives.
    if (it->Name.empty() && (it->Announced || now >= it->Since + NameWaitSeconds))
      it->Name = PlayerNames::Fallback(party->RankOf(it->Id));
    if (!it->Announced && !it->Name.empty()) {
      Announce(it->Name + " joined the party.");
      it->Announced = true;
    }
    ++it;
  }
}

bool PartyPump::TryTakeAnnouncement(std::string& text) {
  if (S().Announcements.empty()) {
    text.clear();
    return false;
  }
  text = std::move(S().Announcements.front());
  S().Announcements.pop_front();
  return true;
}

// The load is requested at once; the returned async is the platform's next-frame wait, and Step
// treats its end as the end of the load.
platform::Async<platform::Unit> PartyPump::LoadPartySceneAsync(const std::string& scene) {
  platform::Scenes::Load(scene);
  return platform::Asyncs::NextFrame();
}

// Stays true after the transport reconnects, until the authority network is ready or the wait runs
// out, so input remains blocked through the whole recovery.
bool PartyPump::RecoveryBusy() {
  const PartyPump* live = S().Live;
  return live != nullptr && (live->_reconnecting || live->_awaitingRecoveryBaseline);
}

// Dismissal and a running reconnect outrank both sources of an offer. A live interruption comes
// next; a saved code counts only once the hub has been entered or the offer shown, and while no
// transport is active.
bool PartyPump::RecoveryOffered() {
  if (S().RecoveryDismissed || RecoveryBusy()) return false;
  if (S().Live != nullptr && S().Live->_recoveryOffered) return true;
  if (S().SavedRecoveryReady)
    return !RunLaunch::ActiveTransport() && SavedRecoveryCode().has_value();
  return false;
}

bool PartyPump::HasRecoveryTarget() { return SavedRecoveryCode().has_value(); }
PartyPump::RecoveryNotice PartyPump::RecoveryStatus() { return S().Status; }
void PartyPump::SetRecoveryStatus(RecoveryNotice notice) { S().Status = notice; }
PartyPump* PartyPump::Live() { return S().Live; }
PartyPump::SceneLoader& PartyPump::LoadPartyScene() { return S().Loader; }
PartyPump::Connector& PartyPump::Connect() { return S().Connector; }
float& PartyPump::ReconnectRetrySeconds() { return S().RetrySeconds; }

// Ends the pump: Stop clears the live pointer and requests destruction of the object, so code that
// calls this must return straight afterwards.
void PartyPump::Fail(std::optional<std::string> message) {
  if (message) RunLaunch::SetHomeMessage(*message);
  Stop();
  platform::Scenes::Load("Hub");
}

void PartyPump::Stop() {
  _stopped = true;
  // The member is emptied before Dispose, so anything called back from there, and OnDestroy later,
  // finds no transport to dispose a second time.
  if (auto transport = std::exchange(_transport, nullptr)) transport->Dispose();
  RunLaunch::ClearActiveTransport();
  // A newer pump may have taken the live slot through Attach; that one must be left in place.
  if (S().Live == this) S().Live = nullptr;
  if (!Destroying()) platform::Destroy(GameObject());
}

// Both ways a load can fail come here: the loader throwing when called and its async ending in
// failure.
void PartyPump::SceneLoadFailed(const std::string& error) {
  platform::Log::Warning("Party", "scene entry failed: " + error);
  PartyDoor::Arrived();
  Fail(std::string("Could not enter the party. Try again."));
}

// An exception costs the rest of this frame's step, not the pump: it is logged and Step runs again
// next frame.
void PartyPump::OnFrame() {
  try {
    Step();
  } catch (const std::exception& error) {
    platform::Log::Error("Party", std::string("the party pump's frame failed: ") + error.what());
  }
}

namespace {

// Distinct from HostGone: a closed party also forgets the saved code, while a host that is merely
// gone leaves it for a later rejoin.
bool HostClosed() {
  const Party* party = RunLaunch::CurrentParty();
  return party != nullptr && party->HostClosed;
}

// Callers rely on this before dereferencing network and its Admission().
bool GuestNetwork(const net::AuthorityGameNetwork* network) {
  return network != nullptr && !network->IsHost() && network->Admission() != nullptr;
}

}  // namespace

// Step calls this each time it gets past the network work. Opening an offer leaves the transport
// in place; Step then just polls it until the player chooses.
bool PartyPump::OfferAuthorityRecovery() {
  PartyPump* live = S().Live;
  const auto& network = RunLaunch::AuthorityNetwork();
  if (live == nullptr || live->_stopped || !network || network->IsHost()) return false;
  // A closed party can't be rejoined, and a scheduled trip home means the player is already
  // leaving, so neither opens an offer.
  if (HostClosed() || live->_homeAt > 0.0f) return false;
  if (live->_recoveryOffered || live->_reconnecting) return true;
  const double now = platform::Time::RealTime();
  const Party* party = RunLaunch::CurrentParty();
  const auto& transport = RunLaunch::ActiveTransport();
  // Besides outright losses, two waits can run out: 2 seconds after returning from the background
  // without a ready network, and 10 seconds after a recovery transport landed. A baseline begun at
  // 50.0 and still awaited at 60.0 reopens the offer.
  const bool offer =
      network->HostLost() || (transport && transport->SendFailed()) ||
      (party != nullptr && party->HostGone) ||
      (live->_foregroundAt >= 0.0 && !network->Ready() && now - live->_foregroundAt >= 2.0) ||
      (live->_awaitingRecoveryBaseline && now - live->_baselineStarted >= 10.0);
  if (!offer) return false;
  live->_awaitingRecoveryBaseline = false;
  live->_recoveryOffered = true;
  S().RecoveryDismissed = false;
  if (const auto& code = RunLaunch::JoinCode(); code && !code->empty())
    live->SaveRecoveryCode(*code);
  S().Status = RecoveryNotice::Interrupted;
  platform::Log::Info("Party", "connection interrupted; awaiting reconnect choice");
  return true;
}

bool PartyPump::TakeRecoverySceneEntry(const net::AuthorityGameNetwork* network) {
  PartyPump* live = S().Live;
  // Null is refused first, as it would otherwise match an empty _recoverySceneNetwork.
  if (network == nullptr || live == nullptr || live->_recoverySceneNetwork.get() != network)
    return false;
  live->_recoverySceneNetwork.reset();
  return true;
}

// Starts the 2 second wait that OfferAuthorityRecovery checks. Step cancels it by setting -1 once
// the network is ready, and a host is exempt.
void PartyPump::ReturnFromBackground() {
  PartyPump* live = S().Live;
  if (live == nullptr) return;
  const auto& network = RunLaunch::AuthorityNetwork();
  if (network && network->IsHost()) return;
  live->_foregroundAt = platform::Time::RealTime();
}

void PartyPump::Step() {
  // During a reconnect the transport has been given up and callbacks own the progress, so nothing
  // here may run.
  if (_stopped || _reconnecting) return;
  if (HostClosed()) {
    ForgetRecovery();
    Fail(std::string(HostClosedText));
    return;
  }
  const int frame = platform::Time::FrameCount();
  // While the player decides, the link is kept serviced, but the network isn't pumped and no scene
  // is loaded. A host closing the party still ends the wait.
  if (_recoveryOffered) {
    if (_transport) {
      if (_lastAuthorityPollFrame == frame)
        _transport->FlushSends();
      else
        _transport->Poll();
    }
    if (HostClosed()) {
      ForgetRecovery();
      Fail(std::string(HostClosedText));
    }
    return;
  }
  if (_transport) {
    if (const auto& network = RunLaunch::AuthorityNetwork()) network->SealActionsBeforeFrame(frame);
    CachePresenceNames();
    const auto scope = FrameSpikeProbe::Measure(FrameKind::Network);
    // True when the session runner, which updates earlier, already polled this transport. Each
    // frame polls once, and sends are then flushed after Pump so that what it queued leaves in the
    // same frame.
    const bool runnerPolled = _lastAuthorityPollFrame == frame;
    if (!runnerPolled) _transport->Poll();
    if (HostClosed()) {
      ForgetRecovery();
      Fail(std::string(HostClosedText));
      return;
    }
    // Polling may have replaced the network (a reconnect), so it is read
    // again.
    if (const auto& network = RunLaunch::AuthorityNetwork()) {
      network->Pump(platform::Time::RealTime(), kPacketsPerPeer);
      if (runnerPolled) _transport->FlushSends();
      CachePresenceNames();
      CollectAnnouncements();
      AuthorityRunReports::For(*network).ObserveLocal();
    } else {
      if (runnerPolled) _transport->FlushSends();
      CollectRosterAnnouncements();
    }
  }
  // Must come before the failure checks below: a guest on an authority network is offered a rejoin
  // for the same losses that would otherwise send it home.
  if (OfferAuthorityRecovery()) return;
  // Holds a share of the network for the rest of the step, even if a call below clears the active
  // transport.
  const std::shared_ptr<net::AuthorityGameNetwork> network = RunLaunch::AuthorityNetwork();
  if (network && network->Ready()) {
    if (_awaitingRecoveryBaseline)
      platform::Log::Info("Party", "reconnect state ready after " +
                                       Seconds(platform::Time::RealTime() - _baselineStarted) +
                                       "s");
    _awaitingRecoveryBaseline = false;
    S().Status = RecoveryNotice::None;
    _foregroundAt = -1.0;
    // A player on the way home should not have the code stored again. Comparing with the saved
    // code avoids a needless write.
    if (_homeAt <= 0.0f && _codeKeptFor.lock() != network) {
      _codeKeptFor = network;
      const auto& code = RunLaunch::JoinCode();
      if (code && !code->empty() && code != SavedRecoveryCode()) SaveRecoveryCode(*code);
    }
  }
  if (_transport && _transport->SendFailed()) {
    Fail(_transport->SendFailure());
    return;
  }
  if (const Party* party = RunLaunch::CurrentParty();
      (party != nullptr && party->HostGone) || (network && network->HostLost())) {
    // If going home was already scheduled, its own message, or none, is used instead of claiming
    // that the host closed the party.
    Fail(_homeAt > 0.0f ? _homeMessage : std::optional<std::string>(std::string(HostClosedText)));
    return;
  }
  if (_sceneLoad) {
    // Traffic above goes on during a load, but the next scene, the timed trip home and following
    // the host all wait until it is done.
    if (!_sceneLoad->IsDone()) return;
    const auto loaded = std::move(*_sceneLoad);
    _sceneLoad.reset();
    if (loaded.IsFailed()) {
      SceneLoadFailed(loaded.Failure().Code + ": " + loaded.Failure().Message);
      return;
    }
    if (_recoverySceneStarted >= 0.0) {
      platform::Log::Info("Party", "reconnect scene ready after " +
                                       Seconds(platform::Time::RealTime() - _recoverySceneStarted) +
                                       "s");
      _recoverySceneStarted = -1.0;
    }
    // A party without an authority network has no seat to report: the
    // guest's arrival in the party's scene stands for it, and from here a
    // drop can be rejoined.
    if (!network && _transport && !_transport->IsHost() && _homeAt <= 0.0f) {
      const auto& code = RunLaunch::JoinCode();
      if (code && !code->empty() && code != SavedRecoveryCode()) SaveRecoveryCode(*code);
      S().Status = RecoveryNotice::None;
    }
  }
  if (_loadNext) {
    std::string scene = *_loadNext;
    if (GuestNetwork(network.get())) {
      if (network->AdmissionRejected()) {
        const bool unavailable = network->Admission()->Welcome().Status ==
                                 net::AuthorityGameWelcomeStatus::JoinUnavailable;
        Fail(std::string(unavailable ? "This party cannot accept a new player right now. Ask "
                                       "the host to reopen it in the hub."
                                     : "Could not join the party."));
        return;
      }
      // _loadNext stays set, so the request is tried again next frame until admission has produced
      // a ready client.
      if (network->Client() == nullptr || !network->Ready()) return;
      const auto kind = network->Admission()->Welcome().Kind;
      // The welcome outranks the requested scene. A reconnect asks for "Hub", but if the host is
      // in a Dungeon or Practice phase the guest loads the run scene directly.
      if (kind == net::AuthorityGamePhase::Dungeon || kind == net::AuthorityGamePhase::Practice)
        scene = std::string(SimRunner::RunSceneName);
    }
    _loadNext.reset();
    // A pump left without a transport, as after giving up on a join, gives up the live slot before
    // loading the hub.
    if (!_transport && S().Live == this) S().Live = nullptr;
    // Times the scene load of a recovery for the log, matched by network identity so that ordinary
    // loads aren't measured.
    if (network && network == _recoverySceneNetwork)
      _recoverySceneStarted = platform::Time::RealTime();
    try {
      _sceneLoad = LoadPartyScene()(scene);
    } catch (const std::exception& error) {
      SceneLoadFailed(error.what());
    }
    return;
  }
  if (_homeAt > 0.0f && platform::Time::UnscaledTime() >= _homeAt) {
    // Message and time are cleared before Fail, leaving no schedule behind on the pump.
    auto message = std::exchange(_homeMessage, std::nullopt);
    _homeAt = 0.0f;
    Fail(std::move(message));
    return;
  }
  if (!_transport) return;
  // A guest follows the host between hub and run, once any summary of the
  // run that ended has been seen.
  if (GuestNetwork(network.get()) && network->Ready()) {
    AuthorityRunReports& reports = AuthorityRunReports::For(*network);
    reports.ObserveLocal();
    // An unseen summary holds the guest in its current scene; the check repeats each frame until
    // it is no longer pending.
    if (reports.Summary().Pending()) return;
    const bool hub = network->Admission()->Welcome().Kind == net::AuthorityGamePhase::Hub;
    const std::string_view wanted = hub ? SimRunner::HubSceneName : SimRunner::RunSceneName;
    // Just a request: the next frame's step starts the load, after the admission checks above.
    if (platform::Scenes::ActiveName() != wanted) _loadNext = std::string(wanted);
  }
}

// A call made while another reconnect runs, or after the pump stopped, does nothing but call done.
// Without a given code the current join code is used, copied here so that it survives the
// asynchronous leave.
void PartyPump::ReconnectAsync(std::optional<std::string> recoveryCode,
                               std::function<void()> done) {
  if (_reconnecting || _stopped) {
    if (done) done();
    return;
  }
  _reconnecting = true;
  const std::string code = recoveryCode.value_or(RunLaunch::JoinCode().value_or(std::string()));
  // Read now and passed along, since a successful connect clears the member. It decides how a
  // failure is handled.
  const bool recovery = _recoveryOffered;
  const double started = platform::Time::RealTime();
  S().Status = RecoveryNotice::None;
  // Callbacks may arrive after the pump is destroyed. _self dies with the pump, so a failed lock
  // means no member may be touched; done is called in either case.
  auto finish = [alive = std::weak_ptr(_self), done = std::move(done)] {
    if (const auto self = alive.lock()) (*self)->_reconnecting = false;
    if (done) done();
  };
  auto connect = [alive = std::weak_ptr(_self), code, recovery, started, finish] {
    const auto self = alive.lock();
    if (!self || (*self)->Gone()) {
      finish();
      return;
    }
    if (code.empty()) {
      (*self)->_reconnecting = false;
      (*self)->Fail(std::string("this machine has no join code to reconnect with"));
      finish();
      return;
    }
    (*self)->ReconnectCore(code, recovery, started, finish);
  };
  if (auto transport = std::exchange(_transport, nullptr)) {
    // The old connection is left before the new one starts. The callback captures the transport to
    // keep it alive until the leave finishes.
    transport->LeaveAsync(LeaveDeadline(), [transport, connect] { connect(); });
    return;
  }
  connect();
}

// Makes one attempt and handles its result. A plain join calls this again for each retry, with
// _reconnecting still set, so Step stays idle between attempts.
void PartyPump::ReconnectCore(std::string code, bool recovery, double started,
                              std::function<void()> done) {
  Connect()(code, [alive = std::weak_ptr(_self), code, recovery, started,
                   done](net::PartyConnectResult result) {
    const auto self = alive.lock();
    if (!self || (*self)->Gone()) {
      // A connection that lands after the pump has gone has no owner here, so it is disposed of at
      // once.
      if (result.Transport) result.Transport->Dispose();
      done();
      return;
    }
    PartyPump& pump = **self;
    if (result.Succeeded && result.Transport) {
      pump._transport = result.Transport;
      // The old stamp belonged to the previous transport and could suppress this one's first poll.
      pump._lastAuthorityPollFrame = -1;
      RunLaunch::SetActiveTransport(result.Transport, code);
      // Read after SetActiveTransport, so that it is the network of the new connection and not the
      // one being replaced.
      pump._recoverySceneNetwork = recovery ? RunLaunch::AuthorityNetwork() : nullptr;
      pump._recoveryOffered = false;
      pump._foregroundAt = -1.0;
      // Keeps RecoveryBusy true past the connect: Step clears it once the network is ready, or the
      // 10 second limit reopens the offer.
      pump._awaitingRecoveryBaseline = recovery;
      pump._baselineStarted = platform::Time::RealTime();
      if (recovery)
        platform::Log::Info("Party", "reconnect transport ready after " +
                                         Seconds(pump._baselineStarted - started) + "s");
      pump._loadNext = "Hub";
      done();
      return;
    }
    const std::string text = "reconnecting to the party failed (" +
                             std::string(net::NameOf(result.FailedStage)) +
                             "): " + result.Reason.value_or(std::string());
    // A recovery isn't retried by itself: the offer returns with the Failed notice and the player
    // decides.
    if (recovery) {
      pump._recoveryOffered = true;
      S().Status = RecoveryNotice::Failed;
      platform::Log::Warning("Party", text);
      done();
      return;
    }
    if (RunLaunch::NoteFailedJoin()) {
      // The number names the coming attempt: with FailedJoins() at 1 it reads "attempt 2".
      platform::Log::Warning("Join", text + ". Trying again (attempt " +
                                         std::to_string(RunLaunch::FailedJoins() + 1) + " of " +
                                         std::to_string(RunLaunch::MaxJoinAttempts) + ").");
      const auto retry = [alive, code, recovery, started, done] {
        const auto again = alive.lock();
        if (!again || (*again)->Gone()) {
          done();
          return;
        }
        (*again)->ReconnectCore(code, recovery, started, done);
      };
      // A delay of zero or less retries at once, inside this callback, without waiting for a
      // frame.
      if (ReconnectRetrySeconds() > 0.0f)
        platform::Asyncs::Delay(ReconnectRetrySeconds(), platform::DelayClock::Unscaled)
            .OnEnd([retry](const platform::Async<platform::Unit>&) { retry(); });
      else
        retry();
      return;
    }
    platform::Log::Warning("Join", "stopped asking to be let into the host's hub: " + text +
                                       ". That was attempt " +
                                       std::to_string(RunLaunch::MaxJoinAttempts) + " of " +
                                       std::to_string(RunLaunch::MaxJoinAttempts) +
                                       ". Back to this machine's own hub.");
    // Out of attempts. The pump's own transport was given up when the reconnect began, so Step
    // takes its no-transport path to the hub, and the reason waits there as the home message.
    RunLaunch::SetHomeMessage(RunLaunch::JoinGaveUpReason());
    RunLaunch::ClearActiveTransport();
    pump._loadNext = "Hub";
    done();
  });
}

void PartyPump::OnQuit() {
  _stopped = true;
  if (!_transport) return;
  const auto& code = RunLaunch::JoinCode();
  const auto& network = RunLaunch::AuthorityNetwork();
  // A seated guest stays a member of the session, so the next start can
  // take its seat back. Without an authority network, having arrived in the
  // party's scene stands for being seated.
  const bool seated =
      network ? GuestNetwork(network.get()) && network->Admission()->Welcome().Status ==
                                                   net::AuthorityGameWelcomeStatus::Accepted
              : !_sceneLoad && !_loadNext;
  // A host, a player already going home, a closed party or a guest who was not yet seated gets a
  // plain Dispose, and no code is stored.
  if (!_transport->IsHost() && _homeAt <= 0.0f && !HostClosed() && seated && code &&
      !code->empty()) {
    // Saved before disconnecting, so the next start has a code with which to claim the kept seat.
    SaveRecoveryCode(*code);
    _transport->DisconnectForRecovery();
  } else {
    _transport->Dispose();
  }
  _transport.reset();
}

// Covers destruction that didn't come through Stop; after Stop both steps find nothing left to do.
void PartyPump::OnDestroy() {
  _stopped = true;
  if (auto transport = std::exchange(_transport, nullptr)) transport->Dispose();
  if (S().Live == this) S().Live = nullptr;
}

}  // namespace game
