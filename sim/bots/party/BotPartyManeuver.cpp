// How a fighting bot shapes its combat heading: side steps along the circle
// round its target for room or exits, a way out of a crowd, retreat steps
// that keep exits open, headings that slide along walls, and the way round
// an enemy body.
#include <limits>

#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/motion/BotClearance.h"
#include "sim/bots/party/BotActors.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

using BotActors::At;

constexpr SimScalar R = Tuning::PlayerRadius;
constexpr SimScalar Half = SimScalar::FromRaw(SimScalar::Scale / 2);
constexpr SimScalar Quarter = SimScalar::FromRaw(SimScalar::Scale / 4);
// Raw values count in steps of 2^-32, so 429496730 / 4294967296 comes to one tenth.
constexpr SimScalar Tenth = SimScalar::FromRaw(429496730);        // 1/10
constexpr SimScalar AllyPass = SimScalar::FromRaw(4724464026);    // 11/10
constexpr SimScalar Tiny = SimScalar::FromRaw(4295);              // 1e-6
// These two set the sideways lean of a strafe, CircleStep / d capped at MaxTurn. The cap takes
// over below a distance of 5, where 1.75 / 5 is exactly 0.35.
constexpr SimScalar MaxTurn = SimScalar::FromRaw(1503238554);     // 7/20
constexpr SimScalar CircleStep = SimScalar::FromRaw(7516192768);  // 7/4
constexpr int MaxThreats = 512;

// A root that ends on this tick is already over, but a dash that ends on this tick still counts as
// running.
bool Free(const SimWorld& world, const PlayerState& player) {
  const int tick = world.Tick;
  return tick >= player.RootedUntilTick && player.DashEndTick < tick &&
         player.PushVelocity == Vec2::Zero && player.ChannelEffectId == 0;
}

// Consecutive positive ids get opposite signs, so neighbouring seats do not all start round the
// target the same way.
std::int32_t DefaultSide(std::int32_t actor) { return actor % 2 == 1 ? -1 : 1; }

// With no other living player this returns MaxValue, so a caller that wants a usable distance has
// to cap it, as PickStrafePoint does with PersonalSpace.
SimScalar NearestAlly(const SimWorld& world, const PlayerState& player, Vec2 at) {
  SimScalar best = SimScalar::MaxValue;
  for (const auto& held : world.Players) {
    if (held->Id == player.Id || !held->Alive()) continue;
    best = SimMath::Min(best, Vec2::Distance(at, held->Position));
  }
  return best;
}

}  // namespace

// Counts the spacing directions in which a step of twice the direction is clear from the point.
// The count stops at `enough`, so a result equal to it means that many or more. The memo is keyed
// on the navigation revision, since a changed map can change the answer.
int BotParty::OpenEscapeHeadings(Vec2 point, int enough) {
  // A caller that only asks whether there are `enough` has its answer once
  // that many are open, and the rest of the ring is not walked.
  return _pathMemo.Open(_navigation.RevisionNumber(), point, enough, [&] {
    int open = 0;
    for (const Vec2 d : SpacingDirections()) {
      if (open == enough) break;
      if (_navigation.ClearStep(point, d * 2, R)) ++open;
    }
    return open;
  });
}

// Adds up how far each living ally intrudes into the personal radius. With personal 3 and allies
// at 1 and 2.5 the result is 2 + 0.5 = 2.5, and allies at 3 or beyond add nothing.
SimScalar BotParty::AllySpaceDeficit(const SimWorld& world, const PlayerState& player, Vec2 at,
                                     SimScalar personal) {
  SimScalar sum = SimScalar::Zero;
  for (const auto& held : world.Players) {
    if (held->Id == player.Id || !held->Alive()) continue;
    sum += SimMath::Max(SimScalar::Zero, personal - Vec2::Distance(at, held->Position));
  }
  return sum;
}

// Only a new intrusion counts: the ally must be outside the radius now and inside it at the tested
// point. An ally already too close does not trip this, or a crowded bot could never move.
bool BotParty::ClosesOnAnotherAlly(const SimWorld& world, const PlayerState& player, Vec2 at,
                                   SimScalar personal) {
  for (const auto& held : world.Players) {
    if (held->Id == player.Id || !held->Alive()) continue;
    if (!(player.Position - held->Position).LengthBelow(personal) &&
        (at - held->Position).LengthBelow(personal))
      return true;
  }
  return false;
}

