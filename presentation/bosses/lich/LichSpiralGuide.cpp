// The spiral's guides: each lane's reach kept per slot, the lanes faded in
// by their lead, and the lines' spikes laid at even steps of their wake.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "presentation/bosses/lich/LichArenaReach.h"
#include "presentation/bosses/lich/LichGraveSpikes.h"
#include "presentation/bosses/lich/LichSpiralGuide.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/BossTelegraphs.h"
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
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;
namespace T = sim::Tuning;

namespace {

// How far the centre may drift from where the lane reaches were measured before they are all
// measured again; a shift of exactly this much keeps them.
constexpr SimScalar LaneMoved = SimScalar::FromRaw(42949672);

// Linear search by id, null when absent. The pointer goes into the map's own storage, so it must
// not be used after an insert or erase.
template <class Map>
float* Entry(Map& map, int id) {
  for (auto& [key, value] : map)
    if (key == id) return &value;
  return nullptr;
}

}  // namespace

void LichSpiralGuide::Reserve() {
  _lineSpiked.reserve(32);
  _lineReach.reserve(32);
  _lineSeen.reserve(32);
}

// The start tick goes back to its sentinel so that the next LaneReach call misses its key and
// refills the slots. _lineSeen needs no clearing here, since Lines empties it first.
void LichSpiralGuide::Clear() {
  _lineSpiked.clear();
  _lineReach.clear();
  _laneReachStart = std::numeric_limits<int>::min();
}

void LichSpiralGuide::Lanes(const Lent& lent, const sim::BossState& s, sim::StateId state,
                            const sim::EnemyState& body, Vec2 centre, int tier, float warningTick) {
  const sim::LichState& lich = s.Lich;
  // A spin start near zero has no direction to normalize, so no lane is drawn from it.
  if (lich.SpinSign == 0 || lich.SpinStart.LengthSquared() < MinSpin || lent.Guide == nullptr)
    return;
  const Vec2 start = lich.SpinStart.Normalized();
  const int count = sim::LichSpinMoves::SpiralLines(tier);
  int first = 0;
  int activeStart = 0;
  // Once active, the lines already fired are skipped and ticks count from the stage's start.
  // Before that, the current stage's end stands in for the active start, and lane 0 is left out.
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
    // Stops at the first lane too far ahead, which relies on line ticks not falling as k grows.
    if (lead > LaneLead) break;
    // Runs from 0 at half a second ahead to 1 at firing. A lead of 0.25 gives e = 0.5 and an alpha
    // of 0.12 + 0.88 * 0.5 = 0.56 of the base. The factor 2 is one over LaneLead, so the two must
    // change together.
    const float e = Clamp01(1.0f - 2.0f * lead);
    const float degrees = F(SimScalar(k * lich.SpinSign) * T::LichSpiralStepDegrees);
    const Vec2 dir = LichViewShared::Rotate(start, degrees).Normalized();
    const Vec2 from = centre + dir * body.Radius;
    const float reach = LaneReach(lent, s, activeStart, centre, start, k, F(half), from, dir);
    colour.a = baseAlpha * (LaneFaint + (1.0f - LaneFaint) * e);
    lent.Guide->Paint(BossTelegraphs::Lane(from, At(from, dir, reach), half), colour, 0.0f, 1.0f,
                      true);
  }
}

// Measures a lane against the arena once and then answers from its slot, until the start tick, the
// centre or the spin's start changes.
float LichSpiralGuide::LaneReach(const Lent& lent, const sim::BossState& s, int activeStart,
                                 Vec2 centre, Vec2 start, int k, float half, Vec2 from, Vec2 dir) {
  if (activeStart != _laneReachStart || Vec2::Distance(centre, _laneReachAt) > LaneMoved ||
      start.X != _laneReachFrom.X || start.Y != _laneReachFrom.Y) {
    _laneReachStart = activeStart;
    _laneReachAt = centre;
    _laneReachFrom = start;
    // NaN marks a slot as not yet measured, so any real reach, zero included, counts as known.
    _laneReach.fill(std::numeric_limits<float>::quiet_NaN());
  }
  constexpr int n = LaneReachSlots;
  // Wraps k into the slots, negatives too: 30 lands in slot 2 and -1 in slot 27. Lanes 28 apart
  // would share one reach, so LaneReachSlots must cover the line count.
  float& entry = _laneReach[static_cast<std::size_t>(((k % n) + n) % n)];
  if (!std::isnan(entry)) return entry;
  entry = lent.Arena->Reach(s, from, dir, F(T::BossArenaRadius * 2), half);
  return entry;
}

