#pragma once
// The whole-number option values of the command-line tools, checked the same
// way everywhere so their messages read alike.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace tools {

// Empty when the value was good; otherwise what was wrong with it.
inline std::string Number(std::string_view name, std::string_view text, std::int64_t lowest,
                          std::int64_t highest, std::int64_t& into) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error == std::errc::invalid_argument || at != end)
    return std::string(name) + " needs a whole number, got '" + std::string(text) + "'";
  if (error == std::errc::result_out_of_range || value < lowest || value > highest)
    return std::string(name) + " must be " + std::to_string(lowest) + " to " +
           std::to_string(highest) + ", got " + std::string(text);
  into = value;
  return {};
}

}  // namespace tools
