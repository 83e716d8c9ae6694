/*
 * Turns the raw parts a client sent into checked values, or into a Refusal carrying the status and
 * message of the first check that failed. ReadClaimBody and CheckUpload return an empty optional
 * after filling the caller's Refusal, so the Refusal has meaning only in that case. CheckUpload
 * compares sizes before it parses anything, then rewrites the names in the parsed report, and last
 * ties report, recording and address together by their run id.
 */
#include "services/archive/ArchiveRequests.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "net/recording/AchievementCatalog.h"
#include "net/recording/RunRecordingReader.h"
#include "net/recording/RunReportWire.h"
#include "net/recording/RunServiceWire.h"
#include "platform/sys/Json.h"

namespace services {
namespace {

// Returning nullopt lets a reader of any optional type fill the refusal and leave in one
// statement.
std::nullopt_t Refuse(Refusal& refusal, int status, std::string message) {
  refusal = Refusal{status, std::move(message)};
  return std::nullopt;
}

bool NameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '\'' || c == '-';
}

}  // namespace

std::string ShownName(std::string_view name, std::int32_t playerId) {
  const bool allowed = std::all_of(name.begin(), name.end(), NameCharacter);
  // An empty name passes this test and the one above; the length check alone turns it away.
  const bool clean =
      !name.starts_with(' ') && !name.ends_with(' ') && name.find("  ") == std::string_view::npos;
  const std::string fallback = "P" + std::to_string(playerId);
  // For player 7, "Ann-Marie" is kept, while "Al" (too short), " Bob" (leading space) and "A  Bob"
  // (two spaces in a row) become "P7".
  if (name == fallback || (allowed && clean && name.size() >= 3 && name.size() <= 16))
    return std::string(name);
  return fallback;
}

bool ValidTitle(std::string_view title) {
  return title.empty() || net::AchievementCatalog::Get(title) != nullptr;
}

std::optional<ClaimBody> ReadClaimBody(std::string_view text, Refusal& refusal) {
  const auto json = platform::ParseJson(text);
  if (!json || !json->is_object()) return Refuse(refusal, 400, "The claim is not a JSON object.");
  const auto actor = json->find("actorId");
  if (actor == json->end() || !actor->is_number_integer())
    return Refuse(refusal, 400, "The claim needs a whole-number \"actorId\".");
  // Read as 64 bits and narrowed only after the range check, so 4294967296 is refused instead of
  // wrapping to actor 0.
  const auto value = actor->get<std::int64_t>();
  if (value < 0 || value > 255)
    return Refuse(refusal, 400, "The claim's actor id is out of range.");
  ClaimBody body{static_cast<std::int32_t>(value), {}};
  const auto title = json->find("title");
  // A missing title and a null one both leave Title empty, which is a valid claim without a title.
  if (title != json->end() && !title->is_null()) {
    if (!title->is_string()) return Refuse(refusal, 400, "The claim's title is not a text.");
    body.Title = title->get<std::string>();
    if (!ValidTitle(body.Title)) return Refuse(refusal, 400, "The claim's title is not known.");
  }
  return body;
}

std::optional<ReadUpload> CheckUpload(std::string_view pathId, const UploadParts& parts,
                                      std::size_t maxRecordingBytes, Refusal& refusal) {
  if (parts.Recording == nullptr || parts.Report == nullptr)
    return Refuse(refusal, 400, "The upload needs a \"recording\" and a \"report\" part.");
  if (parts.Report->size() > MaxReportBytes)
    return Refuse(refusal, 413, "The report is larger than 900000 bytes.");
  if (parts.Recording->size() > maxRecordingBytes)
    return Refuse(refusal, 413,
                  "The recording is larger than " + std::to_string(maxRecordingBytes) + " bytes.");
  ReadUpload upload;
  try {
    upload.Report = net::RunReportWire::Deserialize(*parts.Report);
  } catch (const std::exception& error) {
    return Refuse(refusal, 400, error.what());
  }
  if (upload.Report.Schema != net::RunReport::CurrentSchema)
    return Refuse(refusal, 400, "This report format is not supported.");
  // Only the parsed report gets the shown names; the text behind parts.Report keeps them as
  // uploaded.
  for (net::RunReportPlayer& one : upload.Report.Players)
    one.Name = ShownName(one.Name, one.PlayerId);
  // Checkpoints carry their own player entries, so each of those names needs the same treatment.
  for (net::RunReportCheckpoint& checkpoint : upload.Report.Checkpoints)
    for (net::RunReportPlayer& one : checkpoint.Players)
      one.Name = ShownName(one.Name, one.PlayerId);
  const std::string title = parts.Title != nullptr ? *parts.Title : std::string();
  if (title.size() > MaxTitleBytes || !ValidTitle(title))
    return Refuse(refusal, 400, "The title is not known.");

  std::istringstream stream(*parts.Recording);
  net::RunRecordingReader reader(stream);
  std::optional<net::RunRecordingHeader> header;
  try {
    // A bad header can surface as a status, an empty optional or an exception, and all three end
    // in the same 400. Nothing past the header is read here.
    if (reader.ReadHeader(header) != net::RunRecordingReadStatus::Ok || !header)
      return Refuse(refusal, 400, "The recording's header could not be read.");
  } catch (const std::exception&) {
    return Refuse(refusal, 400, "The recording's header could not be read.");
  }
  upload.Header = std::move(*header);
  if (upload.Report.RunId != pathId || upload.Header.RunId != pathId)
    return Refuse(refusal, 400,
                  "The report's, the recording's and the address's run ids are not the same.");
  // The largest index stands for "none found". The first human seat is taken as the host's: with
  // seats companion, human, human, HostSeat is 1.
  upload.HostSeat = std::numeric_limits<std::size_t>::max();
  for (std::size_t i = 0; i < upload.Header.Seats.size(); ++i)
    if (upload.Header.Seats[i].Kind == net::RunSeatKind::Human) {
      upload.HostSeat = i;
      break;
    }
  if (upload.HostSeat == std::numeric_limits<std::size_t>::max())
    return Refuse(refusal, 400, "The recording has no player seat.");
  return upload;
}

}  // namespace services
