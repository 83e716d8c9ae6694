#pragma once
// The small closed vocabularies shared by records, events and systems. The
// numbers travel in snapshots, wire records and recordings: never renumber.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// None is last, so a default-initialised element is Fire; records that can be
// elementless set None themselves. The real elements cycle Fire, Frost, Storm.
enum class Element : std::int32_t {
  Fire = 0,
  Frost = 1,
  Storm = 2,
  None = 3,
};

// What a reaction made: Plasma fire+storm, Steam fire+frost, Blizzard
// frost+storm, Velmora all three.
enum class ReactedState : std::int32_t {
  None = 0,
  Plasma = 1,
  Steam = 2,
  Blizzard = 3,
  Velmora = 4,
};

// Enemy statuses; the same numbers name a player's status changes.
enum class StatusKind : std::int32_t {
  None = 0,
  Burn = 1,
  Chill = 2,
  Shocked = 3,
  Volatile = 4,
  Blind = 5,
  Freeze = 6,
  Brittle = 7,
  Marked = 8,
  Stun = 9,
};

// What a damage amount came from: the hit, a reaction, or a status.
enum class DamageGroup : std::int32_t {
  Direct = 0,
  Reaction = 1,
  Status = 2,
};

// Why an effect ended; the first reason given sticks.
enum class EndReason : std::int32_t {
  None = 0,
  Expired = 1,
  Wall = 2,
  Spent = 3,
  Fired = 4,
  Released = 5,
  OwnerGone = 6,
  Separated = 7,
  Blocked = 8,
};

// An enemy's elite modifier.
enum class EnemyModifier : std::int32_t {
  None = 0,
  Enraged = 1,
  Swift = 2,
  Warded = 3,
  Brood = 4,
};

// A ground hazard's kind.
enum class HazardKind : std::int32_t {
  Lava = 0,
  Strike = 1,
  DeathBlast = 2,
  Embers = 3,
  Rime = 4,
  Static = 5,
  RiftEruption = 6,
  IceTrail = 7,
  StormPatch = 8,
  MoltenCrack = 9,
  FrostCreep = 10,
  ChargeTrail = 11,
  StompArea = 12,
  AnvilCrush = 13,
  DormantCrack = 14,
  HammerCircle = 15,
  EliteFirePatch = 16,
  EliteFrostPatch = 17,
  EliteStormCircle = 18,
  EliteFireTrail = 19,
  EliteFrostTrail = 20,
  EliteStormTrail = 21,
  OrbitalDrop = 22,
};

enum class EnemyDeliveryKind : std::int32_t {
  Heal = 0,
  Bombardment = 1,
  ShieldWave = 2,
};

// What an enemy shot is when a boss fired it.
enum class BossShot : std::uint8_t {
  None = 0,
  Rivet = 1,
  Spear = 2,
  RingShard = 3,
  SpiralLine = 4,
};
static_assert(sizeof(BossShot) == 1);

// The shape of a Lich frost patch.
enum class FrostShape : std::uint8_t {
  Strip = 0,
  Box = 1,
};
static_assert(sizeof(FrostShape) == 1);

// The value's name, or "" for a number without one.
std::string_view NameOf(Element value) noexcept;
std::string_view NameOf(ReactedState value) noexcept;
std::string_view NameOf(StatusKind value) noexcept;
std::string_view NameOf(DamageGroup value) noexcept;
std::string_view NameOf(EndReason value) noexcept;
std::string_view NameOf(EnemyModifier value) noexcept;
std::string_view NameOf(HazardKind value) noexcept;
std::string_view NameOf(EnemyDeliveryKind value) noexcept;
std::string_view NameOf(BossShot value) noexcept;
std::string_view NameOf(FrostShape value) noexcept;

// The value's name, or its number for a value without one.
std::string ToString(Element value);
std::string ToString(ReactedState value);
std::string ToString(StatusKind value);
std::string ToString(DamageGroup value);
std::string ToString(EndReason value);
std::string ToString(EnemyModifier value);
std::string ToString(HazardKind value);
std::string ToString(EnemyDeliveryKind value);
std::string ToString(BossShot value);
std::string ToString(FrostShape value);

}  // namespace sim
