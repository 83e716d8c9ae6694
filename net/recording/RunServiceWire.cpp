/*
 * Turns the archive service's JSON answers into records and builds the bodies and status texts the
 * client needs around them. Each reader first passes the body through Object, which gives none
 * unless it is a JSON object, and then pulls fields with small helpers that fall back to an empty
 * value instead of failing. Classify sorts an HTTP code into a failure kind and asks ServiceError
 * whether a 4xx body really came from the service. Value finds the address option, which Endpoint
 * and Overridden build on. No state is kept between calls.
 */
#include "net/recording/RunServiceWire.h"

#include <limits>

#include "platform/sys/Json.h"

namespace net {

std::string_view NameOf(RunServiceFailure failure) noexcept {
  switch (failure) {
    case RunServiceFailure::None:
      return "None";
    case RunServiceFailure::Temporary:
      return "Temporary";
    case RunServiceFailure::Permanent:
      return "Permanent";
    case RunServiceFailure::NotYetUploaded:
      return "NotYetUploaded";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer.
  return "";
}

namespace RunServiceWire {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's text, so it must not outlive that text. Blank input gives
// an empty view.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

using platform::Json;

// An absent key, a value of another type and a real "" all come back as the same empty string.
std::string Text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Reads an integer that must fit T. One out of range becomes 0 instead of being clamped or cut:
// 3000000000 read as int32 gives 0. A number written as 2.0 is not an integer here and gives 0
// too.
template <typename T>
T Whole(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return 0;
  // Unsigned values are compared as uint64, because one above the int64 maximum would turn
  // negative if it were read as signed.
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    return value <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
               ? static_cast<T>(value)
               : 0;
  }
  const auto value = found->get<std::int64_t>();
  return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max()
             ? static_cast<T>(value)
             : 0;
}

// Only a JSON true counts; 1 or "true" reads as false.
bool Boolean(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Visits the objects of an array in their order and skips other elements, so a result may hold
// fewer items than the array. The field helpers called on each item can therefore rely on having
// an object.
template <typename F>
void EachObject(const Json& object, const char* key, F&& each) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array()) return;
  for (const Json& item : *found)
    if (item.is_object()) each(item);
}

// PartySize comes from its own key and is not derived from the party array, so it can differ from
// Party.size().
RunBoardEntry Entry(const Json& object) {
  RunBoardEntry entry;
  entry.Rank = Whole<std::int32_t>(object, "rank");
  entry.ClearedFloor = Whole<std::int32_t>(object, "clearedFloor");
  entry.ClearedRoom = Whole<std::int32_t>(object, "clearedRoom");
  entry.ElapsedTicks = Whole<std::int32_t>(object, "elapsedTicks");
  entry.PartySize = Whole<std::int32_t>(object, "partySize");
  entry.Id = Text(object, "id");
  entry.Version = Text(object, "version");
  entry.Outcome = Text(object, "outcome");
  entry.VerifiedAt = Text(object, "verifiedAt");
  EachObject(object, "party", [&](const Json& seat) {
    entry.Party.push_back(RunBoardSeat{.Name = Text(seat, "name"),
                                       .Kind = Text(seat, "kind"),
                                       .Cls = Whole<std::int32_t>(seat, "cls"),
                                       .Confirmed = Boolean(seat, "confirmed"),
                                       .Title = Text(seat, "title")});
  });
  return entry;
}

std::optional<Json> Object(std::string_view body) {
  std::optional<Json> parsed = platform::ParseJson(body);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

}  // namespace

// Stopping one short of the end means a Flag in last place has no value and is ignored. A blank
// value does not end the search: Flag, " ", Flag, "a" gives "a".
std::optional<std::string> Value(std::span<const std::string> args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != Flag) continue;
    const std::string_view next = Trimmed(args[i + 1]);
    if (!next.empty()) return std::string(next);
  }
  return std::nullopt;
}

