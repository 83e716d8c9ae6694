/*
 * Keeps the live sessions in memory, with indexes from join code and relay number to session id.
 * Create, Join and Reconnect end in ViewFor, which gives the member a fresh allocation; Current
 * later tells whether an allocation is still that newest one. Sessions end through Delete, either
 * when the host leaves or when Expire finds them idle. Public operations take the one mutex before
 * touching this state, while ViewFor and Delete take no lock and rely on their caller holding it.
 */
#include "services/sessions/SessionStore.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/sys/RandomId.h"
#include "platform/sys/StrongRandom.h"

namespace services {

namespace wire = platform::online::wire;

namespace {
// Ids of this many ended sessions are remembered and answered with 410; older ones fall back to
// 404.
constexpr std::size_t DeletedKept = 4096;
constexpr std::size_t SeatedKept = 200'000;
constexpr std::int64_t SeatedMs = 24LL * 3600 * 1000;
}  // namespace

SessionStore::Hooks SessionStore::DefaultHooks() {
  Hooks hooks;
  hooks.NewId = [] { return platform::NewRandomId(); };
  hooks.NewNumber = [] {
    std::array<std::uint8_t, 8> bytes{};
    platform::RandomBytes(bytes);
    std::uint64_t number = 0;
    // The first byte ends up highest: bytes ending in 1, 2 after zeros give 1 * 256 + 2 = 258.
    for (const auto byte : bytes) number = (number << 8) | byte;
    return number;
  };
  hooks.NewCode = [] {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string code(wire::JoinCodeLength, 'A');
    for (auto& c : code) {
      // Rejection sampling keeps the 36 characters equally likely.
      std::uint8_t byte = 0;
      // 252 is 7 * 36, the largest multiple of 36 a byte can reach. Without the redraw, 252 to 255
      // would make A to D slightly more likely.
      do platform::RandomBytes(std::span(&byte, 1));
      while (byte >= 252);
      c = Alphabet[byte % 36];
    }
    return code;
  };
  hooks.NowUnixMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  return hooks;
}

SessionStore::SessionStore(Hooks hooks) : _hooks(std::move(hooks)) {}

// Changes the session as well as describing it: the new nonce and the time of use are written to
// the stored objects, so it must be given references into the store, not copies.
SessionView SessionStore::ViewFor(Session& session, Member& member) {
  SessionView view;
  view.Id = session.Id;
  view.Code = session.Code;
  view.Properties = session.Properties;
  view.IsHost = member.Seat == wire::HostSeat;
  const std::int64_t now = _hooks.NowUnixMs();
  // A fresh allocation supersedes the member's older ones at the relay.
  member.Nonce = _hooks.NewNumber();
  session.LastUsedMs = now;
  view.Allocation = wire::Allocation{session.Number, member.Seat, member.Nonce,
                                     now + _hooks.AllocationLifetimeMs};
  return view;
}

SessionResult SessionStore::Create(const std::string& player, const wire::CreateSessionBody& body) {
  std::lock_guard lock(_mutex);
  if (_hooks.MaxHostedPerPlayer > 0) {
    std::int32_t hosted = 0;
    // The host is at the front of Members: Create puts it there, joins append behind it, and it
    // leaves only with the whole session. That also means Members is not empty here.
    for (const auto& [id, live] : _sessions) hosted += live.Members.front().Player == player;
    if (hosted >= _hooks.MaxHostedPerPlayer)
      return {std::nullopt,
              {429, "TooManySessions",
               "the player hosts as many live sessions as one may; leave one first"}};
  }
  Session session;
  session.Id = _hooks.NewId();
  // After 64 codes that were all taken, the code stays empty and the check below answers 503. A
  // clash of id or number is refused the same way, so no live session is overwritten.
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string code = _hooks.NewCode();
    if (!_byCode.contains(code)) {
      session.Code = std::move(code);
      break;
    }
  }
  session.Number = _hooks.NewNumber();
  if (session.Code.empty() || _sessions.contains(session.Id) || _byNumber.contains(session.Number))
    return {std::nullopt, {503, "SessionsBusy", "no free session code; try again"}};
  session.MaxPlayers = body.MaxPlayers;
  session.Properties = body.Properties;
  session.Members.push_back({player, wire::HostSeat});
  // Both indexes are filled before the session is moved into the map, as the move may empty its
  // strings.
  _byCode[session.Code] = session.Id;
  _byNumber[session.Number] = session.Id;
  auto& stored = _sessions[session.Id] = std::move(session);
  return {ViewFor(stored, stored.Members.front()), {}};
}

SessionResult SessionStore::Join(const std::string& player, std::string_view code) {
  if (!wire::IsValidJoinCode(code))
    return {std::nullopt,
            {400, wire::Errors::InvalidJoinCode, "a join code is six characters of A-Z and 0-9"}};
  std::lock_guard lock(_mutex);
  const auto named = _byCode.find(code);
  if (named == _byCode.end())
    return {std::nullopt, {404, wire::Errors::SessionNotFound, "no session has that code"}};
  Session& session = _sessions.at(named->second);
  for (const auto& member : session.Members)
    if (member.Player == player)
      return {std::nullopt,
              {409, wire::Errors::SessionConflict,
               "the player is already a member of this session; reconnect instead"}};
  if (static_cast<std::int32_t>(session.Members.size()) >= session.MaxPlayers)
    return {std::nullopt, {409, wire::Errors::SessionFull, "the session is full"}};
  // The lowest seat no member holds: seats stay within the session's size however many have
  // come and gone, and none is ever the host's.
  std::uint16_t seat = wire::HostSeat + 1;
  // If the guests hold the first and third seats after the host, the newcomer gets the second.
  while (std::any_of(session.Members.begin(), session.Members.end(),
                     [seat](const Member& m) { return m.Seat == seat; }))
    ++seat;
  // Seats end at MaxPlayers - 1, so a session for 4 has 3 as its highest seat.
  if (seat >= session.MaxPlayers)
    return {std::nullopt, {409, wire::Errors::SessionFull, "the session is full"}};
  session.Members.push_back({player, seat});
  // Bounded however many join: a day's pairs are kept, the oldest let go past the bound.
  if (_seated.size() >= SeatedKept)
    std::erase_if(_seated, [this](const auto& entry) {
      return _hooks.NowUnixMs() - entry.second > SeatedMs;
    });
  // When the map is still full of pairs less than a day old, the join goes ahead but its pair is
  // not noted.
  if (_seated.size() < SeatedKept)
    _seated[{session.Members.front().Player, player}] = _hooks.NowUnixMs();
  return {ViewFor(session, session.Members.back()), {}};
}

