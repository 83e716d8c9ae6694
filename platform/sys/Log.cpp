/*
 * Routes log messages to one process-wide target, guarded by one mutex. Write hands the entry to
 * the sink when one is set; otherwise it builds a line and writes it to the chosen file or
 * standard error. SetSink, ToFile and ToStandardError change that target under the same mutex, so
 * a switch never falls in the middle of a line.
 */
#include "platform/sys/Log.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/sys/SysError.h"

namespace platform {
namespace {

struct Target {
  // Recursive, so a sink that logs does not deadlock.
  std::recursive_mutex Mutex;
  std::FILE* File = nullptr;  // none: standard error
  Log::Sink Sink;
};

// Built on first use, so code running before main can log too.
Target& TheTarget() {
  static Target target;
  return target;
}

}  // namespace

std::string LogEntry::Line() const { return Log::Line(Area, Message); }

namespace Log {

std::string Line(std::string_view area, std::string_view message) {
  if (area.empty()) return std::string(message);
  std::string line;
  // The 3 counts "[" and "] ": area "Net" with message "up" gives "[Net] up", 8 characters.
  line.reserve(area.size() + message.size() + 3);
  line.append("[").append(area).append("] ").append(message);
  return line;
}

void Write(LogLevel level, std::string_view area, std::string_view message,
           std::string_view context) {
  Target& target = TheTarget();
  std::lock_guard lock(target.Mutex);
  if (target.Sink) {
    // The sink runs with the mutex held, so other threads that log wait until it returns.
    target.Sink(LogEntry{.Level = level,
                         .Area = std::string(area),
                         .Message = std::string(message),
                         .Context = std::string(context)});
    return;
  }
  std::string line = Line(area, message);
  if (!context.empty()) line.append(" (").append(context).append(")");
  line += '\n';
  std::FILE* out = target.File != nullptr ? target.File : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

Sink SetSink(Sink sink) {
  Target& target = TheTarget();
  std::lock_guard lock(target.Mutex);
  return std::exchange(target.Sink, std::move(sink));
}

void ToFile(const std::filesystem::path& path) {
  // Opened before the target is touched, so a failure leaves the log as it was.
  std::FILE* file = std::fopen(path.c_str(), "ae");
  if (file == nullptr) SysError::ThrowErrno("could not open the log " + path.string(), errno);
  Target& target = TheTarget();
  std::lock_guard lock(target.Mutex);
  if (target.File != nullptr) std::fclose(target.File);
  target.File = file;
}

void ToStandardError() {
  Target& target = TheTarget();
  std::lock_guard lock(target.Mutex);
  if (target.File != nullptr) std::fclose(target.File);
  target.File = nullptr;
}

}  // namespace Log
}  // namespace platform
