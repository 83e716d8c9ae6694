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
  const float time = _loop != nullptr ? _loop->VisualTick() * tickSeconds : 0.0f;
  const float alpha = _loop != nullptr ? _loop->Alpha() : 1.0f;
  if (state.Attack == AiAttack::RimeSpiral && (state.Stage == AiStage::Active || winding)) {
    _spiral.Lanes(SpiralLent(), s, state, body, centre, tier,
                  _loop != nullptr ? _loop->WarningTick() : 0.0f);
    _spiral.Lines(SpiralLent(), world, s);
  } else {
    _spiral.Lines(SpiralLent(), world, s);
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
  if (state.Attack == AiAttack::RimeTrace && winding) Footprints(s, phase);
  Waves(world, s, state, alpha, dt);
  if (state.Attack == AiAttack::PillarWeb && winding) CacheWeb(s);
  WebFlash();
  _walls.Flash(WallsLent());
}

// ----- The trace's footprints -----

void LichView::Footprints(const sim::BossState& s, float phase) {
  BossTelegraphs* guide = _guide.get();
  if (guide == nullptr) return;
  const float fade = Smooth(Clamp01(4.0f * phase));
  const platform::Color foot(LichLook::Footprint);
  const platform::Color line(LichLook::Guide);
  const SimScalar footHalf = SimScalar(13) / SimScalar(100);
  const SimScalar dashHalf = SimScalar(1) / SimScalar(10);
  for (const sim::TracePath& path : s.Lich.Paths) {
    const std::vector<Vec2>& p = path.Points;
    const std::size_t n = p.size();
    if (n < 2) continue;
    float total = 0.0f;
    for (std::size_t i = 0; i + 2 < n; ++i) total += F(Vec2::Distance(p[i], p[i + 1]));
    int printed = 0;
    float side = 1.0f;
    float next = 0.4f;  // distance of the next footprint along the path
    float walked = 0.0f;
    for (std::size_t i = 0; i + 2 < n && printed < MaxFootprints; ++i) {
      const float len = F(Vec2::Distance(p[i], p[i + 1]));
      if (len < 0.0001f) continue;
      const Vec2 u = (p[i + 1] - p[i]).Normalized();
      const Vec2 l(-u.Y, u.X);
      while (next <= walked + len && printed < MaxFootprints) {
        const Vec2 c = At(At(p[i], u, next - walked), l, side * FootStride);
        platform::Color colour = foot;
        colour.a *= total > 0.0f ? 0.35f + 0.65f * Clamp01(next / total) : 1.0f;
        guide->Paint(BossTelegraphs::Lane(At(c, u, -0.12f), At(c, u, 0.12f), footHalf), colour,
                     0.0f, fade, false);
        ++printed;
        side = -side;
        next += FootEvery;
      }
      walked += len;
    }
    const Vec2 a = p[n - 2];
    const Vec2 b = p[n - 1];
    const float len = F(Vec2::Distance(a, b));
    if (len < 0.3f) continue;
    const Vec2 u = (b - a).Normalized();
    const float end = len - 0.9f;
    for (float d = 0.35f; d < end; d += 0.9f)
      guide->Paint(BossTelegraphs::Lane(At(a, u, d), At(a, u, std::min(d + 0.5f, end)), dashHalf),
                   line, 0.0f, fade, false);
    Arrowhead(b, u, 1.1f, 0.7f, line, fade);
  }
}

void LichView::Arrowhead(Vec2 tip, Vec2 dir, float length, float spread, platform::Color colour,
                         float fade) {
  BossTelegraphs* guide = _guide.get();
  if (guide == nullptr) return;
  const Vec2 l(-dir.Y, dir.X);
  const Vec2 back = At(tip, dir, -length);
  colour.a = std::min(1.0f, 1.6f * colour.a);
  const SimScalar half = SimScalar(11) / SimScalar(100);
  guide->Paint(BossTelegraphs::Lane(tip, At(back, l, spread), half), colour, 0.0f, Clamp01(fade),
               false);
  guide->Paint(BossTelegraphs::Lane(tip, At(back, l, -spread), half), colour, 0.0f, Clamp01(fade),
               false);
}

}  // namespace presentation
