#pragma once
// The prototype's baselines. A sender's instance follows one receiver's VHAA
// acknowledgements and codes each frame as a delta against the newest
// acknowledged one when that is allowed and smaller; a receiver's instance
// holds the frames it decoded as baselines. The 32 stored frames are made
// once.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/prototype/AuthorityEntity.h"

namespace net {

class AuthorityReplication {
 public:
  static constexpr int Capacity = 32;
  static constexpr std::int32_t AckMagic = AuthorityMagic("VHAA");
  static constexpr int AckBytes = 16;

  AuthorityReplication();

  // Codes the frame (full or delta) and stores it; the byte count.
  int Encode(const AuthorityFrame& frame, std::span<std::uint8_t> bytes);
  // Decodes against the stored baseline the packet names; stores nothing.
  bool Decode(std::span<const std::uint8_t> bytes, int length,
              AuthorityFrame& scratch) const noexcept;
  void Store(const AuthorityFrame& frame) noexcept;
  const AuthorityFrame* Find(std::int32_t epoch, std::int32_t tick) const noexcept;
  void Clear() noexcept;

  static bool IsAck(std::span<const std::uint8_t> bytes, int length) noexcept;
  bool AcceptAck(std::span<const std::uint8_t> bytes, int length) noexcept;
  // 16, or 0 for an epoch below 1 or a short buffer.
  static int WriteAck(const AuthorityFrame& frame, std::span<std::uint8_t> bytes) noexcept;

  std::int64_t FullFrames = 0;
  std::int64_t DeltaFrames = 0;

 private:
  std::unique_ptr<std::array<AuthorityFrame, Capacity>> _history;
  int _next = 0;
  std::int32_t _ackEpoch = 0;
  std::int32_t _ackTick = -1;
  std::int32_t _fullEpoch = 0;
  std::int32_t _fullTick = -30;
};

}  // namespace net
