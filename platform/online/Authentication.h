#pragma once

// Anonymous sign-in. The identity (a random secret) is made on the first
// sign-in and kept per profile in an owner-only file of the data folder, so one
// machine can hold several players ("-profile p1" ...). Neither the identity
// nor a token is ever logged.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/online/ServiceHttp.h"

namespace platform::online {

struct InitializationOptions {
  std::optional<std::string> Profile;
  std::string ServiceAddress = std::string(DefaultPartyService);
};

class AuthenticationService {
 public:
  using Clock = std::function<std::int64_t()>;  // Unix seconds
  explicit AuthenticationService(Clock now = {});
  ~AuthenticationService();

  bool IsInitialized() const noexcept { return _http != nullptr; }
  Outcome<bool> Initialize(const InitializationOptions& options);
  bool IsSignedIn() const noexcept { return !_playerId.empty(); }
  Outcome<bool> SignInAnonymously();
  const std::string& PlayerId() const noexcept { return _playerId; }
  // The current token, renewed first when it is near its end; empty on failure.
  std::string AccessToken();

  ServiceHttp* Http() noexcept { return _http.get(); }
  // Where this profile's identity lives.
  const std::filesystem::path& IdentityFile() const noexcept { return _identityFile; }

 private:
  Outcome<bool> Apply(const ServiceResponse& response);

  Clock _now;
  std::unique_ptr<ServiceHttp> _http;
  std::filesystem::path _identityFile;
  std::string _playerId;
  std::string _token;
  std::int64_t _expiresAt = 0;
};

}  // namespace platform::online
