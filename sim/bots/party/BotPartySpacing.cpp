// Ally spacing: keeps a bot out of its allies' way. It gives way to a person
// walking at it, keeps a personal distance from everyone, predicts where
// allies are heading, and lets a standing fighter walk a short leg to a
// roomier spot inside its engagement band.
#include <array>
#include <cstddef>
#include <optional>

#include "sim/bots/motion/BotClearance.h"
#include "sim/bots/party/BotActors.h"
#include "sim/bots/party/BotParty.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/StandVote.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim {
namespace {

using BotActors::At;

constexpr SimScalar R = Tuning::PlayerRadius;
constexpr SimScalar Tenth = SimScalar(1) / 10;
constexpr SimScalar Hundredth = SimScalar(1) / 100;
constexpr SimScalar Thousandth = SimScalar(1) / 1000;
constexpr SimScalar Half = SimScalar(1) / 2;

bool IsZero(Vec2 v) { return v == Vec2::Zero; }

// How close another player may come: bodies touching, or a downed ally's
// revive ring.
SimScalar ContactDistance(const PlayerState& other) {
  // A living player's limit is two body radii plus a tenth. A downed one's is the pickup radius
  // plus one body radius, so even the edge of the bot's body stays out of the ring.
  return other.Alive() ? 2 * R + Tenth : Tuning::RevivePickupRadius + R;
}

}  // namespace

// Shortens the look-ahead near a destination, so spacing does not judge ground the bot will never
// walk. It stops half a unit short of the point but keeps at least 4/30 of the distance asked.
// With a distance of 3 and the point 2 away it gives 1.5; with the point 0.6 away the floor holds
// it at 0.4. An actor that is not a bot gets the distance back unchanged.
SimScalar BotParty::SocialLookahead(const SimWorld& world, const PlayerState& player,
                                    SimScalar distance) const {
  const std::int32_t actor = player.Id;
  if (!IsBot(actor)) return distance;
  const SimScalar shortest = distance * 4 / 30;
  const std::int32_t lane = _seats[At(actor)].ApproachTarget;
  if (lane != 0) {
    if (const EnemyState* enemy = world.FindEnemy(lane); enemy != nullptr) {
      const Vec2 point =
          enemy->Position + _seats[At(actor)].ApproachDirection * _seats[At(actor)].ApproachStop;
      distance = SimMath::Min(
          distance, SimMath::Max(shortest, Vec2::Distance(player.Position, point) - Half));
    }
  }
  // Both caps can apply in turn. This one starts from the distance the approach cap left, so its
  // floor is 4/30 of that smaller value.
  const BotMovementState& state = _seats[At(actor)].Movement;
  if (state.GoalTarget != 0)
    return SimMath::Min(distance, SimMath::Max(distance * 4 / 30,
                                               Vec2::Distance(player.Position, state.Goal) - Half));
  return distance;
}

// Wraps the core with the memory that ties one tick to the next. The core or its leg steps raise
// _spaceLegHeld when a leg goes on, so it must be cleared before the call and read after it.
Vec2 BotParty::SpaceFromAllies(const SimWorld& world, const PlayerState& player, Vec2 requested,
                               std::span<const PlayerCommand> humans, bool completingDash) {
  _spaceLegHeld = false;
  const Vec2 result = SpaceFromAlliesCore(world, player, requested, humans, completingDash, false);
  // A dash being completed only borrows the answer. Returning here leaves the running leg and the
  // remembered choices untouched.
  if (completingDash) return result;
  BotMovementState& state = _seats[At(player.Id)].Movement;
  const std::int32_t tick = world.Tick;
  // When no step held the leg in this call, early returns of the core included, the leg ends.
  if (!_spaceLegHeld) state.SpaceLegTick = 0;
  // Only the first call of a tick moves the old choice to the Prev fields. If tick 49 chose A and
  // tick 50 calls twice, the second call overwrites the first answer of tick 50, while A stays
  // readable as the choice of tick 49.
  if (state.SpaceChoiceTick != tick) {
    state.SpacePrevTick = state.SpaceChoiceTick;
    state.SpacePrevChoice = state.SpaceChoice;
  }
  state.SpaceChoice = result;
  state.SpaceChoiceTick = tick;
  return result;
}

