// The Lich view's frost tornado, drawn by its own part with what the view
// lends it; and the moves' residue cleared when the fight's presentation is.
#include <limits>

#include "game/session/GameLoop.h"
#include "presentation/bosses/lich/LichView.h"

namespace presentation {

LichTornado::Lent LichView::TornadoLent() {
  return LichTornado::Lent{.Loop = _loop,
                           .Guide = _guide.get(),
                           .Holder = Shapes(),
                           .Spike = _graveSpikes.Mesh(),
                           .Ice = _graveSpikes.Ice(),
                           .MistSystem = _parts.Burst.Get(),
                           .Puffs = this};
}

void LichView::Tornado(const sim::SimWorld& world, const sim::BossState& s, float alpha, float time,
                       float dt) {
  _tornado.Draw(TornadoLent(), world, s, alpha, time, dt);
}

void LichView::TornadoSpawned(sim::Vec2 at) { _tornado.Spawned(TornadoLent(), at); }

void LichView::TornadoEnded(sim::Vec2 at) { _tornado.Ended(TornadoLent(), at); }

void LichView::ClearMoves() {
  _graveSpikes.DropQueue();
  _tornado.Clear();
  _spiral.Clear();
  _trace.ForgetFronts();
  _web.Clear();
  _walls.Dispel(WallsLent());
  _walls.ForgetFlash();
  ClearStand();
}

}  // namespace presentation