// The wait grows with distance from 5 up to 9, where the extra reaches its cap of 12 ticks. Actor
// 2 at distance 7 waits 2 + 6 + 7 = 15 ticks. Adding the id keeps bots at equal distances from
// strafing on the same tick.
int BotParty::StrafeDwell(std::int32_t actor, SimScalar distance) {
  const SimScalar extra = SimMath::Clamp((distance - 5) * 3, SimScalar::Zero, SimScalar(12));
  return actor + static_cast<int>(extra.Raw / SimScalar::Scale) + 7;
}

namespace {

// The walk to the goal at strafe pace, then seven ticks standing there,
// tested sample by sample against the threats; `cull` drops threats whose
// reach misses the whole walk first.
bool SamplesSafe(const SimWorld& world, const PlayerState& player,
                 std::span<const BotThreat> threats, Vec2 goal, SimScalar step, bool cull) {
  const int tick = world.Tick;
  const Vec2 position = player.Position;
  const SimScalar dist = Vec2::Distance(goal, position);
  // Whole ticks of walking plus one, at most 90. A distance of 1 at 0.3 a tick gives 3 + 1 = 4.
  // The division needs a positive step, which both callers check before they come here.
  const int n = dist <= Tiny
                    ? 1
                    : SimMath::Min(90, static_cast<int>((dist / step).Raw / SimScalar::Scale) + 1);
  const auto sample = [&](int k) {
    if (dist <= Tiny) return goal;
    const SimScalar along = step * k;
    // Samples past the end of the walk stay on the goal, so the same function serves the walk and
    // the standing ticks after it.
    if (along >= dist) return goal;
    return position + (goal - position) * (along / dist);
  };
  Vec2 low = position;
  Vec2 high = position;
  // The box has to hold every sample before a threat is tested against it. A box built only as far
  // as the current sample could drop a threat that reaches a later one.
  if (cull) {
    for (int k = 0; k <= n + 6; ++k) {
      const Vec2 p = sample(k);
      low = Vec2(SimMath::Min(low.X, p.X), SimMath::Min(low.Y, p.Y));
      high = Vec2(SimMath::Max(high.X, p.X), SimMath::Max(high.Y, p.Y));
    }
  }
  // Cover is worked out for a sample only when some threat carries a nova; otherwise the empty
  // cover is passed on.
  bool anyNova = false;
  for (const BotThreat& threat : threats) anyNova = anyNova || threat.Nova.Present();
  const Element element = WardenRules::ClassElementOf(world, player.Id);
  for (int k = 0; k <= n + 6; ++k) {
    const Vec2 p = sample(k);
    // Sample k is judged at tick + k, the time the bot would be there, so a threat that ends
    // before the bot arrives does not spoil the walk. LiveTick is included in a threat's span and
    // EndTick is not.
    const int t = tick + k;
    BotNovaCover cover{};
    if (anyNova) BotProtection::Cover(threats, t, cover);
    for (const BotThreat& threat : threats) {
      if (t < threat.LiveTick || t >= threat.EndTick) continue;
      if (cull && !threat.MayIntersectTrajectory(low, high, R)) continue;
      if (BotProtection::PenetrationPrepared(threat, p, R, t, element, cover) > SimScalar::Zero)
        return false;
    }
  }
  return true;
}

}  // namespace

