// The header decoder and the complete-end check on arbitrary bytes: a
// header decodes and encodes back to the same bytes, or is refused with the
// format's error; the end check never reads outside the file.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/recording/FormatException.h"
#include "tests/fuzz/RunRecordingSeeds.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  const Recording one = Record(3, 1, 400);
  const Recording four = Record(8, 4, 100);
  return {one.Header, four.Header, one.File, four.File};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  static const std::uint8_t none = 0;
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size);
  (void)net::RunRecordingFormat::HasCompleteEnd(bytes);
  try {
    const net::RunRecordingHeader header = net::RunRecordingFormat::DecodeHeader(bytes);
    if (net::RunRecordingFormat::EncodeHeader(header) != fuzz::Bytes(bytes.begin(), bytes.end()))
      std::abort();
  } catch (const net::FormatException&) {
  }
  return 0;
}
