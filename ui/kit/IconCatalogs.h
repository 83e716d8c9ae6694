#pragma once
// The catalogs that map game identifiers to icon images (texture asset
// names; empty is no image). Tables are searched in order and the first
// record wins; a look-up never fails: an id without an entry gives no image.
#include <string>
#include <string_view>
#include <vector>

#include "presentation/kit/StatusVisual.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/ids/RunEnums.h"

namespace sim {
struct SkillNode;
}

namespace ui {

// An icon image: the name of a texture asset, empty for none.
using IconImage = std::string;

class AbilityIcons {
 public:
  struct Entry {
    sim::AbilityId Ability = sim::AbilityId::None;
    IconImage Icon;
    IconImage Large;
  };
  struct DraftFacetEntry {
    sim::FacetId Facet{};
    IconImage Icon;
  };

  // Facet tables first (1 and 2), then the base icon.
  const IconImage& For(sim::AbilityId ability, int facet) const;
  const IconImage& Large(sim::AbilityId ability, int facet) const;
  const IconImage& ForFacet(sim::FacetId facet) const;
  const std::vector<Entry>& Facets(int facet) const;
  static const Entry& Find(const std::vector<Entry>& entries, sim::AbilityId ability);
  // The ability whose art stands for this one: the shared bolt takes its
  // element's bolt.
  static sim::AbilityId Art(sim::AbilityId ability, sim::Element element) noexcept;
  void Configure(std::vector<Entry> entries, std::vector<Entry> facetOne,
                 std::vector<Entry> facetTwo, std::vector<DraftFacetEntry> draftFacets);

 private:
  std::vector<Entry> _entries;
  std::vector<Entry> _facetOne;
  std::vector<Entry> _facetTwo;
  std::vector<DraftFacetEntry> _draftFacets;
};

class RunIcons {
 public:
  struct RelicEntry {
    sim::RelicId Relic{};
    IconImage Icon;
    IconImage Large;
  };
  struct KeystoneEntry {
    sim::RuleId Rule{};
    IconImage Icon;
    IconImage Large;
  };
  struct NodeEntry {
    std::string Node;
    IconImage Icon;
    IconImage Large;
  };
  struct SlotEntry {
    sim::EquipSlot Slot{};
    IconImage Icon;
  };
  struct RoomEntry {
    sim::RoomType Room{};
    IconImage Icon;
  };
  struct RewardEntry {
    sim::RoomReward Reward{};
    IconImage Icon;
  };
  struct ModifierEntry {
    sim::RoomModifier Modifier{};
    IconImage Icon;
  };
  // Everything Configure replaces, in one value.
  struct Tables {
    std::vector<RelicEntry> Relics;
    std::vector<KeystoneEntry> Keystones;
    IconImage Dash;
    IconImage Gold;
    std::vector<RoomEntry> Rooms;
    std::vector<RewardEntry> Rewards;
    std::vector<ModifierEntry> Modifiers;
    IconImage HubWaystone;
    IconImage HubLedger;
    std::vector<IconImage> ClassIcons;
    std::vector<SlotEntry> Slots;
    IconImage Lock;
    IconImage HubCompanions;
    IconImage HubWardrobe;
    std::vector<NodeEntry> Nodes;
  };

  const IconImage& For(sim::RelicId relic) const;
  const IconImage& Large(sim::RelicId relic) const;
  const IconImage& For(sim::EquipSlot slot) const;
  const IconImage& For(sim::RuleId rule) const;
  const IconImage& Large(sim::RuleId rule) const;
  const IconImage& For(sim::RoomType room) const;
  const IconImage& For(sim::RoomReward reward) const;
  // Demolition shows the VolatileDead icon, OrbitalDrop the Stormfront one.
  const IconImage& For(sim::RoomModifier modifier) const;
  // A keystone by its rule; any other node by its exact name.
  const IconImage& Large(const sim::SkillNode& node) const;
  const IconImage& ForClass(sim::ClassId classId) const;
  const IconImage& Dash() const noexcept { return _t.Dash; }
  const IconImage& Gold() const noexcept { return _t.Gold; }
  const IconImage& Lock() const noexcept { return _t.Lock; }
  const IconImage& HubWaystone() const noexcept { return _t.HubWaystone; }
  const IconImage& HubLedger() const noexcept { return _t.HubLedger; }
  const IconImage& HubCompanions() const noexcept { return _t.HubCompanions; }
  const IconImage& HubWardrobe() const noexcept { return _t.HubWardrobe; }
  void Configure(Tables tables) { _t = std::move(tables); }

 private:
  Tables _t;
};

// Keyed by single status flags: a set of several matches only a record
// holding that same set.
class StatusIcons {
 public:
  struct Entry {
    presentation::StatusVisual Status = presentation::StatusVisual::None;
    IconImage Icon;
  };

  const IconImage& For(presentation::StatusVisual status) const;
  const IconImage& Revive() const noexcept { return _revive; }
  void Configure(std::vector<Entry> entries, IconImage revive);

 private:
  std::vector<Entry> _entries;
  IconImage _revive;
};

}  // namespace ui
