/*
 * Chooses the enemy kinds of a wave. FillInto spends a budget by weighted picks; AddModifiers adds
 * Horde and Escort extras in proportion to the counts it is given, drawing them through NormalKind
 * and EliteKind, which look at no price or budget. The picks share the UnlockedDef filter and walk
 * the catalog in its own order. Nothing is kept between calls except in the generator passed in,
 * so an added or dropped draw shifts the picks that follow.
 */
#include "sim/runs/waves/WaveRoster.h"

#include <algorithm>
#include <cstddef>

#include "sim/core/Errors.h"
#include "sim/core/records/RunSeeds.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/DoorOffers.h"

namespace sim::WaveRoster {

namespace {

// A kind with unlock room 4 is closed in room 3 of floor 1 but open in room 1 of floor 2. A weight
// or unlock room of 0 keeps it out on any floor.
bool UnlockedDef(const EnemyDef& def, int room, int floor) noexcept {
  return def.Weight > 0 && def.UnlockRoom > 0 && (floor > 1 || room >= def.UnlockRoom);
}

bool Fits(const EnemyDef& def, int room, int floor, int left) noexcept {
  return UnlockedDef(def, room, floor) && left >= def.Price;
}

}  // namespace

bool Unlocked(EnemyKind kind, int room, int floor) {
  for (const EnemyDef& def : EnemyCatalog::All())
    if (def.Kind == kind) return UnlockedDef(def, room, floor);
  return false;
}

// The factor 100 puts normal kinds on the elites' percent scale: at 50 percent an elite of weight
// 3 has 150 against a normal kind's 300.
int WeightOn(const EnemyDef& def, int floor) {
  return EnemyCatalog::IsElite(def.Kind) ? def.Weight * Tuning::EliteWeightPercent(floor)
                                         : def.Weight * 100;
}

std::vector<EnemyKind> Fill(int room, int floor, int budget, SimRandom& random) {
  std::vector<EnemyKind> kinds;
  FillInto(room, floor, budget, random, kinds);
  return kinds;
}

// Each pick lowers left, so dearer kinds drop out and the total is summed afresh. With prices 2
// and 5 and a budget of 6, drawing the 5 first leaves 1 unspent, while drawing a 2 first ends in
// three of them.
void FillInto(int room, int floor, int budget, SimRandom& random, std::vector<EnemyKind>& kinds) {
  const std::span<const EnemyDef> defs = EnemyCatalog::All();
  kinds.clear();
  int left = budget;
  for (;;) {
    std::uint32_t total = 0;
    for (const EnemyDef& def : defs)
      if (Fits(def, room, floor, left)) total += static_cast<std::uint32_t>(WeightOn(def, floor));
    // Also keeps the modulo below from dividing by zero, and ends the fill without using up a
    // draw.
    if (total == 0) return;

    std::uint32_t r = random.NextUInt() % total;
    const EnemyDef* taken = nullptr;
    for (const EnemyDef& def : defs) {
      if (!Fits(def, room, floor, left)) continue;
      const auto weight = static_cast<std::uint32_t>(WeightOn(def, floor));
      // With weights 300, 100 and 200 and r at 350, the first kind leaves 50, which is under 100,
      // so the second is taken. This only works while both loops apply the same Fits test.
      if (r < weight) {
        taken = &def;
        break;
      }
      r -= weight;
    }
    // r < total guarantees a pick.
    kinds.push_back(taken->Kind);
    left -= taken->Price;
  }
}

// Ignores unlock rooms, so the bound holds for any room: a budget of 10 with a cheapest price of 3
// gives 3.
int MostDrawn(int budget) noexcept {
  int cheapest = 0;
  for (const EnemyDef& def : EnemyCatalog::All())
    if (def.Weight > 0 && def.Price > 0 && (cheapest == 0 || def.Price < cheapest))
      cheapest = def.Price;
  return cheapest > 0 && budget > 0 ? budget / cheapest : 0;
}

// The 2 covers AddModifier's minimum of one extra per modifier when the percent of a small
// baseline comes to 0.
int MostExtras(int baseline) noexcept {
  // Each modifier adds at least one and at most its top tier's share.
  return Tuning::Percent(baseline, Tuning::HordeCountPercent.back()) +
         Tuning::Percent(baseline, Tuning::EscortCountPercent.back()) + 2;
}

EnemyKind NormalKind(int room, int floor, SimRandom& random) {
  const std::span<const EnemyDef> defs = EnemyCatalog::All();
  std::uint32_t total = 0;
  for (const EnemyDef& def : defs)
    if (UnlockedDef(def, room, floor) && !EnemyCatalog::IsElite(def.Kind))
      total += static_cast<std::uint32_t>(def.Weight);
  if (total == 0) throw InvalidOperationException("an unlocked normal enemy must be available");

  std::uint32_t r = random.NextUInt() % total;
  for (const EnemyDef& def : defs) {
    if (!UnlockedDef(def, room, floor) || EnemyCatalog::IsElite(def.Kind)) continue;
    const auto weight = static_cast<std::uint32_t>(def.Weight);
    if (r < weight) return def.Kind;
    r -= weight;
  }
  throw InvalidOperationException(
      "an unlocked normal enemy must be available");  // unreachable: r < total
}

EnemyKind EliteKind(int room, int floor, SimRandom& random) {
  const std::span<const EnemyDef> defs = EnemyCatalog::All();
  int count = 0;
  for (const EnemyDef& def : defs)
    if (UnlockedDef(def, room, floor) && EnemyCatalog::IsElite(def.Kind)) ++count;
  if (count == 0) return EnemyKind::Shielder;

  // Open elites get equal slices whatever their weight: with 3 of them, 0.7 becomes 2.1 and so
  // index 2. The min keeps a product that reaches count within range.
  const int index = std::min(count - 1, static_cast<int>(random.NextFloat() * SimScalar(count)));
  int seen = 0;
  for (const EnemyDef& def : defs) {
    if (!UnlockedDef(def, room, floor) || !EnemyCatalog::IsElite(def.Kind)) continue;
    if (seen++ == index) return def.Kind;
  }
  return EnemyKind::Shielder;  // unreachable: index < count
}

void AddModifier(std::vector<WaveOrder>& orders, std::span<const int> baseline, int percent,
                 bool elite, int room, int floor, SimRandom& random, int firstWave) {
  if (percent < 1 || baseline.empty()) return;
  int sum = 0;
  for (const int count : baseline) sum += count;
  // Guards the divisions by sum below.
  if (sum == 0) return;

  const int extras = std::max(1, Tuning::Percent(sum, percent));
  // Each wave's share is its floor of extras x count / sum; the extras left
  // over go one each to the waves with the largest remainders, the earlier
  // wave first on a tie. A wave's rank among the remainders is counted in
  // place rather than kept, so a boss's adds, planned as its phase turns,
  // need no list of their own (a room has a handful of waves).
  const auto remainder = [&](std::size_t j) {
    // Widened to 64 bits because the product can outgrow an int before the modulo brings it down.
    return (static_cast<std::int64_t>(extras) * baseline[j]) % sum;
  };
  int given = 0;
  for (const int count : baseline)
    given += static_cast<int>(static_cast<std::int64_t>(extras) * count / sum);
  const int leftOver = extras - given;

  // For a baseline of 5, 3, 2 and 4 extras the floors are 2, 1, 0 and the remainders 0, 2, 8. The
  // one left over goes to the third wave, so the shares 2, 1, 1 add up to 4.
  for (std::size_t j = 0; j < baseline.size(); ++j) {
    const std::int64_t mine = remainder(j);
    int ahead = 0;
    for (std::size_t i = 0; i < baseline.size(); ++i)
      if (remainder(i) > mine || (remainder(i) == mine && i < j)) ++ahead;
    // The left-over extras are fewer than the waves; only a malformed
    // (negative) count has a negative remainder, and that wave takes none.
    const bool rounded = mine >= 0 && ahead < leftOver;
    const int share =
        static_cast<int>(static_cast<std::int64_t>(extras) * baseline[j] / sum) + (rounded ? 1 : 0);
    for (int k = 0; k < share; ++k) {
      const EnemyKind kind =
          elite ? EliteKind(room, floor, random) : NormalKind(room, floor, random);
      orders.push_back(WaveOrder{kind, false, firstWave + static_cast<int>(j)});
    }
  }
}

void AddModifiers(std::vector<WaveOrder>& orders, std::span<const int> baseline,
                  const RoomSpec& spec, int room, int floor, SimRandom& random, int firstWave) {
  const int horde =
      Tuning::Tier(Tuning::Table(Tuning::HordeCountPercent), spec.TierOf(RoomModifier::Horde));
  // Horde draws before Escort from the same generator, so swapping the calls would change both
  // sets of extras. A percent under 1 returns without drawing.
  AddModifier(orders, baseline, horde, false, room, floor, random, firstWave);
  const int escort =
      Tuning::Tier(Tuning::Table(Tuning::EscortCountPercent), spec.TierOf(RoomModifier::Escort));
  AddModifier(orders, baseline, escort, true, room, floor, random, firstWave);
}

SimRandom RosterRandom(std::int32_t seed, int floor, int room) {
  // The xor works on the seed's unsigned bits, so a negative seed is salted like any other.
  const std::int32_t salted =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) ^ RunSeeds::RosterSalt);
  return SimRandom(DoorOffers::SubSeed(salted, floor, room));
}

}  // namespace sim::WaveRoster
