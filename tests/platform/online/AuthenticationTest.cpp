#include "platform/online/Authentication.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/sys/Files.h"

namespace online = platform::online;

namespace {

void RunFrame() {
  platform::Scheduler::BeginFrame();
  platform::Scheduler::RunFrameWork();
}

// Nothing listens on the discard port of loopback here, so a request ends
// soon with no answer.
constexpr const char* Nowhere = "http://127.0.0.1:9";

TEST(Authentication, AnOperationWhoseServiceIsGoneFailsInsteadOfWaiting) {
  const auto data = std::filesystem::temp_directory_path() / "velmora-auth-gone";
  std::filesystem::remove_all(data);
  ::setenv("VELMORA_DATA_DIR", data.c_str(), 1);

  // Still in flight when the service goes.
  auto auth = std::make_unique<online::AuthenticationService>();
  ASSERT_TRUE(auth->Initialize({"gone", Nowhere}).IsSucceeded());
  const auto inFlight = auth->SignInAnonymously();
  auth.reset();
  EXPECT_FALSE(inFlight.IsDone());
  RunFrame();
  RunFrame();
  ASSERT_TRUE(inFlight.IsFailed());
  EXPECT_EQ(inFlight.Failure().Code, "Cancelled");

  // Answered, with its continuation waiting for the next frame, when it goes.
  auth = std::make_unique<online::AuthenticationService>();
  ASSERT_TRUE(auth->Initialize({"gone", Nowhere}).IsSucceeded());
  const auto answered = auth->SignInAnonymously();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (auth->Http()->InFlight() > 0 && std::chrono::steady_clock::now() < until) auth->Poll(5);
  ASSERT_EQ(auth->Http()->InFlight(), 0u);
  auth.reset();
  RunFrame();
  RunFrame();
  ASSERT_TRUE(answered.IsFailed());
  EXPECT_EQ(answered.Failure().Code, "Cancelled");
  std::filesystem::remove_all(data);
}

// Two windows of the game on a fresh data folder sign in at once: each makes
// an identity, and every one comes away with the identity the file keeps
// (none signs in as a player the folder has forgotten), no draft left behind.
TEST(Authentication, ProcessesMakingTheIdentityAtOnceAllKeepTheOneTheFileHolds) {
  const auto data =
      std::filesystem::temp_directory_path() / ("velmora-auth-race-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  constexpr int kProcesses = 6;
  constexpr std::size_t kHexLength = 64;
  for (int round = 0; round < 20; ++round) {
    const auto file = data / std::to_string(round) / "identity-default.json";
    int go[2];
    int out[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(out), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(go[1]);
        char byte = 0;
        // Every child starts when the parent closes its end.
        (void)!::read(go[0], &byte, 1);
        std::string identity(kHexLength, '?');
        try {
          if (const std::string made = online::LoadOrMakeIdentity(file); made.size() == kHexLength)
            identity = made;
        } catch (const std::exception&) {
        }
        (void)!::write(out[1], identity.data(), identity.size());
        ::_exit(0);
      }
      children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ::close(out[1]);
    std::string told(kHexLength * kProcesses + 1, '\0');
    std::size_t read = 0;
    for (ssize_t n = 1; n > 0 && read < told.size(); read += static_cast<std::size_t>(n))
      if ((n = ::read(out[0], told.data() + read, told.size() - read)) < 0) n = 0;
    ::close(out[0]);
    ASSERT_EQ(read, kHexLength * kProcesses);
    const std::string kept = online::IdentityFromFile(platform::Files::ReadAll(file));
    ASSERT_EQ(kept.size(), kHexLength);
    for (int i = 0; i < kProcesses; ++i)
      EXPECT_EQ(told.substr(static_cast<std::size_t>(i) * kHexLength, kHexLength), kept)
          << "round " << round << ", process " << i;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"identity-default.json"});
  }
  std::filesystem::remove_all(data);
}

}  // namespace
