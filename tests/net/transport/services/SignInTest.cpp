// Runs against the services of the velmora_services fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/RelayTransport.h"
#include "net/transport/ServicesAuthentication.h"
#include "platform/core/Scheduler.h"
#include "platform/sys/Json.h"

namespace {

// Reads the port from ports.json in the services folder. An empty result means the folder is not
// set or the file yields no port, and the test then fails with a hint.
std::string ServiceUrl() {
  const char* folder = std::getenv("VELMORA_SERVICES_DIR");
  if (folder == nullptr) return {};
  std::ifstream in(std::filesystem::path(folder) / "ports.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto ports = platform::ParseJson(text.str());
  if (!ports || !ports->contains("http")) return {};
  return "http://127.0.0.1:" + std::to_string((*ports)["http"].get<int>());
}

// Counts the log lines that record a successful sign-in. Call it only once ServiceUrl has returned
// an address, because the folder variable is used here without a null check.
int SignIns() {
  std::ifstream in(std::filesystem::path(std::getenv("VELMORA_SERVICES_DIR")) / "services.log");
  std::string line;
  int count = 0;
  while (std::getline(in, line)) count += line.find("POST /v1/signin 200") != std::string::npos;
  return count;
}

TEST(ServicesAuthentication, TwoCallsAtOnceSignInOnceAndTellOnce) {
  const std::string url = ServiceUrl();
  ASSERT_FALSE(url.empty()) << "needs VELMORA_SERVICES_DIR";
  const std::vector<std::string> args{"-velmora-party-service", url, "-profile", "signin_twice"};
  net::ServicesAuthentication::SetArguments(args);
  net::ServicesAuthentication::ResetOnLoad();
  // The log may already hold sign-ins from earlier runs, so only the difference is compared.
  const int before = SignIns();
  int told = 0;
  net::ServicesAuthentication::OnSignedIn([&told] { ++told; });
  int ended = 0;
  std::vector<std::optional<std::string>> faults;
  for (int i = 0; i < 2; ++i)
    net::ServicesAuthentication::EnsureAsync([&](const std::optional<std::string>& fault) {
      ++ended;
      faults.push_back(fault);
    });
  // No game loop runs here, so the test drives the scheduler's frames itself until both calls have
  // ended. The deadline turns a callback that never comes into a failed ASSERT instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (ended < 2 && std::chrono::steady_clock::now() < deadline) {
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(ended, 2);
  // An empty optional means no fault: both callers succeed, although they share one sign-in.
  EXPECT_EQ(faults, (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
  EXPECT_EQ(told, 1);
  ASSERT_TRUE(net::RelayTransport::SignedInPlayerId().has_value());
  EXPECT_FALSE(net::RelayTransport::SignedInPlayerId()->empty());
  // The log line of the second sign-in could lag the answer; allow it to land.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(SignIns() - before, 1);
  // A later call finds nothing left to do and tells nobody again.
  net::ServicesAuthentication::EnsureAsync([&](const std::optional<std::string>&) { ++ended; });
  // Gives the third callback up to 50 frames, at least 100 ms in all, before the count is checked.
  for (int i = 0; i < 50 && ended < 3; ++i) {
    platform::Scheduler::BeginFrame();
    platform::Scheduler::RunFrameWork();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(ended, 3);
  EXPECT_EQ(told, 1);
}

}  // namespace
