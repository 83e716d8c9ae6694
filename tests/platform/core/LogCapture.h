#pragma once
// Collects log entries while in scope.
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

class LogCapture {
 public:
  LogCapture() {
    _previous = Log::SetSink([this](const LogEntry& entry) { Entries.push_back(entry); });
  }
  ~LogCapture() { Log::SetSink(std::move(_previous)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines logged at that level, "[Area] message".
  std::vector<std::string> Lines(LogLevel level) const {
    std::vector<std::string> found;
    for (const LogEntry& entry : Entries)
      if (entry.Level == level) found.push_back(entry.Line());
    return found;
  }

  std::vector<LogEntry> Entries;

 private:
  Log::Sink _previous;
};

}  // namespace platform
