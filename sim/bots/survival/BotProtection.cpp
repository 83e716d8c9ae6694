#include "sim/bots/survival/BotProtection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/motion/BotTornadoPull.h"
#include "sim/bots/motion/BotVentPull.h"
#include "sim/combat/Collision.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BotProtection {
namespace {

// Furthest look of a safe hold, in ticks after the first.
constexpr int kHoldSteps = 600;

// Beyond a walk's length: how far its points may stray before it is walked
// again among every body, and as much again beyond that for the sub-steps
// between its points, which no push carries further.
constexpr SimScalar kNearSlack = SimScalar(2);

int ImmuneEnd(const SimWorld& world, const PlayerState& player) {
  return ReviveRules::ImmunityEndTick(RunState::For(world.Run.get(), player.Id), player);
}

bool Held(const SimWorld& world, const PlayerState& player, int tick) {
  return tick < player.RootedUntilTick || ReviveRules::RisingAt(world, player.Id, tick);
}

// The wind of a cover as it acts on the player at the tick.
Vec2 WindOf(const SimWorld& world, const PlayerState& player, const BotNovaCover& cover, int tick) {
  if (tick < player.DashEndTick || tick < ImmuneEnd(world, player) || !cover.Up(tick))
    return Vec2::Zero;
  return cover.Wind;
}

}  // namespace

bool Cover(std::span<const BotThreat> threats, int tick, BotNovaCover& cover) {
  for (const BotThreat& threat : threats) {
    if (!threat.Nova.Up(tick)) continue;
    cover = threat.Nova;
    return true;
  }
  cover = BotNovaCover{};
  return false;
}

Vec2 Wind(const SimWorld& world, const PlayerState& player, std::span<const BotThreat> threats,
          int tick) {
  BotNovaCover cover;
  Cover(threats, tick, cover);
  return WindOf(world, player, cover, tick);
}

Vec2 CounterMove(const SimWorld& world, const PlayerState& player,
                 std::span<const BotThreat> threats, Vec2 position, Vec2 goal, Vec2 heading,
                 SimScalar speed, int tick) {
  return CounterMovePrepared(player, position, goal, heading, speed, tick,
                             Wind(world, player, threats, tick));
}

Vec2 CounterMovePrepared(const PlayerState& player, Vec2 position, Vec2 goal, Vec2 heading,
                         SimScalar speed, int tick, Vec2 wind) {
  if (wind == Vec2::Zero || speed <= SimScalar::Zero || tick < player.RootedUntilTick)
    return heading;
  Vec2 desired = (goal - position) / Tuning::TickSeconds;
  if (desired.LengthSquared() > speed * speed) desired = heading * speed;
  return ((desired - wind) / speed).ClampLength(SimScalar::One);
}

SimScalar Penetration(const SimWorld& world, const PlayerState& player,
                      std::span<const BotThreat> threats, const BotThreat& threat, Vec2 point,
                      SimScalar radius, int tick) {
  BotNovaCover cover;
  Cover(threats, tick, cover);
  return PenetrationPrepared(threat, point, radius, tick,
                             WardenRules::ClassElementOf(world, player.Id), cover);
}

SimScalar OutsideDome(const BotThreat& threat, Vec2 point) {
  return SimMath::Max(SimScalar::Zero,
                      Vec2::Distance(point, threat.Nova.Dome) - Tuning::NovaSafeRadius);
}

SimScalar PenetrationPrepared(const BotThreat& threat, Vec2 point, SimScalar radius, int tick,
                              Element /*element*/, const BotNovaCover& cover) {
  if (cover.Present() && cover.Any(point)) return SimScalar::Zero;
  if (!threat.Nova.Present()) return threat.Penetration(point, radius, tick);
  return OutsideDome(threat, point);
}

SimScalar PenetrationPrepared(const BotThreat& threat, Vec2 point, SimScalar radius, int tick,
                              Element element, const BotNovaCover& cover, SimScalar flight) {
  BotThreat::Trail trail;
  return PenetrationPrepared(threat, point, radius, tick, element, cover, flight, trail);
}

void Forecast(const SimWorld& world, const PlayerState& player, std::span<const BotThreat> threats,
              Vec2 origin, Vec2 move, SimScalar speed, int tick, std::span<Vec2> points) {
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  ForecastPrepared(world, player, threats,
                   {.Origin = origin, .Move = move, .Speed = speed, .Tick = tick}, points,
                   geometry);
}

