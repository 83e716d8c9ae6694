// The Rime Trace: the simplified paths and their warning; behind each front
// along a recorded path a station of rooted spikes every 0.55 m (at most 14
// a frame, the rest skipped), with glints and mist at the front itself; and
// the wind-up's footprints, dashes and arrowhead.
#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/Random.h"
#include "presentation/bosses/lich/LichGraveSpikes.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichRimeTrace.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "sim/bosses/lich/LichTrace.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;
namespace T = sim::Tuning;

namespace {

// Compared with a squared length, so a direction is normalised only when its two points are
// measurably apart.
constexpr SimScalar MinDir = SimScalar::FromRaw(42);
// At one station every 0.55 m this lets a front raise at most 7.7 m of spikes in a frame.
constexpr int StationsPerFrame = 14;
// Within 0.03 m of the segment counts as on it.
constexpr SimScalar Tolerance = SimScalar::FromRaw(128849016);

}  // namespace

// The wave's radius plus the distance the trace covers in a quarter of the 0.3 s rise, so a spike
// has begun to grow before the front reaches it. Worked out once and then kept.
float LichRimeTrace::Lead() {
  static const float lead =
      F(sim::LichTrace::WaveRadius) + 0.25f * 0.3f * F(sim::Tuning::LichTraceSpeed);
  return lead;
}

void LichRimeTrace::Reserve() {
  _fronts.reserve(8);
  _frontSeen.reserve(8);
}

// Fronts are matched to paths by SourceId. Outside the trace's Active stage no id is noted as
// seen, so the clean-up at the end forgets all fronts.
void LichRimeTrace::Waves(const Lent& lent, const sim::SimWorld& world, const sim::BossState& s,
                          sim::StateId state, float alpha, float dt) {
  _frontSeen.clear();
  if (state.Attack == sim::AiAttack::RimeTrace && state.Stage == sim::AiStage::Active) {
    for (const sim::TracePath& path : s.Lich.Paths) {
      _frontSeen.push_back(path.SourceId);
      const float front = F(path.Front);
      auto found = std::find_if(_fronts.begin(), _fronts.end(),
                                [&path](const auto& e) { return e.first == path.SourceId; });
      if (found == _fronts.end()) {
        Front made;
        made.Tick = world.Tick;
        // A front first met on the stage's opening tick is drawn running out from the path's
        // start. One met later begins where it already is, with no sweep from zero.
        made.Prev = world.Tick == s.Ai.StateStartTick ? 0.0f : front;
        made.Cur = front;
        _fronts.emplace_back(path.SourceId, made);
        // Adding an entry may move the vector's storage, so the iterator is taken again.
        found = _fronts.end() - 1;
      } else if (world.Tick != found->second.Tick) {
        Front& f = found->second;
        // Blending holds only between neighbouring ticks. After a gap Prev is set to the new
        // front, so the drawing jumps there instead of sweeping over the missed ticks.
        f.Prev = world.Tick == f.Tick + 1 ? f.Cur : front;
        f.Cur = front;
        f.Tick = world.Tick;
      }
      Front& f = found->second;
      // When the loop owns the simulation the front is blended here: Prev 2, Cur 3 and alpha 0.25
      // give 2.25. Otherwise the loop interpolates it by SourceId, with the distance carried in X.
      const float b =
          lent.Loop == nullptr || lent.Loop->OwnsSimulation()
              ? f.Prev + (f.Cur - f.Prev) * alpha
              : F(lent.Loop->Interpolated(path.SourceId, Vec2(path.Front, SimScalar(0))).X);
      const float c = F(sim::LichTrace::PathLength(path));
      // The lead may run past the path's end, so it is held to the path's length.
      const float d = std::min(c, b + Lead());
      int raised = 0;
      // Spiked starts at -0.275, so stations fall at 0.275, 0.825, 1.375 and so on, half a gap in
      // from the start.
      while (f.Spiked + WaveSpikeEvery <= d) {
        if (raised == StationsPerFrame) {
          // Moves the mark to one gap short of d, which drops the stations in between; the next
          // one raised stands at this frame's d.
          f.Spiked = d - WaveSpikeEvery;
          break;
        }
        f.Spiked += WaveSpikeEvery;
        const Vec2 g = sim::LichTrace::PointAt(path, sim::FromSingle(f.Spiked));
        // The heading comes from a point 0.2 m further on. At the path's very end both points
        // coincide, and the fixed direction (1, 0) stands in.
        const Vec2 h = sim::LichTrace::PointAt(path, sim::FromSingle(std::min(c, f.Spiked + 0.2f)));
        const Vec2 dir = (h - g).LengthSquared() > MinDir ? (h - g).Normalized() : Vec2(1, 0);
        ++f.Stations;
        ++raised;
        Cluster(lent, g, dir, f.Stations);
      }
      if (b < c - 0.05f) {
        const Vec2 at = sim::LichTrace::PointAt(path, sim::FromSingle(b));
        // Chance per frame grows with dt, giving about 30 bursts of glints a second: at 60 frames
        // a second that is one frame in two.
        if (Dice().Value() < 30.0f * dt)
          lent.Puffs->Glints(game::SimSpace::ToWorld(at, 0.4f), 4, 0.4f, 3.0f);
        if (Dice().Value() < 12.0f * dt)
          lent.Puffs->Mist(game::SimSpace::ToWorld(at, 0.2f), 2, 0.4f, 0.8f);
      }
    }
  }
  // Drops fronts whose path was not seen this frame, so a later path with the same id starts anew
  // with its own first station.
  std::erase_if(_fronts, [this](const auto& e) {
    return std::find(_frontSeen.begin(), _frontSeen.end(), e.first) == _frontSeen.end();
  });
}

