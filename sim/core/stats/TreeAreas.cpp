/*
 * Answers questions about skill tree areas from fixed switches and constant arrays, with no state
 * that changes. ParentsOf holds the shape of the tree as links from a status to a reaction or
 * element, and from a reaction to its two elements; Leads climbs those links. The other lookups
 * translate an area into a label, an element, a pair, a status or a bot weight, and fall back to a
 * neutral value where the area has none.
 */
#include "sim/core/stats/TreeAreas.h"

#include <array>
#include <optional>

namespace sim::TreeAreas {

namespace {

using A = TreeArea;

// The same fifteen areas that have a row in WeightsOf; an area added here without a row there
// would weigh 0 for each theme.
constexpr std::array<TreeArea, 15> kClusters = {
    A::Fire,  A::Frost, A::Storm,   A::Steam,    A::Blizzard, A::Plasma,   A::Burn,    A::Chill,
    A::Shock, A::Blind, A::Brittle, A::Volatile, A::Arcane,   A::Survival, A::Mobility};

// ParentsOf returns spans over these arrays. They live as long as the program, so a caller may
// keep the span; a local array in their place would leave it dangling.
constexpr std::array<TreeArea, 1> kFireOnly = {A::Fire};
constexpr std::array<TreeArea, 1> kFrostOnly = {A::Frost};
constexpr std::array<TreeArea, 1> kStormOnly = {A::Storm};
constexpr std::array<TreeArea, 2> kFireFrost = {A::Fire, A::Frost};
constexpr std::array<TreeArea, 2> kFrostStorm = {A::Frost, A::Storm};
constexpr std::array<TreeArea, 2> kFireStorm = {A::Fire, A::Storm};
constexpr std::array<TreeArea, 1> kSteamOnly = {A::Steam};
constexpr std::array<TreeArea, 1> kBlizzardOnly = {A::Blizzard};
constexpr std::array<TreeArea, 1> kPlasmaOnly = {A::Plasma};

using Weights = std::array<int, 4>;  // SingleTarget, AreaClear, CrowdControl, Support

// The column order is the theme number minus one, which Weight relies on, so columns and themes
// must be reordered together.
std::optional<Weights> WeightsOf(TreeArea area) noexcept {
  switch (area) {
    case A::Fire:
      return Weights{2, 3, 0, 0};
    case A::Frost:
      return Weights{1, 1, 3, 1};
    case A::Storm:
      return Weights{3, 2, 2, 0};
    case A::Survival:
      return Weights{0, 0, 1, 3};
    case A::Arcane:
      return Weights{1, 1, 1, 3};
    case A::Mobility:
      return Weights{1, 1, 1, 1};
    case A::Steam:
      return Weights{1, 3, 1, 0};
    case A::Blizzard:
      return Weights{1, 2, 3, 1};
    case A::Plasma:
      return Weights{3, 2, 1, 0};
    case A::Burn:
      return Weights{2, 3, 1, 0};
    case A::Chill:
      return Weights{0, 1, 3, 2};
    case A::Shock:
      return Weights{2, 3, 1, 0};
    case A::Blind:
      return Weights{0, 1, 3, 2};
    case A::Brittle:
      return Weights{2, 1, 2, 1};
    case A::Volatile:
      return Weights{1, 3, 1, 0};
    // Listed by name instead of under a default, so a compiler that checks switches can point out
    // a newly added area.
    case A::Hub:
    case A::Projectile:
    case A::Zone:
    case A::Burst:
    case A::Sustained:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::string_view Name(TreeArea area) noexcept {
  switch (area) {
    case A::Fire:
      return "Fire";
    case A::Frost:
      return "Frost";
    case A::Storm:
      return "Storm";
    case A::Projectile:
      return "Projectiles";
    case A::Zone:
      return "Zones";
    case A::Burst:
      return "Bursts";
    case A::Sustained:
      return "Summons and channels";
    case A::Survival:
      return "Survival";
    case A::Arcane:
      return "Arcane";
    case A::Mobility:
      return "Mobility";
    case A::Steam:
      return "Steam";
    case A::Blizzard:
      return "Blizzard";
    case A::Plasma:
      return "Plasma";
    case A::Burn:
      return "Burn";
    case A::Chill:
      return "Chill";
    case A::Shock:
      return "Shock";
    case A::Blind:
      return "Blind";
    case A::Brittle:
      return "Brittle";
    case A::Volatile:
      return "Volatile";
    case A::Hub:
      break;
  }
  // Reached by Hub itself and by numbers that match no enumerator.
  return "Hub";
}

// Reactions give None here although they grow from two elements; PairOf answers for those.
sim::Element ElementOf(TreeArea area) noexcept {
  switch (area) {
    case A::Fire:
      return sim::Element::Fire;
    case A::Frost:
      return sim::Element::Frost;
    case A::Storm:
      return sim::Element::Storm;
    default:
      return sim::Element::None;
  }
}

// Each pair names its elements in the same order as the parents in ParentsOf. Pair equality
// depends on order, so (Frost, Fire) does not equal the pair for Steam.
std::pair<sim::Element, sim::Element> PairOf(TreeArea area) noexcept {
  using E = sim::Element;
  switch (area) {
    case A::Steam:
      return {E::Fire, E::Frost};
    case A::Blizzard:
      return {E::Frost, E::Storm};
    case A::Plasma:
      return {E::Fire, E::Storm};
    default:
      return {E::None, E::None};
  }
}

// By meaning: Shock stands for Shocked, whose number differs from its place.
StatusKind StatusOf(TreeArea area) noexcept {
  switch (area) {
    case A::Burn:
      return StatusKind::Burn;
    case A::Chill:
      return StatusKind::Chill;
    case A::Shock:
      return StatusKind::Shocked;
    case A::Blind:
      return StatusKind::Blind;
    case A::Brittle:
      return StatusKind::Brittle;
    case A::Volatile:
      return StatusKind::Volatile;
    default:
      return StatusKind::None;
  }
}

// Leads recurses through these links, so they must stay free of cycles. The longest chain has two
// steps, such as Blind to Steam to Fire.
std::span<const TreeArea> ParentsOf(TreeArea area) noexcept {
  switch (area) {
    case A::Steam:
      return kFireFrost;
    case A::Blizzard:
      return kFrostStorm;
    case A::Plasma:
      return kFireStorm;
    case A::Burn:
      return kFireOnly;
    case A::Chill:
      return kFrostOnly;
    case A::Shock:
      return kStormOnly;
    case A::Blind:
      return kSteamOnly;
    case A::Brittle:
      return kBlizzardOnly;
    case A::Volatile:
      return kPlasmaOnly;
    default:
      return {};
  }
}

bool Leads(TreeArea area, TreeArea cluster) noexcept {
  if (area == cluster) return true;
  // Fire leads to Blind: Blind's parent is Steam, and Steam's first parent is Fire. Storm does
  // not, as neither Fire nor Frost has parents to climb further. Hub is no one's parent, so it
  // leads to itself alone.
  for (TreeArea parent : ParentsOf(cluster))
    if (Leads(area, parent)) return true;
  return false;
}

int Weight(TreeArea area, BotTheme theme) noexcept {
  const auto weights = WeightsOf(area);
  // Themes count from 1: theme 3 reads column 2, so Frost gives 3. Theme 0 becomes -1 and is
  // turned away below.
  const int index = static_cast<int>(theme) - 1;
  // The 0 returned here looks the same as a stored 0, such as Fire under theme 3.
  if (!weights || index < 0 || index >= 4) return 0;
  return (*weights)[static_cast<std::size_t>(index)];
}

std::span<const TreeArea> Clusters() noexcept { return kClusters; }

}  // namespace sim::TreeAreas
