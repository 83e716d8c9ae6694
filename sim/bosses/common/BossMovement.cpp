/*
 * Walks a boss for one tick and gets it loose when it stops making progress. Tick chooses a goal,
 * WalkCone moves and turns the body toward it, and LabelWalk sets the state to Idle or Chase to
 * match. Two timers in BossState drive the recovery: being held by players leads to a side-step,
 * while too little progress sends the body walking to its seat and then, if that fails too,
 * through a SeatStep. A timer value of 0 means not running. The random draws for focus and
 * side-step come from the world's generator, so their number and order affect later draws.
 */
#include "sim/bosses/common/BossMovement.h"

#include <algorithm>
#include <array>
#include <span>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossModule.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/BossCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BossMovement {

namespace {

constexpr SimScalar kGoalSlack = SimScalar::FromRaw(429496);  // about 0.0001
constexpr SimScalar kStillStep = SimScalar::FromRaw(42950);   // about 0.00001
constexpr SimScalar kArrived = SimScalar::FromRaw(42949673);  // about 0.01

SimScalar StopRange(const BossState& s) {
  return s.Kind == EnemyKind::LibraryBoss ? SimScalar::One : Tuning::ForgeStopRange;
}

// Chill slows the walk; 1 while the body is not chilled.
SimScalar ChillFactor(const EnemyState& body, int tick) {
  return body.IsChilled(tick) ? SimScalar::One - body.ChillSlowNow() : SimScalar::One;
}

// The sign matches Rotate: facing (1, 0) and toward (0, 1) give cross 1 and dot 0, so +90, and
// rotating the facing by that yields the target direction.
SimScalar SignedDegrees(Vec2 facing, Vec2 toward) {
  const SimScalar cross = facing.X * toward.Y - facing.Y * toward.X;
  const SimScalar dot = Vec2::Dot(facing, toward);
  return SimMath::Atan2(cross, dot) * SimScalar(180) / SimMath::Pi;
}

}  // namespace

void Tick(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  if (s.Phase == BossPhase::Rising) return;
  const BossDef& def = BossCatalog::Get(s.Kind);
  // Time spent in a state that forbids walking must not count as blocked or stuck, so both timers
  // restart afterwards.
  if (!CanMove(s, t, def)) {
    s.BlockedSinceTick = 0;
    s.StuckSinceTick = 0;
    return;
  }
  const bool lich = s.Kind == EnemyKind::CatacombBoss;
  const bool forge = s.Kind == EnemyKind::ForgeBoss;
  const BossModule* module = BossModule::Find(s.Kind);
  // Every kind but this one needs a living focus to walk; with nobody alive the tick ends here.
  if (!lich) {
    const PlayerState* focus = w.FindPlayer(s.FocusId);
    if (focus == nullptr || !focus->Alive()) {
      const PlayerState* drawn = DrawFocus(w, s);
      if (drawn == nullptr) return;
      s.FocusId = drawn->Id;
    }
  }

  Vec2 goal;
  bool cone = true;
  Vec2 stomp;
  // The order is a priority: a running side-step beats the way back to the seat, which beats a
  // pending stomp, then the fight's own goal, then stalking. The side-step reuses s.Goal, where
  // WalkCone left its point.
  if (t < s.SidestepEndTick) {
    goal = s.Goal;
  } else if (s.StuckStage == 1) {
    goal = s.Seat;
  } else if (forge && s.Stomping() && PendingStompPoint(w, t, stomp)) {
    goal = stomp;
    cone = false;
  } else if (module != nullptr && module->WalkGoal != nullptr) {
    goal = module->WalkGoal(w, s, body);
  } else {
    goal = Stalk(w, s, body);
  }

  SimScalar speed = def.Speed;
  if (forge && s.Stomping()) speed = speed * Tuning::ForgeStompSpeedScale;

  const Vec2 from = body.Position;
  const bool blocked = WalkCone(w, s, body, goal, speed, cone);
  // This must stay ahead of LabelWalk, which may change the very state tested here.
  if (module != nullptr && module->Walked != nullptr &&
      (s.Ai.State == StateId::Idle || s.Ai.State == StateId(AiStage::Chase))) {
    module->Walked(w, s, body, from);
  }
  LabelWalk(w, s, from, blocked);
  // Stops a staggered body from being pushed on into a SeatStep, which would replace the stagger.
  if (s.Ai.State.Stage == AiStage::Staggered) return;

  if (s.StuckStage == 1 && (blocked || (body.Position - s.Seat).Length() < SeatArrive))
    s.StuckStage = 0;

  // The first time the stuck period runs out, the body gets a fresh period to walk to its seat. If
  // that one runs out as well, it steps there instead. max(1, t) keeps a timer started at tick 0
  // from reading as not running.
  if (s.StuckSinceTick != 0 && t - s.StuckSinceTick >= Tuning::Ticks(Tuning::BossStuckSeconds)) {
    if (s.StuckStage == 0) {
      s.StuckStage = 1;
      s.StuckSinceTick = std::max(1, t);
      s.LastProgressPos = body.Position;
    } else {
      StepToSeat(w, s, body);
    }
  }
}

