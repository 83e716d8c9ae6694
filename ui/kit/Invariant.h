#pragma once
// Numbers as interface texts and inline style values: plain digits and "."
// whatever the process locale.
#include <string>
#include <string_view>

namespace ui {

// The shortest text that reads back as the same float.
std::string Invariant(float value);
std::string Invariant(int value);
// A share as a percentage ("42.5%").
std::string Percent(float share);

}  // namespace ui

namespace ui {

// A background image value naming an image (names may hold folders).
std::string ImageUrl(std::string_view name);

}  // namespace ui
