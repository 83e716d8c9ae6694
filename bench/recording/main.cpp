// The replay verifier's cost: seeded bot runs recorded in memory the way the
// game records them, then verified; prints the time per replayed tick and
// the replay's speed against real time (30 ticks a second). Then the flood
// files that the verifier's caps refuse (12 KB of arrivals and removals,
// 16 KB of checkpoints), with the time each takes to refuse; --write DIR
// also leaves them there, to measure the tool's memory on them.
//
//   velmora_bench_verify [--write DIR]
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/BotRecording.h"
#include "net/recording/RunRecordWriter.h"
#include "net/recording/RunVerifier.h"
#include "net/wire/WorldHash.h"
#include "platform/sys/Deflate.h"
#include "sim/Simulation.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace F = net::RunRecordingFormat;

net::RunRecordingHeader HeaderOf(const sim::Simulation& simulation, std::int32_t seed, int seats) {
  return bench::BotRunHeader(simulation, seed, seats, "bench");
}

std::string Recorded(std::int32_t seed, int seats, int ticks) {
  return bench::RecordedBotRun(seed, seats, ticks, "bench");
}

void Append(std::string& into, net::RunRecordingFrameType type, const Bytes& payload) {
  const auto head = F::FrameHead(type, static_cast<std::int32_t>(payload.size()));
  const auto crc = F::CrcOf(payload);
  into.append(head.begin(), head.end());
  into.append(payload.begin(), payload.end());
  into.append(crc.begin(), crc.end());
}

std::string Flood(const net::RunRecordWriter& records) {
  sim::Simulation simulation(nullptr, 7);
  simulation.StartRun(7, bench::ClassesFor(1));
  const auto prologue = F::Prologue();
  std::string file(prologue.begin(), prologue.end());
  Append(file, net::RunRecordingFrameType::Header, F::EncodeHeader(HeaderOf(simulation, 7, 1)));
  Bytes deflated;
  platform::Deflate(records.Bytes(), platform::DeflateDefault, deflated);
  Append(file, net::RunRecordingFrameType::Chunk, deflated);
  return file;
}

double Seconds(const std::string& file, net::RunVerdict& verdict) {
  std::istringstream stream(file);
  const auto started = std::chrono::steady_clock::now();
  verdict = net::RunVerifier::Verify(stream);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string write;
  if (argc == 3 && std::string_view(argv[1]) == "--write") write = argv[2];
  const struct {
    std::int32_t Seed;
    int Seats;
    int Ticks;
  } runs[] = {{1, 1, 18000}, {8, 2, 18000}, {13, 4, 18000}};
  for (const auto& r : runs) {
    const std::string file = Recorded(r.Seed, r.Seats, r.Ticks);
    net::RunVerdict verdict;
    const double seconds = Seconds(file, verdict);
    std::printf("seed=%d seats=%d bytes=%zu verdict=%s ticks=%d us_per_tick=%.2f speed=%.0fx\n",
                r.Seed, r.Seats, file.size(), std::string(net::NameOf(verdict.Kind)).c_str(),
                verdict.ReplayedTicks, seconds * 1e6 / verdict.ReplayedTicks,
                verdict.ReplayedTicks / 30.0 / seconds);
  }

  net::RunRecordWriter churn;
  while (churn.Length() < 12 * 1024) {
    churn.Arrive(2, sim::ClassId::Cryomancer);
    churn.Remove(2);
  }
  // Checkpoints of the start world, so the first one holds.
  sim::Simulation start(nullptr, 7);
  start.StartRun(7, bench::ClassesFor(1));
  net::RunRecordWriter checkpoints;
  while (checkpoints.Length() < 16 * 1024)
    checkpoints.Checkpoint(start.World().Tick, net::WorldHash::Of(start.World()));
  const struct {
    const char* Name;
    std::string File;
  } floods[] = {{"churn", Flood(churn)}, {"checkpoints", Flood(checkpoints)}};
  for (const auto& f : floods) {
    net::RunVerdict verdict;
    const double seconds = Seconds(f.File, verdict);
    std::printf("flood=%s bytes=%zu verdict=%s ms=%.3f detail=\"%s\"\n", f.Name, f.File.size(),
                std::string(net::NameOf(verdict.Kind)).c_str(), seconds * 1e3,
                verdict.Detail.c_str());
    if (!write.empty()) {
      std::ofstream out(write + "/" + f.Name + ".vqxrun", std::ios::binary);
      out << f.File;
    }
  }
  return 0;
}
