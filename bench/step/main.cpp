// The cost of one tick with the room full: seeded 4-seat runs staged on
// floors 1, 4, 8 and 16, each without and with Horde, played by the headless
// seat driver. Only Simulation::Step is timed, on the thread's own CPU
// clock so other load on the machine does not count (less what reading that
// clock costs), and every step is filed by the number of enemies alive as it
// starts. Prints the mean and the 99th
// percentile of each band as a multiple of real time (30 ticks a second),
// and a digest of each run's events, so a change that only makes the tick
// cheaper can show it left every run as it was. Counts the heap allocations
// made inside the steps too, the returned event list aside.
//
//   velmora_bench_step [--seeds N] [--ticks N]
#include <time.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/catalogs/ClassId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/RoomSpec.h"
#include "sim/core/records/RunState.h"
#include "tools/common/NumberOption.h"
#include "tools/common/SeatDriver.h"
#include "tools/headless/EventDigest.h"

namespace {

// Heap allocations made while a step runs: one increment per call, so the
// count costs the timed part next to nothing.
bool counting = false;
std::uint64_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr const char* kUsage =
    "usage: velmora_bench_step [--seeds N] [--ticks N]\n"
    "  --seeds N  runs per floor and Horde setting, 1 to 1000 (default 3)\n"
    "  --ticks N  ticks played per run at most, 1 to 1000000 (default 1800)\n";

constexpr std::array<int, 4> kFloors{1, 4, 8, 16};
constexpr int kSeats = 4;
constexpr int kHordeTier = 5;
constexpr double kTickMicroseconds = 1e6 / 30.0;

struct Band {
  const char* Name;
  int Low;
  int High;
  std::vector<double> Micros;
};

std::array<Band, 7> NewBands() {
  return {Band{"0", 0, 0, {}},         Band{"1-5", 1, 5, {}},     Band{"6-10", 6, 10, {}},
          Band{"11-15", 11, 15, {}},   Band{"16-20", 16, 20, {}}, Band{"21-30", 21, 30, {}},
          Band{"31+", 31, 1 << 30, {}}};
}

double CpuMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Reading the thread's CPU clock may be a system call (about a microsecond
// on a virtual machine), and each timed step pays for one reading's way out
// and the next one's way in: the median gap between back-to-back readings,
// which is that cost, is taken off every step.
double ClockCost() {
  std::vector<double> gaps(20001);
  for (double& gap : gaps) {
    const double before = CpuMicros();
    gap = CpuMicros() - before;
  }
  const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
  std::nth_element(gaps.begin(), middle, gaps.end());
  return *middle;
}

int Alive(const sim::SimWorld& world) {
  int alive = 0;
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive()) ++alive;
  return alive;
}

struct RunResult {
  std::int64_t Ticks = 0;
  int MostAlive = 0;
  double Micros = 0;
  std::uint64_t Digest = 0;
  std::uint64_t Allocations = 0;
  std::int64_t AllocatingTicks = 0;
};

