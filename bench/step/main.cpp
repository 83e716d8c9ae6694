// The cost of one tick with the room full: seeded 4-seat runs staged on
// floors 1, 4, 8 and 16, each without and with Horde; barrel rooms and the
// shelf and Anvil fights staged twice, once for a fresh party carrying
// relics and once for the party a generated run brings there (played up to
// that floor first, untimed, so it has the levels, kits and relics the run
// gave it); and generated 4-seat runs played from their first room for as
// many ticks as a recorded run (deep enough that rooms crowd), all played by
// the headless seat driver. Only Simulation::Step is timed, on the thread's
// own CPU clock so other load on the machine does not count (less what
// reading that clock costs), and every step is filed by the number of
// enemies alive as it starts and by whether the room holds a solid or an
// obstacle enemy. Prints the mean and the 99th percentile of each band as a
// multiple of real time (30 ticks a second), and a digest of each run's
// events (the untimed lead-in's included), so a change that only makes the
// tick cheaper can show it left every run as it was. Counts the heap
// allocations made inside the timed steps too, the event list the steps
// write into kept across a run as the game keeps it, apart those of the
// steps that take no new room (a fight's steady state), and of those the steps
// that grant, offer, pick, learn or buy nothing either (a room clear's rewards
// and a level's cards are made as they come). VELMORA_BENCH_TRACE=N prints the
// N commonest call stacks of them all; with VELMORA_BENCH_TRACE_STEADY=1 those
// of the steps that take no new room alone, with =2 those of the steps that
// grant nothing either (each run played once more at the end, alike, and only
// those steps that allocated counted then). VELMORA_BENCH_SLOW=US lists each
// crowded step slower than US microseconds under its run, with what the world
// held and the step reported. With --repeat N each run is played N times (alike each time, as the
// digest shows) and each tick keeps its least time, so what other load on the machine adds to a
// step counts less.
//
//   velmora_bench_step [--seeds N] [--ticks N] [--runs N] [--run-ticks N] [--repeat N]
#include <time.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/support/CountingNew.h"
#include "bench/support/ReferenceLoop.h"
#include "sim/Simulation.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/RoomThemes.h"
#include "sim/core/stats/RelicCatalog.h"
#include "tests/support/RewardEvents.h"
#include "tools/common/NumberOption.h"
#include "tools/common/SeatDriver.h"
#include "tools/headless/EventDigest.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora_bench_step [--seeds N] [--ticks N] [--runs N] [--run-ticks N] [--repeat N]\n"
    "  --seeds N      staged runs per floor and Horde setting, 0 to 1000 (default 3)\n"
    "  --ticks N      ticks played per staged run at most after staging, 1 to 1000000\n"
    "                 (default 1800)\n"
    "  --runs N       runs played from their first room, 0 to 1000 (default 3)\n"
    "  --run-ticks N  ticks per played run at most, 1 to 1000000 (default 90000)\n"
    "  --repeat N     plays each run N times, each tick keeping its least time, 1 to 100\n"
    "                 (default 1)\n";

constexpr std::array<int, 4> kFloors{1, 4, 8, 16};
constexpr int kSeats = 4;
constexpr int kHordeTier = 5;
constexpr int kDemolitionTier = 3;
constexpr std::array<int, 2> kSolidFloors{4, 8};
constexpr std::array<sim::EnemyKind, 2> kSolidBosses{sim::EnemyKind::LibraryBoss,
                                                     sim::EnemyKind::ForgeBoss};
// The deepest floor a progressed party's boss fight is looked for on: the second
// round of the four bosses.
constexpr int kProgressedBossFloor = 8;
// A progressed run that has not reached its floor by then is not staged.
constexpr std::int64_t kMostLeadTicks = 200'000;
constexpr double kTickMicroseconds = 1e6 / 30.0;

struct Band {
  const char* Name;
  int Low;
  int High;
  std::vector<double> Micros;
  // The bots' commands for the same ticks, timed apart.
  std::vector<double> Bots;
};

using Bands = std::array<Band, 4>;

