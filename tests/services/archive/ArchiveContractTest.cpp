// The archive's answers on loopback against the running service: one table
// of request, body and expected answer, then the journeys of whole runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "ArchiveClient.h"
#include "net/recording/RunReportWire.h"
#include "net/recording/RunServiceWire.h"
#include "net/recording/RunVerifier.h"
#include "platform/sys/Files.h"
#include "platform/sys/Json.h"

namespace services::test {
namespace {

using net::RunServiceFailure;

// Repeats one character 64 times, so each digit passed in gives a separate player: '1', '2' and
// '3' are the shared host, guest and other, and '9' is kept for the test that spends its request
// budget.
std::string Identity(char digit) { return std::string(64, digit); }

// Shares one client, three signed-in tokens and two recorded runs between the tests. The runs are
// recorded once per suite, and what a test uploads under their ids stays in the running service
// for whatever follows.
class ArchiveContract : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The client comes first because the sign-ins go through it, and the guest's token must exist
    // before PlayerOf can turn it into the player id written into the duo recording.
    client = new ArchiveClient();
    host = client->SignIn(Identity('1'));
    guest = client->SignIn(Identity('2'));
    other = client->SignIn(Identity('3'));
    folder = new std::filesystem::path(TempFolder("contract"));
    duo = new Recorded(Record(*folder / "duo", 11, 2, 300));
    // The guest's seat is the guest's, as a recording names the players it seated.
    const std::string seated = client->PlayerOf(guest);
    // Seats counts from zero, so index 1 is the seat that the claims below call actor 2. Without
    // this rewrite the recording would not name the guest, and the table could not tell the
    // guest's accepted claim from the 403 given to another player.
    duo->Recording = RewriteHeader(duo->Recording, [&seated](net::RunRecordingHeader& h) {
      h.Seats[1].ClaimedPlayerId = seated;
    });
    solo = new Recorded(Record(*folder / "solo", 12, 1, 300));
  }
  // The suite owns these raw pointers. Deleting a null one does nothing, so a set-up that stopped
  // early is no problem here. Deleting folder frees the path object and leaves the directory on
  // disk.
  static void TearDownTestSuite() {
    delete client;
    delete folder;
    delete duo;
    delete solo;
  }
  // Pointers, because the objects can be built only once set-up runs; they are null until then.
  static inline ArchiveClient* client = nullptr;
  static inline std::string host, guest, other;
  static inline std::filesystem::path* folder = nullptr;
  static inline Recorded* duo = nullptr;
  static inline Recorded* solo = nullptr;
};

// One row of the table. The constructor exists for its two defaults: most rows leave out the claim
// flag and the exact body.
struct Case {
  Case(std::string name, std::function<Answer()> send, int status, RunServiceFailure failure,
       bool claim = false, std::string body = {})
      : Name(std::move(name)),
        Send(std::move(send)),
        Status(status),
        Failure(failure),
        Claim(claim),
        Body(std::move(body)) {}
  std::string Name;
  // Holds the request unsent. Building the table contacts nobody; the loop sends each request when
  // it reaches the row, so the order of the rows is the order the service sees.
  std::function<Answer()> Send;
  int Status;
  RunServiceFailure Failure;
  // Passed on to Classify, which reads the same status differently for a claim: a 404 before the
  // upload is NotYetUploaded for a claim but Permanent for a status request.
  bool Claim;
  std::string Body;  // the exact answer, where it is fixed
};

