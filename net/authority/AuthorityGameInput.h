/*
 * Declares the values and codecs for player input and its receipt. An input joins one command with
 * a separately numbered button press and an optional cast press, each with its own sequence and
 * expiry. The receipt reports back an acknowledged number for each of the three, tied to a state
 * sequence and tick. The size and offset constants describe the exact byte layout, so a change to
 * one of them has to go together with the read and write code and the revision.
 */
#pragma once
// A guest's input for one host tick (VHGM, guest to host) and the host's
// input receipt (VHGI, the first 64 bytes of every state message). Layouts
// in FORMAT.md. Writers answer 0 and readers false, with a zeroed result, on
// anything invalid; nothing here throws.
#include <cstdint>
#include <span>

#include "net/authority/AuthorityScopes.h"
#include "sim/core/PlayerCommand.h"

namespace net {

// A default-built press has Sequence 0, which the input codec takes as no cast at all.
struct AuthorityCastPress {
  // The value 15 covers the four lowest button bits and is also the upper bound for a cast
  // command's held buttons.
  static constexpr std::int32_t SpellButtons = 15;
  static constexpr int RetryTicks = 6;

  std::int32_t Sequence = 0;
  std::int32_t Expires = 0;
  std::int32_t Room = 0;
  sim::PlayerCommand Command{};

  AuthorityCastPress() = default;
  AuthorityCastPress(std::int32_t sequence, std::int32_t expires, std::int32_t room,
                     sim::PlayerCommand command)
      : Sequence(sequence), Expires(expires), Room(room), Command(std::move(command)) {}

  bool ValidFor(int actor) const noexcept;
};

struct AuthorityInput {
  std::int32_t Sequence = 0;
  std::int32_t Tick = 0;
  sim::PlayerCommand Command{};
  std::int32_t PressSequence = 0;
  std::int32_t PressExpires = 0;
  std::int32_t Pressed = 0;
  AuthorityCastPress CastPress{};

  AuthorityInput() = default;
  // The parameters take pressed before pressExpires, while the fields are declared the other way
  // round. Both are 32-bit integers, so a mix-up would compile without complaint.
  AuthorityInput(std::int32_t sequence, std::int32_t tick, sim::PlayerCommand command,
                 std::int32_t pressSequence, std::int32_t pressed, std::int32_t pressExpires,
                 AuthorityCastPress castPress)
      : Sequence(sequence),
        Tick(tick),
        Command(std::move(command)),
        PressSequence(pressSequence),
        PressExpires(pressExpires),
        Pressed(pressed),
        CastPress(std::move(castPress)) {}
};

struct AuthorityGameInputReceipt {
  AuthorityActionScope Scope{};
  std::int32_t ActorId = 0;
  std::int32_t StateSequence = 0;
  std::int32_t Tick = 0;
  std::int32_t Acknowledged = 0;
  std::int32_t PressAcknowledged = 0;
  std::int32_t CastAcknowledged = 0;
  std::uint64_t ExecutionMask = 0;
  bool ImmediateDash = false;

  AuthorityGameInputReceipt() = default;
  // Here castAcknowledged comes last, after the mask and the dash flag, although its field stands
  // before them.
  AuthorityGameInputReceipt(const AuthorityActionScope& scope, std::int32_t actorId,
                            std::int32_t stateSequence, std::int32_t tick,
                            std::int32_t acknowledged, std::int32_t pressAcknowledged,
                            std::uint64_t executionMask, bool immediateDash,
                            std::int32_t castAcknowledged)
      : Scope(scope),
        ActorId(actorId),
        StateSequence(stateSequence),
        Tick(tick),
        Acknowledged(acknowledged),
        PressAcknowledged(pressAcknowledged),
        CastAcknowledged(castAcknowledged),
        ExecutionMask(executionMask),
        ImmediateDash(immediateDash) {}

  bool Valid() const noexcept;
  bool operator==(const AuthorityGameInputReceipt&) const = default;
};

namespace AuthorityGameInputCodec {

// Readers compare this for equality, so both ends must use the same revision.
inline constexpr std::int32_t Revision = 2;
inline constexpr int Bytes = 110;
inline constexpr int BytesWithCast = 184;
inline constexpr int CommandOffset = 48;
// Equals Bytes, because the cast is appended to the short form.
inline constexpr int CastOffset = 110;

bool Valid(const AuthorityInput& input) noexcept;
int Write(const AuthorityActionScope& scope, const AuthorityInput& input,
          std::span<std::uint8_t> bytes);
bool TryRead(const AuthorityActionScope& scope, std::span<const std::uint8_t> bytes, int length,
             AuthorityInput& input);

}  // namespace AuthorityGameInputCodec

namespace AuthorityGameInputReceiptCodec {

inline constexpr std::int32_t Revision = 2;
// Sixteen 32-bit words: magic, revision, five for the scope, five counters, two for the mask, the
// dash flag and the cast acknowledgement.
inline constexpr int Bytes = 64;

int Write(const AuthorityGameInputReceipt& receipt, std::span<std::uint8_t> bytes);
bool TryRead(bool authenticatedHost, const AuthorityActionScope& expected,
             std::span<const std::uint8_t> bytes, int length, AuthorityGameInputReceipt& receipt);

}  // namespace AuthorityGameInputReceiptCodec

}  // namespace net
