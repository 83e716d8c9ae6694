#pragma once
// Admission into an authority session: the guest's hello VHGH (80 bytes) with
// its resume claim and connection version, and the host's welcome VHGW (256
// bytes) that either seats it, with everything its packets must carry, or
// refuses it with a status. Layouts in FORMAT.md. Readers answer false and
// leave their target unchanged; only constructors throw.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sim/bots/seats/BotLoadout.h"

namespace net {

enum class AuthorityGameWelcomeStatus : std::int32_t {
  None = 0,
  Accepted = 1,
  Full = 2,
  VersionMismatch = 3,
  IdentityConflict = 4,
  GenerationExhausted = 5,
  JoinUnavailable = 6,
};

// The kind of world the host has bound.
enum class AuthorityGamePhase : std::int32_t { Pending = 0, Hub = 1, Dungeon = 2, Practice = 3 };

struct AuthorityGameRosterSeat {
  static constexpr std::int32_t Occupied = 1;
  static constexpr std::int32_t BoundFlag = 2;
  static constexpr std::int32_t SuspendedFlag = 4;
  static constexpr std::int32_t BotFlag = 8;

  std::int32_t Occupant = 0;
  std::int32_t Connection = 0;
  std::int32_t Actor = 0;
  std::int32_t Flags = 0;

  constexpr bool IsBot() const noexcept { return (Flags & BotFlag) != 0; }
  constexpr bool operator==(const AuthorityGameRosterSeat&) const noexcept = default;
};

struct AuthorityGameWelcome {
  std::int32_t Request = 0;
  std::int32_t Session = 0;
  std::int32_t Seat = 0;
  std::int32_t Occupant = 0;
  std::int32_t Connection = 0;
  std::int32_t Phase = 0;
  std::int32_t Actor = 0;
  std::int32_t Context = 0;
  std::int32_t Metadata = 0;
  std::int32_t Room = 0;
  std::int32_t StateSequence = 0;
  std::int32_t Recovery = 0;
  std::int32_t ActionHighWater = 0;
  std::int64_t ResultReplayFloor = 0;
  AuthorityGameWelcomeStatus Status = AuthorityGameWelcomeStatus::None;
  AuthorityGamePhase Kind = AuthorityGamePhase::Pending;
  // Not on the wire: the reader's own version matched the welcome's.
  bool CompatibleBuild = false;
  std::array<sim::BotChoice, 4> BotChoices{};
  std::array<AuthorityGameRosterSeat, 4> Roster{};

  // The rules both the writer and the reader hold a welcome to.
  bool Valid() const noexcept;
  constexpr bool operator==(const AuthorityGameWelcome&) const noexcept = default;
};

class AuthorityGameAdmissionCodec {
 public:
  static constexpr int HelloBytes = 80;
  static constexpr int WelcomeBytes = 256;
  static constexpr int ClaimBytes = 32;
  static constexpr std::int32_t Revision = 6;
  static constexpr int VersionCapacity = 32;

  // ArgumentOutOfRangeException("productVersion") for an empty version or a
  // result longer than 32 characters or holding one outside 33 to 126.
  static std::string MultiplayerVersion(std::string_view productVersion);

  explicit AuthorityGameAdmissionCodec(std::string_view productVersion);

  const std::string& Version() const noexcept { return _version; }

  int WriteHello(std::span<const std::uint8_t> claim, std::int32_t request,
                 std::span<std::uint8_t> bytes) const noexcept;
  bool TryReadHello(std::span<const std::uint8_t> bytes, int length, std::span<std::uint8_t> claim,
                    std::int32_t& request, bool& compatible) const noexcept;
  int WriteWelcome(const AuthorityGameWelcome& welcome,
                   std::span<std::uint8_t> bytes) const noexcept;
  bool TryReadWelcome(bool authenticatedHost, std::span<const std::uint8_t> bytes, int length,
                      AuthorityGameWelcome& welcome) noexcept;

  static void Copy(const AuthorityGameWelcome& source, AuthorityGameWelcome& destination) noexcept {
    destination = source;
  }

 private:
  // 0 when the field fails; else its length.
  static int VersionField(std::span<const std::uint8_t> bytes, int lengthOffset,
                          int textOffset) noexcept;
  bool Matches(std::span<const std::uint8_t> bytes, int length, int textOffset) const noexcept;
  void PutVersion(std::span<std::uint8_t> bytes, int lengthOffset, int textOffset) const noexcept;

  std::string _version;
  AuthorityGameWelcome _staging;
};

// The guest's side: the claim it sends, and the welcomes it takes, which
// may move it forward (resume, phase, recovery, revisions, roster) but never back.
class AuthorityGameAdmissionClient {
 public:
  // ArgumentOutOfRangeException("claim") unless 32 bytes, not all zero.
  AuthorityGameAdmissionClient(std::string_view productVersion,
                               std::span<const std::uint8_t> claim);

  const AuthorityGameWelcome& Welcome() const noexcept { return _welcome; }
  bool AwaitingReply() const noexcept { return _awaitingReply; }
  bool Mapped() const noexcept;
  std::int32_t Request() const noexcept { return _request; }

  int WriteHello(std::span<std::uint8_t> bytes) const noexcept;
  bool NextRequest() noexcept;
  bool TryReceive(bool authenticatedHost, std::span<const std::uint8_t> bytes, int length) noexcept;

 private:
  bool Follows(const AuthorityGameWelcome& next) const noexcept;

  AuthorityGameAdmissionCodec _codec;
  std::array<std::uint8_t, 32> _claim{};
  AuthorityGameWelcome _staging;
  std::int32_t _request = 1;
  std::int32_t _acceptedRequest = 0;
  bool _hasWelcome = false;
  bool _hasAccepted = false;
  AuthorityGameWelcome _accepted;
  AuthorityGameWelcome _welcome;
  bool _awaitingReply = true;
};

}  // namespace net
