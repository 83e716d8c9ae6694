#pragma once
// VHAW: telegraph warnings (hazards, boss marks, attack marks) repeated to
// guests beside the frame stream, so a warning survives a lost frame. A
// sender sends each change on three ticks, at most eight packets a tick; a
// receiver keeps what it heard until a frame says the entity is gone.
#include <array>
#include <cstdint>
#include <span>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/authority/prototype/AuthorityEntity.h"

namespace net {

class AuthorityWarnings {
 public:
  static constexpr int Capacity = 128;
  static constexpr int Bytes = 64;
  static constexpr int PerTick = 8;
  static constexpr int Repeats = 3;
  static constexpr int StampWindow = 60;
  static constexpr std::int32_t Magic = AuthorityMagic("VHAW");

  struct Entry {
    AuthorityEntity Entity{};
    std::int32_t Stamp = 0;
    std::int32_t Remaining = 0;
    std::int32_t SentAt = 0;
    bool Active = false;
  };

  explicit AuthorityWarnings(bool sender) noexcept : _sender(sender) {}

  void Observe(const AuthorityFrame& frame) noexcept;
  // 64 with the next owed packet written, else 0.
  int WriteNext(std::int32_t token, std::span<std::uint8_t> bytes) noexcept;
  // Rewrites a written packet's token for another guest; throws
  // ArgumentOutOfRangeException "token" for a token below 1 or a short buffer.
  static void Retarget(std::span<std::uint8_t> bytes, std::int32_t token);
  bool Receive(std::span<const std::uint8_t> bytes, int length, std::int32_t epoch,
               std::int32_t token, std::int32_t confirmedTick, std::int32_t& stamp) noexcept;
  bool Sample(int slot, double hostTick, AuthorityEntity& entity) const noexcept;
  int Find(std::int32_t id) const noexcept;
  int Allocate() noexcept;
  void Clear() noexcept;

  static bool IsWarning(const AuthorityEntity& entity) noexcept;
  static bool IsPacket(std::span<const std::uint8_t> bytes, int length) noexcept;

  const Entry& At(int slot) const { return _entries.at(static_cast<std::size_t>(slot)); }
  std::int64_t Overflow = 0;

 private:
  std::array<Entry, Capacity> _entries{};
  bool _sender = false;
  std::int32_t _epoch = 0;
  std::int32_t _floor = 0;
  int _cursor = 0;
  int _budget = 0;
};

}  // namespace net
