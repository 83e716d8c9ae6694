/*
 * Builds the doors offered after a cleared room. Roll seeds one generator from the run, floor and
 * room, picks the case by room number and has RollMods spend a budget of points on modifier kinds
 * and tiers. Repeats and Distinct then work to keep the doors of an ordinary room different from
 * each other. All draws come from that one generator in sequence, so adding, dropping or moving a
 * draw changes the later ones for the same seed.
 */
#include "sim/runs/DoorOffers.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "sim/runs/RoomModifiers.h"

namespace sim::DoorOffers {

namespace {

constexpr int kKinds = 12;       // RoomModifier 1 to 12
constexpr int kOffersAhead = 3;  // doors of an ordinary room from floor 2 on
constexpr int kRetries = 4;      // rolls after the first before Distinct steps in

bool IsExcluded(std::span<const RoomModifier> excluded, RoomModifier kind) {
  return std::find(excluded.begin(), excluded.end(), kind) != excluded.end();
}

// The filled slots of spec, in slot order.
std::vector<RoomMod> FilledMods(const RoomSpec& spec) {
  std::vector<RoomMod> mods;
  for (int slot = 0; slot < RoomSpec::Slots; ++slot)
    if (spec[slot].Kind != RoomModifier::None) mods.push_back(spec[slot]);
  return mods;
}

}  // namespace

std::int32_t SubSeed(std::int32_t runSeed, std::int32_t floor, std::int32_t clearedRoom) noexcept {
  return RunSeeds::Seed({RunSeeds::Word(Salt), runSeed, floor, clearedRoom});
}

RoomSpec RollMods(SimRandom& random, RoomReward reward, int floor, int budget,
                  std::span<const RoomModifier> excluded) {
  const int cap = RoomModifiers::TierCap(floor);
  // Leaves before any draw, so the generator is not advanced.
  if (cap < 1 || budget < 1) return RoomSpec(reward);
  const RoomModifiers::Band band = RoomModifiers::CountBand(floor);
  // The fewest kinds that can hold the budget, rounded up: budget 5 under cap 2 needs (5 + 2 - 1)
  // / 2 = 3 kinds, since two hold only 4 points.
  const int lo = std::max(band.Min, (budget + cap - 1) / cap);
  const int hi = std::min(band.Max, budget);
  // Every floor's own budget gives lo <= hi. A larger budget would ask for
  // more kinds than a spec holds: it gets the most the floor allows, and the
  // draw is still taken.
  const auto range = static_cast<std::uint32_t>(std::max(1, hi - lo + 1));
  int count = std::min(hi, lo + static_cast<int>(random.NextUInt() % range));

  std::vector<RoomModifier> candidates;
  candidates.reserve(kKinds);
  for (int kind = 1; kind <= kKinds; ++kind)
    if (!IsExcluded(excluded, static_cast<RoomModifier>(kind)))
      candidates.push_back(static_cast<RoomModifier>(kind));
  count = std::min(count, static_cast<int>(candidates.size()));

  // A partial shuffle: only the first count places are settled, each from the entries not yet
  // picked, so no kind is chosen twice.
  for (int j = 0; j < count; ++j) {
    const auto left = static_cast<std::uint32_t>(candidates.size()) - static_cast<std::uint32_t>(j);
    const std::uint32_t pick = random.NextUInt() % left;
    std::swap(candidates[static_cast<std::size_t>(j)],
              candidates[static_cast<std::size_t>(j) + pick]);
  }

  std::vector<RoomMod> chosen;
  chosen.reserve(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) chosen.emplace_back(candidates[static_cast<std::size_t>(j)], 1);

  // Each chosen kind has already used one point for tier 1; the rest go singly to a random kind
  // under the cap. With tiers 2, 1, 1 and cap 2, below is 2, and r = 1 passes the second kind and
  // raises the third.
  for (int point = count; point < budget; ++point) {
    std::uint32_t below = 0;
    for (const RoomMod& mod : chosen)
      if (mod.Tier < cap) ++below;
    if (below == 0) break;  // every kind at the cap: the rest is dropped
    std::uint32_t r = random.NextUInt() % below;
    for (RoomMod& mod : chosen) {
      if (mod.Tier >= cap) continue;
      if (r == 0) {
        ++mod.Tier;
        break;
      }
      --r;
    }
  }
  return RoomSpec(reward, chosen);
}

bool Repeats(std::span<const RoomSpec> offers, int upTo, const RoomSpec& spec) {
  const int n = std::min(upTo, static_cast<int>(offers.size()));
  for (int i = 0; i < n; ++i)
    if (offers[static_cast<std::size_t>(i)] == spec) return true;
  return false;
}

// Swaps a single kind, trying the last slot first, and keeps the tiers, so the points spent stay
// the same. If no swap gives a new spec, the given one comes back unchanged. It takes no
// exclusions, so it suits only doors rolled without them.
RoomSpec Distinct(std::span<const RoomSpec> offers, int upTo, const RoomSpec& spec) {
  const std::vector<RoomMod> base = FilledMods(spec);
  for (int slot = static_cast<int>(base.size()) - 1; slot >= 0; --slot) {
    const auto at = static_cast<std::size_t>(slot);
    const int kind = static_cast<int>(base[at].Kind);
    for (int i = 0; i <= 10; ++i) {
      // Counts on from the current kind and wraps within 1 to 12: kind 12 tries 1, then 2, up to
      // 11, so eleven steps cover every other kind.
      const auto candidate = static_cast<RoomModifier>((i + kind) % kKinds + 1);
      if (spec.Has(candidate)) continue;
      std::vector<RoomMod> mods = base;
      mods[at].Kind = candidate;
      const RoomSpec variant(spec.Reward, mods);
      if (!Repeats(offers, upTo, variant)) return variant;
    }
  }
  return spec;
}

std::vector<RoomSpec> Roll(std::int32_t runSeed, std::int32_t floor, std::int32_t clearedRoom,
                           FloorBoss boss) {
  SimRandom random(SubSeed(runSeed, floor, clearedRoom));
  std::vector<RoomSpec> offers;

  // The single door leads to the next floor, so it takes that floor's cap and first-room budget,
  // while the seed still uses the current floor.
  if (clearedRoom > 5) {
    offers.push_back(
        RollMods(random, RoomReward::None, floor + 1, RoomModifiers::Budget(floor + 1, 1), {}));
    return offers;
  }

  if (clearedRoom == 5) {
    const RoomReward reward = boss.Present ? RoomReward::Boss : RoomReward::Finale;
    if (floor <= 1) {
      offers.emplace_back(reward);
      return offers;
    }
    // Stays empty for a finale, which can draw from all kinds.
    std::span<const RoomModifier> excluded;
    if (boss.Present)
      excluded = boss.Encounter < 2 ? std::span<const RoomModifier>(FirstBossExcluded)
                                    : std::span<const RoomModifier>(BossExcluded);
    offers.push_back(RollMods(random, reward, floor, RoomModifiers::Budget(floor, 6), excluded));
    return offers;
  }

  if (floor <= 1) {
    offers.emplace_back(RoomReward::None);
    return offers;
  }

  const int budget = RoomModifiers::Budget(floor, clearedRoom + 1);
  offers.reserve(kOffersAhead);
  for (int i = 0; i < kOffersAhead; ++i) {
    RoomSpec spec = RollMods(random, RoomReward::None, floor, budget, {});
    // The first door has nothing to repeat and is rolled once; a later one is rolled at most 1 + 4
    // = 5 times.
    for (int retry = 0; retry < kRetries && Repeats(offers, i, spec); ++retry)
      spec = RollMods(random, RoomReward::None, floor, budget, {});
    if (Repeats(offers, i, spec)) spec = Distinct(offers, i, spec);
    offers.push_back(spec);
  }
  return offers;
}

}  // namespace sim::DoorOffers
