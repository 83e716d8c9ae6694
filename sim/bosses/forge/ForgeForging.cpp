// The Great Forging: the slam at the arena centre, the network of molten
// cracks it lays (ten jagged spines that fork twice and stop on each other or
// at the arena edge) and the burst that pulses along every crack.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/common/UltimateWindow.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/ListPool.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"
#include "sim/runs/RoomHazards.h"

namespace sim::ForgeAttacks {

namespace {

// Used both as the middle of a random draw, so that the wander swings either way, and as the
// distance from the impact within which a path's first segment gets no jag.
constexpr SimScalar kHalf = SimScalar::Decimal("0.5");
constexpr SimScalar kSectorMargin = SimScalar::FromRaw(0xCCCCCD0);  // 0.05 of the sector
constexpr SimScalar kSameJoint = SimScalar::FromRaw(4294967);       // about 0.001
constexpr SimScalar kParallel = SimScalar::FromRaw(4294);           // about 1e-6

// The network's lists at their most, laid out on the stack so that the slam
// allocates nothing: the plan holds at most NetworkCap segments (a path that
// would pass it ends the network), the path being grown MaxPathSegments, and
// the queue every job ever pushed, since it is read from the front without
// popping: ten spines, each forking twice (depth 0 and 1 fork, depth 2 does
// not), so 10 + 20 + 40.
constexpr std::size_t kNetworkJobs = 10 + 20 + 40;

SimScalar Degrees(SimScalar radians) { return radians * 180 / SimMath::Pi; }

}  // namespace

// --- Timing ------------------------------------------------------------------

int FuseTicks() { return Tuning::Ticks(Tuning::GreatForgingFuseSeconds); }
int ForgingWindowTicks() { return UltimateWindow::WindowTicks(Tuning::UltimateWindowSeconds); }
int ForgingCount() {
  return UltimateWindow::Count(Tuning::UltimateWindowSeconds, Tuning::UltimateTickSeconds);
}
int ForgingRecoverTicks() { return Tuning::Ticks(Tuning::GreatForgingRecoverSeconds); }
// Counted back from the attack's end. With that end at tick 1000, a window of 120 and a recovery
// of 60, the burst starts at 820 and the recovery at 940.
int ForgingDetonateTick(const BossState& state) {
  return state.AttackEndTick() - ForgingWindowTicks() - ForgingRecoverTicks();
}
int ForgingRecoverStartTick(const BossState& state) {
  return state.AttackEndTick() - ForgingRecoverTicks();
}

// --- Steps -------------------------------------------------------------------

void RunForging(SimWorld& world, BossState& state, EnemyState& body) {
  const int t = world.Tick;
  const StateId growing(AiAttack::GreatForging, AiStage::Growing);
  const StateId chase(AiAttack::GreatForging, AiStage::Chase);
  const StateId fuse(AiAttack::GreatForging, AiStage::Fuse);
  const StateId bursting(AiAttack::GreatForging, AiStage::Bursting);
  // Growing, fuse and burst are tested in this order against the state as it now stands, so the
  // tick on which the fuse runs out also reaches StepForging. With the burst tested first, that
  // step would come a tick late.
  if (state.Ai.State == growing && AiCore::TimedOut(state.Ai, t))
    BossAi::Enter(world, state, fuse, -1);
  if (state.Ai.State == chase) {
    // The step comes before the timeout test, so the last tick of the walk still moves the body
    // before the wind-up begins.
    StepWalk(world, state, body);
    if (AiCore::TimedOut(state.Ai, t)) BossSystem::BeginWindUp(world, state, body);
    return;
  }
  if (state.Ai.State == fuse && AiCore::TimedOut(state.Ai, t))
    BossAi::Enter(world, state, bursting, -1);
  if (state.Ai.State == bursting) {
    if (AiCore::TimedOut(state.Ai, t)) {
      BossAi::Enter(world, state, StateId(AiAttack::GreatForging, AiStage::Recovery), -1);
      state.UltimateDone = true;
    } else {
      StepForging(world, state, body);
    }
  }
}

int ResolveForging(SimWorld& world, BossState& state, EnemyState& body) {
  const int t = world.Tick;
  // Sectors and fork radii are measured from this point ahead of the body, but the arena edge from
  // state.Seat, so spines need not be equally long.
  const Vec2 impact = body.Position + state.Facing * Tuning::HammerSlamAhead;
  state.Marks.clear();
  // Kept as the only mark; StepForging reads it back as the position of its window event.
  state.Marks.push_back(impact);
  const int end = LayNetwork(world, state, impact, NetworkCap);
  // If nothing is left to grow, end is the current tick and the growing stage is passed over
  // instead of being entered with zero ticks.
  if (t < end) {
    BossAi::Enter(world, state, StateId(AiAttack::GreatForging, AiStage::Growing), end - t);
  } else {
    BossAi::Enter(world, state, StateId(AiAttack::GreatForging, AiStage::Fuse), -1);
  }
  return BossAi::AttackEnd(state);
}

// --- The network -------------------------------------------------------------

int LayNetwork(SimWorld& world, BossState& state, Vec2 impact, int cap) {
  const int t0 = world.Tick;
  cap = std::min(cap, NetworkCap);
  // A list past its bound fails loudly instead of reaching for the heap.
  BoundedList<Planned, NetworkCap> plan;
  PathList path;
  BoundedList<PathJob, kNetworkJobs> queue;
  for (int i = 0; i < 10; ++i) {
    // The lowest bit picks the side of the first jag. All ten draws come before any path draws its
    // own numbers, so changing this order changes the network a given random sequence yields.
    const std::uint32_t r = world.Random.NextUInt();
    const SimScalar side = (r & 1u) != 0 ? SimScalar(-1) : SimScalar(1);
    queue.push_back(
        PathJob{impact, SimScalar(36 * i), SimScalar(36 * (i + 1)), side, SimScalar::Zero, 0});
  }
  // Jobs are taken in the order they were pushed: all spines, then the first forks, then the
  // second. A later path therefore stops on the earlier ones.
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const PathJob job = queue[next];
    Vec2 joint{};
    SimScalar jointPath{};
    SimScalar nextSide{};
    const bool forked = GrowPath(world, state, plan, path, impact, job, joint, jointPath, nextSide);
    // The path that would pass the cap is dropped whole and the jobs behind it are not grown: with
    // 235 segments laid, a path of 6 makes 241 and ends a network capped at 240.
    if (plan.size() + path.size() > static_cast<std::size_t>(cap)) break;
    plan.append(path);
    // A path that did not fork has still been laid above; it just gets no children.
    if (!forked) continue;
    const SimScalar split = ForkSplit(state, impact, job, joint);
    // Both children start at the joint with the crack length reached there, so they appear only
    // after their parent has grown. One carries on its zigzag, the other mirrors it.
    queue.push_back(PathJob{joint, job.A0, split, nextSide, jointPath, job.Depth + 1});
    queue.push_back(PathJob{joint, split, job.A1, -nextSide, jointPath, job.Depth + 1});
  }