// The band, the clear straight walk, the bodies and the allies on the way,
// and the strafe step; 0 when any of them fails.
SimScalar BotParty::ManeuverStep(const SimWorld& world, const PlayerState& player,
                                 const EnemyState& target, SimScalar range, Vec2 goal) {
  // The goal must keep the fighting distance. With range 6 and a FarRange of 8, distances from 5
  // to 8.5 pass.
  const SimScalar d = Vec2::Distance(goal, target.Position);
  if (d < range - 1 || d > SimMath::Max(range, _seats[At(player.Id)].FarRange) + Half)
    return SimScalar::Zero;
  const Vec2 position = player.Position;
  if (!_navigation.ClearStep(position, goal - position, R) ||
      !Sight(world, goal, target.Position) || !BotClearance::BodiesClear(world, player, goal))
    return SimScalar::Zero;
  for (const auto& held : world.Players) {
    if (held->Id == player.Id || !held->Alive()) continue;
    // Allies are measured from the whole straight walk, not just its end, and at their present
    // positions. Squared lengths spare a root for each ally.
    const Vec2 nearest = Geometry::ClosestPointOnSegment(position, goal, held->Position);
    if ((nearest - held->Position).LengthSquared() < AllyPass * AllyPass) return SimScalar::Zero;
  }
  // The result is the distance covered in one tick. A bot whose walk speed is zero gets the same 0
  // as a rejected goal, which also keeps SamplesSafe from dividing by zero.
  return SimMath::Max(SimScalar::Zero,
                      BotSurvival::WalkOf(world, player) * StrafePace * Tuning::TickSeconds);
}

// Samples every threat with the cull off, the same run that ManeuverSafe falls back on.
bool BotParty::ManeuverSafeUnculled(const SimWorld& world, const PlayerState& player,
                                    const EnemyState& target, SimScalar range, Vec2 goal) {
  const SimScalar step = ManeuverStep(world, player, target, range, goal);
  if (step <= SimScalar::Zero) return false;
  return _perception.Threats.empty() ||
         SamplesSafe(world, player, _perception.Threats, goal, step, false);
}

bool BotParty::ManeuverSafe(const SimWorld& world, const PlayerState& player,
                            const EnemyState& target, SimScalar range, Vec2 goal) {
  const std::span<const BotThreat> threats = _perception.Threats;
  const SimScalar step = ManeuverStep(world, player, target, range, goal);
  if (step <= SimScalar::Zero) return false;
  if (threats.empty()) return true;
  // Past MaxThreats the cull is skipped and each live threat is tested at each sample.
  if (threats.size() > MaxThreats) return SamplesSafe(world, player, threats, goal, step, false);
  // An overflow in the culled run is answered by running again without the box test. The cull only
  // leaves out work, so dropping it loses no check. An overflow in the second run is not caught
  // here and reaches the caller.
  try {
    return SamplesSafe(world, player, threats, goal, step, true);
  } catch (const OverflowException&) {
    return SamplesSafe(world, player, threats, goal, step, false);
  }
}

// Asked on each tick of a running leg: does the reason it was started for still hold? Without this
// a bot would walk on to a goal after the crowd had moved off or exits had opened where it stands.
bool BotParty::ManeuverWorthwhile(const SimWorld& world, const PlayerState& player,
                                  const BotMovementState& state, SimScalar personal) {
  if (state.GoalReason == 0) return true;
  if (ClosesOnAnotherAlly(world, player, state.Goal, personal)) return false;
  // A leg begun for ally space goes on while the crowding here is still at least ManeuverResolved
  // and the goal is no more crowded. If that fails, the exits reason below may still carry it.
  if ((state.GoalReason & ReasonAllySpace) != 0 &&
      AllySpaceDeficit(world, player, player.Position, personal) >= ManeuverResolved &&
      AllySpaceDeficit(world, player, state.Goal, personal) <=
          AllySpaceDeficit(world, player, player.Position, personal))
    return true;
  if ((state.GoalReason & ReasonExits) == 0) return false;
  // Six open headings already end the leg, so counting further would change nothing.
  const int now = OpenEscapeHeadings(player.Position, 6);
  // With a baseline of 2 exits the leg stops once 4 are open where the bot stands. At 3 it goes on
  // only if the goal has at least 3.
  if (now > 5 || now >= state.GoalBaselineExits + 2) return false;
  const int there = OpenEscapeHeadings(state.Goal);
  return there >= now && there > state.GoalBaselineExits;
}

// The strafe's two candidate points round the target, own side first: what
// the bot stands in now, and the point taken.
struct BotParty::StrafePick {
  // The fields down to Personal are filled by CombatManeuver before the search.
  Vec2 Away{};
  SimScalar Distance{};
  std::int32_t Side = 0;
  int ExitsNow = 0;
  SimScalar DeficitNow{};
  SimScalar Personal{};

