#pragma once
// What a door offers: the room's reward and up to five room modifiers, each
// with a tier from 1 to 5. The numbers travel in snapshots and hashes: never
// renumber.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sim {

// What an offer leads to.
enum class RoomReward : std::int32_t {
  None = 0,
  Gold = 1,
  Xp = 2,
  Shop = 3,
  Rest = 4,
  Boss = 5,
  Finale = 6,
};

enum class RoomModifier : std::int32_t {
  None = 0,  // marks an empty slot
  VolatileDead = 1,
  Brood = 2,
  Shrouded = 3,
  Swift = 4,
  Enrage = 5,
  LavaFloor = 6,
  Stormfront = 7,
  Permafrost = 8,
  Horde = 9,
  Escort = 10,
  Demolition = 11,
  OrbitalDrop = 12,
};

// The value's name, or "" for a number without one.
std::string_view NameOf(RoomReward value) noexcept;
std::string_view NameOf(RoomModifier value) noexcept;

// The value's name, or its number for a value without one.
std::string ToString(RoomReward value);
std::string ToString(RoomModifier value);

struct RoomMod {
  RoomModifier Kind = RoomModifier::None;
  int Tier = 0;  // 1 to 5 with a kind, 0 with None

  constexpr RoomMod() noexcept = default;
  // Unchecked; a spec checks its modifiers.
  constexpr RoomMod(RoomModifier kind, int tier) noexcept : Kind(kind), Tier(tier) {}

  friend constexpr bool operator==(const RoomMod&, const RoomMod&) = default;

  constexpr std::int32_t HashCode() const noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Tier) +
                                     static_cast<std::uint32_t>(Kind) * 8u);
  }

  // "-" for None, else the kind and the tier: "Horde 3".
  std::string ToString() const;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Kind", self.Kind...);
    v("Tier", self.Tier...);
  }
};
static_assert(sizeof(RoomMod) == 8,
              "a field was added: list it in RoomMod::Fields, then update this size");

class RoomSpec {
 public:
  static constexpr int Slots = 5;

  RoomReward Reward = RoomReward::None;

  constexpr RoomSpec() noexcept = default;
  constexpr explicit RoomSpec(RoomReward reward) noexcept : Reward(reward) {}
  // Sorts a copy of mods by kind into the slots. More than five entries, a
  // kind that is None or no modifier, a tier outside 1 to 5 or a repeated
  // kind throw (parameter "mods").
  RoomSpec(RoomReward reward, std::span<const RoomMod> mods);

  // Throws ArgumentOutOfRangeException ("slot") outside 0 to 4.
  const RoomMod& operator[](int slot) const;

  int Count() const noexcept;
  int Budget() const noexcept;
  // The tier of the first slot holding kind; 0 when absent or for None.
  // Inline: the room's rules ask it per enemy every tick.
  int TierOf(RoomModifier kind) const noexcept {
    if (kind == RoomModifier::None) return 0;
    for (const RoomMod& mod : _mods)
      if (mod.Kind == kind) return mod.Tier;
    return 0;
  }
  bool Has(RoomModifier kind) const noexcept { return TierOf(kind) > 0; }

  friend bool operator==(const RoomSpec&, const RoomSpec&) = default;

  std::int32_t HashCode() const noexcept;
  // "None [Brood 1, Horde 2]"; the reward alone without modifiers.
  std::string ToString() const;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Reward", self.Reward...);
    v("Mods", self._mods...);
  }

 private:
  // Modifiers from slot 0 in ascending kind, then (None, 0).
  std::array<RoomMod, Slots> _mods{};
};
static_assert(sizeof(RoomSpec) == 44,
              "a field was added: list it in RoomSpec::Fields, then update this size");

}  // namespace sim
