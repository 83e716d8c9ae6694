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
const ServiceError Gone{"Cancelled", "the sign-in service was shut down"};
}  // namespace

AuthenticationService::AuthenticationService(Clock now)
    : _now(std::move(now)), _self(std::make_shared<AuthenticationService*>(this)) {
  if (!_now)
    _now = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
}

AuthenticationService::~AuthenticationService() = default;

template <typename T, typename F>
auto AuthenticationService::WhileAlive(const Async<T>& operation, F step) {
  using R = typename IsAsync<std::invoke_result_t<F&, AuthenticationService&, const T&>>::Value;
  return operation.Then([alive = std::weak_ptr(_self), step](const T& value) {
    const auto self = alive.lock();
    if (!self) return Async<R>::Failed(Gone);
    return step(**self, value);
  });
}

Async<Unit> AuthenticationService::Initialize(const InitializationOptions& options) {
  const std::string profile = options.Profile.value_or("default");
  if (!IsValidProfile(profile))
    return Async<Unit>::Failed({"InvalidProfile", "a profile is 1 to 30 letters, digits, _ or -"});
  std::string reason;
  auto address = ParseServiceAddress(options.ServiceAddress, reason);
  if (!address) return Async<Unit>::Failed({"InvalidServiceAddress", reason});
  try {
    _identityFile = platform::DataFolder::Path() / "online" / ("identity-" + profile + ".json");
  } catch (const std::exception& error) {
    return Async<Unit>::Failed({"DataFolderUnavailable", error.what()});
  }
  _http = std::make_unique<ServiceHttp>(std::move(*address));
  _playerId.clear();
  _token.clear();
  _renewal.reset();
  return Async<Unit>::Succeeded({});
}

void AuthenticationService::Poll(int waitMs) {
  if (_http) _http->Poll(waitMs);
}

std::optional<ServiceError> AuthenticationService::Apply(const ServiceResponse& response) {
  if (response.Status != 200) return ServiceHttp::FailureOf(response);
  std::string reason;
  const auto reply = wire::ReadSignInReply(response.Body, reason);
  if (!reply) return ServiceError{"BadResponse", reason};
  _playerId = reply->PlayerId;
  _token = reply->AccessToken;
  _expiresAt = _now() + reply->ExpiresIn;
  return std::nullopt;
}

std::string IdentityFromFile(std::string_view text) {
  const auto json = platform::ParseJson(text);
  if (!json || !json->is_object()) return {};
  const auto found = json->find("identity");
  if (found == json->end() || !found->is_string()) return {};
  std::string identity = found->get<std::string>();
  return wire::IsValidIdentity(identity) ? identity : std::string();
}

std::string LoadOrMakeIdentity(const std::filesystem::path& file) {
  if (!platform::Files::Exists(file)) {
    std::array<std::uint8_t, 32> bytes{};
    platform::RandomBytes(bytes);
    const std::string identity = platform::ToHex(bytes);
    platform::Files::CreateFolders(file.parent_path());
    platform::Json json = platform::Json::object();
    json["identity"] = identity;
    // Written whole under a name of its own, then given the file's name
    // unless another process gave it one first: replacing that one would
    // leave it signed in as a player this folder no longer knows.
    std::array<std::uint8_t, 8> draftName{};
    platform::RandomBytes(draftName);
    std::filesystem::path draft = file;
    draft += "." + platform::ToHex(draftName) + ".new";
    platform::Files::ReplaceAtomically(draft, platform::WriteJson(json),
                                       platform::FileAccess::OwnerOnly);
    try {
      platform::Files::MoveWithoutReplacing(draft, file);
      return identity;
    } catch (const std::exception&) {
      platform::Files::Delete(draft);
      if (!platform::Files::Exists(file)) throw;
    }
  }
  return IdentityFromFile(platform::Files::ReadAll(file));
}

Async<Unit> AuthenticationService::SignInAnonymously() {
  if (!IsInitialized())
    return Async<Unit>::Failed({"NotInitialized", "initialise the services first"});
  std::string identity;
  try {
    identity = LoadOrMakeIdentity(_identityFile);
  } catch (const std::exception& error) {
    return Async<Unit>::Failed({"IdentityUnavailable", error.what()});
  }
  if (identity.empty())
    return Async<Unit>::Failed(
        {"IdentityDamaged", "the identity file " + _identityFile.string() + " is damaged"});
  return WhileAlive(_http->Call("POST", "/v1/signin", wire::Write(wire::SignInBody{identity}), {}),
                    [](AuthenticationService& self, const ServiceResponse& response) {
                      if (auto failure = self.Apply(response))
                        return Async<Unit>::Failed(std::move(*failure));
                      return Async<Unit>::Succeeded({});
                    });
}

Async<std::string> AuthenticationService::FreshAccessToken() {
  if (!IsSignedIn()) return Async<std::string>::Failed({"NotSignedIn", "sign in first"});
  if (_now() < _expiresAt - RenewBeforeSeconds) return Async<std::string>::Succeeded(_token);
  if (_renewal && !_renewal->IsDone()) return *_renewal;
  _renewal =
      WhileAlive(_http->Call("POST", "/v1/token", "{}", _token),
                 [](AuthenticationService& self, const ServiceResponse& response) {
                   if (!self.Apply(response)) return Async<std::string>::Succeeded(self._token);
                   // A token already past its end cannot buy another; the identity still can.
                   return self.WhileAlive(self.SignInAnonymously(),
                                          [](AuthenticationService& again, const Unit&) {
                                            return Async<std::string>::Succeeded(again._token);
                                          });
                 });
  return *_renewal;
}

}  // namespace platform::online
