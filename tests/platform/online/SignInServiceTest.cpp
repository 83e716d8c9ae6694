// Runs against the velmora_services fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/Scheduler.h"
#include "platform/online/Authentication.h"
#include "platform/online/SessionService.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"

namespace online = platform::online;

namespace {

std::string ServiceUrl() {
  const char* folder = std::getenv("VELMORA_SERVICES_DIR");
  if (folder == nullptr) return {};
  const auto ports =
      platform::ParseJson(platform::Files::ReadAll(std::filesystem::path(folder) / "ports.json"));
  return "http://127.0.0.1:" + std::to_string((*ports)["http"].get<int>());
}

// How often the service has renewed a token, from its request log.
int Renewals() {
  const std::string log = platform::Files::ReadAll(
      std::filesystem::path(std::getenv("VELMORA_SERVICES_DIR")) / "services.log");
  int count = 0;
  for (auto at = log.find("POST /v1/token 200"); at != std::string::npos;
       at = log.find("POST /v1/token 200", at + 1))
    ++count;
  return count;
}

// The service writes a request's log line after its answer has gone, so a
// client can read the log before the line of a call it has already seen end.
// Waits for `expected` renewals, then a moment more for any extra one to land.
int RenewalsOnceLogged(int expected) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Renewals() < expected && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return Renewals();
}

// Polls the requests and runs frames of continuations, as the game's loop
// would, until the operation ends.
template <typename T>
platform::Async<T> Await(online::AuthenticationService& auth, platform::Async<T> operation) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!operation.IsDone() && std::chrono::steady_clock::now() < until) {
    auth.Poll(1);
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
  }
  EXPECT_TRUE(operation.IsDone());
  return operation;
}

struct Refusing final : online::INetworkHandler {
  online::NetworkConfiguration Seen;
  bool Start(const online::NetworkConfiguration& configuration, std::string& failure) override {
    Seen = configuration;
    failure = "the transport driver failed to bind a local socket";
    return false;
  }
  void Stop() override {}
};

}  // namespace

TEST(SignInService, RenewsTheTokenBeforeItsEndAndAFailedNetworkStartGivesTheSeatBack) {
  const std::string url = ServiceUrl();
  ASSERT_FALSE(url.empty()) << "VELMORA_SERVICES_DIR is not set";
  const auto data = std::filesystem::temp_directory_path() / "velmora-signin-renewal";
  std::filesystem::remove_all(data);
  ::setenv("VELMORA_DATA_DIR", data.c_str(), 1);

  std::int64_t now = 1'000'000;
  online::AuthenticationService auth([&now] { return now; });
  EXPECT_FALSE(auth.IsInitialized());
  ASSERT_TRUE(auth.Initialize({"renewal", url}).IsSucceeded());
  EXPECT_FALSE(auth.IsSignedIn());
  // The call answers at once and ends in a later frame.
  auto pending = auth.SignInAnonymously();
  EXPECT_FALSE(pending.IsDone());
  const auto signedIn = Await(auth, pending);
  ASSERT_TRUE(signedIn.IsSucceeded()) << online::Describe(signedIn.Failure());
  const std::string player = auth.PlayerId();
  // Tokens are compared, never printed.
  const std::string first = auth.AccessToken();
  const int renewals = RenewalsOnceLogged(0);
  const auto kept = auth.FreshAccessToken();  // far from its end: kept, no request
  EXPECT_TRUE(kept.IsSucceeded() && kept.Value() == first);
  EXPECT_EQ(Renewals(), renewals);

  // The token nears its end (it is issued for 3600 s): the next ask renews it,
  // once for two asks in the same frame.
  now += 3600 - 60;
  const auto renewing = auth.FreshAccessToken();
  const auto alsoRenewing = auth.FreshAccessToken();
  const auto renewed = Await(auth, renewing);
  Await(auth, alsoRenewing);
  ASSERT_TRUE(renewed.IsSucceeded()) << online::Describe(renewed.Failure());
  EXPECT_FALSE(renewed.Value().empty());
  EXPECT_TRUE(alsoRenewing.IsSucceeded() && alsoRenewing.Value() == renewed.Value());
  EXPECT_EQ(RenewalsOnceLogged(renewals + 1), renewals + 1);
  EXPECT_EQ(auth.PlayerId(), player);
  online::SessionService sessions(auth);
  const auto ids = Await(auth, sessions.GetJoinedSessionIds());
  ASSERT_TRUE(ids.IsSucceeded()) << online::Describe(ids.Failure());
  EXPECT_TRUE(ids.Value().empty());

  // A network that fails to start fails the create and gives the seat back.
  Refusing refusing;
  online::SessionOptions options;
  options.MaxPlayers = 2;
  options.Network = &refusing;
  const auto created = Await(auth, sessions.CreateSession(options));
  EXPECT_FALSE(created.IsSucceeded());
  EXPECT_EQ(online::Describe(created.Failure()),
            "NetworkStartFailed: the transport driver failed to bind a local socket");
  EXPECT_EQ(refusing.Seen.Type, online::NetworkType::Relay);
  EXPECT_EQ(refusing.Seen.Role, online::NetworkRole::Host);
  EXPECT_EQ(refusing.Seen.Relay.Allocation.size(), platform::online::wire::AllocationBytes);
  EXPECT_NE(refusing.Seen.Relay.Port, 0);
  const auto afterwards = Await(auth, sessions.GetJoinedSessionIds());
  ASSERT_TRUE(afterwards.IsSucceeded());
  EXPECT_TRUE(afterwards.Value().empty());

  // A damaged identity is reported, never replaced (that would be another player).
  platform::Files::ReplaceAtomically(auth.IdentityFile(), "{\"identity\": \"nope\"}");
  EXPECT_EQ(auth.SignInAnonymously().Failure().Code, "IdentityDamaged");
  // Anything but a loopback host over plain http is refused before a request.
  online::AuthenticationService remote;
  EXPECT_EQ(remote.Initialize({"p1", "http://192.168.1.4:7780"}).Failure().Code,
            "InvalidServiceAddress");
  // A service that does not answer is a failure, not a wait (the port below
  // the service's own belongs to nothing in the fixture).
  online::AuthenticationService away;
  ASSERT_TRUE(away.Initialize({"away", "http://127.0.0.1:9"}).IsSucceeded());
  const auto unreachable = Await(away, away.SignInAnonymously());
  EXPECT_EQ(unreachable.Failure().Code, "ServiceUnavailable");
  std::filesystem::remove_all(data);
}
