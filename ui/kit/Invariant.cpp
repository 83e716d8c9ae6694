/*
 * Formats numbers with std::to_chars, which ignores the locale, and wraps image names as quoted
 * url() values.
 */
#include "ui/kit/Invariant.h"

#include <charconv>

namespace ui {

std::string Invariant(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string Invariant(int value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// The shortest form has no trailing zeros, so 0.5 gives "50%".
std::string Percent(float share) { return Invariant(share * 100.0f) + "%"; }

}  // namespace ui

namespace ui {

std::string ImageUrl(std::string_view name) {
  std::string url = "url(\"";
  url += name;
  url += "\")";
  return url;
}

}  // namespace ui
