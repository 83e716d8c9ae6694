#pragma once
// The system clipboard's text. A backend with a window installs its own
// (the SDL window does while it is open); without one the clipboard is this
// process's own, so headless runs and tests copy and paste too.
#include <functional>
#include <string>
#include <string_view>

namespace platform::Clipboard {

std::string Text();
void SetText(std::string_view text);

struct Provider {
  std::function<std::string()> Get;
  std::function<void(std::string_view)> Set;
};
// An empty provider restores the process's own clipboard.
void Install(Provider provider);

}  // namespace platform::Clipboard
