#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/core/Object.h"

namespace platform {

namespace {

std::recursive_mutex& SinkLock() {
  static std::recursive_mutex lock;
  return lock;
}

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

void WriteDefault(const LogEntry& entry) {
  static constexpr const char* Levels[] = {"info", "warning", "error"};
  const std::string line = entry.Line();
  const char* level = Levels[static_cast<int>(entry.Level)];
  if (entry.Context.empty())
    std::fprintf(stderr, "%s: %s\n", level, line.c_str());
  else
    std::fprintf(stderr, "%s: %s (%s)\n", level, line.c_str(), entry.Context.c_str());
}

}  // namespace

std::string LogEntry::Line() const { return Log::Line(Area, Message); }

namespace Log {

std::string Line(std::string_view area, std::string_view message) {
  if (area.empty()) return std::string(message);
  std::string line;
  line.reserve(area.size() + message.size() + 3);
  line += '[';
  line += area;
  line += "] ";
  line += message;
  return line;
}

void Write(LogLevel level, std::string_view area, std::string_view message, const Object* context) {
  LogEntry entry;
  entry.Level = level;
  entry.Area = area;
  entry.Message = message;
  if (context != nullptr) entry.Context = context->Name();
  std::lock_guard guard(SinkLock());
  if (CurrentSink())
    CurrentSink()(entry);
  else
    WriteDefault(entry);
}

Sink SetSink(Sink sink) {
  std::lock_guard guard(SinkLock());
  return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace Log

}  // namespace platform