  // From here down PickStrafePoint writes the fields, and they mean something only when it returns
  // true.
  Vec2 Point{};
  std::int32_t TakenSide = 0;
  std::int32_t Reason = 0;
  int Exits = 0;
  // Distance from the taken point to the nearest ally, capped at PersonalSpace so that room beyond
  // that wins no comparison.
  SimScalar Room{};
};

bool BotParty::PickStrafePoint(const SimWorld& world, const PlayerState& player,
                               const EnemyState& target, SimScalar range, StrafePick& pick) {
  const SimScalar d = pick.Distance;
  const int exitsNow = pick.ExitsNow;
  const SimScalar deficitNow = pick.DeficitNow;
  const SimScalar personal = pick.Personal;
  bool taken = false;
  for (int c = 0; c < 2; ++c) {
    const std::int32_t s = c == 0 ? pick.Side : -pick.Side;
    // The lean is sideways to the line from target to bot, and normalising then scaling by d puts
    // the point back on the same circle. At d = 7 the lean is 1.75 / 7 = 0.25, a turn of about 14
    // degrees.
    const Vec2 offset = pick.Away.Perpendicular() * s * SimMath::Min(MaxTurn, CircleStep / d);
    const Vec2 point = target.Position + (pick.Away + offset).Normalized() * d;
    if (!ManeuverSafe(world, player, target, range, point)) continue;
    const int a = OpenEscapeHeadings(point);
    // A point with five exits or fewer must not have fewer than the bot has now. With six or more,
    // losing some is accepted.
    if ((a <= 5 && a < exitsNow) || ClosesOnAnotherAlly(world, player, point, personal)) continue;
    std::int32_t reason = 0;
    // When allies crowd the bot, a point must either cut the deficit by ManeuverBenefit or add
    // enough exits. Otherwise only exits can justify a move: five or fewer now and at least two
    // more there.
    if (deficitNow >= ManeuverBenefit) {
      const bool resolves =
          AllySpaceDeficit(world, player, point, personal) <= deficitNow - ManeuverBenefit;
      const bool roomier = a >= exitsNow + ManeuverExitGain && exitsNow < 6;
      if (!resolves && !roomier) continue;
      reason = roomier ? ReasonExits | (resolves ? ReasonAllySpace : 0) : ReasonAllySpace;
    } else {
      if (!(exitsNow <= 5 && a >= exitsNow + 2)) continue;
      reason = ReasonExits;
    }
    const SimScalar room = SimMath::Min(PersonalSpace, NearestAlly(world, player, point));
    bool replace = !taken;
    // The own side was tried first and is kept unless the other is clearly better. Two more exits
    // win when the first has five or fewer, as 5 against 3. More than one unit of extra room also
    // wins, unless the first leads by two exits and the second has five or fewer.
    if (taken) {
      if (pick.Exits <= 5 && a >= pick.Exits + 2)
        replace = true;
      else if (!(a <= 5 && pick.Exits >= a + 2) && room > pick.Room + 1)
        replace = true;
    }
    if (!replace) continue;
    taken = true;
    pick.Point = point;
    pick.TakenSide = s;
    pick.Reason = reason;
    pick.Exits = a;
    pick.Room = room;
  }
  return taken;
}

