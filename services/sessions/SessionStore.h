#pragma once

// Live sessions in memory: private sessions joined by a six-character code,
// their members in join order and the relay allocation each member is given.
// Safe to call from several request threads.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/online/wire/Allocation.h"
#include "platform/online/wire/Bodies.h"

namespace services {

struct SessionFailure {
  int Status = 400;
  std::string_view Code;
  std::string Message;
};

struct SessionView {
  std::string Id;
  std::string Code;
  std::vector<platform::online::wire::SessionProperty> Properties;
  platform::online::wire::Allocation Allocation;
  bool IsHost = false;
};

struct SessionResult {
  std::optional<SessionView> View;
  SessionFailure Failure;
};

class SessionStore {
 public:
  struct Hooks {
    std::function<std::string()> NewId;        // 32 lower-case hex digits
    std::function<std::uint64_t()> NewNumber;  // random 64 bits
    std::function<std::string()> NewCode;      // a candidate join code
    std::function<std::int64_t()> NowUnixMs;
    std::int64_t AllocationLifetimeMs = 10 * 60 * 1000;
    std::int32_t MaxHostedPerPlayer = 0;  // live sessions one player may host; 0 any number
  };
  static Hooks DefaultHooks();

  explicit SessionStore(Hooks hooks);

  SessionResult Create(const std::string& player,
                       const platform::online::wire::CreateSessionBody& body);
  SessionResult Join(const std::string& player, std::string_view code);
  SessionResult Reconnect(const std::string& player, std::string_view id);
  // Empty on success.
  std::optional<SessionFailure> Leave(const std::string& player, std::string_view id);
  std::vector<std::string> Memberships(const std::string& player);
  // Whether a session the host made seated the player (the host itself included) within the
  // last day, live or ended since: the archive's test of a guest's claim on a seat.
  bool Seated(const std::string& host, const std::string& player);
  std::size_t LiveCount();

  // Whether the allocation is the newest one handed to a member of a live session, which
  // then counts as in use now. The relay binds and keeps only what this allows.
  bool Current(const platform::online::wire::Allocation& allocation);
  // Deletes the sessions that no member has used (a request or a relay binding) for idleMs.
  std::size_t Expire(std::int64_t idleMs);

 private:
  struct Member {
    std::string Player;
    std::uint16_t Seat = 0;
    std::uint64_t Nonce = 0;  // of the newest allocation handed out
  };
  struct Session {
    std::string Id;
    std::string Code;
    std::uint64_t Number = 0;
    std::int32_t MaxPlayers = 0;
    std::vector<platform::online::wire::SessionProperty> Properties;
    std::vector<Member> Members;  // the host first
    std::int64_t LastUsedMs = 0;
  };
  SessionView ViewFor(Session& session, Member& member);
  void Delete(std::string id);  // a copy: the caller may pass the session's own

  Hooks _hooks;
  std::mutex _mutex;
  std::map<std::string, Session, std::less<>> _sessions;
  std::map<std::string, std::string, std::less<>> _byCode;
  std::map<std::uint64_t, std::string> _byNumber;
  std::set<std::string, std::less<>> _deleted;
  std::deque<std::string> _deletedOrder;  // oldest first, so the record stays bounded
  std::map<std::pair<std::string, std::string>, std::int64_t> _seated;  // (host, guest): when
};

}  // namespace services
