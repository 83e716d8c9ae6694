/*
 * Gathers a look from the local profile, hashes and prints it, and converts looks to and from
 * bytes. Ids are strings in memory, but on the wire each is its position in the achievement or
 * cosmetic catalog, so both ends need the same table order. Write and Read go class by class and
 * slot by slot, like the item array. Read tests each entry against the catalog before calling Set,
 * so a received look holds only items that fit their place.
 */
#include "game/profile/PlayerLook.h"

#include "game/profile/Achievements.h"
#include "game/profile/Cosmetics.h"
#include "sim/core/Errors.h"

namespace game {

namespace {

constexpr std::uint16_t kNone = 0xFFFF;

// Low byte first, whatever the machine's own order: position 258 is stored as 2, 1. A negative
// position becomes kNone.
void WriteU16(std::span<std::uint8_t> buffer, std::size_t at, int position) {
  const std::uint16_t value = position < 0 ? kNone : static_cast<std::uint16_t>(position & 0xFFFF);
  buffer[at] = static_cast<std::uint8_t>(value & 0xFF);
  buffer[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t ReadU16(std::span<const std::uint8_t> buffer, std::size_t at) {
  return static_cast<std::uint16_t>(buffer[at] | (buffer[at + 1] << 8));
}

}  // namespace

const PlayerLook& PlayerLook::Default() {
  // Only the Frozen constructor sets the flag, but a copy of this look carries it too, so Set on
  // such a copy also throws.
  static const PlayerLook look{Frozen{}};
  return look;
}

PlayerLook PlayerLook::Local() {
  PlayerLook look(PlayerAchievements::Title());
  for (int c = 0; c < Classes; ++c)
    for (int s = 0; s < Slots; ++s)
      look.Set(
          c, s,
          PlayerAchievements::Equipped(static_cast<sim::ClassId>(c), static_cast<CosmeticSlot>(s)));
  return look;
}

// Each index is checked by itself because the array is flat: class 0 with slot 3 would otherwise
// land on entry 3, which is slot 0 of class 1.
void PlayerLook::CheckRange(int classId, int slot) {
  if (classId < 0 || classId >= Classes)
    throw sim::ArgumentOutOfRangeException(
        "classId", std::to_string(classId),
        "Specified argument was out of the range of valid values.");
  if (slot < 0 || slot >= Slots)
    throw sim::ArgumentOutOfRangeException(
        "slot", std::to_string(slot), "Specified argument was out of the range of valid values.");
}

const std::string& PlayerLook::Item(int classId, int slot) const {
  CheckRange(classId, slot);
  return _items[static_cast<std::size_t>(classId * Slots + slot)];
}

void PlayerLook::Set(int classId, int slot, std::string_view id) {
  CheckRange(classId, slot);
  if (_frozen) throw sim::InvalidOperationException("PlayerLook.Default cannot change.");
  _items[static_cast<std::size_t>(classId * Slots + slot)] = std::string(id);
}

std::int32_t PlayerLook::Hash() const noexcept {
  const auto hashOf = [](const std::string& text) {
    // FNV-1a: stable across runs and builds.
    std::uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
  };
  std::uint32_t hash = hashOf(_title);
  // Multiplying by 31 makes position count, so moving an item to another slot normally changes the
  // hash. Like operator==, the hash ignores the frozen flag.
  for (const std::string& item : _items) hash = hashOf(item) + hash * 31u;
  return static_cast<std::int32_t>(hash);
}

std::string PlayerLook::ToString() const {
  std::string text = "PlayerLook(" + _title;
  for (const std::string& item : _items)
    if (!item.empty()) text += " " + item;
  return text + ")";
}

namespace PlayerLookWire {

void Write(const PlayerLook* look, std::span<std::uint8_t> buffer, std::size_t& offset) {
  const PlayerLook& l = look != nullptr ? *look : PlayerLook::Default();
  // A short buffer is the caller's fault; never write past it.
  if (offset > buffer.size() || buffer.size() - offset < Bytes)
    throw sim::ArgumentOutOfRangeException("offset", std::to_string(offset),
                                           "The buffer has no room for a look at the offset.");
  std::size_t at = offset;
  WriteU16(buffer, at, AchievementCatalog::IndexOf(l.Title()));
  buffer[at + 2] = static_cast<std::uint8_t>(PlayerLook::Classes);
  buffer[at + 3] = static_cast<std::uint8_t>(PlayerLook::Slots);
  at += 4;
  for (int c = 0; c < PlayerLook::Classes; ++c)
    for (int s = 0; s < PlayerLook::Slots; ++s, at += 2)
      WriteU16(buffer, at, CosmeticCatalog::IndexOf(l.Item(c, s)));
  offset = at;
}

PlayerLook Read(std::span<const std::uint8_t> buffer, std::size_t& offset, std::size_t length) {
  const std::size_t end = std::min(length, buffer.size());
  // The offset is compared first because end - offset is unsigned and would wrap.
  if (offset > end || end - offset < 4) return PlayerLook::Default();
  const int classes = buffer[offset + 2];
  const int slots = buffer[offset + 3];
  const std::size_t entries = static_cast<std::size_t>(classes) * static_cast<std::size_t>(slots);
  // The sender's own counts set the size: 4 classes of 3 slots need 4 + 2 * 12 = 28 bytes, and all
  // must be present before an entry is read.
  if (end - offset < 4 + 2 * entries) return PlayerLook::Default();
  std::size_t at = offset;
  const std::uint16_t titleAt = ReadU16(buffer, at);
  const AchievementDef* title = titleAt == kNone ? nullptr : AchievementCatalog::At(titleAt);
  PlayerLook look(title != nullptr ? title->Id : std::string_view());
  at += 4;
  for (int c = 0; c < classes; ++c)
    for (int s = 0; s < slots; ++s, at += 2) {
      // Entries with no place here are skipped, yet `at` still moves by 2, which keeps the later
      // ones aligned.
      if (c >= PlayerLook::Classes || s >= PlayerLook::Slots) continue;
      const std::uint16_t position = ReadU16(buffer, at);
      if (position == kNone) continue;
      const CosmeticDef* item = CosmeticCatalog::At(position);
      if (item == nullptr || static_cast<int>(item->Slot) != s ||
          !CosmeticCatalog::Fits(item, static_cast<sim::ClassId>(c)))
        continue;
      look.Set(c, s, item->Id);
    }
  offset = at;
  // A look that came out empty is returned as a copy of Default, so IsDefault is true for it and
  // Set throws.
  if (look == PlayerLook::Default()) return PlayerLook::Default();
  return look;
}

}  // namespace PlayerLookWire

}  // namespace game
