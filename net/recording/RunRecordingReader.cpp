/*
 * Turns a byte stream into a header, then chunks, then an end, with a status for each step.
 * ReadHeader must run first and only once; Next is then called until it answers something other
 * than Ok. Both get their frames from ReadFrame, which refills the shared _payload and checks it
 * before either looks inside. Results that close the reading go through Finish, which sets _done.
 */
#include "net/recording/RunRecordingReader.h"

#include <array>

#include "net/recording/FormatException.h"
#include "platform/sys/Crc32.h"
#include "platform/sys/Deflate.h"
#include "sim/core/Errors.h"

namespace net {

namespace F = RunRecordingFormat;
using Status = RunRecordingReadStatus;

std::string_view NameOf(RunRecordingReadStatus status) noexcept {
  switch (status) {
    case Status::Ok:
      return "Ok";
    case Status::End:
      return "End";
    case Status::Truncated:
      return "Truncated";
    case Status::Corrupt:
      return "Corrupt";
    case Status::UnknownFormat:
      return "UnknownFormat";
  }
  return "";
}

// Returns how many bytes arrived. A short read leaves the stream failed, so the following pass
// gets 0 bytes and the loop ends; callers asking for a whole field take a result below count as a
// cut-off file.
std::size_t RunRecordingReader::Fill(std::uint8_t* into, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    _stream.read(reinterpret_cast<char*>(into + got), static_cast<std::streamsize>(count - got));
    const std::streamsize n = _stream.gcount();
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

Status RunRecordingReader::ReadFrame(RunRecordingFrameType& type) {
  std::array<std::uint8_t, F::FrameHeadBytes> head{};
  if (Fill(head.data(), head.size()) < head.size()) return Status::Truncated;
  if (head[0] < 1 || head[0] > 3) return Status::Corrupt;
  type = static_cast<RunRecordingFrameType>(head[0]);
  // Compared unsigned, so a negative length is refused as too long.
  const std::uint32_t length = F::LoadUInt(head.data() + 1);
  // Refused before the resize, so a damaged length cannot make the buffer grow past 8388608 bytes.
  if (length > static_cast<std::uint32_t>(F::MaxPayloadBytes)) return Status::Corrupt;
  _payload.resize(length);
  if (Fill(_payload.data(), length) < length) return Status::Truncated;
  std::array<std::uint8_t, F::CrcBytes> crc{};
  if (Fill(crc.data(), crc.size()) < crc.size()) return Status::Truncated;
  if (F::LoadUInt(crc.data()) != platform::Crc32(_payload)) return Status::Corrupt;
  return Status::Ok;
}

// _headerRead is set before the first byte is read, so a failed call cannot be repeated; Next then
// answers Truncated because Finish has set _done.
Status RunRecordingReader::ReadHeader(std::optional<RunRecordingHeader>& header) {
  header.reset();
  if (_headerRead) throw sim::InvalidOperationException("The header was already read.");
  _headerRead = true;
  std::array<std::uint8_t, F::PrologueBytes> prologue{};
  const std::size_t got = Fill(prologue.data(), prologue.size());
  // The magic is compared over the bytes that did arrive, ahead of the length check: a file
  // holding just "VQ" is Truncated, one holding "AB" is UnknownFormat.
  for (std::size_t i = 0; i < std::min(got, F::Magic.size()); ++i)
    if (prologue[i] != F::Magic[i]) return Finish(Status::UnknownFormat);
  if (got < prologue.size()) return Finish(Status::Truncated);
  // Low byte first: 1, 0 gives version 1, while 0, 1 gives 256 and is refused.
  if ((prologue[4] | (prologue[5] << 8)) != F::Version) return Finish(Status::UnknownFormat);
  RunRecordingFrameType type{};
  const Status status = ReadFrame(type);
  if (status != Status::Ok) return Finish(status);
  if (type != RunRecordingFrameType::Header) return Finish(Status::Corrupt);
  try {
    header = F::DecodeHeader(_payload);
  } catch (const FormatException&) {
    return Finish(Status::Corrupt);
  }
  return Status::Ok;
}

Status RunRecordingReader::Next(RunRecordingFrame& frame) {
  frame = RunRecordingFrame{};
  if (!_headerRead) throw sim::InvalidOperationException("Read the header first.");
  // A completed End sets _done as well, so a call after it answers Truncated, not End again.
  if (_done) return Status::Truncated;
  RunRecordingFrameType type{};
  const Status status = ReadFrame(type);
  if (status != Status::Ok) return Finish(status);
  frame.Type = type;
  switch (type) {
    case RunRecordingFrameType::End:
      // One reason byte, 4 tick bytes and 8 hash bytes make 13; the exact size keeps the loads at
      // offsets 1 and 5 inside the payload.
      if (_payload.size() != static_cast<std::size_t>(F::EndPayloadBytes))
        return Finish(Status::Corrupt);
      frame.EndReason = static_cast<RunEndReason>(_payload[0]);
      frame.EndTick = F::LoadInt(_payload.data() + 1);
      frame.EndHash = F::LoadUInt64(_payload.data() + 5);
      // The end is the file's last byte: a second end, a chunk or stray
      // bytes after it make the file damaged, not complete.
      if (std::uint8_t after = 0; Fill(&after, 1) != 0) return Finish(Status::Corrupt);
      return Finish(Status::End);
    case RunRecordingFrameType::Chunk:
      if (!platform::Inflate(_payload, static_cast<std::size_t>(F::MaxPayloadBytes), _chunk))
        return Finish(Status::Corrupt);
      frame.Chunk = &_chunk;
      return Status::Ok;
    case RunRecordingFrameType::Header:
      break;
  }
  return Finish(Status::Corrupt);  // a second header
}

}  // namespace net
