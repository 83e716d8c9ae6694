// The frame reader (prologue, frame heads, checksums, inflating) over
// arbitrary files, and the inflater alone: every outcome is a status, and
// reading stops for good at the first failure or the end.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "net/recording/RunRecordingReader.h"
#include "platform/sys/Deflate.h"
#include "tests/fuzz/RunRecordingSeeds.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  return {Record(3, 1, 700).File, Record(8, 2, 300).File, Record(13, 4, 50).File};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  net::RunRecordingReader reader(stream);
  std::optional<net::RunRecordingHeader> header;
  if (reader.ReadHeader(header) == net::RunRecordingReadStatus::Ok) {
    net::RunRecordingFrame frame;
    net::RunRecordingReadStatus status;
    while ((status = reader.Next(frame)) == net::RunRecordingReadStatus::Ok)
      if (frame.Chunk == nullptr || frame.Chunk->size() > 8388608) std::abort();
    if (reader.Next(frame) != net::RunRecordingReadStatus::Truncated) std::abort();
  }
  // The payload as one deflate stream, under a small bound.
  static const std::uint8_t none = 0;
  std::vector<std::uint8_t> inflated;
  if (platform::Inflate(std::span<const std::uint8_t>(size == 0 ? &none : data, size), 1 << 16,
                        inflated) &&
      inflated.size() > (1 << 16))
    std::abort();
  return 0;
}
