#pragma once
// A kit described as data: the entries (ability, facets, tiers), the ultimate
// and its facet option. Test and preview code stages it into a world; the kit
// text reads and writes it.
#include <cstdint>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/Card.h"

namespace sim {

class RunPlayer;

class KitSpec {
 public:
  class Entry {
   public:
    explicit Entry(AbilityId ability) : Ability(ability) {}

    AbilityId Ability;
    // Parallel lists: Tiers[i] is the tier of Facets[i].
    std::vector<FacetId> Facets;
    std::vector<std::int32_t> Tiers;

    friend bool operator==(const Entry&, const Entry&) = default;
  };

  KitSpec() = default;
  static KitSpec Empty() { return KitSpec(); }

  std::vector<Entry> Entries;
  AbilityId Ultimate = AbilityId::None;
  std::int32_t UltimateFacet = 0;  // 0 none, 1 or 2

  // Neither checks the kit's shape.
  void Add(Entry entry);
  void AddFirst(Entry entry);

  // The level at which a run has granted this kit, with at least treeNodes points.
  std::int32_t LevelFor(std::int32_t treeNodes) const noexcept;
  std::int32_t Level() const noexcept { return LevelFor(0); }

  // The actions that rebuild this kit from an empty one.
  std::vector<PlayerAction> Actions() const;

  // A copy as it would be after the card is picked; a card that cannot
  // apply leaves the copy unchanged.
  KitSpec With(const Card& card) const;

  // Bolt first and only when it has facets, then the drafted abilities in
  // kit order; only held facets.
  static KitSpec Of(const RunPlayer& member);

  friend bool operator==(const KitSpec&, const KitSpec&) = default;
};

}  // namespace sim