// One tall spike near the line and one or two shorter ones beside it, all leaning along dir. Up
// plus 0.28 of dir tilts the tall one about 16 degrees, and 0.5 tilts the side ones about 27.
void LichRimeTrace::Cluster(const Lent& lent, Vec2 p, Vec2 dir, int station) {
  const Vec2 perp(-dir.Y, dir.X);
  const Vector3 dirW = game::SimSpace::ToWorld(dir, 0.0f);
  const float life = Dice().Range(0.5f, 0.65f);
  const Vec2 main = At(p, perp, Dice().Range(-0.06f, 0.06f));
  const float height = Dice().Range(1.3f, 1.7f);
  lent.Spikes->Add(main, height, dirW * 0.28f + platform::Axes::Up, life, false, true,
                   Dice().Range(0.92f, 1.08f) * RiseSeconds, 1.5f, 0.15f);
  const auto side = [&](float s) {
    const Vec2 at =
        At(At(p, perp, Dice().Range(0.19f, 0.27f) * s), dir, Dice().Range(-0.18f, 0.12f));
    const float h = Dice().Range(0.6f, 0.95f);
    // Side spikes take their life from the tall one, give or take a little, so the cluster goes
    // down nearly together.
    const float l = life + Dice().Range(-0.08f, 0.05f);
    lent.Spikes->Add(at, h, dirW * 0.5f + platform::Axes::Up, l, false, true,
                     Dice().Range(0.8f, 1.0f) * RiseSeconds, 0.7f, 0.1f);
  };
  // Odd stations put the side spike on the negative side and even ones on the positive; each third
  // station has both.
  const float s = station % 2 == 1 ? -1.0f : 1.0f;
  side(s);
  if (station % 3 == 0) side(-s);
  const Vector3 at = game::SimSpace::ToWorld(p, 0.12f);
  lent.Puffs->Glints(at, 4, 0.2f, 2.4f);
  if (Dice().Value() < 0.4f) lent.Puffs->Mist(at, 1, 0.2f, 0.6f);
}

void LichRimeTrace::Telegraph(const sim::BossState& s, std::vector<Shape>& into) {
  const float half = F(T::LichTraceWidth) * 0.5f;
  std::size_t k = 0;
  for (const sim::TracePath& path : s.Lich.Paths) {
    PathPoints(path);
    const float reach = F(sim::LichTrace::PathLength(path));
    const int count = static_cast<int>(_ahead.size());
    // Each piece starts PolyMax - 1 points after the last, so it repeats that piece's end point
    // and a long path shows no gap at the joins.
    for (int first = 0; first < count - 1; first += BossTelegraphs::PolyMax - 1) {
      // k counts across all paths and rises by one per piece, so one new buffer is enough whenever
      // it reaches the pool's end. Two pieces in a frame must not share a buffer.
      if (k == _poly.size()) _poly.emplace_back();
      into.push_back(
          BossTelegraphs::Polyline(_ahead, _aheadAt, first, half, 0.0f, reach, _poly[k]));
      ++k;
    }
  }
}