  int end = t0;
  for (const Planned& seg : plan) {
    // The tip that finishes last sets the end. At a speed of 8, a segment 2 long that starts 10
    // along the crack appears 1.25 s after the slam and is grown at 1.5 s.
    const int grown = t0 + Tuning::Ticks((seg.Path + Vec2::Distance(seg.To, seg.From)) /
                                         Tuning::GreatForgingGrowSpeed);
    end = SimMath::Max(end, grown);
  }
  // One live tick for all cracks, taken from the slowest, so the whole network bursts together
  // however early a segment appeared.
  const int live = end + FuseTicks();
  for (const Planned& seg : plan) {
    HazardState& crack =
        HazardMaking::Add(world, HazardKind::DormantCrack, seg.From, Tuning::GreatForgingWidth / 2,
                          live, live + ForgingWindowTicks(), SimScalar::Zero);
    crack.SegmentEnd = seg.To;
    crack.AppearTick = t0 + Tuning::Ticks(seg.Path / Tuning::GreatForgingGrowSpeed);
  }
  return end;
}

bool GrowPath(SimWorld& world, const BossState& state, std::span<const Planned> plan,
              PathList& path, Vec2 impact, const PathJob& job, Vec2& joint, SimScalar& jointPath,
              SimScalar& nextSide) {
  path.clear();
  Vec2 from = job.From;
  SimScalar grown = job.StartPath;
  SimScalar side = job.Side;
  joint = job.From;
  jointPath = job.StartPath;
  nextSide = job.Side;

  const SimScalar span = job.A1 - job.A0;
  const SimScalar middle = (job.A0 + job.A1) / 2;
  // Both numbers are drawn at every depth, although a path of depth 2 makes no use of the second.
  // Skipping it there would shift all later draws.
  const SimScalar r1 = world.Random.NextFloat();
  const SimScalar r2 = world.Random.NextFloat();
  // In the sector from 36 to 72, a draw of 0.75 and a wander of 0.5 give 54 + 0.25 * 0.5 * 36 =
  // 58.5 degrees.
  const SimScalar heading = middle + (r1 - kHalf) * Tuning::ForgeCrackSpineWander * span;
  const SimScalar jitter = (r2 * 2 - 1) * Tuning::GreatForgingForkJitter;
  const bool forks = job.Depth <= 1;
  const SimScalar forkRadius =
      forks ? Tuning::BossArenaRadius *
                  Tuning::GreatForgingForkFractions[static_cast<std::size_t>(job.Depth)] *
                  (SimScalar::One + jitter)
            : SimScalar::Zero;
  const Vec2 spine = BossGeometry::Rotate(state.Facing, heading);
  const SimScalar segment = Tuning::GreatForgingSegmentLength;

  for (int n = 0; n < MaxPathSegments; ++n) {
    const SimScalar d = Vec2::Distance(from, impact);
    // A joint within ForkSnap of the radius becomes the fork itself, which spares a stub of a
    // segment. With n > 0 a path lays at least one segment before it can fork here.
    if (forks && n > 0 && d >= forkRadius - ForkSnap) {
      joint = from;
      jointPath = grown;
      nextSide = side;
      return true;
    }
    // Aims at a point on the heading line one segment farther out than the current joint, so the
    // jags do not add up to a drift.
    const Vec2 target = impact + spine * (d + segment);
    Vec2 dir = (target - from).Normalized();
    if (n > 0 || d > kHalf) {
      const SimScalar r = world.Random.NextFloat();
      const SimScalar j =
          Tuning::ForgeCrackJagMin + r * (Tuning::ForgeCrackJagMax - Tuning::ForgeCrackJagMin);
      // Half the drawn angle to one side now and half of the next draw to the other make a bend of
      // roughly one full jag between two segments.
      dir = BossGeometry::Rotate(dir, side * j / 2);
      side = -side;
    }
    // The sector comes first because it changes the direction; the arena edge and the crossings
    // then each shorten the length along that final direction.
    dir = KeepInSector(state, impact, job, from, dir, segment);
    SimScalar len = ClipToArena(state.Seat, from, dir, segment);
    if (len < PathEpsilon) return false;
    const SimScalar c = FirstCrossing(plan, path, from, dir, len);
    const bool crossed = c >= SimScalar::Zero;
    if (crossed) {
      if (c < PathEpsilon) return false;
      len = c;
    }
    Vec2 to = from + dir * len;
    bool forkSegment = false;
    // A crack that runs into another ends there and does not fork, even past the radius.
    if (forks && !crossed) {
      const SimScalar dTo = Vec2::Distance(to, impact);
      if (dTo >= forkRadius) {
        if (dTo - d > PathEpsilon) {
          // Shortens in proportion: with d = 4, dTo = 7, a radius of 6 and len = 3.3, it keeps 3.3
          // * 2 / 3 = 2.2. Distance from the impact is convex along a line, so a path coming from
          // inside the radius forks on it or slightly short of it.
          len = len * SimMath::Max(SimScalar::Zero, forkRadius - d) / (dTo - d);
          to = from + dir * len;
        }
        forkSegment = true;
      }
    }
    path.push_back(Planned{from, to, grown});
    grown += len;
    if (forkSegment) {
      joint = to;
      jointPath = grown;
      nextSide = side;
      return true;
    }
    // Shorter than a segment without a crossing means the arena edge cut it.
    if (crossed || len < segment) return false;
    from = to;
  }
  return false;
}

