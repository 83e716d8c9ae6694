// Every reader of what a client sends the run archive: the claim body, the
// report JSON, an upload's parts checked in answer order, and the answer
// classification the client applies. Outside bytes never throw out of them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/RunReportJson.h"
#include "net/recording/RunReportWire.h"
#include "net/recording/RunServiceWire.h"
#include "services/archive/ArchiveRequests.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
fuzz::Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }
// Splits an upload input into its recording and its report.
constexpr std::string_view Split = "\r\n--vqx\r\n";
}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  net::RunReport report;
  report.RunId = std::string(32, 'a');
  return {
      Text(net::RunServiceWire::ClaimJson(2, "flame-adept")),
      Text(R"({"error":"This run has not been uploaded yet."})"),
      Text(std::string("VQXR\x01") + std::string(Split) + net::RunReportJson::Write(report)),
      Text(std::string("VQXR\x01") + std::string(Split) + net::RunReportWire::Serialize(report)),
  };
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  services::Refusal refusal;
  if (const auto claim = services::ReadClaimBody(text, refusal)) {
    // What the reader accepts, the client's writer writes the same way.
    if (!services::ReadClaimBody(net::RunServiceWire::ClaimJson(claim->ActorId, claim->Title),
                                 refusal))
      std::abort();
  }
  for (const std::int64_t code : {200, 404, 409, 429})
    for (const bool claim : {false, true}) net::RunServiceWire::Classify(code, text, claim);
  const auto at = text.find(Split);
  const std::string recording = text.substr(0, at);
  const std::string report = at == std::string::npos ? text : text.substr(at + Split.size());
  const std::string title = "frost-adept";
  const auto upload = services::CheckUpload(
      std::string(32, 'a'), {&recording, &report, size % 2 ? &title : nullptr}, 1 << 20, refusal);
  if (!upload && (refusal.Status < 400 || refusal.Message.empty())) std::abort();
  return 0;
}
