/*
 * Runs the session service's calls for one party. HostAsync and JoinAsync create the wire first,
 * hand it to the service as the session's network, and pass the service's answer through Settled
 * before they keep the session and report the wire. LeaveAsync, Dispose and DisconnectForRecovery
 * share the _disposed latch, so the first of them decides how the session ends.
 */
#include "net/transport/RelayBackend.h"

#include <algorithm>
#include <cctype>

#include "net/transport/PartyPreferences.h"
#include "net/transport/RelayTransport.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/online/ServiceAddress.h"
#include "platform/sys/Log.h"

namespace net {

namespace online = platform::online;
using platform::Async;

// Code "Timeout" with message "no answer" gives "Timeout: no answer". An empty code becomes
// "Exception" and a blank message repeats the code, so both missing gives "Exception: Exception".
std::string DescribeFailure(const std::optional<platform::AsyncFailure>& failure) {
  if (!failure) return "no reason given";
  const std::string code = failure->Code.empty() ? "Exception" : failure->Code;
  const bool blank = std::all_of(failure->Message.begin(), failure->Message.end(),
                                 [](unsigned char c) { return std::isspace(c) != 0; });
  return code + ": " + (blank ? code : failure->Message);
}

// Player "p1" with code " ab3d " gives "Velmora.ServiceSession.p1.AB3D", so differently typed
// forms of one code find the same remembered session. Only a to z change case.
std::string RelayBackend::SessionKey(const std::string& playerId, const std::string& joinCode) {
  std::size_t first = 0, last = joinCode.size();
  while (first < last && std::isspace(static_cast<unsigned char>(joinCode[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(joinCode[last - 1]))) --last;
  std::string code = joinCode.substr(first, last - first);
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return std::string(SessionKeyPrefix) + playerId + "." + code;
}

std::optional<std::string> RelayBackend::ProfileFrom(std::span<const std::string> args) {
  return online::ProfileFrom(args);
}

void RelayBackend::SignInAsync(PartyDone done) {
  ServicesAuthentication::EnsureAsync(std::move(done));
}

RelayBackend* RelayBackend::Settled(const std::weak_ptr<RelayBackend*>& alive,
                                    const Async<online::SessionHandle>& ended,
                                    const PartyWireDone& done, const char* doing) {
  // The lock fails once the backend is destroyed, because _self is the lasting owner of this
  // pointer cell; _disposed covers a backend that still exists but was released. The cell must be
  // checked before anything else of the backend is touched.
  const auto self = alive.lock();
  if (!self || (*self)->_disposed) {
    done(nullptr, std::string("Cancelled: the party backend was released while it ") + doing);
    return nullptr;
  }
  // From here a null result means `done` has already been called, so the caller must return
  // without calling it again.
  RelayBackend* const backend = *self;
  if (ended.IsFailed() || !backend->_wire) {
    done(nullptr,
         DescribeFailure(ended.IsFailed() ? std::optional(ended.Failure()) : std::nullopt));
    return nullptr;
  }
  return backend;
}

void RelayBackend::HostAsync(int maxPlayers, PartyWireDone done) {
  // Set before the service call, so Wire() can show a failed start's ConnectFailure, and owned
  // here because the options carry only a raw pointer.
  _wire = std::make_unique<UtpWire>(true);
  online::SessionOptions options;
  options.MaxPlayers = maxPlayers;
  options.IsPrivate = true;
  options.Network = _wire.get();
  if (!_version.empty())
    options.Properties.push_back(
        {std::string(VersionProperty), _version, online::wire::Visibility::Member});
  // The completion holds a weak reference instead of `this`, since the answer may come after the
  // backend is destroyed.
  ServicesAuthentication::Sessions().CreateSession(options).OnEnd(
      [alive = std::weak_ptr(_self), done](const Async<online::SessionHandle>& ended) {
        RelayBackend* const found = Settled(alive, ended, done, "hosted");
        if (found == nullptr) return;
        RelayBackend& backend = *found;
        // Stored before `done` runs, so a caller that leaves from inside `done` has a session to
        // leave.
        backend._session = ended.Value();
        backend._wire->AttachSession(ended.Value());
        done(backend._wire.get(), std::nullopt);
      });
}

// The three requests come as functions so that just the ones needed are started. With "s7"
// remembered, memberships {"s3", "s7"} lead to a reconnect and {"s3"} to a join; with nothing
// remembered the memberships are not asked for.
void RelayBackend::JoinOrReconnectAsync(
    const std::optional<std::string>& remembered,
    std::function<Async<std::vector<std::string>>()> memberships,
    std::function<Async<online::SessionHandle>(const std::string&)> reconnect,
    std::function<Async<online::SessionHandle>()> join, SessionDone done) {
  if (!remembered || remembered->empty()) {
    join().OnEnd(done);
    return;
  }
  // `remembered` is copied because the caller's reference may be gone when the list arrives.
  memberships().OnEnd([remembered = *remembered, reconnect, join,
                       done](const Async<std::vector<std::string>>& ids) {
    // A failed membership query ends the attempt; it does not fall back to a join.
    if (ids.IsFailed()) {
      done(Async<online::SessionHandle>::Failed(ids.Failure()));
      return;
    }
    const auto& list = ids.Value();
    if (std::find(list.begin(), list.end(), remembered) != list.end())
      reconnect(remembered).OnEnd(done);
    else
      join().OnEnd(done);
  });
}

void RelayBackend::JoinAsync(const std::string& joinCode, PartyWireDone done) {
  _wire = std::make_unique<UtpWire>(false);
  UtpWire* wire = _wire.get();
  // The key contains the signed-in player's id, so sign-in has to come first; without an id the
  // player part would be empty.
  const std::string key =
      SessionKey(RelayTransport::SignedInPlayerId().value_or(std::string()), joinCode);
  const auto remembered = PartyPreferences::Store().Get(key);
  auto& sessions = ServicesAuthentication::Sessions();
  JoinOrReconnectAsync(
      remembered, [&sessions] { return sessions.GetJoinedSessionIds(); },
      [&sessions, wire](const std::string& id) {
        return sessions.ReconnectToSession(id, online::JoinOptions{wire});
      },
      [&sessions, wire, joinCode] {
        return sessions.JoinSessionByCode(joinCode, online::JoinOptions{wire});
      },
      [alive = std::weak_ptr(_self), done, key,
       remembered](const Async<online::SessionHandle>& ended) {
        RelayBackend* const found = Settled(alive, ended, done, "joined");
        if (found == nullptr) return;
        RelayBackend& backend = *found;
        const online::SessionHandle& session = ended.Value();
        backend._session = session;
        // Reconnecting to the remembered session leaves the store untouched; a first join, or a
        // new session under the same code, replaces the entry.
        if (!remembered || *remembered != session.Id) {
          auto& store = PartyPreferences::Store();
          store.Set(key, session.Id);
          // A failed save is only logged, because the join itself has already succeeded.
          try {
            store.Save();
          } catch (const std::exception& error) {
            platform::Log::Warning(
                "RelayTransport", std::string("could not save the party session: ") + error.what());
          }
        }
        // Must be read before `done`, which compares it with the guest's own version.
        backend._hostVersion = session.Property(std::string(VersionProperty));
        backend._wire->AttachSession(session);
        done(backend._wire.get(), std::nullopt);
      });
}

void RelayBackend::LeaveAsync(PartyDone done) {
  if (_disposed) {
    done(std::nullopt);
    return;
  }
  // Set before the teardown, so a host or join call still pending ends as cancelled in Settled.
  _disposed = true;
  if (_wire) _wire->Dispose();
  // Emptying the member while taking the handle ensures that this session is left only once.
  auto session = std::exchange(_session, std::nullopt);
  if (!session) {
    done(std::nullopt);
    return;
  }
  // The completion captures just `done`, so it still works if the backend is destroyed before the
  // service answers.
  ServicesAuthentication::Sessions().LeaveSession(*session).OnEnd(
      [done](const Async<platform::Unit>& ended) {
        if (ended.IsFailed())
          platform::Log::Warning("RelayTransport",
                                 "leaving the session failed: " + DescribeFailure(ended.Failure()));
        done(std::nullopt);
      });
}

void RelayBackend::Dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_wire) _wire->Dispose();
  auto session = std::exchange(_session, std::nullopt);
  if (!session) return;
  // The destructor also comes through here, and an exception escaping a destructor would end the
  // process, so one thrown by LeaveSession is logged instead.
  try {
    ServicesAuthentication::Sessions().LeaveSession(*session).OnEnd(
        [](const Async<platform::Unit>& ended) {
          if (ended.IsFailed())
            platform::Log::Warning("RelayTransport", "leaving the session failed: " +
                                                         DescribeFailure(ended.Failure()));
        });
  } catch (const std::exception& error) {
    platform::Log::Warning("RelayTransport",
                           std::string("leaving the session threw: ") + error.what());
  }
}

void RelayBackend::DisconnectForRecovery() {
  if (_disposed) return;
  _disposed = true;
  if (_wire) _wire->Dispose();
  // Forgets the handle without LeaveSession, which keeps the membership. The destructor's later
  // Dispose stops at the latch and does not leave either.
  _session.reset();
}

}  // namespace net