// One call of SpaceFromAlliesCore: the bot, what it asks and what the steps
// find, and the tests every step shares.
struct BotParty::SpacingWork {
  // The references reach into the party's own seat, so what a step writes through State or Seat
  // outlasts the call, while the plain values below end with it.
  BotParty& Party;
  const SimWorld& World;
  const PlayerState& Player;
  std::span<const PlayerCommand> Humans;
  BotSeat& Seat;
  BotMovementState& State;
  const BotDecision& Decision;
  const RunState* Run;
  std::int32_t Actor;
  std::int32_t Tick;
  Vec2 Position;
  SimScalar L;  // look-ahead
  SimScalar W;  // one tick's walk
  SimScalar Personal;
  // Starts as the caller's wish. GiveWay may replace it, and the later steps then work on the
  // replacement.
  Vec2 Requested;
  bool Yielding = false;
  bool DoorWait = false;
  // Stays -1 when the bot is not waiting at a door, and KeepsClearance reads it only while
  // DoorWait is set.
  std::int32_t OwnZone = -1;
  bool Waiting = false;

  // Goal-directed moves.
  bool ToGoal = false;
  bool Anchored = false;
  bool Heading = false;
  Vec2 Goal{};
  // The largest squared distance to Goal a candidate may have after one tick. Goal, MaxGoal and
  // Ratio are filled only when Heading is true.
  SimScalar MaxGoal{};
  SimScalar Ratio{};

  // Scoring.
  bool Safe = false;
  // The best move so far. ScoreCandidates sets it, StartSpaceLeg may zero it, and SidestepGuard
  // has the last word on it.
  Vec2 Best{};
  bool PrevMoves = false;
  Vec2 Prev{};

  // The predicted travel of another player.
  Vec2 Travel(const PlayerState& other) const {
    // Downed players do not move. Bots use the travel recorded in their seat, except that a
    // yielding bot counts them as still. People count as still when no commands were passed in.
    if (!other.Alive()) return Vec2::Zero;
    if (Party.IsBot(other.Id)) return Yielding ? Vec2::Zero : Party._seats[At(other.Id)].BotTravel;
    if (Humans.empty()) return Vec2::Zero;
    // A person whose id lies in the seat range has its travel recorded already; the loop below
    // works it out from the command only for other ids.
    if (BotActors::InRange(other.Id)) return Party._seats[At(other.Id)].HumanTravel;
    for (const PlayerCommand& human : Humans) {
      if (human.PlayerId != other.Id) continue;
      const StatSheet& sheet = Builds::SheetFor(World, other.Id);
      return human.Move.ClampLength(SimScalar::One) *
             (PlayerSystem::WalkSpeed(World, other, sheet, MomentumRules::SpeedFactor(World)) / 4);
    }
    return Vec2::Zero;
  }

  // Tests the whole segment from the bot to the end point, not just the end. While waiting at a
  // door it also refuses to cross any door zone but the bot's own, since passing through one could
  // change where the bot stands in the vote. Only people's travel is counted here; other bots are
  // taken where they are.
  bool KeepsClearance(Vec2 end, SimScalar fraction) const {
    if (DoorWait) {
      const std::span<const Box> zones = Run->DoorZones();
      for (std::size_t z = 0; z < zones.size(); ++z)
        if (static_cast<std::int32_t>(z) != OwnZone &&
            Geometry::SegmentIntersectsBox(Position, end, zones[z]))
          return false;
    }
    // Zero stands for the full travel. A caller testing a shorter step passes a part: with 4/30, a
    // person's travel of 3 counts as 0.4.
    if (fraction == SimScalar::Zero) fraction = SimScalar::One;
    for (const auto& held : World.Players) {
      const PlayerState& other = *held;
      if (other.Id == Actor) continue;
      const Vec2 offset = Party.IsBot(other.Id) ? Vec2::Zero : Travel(other) * fraction;
      const SimScalar contact = ContactDistance(other);
      if (BotClearance::StepCrowds(Position, end, other.Position, offset, contact * contact))
        return false;
    }
    return true;
  }

