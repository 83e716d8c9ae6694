#pragma once
// The pure pieces of the protocol between the game and the run archive: the
// run id rule, the upload and claim bodies, and how an answer is classified.
// The archive service uses the same functions to hold itself to the protocol.
// Beside them, the records the service's JSON answers are read into.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace net {

enum class RunServiceFailure : std::int32_t {
  None = 0,
  Temporary = 1,
  Permanent = 2,
  NotYetUploaded = 3,
};

std::string_view NameOf(RunServiceFailure failure) noexcept;

// The answer records. A key that is absent, or holds a value of another
// type or out of a field's range, leaves its field empty.
struct RunServiceStatus {
  std::string Status;     // "pending", "verified", "rejected"; anything else is not uploaded
  std::string Reason;     // a verdict kind's name or "infrastructure"
  std::int32_t Rank = 0;  // below 1: none
  bool operator==(const RunServiceStatus&) const = default;
};

struct RunBoardSeat {
  std::string Name;
  std::string Kind;  // "companion", "guest", ...
  std::int32_t Cls = 0;
  bool Confirmed = false;
  std::string Title;
  bool operator==(const RunBoardSeat&) const = default;
};

struct RunBoardEntry {
  std::int32_t Rank = 0;
  std::int32_t ClearedFloor = 0;
  std::int32_t ClearedRoom = 0;
  std::int32_t ElapsedTicks = 0;
  std::int32_t PartySize = 0;
  std::string Id;
  std::string Version;
  std::string Outcome;
  std::string VerifiedAt;
  std::vector<RunBoardSeat> Party;
  bool operator==(const RunBoardEntry&) const = default;
};

// The answers of the archive client's requests, read here so that the
// client and the service's tests share one reading.
namespace RunArchiveCloud {

struct BoardResponse {
  std::vector<RunBoardEntry> Entries;
  bool operator==(const BoardResponse&) const = default;
};

struct DetailResponse {
  RunBoardEntry Entry;
  std::string Report;  // compact report JSON carried as one string
  bool operator==(const DetailResponse&) const = default;
};

struct ErrorResponse {
  std::string Error;
  bool operator==(const ErrorResponse&) const = default;
};

struct EarnedAchievement {
  std::string Id;
  std::string RunId;
  std::int64_t EarnedAt = 0;
  bool operator==(const EarnedAchievement&) const = default;
};

struct AchievementsResponse {
  std::vector<EarnedAchievement> Achievements;
  bool operator==(const AchievementsResponse&) const = default;
};

}  // namespace RunArchiveCloud

namespace RunServiceWire {

// The built-in service address, and the option that replaces it.
inline constexpr std::string_view Production = "https://runs.velmora.invalid";
inline constexpr std::string_view Flag = "-velmora-run-service";

// Waits before the second, third and fourth attempt of a claim.
inline constexpr std::array<std::int32_t, 3> ClaimRetrySeconds{5, 15, 45};

// Seven days in units of 100 ns.
inline constexpr std::int64_t QueueLifetimeTicks = 6'048'000'000'000;

// The trimmed argument after the first Flag that has a usable one; none otherwise.
std::optional<std::string> Value(std::span<const std::string> args);
// Value without trailing "/", or Production.
std::string Endpoint(std::span<const std::string> args);
bool Overridden(std::span<const std::string> args);

// The text shown for a run's service status.
std::string StatusText(std::string_view status, std::string_view reason, std::int32_t rank);
// The short form of a rejection reason.
std::string Reason(std::string_view reason);

// More than seven days between the two UTC times (100 ns units); exactly seven is not.
bool QueueExpired(std::int64_t savedUtcTicks, std::int64_t nowUtcTicks) noexcept;

// Readers of the service's answers: none when the body is not a JSON object.
std::optional<RunServiceStatus> ReadStatus(std::string_view body);
std::optional<RunBoardEntry> ReadBoardEntry(std::string_view body);
std::optional<RunArchiveCloud::BoardResponse> ReadBoard(std::string_view body);
std::optional<RunArchiveCloud::DetailResponse> ReadDetail(std::string_view body);
std::optional<RunArchiveCloud::ErrorResponse> ReadError(std::string_view body);
std::optional<RunArchiveCloud::AchievementsResponse> ReadAchievements(std::string_view body);

// Exactly 32 characters, each 0-9 or a-f.
bool ValidRunId(std::string_view id) noexcept;

// The upload body under the given boundary; the title part only when title is not empty.
std::vector<std::uint8_t> Multipart(std::string_view boundary,
                                    std::span<const std::uint8_t> recording,
                                    std::string_view reportJson, std::string_view title);

// {"actorId":N} or {"actorId":N,"title":"T"}; titles are achievement ids, so nothing is escaped.
std::string ClaimJson(std::int32_t actorId, std::string_view title);

// Whether the body is the service's own error object: its first key "error" with a non-empty text.
bool ServiceError(std::string_view body) noexcept;

RunServiceFailure Classify(std::int64_t code, std::string_view body, bool claim) noexcept;

}  // namespace RunServiceWire
}  // namespace net