RunResult Play(int floor, bool horde, std::int32_t seed, std::int64_t ticks, double clockCost,
               std::array<Band, 7>& bands) {
  std::vector<sim::ClassId> classes;
  for (int i = 0; i < kSeats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  const std::array<sim::RoomMod, 1> mods{sim::RoomMod(sim::RoomModifier::Horde, kHordeTier)};
  const sim::RoomSpec spec =
      horde ? sim::RoomSpec(sim::RoomReward::Gold, mods) : sim::RoomSpec(sim::RoomReward::Gold);
  // The ordinary rooms of the floor in turn.
  simulation.StageRoom(floor, 1 + static_cast<int>(static_cast<std::uint32_t>(seed) % 5u), spec,
                       false);

  headless::SeatDriver driver(kSeats);
  headless::EventDigest digest;
  RunResult result;
  for (; result.Ticks < ticks; ++result.Ticks) {
    const std::vector<sim::PlayerCommand>& commands = driver.Commands(simulation.World());
    const int alive = Alive(simulation.World());
    const std::uint64_t before = allocations;
    counting = true;
    const double started = CpuMicros();
    const std::vector<sim::SimEvent> events = simulation.Step(commands);
    const double micros = std::max(0.0, CpuMicros() - started - clockCost);
    counting = false;
    // The returned event list is the step's own result, not scratch.
    const std::uint64_t made = allocations - before - (events.capacity() > 0 ? 1 : 0);
    result.Allocations += made;
    if (made > 0) ++result.AllocatingTicks;
    for (Band& band : bands)
      if (alive >= band.Low && alive <= band.High) band.Micros.push_back(micros);
    result.MostAlive = std::max(result.MostAlive, alive);
    result.Micros += micros;
    digest.Add(events);
    if (simulation.World().Run->Over) {
      ++result.Ticks;
      break;
    }
  }
  result.Digest = digest.Value();
  return result;
}

double Percentile99(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t at = (values.size() * 99 + 99) / 100 - 1;  // nearest rank
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

void PrintRow(const char* name, const std::vector<double>& micros) {
  if (micros.empty()) {
    std::printf("%-7s %8d %9s %9s %9s %9s\n", name, 0, "-", "-", "-", "-");
    return;
  }
  double sum = 0;
  for (const double m : micros) sum += m;
  const double mean = sum / static_cast<double>(micros.size());
  const double p99 = Percentile99(micros);
  std::printf("%-7s %8zu %9.2f %9.2f %9.0f %9.0f\n", name, micros.size(), mean, p99,
              kTickMicroseconds / mean, kTickMicroseconds / p99);
}

int Run(std::int64_t seeds, std::int64_t ticks) {
  std::array<Band, 7> bands = NewBands();
  // One unrecorded run first, so one-time set-up does not count.
  std::array<Band, 7> warmUp = NewBands();
  Play(kFloors[0], false, 1, ticks, 0.0, warmUp);
  const double clockCost = ClockCost();
  std::uint64_t totalAllocations = 0;
  std::int64_t allocatingTicks = 0;
  std::int64_t totalTicks = 0;
  std::printf("runs: %d seats, up to %" PRId64 " ticks each, %" PRId64
              " seeds per floor and Horde setting\n",
              kSeats, ticks, seeds);
  for (const int floor : kFloors)
    for (const bool horde : {false, true})
      for (std::int64_t s = 0; s < seeds; ++s) {
        const auto seed = static_cast<std::int32_t>(floor * 1000 + s + (horde ? 500 : 0));
        const RunResult r = Play(floor, horde, seed, ticks, clockCost, bands);
        std::printf("floor=%d horde=%d seed=%d ticks=%" PRId64
                    " most-alive=%d mean-us=%.2f digest=0x%016" PRIX64 "\n",
                    floor, horde ? kHordeTier : 0, seed, r.Ticks, r.MostAlive,
                    r.Ticks > 0 ? r.Micros / static_cast<double>(r.Ticks) : 0.0, r.Digest);
        totalAllocations += r.Allocations;
        allocatingTicks += r.AllocatingTicks;
        totalTicks += r.Ticks;
      }
  std::printf("\nstep time by enemies alive (x rt = multiple of real time at 30 ticks/s)\n");
  std::printf("reading the clock costs %.2f us, taken off each step\n", clockCost);
  std::printf("%-7s %8s %9s %9s %9s %9s\n", "alive", "ticks", "mean us", "p99 us", "mean x rt",
              "p99 x rt");
  std::vector<double> all;
  std::vector<double> crowded;  // 16 to 30
  for (const Band& band : bands) {
    PrintRow(band.Name, band.Micros);
    all.insert(all.end(), band.Micros.begin(), band.Micros.end());
    if (band.Low >= 16 && band.High <= 30)
      crowded.insert(crowded.end(), band.Micros.begin(), band.Micros.end());
  }
  PrintRow("16-30", crowded);
  PrintRow("all", all);
  std::printf("\nallocations in steps (besides the event list): %" PRIu64 " in %" PRId64
              " of %" PRId64 " ticks, %.3f a tick\n",
              totalAllocations, allocatingTicks, totalTicks,
              totalTicks > 0
                  ? static_cast<double>(totalAllocations) / static_cast<double>(totalTicks)
                  : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t seeds = 3;
  std::int64_t ticks = 1800;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if ((arg != "--seeds" && arg != "--ticks") || i + 1 >= argc) {
      std::fprintf(stderr, "velmora_bench_step: bad option '%s'\n%s", argv[i], kUsage);
      return 2;
    }
    const std::string error = arg == "--seeds" ? tools::Number(arg, argv[++i], 1, 1000, seeds)
                                               : tools::Number(arg, argv[++i], 1, 1'000'000, ticks);
    if (!error.empty()) {
      std::fprintf(stderr, "velmora_bench_step: %s\n%s", error.c_str(), kUsage);
      return 2;
    }
  }
  try {
    return Run(seeds, ticks);
  } catch (const sim::Exception& e) {
    std::fprintf(stderr, "velmora_bench_step: the simulation failed: %s\n", e.Message().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_bench_step: %s\n", e.what());
  }
  return 1;
}
