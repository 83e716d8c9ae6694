#pragma once
// The log: one line per message, "[Area] " then the message (no prefix when
// the area is empty). Lines go to standard error until ToFile names a file,
// each flushed as it is written; a sink set by a test or a backend takes the
// entries instead. Safe from any thread; a sink may itself log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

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
           std::string_view context = {});
inline void Info(std::string_view area, std::string_view message) {
  Write(LogLevel::Info, area, message);
}
inline void Warning(std::string_view area, std::string_view message) {
  Write(LogLevel::Warning, area, message);
}
inline void Error(std::string_view area, std::string_view message) {
  Write(LogLevel::Error, area, message);
}

// The text of one line, without its newline.
std::string Line(std::string_view area, std::string_view message);

// Replaces the sink and returns the previous one; an empty sink restores the
// line target (standard error or the file).
Sink SetSink(Sink sink);

// Appends later lines to path (created when missing). Throws SysError when it
// cannot be opened; the log then keeps its current target.
void ToFile(const std::filesystem::path& path);
void ToStandardError();

}  // namespace Log
}  // namespace platform
