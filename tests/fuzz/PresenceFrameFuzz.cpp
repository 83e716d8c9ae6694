// The rich-presence pipe's frames as its reader takes them: a stream cut at
// arbitrary points, decoded frame by frame from a buffer the size the reader
// keeps. A frame is Ok, NeedMore or Invalid; an Ok frame consumes its head
// and payload and encodes back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/presence/DiscordFrame.h"
#include "tests/fuzz/FuzzSupport.h"

namespace frame = game::DiscordFrame;

namespace {

fuzz::Bytes Encoded(frame::Opcode opcode, std::string_view json) {
  const auto bytes = frame::Encode(opcode, json);
  if (!bytes) std::abort();
  fuzz::Bytes out(bytes->size());
  std::memcpy(out.data(), bytes->data(), bytes->size());
  return out;
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  // What a Discord client sends: READY after the handshake, a ping, a close.
  const std::string ready =
      R"({"cmd":"DISPATCH","data":{"v":1,"config":{"cdn_host":"cdn.discordapp.com"},)"
      R"("user":{"id":"1","username":"p"}},"evt":"READY","nonce":null})";
  Bytes stream = Encoded(frame::Opcode::Frame, ready);
  const Bytes ping = Encoded(frame::Opcode::Ping, R"({"nonce":"7"})");
  const Bytes close = Encoded(frame::Opcode::Close, R"({"code":4000,"message":"bye"})");
  Bytes all = stream;
  all.insert(all.end(), ping.begin(), ping.end());
  all.insert(all.end(), close.begin(), close.end());
  // The first byte says where the reads are cut.
  all.insert(all.begin(), 7);
  stream.insert(stream.begin(), 0);
  return {stream, all};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > frame::HeaderBytes + frame::MaxPayloadBytes + 4096) return 0;
  const std::size_t cut = data[0] == 0 ? size : data[0];
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  // The reader's own loop: read what arrives, decode every whole frame,
  // keep the rest, and drop the link on an invalid head.
  std::vector<std::byte> buffer(frame::HeaderBytes + frame::MaxPayloadBytes);
  std::size_t held = 0, given = 0;
  std::string json;
  bool dead = false;
  while (!dead && given < input.size() && held < buffer.size()) {
    const std::size_t got = std::min({cut, input.size() - given, buffer.size() - held});
    std::memcpy(buffer.data() + held, input.data() + given, got);
    given += got;
    held += got;
    std::size_t at = 0;
    for (;;) {
      frame::Opcode opcode = frame::Opcode::Frame;
      std::size_t used = 0;
      const auto decoded = frame::TryDecode(
          std::span<const std::byte>(buffer).subspan(at, held - at), opcode, json, used);
      if (decoded == frame::Decoded::Invalid) {
        dead = true;
        break;
      }
      if (decoded == frame::Decoded::NeedMore) break;
      if (used != frame::HeaderBytes + json.size() || used > held - at) std::abort();
      const auto again = frame::Encode(opcode, json);
      if (!again || again->size() != used ||
          std::memcmp(again->data(), buffer.data() + at, used) != 0)
        std::abort();
      at += used;
    }
    if (at > 0) {
      std::memmove(buffer.data(), buffer.data() + at, held - at);
      held -= at;
    }
  }
  return 0;
}
