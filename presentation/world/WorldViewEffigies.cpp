// The world view's effigy bindings: a view per live effigy, the summon and
// its first pulse drawn once, hits, ends and the per-frame turning.
#include <algorithm>
#include <memory>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"

namespace presentation {

namespace {

// Hands back a shared_ptr rather than a raw pointer, so the caller holds the record together with
// the world. Null entries are skipped, and an id with no match gives nullptr.
std::shared_ptr<const sim::EffigyState> LiveEffigy(const sim::SimWorld& world, int id) {
  for (const auto& effigy : world.Effigies)
    if (effigy != nullptr && effigy->Id == id) return effigy;
  return nullptr;
}

}  // namespace

// Gives nullptr both for an id with no entry and for an entry whose view is gone, so callers need
// only one test.
EffigyView* WorldView::EffigyViewOf(int id) const {
  const auto found = _effigyViews.find(id);
  return found == _effigyViews.end() ? nullptr : found->second.Get();
}

void WorldView::OnEffigySummoned(const game::GameLoop& loop, const sim::SimEvent& e) {
  // Noted before either early return, so ShowEffigyPulse can claim the pulse whichever way this
  // method leaves.
  _effigySummons.Summoned(e.Other);
  const float radius = sim::ToSingle(e.ReactionAmount);
  // StepEffigies may have built the view already, with radius 0; then only the summon is played on
  // it, with the event's radius.
  if (EffigyView* view = EffigyViewOf(e.Subject)) {
    view->PlaySummon(radius);
    return;
  }
  std::shared_ptr<const sim::EffigyState> state = LiveEffigy(EventWorld(loop), e.Subject);
  if (state == nullptr || _setup.Effects == nullptr) return;
  if (_effigyPool == nullptr)
    _effigyPool = std::make_unique<ViewPool<EffigyView>>(_setup.Effects->Effigy, &Transform());
  // Read before the call below, because std::move(state) may empty the pointer before another
  // argument could read OwnerId from it.
  const float alpha = PlayerAlpha(state->OwnerId);
  if (EffigyView* view =
          EffigyView::Create(_setup.Effects.get(), *_effigyPool, std::move(state), radius, alpha))
    _effigyViews[e.Subject] = view;
}

void WorldView::OnEffigyHit(const game::GameLoop&, const sim::SimEvent& e) {
  if (EffigyView* view = EffigyViewOf(e.Subject)) view->Hit(e.Owner != 0);
}

void WorldView::OnEffigyEnded(const game::GameLoop& loop, const sim::SimEvent& e) {
  EndEffigy(EventWorld(loop), e, nullptr, true);
}

// Finds the effigy's record in three places in turn: the one passed in, the given world, then the
// view's own. With none of them the ending effect is skipped, but a view that exists still ends.
void WorldView::EndEffigy(const sim::SimWorld& world, const sim::SimEvent& e,
                          const sim::EffigyState* state, bool animate) {
  // Taken before the erase, since the lookup finds nothing afterwards.
  EffigyView* view = EffigyViewOf(e.Subject);
  _effigyViews.erase(e.Subject);
  if (state == nullptr) state = world.FindEffigy(e.Subject);
  if (state == nullptr && view != nullptr) state = view->State();
  if (state != nullptr && animate)
    (void)EffectMoments::EffigyEnded(_setup.Effects.get(), &world, e, state,
                                     PlayerAlpha(state->OwnerId), &Transform());
  if (view != nullptr) view->End(animate ? EffigyLook::EndingOf(e) : EffigyLook::Ending::Vanish);
}

void WorldView::ShowEffigyPulse(const game::GameLoop& loop, const sim::EffectState& pulse) {
  if (_effigySummons.Claim(&pulse)) return;
  EffigyView::PlayPulse(_effigyViews, &EventWorld(loop), &pulse);
}

// Brings the views in line with the world: builds those that are absent, turns the live ones and
// drops those whose effigy is gone.
void WorldView::StepEffigies(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  if (_setup.Effects == nullptr) return;
  const bool guest = !loop.OwnsSimulation();
  const auto pending = [](const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  for (const auto& effigy : world.Effigies) {
    if (effigy == nullptr || EffigyViewOf(effigy->Id) != nullptr) continue;
    // A guest's summon plays with its confirmed outcome.
    if (guest && pending(_confirmed.PendingEffigySummons(), effigy->Id)) continue;
    if (_effigyPool == nullptr)
      _effigyPool = std::make_unique<ViewPool<EffigyView>>(_setup.Effects->Effigy, &Transform());
    // Radius 0 because no summon event is at hand here. A null result stores nothing, so the next
    // step tries again.
    if (EffigyView* view = EffigyView::Create(_setup.Effects.get(), *_effigyPool, effigy, 0.0f,
                                              PlayerAlpha(effigy->OwnerId)))
      _effigyViews[effigy->Id] = view;
  }
  // Built once and kept for later frames. It returns false and leaves the position untouched when
  // the enemy has no view.
  if (!_effigyEnemyPlace)
    _effigyEnemyPlace = [this](int enemyId, platform::Vector3& at) {
      const EnemyView* body = EnemyViewOf(enemyId);
      if (body == nullptr) return false;
      at = body->Transform().Position();
      return true;
    };
  const float dt = platform::Time::DeltaTime();
  const int viewer = _setup.Runner != nullptr ? _setup.Runner->LocalPlayerId() : 0;
  // Ids are gathered first and erased after the loop, because erasing an entry during the
  // range-for would invalidate its iterator.
  _effigiesGone.clear();
  for (const auto& [id, ref] : _effigyViews) {
    EffigyView* view = ref.Get();
    // On a guest, an effigy 7 that has left the world but is listed in the pending ends keeps its
    // view and goes on turning. Where the simulation is owned, the same absence drops it at once.
    if (view == nullptr || (world.FindEffigy(id) == nullptr &&
                            !(guest && pending(_confirmed.PendingEffigyEnds(), id)))) {
      _effigiesGone.push_back(id);
      if (view != nullptr) view->End(EffigyLook::Ending::Vanish);
      continue;
    }
    view->Face(&world, _effigyEnemyPlace, dt, viewer);
  }
  for (const int id : _effigiesGone) _effigyViews.erase(id);
}

void WorldView::DiscardEffigyViews() {
  for (const auto& [id, ref] : _effigyViews)
    if (EffigyView* view = ref.Get()) view->End(EffigyLook::Ending::Vanish);
  _effigyViews.clear();
  // The noted summons go with the views, so none can claim a pulse after the discard.
  _effigySummons.Reset();
}

}  // namespace presentation
