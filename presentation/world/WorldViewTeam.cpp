// The team's ground pulses and buff-ups: ward breaks, rallies and card picks.
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"

namespace presentation {

namespace {

// The class element's colour of a run member, or the rally flash colour.
platform::Color PickColour(const sim::SimWorld& world, int playerId) {
  // Without a run, or for a player not in it, the flash colour is used.
  if (world.Run != nullptr)
    for (const auto& member : world.Run->Players)
      if (member != nullptr && member->PlayerId == playerId) {
        const sim::Element element = sim::ClassCatalog::Get(member->Class).Element;
        // A class without an element does not return here and so ends up with the flash colour as
        // well.
        if (element != sim::Element::None) return ElementPalette::For(element);
      }
  return RallyBuffUp::FlashColour;
}

}  // namespace

// Keeps one buff-up per player and reuses it for card picks and rallies. The map entry is made
// empty on first use, and the object is created again whenever the held reference has gone.
RallyBuffUp* WorldView::BuffUpOf(int playerId, PlayerView& view) {
  platform::Ref<RallyBuffUp>& held = _buffUps[playerId];
  if (held.Get() == nullptr)
    held = &RallyBuffUp::Create(_setup.Effects != nullptr ? ReviveRing::Material() : nullptr,
                                view.Transform());
  return held.Get();
}

void WorldView::PlayTeamLooks(const game::GameLoop& loop, std::span<const sim::SimEvent> events) {
  const sim::SimWorld& world = loop.World();
  // Both pulses are made together on the first call, so testing the ward pulse stands for the two.
  // They hang on the world view itself, not on a player.
  if (_wardPulse.Get() == nullptr) {
    const platform::MaterialPtr ring = _setup.Effects != nullptr ? ReviveRing::Material() : nullptr;
    _wardPulse =
        &WardBreakPulse::Create(ring, &Transform(), WardBreakPulse::Ward(), "WardBreakPulse");
    _rallyPulse =
        &WardBreakPulse::Create(ring, &Transform(), WardBreakPulse::Rally(), "RallyPulse");
  }
  for (const sim::SimEvent& e : events) {
    switch (e.Type) {
      case sim::SimEventType::PlayerWardBroken:
        _wardPulse->Play(game::SimSpace::ToWorld(e.Position, 0.0f), PlayerAlpha(e.Subject));
        break;
      case sim::SimEventType::RallyGiven:
        _rallyPulse->Play(game::SimSpace::ToWorld(e.Position, 0.0f), PlayerAlpha(e.Subject));
        break;
      case sim::SimEventType::CardPicked:
        // A pick by a player without a view shows nothing.
        if (PlayerView* view = PlayerViewOf(e.Subject))
          BuffUpOf(e.Subject, *view)
              ->Play(PlayerAlpha(e.Subject), view, PickColour(world, e.Subject));
        break;
      default:
        break;
    }
  }
  // Runs after the loop because it takes the frame's events as a whole and fills the list of
  // players to flash. They play without a colour argument, while a card pick passes the one from
  // PickColour.
  _rallied.Collect(&world, events, _ralliedNow);
  for (const int id : _ralliedNow)
    if (PlayerView* view = PlayerViewOf(id)) BuffUpOf(id, *view)->Play(PlayerAlpha(id), view);
}

}  // namespace presentation
