#include "platform/online/Authentication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/core/Scheduler.h"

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

}  // namespace
