#pragma once
// What the archive reads from a client, apart from any store or socket: the
// claim body and the parts of an upload, each checked in the order of the
// answers it may give. Nothing here trusts its input; every refusal names
// the status and the message the client is answered with.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/recording/RunRecordingFormat.h"
#include "net/recording/RunReport.h"

namespace services {

inline constexpr std::size_t MaxReportBytes = 900'000;
inline constexpr std::size_t MaxTitleBytes = 64;

struct Refusal {
  int Status = 400;
  std::string Message;
};

struct ClaimBody {
  std::int32_t ActorId = 0;
  std::string Title;
};

std::optional<ClaimBody> ReadClaimBody(std::string_view text, Refusal& refusal);

// A name as the board shows it: the name when the party would take it (3 to 16 of the ASCII
// letters and digits, the space, '\'' and '-', trimmed, one space between words), else the
// fallback "P" + the player id. Control, bidi and zero-width characters never reach the board.
std::string ShownName(std::string_view name, std::int32_t playerId);

// A title is empty or an achievement id of the catalog.
bool ValidTitle(std::string_view title);

struct UploadParts {
  const std::string* Recording = nullptr;
  const std::string* Report = nullptr;
  const std::string* Title = nullptr;
};

struct ReadUpload {
  net::RunReport Report;
  net::RunRecordingHeader Header;
  std::size_t HostSeat = 0;  // index into Header.Seats
};

// The checks that need neither the caller nor the store, in answer order:
// both parts (400), their sizes (413), the report (400 with its message), the
// title (400), the recording's header (400) and the three run ids (400).
std::optional<ReadUpload> CheckUpload(std::string_view pathId, const UploadParts& parts,
                                      std::size_t maxRecordingBytes, Refusal& refusal);

}  // namespace services
