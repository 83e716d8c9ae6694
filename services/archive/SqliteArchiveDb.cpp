// The default store: one SQLite file in write-ahead mode, every statement
// prepared and bound, one connection behind a lock so there is one writer.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "services/archive/ArchiveDb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services {
namespace {

// Carries SQLite's own message text out of the helpers below. The methods that open a transaction
// roll it back and rethrow, while Health and OpenSqliteArchive turn the exception into a string.
class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Owns one prepared statement for one use: bind the parameters in the order of their question
// marks, then Step or Run. There is no reset, so running a query again means preparing a new
// Statement. Destruction finalizes it, which also ends any read it still holds open.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : _db(db) {
    // On failure SQLite leaves the statement pointer null, so nothing leaks although the
    // destructor does not run after a throwing constructor.
    if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK)
      throw SqliteError(sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be passed.
    // An empty string is bound as '' and not as NULL, which the comparisons with '' rely on.
    Check(sqlite3_bind_text(_statement, ++_bound, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(std::int64_t value) {
    Check(sqlite3_bind_int64(_statement, ++_bound, value));
    return *this;
  }
  Statement& Bind(std::int32_t value) { return Bind(static_cast<std::int64_t>(value)); }

  // True while a row is available.
  bool Step() {
    const int code = sqlite3_step(_statement);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    throw SqliteError(sqlite3_errmsg(_db));
  }
  // Steps until SQLite reports that it is done, dropping any rows. A failure throws out of Step.
  void Run() {
    while (Step()) {
    }
  }
  std::string Text(int column) {
    // The text is fetched before its byte count, because fetching may convert the value and the
    // count must describe the converted form. NULL reads as an empty string, and the explicit
    // length keeps embedded zero bytes.
    const auto* text = sqlite3_column_text(_statement, column);
    return text == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(text),
                             static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)));
  }
  std::int64_t Int(int column) { return sqlite3_column_int64(_statement, column); }
  std::int32_t Int32(int column) { return static_cast<std::int32_t>(Int(column)); }

 private:
  void Check(int code) {
    if (code != SQLITE_OK) throw SqliteError(sqlite3_errmsg(_db));
  }
  sqlite3* _db;
  sqlite3_stmt* _statement = nullptr;
  // Parameters bound so far. SQLite numbers them from 1, so the increment comes before the use:
  // the first Bind fills parameter 1, the second parameter 2.
  int _bound = 0;
};

// ReadRun reads these columns by position, 0 for id up to 14 for attempts, so a change of order or
// a new column has to be made in both places.
constexpr const char* RunColumns =
    "id, host, status, reason, recording_digest, report, version, outcome, uploaded_ms, "
    "verified_ms, cleared_floor, cleared_room, elapsed_ticks, party_size, attempts";

// Holds two connections, each behind its own mutex: _db with _mutex for writes and for the queries
// that use the writing connection, _reader with _readMutex for Find, Board, Rank and Achievements.
// No method takes both locks. The mutexes are not recursive, so the helpers Exec, Seats and
// ClaimLocked take none and leave that to their callers.
class SqliteArchiveDb final : public ArchiveDb {
 public:
  explicit SqliteArchiveDb(sqlite3* db) : _db(db) {}
  ~SqliteArchiveDb() override {
    // Closing a null handle does nothing, so this also works when opening failed before OpenReader
    // ran.
    sqlite3_close(_reader);
    sqlite3_close(_db);
  }

  // Reads then go through a connection of their own: in WAL mode a reader sees the last commit
  // without waiting for a writer, so the board and a run's detail answer while an upload's row
  // is being synced to a slow disk.
  void OpenReader(const std::filesystem::path& file) {
    // A failed open can still yield a handle that carries the message. It stays in _reader, and
    // the destructor closes it.
    if (sqlite3_open_v2(file.c_str(), &_reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
      throw SqliteError(_reader != nullptr ? sqlite3_errmsg(_reader) : "out of memory");
    sqlite3_busy_timeout(_reader, 5000);
  }

  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is copied before SQLite's buffer is freed.
      const std::string message = error != nullptr ? error : "unknown error";
      sqlite3_free(error);
      throw SqliteError(message);
    }
  }

