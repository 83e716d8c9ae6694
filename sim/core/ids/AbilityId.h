#pragma once
// The keys and kinds of abilities: light enough for every record to include.
// The numbers travel in snapshots and recordings: never renumber.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// StormTreads, EmberPool, FrostPool and Combustion name effects, not casts,
// so the catalog has no definition for them.
enum class AbilityId : std::int32_t {
  None = 0,
  Fireball = 1,
  FlameWall = 2,
  Meteor = 3,
  IceLance = 4,
  FrostNova = 5,
  GlacialField = 6,
  ArcLightning = 7,
  ArcBeam = 8,
  LightningOrb = 9,
  Inferno = 10,
  Whiteout = 11,
  Tempest = 12,
  EmberTrail = 13,
  StormTreads = 14,
  FrostTrail = 15,
  EmberPool = 16,
  FrostPool = 17,
  FrostShell = 18,
  StormTrail = 19,
  EmberBlast = 20,
  FrostBlast = 21,
  StormBlast = 22,
  Combustion = 23,
  IceEffigy = 24,
  Thunderclap = 25,
  CinderOrbit = 26,
  Bolt = 27,
};

// The form stat modifiers scope themselves to.
enum class AbilityForm : std::int32_t {
  None = 0,
  Projectile = 1,
  Zone = 2,
  Burst = 3,
  Sustained = 4,
};

// What a cast puts into the world.
enum class Body : std::int32_t {
  Projectile = 0,
  Beam = 1,
  Zone = 2,
  Aura = 3,
  Burst = 4,
  Summon = 5,
};

enum class ZoneShape : std::int32_t {
  Circle = 0,
  Line = 1,
};

enum class BurstOrigin : std::int32_t {
  AimPoint = 0,
  Caster = 1,
};

// The value's name, or "" for a number without one.
std::string_view NameOf(AbilityId value) noexcept;
std::string_view NameOf(AbilityForm value) noexcept;
std::string_view NameOf(Body value) noexcept;
std::string_view NameOf(ZoneShape value) noexcept;
std::string_view NameOf(BurstOrigin value) noexcept;

// The value's name, or its number for a value without one.
std::string ToString(AbilityId value);

}  // namespace sim
