// The store for a shared deployment: PostgreSQL through libpq, every value
// sent as a parameter of the statement, never spliced into its text. One
// connection behind a lock, like the SQLite store, so both behave alike; a
// connection the server dropped (a restart, a network fault) is made again by
// the next call, which then runs as if nothing had happened.
#include <libpq-fe.h>

#include <mutex>
#include <stdexcept>

#include "services/archive/ArchiveDb.h"

namespace services {
namespace {

// Thrown when the server or the connection fails a statement. Guarded considers a second run for
// this type alone; other exceptions, such as a number that does not parse, pass straight through
// it.
class PgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Owns one PGresult and clears it exactly once, which is why it cannot be copied. Rows and columns
// count from 0.
class Result {
 public:
  explicit Result(PGresult* result) : _result(result) {}
  ~Result() { PQclear(_result); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(_result); }
  // libpq hands out an empty value of length 0 for SQL NULL, so NULL and an empty text look the
  // same here.
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(_result, row, column),
                       static_cast<std::size_t>(PQgetlength(_result, row, column)));
  }
  // Parses the text form of the value; an empty text, and so a NULL, makes stoll throw.
  std::int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }
  std::int32_t Int32(int row, int column) const {
    return static_cast<std::int32_t>(Int(row, column));
  }

 private:
  PGresult* _result;
};

// Holds each value as text, whatever its type, and leaves the conversion to the server. The
// constructors are implicit so that one braced list can mix strings and numbers.
struct Param {
  Param(std::string value) : Text(std::move(value)) {}        // NOLINT: one list of mixed values
  Param(const char* value) : Text(value) {}                   // NOLINT
  Param(std::int64_t value) : Text(std::to_string(value)) {}  // NOLINT
  Param(std::int32_t value) : Text(std::to_string(value)) {}  // NOLINT
  std::string Text;
};

// The advisory lock the schema's migrations are applied under: any number, the same in every
// service that shares the database.
constexpr std::int64_t MigrationLock = 0x76656c6d6f7261;  // "velmora"

// ReadRun picks these columns by position, id at 0 through attempts at 14, so a change of order or
// a new column must be made in both places.
constexpr const char* RunColumns =
    "id, host, status, reason, recording_digest, report, version, outcome, uploaded_ms, "
    "verified_ms, cleared_floor, cleared_room, elapsed_ticks, party_size, attempts";

// One connection shared by the callers' threads. The overrides take the lock through Guarded, and
// their bodies use only the helpers that expect it to be held: Query, Seats and ClaimLocked. The
// mutex is not recursive, so a body that called another override would block forever. The body may
// run twice, so it has to build its result from scratch inside itself.
class PostgresArchiveDb final : public ArchiveDb {
 public:
  // Takes over the connection; the destructor closes it.
  explicit PostgresArchiveDb(PGconn* connection) : _connection(connection) {}
  ~PostgresArchiveDb() override { PQfinish(_connection); }

  // Runs body with the lock held. A call that failed because the connection is gone runs once
  // more on a new one: every call is one statement or one transaction, which the server rolled
  // back with the lost connection.
  template <class Body>
  auto Guarded(Body body) -> decltype(body()) {
    std::lock_guard lock(_mutex);
    // Handles a loss libpq already knows of. One that shows only while a statement runs is handled
    // after the catch.
    Reconnect();
    try {
      return body();
    } catch (const PgError&) {
      // With the connection still up, the server refused the statement itself, and running it
      // again would fail the same way.
      if (PQstatus(_connection) != CONNECTION_BAD) throw;
    }
    Reconnect();
    // A failure of this second run goes to the caller; there is no third.
    return body();
  }

  // Empty when the server answers.
  std::string Health() override {
    // Failing to reconnect throws too, so that reason also ends up in the returned text.
    try {
      Guarded([&] { Query("SELECT 1"); });
      return {};
    } catch (const std::exception& error) {
      return error.what();
    }
  }

