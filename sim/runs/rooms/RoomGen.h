#pragma once
// Every room of a run is generated from the run seed, the floor, the room
// number and the reward of the offer taken into it. The same inputs give the
// same layout on every peer, replay and restored snapshot: only 32-bit
// hashing, private seeded generators and fixed-point geometry are used.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/RoomThemes.h"
#include "sim/core/records/RunSeeds.h"
#include "sim/core/space/DoorSlots.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/rooms/RoomAssembly.h"

namespace sim {

namespace RoomGen {

inline void Mix(std::uint32_t& hash, std::int32_t value) noexcept { RunSeeds::Mix(hash, value); }

// The seed of one build attempt. The offer's modifiers stay out, so offers
// that differ only in them lead into the same room.
std::int32_t SubSeed(std::int32_t runSeed, std::int32_t floor, std::int32_t room,
                     const RoomSpec& current, std::int32_t attempt) noexcept;

// The six pillar centres of a catacomb boss room around centre.
std::array<Vec2, 6> GravePillars(Vec2 centre);

// The room's layout; never null. Throws when the room has no offers ahead.
std::shared_ptr<const RoomLayout> Build(std::int32_t runSeed, std::int32_t floor, std::int32_t room,
                                        const RoomSpec& current);
// The same with the plan kind forced on every attempt.
std::shared_ptr<const RoomLayout> Build(std::int32_t runSeed, std::int32_t floor, std::int32_t room,
                                        const RoomSpec& current,
                                        std::optional<RoomArchetype> archetype);

// The plan kind of an ordinary room: Arena, LongHall, LShape or Cross at
// 3 : 2 : 2 : 2.
RoomArchetype RollArchetype(std::int32_t seed) noexcept;

// An assembled layout that passes Problem, or null.
std::shared_ptr<RoomLayout> BuildWith(const Attempt& attempt);

// The stampless rectangle every failed room falls back to; never null.
// Throws InvalidOperationException when even it cannot be assembled.
std::shared_ptr<RoomLayout> Plain(std::int32_t subSeed, RoomSize size, RoomReward reward,
                                  RoomTheme theme, int exits, bool service);

// None when the layout is acceptable, else what is wrong with it.
std::optional<std::string> Problem(const RoomLayout& layout);
std::optional<std::string> Problem(const RoomGrid& grid, Vec2 playerSpawn, const DoorSlot& entry,
                                   std::span<const DoorSlot> doors,
                                   std::span<const Vec2> enemySpawns,
                                   std::span<const PlacedStamp> stamps, bool round);

}  // namespace RoomGen

// Which of the theme's three looks a room shows, dealt so that neighbouring
// rooms of a floor differ.
namespace RoomIdentity {

inline constexpr std::uint32_t Salt = RunSeeds::IdentitySalt;

inline void Mix(std::uint32_t& hash, std::int32_t value) noexcept { RunSeeds::Mix(hash, value); }

// 0 to 2; rooms below 1 count as room 1.
int For(std::int32_t runSeed, std::int32_t floor, std::int32_t room) noexcept;
// The three looks in the order dealt to one group of three rooms.
std::array<int, 3> Deal(std::int32_t runSeed, std::int32_t floor, std::int32_t cycle) noexcept;
// The look of a layout built outside the run flow.
int ForSeed(std::int32_t seed) noexcept;

}  // namespace RoomIdentity

namespace DoorOffers {

// The offers behind the doors of the cleared room, with the floor's boss
// facts taken from the generator.
std::vector<RoomSpec> Roll(std::int32_t runSeed, std::int32_t floor, std::int32_t clearedRoom);

}  // namespace DoorOffers

}  // namespace sim