Bands NewBands() {
  return {Band{"0-7", 0, 7, {}, {}}, Band{"8-15", 8, 15, {}, {}}, Band{"16-30", 16, 30, {}, {}},
          Band{"31+", 31, 1 << 30, {}, {}}};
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

// A room with a solid (barrels, shelves, rime walls, the service box) or a
// living obstacle enemy: what walkers must steer around beside the walls.
bool WithSolids(const sim::SimWorld& world) {
  if (!sim::RoomSolids::Live(world, sim::RoomSolids::Empty).empty()) return true;
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() && sim::EnemyKinds::IsObstacle(enemy->Kind)) return true;
  return false;
}

// The steps of the crowded bands, with and without solids, and the rest go
// through calls of their own, so an instruction count (callgrind's inclusive
// cost of each) can tell them apart.
[[gnu::noinline]] void StepCrowdedWithSolids(sim::Simulation& simulation,
                                             const std::vector<sim::PlayerCommand>& commands,
                                             std::vector<sim::SimEvent>& events) {
  simulation.Step(commands, events);
}
[[gnu::noinline]] void StepCrowdedWithout(sim::Simulation& simulation,
                                          const std::vector<sim::PlayerCommand>& commands,
                                          std::vector<sim::SimEvent>& events) {
  simulation.Step(commands, events);
}
[[gnu::noinline]] void StepOther(sim::Simulation& simulation,
                                 const std::vector<sim::PlayerCommand>& commands,
                                 std::vector<sim::SimEvent>& events) {
  simulation.Step(commands, events);
}

// Without solids, then with.
struct Table {
  std::array<Bands, 2> Kinds{NewBands(), NewBands()};
};

// One timed step: the band it is filed in and its time.
struct TickTime {
  int Alive = 0;
  bool Solids = false;
  double Micros = 0;
  double BotMicros = 0;  // the seat driver's commands before the step
};

// What a progressed party brought to its staged room.
struct Party {
  std::int64_t LeadTicks = 0;
  int LowestLevel = 0;
  int HighestLevel = 0;
  int Abilities = 0;  // spellbook entries of all members
  int Facets = 0;
  int Relics = 0;
  int Nodes = 0;  // tree nodes learned beyond the start
};

// A crowded step slower than VELMORA_BENCH_SLOW microseconds, with what the
// world held as it started and what the step reported, so the slow tail can
// be told apart: spawns, deaths, hazards, shots.
struct SlowTick {
  std::int64_t Tick = 0;
  int Alive = 0;
  bool Solids = false;
  double Micros = 0;
  std::string World;
  std::string Events;
};

double SlowMicros() {
  const char* slow = std::getenv("VELMORA_BENCH_SLOW");
  return slow != nullptr ? std::atof(slow) : 0.0;
}

std::string WorldOf(const sim::SimWorld& world) {
  return "effects=" + std::to_string(world.Effects.size()) +
         " hostiles=" + std::to_string(world.Hostiles.size()) +
         " hazards=" + std::to_string(world.Hazards.size()) +
         " deliveries=" + std::to_string(world.EnemyDeliveries.size()) +
         " boss=" + std::to_string(world.Boss != nullptr ? 1 : 0);
}

std::string EventsOf(std::span<const sim::SimEvent> events) {
  std::vector<std::pair<std::string_view, int>> counts;
  for (const sim::SimEvent& e : events) {
    const std::string_view name = sim::NameOf(e.Type);
    const auto same =
        std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
    if (same != counts.end())
      ++same->second;
    else
      counts.emplace_back(name, 1);
  }
  std::string text;
  for (const auto& [name, count] : counts)
    text += " " + std::string(name) + "x" + std::to_string(count);
  return text.empty() ? " none" : text;
}

