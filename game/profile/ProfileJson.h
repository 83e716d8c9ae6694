#pragma once
// The profile's JSON form: one object whose keys are the profile's fields.
#include <optional>
#include <string>
#include <string_view>

#include "game/profile/ProfileData.h"

namespace game::ProfileJson {

std::string Write(const ProfileData& data);

// What a file's text reads as. A missing key (or a null) keeps the default;
// unknown keys are ignored. Anything that is not such an object, or a known
// key holding a value of another kind, is not a profile.
struct Parsed {
  std::optional<ProfileData> Data;
  // The stored version when the text is an object whose "version" is a
  // whole number, so a newer file is named as such even if its other keys
  // no longer read.
  std::optional<long long> Version;
};

Parsed Read(std::string_view text);

}  // namespace game::ProfileJson