  // Sums how deep the point lies in each other player's circle, as reach squared minus distance
  // squared. With a reach of 2, a player 1 away adds 4 - 1 = 3, and one 2 or more away adds
  // nothing. Squares avoid a root for each player.
  SimScalar Penalty(Vec2 at) const {
    SimScalar sum = SimScalar::Zero;
    for (const auto& held : World.Players) {
      const PlayerState& other = *held;
      if (other.Id == Actor) continue;
      const auto [centre, reachSquared] = PenaltyPointOf(other);
      sum += SimMath::Max(SimScalar::Zero, reachSquared - (at - centre).LengthSquared());
    }
    return sum;
  }

  // Where another player stands for Penalty, with its travel, and the
  // square of the reach it keeps clear.
  struct PenaltyPoint {
    Vec2 Centre;
    SimScalar ReachSquared;
  };
  PenaltyPoint PenaltyPointOf(const PlayerState& other) const {
    const SimScalar reach = other.Alive() ? Personal : Tuning::RevivePickupRadius + R;
    // A bot asked to stand is scored against where the others are now, so someone merely heading
    // its way does not count yet.
    const Vec2 t = IsZero(Requested) ? Vec2::Zero : Travel(other);
    return PenaltyPoint{other.Position + t, reach * reach};
  }
  // Penalty's points for one scoring, which weighs many points against the
  // same players; none when there are more players than seats.
  struct PenaltyPoints {
    std::array<PenaltyPoint, Actors> Points{};
    std::size_t Count = 0;
    bool Ready = false;
  };
  // Fills the centres and reaches once, so that scoring up to seventeen candidates does not work
  // out each player's travel again. Requested and Yielding must be final by then, because the
  // points depend on both.
  PenaltyPoints PreparedPenalty() const {
    PenaltyPoints prepared;
    for (const auto& held : World.Players) {
      const PlayerState& other = *held;
      if (other.Id == Actor) continue;
      if (prepared.Count == prepared.Points.size()) return PenaltyPoints{};
      prepared.Points[prepared.Count++] = PenaltyPointOf(other);
    }
    prepared.Ready = true;
    return prepared;
  }
  // Penalty(at), the same sum in the same order.
  SimScalar Penalty(const PenaltyPoints& prepared, Vec2 at) const {
    if (!prepared.Ready) return Penalty(at);
    SimScalar sum = SimScalar::Zero;
    for (std::size_t i = 0; i < prepared.Count; ++i)
      sum += SimMath::Max(SimScalar::Zero, prepared.Points[i].ReachSquared -
                                               (at - prepared.Points[i].Centre).LengthSquared());
    return sum;
  }

  // Unlike Penalty this is linear, leaves out downed players and counts travel even for a standing
  // bot. With a space of 2, an ally 1.5 away adds 0.5. The leg code compares these sums, so its
  // thresholds are in plain distance.
  SimScalar Shortfall(Vec2 at, SimScalar space) const {
    SimScalar sum = SimScalar::Zero;
    for (const auto& held : World.Players) {
      const PlayerState& other = *held;
      if (other.Id == Actor || !other.Alive()) continue;
      // A player at least `space` away adds nothing, which LengthBelow tells without a root.
      const Vec2 offset = at - (other.Position + Travel(other));
      if (offset.LengthBelow(space)) sum += SimMath::Max(SimScalar::Zero, space - offset.Length());
    }
    return sum;
  }

  bool ClearStep(Vec2 step) const { return Party._navigation.ClearStep(Position, step, R); }

