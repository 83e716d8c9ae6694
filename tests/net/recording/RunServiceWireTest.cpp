/*
 * Pins the plain functions that build requests to the run service and interpret its answers,
 * together with the report reader and the achievement table. The tests open no connection: each
 * passes literal input and compares the result, so they hold no shared state and can run in any
 * order. Most are tables of cases walked by a loop that streams the failing input into the
 * message. The literals cover both directions, from the multipart body and claim JSON that go out
 * to the status, board and error answers that come back. A change to a literal here is therefore a
 * change to the wire format or to text shown to players.
 */
#include "net/recording/RunServiceWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/recording/AchievementCatalog.h"
#include "net/recording/FormatException.h"
#include "net/recording/RunArchiveRejectedException.h"
#include "net/recording/RunNotYetUploadedException.h"
#include "net/recording/RunReportJson.h"
#include "net/recording/RunReportWire.h"

namespace net {
namespace {

TEST(RunServiceWire, ValidRunIdTakesExactly32LowercaseHexDigits) {
  const std::string good = "0123456789abcdef0123456789abcdef";
  EXPECT_TRUE(RunServiceWire::ValidRunId(good));
  // The bad ids with a capital or a space keep the length at 32, so a length check alone would let
  // them through. The first two bad ids are 31 and 33 digits long, and the last has the right
  // length but uses a letter beyond f.
  for (const std::string& bad :
       {good.substr(1), good + "0", std::string("A") + good.substr(1), " " + good.substr(1),
        good.substr(1) + " ", std::string(), std::string(31, 'g') + "0"})
    EXPECT_FALSE(RunServiceWire::ValidRunId(bad)) << "'" << bad << "'";
}

TEST(RunServiceWire, TheCommandLineReplacesTheServiceAddress) {
  using Args = std::vector<std::string>;
  const std::string production(RunServiceWire::Production);
  struct Case {
    Args Arguments;
    std::string Endpoint;
  };
  const std::vector<Case> cases{
      {{}, production},
      {{"-velmora-run-service"}, production},
      {{"-velmora-run-service", "  "}, production},
      {{"-velmora-run-service", " http://127.0.0.1:8080// "}, "http://127.0.0.1:8080"},
      {{"-velmora-run-service", "", "-velmora-run-service", "https://b"}, "https://b"},
      {{"-velmora-run-service", "https://a", "-velmora-run-service", "https://b"}, "https://a"},
      {{"-other", "https://a"}, production},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunServiceWire::Endpoint(c.Arguments), c.Endpoint)
        << ::testing::PrintToString(c.Arguments);
    // A switch with a missing or blank value must not count as an override, because the address in
    // use is still the production one.
    EXPECT_EQ(RunServiceWire::Overridden(c.Arguments), c.Endpoint != production);
  }
  // Value only trims blanks and keeps the slash; removing slashes belongs to Endpoint.
  EXPECT_EQ(RunServiceWire::Value(Args{"-velmora-run-service", " x/ "}), "x/");
}

TEST(RunServiceWire, StatusTextsAndRejectionReasons) {
  struct Case {
    const char* Status;
    const char* Reason;
    std::int32_t Rank;
    const char* Text;
  };
  // Status and reason are matched with case: "Corrupt" maps to the invalid recording text, while
  // "corrupt" is unknown and is shown as it came. Any status outside pending, verified and
  // rejected, including "Verified" with a capital, reads as not uploaded. A rank appears only when
  // it is above zero, so 0 and -4 both give plain "Verified". The bytes in the first text are the
  // UTF-8 form of an ellipsis.
  const std::vector<Case> cases{
      {"pending", "", 0, "Verifying\xE2\x80\xA6"},
      {"verified", "", 0, "Verified"},
      {"verified", "", -4, "Verified"},
      {"verified", "", 3, "Verified (rank 3)"},
      {"rejected", "FingerprintMismatch", 0, "Not verified (unofficial build)"},
      {"rejected", "  ", 0, "Not verified (unknown reason)"},
      {"rejected", "", 0, "Not verified (unknown reason)"},
      {"rejected", "Corrupt", 0, "Not verified (invalid recording)"},
      {"rejected", "IllegalRecord", 0, "Not verified (invalid recording)"},
      {"rejected", "UnknownFormat", 0, "Not verified (invalid recording)"},
      {"rejected", "Incomplete", 0, "Not verified (incomplete recording)"},
      {"rejected", "StartMismatch", 0, "Not verified (replay mismatch)"},
      {"rejected", "CheckpointMismatch", 0, "Not verified (replay mismatch)"},
      {"rejected", "infrastructure", 0, "Not verified (verifier unavailable)"},
      {"rejected", "corrupt", 0, "Not verified (corrupt)"},
      {"local", "", 5, "Not uploaded"},
      {"", "", 0, "Not uploaded"},
      {"Verified", "", 2, "Not uploaded"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunServiceWire::StatusText(c.Status, c.Reason, c.Rank), c.Text)
        << c.Status << "/" << c.Reason << "/" << c.Rank;
}

TEST(RunServiceWire, AQueuedRunExpiresAfterMoreThanSevenDays) {
  // Seven days in ticks of 100 nanoseconds: 7 * 86,400 seconds * 10,000,000.
  constexpr std::int64_t week = 6'048'000'000'000;
  const std::int64_t saved = 638'000'000'000'000'000;
  // The limit itself still counts as in time; one tick more expires the run. A current time before
  // the saved one, as after the clock was set back, does not expire it either.
  EXPECT_FALSE(RunServiceWire::QueueExpired(saved, saved + week));
  EXPECT_TRUE(RunServiceWire::QueueExpired(saved, saved + week + 1));
  EXPECT_FALSE(RunServiceWire::QueueExpired(saved, saved - 1));
  EXPECT_EQ(RunServiceWire::ClaimRetrySeconds, (std::array<std::int32_t, 3>{5, 15, 45}));
}

TEST(RunServiceWire, ReadsAnswersWithAbsentOrForeignFieldsLeftEmpty) {
  const auto status = RunServiceWire::ReadStatus(R"({"status":"verified","rank":3,"extra":[1]})");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, (RunServiceStatus{.Status = "verified", .Reason = "", .Rank = 3}));
  // A field of the wrong type does not fail the whole answer; it keeps its default. The rank here
  // is 2^32, which does not fit 32 bits, and comes out as 0.
  EXPECT_EQ(*RunServiceWire::ReadStatus(R"({"status":7,"reason":null,"rank":4294967296})"),
            RunServiceStatus{});
  // Only a JSON object is an answer. Valid JSON of another shape, such as an array or a bare
  // string, gives an empty result just like broken text.
  for (const char* bad : {"", "[]", "\"pending\"", "{", "<html></html>"})
    EXPECT_FALSE(RunServiceWire::ReadStatus(bad)) << bad;

  const auto board = RunServiceWire::ReadBoard(
      R"({"entries":[{"rank":1,"clearedFloor":4,"clearedRoom":2,"elapsedTicks":90000,)"
      R"("partySize":2,"id":"ab","version":"0.1","outcome":"Victory",)"
      R"("verifiedAt":"2026-01-02T03:04:05Z","party":[{"name":"Ana","kind":"host","cls":2,)"
      R"("confirmed":false,"title":"flame-adept"},{"name":"Bot","kind":"companion"}]},)"
      R"({"rank":2},7]})");
  ASSERT_TRUE(board);
  // The list held three elements; the bare 7 is not an object and is dropped without losing the
  // two entries before it.
  ASSERT_EQ(board->Entries.size(), 2u);
  const RunBoardEntry& first = board->Entries[0];
  EXPECT_EQ(first.Rank, 1);
  EXPECT_EQ(first.ClearedFloor, 4);
  EXPECT_EQ(first.ClearedRoom, 2);
  EXPECT_EQ(first.ElapsedTicks, 90000);
  EXPECT_EQ(first.PartySize, 2);
  EXPECT_EQ(first.Id, "ab");
  EXPECT_EQ(first.Outcome, "Victory");
  EXPECT_EQ(first.VerifiedAt, "2026-01-02T03:04:05Z");
  ASSERT_EQ(first.Party.size(), 2u);
  EXPECT_EQ(
      first.Party[0],
      (RunBoardSeat{
          .Name = "Ana", .Kind = "host", .Cls = 2, .Confirmed = false, .Title = "flame-adept"}));
  EXPECT_EQ(first.Party[1].Kind, "companion");
  // An entry with nothing but a rank must equal a default entry with that rank set, which covers
  // all compared fields at once.
  RunBoardEntry second;
  second.Rank = 2;
  EXPECT_EQ(board->Entries[1], second);
  EXPECT_TRUE(RunServiceWire::ReadBoard("{}")->Entries.empty());

  // The report travels as a string holding JSON. It is unescaped once and handed on as text, not
  // parsed into the answer.
  const auto detail = RunServiceWire::ReadDetail(R"({"entry":{"id":"cd"},"report":"{\"q\":1}"})");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->Entry.Id, "cd");
  EXPECT_EQ(detail->Report, R"({"q":1})");
  EXPECT_EQ(RunServiceWire::ReadError(R"({"error":"Run not found."})")->Error, "Run not found.");
  const auto earned = RunServiceWire::ReadAchievements(
      R"({"achievements":[{"id":"frost-adept","runId":"ef","earnedAt":1767225600000}]})");
  ASSERT_TRUE(earned);
  ASSERT_EQ(earned->Achievements.size(), 1u);
  EXPECT_EQ(earned->Achievements[0],
            (RunArchiveCloud::EarnedAchievement{
                .Id = "frost-adept", .RunId = "ef", .EarnedAt = 1767225600000}));
}

// Callers can catch these by their base type, so the base classes are part of the contract: a
// handler for FormatException also receives a rejected archive.
TEST(RunServiceWire, TheArchiveFailuresAreTheirOwnKinds) {
  const RunNotYetUploadedException early("The host's run is not in yet.");
  EXPECT_STREQ(early.what(), "The host's run is not in yet.");
  EXPECT_NE(dynamic_cast<const sim::InvalidOperationException*>(&early), nullptr);
  const RunArchiveRejectedException rejected("Too many report checkpoints.");
  EXPECT_NE(dynamic_cast<const FormatException*>(&rejected), nullptr);
}

TEST(RunServiceWire, ClassifiesAnswersByCodeBodyAndKind) {
  const std::string service = R"({"error":"no"})";
  const std::string html = "<html>Bad gateway</html>";
  struct Case {
    std::int64_t Code;
    std::string Body;
    bool Claim;
    RunServiceFailure Expected;
  };
  // A code from 200 to 299 succeeds whatever the body says. Otherwise a failure is final only if
  // the body is the service's own error object; an HTML page from a gateway stays temporary even
  // with 404. The claim flag swaps the meaning of two codes: 404 is not yet uploaded for a claim
  // but permanent for an upload, and 409 is permanent for a claim but temporary for an upload. An
  // empty error text, or another key ahead of "error", does not count as the service's answer.
  // Codes 401, 408 and 429 stay temporary even with a proper body.
  const std::vector<Case> cases{
      {200, "", false, RunServiceFailure::None},
      {299, html, true, RunServiceFailure::None},
      {404, service, true, RunServiceFailure::NotYetUploaded},
      {404, service, false, RunServiceFailure::Permanent},
      {404, html, true, RunServiceFailure::Temporary},
      {409, service, false, RunServiceFailure::Temporary},
      {409, service, true, RunServiceFailure::Permanent},
      {400, " { \"error\" : \"x\" } ", false, RunServiceFailure::Permanent},
      {400, R"({"error":""})", false, RunServiceFailure::Temporary},
      {400, R"({"message":"x","error":"y"})", false, RunServiceFailure::Temporary},
      {401, service, false, RunServiceFailure::Temporary},
      {408, service, false, RunServiceFailure::Temporary},
      {429, service, false, RunServiceFailure::Temporary},
      {500, service, false, RunServiceFailure::Temporary},
      {302, service, false, RunServiceFailure::Temporary},
      {0, "", false, RunServiceFailure::Temporary},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunServiceWire::Classify(c.Code, c.Body, c.Claim), c.Expected)
        << c.Code << " " << c.Body << (c.Claim ? " claim" : " upload");
}

TEST(RunServiceWire, UploadBodyWithoutATitleHasThreeBoundaryLines) {
  const std::vector<std::uint8_t> recording{1, 2, 3};
  const auto body = RunServiceWire::Multipart("vqxB", recording, "{}", "");
  const std::string text(body.begin(), body.end());
  // The whole body is compared because multipart framing depends on exact bytes: the CRLF before a
  // boundary belongs to the boundary and not to the data, and the closing line ends in two more
  // dashes. The recording bytes 1, 2, 3 must appear unencoded.
  EXPECT_EQ(text,
            "--vqxB\r\nContent-Disposition: form-data; name=\"recording\"; "
            "filename=\"run.vqxrun\"\r\nContent-Type: application/octet-stream\r\n\r\n\x01\x02\x03"
            "\r\n--vqxB\r\nContent-Disposition: form-data; name=\"report\"; "
            "filename=\"report.json\"\r\nContent-Type: application/json\r\n\r\n{}"
            "\r\n--vqxB--\r\n");
  const auto titled = RunServiceWire::Multipart("vqxB", recording, "{}", "flame-adept");
  // The title comes last, after the report, and has neither a file name nor a content type. An
  // empty title adds no part at all, just as it adds no key to the claim JSON below.
  EXPECT_NE(std::string(titled.begin(), titled.end())
                .find("\r\n--vqxB\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\n"
                      "flame-adept\r\n--vqxB--\r\n"),
            std::string::npos);
  EXPECT_EQ(RunServiceWire::ClaimJson(3, ""), R"({"actorId":3})");
  EXPECT_EQ(RunServiceWire::ClaimJson(3, "frost-adept"), R"({"actorId":3,"title":"frost-adept"})");
}

TEST(RunReportWire, ReadsTheRawFormAndRefusesWhatItCannotRead) {
  RunReport report;
  report.RunId = std::string(32, 'a');
  report.ClearedFloor = 2;
  EXPECT_EQ(RunReportWire::Deserialize(RunReportJson::Write(report)), report);
  // Broken text, a wrong top-level shape and a wrong field type all surface as the same exception,
  // so a caller needs a single handler.
  for (const char* bad : {"", "[]", "{\"q\":1,\"s\":1}", "{\"q\":\"0\"}", "{\"RunId\":5}"})
    EXPECT_THROW(RunReportWire::Deserialize(bad), FormatException) << bad;
}

TEST(AchievementCatalog, EarnsAClassesFloorsOnceTheirBossRoomIsCleared) {
  EXPECT_EQ(AchievementCatalog::All().size(), 9u);
  // The positions fit three classes with three tiers each, in the order flame, frost, storm:
  // frost-master is 1 * 3 + 1 = 4 and storm-archmage is 2 * 3 + 2 = 8. Index 9 is just past the
  // end and gives null, as does an unknown id.
  EXPECT_EQ(AchievementCatalog::IndexOf("frost-master"), 4);
  EXPECT_EQ(AchievementCatalog::At(8)->Id, "storm-archmage");
  EXPECT_EQ(AchievementCatalog::At(9), nullptr);
  EXPECT_EQ(AchievementCatalog::Get("nope"), nullptr);
  EXPECT_EQ(AchievementCatalog::Requirement(*AchievementCatalog::Get("flame-adept")),
            "Clear floor 4 as a Pyromancer");
  // Room 6 completes a floor. Reaching room 5 of floor 4 leaves floor 3 as the last completed one,
  // which is why the Pyromancer below earns nothing until room 6.
  EXPECT_EQ(AchievementCatalog::CompletedFloor(4, 5), 3);
  EXPECT_EQ(AchievementCatalog::CompletedFloor(4, 6), 4);
  using Ids = std::vector<std::string_view>;
  EXPECT_EQ(AchievementCatalog::EarnedBy(sim::ClassId::Pyromancer, 4, 5), Ids{});
  EXPECT_EQ(AchievementCatalog::EarnedBy(sim::ClassId::Pyromancer, 4, 6), Ids{"flame-adept"});
  EXPECT_EQ(AchievementCatalog::EarnedBy(sim::ClassId::Cryomancer, 12, 6),
            (Ids{"frost-adept", "frost-master", "frost-archmage"}));
  // Floor 9 at room 0 means floor 8 is complete, enough for the second tier but not the third.
  // Lower tiers are included in the result, in tier order.
  EXPECT_EQ(AchievementCatalog::EarnedBy(sim::ClassId::Stormcaller, 9, 0),
            (Ids{"storm-adept", "storm-master"}));
}

}  // namespace
}  // namespace net
