// The run archive's throughput: 20,000-tick recordings uploaded over loopback
// to an archive with four verifier workers (SQLite in a temporary folder);
// prints the verifications per minute and the answer time of an upload.
//
//   velmora_bench_archive [--runs N]
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BotRecording.h"
#include "net/recording/RunReportJson.h"
#include "net/recording/RunServiceWire.h"
#include "platform/online/wire/AccessToken.h"
#include "services/archive/Archive.h"

namespace {

constexpr int Ticks = 20'000;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One upload: the id forms the request path, the other two strings become the parts of the body.
struct Run {
  std::string Id, Recording, Report;
};

// Builds the whole upload from a seed, putting the same id into the report, the recording and the
// returned Run.
Run Recorded(std::int32_t seed, int seats) {
  // Room for 32 hex digits and the terminator. Seed 1000 becomes 3e8 with 29 zeros before it, so
  // different seeds give different ids.
  char id[33];
  std::snprintf(id, sizeof id, "%032x", static_cast<unsigned>(seed));
  net::RunReport report;
  report.RunId = id;
  // As the run screens hand in a finished run: seen from its first tick and taken for the board,
  // which is what the archive verifies.
  report.Complete = true;
  report.RankedEligible = true;
  return Run{id, bench::RecordedBotRun(seed, seats, Ticks, id), net::RunReportJson::Write(report)};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 32;
  // Any other argument form keeps the default of 32. Text that is no number reads as 0 and is
  // raised to 4, which also keeps the averages below from dividing by zero.
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(4, std::atoi(argv[2]));
  std::vector<Run> made;
  // Recorded before the clock starts. Seats cycle through 1 to 4, so 32 runs hold eight of each
  // party size.
  for (int i = 0; i < runs; ++i) made.push_back(Recorded(1000 + i, 1 + i % 4));

  // The process id keeps two benches running at once out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("velmora-bench-archive-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string reason;
  auto db = services::OpenSqliteArchive(folder / "archive.db", reason);
  if (!db) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
  }
  services::ArchiveSettings settings;
  settings.Workers = 4;
  settings.AcceptDevelopment = true;
  // About a million a minute, so that one client's uploads and its polling every 5 ms stay far
  // below the limit.
  settings.RequestsPerMinute = 1 << 20;
  services::Archive archive(settings, std::move(db), folder / "recordings");
  archive.Start();
  const std::string secret = "bench secret";
  // The same keys go to the routes and sign the token below, so the server can check what the
  // client sends.
  const auto keys = services::ServiceKeys::From(platform::AsBytes(secret));
  httplib::Server server;
  // Taken from the archive, so the HTTP layer's body limit matches the archive's own.
  server.set_payload_max_length(archive.LargestBody());
  archive.AddRoutes(server, keys, services::WallUnixSeconds);
  // Binding before the thread starts yields the port the system chose, which the client needs.
  const int port = server.bind_to_any_port("127.0.0.1");
  // Listening blocks until stop is called, hence the thread. The wait after it keeps server
  // startup out of the first answer time.
  std::thread serving([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string token = platform::online::wire::SignAccessToken(
      keys.Token, "bench-player", services::WallUnixSeconds() + 3600);

  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(60, 0);
  const httplib::Headers headers{{"Authorization", "Bearer " + token}};
  std::vector<double> answers;
  // This clock runs over all uploads and the wait for the last result; the one inside the loop
  // times a single request.
  const auto start = std::chrono::steady_clock::now();
  for (const Run& run : made) {
    // The boundary given here must equal the one in the content type below, or the server cannot
    // split the body.
    const auto body = net::RunServiceWire::Multipart("vqxbench", platform::AsBytes(run.Recording),
                                                     run.Report, "");
    const auto sent = std::chrono::steady_clock::now();
    const auto answer =
        client.Post(("/runs/" + run.Id).c_str(), headers, std::string(body.begin(), body.end()),
                    "multipart/form-data; boundary=vqxbench");
    answers.push_back(Seconds(std::chrono::steady_clock::now() - sent) * 1000);
    // The result is empty when no response came at all; that is reported as status 0.
    if (!answer || answer->status != 200) {
      std::fprintf(stderr, "upload failed: %d %s\n", answer ? answer->status : 0,
                   answer ? answer->body.c_str() : "");
      // Stopping the server lets its thread return, and the join must come before the thread
      // object is destroyed. The archive stops before its files are removed.
      server.stop();
      serving.join();
      archive.Stop();
      std::filesystem::remove_all(folder);
      return 1;
    }
  }
  // Waiting in upload order loses little, as later runs go on being verified meanwhile. A request
  // without an answer is repeated after 5 ms; a run that settles without being verified is
  // reported, yet does not end the bench.
  for (const Run& run : made) {
    for (;;) {
      const auto status = client.Get(("/runs/" + run.Id + "/status").c_str(), headers);
      if (status && status->body.find("pending") == std::string::npos) {
        if (status->body.find("verified") == std::string::npos)
          std::fprintf(stderr, "not verified: %s\n", status->body.c_str());
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Read before the shutdown, so that stopping and deleting files do not lower the rate.
  const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
  server.stop();
  serving.join();
  archive.Stop();
  std::filesystem::remove_all(folder);
  std::sort(answers.begin(), answers.end());
  std::size_t bytes = 0;
  for (const Run& run : made) bytes += run.Recording.size();
  std::printf("runs=%d ticks=%d workers=4 mean_recording_bytes=%zu\n", runs, Ticks,
              bytes / made.size());
  std::printf("verifications_per_minute=%.0f\n", runs / elapsed * 60.0);
  // Indexes into the sorted times: with 32 runs, places 16, 28 and 31.
  std::printf("upload_answer_ms median=%.2f p90=%.2f max=%.2f\n", answers[answers.size() / 2],
              answers[answers.size() * 9 / 10], answers.back());
  return 0;
}
