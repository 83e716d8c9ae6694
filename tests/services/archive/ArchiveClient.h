#pragma once
// What the archive's tests share: a signed-in player's requests against the
// running service (found through VELMORA_SERVICES_DIR), recordings made by
// velmora-headless (VELMORA_HEADLESS), and header rewrites of a recording.
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/recording/RunRecordingFormat.h"

namespace services::test {

struct Answer {
  int Status = 0;
  std::string Body;
  std::string RetryAfter;
};

class ArchiveClient {
 public:
  ArchiveClient();
  // Signs in with the identity (64 hexadecimal digits); the token is kept.
  std::string SignIn(const std::string& identity);
  // The player id the sign-in that gave token named.
  std::string PlayerOf(const std::string& token) const;
  Answer Send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& contentType, const std::string& token);
  Answer Upload(const std::string& id, const std::string& recording, const std::string& report,
                const std::string& title, const std::string& token);
  Answer Claim(const std::string& id, const std::string& body, const std::string& token);
  // Polls the run's status until it is no longer "pending"; the final answer.
  Answer Settled(const std::string& id, const std::string& token, int timeoutMs = 30'000);

 private:
  int _port = 0;
  std::map<std::string, std::string> _players;  // by token
};

struct Recorded {
  std::string Id;
  std::string Recording;  // the file's bytes
  std::string Report;     // raw report JSON
  std::filesystem::path File;
};

// Runs velmora-headless --record into folder (also its data folder): ticks ticks, the last of
// them the host's abandon, so the run is over as the runs the game publishes are.
Recorded Record(const std::filesystem::path& folder, std::int32_t seed, std::int32_t seats,
                std::int32_t ticks);

// The recording with its header changed by edit and re-encoded under a valid checksum.
std::string RewriteHeader(const std::string& recording,
                          const std::function<void(net::RunRecordingHeader&)>& edit);

std::filesystem::path TempFolder(const std::string& name);

}  // namespace services::test