void ForecastPrepared(const SimWorld& world, const PlayerState& player,
                      std::span<const BotThreat> threats, const ForecastWalk& walk,
                      std::span<Vec2> points, BotForecastGeometry& geometry) {
  ForecastCore(world, player, threats, walk, points, geometry, {});
}

namespace {

// How far a walk of n points can go from its origin, with the slack its
// stray check allows.
SimScalar WalkReach(const ForecastWalk& walk, Vec2 even, std::size_t n) {
  SimScalar fastest = walk.Speed;
  for (std::size_t i = 1; i < walk.Speeds.size(); ++i)
    fastest = SimMath::Max(fastest, walk.Speeds[i]);
  const SimScalar longest =
      walk.Speeds.empty() ? even.Length() : walk.Move.Length() * fastest * Tuning::TickSeconds;
  return longest * static_cast<int>(n - 1) + kNearSlack;
}

// The bodies that can push a mover on a walk of that reach, in their order. A
// body pushes a mover only from within the sum of their radii, so one beyond
// the walk's whole reach changes no step: the walking steps test the bodies
// near the walk alone, and a walk that strays past that reach (a pull, a long
// push) is walked again among them all.
int GatherNear(std::span<const CollisionBody> bodies, int count, Vec2 origin, SimScalar reach,
               std::vector<CollisionBody>& near) {
  if (near.size() < static_cast<std::size_t>(count)) near.resize(static_cast<std::size_t>(count));
  int nearCount = 0;
  for (int b = 0; b < count; ++b) {
    const CollisionBody& body = bodies[static_cast<std::size_t>(b)];
    const SimScalar within = reach + kNearSlack + Tuning::PlayerRadius + body.Radius;
    if ((body.Position - origin).LengthSquared() <= within * within)
      near[static_cast<std::size_t>(nearCount++)] = body;
  }
  return nearCount;
}

// A box about the walk's line where no wall, solid or bound meets the
// player: the bare line of a walk at one speed, else its whole reach. Any
// free box answers alike, as MoveCircleAmong pushes off walls only the
// sub-steps outside it, and the walls leave those inside where they are.
// The bare line holds every sub-step no body turns aside, and is free of a
// wall beside it more often than a wider box; a walk that runs up to a wall,
// or away from one, has at least the half of its line clear of it, so each
// sub-step there is taken without a push.
Collision::WallFreeBox FreeBoxOf(const SimWorld& world, const ForecastWalk& walk, Vec2 even,
                                 std::size_t n, const BotForecastGeometry& geometry) {
  const RoomShape& room = *world.Room();
  const auto lineBox = [&](Vec2 from, Vec2 to) {
    const Vec2 low(SimMath::Min(from.X, to.X), SimMath::Min(from.Y, to.Y));
    const Vec2 high(SimMath::Max(from.X, to.X), SimMath::Max(from.Y, to.Y));
    return Collision::WallFreeWithin(room, low, high, Tuning::PlayerRadius, geometry.Walls);
  };
  if (walk.Speeds.empty()) {
    const Vec2 end = walk.Origin + even * static_cast<int>(n - 1);
    const Collision::WallFreeBox whole = lineBox(walk.Origin, end);
    if (whole.Free || n < 3) return whole;
    const auto at = [&](std::size_t k) { return walk.Origin + even * static_cast<int>(k); };
    const Vec2 mid = at((n - 1) / 2);
    const Collision::WallFreeBox near = lineBox(walk.Origin, mid);
    // Half the line clear: a quarter more of it is tried, which spares its
    // sub-steps the walls' push when it is clear too.
    if (near.Free) {
      const Collision::WallFreeBox longer = lineBox(walk.Origin, at(3 * (n - 1) / 4));
      return longer.Free ? longer : near;
    }
    const Collision::WallFreeBox far = lineBox(mid, end);
    if (!far.Free) return far;
    const Collision::WallFreeBox longer = lineBox(at((n - 1) / 4), end);
    return longer.Free ? longer : far;
  }
  const SimScalar reach = WalkReach(walk, even, n);
  return Collision::WallFreeWithin(room, walk.Origin - Vec2(reach, reach),
                                   walk.Origin + Vec2(reach, reach), Tuning::PlayerRadius,
                                   geometry.Walls);
}

// Keys `kept` by the walk; true, with its points and track copied out, when
// the geometry kept that walk since its refresh.
bool FoundKeptWalk(const SimWorld& world, const PlayerState& player, const ForecastWalk& walk,
                   const BotForecastGeometry& geometry, std::span<Vec2> points,
                   std::span<Vec2> track, BotForecastGeometry::KeptWalk& kept) {
  const std::size_t n = points.size();
  kept.World = &world;
  kept.Player = &player;
  kept.WorldTick = world.Tick;
  kept.Origin = walk.Origin;
  kept.Move = walk.Move;
  kept.Speed = walk.Speed;
  kept.Tick = walk.Tick;
  kept.Length = static_cast<int>(n);
  kept.Paced = !walk.Speeds.empty();
  std::copy(walk.Speeds.begin(), walk.Speeds.end(), kept.Speeds.begin());
  const BotForecastGeometry::KeptWalk* found = geometry.FindWalk(kept);
  if (found == nullptr) return false;
  std::copy_n(found->Points.begin(), n, points.begin());
  if (!track.empty()) std::copy_n(found->Track.begin(), n, track.begin());
  return true;
}

// Whether a walk of n points from p, adding the move tick after tick, can
// be walked on bare words: its ticks do not wrap, so the held ones come
// first, and no partial sum on either axis leaves a word, so none of the
// checked sums would throw.
bool PlainSteps(Vec2 p, Vec2 move, int tick, std::size_t n) {
  if (std::int64_t{tick} + static_cast<std::int64_t>(n) > INT32_MAX) return false;
  __extension__ using Wide = __int128;
  const auto magnitude = [](std::int64_t raw) { return raw < 0 ? -Wide{raw} : Wide{raw}; };
  const Wide steps = static_cast<Wide>(n);
  return magnitude(p.X.Raw) + magnitude(move.X.Raw) * steps <= INT64_MAX &&
         magnitude(p.Y.Raw) + magnitude(move.Y.Raw) * steps <= INT64_MAX;
}

// A walk at one speed that no wind, pull or dash's end moves, whose every
// sub-step lands in the free box and out of every body's window, meets
// nothing: each of its steps is its sub-steps added up, as MoveCircleAmong
// would leave them. True with the points so walked; false when the walk
// must be walked among its bodies and walls.
bool WalkedClear(const PlayerState& player, std::span<const CollisionBody> bodies, int count,
                 const Collision::WallFreeBox& free, const Collision::SubSteps& steps, int tick,
                 int heldUntil, std::span<Vec2> points) {
  const std::size_t n = points.size();
  if (player.DashEndTick > tick && player.DashEndTick < tick + static_cast<int>(n)) return false;
  // A tick's sub-steps add up to the same move every tick, made once.
  Vec2 move = Vec2::Zero;
  for (int k = 0; k < steps.Count; ++k) move = move + steps.Step;
  Vec2 p = points[0];
  if (!PlainSteps(p, move, tick, n)) {
    for (std::size_t i = 1; i < n; ++i) {
      if (tick + static_cast<int>(i) >= heldUntil) p = p + move;
      points[i] = p;
    }
  } else {
    // The held ticks come first and stand still; no sum of the rest overflows.
    const std::int64_t still =
        std::clamp(std::int64_t{heldUntil} - tick, std::int64_t{1}, static_cast<std::int64_t>(n));
    const auto firstMoved = static_cast<std::size_t>(still);
    for (std::size_t i = 1; i < firstMoved; ++i) points[i] = p;
    std::int64_t x = p.X.Raw;
    std::int64_t y = p.Y.Raw;
    for (std::size_t i = firstMoved; i < n; ++i) {
      x += move.X.Raw;
      y += move.Y.Raw;
      points[i] = Vec2(SimScalar::FromRaw(x), SimScalar::FromRaw(y));
    }
    p = firstMoved < n ? points[n - 1] : p;
  }
  // Every sub-step lies on the line from the origin to the last point, so
  // their box is those two points'.
  const Vec2 origin = points[0];
  if (!free.Holds(origin, Tuning::PlayerRadius) || !free.Holds(p, Tuning::PlayerRadius))
    return false;
  const Vec2 low(SimMath::Min(origin.X, p.X), SimMath::Min(origin.Y, p.Y));
  const Vec2 high(SimMath::Max(origin.X, p.X), SimMath::Max(origin.Y, p.Y));
  // Wider than the bodies' own window, so a body this far off the box on
  // an axis is outside that window at every sub-step.
  constexpr SimScalar kWindow = SimScalar::FromRaw(SimScalar::Scale / 1024);
  for (int b = 0; b < count; ++b) {
    const CollisionBody& body = bodies[static_cast<std::size_t>(b)];
    const SimScalar lim = Tuning::PlayerRadius + body.Radius + kWindow;
    const Vec2 at = body.Position;
    if (at.X - lim > high.X || at.X + lim < low.X || at.Y - lim > high.Y || at.Y + lim < low.Y)
      continue;
    return false;
  }
  return true;
}

// The track of a tornado standing at one point; where none stands, the
// origin of the plane, all zero words, cleared at once.
void FillTrack(std::span<Vec2> track, Vec2 at) {
  static_assert(std::is_trivially_copyable_v<Vec2>);
  if (!track.empty() && at == Vec2::Zero)
    std::memset(static_cast<void*>(track.data()), 0, track.size_bytes());
  else
    std::fill(track.begin(), track.end(), at);
}

// Whether a cover is up at the walk's first tick: the caller's answer when
// it has one.
bool WindUp(std::span<const BotThreat> threats, const ForecastWalk& walk) {
  if (walk.UpCover != nullptr) return walk.UpCover->Present();
  BotNovaCover first;
  return Cover(threats, walk.Tick, first);
}

// The player is held while rooted or rising until this tick; the rise's end
// is read once a walk.
int HeldUntil(const SimWorld& world, const PlayerState& player) {
  const RunPlayer* member = RunState::For(world.Run.get(), player.Id);
  if (member == nullptr) return player.RootedUntilTick;
  return SimMath::Max(player.RootedUntilTick, ReviveRules::RiseEndTick(*member));
}

// At one speed a step from where the last one started ends where it ended:
// a walk held against a body or a corner is moved once.
struct RepeatedStep {
  bool Known = false;
  Vec2 From{};
  Vec2 To{};

