#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/core/Object.h"

namespace platform {

std::string_view LogEntry::Area() const noexcept {
  if (Message.size() < 2 || Message[0] != '[') return {};
  const std::size_t close = Message.find(']');
  if (close == std::string::npos) return {};
  return std::string_view(Message).substr(1, close - 1);
}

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
  const char* level = Levels[static_cast<int>(entry.Level)];
  if (entry.Context.empty())
    std::fprintf(stderr, "%s: %s\n", level, entry.Message.c_str());
  else
    std::fprintf(stderr, "%s: %s (%s)\n", level, entry.Message.c_str(), entry.Context.c_str());
}

void Write(LogLevel level, std::string message, const Object* context) {
  LogEntry entry{.Level = level, .Message = std::move(message), .Context = {}};
  if (context != nullptr) entry.Context = context->Name();
  std::lock_guard guard(SinkLock());
  if (CurrentSink())
    CurrentSink()(entry);
  else
    WriteDefault(entry);
}

}  // namespace

namespace Log {

void Info(std::string message, const Object* context) {
  Write(LogLevel::Info, std::move(message), context);
}
void Warning(std::string message, const Object* context) {
  Write(LogLevel::Warning, std::move(message), context);
}
void Error(std::string message, const Object* context) {
  Write(LogLevel::Error, std::move(message), context);
}

Sink SetSink(Sink sink) {
  std::lock_guard guard(SinkLock());
  return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace Log

}  // namespace platform