struct RunResult {
  std::vector<TickTime> Times;
  std::vector<SlowTick> Slow;
  bool Staged = true;  // false: a progressed run ended or ran out before its floor
  Party Brought;
  std::int64_t Ticks = 0;
  int MostAlive = 0;
  double Micros = 0;
  std::uint64_t Digest = 0;
  std::uint64_t Allocations = 0;
  std::int64_t AllocatingTicks = 0;
  // The same of the steps that take no new room: a fight's steady state.
  std::uint64_t SteadyAllocations = 0;
  std::int64_t SteadyAllocatingTicks = 0;
  std::int64_t SteadyTicks = 0;
  // Which ticks those were, in order, for a run played again to count alone.
  std::vector<std::int64_t> SteadyAllocating;
  // The same of those steady steps that grant nothing either.
  std::uint64_t FightAllocations = 0;
  std::int64_t FightAllocatingTicks = 0;
  std::int64_t FightTicks = 0;
  std::vector<std::int64_t> FightAllocating;
};

// What a run stages before it is played: floor 0 plays the generated run
// from its first room; any other floor stages a room of it, an ordinary one
// (the floor's rooms in turn by seed) unless Room is given.
struct Staging {
  int Floor = 0;
  bool Horde = false;
  bool Barrels = false;  // a Demolition room
  int Room = 0;
  bool Relics = false;  // each member carries two relics
  // The generated run is played up to the floor first, untimed, and the room
  // is staged for the party it brings.
  bool Progressed = false;
};

Party PartyOf(const sim::SimWorld& world, std::int64_t leadTicks) {
  Party party{.LeadTicks = leadTicks, .LowestLevel = 1 << 30};
  for (const auto& member : world.Run->Players) {
    party.LowestLevel = std::min(party.LowestLevel, static_cast<int>(member->Level));
    party.HighestLevel = std::max(party.HighestLevel, static_cast<int>(member->Level));
    party.Abilities += static_cast<int>(member->Spellbook.size());
    for (const sim::FacetId facet : member->Facets)
      if (facet != sim::FacetId::None) ++party.Facets;
    for (const sim::RelicId relic : member->Equipped)
      if (relic != sim::RelicId::None) ++party.Relics;
    party.Nodes += std::max(0, static_cast<int>(member->Learned.size()) - 1);
  }
  return party;
}

