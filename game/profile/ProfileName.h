#pragma once
// The profile chosen on the command line ("-profile NAME"), so several local
// players on one machine keep their own files, and the file name it gives.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

// The value after the first "-profile" when it is 1 to 30 ASCII letters,
// digits, '_' or '-'; none when the option is missing, last, or its value
// breaks the rule (a later "-profile" is not looked at). The rule keeps the
// name from reaching outside the data folder.
std::optional<std::string> ProfileFrom(std::span<const std::string> arguments);

// "profile.json" without a name, else "profile-" + name + ".json".
std::string ProfileFileName(const std::optional<std::string>& name);

}  // namespace game
