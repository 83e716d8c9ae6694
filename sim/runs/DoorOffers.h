#pragma once
// What the doors of a cleared room lead to, rolled from the run seed, the
// floor and the cleared room alone, so every peer, replay and regenerated
// layout shows the same doors. Also the fixed pay of a cleared room.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/SimRandom.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/RunSeeds.h"

namespace sim {

namespace DoorOffers {

// Keeps the offer stream apart from the other streams of the run seed.
inline constexpr std::uint32_t Salt = RunSeeds::OfferSalt;

// Never rolled for a boss room after the first meeting with that boss.
inline constexpr std::array<RoomModifier, 2> BossExcluded{RoomModifier::Demolition,
                                                          RoomModifier::OrbitalDrop};
// Never rolled for the first meeting with a floor's boss.
inline constexpr std::array<RoomModifier, 5> FirstBossExcluded{
    RoomModifier::Horde, RoomModifier::Escort, RoomModifier::Shrouded, RoomModifier::Demolition,
    RoomModifier::OrbitalDrop};

// The boss facts of the floor that the offer into room 6 depends on: whether
// the floor's theme has a boss, and which meeting (1, 2, ...) with it the
// floor is.
struct FloorBoss {
  bool Present = false;
  int Encounter = 1;
};

// The seed of one room's offers; the wave director's roster generator uses
// the same function.
std::int32_t SubSeed(std::int32_t runSeed, std::int32_t floor, std::int32_t clearedRoom) noexcept;

inline void Mix(std::uint32_t& hash, std::int32_t value) noexcept { RunSeeds::Mix(hash, value); }

// The offers behind the doors of room clearedRoom of floor, in door order:
// one, or three for rooms 1 to 4 from floor 2 on.
std::vector<RoomSpec> Roll(std::int32_t runSeed, std::int32_t floor, std::int32_t clearedRoom,
                           FloorBoss boss);

// One offer with rolled modifiers; an empty excluded list excludes nothing.
// A floor without modifiers (tier cap 0) or a budget below 1 gives the bare
// reward and draws nothing.
RoomSpec RollMods(SimRandom& random, RoomReward reward, int floor, int budget,
                  std::span<const RoomModifier> excluded);

// Whether spec equals one of the first upTo offers.
bool Repeats(std::span<const RoomSpec> offers, int upTo, const RoomSpec& spec);

// A variant of spec, one kind swapped for a later one, that repeats none of
// the first upTo offers; spec itself when there is none.
RoomSpec Distinct(std::span<const RoomSpec> offers, int upTo, const RoomSpec& spec);

}  // namespace DoorOffers

namespace ClearPay {

// The room's ordinal in the run: room 1 of floor 1 is 1.
constexpr int RunRoom(int floor, int room) noexcept { return room + 6 * floor - 6; }

constexpr int Gold(int /*runRoom*/, const RoomSpec& /*spec*/) noexcept { return 100; }
constexpr int Xp(int /*runRoom*/, const RoomSpec& /*spec*/) noexcept { return 100; }

}  // namespace ClearPay

}  // namespace sim
