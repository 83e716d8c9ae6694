#pragma once
// Raw deflate streams (RFC 1951: no zlib or gzip wrapper), through zlib.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sys/Bytes.h"

namespace platform {

// zlib's levels: 0 stores, 1 is fastest, 9 smallest; 6 is zlib's default
// balance of speed and size.
inline constexpr int DeflateStored = 0;
inline constexpr int DeflateFastest = 1;
inline constexpr int DeflateDefault = 6;
inline constexpr int DeflateSmallest = 9;

// Replaces output's contents with the compressed stream of input; output's
// storage is reused. A level outside 0..9 throws std::invalid_argument.
void Deflate(ByteSpan input, int level, std::vector<std::uint8_t>& output);

inline constexpr std::size_t InflatePiece = 16384;

// Inflates the whole of input in pieces of InflatePiece bytes. True when input
// is exactly one complete stream of at most maxBytes inflated bytes, which are
// then in output (its storage reused). A damaged or cut-off stream, bytes after
// the stream's end, or more than maxBytes of output give false and an empty
// output; nothing is thrown for bad data.
bool Inflate(ByteSpan input, std::size_t maxBytes, std::vector<std::uint8_t>& output);

}  // namespace platform
