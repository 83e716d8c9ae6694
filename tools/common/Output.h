#pragma once
// Whether everything a tool printed reached its standard output. A full disk
// or a closed pipe shows only when the buffer is flushed, so the tools check
// there and say why before they fail.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tool_output {

// Flushes standard output; on failure names the reason on standard error.
inline bool Flushed(const char* program) {
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && std::ferror(stdout) == 0) return true;
  std::fprintf(stderr, "%s: cannot write the output: %s\n", program,
               flushed ? "a write failed" : std::strerror(error));
  return false;
}

}  // namespace tool_output