  // Brings the schema up to date, one transaction per migration, with the migration's number
  // recorded in that same transaction, so a crash leaves both or neither. If 1 and 2 succeed and 3
  // fails, the first two stay and the next open resumes at 3. A migration's SQL must not begin or
  // commit a transaction itself, since SQLite does not nest them.
  void Migrate() {
    std::lock_guard lock(_mutex);
    Exec("CREATE TABLE IF NOT EXISTS schema_migrations (number INTEGER PRIMARY KEY)");
    for (const ArchiveMigration& migration : ArchiveMigrations()) {
      Statement seen(_db, "SELECT 1 FROM schema_migrations WHERE number = ?");
      if (seen.Bind(migration.Number).Step()) continue;
      Exec("BEGIN IMMEDIATE");
      try {
        Exec(migration.Sql);
        Statement(_db, "INSERT INTO schema_migrations (number) VALUES (?)")
            .Bind(migration.Number)
            .Run();
        Exec("COMMIT");
      } catch (...) {
        Exec("ROLLBACK");
        throw;
      }
    }
  }

  std::optional<ArchiveRun> Find(const std::string& id) override {
    std::lock_guard lock(_readMutex);
    Statement select(_reader,
                     (std::string("SELECT ") + RunColumns + " FROM runs WHERE id = ?").c_str());
    if (!select.Bind(id).Step()) return std::nullopt;
    // The select is still on its row while Seats runs, which keeps the read transaction open, so
    // the run and its seats come from the same commit.
    ArchiveRun run = ReadRun(select);
    run.Seats = Seats(id);
    return run;
  }

