#pragma once
// The run service smoke tests, chosen by command-line options: play a short
// solo run and wait until its report is saved and sent
// ("-velmora-smoke-solo-run DIR", class "-velmora-smoke-class N"), or refresh
// the recent runs' service status and fetch the board
// ("-velmora-smoke-run-status DIR"). Each writes one small text file into its
// folder and quits the application with an exit code. Without its options it
// does nothing. Main thread only; it steps once a frame through the
// scheduler.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "sim/core/ids/ClassId.h"

namespace game::RunServiceProbe {

inline constexpr std::string_view SoloOption = "-velmora-smoke-solo-run";
inline constexpr std::string_view ClassOption = "-velmora-smoke-class";
inline constexpr std::string_view StatusOption = "-velmora-smoke-run-status";

// Registers Boot as a load hook after the first scene, with the arguments.
void AddStartUpHooks(std::span<const std::string> arguments);
void Boot(std::span<const std::string> arguments);
// A defined class number, else Pyromancer (class 0).
sim::ClassId ClassFrom(std::span<const std::string> arguments);
void Solo(const std::filesystem::path& folder, sim::ClassId cls);
void Run(const std::filesystem::path& folder);
// The exit code a finished check asks for; none while none has finished.
std::optional<int> ExitCode();
// Tests: forgets every check.
void Reset();

}  // namespace game::RunServiceProbe
