#pragma once
// A 64-bit FNV-1a digest over every field of every event, in emission order.
// Each field goes in as its fixed-width little-endian bytes, so the digest
// means the same on every compiler and processor.
#include <cstdint>
#include <span>

#include "sim/core/SimEvent.h"

namespace headless {

class EventDigest {
 public:
  static constexpr std::uint64_t Basis = 0xCBF29CE484222325ull;
  static constexpr std::uint64_t Prime = 0x100000001B3ull;

  void Add(std::span<const sim::SimEvent> events) noexcept {
    for (const sim::SimEvent& e : events) Add(e);
  }

  void Add(const sim::SimEvent& e) noexcept {
    Int(static_cast<std::int32_t>(e.Type));
    Int(e.Subject);
    Int(e.Other);
    Scalar(e.Position.X);
    Scalar(e.Position.Y);
    Scalar(e.SegmentEnd.X);
    Scalar(e.SegmentEnd.Y);
    Scalar(e.Amount);
    Int(static_cast<std::int32_t>(e.Element));
    Int(static_cast<std::int32_t>(e.Reaction));
    Int(static_cast<std::int32_t>(e.Ability));
    Int(static_cast<std::int32_t>(e.Status));
    Int(static_cast<std::int32_t>(e.OtherElement));
    Byte(e.FromArea ? 1 : 0);
    Int(static_cast<std::int32_t>(e.Group));
    Int(e.Owner);
    Scalar(e.ReactionAmount);
    Byte(e.Crit ? 1 : 0);
    Byte(static_cast<std::uint8_t>(e.Cause));
  }

  std::uint64_t Value() const noexcept { return _hash; }

 private:
  void Byte(std::uint8_t b) noexcept { _hash = (_hash ^ b) * Prime; }
  void Bytes(std::uint64_t v, int count) noexcept {
    for (int i = 0; i < count; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Int(std::int32_t v) noexcept { Bytes(static_cast<std::uint32_t>(v), 4); }
  void Scalar(sim::SimScalar v) noexcept { Bytes(static_cast<std::uint64_t>(v.Raw), 8); }

  std::uint64_t _hash = Basis;
};

}  // namespace headless
