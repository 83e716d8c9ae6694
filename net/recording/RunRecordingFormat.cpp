/*
 * Defines the byte layout of a run recording: its strings and integers, the header payload, the
 * frame heads and the end frame. Writers append to a vector, while the Read functions move a
 * shared position forward and throw FormatException when the bytes run out. The Load and Store
 * functions beneath them check no bounds and use little-endian order on any machine.
 * HasCompleteEnd judges a whole file from its prologue, its last frame and the chain of frames
 * between.
 */
#include "net/recording/RunRecordingFormat.h"

#include <algorithm>

#include "net/recording/FormatException.h"
#include "platform/sys/Crc32.h"
#include "sim/core/Errors.h"

namespace net {

// A value outside the enum gives an empty name, which ToString uses as the sign to print the
// number instead.
std::string_view NameOf(RunSeatKind kind) noexcept {
  switch (kind) {
    case RunSeatKind::Human:
      return "Human";
    case RunSeatKind::Bot:
      return "Bot";
  }
  return "";
}

std::string_view NameOf(RunEndReason reason) noexcept {
  switch (reason) {
    case RunEndReason::RunOver:
      return "RunOver";
    case RunEndReason::Closed:
      return "Closed";
  }
  return "";
}

std::string RunRecordingSeat::ToString() const {
  std::string kind(NameOf(Kind));
  // A kind with the value 7, for instance, prints as "7".
  if (kind.empty()) kind = std::to_string(static_cast<int>(Kind));
  return "seat " + std::to_string(SeatId) + " actor " + std::to_string(ActorId) + " " + kind +
         " '" + ClaimedPlayerId + "'";
}

namespace RunRecordingFormat {
namespace {

constexpr const char* kMalformed = "Malformed run recording header.";

std::uint8_t ByteOf(std::int32_t value, const char* what) {
  if (value < 0 || value > 255)
    throw sim::OverflowException(std::string(what) + " exceeds a byte.");
  return static_cast<std::uint8_t>(value);
}

std::uint8_t CountOf(std::size_t count, const char* what) {
  if (count > 255) throw sim::OverflowException(std::string("More than 255 ") + what + ".");
  return static_cast<std::uint8_t>(count);
}

// Takes one byte and moves on; at the end of the input it throws and leaves the position where it
// was.
std::uint8_t ReadByte(std::span<const std::uint8_t> bytes, std::size_t& position) {
  if (position >= bytes.size()) throw FormatException(kMalformed);
  return bytes[position++];
}

}  // namespace

void WriteString(std::vector<std::uint8_t>& into, std::string_view text) {
  // The length is stored in two bytes, so a longer text is refused before anything is appended.
  if (text.size() > 65535) throw sim::OverflowException("A string exceeds 65535 UTF-8 bytes.");
  into.push_back(static_cast<std::uint8_t>(text.size()));
  into.push_back(static_cast<std::uint8_t>(text.size() >> 8));
  into.insert(into.end(), text.begin(), text.end());
}

void WriteInt(std::vector<std::uint8_t>& into, std::int32_t value) {
  into.resize(into.size() + 4);
  // The pointer is taken after the resize, which may have moved the storage.
  StoreUInt(into.data() + into.size() - 4, static_cast<std::uint32_t>(value));
}

void WriteUInt64(std::vector<std::uint8_t>& into, std::uint64_t value) {
  into.resize(into.size() + 8);
  StoreUInt64(into.data() + into.size() - 8, value);
}

// Needs four writable bytes. 0x01020304 is stored as 04 03 02 01.
void StoreUInt(std::uint8_t* at, std::uint32_t value) noexcept {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void StoreUInt64(std::uint8_t* at, std::uint64_t value) noexcept {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::array<std::uint8_t, CrcBytes> CrcOf(std::span<const std::uint8_t> payload) noexcept {
  std::array<std::uint8_t, CrcBytes> out{};
  StoreUInt(out.data(), platform::Crc32(payload));
  return out;
}

std::string ReadString(std::span<const std::uint8_t> bytes, std::size_t& position) {
  // Taking the smaller value keeps the unsigned subtraction from wrapping when position lies past
  // the end.
  if (bytes.size() - std::min(position, bytes.size()) < 2) throw FormatException(kMalformed);
  const std::size_t length = bytes[position] | (std::size_t{bytes[position + 1]} << 8);
  // The check above guarantees that two bytes are left, so this subtraction cannot wrap either.
  if (bytes.size() - position - 2 < length) throw FormatException(kMalformed);
  const auto text = bytes.subspan(position + 2, length);
  if (!IsValidUtf8(text)) throw FormatException(kMalformed);
  // Moved only after length and UTF-8 have passed, so a throw leaves the position at the start of
  // the string.
  position += 2 + length;
  return std::string(text.begin(), text.end());
}

std::int32_t ReadInt(std::span<const std::uint8_t> bytes, std::size_t& position) {
  if (bytes.size() - std::min(position, bytes.size()) < 4) throw FormatException(kMalformed);
  const std::int32_t value = LoadInt(bytes.data() + position);
  position += 4;
  return value;
}

// The bit pattern is kept: FF FF FF FF loads as -1.
std::int32_t LoadInt(const std::uint8_t* at) noexcept {
  return static_cast<std::int32_t>(LoadUInt(at));
}

std::uint32_t LoadUInt(const std::uint8_t* at) noexcept {
  // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80
  // or more would reach the sign bit.
  return std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
         (std::uint32_t{at[3]} << 24);
}

std::uint64_t LoadUInt64(const std::uint8_t* at) noexcept {
  return std::uint64_t{LoadUInt(at)} | (std::uint64_t{LoadUInt(at + 4)} << 32);
}

// Empty input is valid. The lead byte gives the number of bytes to follow, and the assembled code
// point is then checked against its range.
bool IsValidUtf8(std::span<const std::uint8_t> bytes) noexcept {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    int follow = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++i;
      // ASCII stands alone and needs no range check.
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
      point = lead & 0x07;
    } else {
      return false;
    }
    if (bytes.size() - i - 1 < static_cast<std::size_t>(follow)) return false;
    for (int k = 1; k <= follow; ++k) {
      const std::uint8_t next = bytes[i + static_cast<std::size_t>(k)];
      if ((next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: E2 82 AC builds 2, then 0x82, then 0x20AC. E0 80 80
      // ends at 0, below 0x800, and is refused.
      point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points beyond the last plane.
    if ((follow == 2 && point < 0x800) || (follow == 3 && point < 0x10000) ||
        (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
      return false;
    i += 1 + static_cast<std::size_t>(follow);
  }
  return true;
}

// The fields carry no tags, so their order is the format and must match DecodeHeader step by step.
// Each list is preceded by its count in one byte, which limits it to 255 entries.
std::vector<std::uint8_t> EncodeHeader(const RunRecordingHeader& header) {
  std::vector<std::uint8_t> out;
  WriteString(out, header.GameVersion);
  WriteString(out, header.Fingerprint);
  WriteString(out, header.RunId);
  out.push_back(static_cast<std::uint8_t>(header.BuildKind));
  WriteInt(out, header.WorldSeed);
  WriteInt(out, header.RunSeed);
  out.push_back(CountOf(header.Classes.size(), "classes"));
  for (const sim::ClassId cls : header.Classes) out.push_back(static_cast<std::uint8_t>(cls));
  WriteUInt64(out, header.StartHash);
  out.push_back(CountOf(header.Seats.size(), "seats"));
  for (const RunRecordingSeat& seat : header.Seats) {
    out.push_back(ByteOf(seat.SeatId, "A seat id"));
    out.push_back(ByteOf(seat.ActorId, "An actor id"));
    out.push_back(static_cast<std::uint8_t>(seat.Kind));
    WriteString(out, seat.ClaimedPlayerId);
  }
  return out;
}

RunRecordingHeader DecodeHeader(std::span<const std::uint8_t> payload) {
  RunRecordingHeader header;
  std::size_t at = 0;
  header.GameVersion = ReadString(payload, at);
  header.Fingerprint = ReadString(payload, at);
  header.RunId = ReadString(payload, at);
  header.BuildKind = static_cast<RunBuildKind>(ReadByte(payload, at));
  header.WorldSeed = ReadInt(payload, at);
  header.RunSeed = ReadInt(payload, at);
  const int classes = ReadByte(payload, at);
  for (int i = 0; i < classes; ++i)
    header.Classes.push_back(static_cast<sim::ClassId>(ReadByte(payload, at)));
  // LoadUInt64 checks no bounds, so the eight bytes must be proven present here.
  if (payload.size() - std::min(at, payload.size()) < 8) throw FormatException(kMalformed);
  header.StartHash = LoadUInt64(payload.data() + at);
  at += 8;
  const int seats = ReadByte(payload, at);
  for (int i = 0; i < seats; ++i) {
    RunRecordingSeat seat;
    seat.SeatId = ReadByte(payload, at);
    seat.ActorId = ReadByte(payload, at);
    seat.Kind = static_cast<RunSeatKind>(ReadByte(payload, at));
    seat.ClaimedPlayerId = ReadString(payload, at);
    header.Seats.push_back(std::move(seat));
  }
  // The payload must be used up exactly; bytes left over mean that it does not follow this layout.
  if (at != payload.size()) throw FormatException("Trailing bytes after the header.");
  return header;
}

// Answers false for damaged or cut files instead of throwing. The cheap checks at both ends come
// first, the walk over the frames last.
bool HasCompleteEnd(std::span<const std::uint8_t> file) noexcept {
  const std::size_t n = file.size();
  // The smallest file is a prologue followed directly by the end frame. This check also keeps the
  // subtractions below from wrapping.
  if (n < static_cast<std::size_t>(PrologueBytes + EndFrameBytes)) return false;
  for (std::size_t i = 0; i < Magic.size(); ++i)
    if (file[i] != Magic[i]) return false;
  if ((file[4] | (file[5] << 8)) != Version) return false;
  // The end frame has a fixed size, so its start can be found from the back of the file.
  const std::size_t endAt = n - EndFrameBytes;
  const std::uint8_t* end = file.data() + endAt;
  if (end[0] != static_cast<std::uint8_t>(RunRecordingFrameType::End)) return false;
  if (LoadInt(end + 1) != EndPayloadBytes) return false;
  // The checksum covers the end payload alone, not the frame head; the stored value is the last
  // thing in the file.
  if (LoadUInt(file.data() + n - CrcBytes) !=
      Crc32(file, n - CrcBytes - EndPayloadBytes, EndPayloadBytes))
    return false;
  // The End must be the first end the reader meets and the file's last byte,
  // or the reader would stop early: the frame heads are walked (payloads and
  // their checksums are the reader's), never past the end frame.
  std::size_t at = PrologueBytes;
  while (at < endAt) {
    // Room for a head and a checksum is required first, so that the head can be read and the
    // subtraction for the payload cannot wrap.
    if (endAt - at < static_cast<std::size_t>(FrameHeadBytes + CrcBytes)) return false;
    const std::uint8_t type = file[at];
    const std::uint32_t length = LoadUInt(file.data() + at + 1);
    if (type < 1 || type > 2 || length > static_cast<std::uint32_t>(MaxPayloadBytes)) return false;
    // The whole frame must fit before the end frame, which keeps the step below from passing
    // endAt.
    if (endAt - at - FrameHeadBytes - CrcBytes < length) return false;
    at += FrameHeadBytes + length + CrcBytes;
  }
  return at == endAt;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::size_t offset,
                    std::size_t count) noexcept {
  // The caller must keep offset and count inside bytes, as subspan does not check them.
  return platform::Crc32(bytes.subspan(offset, count));
}

// Four magic bytes, then the version with its low byte first, as HasCompleteEnd reads it back.
std::array<std::uint8_t, PrologueBytes> Prologue() noexcept {
  return {Magic[0],
          Magic[1],
          Magic[2],
          Magic[3],
          static_cast<std::uint8_t>(Version),
          static_cast<std::uint8_t>(Version >> 8)};
}

std::array<std::uint8_t, FrameHeadBytes> FrameHead(RunRecordingFrameType type,
                                                   std::int32_t length) noexcept {
  // The type fills byte 0 and the rest starts as zero, then the length goes into bytes 1 to 4.
  std::array<std::uint8_t, FrameHeadBytes> out{static_cast<std::uint8_t>(type)};
  StoreUInt(out.data() + 1, static_cast<std::uint32_t>(length));
  return out;
}

std::array<std::uint8_t, EndPayloadBytes> EndPayload(RunEndReason reason, std::int32_t tick,
                                                     std::uint64_t hash) noexcept {
  // Reason in byte 0, tick in bytes 1 to 4, hash in bytes 5 to 12.
  std::array<std::uint8_t, EndPayloadBytes> out{};
  out[0] = static_cast<std::uint8_t>(reason);
  StoreUInt(out.data() + 1, static_cast<std::uint32_t>(tick));
  StoreUInt64(out.data() + 5, hash);
  return out;
}

}  // namespace RunRecordingFormat
}  // namespace net