// Either carries on a strafe leg, starts one, or hands back the heading it was given. A leg is
// running while GoalTarget is nonzero, and NextTick holds back the next search.
Vec2 BotParty::CombatManeuver(const SimWorld& world, const PlayerState& player,
                              const EnemyState& target, SimScalar range, Vec2 heading,
                              SimScalar d) {
  const std::int32_t actor = player.Id;
  const int tick = world.Tick;
  const Vec2 position = player.Position;
  BotMovementState& state = _seats[At(actor)].Movement;
  const SimScalar personal = PersonalSpace + (CarefulFor(world, actor) ? 1 : 0);
  // A bot that cannot steer, has no combat target or is outside its band drops any leg at once and
  // waits a quiet dwell before looking again.
  if (!Free(world, player) || _seats[At(actor)].CombatTarget == 0 || d < range - 1 ||
      d > _seats[At(actor)].FarRange + Half) {
    state.GoalTarget = 0;
    state.NextTick = tick + QuietDwell(actor);
    return heading;
  }
  // Any failed test ends the leg, including arrival within half a unit. The given heading is used
  // for this tick, and no new leg starts until the dwell has passed.
  if (state.GoalTarget != 0) {
    if (state.GoalTarget == target.Id && tick < state.DeadlineTick &&
        !(position - state.Goal).LengthAtMost(Half) &&
        ManeuverSafe(world, player, target, range, state.Goal) &&
        ManeuverWorthwhile(world, player, state, personal))
      return PathToward(position, state.Goal);
    state.GoalTarget = 0;
    state.NextTick = tick + StrafeDwell(actor, d);
    return heading;
  }
  // A strafe starts only from a standing bot. Each tick with a heading pushes NextTick on, so the
  // bot must first stand for the full quiet dwell.
  if (heading != Vec2::Zero) {
    state.NextTick = tick + QuietDwell(actor);
    return heading;
  }
  if (state.NextTick == 0) state.NextTick = tick + QuietDwell(actor);
  if (tick < state.NextTick) return heading;
  // Set before the search, so a search that finds nothing also waits instead of repeating its path
  // and threat tests on the next tick.
  state.NextTick = tick + StrafeDwell(actor, d);

  const Vec2 away = (position - target.Position).Normalized();
  // A bot exactly on its target has no direction away from it, and so no circle to step along.
  if (away == Vec2::Zero) return heading;
  const int exitsNow = OpenEscapeHeadings(position);
  const SimScalar deficitNow = AllySpaceDeficit(world, player, position, personal);
  if (deficitNow < ManeuverBenefit && exitsNow >= ManeuverRoomyExits) return heading;
  StrafePick pick{.Away = away,
                  .Distance = d,
                  .Side = state.StrafeSide != 0 ? state.StrafeSide : DefaultSide(actor),
                  .ExitsNow = exitsNow,
                  .DeficitNow = deficitNow,
                  .Personal = personal};
  if (!PickStrafePoint(world, player, target, range, pick)) return heading;
  // Remembering the side taken makes the next strafe try that way first, so the bot does not swing
  // back and forth.
  state.StrafeSide = pick.TakenSide;
  state.Goal = pick.Point;
  state.GoalTarget = target.Id;
  state.GoalReason = pick.Reason;
  state.DeadlineTick = tick + 90;
  // ManeuverWorthwhile compares later counts with this starting one.
  state.GoalBaselineExits = exitsNow;
  _seats[At(actor)].ApproachTarget = 0;
  return PathToward(position, state.Goal);
}

void BotParty::FillRetreatEnemies(const SimWorld& world, const PlayerState& player,
                                  SimScalar range) {
  // While the fill is open, a second call for the same bot and range reuses the list with the
  // sight answers already stored in it. The entries point at enemies owned by the world, so the
  // list must not be used after those enemies are gone.
  if (_retreatFill.Open && _retreatFill.Actor == player.Id && _retreatFill.Range == range) return;
  _retreatFill.Actor = player.Id;
  _retreatFill.Range = range;
  _retreatEnemies.clear();
  // Enemies within twice the range are listed. For range 6 the limit is 36 * 4 = 144, a distance
  // of 12.
  const SimScalar reachSquared = range * range * 4;
  for (const auto& held : world.Enemies) {
    const EnemyState& enemy = *held;
    if (!enemy.Targetable() || EnemyKinds::IsObstacle(enemy.Kind)) continue;
    if ((enemy.Position - player.Position).LengthSquared() >= reachSquared) continue;
    // -1 marks a sight line not yet asked for; RetreatSees replaces it with 0 or 1.
    _retreatEnemies.push_back({&enemy, -1});
  }
}

// Sight is tested on first need and then kept. It is taken from the bot's present position, even
// when the caller is weighing another point.
bool BotParty::RetreatSees(const SimWorld& world, const PlayerState& player,
                           RetreatEnemy& enemy) const {
  if (enemy.Seen < 0) enemy.Seen = Sight(world, player.Position, enemy.Enemy->Position) ? 1 : 0;
  return enemy.Seen != 0;
}

