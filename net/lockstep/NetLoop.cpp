/*
 * Steps one machine through a lockstep party tick by tick, handing out a tick's commands once the
 * barrier holds one from everybody on that tick's roster. Local and received commands, and the
 * neutral ones that stand in for leaving or arriving players, are filed in the barrier; TryRead
 * fixes the roster, takes the commands and moves `_tick` on. Drops and arrivals are announced by
 * the host and land on a named tick, so the roster changes on the same tick everywhere. The host
 * also keeps a history and compares hashes, and an observer built by Restore or Observe catches up
 * from that history until its own arrival lands.
 */
#include "net/lockstep/NetLoop.h"

#include <algorithm>

#include "net/lockstep/LockstepText.h"
#include "net/wire/WorldHash.h"
#include "sim/core/Errors.h"

namespace net::lockstep {

// The pointers are passed on as copies because the same argument list calls session->Players(),
// and a move might empty the session before that call. A null session yields an empty list here,
// so that the private constructor can report it.
NetLoop::NetLoop(std::shared_ptr<Session> session, std::shared_ptr<TickBarrier> barrier)
    : NetLoop(session, barrier, session ? session->Players() : std::span<const std::int32_t>(),
              true) {}

NetLoop::NetLoop(std::shared_ptr<Session> session, std::shared_ptr<TickBarrier> barrier,
                 std::span<const std::int32_t> primed)
    : NetLoop(std::move(session), std::move(barrier), primed, false) {}

NetLoop::NetLoop(std::shared_ptr<Session> session, std::shared_ptr<TickBarrier> barrier,
                 std::span<const std::int32_t> primed, bool fill)
    : _session(std::move(session)), _barrier(std::move(barrier)) {
  if (!_session) throw sim::ArgumentNullException("session");
  if (!_barrier) throw sim::ArgumentNullException("barrier");
  _primed.assign(primed.begin(), primed.end());
  // HoldRoster looks ids up by binary search, which needs them sorted.
  std::sort(_primed.begin(), _primed.end());
  if (!fill) return;
  // The earliest local command lands at tick 0 plus the input delay, so nobody sends anything for
  // the ticks before. With a delay of 3, ticks 0, 1 and 2 are filled with neutral commands and the
  // first real one lands on 3; without the fill the loop would wait on tick 0 for good.
  for (const std::int32_t id : _primed)
    for (std::int32_t t = 0; t < InputDelayTicks(); ++t) File(id, t, Neutral(id));
}

sim::PlayerCommand NetLoop::Neutral(std::int32_t playerId) {
  sim::PlayerCommand command;
  command.PlayerId = playerId;
  return command;
}

void NetLoop::File(std::int32_t playerId, std::int32_t tick, const sim::PlayerCommand& command) {
  // On the host everything filed here also enters the history, neutral commands included, so an
  // observer fed from it gets complete ticks. Restore and ReceiveHistory submit to the barrier
  // directly and so record nothing.
  _barrier->Submit(playerId, tick, command);
  if (_session->IsHost()) _history.push_back(TickCommand{tick, command});
}

// ---- loop and roster ----

bool NetLoop::SubmitLocal(const sim::PlayerCommand& command) {
  // Files the command for a later tick, which gives it time to reach the others. False means that
  // nothing was filed, because the local player is dropped by the target tick or has not yet
  // reached the first tick that takes its own commands.
  const std::int32_t local = _session->LocalPlayerId();
  if (_observer && local == Session::NoPlayer)
    throw sim::InvalidOperationException(
        "an observer (0.9.0 Task 14c) sends no commands: it is in nobody's wait set, so a "
        "command of its own would be stepped here and nowhere else");
  if (command.PlayerId != local)
    throw sim::ArgumentException(
        Format("this command carries PlayerId {0} but the local player is {1}; TickBarrier "
               "decides readiness from the command's own PlayerId, so filing it would stall "
               "every tick from here on",
               {command.PlayerId, local}),
        "command");
  const std::int32_t target = _tick + InputDelayTicks();
  if (DroppedFrom(local, target) || NotYetLive(local, target)) return false;
  File(local, target, command);
  return true;
}

void NetLoop::Receive(std::int32_t playerId, std::int32_t tick, const sim::PlayerCommand& command,
                      float atTime) {
  // The session is told before any test, so a stale or refused command still counts as having
  // heard from its sender.
  _session->Heard(playerId, atTime);
  if (_observer) NoteHostTick(tick, command);
  // A command for a tick already stepped is dropped quietly, while one beyond the window is
  // reported. A command exactly at the window's edge is still filed.
  if (tick < _tick) return;
  if (tick > _tick + AheadWindowTicks()) {
    CommandRefused.Raise(
        Format("a command from player {0} was for tick {1}, which is more than {2} ticks past the "
               "tick this loop stands on ({3}); nobody in a lockstep party can be that far ahead, "
               "and filing it would make barrier storage nothing will ever reach",
               {playerId, tick, AheadWindowTicks(), _tick}));
    return;
  }
  if (DroppedFrom(playerId, tick) || NotYetLive(playerId, tick)) return;
  File(playerId, tick, command);
}

void NetLoop::HoldRoster() {
  // The roster is settled once per tick. While a tick stalls, TryRead calls this again and again,
  // and the early return keeps the tick on the roster it started with.
  if (_rosterHeld) return;
  // Drops go before arrivals because a rejoin may land on the very tick the player's drop takes
  // effect. The other order would admit the player and then remove them again.
  for (auto& drop : _drops) {
    if (drop.Applied || drop.Effective > _tick) continue;
    drop.Applied = true;
    _session->Drop(drop.PlayerId);
  }
  for (auto& arrival : _arrivals) {
    if (arrival.Applied || arrival.Effective > _tick) continue;
    arrival.Applied = true;
    // No clock is at hand here, so the arrival is only marked; AnnounceSilentPlayers starts its
    // silence timer on its next call.
    arrival.Untimed = true;
    // An observer becomes a member on the tick its own arrival lands. From then on its own id is
    // part of the roster the barrier is asked about.
    if (_observer && arrival.PlayerId == _session->LocalPlayerId()) _observer = false;
    _session->Admit(arrival.PlayerId);
  }
  _roster.clear();
  for (const std::int32_t id : _session->Players())
    if (!(_observer && id == _session->LocalPlayerId())) _roster.push_back(id);
  for (const std::int32_t id : _roster) {
    if (std::binary_search(_primed.begin(), _primed.end(), id) || ArrivalOf(id) != nullptr)
      continue;
    throw sim::InvalidOperationException(Format(
        "player {0} is on the session's roster on tick {1} but was neither on it when this "
        "NetLoop was built nor admitted by an announced arrival, so nothing will ever file their "
        "commands and the loop would stall for good; a player joins a running session only "
        "through AnnounceArrival",
        {id, _tick}));
  }
  _rosterHeld = true;
}

bool NetLoop::TryRead(std::vector<sim::PlayerCommand>& commands) {
  HoldRoster();
  if (!_barrier->IsReady(_tick, _roster)) {
    // A failed read hands out no commands and leaves the tick unchanged. The stall flag set here
    // is what allows HostHasGone and AnnounceSilentPlayers to act.
    commands.clear();
    _stalled = true;
    return false;
  }
  const auto ready = _barrier->Commands(_tick);
  // The commands are copied out before the barrier is told to forget the tick. Releasing the
  // roster and moving the tick on go together, so the next call settles a roster for the new tick.
  commands.assign(ready.begin(), ready.end());
  _barrier->Forget(_tick);
  _stalled = false;
  _rosterHeld = false;
  ++_tick;
  Prune();
  return true;
}

void NetLoop::Prune() {
  // Old entries are first just skipped by moving the head, and the vector is compacted when at
  // least 1024 entries and at least half of it are dead. A head of 1500 in 2800 entries triggers
  // the erase, one in 4000 waits, which keeps the cost of shifting the rest low.
  const std::int32_t oldest = _tick - HistoryTicks;
  while (_historyHead < static_cast<int>(_history.size()) && _history[_historyHead].Tick < oldest)
    ++_historyHead;
  if (_historyHead >= 1024 && 2 * _historyHead >= static_cast<int>(_history.size())) {
    _history.erase(_history.begin(), _history.begin() + _historyHead);
    _historyHead = 0;
    ++_historyCompactions;
  }
}

std::int32_t NetLoop::InputLead(std::int32_t limit) const {
  // Finds how many ticks in a row, from the current one, are covered by every other player, up to
  // the limit. The running answer caps the count for the next player: with a limit of 6, one
  // player covering 4 ticks and another 2, the result is 2. With no other player it falls back to
  // the input delay, capped by the limit.
  std::int32_t answer = limit;
  bool other = false;
  for (const std::int32_t id : _session->Players()) {
    if (id == _session->LocalPlayerId()) continue;
    other = true;
    std::int32_t count = 0;
    while (count < answer && !_barrier->IsMissing(_tick + count, id)) ++count;
    answer = count;
  }
  return other ? answer : std::min(limit, InputDelayTicks());
}

std::int32_t NetLoop::WaitingOn() const {
  // Gives the first player on the session's roster whose command for this tick is absent, or 0
  // when nobody is.
  for (const std::int32_t id : _session->Players())
    if (_barrier->IsMissing(_tick, id)) return id;
  return 0;
}

bool NetLoop::HostHasGone(float now) {
  // Once the session has ended the answer stays true. Silence counts only on a client that is
  // stalled, and the flag is set before the event, so a handler that calls back in does not raise
  // it a second time.
  if (_sessionEnded) return true;
  if (_session->IsHost() || !_stalled) return false;
  const auto silent = _session->Silent(now, HostGoneTimeoutSeconds);
  if (std::find(silent.begin(), silent.end(), Session::HostPlayerId) == silent.end()) return false;
  _sessionEnded = true;
  SessionEnded.Raise();
  return true;
}

// ---- drops and arrivals ----

const NetLoop::Drop* NetLoop::DropOf(std::int32_t playerId) const {
  for (const auto& drop : _drops)
    if (drop.PlayerId == playerId) return &drop;
  return nullptr;
}

const NetLoop::Arrival* NetLoop::ArrivalOf(std::int32_t playerId) const {
  for (const auto& arrival : _arrivals)
    if (arrival.PlayerId == playerId) return &arrival;
  return nullptr;
}

bool NetLoop::Rejoined(std::int32_t playerId) const {
  const Drop* drop = DropOf(playerId);
  const Arrival* arrival = ArrivalOf(playerId);
  // The two records are compared by tick to tell which came last. Dropped on 150 after arriving on
  // 100, the player is still out; a later arrival on 200 makes this true.
  return drop != nullptr && arrival != nullptr && drop->From < arrival->Effective;
}

bool NetLoop::HasStandingDrop(std::int32_t playerId) const {
  return DropOf(playerId) != nullptr && !Rejoined(playerId);
}

bool NetLoop::DroppedFrom(std::int32_t playerId, std::int32_t tick) const {
  // Covers the gap between a drop and a later rejoin. Dropped on 150 and back on 200, a player
  // counts as dropped on ticks 150 to 199 and on no others; if the arrival came before the drop,
  // every tick from 150 on counts.
  const Drop* drop = DropOf(playerId);
  if (drop == nullptr || drop->From > tick) return false;
  const Arrival* arrival = ArrivalOf(playerId);
  return arrival == nullptr || drop->From >= arrival->Effective || tick < arrival->Effective;
}

bool NetLoop::NotYetLive(std::int32_t playerId, std::int32_t tick) const {
  const Arrival* arrival = ArrivalOf(playerId);
  // A newcomer's first ticks are filled with neutral commands, so its own count only after them:
  // arriving on 200 with a delay of 3, its first accepted tick is 203. NotYetArrived leaves the
  // delay out, since a newcomer's hash can be compared from tick 200 on.
  return arrival != nullptr && tick < arrival->Effective + InputDelayTicks();
}

bool NetLoop::NotYetArrived(std::int32_t playerId, std::int32_t tick) const {
  const Arrival* arrival = ArrivalOf(playerId);
  return arrival != nullptr && tick < arrival->Effective;
}

bool NetLoop::IsArriving(std::int32_t playerId) const {
  const Arrival* arrival = ArrivalOf(playerId);
  return arrival != nullptr && !arrival->Applied;
}

bool NetLoop::OnTheRoster(std::int32_t playerId) const {
  const auto players = _session->Players();
  // Relies on the session keeping its players in ascending order.
  return std::binary_search(players.begin(), players.end(), playerId);
}

int NetLoop::ArrivalsPending() const {
  return static_cast<int>(std::count_if(_arrivals.begin(), _arrivals.end(),
                                        [](const Arrival& a) { return !a.Applied; }));
}

int NetLoop::ArrivalsUnderWay(ArrivalKind kind) const {
  return static_cast<int>(
      std::count_if(_arrivals.begin(), _arrivals.end(),
                    [kind](const Arrival& a) { return !a.Applied && a.Kind == kind; }));
}

NetLoop::DropRecord NetLoop::DropAt(int i) const {
  const Drop& drop = _drops.at(static_cast<std::size_t>(i));
  // The record holds the tick of the announcement, not the one on which the player leaves the
  // roster.
  return DropRecord{drop.PlayerId, drop.From};
}

NetLoop::ArrivalRecord NetLoop::ArrivalAt(int i) const {
  const Arrival& a = _arrivals.at(static_cast<std::size_t>(i));
  return ArrivalRecord(a.PlayerId, a.Effective, a.Kind, a.Class);
}

bool NetLoop::TryGetArrival(std::int32_t playerId, ArrivalRecord& record) const {
  const Arrival* a = ArrivalOf(playerId);
  record = a ? ArrivalRecord(a->PlayerId, a->Effective, a->Kind, a->Class) : ArrivalRecord();
  return a != nullptr;
}

bool NetLoop::TryDropTick(std::int32_t playerId, std::int32_t& effectiveTick) const {
  const Drop* drop = DropOf(playerId);
  effectiveTick = drop ? drop->Effective : 0;
  return drop != nullptr;
}

void NetLoop::AnnounceSilentPlayers(float now) {
  // Arrivals get their silence timers on every machine, so this loop must stay ahead of the
  // host-only return.
  for (auto& arrival : _arrivals) {
    if (!arrival.Untimed) continue;
    arrival.Untimed = false;
    _session->StartSilenceTimer(arrival.PlayerId, now);
  }
  if (!_session->IsHost() || !_stalled) return;
  const auto silent = _session->Silent(now, Session::DropTimeoutSeconds);
  _candidates.assign(silent.begin(), silent.end());
  // Departures confirmed earlier are treated like silent players, as long as they are still on the
  // roster and not already in the list.
  for (const std::int32_t id : _confirmedDepartures)
    if (OnTheRoster(id) &&
        std::find(_candidates.begin(), _candidates.end(), id) == _candidates.end())
      _candidates.push_back(id);
  bool dropped = false;
  for (const std::int32_t id : _candidates) {
    // A player whose command for this tick is present is not what holds the loop up, so they are
    // kept until a tick actually lacks them.
    if (HasStandingDrop(id) || !_barrier->IsMissing(_tick, id)) continue;
    ReceiveDrop(Session::HostPlayerId, id, _tick);
    DropAnnounced.Raise(id, _tick);
    // The loop walks a separate candidate list, so erasing here does not disturb the iteration.
    std::erase(_confirmedDepartures, id);
    dropped = true;
  }
  // After a drop the remaining players are timed afresh from now.
  if (dropped) _session->RestartSilenceTimers(now);
}

void NetLoop::ConfirmDeparture(std::int32_t playerId) {
  // Only notes the departure; the drop itself comes from AnnounceSilentPlayers once the loop
  // stalls for want of that player's command. An announced newcomer not yet on the roster can be
  // noted too, and repeats are ignored.
  if (!_session->IsHost() || playerId == Session::HostPlayerId) return;
  if (!OnTheRoster(playerId) && ArrivalOf(playerId) == nullptr) return;
  if (HasStandingDrop(playerId)) return;
  if (std::find(_confirmedDepartures.begin(), _confirmedDepartures.end(), playerId) ==
      _confirmedDepartures.end())
    _confirmedDepartures.push_back(playerId);
}

void NetLoop::ReceiveDrop(std::int32_t fromPlayerId, std::int32_t playerId,
                          std::int32_t announcedOnTick) {
  const std::int32_t t = announcedOnTick;
  // Word from anyone but the host, or about a player already dropped, is ignored without an event.
  if (fromPlayerId != Session::HostPlayerId || HasStandingDrop(playerId)) return;
  const Arrival* arrival = ArrivalOf(playerId);
  if (!OnTheRoster(playerId) && arrival == nullptr) return;
  // A drop on the arrival tick itself is accepted; only an earlier one is refused.
  if (arrival != nullptr && arrival->Effective > t) {
    DropRefused.Raise(Format(
        "a drop for player {0} was announced on tick {1}, but they only join the roster on tick "
        "{2}; a player cannot be dropped before they arrive",
        {playerId, t, arrival->Effective}));
    return;
  }
  if (t > _tick + AheadWindowTicks()) {
    DropRefused.Raise(Format(
        "a drop for player {0} was announced on tick {1}, which is more than {2} ticks past the "
        "tick this loop stands on ({3}); no host announces that far ahead, and filling its "
        "neutral commands would make barrier storage nothing will ever reach",
        {playerId, t, AheadWindowTicks(), _tick}));
    return;
  }
  const bool local = playerId == _session->LocalPlayerId();
  // The fill must cover the same ticks on all machines, so a drop behind this loop cannot be
  // applied. When it concerns the local player, LocalPlayerDropped is still raised so that the
  // owner learns of it.
  if (t < _tick) {
    if (local) {
      DropRefused.Raise(
          Format("this machine's own player {0} was dropped on tick {1}, but this machine had "
                 "already stepped to {2} with commands nobody else holds; its world has left the "
                 "party's and cannot rejoin it",
                 {playerId, t, _tick}));
      LocalPlayerDropped.Raise(t);
    } else {
      DropRefused.Raise(Format(
          "a drop for player {0} was announced on tick {1}, which this loop has already stepped "
          "(it stands on {2}); the announced tick must be one no machine has passed, or the "
          "neutral-command fill covers a different range here than on the machine that announced",
          {playerId, t, _tick}));
    }
    return;
  }
  RecordDrop(playerId, t);
  // Both ends are included: with a delay of 3, a drop on tick 100 fills 100 to 103, and the player
  // leaves the roster on 104, the effective tick RecordDrop computes. The drop is already
  // recorded, so Receive turns away real commands for these ticks from now on.
  for (std::int32_t tick = t; tick <= t + InputDelayTicks(); ++tick)
    File(playerId, tick, Neutral(playerId));
  if (local) LocalPlayerDropped.Raise(t);
}

void NetLoop::RecordDrop(std::int32_t playerId, std::int32_t announcedOnTick) {
  Drop drop{playerId, announcedOnTick, announcedOnTick + InputDelayTicks() + 1, false};
  // Keeps the list sorted by player with one record each; a second drop after a rejoin replaces
  // the first.
  auto at = std::lower_bound(_drops.begin(), _drops.end(), playerId,
                             [](const Drop& d, std::int32_t id) { return d.PlayerId < id; });
  if (at != _drops.end() && at->PlayerId == playerId)
    *at = drop;
  else
    _drops.insert(at, drop);
}

bool NetLoop::AnnounceArrival(std::int32_t transportId, std::int32_t effectiveTick,
                              ArrivalKind kind, sim::ClassId cls, std::int32_t heldPlayerId) {
  if (!_session->IsHost())
    throw sim::InvalidOperationException(
        "only the host admits a player; a client that announced arrivals would be a second "
        "authority picking a second effective tick");
  // The tick must lie far enough ahead that no client has settled its roster for it, and may not
  // precede an arrival already admitted. Two arrivals on the same tick are allowed.
  if (effectiveTick < EarliestArrivalTick())
    throw sim::ArgumentOutOfRangeException(
        "effectiveTick",
        Format("an arrival may take effect no earlier than tick {0} (this loop's tick {1} plus "
               "{2}); a client can already have taken its roster for any tick before it",
               {EarliestArrivalTick(), _tick, ArrivalLeadTicks()}));
  if (effectiveTick > _tick + MaxArrivalLeadTicks())
    throw sim::ArgumentOutOfRangeException(
        "effectiveTick",
        Format("an arrival may take effect no later than tick {0} (this loop's tick {1} plus "
               "{2}); a newcomer that far behind the party sends hashes the host refuses",
               {_tick + MaxArrivalLeadTicks(), _tick, MaxArrivalLeadTicks()}));
  for (const auto& arrival : _arrivals)
    if (arrival.Effective > effectiveTick)
      throw sim::ArgumentOutOfRangeException(
          "effectiveTick",
          Format("an arrival was already admitted for tick {0}; a later admission may not land "
                 "before it, or it would join the roster ahead of a lower id and be seated under "
                 "the wrong one",
                 {arrival.Effective}));
  if (kind != ArrivalKind::New && kind != ArrivalKind::Rejoin)
    throw sim::ArgumentOutOfRangeException("kind", "an arrival is new or a rejoin");
  // Pending arrivals count as taken seats, so several admissions in a row cannot overfill the
  // party. A full party is an ordinary answer, false, and not an exception.
  if (static_cast<int>(_session->Players().size()) + ArrivalsPending() >= Session::MaxPlayers)
    return false;
  std::int32_t playerId = _session->NextPlayerId();
  if (kind == ArrivalKind::Rejoin) {
    playerId = heldPlayerId;
    if (auto why = WhyRejoinCannotLand(playerId, transportId, effectiveTick))
      throw sim::ArgumentException(*why, "heldPlayerId");
  }
  // Recorded before the event goes out, so handlers find the arrival, the transport mapping and
  // the neutral commands in place.
  RecordArrival(playerId, transportId, effectiveTick, kind, cls);
  ArrivalAnnounced.Raise(playerId, transportId, effectiveTick);
  return true;
}

void NetLoop::RecordArrival(std::int32_t playerId, std::int32_t transportId,
                            std::int32_t effectiveTick, ArrivalKind kind, sim::ClassId cls) {
  // The session's mapping comes first, then the record. A rejoin replaces the player's earlier
  // arrival but leaves the drop standing, and DroppedFrom compares the two.
  if (kind == ArrivalKind::Rejoin)
    _session->MapRejoin(playerId, transportId);
  else
    _session->MapArrival(playerId, transportId);
  Arrival arrival{playerId, effectiveTick, false, false, kind, cls};
  auto at = std::lower_bound(_arrivals.begin(), _arrivals.end(), playerId,
                             [](const Arrival& a, std::int32_t id) { return a.PlayerId < id; });
  if (at != _arrivals.end() && at->PlayerId == playerId)
    *at = arrival;
  else
    _arrivals.insert(at, arrival);
  _newestArrivalEffective = std::max(_newestArrivalEffective, effectiveTick);
  // The newcomer's first own command is aimed at the arrival tick plus the delay. With a delay of
  // 3 and an arrival on 200, ticks 200 to 202 are filled here, matching NotYetLive.
  for (std::int32_t t = effectiveTick; t < effectiveTick + InputDelayTicks(); ++t)
    File(playerId, t, Neutral(playerId));
}

std::optional<std::string> NetLoop::WhyRejoinCannotLand(std::int32_t playerId,
                                                        std::int32_t transportId,
                                                        std::int32_t effectiveTick) const {
  // Returns the reason as text, or nothing when the rejoin may land. The host turns a reason into
  // an exception, a client into an ArrivalRefused event.
  if (auto why = _session->WhyRejoinCannotMap(playerId, transportId)) return why;
  if (!HasStandingDrop(playerId))
    return Format(
        "player {0} has no drop standing on this machine, so there is no held seat to rejoin",
        {playerId});
  // The test above guarantees a record here. A rejoin on the drop's own effective tick is allowed,
  // because HoldRoster applies drops first.
  const Drop* drop = DropOf(playerId);
  if (effectiveTick < drop->Effective)
    return Format("player {0}'s drop lands on tick {1}, after the rejoin's tick {2}",
                  {playerId, drop->Effective, effectiveTick});
  if (IsArriving(playerId))
    return Format("player {0}'s earlier arrival has not landed yet", {playerId});
  return std::nullopt;
}

void NetLoop::ReceiveArrival(std::int32_t fromPlayerId, std::int32_t playerId,
                             std::int32_t transportId, std::int32_t effectiveTick, ArrivalKind kind,
                             sim::ClassId cls, bool mine) {
  if (fromPlayerId != Session::HostPlayerId) {
    ArrivalRefused.Raise(
        Format("player {0} announced player {1} arriving, but only the host admits anybody; the "
               "announcement is thrown away",
               {fromPlayerId, playerId}));
    return;
  }
  // The current tick is refused as well, since HoldRoster may already have settled its roster.
  if (effectiveTick <= _tick) {
    ArrivalRefused.Raise(
        Format("player {0} was announced arriving on tick {1}, but this loop already stands on "
               "tick {2}; it may have taken its roster for that tick, so the arrival cannot land "
               "on the same tick here as everywhere else",
               {playerId, effectiveTick, _tick}));
    return;
  }
  // With a delay of 3 a member accepts arrivals up to 33 ticks ahead. An observer may still be
  // catching up and stand far behind the host, so it is allowed the whole history on top.
  const std::int32_t latest = _tick + 8 * InputDelayTicks() + 9 + (_observer ? HistoryTicks : 0);
  if (effectiveTick > latest) {
    ArrivalRefused.Raise(Format(
        "player {0} was announced arriving on tick {1}, but no host can name a tick past {2} "
        "while this loop stands on tick {3}; the announcement is thrown away",
        {playerId, effectiveTick, latest, _tick}));
    return;
  }
  for (const auto& arrival : _arrivals)
    if (arrival.Effective > effectiveTick) {
      ArrivalRefused.Raise(
          Format("player {0} was announced arriving on tick {1}, before an arrival admitted "
                 "earlier lands on tick {2}; arrivals must land in the order they were admitted",
                 {playerId, effectiveTick, arrival.Effective}));
      return;
    }
  if (static_cast<std::uint8_t>(kind) > 1) {
    ArrivalRefused.Raise(Format("the arrival of player {0} is of no kind this build knows ({1})",
                                {playerId, static_cast<std::int32_t>(kind)}));
    return;
  }
  const std::int32_t local = _session->LocalPlayerId();
  // A machine can take a seat only while it is an observer without one, so a second arrival naming
  // its transport is turned away.
  if (mine && !(_observer && local == Session::NoPlayer)) {
    ArrivalRefused.Raise(
        Format("the arrival of player {0} names this machine's own transport, but this machine is ",
               {playerId}) +
        (_observer ? Format("already player {0}", {local})
                   : std::string("not an observer waiting for a seat")));
    return;
  }
  const auto why = kind == ArrivalKind::Rejoin
                       ? WhyRejoinCannotLand(playerId, transportId, effectiveTick)
                       : _session->WhyArrivalCannotMap(playerId, transportId);
  if (why) {
    ArrivalRefused.Raise(Format("the arrival of player {0} on transport {1} was refused: ",
                                {playerId, transportId}) +
                         *why);
    return;
  }
  RecordArrival(playerId, transportId, effectiveTick, kind, cls);
  // The seat is taken last, once every check has passed and the arrival is recorded, so a refusal
  // leaves the observer as it was.
  if (mine) _session->TakeSeat(playerId);
}

// ---- hashes, desync and observers ----

std::optional<std::uint64_t> NetLoop::HashDue(const sim::SimWorld& world) const {
  // Only answers whether a hash falls due and computes it; unlike TakeHashDue it marks nothing, so
  // it can be asked repeatedly.
  if (_tick % HashEveryTicks != 0) return std::nullopt;
  return WorldHash::Of(world);
}

bool NetLoop::TakeHashDue(const sim::SimWorld& world, std::int32_t& tick, std::uint64_t& hash) {
  tick = _tick;
  hash = 0;
  // The tests are repeated in the other overload, but making them here first avoids hashing the
  // whole world on ticks that need no hash.
  if (_hashTakenTick == _tick || _tick % HashEveryTicks != 0) return false;
  return TakeHashDue(WorldHash::Of(world), tick, hash);
}

bool NetLoop::TakeHashDue(std::uint64_t worldHash, std::int32_t& tick, std::uint64_t& hash) {
  tick = _tick;
  hash = 0;
  if (_hashTakenTick == _tick || _tick % HashEveryTicks != 0) return false;
  _hashTakenTick = _tick;
  hash = worldHash;
  // Drops both own and peer hashes that are too old to be compared; ReceiveHash refuses ticks by
  // the same distance.
  const std::int32_t stale = _tick - MaxHashSkewTicks();
  std::erase_if(_myHashes, [stale](const TickHash& h) { return h.Tick < stale; });
  std::erase_if(_peerHashes, [stale](const PeerHash& h) { return h.Tick < stale; });
  // Host and observers keep their own hash and settle those that arrived before this machine
  // reached the tick. A plain member stores nothing and just returns its hash to the caller.
  if (_session->IsHost() || _observer) {
    _myHashes.push_back(TickHash{_tick, hash});
    for (auto at = _peerHashes.begin(); at != _peerHashes.end();) {
      if (at->Tick != _tick) {
        ++at;
        continue;
      }
      if (at->Hash != hash) Report(_tick, at->Hash, hash);
      at = _peerHashes.erase(at);
    }
  }
  if (_session->IsHost()) {
    _hashHistory.push_back(TickHash{_tick, hash});
    const std::int32_t oldest = _tick - HistoryTicks;
    std::erase_if(_hashHistory, [oldest](const TickHash& h) { return h.Tick < oldest; });
  }
  return true;
}

void NetLoop::Report(std::int32_t tick, std::uint64_t theirs, std::uint64_t mine) {
  // Only the first mismatch is reported, whether it was found here or announced by the host.
  if (_desyncReported) return;
  _desyncReported = true;
  Desynced.Raise(tick, theirs, mine);
}

bool NetLoop::CheckHash(std::int32_t tick, std::uint64_t theirs, std::uint64_t mine) {
  if (theirs == mine) return true;
  Report(tick, theirs, mine);
  return false;
}

void NetLoop::ReceiveHash(std::int32_t fromPlayerId, std::int32_t tick, std::uint64_t hash) {
  // Ordinary members compare nothing, and an observer listens to the host alone.
  if (!_session->IsHost() && !_observer) return;
  if (_observer && fromPlayerId != Session::HostPlayerId) return;
  if (tick < 0 || tick % HashEveryTicks != 0) {
    HashRefused.Raise(Format(
        "a hash from player {0} was for tick {1}, which is not a tick any machine hashes (hashes "
        "fall due every {2} ticks from zero); there is nothing to compare it against and never "
        "will be",
        {fromPlayerId, tick, HashEveryTicks}));
    return;
  }
  // With a delay of 3 the host takes hashes up to 8 * 3 + 8 = 32 ticks ahead; an observer gets a
  // far wider window because it may lag while catching up.
  const std::int32_t ahead = 8 * InputDelayTicks() + (_observer ? 908 : 8);
  if (tick < _tick - MaxHashSkewTicks() || tick > _tick + ahead) {
    HashRefused.Raise(
        Format("a hash from player {0} was for tick {1}, which is more than {2} ticks behind or "
               "{3} ahead of the tick this loop stands on ({4}); nobody in a lockstep party can "
               "be that far away, and keeping it would make a buffer entry nothing will ever "
               "compare or evict",
               {fromPlayerId, tick, MaxHashSkewTicks(), ahead, _tick}));
    return;
  }
  // Hashes from ticks on which the sender was no part of the party are ignored.
  if (DroppedFrom(fromPlayerId, tick) || NotYetArrived(fromPlayerId, tick)) return;
  // If this machine has already hashed the tick, the two are compared at once. Otherwise the
  // peer's hash waits for TakeHashDue, and a second one from the same player for the same tick
  // replaces the first.
  for (const auto& own : _myHashes)
    if (own.Tick == tick) {
      if (own.Hash != hash) Report(tick, hash, own.Hash);
      return;
    }
  for (auto& peer : _peerHashes)
    if (peer.Tick == tick && peer.From == fromPlayerId) {
      peer.Hash = hash;
      return;
    }
  _peerHashes.push_back(PeerHash{tick, fromPlayerId, hash});
}

void NetLoop::ReceiveDesync(std::int32_t fromPlayerId, std::int32_t tick, std::uint64_t theirs,
                            std::uint64_t mine) {
  if (fromPlayerId != Session::HostPlayerId) {
    HashRefused.Raise(Format(
        "player {0} announced a desync at tick {1}, but only the host decides that the run is "
        "over; the announcement is thrown away",
        {fromPlayerId, tick}));
    return;
  }
  Report(tick, theirs, mine);
}

std::unique_ptr<NetLoop> NetLoop::Observe(std::shared_ptr<Session> roster,
                                          std::shared_ptr<TickBarrier> barrier,
                                          std::int32_t fromTick, std::span<const DropRecord> drops,
                                          std::span<const ArrivalRecord> arrivals,
                                          std::optional<std::string>& refused) {
  if (!roster) throw sim::ArgumentNullException("roster");
  if (roster->IsHost())
    throw sim::ArgumentException("the host is the one machine that never observes its own party",
                                 "roster");
  if (fromTick < 0) throw sim::ArgumentOutOfRangeException("fromTick", "there is no such tick");
  return Restore(std::move(roster), std::move(barrier), fromTick, drops, arrivals, refused, true);
}

std::unique_ptr<NetLoop> NetLoop::Observe(std::shared_ptr<Session> roster,
                                          std::shared_ptr<TickBarrier> barrier,
                                          std::int32_t fromTick) {
  std::optional<std::string> refused;
  auto loop = Observe(std::move(roster), std::move(barrier), fromTick, {}, {}, refused);
  // With no drops and no arrivals Restore has nothing to refuse, so this variant has no refusal to
  // hand back and throws instead.
  if (!loop) throw sim::InvalidOperationException(refused.value_or(""));
  return loop;
}

std::unique_ptr<NetLoop> NetLoop::Restore(std::shared_ptr<Session> session,
                                          std::shared_ptr<TickBarrier> barrier, std::int32_t tick,
                                          std::span<const DropRecord> drops,
                                          std::span<const ArrivalRecord> arrivals,
                                          std::optional<std::string>& refused, bool observer) {
  // Rebuilds a loop standing on the given tick. Bad records come back as null with a text in
  // `refused`, while null pointers throw. Both lists are checked before the loop is built or
  // anything reaches the barrier.
  refused.reset();
  if (!session) throw sim::ArgumentNullException("session");
  if (!barrier) throw sim::ArgumentNullException("barrier");
  const std::int32_t d = barrier->InputDelayTicks();
  for (const auto& drop : drops)
    if (drop.AnnouncedOnTick > tick) {
      refused = Format(
          "player {0}'s drop was announced on tick {1}, after the snapshot's tick {2}; no host "
          "announces a drop on a tick it has not reached",
          {drop.PlayerId, drop.AnnouncedOnTick, tick});
      return nullptr;
    }
  for (const auto& arrival : arrivals)
    if (arrival.EffectiveTick > tick + 7 * d + 8) {
      refused = Format(
          "player {0} arrives on tick {1}, more than {2} ticks past the snapshot's tick {3}; no "
          "host names an arrival that far ahead",
          {arrival.PlayerId, arrival.EffectiveTick, 7 * d + 8, tick});
      return nullptr;
    }
  std::unique_ptr<NetLoop> loop(new NetLoop(session, barrier, session->Players(), false));
  loop->_tick = tick;
  loop->_observer = observer;
  for (const auto& a : arrivals) {
    // A change counts as applied only if it took effect before the snapshot's tick. One landing
    // exactly on it is left for HoldRoster, which has not yet run for that tick in this loop.
    loop->_arrivals.push_back(
        Arrival{a.PlayerId, a.EffectiveTick, a.EffectiveTick < tick, false, a.Kind, a.Class});
    loop->_newestArrivalEffective = std::max(loop->_newestArrivalEffective, a.EffectiveTick);
    // Each machine makes the neutral commands itself when a change is announced, so a restored
    // loop must make those still to be stepped. Arriving on 200 with a delay of 3 and restored at
    // 201, a player gets 201 and 202.
    for (std::int32_t t = std::max(tick, a.EffectiveTick); t < a.EffectiveTick + d; ++t)
      barrier->Submit(a.PlayerId, t, Neutral(a.PlayerId));
  }
  for (const auto& r : drops) {
    const std::int32_t effective = r.AnnouncedOnTick + d + 1;
    loop->_drops.push_back(Drop{r.PlayerId, r.AnnouncedOnTick, effective, effective < tick});
    // The drop's fill includes its last tick, as in ReceiveDrop: announced on 100 with a delay of
    // 3 and restored at 102, it files 102 and 103.
    for (std::int32_t t = std::max(tick, r.AnnouncedOnTick); t <= r.AnnouncedOnTick + d; ++t)
      barrier->Submit(r.PlayerId, t, Neutral(r.PlayerId));
  }
  return loop;
}

void NetLoop::AddObserver(std::int32_t transportId) {
  if (!_session->IsHost())
    throw sim::InvalidOperationException(
        "only the host keeps the history an observer catches up from");
  // Adding a transport twice keeps a single entry.
  if (std::find(_observers.begin(), _observers.end(), transportId) == _observers.end())
    _observers.push_back(transportId);
}

void NetLoop::RemoveObserver(std::int32_t transportId) { std::erase(_observers, transportId); }

std::vector<NetLoop::TickCommand> NetLoop::History(std::int32_t fromTick) const {
  if (!_session->IsHost()) throw sim::InvalidOperationException("only the host keeps a history");
  // Asking for more than is kept throws, so that a caller does not get a history with a gap at its
  // start.
  if (fromTick < _tick - HistoryTicks)
    throw sim::ArgumentOutOfRangeException(
        "fromTick", Format("the host keeps {0} ticks of history and stands on tick {1}",
                           {HistoryTicks, _tick}));
  std::vector<TickCommand> out;
  // Starts at the head to skip entries already given up, and still tests each tick because
  // commands are filed for several ticks at once and not in strict tick order. Commands filed
  // ahead of the current tick are included.
  for (std::size_t i = static_cast<std::size_t>(_historyHead); i < _history.size(); ++i)
    if (_history[i].Tick >= fromTick) out.push_back(_history[i]);
  return out;
}

std::vector<NetLoop::TickHash> NetLoop::HashHistory(std::int32_t fromTick) const {
  if (!_session->IsHost()) throw sim::InvalidOperationException("only the host keeps a history");
  if (fromTick < _tick - HistoryTicks)
    throw sim::ArgumentOutOfRangeException(
        "fromTick", Format("the host keeps {0} ticks of history and stands on tick {1}",
                           {HistoryTicks, _tick}));
  std::vector<TickHash> out;
  for (const auto& h : _hashHistory)
    if (h.Tick >= fromTick) out.push_back(h);
  return out;
}

void NetLoop::NoteHostTick(std::int32_t tick, const sim::PlayerCommand& command) {
  // Only the host's own commands show how far the host has got. Ticks beyond the window are
  // ignored, since the maximum never goes down and one wild value would stay.
  if (command.PlayerId != Session::HostPlayerId || tick > _tick + AheadWindowTicks()) return;
  _newestHostTick = std::max(_newestHostTick, tick);
}

void NetLoop::ReceiveHistory(std::int32_t tick, const sim::PlayerCommand& command) {
  if (!_observer) {
    CommandRefused.Raise(
        Format("a history command for tick {0} arrived, but this loop is a member, not an "
               "observer; a member takes its commands from their senders",
               {tick}));
    return;
  }
  NoteHostTick(tick, command);
  if (tick < _tick) return;
  if (tick > _tick + AheadWindowTicks()) {
    CommandRefused.Raise(Format(
        "a history command from the host was for tick {0}, more than {1} ticks past the tick "
        "this observer stands on ({2}); the host keeps no history that long",
        {tick, AheadWindowTicks(), _tick}));
    return;
  }
  // Submitted without the drop and arrival tests of Receive, because the host's history already
  // holds the neutral commands for those ticks. The command's own PlayerId says whose it is, as
  // the host relays them for everybody.
  _barrier->Submit(command.PlayerId, tick, command);
}

}  // namespace net::lockstep