// Walks the recorded points, holding the last kept one as a provisional end that either slides
// forward on a straight run or becomes a corner.
void LichRimeTrace::PathPoints(const sim::TracePath& path) {
  _ahead.clear();
  _aheadAt.clear();
  _dropped.clear();
  _ahead.push_back(sim::LichTrace::PointAt(path, SimScalar(0)));
  _aheadAt.push_back(0.0f);
  float sum = 0.0f;
  for (std::size_t i = 1; i < path.Points.size(); ++i) {
    sum += F(Vec2::Distance(path.Points[i - 1], path.Points[i]));
    // Points still lying on the start are skipped, so the first stretch has a length.
    if (sum <= 0.001f) continue;
    const Vec2 c = path.Points[i];
    if (_ahead.size() <= 1) {
      _ahead.push_back(c);
      _aheadAt.push_back(sum);
      continue;
    }
    const Vec2 a = _ahead[_ahead.size() - 2];
    const Vec2 b = _ahead.back();
    const auto near = [&](Vec2 p) {
      return Vec2::Distance(p, sim::Geometry::ClosestPointOnSegment(a, c, p)) < Tolerance;
    };
    // With a (0,0), b (1,0) and c (2,0), b lies on the line and is dropped. With c at (2,1) it is
    // about 0.45 m off, so it stays as a corner.
    bool collinear = near(b);
    // Points dropped since a are tested again against the longer line; otherwise a gentle curve
    // could be flattened a little at a time.
    for (std::size_t j = 0; collinear && j < _dropped.size(); ++j) collinear = near(_dropped[j]);
    if (collinear) {
      _dropped.push_back(b);
      _ahead.back() = c;
      // The distance is summed over the recorded points, not the shortened line, so it still
      // matches how far a front has run.
      _aheadAt.back() = sum;
    } else {
      // b is now a fixed corner and the next stretch starts from it, so the points dropped before
      // it no longer matter.
      _dropped.clear();
      _ahead.push_back(c);
      _aheadAt.push_back(sum);
    }
  }
}

// Footprints cover all but the last segment, which gets the dashes and arrowhead. The fade is
// complete a quarter of the way into the wind-up.
void LichRimeTrace::Footprints(BossTelegraphs& guide, const sim::BossState& s, float phase) {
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
      // next is measured along the whole path, so the spacing carries round corners: after a first
      // segment of 1 m with a print at 0.4, the next print falls 0.2 m into the second.
      while (next <= walked + len && printed < MaxFootprints) {
        const Vec2 c = At(At(p[i], u, next - walked), l, side * FootStride);
        platform::Color colour = foot;
        // Prints grow stronger toward the last segment, from about 35% of the colour's alpha to
        // all of it; halfway along it is 67.5%.
        colour.a *= total > 0.0f ? 0.35f + 0.65f * Clamp01(next / total) : 1.0f;
        guide.Paint(BossTelegraphs::Lane(At(c, u, -0.12f), At(c, u, 0.12f), footHalf), colour, 0.0f,
                    fade, false);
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
    // Leaves 0.9 m for the arrowhead. On a 3 m segment the dashes run 0.35 to 0.85 and 1.25 to
    // 1.75, and the next start, 2.15, is past the end at 2.1.
    const float end = len - 0.9f;
    for (float d = 0.35f; d < end; d += 0.9f)
      guide.Paint(BossTelegraphs::Lane(At(a, u, d), At(a, u, std::min(d + 0.5f, end)), dashHalf),
                  line, 0.0f, fade, false);
    Arrowhead(guide, b, u, 1.1f, 0.7f, line, fade);
  }
}

// Two lanes run from the tip back to either side. Their alpha is raised by 1.6 and capped at 1, so
// 0.5 becomes 0.8 and the head stands out from the dashes.
void LichRimeTrace::Arrowhead(BossTelegraphs& guide, Vec2 tip, Vec2 dir, float length, float spread,
                              platform::Color colour, float fade) {
  const Vec2 l(-dir.Y, dir.X);
  const Vec2 back = At(tip, dir, -length);
  colour.a = std::min(1.0f, 1.6f * colour.a);
  const SimScalar half = SimScalar(11) / SimScalar(100);
  guide.Paint(BossTelegraphs::Lane(tip, At(back, l, spread), half), colour, 0.0f, Clamp01(fade),
              false);
  guide.Paint(BossTelegraphs::Lane(tip, At(back, l, -spread), half), colour, 0.0f, Clamp01(fade),
              false);
}

}  // namespace presentation
