// The world view's side of the enemies' attacks: the frame's attack events
// shown with the attack views' pools and bound views, the shots bound to
// shot ids, and the deliveries drawn over the bodies.
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/enemies/EnemyAttackEffects.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"

namespace presentation {

namespace {

using sim::EnemyKind;
using sim::SimEvent;
using sim::SimEventType;

}  // namespace

// An id that already has a view is left alone, so a repeated call cannot show the same shot twice.
// An id the event world does not hold is skipped too, because Show needs the shot's state.
void WorldView::ShowShot(const game::GameLoop& loop, int shotId) {
  if (_attacks.ShotViews().contains(shotId) || _setup.Effects->Shot.empty()) return;
  const sim::HostileState* state = EventWorld(loop).FindHostile(shotId);
  if (state == nullptr) return;
  HostileView* view = nullptr;
  ViewPool<HostileView>* pool = _attacks.ShotPool();
  // Shots that use ice bypass the pool even when one exists. They are instantiated under this
  // view's transform, as every shot is when there is no pool, and Show receives the flag that
  // tells the two origins apart.
  const bool pooled = !HostileView::UsesIce(*state) && pool != nullptr;
  if (pooled) {
    view = pool->Take();
  } else if (platform::GameObject* copy =
                 platform::Assets::Instantiate(_setup.Effects->Shot, &Transform())) {
    view = copy->GetComponent<HostileView>();
  }
  // Nothing is bound when no view was obtained, so a later call for the same id tries again.
  if (view == nullptr) return;
  view->Show(loop, *state, _setup.Effects.get(), pooled);
  _attacks.ShotViews().Put(shotId, view);
}

void WorldView::EndShot(const sim::SimWorld& world, const SimEvent& e, bool animate,
                        bool confirmed) {
  // Runs before the lookup, so the confirmed record is dropped even for a shot that has no view
  // here.
  _confirmed.ForgetShot(e.Subject);
  AttackViews::Shots& shots = _attacks.ShotViews();
  const auto found = shots.find(e.Subject);
  if (found == shots.end()) return;
  HostileView* view = found->second.Get();
  // The view pointer is read first because erasing invalidates the iterator. The id is freed even
  // if its view is already gone.
  shots.erase(found);
  if (view == nullptr) return;
  // A boss's shot is cancelled rather than ended once no boss lives, even when the caller asked
  // for animation. Ownership is also kept for the confirmed ending, which hands over the impact
  // root only for boss shots.
  const bool bossOwned = view->BossOwned();
  if (!animate || (bossOwned && !HazardBindings::LivingBoss(world)))
    view->Cancel();
  else if (!confirmed)
    view->End();
  else
    // A confirmed outcome lands where the host saw the shot end.
    view->End(e.Position, bossOwned ? &_confirmed.ImpactRoot() : nullptr);
}

// The library boss gets no telegraph from here, and neither does an enemy the loop can no longer
// find.
void WorldView::OnTelegraphStarted(const game::GameLoop& loop, const SimEvent& e,
                                   const sim::EnemyStrike*, std::optional<int>) {
  const sim::EnemyState* enemy = loop.FindEventEnemy(e.Subject);
  if (enemy != nullptr && enemy->Kind != EnemyKind::LibraryBoss)
    _attacks.ShowTelegraph(loop, e.Subject);
}

// The binding is erased even when its view is gone, leaving the id free for the next wind-up.
void WorldView::OnTelegraphCancelled(const game::GameLoop&, const SimEvent& e,
                                     const sim::EnemyStrike*, std::optional<int>) {
  _confirmed.ForgetTelegraph(e.Subject);
  AttackViews::Telegraphs& telegraphs = _attacks.TelegraphViews();
  const auto found = telegraphs.find(e.Subject);
  if (found == telegraphs.end()) return;
  if (TelegraphView* view = found->second.Get()) view->Cancel();
  telegraphs.erase(found);
}

void WorldView::OnAttackStruck(const game::GameLoop& loop, const SimEvent& e,
                               const sim::EnemyStrike* confirmedStrike,
                               std::optional<int> outcomeTick) {
  // With an outcome at tick 100, an enemy winding up since tick 104 is already on its next attack,
  // so the outcome is stale. A wind-up that began at tick 100 is not, since the comparison is
  // strict.
  const sim::EnemyState* enemy = loop.FindEventEnemy(e.Subject);
  // A late outcome leaves the next wind-up's telegraph and pose alone.
  const bool stale = outcomeTick.has_value() && enemy != nullptr && enemy->WindingUp() &&
                     enemy->Ai.StateStartTick > *outcomeTick;
  EnemyView* body = EnemyViewOf(e.Subject);
  if (!stale) {
    _confirmed.ForgetTelegraph(e.Subject);
    AttackViews::Telegraphs& telegraphs = _attacks.TelegraphViews();
    if (const auto found = telegraphs.find(e.Subject); found != telegraphs.end()) {
      if (TelegraphView* view = found->second.Get()) {
        // Bombard ends its telegraph instead of striking it. An enemy that cannot be found takes
        // the strike branch.
        if (enemy != nullptr && enemy->Attack == sim::AttackKind::Bombard)
          view->End();
        else
          view->Strike();
      }
      telegraphs.erase(found);
    }
    if (body != nullptr) body->Attack();
  }
  // A positive amount plays no strike effects, but the telegraph and the body's pose have been
  // settled by then. A stale outcome with no amount still plays its effects.
  if (e.Amount > sim::SimScalar::Zero) return;
  // The callbacks hold the loop's address, so they are valid only as long as the loop lives.
  const game::GameLoop* bound = &loop;
  EnemyAttackEffects::Play(
      _setup.Effects.get(), enemy, outcomeTick.value_or(EventWorld(loop).Tick),
      [bound](int id) { return bound->FindEventEnemy(id); },
      [bound](int id, sim::Vec2 at) { return bound->Interpolated(id, at); },
      body != nullptr ? std::optional<platform::Vector3>(body->CastOrigin()) : std::nullopt,
      _attacks.StrikePools(), confirmedStrike, _attacks.Made());
}

void WorldView::OnStunSkid(const game::GameLoop& loop, const SimEvent& e, const sim::EnemyStrike*,
                           std::optional<int>) {
  EnemyView* body = EnemyViewOf(e.Subject);
  // With a body present, only a Charger that was rushing skids, and not when Inferno caused the
  // stun or a ward broke this frame. With no body to ask, the skid is shown anyway.
  const bool crash = body != nullptr && body->Kind() == EnemyKind::Charger && body->WasRushing() &&
                     e.Ability != sim::AbilityId::Inferno && !_wardBrokeThisFrame;
  if (!crash && body != nullptr) return;
  const platform::Vector3 at = game::SimSpace::ToWorld(e.Position, 0.04f);
  // A null result skips only the dust; the skid below still plays.
  if (OneShotEffect* dust = EffectMoments::PlayOneShot(_setup.Effects->SlamDust, at, nullptr))
    dust->GameObject().SetActive(true);
  EnemyAttackEffects::PlaySkid(_setup.Effects.get(), loop.FindEventEnemy(e.Subject), at,
                               _attacks.SkidPool());
}

void WorldView::OnAttackerDied(const game::GameLoop&, const SimEvent& e, const sim::EnemyStrike*,
                               std::optional<int>) {
  _attacks.EndTelegraph(e.Subject);
}

void WorldView::OnHostileSpawned(const game::GameLoop& loop, const SimEvent& e,
                                 const sim::EnemyStrike*, std::optional<int>) {
  ShowShot(loop, e.Subject);
}

// Passes confirmed as false, so the view ends without taking the event's position.
void WorldView::OnHostileEnded(const game::GameLoop& loop, const SimEvent& e,
                               const sim::EnemyStrike*, std::optional<int>) {
  EndShot(EventWorld(loop), e, true, false);
}

void WorldView::ShowDeliveries(const game::GameLoop& loop) {
  // Created on the first call and reused for every later one.
  if (!_deliveries) {
    platform::GameObject& object = platform::GameObject::Create("Enemy deliveries", &Transform());
    _deliveries = object.AddComponent<EnemyDeliveryView>();
  }
  // Read from the shared template, not from a spawned copy. It stays null when there is no
  // template or the template has no TelegraphView.
  const TelegraphView* prototype = nullptr;
  if (platform::Assets::Detail::HasTemplate(_setup.Effects->Telegraph))
    if (platform::GameObject* root = platform::Assets::Template(_setup.Effects->Telegraph))
      prototype = root->GetComponent<TelegraphView>();
  _deliveries->Show(loop, &_enemies.Items(),
                    _setup.Effects != nullptr ? ReviveRing::Material() : nullptr, prototype);
}

}  // namespace presentation