SimScalar ForkSplit(const BossState& state, Vec2 impact, const PathJob& job, Vec2 joint) {
  const SimScalar middle = (job.A0 + job.A1) / 2;
  const Vec2 a = joint - impact;
  const SimScalar angle =
      Degrees(SimMath::Atan2(Cross(state.Facing, a), Vec2::Dot(state.Facing, a)));
  // Atan2 gives -180 to 180 while sectors run up to 360. In the sector from 324 to 360, a joint at
  // -20 has rel = -20 - 342 = -362, which wraps to -2 and splits at 340.
  SimScalar rel = angle - middle;
  while (rel > SimScalar(180)) rel -= SimScalar(360);
  while (rel < SimScalar(-180)) rel += SimScalar(360);
  // Neither child gets less than a quarter of the sector. From 0 to 36, a joint at 30 has rel =
  // 12, clamped to 9, so the split is at 27 and the children span 27 and 9 degrees.
  const SimScalar q = (job.A1 - job.A0) / 4;
  return middle + SimMath::Clamp(rel, -q, q);
}

Vec2 KeepInSector(const BossState& state, Vec2 impact, const PathJob& job, Vec2 from,
                  Vec2 direction, SimScalar length) {
  const SimScalar margin = (job.A1 - job.A0) * kSectorMargin;
  const Vec2 lo = BossGeometry::Rotate(state.Facing, job.A0 + margin);
  const Vec2 hi = BossGeometry::Rotate(state.Facing, job.A1 - margin);
  const Vec2 rel = from + direction * length - impact;
  // Tests that the end lies counter-clockwise from lo and clockwise from hi, which works because
  // the sectors are far narrower than 180 degrees.
  if (Cross(lo, rel) >= SimScalar::Zero && Cross(rel, hi) >= SimScalar::Zero) return direction;
  const Vec2 edge = Vec2::Dot(rel, lo) >= Vec2::Dot(rel, hi) ? lo : hi;
  // Turns towards the point on the nearer edge at the same distance from the impact. Only a
  // direction is returned, so at the caller's length the end may miss that point slightly.
  return (impact + edge * rel.Length() - from).Normalized();
}

