// The second layer of ground guides, in a fixed order every frame: the
// spiral's guides (their own part), a winding tornado's pull range, then the tornado, the stand
// dome, the chain orb, the trace footprints, the web's strands and the web and wall flashes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/Random.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/EnemyLook.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;
namespace T = sim::Tuning;

// Lends the spiral part what it draws with, for one call at a time. The guide stays owned by this
// view, and both it and the loop can be null in the result.
LichSpiralGuide::Lent LichView::SpiralLent() {
  return LichSpiralGuide::Lent{.Loop = _loop,
                               .Guide = _guide.get(),
                               .Arena = &_arena,
                               .Spikes = &_graveSpikes,
                               .Puffs = this,
                               .EnemyId = _enemyId};
}

void LichView::Moves(const sim::SimWorld& world, const sim::BossState& s, sim::StateId state,
                     const sim::EnemyState& body, Vec2 centre, int tier, float phase, float dt,
                     bool winding) {
  const float tickSeconds = F(T::TickSeconds);
  // Ticks become seconds here. With no loop, time stays at 0 and alpha at 1, so the parts below
  // still run.
  const float time = _loop != nullptr ? _loop->VisualTick() * tickSeconds : 0.0f;
  const float alpha = _loop != nullptr ? _loop->Alpha() : 1.0f;
  if (state.Attack == AiAttack::RimeSpiral && (state.Stage == AiStage::Active || winding)) {
    _spiral.Lanes(SpiralLent(), s, state, body, centre, tier,
                  _loop != nullptr ? _loop->WarningTick() : 0.0f);
    _spiral.Lines(SpiralLent(), world, s);
  } else {
    // The lines are updated in both branches, so they keep getting their turn after the boss
    // leaves the spiral; only the lanes depend on its state.
    _spiral.Lines(SpiralLent(), world, s);
    // The clamped value climbs faster than the wind-up: phase 0.2 gives 0.5, and from phase 0.4
    // onwards it holds at 1.
    if (state.Attack == AiAttack::FrostTornado && winding && _guide != nullptr)
      _guide->Paint(BossTelegraphs::Ring(centre, sim::LichSpinMoves::PullRange(s),
                                         SimScalar(1) / SimScalar(10)),
                    platform::Color(LichLook::Swirl), 0.0f, Clamp01(2.5f * phase), true);
  }
  Tornado(world, s, alpha, time, dt);
  if (state.Attack == AiAttack::AbsoluteWinter)
    HideDome();
  else
    Dome(s, centre, dt);
  Chain(world, s, alpha, time);
  if (state.Attack == AiAttack::RimeTrace && winding && _guide != nullptr)
    LichRimeTrace::Footprints(*_guide, s, phase);
  _trace.Waves(TraceLent(), world, s, state, alpha, dt);
  // The web is cached only while the wind-up lasts, whereas the flash below is called every frame,
  // whatever the attack.
  if (state.Attack == AiAttack::PillarWeb && winding) _web.Cache(s);
  // The flash takes its boss from the loop's own world, not from the world passed in, and gets
  // null when there is no loop or no boss.
  const sim::SimWorld* loopWorld = _loop != nullptr ? &_loop->World() : nullptr;
  _web.Flash(_guide.get(), loopWorld != nullptr ? loopWorld->Boss.get() : nullptr, Now(),
             LichWebStrands::FlashSeconds);
  _walls.Flash(WallsLent());
}

}  // namespace presentation