void LichSpiralGuide::Lines(const Lent& lent, const sim::SimWorld& world, const sim::BossState& s) {
  _lineSeen.clear();
  const SimScalar half = T::LichSpiralWidth / 2;
  // One spike budget for all lines of the frame, so lines earlier in the world's list draw on it
  // first.
  int budget = LichGraveSpikes::PerFrame;
  const platform::Color colour(EnemyLook::TelegraphColour);
  for (const auto& held : world.Hostiles) {
    if (held == nullptr) continue;
    const sim::HostileState& shot = *held;
    if (shot.Dead || shot.BossShot != sim::BossShot::SpiralLine || shot.OwnerId != lent.EnemyId)
      continue;
    _lineSeen.push_back(shot.Id);
    const Vec2 dir = shot.Direction;
    // Stepping back by the distance travelled gives the firing point, from which spikes and reach
    // are both measured.
    const Vec2 origin = shot.Position - dir * shot.Travelled;
    const Vec2 drawn =
        lent.Loop != nullptr ? lent.Loop->Interpolated(shot.Id, shot.Position) : shot.Position;
    // The front follows the interpolated position, projected on the flight direction, and never
    // falls behind the origin.
    const float t = std::max(0.0f, F(Vec2::Dot(drawn - origin, dir)));
    float* spiked = Entry(_lineSpiked, shot.Id);
    // A new line starts at -0.6, which puts its first spike 0.4 from the origin.
    float m = spiked != nullptr ? *spiked : -0.6f;
    const Vec2 perp(-dir.Y, dir.X);
    const Vector3 dirW = game::SimSpace::ToWorld(dir, 0.0f);
    // With t at 2.5, a new line raises spikes at 0.4, 1.4 and 2.4, then keeps 2.4 for the next
    // frame.
    while (m + LineSpikeEvery <= t && budget >= 1) {
      m += LineSpikeEvery;
      const Vec2 p = At(At(origin, dir, m), perp, Dice().Range(-LineSpikeSide, LineSpikeSide));
      const float height = Dice().Range(0.75f, 1.15f);
      const float life = Dice().Range(0.45f, 0.6f);
      lent.Spikes->Add(p, height, dirW * 0.45f + platform::Axes::Up, life, false, false, 0.1f,
                       0.55f, 0.0f);
      if (Dice().Value() < 0.5f)
        lent.Puffs->Glints(game::SimSpace::ToWorld(p, 0.4f), 4, 0.35f, 2.5f);
      --budget;
    }
    // Still behind means the budget ran out. The backlog is dropped: at t = 9 and m = 3.4, m
    // becomes 8 and the next spike rises near the front instead of filling the gap.
    if (m + LineSpikeEvery <= t) m = t - 1.0f;
    if (spiked != nullptr)
      *spiked = m;
    else
      _lineSpiked.emplace_back(shot.Id, m);
    float* known = Entry(_lineReach, shot.Id);
    const float reach = known != nullptr
                            ? *known
                            : lent.Arena->Reach(s, origin, dir, F(T::BossArenaRadius * 2), F(half));
    if (known == nullptr) _lineReach.emplace_back(shot.Id, reach);
    // A line without speed counts as long in flight, which also avoids dividing by zero. The
    // lane's strength falls from 1 at launch to 0.775 at a flight of 0.15, and stays at 0.55 from
    // 0.3 on.
    const float flight = shot.Speed > SimScalar(0) ? t / F(shot.Speed) : 1.0f;
    if (reach > t + 0.05f && lent.Guide != nullptr)
      lent.Guide->Paint(BossTelegraphs::Lane(At(origin, dir, t), At(origin, dir, reach), half),
                        colour, 0.0f, 1.0f - 0.45f * Clamp01(flight / 0.3f), true);
  }
  // Runs after the whole list is walked, so entries of dead or vanished lines go while those met
  // this frame stay.
  const auto gone = [this](const std::pair<int, float>& e) {
    return std::find(_lineSeen.begin(), _lineSeen.end(), e.first) == _lineSeen.end();
  };
  std::erase_if(_lineSpiked, gone);
  std::erase_if(_lineReach, gone);
}

}  // namespace presentation