Vec2 BotParty::RetreatFromCrowd(const SimWorld& world, const PlayerState& player,
                                const EnemyState& target, SimScalar range, Vec2 heading,
                                bool escapeCrowd) {
  BotMovementState& state = _seats[At(player.Id)].Movement;
  const int tick = world.Tick;
  const Vec2 position = player.Position;
  if (!escapeCrowd && heading == Vec2::Zero) {
    state.CrowdVetoTarget = 0;
    return heading;
  }
  FillRetreatEnemies(world, player, range);
  // A veto goes on if it was for this target and was renewed no earlier than last tick. Starting
  // one takes two enemies in sight, holding one takes a single enemy, so the bot does not flicker
  // when one slips behind cover.
  const bool fresh = target.Id != state.CrowdVetoTarget || state.CrowdVetoTick < tick - 1;
  // Only whether as many as it needs are in sight, not how many.
  const int needed = fresh ? 2 : 1;
  int seen = 0;
  for (RetreatEnemy& enemy : _retreatEnemies)
    if (seen < needed && RetreatSees(world, player, enemy)) ++seen;
  if (seen < needed) {
    state.CrowdVetoTarget = 0;
    return heading;
  }
  const auto clearance = [&](Vec2 point) {
    SimScalar c = range;
    // An enemy lowers the clearance only from nearer than c + its radius + R,
    // which LengthBelow tells exactly without a root; one out of sight never does.
    for (RetreatEnemy& listed : _retreatEnemies) {
      const EnemyState& enemy = *listed.Enemy;
      if ((point - enemy.Position).LengthBelow(c + enemy.Radius + R) &&
          RetreatSees(world, player, listed))
        c = SimMath::Min(c, Vec2::Distance(point, enemy.Position) - enemy.Radius - R);
    }
    return c;
  };
  const SimScalar here = clearance(position);
  if (heading != Vec2::Zero) {
    const SimScalar ahead = clearance(position + heading);
    // A new check lets the heading through if it loses no clearance. During a veto it must gain a
    // quarter unit, or reach the full range, before the bot is released.
    if (ahead >= here + (fresh ? SimScalar::Zero : Quarter) || ahead >= range) {
      state.CrowdVetoTarget = 0;
      return heading;
    }
  }
  Vec2 best = Vec2::Zero;
  SimScalar bestClear = here;
  for (int i = 0; i < 8; ++i) {
    // The starting direction turns with the id, so bot 3 begins at index 6. Only a strictly better
    // clearance replaces the best, so equal directions fall out differently for different bots.
    const Vec2 dir = SpacingDirections()[static_cast<std::size_t>((i + 2 * player.Id) % 8)];
    // Unless it is escaping a crowd, the bot does not step towards its target or out of sight of
    // it.
    if (!escapeCrowd && Vec2::Dot(dir, position - target.Position) < SimScalar::Zero) continue;
    if (!_navigation.ClearStep(position, dir, R)) continue;
    if (!escapeCrowd && !Sight(world, position + dir, target.Position)) continue;
    SimScalar c = clearance(position + dir);
    // The direction taken last tick gets a tenth of a unit in its favour, so near-equal choices do
    // not make the bot jitter.
    if (!fresh && dir == state.CrowdVetoDirection) c += Tenth;
    if (c > bestClear) {
      best = dir;
      bestClear = c;
    }
  }
  // `best` is still zero when no step beats the present clearance, and the bot then stands. The
  // veto is recorded even so, which makes the next tick count as a continuation.
  state.CrowdVetoTarget = target.Id;
  state.CrowdVetoTick = tick;
  state.CrowdVetoDirection = best;
  return best;
}

bool BotParty::Retreating(const SimWorld& world, std::int32_t actor) const {
  const BotOrder& order = _orders.Current;
  const RunState* run = world.Run.get();
  return order.Callout == Callout::Retreat && order.AppliesTo(actor, world.Tick) &&
         run != nullptr && run->Phase == RoomPhase::Fighting;
}

