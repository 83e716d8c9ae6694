#pragma once
// The pure pieces of the protocol between the game and the run archive: the
// run id rule, the upload and claim bodies, and how an answer is classified.
// The archive service uses the same functions to hold itself to the protocol.
#include <cstdint>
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

namespace RunServiceWire {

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