SimScalar FirstCrossing(std::span<const Planned> a, std::span<const Planned> b, Vec2 from,
                        Vec2 direction, SimScalar length) {
  const Vec2 r = direction * length;
  // Stays at -1 when nothing is crossed; zero or more is a distance along the direction.
  SimScalar best = SimScalar(-1);
  const auto scan = [&](std::span<const Planned> list) {
    for (const Planned& seg : list) {
      const Vec2 p = seg.From;
      const Vec2 q = seg.To;
      // The segment this path continues from, or its sibling at a fork.
      if (Vec2::Distance(p, from) <= kSameJoint || Vec2::Distance(q, from) <= kSameJoint) continue;
      const Vec2 e = q - p;
      const SimScalar den = Cross(r, e);
      if (SimMath::Abs(den) < kParallel) continue;
      const Vec2 w = p - from;
      // Solves from + t * r = p + u * e. A crossing counts when both fractions lie on their
      // segments; t = 0.25 with a length of 4 puts it 1 along the new one.
      const SimScalar t = Cross(w, e) / den;
      const SimScalar u = Cross(w, r) / den;
      if (!(t > SimScalar::Zero && t <= SimScalar::One && u >= SimScalar::Zero &&
            u <= SimScalar::One))
        continue;
      const SimScalar at = t * length;
      if (best < SimScalar::Zero || at < best) best = at;
    }
  };
  scan(a);
  scan(b);
  return best;
}