// Gives a member its old seat back with a new allocation, which makes the previous one outdated.
SessionResult SessionStore::Reconnect(const std::string& player, std::string_view id) {
  if (!wire::IsValidSessionId(id))
    return {std::nullopt, {400, wire::Errors::BadRequest, "a session id is 32 hex digits"}};
  std::lock_guard lock(_mutex);
  // Deleted sessions are no longer in the session map, so without this check they would be
  // reported as 404 instead of 410.
  if (_deleted.contains(id))
    return {std::nullopt, {410, wire::Errors::SessionDeleted, "the session was deleted"}};
  const auto found = _sessions.find(id);
  if (found != _sessions.end())
    for (auto& member : found->second.Members)
      if (member.Player == player) return {ViewFor(found->second, member), {}};
  // The answer is the same whether the session does not exist or the player is not in it, so an
  // outsider cannot tell which.
  return {std::nullopt, {404, wire::Errors::SessionNotFound, "no such session among the player's"}};
}

std::optional<SessionFailure> SessionStore::Leave(const std::string& player, std::string_view id) {
  if (!wire::IsValidSessionId(id))
    return SessionFailure{400, wire::Errors::BadRequest, "a session id is 32 hex digits"};
  std::lock_guard lock(_mutex);
  if (_deleted.contains(id))
    return SessionFailure{410, wire::Errors::SessionDeleted, "the session was deleted"};
  const auto found = _sessions.find(id);
  if (found != _sessions.end()) {
    auto& members = found->second.Members;
    const auto member = std::find_if(members.begin(), members.end(),
                                     [&](const Member& m) { return m.Player == player; });
    if (member != members.end()) {
      // A session does not outlive its host: the host's leaving deletes it for everyone, while a
      // guest's leaving only frees a seat.
      if (member->Seat == wire::HostSeat)
        Delete(found->second.Id);
      else
        members.erase(member);
      return std::nullopt;
    }
  }
  return SessionFailure{404, wire::Errors::SessionNotFound, "no such session among the player's"};
}

// The id is taken by value because Leave passes the id stored inside the session, which is
// destroyed here before the id is used again. The session must exist, as the lookup is not
// checked.
void SessionStore::Delete(std::string id) {
  const auto found = _sessions.find(id);
  _byCode.erase(found->second.Code);
  _byNumber.erase(found->second.Number);
  _sessions.erase(found);
  _deleted.insert(id);
  _deletedOrder.push_back(id);
  // The queue remembers the order of deletion, so the 4097th deletion forgets the first.
  if (_deletedOrder.size() > DeletedKept) {
    _deleted.erase(_deletedOrder.front());
    _deletedOrder.pop_front();
  }
}

std::vector<std::string> SessionStore::Memberships(const std::string& player) {
  std::lock_guard lock(_mutex);
  std::vector<std::string> ids;
  // An id appears at most once, since Join refuses a player who is already a member.
  for (const auto& [id, session] : _sessions)
    for (const auto& member : session.Members)
      if (member.Player == player) ids.push_back(id);
  return ids;
}

// Tells whether the player joined a session of this host within the last day, even if that session
// has since ended. The pair has a direction: host first, then the one who joined.
bool SessionStore::Seated(const std::string& host, const std::string& player) {
  if (host == player) return true;
  std::lock_guard lock(_mutex);
  const auto found = _seated.find({host, player});
  // The age is checked here too, because old pairs are cleared only when the map reaches its
  // bound.
  return found != _seated.end() && _hooks.NowUnixMs() - found->second <= SeatedMs;
}

bool SessionStore::Current(const wire::Allocation& allocation) {
  std::lock_guard lock(_mutex);
  const auto number = _byNumber.find(allocation.Session);
  if (number == _byNumber.end()) return false;
  Session& session = _sessions.at(number->second);
  for (const auto& member : session.Members)
    if (member.Seat == allocation.Seat && member.Nonce == allocation.Nonce) {
      // Being asked about a valid allocation counts as use and keeps the session from expiring.
      // The allocation's own expiry is not looked at.
      session.LastUsedMs = _hooks.NowUnixMs();
      return true;
    }
  return false;
}

std::size_t SessionStore::Expire(std::int64_t idleMs) {
  std::lock_guard lock(_mutex);
  // With the clock at 100000 and an idle limit of 30000, a session last used at 69999 goes and one
  // used at 70000 stays.
  const std::int64_t before = _hooks.NowUnixMs() - idleMs;
  std::vector<std::string> idle;
  for (const auto& [id, session] : _sessions)
    if (session.LastUsedMs < before) idle.push_back(id);
  // Deleting waits until the walk over the sessions is done, because Delete erases from that same
  // map.
  for (const std::string& id : idle) Delete(id);
  return idle.size();
}

std::size_t SessionStore::LiveCount() {
  std::lock_guard lock(_mutex);
  return _sessions.size();
}

}  // namespace services
