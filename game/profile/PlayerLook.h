#pragma once
// A player's look: the title they show and the cosmetic item of every class
// and slot, where it comes from for each player, and its 22-byte wire form
// (carried in the party state message).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/profile/ProfileData.h"
#include "sim/core/ids/ClassId.h"

namespace game {

class PlayerLook {
 public:
  static constexpr int Classes = ClassCount;
  static constexpr int Slots = CosmeticSlotCount;

  PlayerLook() = default;
  explicit PlayerLook(std::string_view title) : _title(title) {}

  // The shared look with no title and no items; it never changes.
  static const PlayerLook& Default();
  // The local player's look from the profile.
  static PlayerLook Local();

  const std::string& Title() const noexcept { return _title; }
  // Outside the classes or slots: ArgumentOutOfRangeException.
  const std::string& Item(int classId, int slot) const;
  const std::string& Item(sim::ClassId classId, CosmeticSlot slot) const {
    return Item(static_cast<int>(classId), static_cast<int>(slot));
  }
  // On Default: InvalidOperationException "PlayerLook.Default cannot change.".
  void Set(int classId, int slot, std::string_view id);
  void Set(sim::ClassId classId, CosmeticSlot slot, std::string_view id) {
    Set(static_cast<int>(classId), static_cast<int>(slot), id);
  }

  bool IsDefault() const noexcept { return _frozen; }
  std::int32_t Hash() const noexcept;
  // "PlayerLook(" + title + (" " + each worn item) + ")".
  std::string ToString() const;

  friend bool operator==(const PlayerLook& a, const PlayerLook& b) {
    return a._title == b._title && a._items == b._items;
  }

 private:
  struct Frozen {};
  explicit PlayerLook(Frozen) : _frozen(true) {}
  static void CheckRange(int classId, int slot);

  std::string _title;
  std::array<std::string, Classes * Slots> _items{};
  bool _frozen = false;
};

namespace PlayerLookWire {

inline constexpr std::size_t Bytes = PlayerLook::Classes * PlayerLook::Slots * 2 + 4;

// Writes Bytes bytes at offset (the caller gives room) and advances it.
void Write(const PlayerLook* look, std::span<std::uint8_t> buffer, std::size_t& offset);
// Reads up to `length` (an end counted from the buffer's start). Too short:
// Default with the offset unchanged. Unknown or misplaced items are dropped,
// and a peer with more classes or slots is read past without error.
PlayerLook Read(std::span<const std::uint8_t> buffer, std::size_t& offset, std::size_t length);

}  // namespace PlayerLookWire

}  // namespace game
