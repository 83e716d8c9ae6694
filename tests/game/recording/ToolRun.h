#pragma once
// Runs one of the built programs and collects its exit code and output.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace game_testing {

struct ToolResult {
  int Code = -1;
  std::string Out;
};

// arguments are passed through the shell as written.
inline ToolResult RunTool(const std::string& tool, const std::string& arguments) {
  const std::string command =
      std::string(VELMORA_TOOLS_DIR) + "/" + tool + " " + arguments + " 2>/dev/null";
  ToolResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.Out.append(buffer.data(), read);
  const int status = pclose(pipe);
  result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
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
