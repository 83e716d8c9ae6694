/*
 * Keeps the roster as two parallel vectors, sorted player ids and last-heard times, so an index
 * found in one is valid in the other; Insert and Drop change both together. Transport ids live in
 * a separate list indexed by player id minus one, which Drop leaves alone, so its length counts
 * ids issued rather than players present. A session gets that list once, from MapTransportIds or
 * Joining, and MapArrival and MapRejoin then extend or edit it after their Why... checks pass.
 * Mapping an arrival does not put the player on the roster; Admit does that.
 */
#include "net/lockstep/Session.h"

#include <algorithm>
#include <limits>

#include "sim/core/Errors.h"

namespace net::lockstep {

namespace {

// Subtracting negative infinity from any finite time gives positive infinity, so a player never
// heard from counts as silent at the first check unless a silence timer was started for them.
constexpr float Never = -std::numeric_limits<float>::infinity();

std::string Format(std::string text, std::initializer_list<std::int32_t> values) {
  int index = 0;
  for (const std::int32_t value : values) {
    const std::string mark = "{" + std::to_string(index++) + "}";
    // Repeats until the mark is gone, so a text may use {0} twice. It terminates because a
    // number's digits and sign can never form a new mark.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
      text.replace(at, mark.size(), std::to_string(value));
  }
  return text;
}

constexpr const char* Sentinel = "transport id {0} is the handshake sentinel, not an identity";

}  // namespace

Session::Session(std::int32_t localPlayerId, bool isHost)
    : _localPlayerId(localPlayerId), _isHost(isHost) {
  Insert(localPlayerId);
}

Session Session::Joining(std::int32_t localPlayerId, std::span<const std::int32_t> players,
                         std::span<const std::int32_t> transportIdsByRank) {
  Session session(localPlayerId, false);
  // The constructor has already inserted the local id. Clearing both vectors lets the given list
  // alone decide the roster, so the local player is on it only if listed.
  session._players.clear();
  session._lastHeard.clear();
  for (const std::int32_t id : players) session.Insert(id);
  // The lengths may differ here, unlike in MapTransportIds, because departed players still occupy
  // ranks: players 1 and 3 with three transport ids make the next id 4.
  session._transportIds.emplace(transportIdsByRank.begin(), transportIdsByRank.end());
  return session;
}

// Binary search, which relies on Insert keeping the ids ascending. Returns -1 for an id not on the
// roster.
int Session::IndexOf(std::int32_t playerId) const noexcept {
  const auto at = std::lower_bound(_players.begin(), _players.end(), playerId);
  return at != _players.end() && *at == playerId ? static_cast<int>(at - _players.begin()) : -1;
}

void Session::Insert(std::int32_t playerId) {
  const auto at = std::lower_bound(_players.begin(), _players.end(), playerId);
  if (at != _players.end() && *at == playerId) return;
  // Taken before the insertion below, which invalidates the iterator; the same offset then places
  // the matching last-heard entry.
  const auto index = at - _players.begin();
  _players.insert(at, playerId);
  _lastHeard.insert(_lastHeard.begin() + index, Never);
}

void Session::Add(std::int32_t playerId) { Insert(playerId); }

void Session::Admit(std::int32_t playerId) {
  if (IndexOf(playerId) >= 0) return;
  Insert(playerId);
  // Runs after the insertion, so handlers already see the newcomer in Players(). Looping over a
  // copy lets a handler add or remove subscriptions without upsetting the loop. A player already
  // present raises nothing, and Add never raises.
  for (auto& handler : std::vector(Arrived)) handler(playerId);
}

// Handlers run once the player is off the roster, and a second Drop of the same id is a no-op. The
// transport id stays mapped, so late frames still resolve to the departed player and the id is not
// issued again.
void Session::Drop(std::int32_t playerId) {
  const int index = IndexOf(playerId);
  if (index < 0) return;
  _players.erase(_players.begin() + index);
  _lastHeard.erase(_lastHeard.begin() + index);
  for (auto& handler : std::vector(Dropped)) handler(playerId);
}

void Session::Heard(std::int32_t playerId, float atTime) {
  const int index = IndexOf(playerId);
  // Ids not on the roster are ignored, so a late frame from a dropped player does not bring them
  // back.
  if (index >= 0) _lastHeard[index] = atTime;
}

void Session::StartSilenceTimer(std::int32_t playerId, float from) { Heard(playerId, from); }

void Session::RestartSilenceTimers(float from) {
  std::fill(_lastHeard.begin(), _lastHeard.end(), from);
}

// The result views _silent, which the next call overwrites. It stays intact while the caller drops
// the players it lists, since Drop does not touch that vector. The limit is inclusive: last heard
// at 5, now 15, timeout 10 is silent.
std::span<const std::int32_t> Session::Silent(float now, float timeout) {
  _silent.clear();
  for (std::size_t i = 0; i < _players.size(); ++i)
    if (_players[i] != _localPlayerId && now - _lastHeard[i] >= timeout)
      _silent.push_back(_players[i]);
  return _silent;
}

void Session::MapTransportIds(const std::vector<std::int32_t>* transportIdsByRank) {
  if (transportIdsByRank == nullptr) throw sim::ArgumentNullException("transportIdsByRank");
  if (_transportIds)
    throw sim::InvalidOperationException(
        "this session's transport ids are already mapped; re-mapping mid-run would renumber "
        "live players");
  if (transportIdsByRank->size() != _players.size())
    throw sim::ArgumentException(
        Format("the party has {0} players but {1} transport ids were offered; the mapping is "
               "rank-for-rank and cannot be partial",
               {static_cast<std::int32_t>(_players.size()),
                static_cast<std::int32_t>(transportIdsByRank->size())}),
        "transportIdsByRank");
  // SessionIdOf turns a position into an id by adding one, so the roster must be exactly 1..N.
  // Players 1, 3 fail at rank 2.
  for (std::size_t i = 0; i < _players.size(); ++i)
    if (_players[i] != static_cast<std::int32_t>(i + 1))
      throw sim::ArgumentException(
          Format("session player {0} does not sit at rank {1}; the one id space is 1..N ascending",
                 {_players[i], static_cast<std::int32_t>(i + 1)}),
          "transportIdsByRank");
  _transportIds = *transportIdsByRank;
}

// Returns 0, the same value as NoPlayer, for an unknown transport id or an unmapped session. With
// ids 40, 17, 23, transport 17 is player 2.
std::int32_t Session::SessionIdOf(std::int32_t transportId) const noexcept {
  if (!_transportIds) return 0;
  const auto at = std::find(_transportIds->begin(), _transportIds->end(), transportId);
  return at == _transportIds->end() ? 0
                                    : static_cast<std::int32_t>(at - _transportIds->begin()) + 1;
}

// Counts ids issued, not players present: with three issued and player 2 dropped, the next is
// still 4. Returns 0 while unmapped.
std::int32_t Session::NextPlayerId() const noexcept {
  return _transportIds ? static_cast<std::int32_t>(_transportIds->size()) + 1 : 0;
}

std::optional<std::string> Session::TakenBy(std::int32_t transportId, const char* why) const {
  const std::int32_t owner = SessionIdOf(transportId);
  if (owner == 0) return std::nullopt;
  return Format(std::string("transport id {0} already belongs to session player {1}; ") + why,
                {transportId, owner});
}

std::optional<std::string> Session::WhyArrivalCannotMap(std::int32_t playerId,
                                                        std::int32_t transportId) const {
  // Must come first: NextPlayerId returns 0 while unmapped, so an offered id of 0 would otherwise
  // pass the next test.
  if (!_transportIds)
    return "this session has no transport ids, so nobody's frames can be attributed to a "
           "newcomer";
  if (playerId != NextPlayerId())
    return Format(
        "an arrival must take session id {0}, one past every id this session has ever issued, "
        "but {1} was offered; the two machines disagree on the party's history",
        {NextPlayerId(), playerId});
  if (transportId < 0) return Format(Sentinel, {transportId});
  return TakenBy(transportId,
                 "one connection cannot speak for two players, and a departed player's "
                 "straggling frames still arrive under it");
}

void Session::MapArrival(std::int32_t playerId, std::int32_t transportId) {
  if (auto why = WhyArrivalCannotMap(playerId, transportId))
    throw sim::ArgumentException(*why, "playerId");
  // The check guarantees that playerId is the current size plus one, so appending lands exactly at
  // index playerId - 1.
  _transportIds->push_back(transportId);
}

std::optional<std::string> Session::WhyRejoinCannotMap(std::int32_t playerId,
                                                       std::int32_t transportId) const {
  if (!_transportIds)
    return "this session has no transport ids, so nobody's frames can be attributed to a "
           "rejoiner";
  const auto issued = static_cast<std::int32_t>(_transportIds->size());
  if (playerId < 1 || playerId > issued)
    return Format(
        "a rejoin takes back a seat this session has issued (1..{0}), but {1} was offered",
        {issued, playerId});
  if (transportId < 0) return Format(Sentinel, {transportId});
  // The rejoiner's own previous transport id is still in the list, so it is refused as taken too.
  return TakenBy(transportId, "a rejoin comes back under a fresh transport id");
}

// Overwrites the seat's entry, after which frames under the old transport id resolve to 0. The
// list keeps its length, so NextPlayerId is unaffected.
void Session::MapRejoin(std::int32_t playerId, std::int32_t transportId) {
  if (auto why = WhyRejoinCannotMap(playerId, transportId))
    throw sim::ArgumentException(*why, "playerId");
  (*_transportIds)[playerId - 1] = transportId;
}

void Session::TakeSeat(std::int32_t playerId) {
  if (_localPlayerId != NoPlayer)
    throw sim::InvalidOperationException(
        Format("this session is already player {0}; only an observer's session takes a seat, once",
               {_localPlayerId}));
  // Refusing NoPlayer keeps the seat a one-time choice, since a session still at NoPlayer could
  // take another. The roster is not changed here.
  if (playerId == NoPlayer) throw sim::ArgumentOutOfRangeException("playerId", "not a player id");
  _localPlayerId = playerId;
}

}  // namespace net::lockstep
