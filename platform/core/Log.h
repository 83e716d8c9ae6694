#pragma once
// A small log with a replaceable sink. By convention a message starts with its
// area in brackets ("[Controls] ..."), which sinks can filter on.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Object;

enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel Level = LogLevel::Info;
  std::string Message;
  // Name of the object the message is about; empty without one.
  std::string Context;

  // The bracketed prefix without its brackets ("Controls"), or empty.
  std::string_view Area() const noexcept;
};

namespace Log {

using Sink = std::function<void(const LogEntry&)>;

void Info(std::string message, const Object* context = nullptr);
void Warning(std::string message, const Object* context = nullptr);
void Error(std::string message, const Object* context = nullptr);

// Replaces the sink and returns the previous one; an empty sink restores the
// default, which writes to standard error. Safe from any thread; a sink may
// itself log.
Sink SetSink(Sink sink);

}  // namespace Log

}  // namespace platform