std::string Endpoint(std::span<const std::string> args) {
  const std::optional<std::string> value = Value(args);
  if (!value) return std::string(Production);
  // This view points into the local value, so the function has to return a copy.
  std::string_view address = *value;
  while (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return std::string(address);
}

// True whenever a usable option was given, even if its address equals Production.
bool Overridden(std::span<const std::string> args) { return Value(args).has_value(); }

// The names are matched exactly, including case. A blank reason still gets a text, and one not
// listed is shown unchanged.
std::string Reason(std::string_view reason) {
  if (reason == "Corrupt" || reason == "IllegalRecord" || reason == "UnknownFormat")
    return "invalid recording";
  if (reason == "Incomplete") return "incomplete recording";
  if (reason == "StartMismatch" || reason == "CheckpointMismatch") return "replay mismatch";
  if (reason == "FingerprintMismatch") return "unofficial build";
  if (reason == "infrastructure") return "verifier unavailable";
  if (Trimmed(reason).empty()) return "unknown reason";
  return std::string(reason);
}

// Rank matters only for "verified": 0 gives "Verified" and 3 gives "Verified (rank 3)". Likewise
// the reason is used only for "rejected", where "Corrupt" gives "Not verified (invalid
// recording)".
std::string StatusText(std::string_view status, std::string_view reason, std::int32_t rank) {
  if (status == "pending") return "Verifying\xE2\x80\xA6";  // an ellipsis in UTF-8
  if (status == "verified")
    return rank < 1 ? "Verified" : "Verified (rank " + std::to_string(rank) + ")";
  if (status == "rejected") return "Not verified (" + Reason(reason) + ")";
  return "Not uploaded";
}

// The subtraction is unsigned because signed overflow is undefined in C++. Cast back, a saved time
// slightly ahead of now is negative: saved 100 and now 40 give -60, which is not expired.
bool QueueExpired(std::int64_t savedUtcTicks, std::int64_t nowUtcTicks) noexcept {
  // Wrapping subtraction: a saved time far in the future reads as not expired.
  const auto elapsed = static_cast<std::int64_t>(static_cast<std::uint64_t>(nowUtcTicks) -
                                                 static_cast<std::uint64_t>(savedUtcTicks));
  return elapsed > QueueLifetimeTicks;
}

std::optional<RunServiceStatus> ReadStatus(std::string_view body) {
  const std::optional<Json> json = Object(body);
  if (!json) return std::nullopt;
  return RunServiceStatus{.Status = Text(*json, "status"),
                          .Reason = Text(*json, "reason"),
                          .Rank = Whole<std::int32_t>(*json, "rank")};
}

// An object without the expected keys, even "{}", still gives an entry with its default values;
// none means only that the body was no JSON object.
std::optional<RunBoardEntry> ReadBoardEntry(std::string_view body) {
  const std::optional<Json> json = Object(body);
  if (!json) return std::nullopt;
  return Entry(*json);
}

std::optional<RunArchiveCloud::BoardResponse> ReadBoard(std::string_view body) {
  const std::optional<Json> json = Object(body);
  if (!json) return std::nullopt;
  RunArchiveCloud::BoardResponse board;
  EachObject(*json, "entries", [&](const Json& entry) { board.Entries.push_back(Entry(entry)); });
  return board;
}

std::optional<RunArchiveCloud::DetailResponse> ReadDetail(std::string_view body) {
  const std::optional<Json> json = Object(body);
  if (!json) return std::nullopt;
  RunArchiveCloud::DetailResponse detail;
  // A missing entry does not fail the answer: Entry keeps its defaults and the report is still
  // read. The report stays unparsed text here.
  const auto entry = json->find("entry");
  if (entry != json->end() && entry->is_object()) detail.Entry = Entry(*entry);
  detail.Report = Text(*json, "report");
  return detail;
}

// Finds "error" at any place in the object and accepts an empty text, unlike ServiceError, which
// wants it first and not empty.
std::optional<RunArchiveCloud::ErrorResponse> ReadError(std::string_view body) {
  const std::optional<Json> json = Object(body);
  if (!json) return std::nullopt;
  return RunArchiveCloud::ErrorResponse{.Error = Text(*json, "error")};
}

std::optional<RunArchiveCloud::AchievementsResponse> ReadAchievements(std::string_view body) {
  const std::optional<Json> json = Object(body);
  if (!json) return std::nullopt;
  RunArchiveCloud::AchievementsResponse answer;
  EachObject(*json, "achievements", [&](const Json& item) {
    answer.Achievements.push_back(
        RunArchiveCloud::EarnedAchievement{.Id = Text(item, "id"),
                                           .RunId = Text(item, "runId"),
                                           .EarnedAt = Whole<std::int64_t>(item, "earnedAt")});
  });
  return answer;
}

// Upper case hex digits are refused, so one id has a single accepted spelling.
bool ValidRunId(std::string_view id) noexcept {
  if (id.size() != 32) return false;
  for (const char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Under boundary "b" each part opens with "--b" and the body ends with "--b--". The boundary is
// not searched for in the parts, so the caller has to choose one that does not occur in them.
std::vector<std::uint8_t> Multipart(std::string_view boundary,
                                    std::span<const std::uint8_t> recording,
                                    std::string_view reportJson, std::string_view title) {
  std::vector<std::uint8_t> out;
  // The 512 is an allowance for the part headers and boundary lines. It affects allocation only,
  // since the vector grows if they need more.
  out.reserve(recording.size() + reportJson.size() + title.size() + 512);
  const std::string open = "--" + std::string(boundary) + "\r\n";
  Append(out, open);
  Append(out,
         "Content-Disposition: form-data; name=\"recording\"; filename=\"run.vqxrun\"\r\n"
         "Content-Type: application/octet-stream\r\n\r\n");
  out.insert(out.end(), recording.begin(), recording.end());
  // The line break before a boundary belongs to the delimiter and not to the part, so the
  // recording arrives with exactly its own bytes.
  Append(out, "\r\n" + open);
  Append(out,
         "Content-Disposition: form-data; name=\"report\"; filename=\"report.json\"\r\n"
         "Content-Type: application/json\r\n\r\n");
  Append(out, reportJson);
  if (!title.empty()) {
    Append(out, "\r\n" + open);
    Append(out, "Content-Disposition: form-data; name=\"title\"\r\n\r\n");
    Append(out, title);
  }
  Append(out, "\r\n--" + std::string(boundary) + "--\r\n");
  return out;
}

std::string ClaimJson(std::int32_t actorId, std::string_view title) {
  std::string out = "{\"actorId\":" + std::to_string(actorId);
  if (!title.empty()) out += ",\"title\":\"" + std::string(title) + "\"";
  return out + "}";
}

// Scans the text by hand instead of parsing it. {"error":"x"} passes; {"error":""},
// {"id":1,"error":"x"} and an HTML page do not.
bool ServiceError(std::string_view body) noexcept {
  const std::string_view text = Trimmed(body);
  if (text.empty() || text.front() != '{' || text.back() != '}') return false;
  std::size_t at = 1;
  const auto skip = [&] {
    while (at < text.size() && Blank(text[at])) ++at;
  };
  skip();
  constexpr std::string_view key = "\"error\"";
  // The position is at most text.size() here, so substr cannot throw and a short text simply
  // compares unequal.
  if (text.substr(at, key.size()) != key) return false;
  at += key.size();
  skip();
  if (at >= text.size() || text[at] != ':') return false;
  ++at;
  skip();
  return at + 1 < text.size() && text[at] == '"' && text[at + 1] != '"';
}

// The claim flag changes two codes: 404 means NotYetUploaded for a claim but Permanent for an
// upload, and 409 is Temporary for an upload but Permanent for a claim.
RunServiceFailure Classify(std::int64_t code, std::string_view body, bool claim) noexcept {
  if (code >= 200 && code <= 299) return RunServiceFailure::None;
  // A 4xx is final only with the service's own error object; a 404 page from something in between
  // stays Temporary. 401, 408 and 429 are Temporary whatever the body says.
  if (code >= 400 && code <= 499 && code != 401 && code != 408 && code != 429 &&
      ServiceError(body)) {
    if (code == 404 && claim) return RunServiceFailure::NotYetUploaded;
    if (code == 409 && !claim) return RunServiceFailure::Temporary;
    return RunServiceFailure::Permanent;
  }
  // Whatever is left ends here, including 3xx, 5xx and codes that are no HTTP status, such as 0.
  return RunServiceFailure::Temporary;
}

}  // namespace RunServiceWire
}  // namespace net
