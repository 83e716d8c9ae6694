#pragma once
// VHAI, the prototype guest's input packet: a 48-byte header (sequence,
// tick, epoch, event ack, recovery flag, command size, recovery token and
// the dash press) and the command in its shared byte form.
#include <cstdint>
#include <span>

#include "net/authority/AuthorityGameInput.h"
#include "net/authority/AuthorityGameStateWire.h"

namespace net::AuthorityInputCodec {

inline constexpr std::int32_t Magic = AuthorityMagic("VHAI");
inline constexpr int Header = 48;
inline constexpr int MaxActions = 4;

// Throws ArgumentOutOfRangeException "buffer" for a missing or short buffer,
// a recovery token below 1 or more than 4 actions.
int Write(const AuthorityInput& input, std::int32_t epoch, std::int32_t eventAck, bool recovery,
          std::span<std::uint8_t> buffer, std::int32_t recoveryToken);
// Zeroes its outputs, then false on any defect.
bool Read(std::span<const std::uint8_t> buffer, int length, AuthorityInput& input,
          std::int32_t& epoch, std::int32_t& eventAck, bool& recovery,
          std::int32_t& recoveryToken) noexcept;
bool Read(std::span<const std::uint8_t> buffer, int length, AuthorityInput& input,
          std::int32_t& epoch, std::int32_t& eventAck, bool& recovery) noexcept;

}  // namespace net::AuthorityInputCodec
