/*
 * Keeps one text log for a session: a header line, then a line per stall and per status report,
 * all sent through WriteLine. An open stream is what marks the log as open, so dropping the stream
 * is how the log ends, whether by Dispose or by a failed write. Failures end in a warning and a
 * null log or a closed one, not in an exception from the file stream.
 */
#include "game/diagnostics/StallLog.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "game/party/GameVersion.h"
#include "platform/core/Log.h"
#include "platform/sys/DataFolder.h"

namespace game {

namespace {

std::tm LocalTime(std::chrono::system_clock::time_point at) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

std::string StallLog::FileName(std::chrono::system_clock::time_point startedLocal,
                               std::int32_t localPlayer) {
  const std::tm t = LocalTime(startedLocal);
  // The remainder within the second, so 1700000000123 ms since the epoch gives 123 and the name
  // ends its time part in "-123".
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(startedLocal.time_since_epoch())
          .count() %
      1000;
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "stalls-%04d%02d%02d-%02d%02d%02d-%03d-p%d.log",
                t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                static_cast<int>(ms), localPlayer);
  return buffer;
}

// OpenIn catches its own failures; the catch here is for finding the data folder, which happens
// before OpenIn is entered.
std::unique_ptr<StallLog> StallLog::Open(std::int32_t localPlayer, std::int32_t inputDelayTicks) {
  try {
    return OpenIn(platform::DataFolder::Path(), localPlayer, inputDelayTicks);
  } catch (const std::exception& e) {
    platform::Log::Warning({}, std::string("[Stalls] no stall log this session: ") + e.what(),
                           nullptr);
    return nullptr;
  }
}

std::unique_ptr<StallLog> StallLog::OpenIn(const std::filesystem::path& dataFolder,
                                           std::int32_t localPlayer, std::int32_t inputDelayTicks) {
  try {
    const auto folder = dataFolder / FolderName;
    std::filesystem::create_directories(folder);
    const auto now = std::chrono::system_clock::now();
    auto log = std::unique_ptr<StallLog>(new StallLog());
    log->_path = folder / FileName(now, localPlayer);
    log->_writer = std::make_unique<std::ofstream>(log->_path, std::ios::trunc);
    // A stream reports a failed open through its state by default, so it is turned into an
    // exception to share the warning below.
    if (!*log->_writer) throw std::runtime_error("could not create " + log->_path.string());
    const std::tm t = LocalTime(now);
    char started[32];
    std::snprintf(started, sizeof started, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    log->WriteLine("Velmora stall log   v" + GameVersion::Current() + "   started " + started +
                   "   player P" + std::to_string(localPlayer) + "   input delay " +
                   std::to_string(inputDelayTicks) + " ticks");
    // A failed header write has already warned and dropped the stream, so this returns without a
    // second warning.
    if (!log->IsOpen()) return nullptr;
    platform::Log::Info({}, "[Stalls] logging to " + log->_path.string(), nullptr);
    return log;
  } catch (const std::exception& e) {
    platform::Log::Warning({}, std::string("[Stalls] no stall log this session: ") + e.what(),
                           nullptr);
    return nullptr;
  }
}

void StallLog::Stall(const StallRecord& record, std::int32_t lead, float stretch) {
  char buffer[192];
  std::snprintf(buffer, sizeof buffer,
                "%9.2f s   stall %.0f ms on tick %d, waited on %s   (lead %d, stretch %.2f)",
                static_cast<double>(record.At), static_cast<double>(record.Seconds) * 1000.0,
                record.Tick, StallWatch::WaiterText(record.WaitedOn).c_str(), lead,
                static_cast<double>(stretch));
  WriteLine(buffer);
}

void StallLog::Status(float now, const std::string& report) {
  // Counted from this report, not from the time it was due: one written at 12.5 s makes the next
  // due at 22.5 s, and missed ones are not made up.
  _nextStatus = now + StatusEverySeconds;
  std::string body = report;
  while (!body.empty() && body.back() == '\n') body.pop_back();
  // Keeps the report on one log line: "a\nb\n" becomes "a  |  b". Trailing newlines went first, or
  // the line would end in a separator.
  std::string flat;
  for (char c : body) {
    if (c == '\n')
      flat += "  |  ";
    else
      flat += c;
  }
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%9.2f s   status   ", static_cast<double>(now));
  WriteLine(stamp + flat);
}

void StallLog::WriteLine(const std::string& line) {
  if (!_writer) return;
  *_writer << line << '\n';
  // Without the flush a line could sit in the buffer, and the check below would miss a write that
  // fails later.
  _writer->flush();
  if (!*_writer) {
    platform::Log::Warning({}, "[Stalls] stall log stopped: could not write " + _path.string(),
                           nullptr);
    // With the stream gone later calls return at the top, so the warning is not repeated.
    Dispose();
  }
}

void StallLog::Dispose() { _writer.reset(); }

}  // namespace game
