/*
 * Builds, checks, hashes and prints what a door offers. The constructor sorts the modifiers by
 * kind and validates them, so the same set given in any order yields the same slots, and with them
 * the same equality, hash and text. The counting and printing methods rely on unused slots holding
 * (None, 0). Names come from the NameOf switches, which the constructor also uses to recognise
 * valid modifier kinds.
 */
#include "sim/core/ids/RoomSpec.h"

#include <algorithm>
#include <vector>

#include "sim/core/EnumFlags.h"
#include "sim/core/Errors.h"

namespace sim {

namespace {

// HashCode leaves room for tiers 0 to 7 beside the kind, so this must stay below 8 for each pair
// of kind and tier to keep its own number.
constexpr int kTopTier = 5;

}  // namespace

std::string_view NameOf(RoomReward value) noexcept {
  switch (value) {
    case RoomReward::None:
      return "None";
    case RoomReward::Gold:
      return "Gold";
    case RoomReward::Xp:
      return "Xp";
    case RoomReward::Shop:
      return "Shop";
    case RoomReward::Rest:
      return "Rest";
    case RoomReward::Boss:
      return "Boss";
    case RoomReward::Finale:
      return "Finale";
  }
  return {};
}

std::string_view NameOf(RoomModifier value) noexcept {
  switch (value) {
    case RoomModifier::None:
      return "None";
    case RoomModifier::VolatileDead:
      return "VolatileDead";
    case RoomModifier::Brood:
      return "Brood";
    case RoomModifier::Shrouded:
      return "Shrouded";
    case RoomModifier::Swift:
      return "Swift";
    case RoomModifier::Enrage:
      return "Enrage";
    case RoomModifier::LavaFloor:
      return "LavaFloor";
    case RoomModifier::Stormfront:
      return "Stormfront";
    case RoomModifier::Permafrost:
      return "Permafrost";
    case RoomModifier::Horde:
      return "Horde";
    case RoomModifier::Escort:
      return "Escort";
    case RoomModifier::Demolition:
      return "Demolition";
    case RoomModifier::OrbitalDrop:
      return "OrbitalDrop";
  }
  return {};
}

std::string ToString(RoomReward value) { return NameOrNumber(value); }
std::string ToString(RoomModifier value) { return NameOrNumber(value); }

std::string RoomMod::ToString() const {
  if (Kind == RoomModifier::None) return "-";
  // The sim:: is needed because the member ToString hides the free functions of that name.
  return sim::ToString(Kind) + " " + std::to_string(Tier);
}

RoomSpec::RoomSpec(RoomReward reward, std::span<const RoomMod> mods) : Reward(reward) {
  std::vector<RoomMod> sorted(mods.begin(), mods.end());
  // Stable, so equal kinds are tested in the caller's order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const RoomMod& a, const RoomMod& b) { return a.Kind < b.Kind; });
  // Must come before the loop, which writes one slot of the fixed array per entry.
  if (sorted.size() > static_cast<std::size_t>(Slots))
    throw ArgumentException("a room holds at most " + std::to_string(Slots) + " modifiers", "mods");
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const RoomMod& mod = sorted[i];
    // The empty name catches numbers without a member, such as 13. A None entry is refused too,
    // since it would leave a gap before the used slots.
    if (mod.Kind == RoomModifier::None || NameOf(mod.Kind).empty())
      throw ArgumentOutOfRangeException("mods", sim::ToString(mod.Kind), "not a room modifier");
    if (mod.Tier < 1 || mod.Tier > kTopTier)
      throw ArgumentOutOfRangeException("mods", std::to_string(mod.Tier),
                                        "a tier is 1 to " + std::to_string(kTopTier));
    // Sorting has put equal kinds side by side, so comparing with the previous entry finds every
    // repeat: Horde, Brood, Horde becomes Brood, Horde, Horde and fails at index 2.
    if (i > 0 && sorted[i - 1].Kind == mod.Kind)
      throw ArgumentException("a room holds at most one of each modifier", "mods");
    _mods[i] = mod;
  }
}

// Slots past the last modifier are valid to read and give (None, 0).
const RoomMod& RoomSpec::operator[](int slot) const {
  if (slot < 0 || slot >= Slots)
    throw ArgumentOutOfRangeException("slot",
                                      "Specified argument was out of the range of valid values.");
  return _mods[static_cast<std::size_t>(slot)];
}

int RoomSpec::Count() const noexcept {
  int count = 0;
  for (const RoomMod& mod : _mods)
    if (mod.Kind != RoomModifier::None) ++count;
  return count;
}

// Empty slots have tier 0 and add nothing, so the sum runs from 0 to 25.
int RoomSpec::Budget() const noexcept {
  int budget = 0;
  for (const RoomMod& mod : _mods) budget += mod.Tier;
  return budget;
}

// Unsigned arithmetic lets the products wrap without undefined behaviour. Empty slots still
// multiply by 31: Gold with Brood 1 goes from 1 to 1 * 31 + 17 = 48, then four more times by 31.
// Slot order and the enum numbers both affect the result.
std::int32_t RoomSpec::HashCode() const noexcept {
  std::uint32_t h = static_cast<std::uint32_t>(Reward);
  for (const RoomMod& mod : _mods)
    h = h * 31u +
        (static_cast<std::uint32_t>(mod.Kind) * 8u + static_cast<std::uint32_t>(mod.Tier));
  return static_cast<std::int32_t>(h);
}

std::string RoomSpec::ToString() const {
  std::string text = sim::ToString(Reward);
  if (Count() == 0) return text;
  text += " [";
  bool first = true;
  for (const RoomMod& mod : _mods) {
    if (mod.Kind == RoomModifier::None) continue;
    if (!first) text += ", ";
    text += mod.ToString();
    first = false;
  }
  return text + "]";
}

}  // namespace sim
