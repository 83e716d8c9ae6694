#pragma once
// The log: one line per message, "[Area] " then the message (no prefix when
// the area is empty). Lines go to standard error until ToFile names a file;
// each line is flushed as it is written. Safe from any thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2 };

namespace Log {

void Write(LogLevel level, std::string_view area, std::string_view message);
inline void Info(std::string_view area, std::string_view message) { Write(LogLevel::Info, area, message); }
inline void Warning(std::string_view area, std::string_view message) {
  Write(LogLevel::Warning, area, message);
}
inline void Error(std::string_view area, std::string_view message) { Write(LogLevel::Error, area, message); }

// The text of one line, without its newline.
std::string Line(std::string_view area, std::string_view message);

// Appends later lines to path (created when missing). Throws SysError when it
// cannot be opened; the log then keeps its current target.
void ToFile(const std::filesystem::path& path);
void ToStandardError();

}  // namespace Log
}  // namespace platform
