/*
 * Turns a frame's events into ground pulses and rising buff-ups. Play looks each event up in a
 * table of member functions, then asks the rally collector which players were rallied and plays
 * theirs. Buff-ups are kept by player id and reused, while the two pulses are shared by the whole
 * team.
 */
#include "presentation/world/TeamLooks.h"

#include <array>

#include "game/world/SimSpace.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EventRows.h"
#include "presentation/players/revive/ReviveViews.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"

namespace presentation {

namespace {

// The class element's colour of a run member, or the rally flash colour.
platform::Color PickColour(const sim::SimWorld& world, int playerId) {
  // A class whose element is None falls through to the rally colour, as does a player without a
  // run record.
  if (world.Run != nullptr)
    for (const auto& member : world.Run->Players)
      if (member != nullptr && member->PlayerId == playerId) {
        const sim::Element element = sim::ClassCatalog::Get(member->Class).Element;
        if (element != sim::Element::None) return ElementPalette::For(element);
      }
  return RallyBuffUp::FlashColour;
}

}  // namespace

RallyBuffUp* TeamLooks::BuffUpOf(int playerId, PlayerView& view) {
  platform::Ref<RallyBuffUp>& held = _buffUps[playerId];
  // Empty on first use, and again once the held buff-up is destroyed, as when it goes with its
  // player's view; a new one is then made under the view given.
  if (held.Get() == nullptr)
    held = &RallyBuffUp::Create(_materials ? ReviveRing::Material() : nullptr, view.Transform());
  return held.Get();
}

// The team look each event type plays, in the types' order.
struct TeamLooks::EventRows {
  using Row = event_rows::Row<void (TeamLooks::*)(const sim::SimWorld&, const sim::SimEvent&)>;
  using T = sim::SimEventType;
  static constexpr std::array Rows{
      Row{T::PlayerWardBroken, &TeamLooks::PulseWard},
      Row{T::RallyGiven, &TeamLooks::PulseRally},
      Row{T::CardPicked, &TeamLooks::BuffUpPick},
  };
  // Stops the build when a row is added out of order.
  static_assert(event_rows::InOrder(Rows), "the rows follow the event types' order");
  static constexpr auto ByType = event_rows::Spread(Rows);
};

void TeamLooks::PulseWard(const sim::SimWorld&, const sim::SimEvent& e) {
  _wardPulse->Play(game::SimSpace::ToWorld(e.Position, 0.0f), _alphaOf(e.Subject));
}

void TeamLooks::PulseRally(const sim::SimWorld&, const sim::SimEvent& e) {
  _rallyPulse->Play(game::SimSpace::ToWorld(e.Position, 0.0f), _alphaOf(e.Subject));
}

void TeamLooks::BuffUpPick(const sim::SimWorld& world, const sim::SimEvent& e) {
  if (PlayerView* view = _viewOf(e.Subject))
    BuffUpOf(e.Subject, *view)->Play(_alphaOf(e.Subject), view, PickColour(world, e.Subject));
}

void TeamLooks::Play(const sim::SimWorld& world, std::span<const sim::SimEvent> events,
                     platform::Transform& parent, bool materials) {
  // Set before the events run, because BuffUpOf reads it when a picked card makes a buff-up.
  _materials = materials;
  // Both pulses are made together, so testing one covers the pair.
  if (_wardPulse.Get() == nullptr) {
    const platform::MaterialPtr ring = materials ? ReviveRing::Material() : nullptr;
    _wardPulse = &WardBreakPulse::Create(ring, &parent, WardBreakPulse::Ward(), "WardBreakPulse");
    _rallyPulse = &WardBreakPulse::Create(ring, &parent, WardBreakPulse::Rally(), "RallyPulse");
  }
  for (const sim::SimEvent& e : events)
    if (const auto look = event_rows::Of(EventRows::ByType, e.Type)) (this->*look)(world, e);
  _rallied.Collect(&world, events, _ralliedNow);
  for (const int id : _ralliedNow)
    if (PlayerView* view = _viewOf(id)) BuffUpOf(id, *view)->Play(_alphaOf(id), view);
}

}  // namespace presentation
