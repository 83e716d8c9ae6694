#pragma once
// The finished runs of this device: one JSON record per run in
// "run-reports-v1" under the data folder, the ten newest kept there, queued
// runs that fell out of those ten in "pending", and the run recordings in
// "recordings". Records are replaced whole, through a temporary beside them,
// so a cut-off write never leaves half a record. One lock covers every file
// operation, between this process's threads and, through a lock file beside
// the folder, between processes on the same data folder (two windows of the
// game). Static: there are no instances.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/RunReport.h"

namespace game {

enum class RunArchiveUpload : std::int32_t {
  None = 0,
  Host = 1,   // the report goes up with the host's recording
  Claim = 2,  // a guest claims its seat in the host's uploaded run
};

// A queued run, as the upload queue takes it.
struct RunArchiveQueued {
  net::RunReport Report;
  RunArchiveUpload Upload = RunArchiveUpload::None;
  std::int32_t ClaimActor = 0;
  std::int64_t SavedUtcTicks = 0;
  std::string Title;
};

// What the service last said of a run.
struct RunArchiveServiceState {
  std::string Status;
  std::string Reason;
  std::int32_t Rank = 0;
  bool operator==(const RunArchiveServiceState&) const = default;
};

class RunArchiveStore {
 public:
  static constexpr std::int32_t KeepHistory = 10;
  static constexpr std::int32_t Capacity = 256;
  static constexpr std::uint64_t MaximumFileBytes = 8'388'608;
  static constexpr std::size_t MaximumReasonLength = 1000;

  // One record file. A key missing from a file leaves its default.
  struct Record {
    std::optional<net::RunReport> Report;
    bool Pending = false;
    std::string Rejection;
    std::int64_t SavedUtcTicks = 0;
    RunArchiveUpload Upload = RunArchiveUpload::None;
    std::int32_t ClaimActor = 0;
    std::string Status;
    std::string Reason;
    std::int32_t Rank = 0;
    std::string Title;
    std::vector<std::string> Earns;
  };

  RunArchiveStore() = delete;

  static std::filesystem::path DirectoryPath();
  static std::filesystem::path PendingDirectoryPath();
  static std::filesystem::path RecordingsFolder();
  // Lock files beside DirectoryPath(), so the folder holds records alone: the
  // store's, held through each operation, and the upload queue's, held by the
  // process that is sending it.
  static std::filesystem::path LockPath();
  static std::filesystem::path QueueLockPath();
  // Does not check the id.
  static std::filesystem::path RecordingPath(std::string_view runId);

  // 1 to 96 letters, digits, '_' or '-': an id that may name a record file.
  static bool ValidLocalId(std::string_view runId) noexcept;

  // Reads what is stored once; answers what ServiceStatus would now say of
  // the run, without reading its record back.
  static RunArchiveServiceState Save(const net::RunReport& report, RunArchiveUpload upload,
                                     std::int32_t claimActor, std::string_view title,
                                     const std::vector<std::string>& earns);
  static std::vector<net::RunReport> List();
  static std::optional<net::RunReport> Load(std::string_view runId);
  static std::vector<RunArchiveQueued> Pending();
  static RunArchiveServiceState ServiceStatus(std::string_view runId);
  static std::vector<std::string> Earns(std::string_view runId);
  static std::optional<std::string> RejectionReason(std::string_view runId);
  static void MarkStatus(std::string_view runId, std::string_view status, std::string_view reason,
                         std::int32_t rank);
  static void MarkRejected(std::string_view runId, std::string_view reason);
  static void MarkUploaded(std::string_view runId);
  // The upload queue, held for this process for as long as the hold lives,
  // so that of two processes on one data folder one sends the queued runs
  // and the other leaves them to it; none while another process holds it.
  static std::shared_ptr<void> HoldQueue();

  // UTC in 100 ns units from 0001-01-01.
  static std::int64_t UtcTicksNow();
  // Tests: a clock in place of the wall clock (none restores it).
  static void SetClockForTests(std::function<std::int64_t()> now);

  // The record's JSON text, as written.
  static std::string Serialize(const Record& record);
};

}  // namespace game
