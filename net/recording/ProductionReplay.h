#pragma once
// Fixed small scenarios (an arena with mages, enemies or a boss) driven by
// commands made from the tick and the seed alone, to check that the
// simulation reproduces itself: every command goes through the codec and
// back, the world is snapshot after tick 300 and restored into a second
// simulation that must stay identical, and every tick's world hash is kept.
// Entry points for tests and tools; the game never calls them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/PlayerCommand.h"

namespace sim {
class Simulation;
}

namespace net {

struct ReplayCheckpoint {
  std::string Scenario;
  std::int32_t Seed = 0;
  std::int32_t Tick = 0;  // 1 to CheckpointTicks
  std::uint64_t Hash = 0;
  bool operator==(const ReplayCheckpoint&) const = default;
};

namespace ProductionReplay {

inline constexpr std::int32_t CheckpointTicks = 600;
inline constexpr std::array<std::string_view, 7> CheckpointScenarios{
    "movement", "combat", "dense", "director", "forge", "catacomb", "library"};
inline constexpr std::array<std::int32_t, 2> CheckpointSeeds{5, 777};
inline constexpr std::array<std::string_view, 11> FullScenarios{
    "movement",         "combat",   "dense", "dense-stress", "dense-packed", "dense-mixed",
    "dense-coincident", "director", "forge", "catacomb",     "library"};
inline constexpr std::array<std::int32_t, 3> FullSeeds{5, 11, 777};
inline constexpr std::int32_t FullTicks = 3300;

std::unique_ptr<sim::Simulation> Setup(std::string_view scenario, std::int32_t seed);
std::vector<sim::PlayerCommand> Commands(const sim::Simulation& sim, std::int32_t tick,
                                         std::int32_t seed, bool movement);

// The 8400 checkpoints: scenario, then seed, then tick. A broken contract
// throws InvalidOperationException naming the place.
std::vector<ReplayCheckpoint> Checkpoints();
// The comma-separated table of the full run: per scenario and seed the
// snapshot size, a digest of every tick's hash and the final hash.
std::string Run();

}  // namespace ProductionReplay
}  // namespace net
