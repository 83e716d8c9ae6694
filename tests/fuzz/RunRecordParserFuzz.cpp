// The record parser over arbitrary chunk bytes, at every offset it reaches:
// it refuses or moves forward within the length, never past it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/recording/RunRecordParser.h"
#include "tests/fuzz/RunRecordingSeeds.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds;
  for (const Recording& r : {Record(3, 1, 400), Record(8, 4, 300)})
    for (const Bytes& chunk : r.Chunks) seeds.push_back(chunk);
  return seeds;
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  static const std::uint8_t none = 0;
  const std::span<const std::uint8_t> bytes(size == 0 ? &none : data, size);
  // The whole buffer, and a window one byte short of it.
  for (const std::size_t length : {size, size == 0 ? std::size_t{0} : size - 1}) {
    net::RunRecord record;
    std::size_t offset = 0;
    while (offset < length) {
      const std::size_t before = offset;
      if (!net::RunRecordParser::TryRead(bytes, length, offset, record)) {
        if (offset != before) std::abort();
        break;
      }
      if (offset <= before || offset > length) std::abort();
    }
  }
  return 0;
}