  bool Answers(Vec2 p) const { return Known && p == From; }
  void Keep(Vec2 from, Vec2 to) {
    Known = true;
    From = from;
    To = to;
  }
};

// Whether every value is a word below 2^60 in magnitude.
[[gnu::always_inline]] inline bool Plain(std::int64_t v) {
  constexpr std::uint64_t kPlain = std::uint64_t{1} << 60;
  return static_cast<std::uint64_t>(v) + kPlain < 2 * kPlain;
}

// Whether every body's centre and radius are plain words, so that no test
// of a tick among them overflows.
bool PlainBodies(std::span<const CollisionBody> bodies, int count) {
  if (count < 0 || static_cast<std::size_t>(count) > bodies.size()) return false;
  for (int b = 0; b < count; ++b) {
    const CollisionBody& body = bodies[static_cast<std::size_t>(b)];
    if (!Plain(body.Position.X.Raw) || !Plain(body.Position.Y.Raw) || !Plain(body.Radius.Raw))
      return false;
  }
  return true;
}

// A tick of one sub-step that lands in the free box and out of every body's
// window is that sub-step, as MoveCircleAmong leaves it: true with its end.
// Over plain bodies from a plain start by a plain step no sum here, nor any
// of the call's, overflows, so the call would not have thrown either.
[[gnu::always_inline]] inline bool MeetsNothing(Vec2 from, const Collision::SubSteps& step,
                                                std::span<const CollisionBody> bodies, int count,
                                                const Collision::WallFreeBox& free, Vec2& to) {
  if (step.Count != 1 || !Plain(from.X.Raw) || !Plain(from.Y.Raw) || !Plain(step.Step.X.Raw) ||
      !Plain(step.Step.Y.Raw))
    return false;
  const Vec2 q(SimScalar::FromRaw(from.X.Raw + step.Step.X.Raw),
               SimScalar::FromRaw(from.Y.Raw + step.Step.Y.Raw));
  if (!free.Holds(q, Tuning::PlayerRadius)) return false;
  const std::int64_t lowX = SimMath::Min(from.X.Raw, q.X.Raw);
  const std::int64_t lowY = SimMath::Min(from.Y.Raw, q.Y.Raw);
  const std::int64_t highX = SimMath::Max(from.X.Raw, q.X.Raw);
  const std::int64_t highY = SimMath::Max(from.Y.Raw, q.Y.Raw);
  // Wider than the bodies' own window, so a body this far off the step's
  // box on an axis is outside that window.
  constexpr std::int64_t kWindow = Tuning::PlayerRadius.Raw + SimScalar::Scale / 1024;
  for (int b = 0; b < count; ++b) {
    const CollisionBody& body = bodies[static_cast<std::size_t>(b)];
    const std::int64_t lim = kWindow + body.Radius.Raw;
    const std::int64_t x = body.Position.X.Raw;
    const std::int64_t y = body.Position.Y.Raw;
    if (lim >= 0 && (x - lim > highX || x + lim < lowX || y - lim > highY || y + lim < lowY))
      continue;
    return false;
  }
  to = q;
  return true;
}

// MoveCircleAmong for one tick of a walk, without the call for a tick that
// meets nothing; plain says the bodies are (PlainBodies).
Vec2 StepAmong(const RoomShape& room, Vec2 p, const Collision::SubSteps& step,
               std::span<const CollisionBody> among, int amongCount, bool plain,
               std::span<const Obb> walls, const Collision::WallFreeBox& free) {
  Vec2 to;
  if (plain && free.Free && MeetsNothing(p, step, among, amongCount, free, to)) return to;
  return Collision::MoveCircleAmong(room, p, step, Tuning::PlayerRadius, among, amongCount, walls,
                                    free);
}

// A walk's steps tick by tick among the bodies. At one speed every tick
// takes the same cut of the step; a paced walk's speed mostly holds from
// tick to tick, so its step is cut again, and the step kept forgotten, only
// where the speed changes.
struct WalkStepper {
  Collision::SubSteps Step{};
  Vec2 Move{};
  std::span<const SimScalar> Speeds{};
  bool Cut = false;
  SimScalar CutSpeed{};
  RepeatedStep Last{};

