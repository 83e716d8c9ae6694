// Runs against the velmora_services fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  ASSERT_TRUE(auth.Initialize({"renewal", url}).Ok());
  EXPECT_FALSE(auth.IsSignedIn());
  const auto signedIn = auth.SignInAnonymously();
  ASSERT_TRUE(signedIn.Ok()) << online::Describe(signedIn.Error);
  const std::string player = auth.PlayerId();
  // Tokens are compared, never printed.
  const std::string first = auth.AccessToken();
  const int renewals = Renewals();
  EXPECT_TRUE(auth.AccessToken() == first);  // far from its end: kept
  EXPECT_EQ(Renewals(), renewals);

  // The token nears its end (it is issued for 3600 s): the next ask renews it.
  now += 3600 - 60;
  EXPECT_FALSE(auth.AccessToken().empty());
  EXPECT_EQ(Renewals(), renewals + 1);
  EXPECT_EQ(auth.PlayerId(), player);
  online::SessionService sessions(auth);
  const auto ids = sessions.GetJoinedSessionIds();
  ASSERT_TRUE(ids.Ok()) << online::Describe(ids.Error);
  EXPECT_TRUE(ids.Value->empty());

  // A network that fails to start fails the create and gives the seat back.
  Refusing refusing;
  online::SessionOptions options;
  options.MaxPlayers = 2;
  options.Network = &refusing;
  const auto created = sessions.CreateSession(options);
  EXPECT_FALSE(created.Ok());
  EXPECT_EQ(online::Describe(created.Error),
            "NetworkStartFailed: the transport driver failed to bind a local socket");
  EXPECT_EQ(refusing.Seen.Type, online::NetworkType::Relay);
  EXPECT_EQ(refusing.Seen.Role, online::NetworkRole::Host);
  EXPECT_EQ(refusing.Seen.Relay.Allocation.size(), platform::online::wire::AllocationBytes);
  EXPECT_NE(refusing.Seen.Relay.Port, 0);
  EXPECT_TRUE(sessions.GetJoinedSessionIds().Value->empty());

  // A damaged identity is reported, never replaced (that would be another player).
  platform::Files::ReplaceAtomically(auth.IdentityFile(), "{\"identity\": \"nope\"}");
  EXPECT_EQ(auth.SignInAnonymously().Error.Code, "IdentityDamaged");
  // Anything but a loopback host over plain http is refused before a request.
  online::AuthenticationService remote;
  EXPECT_EQ(remote.Initialize({"p1", "http://192.168.1.4:7780"}).Error.Code,
            "InvalidServiceAddress");
  std::filesystem::remove_all(data);
}
