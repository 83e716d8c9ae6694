#pragma once
// Control paths name controls by device layout and control name, in any
// letter case: "<Keyboard>/space", "<Mouse>/leftButton", "<Pointer>/position"
// (any pointer: mouse or touchscreen). A layout alone ("<Keyboard>") names
// every control of that device.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Control;

namespace ControlPath {

bool Matches(std::string_view path, const Control& control) noexcept;
// Appends every control the path names, in device and control order.
void Resolve(std::string_view path, std::vector<const Control*>& into);
// The named control's display name ("Left Button"); empty for an empty
// path; the last segment of a path that names no control.
std::string DisplayName(std::string_view path);

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept;

}  // namespace ControlPath

}  // namespace platform
