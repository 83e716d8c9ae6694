// Ally spacing: keeps a bot out of its allies' way. It gives way to a person
// walking at it, keeps a personal distance from everyone, predicts where
// allies are heading, and lets a standing fighter walk a short leg to a
// roomier spot inside its engagement band.
#include <optional>

#include "sim/bots/motion/BotClearance.h"
#include "sim/bots/party/BotActors.h"
#include "sim/bots/party/BotParty.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunEnums.h"
#include "sim/core/records/RunState.h"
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
  return other.Alive() ? 2 * R + Tenth : Tuning::RevivePickupRadius + R;
}

}  // namespace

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
  const BotMovementState& state = _seats[At(actor)].Movement;
  if (state.GoalTarget != 0)
    return SimMath::Min(distance, SimMath::Max(distance * 4 / 30,
                                               Vec2::Distance(player.Position, state.Goal) - Half));
  return distance;
}

Vec2 BotParty::SpaceFromAllies(const SimWorld& world, const PlayerState& player, Vec2 requested,
                               std::span<const PlayerCommand> humans, bool completingDash) {
  _spaceLegHeld = false;
  const Vec2 result = SpaceFromAlliesCore(world, player, requested, humans, completingDash, false);
  if (completingDash) return result;
  BotMovementState& state = _seats[At(player.Id)].Movement;
  const std::int32_t tick = world.Tick;
  if (!_spaceLegHeld) state.SpaceLegTick = 0;
  if (state.SpaceChoiceTick != tick) {
    state.SpacePrevTick = state.SpaceChoiceTick;
    state.SpacePrevChoice = state.SpaceChoice;
  }
  state.SpaceChoice = result;
  state.SpaceChoiceTick = tick;
  return result;
}

