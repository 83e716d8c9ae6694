/*
 * Holds the fixed table of station labels and decides how each label is shown. An entry of All can
 * be passed to For, with the current prompt and the vote state, and to ZoneOf for its vote zone.
 */
#include "game/hub/HubStations.h"

#include <array>

namespace game {
namespace HubStations {
namespace {

// Only the pedestals use their class; the other rows carry Pyromancer as filler, matching
// HubPrompt.
constexpr std::array<Station, 9> Stations{{
    {HubPromptKind::Pedestal, sim::ClassId::Pyromancer, "Pyromancer"},
    {HubPromptKind::Pedestal, sim::ClassId::Cryomancer, "Cryomancer"},
    {HubPromptKind::Pedestal, sim::ClassId::Stormcaller, "Stormcaller"},
    {HubPromptKind::Waystone, sim::ClassId::Pyromancer, "Waystone"},
    {HubPromptKind::Ledger, sim::ClassId::Pyromancer, "Ledger"},
    {HubPromptKind::Rift, sim::ClassId::Pyromancer, RiftName},
    {HubPromptKind::Practice, sim::ClassId::Pyromancer, PracticeName},
    {HubPromptKind::Companions, sim::ClassId::Pyromancer, "Companions"},
    {HubPromptKind::Wardrobe, sim::ClassId::Pyromancer, "Wardrobe"},
}};

}  // namespace

std::span<const Station> All() { return Stations; }

int ZoneOf(const Station& station) {
  switch (station.Kind) {
    case HubPromptKind::Rift:
      return 0;
    case HubPromptKind::Practice:
      return 1;
    default:
      return -1;
  }
}

}  // namespace HubStations

namespace HubCallouts {

Callout For(const HubStations::Station& station, const HubPrompt& prompt, bool voteCard) {
  if (station.Kind == HubPromptKind::Rift || station.Kind == HubPromptKind::Practice)
    return voteCard ? Callout::VoteCard : Callout::Label;
  // The three pedestals share a kind, so the class must match too; otherwise one offered pedestal
  // would turn all three labels into prompts.
  const bool offered = prompt.Kind == station.Kind &&
                       (station.Kind != HubPromptKind::Pedestal || prompt.Class == station.Class);
  return offered ? Callout::Prompt : Callout::Label;
}

}  // namespace HubCallouts
}  // namespace game
