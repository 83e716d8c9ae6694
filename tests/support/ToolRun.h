#pragma once
// Runs one of the built tools through the shell and keeps what it printed
// (standard output and standard error together, unless the arguments
// redirect them) and its exit code.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace sim_testing {

struct ToolRun {
  int Code = -1;
  std::string Out;
};

inline ToolRun RunTool(const std::string& tool, const std::string& arguments) {
  const std::string command = std::string(VELMORA_TOOLS_DIR) + "/" + tool + " " + arguments;
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.Out.append(buffer.data(), read);
  const int status = pclose(pipe);
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace sim_testing