  Vec2 Walk(const RoomShape& room, Vec2 p, std::size_t i, std::span<const CollisionBody> among,
            int amongCount, bool plain, std::span<const Obb> walls,
            const Collision::WallFreeBox& free) {
    if (!Speeds.empty() && (!Cut || Speeds[i] != CutSpeed)) {
      Step = Collision::SubStepsOf(Move * Speeds[i] * Tuning::TickSeconds, Tuning::PlayerRadius);
      Cut = true;
      CutSpeed = Speeds[i];
      Last = RepeatedStep{};
    }
    if (Last.Answers(p)) return Last.To;
    const Vec2 to = StepAmong(room, p, Step, among, amongCount, plain, walls, free);
    Last.Keep(p, to);
    return to;
  }
};

}  // namespace

bool ForecastCore(const SimWorld& world, const PlayerState& player,
                  std::span<const BotThreat> threats, const ForecastWalk& walk,
                  std::span<Vec2> points, BotForecastGeometry& geometry, std::span<Vec2> track) {
  const Vec2 origin = walk.Origin;
  const Vec2 move = walk.Move;
  const SimScalar speed = walk.Speed;
  const int tick = walk.Tick;
  const std::span<const SimScalar> speeds = walk.Speeds;
  const std::size_t n = points.size();
  if (n == 0) return false;
  const bool windActive = WindUp(threats, walk);
  points[0] = origin;
  const BotVentPull vent = world.Boss ? BotVentPull(world, player) : BotVentPull();
  BotTornadoPull tornado = world.Boss ? BotTornadoPull(world, player) : BotTornadoPull();
  if (tornado.Present()) tornado.Share(geometry.ChaseFor(world, player));
  int count = 0;
  const std::span<const CollisionBody> bodies = geometry.ForWalking(world, player, count);
  const std::span<const Obb> walls = geometry.Walls;
  const RoomShape& room = *world.Room();
  const int heldUntil = HeldUntil(world, player);
  // At one speed every step is the same product, made once.
  const Vec2 even = speeds.empty() ? move * speed * Tuning::TickSeconds : Vec2::Zero;
  // Walls far from every point the walk reaches push none of its steps, and
  // a step outside that box meets them as ever.
  const Collision::WallFreeBox free = FreeBoxOf(world, walk, even, n, geometry);
  // One speed, one cut of the step for the whole walk.
  const Collision::SubSteps evenSteps =
      speeds.empty() ? Collision::SubStepsOf(even, Tuning::PlayerRadius) : Collision::SubSteps{};
  // Most walks meet nothing: walking one again costs less than keeping it
  // and looking it up, and gives the same points.
  if (speeds.empty() && !windActive && !vent.Present() && !tornado.Present() &&
      WalkedClear(player, bodies, count, free, evenSteps, tick, heldUntil, points)) {
    FillTrack(track, tornado.At());
    return true;
  }
  // Without wind the walk reads no threat: one asked again since the
  // geometry's refresh is the one kept.
  const bool keep = !windActive && n <= static_cast<std::size_t>(BotForecastGeometry::KeptSteps) &&
                    (speeds.empty() || speeds.size() == n) && (track.empty() || track.size() == n);
  BotForecastGeometry::KeptWalk kept;
  if (keep && FoundKeptWalk(world, player, walk, geometry, points, track, kept)) return false;
  if (!track.empty()) track[0] = tornado.At();
  if (keep) kept.Track[0] = tornado.At();
  // Walked among the bodies near it first (GatherNear says why). Only here
  // is the reach wanted: a walk that met nothing, or one kept, never takes it.
  const SimScalar reach = WalkReach(walk, even, n);
  const int nearCount = GatherNear(bodies, count, origin, reach, geometry.Near);
  const auto walkAmong = [&](std::span<const CollisionBody> among, int amongCount) {
    const bool plain = PlainBodies(among, amongCount);
    WalkStepper stepper{.Step = evenSteps, .Move = move, .Speeds = speeds};
    for (std::size_t i = 1; i < n; ++i) {
      const int t = tick + static_cast<int>(i);
      Vec2 p = points[i - 1];
      if (t == player.DashEndTick)
        p = PlayerSystem::DashRecoveryPoint(world, player, p, bodies, count, walls);
      if (t >= heldUntil) p = stepper.Walk(room, p, i, among, amongCount, plain, walls, free);
      // The wind's move meets no solid; a box free of them all is free of the rest.
      if (windActive)
        p = Collision::MoveCircleAmong(
            room, p, Wind(world, player, threats, t) * Tuning::TickSeconds, Tuning::PlayerRadius,
            geometry.Bodies, geometry.Count, {}, free);
      // Without a pull Apply gives the point back: most walks skip the calls.
      if (vent.Present()) p = vent.Apply(world, p, t);
      if (tornado.Present()) p = tornado.Apply(world, p, t);
      points[i] = p;
      if (!track.empty()) track[i] = tornado.At();
      if (keep) kept.Track[i] = tornado.At();
    }
  };
  const auto strayed = [&] {
    const SimScalar reachSquared = reach * reach;
    for (std::size_t i = 1; i < n; ++i)
      if ((points[i] - origin).LengthSquared() > reachSquared) return true;
    return false;
  };
  if (nearCount == count) {
    walkAmong(bodies, count);
  } else {
    const BotTornadoPull atStart = tornado;
    walkAmong(geometry.Near, nearCount);
    if (strayed()) {
      tornado = atStart;
      walkAmong(bodies, count);
    }
  }
  if (!keep) return false;
  std::copy_n(points.begin(), n, kept.Points.begin());
  geometry.KeepWalk(kept);
  return false;
}

