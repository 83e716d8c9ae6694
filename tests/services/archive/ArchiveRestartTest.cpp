// A service killed without warning loses no accepted run: after a restart
// every pending run is verified and nothing half-written is left behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <set>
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

TEST(ArchiveRestart, KilledWithFivePendingVerifiesAllFiveAfterARestart) {
  const std::filesystem::path service(Environment("VELMORA_SERVICES_DIR"));
  const auto folder = TempFolder("restart");
  std::vector<Recorded> runs(5);
  {
    // Long enough that one worker is still busy when the last upload is answered.
    std::vector<std::thread> recorders;
    for (int i = 0; i < 5; ++i)
      recorders.emplace_back([&, i] { runs[i] = Record(folder, 500 + i, 1 + i % 3, 60'000); });
    for (auto& recorder : recorders) recorder.join();
  }
  {
    ArchiveClient client;
    const std::string host = client.SignIn(std::string(64, '7'));
    for (const Recorded& run : runs)
      ASSERT_EQ(client.Upload(run.Id, run.Recording, run.Report, "", host).Status, 200);
    for (const Recorded& run : runs)
      ASSERT_EQ(StatusOf(client.Send("GET", "/runs/" + run.Id + "/status", "", "", host)),
                "pending");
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
