/*
 * Picks a profile name out of the command line, checks it, and builds the matching file name.
 */
#include "game/profile/ProfileName.h"

#include <algorithm>

namespace game {
namespace {

constexpr std::size_t MaxProfileName = 30;

bool Allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

std::optional<std::string> ProfileFrom(std::span<const std::string> arguments) {
  const auto option = std::find(arguments.begin(), arguments.end(), "-profile");
  // The end test must come first, since option + 1 may not be formed from end(). A trailing
  // "-profile" has no value and counts as none.
  if (option == arguments.end() || option + 1 == arguments.end()) return std::nullopt;
  const std::string& name = *(option + 1);
  if (name.empty() || name.size() > MaxProfileName) return std::nullopt;
  if (!std::all_of(name.begin(), name.end(), Allowed)) return std::nullopt;
  return name;
}

std::string ProfileFileName(const std::optional<std::string>& name) {
  return name ? "profile-" + *name + ".json" : "profile.json";
}

}  // namespace game