  Result Query(const std::string& sql, const std::vector<Param>& params = {}) {
    // These pointers look into the strings held by params, which outlive the call below. The first
    // entry is $1, the second $2 and so on.
    std::vector<const char*> values;
    for (const Param& param : params) values.push_back(param.Text.c_str());
    // No parameter types are given, so the server infers them from the statement. The final 0 asks
    // for results as text, which Result::Int relies on.
    PGresult* result = PQexecParams(_connection, sql.c_str(), static_cast<int>(values.size()),
                                    nullptr, values.data(), nullptr, nullptr, 0);
    // A null result reports PGRES_FATAL_ERROR, so it takes the failure branch as well.
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // Copied before PQclear, which frees the text the result's message points to.
      const std::string message = Failure(result);
      PQclear(result);
      throw PgError(message);
    }
    return Result(result);
  }

  // The server's reason; a lost connection leaves it on the connection, not the result.
  std::string Failure(PGresult* result) const {
    std::string message = result != nullptr ? PQresultErrorMessage(result) : "";
    if (message.empty()) message = PQerrorMessage(_connection);
    // libpq ends its messages with a newline, which would otherwise end up in health answers and
    // reasons.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    return message.empty() ? std::string("the database did not answer") : message;
  }

  // A broken connection is made again with the parameters it was first made with.
  void Reconnect() {
    if (PQstatus(_connection) == CONNECTION_OK) return;
    PQreset(_connection);
    if (PQstatus(_connection) != CONNECTION_OK)
      throw PgError("cannot reconnect to the archive database: " + Failure(nullptr));
    // The setting belongs to the session, so a new session needs it again; OpenPostgresArchive
    // gives it to the first one.
    Query("SET client_min_messages = warning");
  }

  void Migrate() {
    // Takes the mutex directly instead of going through Guarded, so a connection lost here ends
    // the migration rather than repeating it.
    std::lock_guard lock(_mutex);
    // Two services starting at once on a fresh database: the first makes the table and applies
    // the migrations while the second waits here, then finds them applied. The lock is the
    // session's, so it goes with the connection should this one fail.
    Query("SELECT pg_advisory_lock($1)", {MigrationLock});
    try {
      MigrateLocked();
    } catch (...) {
      // Plain PQexec does not throw, so the first error survives the cleanup. The rollback comes
      // first because an aborted transaction refuses further statements, the unlock included.
      PQclear(PQexec(_connection, "ROLLBACK"));
      PQclear(PQexec(_connection, "SELECT pg_advisory_unlock_all()"));
      throw;
    }
    Query("SELECT pg_advisory_unlock($1)", {MigrationLock});
  }

  void MigrateLocked() {
    Query("CREATE TABLE IF NOT EXISTS schema_migrations (number INTEGER PRIMARY KEY)");
    for (const ArchiveMigration& migration : ArchiveMigrations()) {
      // Each migration shares a transaction with the row that records its number. If the third
      // fails, the first two stay recorded and the next start resumes with the third.
      Query("BEGIN");
      try {
        if (Query("SELECT 1 FROM schema_migrations WHERE number = $1", {migration.Number}).Rows() ==
            0) {
          // A migration is several statements, which only the simple protocol runs; its
          // text is the build's own, never a client's.
          PGresult* result = PQexec(_connection, migration.Sql);
          // PQexec returns the result of the last statement it ran. A migration therefore has to
          // end in a statement that returns no rows, since a closing SELECT would give
          // PGRES_TUPLES_OK and count as a failure.
          const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
          const std::string message = Failure(result);
          PQclear(result);
          if (!ok) throw PgError(message);
          Query("INSERT INTO schema_migrations (number) VALUES ($1)", {migration.Number});
        }
        Query("COMMIT");
      } catch (...) {
        PQclear(PQexec(_connection, "ROLLBACK"));
        throw;
      }
    }
  }

  std::optional<ArchiveRun> Find(const std::string& id) override {
    return Guarded([&]() -> std::optional<ArchiveRun> {
      const Result row =
          Query(std::string("SELECT ") + RunColumns + " FROM runs WHERE id = $1", {id});
      if (row.Rows() == 0) return std::nullopt;
      ArchiveRun run = ReadRun(row, 0);
      // Runs under the lock Guarded already holds.
      run.Seats = Seats(id);
      return run;
    });
  }

  bool Insert(const ArchiveRun& run) override {
    return Guarded([&]() -> bool {
      Query("BEGIN");
      try {
        // RETURNING yields a row only when one was inserted, so a taken id shows as zero rows
        // instead of an error. The verdict's columns and attempts are not listed and start from
        // the table's defaults.
        const Result inserted = Query(
            "INSERT INTO runs (id, host, status, reason, recording_digest, report, version, "
            "outcome, uploaded_ms, party_size) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
            "ON CONFLICT (id) DO NOTHING RETURNING id",
            {run.Id, run.Host, run.Status, run.Reason, run.RecordingDigest, run.Report, run.Version,
             run.Outcome, run.UploadedMs, run.PartySize});
        if (inserted.Rows() == 0) {
          Query("ROLLBACK");
          return false;
        }
        // In the same transaction as the run, so other connections never see a run without its
        // seats.
        for (const ArchiveSeat& seat : run.Seats)
          Query(
              "INSERT INTO seats (run_id, seat_id, actor_id, kind, cls, name, player, title, "
              "seated) "
              "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
              {run.Id, seat.SeatId, seat.ActorId, seat.Kind, seat.Cls, seat.Name, seat.Player,
               seat.Title, seat.Seated});
        Query("COMMIT");
        return true;
      } catch (...) {
        // A failed rollback is ignored here, and the rethrow lets Guarded decide whether the
        // connection was at fault.
        PQclear(PQexec(_connection, "ROLLBACK"));
        throw;
      }
    });
  }

  std::vector<std::string> Pending() override {
    return Guarded([&]() -> std::vector<std::string> {
      // Oldest upload first; the id settles equal times, so the order is stable.
      const Result rows =
          Query("SELECT id FROM runs WHERE status = 'pending' ORDER BY uploaded_ms, id");
      std::vector<std::string> ids;
      for (int i = 0; i < rows.Rows(); ++i) ids.push_back(rows.Text(i, 0));
      return ids;
    });
  }

  std::int64_t PendingCount() override {
    return Guarded([&]() -> std::int64_t {
      return Query("SELECT COUNT(*) FROM runs WHERE status = 'pending'").Int(0, 0);
    });
  }

  std::vector<std::string> AllRunIds() override {
    return Guarded([&]() -> std::vector<std::string> {
      const Result rows = Query("SELECT id FROM runs");
      std::vector<std::string> ids;
      for (int i = 0; i < rows.Rows(); ++i) ids.push_back(rows.Text(i, 0));
      return ids;
    });
  }

  std::int32_t CountAttempt(const std::string& id) override {
    return Guarded([&]() -> std::int32_t {
      // Adding and reading back in one statement means two callers cannot both get the same count.
      const Result row =
          Query("UPDATE runs SET attempts = attempts + 1 WHERE id = $1 RETURNING attempts", {id});
      // 0 means there is no such run, as a counted attempt gives at least 1 when counting starts
      // at 0.
      return row.Rows() == 0 ? 0 : row.Int32(0, 0);
    });
  }

  bool Finish(const std::string& id, const ArchiveVerdict& verdict) override {
    return Guarded([&]() -> bool {
      Query("BEGIN");
      try {
        // Starts as the replay's verdict and can only be lowered below, by an equal replay digest
        // or by a rival that got at least as far.
        bool verified = verdict.Verified;
        // An empty digest identifies nothing and is skipped, or runs without one would count as
        // duplicates of each other.
        if (verified && !verdict.ReplayDigest.empty())
          verified = Query(
                         "SELECT 1 FROM runs WHERE replay_digest = $1 AND status = 'verified' AND "
                         "id <> $2",
                         {verdict.ReplayDigest, id})
                         .Rows() == 0;
        if (verified && !verdict.StartDigest.empty()) {
          // FOR UPDATE holds the rival's row until the commit, so no other transaction can change
          // its status in between.
          const Result rival = Query(
              "SELECT id, cleared_floor, cleared_room, elapsed_ticks FROM runs WHERE "
              "start_digest = $1 AND status = 'verified' AND id <> $2 FOR UPDATE",
              {verdict.StartDigest, id});
          if (rival.Rows() != 0) {
            // Floor decides, then room, then ticks: floor 3, room 2, 5000 ticks beats floor 3,
            // room 1, 9000 ticks. More ticks count as further here, whereas Board puts fewer ticks
            // first. On a full tie Further is false and the stored rival stays.
            verified = Further(verdict, rival.Int32(0, 1), rival.Int32(0, 2), rival.Int32(0, 3));
            // The rival is demoted before this run is marked verified, so two verified runs never
            // share the start digest, even inside the transaction.
            if (verified)
              Query("UPDATE runs SET status = 'rejected', reason = $1 WHERE id = $2",
                    {DuplicateReason, rival.Text(0, 0)});
          }
        }
        // Only a pending row is changed, so a verdict already stored is not overwritten. The
        // reason is the verdict's own unless a verified replay lost to another run; then it is
        // DuplicateReason. An empty outcome keeps the uploaded one.
        Query(
            "UPDATE runs SET status = $1, reason = $2, cleared_floor = $3, cleared_room = $4, "
            "elapsed_ticks = $5, verified_ms = $6, replay_digest = $7, start_digest = $8, "
            "outcome = CASE WHEN $9 = '' THEN outcome ELSE $9 END WHERE id = $10 AND "
            "status = 'pending'",
            {verified ? "verified" : "rejected",
             verified || !verdict.Verified ? verdict.Reason : std::string(DuplicateReason),
             verdict.ClearedFloor, verdict.ClearedRoom, verdict.ElapsedTicks, verdict.AtMs,
             verdict.ReplayDigest, verdict.StartDigest, verdict.Outcome, id});
        Query("COMMIT");
        return verified;
      } catch (...) {
        PQclear(PQexec(_connection, "ROLLBACK"));
        throw;
      }
    });
  }

  ArchiveClaim Claim(const std::string& id, std::int32_t actorId, const std::string& player,
                     const std::string& title, bool sessionSeated) override {
    return Guarded([&]() -> ArchiveClaim {
      Query("BEGIN");
      try {
        const ArchiveClaim result = ClaimLocked(id, actorId, player, title, sessionSeated);
        // Refused claims commit too: nothing was written, and the commit ends the transaction and
        // releases the run's row lock.
        Query("COMMIT");
        return result;
      } catch (...) {
        PQclear(PQexec(_connection, "ROLLBACK"));
        throw;
      }
    });
  }

  bool Forget(const std::string& id) override {
    return Guarded([&]() -> bool {
      Query("BEGIN");
      try {
        // Locks the row so that its status cannot change between this check and the deletes.
        const bool found =
            Query("SELECT 1 FROM runs WHERE id = $1 AND status <> 'pending' FOR UPDATE", {id})
                .Rows() != 0;
        if (found) {
          // Seats go first, so no seat row is left pointing at a deleted run.
          Query("DELETE FROM seats WHERE run_id = $1", {id});
          Query("DELETE FROM runs WHERE id = $1", {id});
        }
        Query("COMMIT");
        return found;
      } catch (...) {
        PQclear(PQexec(_connection, "ROLLBACK"));
        throw;
      }
    });
  }

  std::vector<ArchiveRun> Board(std::int32_t limit) override {
    return Guarded([&]() -> std::vector<ArchiveRun> {
      // Rank spells out this same order and filter as a comparison; change the two together or the
      // board and the ranks will disagree.
      const Result rows = Query(std::string("SELECT ") + RunColumns +
                                    " FROM runs WHERE status = 'verified' AND outcome <> 'In "
                                    "progress' ORDER BY cleared_floor "
                                    "DESC, cleared_room DESC, elapsed_ticks ASC, verified_ms ASC, "
                                    "id ASC LIMIT $1",
                                {limit});
      std::vector<ArchiveRun> runs;
      for (int i = 0; i < rows.Rows(); ++i) runs.push_back(ReadRun(rows, i));
      // One more query per run, so the limit also bounds the number of queries.
      for (ArchiveRun& run : runs) run.Seats = Seats(run.Id);
      return runs;
    });
  }

  std::int32_t Rank(const std::string& id) override {
    return Guarded([&]() -> std::int32_t {
      // Without this check a pending or rejected run would still get a number, because the count
      // below does not test the status of r.
      if (Query("SELECT 1 FROM runs WHERE id = $1 AND status = 'verified' AND outcome <> 'In "
                "progress'",
                {id})
              .Rows() == 0)
        return 0;
      // The rank is one more than the number of runs ahead. If A cleared floor 5, and B and C both
      // cleared floor 4, room 3, in 900 and 1000 ticks, then C has two runs ahead and ranks 3.
      // Time of verdict and then id break full ties, so no two runs share a rank.
      return Query(
                 "SELECT COUNT(*) + 1 FROM runs o, runs r WHERE r.id = $1 AND o.status = "
                 "'verified' AND o.outcome <> 'In progress' AND (o.cleared_floor > "
                 "r.cleared_floor OR (o.cleared_floor = "
                 "r.cleared_floor AND (o.cleared_room > r.cleared_room OR (o.cleared_room = "
                 "r.cleared_room AND (o.elapsed_ticks < r.elapsed_ticks OR (o.elapsed_ticks = "
                 "r.elapsed_ticks AND (o.verified_ms < r.verified_ms OR (o.verified_ms = "
                 "r.verified_ms AND o.id < r.id))))))))",
                 {id})
          .Int32(0, 0);
    });
  }

  void Earn(const std::string& player, const std::string& achievement, const std::string& runId,
            std::int64_t atMs) override {
    return Guarded([&]() -> void {
      // The first run to earn an achievement keeps it: a later one changes neither run_id nor
      // earned_ms.
      Query(
          "INSERT INTO achievements (player, id, run_id, earned_ms) VALUES ($1, $2, $3, $4) "
          "ON CONFLICT (player, id) DO NOTHING",
          {player, achievement, runId, atMs});
    });
  }

  std::vector<ArchiveEarned> Achievements(const std::string& player) override {
    return Guarded([&]() -> std::vector<ArchiveEarned> {
      const Result rows = Query(
          "SELECT id, run_id, earned_ms FROM achievements WHERE player = $1 ORDER BY earned_ms, id",
          {player});
      std::vector<ArchiveEarned> earned;
      for (int i = 0; i < rows.Rows(); ++i)
        earned.push_back(ArchiveEarned{rows.Text(i, 0), rows.Text(i, 1), rows.Int(i, 2)});
      return earned;
    });
  }

 private:
  // Expects a row selected with RunColumns. Seats stays empty here; Find and Board fill it with a
  // query of their own.
  static ArchiveRun ReadRun(const Result& row, int i) {
    ArchiveRun run;
    run.Id = row.Text(i, 0);
    run.Host = row.Text(i, 1);
    run.Status = row.Text(i, 2);
    run.Reason = row.Text(i, 3);
    run.RecordingDigest = row.Text(i, 4);
    run.Report = row.Text(i, 5);
    run.Version = row.Text(i, 6);
    run.Outcome = row.Text(i, 7);
    run.UploadedMs = row.Int(i, 8);
    run.VerifiedMs = row.Int(i, 9);
    run.ClearedFloor = row.Int32(i, 10);
    run.ClearedRoom = row.Int32(i, 11);
    run.ElapsedTicks = row.Int32(i, 12);
    run.PartySize = row.Int32(i, 13);
    run.Attempts = row.Int32(i, 14);
    return run;
  }

  std::vector<ArchiveSeat> Seats(const std::string& id) {
    const Result rows = Query(
        "SELECT seat_id, actor_id, kind, cls, name, player, title, seated FROM seats WHERE run_id "
        "= $1 "
        "ORDER BY seat_id",
        {id});
    // The values below fill ArchiveSeat by position, so the SELECT has to follow the order of its
    // fields.
    std::vector<ArchiveSeat> seats;
    for (int i = 0; i < rows.Rows(); ++i)
      seats.push_back(ArchiveSeat{rows.Int32(i, 0), rows.Int32(i, 1), rows.Text(i, 2),
                                  rows.Int32(i, 3), rows.Text(i, 4), rows.Text(i, 5),
                                  rows.Text(i, 6), rows.Text(i, 7)});
    return seats;
  }

  // Must run inside a transaction, which Claim opens, because the row lock taken first lasts only
  // that long.
  ArchiveClaim ClaimLocked(const std::string& id, std::int32_t actorId, const std::string& player,
                           const std::string& title, bool sessionSeated) {
    // Locking the run makes claims on it take turns, also those from other connections, so what
    // the checks below find still holds at the UPDATE.
    if (Query("SELECT 1 FROM runs WHERE id = $1 FOR UPDATE", {id}).Rows() == 0)
      return ArchiveClaim::UnknownRun;
    const Result seat =
        Query("SELECT kind, player, seated FROM seats WHERE run_id = $1 AND actor_id = $2",
              {id, actorId});
    if (seat.Rows() == 0) return ArchiveClaim::NoSeat;
    const std::string kind = seat.Text(0, 0), holder = seat.Text(0, 1), seated = seat.Text(0, 2);
    if (kind == "companion") return ArchiveClaim::BotSeat;
    // Tested before Taken, so repeating a claim is harmless; it leaves the stored title as it was.
    if (holder == player) return ArchiveClaim::Again;
    if (!holder.empty()) return ArchiveClaim::Taken;
    // A seat recorded for player A refuses B even when sessionSeated is true; that flag counts
    // only for a seat that names nobody.
    if (seated.empty() ? !sessionSeated : seated != player) return ArchiveClaim::NotSeated;
    // A player holds at most one seat per run: someone who already has actor 1 gets Taken when
    // claiming the free actor 2.
    if (Query("SELECT 1 FROM seats WHERE run_id = $1 AND player = $2", {id, player}).Rows() != 0)
      return ArchiveClaim::Taken;
    Query("UPDATE seats SET player = $1, title = $2 WHERE run_id = $3 AND actor_id = $4",
          {player, title, id, actorId});
    return ArchiveClaim::Claimed;
  }

  PGconn* _connection;
  // Guards _connection, since libpq does not let two threads use one connection at the same time.
  std::mutex _mutex;
};

}  // namespace

std::unique_ptr<ArchiveDb> OpenPostgresArchive(const std::string& connection, std::string& reason) {
  PGconn* pg = PQconnectdb(connection.c_str());
  if (PQstatus(pg) != CONNECTION_OK) {
    // The message names the server, never the connection string, which may hold a password.
    reason = std::string("cannot connect to the archive database: ") + PQerrorMessage(pg);
    // A failed PQconnectdb still returns an object that has to be released, and only after its
    // message was copied.
    PQfinish(pg);
    return nullptr;
  }
  // From here the archive owns pg, so the early return below closes the connection through the
  // destructor.
  auto archive = std::make_unique<PostgresArchiveDb>(pg);
  try {
    // Query runs without the lock here because no other thread can reach the archive yet.
    archive->Query("SET client_min_messages = warning");
    archive->Migrate();
  } catch (const std::exception& error) {
    reason = std::string("archive database: ") + error.what();
    return nullptr;
  }
  return archive;
}

}  // namespace services