Vec2 BotParty::PreserveRetreatExits(const SimWorld& world, const PlayerState& player,
                                    const EnemyState& target, SimScalar range, Vec2 heading) {
  BotMovementState& state = _seats[At(player.Id)].Movement;
  const int tick = world.Tick;
  const Vec2 position = player.Position;
  // A side leg survives only for the same target, without a missed tick and before ExitUntil.
  const bool kept = state.ExitDirection != Vec2::Zero && state.ExitTarget == target.Id &&
                    state.ExitTick >= tick - 1 && tick < state.ExitUntil;
  if (!kept) state.ExitDirection = Vec2::Zero;
  if (heading == Vec2::Zero) {
    state.ExitDirection = Vec2::Zero;
    return heading;
  }
  const Vec2 dir = heading.Normalized();
  // Unkept, six open ahead is the answer, so the count stops at six.
  const int exitsAhead = OpenEscapeHeadings(position + dir, kept ? 8 : 6);
  if (!kept && exitsAhead >= 6) return heading;
  FillRetreatEnemies(world, player, range);
  // The clearances are least gaps to the enemies in sight: one that could not
  // lower them, or pass a test, needs no answer on whether the bot sees it.
  const auto gap = [&](Vec2 point, const EnemyState& enemy) {
    return Vec2::Distance(point, enemy.Position) - enemy.Radius - R;
  };
  SimScalar here = SimScalar::MaxValue;
  for (RetreatEnemy& listed : _retreatEnemies) {
    const SimScalar g = gap(position, *listed.Enemy);
    if (g < here && RetreatSees(world, player, listed)) here = g;
  }
  // Whether the gap at the point to some enemy in sight is below `here`.
  const auto closer = [&](Vec2 point) {
    for (RetreatEnemy& listed : _retreatEnemies)
      if (gap(point, *listed.Enemy) < here && RetreatSees(world, player, listed)) return true;
    return false;
  };
  // A direction passes if the step is clear, the target stays in sight, the least gap to seen
  // enemies does not shrink, and the step does not cut through a body on its way.
  const auto valid = [&](Vec2 direction) {
    const Vec2 end = position + direction;
    if (!_navigation.ClearStep(position, direction, R) || !Sight(world, end, target.Position) ||
        closer(end))
      return false;
    for (RetreatEnemy& listed : _retreatEnemies) {
      const EnemyState& enemy = *listed.Enemy;
      // Normally the path must stay outside the enemy's radius plus R. A bot already inside that
      // needs only to come no nearer than it is, or it could find no way out.
      const SimScalar keep =
          SimMath::Min(Vec2::Distance(position, enemy.Position), enemy.Radius + R);
      const Vec2 nearest = Geometry::ClosestPointOnSegment(position, end, enemy.Position);
      if ((nearest - enemy.Position).LengthBelow(keep) && RetreatSees(world, player, listed))
        return false;
    }
    return true;
  };
  if (kept) {
    // A kept leg is renewed without comparing exits again, but ExitUntil is left alone, so it
    // cannot outlast its ExitLegTicks.
    if (valid(state.ExitDirection)) {
      state.ExitTick = tick;
      return state.ExitDirection;
    }
    state.ExitDirection = Vec2::Zero;
    // The early return above was skipped for a kept leg, so its rule of six open exits is applied
    // here once the leg has failed.
    if (exitsAhead > 5) return heading;
  }
  const std::int32_t side = state.StrafeSide != 0 ? state.StrafeSide : DefaultSide(player.Id);
  Vec2 best = heading;
  int bestExits = exitsAhead;
  for (const std::int32_t s : {1, -1}) {
    const Vec2 cand = dir.Perpendicular() * (side * s);
    if (!valid(cand)) continue;
    const int o = OpenEscapeHeadings(position + cand);
    // A side step must beat the heading by ManeuverExitGain. The strict comparison lets the
    // preferred side, tried first, win a tie.
    if (o >= exitsAhead + ManeuverExitGain && o > bestExits) {
      best = cand;
      bestExits = o;
    }
  }
  if (best != heading) {
    state.ExitDirection = best;
    state.ExitTarget = target.Id;
    state.ExitTick = tick;
    state.ExitUntil = tick + ExitLegTicks;
  }
  return best;
}

Vec2 BotParty::OpenHeading(const PlayerState& player, Vec2 heading) {
  if (heading == Vec2::Zero) return heading;
  // A quarter of the heading is enough to find a wall. If the step comes back unchanged the
  // heading keeps its own length; if it was bent, only the new direction is returned.
  const Vec2 step = heading * Quarter;
  const Vec2 s = _navigation.SafeStep(player.Position, step, Vec2::Zero, R);
  if (s == step) return heading;
  return s.Normalized();
}

