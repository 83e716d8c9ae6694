// The run archive service's answers as the game reads them: each reader
// gives its answer or none, never a throw, whatever the body.
#include <cstdlib>
#include <string>
#include <vector>

#include "net/recording/RunServiceWire.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

// Covers each reader called below with a body of the shape it expects, so mutation starts from
// input that gets past the outer keys. The status reader has two: a verified one with a rank and a
// rejected one with neither run id nor rank.
std::vector<Bytes> Seeds() {
  // One entry serves three seeds: bare, inside an entries array, and as the entry of a detail
  // body.
  const std::string entry =
      R"({"id":"0123456789abcdef0123456789abcdef","version":"0.9.0","outcome":"Defeat",)"
      R"("verifiedAt":"2026-12-31T23:59:59Z","clearedFloor":3,"clearedRoom":2,"elapsedTicks":54000,)"
      R"("partySize":2,"rank":1,"party":[{"name":"Ember","kind":"guest","cls":1,"title":"warden-bane"},)"
      R"({"name":"","kind":"companion","cls":0,"title":""}]})";
  return {
      FromText(
          R"({"runId":"0123456789abcdef0123456789abcdef","status":"verified","reason":"Verified","rank":4})"),
      FromText(R"({"status":"rejected","reason":"CheckpointMismatch"})"),
      FromText(entry),
      FromText(R"({"entries":[)" + entry + "]}"),
      FromText(R"({"entry":)" + entry + R"(,"report":"{\"Schema\":1}","confirmed":true})"),
      FromText(R"({"error":"the run is not yet uploaded","kind":"NotYetUploaded"})"),
      FromText(
          R"({"achievements":[{"id":"first-run","earnedAt":"2026-12-01T10:00:00Z","runId":"0123456789abcdef0123456789abcdef"}]})")};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  // The body carries no selector byte, so every reader gets the same text and a mutation made for
  // one is tried on all. With no try block here, an exception from a reader escapes and ends the
  // run as a failure.
  const std::string_view body = fuzz::AsText(data, size);
  if (const auto status = net::RunServiceWire::ReadStatus(body))
    (void)net::RunServiceWire::StatusText(status->Status, status->Reason, status->Rank);
  (void)net::RunServiceWire::ReadBoardEntry(body);
  (void)net::RunServiceWire::ReadBoard(body);
  (void)net::RunServiceWire::ReadDetail(body);
  if (const auto error = net::RunServiceWire::ReadError(body))
    (void)net::RunServiceWire::Reason(error->Error);
  (void)net::RunServiceWire::ReadAchievements(body);
  return 0;
}
