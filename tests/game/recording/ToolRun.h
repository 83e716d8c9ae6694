#pragma once
// The recording tests' view of the tool runner, and a reader of name=value fields.
#include <string>

#include "tests/support/ToolRun.h"

namespace game_testing {

using ToolResult = sim_testing::ToolRun;

// Standard error is dropped: the recording tests read what the tools print.
inline ToolResult RunTool(const std::string& tool, const std::string& arguments) {
  return sim_testing::RunTool(tool, arguments + " 2>/dev/null");
}

// The text after "name=" up to the next space or line end; empty when absent.
inline std::string Field(const std::string& line, const std::string& name) {
  const std::size_t at = line.rfind(" " + name + "=");
  const std::size_t start =
      at == std::string::npos ? (line.rfind(name + "=", 0) == 0 ? 0 : at) : at + 1;
  if (start == std::string::npos) return {};
  const std::size_t from = start + name.size() + 1;
  return line.substr(from, line.find_first_of(" \n", from) - from);
}

}  // namespace game_testing
