/*
 * Samples where players walk, then sends a damaging wave along each recorded path. Record fills a
 * ring of positions for each living player, and Freeze turns those rings into fixed paths with one
 * extra leg ahead of the player. Start sizes the active state by the longest path, and Step moves
 * every front forward and hands the stretches covered to Cross, which lays frost, declares the
 * danger and strikes. Freeze must run before Start, because the duration is measured from the
 * frozen paths. RingHit in the boss state holds who has been struck.
 */
#include "sim/bosses/lich/LichTrace.h"

#include <algorithm>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/lich/LichMomentEvent.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"

namespace sim::LichTrace {

namespace {

// Below this a vector has no usable direction.
constexpr SimScalar Tiny = SimScalar::FromRaw(42);

constexpr StateId TraceActive{AiAttack::RimeTrace, AiStage::Active};

// The result points into the History vector, so it stays valid only until an entry is added or
// erased.
TraceHistory* FindHistory(LichState& s, int playerId) {
  for (TraceHistory& h : s.History)
    if (h.PlayerId == playerId) return &h;
  return nullptr;
}

// Player and effigy ids share this one list, so it relies on the two kinds not having equal ids.
bool Struck(const BossState& s, int id) {
  return std::find(s.RingHit.begin(), s.RingHit.end(), id) != s.RingHit.end();
}

// How far a wave runs in one tick.
SimScalar TickRun() { return Tuning::LichTraceSpeed * Tuning::TickSeconds; }

}  // namespace

void Record(SimWorld& w, BossState& s) {
  LichState& lich = s.Lich;
  // Runs from the back so that an erase shifts only entries already checked. It happens on every
  // call, before the sampling test, so a departed player's history does not wait for a sample
  // tick.
  for (std::size_t i = lich.History.size(); i-- > 0;)
    if (w.FindPlayer(lich.History[i].PlayerId) == nullptr)
      lich.History.erase(lich.History.begin() + static_cast<std::ptrdiff_t>(i));
  if (w.Tick % Tuning::LichTraceSampleTicks != 0) return;
  for (std::size_t i = 0; i < w.Players.size(); ++i) {
    const PlayerState& p = *w.Players[i];
    TraceHistory* h = FindHistory(lich, p.Id);
    if (p.Alive()) {
      if (h == nullptr) {
        TraceHistory fresh;
        fresh.PlayerId = p.Id;
        lich.History.push_back(fresh);
        // Taken again after push_back, which may have moved the whole vector.
        h = &lich.History.back();
      }
      h->Write(p.Position);
    } else if (h != nullptr) {
      // A dead player's samples are dropped, so after a revive the path begins afresh instead of
      // joining on to the place of death.
      h->Head = 0;
      h->Count = 0;
    }
  }
}

const TraceHistory* HistoryOf(const LichState& s, int playerId) {
  for (const TraceHistory& h : s.History)
    if (h.PlayerId == playerId) return &h;
  return nullptr;
}

std::vector<Vec2> PathOf(const LichState& s, int playerId, Vec2 now) {
  std::vector<Vec2> points;
  PathInto(s, playerId, now, points);
  return points;
}

// Builds the path from the ring, oldest sample first, then the current position. Because `now` is
// added unconditionally, the result holds at least one point even for a player with no history;
// Freeze relies on that when it reads the last point.
void PathInto(const LichState& s, int playerId, Vec2 now, std::vector<Vec2>& points) {
  points.clear();
  // The history, where the player is now, and where the path is stopped.
  points.reserve(static_cast<std::size_t>(TraceHistory::Capacity) + 2);
  if (const TraceHistory* h = HistoryOf(s, playerId)) {
    constexpr int n = TraceHistory::Capacity;
    for (int k = 0; k < h->Count; ++k)
      points.push_back(h->Points[static_cast<std::size_t>((n + k + h->Head - h->Count) % n)]);
  }
  points.push_back(now);
  // Going backwards keeps the indexes still to be visited valid after an erase. A player who stood
  // still thus leaves one point instead of a run of zero-length segments.
  for (std::size_t i = points.size() - 1; i >= 1; --i)
    if (points[i] == points[i - 1]) points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
}

// Fixes one path for each living player; later movement no longer changes it. The wave does not
// stop where the player stands now but runs on along the current heading, up to the leg limit or
// the first wall.
void Freeze(SimWorld& w, BossState& s) {
  LichState& lich = s.Lich;
  std::vector<std::vector<Vec2>>& kept = w.Query.TracePoints;
  lich.KeepPaths(kept);
  const RoomShape& room = *w.Room();
  for (std::size_t i = 0; i < w.Players.size(); ++i) {
    const PlayerState& p = *w.Players[i];
    if (!p.Alive()) continue;
    TracePath path;
    path.PlayerId = p.Id;
    // Each path gets an id of its own, under which Cross traces its frost.
    path.SourceId = w.NextId();
    // Reuses the storage of an earlier point list when there is one. Its old contents do not
    // matter, since PathInto clears them.
    if (!kept.empty()) {
      path.Points = std::move(kept.back());
      kept.pop_back();
    }
    PathInto(lich, p.Id, p.Position, path.Points);
    const Vec2 last = path.Points.back();
    const Vec2 end = last + HeadingOf(path.Points, p.Facing) * Tuning::LichTraceLegMax;
    Vec2 stop{};
    if (!Collision::SweepHitsWall(room, last, end, WaveRadius, stop, false)) stop = end;
    path.Points.push_back(stop);
    lich.Paths.push_back(std::move(path));
  }
}

// Takes the newest segment long enough to have a direction, then the facing, then straight up the
// Y axis, so the result is a unit vector even for a player who never moved.
Vec2 HeadingOf(const std::vector<Vec2>& points, Vec2 facing) {
  for (std::size_t k = points.size(); k-- > 1;) {
    const Vec2 step = points[k] - points[k - 1];
    if (step.LengthSquared() > Tiny) return step.Normalized();
  }
  if (facing.LengthSquared() > Tiny) return facing.Normalized();
  return Vec2(SimScalar::Zero, SimScalar::One);
}

// Walks the segments until the distance falls inside one: with lengths 3 and 4, a distance of 5
// lies 2/4 of the way along the second. Beyond the end it returns the last point. Callers must not
// pass a negative distance, which would land before the first point.
Vec2 PointAt(const TracePath& path, SimScalar distance) {
  if (path.Points.empty()) return Vec2::Zero;
  SimScalar acc = SimScalar::Zero;
  for (std::size_t k = 1; k < path.Points.size(); ++k) {
    const Vec2 p = path.Points[k - 1];
    const Vec2 q = path.Points[k];
    const SimScalar l = (q - p).Length();
    // The length test also protects the division from a zero-length segment.
    if (l > SimScalar::Zero && acc + l >= distance) return p + (q - p) * ((distance - acc) / l);
    acc += l;
  }
  return path.Points.back();
}

SimScalar PathLength(const TracePath& path) {
  SimScalar total = SimScalar::Zero;
  for (std::size_t k = 1; k < path.Points.size(); ++k)
    total += (path.Points[k] - path.Points[k - 1]).Length();
  return total;
}

// All waves run at the same speed, so the longest path decides how long the state lasts; shorter
// ones simply stop at their ends. The extra tick leaves room for rounding in the conversion.
void Start(SimWorld& w, BossState& s, EnemyState& body) {
  SimScalar longest = SimScalar::Zero;
  for (const TracePath& path : s.Lich.Paths) longest = SimMath::Max(longest, PathLength(path));
  BossAi::Enter(w, s, TraceActive, Tuning::Ticks(longest / Tuning::LichTraceSpeed) + 1);
  LichMoments::Emit(w, body.Id, body.Position, LichMoment::TraceStarted);
}

void Step(SimWorld& w, BossState& s, EnemyState& body) {
  const SimScalar amount = Tuning::LichTraceDamage * RunState::BossFloorMultiplier(s.Floor);
  for (std::size_t i = 0; i < s.Lich.Paths.size(); ++i) {
    TracePath& path = s.Lich.Paths[i];
    const SimScalar before = path.Front;
    // Clamped to the path's length. A finished wave then has the same front before and after, no
    // segment passes the test below, and it stops striking.
    path.Front = SimMath::Min(PathLength(path), before + TickRun());
    SimScalar acc = SimScalar::Zero;
    for (std::size_t k = 1; k < path.Points.size(); ++k) {
      const Vec2 p = path.Points[k - 1];
      const Vec2 q = path.Points[k];
      const SimScalar l = (q - p).Length();
      // Picks out the segments touched this tick. With lengths 3 and 4 and a front going from 2.5
      // to 3.5, Cross gets 2.5 to 3 on the first segment and 0 to 0.5 on the second, so the wave
      // follows the corner instead of cutting it.
      if (l > SimScalar::Zero && acc + l > before) {
        if (acc >= path.Front) break;
        const Vec2 u = (q - p) / l;
        const Vec2 a = p + u * (SimMath::Max(before, acc) - acc);
        const Vec2 b = p + u * (SimMath::Min(path.Front, acc + l) - acc);
        Cross(w, s, body, path, a, b, amount, before);
      }
      acc += l;
    }
  }
  // Tested after the fronts have moved, so the final tick's stretch still strikes.
  if (s.Ai.State == TraceActive && AiCore::TimedOut(s.Ai, w.Tick))
    BossSystem::EndEffect(w, s, body, s.Ai.State);
}

// Can run more than once for a path in one tick when the wave rounds a corner, and paths can cross
// each other. The RingHit check keeps a target from being struck again in those cases.
void Cross(SimWorld& w, BossState& s, EnemyState& body, TracePath& path, Vec2 a, Vec2 b,
           SimScalar amount, SimScalar before) {
  LichFrost::Trace(s.Lich, path.SourceId, a, b, Tuning::LichTraceWidth);

  EnemyAttackDecl decl = EnemyAttackDecl::Segment(body.Id, Element::Frost, a, b, WaveRadius, amount,
                                                  false, SimScalar::Zero);
  // The prior shape is the stretch covered one tick earlier, from `before` back by one tick's run.
  // On the first tick there is none, and near the start the Max stops it at the path's beginning.
  if (before > SimScalar::Zero) {
    const Vec2 from = PointAt(path, SimMath::Max(SimScalar::Zero, before - TickRun()));
    decl = decl.WithPriorShape(Capsule(from, PointAt(path, before), WaveRadius));
  }
  EnemyReactionSystem::Declare(w, decl);

  const Capsule wave(a, b, WaveRadius);
  for (std::size_t i = 0; i < w.Players.size(); ++i) {
    PlayerState& p = *w.Players[i];
    Vec2 contact{};
    if (!p.Alive() || Struck(s, p.Id) ||
        !Geometry::Overlaps(Capsule::Circle(p.Position, Tuning::PlayerRadius), wave, contact))
      continue;
    // Recorded for each target as it is struck, so the next stretch or another player's path
    // passes it by.
    s.RingHit.push_back(p.Id);
    EnemyReactionSystem::Hit(w, w.PendingHits, p,
                             {.Amount = amount,
                              .SourceId = body.Id,
                              .Element = Element::Frost,
                              .SourceKey = body.Id,
                              .Shape = AttackShape::Area,
                              .Cause = AiAttack::RimeTrace});
  }
  for (std::size_t i = 0; i < w.Effigies.size(); ++i) {
    EffigyState& e = *w.Effigies[i];
    Vec2 contact{};
    if (!e.Alive() || Struck(s, e.Id) ||
        !Geometry::Overlaps(Capsule::Circle(e.Position, Tuning::EffigyRadius), wave, contact))
      continue;
    s.RingHit.push_back(e.Id);
    EnemyReactionSystem::HitEffigy(w, w.PendingHits, e,
                                   {.Amount = amount,
                                    .Element = Element::Frost,
                                    .SourceKey = body.Id,
                                    .Shape = AttackShape::Area});
  }
}

}  // namespace sim::LichTrace
