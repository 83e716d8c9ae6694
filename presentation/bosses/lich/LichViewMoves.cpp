// The second layer of ground guides, in a fixed order every frame: the
// spiral's lanes still to fire and the lines in flight with their spikes,
// a winding tornado's pull range, then the tornado, the stand dome, the
// chain orb, the trace footprints, the web's strands and the web and wall
// flashes.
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

namespace {

constexpr SimScalar MinSpin = SimScalar::FromRaw(4294);
constexpr SimScalar LaneMoved = SimScalar::FromRaw(42949672);

Vec2 At(Vec2 p, Vec2 dir, float k) {
  return Vec2(sim::FromSingle(F(p.X) + F(dir.X) * k), sim::FromSingle(F(p.Y) + F(dir.Y) * k));
}

template <class Map>
float* Entry(Map& map, int id) {
  for (auto& [key, value] : map)
    if (key == id) return &value;
  return nullptr;
}

}  // namespace

void LichView::Moves(const sim::SimWorld& world, const sim::BossState& s, sim::StateId state,
                     const sim::EnemyState& body, Vec2 centre, int tier, float phase, float dt,
                     bool winding) {
  const float tickSeconds = F(T::TickSeconds);
  const float time = _loop != nullptr ? _loop->VisualTick() * tickSeconds : 0.0f;
  const float alpha = _loop != nullptr ? _loop->Alpha() : 1.0f;
  if (state.Attack == AiAttack::RimeSpiral && (state.Stage == AiStage::Active || winding)) {
    SpiralLanes(s, state, body, centre, tier, _loop != nullptr ? _loop->WarningTick() : 0.0f);
    SpiralLines(world, s);
  } else {
    SpiralLines(world, s);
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

// ----- The spiral -----

void LichView::SpiralLanes(const sim::BossState& s, sim::StateId state, const sim::EnemyState& body,
                           Vec2 centre, int tier, float warningTick) {
  const sim::LichState& lich = s.Lich;
  if (lich.SpinSign == 0 || lich.SpinStart.LengthSquared() < MinSpin || _guide == nullptr) return;
  const Vec2 start = lich.SpinStart.Normalized();
  const int count = sim::LichSpinMoves::SpiralLines(tier);
  int first = 0;
  int activeStart = 0;
  if (state.Stage == AiStage::Active) {
    first = lich.LinesFired;
    activeStart = s.Ai.StateStartTick;
  } else {
    first = 1;
    activeStart = s.Ai.StateEndTick;
  }
  if (first >= count) return;
  const SimScalar half = T::LichSpiralWidth / 2;
  const float tickSeconds = F(T::TickSeconds);
  platform::Color colour(EnemyLook::TelegraphColour);
  const float baseAlpha = colour.a;
  for (int k = first; k < count; ++k) {
    const float lead =
        (static_cast<float>(sim::LichSpinMoves::SpiralLineTick(activeStart, tier, k)) -
         warningTick) *
        tickSeconds;
    if (lead > SpiralLaneLead) break;
    const float e = Clamp01(1.0f - 2.0f * lead);
    const float degrees = F(SimScalar(k * lich.SpinSign) * T::LichSpiralStepDegrees);
    const Vec2 dir = Rotate(start, degrees).Normalized();
    const Vec2 from = centre + dir * body.Radius;
    const float reach = LaneReach(s, activeStart, centre, start, k, F(half), from, dir);
    colour.a = baseAlpha * (SpiralLaneFaint + (1.0f - SpiralLaneFaint) * e);
    _guide->Paint(BossTelegraphs::Lane(from, At(from, dir, reach), half), colour, 0.0f, 1.0f, true);
  }
}

float LichView::LaneReach(const sim::BossState& s, int activeStart, Vec2 centre, Vec2 start, int k,
                          float half, Vec2 from, Vec2 dir) {
  if (activeStart != _laneReachStart || Vec2::Distance(centre, _laneReachAt) > LaneMoved ||
      start.X != _laneReachFrom.X || start.Y != _laneReachFrom.Y) {
    _laneReachStart = activeStart;
    _laneReachAt = centre;
    _laneReachFrom = start;
    _laneReach.fill(std::numeric_limits<float>::quiet_NaN());
  }
  float& entry = _laneReach[static_cast<std::size_t>(((k % 28) + 28) % 28)];
  if (!std::isnan(entry)) return entry;
  entry = Reach(s, from, dir, F(T::BossArenaRadius * 2), half);
  return entry;
}

void LichView::SpiralLines(const sim::SimWorld& world, const sim::BossState& s) {
  _lineSeen.clear();
  const SimScalar half = T::LichSpiralWidth / 2;
  int budget = LichGraveSpikes::PerFrame;
  const platform::Color colour(EnemyLook::TelegraphColour);
  for (const auto& held : world.Hostiles) {
    if (held == nullptr) continue;
    const sim::HostileState& shot = *held;
    if (shot.Dead || shot.BossShot != sim::BossShot::SpiralLine || shot.OwnerId != _enemyId)
      continue;
    _lineSeen.push_back(shot.Id);
    const Vec2 dir = shot.Direction;
    const Vec2 origin = shot.Position - dir * shot.Travelled;
    const Vec2 drawn =
        _loop != nullptr ? _loop->Interpolated(shot.Id, shot.Position) : shot.Position;
    const float t = std::max(0.0f, F(Vec2::Dot(drawn - origin, dir)));
    float* spiked = Entry(_lineSpiked, shot.Id);
    float m = spiked != nullptr ? *spiked : -0.6f;
    const Vec2 perp(-dir.Y, dir.X);
    const Vector3 dirW = game::SimSpace::ToWorld(dir, 0.0f);
    while (m + LineSpikeEvery <= t && budget >= 1) {
      m += LineSpikeEvery;
      const Vec2 p = At(At(origin, dir, m), perp, Dice().Range(-LineSpikeSide, LineSpikeSide));
      const float height = Dice().Range(0.75f, 1.15f);
      const float life = Dice().Range(0.45f, 0.6f);
      AddSpike(p, height, dirW * 0.45f + platform::Axes::Up, life, false, false, 0.1f, 0.55f, 0.0f);
      if (Dice().Value() < 0.5f) Glints(game::SimSpace::ToWorld(p, 0.4f), 4, 0.35f, 2.5f);
      --budget;
    }
    if (m + LineSpikeEvery <= t) m = t - 1.0f;
    if (spiked != nullptr)
      *spiked = m;
    else
      _lineSpiked.emplace_back(shot.Id, m);
    float* known = Entry(_lineReach, shot.Id);
    const float reach =
        known != nullptr ? *known : Reach(s, origin, dir, F(T::BossArenaRadius * 2), F(half));
    if (known == nullptr) _lineReach.emplace_back(shot.Id, reach);
    const float flight = shot.Speed > SimScalar(0) ? t / F(shot.Speed) : 1.0f;
    if (reach > t + 0.05f && _guide != nullptr)
      _guide->Paint(BossTelegraphs::Lane(At(origin, dir, t), At(origin, dir, reach), half), colour,
                    0.0f, 1.0f - 0.45f * Clamp01(flight / 0.3f), true);
  }
  const auto gone = [this](const std::pair<int, float>& e) {
    return std::find(_lineSeen.begin(), _lineSeen.end(), e.first) == _lineSeen.end();
  };
  std::erase_if(_lineSpiked, gone);
  std::erase_if(_lineReach, gone);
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