bool CanMove(const BossState& s, int tick, const BossDef&) { return BossAi::CanWalk(s, tick); }

// Returns true when players hold the body back this tick. Walls and obstacles do not count as
// blocking; they show up as missing progress on the stuck timer.
bool WalkCone(SimWorld& w, BossState& s, EnemyState& body, Vec2 goal, SimScalar speed,
              bool useCone) {
  const int t = w.Tick;
  const BossDef& def = BossCatalog::Get(s.Kind);
  // The standing shelf stacks of the fight's own hook (the Hound's).
  const std::span<const Obb> shelves = RoomSolids::Shelves(w);
  EnemyNavigation& nav = w.Navigation();
  nav.Refresh(w.Room(), w.Enemies, RoomSolids::EnemySolids(w, shelves));

  goal = ClampToReach(s, body, goal);
  // LabelWalk later measures arrival against s.Goal, so the clamped goal is stored, not the one
  // asked for.
  s.Goal = goal;
  const Vec2 from = body.Position;
  const SimScalar dist = (goal - from).Length();
  const bool going = dist > kGoalSlack;

  Vec2 direction = Vec2::Zero;
  if (going) {
    direction = nav.Toward(from, goal, body.Radius, false);
    // The first direction is kept only if a step of one flow cell along it is clear; otherwise the
    // route is asked for again with the last flag set.
    if (!nav.ClearStep(from, direction * Tuning::FlowCellSize, body.Radius)) {
      direction = nav.Toward(from, goal, body.Radius, true);
    }
  }

  const SimScalar angle = going ? SignedDegrees(s.Facing, direction) : SimScalar::Zero;
  // The body may walk only so far off its facing. With a cone of 30 and a goal at +90 degrees, it
  // moves at +30 while the turn below still works toward the full 90.
  if (useCone && def.WalkConeDegrees > SimScalar::Zero &&
      SimMath::Abs(angle) > def.WalkConeDegrees) {
    direction =
        Rotate(s.Facing, angle > SimScalar::Zero ? def.WalkConeDegrees : -def.WalkConeDegrees)
            .Normalized();
  }

  const SimScalar effective = speed * ChillFactor(body, t);
  const SimScalar reachThisTick = effective * Tuning::TickSeconds;
  // Capping at the distance left keeps the body from overshooting the goal.
  const SimScalar step = SimMath::Min(dist, reachThisTick);

  std::vector<CollisionBody>& bodies = w.Query.BossBodies;
  int players = 0;
  int obstacles = 0;
  for (const auto& p : w.Players)
    if (p->Alive()) ++players;
  for (const auto& e : w.Enemies)
    if (e->Alive() && EnemyKinds::IsObstacle(e->Kind)) ++obstacles;
  const std::size_t needed = static_cast<std::size_t>(players + obstacles + 4);
  // The shared list only grows, so entries past n may be stale; the counts passed to the moves
  // keep them out. Players must come first, because the second move reads just the first players
  // entries.
  if (bodies.size() < needed) bodies.resize(needed);
  int n = 0;
  for (const auto& p : w.Players)
    if (p->Alive())
      bodies[static_cast<std::size_t>(n++)] = CollisionBody(p->Position, Tuning::PlayerRadius);
  for (const auto& e : w.Enemies)
    if (e->Alive() && EnemyKinds::IsObstacle(e->Kind))
      bodies[static_cast<std::size_t>(n++)] = CollisionBody(e->Position, e->Radius);

  const Vec2 wanted = direction * step;
  // A step the navigation rejects becomes no step at all, but the facing still turns below.
  const Vec2 delta = nav.ClearStep(from, wanted, body.Radius) ? wanted : Vec2::Zero;
  const RoomShape& room = *w.Room();
  // a is where walls and shelves alone would let the body go, b adds the players. The gap between
  // them is what the players cost, which decides the blocked test; obstacles enter only the final
  // position.
  const Vec2 a = Collision::MoveCircle(room, from, delta, body.Radius, shelves);
  const Vec2 b = players > 0 ? Collision::MoveCircleAmong(room, from, delta, body.Radius, bodies,
                                                          players, shelves)
                             : a;
  // Players hold the body back only when they cost it more than the slack.
  const bool clear = step < kStillStep || (b - a).Length() <= BlockedSlack;
  body.Position = obstacles > 0 ? Collision::MoveCircleAmong(room, from, delta, body.Radius, bodies,
                                                             players + obstacles, shelves)
                                : b;

  // Turning is held until TurnResumeTick, though the body may move meanwhile. The rate is per
  // tick, and the clamp stops the turn exactly at the wanted angle.
  if (going && t >= s.TurnResumeTick) {
    const SimScalar rate =
        (def.WalkConeDegrees > SimScalar::Zero ? def.WalkTurnDegrees : def.TurnDegrees) *
        Tuning::TickSeconds;
    s.Facing = Rotate(s.Facing, SimMath::Clamp(angle, -rate, rate)).Normalized();
  }

  const int stuckTicks = Tuning::Ticks(Tuning::BossStuckSeconds);
  if (clear) {
    s.BlockedSinceTick = 0;
    // A goal within this tick's reach counts as arrival and stops the timer. Otherwise the window
    // opens, and at its end the distance covered is compared with a share of a full walk. At speed
    // 4, a period of 2 and a share of 0.25, at least 2 is needed to open a new window. With less,
    // the expired timer is left standing, and that is what Tick acts on.
    if (dist <= reachThisTick) {
      s.StuckSinceTick = 0;
    } else if (s.StuckSinceTick == 0) {
      s.StuckSinceTick = std::max(1, t);
      s.LastProgressPos = from;
    } else if (t - s.StuckSinceTick >= stuckTicks) {
      const SimScalar least = Tuning::BossStuckProgress * effective * Tuning::BossStuckSeconds;
      if (Vec2::Distance(body.Position, s.LastProgressPos) >= least) {
        s.StuckSinceTick = std::max(1, t);
        s.LastProgressPos = body.Position;
      }
    }
    return false;
  }

  s.StuckSinceTick = 0;
  if (s.BlockedSinceTick == 0) s.BlockedSinceTick = std::max(1, t);
  const bool sidestepping = t < s.SidestepEndTick;
  // Only a body held for the whole blocked period side-steps. The low bit of one draw picks the
  // side, and the goal lies as far off as the body can walk in the side-step's time. The next tick
  // takes this goal and clamps it to the arena.
  if (t - s.BlockedSinceTick >= Tuning::Ticks(Tuning::BossBlockedSeconds) &&
      s.Kind != EnemyKind::ForgeBoss && !sidestepping) {
    const std::uint32_t drawn = w.Random.NextUInt();
    const SimScalar sign = (drawn & 1u) != 0 ? SimScalar(-1) : SimScalar(1);
    s.Goal =
        body.Position + direction.Perpendicular() * sign * effective * Tuning::BossSidestepSeconds;
    s.SidestepEndTick = t + Tuning::Ticks(Tuning::BossSidestepSeconds);
    s.BlockedSinceTick = 0;
  }
  return true;
}

