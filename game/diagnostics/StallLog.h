#pragma once
// A text file per lockstep session with every ended stall and a status line
// every 10 s. It is optional: a log that cannot be made or written warns once
// and the session goes on without it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/diagnostics/StallWatch.h"

namespace game {

class StallLog {
 public:
  static constexpr float StatusEverySeconds = 10;
  static constexpr const char* FolderName = "StallLogs";

  // Under the persistent data folder; none after a warning.
  static std::unique_ptr<StallLog> Open(std::int32_t localPlayer, std::int32_t inputDelayTicks);
  // The same in a given data folder.
  static std::unique_ptr<StallLog> OpenIn(const std::filesystem::path& dataFolder,
                                          std::int32_t localPlayer, std::int32_t inputDelayTicks);
  static std::string FileName(std::chrono::system_clock::time_point startedLocal,
                              std::int32_t localPlayer);

  void Stall(const StallRecord& record, std::int32_t lead, float stretch);
  bool StatusDue(float now) const noexcept { return now >= _nextStatus; }
  void Status(float now, const std::string& report);
  void Dispose();
  bool IsOpen() const noexcept { return _writer != nullptr; }
  const std::filesystem::path& Path() const noexcept { return _path; }

 private:
  void WriteLine(const std::string& line);

  std::unique_ptr<std::ofstream> _writer;
  float _nextStatus = 0;
  std::filesystem::path _path;
};

}  // namespace game
