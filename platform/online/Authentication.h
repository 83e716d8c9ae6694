#pragma once

// Anonymous sign-in. The identity (a random secret) is made on the first
// sign-in and kept per profile in an owner-only file of the data folder, so one
// machine can hold several players ("-profile p1" ...). Neither the identity
// nor a token is ever logged. Calls that speak to the service answer an
// operation; the owner polls the service once a frame on the main thread, and
// continuations of an operation whose service is gone never run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/online/ServiceHttp.h"

namespace platform::online {

struct InitializationOptions {
  std::optional<std::string> Profile;
  std::string ServiceAddress = std::string(DefaultPartyService);
};

// The identity an identity file's text holds; empty when the text is not
// such a file or the identity is malformed.
std::string IdentityFromFile(std::string_view text);

// The identity `file` holds, made and written there first when there is
// none (empty when the file is damaged; throws when it cannot be read or
// written). Two processes making one at once, as two windows of the game on
// a fresh data folder do, come away with the same: the first to name the
// file keeps it, and the other reads what it wrote.
std::string LoadOrMakeIdentity(const std::filesystem::path& file);

class AuthenticationService {
 public:
  using Clock = std::function<std::int64_t()>;  // Unix seconds
  explicit AuthenticationService(Clock now = {});
  ~AuthenticationService();

  AuthenticationService(const AuthenticationService&) = delete;
  AuthenticationService& operator=(const AuthenticationService&) = delete;

  bool IsInitialized() const noexcept { return _http != nullptr; }
  // Ends at once: nothing is asked of the service yet.
  Async<Unit> Initialize(const InitializationOptions& options);
  bool IsSignedIn() const noexcept { return !_playerId.empty(); }
  Async<Unit> SignInAnonymously();
  const std::string& PlayerId() const noexcept { return _playerId; }
  // The token as it stands; empty before sign-in.
  const std::string& AccessToken() const noexcept { return _token; }
  // The token, renewed first when it is near its end (one renewal at a time;
  // a token already past its end is replaced by signing in again).
  Async<std::string> FreshAccessToken();
  // Moves the requests on; once a frame on the main thread (see HttpClient::Poll).
  void Poll(int waitMs = 0);

  ServiceHttp* Http() noexcept { return _http.get(); }
  // Where this profile's identity lives.
  const std::filesystem::path& IdentityFile() const noexcept { return _identityFile; }

 private:
  std::optional<ServiceError> Apply(const ServiceResponse& response);
  // Runs `step` on this service only while it lives.
  template <typename T, typename F>
  auto WhileAlive(const Async<T>& operation, F step);

  Clock _now;
  std::shared_ptr<AuthenticationService*> _self;
  std::optional<Async<std::string>> _renewal;
  std::unique_ptr<ServiceHttp> _http;
  std::filesystem::path _identityFile;
  std::string _playerId;
  std::string _token;
  std::int64_t _expiresAt = 0;
};

}  // namespace platform::online