Vec2 BotParty::SpaceFromAlliesCore(const SimWorld& world, const PlayerState& player, Vec2 requested,
                                   std::span<const PlayerCommand> humans, bool completingDash,
                                   bool finishingLeg) {
  const std::int32_t actor = player.Id;
  const std::int32_t tick = world.Tick;
  const Vec2 position = player.Position;
  BotMovementState& state = _seats[At(actor)].Movement;
  const bool free = tick >= player.RootedUntilTick &&
                    (completingDash || player.DashEndTick < tick) && IsZero(player.PushVelocity) &&
                    player.ChannelEffectId == 0;
  if (!free) return requested;
  _seats[At(actor)].SpacingSafe = true;
  const SimScalar L = _seats[At(actor)].SocialDistance;
  const SimScalar W = _seats[At(actor)].WalkStep;
  if (L <= SimScalar::Zero) return requested;
  const SimScalar personal = CarefulFor(world, actor) ? PersonalSpace + 1 : PersonalSpace;
  const RunState* run = world.Run.get();
  const BotDecision& decision = _seats[At(actor)].Decision;

  // Giving way to a person who walks at the bot.
  bool yielding = false;
  for (const PlayerCommand& human : humans) {
    const PlayerState* walker = world.FindPlayer(human.PlayerId);
    if (walker == nullptr || !walker->Alive() || IsBot(walker->Id) || IsZero(human.Move)) continue;
    const Vec2 dir = human.Move.Normalized();
    const Vec2 rel = position - walker->Position;
    const SimScalar along = Vec2::Dot(rel, dir);
    const Vec2 lateral = rel - dir * along;
    if (along <= SimScalar::Zero || along > 7 || lateral.LengthSquared() > SimScalar(9) / 4)
      continue;
    Vec2 side(-dir.Y, dir.X);
    if (actor % 2 == 0) side = -side;
    if (_navigation.ClearStep(position, side * personal, R))
      requested = side;
    else if (_navigation.ClearStep(position, -side * personal, R))
      requested = -side;
    else
      requested = dir;
    yielding = true;
    break;
  }
  _seats[At(actor)].Yielded = yielding;

  // The predicted travel of another player.
  const auto travel = [&](const PlayerState& other) -> Vec2 {
    if (!other.Alive()) return Vec2::Zero;
    if (IsBot(other.Id)) return yielding ? Vec2::Zero : _seats[At(other.Id)].BotTravel;
    if (humans.empty()) return Vec2::Zero;
    if (BotActors::InRange(other.Id)) return _seats[At(other.Id)].HumanTravel;
    for (const PlayerCommand& human : humans) {
      if (human.PlayerId != other.Id) continue;
      const StatSheet& sheet = Builds::SheetFor(world, other.Id);
      return human.Move.ClampLength(SimScalar::One) *
             (PlayerSystem::WalkSpeed(world, other, sheet, MomentumRules::SpeedFactor(world)) / 4);
    }
    return Vec2::Zero;
  };

  const bool doorWait =
      run != nullptr && run->Phase == RoomPhase::Cleared && decision.Intent == BotIntent::Wait;
  const std::int32_t ownZone = doorWait ? StandVote::ZoneOf(position, run->DoorZones()) : -1;
  const auto keepsClearance = [&](Vec2 end, SimScalar fraction) {
    if (doorWait) {
      const std::span<const Box> zones = run->DoorZones();
      for (std::size_t z = 0; z < zones.size(); ++z)
        if (static_cast<std::int32_t>(z) != ownZone &&
            Geometry::SegmentIntersectsBox(position, end, zones[z]))
          return false;
    }
    if (fraction == SimScalar::Zero) fraction = SimScalar::One;
    for (const auto& held : world.Players) {
      const PlayerState& other = *held;
      if (other.Id == actor) continue;
      const Vec2 offset = IsBot(other.Id) ? Vec2::Zero : travel(other) * fraction;
      const SimScalar contact = ContactDistance(other);
      if (BotClearance::StepCrowds(position, end, other.Position, offset, contact * contact))
        return false;
    }
    return true;
  };
  const auto penalty = [&](Vec2 at) {
    SimScalar sum = SimScalar::Zero;
    for (const auto& held : world.Players) {
      const PlayerState& other = *held;
      if (other.Id == actor) continue;
      const SimScalar reach = other.Alive() ? personal : Tuning::RevivePickupRadius + R;
      const Vec2 t = IsZero(requested) ? Vec2::Zero : travel(other);
      sum += SimMath::Max(SimScalar::Zero,
                          reach * reach - (at - (other.Position + t)).LengthSquared());
    }
    return sum;
  };
  const auto shortfall = [&](Vec2 at, SimScalar space) {
    SimScalar sum = SimScalar::Zero;
    for (const auto& held : world.Players) {
      const PlayerState& other = *held;
      if (other.Id == actor || !other.Alive()) continue;
      sum +=
          SimMath::Max(SimScalar::Zero, space - Vec2::Distance(at, other.Position + travel(other)));
    }
    return sum;
  };
  const auto clearStep = [&](Vec2 step) { return _navigation.ClearStep(position, step, R); };

  const bool waiting = run != nullptr && run->Phase == RoomPhase::Fighting &&
                       decision.Intent == BotIntent::Wait && world.Director() != nullptr &&
                       world.Director()->Wave() < 0;

  // A bot told to stand leaves at once when nobody touches it.
  if (!yielding && IsZero(requested) &&
      (waiting || (decision.Intent == BotIntent::Combat && state.DeadlineTick != 0))) {
    bool touched = false;
    for (const auto& held : world.Players) {
      if (held->Id == actor) continue;
      const SimScalar contact = ContactDistance(*held);
      if ((held->Position - position).LengthSquared() < contact * contact) touched = true;
    }
    if (!touched) return requested;
  }

  // Goal-directed moves may go straight when the way is clear.
  const bool toGoal = !yielding && decision.Intent == BotIntent::Combat && state.GoalTarget != 0;
  const bool toWait = waiting && !yielding && !IsZero(requested);
  Vec2 anchor{};
  SimScalar edge{};
  const bool anchored = OrderAnchor(world, actor, anchor, edge);
  const bool toRally =
      !yielding && Rallied(world, actor) && anchored && Vec2::Distance(position, anchor) > edge;
  const bool heading = toGoal || toWait || toRally;
  if (heading && clearStep(requested * L) && keepsClearance(position + requested * L, 0))
    return requested;
  Vec2 goal{};
  SimScalar maxGoal{};
  SimScalar ratio{};
  if (heading) {
    goal = toWait ? decision.Goal : toGoal ? state.Goal : _orders.Current.Spot;
    maxGoal = SimMath::Max((goal - position).LengthSquared(),
                           (goal - position - requested * W).LengthSquared());
    ratio = W / L;
  }
  if (yielding && clearStep(requested * L) &&
      keepsClearance(position + requested * W, SimScalar(4) / 30))
    return requested;

  const Vec2 end = position + requested * L;
  SimScalar score0 = penalty(end);
  const bool safe = keepsClearance(end, 0);
  _seats[At(actor)].SpacingSafe =
      safe && keepsClearance(position + requested * SimMath::Max(L, W), 0);
  if (safe && score0 == SimScalar::Zero) return requested;
  Vec2 best = safe ? requested : Vec2::Zero;

  // Last tick's choice earns a small bonus, so equal headings do not flicker.
  std::optional<Vec2> prev;
  if (state.SpaceChoiceTick == tick - 1)
    prev = state.SpaceChoice;
  else if (!finishingLeg && state.SpaceChoiceTick == tick && state.SpacePrevTick == tick - 1)
    prev = state.SpacePrevChoice;
  const bool prevMoves = prev.has_value() && !IsZero(*prev);
  if (prevMoves && !IsZero(requested) && safe &&
      Vec2::Dot(prev->Normalized(), requested.Normalized()) > SimScalar(98) / 100)
    score0 -= Tenth;
  if (!safe) score0 = penalty(position) + Tenth;

  const SimScalar pace =
      toGoal ? StrafePace : (!IsZero(requested) ? requested.Length() : SimScalar::One);
  const SimScalar slow = pace * StrafePace;
  const auto& directions = SpacingDirections();
  for (int i = -1; i < 16; ++i) {
    const Vec2 c =
        i < 0 ? Vec2::Zero
              : directions[static_cast<std::size_t>((i + 2 * actor) % 8)] * (i < 8 ? pace : slow);
    if (!yielding && !IsZero(requested) && Vec2::Dot(c, requested) < SimScalar::Zero) continue;
    const Vec2 z = position + c * L;
    if (heading &&
        (position + (z - position) * ratio - goal).LengthSquared() > maxGoal + Thousandth)
      continue;
    SimScalar score = penalty(z) + (SimScalar::One - Vec2::Dot(c, requested)) / 10;
    if (prevMoves && *prev == c) score -= Tenth;
    if (score + Hundredth < score0 && clearStep(c * L) && keepsClearance(z, 0)) {
      best = c;
      score0 = score;
    }
  }

  const std::int32_t targetId = _seats[At(actor)].CombatTarget;
  const EnemyState* target = targetId != 0 ? world.FindEnemy(targetId) : nullptr;
  const bool noPrev = !prevMoves;

  // A space leg: a standing fighter walks to a roomier spot in its band.
  if (!completingDash && !finishingLeg && !heading && !yielding && IsZero(requested) &&
      decision.Intent == BotIntent::Combat && target != nullptr &&
      !Closing(actor, targetId, Vec2::Distance(position, target->Position)) &&
      state.PositioningTarget == 0 && !anchored) {
    const SimScalar legSpace = personal + SpaceLegPad;
    const SimScalar d = Vec2::Distance(position, target->Position);
    const SimScalar farLimit = SimMath::Max(d, _seats[At(actor)].FarRange + Half);
    const SimScalar nearLimit = SimMath::Min(d, _seats[At(actor)].ApproachRange - Half);
    const auto inBand = [&](Vec2 point) {
      return Vec2::Distance(point, target->Position) <= farLimit &&
             Vec2::Distance(Geometry::ClosestPointOnSegment(position, point, target->Position),
                            target->Position) >= nearLimit;
    };
    const SimScalar shortNow = shortfall(position, legSpace);

    if ((state.SpaceLegTick == tick || state.SpaceLegTick == tick + 1) &&
        state.SpaceLegTarget == targetId && tick < state.SpaceLegStart + SpaceLegMaxTicks) {
      const Vec2 to = state.SpaceLegGoal - position;
      const SimScalar dist = to.Length();
      if (shortNow > SimScalar::Zero && dist > SpaceLegArrive && inBand(state.SpaceLegGoal) &&
          clearStep(to) && keepsClearance(position + to / dist * L, 0) &&
          keepsClearance(position + to / dist * SimMath::Max(L, W), 0) &&
          keepsClearance(state.SpaceLegGoal, 0) &&
          BotClearance::BodiesClear(world, player, state.SpaceLegGoal) &&
          shortfall(state.SpaceLegGoal, legSpace) < shortNow) {
        state.SpaceLegTick = tick + 1;
        _spaceLegHeld = true;
        return to / dist * SimMath::Min(state.SpaceLegPace, dist / SimMath::Max(W, Thousandth));
      }
      state.SpaceLegTick = 0;
    }

    if (!IsZero(best) && noPrev) {
      const SimScalar base = shortfall(position, personal);
      if (base < SpaceLegMaterial) {
        bool walkingNear = false;
        for (const auto& held : world.Players) {
          const PlayerState& other = *held;
          if (other.Id == actor || !other.Alive()) continue;
          const SimScalar reach = personal + 2;
          if (!IsZero(travel(other)) && (other.Position - position).LengthSquared() < reach * reach)
            walkingNear = true;
        }
        if (!walkingNear) best = Vec2::Zero;
      } else {
        const Vec2 dir = best.Normalized();
        Vec2 found = position;
        SimScalar gainBest = SimScalar::Zero;
        for (SimScalar a = Half; a <= SpaceLegReach; a += SimScalar(1) / 4) {
          const Vec2 at = position + dir * a;
          if (!inBand(at) || !clearStep(at - position)) break;
          if (!keepsClearance(at, 0) || !BotClearance::BodiesClear(world, player, at)) break;
          const SimScalar gain = base - shortfall(at, personal);
          if (gain > gainBest) {
            found = at;
            gainBest = gain;
          }
          if (shortfall(at, legSpace) == SimScalar::Zero) break;
        }
        if (gainBest >= SpaceLegMaterial) {
          state.SpaceLegGoal = found;
          state.SpaceLegPace = SimMath::Min(best.Length(), SimScalar::One);
          state.SpaceLegTarget = targetId;
          state.SpaceLegStart = tick;
          state.SpaceLegTick = tick + 1;
          _spaceLegHeld = true;
          return dir * state.SpaceLegPace;
        }
      }
    }
  }

  // Outside everyone's personal space a sidestep must clear fully, or the
  // bot stands.
  if (!heading && !yielding && !IsZero(requested) && !IsZero(best) && best != requested && noPrev) {
    bool outside = true;
    for (const auto& held : world.Players) {
      const PlayerState& other = *held;
      if (other.Id == actor || !other.Alive()) continue;
      if ((other.Position - position).LengthSquared() < personal * personal) outside = false;
    }
    if (outside) {
      const Vec2 test = position + best * L * 2;
      if (penalty(test) <= SimScalar::Zero && keepsClearance(test, 0)) return best;
      best = Vec2::Zero;
    }
  }
  return best;
}

}  // namespace sim
