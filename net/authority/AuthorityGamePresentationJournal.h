#pragma once
// The host's last 32 presentation batches of the current phase and room,
// each coded as VQXP and, when that saves at least one 948-byte part, as a
// raw deflate stream behind its negated raw length. Sequences only grow; a
// batch of another phase or room empties the journal first. Entry buffers
// only grow, in powers of two from 1,024 bytes.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityPresentationBatch.h"

namespace net {

class AuthorityGamePresentationJournal {
 public:
  struct Entry {
    std::vector<std::uint8_t> Bytes;
    std::int32_t Sequence = 0;
    std::int32_t Length = 0;
    std::int32_t Tick = 0;
    std::span<const std::uint8_t> View() const noexcept {
      return {Bytes.data(), static_cast<std::size_t>(Length)};
    }
  };

  explicit AuthorityGamePresentationJournal(bool compress) : _compress(compress) {}
  AuthorityGamePresentationJournal(const AuthorityGamePresentationJournal&) = delete;
  AuthorityGamePresentationJournal& operator=(const AuthorityGamePresentationJournal&) = delete;

  // False for a discontinuity, a coded size above 131,072 bytes or exhausted
  // sequences; true without storing for an empty batch. The codec's and the
  // deflater's errors reach the caller.
  bool Store(const AuthorityPresentationBatch& batch);
  const Entry* Find(std::int32_t sequence) const noexcept;
  // The first held sequence whose tick is at or after `tick` (Last + 1 when
  // none); false when entries through that tick were pushed out.
  bool StartAfter(std::int32_t tick, std::int32_t& start) const noexcept;
  void Invalidate() noexcept;

  std::int32_t Last() const noexcept { return _last; }
  std::int32_t Count() const noexcept { return _count; }
  std::int32_t First() const noexcept { return _last - _count + 1; }
  std::int32_t Phase() const noexcept { return _phase; }
  std::int32_t Room() const noexcept { return _room; }
  std::int32_t LostThroughTick() const noexcept { return _lostThroughTick; }
  std::int64_t AllocatedBytes() const noexcept { return _allocatedBytes; }

 private:
  std::array<Entry, 32> _entries{};
  bool _compress;
  std::vector<std::uint8_t> _raw;
  std::vector<std::uint8_t> _compressed;
  std::int32_t _last = 0;
  std::int32_t _count = 0;
  std::int32_t _phase = 0;
  std::int32_t _room = 0;
  std::int32_t _lostThroughTick = -1;
  std::int64_t _allocatedBytes = 0;
};

}  // namespace net
