// The world view's boss staging: seats opened and closed by the boss
// events, the Warden's intro rift, and the opening view stepped every frame
// with its camera values handed to the rig.
#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/core/CameraRig.h"
#include "presentation/core/WorldView.h"
#include "presentation/effects/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace presentation {

using sim::SimEvent;

// The telegraph template is optional. This gives null when there is no effect library, no template
// name, no template under that name, or no TelegraphView on its root, and callers pass that null
// on to the staging. The renderer found is the template's own, not one on a live telegraph.
const platform::MeshRenderer* WorldView::TelegraphFootprint() const {
  if (_setup.Effects == nullptr || _setup.Effects->Telegraph.empty()) return nullptr;
  const platform::GameObject* root = platform::Assets::Template(_setup.Effects->Telegraph);
  const TelegraphView* view = root != nullptr ? root->GetComponent<TelegraphView>() : nullptr;
  return view != nullptr ? view->FootprintRenderer() : nullptr;
}

void WorldView::HandleBossStaging(const game::GameLoop& loop, const SimEvent& e) {
  BossStaging::Handle(loop.World(), e, TelegraphFootprint());
}

void WorldView::StepBossOpening(const game::GameLoop& loop) {
  // The step comes first, so the rig is driven with this frame's values. At zero focus the camera
  // cue is left alone.
  _opening.Step(&loop.World(), loop.WarningTick(), TelegraphFootprint());
  if (_opening.Active && _setup.Rig != nullptr && _opening.Focus > 0.0f)
    _setup.Rig->Cue.Drive(_opening.Zoom, _opening.Focus, _opening.Point);
}

void WorldView::ClearBossStaging() {
  _opening.Clear();
  // The wardens stay in the map; only their combat presentation goes. A view may already be gone,
  // hence the null check.
  for (auto& [id, view] : _wardens)
    if (WardenView* warden = view.Get()) warden->ClearCombatPresentation();
  if (BossSeat* seat = BossSeat::Current()) seat->RemoveNow();
}

WardenView* WorldView::WardenOf(int enemyId) const {
  const auto found = _wardens.find(enemyId);
  return found != _wardens.end() ? found->second.Get() : nullptr;
}

void WorldView::BindBossViews(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                              sim::EnemyKind kind) {
  // A body that already carries a WardenView is bound whatever its kind. Only the Warden kind gets
  // one added, and other bodies leave without a map entry.
  WardenView* warden = body.GetComponent<WardenView>();
  if (warden == nullptr && kind == sim::EnemyKind::Warden)
    warden = &body.AddComponent<WardenView>();
  if (warden == nullptr) return;
  // The two shake callbacks capture this world view, so it must outlive their use by the warden.
  // They differ only in the key they pass on.
  warden->Bind(
      &loop, enemyId, _setup.Effects.get(),
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier, float) {
        BossShakeAs(at, tier, "warden-impact");
      },
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) {
        BossShakeAs(at, tier, "warden-shake");
      });
  _wardens[enemyId] = warden;
}

void WorldView::HandleBossViews(const game::GameLoop& loop, const SimEvent& e) {
  WardenView* warden = WardenOf(e.Subject);
  if (warden == nullptr) return;
  switch (e.Type) {
    case sim::SimEventType::EnemyHit:
      if (FeedbackRules::BossPartFlares(e)) warden->Hit();
      // The shell takes the amount of every hit, while the flare above depends on the feedback
      // rules.
      warden->ShellHit(e.Amount);
      break;
    case sim::SimEventType::EnemyDied:
      // Once the entry is gone, a later DiscardBossView for this id finds nothing, so it does not
      // discard a warden that is playing its death.
      _wardens.erase(e.Subject);
      warden->Die();
      break;
    case sim::SimEventType::TelegraphStarted:
      warden->OnTelegraphStarted(sim::ToSingle(e.Amount));
      break;
    case sim::SimEventType::TelegraphCancelled:
      warden->OnTelegraphCancelled();
      break;
    case sim::SimEventType::WardenPhaseChanged:
      // Other carries the new phase as an integer; changes to other phases pass without a call.
      if (e.Other == static_cast<int>(sim::WardenPhase::Fractured) ||
          e.Other == static_cast<int>(sim::WardenPhase::Velmorance))
        warden->PhaseChanged();
      break;
    case sim::SimEventType::WardenStaggered:
      if (e.Amount > sim::SimScalar::Zero) warden->Staggered();
      break;
    case sim::SimEventType::BossWindowTick:
      warden->OnWindowTick();
      break;
    default:
      break;
  }
  (void)loop;
}

void WorldView::DiscardBossView(int enemyId) {
  const auto found = _wardens.find(enemyId);
  if (found == _wardens.end()) return;
  // The view is fetched before the erase, which invalidates the iterator.
  WardenView* warden = found->second.Get();
  _wardens.erase(found);
  if (warden != nullptr) warden->Discard();
}

}  // namespace presentation
