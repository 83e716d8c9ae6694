// One conformance suite over both stores: SQLite in a temporary file, and
// PostgreSQL when VELMORA_ARCHIVE_PG_FILE names a throwaway cluster's
// connection string (the velmora_pg fixture), else those cases are skipped.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/sys/Files.h"
#include "services/archive/ArchiveDb.h"

namespace services {
namespace {

// One store under test. The suite runs each test once per backend and reaches the store solely
// through ArchiveDb, so both stores must give the same answers.
struct Backend {
  // Ends up in the test names and is compared with "postgres" in SetUp to decide on skipping, so
  // the two spellings must agree.
  std::string Name;
  // A store on an empty database; the same database again when fresh is false.
  std::function<std::unique_ptr<ArchiveDb>(bool fresh)> Open;
};

// Returns an empty string when the variable is unset or the file does not exist, which SetUp takes
// as the sign to skip. Trailing newlines and spaces are cut, so a file holding nothing else counts
// as empty too.
std::string PgConnection() {
  const char* file = std::getenv("VELMORA_ARCHIVE_PG_FILE");
  if (file == nullptr || !platform::Files::Exists(file)) return {};
  std::string text = platform::Files::ReadAll(file);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// In write-ahead mode SQLite keeps a log and a shared-memory file beside the database. They must
// go with it, or a new database would start next to the old one's log. The error code overload
// keeps a failed removal from throwing.
void RemoveDatabase(const std::filesystem::path& file) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(file.string() + suffix, ignored);
}

std::unique_ptr<ArchiveDb> OpenSqlite(bool fresh) {
  // Named by the process, so only this process would ever remove it: it goes when the program ends.
  struct Made {
    std::filesystem::path File;
    ~Made() { RemoveDatabase(File); }
  };
  // Built on the first call and destroyed at normal program exit, when its destructor removes the
  // files. The process id keeps test programs running side by side out of each other's database.
  static const Made made{std::filesystem::temp_directory_path() /
                         ("velmora-archive-db-test-" + std::to_string(::getpid()) + ".db")};
  const auto& file = made.File;
  // Without fresh the file is left alone, and that is what makes a reopen see the earlier data.
  if (fresh) RemoveDatabase(file);
  std::string reason;
  auto db = OpenSqliteArchive(file, reason);
  // A non-fatal check, since the fatal kind cannot be used in a function that returns a value. The
  // caller gets the null pointer, and SetUp asserts on it.
  EXPECT_NE(db, nullptr) << reason;
  return db;
}

std::unique_ptr<ArchiveDb> OpenPostgres(bool fresh) {
  const std::string connection = PgConnection();
  if (fresh) {
    // Connects by the plain connection string, because PostgreSQL cannot drop the database a
    // session is connected to. The two statements go out one by one since neither may run inside a
    // transaction, and FORCE ends sessions that still hold the old database open.
    PGconn* admin = PQconnectdb(connection.c_str());
    for (const char* sql : {"DROP DATABASE IF EXISTS archive_conformance WITH (FORCE)",
                            "CREATE DATABASE archive_conformance"})
      PQclear(PQexec(admin, sql));
    PQfinish(admin);
  }
  std::string reason;
  // The name is appended as one more key=value pair, so the connection string has to be in that
  // form and not a URI.
  auto db = OpenPostgresArchive(connection + " dbname=archive_conformance", reason);
  EXPECT_NE(db, nullptr) << reason;
  return db;
}

class ArchiveDbConformance : public ::testing::TestWithParam<Backend> {
 protected:
  // Gives each test an empty database. Both the skip and the failed assertion leave before the
  // test body runs, so the bodies may use db without checking it.
  void SetUp() override {
    if (GetParam().Name == "postgres" && PgConnection().empty())
      GTEST_SKIP() << "no PostgreSQL cluster (VELMORA_ARCHIVE_PG_FILE) for this run";
    db = GetParam().Open(true);
    ASSERT_NE(db, nullptr);
  }
  std::unique_ptr<ArchiveDb> db;
};

// Builds a pending run with one seat of each sort the claims tell apart: 1 held by the host, 2 a
// guest seat naming nobody, 3 a companion, 4 a guest seat naming "cy". The digest is derived from
// the id, so different ids get different digests. The id goes into the report unescaped and must
// not contain a double quote or backslash.
ArchiveRun RunOf(const std::string& id, const std::string& host, std::int64_t at) {
  ArchiveRun run;
  run.Id = id;
  run.Host = host;
  run.Status = "pending";
  run.RecordingDigest = "d-" + id;
  run.Report = R"({"RunId":")" + id + R"("})";
  run.UploadedMs = at;
  run.PartySize = 2;
  run.Seats = {{1, 1, "host", 0, "Ann", host, "flame-adept", host},
               {2, 2, "guest", 1, "Bo", "", "", ""},
               {3, 3, "companion", 2, "Bot", "", "", ""},
               {4, 4, "guest", 1, "Cy", "", "", "cy"}};
  return run;
}

// An accepted verdict with the given measurements. Tests that need an outcome or digests set them
// on the result.
ArchiveVerdict Verified(std::int32_t floor, std::int32_t room, std::int32_t ticks,
                        std::int64_t at) {
  return ArchiveVerdict{true, "", floor, room, ticks, at, "", "", ""};
}

TEST_P(ArchiveDbConformance, KeepsRunsAndSeatsAcrossAReopen) {
  // Values shaped like SQL are stored as values.
  const std::string id = "x'); DROP TABLE runs; --";
  ASSERT_TRUE(db->Insert(RunOf(id, "p'1", 10)));
  // A second insert under a stored id is refused and must not overwrite the first: the host read
  // back below is still "p'1".
  EXPECT_FALSE(db->Insert(RunOf(id, "p2", 11)));
  // The new store is opened before the assignment destroys the old one, so for a moment both are
  // open on the same database.
  db = GetParam().Open(false);
  const auto run = db->Find(id);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->Host, "p'1");
  EXPECT_EQ(run->Report, R"({"RunId":")" + id + R"("})");
  EXPECT_EQ(run->Seats, RunOf(id, "p'1", 10).Seats);
  EXPECT_FALSE(db->Find("missing").has_value());
  EXPECT_EQ(db->Pending(), std::vector<std::string>{id});
  EXPECT_EQ(db->PendingCount(), 1);
  // Returns the count including this call, so the first attempt gives 1.
  EXPECT_EQ(db->CountAttempt(id), 1);
  EXPECT_EQ(db->CountAttempt(id), 2);
}

TEST_P(ArchiveDbConformance, RanksDeeperThenFurtherThenFasterThenEarlier) {
  // id: floor, room, ticks, verified at
  const std::vector<std::tuple<std::string, int, int, int, int>> runs{
      {"slow", 2, 3, 900, 1}, {"fast", 2, 3, 800, 5},  {"deep", 3, 1, 5000, 9},
      {"late", 2, 3, 800, 6}, {"room", 2, 4, 9000, 2}, {"shallow", 1, 6, 100, 0}};
  for (const auto& [id, floor, room, ticks, at] : runs) {
    ASSERT_TRUE(db->Insert(RunOf(id, "p", at)));
    db->Finish(id, Verified(floor, room, ticks, at));
  }
  ASSERT_TRUE(db->Insert(RunOf("rejected", "p", 0)));
  // Floor 9 would put this run on top if rejected runs were ranked.
  db->Finish("rejected", ArchiveVerdict{false, "Corrupt", 9, 9, 1, 0, "", "", ""});
  ASSERT_TRUE(db->Insert(RunOf("pending", "p", 0)));
  // A verdict lands once: a later one does not replace it.
  db->Finish("deep", Verified(1, 1, 1, 99));

  std::vector<std::string> order;
  for (const ArchiveRun& run : db->Board(100)) order.push_back(run.Id);
  EXPECT_EQ(order, (std::vector<std::string>{"deep", "room", "fast", "late", "slow", "shallow"}));
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(db->Rank(order[i]), static_cast<std::int32_t>(i + 1)) << order[i];
  // Zero means unranked; ranks count from 1.
  EXPECT_EQ(db->Rank("rejected"), 0);
  EXPECT_EQ(db->Rank("pending"), 0);
  EXPECT_EQ(db->Board(2).size(), 2u);
  EXPECT_EQ(db->Find("rejected")->Reason, "Corrupt");
  EXPECT_EQ(db->Pending(), std::vector<std::string>{"pending"});
}

TEST_P(ArchiveDbConformance, RanksOneRunPerReplayDigestWithTheReplayedOutcome) {
  for (const char* id : {"first", "copy", "other"}) ASSERT_TRUE(db->Insert(RunOf(id, "p", 1)));
  // The same measurements serve all three runs, so the replay digest is what sets them apart:
  // "copy" repeats "d1" and is refused, while "other" with "d2" is kept.
  ArchiveVerdict verdict = Verified(2, 3, 900, 1);
  verdict.Outcome = "Defeat";
  verdict.ReplayDigest = "d1";
  EXPECT_TRUE(db->Finish("first", verdict));
  EXPECT_FALSE(db->Finish("copy", verdict));
  verdict.ReplayDigest = "d2";
  EXPECT_TRUE(db->Finish("other", verdict));

  EXPECT_EQ(db->Find("copy")->Status, "rejected");
  EXPECT_EQ(db->Find("copy")->Reason, DuplicateReason);
  EXPECT_EQ(db->Find("first")->Outcome, "Defeat");
  EXPECT_EQ(db->Board(100).size(), 2u);
}

TEST_P(ArchiveDbConformance, RanksTheRunThatGotFurthestOfOneStartWorld) {
  // id: floor, room, ticks; every run from the start world "w", the last from another.
  const std::vector<std::tuple<std::string, int, int, int, bool>> runs{
      {"cut", 2, 3, 600, true},    {"whole", 2, 3, 900, true}, {"later-cut", 2, 3, 700, false},
      {"deeper", 3, 0, 100, true}, {"same", 3, 0, 100, false}, {"elsewhere", 1, 1, 50, true}};
  for (const auto& [id, floor, room, ticks, kept] : runs) {
    ASSERT_TRUE(db->Insert(RunOf(id, "p", 1)));
    ArchiveVerdict verdict = Verified(floor, room, ticks, 1);
    // A replay digest of its own for each run, so the duplicate rule for replays stays out of this
    // test.
    verdict.ReplayDigest = "r-" + id;
    verdict.StartDigest = id == "elsewhere" ? "v" : "w";
    EXPECT_EQ(db->Finish(id, verdict), kept) << id;
  }
  std::vector<std::string> board;
  for (const ArchiveRun& run : db->Board(100)) board.push_back(run.Id);
  EXPECT_EQ(board, (std::vector<std::string>{"deeper", "elsewhere"}));
  // "cut" and "whole" are here although Finish returned true for them: a kept run is rejected
  // later when a further one from its world arrives.
  for (const char* id : {"cut", "whole", "later-cut", "same"}) {
    EXPECT_EQ(db->Find(id)->Status, "rejected") << id;
    EXPECT_EQ(db->Find(id)->Reason, DuplicateReason) << id;
  }
}

TEST_P(ArchiveDbConformance, RanksOnlyRunsThatAreOver) {
  for (const char* id : {"going", "ended"}) ASSERT_TRUE(db->Insert(RunOf(id, "p", 1)));
  ArchiveVerdict verdict = Verified(5, 5, 900, 1);
  // The unfinished run reaches floor 5 against floor 1, so it would lead the board if its outcome
  // were ignored. It still counts as verified; it just has no rank.
  verdict.Outcome = "In progress";
  EXPECT_TRUE(db->Finish("going", verdict));
  verdict = Verified(1, 1, 100, 2);
  verdict.Outcome = "Abandoned";
  EXPECT_TRUE(db->Finish("ended", verdict));
  EXPECT_EQ(db->Find("going")->Status, "verified");
  EXPECT_EQ(db->Rank("going"), 0);
  EXPECT_EQ(db->Rank("ended"), 1);
  ASSERT_EQ(db->Board(100).size(), 1u);
  EXPECT_EQ(db->Board(100)[0].Id, "ended");
}

TEST_P(ArchiveDbConformance, ForgetsASettledRunSoItsIdMayBeUploadedAgain) {
  ASSERT_TRUE(db->Insert(RunOf("run", "guest", 1)));
  EXPECT_FALSE(db->Forget("run"));  // still pending
  EXPECT_FALSE(db->Forget("missing"));
  // A rejection settles the run, and from then on Forget accepts it.
  db->Finish("run", ArchiveVerdict{false, "Corrupt", 0, 0, 0, 2, "", "", ""});
  EXPECT_TRUE(db->Forget("run"));
  EXPECT_FALSE(db->Find("run").has_value());
  ASSERT_TRUE(db->Insert(RunOf("run", "host", 3)));
  EXPECT_EQ(db->Find("run")->Host, "host");
  // Equal seats show that the forgotten run's seats went with it and are not mixed with the new
  // ones.
  EXPECT_EQ(db->Find("run")->Seats, RunOf("run", "host", 3).Seats);
}

TEST_P(ArchiveDbConformance, ClaimsASeatOnceForOnePlayer) {
  ASSERT_TRUE(db->Insert(RunOf("run", "host", 1)));
  // id, actor, player, whether a session seated the player, the answer. Seat 2 names nobody
  // (a session's word decides), seat 4 names "cy".
  const std::vector<std::tuple<std::string, std::int32_t, std::string, bool, ArchiveClaim>> cases{
      {"unknown", 2, "guest", true, ArchiveClaim::UnknownRun},
      {"run", 9, "guest", true, ArchiveClaim::NoSeat},
      {"run", 3, "guest", true, ArchiveClaim::BotSeat},
      {"run", 1, "guest", true, ArchiveClaim::Taken},
      {"run", 2, "guest", false, ArchiveClaim::NotSeated},
      {"run", 2, "guest", true, ArchiveClaim::Claimed},
      {"run", 2, "guest", true, ArchiveClaim::Again},
      {"run", 2, "other", true, ArchiveClaim::Taken},
      {"run", 1, "host", false, ArchiveClaim::Again},
      {"run", 4, "other", true, ArchiveClaim::NotSeated},
      {"run", 4, "cy", false, ArchiveClaim::Claimed},
  };
  for (const auto& [id, actor, player, session, expected] : cases)
    EXPECT_EQ(db->Claim(id, actor, player, "frost-adept", session), expected)
        << id << " actor " << actor << " by " << player;
  // Seats are indexed from zero, so seats[1] is actor 2.
  const auto seats = db->Find("run")->Seats;
  EXPECT_EQ(seats[1].Player, "guest");
  EXPECT_EQ(seats[1].Title, "frost-adept");
}

TEST_P(ArchiveDbConformance, EarnsEachAchievementOnce) {
  db->Earn("p", "flame-adept", "run-1", 5);
  // Earning the same title again changes nothing: the entry keeps run-1 and time 5.
  db->Earn("p", "flame-adept", "run-2", 7);
  db->Earn("p", "flame-master", "run-2", 6);
  db->Earn("q", "frost-adept", "run-3", 1);
  EXPECT_EQ(db->Achievements("p"), (std::vector<ArchiveEarned>{{"flame-adept", "run-1", 5},
                                                               {"flame-master", "run-2", 6}}));
  EXPECT_TRUE(db->Achievements("nobody").empty());
}

// The lambda names the instances by backend, so results read as sqlite or postgres instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Stores, ArchiveDbConformance,
                         ::testing::Values(Backend{"sqlite", OpenSqlite},
                                           Backend{"postgres", OpenPostgres}),
                         [](const auto& param) { return param.param.Name; });

}  // namespace
}  // namespace services
