/*
 * Takes a party from sign-in to a connected transport, then stands between the backend's wire and
 * the code above it. RunAsync checks the arguments, signs in and hosts or joins; Connected judges
 * the outcome and either fails the attempt or moves its backend into a new RelayTransport. The
 * callbacks share ownership of the Attempt, which carries the state between steps. A connected
 * transport raises the wire's events again as its own, and Dispose, LeaveAsync and
 * DisconnectForRecovery share one latch, so the first of them decides how it ends.
 */
#include "net/transport/RelayTransport.h"

#include <cctype>
#include <cstdio>

#include "net/transport/RelayBackend.h"
#include "net/wire/PartyVersion.h"
#include "platform/sys/Log.h"

namespace net {

namespace {

// One id for the whole process. RelayBackend::JoinAsync builds its preferences key from it, so it
// must be set by the time sign-in completes.
std::optional<std::string>& SignedIn() {
  static std::optional<std::string> id;
  return id;
}

// No value, an empty string and one of only white space all count as blank.
bool Blank(const std::optional<std::string>& text) {
  if (!text) return true;
  for (const char c : *text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// One connect attempt, step by step on the main thread.
struct Attempt {
  // Owned here until Connected moves it into the transport; on failure it is disposed but stays
  // here until the attempt goes.
  std::unique_ptr<IPartyBackend> Backend;
  bool Host = false;
  int MaxPlayers = 0;
  std::optional<std::string> Code;
  std::optional<std::string> Version;
  PartyConnectDone Done;
  // The stage blamed when a failure has no more precise one; RunAsync sets it for a host or a
  // guest.
  PartyStage Reach = PartyStage::CreateSession;

  // The backend is disposed before the caller hears of the failure, so a new attempt started from
  // the callback does not overlap a backend still in use. An exception from that disposal is
  // logged, so the caller still gets its result.
  void Fail(PartyStage stage, std::optional<std::string> reason) {
    try {
      if (Backend) Backend->Dispose();
    } catch (const std::exception& error) {
      platform::Log::Warning("RelayTransport", "disposing the backend after a " +
                                                   std::string(NameOf(stage)) +
                                                   " failure threw: " + error.what());
    }
    auto done = std::move(Done);
    done(PartyConnectResult::Failure(stage, std::move(reason)));
  }
};

void Connected(const std::shared_ptr<Attempt>& attempt, IPartyWire* wire,
               const std::optional<std::string>& fault) {
  IPartyBackend& backend = *attempt->Backend;
  // The wire's own failure says more than the service's fault, so it wins: if a join faults and
  // the wire has a ConnectFailure, the result names Connect and that text; otherwise it names
  // JoinSession and the fault.
  if (fault) {
    const IPartyWire* started = backend.Wire();
    if (started != nullptr && started->ConnectFailure())
      attempt->Fail(PartyStage::Connect, started->ConnectFailure());
    else
      attempt->Fail(attempt->Reach, fault);
    return;
  }
  if (wire == nullptr) {
    attempt->Fail(attempt->Reach, "the backend produced no wire");
    return;
  }
  // A call that ended without a fault can still hand over a wire that failed to start.
  if (wire->ConnectFailure()) {
    attempt->Fail(PartyStage::Connect, wire->ConnectFailure());
    return;
  }
  // Only a guest that gave a version is checked, and only if its backend supports versions. The
  // session is already joined here, so a refusal relies on Fail disposing the backend, which for
  // RelayBackend also leaves the session.
  if (!attempt->Host && attempt->Version) {
    if (const auto* versioned = dynamic_cast<const IVersionedBackend*>(&backend)) {
      if (auto refusal = PartyVersion::Refusal(versioned->HostVersion(), attempt->Version)) {
        attempt->Fail(PartyStage::Version, refusal);
        return;
      }
    }
  }
  // The backend owns the wire, so both go into the transport together; the raw pointer is valid as
  // long as the transport holds the backend.
  auto transport = std::make_shared<RelayTransport>(std::move(attempt->Backend), wire);
  auto done = std::move(attempt->Done);
  done(PartyConnectResult::Success(std::move(transport)));
}

}  // namespace

std::string_view NameOf(PartyStage stage) noexcept {
  switch (stage) {
    case PartyStage::SignIn:
      return "SignIn";
    case PartyStage::CreateSession:
      return "CreateSession";
    case PartyStage::JoinSession:
      return "JoinSession";
    case PartyStage::Connect:
      return "Connect";
    case PartyStage::Version:
      return "Version";
  }
  return "Unknown";
}

PartyConnectResult PartyConnectResult::Success(std::shared_ptr<RelayTransport> transport) {
  PartyConnectResult result;
  result.Succeeded = true;
  result.Transport = std::move(transport);
  return result;
}

PartyConnectResult PartyConnectResult::Failure(PartyStage stage,
                                               std::optional<std::string> reason) {
  PartyConnectResult result;
  result.FailedStage = stage;
  // A missing or empty reason is replaced, so a failure's Text has something after the colon.
  result.Reason = reason && !reason->empty() ? std::move(reason) : std::string("no reason given");
  return result;
}

std::optional<std::string> PartyConnectResult::JoinCode() const {
  return Transport ? Transport->JoinCode() : std::nullopt;
}

// A blank join code, for example, reads "party failed at JoinSession: no join code was given".
std::string PartyConnectResult::Text() const {
  if (Succeeded) return "party up";
  return "party failed at " + std::string(NameOf(FailedStage)) + ": " + Reason.value_or("");
}

void RelayTransport::HostAsync(int maxPlayers, std::unique_ptr<IPartyBackend> backend,
                               std::optional<std::string> version, PartyConnectDone done) {
  RunAsync(std::move(backend), true, maxPlayers, std::nullopt, std::move(version), std::move(done));
}

void RelayTransport::JoinAsync(const std::optional<std::string>& joinCode,
                               std::unique_ptr<IPartyBackend> backend,
                               std::optional<std::string> version, PartyConnectDone done) {
  RunAsync(std::move(backend), false, 0, joinCode, std::move(version), std::move(done));
}

void RelayTransport::RunAsync(std::unique_ptr<IPartyBackend> backend, bool host, int maxPlayers,
                              std::optional<std::string> joinCode,
                              std::optional<std::string> version, PartyConnectDone done) {
  auto attempt = std::make_shared<Attempt>();
  attempt->Host = host;
  attempt->MaxPlayers = maxPlayers;
  attempt->Code = std::move(joinCode);
  attempt->Version = std::move(version);
  attempt->Done = std::move(done);
  attempt->Reach = host ? PartyStage::CreateSession : PartyStage::JoinSession;
  // A null backend selects RelayBackend. A throw here is reported directly, since there is no
  // backend yet for Fail to dispose.
  try {
    attempt->Backend = backend ? std::move(backend) : std::make_unique<RelayBackend>();
  } catch (const std::exception& error) {
    auto finish = std::move(attempt->Done);
    finish(PartyConnectResult::Failure(
        PartyStage::SignIn, Describe(platform::AsyncFailure{"Exception", error.what()})));
    return;
  }
  // Both argument checks come before sign-in, so a refused call starts no service request.
  try {
    if (!host && Blank(attempt->Code)) {
      attempt->Fail(PartyStage::JoinSession, "no join code was given");
      return;
    }
    // The count includes the host, so 1 would leave no place for a guest.
    if (host && maxPlayers < 2) {
      attempt->Fail(PartyStage::CreateSession,
                    "a party needs room for at least 2 players but maxPlayers was " +
                        std::to_string(maxPlayers));
      return;
    }
    // The version has to be set before signing in, because HostAsync later publishes it from the
    // backend.
    if (attempt->Version)
      if (auto* versioned = dynamic_cast<IVersionedBackend*>(attempt->Backend.get()))
        versioned->SetVersion(*attempt->Version);
    attempt->Backend->SignInAsync([attempt](const std::optional<std::string>& fault) {
      if (fault) {
        attempt->Fail(PartyStage::SignIn, fault);
        return;
      }
      // The sign-in callback may run after RunAsync has returned, when the outer try can no longer
      // catch, so it needs its own; the callback in `next` has one for the same reason.
      try {
        const auto next = [attempt](IPartyWire* wire, const std::optional<std::string>& failed) {
          try {
            Connected(attempt, wire, failed);
          } catch (const std::exception& error) {
            attempt->Fail(attempt->Reach,
                          Describe(platform::AsyncFailure{"Exception", error.what()}));
          }
        };
        if (attempt->Host)
          attempt->Backend->HostAsync(attempt->MaxPlayers, next);
        else
          attempt->Backend->JoinAsync(*attempt->Code, next);
      } catch (const std::exception& error) {
        attempt->Fail(attempt->Reach, Describe(platform::AsyncFailure{"Exception", error.what()}));
      }
    });
  } catch (const std::exception& error) {
    attempt->Fail(attempt->Reach, Describe(platform::AsyncFailure{"Exception", error.what()}));
  }
}

// The wire is reached through its interfaces: _datagrams is null if it has no authority lane, and
// the authority calls then do nothing or return false. The handlers capture `this`, so their
// tokens are kept for the destructor.
RelayTransport::RelayTransport(std::unique_ptr<IPartyBackend> backend, IPartyWire* wire)
    : _backend(std::move(backend)),
      _wire(wire),
      _datagrams(dynamic_cast<IAuthorityDatagrams*>(wire)) {
  _joinedToken = _wire->Joined.Subscribe([this](int id) { Joined.Raise(id); });
  _leftToken = _wire->Left.Subscribe([this](int id) { Left.Raise(id); });
  _receivedToken =
      _wire->Received.Subscribe([this](int from, std::span<const std::uint8_t> data, int length) {
        Received.Raise(from, data, length);
      });
  if (_datagrams)
    _authorityToken = _datagrams->AuthorityReceived.Subscribe(
        [this](int from, std::span<const std::uint8_t> data, int length) {
          AuthorityReceived.Raise(from, data, length);
        });
}

// Unsubscribing comes after Dispose, so a backend must keep its wire object alive when disposed,
// as RelayBackend does. The backend itself is destroyed after this body, with the members.
RelayTransport::~RelayTransport() {
  Dispose();
  _wire->Joined.Unsubscribe(_joinedToken);
  _wire->Left.Unsubscribe(_leftToken);
  _wire->Received.Unsubscribe(_receivedToken);
  if (_datagrams) _datagrams->AuthorityReceived.Unsubscribe(_authorityToken);
}

void RelayTransport::Dispose() {
  if (_disposed) return;
  _disposed = true;
  _backend->Dispose();
}

void RelayTransport::Retire(int transportId) {
  if (_disposed) return;
  // A wire without retirement support ignores the request.
  if (auto* retirement = dynamic_cast<IPeerRetirement*>(_wire)) retirement->Retire(transportId);
}

void RelayTransport::FlushSends() {
  if (auto* relay = dynamic_cast<UtpWire*>(_wire)) relay->FlushSends();
}

void RelayTransport::EnableAuthorityDatagrams() {
  if (_datagrams) _datagrams->EnableAuthorityDatagrams();
}

bool RelayTransport::TrySendAuthority(int transportId, std::span<const std::uint8_t> data,
                                      int length) {
  return _datagrams != nullptr && _datagrams->TrySendAuthority(transportId, data, length);
}

void RelayTransport::CopyRoundTrips(std::vector<LinkRoundTrip>& into) const {
  // Cleared first, so a wire other than UtpWire gives an empty list and not the samples of an
  // earlier call.
  into.clear();
  if (const auto* relay = dynamic_cast<const UtpWire*>(_wire)) relay->CopyRoundTrips(into);
}

// Two completions race, the backend's leave and a timer; whichever comes first calls `done`, and
// the other finds the flag set and returns. A slow service can therefore delay the caller by no
// more than about the deadline, while the leave request itself goes on.
void RelayTransport::LeaveAsync(float deadlineSeconds, std::function<void()> done) {
  if (_disposed) {
    if (done) done();
    return;
  }
  // Latched at once, so the destructor's Dispose does not tear the backend down a second time.
  _disposed = true;
  auto* leavable = dynamic_cast<ILeavableBackend*>(_backend.get());
  if (leavable == nullptr) {
    _backend->Dispose();
    if (done) done();
    return;
  }
  // The flag and callback live in shared pointers and neither completion captures `this`, so the
  // transport may be destroyed while they are pending.
  auto finished = std::make_shared<bool>(false);
  auto finish = std::make_shared<std::function<void()>>(std::move(done));
  leavable->LeaveAsync([finished, finish](const std::optional<std::string>&) {
    if (*finished) return;
    *finished = true;
    platform::Log::Info("RelayTransport", "left the session");
    if (*finish) (*finish)();
  });
  platform::Asyncs::Delay(deadlineSeconds, platform::DelayClock::Unscaled)
      .OnEnd([finished, finish, deadlineSeconds](const platform::Async<platform::Unit>&) {
        if (*finished) return;
        *finished = true;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(deadlineSeconds));
        // Shortens the number for the log: 2.5 goes from "2.50" to "2.5", and 10 from "10.00"
        // through "10." to "10". The point stops the loop, so the zero of 10 survives.
        std::string text = seconds;
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        platform::Log::Warning("RelayTransport", "leaving the session did not finish within " +
                                                     text + " s; going on without waiting for it");
        if (*finish) (*finish)();
      });
}

void RelayTransport::DisconnectForRecovery() {
  // On the host this does nothing, and the transport stays usable.
  if (_disposed || IsHost()) return;
  _disposed = true;
  // Only RelayBackend can drop the network and keep the membership; another backend is disposed in
  // full.
  if (auto* relay = dynamic_cast<RelayBackend*>(_backend.get()))
    relay->DisconnectForRecovery();
  else
    _backend->Dispose();
}

const std::optional<std::string>& RelayTransport::SignedInPlayerId() { return SignedIn(); }
void RelayTransport::SetSignedInPlayerId(std::optional<std::string> id) {
  SignedIn() = std::move(id);
}

std::optional<std::string> RelayTransport::ProfileFrom(std::span<const std::string> args) {
  return RelayBackend::ProfileFrom(args);
}

std::string RelayTransport::Describe(const std::optional<platform::AsyncFailure>& failure) {
  return DescribeFailure(failure);
}

}  // namespace net