bool WalkingSpeedChangesWithin(const SimWorld& world, const PlayerState& player, int tick,
                               int horizon) {
  const auto endsWithin = [&](int end) { return tick < end && end - tick <= horizon; };
  if (endsWithin(player.ChillEndTick) || endsWithin(player.RallyEndTick)) return true;
  const RunState* run = world.Run.get();
  if (run == nullptr || run->MomentumKills <= 0) return false;
  const int last = run->MomentumLastKillTick;
  // A constant's ticks, taken once rather than every plan.
  static const int window = MomentumRules::WindowTicks();
  return last > 0 && last + window >= tick && last + window < tick + horizon;
}

void PrepareWalkingSpeeds(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                          int tick, std::span<SimScalar> speeds) {
  if (speeds.size() < 2) return;
  // The momentum factor holds while the streak lasts and, once it lapses,
  // stays at the factor of none: one the same at both ends of the span is
  // the same at every tick between, and is read twice rather than each tick.
  const int lastTick = tick + static_cast<int>(speeds.size()) - 1;
  const SimScalar firstMomentum = MomentumRules::SpeedFactorAt(world, tick + 1);
  const bool evenMomentum = firstMomentum == MomentumRules::SpeedFactorAt(world, lastTick);
  // WalkSpeedAt reads the tick through the chill, the boots and the momentum
  // factor alone: a tick whose three are the tick before's walks as fast, and
  // takes that speed rather than folding the build's stats again.
  SimScalar momentum{};
  SimScalar chill{};
  SimScalar boots{};
  for (std::size_t i = 1; i < speeds.size(); ++i) {
    const int t = tick + static_cast<int>(i);
    const SimScalar m = evenMomentum ? firstMomentum : MomentumRules::SpeedFactorAt(world, t);
    const SimScalar c = PlayerSystem::ChillFactorAt(player, t);
    const SimScalar b = PlayerSystem::BootsSpeedAt(player, t);
    if (i > 1 && m == momentum && c == chill && b == boots) {
      speeds[i] = speeds[i - 1];
      continue;
    }
    speeds[i] = PlayerSystem::WalkSpeedAt(world, player, sheet, m, t);
    momentum = m;
    chill = c;
    boots = b;
  }
}

