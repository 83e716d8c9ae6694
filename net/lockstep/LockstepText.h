#pragma once
// Fills "{0}", "{1}" ... of a fixed text with numbers, for the lockstep
// layer's refusal and error texts.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace net::lockstep {

inline std::string Format(std::string text, std::initializer_list<std::int64_t> values) {
  int index = 0;
  for (const std::int64_t value : values) {
    const std::string mark = "{" + std::to_string(index++) + "}";
    const std::string number = std::to_string(value);
    for (auto at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + number.size()))
      text.replace(at, mark.size(), number);
  }
  return text;
}

}  // namespace net::lockstep
