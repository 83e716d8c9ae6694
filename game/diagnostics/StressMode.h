#pragma once
// The stress options of the command line, each matched as a whole argument.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/ids/EnemyKind.h"

namespace game::StressMode {

inline constexpr std::string_view Argument = "-velmora-stress";
inline constexpr std::string_view WorstArgument = "-velmora-stress-worst";
inline constexpr std::string_view BossArgument = "-velmora-stress-boss";
inline constexpr std::string_view KitArgument = "-velmora-stress-kit";
inline constexpr std::string_view BotsArgument = "-velmora-stress-bots";
inline constexpr std::string_view BossLettersText = "-velmora-stress-boss needs W, F, L or H.";

// The process's command line as the program handed it over; empty unless set.
void SetArguments(std::vector<std::string> args);
std::span<const std::string> Arguments() noexcept;

// A stress scene always asks for the sandbox, the hub never, a run when the
// command line names it.
bool Requested(std::span<const std::string> args, bool hubScene, bool stressScene);
bool WorstRequested(std::span<const std::string> args);
// Throws std::invalid_argument for a missing or unknown letter.
std::optional<sim::EnemyKind> BossRequested(std::span<const std::string> args);
bool KitRequested(std::span<const std::string> args);
// Bot profiling is chosen by code alone.
inline bool BotsRequested(std::span<const std::string>) { return false; }

}  // namespace game::StressMode