SimScalar ClipToArena(Vec2 centre, Vec2 from, Vec2 direction, SimScalar length) {
  const Vec2 w = from - centre;
  const SimScalar b = Vec2::Dot(w, direction);
  // The larger root of |w + s * direction| = radius, for a direction of length 1. With a radius of
  // 20 and a start 12 out heading straight outwards, b = 12 and disc = 144 - (144 - 400) = 400, so
  // 20 - 12 = 8 remain.
  const SimScalar disc =
      b * b - (w.LengthSquared() - Tuning::BossArenaRadius * Tuning::BossArenaRadius);
  if (disc < SimScalar::Zero) return SimScalar::Zero;
  return SimMath::Min(length, SimMath::Max(SimScalar::Zero, -b + SimMath::Sqrt(disc)));
}

SimScalar Cross(Vec2 a, Vec2 b) { return a.X * b.Y - a.Y * b.X; }

// --- The burst ---------------------------------------------------------------

void StepForging(SimWorld& world, BossState& state, EnemyState& body) {
  const int k = UltimateWindow::IndexAt(world.Tick - ForgingDetonateTick(state),
                                        ForgingWindowTicks(), ForgingCount());
  if (k < 0) return;
  // The leased list holds shared pointers, so the cracks gathered here stay alive until the step
  // is over.
  ListPool<std::shared_ptr<HazardState>>::Lease crackList(world.Query.HazardLists);
  std::vector<std::shared_ptr<HazardState>>& cracks = *crackList;
  for (const auto& h : world.Hazards)
    if (h->Kind == HazardKind::DormantCrack) cracks.push_back(h);
  if (cracks.empty()) return;

  const SimScalar whole =
      Tuning::ForgeNovaUltimateTotalDamage * RunState::BossFloorMultiplier(state.Floor);
  const SimScalar share = UltimateWindow::Share(whole, ForgingCount());
  const SimScalar halfWidth = Tuning::GreatForgingWidth / 2;
  const SimScalar reach = halfWidth + Tuning::PlayerRadius;
  const Vec2 at = state.Marks.empty() ? body.Position : state.Marks[0];
  world.Emit(SimEvent{.Type = SimEventType::BossWindowTick,
                      .Subject = body.Id,
                      .Other = k,
                      .Position = at,
                      .Amount = share,
                      .Element = sim::Element::Fire});

  // The declaration carries the whole window's damage and its rate per second, while the hits
  // below deal one burst's share: 90 over 3 s is a rate of 30.
  const SimScalar rate = whole / Tuning::UltimateWindowSeconds;
  const int crackKind = static_cast<int>(ToUnderlying(HazardKind::DormantCrack));
  for (const auto& crack : cracks) {
    world.Emit(SimEvent{.Type = SimEventType::HazardStruck,
                        .Subject = crack->Id,
                        .Other = crackKind,
                        .Position = crack->Position,
                        .Amount = share});
    EnemyAttackDecl decl =
        EnemyAttackDecl::Segment(body.Id, sim::Element::Fire, crack->Position, crack->SegmentEnd,
                                 halfWidth, whole, false, rate);
    if (k > 0) decl = decl.WithPrior(SimScalar::Zero);
    EnemyReactionSystem::Declare(world, decl);
  }

  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& p = *world.Players[i];
    if (!p.Alive()) continue;
    for (const auto& crack : cracks) {
      const Vec2 near =
          Geometry::ClosestPointOnSegment(crack->Position, crack->SegmentEnd, p.Position);
      if (Vec2::Distance(near, p.Position) > reach) continue;
      // Push stays zero, so the burst moves nobody and From gives no direction.
      Hit(world, body, p,
          {.Amount = share,
           .Element = sim::Element::Fire,
           .Shape = AttackShape::Area,
           .Cause = AiAttack::GreatForging,
           .Whole = whole,
           .From = p.Position});
      // One crack in reach is enough: a player standing where several meet takes a single share
      // per burst.
      break;
    }
  }
  const SimScalar effigyReach = halfWidth + Tuning::EffigyRadius;
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& e = *world.Effigies[i];
    for (const auto& crack : cracks) {
      const Vec2 near =
          Geometry::ClosestPointOnSegment(crack->Position, crack->SegmentEnd, e.Position);
      if (Vec2::Distance(near, e.Position) > effigyReach) continue;
      HitEffigy(world, body, e, share, sim::Element::Fire, AttackShape::Area, whole);
      break;
    }
  }
}

}  // namespace sim::ForgeAttacks
