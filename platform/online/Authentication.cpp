#include "platform/online/Authentication.h"

#include <array>
#include <chrono>

#include "platform/online/wire/Bodies.h"
#include "platform/sys/DataFolder.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"
#include "platform/sys/StrongRandom.h"

namespace platform::online {

namespace {
constexpr std::int64_t RenewBeforeSeconds = 120;
}

AuthenticationService::AuthenticationService(Clock now) : _now(std::move(now)) {
  if (!_now)
    _now = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
}

AuthenticationService::~AuthenticationService() = default;

Outcome<bool> AuthenticationService::Initialize(const InitializationOptions& options) {
  const std::string profile = options.Profile.value_or("default");
  if (!IsValidProfile(profile))
    return Outcome<bool>::Fail({"InvalidProfile", "a profile is 1 to 30 letters, digits, _ or -"});
  std::string reason;
  auto address = ParseServiceAddress(options.ServiceAddress, reason);
  if (!address) return Outcome<bool>::Fail({"InvalidServiceAddress", reason});
  try {
    _identityFile = platform::DataFolder::Path() / "online" / ("identity-" + profile + ".json");
  } catch (const std::exception& error) {
    return Outcome<bool>::Fail({"DataFolderUnavailable", error.what()});
  }
  _http = std::make_unique<ServiceHttp>(std::move(*address));
  _playerId.clear();
  _token.clear();
  return {true, {}};
}

Outcome<bool> AuthenticationService::Apply(const ServiceResponse& response) {
  if (response.Status != 200) return Outcome<bool>::Fail(ServiceHttp::FailureOf(response));
  std::string reason;
  const auto reply = wire::ReadSignInReply(response.Body, reason);
  if (!reply) return Outcome<bool>::Fail({"BadResponse", reason});
  _playerId = reply->PlayerId;
  _token = reply->AccessToken;
  _expiresAt = _now() + reply->ExpiresIn;
  return {true, {}};
}

Outcome<bool> AuthenticationService::SignInAnonymously() {
  if (!IsInitialized())
    return Outcome<bool>::Fail({"NotInitialized", "initialise the services first"});
  std::string identity;
  try {
    if (platform::Files::Exists(_identityFile)) {
      const auto json = platform::ParseJson(platform::Files::ReadAll(_identityFile));
      if (json && json->is_object() && json->contains("identity") &&
          (*json)["identity"].is_string())
        identity = (*json)["identity"].get<std::string>();
      if (!wire::IsValidIdentity(identity))
        return Outcome<bool>::Fail(
            {"IdentityDamaged", "the identity file " + _identityFile.string() + " is damaged"});
    } else {
      std::array<std::uint8_t, 32> bytes{};
      platform::RandomBytes(bytes);
      identity = platform::ToHex(bytes);
      platform::Files::CreateFolders(_identityFile.parent_path());
      platform::Json json = platform::Json::object();
      json["identity"] = identity;
      platform::Files::ReplaceAtomically(_identityFile, platform::WriteJson(json),
                                         platform::FileAccess::OwnerOnly);
    }
  } catch (const std::exception& error) {
    return Outcome<bool>::Fail({"IdentityUnavailable", error.what()});
  }
  return Apply(_http->Call("POST", "/v1/signin", wire::Write(wire::SignInBody{identity}), {}));
}

std::string AuthenticationService::AccessToken() {
  if (!IsSignedIn()) return {};
  if (_now() >= _expiresAt - RenewBeforeSeconds) {
    const auto renewed = Apply(_http->Call("POST", "/v1/token", "{}", _token));
    // A token already past its end cannot buy another; the identity still can.
    if (!renewed.Ok() && !SignInAnonymously().Ok()) return {};
  }
  return _token;
}

}  // namespace platform::online
