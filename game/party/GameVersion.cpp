/*
 * Supplies the version text of the running build and derives from it the string that peers
 * compare. Current prefers an override over the compiled-in version, and
 * AuthorityConnectionVersion passes that text through AuthorityConnectionVersionOf, keeping the
 * result until Current changes.
 */
#include "game/party/GameVersion.h"

#include <optional>

#include "net/wire/SimulationFormat.h"
#include "sim/core/Errors.h"

namespace game::GameVersion {

namespace {

// The build's product version, from the project's version in CMake.
#ifndef VELMORA_VERSION
#error "VELMORA_VERSION comes from the build"
#endif
constexpr std::string_view BuildVersion = VELMORA_VERSION;

std::optional<std::string>& Override() {
  static std::optional<std::string> version;
  return version;
}

}  // namespace

const std::string& Current() {
  static const std::string build(BuildVersion);
  return Override() ? *Override() : build;
}

std::string AuthorityConnectionVersionOf(std::string_view productVersion) {
  if (productVersion.empty())
    throw sim::ArgumentException("The product version is empty.", "productVersion");
  std::string version = net::SimulationFormat::AdmissionVersion(productVersion) + "~ha8";
  // The suffix takes 4 characters, which leaves at most 28 for the admission version.
  if (version.size() > 32)
    throw sim::ArgumentException("The connection version is longer than 32 characters.",
                                 "productVersion");
  // Space (32) and DEL (127) are refused, and so is every byte of a multi-byte UTF-8 character,
  // whether char is signed or not.
  for (const char c : version)
    if (c < 33 || c > 126)
      throw sim::ArgumentException(
          "The connection version holds a character that is not printable ASCII.",
          "productVersion");
  return version;
}

const std::string& AuthorityConnectionVersion() {
  static std::string cached;
  static std::string from;
  // Comparing the source text on each call lets a later override take effect.
  if (cached.empty() || from != Current()) {
    from = Current();
    cached = AuthorityConnectionVersionOf(from);
  }
  return cached;
}

void OverrideForTesting(std::string productVersion) {
  if (productVersion.empty())
    Override().reset();
  else
    Override() = std::move(productVersion);
}

}  // namespace game::GameVersion
