// The Rime Trace's fronts: behind each front along a recorded path a
// station of rooted spikes every 0.55 m (at most 14 a frame, the rest
// skipped), with glints and mist at the front itself.
#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/Random.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "sim/bosses/lich/LichTrace.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::SimScalar;
using sim::Vec2;

namespace {

// The squared gap between two path points, in raw units, at or below which they give no heading.
constexpr SimScalar MinDir = SimScalar::FromRaw(42);
// Counted per front, so two fronts in one frame may raise 28 between them.
constexpr int StationsPerFrame = 14;

}  // namespace

// How far ahead of the drawn front spikes rise: the wave's radius plus 0.075 of the trace speed.
// Worked out once, on the first call.
float LichView::TraceLead() {
  static const float lead =
      F(sim::LichTrace::WaveRadius) + 0.25f * 0.3f * F(sim::Tuning::LichTraceSpeed);
  return lead;
}

// Keeps one Front per path, matched by SourceId, and turns its progress into spike stations.
// Outside the active Rime Trace no id is marked as seen, so the erase at the end empties the list.
void LichView::Waves(const sim::SimWorld& world, const sim::BossState& s, sim::StateId state,
                     float alpha, float dt) {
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
        // A front first met on the state's opening tick blends from the path's start; one met
        // later starts where it stands, so it does not sweep in from zero.
        made.Prev = world.Tick == s.Ai.StateStartTick ? 0.0f : front;
        made.Cur = front;
        _fronts.emplace_back(path.SourceId, made);
        found = _fronts.end() - 1;
      } else if (world.Tick != found->second.Tick) {
        Front& f = found->second;
        // Blends only across neighbouring ticks. From tick 100 to 101 the old value becomes Prev;
        // from 100 to 103 both ends take the new front and it jumps.
        f.Prev = world.Tick == f.Tick + 1 ? f.Cur : front;
        f.Cur = front;
        f.Tick = world.Tick;
      }
      Front& f = found->second;
      // Without ownership of the simulation the loop supplies the blend, with the front carried in
      // X.
      const float b = _loop == nullptr || _loop->OwnsSimulation()
                          ? f.Prev + (f.Cur - f.Prev) * alpha
                          : F(_loop->Interpolated(path.SourceId, Vec2(path.Front, SimScalar(0))).X);
      const float c = F(sim::LichTrace::PathLength(path));
      const float d = std::min(c, b + TraceLead());
      int raised = 0;
      while (f.Spiked + WaveSpikeEvery <= d) {
        if (raised == StationsPerFrame) {
          // Leaves one step owing. With d at 10, 14 stations reach 7.7, Spiked becomes 9.45 and
          // the next frame resumes at 10.
          f.Spiked = d - WaveSpikeEvery;
          break;
        }
        f.Spiked += WaveSpikeEvery;
        const Vec2 g = sim::LichTrace::PointAt(path, sim::FromSingle(f.Spiked));
        const Vec2 h = sim::LichTrace::PointAt(path, sim::FromSingle(std::min(c, f.Spiked + 0.2f)));
        // At the path's end both points meet, and normalising their gap would give no direction,
        // so X stands in.
        const Vec2 dir = (h - g).LengthSquared() > MinDir ? (h - g).Normalized() : Vec2(1, 0);
        ++f.Stations;
        ++raised;
        TraceCluster(g, dir, f.Stations);
      }
      if (b < c - 0.05f) {
        const Vec2 at = sim::LichTrace::PointAt(path, sim::FromSingle(b));
        // A chance per frame scaled by dt: at 60 frames a second it is one half, about 30 puffs a
        // second.
        if (Dice().Value() < 30.0f * dt) Glints(game::SimSpace::ToWorld(at, 0.4f), 4, 0.4f, 3.0f);
        if (Dice().Value() < 12.0f * dt) Mist(game::SimSpace::ToWorld(at, 0.2f), 2, 0.4f, 0.8f);
      }
    }
  }
  std::erase_if(_fronts, [this](const auto& e) {
    return std::find(_frontSeen.begin(), _frontSeen.end(), e.first) == _frontSeen.end();
  });
}

// One tall spike near the path and shorter ones beside it, all leaning along the direction of
// travel.
void LichView::TraceCluster(Vec2 p, Vec2 dir, int station) {
  const Vec2 perp(-dir.Y, dir.X);
  const Vector3 dirW = game::SimSpace::ToWorld(dir, 0.0f);
  const float life = Dice().Range(0.5f, 0.65f);
  const Vec2 main = At(p, perp, Dice().Range(-0.06f, 0.06f));
  const float height = Dice().Range(1.3f, 1.7f);
  AddSpike(main, height, dirW * 0.28f + platform::Axes::Up, life, false, true,
           Dice().Range(0.92f, 1.08f) * TraceRiseSeconds, 1.5f, 0.15f);
  const auto side = [&](float s) {
    const Vec2 at =
        At(At(p, perp, Dice().Range(0.19f, 0.27f) * s), dir, Dice().Range(-0.18f, 0.12f));
    const float h = Dice().Range(0.6f, 0.95f);
    const float l = life + Dice().Range(-0.08f, 0.05f);
    AddSpike(at, h, dirW * 0.5f + platform::Axes::Up, l, false, true,
             Dice().Range(0.8f, 1.0f) * TraceRiseSeconds, 0.7f, 0.1f);
  };
  // Odd stations put the side spike at minus perp, even ones at plus; every third gets both, so
  // station 3 has a pair.
  const float s = station % 2 == 1 ? -1.0f : 1.0f;
  side(s);
  if (station % 3 == 0) side(-s);
  const Vector3 at = game::SimSpace::ToWorld(p, 0.12f);
  Glints(at, 4, 0.2f, 2.4f);
  if (Dice().Value() < 0.4f) Mist(at, 1, 0.2f, 0.6f);
}

}  // namespace presentation
