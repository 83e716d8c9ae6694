/*
 * Reads the stress options from an argument list, which SetArguments can keep for the whole
 * process. The queries work on the span they are given, not on the kept list.
 */
#include "game/diagnostics/StressMode.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace game::StressMode {

namespace {

bool Has(std::span<const std::string> args, std::string_view option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

// A local static is built on first use, so no caller can reach it before it exists.
std::vector<std::string>& Kept() {
  static std::vector<std::string> kept;
  return kept;
}

}  // namespace

void SetArguments(std::vector<std::string> args) { Kept() = std::move(args); }
// The span views the kept vector, so a later SetArguments call invalidates it.
std::span<const std::string> Arguments() noexcept { return Kept(); }

bool Requested(std::span<const std::string> args, bool hubScene, bool stressScene) {
  if (hubScene) return false;
  return stressScene || Has(args, Argument);
}

// The boss and kit options imply the worst room, so neither needs the worst option beside it.
bool WorstRequested(std::span<const std::string> args) {
  return Has(args, WorstArgument) || Has(args, BossArgument) || Has(args, KitArgument);
}

std::optional<sim::EnemyKind> BossRequested(std::span<const std::string> args) {
  const auto option = std::find(args.begin(), args.end(), BossArgument);
  if (option == args.end()) return std::nullopt;
  const auto letter = option + 1;
  // The end test must come first, as the option may be the last argument. "W" passes, "Warden"
  // throws.
  if (letter == args.end() || letter->size() != 1)
    throw std::invalid_argument(std::string(BossLettersText));
  switch ((*letter)[0]) {
    case 'W':
    case 'w':
      return sim::EnemyKind::Warden;
    case 'F':
    case 'f':
      return sim::EnemyKind::ForgeBoss;
    case 'L':  // the Lich, of the catacombs
    case 'l':
      return sim::EnemyKind::CatacombBoss;
    case 'H':  // the Hound, of the library
    case 'h':
      return sim::EnemyKind::LibraryBoss;
    default:
      throw std::invalid_argument(std::string(BossLettersText));
  }
}

bool KitRequested(std::span<const std::string> args) { return Has(args, KitArgument); }

}  // namespace game::StressMode