// Returns a point to walk to, not a direction: the goal itself when no body is in the way,
// otherwise a point beside the nearest blocking one. Bodies farther along are left for a later
// call.
Vec2 BotParty::AroundBodies(const SimWorld& world, const PlayerState& player, Vec2 goal) {
  const Vec2 position = player.Position;
  const EnemyState* nearest = nullptr;
  SimScalar best{};
  for (const auto& held : world.Enemies) {
    const EnemyState& enemy = *held;
    if (!enemy.Targetable()) continue;
    // Bodies behind or level with the bot cannot block the way. This also drops every enemy when
    // the goal is the bot's own position, so the normalising below never gets a zero vector.
    if (Vec2::Dot(enemy.Position - position, goal - position) <= SimScalar::Zero) continue;
    const SimScalar d = (enemy.Position - position).LengthSquared();
    if (nearest != nullptr && d >= best) continue;
    const SimScalar reach = enemy.Radius + R;
    const Vec2 closest = Geometry::ClosestPointOnSegment(position, goal, enemy.Position);
    if ((closest - enemy.Position).LengthSquared() >= reach * reach) continue;
    nearest = &enemy;
    best = d;
  }
  if (nearest == nullptr) return goal;
  Vec2 side = (goal - position).Normalized().Perpendicular();
  // The bot passes on the side of the body it already leans to. When it is exactly in line, even
  // ids take the negative side and odd ids the positive.
  const SimScalar lean = Vec2::Dot(position - nearest->Position, side);
  if (lean < SimScalar::Zero || (lean == SimScalar::Zero && player.Id % 2 == 0)) side = -side;
  // Half a unit more than touching distance, so that the bot does not scrape along the body.
  return nearest->Position + side * (nearest->Radius + R + Half);
}

bool BotParty::ReachableRingPoint(const PlayerState& player, Vec2 point, const RunState& run) {
  // A bot within half a unit counts as arrived. PathToward is asked only beyond that, and a zero
  // heading from it means the point is refused.
  return run.InServiceReach(point) && _navigation.ClearStep(point, Vec2::Zero, R) &&
         ((player.Position - point).LengthAtMost(Half) ||
          PathToward(player.Position, point) != Vec2::Zero);
}

bool BotParty::OrderAnchor(const SimWorld& world, std::int32_t actor, Vec2& anchor,
                           SimScalar& edge) const {
  anchor = Vec2::Zero;
  edge = SimScalar::Zero;
  const BotOrder& order = _orders.Current;
  // A rally spot takes precedence over a retreat. If neither applies, or the caller cannot be
  // found, the result is false with anchor and edge left at zero.
  if (Rallied(world, actor)) {
    anchor = order.Spot;
  } else {
    // Most seats follow no order: the caller is looked for only under one.
    const PlayerState* caller =
        Retreating(world, actor) ? SeatPlayer(world, order.Caller) : nullptr;
    if (caller == nullptr) return false;
    anchor = caller->Position;
  }
  // Taking off the player's radius keeps the whole body inside the order circle, not just its
  // centre.
  edge = Tuning::CalloutOrderRadius - R;
  return true;
}

Vec2 BotParty::SafeOrderGoal(const SimWorld& world, Vec2 goal, Vec2 centre, SimScalar radius,
                             Vec2 prefer, bool& safe) {
  const std::span<const BotThreat> threats = _perception.Threats;
  const int tick = world.Tick;
  safe = true;
  if (!BotSurvival::Doomed(threats, goal, tick)) return goal;
  Vec2 result = goal;
  bool found = false;
  SimScalar best{};
  // Tries the full radius, then two thirds, then one third: 6, 4 and 2 for a radius of 6. All
  // three rings are always searched, and the point nearest to `prefer` wins, with the outer ring
  // first on a tie.
  for (int n = 3; n >= 1; --n) {
    for (const Vec2 d : CarefulRing()) {
      const Vec2 point = centre + d * radius * n / 3;
      if (!Clear(point) || BotSurvival::Doomed(threats, point, tick)) continue;
      const SimScalar distance = (point - prefer).LengthSquared();
      if (found && distance >= best) continue;
      found = true;
      best = distance;
      result = point;
    }
  }
  // When every point is blocked or doomed, the original goal is returned with `safe` false, so a
  // caller must read the flag before using the point.
  safe = found;
  return result;
}

}  // namespace sim
