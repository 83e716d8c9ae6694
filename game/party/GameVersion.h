#pragma once
// The version strings two builds compare before they party together.
#include <string>
#include <string_view>

namespace game::GameVersion {

// The application's product version.
const std::string& Current();
// The authority connection version of Current: the simulation's admission
// version followed by "~ha8"; at most 32 printable ASCII characters.
const std::string& AuthorityConnectionVersion();
// The same for any product version; an empty one, or a result beyond those
// limits, throws ArgumentException.
std::string AuthorityConnectionVersionOf(std::string_view productVersion);
// Test and developer builds may stand in another version (none: the build's).
void OverrideForTesting(std::string productVersion);

}  // namespace game::GameVersion
