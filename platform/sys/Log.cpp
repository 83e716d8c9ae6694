#include "platform/sys/Log.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/sys/SysError.h"

namespace platform::Log {
namespace {

struct Target {
  std::mutex Mutex;
  std::FILE* File = nullptr;  // none: standard error
};

Target& TheTarget() {
  static Target target;
  return target;
}

}  // namespace

std::string Line(std::string_view area, std::string_view message) {
  if (area.empty())
    return std::string(message);
  std::string line;
  line.reserve(area.size() + message.size() + 3);
  line.append("[").append(area).append("] ").append(message);
  return line;
}

void Write(LogLevel, std::string_view area, std::string_view message) {
  const std::string line = Line(area, message) + "\n";
  Target& target = TheTarget();
  std::lock_guard lock(target.Mutex);
  std::FILE* out = target.File != nullptr ? target.File : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

void ToFile(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "ae");
  if (file == nullptr)
    SysError::ThrowErrno("could not open the log " + path.string(), errno);
  Target& target = TheTarget();
  std::lock_guard lock(target.Mutex);
  if (target.File != nullptr)
    std::fclose(target.File);
  target.File = file;
}

void ToStandardError() {
  Target& target = TheTarget();
  std::lock_guard lock(target.Mutex);
  if (target.File != nullptr)
    std::fclose(target.File);
  target.File = nullptr;
}

}  // namespace platform::Log