  // Near means within Personal + 2 of the bot's present position, and walking means a predicted
  // travel other than zero.
  bool AllyWalkingNear() const {
    bool walkingNear = false;
    for (const auto& held : World.Players) {
      const PlayerState& other = *held;
      if (other.Id == Actor || !other.Alive()) continue;
      const SimScalar reach = Personal + 2;
      if (!IsZero(Travel(other)) && (other.Position - Position).LengthSquared() < reach * reach)
        walkingNear = true;
    }
    return walkingNear;
  }

  // Reads present positions only, without travel. An ally at exactly the personal distance counts
  // as outside.
  bool OutsideAllPersonalSpace() const {
    bool outside = true;
    for (const auto& held : World.Players) {
      const PlayerState& other = *held;
      if (other.Id == Actor || !other.Alive()) continue;
      if ((other.Position - Position).LengthSquared() < Personal * Personal) outside = false;
    }
    return outside;
  }
};

// The leg's band around its target, and its roominess.
struct BotParty::SpaceLegWork {
  const EnemyState& Target;
  SimScalar FarLimit;
  SimScalar NearLimit;
  SimScalar LegSpace;
  SimScalar ShortNow;

  // The end must lie within the far limit, while the whole path must stay out of the near limit.
  // Testing only the end would let a leg cut past the target to a spot on its other side.
  bool InBand(Vec2 from, Vec2 point) const {
    return (point - Target.Position).LengthAtMost(FarLimit) &&
           !(Geometry::ClosestPointOnSegment(from, point, Target.Position) - Target.Position)
                .LengthBelow(NearLimit);
  }
};

// Runs the steps in a fixed order, each either answering or leaving its findings in the work
// record. GiveWay comes first because it replaces the request, GoalDirected sets Heading, which
// the scoring reads, and the leg and the guard need the Best and PrevMoves that scoring leaves.
Vec2 BotParty::SpaceFromAlliesCore(const SimWorld& world, const PlayerState& player, Vec2 requested,
                                   std::span<const PlayerCommand> humans, bool completingDash,
                                   bool finishingLeg) {
  const std::int32_t actor = player.Id;
  const std::int32_t tick = world.Tick;
  BotSeat& seat = _seats[At(actor)];
  // A rooted, pushed, channelling or dashing bot cannot follow a spacing step, so its request
  // passes through. The dash test is waived when the call is about completing that dash.
  const bool free = tick >= player.RootedUntilTick &&
                    (completingDash || player.DashEndTick < tick) && IsZero(player.PushVelocity) &&
                    player.ChannelEffectId == 0;
  if (!free) return requested;
  // Stays true on each path that answers before scoring; ScoreCandidates alone replaces it with a
  // measured result.
  seat.SpacingSafe = true;
  const SimScalar L = seat.SocialDistance;
  const SimScalar W = seat.WalkStep;
  // Besides meaning that there is nothing to look at, this keeps the later division by L from
  // meeting zero.
  if (L <= SimScalar::Zero) return requested;
  const SimScalar personal = CarefulFor(world, actor) ? PersonalSpace + 1 : PersonalSpace;
  SpacingWork s{
      *this, world, player,          humans, seat, seat.Movement, seat.Decision, world.Run.get(),
      actor, tick,  player.Position, L,      W,    personal,      requested};

  GiveWay(s);
  seat.Yielded = s.Yielding;
  const RunState* run = s.Run;
  s.DoorWait =
      run != nullptr && run->Phase == RoomPhase::Cleared && s.Decision.Intent == BotIntent::Wait;
  s.OwnZone = s.DoorWait ? StandVote::ZoneOf(s.Position, run->DoorZones()) : -1;
  s.Waiting = run != nullptr && run->Phase == RoomPhase::Fighting &&
              s.Decision.Intent == BotIntent::Wait && world.Director() != nullptr &&
              world.Director()->Wave() < 0;

  if (StandingExit(s)) return s.Requested;
  if (GoalDirected(s)) return s.Requested;
  // A yielding bot looks for walls over the full look-ahead but for players only over one tick's
  // walk, with 4/30 of a person's travel, so a crowd further on does not stop it from getting out
  // of the way.
  if (s.Yielding && s.ClearStep(s.Requested * L) &&
      s.KeepsClearance(s.Position + s.Requested * W, SimScalar(4) / 30))
    return s.Requested;
  if (ScoreCandidates(s, finishingLeg)) return s.Requested;

  if (!completingDash && !finishingLeg)
    if (const std::optional<Vec2> leg = SpaceLeg(s)) return *leg;
  return SidestepGuard(s);
}

