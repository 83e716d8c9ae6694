#pragma once
// Whether look-ups of the names the game fixes (scenes, layers, actions,
// assets) fail loudly. Off, an unknown name answers "none" as usual; on, it
// throws UnknownNameError, so tests catch a typo instead of a silent miss.
#include <string_view>

namespace platform::StrictNames {

bool Enabled() noexcept;
void SetEnabled(bool enabled) noexcept;

// Throws UnknownNameError "Unknown <kind> '<name>'." when strict; returns
// otherwise, so callers fall through to their lenient answer.
void Check(std::string_view kind, std::string_view name);

}  // namespace platform::StrictNames