// The rows form one story and depend on their order. The refused uploads must leave nothing
// stored, or the status and claim rows that expect 404 would fail. Likewise, another player's
// claim on seat 2 gets 403 while the seat is free and 409 once the guest holds it.
TEST_F(ArchiveContract, AnswersEveryRequestAsTheProtocolSays) {
  const std::string id = duo->Id;
  const std::string report = duo->Report;
  const std::string recording = duo->Recording;
  std::string changed = recording;
  // Flipping one bit always changes the byte and keeps the length, so this is a different
  // recording of the same size under the same id. It is sent after the original was accepted,
  // where 422 is expected.
  changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x40);
  const std::string foreignHost = RewriteHeader(
      recording, [](net::RunRecordingHeader& h) { h.Seats[0].ClaimedPlayerId = "someone-else"; });
  // Has the 32 digits of a well-formed id, so a request for it gets past the check on the id's
  // form and is answered as an unknown run.
  const std::string unknownId(32, '0');
  std::string otherReport = report;
  // The replacement has the same length as the id, so the rest of the report is unchanged. The id
  // must occur in the text: if find fails, replace throws.
  otherReport.replace(otherReport.find(id), id.size(), unknownId);
  const auto upload = [&](const std::string& path, const std::string& rec, const std::string& rep,
                          const std::string& title, const std::string& token) {
    // Captures by copy, because the parameters are gone by the time the row is sent.
    return [=] { return client->Upload(path, rec, rep, title, token); };
  };
  const auto multipart = [&](const std::string& body, const std::string& token) {
    return [=] {
      // The boundary named here must match the delimiters written into onlyReport, or the body
      // would not split into parts.
      return client->Send("POST", "/runs/" + id, body, "multipart/form-data; boundary=vqxb", token);
    };
  };
  const auto get = [&](const std::string& path, const std::string& token) {
    return [=] { return client->Send("GET", path, "", "", token); };
  };
  const auto claim = [&](const std::string& runId, const std::string& body,
                         const std::string& token) {
    return [=] { return client->Claim(runId, body, token); };
  };
  // Reading the report and writing it again yields the compact form, which the service must accept
  // as well as the form the recorder wrote.
  const std::string soloCompact =
      net::RunReportWire::Serialize(net::RunReportWire::Deserialize(solo->Report));
  platform::Json shortMeta = *platform::ParseJson(soloCompact);
  // Removes the eleventh entry, as the index counts from zero. The text stays valid JSON, so the
  // refusal has to come from the check of the run fields. The row after it uploads the same id
  // intact and expects 200, which shows that the refused attempt did not take the id.
  shortMeta["m"].erase(10);
  const std::string badCompact = platform::WriteJson(shortMeta, platform::JsonStyle::Compact);
  // A well-formed body with its closing delimiter but with the report as its single part, so the
  // absent recording is what gets refused.
  const std::string onlyReport =
      "--vqxb\r\nContent-Disposition: form-data; name=\"report\"\r\n\r\n" + report +
      "\r\n--vqxb--\r\n";

  // The oversized report is padded with spaces, which JSON allows after a value, so its size is
  // all that is wrong. A report of 5000 bytes gets 895001 spaces and comes to 900001, one over the
  // bound. The recording is likewise pushed over its bound by 2 MiB of extra bytes.
  const std::vector<Case> cases{
      {"upload without a token", upload(id, recording, report, "", ""), 401,
       RunServiceFailure::Temporary},
      {"upload with a forged token", upload(id, recording, report, "", host + "x"), 401,
       RunServiceFailure::Temporary},
      {"upload under a capitalised id",
       upload("ABCDEF0123456789ABCDEF0123456789", recording, report, "", host), 400,
       RunServiceFailure::Permanent},
      {"upload under a 31-digit id", upload(id.substr(1), recording, report, "", host), 400,
       RunServiceFailure::Permanent},
      {"upload without a recording", multipart(onlyReport, host), 400,
       RunServiceFailure::Permanent},
      {"upload of a report over 900000 bytes",
       upload(id, recording, report + std::string(900'001 - report.size(), ' '), "", host), 413,
       RunServiceFailure::Permanent},
      {"upload of a recording over the bound",
       upload(id, recording + std::string(2 * 1024 * 1024, 'x'), report, "", host), 413,
       RunServiceFailure::Permanent},
      {"upload of a report that is not JSON", upload(id, recording, "{\"RunId\":", "", host), 400,
       RunServiceFailure::Permanent},
      {"upload of a report of another run", upload(id, recording, otherReport, "", host), 400,
       RunServiceFailure::Permanent},
      {"upload of another run's recording", upload(id, solo->Recording, report, "", host), 400,
       RunServiceFailure::Permanent},
      {"upload with an unknown title", upload(id, recording, report, "grand-wizard", host), 400,
       RunServiceFailure::Permanent},
      {"upload of a host seat another player holds", upload(id, foreignHost, report, "", host), 403,
       RunServiceFailure::Permanent},
      {"status before the upload", get("/runs/" + id + "/status", host), 404,
       RunServiceFailure::Permanent},
      {"claim before the upload", claim(id, R"({"actorId":2})", guest), 404,
       RunServiceFailure::NotYetUploaded, true},
      {"upload", upload(id, recording, report, "flame-adept", host), 200, RunServiceFailure::None,
       false, R"({"status":"pending"})"},
      {"upload of a compact report with short run fields",
       upload(solo->Id, solo->Recording, badCompact, "", host), 400, RunServiceFailure::Permanent,
       false, R"({"error":"Invalid compact run metadata."})"},
      {"upload of a compact report", upload(solo->Id, solo->Recording, soloCompact, "", host), 200,
       RunServiceFailure::None, false, R"({"status":"pending"})"},
      {"the same recording again", upload(id, recording, report, "", host), 200,
       RunServiceFailure::None},
      {"another recording under the same id", upload(id, changed, report, "", host), 422,
       RunServiceFailure::Permanent},
      {"the same recording from another player", upload(id, recording, report, "", other), 403,
       RunServiceFailure::Permanent},
      {"claim without a token", claim(id, R"({"actorId":2})", ""), 401,
       RunServiceFailure::Temporary, true},
      {"claim under a bad id", claim("xyz", R"({"actorId":2})", guest), 400,
       RunServiceFailure::Permanent, true},
      {"claim that is not JSON", claim(id, "actor 2", guest), 400, RunServiceFailure::Permanent,
       true},
      {"claim without an actor", claim(id, R"({"title":"frost-adept"})", guest), 400,
       RunServiceFailure::Permanent, true},
      {"claim of an absent actor", claim(id, R"({"actorId":9})", guest), 409,
       RunServiceFailure::Permanent, true},
      {"claim of the host's seat", claim(id, R"({"actorId":1})", guest), 409,
       RunServiceFailure::Permanent, true},
      {"claim of the guest seat by a player it did not seat", claim(id, R"({"actorId":2})", other),
       403, RunServiceFailure::Permanent, true},
      {"claim of the guest seat", claim(id, R"({"actorId":2})", guest), 200,
       RunServiceFailure::None, true},
      {"the same claim again", claim(id, R"({"actorId":2})", guest), 200, RunServiceFailure::None,
       true},
      {"claim of a seat another player holds", claim(id, R"({"actorId":2})", other), 409,
       RunServiceFailure::Permanent, true},
      {"status of an unknown run", get("/runs/" + unknownId + "/status", host), 404,
       RunServiceFailure::Permanent},
      {"status under a bad id", get("/runs/not-an-id/status", host), 404,
       RunServiceFailure::Permanent},
      {"detail of an unknown run", get("/runs/" + unknownId, host), 404,
       RunServiceFailure::Permanent},
      {"board", get("/board", host), 200, RunServiceFailure::None},
      {"board without a token", get("/board", ""), 401, RunServiceFailure::Temporary},
      {"achievements", get("/me/achievements", guest), 200, RunServiceFailure::None},
      {"achievements with a forged token", get("/me/achievements", "a.b"), 401,
       RunServiceFailure::Temporary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Answer answer = c.Send();
    // A failed expectation does not stop the loop, so one early mismatch can make later rows fail
    // too; start with the first row reported.
    EXPECT_EQ(answer.Status, c.Status) << answer.Body;
    EXPECT_EQ(net::RunServiceWire::Classify(answer.Status, answer.Body, c.Claim), c.Failure)
        << answer.Body;
    // Refusals other than 401 must carry an error that the client's own parser can read.
    if (c.Status >= 400 && c.Status != 401) {
      EXPECT_TRUE(net::RunServiceWire::ServiceError(answer.Body)) << answer.Body;
    }
    if (!c.Body.empty()) {
      EXPECT_EQ(answer.Body, c.Body);
    }
  }
}

TEST_F(ArchiveContract, SpentBudgetIsAnswered429WithRetryAfter) {
  // A player of its own, so that draining the budget does not turn the shared players' requests
  // into 429 answers.
  const std::string spender = client->SignIn(Identity('9'));
  Answer answer;
  // Stops at the first 429. The bound of 1000 ends the loop if none comes, and the assertion below
  // then fails.
  for (int i = 0; i < 1000 && answer.Status != 429; ++i)
    answer = client->Send("GET", "/board", "", "", spender);
  ASSERT_EQ(answer.Status, 429);
  EXPECT_EQ(net::RunServiceWire::Classify(429, answer.Body, false), RunServiceFailure::Temporary);
  // The header must hold a whole number of seconds; stoi throws on an empty or non-numeric value,
  // which also fails the test.
  const int seconds = std::stoi(answer.RetryAfter);
  EXPECT_GE(seconds, 1);
  EXPECT_LE(seconds, 60);
  // Another player's budget is untouched.
  EXPECT_EQ(client->Send("GET", "/board", "", "", host).Status, 200);
}

}  // namespace
}  // namespace services::test
