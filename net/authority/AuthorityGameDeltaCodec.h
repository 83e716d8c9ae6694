#pragma once
// The delta frame VHAG: a state frame coded against the last frame the guest
// acknowledged (unchanged records cost a bit or two bytes, changed ones
// travel as byte patches, removed ones are listed or implied), sealed with a
// 64-bit FNV-1a digest of the rebuilt frame. Layout in FORMAT.md.
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameFrame.h"
#include "net/authority/AuthorityGameStateWire.h"

namespace net {

class AuthorityGameDeltaCodec {
 public:
  static constexpr std::int32_t Magic = AuthorityMagic("VHAG");
  static constexpr std::int32_t Revision = 8;
  static constexpr int HeaderBytes = 52;
  static constexpr std::uint8_t Reuse = 0;
  static constexpr std::uint8_t Full = 1;
  static constexpr std::uint8_t Patch = 2;
  static constexpr std::int32_t BaselineMask = -1;
  static constexpr std::int32_t BaselineReferences = -2;
  static constexpr int OrderChanged = 4;
  static constexpr int MaxBaselineReferences = 8191;

  // Writes little-endian values from At on; the encoder sizes the buffer
  // first, so nothing here checks room.
  struct Writer {
    std::uint8_t* _b = nullptr;
    std::int32_t At = 0;
    void Byte(std::uint8_t v) { _b[At++] = v; }
    void Short(std::uint16_t v) {
      Byte(static_cast<std::uint8_t>(v));
      Byte(static_cast<std::uint8_t>(v >> 8));
    }
    void Int(std::int32_t v);
    void Bytes(std::span<const std::uint8_t> bytes);
  };

  // Reads from a bounded view; every read answers false, reading nothing,
  // when too few bytes remain.
  struct Reader {
    std::span<const std::uint8_t> _b;
    std::int32_t End = 0;
    std::int32_t At = 0;
    std::int32_t Remaining() const noexcept { return End - At; }
    bool Byte(std::uint8_t& v);
    bool Short(std::uint16_t& v);
    bool Int(std::int32_t& v);
    bool Bytes(std::int32_t count, std::span<const std::uint8_t>& view);
  };

  AuthorityGameDeltaCodec() : AuthorityGameDeltaCodec(AuthorityGameLimits::Default()) {}
  explicit AuthorityGameDeltaCodec(const AuthorityGameLimits& limits);

  const AuthorityGameLimits& Limits() const noexcept { return _staging.Limits(); }
  // The largest VHAG frame this codec writes or accepts.
  std::int64_t MaximumWireBytes() const noexcept;

  static std::uint64_t Digest(const AuthorityGameFrame& frame) noexcept;

  // Writes `frame` into `buffer` from 0, as a delta against the baseline
  // when that is possible, else whole. A null baseline needs sequence 0.
  bool TryEncode(const AuthorityGameFrame* frame, const AuthorityGameFrame* acknowledgedBaseline,
                 std::int32_t acknowledgedSequence, std::span<std::uint8_t> buffer, int& written,
                 AuthorityGameFailure& failure);

  // Rebuilds the frame in the first `length` bytes into `destination`
  // (through the staging frame); on failure `destination` is untouched.
  bool TryDecode(std::span<const std::uint8_t> buffer, int length,
                 const AuthorityGameFrame* baseline, AuthorityGameFrame* destination,
                 AuthorityGameFailure& failure);

 private:
  enum Disposition : std::uint8_t { Untouched = 0, Removed = 1, Used = 2 };

  AuthorityGameFailure DecodeBody(Reader& r, std::int32_t count, std::int32_t directory,
                                  const AuthorityGameFrame* baseline);
  AuthorityGameFailure ApplyPatch(Reader& r, int index);

  AuthorityGameFrame _staging;
  std::vector<std::uint8_t> _disposition;
};

}  // namespace net
