#pragma once
// The run archive: accepts uploads, replays each with the project's own
// verifier on a bounded pool of workers, and ranks only what it verified.
// Runs still pending when the process stopped are queued again at start.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "services/archive/ArchiveDb.h"
#include "services/archive/ArchiveRequests.h"
#include "services/common/Http.h"
#include "services/common/RateLimit.h"
#include "services/common/ServerSecret.h"

namespace services {

struct ArchiveSettings {
  std::size_t MaxRecordingBytes = 64 * 1024 * 1024;
  std::int32_t Workers = 2;
  std::int64_t QueueLimit = 256;         // pending verifications; more are answered 503
  std::int32_t RequestsPerMinute = 120;  // per player; more are answered 429
  std::int64_t VerifyTimeLimitMs = 600'000;
  std::int32_t Attempts = 3;              // verifier failures before "infrastructure"
  std::vector<std::string> Fingerprints;  // accepted content fingerprints
  bool AcceptDevelopment = false;         // recordings of builds without a fingerprint
  std::int32_t UploadSlots = 2;           // uploads whose bodies are read at once
  // Whether a session hosted by the first player seated the second (the sessions role in this
  // process); without it only the seats a recording names a player for can be claimed.
  std::function<bool(const std::string& host, const std::string& player)> SeatedBySession;
};

// The fingerprint this build's content was stamped with; empty for a development build.
std::string OwnContentFingerprint();

class Archive {
 public:
  // folder holds the recordings; db is the store.
  Archive(ArchiveSettings settings, std::unique_ptr<ArchiveDb> db, std::filesystem::path folder);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Removes leftovers of an interrupted write, queues every pending run and starts the workers.
  void Start();
  void Stop();

  void AddRoutes(httplib::Server& server, const ServiceKeys& keys, UnixSecondsClock now);

  // Empty while the store answers, else why it does not.
  std::string Health() { return _db->Health(); }

  std::size_t LargestBody() const { return _settings.MaxRecordingBytes + 2 * 1024 * 1024; }

  // For an upload, from its head alone: its token, its length and a free slot; the
  // refusal is written when false. nullopt for any other request.
  std::optional<bool> Admit(const httplib::Request& request, httplib::Response& response,
                            const ServiceKeys& keys, const UnixSecondsClock& now);

 private:
  void Upload(const httplib::Request& request, httplib::Response& response,
              const std::string& player, const std::string& id);
  void ClaimSeat(const httplib::Request& request, httplib::Response& response,
                 const std::string& player, const std::string& id);
  void Status(httplib::Response& response, const std::string& id);
  void Detail(httplib::Response& response, const std::string& id);
  void Board(httplib::Response& response);
  void Achievements(httplib::Response& response, const std::string& player);

  // False with the 429 written when the player's budget for this minute is spent.
  bool Budget(httplib::Response& response, const std::string& player, std::int64_t nowSeconds);
  std::string StatusJson(const ArchiveRun& run);
  // A title is worn only by a player who earned it; any other is left off (the run still counts).
  std::string EarnedTitle(const std::string& player, const std::string& title);
  ArchiveRun PendingRun(const ReadUpload& upload, const std::string& player, const std::string& id,
                        const std::string& digest, const std::string& title);
  void Work();
  void VerifyOne(const std::string& id);
  void EarnFor(const ArchiveRun& run);
  std::filesystem::path RecordingPath(const std::string& id) const;

  ArchiveSettings _settings;
  std::unique_ptr<ArchiveDb> _db;
  std::filesystem::path _folder;

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::string> _queue;
  std::set<std::string> _uploading;
  RateLimit _budgets;  // requests per player and minute
  InProgress _uploadSlots;
  InProgress _uploadsBy;  // by player and by address
  bool _stopping = false;
  std::atomic<bool> _halt{false};
  std::vector<std::thread> _workers;
};

}  // namespace services
