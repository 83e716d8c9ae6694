#include "platform/sys/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

// Negative window bits select a raw stream; 15 is the full 32 KiB window.
constexpr int RawWindowBits = -15;
constexpr int MemoryLevel = 8;
// zlib counts in uInt; larger spans go through in slices of this size.
constexpr std::size_t Slice = UINT_MAX;

class Deflater {
 public:
  explicit Deflater(int level) {
    if (deflateInit2(&_stream, level, Z_DEFLATED, RawWindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
      throw std::bad_alloc();
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() { deflateEnd(&_stream); }
  z_stream& Stream() noexcept { return _stream; }

 private:
  z_stream _stream{};
};

class Inflater {
 public:
  Inflater() {
    if (inflateInit2(&_stream, RawWindowBits) != Z_OK) throw std::bad_alloc();
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() { inflateEnd(&_stream); }
  z_stream& Stream() noexcept { return _stream; }

 private:
  z_stream _stream{};
};

// zlib takes non-const input pointers but never writes through them.
Bytef* InputPointer(const std::uint8_t* data) { return const_cast<Bytef*>(data); }

}  // namespace

void Deflate(ByteSpan input, int level, std::vector<std::uint8_t>& output) {
  if (level < DeflateStored || level > DeflateSmallest)
    throw std::invalid_argument("a deflate level is 0 to 9, not " + std::to_string(level));
  Deflater deflater(level);
  z_stream& stream = deflater.Stream();
  output.clear();
  output.resize(std::max<std::size_t>(deflateBound(&stream, input.size()), 16));
  std::size_t consumed = 0, produced = 0;
  for (;;) {
    const std::size_t inSlice = std::min(input.size() - consumed, Slice);
    const std::size_t outSlice = std::min(output.size() - produced, Slice);
    stream.next_in = InputPointer(input.data() + consumed);
    stream.avail_in = static_cast<uInt>(inSlice);
    stream.next_out = output.data() + produced;
    stream.avail_out = static_cast<uInt>(outSlice);
    const bool last = consumed + inSlice == input.size();
    const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
    consumed += inSlice - stream.avail_in;
    produced += outSlice - stream.avail_out;
    if (result == Z_STREAM_END) break;
    if (result != Z_OK && result != Z_BUF_ERROR)
      throw std::runtime_error("zlib could not deflate: " + std::to_string(result));
    if (produced == output.size()) output.resize(output.size() * 2);
  }
  output.resize(produced);
}

bool Inflate(ByteSpan input, std::size_t maxBytes, std::vector<std::uint8_t>& output) {
  output.clear();
  Inflater inflater;
  z_stream& stream = inflater.Stream();
  std::size_t consumed = 0, produced = 0;
  for (;;) {
    // One byte past the cap is allowed into the buffer so that a stream which
    // goes on past it is seen, while one that ends exactly at it is kept.
    const std::size_t remaining = maxBytes - produced;
    const std::size_t room = remaining >= InflatePiece ? InflatePiece : remaining + 1;
    output.resize(produced + room);
    const std::size_t inSlice = std::min(input.size() - consumed, Slice);
    stream.next_in = InputPointer(input.data() + consumed);
    stream.avail_in = static_cast<uInt>(inSlice);
    stream.next_out = output.data() + produced;
    stream.avail_out = static_cast<uInt>(room);
    const int result = inflate(&stream, Z_NO_FLUSH);
    consumed += inSlice - stream.avail_in;
    produced += room - stream.avail_out;
    output.resize(produced);
    if (produced > maxBytes) break;
    if (result == Z_STREAM_END) {
      if (consumed == input.size()) return true;
      break;  // bytes after the stream's end
    }
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK && result != Z_BUF_ERROR)
      break;  // Z_DATA_ERROR, Z_NEED_DICT: not a raw deflate stream
    if (stream.avail_out != 0 && consumed == input.size())
      break;  // all input used, output had room, no end: cut off
  }
  output.clear();
  return false;
}

}  // namespace platform
