/*
 * Builders each return one piece of a recording, and Append joins them in file order: the
 * prologue, then frames. Header, chunk and end frames all pass through Frame, which a test can
 * also call with a payload of its own, such as an end of 12 bytes. Stream copies the result into
 * input for a reader.
 */
#pragma once
// Recording files made byte by byte, so a test can build exactly the frame
// it needs, damage it, or cut it, without the game's writer.
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "net/recording/RunRecordingFormat.h"
#include "platform/sys/Deflate.h"

namespace net_testing {

using Bytes = std::vector<std::uint8_t>;

// The bytes must not be a view of into itself, since insert may move what they point at.
inline void Append(Bytes& into, std::span<const std::uint8_t> bytes) {
  into.insert(into.end(), bytes.begin(), bytes.end());
}

inline Bytes Prologue() {
  const auto prologue = net::RunRecordingFormat::Prologue();
  return Bytes(prologue.begin(), prologue.end());
}

inline Bytes Frame(net::RunRecordingFrameType type, std::span<const std::uint8_t> payload) {
  Bytes frame;
  Append(frame,
         net::RunRecordingFormat::FrameHead(type, static_cast<std::int32_t>(payload.size())));
  Append(frame, payload);
  Append(frame, net::RunRecordingFormat::CrcOf(payload));
  return frame;
}

inline Bytes HeaderFrame(const net::RunRecordingHeader& header) {
  return Frame(net::RunRecordingFrameType::Header, net::RunRecordingFormat::EncodeHeader(header));
}

// The checksum covers the deflated bytes, so it can be checked before anything is inflated.
inline Bytes ChunkFrame(std::span<const std::uint8_t> records) {
  Bytes deflated;
  platform::Deflate(records, platform::DeflateDefault, deflated);
  return Frame(net::RunRecordingFrameType::Chunk, deflated);
}

inline Bytes EndFrame(net::RunEndReason reason, std::int32_t tick, std::uint64_t hash) {
  return Frame(net::RunRecordingFrameType::End,
               net::RunRecordingFormat::EndPayload(reason, tick, hash));
}

inline std::istringstream Stream(const Bytes& bytes) {
  return std::istringstream(std::string(bytes.begin(), bytes.end()));
}

}  // namespace net_testing
