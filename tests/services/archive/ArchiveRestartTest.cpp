// A service killed without warning loses no accepted run: after a restart
// every pending run is verified and nothing half-written is left behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "ArchiveClient.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"

namespace services::test {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

std::string StatusOf(const Answer& answer) {
  const auto json = platform::ParseJson(answer.Body);
  return json && json->is_object() ? json->value("status", "") : "";
}

// What the service's last start logged: "queued N pending runs; removed M unfinished files".
std::string LastStart(const std::filesystem::path& service) {
  const std::string log = platform::Files::ReadAll(service / "services.log");
  const std::size_t at = log.rfind("queued ");
  return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

TEST(ArchiveRestart, KilledWithRunsPendingVerifiesThemAllAfterARestart) {
  const std::filesystem::path service(Environment("VELMORA_SERVICES_DIR"));
  const auto folder = TempFolder("restart");
  std::vector<Recorded> runs(5);
  {
    std::vector<std::thread> recorders;
    for (int i = 0; i < 5; ++i)
      recorders.emplace_back([&, i] { runs[i] = Record(folder, 500 + i, 1 + i % 3, 60'000); });
    for (auto& recorder : recorders) recorder.join();
  }
  {
    // Killed as soon as the last upload is answered: one worker verifies the
    // five in turn, each for longer than the uploads after it take, so at
    // least the later ones are still pending. Asking their status first would
    // only give the worker time to finish them.
    ArchiveClient client;
    const std::string host = client.SignIn(std::string(64, '7'));
    for (const Recorded& run : runs) {
      const Answer answer = client.Upload(run.Id, run.Recording, run.Report, "", host);
      ASSERT_EQ(answer.Status, 200);
      ASSERT_EQ(StatusOf(answer), "pending");
    }
  }
  const pid_t pid = std::stoi(platform::Files::ReadAll(service / "services.pid"));
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // What a crash in the middle of a later upload leaves: a temporary and a file without a row.
  const auto recordings = service / "data" / "archive" / "recordings";
  platform::Files::ReplaceAtomically(recordings / ".half.vqxrun.tmp", std::string("partial"));
  std::filesystem::copy_file(runs[0].File, recordings / (std::string(32, 'c') + ".vqxrun"));

  const std::string resume = "'" + Environment("VELMORA_PYTHON") + "' '" +
                             Environment("VELMORA_SERVICES_FIXTURE") + "' resume '" +
                             service.string() + "' > /dev/null";
  ASSERT_EQ(std::system(resume.c_str()), 0);
  const std::string started = LastStart(service);
  ASSERT_EQ(started.substr(started.find(';')), "; removed 2 unfinished files") << started;
  const int queued = std::stoi(started.substr(std::string("queued ").size()));
  EXPECT_GE(queued, 1) << "every run was verified before the kill: nothing was left pending";
  EXPECT_LE(queued, 5);
  ArchiveClient client;
  const std::string host = client.SignIn(std::string(64, '7'));
  for (const Recorded& run : runs)
    EXPECT_EQ(StatusOf(client.Settled(run.Id, host, 60'000)), "verified") << run.Id;
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(recordings))
    files.insert(entry.path().filename().string());
  std::set<std::string> expected;
  for (const Recorded& run : runs) expected.insert(run.Id + ".vqxrun");
  EXPECT_EQ(files, expected);
}

}  // namespace
}  // namespace services::test
