#pragma once
// A small log: one line per message, "[Area] " then the message (no prefix
// when the area is empty), handed to a sink that tests and backends may
// replace. Its shape follows the system log of platform/sys, so the two can
// become one.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Object;

enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel Level = LogLevel::Info;
  std::string Area;
  std::string Message;
  // Name of the object the message is about; empty without one.
  std::string Context;

  // "[Area] message".
  std::string Line() const;
};

namespace Log {

using Sink = std::function<void(const LogEntry&)>;

void Write(LogLevel level, std::string_view area, std::string_view message,
           const Object* context = nullptr);
inline void Info(std::string_view area, std::string_view message, const Object* context = nullptr) {
  Write(LogLevel::Info, area, message, context);
}
inline void Warning(std::string_view area, std::string_view message,
                    const Object* context = nullptr) {
  Write(LogLevel::Warning, area, message, context);
}
inline void Error(std::string_view area, std::string_view message,
                  const Object* context = nullptr) {
  Write(LogLevel::Error, area, message, context);
}

// The text of one line, without its newline.
std::string Line(std::string_view area, std::string_view message);

// Replaces the sink and returns the previous one; an empty sink restores the
// default, which writes lines to standard error. Safe from any thread; a
// sink may itself log.
Sink SetSink(Sink sink);

}  // namespace Log

}  // namespace platform
