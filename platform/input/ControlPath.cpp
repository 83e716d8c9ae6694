/*
 * Parses control paths and finds the controls they name. Split does the parsing for both Matches,
 * which tests a single control, and Resolve, which walks the devices of InputSystem; DisplayName
 * builds on Resolve. A malformed path raises no error and simply names nothing.
 */
#include "platform/input/ControlPath.h"

#include <algorithm>
#include <cctype>

#include "platform/input/Control.h"
#include "platform/input/Device.h"
#include "platform/input/InputSystem.h"

namespace platform::ControlPath {

namespace {

// Both views point into the path given to Split and must not outlive its text.
struct Parts {
  std::string_view Layout;
  std::string_view Control;
  bool Valid = false;
};

// "<Keyboard>/space" gives "Keyboard" and "space"; "<Keyboard>" alone is valid with an empty
// Control. "<>", "<Keyboard>/" and "<Keyboard>space" are rejected.
Parts Split(std::string_view path) noexcept {
  if (path.size() < 3 || path[0] != '<') return {};
  const std::size_t close = path.find('>');
  if (close == std::string_view::npos || close == 1) return {};
  std::string_view rest = path.substr(close + 1);
  if (!rest.empty()) {
    if (rest[0] != '/' || rest.size() == 1) return {};
    rest.remove_prefix(1);
  }
  return Parts{.Layout = path.substr(1, close - 1), .Control = rest, .Valid = true};
}

// "Pointer" also accepts a device of another layout if that device reports itself as a pointer.
bool LayoutMatches(std::string_view layout, const Device& device) noexcept {
  return EqualsIgnoringCase(layout, device.Layout()) ||
         (EqualsIgnoringCase(layout, "Pointer") && device.IsPointer());
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  // The size check keeps std::equal inside b. The casts are needed because std::tolower is
  // undefined for negative char values other than EOF.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool Matches(std::string_view path, const Control& control) noexcept {
  const Parts parts = Split(path);
  if (!parts.Valid || !LayoutMatches(parts.Layout, control.Device())) return false;
  return parts.Control.empty() || EqualsIgnoringCase(parts.Control, control.Name());
}

void Resolve(std::string_view path, std::vector<const Control*>& into) {
  const Parts parts = Split(path);
  if (!parts.Valid) return;
  for (const Device* device : InputSystem::Devices()) {
    if (!LayoutMatches(parts.Layout, *device)) continue;
    for (const Control& control : device->Controls())
      if (parts.Control.empty() || EqualsIgnoringCase(parts.Control, control.Name()))
        into.push_back(&control);
  }
}

std::string DisplayName(std::string_view path) {
  if (path.empty()) return {};
  std::vector<const Control*> named;
  Resolve(path, named);
  // A path that names several controls shows the first in device order.
  if (!named.empty()) return named.front()->DisplayName();
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace platform::ControlPath