// Takes the first person who qualifies and ignores the rest, so the bot does not waver between two
// walkers. It replaces Requested with a unit direction and marks the bot as yielding.
void BotParty::GiveWay(SpacingWork& s) {
  // Giving way to a person who walks at the bot.
  for (const PlayerCommand& human : s.Humans) {
    const PlayerState* walker = s.World.FindPlayer(human.PlayerId);
    if (walker == nullptr || !walker->Alive() || IsBot(walker->Id) || IsZero(human.Move)) continue;
    const Vec2 dir = human.Move.Normalized();
    const Vec2 rel = s.Position - walker->Position;
    // Splits the offset into the part along the walk and the part across it. The bot yields when
    // it is ahead by at most 7 and aside by at most 1.5, whose square is 9/4. A walker at (0, 0)
    // moving along (1, 0) with the bot at (3, 1) gives 3 along and 1 across, so it yields.
    const SimScalar along = Vec2::Dot(rel, dir);
    const Vec2 lateral = rel - dir * along;
    if (along <= SimScalar::Zero || along > 7 || lateral.LengthSquared() > SimScalar(9) / 4)
      continue;
    // Odd and even ids step to opposite sides, which parts two such bots standing in the same
    // path. If a wall blocks the first side the other is tried, and with both blocked the bot
    // walks on ahead of the person.
    Vec2 side(-dir.Y, dir.X);
    if (s.Actor % 2 == 0) side = -side;
    if (_navigation.ClearStep(s.Position, side * s.Personal, R))
      s.Requested = side;
    else if (_navigation.ClearStep(s.Position, -side * s.Personal, R))
      s.Requested = -side;
    else
      s.Requested = dir;
    s.Yielding = true;
    break;
  }
}

bool BotParty::StandingExit(const SpacingWork& s) const {
  // A bot told to stand leaves at once when nobody touches it.
  if (s.Yielding || !IsZero(s.Requested) ||
      !(s.Waiting || (s.Decision.Intent == BotIntent::Combat && s.State.DeadlineTick != 0)))
    return false;
  // A downed ally's ring counts as touching too. A touched bot goes on to the scoring, which may
  // move it out.
  bool touched = false;
  for (const auto& held : s.World.Players) {
    if (held->Id == s.Actor) continue;
    const SimScalar contact = ContactDistance(*held);
    if ((held->Position - s.Position).LengthSquared() < contact * contact) touched = true;
  }
  return !touched;
}

// Fills Heading, and with it the goal limits, even when it answers false, because the scoring, the
// leg and the guard all read them.
bool BotParty::GoalDirected(SpacingWork& s) {
  // Goal-directed moves may go straight when the way is clear.
  s.ToGoal = !s.Yielding && s.Decision.Intent == BotIntent::Combat && s.State.GoalTarget != 0;
  const bool toWait = s.Waiting && !s.Yielding && !IsZero(s.Requested);
  Vec2 anchor{};
  SimScalar edge{};
  // Anchored is kept for SpaceLeg as well, which starts no leg for an anchored bot. The edge
  // matters only here: a rallied bot already inside it is not heading anywhere.
  s.Anchored = OrderAnchor(s.World, s.Actor, anchor, edge);
  const bool toRally = !s.Yielding && Rallied(s.World, s.Actor) && s.Anchored &&
                       !(s.Position - anchor).LengthAtMost(edge);
  s.Heading = s.ToGoal || toWait || toRally;
  if (s.Heading && s.ClearStep(s.Requested * s.L) &&
      s.KeepsClearance(s.Position + s.Requested * s.L, 0))
    return true;
  if (s.Heading) {
    s.Goal = toWait ? s.Decision.Goal : s.ToGoal ? s.State.Goal : _orders.Current.Spot;
    // The limit is the larger of the squared distance now and the one after a tick of the
    // requested move. With the goal 5 ahead and a tick's walk of 0.2 straight at it, that is 25
    // rather than 23.04, so a detour may hold its distance but not lose ground.
    s.MaxGoal = SimMath::Max((s.Goal - s.Position).LengthSquared(),
                             (s.Goal - s.Position - s.Requested * s.W).LengthSquared());
    s.Ratio = s.W / s.L;
  }
  return false;
}

