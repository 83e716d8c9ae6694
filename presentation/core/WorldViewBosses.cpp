// The world view's boss staging: seats opened and closed by the boss
// events, the Warden's intro rift, and the opening view stepped every frame
// with its camera values handed to the rig.
#include <cmath>
#include <limits>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "presentation/bosses/staging/WardenRift.h"
#include "presentation/core/CameraRig.h"
#include "presentation/core/WorldView.h"
#include "presentation/effects/EffectLibrary.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace presentation {

using sim::SimEvent;
using sim::SimEventType;

const platform::MeshRenderer* WorldView::TelegraphFootprint() const {
  if (_setup.Effects == nullptr || _setup.Effects->Telegraph.empty()) return nullptr;
  const platform::GameObject* root = platform::Assets::Template(_setup.Effects->Telegraph);
  const TelegraphView* view = root != nullptr ? root->GetComponent<TelegraphView>() : nullptr;
  return view != nullptr ? view->FootprintRenderer() : nullptr;
}

void WorldView::HandleBossStaging(const game::GameLoop& loop, const SimEvent& e) {
  const sim::SimWorld& world = loop.World();
  const sim::BossState* boss = world.Boss.get();
  switch (e.Type) {
    case SimEventType::BossRising:
      // The opening view draws a boss's first rising itself.
      if (boss == nullptr ||
          (boss->OpeningIntro() && sim::BossSequence::Applies(boss->Kind)))
        return;
      BossSeat::Intro(TelegraphFootprint(), boss->Kind, e.Position, sim::ToSingle(e.Amount), 0.0f,
                      std::numeric_limits<float>::quiet_NaN());
      return;
    case SimEventType::BossSank:
      if (boss == nullptr) return;
      BossSeat::Sink(TelegraphFootprint(), boss->Kind, e.Position,
                     sim::ToSingle(sim::Tuning::BossSinkSeconds));
      return;
    case SimEventType::BossRiftClosing:
      if (boss != nullptr && !boss->OpeningIntro()) BossSeat::CloseSunk(WardenRift::ShutSeconds());
      return;
    case SimEventType::BossPhaseChanged:
      if (e.Other < 0) BossSeat::CloseAll();
      return;
    case SimEventType::WardenRising:
      WardenRift::BeginIntro(TelegraphFootprint(), e.Position, sim::ToSingle(e.Amount));
      return;
    default:
      return;
  }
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