// With countOnly, only the steps of those ticks (in order) count their
// allocations.
RunResult PlayOnce(const Staging& staging, std::int32_t seed, std::int64_t ticks, double clockCost,
                   const std::vector<std::int64_t>* countOnly = nullptr) {
  std::vector<sim::ClassId> classes;
  for (int i = 0; i < kSeats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  headless::SeatDriver driver(kSeats);
  headless::EventDigest digest;
  RunResult result;
  if (staging.Progressed) {
    const sim::SimWorld& world = simulation.World();
    std::int64_t lead = 0;
    while (world.Run->Floor < staging.Floor && !world.Run->Over && lead < kMostLeadTicks) {
      digest.Add(simulation.Step(driver.Commands(world)));
      ++lead;
    }
    result.Brought = PartyOf(world, lead);
    if (world.Run->Floor < staging.Floor) {
      result.Staged = false;
      result.Digest = digest.Value();
      return result;
    }
  }
  if (staging.Floor > 0) {
    std::vector<sim::RoomMod> mods;
    if (staging.Horde) mods.emplace_back(sim::RoomModifier::Horde, kHordeTier);
    if (staging.Barrels) mods.emplace_back(sim::RoomModifier::Demolition, kDemolitionTier);
    const sim::RoomSpec spec = mods.empty() ? sim::RoomSpec(sim::RoomReward::Gold)
                                            : sim::RoomSpec(sim::RoomReward::Gold, mods);
    const int room = staging.Room > 0 ? staging.Room
                                      : 1 + static_cast<int>(static_cast<std::uint32_t>(seed) % 5u);
    const std::span<const sim::RelicDef> relics = sim::RelicCatalog::All();
    if (staging.Relics)
      for (int id = 1; id <= kSeats; ++id)
        for (int k = 0; k < 2; ++k)
          simulation.StageItem(
              id, relics[static_cast<std::size_t>(3 * id + 5 * k + seed) % relics.size()].Id, 2);
    simulation.StageRoom(staging.Floor, room, spec, false);
  }

  result.Times.reserve(static_cast<std::size_t>(ticks));
  // One event list for the whole run, as the game keeps one.
  std::vector<sim::SimEvent> events;
  const double slow = SlowMicros();
  std::string before;
  std::size_t nextCounted = 0;
  for (; result.Ticks < ticks; ++result.Ticks) {
    const double asked = CpuMicros();
    const std::vector<sim::PlayerCommand>& commands = driver.Commands(simulation.World());
    const double botMicros = std::max(0.0, CpuMicros() - asked - clockCost);
    const int alive = Alive(simulation.World());
    const bool solids = WithSolids(simulation.World());
    const bool crowded = alive >= 16 && alive <= 30;
    const sim::RoomShape* room = simulation.World().Room().get();
    const auto step = !crowded ? StepOther : solids ? StepCrowdedWithSolids : StepCrowdedWithout;
    if (slow > 0 && crowded) before = WorldOf(simulation.World());
    const std::uint64_t allocated = bench::Allocations;
    bench::Counting = countOnly == nullptr || (nextCounted < countOnly->size() &&
                                               (*countOnly)[nextCounted] == result.Ticks);
    if (countOnly != nullptr && bench::Counting) ++nextCounted;
    const double started = CpuMicros();
    step(simulation, commands, events);
    const double micros = std::max(0.0, CpuMicros() - started - clockCost);
    bench::Counting = false;
    const std::uint64_t made = bench::Allocations - allocated;
    if (slow > 0 && crowded && micros > slow)
      result.Slow.push_back(
          SlowTick{result.Ticks, alive, solids, micros, before, EventsOf(events)});
    result.Allocations += made;
    if (made > 0) ++result.AllocatingTicks;
    // A run's first timed step takes its staged room.
    if (result.Ticks > 0 && simulation.World().Room().get() == room) {
      ++result.SteadyTicks;
      result.SteadyAllocations += made;
      if (made > 0) {
        ++result.SteadyAllocatingTicks;
        result.SteadyAllocating.push_back(result.Ticks);
      }
      if (!velmora_testing::Rewards(events)) {
        ++result.FightTicks;
        result.FightAllocations += made;
        if (made > 0) {
          ++result.FightAllocatingTicks;
          result.FightAllocating.push_back(result.Ticks);
        }
      }
    }
    result.Times.push_back(TickTime{alive, solids, micros, botMicros});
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

// The run played repeat times, each tick at its least time, filed in the table.
RunResult Play(const Staging& staging, std::int32_t seed, std::int64_t ticks, double clockCost,
               std::int64_t repeat, Table& table) {
  RunResult result = PlayOnce(staging, seed, ticks, clockCost);
  if (!result.Staged) return result;
  for (std::int64_t k = 1; k < repeat; ++k) {
    const RunResult again = PlayOnce(staging, seed, ticks, clockCost);
    if (again.Digest != result.Digest || again.Times.size() != result.Times.size())
      throw std::runtime_error("a run played again went otherwise");
    for (std::size_t t = 0; t < result.Times.size(); ++t) {
      result.Times[t].Micros = std::min(result.Times[t].Micros, again.Times[t].Micros);
      result.Times[t].BotMicros = std::min(result.Times[t].BotMicros, again.Times[t].BotMicros);
    }
  }
  std::erase_if(result.Slow, [&](SlowTick& slow) {
    slow.Micros = result.Times[static_cast<std::size_t>(slow.Tick)].Micros;
    return slow.Micros <= SlowMicros();
  });
  result.Micros = 0;
  for (const TickTime& tick : result.Times) {
    result.Micros += tick.Micros;
    for (Band& band : table.Kinds[tick.Solids ? 1 : 0])
      if (tick.Alive >= band.Low && tick.Alive <= band.High) {
        band.Micros.push_back(tick.Micros);
        band.Bots.push_back(tick.BotMicros);
      }
  }
  return result;
}

double Percentile99(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t at = (values.size() * 99 + 99) / 100 - 1;  // nearest rank
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

struct Summary {
  std::size_t Ticks = 0;
  double Mean = 0;
  double P99 = 0;
};

Summary Summarise(const std::vector<double>& micros) {
  Summary summary;
  summary.Ticks = micros.size();
  if (micros.empty()) return summary;
  double sum = 0;
  for (const double m : micros) sum += m;
  summary.Mean = sum / static_cast<double>(micros.size());
  summary.P99 = Percentile99(micros);
  return summary;
}

void PrintCells(const std::vector<double>& micros) {
  const Summary s = Summarise(micros);
  if (s.Ticks == 0) {
    std::printf(" | %7d %8s %8s %7s", 0, "-", "-", "-");
    return;
  }
  std::printf(" | %7zu %8.2f %8.2f %7.0f", s.Ticks, s.Mean, s.P99, kTickMicroseconds / s.Mean);
}

// What Gather collects of each tick: its step, the bots' commands, or both.
enum class Cost { Step, Bots, Tick };

// The bands' steps of one kind, or of both (kind -1), within low to high.
std::vector<double> Gather(const Table& table, int kind, int low, int high,
                           Cost cost = Cost::Step) {
  std::vector<double> micros;
  for (int k = 0; k < 2; ++k) {
    if (kind >= 0 && k != kind) continue;
    for (const Band& band : table.Kinds[static_cast<std::size_t>(k)])
      if (band.Low >= low && band.High <= high)
        for (std::size_t t = 0; t < band.Micros.size(); ++t)
          micros.push_back(cost == Cost::Step   ? band.Micros[t]
                           : cost == Cost::Bots ? band.Bots[t]
                                                : band.Micros[t] + band.Bots[t]);
  }
  return micros;
}

void PrintTable(const char* title, const Table& table) {
  std::printf(
      "\n%s: step time by enemies alive, without and with solids (x rt = mean as a "
      "multiple of real time at 30 ticks/s)\n",
      title);
  std::printf("%-7s | %7s %8s %8s %7s | %7s %8s %8s %7s | %7s %8s %8s %7s\n", "alive", "ticks",
              "mean us", "p99 us", "x rt", "ticks", "mean us", "p99 us", "x rt", "ticks", "mean us",
              "p99 us", "x rt");
  std::printf("%-7s | %-31s | %-31s | %-31s\n", "", "without solids", "with solids", "all");
  const auto row = [&](const char* name, int low, int high) {
    std::printf("%-7s", name);
    for (const int kind : {0, 1, -1}) PrintCells(Gather(table, kind, low, high));
    std::printf("\n");
  };
  for (const Band& band : table.Kinds[0]) row(band.Name, band.Low, band.High);
  row("all", 0, 1 << 30);
  const Summary without = Summarise(Gather(table, 0, 16, 30));
  const Summary with = Summarise(Gather(table, 1, 16, 30));
  if (without.Ticks > 0 && with.Ticks > 0)
    std::printf("16-30: the mean with solids is %.2f times the mean without\n",
                with.Mean / without.Mean);
  // A crowded tick as the game pays it: the bots' commands and the step.
  const Summary step = Summarise(Gather(table, -1, 16, 30, Cost::Step));
  const Summary bots = Summarise(Gather(table, -1, 16, 30, Cost::Bots));
  const Summary tick = Summarise(Gather(table, -1, 16, 30, Cost::Tick));
  if (tick.Ticks > 0) {
    const double reference = bench::ReferenceMs() * 1000.0;
    std::printf(
        "16-30, bots and step: bots mean %.2f us, step mean %.2f us, the bots %.0f %% of the "
        "tick; the tick mean %.2f us p99 %.2f us (p99 %.2f times the mean), %.0f x rt; in "
        "references (%.1f us): bots %.4f, step %.4f, tick mean %.4f p99 %.4f\n",
        bots.Mean, step.Mean, 100.0 * bots.Mean / tick.Mean, tick.Mean, tick.P99,
        tick.P99 / tick.Mean, kTickMicroseconds / tick.Mean, reference, bots.Mean / reference,
        step.Mean / reference, tick.Mean / reference, tick.P99 / reference);
  }
}

void Add(Table& into, const Table& from) {
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t b = 0; b < into.Kinds[k].size(); ++b) {
      Band& to = into.Kinds[k][b];
      const Band& of = from.Kinds[k][b];
      to.Micros.insert(to.Micros.end(), of.Micros.begin(), of.Micros.end());
      to.Bots.insert(to.Bots.end(), of.Bots.begin(), of.Bots.end());
    }
}

struct Options {
  std::int64_t Seeds = 3;
  std::int64_t Ticks = 1800;
  std::int64_t Runs = 3;
  std::int64_t RunTicks = 90000;
  std::int64_t Repeat = 1;
};

int Run(const Options& options) {
  // One unrecorded run first, so one-time set-up does not count.
  Table warmUp;
  Play(Staging{.Floor = kFloors[0]}, 1, options.Ticks, 0.0, 1, warmUp);
  const double clockCost = ClockCost();
  std::printf("reference loop (velmora_bench_sim's 128-bit multiply, 2^20 products): %.3f ms\n",
              bench::ReferenceMs());
  const char* trace = std::getenv("VELMORA_BENCH_TRACE");
  const int traced = trace != nullptr ? std::atoi(trace) : 0;
  const char* steadyTrace = std::getenv("VELMORA_BENCH_TRACE_STEADY");
  const int steadyKind = steadyTrace != nullptr ? std::atoi(steadyTrace) : 0;
  const bool steadyOnly = traced > 0 && steadyKind > 0;
  if (traced > 0 && !steadyOnly) bench::StartTracing();
  // The runs to play again for the steady steps' stacks.
  struct Replay {
    Staging How;
    std::int32_t Seed;
    std::int64_t Ticks;
    std::vector<std::int64_t> Counted;
  };
  std::vector<Replay> replays;
  const auto played = [&](const Staging& staging, std::int32_t seed, std::int64_t ticks,
                          Table& table) {
    RunResult r = Play(staging, seed, ticks, clockCost, options.Repeat, table);
    std::vector<std::int64_t>& counted = steadyKind > 1 ? r.FightAllocating : r.SteadyAllocating;
    if (steadyOnly && !counted.empty())
      replays.push_back(Replay{staging, seed, ticks, std::move(counted)});
    return r;
  };
  std::uint64_t totalAllocations = 0;
  std::int64_t allocatingTicks = 0;
  std::int64_t totalTicks = 0;
  std::uint64_t steadyAllocations = 0;
  std::int64_t steadyAllocatingTicks = 0;
  std::int64_t steadyTicks = 0;
  std::uint64_t fightAllocations = 0;
  std::int64_t fightAllocatingTicks = 0;
  std::int64_t fightTicks = 0;
  const auto tally = [&](const RunResult& r) {
    totalAllocations += r.Allocations;
    allocatingTicks += r.AllocatingTicks;
    totalTicks += r.Ticks;
    steadyAllocations += r.SteadyAllocations;
    steadyAllocatingTicks += r.SteadyAllocatingTicks;
    steadyTicks += r.SteadyTicks;
    fightAllocations += r.FightAllocations;
    fightAllocatingTicks += r.FightAllocatingTicks;
    fightTicks += r.FightTicks;
  };
  const auto line = [](const std::string& what, const RunResult& r) {
    std::printf("%s ticks=%" PRId64 " most-alive=%d mean-us=%.2f digest=0x%016" PRIX64 "\n",
                what.c_str(), r.Ticks, r.MostAlive,
                r.Ticks > 0 ? r.Micros / static_cast<double>(r.Ticks) : 0.0, r.Digest);
    for (const SlowTick& slow : r.Slow)
      std::printf("  slow tick=%" PRId64 " alive=%d solids=%d us=%.1f %s events:%s\n", slow.Tick,
                  slow.Alive, slow.Solids ? 1 : 0, slow.Micros, slow.World.c_str(),
                  slow.Events.c_str());
  };
  const auto party = [](const RunResult& r) {
    const Party& p = r.Brought;
    return " lead=" + std::to_string(p.LeadTicks) + " levels=" + std::to_string(p.LowestLevel) +
           "-" + std::to_string(p.HighestLevel) + " abilities=" + std::to_string(p.Abilities) +
           " facets=" + std::to_string(p.Facets) + " relics=" + std::to_string(p.Relics) +
           " nodes=" + std::to_string(p.Nodes);
  };
  // The first floor from from toward last that holds the boss, else last.
  const auto floorOf = [](std::int32_t seed, sim::EnemyKind boss, int from, int last) {
    const int step = last >= from ? 1 : -1;
    int floor = from;
    while (floor != last && sim::RoomThemes::BossFor(seed, floor) != boss) floor += step;
    return floor;
  };
  const auto bossName = [](std::int32_t seed, int floor) {
    const std::optional<sim::EnemyKind> met = sim::RoomThemes::BossFor(seed, floor);
    return met ? sim::ToString(*met) : std::string("none");
  };
  Table staged;
  std::printf("staged runs: %d seats, up to %" PRId64 " ticks each, %" PRId64
              " seeds per floor and Horde setting\n",
              kSeats, options.Ticks, options.Seeds);
  for (const int floor : kFloors)
    for (const bool horde : {false, true})
      for (std::int64_t s = 0; s < options.Seeds; ++s) {
        const auto seed = static_cast<std::int32_t>(floor * 1000 + s + (horde ? 500 : 0));
        const RunResult r =
            played(Staging{.Floor = floor, .Horde = horde}, seed, options.Ticks, staged);
        line("floor=" + std::to_string(floor) + " horde=" + std::to_string(horde ? kHordeTier : 0) +
                 " seed=" + std::to_string(seed),
             r);
        tally(r);
      }
  // Rooms with solids: barrel rooms, and the boss fights that raise shelves
  // or throw Anvils. A fresh party carries relics and meets each fight on
  // the first floor that holds it; a progressed party is what its run
  // brings, and meets each fight on the deepest floor up to the eighth that
  // holds it.
  const auto solidRooms = [&](bool progressed, Table& table) {
    const auto report = [&](const std::string& what, const RunResult& r) {
      if (!progressed) {
        line(what, r);
      } else if (r.Staged) {
        line(what + party(r), r);
      } else {
        std::printf("%s%s not staged: the run %s first\n", what.c_str(), party(r).c_str(),
                    r.Brought.LeadTicks >= kMostLeadTicks ? "ran out of ticks" : "ended");
        return;
      }
      tally(r);
    };
    const std::string relics = progressed ? "" : " relics=2";
    for (const int floor : kSolidFloors)
      for (const bool horde : {false, true})
        for (std::int64_t s = 0; s < options.Seeds; ++s) {
          const auto seed = static_cast<std::int32_t>(floor * 1000 + (progressed ? 300 : 200) + s +
                                                      (horde ? 500 : 0));
          const Staging staging{.Floor = floor,
                                .Horde = horde,
                                .Barrels = true,
                                .Relics = !progressed,
                                .Progressed = progressed};
          report("floor=" + std::to_string(floor) +
                     " horde=" + std::to_string(horde ? kHordeTier : 0) + " barrels=" +
                     std::to_string(kDemolitionTier) + relics + " seed=" + std::to_string(seed),
                 played(staging, seed, options.Ticks, table));
        }
    for (const sim::EnemyKind boss : kSolidBosses)
      for (std::int64_t s = 0; s < options.Seeds; ++s) {
        const auto seed = static_cast<std::int32_t>(900 + s);
        const int floor =
            progressed ? floorOf(seed, boss, kProgressedBossFloor, 1) : floorOf(seed, boss, 1, 4);
        const Staging staging{
            .Floor = floor, .Room = 6, .Relics = !progressed, .Progressed = progressed};
        report("floor=" + std::to_string(floor) + " boss=" + bossName(seed, floor) + relics +
                   " seed=" + std::to_string(seed),
               played(staging, seed, options.Ticks, table));
      }
  };
  solidRooms(false, staged);
  Table progressed;
  std::printf(
      "progressed parties: the generated run played to the floor untimed, then the room staged\n");
  solidRooms(true, progressed);
  Table runs;
  std::printf("played runs: %d seats, from the first room, up to %" PRId64 " ticks each\n", kSeats,
              options.RunTicks);
  for (std::int64_t s = 0; s < options.Runs; ++s) {
    const auto seed = static_cast<std::int32_t>(s + 1);
    const RunResult r = played(Staging{}, seed, options.RunTicks, runs);
    line("run seed=" + std::to_string(seed), r);
    tally(r);
  }
  std::printf("\nreading the clock costs %.2f us, taken off each step\n", clockCost);
  if (options.Repeat > 1)
    std::printf("each run played %" PRId64 " times, each tick at its least time\n", options.Repeat);
  Table all;
  Add(all, staged);
  Add(all, progressed);
  Add(all, runs);
  if (options.Seeds > 0) {
    PrintTable("staged rooms, fresh parties", staged);
    PrintTable("staged rooms, progressed parties", progressed);
  }
  if (options.Runs > 0) PrintTable("played runs", runs);
  PrintTable("all runs", all);
  std::printf(
      "\nallocations in steps: %" PRIu64 " in %" PRId64 " of %" PRId64 " ticks, %.3f a tick\n",
      totalAllocations, allocatingTicks, totalTicks,
      totalTicks > 0 ? static_cast<double>(totalAllocations) / static_cast<double>(totalTicks)
                     : 0.0);
  std::printf("allocations in steps that take no new room: %" PRIu64 " in %" PRId64 " of %" PRId64
              " ticks, %.3f a tick\n",
              steadyAllocations, steadyAllocatingTicks, steadyTicks,
              steadyTicks > 0
                  ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyTicks)
                  : 0.0);
  std::printf("allocations in those that grant nothing either: %" PRIu64 " in %" PRId64
              " of %" PRId64 " ticks, %.3f a tick\n",
              fightAllocations, fightAllocatingTicks, fightTicks,
              fightTicks > 0
                  ? static_cast<double>(fightAllocations) / static_cast<double>(fightTicks)
                  : 0.0);
  if (steadyOnly) {
    bench::StartTracing();
    const std::uint64_t from = bench::Allocations;
    for (const Replay& replay : replays)
      PlayOnce(replay.How, replay.Seed, replay.Ticks, clockCost, &replay.Counted);
    // Played alike, the steps allocate as they did, less what a cache the
    // first plays filled for good no longer needs.
    std::printf("\n%s played again: %" PRIu64 " allocations traced (%" PRIu64 " counted above)\n",
                steadyKind > 1 ? "steps that take no new room and grant nothing"
                               : "steps that take no new room",
                bench::Allocations - from, steadyKind > 1 ? fightAllocations : steadyAllocations);
  }
  if (traced > 0) bench::PrintTraces(traced);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::int64_t* value = arg == "--seeds"       ? &options.Seeds
                          : arg == "--ticks"     ? &options.Ticks
                          : arg == "--runs"      ? &options.Runs
                          : arg == "--run-ticks" ? &options.RunTicks
                          : arg == "--repeat"    ? &options.Repeat
                                                 : nullptr;
    if (value == nullptr || i + 1 >= argc) {
      std::fprintf(stderr, "velmora_bench_step: bad option '%s'\n%s", argv[i], kUsage);
      return 2;
    }
    const bool count = value == &options.Seeds || value == &options.Runs;
    const std::int64_t most = value == &options.Repeat ? 100 : count ? 1000 : 1'000'000;
    const std::string error = tools::Number(arg, argv[++i], count ? 0 : 1, most, *value);
    if (!error.empty()) {
      std::fprintf(stderr, "velmora_bench_step: %s\n%s", error.c_str(), kUsage);
      return 2;
    }
  }
  try {
    return Run(options);
  } catch (const sim::Exception& e) {
    std::fprintf(stderr, "velmora_bench_step: the simulation failed: %s\n", e.Message().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_bench_step: %s\n", e.what());
  }
  return 1;
}