// Answers true when the request can stand as it is: clear of everyone and without penalty.
// Otherwise it leaves the best of standing and sixteen moves in Best.
bool BotParty::ScoreCandidates(SpacingWork& s, bool finishingLeg) {
  const Vec2 position = s.Position;
  const Vec2 requested = s.Requested;
  const Vec2 end = position + requested * s.L;
  const SpacingWork::PenaltyPoints penalty = s.PreparedPenalty();
  SimScalar score0 = s.Penalty(penalty, end);
  s.Safe = s.KeepsClearance(end, 0);
  // The longer of the look-ahead and a tick's walk is most often the
  // look-ahead, whose end was just tried.
  const SimScalar reach = SimMath::Max(s.L, s.W);
  // The seat's flag must also cover a tick's walk longer than the look-ahead, so the longer reach
  // is tested when the two differ.
  s.Seat.SpacingSafe =
      s.Safe && (reach == s.L || s.KeepsClearance(position + requested * reach, 0));
  if (s.Safe && score0 == SimScalar::Zero) return true;
  s.Best = s.Safe ? requested : Vec2::Zero;

  // Last tick's choice earns a small bonus, so equal headings do not flicker.
  const BotMovementState& state = s.State;
  // The last choice is in SpaceChoice on the first call of a tick and in SpacePrevChoice on a
  // later one. A gap of a tick or more yields none, so an old heading earns no bonus.
  std::optional<Vec2> prev;
  if (state.SpaceChoiceTick == s.Tick - 1)
    prev = state.SpaceChoice;
  else if (!finishingLeg && state.SpaceChoiceTick == s.Tick && state.SpacePrevTick == s.Tick - 1)
    prev = state.SpacePrevChoice;
  s.PrevMoves = prev.has_value() && !IsZero(*prev);
  if (s.PrevMoves) s.Prev = *prev;
  // A request within about 11 degrees of the last choice, a dot product above 0.98, gets the bonus
  // as well, so a kept candidate does not beat it by the bonus alone.
  if (s.PrevMoves && !IsZero(requested) && s.Safe &&
      Vec2::Dot(s.Prev.Normalized(), requested.Normalized()) > SimScalar(98) / 100)
    score0 -= Tenth;
  // A blocked request leaves standing as the choice to beat, scored with the same tenth that a
  // zero move pays as its turn cost below.
  if (!s.Safe) score0 = s.Penalty(penalty, position) + Tenth;

  const SimScalar pace =
      s.ToGoal ? StrafePace : (!IsZero(requested) ? requested.Length() : SimScalar::One);
  const SimScalar slow = pace * StrafePace;
  const auto& directions = SpacingDirections();
  // Index -1 stands still, 0 to 7 are the headings at full pace, and 8 to 15 the same at the
  // slower one. The start is shifted by twice the id, so bot 1 begins at heading 2 and bot 2 at
  // heading 4. As an earlier candidate wins near ties, neighbours then tend to part.
  for (int i = -1; i < 16; ++i) {
    const Vec2 c =
        i < 0 ? Vec2::Zero
              : directions[static_cast<std::size_t>((i + 2 * s.Actor) % 8)] * (i < 8 ? pace : slow);
    // How far the candidate agrees with the request; it sets the turn cost. For a unit request,
    // the same heading costs 0 and a right angle 0.1. Headings that go against a moving request
    // are dropped unless the bot is yielding.
    const SimScalar along = Vec2::Dot(c, requested);
    if (!s.Yielding && !IsZero(requested) && along < SimScalar::Zero) continue;
    // The penalty is never below zero, so a candidate whose score without
    // it already misses the best cannot win, and its penalty is not summed.
    const SimScalar turn = (SimScalar::One - along) / 10;
    const bool kept = s.PrevMoves && s.Prev == c;
    if (!((kept ? turn - Tenth : turn) + Hundredth < score0)) continue;
    const Vec2 z = position + c * s.L;
    // Ratio scales the look-ahead back to one tick's walk, so the goal test judges where the bot
    // would be next tick. The thousandth absorbs rounding.
    if (s.Heading &&
        (position + (z - position) * s.Ratio - s.Goal).LengthSquared() > s.MaxGoal + Thousandth)
      continue;
    SimScalar score = s.Penalty(penalty, z) + turn;
    if (kept) score -= Tenth;
    // The sums come before the navigation and clearance questions, so only a candidate that would
    // win pays for them. It must win by more than a hundredth, which keeps tiny differences from
    // changing the heading.
    if (score + Hundredth < score0 && s.ClearStep(c * s.L) && s.KeepsClearance(z, 0)) {
      s.Best = c;
      score0 = score;
    }
  }
  return false;
}