// Enter is called only when the label changes, as otherwise the state would restart every tick.
// States other than Idle and Chase are left alone.
void LabelWalk(SimWorld& w, BossState& s, Vec2 from, bool blocked) {
  const StateId chase(AiStage::Chase);
  if (!(s.Ai.State == StateId::Idle) && !(s.Ai.State == chase)) return;
  const bool still = blocked || Vec2::Distance(from, s.Goal) <= kArrived;
  const StateId wanted = still ? StateId::Idle : chase;
  if (!(wanted == s.Ai.State)) BossAi::Enter(w, s, wanted);
}

// Only sinks the body and starts the timed state; the move itself happens in LandAtSeat, when
// BossAi::Settle finds that state over.
void StepToSeat(SimWorld& w, BossState& s, EnemyState& body) {
  body.SetSunk(true);
  BossAi::Enter(w, s, StateId(AiStage::SeatStep));
  s.StuckSinceTick = 0;
  s.BlockedSinceTick = 0;
  s.StuckStage = 0;
}

void LandAtSeat(SimWorld& w, BossState& s, EnemyState& body) {
  body.SetSunk(false);
  body.Position = s.Seat;
  s.LastProgressPos = s.Seat;
  BossRules::PushOut(w, body);
}

Vec2 Stalk(SimWorld& w, BossState& s, const EnemyState& body) {
  return Stalk(w, s, body, s.Stomping());
}

