#pragma once
// Deals a member's level-up hand: three cards drawn without repetition from
// the cards that could improve the kit now, weighted toward new abilities of
// the class's element, from a generator seeded by the run seed, the seat and
// the card level, so every peer and replay deals the same hand.
//
// The forms that take a hand work on any three cards; the others on the
// member's own.
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/records/Card.h"
#include "sim/core/records/RunSeeds.h"

namespace sim {

class RunPlayer;
class SimRandom;

namespace CardOffers {

inline constexpr int HandSize = 3;
inline constexpr std::uint32_t Salt = RunSeeds::CardSalt;

using HandView = std::span<Card, HandSize>;
using ConstHandView = std::span<const Card, HandSize>;

// A fresh hand into `into`; entries past the eligible cards are Card::None.
void Roll(std::int32_t runSeed, std::int32_t seat, std::int32_t cardLevel, const RunPlayer& member,
          HandView into);
// Replaces the hand once, preferring cards not shown yet; sets HandRerolled.
void Reroll(std::int32_t runSeed, RunPlayer& member, HandView hand);
// A hand is dealt, not rerolled yet, and some eligible card is not in it.
bool CanReroll(const RunPlayer& member, ConstHandView hand);
void Reroll(std::int32_t runSeed, RunPlayer& member);
bool CanReroll(const RunPlayer& member);

// New abilities (when a slot is free) in draft order, then for each kit
// position its tier-ups and, below two facets, its new facets.
std::vector<Card> Eligible(const RunPlayer& member, bool slotFree);
// Draws into `into` from entry `filled` on until the hand is full or nothing
// is left, removing each drawn card from `eligible`.
void Draw(std::vector<Card>& eligible, Element classElement, SimRandom& rng, HandView into,
          std::int32_t& filled);
std::int32_t Weight(const Card& card, Element classElement);
bool InHand(std::span<const Card> hand, const Card& card) noexcept;

std::int32_t SubSeed(std::int32_t runSeed, std::int32_t seat, std::int32_t cardLevel) noexcept;
using RunSeeds::Mix;

}  // namespace CardOffers

}  // namespace sim
