#pragma once
// Where the archive keeps its runs, seats, claims and earned achievements.
// One interface over SQLite (the default, one file in the data folder) and
// PostgreSQL (for a shared deployment); both take every value through
// prepared statements and apply the same numbered schema migrations.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct ArchiveSeat {
  std::int32_t SeatId = 0;
  std::int32_t ActorId = 0;
  std::string Kind;  // "host", "guest" or "companion"
  std::int32_t Cls = 0;
  std::string Name;
  std::string Player;  // the claiming player's id; empty while unclaimed
  std::string Title;
  std::string Seated;  // the player the recording seated here; empty when it names nobody
  friend bool operator==(const ArchiveSeat&, const ArchiveSeat&) = default;
};

struct ArchiveRun {
  std::string Id;
  std::string Host;             // the uploading player
  std::string Status;           // "pending", "verified" or "rejected"
  std::string Reason;           // for "rejected"
  std::string RecordingDigest;  // hex SHA-256 of the stored recording
  std::string Report;           // the report JSON as uploaded
  std::string Version, Outcome;
  std::int64_t UploadedMs = 0;
  std::int64_t VerifiedMs = 0;  // 0 until a verdict
  std::int32_t ClearedFloor = 0, ClearedRoom = 0, ElapsedTicks = 0, PartySize = 0;
  std::int32_t Attempts = 0;  // verifications that failed for want of infrastructure
  std::vector<ArchiveSeat> Seats;
};

struct ArchiveVerdict {
  bool Verified = false;
  std::string Reason;
  std::int32_t ClearedFloor = 0, ClearedRoom = 0, ElapsedTicks = 0;
  std::int64_t AtMs = 0;
  std::string Outcome;       // as the replay ended; kept as uploaded when empty
  std::string ReplayDigest;  // the replayed run's identity; one verified run per digest
  std::string StartDigest;   // the start world of a run that is over; one verified run per digest
};

// The reason a verified replay is refused when another run already ranks with its digest.
inline constexpr const char* DuplicateReason = "duplicate run";

// Whether a verdict got further from its start world than a run that cleared floor and room in
// ticks: a run cut short never gets further than the whole run.
inline bool Further(const ArchiveVerdict& verdict, std::int32_t floor, std::int32_t room,
                    std::int32_t ticks) {
  const auto key = [](std::int32_t f, std::int32_t r, std::int32_t t) {
    return (static_cast<std::int64_t>(f) << 42) + (static_cast<std::int64_t>(r) << 32) + t;
  };
  return key(verdict.ClearedFloor, verdict.ClearedRoom, verdict.ElapsedTicks) >
         key(floor, room, ticks);
}

struct ArchiveEarned {
  std::string Id;
  std::string RunId;
  std::int64_t EarnedAt = 0;  // Unix milliseconds
  friend bool operator==(const ArchiveEarned&, const ArchiveEarned&) = default;
};

enum class ArchiveClaim : std::int32_t {
  Claimed = 0,
  Again = 1,  // this player already holds the seat
  UnknownRun = 2,
  NoSeat = 3,  // no seat has that actor
  BotSeat = 4,
  Taken = 5,      // another player holds it
  NotSeated = 6,  // neither the recording nor a session seated this player there
};

class ArchiveDb {
 public:
  virtual ~ArchiveDb() = default;

  virtual std::optional<ArchiveRun> Find(const std::string& id) = 0;
  // False when the id is already stored.
  virtual bool Insert(const ArchiveRun& run) = 0;
  virtual std::vector<std::string> Pending() = 0;
  virtual std::int64_t PendingCount() = 0;
  // Counts a verification that failed for want of infrastructure; the new count.
  virtual std::int32_t CountAttempt(const std::string& id) = 0;
  // A verified verdict whose replay digest a verified run already holds is stored as a
  // rejection with DuplicateReason; false then and for any rejection. Of two verified runs from
  // one start world the one that got further (cleared floor, then room, then ticks; the earlier
  // on a tie) stays verified and the other becomes a rejection with DuplicateReason.
  virtual bool Finish(const std::string& id, const ArchiveVerdict& verdict) = 0;
  // A seat the recording names a player for is that player's alone; one it names nobody for is
  // claimed only when sessionSeated (a session of the run's host seated the player).
  virtual ArchiveClaim Claim(const std::string& id, std::int32_t actorId, const std::string& player,
                             const std::string& title, bool sessionSeated) = 0;
  // Removes a run that is not pending, with its seats, so its id may be uploaded again; false
  // when there is no such run.
  virtual bool Forget(const std::string& id) = 0;
  // Verified runs that are over, in rank order: a run still going when its recording ended
  // never ranks (the game publishes only runs that are over).
  virtual std::vector<ArchiveRun> Board(std::int32_t limit) = 0;
  // 1 and up for a verified run that is over, 0 otherwise.
  virtual std::int32_t Rank(const std::string& id) = 0;
  // Records once; earning the same id again changes nothing.
  virtual void Earn(const std::string& player, const std::string& achievement,
                    const std::string& runId, std::int64_t atMs) = 0;
  virtual std::vector<ArchiveEarned> Achievements(const std::string& player) = 0;
  virtual std::vector<std::string> AllRunIds() = 0;
  // Empty while the store answers, else why it does not.
  virtual std::string Health() = 0;
};

// The numbered migrations, in order: (number, SQL text).
struct ArchiveMigration {
  std::int32_t Number;
  const char* Sql;
};
const std::vector<ArchiveMigration>& ArchiveMigrations();

// nullptr with a reason on failure.
std::unique_ptr<ArchiveDb> OpenSqliteArchive(const std::filesystem::path& file,
                                             std::string& reason);
std::unique_ptr<ArchiveDb> OpenPostgresArchive(const std::string& connection, std::string& reason);

}  // namespace services
