#pragma once
// The one byte form of a PlayerCommand: a format header, the seat, movement,
// aim, buttons, recast ids, then up to 255 actions of 6 bytes each. Used by
// every wire and file that carries input.
#include <cstdint>
#include <span>

#include "sim/core/PlayerCommand.h"

namespace net::CommandCodec {

inline constexpr int Int32Size = 4;
inline constexpr int Vec2Size = 16;
inline constexpr int ActionSize = 6;
inline constexpr int ActionBytes = ActionSize;
inline constexpr int HeaderSize = 62;
inline constexpr int HeaderBytes = HeaderSize;
inline constexpr int MaxBytes = HeaderSize + ActionSize * 255;

constexpr int BytesFor(int actionCount) noexcept { return HeaderSize + ActionSize * actionCount; }

// The caller provides BytesFor(n) bytes from offset; a command carries at most 255 actions.
int Write(const sim::PlayerCommand& command, std::span<std::uint8_t> buffer, int offset);
// Trusts the caller for the length; fails on a foreign header or an undefined action kind.
sim::PlayerCommand Read(std::span<const std::uint8_t> buffer, int offset, int& consumed);
// For bytes from peers and files: bounds, header, action kinds, recast ids,
// held bits (only defined buttons), Move in [-1, 1] and aim within its limit;
// every problem is false, with command cleared and consumed 0.
bool TryRead(std::span<const std::uint8_t> buffer, int offset, int available,
             sim::PlayerCommand& command, int& consumed);
sim::PlayerAction Reconstruct(sim::ActionKind kind, int value, sim::AbilityId ability);

void WriteInt32(std::span<std::uint8_t> buffer, int& offset, int value);
int ReadInt32(std::span<const std::uint8_t> buffer, int& offset);

}  // namespace net::CommandCodec
