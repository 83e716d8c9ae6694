// The world view's boss staging: seats opened and closed by the boss
// events, the Warden's intro rift, and the opening view stepped every frame
// with its camera values handed to the rig.
#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "presentation/core/CameraRig.h"
#include "presentation/core/WorldView.h"
#include "presentation/effects/EffectLibrary.h"
#include "sim/core/SimWorld.h"

namespace presentation {

using sim::SimEvent;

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
  _opening.Step(&loop.World(), loop.WarningTick(), TelegraphFootprint());
  if (_opening.Active && _setup.Rig != nullptr && _opening.Focus > 0.0f)
    _setup.Rig->Cue.Drive(_opening.Zoom, _opening.Focus, _opening.Point);
}

void WorldView::ClearBossStaging() {
  _opening.Clear();
  if (BossSeat* seat = BossSeat::Current()) seat->RemoveNow();
}

}  // namespace presentation
