#pragma once
// The run recording file: a prologue ("VQXR", version 1), then frames of
// (type byte, int32 payload length, payload, CRC-32 of the payload). One
// Header frame first, Chunk frames of deflated records, and an End frame
// last; a file without its End frame was cut short. Integers are
// little-endian; a string is its UTF-8 byte count (uint16) and the bytes.
//
// The layout binds every stored recording and the service that replays
// them: a change here is a new Version.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/ids/ClassId.h"

namespace net {

enum class RunBuildKind : std::uint8_t { Release = 0, Development = 1, Editor = 2 };
enum class RunSeatKind : std::uint8_t { Human = 0, Bot = 1 };
enum class RunRecordingFrameType : std::uint8_t { Header = 1, Chunk = 2, End = 3 };
enum class RunEndReason : std::uint8_t { RunOver = 0, Closed = 1 };
enum class RunRecordKind : std::uint8_t {
  Step = 1,
  Arrive = 2,
  Remove = 3,
  Seat = 4,
  Checkpoint = 5,
};

std::string_view NameOf(RunSeatKind kind) noexcept;
std::string_view NameOf(RunEndReason reason) noexcept;

struct RunRecordingSeat {
  std::int32_t SeatId = 0;
  std::int32_t ActorId = 0;
  RunSeatKind Kind = RunSeatKind::Human;
  std::string ClaimedPlayerId;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("SeatId", self.SeatId...);
    v("ActorId", self.ActorId...);
    v("Kind", self.Kind...);
    v("ClaimedPlayerId", self.ClaimedPlayerId...);
  }
  friend bool operator==(const RunRecordingSeat&, const RunRecordingSeat&) = default;

  // "seat 1 actor 1 Human 'id'".
  std::string ToString() const;
};

struct RunRecordingHeader {
  std::string GameVersion;
  std::string Fingerprint;  // empty when the build has none
  std::string RunId;
  RunBuildKind BuildKind = RunBuildKind::Release;
  std::int32_t WorldSeed = 0;
  std::int32_t RunSeed = 0;
  std::vector<sim::ClassId> Classes;  // in seat order
  std::uint64_t StartHash = 0;        // the world hash when the recording began
  std::vector<RunRecordingSeat> Seats;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("GameVersion", self.GameVersion...);
    v("Fingerprint", self.Fingerprint...);
    v("RunId", self.RunId...);
    v("BuildKind", self.BuildKind...);
    v("WorldSeed", self.WorldSeed...);
    v("RunSeed", self.RunSeed...);
    v("Classes", self.Classes...);
    v("StartHash", self.StartHash...);
    v("Seats", self.Seats...);
  }
  friend bool operator==(const RunRecordingHeader&, const RunRecordingHeader&) = default;
};

namespace RunRecordingFormat {

inline constexpr std::array<std::uint8_t, 4> Magic{'V', 'Q', 'X', 'R'};
inline constexpr std::uint16_t Version = 1;
inline constexpr int PrologueBytes = 6;
inline constexpr int FrameHeadBytes = 5;
inline constexpr int CrcBytes = 4;
inline constexpr int ChunkTicks = 300;
inline constexpr int MaxPayloadBytes = 8388608;
inline constexpr int EndPayloadBytes = 13;
inline constexpr int EndFrameBytes = FrameHeadBytes + EndPayloadBytes + CrcBytes;
// What a replay accepts, so its work follows the ticks it replays whatever a
// file holds: edit records (Arrive, Remove, Seat) between two steps and in
// one chunk, one checkpoint per replayed state (a step or an edit between
// two), and one chunk without a step between two steps.
inline constexpr int MaxEditsBetweenSteps = 16;
inline constexpr int MaxEditsPerChunk = 64;

// Throws sim::OverflowException for a string over 65535 bytes, more than 255
// classes or seats, or a seat or actor id outside 0 to 255.
std::vector<std::uint8_t> EncodeHeader(const RunRecordingHeader& header);
// Throws net::FormatException: "Malformed run recording header." or
// "Trailing bytes after the header.". Field values are taken as they are;
// the replay checks them.
RunRecordingHeader DecodeHeader(std::span<const std::uint8_t> payload);

// Whether a whole file ends with a valid End frame that is its only end: the
// heads of the frames before it are walked, their payloads are not read.
bool HasCompleteEnd(std::span<const std::uint8_t> file) noexcept;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::size_t offset,
                    std::size_t count) noexcept;

// The 6 prologue bytes and a frame's head and end payload, as written.
std::array<std::uint8_t, PrologueBytes> Prologue() noexcept;
std::array<std::uint8_t, FrameHeadBytes> FrameHead(RunRecordingFrameType type,
                                                   std::int32_t length) noexcept;
std::array<std::uint8_t, EndPayloadBytes> EndPayload(RunEndReason reason, std::int32_t tick,
                                                     std::uint64_t hash) noexcept;

void WriteString(std::vector<std::uint8_t>& into, std::string_view text);
void WriteInt(std::vector<std::uint8_t>& into, std::int32_t value);
void WriteUInt64(std::vector<std::uint8_t>& into, std::uint64_t value);
// Reads advance position; a read past the end or an invalid UTF-8 string
// throws FormatException("Malformed run recording header.").
std::string ReadString(std::span<const std::uint8_t> bytes, std::size_t& position);
std::int32_t ReadInt(std::span<const std::uint8_t> bytes, std::size_t& position);

// The frame's closing CRC-32 of its payload, as stored.
std::array<std::uint8_t, CrcBytes> CrcOf(std::span<const std::uint8_t> payload) noexcept;

// Little-endian stores and loads of bytes the caller has bounded.
void StoreUInt(std::uint8_t* at, std::uint32_t value) noexcept;
void StoreUInt64(std::uint8_t* at, std::uint64_t value) noexcept;
std::int32_t LoadInt(const std::uint8_t* at) noexcept;
std::uint32_t LoadUInt(const std::uint8_t* at) noexcept;
std::uint64_t LoadUInt64(const std::uint8_t* at) noexcept;

bool IsValidUtf8(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace RunRecordingFormat
}  // namespace net