// Returning the body's own position means stand still. Otherwise the goal is the near point on a
// circle around the target: with the target 10 away and r at 3, the body walks 7.
Vec2 Stalk(SimWorld& w, BossState& s, const EnemyState& body, bool nearest) {
  const PlayerState* target = nearest ? Nearest(w, body.Position) : w.FindPlayer(s.FocusId);
  if (target == nullptr || !target->Alive()) return body.Position;
  const SimScalar r = body.Radius + StopRange(s);
  const Vec2 toward = target->Position - body.Position;
  if (toward.Length() <= r) return body.Position;
  return target->Position - toward.Normalized() * r;
}

PlayerState* Nearest(SimWorld& w, Vec2 from) {
  PlayerState* best = nullptr;
  SimScalar bestSquared = SimScalar::Zero;
  for (const auto& p : w.Players) {
    if (!p->Alive()) continue;
    const SimScalar d2 = (p->Position - from).LengthSquared();
    // The strict comparison keeps the earlier player on a tie, so the result follows list order.
    if (best == nullptr || d2 < bestSquared) {
      best = p.get();
      bestSquared = d2;
    }
  }
  return best;
}

// An outlying goal is pulled straight toward the seat: 15 off with a reach of 10 becomes 10 off in
// the same direction.
Vec2 ClampToReach(const BossState& s, const EnemyState& body, Vec2 goal) {
  const SimScalar reach = Tuning::BossArenaRadius - body.Radius - Tuning::BossWallMargin;
  const Vec2 off = goal - s.Seat;
  if (off.Length() <= reach) return goal;
  return s.Seat + off.Normalized() * reach;
}

// Predicts where the body can be one stomp interval from now, using the same speed scale and chill
// as Tick's walk, but in a straight line without navigation or collisions.
Vec2 StompStepPoint(SimWorld& w, BossState& s, const EnemyState& body) {
  const Vec2 target = ClampToReach(s, body, Stalk(w, s, body, true));
  const BossDef& def = BossCatalog::Get(s.Kind);
  const SimScalar step =
      def.Speed * Tuning::ForgeStompSpeedScale * ChillFactor(body, w.Tick) * Tuning::StompInterval;
  const Vec2 toward = target - body.Position;
  if (toward.Length() <= step) return target;
  return body.Position + toward.Normalized() * step;
}

// Picks the stomp area that goes live last among those still to come. The point is zero when there
// is none, so the result must be checked first.
bool PendingStompPoint(const SimWorld& w, int tick, Vec2& point) {
  const HazardState* latest = nullptr;
  for (const auto& h : w.Hazards) {
    if (h->Kind != HazardKind::StompArea || h->LiveTick <= tick) continue;
    if (latest == nullptr || h->LiveTick > latest->LiveTick) latest = h.get();
  }
  point = latest != nullptr ? latest->Position : Vec2::Zero;
  return latest != nullptr;
}

// Returns 0 when nobody lives, without using a random number; otherwise it uses exactly one. With
// players 1, 2 and 3 alive and 2 excluded, a draw of 7 gives 7 % 2 = 1, which passes over 1, skips
// 2 and returns 3. A sole survivor is returned even when excluded.
int DrawExcept(SimWorld& w, int exclude) {
  int living = 0;
  bool excludeLives = false;
  for (const auto& p : w.Players) {
    if (!p->Alive()) continue;
    ++living;
    if (exclude != 0 && p->Id == exclude) excludeLives = true;
  }
  if (living == 0) return 0;
  const bool skip = excludeLives && living > 1;
  const int candidates = skip ? living - 1 : living;
  int pick = static_cast<int>(w.Random.NextUInt() % static_cast<std::uint32_t>(candidates));
  for (const auto& p : w.Players) {
    if (!p->Alive() || (skip && p->Id == exclude)) continue;
    if (pick-- == 0) return p->Id;
  }
  return 0;
}

PlayerState* DrawFocus(SimWorld& w, BossState&) { return w.FindPlayer(DrawExcept(w, 0)); }

// Prefers someone other than the current focus, which stays only if no other player is alive.
void DrawHunt(SimWorld& w, BossState& s) { s.FocusId = DrawExcept(w, s.FocusId); }

Vec2 Rotate(Vec2 v, SimScalar degrees) {
  // Dividing pi by 180 first fixes the rounding, so regrouping this can shift facings and
  // positions slightly.
  const SimScalar radians = degrees * (SimMath::Pi / SimScalar(180));
  const SimScalar c = SimMath::Cos(radians);
  const SimScalar sn = SimMath::Sin(radians);
  return Vec2(v.X * c - v.Y * sn, v.X * sn + v.Y * c);
}

}  // namespace sim::BossMovement