  // Stores a run and all its seats, or nothing. An id that already exists returns false and leaves
  // the stored run unchanged.
  bool Insert(const ArchiveRun& run) override {
    std::lock_guard lock(_mutex);
    // IMMEDIATE takes the write lock before the existence check, so no other connection can add
    // the same id between the check and the insert.
    Exec("BEGIN IMMEDIATE");
    try {
      Statement exists(_db, "SELECT 1 FROM runs WHERE id = ?");
      if (exists.Bind(run.Id).Step()) {
        Exec("ROLLBACK");
        return false;
      }
      Statement(_db,
                "INSERT INTO runs (id, host, status, reason, recording_digest, report, version, "
                "outcome, uploaded_ms, party_size) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .Bind(run.Id)
          .Bind(run.Host)
          .Bind(run.Status)
          .Bind(run.Reason)
          .Bind(run.RecordingDigest)
          .Bind(run.Report)
          .Bind(run.Version)
          .Bind(run.Outcome)
          .Bind(run.UploadedMs)
          .Bind(run.PartySize)
          .Run();
      for (const ArchiveSeat& seat : run.Seats)
        Statement(
            _db,
            "INSERT INTO seats (run_id, seat_id, actor_id, kind, cls, name, player, title, seated) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .Bind(run.Id)
            .Bind(seat.SeatId)
            .Bind(seat.ActorId)
            .Bind(seat.Kind)
            .Bind(seat.Cls)
            .Bind(seat.Name)
            .Bind(seat.Player)
            .Bind(seat.Title)
            .Bind(seat.Seated)
            .Run();
      Exec("COMMIT");
      return true;
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
  }

  std::vector<std::string> Pending() override {
    std::lock_guard lock(_mutex);
    // Oldest upload first, with the id settling equal times so the order is stable.
    Statement select(_db, "SELECT id FROM runs WHERE status = 'pending' ORDER BY uploaded_ms, id");
    std::vector<std::string> ids;
    while (select.Step()) ids.push_back(select.Text(0));
    return ids;
  }

  std::int64_t PendingCount() override {
    std::lock_guard lock(_mutex);
    Statement select(_db, "SELECT COUNT(*) FROM runs WHERE status = 'pending'");
    return select.Step() ? select.Int(0) : 0;
  }

  // Returns an empty string when the query works and the error text otherwise; a database error
  // does not escape as an exception.
  std::string Health() override {
    std::lock_guard lock(_mutex);
    try {
      Statement(_db, "SELECT 1 FROM schema_migrations LIMIT 1").Run();
      return {};
    } catch (const std::exception& error) {
      return error.what();
    }
  }

  std::vector<std::string> AllRunIds() override {
    std::lock_guard lock(_mutex);
    Statement select(_db, "SELECT id FROM runs");
    std::vector<std::string> ids;
    while (select.Step()) ids.push_back(select.Text(0));
    return ids;
  }

  // Adds one and returns the new total, both under one lock: a run at 2 becomes 3 and 3 is
  // returned. An unknown id updates no row and gives 0.
  std::int32_t CountAttempt(const std::string& id) override {
    std::lock_guard lock(_mutex);
    Statement(_db, "UPDATE runs SET attempts = attempts + 1 WHERE id = ?").Bind(id).Run();
    Statement select(_db, "SELECT attempts FROM runs WHERE id = ?");
    return select.Bind(id).Step() ? select.Int32(0) : 0;
  }

  // Settles a pending run and returns whether it counts as verified. A verdict that passed can
  // still be turned down as a duplicate, first by its replay digest, then against a verified run
  // with the same start digest. All of it is one transaction, so replacing a rival and accepting
  // this run happen together.
  bool Finish(const std::string& id, const ArchiveVerdict& verdict) override {
    std::lock_guard lock(_mutex);
    Exec("BEGIN IMMEDIATE");
    try {
      bool verified = verdict.Verified;
      // Empty digests are skipped because they are stored as '' too, and two runs without a digest
      // would otherwise match each other.
      if (verified && !verdict.ReplayDigest.empty()) {
        Statement twin(
            _db, "SELECT 1 FROM runs WHERE replay_digest = ? AND status = 'verified' AND id <> ?");
        verified = !twin.Bind(verdict.ReplayDigest).Bind(id).Step();
      }
      if (verified && !verdict.StartDigest.empty()) {
        Statement rival(_db,
                        "SELECT id, cleared_floor, cleared_room, elapsed_ticks FROM runs WHERE "
                        "start_digest = ? AND status = 'verified' AND id <> ?");
        if (rival.Bind(verdict.StartDigest).Bind(id).Step()) {
          // Of two runs with the same start digest only one stays verified. If Further favours the
          // new verdict, the stored rival is rejected as the duplicate; if not, the new run is.
          verified = Further(verdict, rival.Int32(1), rival.Int32(2), rival.Int32(3));
          if (verified)
            Statement(_db, "UPDATE runs SET status = 'rejected', reason = ? WHERE id = ?")
                .Bind(std::string(DuplicateReason))
                .Bind(rival.Text(0))
                .Run();
        }
      }
      // The reason is the verdict's own unless a passing verdict was overturned above, when it is
      // DuplicateReason. The outcome is bound twice, once for the test and once for the value, so
      // that an empty one keeps what the upload stored. The status condition leaves an already
      // settled row alone.
      Statement(_db,
                "UPDATE runs SET status = ?, reason = ?, cleared_floor = ?, cleared_room = ?, "
                "elapsed_ticks = ?, verified_ms = ?, replay_digest = ?, start_digest = ?, "
                "outcome = CASE WHEN ? = '' THEN outcome ELSE ? END "
                "WHERE id = ? AND status = 'pending'")
          .Bind(std::string(verified ? "verified" : "rejected"))
          .Bind(verified || !verdict.Verified ? verdict.Reason : std::string(DuplicateReason))
          .Bind(verdict.ClearedFloor)
          .Bind(verdict.ClearedRoom)
          .Bind(verdict.ElapsedTicks)
          .Bind(verdict.AtMs)
          .Bind(verdict.ReplayDigest)
          .Bind(verdict.StartDigest)
          .Bind(verdict.Outcome)
          .Bind(verdict.Outcome)
          .Bind(id)
          .Run();
      Exec("COMMIT");
      return verified;
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
  }

  ArchiveClaim Claim(const std::string& id, std::int32_t actorId, const std::string& player,
                     const std::string& title, bool sessionSeated) override {
    std::lock_guard lock(_mutex);
    Exec("BEGIN IMMEDIATE");
    try {
      // A refusal is an ordinary result, committed with nothing written; only an exception rolls
      // back. Checks and update share the transaction, so two claims cannot both find the same
      // seat free.
      const ArchiveClaim result = ClaimLocked(id, actorId, player, title, sessionSeated);
      Exec("COMMIT");
      return result;
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
  }

  // Deletes a settled run with its seats. A pending or unknown run is left alone and gives false.
  bool Forget(const std::string& id) override {
    std::lock_guard lock(_mutex);
    Exec("BEGIN IMMEDIATE");
    try {
      Statement settled(_db, "SELECT 1 FROM runs WHERE id = ? AND status <> 'pending'");
      const bool found = settled.Bind(id).Step();
      if (found) {
        // Seats go first, so no seat is left pointing at a run that is gone.
        Statement(_db, "DELETE FROM seats WHERE run_id = ?").Bind(id).Run();
        Statement(_db, "DELETE FROM runs WHERE id = ?").Bind(id).Run();
      }
      Exec("COMMIT");
      return found;
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
  }

  // Deepest floor first, then deepest room, fewest ticks, earliest verification and lowest id. At
  // floor 5, room 2, a run of 900 ticks stands above one of 1000, and both stand above any run
  // that cleared only floor 4. Rank spells out the same order, so the two must change together.
  std::vector<ArchiveRun> Board(std::int32_t limit) override {
    std::lock_guard lock(_readMutex);
    Statement select(_reader,
                     (std::string("SELECT ") + RunColumns +
                      " FROM runs WHERE status = 'verified' AND outcome <> 'In progress' "
                      "ORDER BY cleared_floor DESC, "
                      "cleared_room DESC, elapsed_ticks ASC, verified_ms ASC, id ASC LIMIT ?")
                         .c_str());
    select.Bind(limit);
    std::vector<ArchiveRun> runs;
    while (select.Step()) runs.push_back(ReadRun(select));
    for (ArchiveRun& run : runs) run.Seats = Seats(run.Id);
    return runs;
  }

  // One plus the number of board runs that beat this one, so two better runs give 3. A run that is
  // not on the board gives 0.
  std::int32_t Rank(const std::string& id) override {
    std::lock_guard lock(_readMutex);
    Statement select(
        _reader,
        "SELECT COUNT(*) + 1 FROM runs o, runs r WHERE r.id = ? AND r.status = 'verified' AND "
        "o.status = 'verified' AND o.outcome <> 'In progress' AND (o.cleared_floor > "
        "r.cleared_floor OR (o.cleared_floor = "
        "r.cleared_floor AND (o.cleared_room > r.cleared_room OR (o.cleared_room = r.cleared_room "
        "AND (o.elapsed_ticks < r.elapsed_ticks OR (o.elapsed_ticks = r.elapsed_ticks AND "
        "(o.verified_ms < r.verified_ms OR (o.verified_ms = r.verified_ms AND o.id < r.id))))))))");
    Statement verified(
        _reader,
        "SELECT 1 FROM runs WHERE id = ? AND status = 'verified' AND outcome <> 'In progress'");
    // This test has to come first: the count yields a row even when nothing matches, so an unknown
    // id would otherwise come out as rank 1.
    if (!verified.Bind(id).Step()) return 0;
    return select.Bind(id).Step() ? select.Int32(0) : 0;
  }

  // The first earning stands. If a player earns the same achievement again in a later run, the
  // conflict clause keeps the earlier run id and time.
  void Earn(const std::string& player, const std::string& achievement, const std::string& runId,
            std::int64_t atMs) override {
    std::lock_guard lock(_mutex);
    Statement(_db,
              "INSERT INTO achievements (player, id, run_id, earned_ms) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (player, id) DO NOTHING")
        .Bind(player)
        .Bind(achievement)
        .Bind(runId)
        .Bind(atMs)
        .Run();
  }

  std::vector<ArchiveEarned> Achievements(const std::string& player) override {
    std::lock_guard lock(_readMutex);
    Statement select(_reader,
                     "SELECT id, run_id, earned_ms FROM achievements WHERE player = ? "
                     "ORDER BY earned_ms, id");
    select.Bind(player);
    std::vector<ArchiveEarned> earned;
    while (select.Step())
      earned.push_back(ArchiveEarned{select.Text(0), select.Text(1), select.Int(2)});
    return earned;
  }

 private:
  // Expects a statement that selected RunColumns and is standing on a row. Seats stay empty here;
  // Find and Board fill them in afterwards.
  static ArchiveRun ReadRun(Statement& row) {
    ArchiveRun run;
    run.Id = row.Text(0);
    run.Host = row.Text(1);
    run.Status = row.Text(2);
    run.Reason = row.Text(3);
    run.RecordingDigest = row.Text(4);
    run.Report = row.Text(5);
    run.Version = row.Text(6);
    run.Outcome = row.Text(7);
    run.UploadedMs = row.Int(8);
    run.VerifiedMs = row.Int(9);
    run.ClearedFloor = row.Int32(10);
    run.ClearedRoom = row.Int32(11);
    run.ElapsedTicks = row.Int32(12);
    run.PartySize = row.Int32(13);
    run.Attempts = row.Int32(14);
    return run;
  }

  // Read under _readMutex.
  std::vector<ArchiveSeat> Seats(const std::string& id) {
    Statement select(_reader,
                     "SELECT seat_id, actor_id, kind, cls, name, player, title, seated FROM seats "
                     "WHERE run_id = ? ORDER BY seat_id");
    select.Bind(id);
    std::vector<ArchiveSeat> seats;
    while (select.Step())
      seats.push_back(ArchiveSeat{select.Int32(0), select.Int32(1), select.Text(2), select.Int32(3),
                                  select.Text(4), select.Text(5), select.Text(6), select.Text(7)});
    return seats;
  }

  // Call with _mutex held and a transaction open. The checks run from the run to the seat to the
  // player, and the first that fails decides the answer; only the last step writes.
  ArchiveClaim ClaimLocked(const std::string& id, std::int32_t actorId, const std::string& player,
                           const std::string& title, bool sessionSeated) {
    Statement run(_db, "SELECT 1 FROM runs WHERE id = ?");
    if (!run.Bind(id).Step()) return ArchiveClaim::UnknownRun;
    Statement seat(_db, "SELECT kind, player, seated FROM seats WHERE run_id = ? AND actor_id = ?");
    if (!seat.Bind(id).Bind(actorId).Step()) return ArchiveClaim::NoSeat;
    const std::string kind = seat.Text(0), holder = seat.Text(1), seated = seat.Text(2);
    if (kind == "companion") return ArchiveClaim::BotSeat;
    // Tested before the general case of a held seat, so a player who repeats a claim hears Again
    // and not Taken.
    if (holder == player) return ArchiveClaim::Again;
    if (!holder.empty()) return ArchiveClaim::Taken;
    // A seat that names its player accepts only that player, whatever the session says. When the
    // name is empty, sessionSeated decides.
    if (seated.empty() ? !sessionSeated : seated != player) return ArchiveClaim::NotSeated;
    // A player holds at most one seat in a run, so holding another one also answers Taken.
    Statement other(_db, "SELECT 1 FROM seats WHERE run_id = ? AND player = ?");
    if (other.Bind(id).Bind(player).Step()) return ArchiveClaim::Taken;
    Statement(_db, "UPDATE seats SET player = ?, title = ? WHERE run_id = ? AND actor_id = ?")
        .Bind(player)
        .Bind(title)
        .Bind(id)
        .Bind(actorId)
        .Run();
    return ArchiveClaim::Claimed;
  }

  sqlite3* _db;
  std::mutex _mutex;  // the writing connection's
  sqlite3* _reader = nullptr;
  std::mutex _readMutex;
};

}  // namespace

// Opens or creates the archive and returns it ready for use. On failure it returns null with the
// cause in reason.
std::unique_ptr<ArchiveDb> OpenSqliteArchive(const std::filesystem::path& file,
                                             std::string& reason) {
  // Owner-only from the start, like the secret beside it; SQLite gives its journal files the
  // database's own mode.
  const int made = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The mode given to open applies only to a file it creates, so fchmod also narrows an existing
  // one. The descriptor is closed before SQLite opens the file, because closing any descriptor of
  // a file drops the process's POSIX locks on it, SQLite's included. If this open fails, the
  // SQLite open below still runs and reports its own error.
  if (made >= 0) {
    ::fchmod(made, 0600);
    ::close(made);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // The message belongs to the handle, so it is copied into reason before the handle is closed.
    reason = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  // From here the archive owns the handle, and the early return below closes it through the
  // destructor.
  auto archive = std::make_unique<SqliteArchiveDb>(db);
  try {
    archive->Exec("PRAGMA journal_mode = WAL");
    // In WAL mode FULL syncs the log at every commit, so a committed row survives a power loss.
    archive->Exec("PRAGMA synchronous = FULL");
    // SQLite keeps this setting per connection and ignores a change inside a transaction, so it is
    // made before Migrate opens one.
    archive->Exec("PRAGMA foreign_keys = ON");
    sqlite3_busy_timeout(db, 5000);
    archive->Migrate();
    // Comes last, so that the read-only connection finds the file already in WAL mode with its
    // tables in place.
    archive->OpenReader(file);
  } catch (const std::exception& error) {
    reason = "archive database " + file.string() + ": " + error.what();
    return nullptr;
  }
  return archive;
}

}  // namespace services