std::optional<Vec2> BotParty::SpaceLeg(SpacingWork& s) {
  // A space leg: a standing fighter walks to a roomier spot in its band.
  const std::int32_t targetId = s.Seat.CombatTarget;
  const EnemyState* target = targetId != 0 ? s.World.FindEnemy(targetId) : nullptr;
  if (s.Heading || s.Yielding || !IsZero(s.Requested) || s.Decision.Intent != BotIntent::Combat ||
      target == nullptr ||
      Closing(s.Actor, targetId, Vec2::Distance(s.Position, target->Position)) ||
      s.State.PositioningTarget != 0 || s.Anchored)
    return std::nullopt;
  const SimScalar legSpace = s.Personal + SpaceLegPad;
  // The band stretches to include where the bot already is. With a FarRange of 8 and an
  // ApproachRange of 5 it runs from 4.5 to 8.5. A bot at 10 gets a far limit of 10 and one at 3 a
  // near limit of 3, so a leg never has to mend the range, only not worsen it.
  const SimScalar d = Vec2::Distance(s.Position, target->Position);
  const SpaceLegWork leg{*target, SimMath::Max(d, s.Seat.FarRange + Half),
                         SimMath::Min(d, s.Seat.ApproachRange - Half), legSpace,
                         s.Shortfall(s.Position, legSpace)};
  // A running leg is asked before a new one. A new one also needs a moving Best and no move chosen
  // last tick, so legs do not chain out of ordinary sidesteps.
  if (const std::optional<Vec2> kept = ContinueSpaceLeg(s, leg)) return kept;
  if (IsZero(s.Best) || s.PrevMoves) return std::nullopt;
  return StartSpaceLeg(s, leg);
}