bool SafeHold(const SimWorld& world, const PlayerState& player, const PlayerState& body,
              std::span<const BotThreat> threats, Vec2 goal, SimScalar speed, int need,
              bool preserveHold) {
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  return SafeHoldPrepared(world, player, body, threats, goal, speed, need, preserveHold, geometry);
}

bool SafeHoldPrepared(const SimWorld& world, const PlayerState& player, const PlayerState& body,
                      std::span<const BotThreat> threats, Vec2 goal, SimScalar speed, int need,
                      bool preserveHold, BotForecastGeometry& geometry) {
  const Element element = WardenRules::ClassElementOf(world, player.Id);
  int count = 0;
  const std::span<const CollisionBody> bodies = geometry.ForWalking(world, player, count);
  const std::span<const Obb> walls = geometry.Walls;
  const RoomShape& room = *world.Room();
  const BotVentPull vent(world, player);
  BotTornadoPull tornado(world, player);
  Vec2 position = player.Position;
  int held = 0;
  for (int a = 0; a <= kHoldSteps; ++a) {
    const int t = world.Tick + a;
    BotNovaCover cover;
    Cover(threats, t, cover);
    if (a > 0) {
      if (t == player.DashEndTick)
        position = PlayerSystem::DashRecoveryPoint(world, player, position, bodies, count, walls);
      const Vec2 heading = (goal - position).Normalized();
      const Vec2 wind = WindOf(world, player, cover, t);
      const Vec2 move = CounterMovePrepared(player, position, goal, heading, speed, t, wind);
      if (!Held(world, player, t))
        position = Collision::MoveCircleAmong(room, position, move * speed * Tuning::TickSeconds,
                                              Tuning::PlayerRadius, bodies, count, walls);
      position = Collision::MoveCircleAmong(room, position, wind * Tuning::TickSeconds,
                                            Tuning::PlayerRadius, bodies, count);
      position = vent.Apply(world, position, t);
      position = tornado.Apply(world, position, t);
    }
    const bool inReach = (position - body.Position).LengthAtMost(Tuning::RevivePickupRadius);
    if (preserveHold && !inReach) return false;
    if (!inReach)
      held = 0;
    else if (a > 0)
      ++held;
    for (const BotThreat& threat : threats) {
      if (!threat.WorthDash || t < threat.LiveTick || t >= threat.EndTick) continue;
      if (PenetrationPrepared(threat, position, Tuning::PlayerRadius + SimScalar(1) / 5, t, element,
                              cover) > SimScalar::Zero)
        return false;
    }
    if (held >= need) return true;
  }
  return false;
}

}  // namespace sim::BotProtection
