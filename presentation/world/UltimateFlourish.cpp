/*
 * Plays a caster's pose, glow and flash for each ultimate cast in the frame, and keeps a timed
 * storm entry per player for ultimates that gather one. Step handles the events first and then
 * walks the storms, switching an aura when its shown state no longer matches the clock.
 */
#include "presentation/world/UltimateFlourish.h"

#include <algorithm>

#include "game/session/GameLoop.h"
#include "platform/core/Time.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/players/PlayerView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

void UltimateFlourish::Play(PlayerView& caster, sim::AbilityId ultimate, float alpha) {
  // The cast event carries no element; the ability names it.
  const sim::Element element = sim::AbilityCatalog::Get(ultimate).Element;
  caster.Ultimate(static_cast<int>(element), EffectLook::CastWeight(ultimate), alpha);
  caster.Flash(ElementPalette::For(element), FlashSeconds, alpha);
}

float UltimateFlourish::StormSeconds(const sim::SimWorld* world, int playerId) {
  const sim::PlayerState* caster = world != nullptr ? world->FindPlayer(playerId) : nullptr;
  // With an end tick of 400 at tick 340, 60 ticks are left; an end tick already passed gives a
  // negative count, which becomes 0 below.
  const int ticks = caster != nullptr ? caster->TempestEndTick - world->Tick
                                      : sim::Tuning::Ticks(sim::Tuning::TempestDuration);
  return static_cast<float>(std::max(ticks, 0)) * sim::ToSingle(sim::Tuning::TickSeconds);
}

void UltimateFlourish::OnAfterFrame() { Step(platform::Time::ScaledTime()); }

void UltimateFlourish::Step(float now) {
  const game::SimRunner* runner = _runner.Get();
  WorldView* world = _world.Get();
  if (runner == nullptr || runner->Loop() == nullptr || world == nullptr) return;
  // Handled before the storms are walked, so a new storm's aura goes up in the frame of its cast.
  for (const sim::SimEvent& e : runner->Loop()->FrameEvents()) Handle(e, now);
  for (auto it = _storms.begin(); it != _storms.end();) {
    PlayerView* view = world->PlayerViewOf(it->first);
    // Without a view there is nothing to switch off, so the entry goes too.
    if (view == nullptr) {
      it = _storms.erase(it);
      continue;
    }
    Storm& storm = it->second;
    const bool shown = now < storm.Until;
    // The view is told on a change alone. A recast before the end moves Until and leaves Shown
    // true, so the aura is not set again.
    if (shown != storm.Shown) {
      storm.Shown = shown;
      view->SetStorm(shown);
    }
    ++it;
  }
}

void UltimateFlourish::Handle(const sim::SimEvent& e, float now) {
  if (e.Type != sim::SimEventType::UltimateCast) return;
  const game::SimRunner* runner = _runner.Get();
  WorldView* world = _world.Get();
  if (runner == nullptr || runner->Loop() == nullptr || world == nullptr) return;
  PlayerView* caster = world->PlayerViewOf(e.Subject);
  if (caster == nullptr) return;
  Play(*caster, e.Ability, world->PlayerAlpha(e.Subject));
  if (EffectLook::GathersStorm(e.Ability))
    _storms[e.Subject].Until = now + StormSeconds(&runner->Loop()->World(), e.Subject);
}

bool UltimateFlourish::StormShown(int playerId) const {
  const auto found = _storms.find(playerId);
  return found != _storms.end() && found->second.Shown;
}

}  // namespace presentation