std::optional<Vec2> BotParty::ContinueSpaceLeg(SpacingWork& s, const SpaceLegWork& leg) {
  BotMovementState& state = s.State;
  const std::int32_t tick = s.Tick;
  // The tick matches when the leg was held last tick, and tick + 1 matches when an earlier call of
  // this tick held it already. The age runs from the start and is not renewed, which bounds the
  // whole leg.
  if (!((state.SpaceLegTick == tick || state.SpaceLegTick == tick + 1) &&
        state.SpaceLegTarget == leg.Target.Id && tick < state.SpaceLegStart + SpaceLegMaxTicks))
    return std::nullopt;
  const Vec2 position = s.Position;
  const Vec2 to = state.SpaceLegGoal - position;
  const SimScalar dist = to.Length();
  // Everything is tested again each tick, because allies and the target move. The arrival test
  // must come before the divisions by dist, which it keeps from zero.
  if (leg.ShortNow > SimScalar::Zero && dist > SpaceLegArrive &&
      leg.InBand(position, state.SpaceLegGoal) && s.ClearStep(to) &&
      s.KeepsClearance(position + to / dist * s.L, 0) &&
      (s.W <= s.L || s.KeepsClearance(position + to / dist * s.W, 0)) &&
      s.KeepsClearance(state.SpaceLegGoal, 0) &&
      BotClearance::BodiesClear(s.World, s.Player, state.SpaceLegGoal) &&
      s.Shortfall(state.SpaceLegGoal, leg.LegSpace) < leg.ShortNow) {
    state.SpaceLegTick = tick + 1;
    _spaceLegHeld = true;
    // Slows the last step so that it lands on the goal. With 0.1 left and a tick's walk of 0.2 the
    // pace is 0.5. The thousandth guards the division when the bot cannot walk.
    return to / dist * SimMath::Min(state.SpaceLegPace, dist / SimMath::Max(s.W, Thousandth));
  }
  state.SpaceLegTick = 0;
  return std::nullopt;
}

std::optional<Vec2> BotParty::StartSpaceLeg(SpacingWork& s, const SpaceLegWork& leg) {
  const Vec2 position = s.Position;
  const SimScalar base = s.Shortfall(position, s.Personal);
  // Too little crowding for a leg. Clearing Best makes the bot stand, while with an ally walking
  // near it may still take the plain sidestep.
  if (base < SpaceLegMaterial) {
    // No shuffling for small crowding unless someone is walking by.
    if (!s.AllyWalkingNear()) s.Best = Vec2::Zero;
    return std::nullopt;
  }
  const Vec2 dir = s.Best.Normalized();
  Vec2 found = position;
  SimScalar gainBest = SimScalar::Zero;
  // Tries points from half a unit outward in quarter steps and stops at the first that fails,
  // since any further one lies behind it. Only a larger gain replaces the find, so the nearest of
  // equal spots is kept.
  for (SimScalar a = Half; a <= SpaceLegReach; a += SimScalar(1) / 4) {
    const Vec2 at = position + dir * a;
    if (!leg.InBand(position, at) || !s.ClearStep(at - position)) break;
    if (!s.KeepsClearance(at, 0) || !BotClearance::BodiesClear(s.World, s.Player, at)) break;
    const SimScalar gain = base - s.Shortfall(at, s.Personal);
    if (gain > gainBest) {
      found = at;
      gainBest = gain;
    }
    // Nobody is left even within the padded space, so walking further gains nothing.
    if (s.Shortfall(at, leg.LegSpace) == SimScalar::Zero) break;
  }
  if (gainBest < SpaceLegMaterial) return std::nullopt;
  BotMovementState& state = s.State;
  state.SpaceLegGoal = found;
  state.SpaceLegPace = SimMath::Min(s.Best.Length(), SimScalar::One);
  state.SpaceLegTarget = leg.Target.Id;
  state.SpaceLegStart = s.Tick;
  // Marks the leg for the next tick; without it ContinueSpaceLeg would not pick it up.
  state.SpaceLegTick = s.Tick + 1;
  _spaceLegHeld = true;
  return dir * state.SpaceLegPace;
}

Vec2 BotParty::SidestepGuard(SpacingWork& s) const {
  // Outside everyone's personal space a sidestep must clear fully, or the
  // bot stands.
  if (!s.Heading && !s.Yielding && !IsZero(s.Requested) && !IsZero(s.Best) &&
      s.Best != s.Requested && !s.PrevMoves && s.OutsideAllPersonalSpace()) {
    // Tries the sidestep at twice the look-ahead. Standing is preferred to a step that would only
    // bring the bot into someone else's space.
    const Vec2 test = s.Position + s.Best * s.L * 2;
    if (s.Penalty(test) <= SimScalar::Zero && s.KeepsClearance(test, 0)) return s.Best;
    return Vec2::Zero;
  }
  return s.Best;
}

}  // namespace sim
