// Where a bot stands and whom it fights: targets with a sticky focus, sight,
// approach lanes around a shared target, and the stand points of shops,
// doors, waiting and room starts.
#include <algorithm>

#include "sim/bots/combat/BotCombatShared.h"
#include "sim/bots/party/BotActors.h"
#include "sim/bots/party/BotParty.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/ScalarWide.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/runs/StandVote.h"

namespace sim {
namespace {

using BotActors::At;
constexpr auto InActors = BotActors::InRange;

constexpr SimScalar R = Tuning::PlayerRadius;
constexpr SimScalar Half = SimScalar::FromRaw(SimScalar::Scale / 2);
// How long a focus may stay hidden before it loses its claim.
constexpr std::int32_t FocusTicks = 6;

// The tome window turns the choice round: inside it only tomes can be chosen, outside it
// everything targetable except tomes and obstacles.
bool Eligible(const EnemyState& enemy, bool tomeWindow) noexcept {
  return enemy.Targetable() && !EnemyKinds::IsObstacle(enemy.Kind) &&
         (enemy.Kind == EnemyKind::Tome) == tomeWindow;
}

}  // namespace

// A zero step asks whether a player's body fits at the point itself.
bool BotParty::Clear(Vec2 point) { return _navigation.ClearStep(point, Vec2::Zero, R); }

bool BotParty::ClearStep(Vec2 from, Vec2 step) { return _navigation.ClearStep(from, step, R); }

// A zero direction means no route, but it may also mean that the bot is already there, so callers
// test for closeness first where that matters.
bool BotParty::Reachable(Vec2 from, Vec2 point) { return PathToward(from, point) != Vec2::Zero; }

// The answer is remembered under the navigation's revision, so a changed room asks again. The
// blocked variant has its own kind, or it would be given the plain route for the same two points.
Vec2 BotParty::PathToward(Vec2 from, Vec2 goal, bool laneBlocked) {
  return _pathMemo.Answer(
      _navigation.RevisionNumber(),
      laneBlocked ? BotPathMemo::Kind::TowardBlocked : BotPathMemo::Kind::Toward, from, goal,
      SimScalar::Zero, [&] { return _navigation.Toward(from, goal, R, laneBlocked); });
}

// The safe distance is part of the key, as the same two points give different steps for different
// distances.
Vec2 BotParty::PathReposition(Vec2 from, Vec2 threat, SimScalar safeDistance) {
  return _pathMemo.Answer(_navigation.RevisionNumber(), BotPathMemo::Kind::Reposition, from, threat,
                          safeDistance,
                          [&] { return _navigation.Reposition(from, threat, R, safeDistance); });
}

// The solids gathered for the round belong to one world only; another world is asked afresh with
// its own.
bool BotParty::Sight(const SimWorld& world, Vec2 from, Vec2 to) const {
  return _sightMemo.Sight(&world, from, to, [&](Vec2 a, Vec2 b) {
    return &world == _solidsWorld ? BotCombatPolicy::detail::Sight(world, _roundSolids, a, b)
                                  : BotCombatPolicy::detail::Sight(world, a, b);
  });
}

// Caution starts below 35 percent of health and ends at 50. With a maximum of 200 it starts under
// 70 and lasts until 100, so one small heal does not send the bot back. Asking twice with the same
// health gives the same answer.
bool BotParty::Cautious(const PlayerState& player, BotMovementState& state) noexcept {
  // Compared wide: a health the scalar cannot hold a hundred times over must
  // not throw here.
  const ScalarWide::I128 h = ScalarWide::I128{player.Health.Raw} * 100;
  const ScalarWide::I128 m = player.MaxHealth.Raw;
  if (state.OrderCautious) {
    if (h >= m * 50) state.OrderCautious = false;
  } else if (h < m * 35) {
    state.OrderCautious = true;
  }
  return state.OrderCautious;
}

// An enemy order that can be seen or reached wins outright; otherwise the nearest visible enemy,
// with a bonus for the current focus. Each call updates the focus memory, so it belongs to the
// bot's own decision only.
const EnemyState* BotParty::Target(const SimWorld& world, const PlayerState& player) {
  BotMovementState& state = _seats[At(player.Id)].Movement;
  // Refreshed even without an order, because Rallied reads the stored flag later in the same
  // decision.
  const bool cautious = Cautious(player, state);
  const bool tomeWindow = world.Boss != nullptr && world.Boss->InTomeWindow();
  const std::int32_t tick = world.Tick;

  const BotOrder& order = _orders.Current;
  if (order.Callout == Callout::Attack && order.AppliesTo(player.Id, tick) && !cautious &&
      order.Target > 0) {
    const EnemyState* ordered = world.FindEnemy(order.Target);
    if (ordered != nullptr && Eligible(*ordered, tomeWindow) &&
        (Sight(world, player.Position, ordered->Position) ||
         Reachable(player.Position, ordered->Position))) {
      // The grace belongs to the old focus and must not pass to the new one.
      if (state.FocusTarget != ordered->Id) state.FocusVisibleUntilTick = 0;
      state.FocusTarget = ordered->Id;
      return ordered;
    }
  }

  // The best is the nearest enemy in sight (ties to the lower id), else the
  // nearest of all: sight, the dear part, is asked nearest first and only
  // until one answers. The nearest is most often in sight, so one pass finds
  // it and the focus, and only when it is hidden are the rest gathered, for
  // a heap to hand out in turn: no need to sort them all.
  const EnemyState* focus = nullptr;
  // Null until the first eligible enemy, and still null after the loop when there is none; the
  // function then returns null and clears the focus.
  const EnemyState* best = nullptr;
  std::int32_t bestId = 0;
  SimScalar bestDistance{};
  // Room for every enemy the world has room for, made on any call, so that
  // the first hidden nearest of a fight does not allocate.
  std::vector<TargetCandidate>& candidates = _targetCandidates;
  if (candidates.capacity() < world.Enemies.capacity())
    candidates.reserve(world.Enemies.capacity());
  const std::vector<EligibleEnemy>& eligible = EligibleEnemies(world, tomeWindow);
  for (const EligibleEnemy& enemy : eligible) {
    if (enemy.Id == state.FocusTarget) focus = enemy.Enemy;
    const SimScalar d = (enemy.Position - player.Position).LengthSquared();
    // The id settles equal distances, so the choice does not hang on the order of the enemy list.
    if (best == nullptr || d < bestDistance || (d == bestDistance && enemy.Id < bestId)) {
      best = enemy.Enemy;
      bestId = enemy.Id;
      bestDistance = d;
    }
  }
  bool bestVisible = best != nullptr && Sight(world, player.Position, best->Position);
  if (best != nullptr && !bestVisible) {
    // Nearest first, the ids keeping the order total.
    const auto farther = [](const TargetCandidate& a, const TargetCandidate& b) {
      return a.Distance != b.Distance ? a.Distance > b.Distance : a.Enemy->Id > b.Enemy->Id;
    };
    candidates.clear();
    // The nearest has just been found hidden, so it is left out and not asked again.
    for (const EligibleEnemy& enemy : eligible)
      if (enemy.Enemy != best)
        candidates.push_back({(enemy.Position - player.Position).LengthSquared(), enemy.Enemy});
    std::make_heap(candidates.begin(), candidates.end(), farther);
    // The front of the heap is the nearest left. pop_heap moves it behind end, and the shrinking
    // range leaves it out. If no candidate is visible, best remains the hidden nearest.
    for (auto end = candidates.end(); end != candidates.begin(); --end) {
      const EnemyState* nearest = candidates.front().Enemy;
      if (Sight(world, player.Position, nearest->Position)) {
        best = nearest;
        bestVisible = true;
        break;
      }
      std::pop_heap(candidates.begin(), end, farther);
    }
  }
  const EnemyState* chosen = best;
  bool chosenVisible = bestVisible;
  // A lambda, so that the line is asked only once the focus is known to exist and to differ from
  // the best.
  const auto focusVisible = [&] { return Sight(world, player.Position, focus->Position); };
  bool focusSeen = false;
  // The focus stays if it is seen, or was within the grace, and is at most half a unit farther
  // than the best: with the best at 6.0, a focus at 6.4 is kept and one at 6.6 is dropped.
  if (focus != nullptr && best != nullptr && focus != best &&
      ((focusSeen = focusVisible()) || tick < state.FocusVisibleUntilTick) &&
      Vec2::Distance(player.Position, focus->Position) <=
          Vec2::Distance(player.Position, best->Position) + Half) {
    chosen = focus;
    chosenVisible = focusSeen;
  }
  const std::int32_t chosenId = chosen != nullptr ? chosen->Id : 0;
  // Must come before the next line, which may grant the new focus its own grace.
  if (chosenId != state.FocusTarget) state.FocusVisibleUntilTick = 0;
  // Seen at tick 100, the focus stays eligible while hidden through tick 105.
  if (chosen != nullptr && chosenVisible) state.FocusVisibleUntilTick = tick + FocusTicks;
  state.FocusTarget = chosenId;
  return chosen;
}

// Builds the list once a round for the round's world and again on each call for another. The
// entries point into the world's enemies, so they hold only while those do.
const std::vector<BotParty::EligibleEnemy>& BotParty::EligibleEnemies(const SimWorld& world,
                                                                      bool tomeWindow) {
  const bool round = &world == _solidsWorld;
  // The stored list does not record tomeWindow, so the flag must not change within a round.
  if (round && _roundEligible) return _eligibleEnemies;
  if (_eligibleEnemies.capacity() < world.Enemies.capacity())
    _eligibleEnemies.reserve(world.Enemies.capacity());
  _eligibleEnemies.clear();
  for (const auto& held : world.Enemies) {
    const EnemyState& enemy = *held;
    if (Eligible(enemy, tomeWindow)) _eligibleEnemies.push_back({enemy.Position, enemy.Id, &enemy});
  }
  // False after a build for another world, since that build has overwritten the round's list.
  _roundEligible = round;
  return _eligibleEnemies;
}

// Approaching starts beyond ApproachStart and lasts until ApproachStop. With 8 and 6, a bot at 9
// starts, goes on at 7 and ends at 6; back at 7 it stays put until it passes 8 again.
bool BotParty::ApproachBand(BotMovementState& state, const EnemyState& target, SimScalar distance,
                            const BotCombatPolicy::EngagementBand& band) noexcept {
  if (distance > band.ApproachStart) {
    state.ApproachTarget = target.Id;
    return true;
  }
  // An approach remembered for another enemy does not carry over.
  if (state.ApproachTarget != target.Id) {
    state.ApproachTarget = 0;
    return false;
  }
  if (distance > band.ApproachStop) return true;
  state.ApproachTarget = 0;
  return false;
}

// The same hysteresis as ApproachBand, but it changes nothing, so it can be asked about any seat.
// It reads the Movement's ApproachTarget, the band memory, and not the seat's own ApproachTarget,
// which marks a granted lane.
bool BotParty::Closing(std::int32_t actor, std::int32_t target, SimScalar distance) const {
  if (!InActors(actor)) return false;
  return distance > _seats[At(actor)].ApproachStart ||
         (target == _seats[At(actor)].Movement.ApproachTarget &&
          distance > _seats[At(actor)].ApproachStop);
}

bool BotParty::Closing(std::int32_t actor, std::int32_t target, Vec2 from, Vec2 centre) const {
  if (!InActors(actor)) return false;
  // A distance beyond a bound is a length not at most it: no root is taken.
  const Vec2 offset = from - centre;
  return !offset.LengthAtMost(_seats[At(actor)].ApproachStart) ||
         (target == _seats[At(actor)].Movement.ApproachTarget &&
          !offset.LengthAtMost(_seats[At(actor)].ApproachStop));
}

// Gives bots closing on one enemy separate lanes. A lane is a direction from the target, so it
// moves with it. One call settles lanes for all the seats concerned, and theirs are found ready
// when they ask. The fallback is returned when no lane can be had.
Vec2 BotParty::Approach(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                        SimScalar range, Vec2 fallback) {
  const std::size_t self = At(player.Id);
  const Vec2 centre = target.Position;
  // A granted lane is kept while it can be walked straight and sees the target; otherwise it is
  // dropped and a new one is sought below.
  if (_seats[self].ApproachTarget == target.Id) {
    const Vec2 lane = centre + _seats[self].ApproachDirection * range;
    if (ClearStep(player.Position, lane - player.Position) && Sight(world, lane, centre))
      return PathToward(player.Position, lane);
    _seats[self].ApproachTarget = 0;
  }
  // If even the straight line in is blocked, lanes are no help and the caller's heading stands.
  const Vec2 radial = centre + (player.Position - centre).Normalized() * range;
  if (!ClearStep(player.Position, radial - player.Position) || !Sight(world, radial, centre))
    return fallback;

  // The flags may be left over from an earlier call about another target.
  for (BotSeat& seat : _seats) seat.ApproachMovable = false;
  // Everyone starts at their own position, so players who are not closing in still take up room
  // and push the others aside.
  for (const auto& held : world.Players)
    if (InActors(held->Id)) _seats[At(held->Id)].ApproachProposal = held->Position;
  for (const auto& held : world.Players) {
    const std::int32_t id = held->Id;
    // Only seats after this same target that are still closing in take part; the rest stay fixed
    // where they stand.
    if (!InActors(id) || !_seats[At(id)].ApproachEligible ||
        _seats[At(id)].CombatTarget != target.Id || !Closing(id, target.Id, held->Position, centre))
      continue;
    const SimScalar s = _seats[At(id)].ApproachStop;
    // A seat with a lane keeps it and is not movable, so newcomers arrange themselves around it.
    if (_seats[At(id)].ApproachTarget == target.Id) {
      _seats[At(id)].ApproachProposal = centre + _seats[At(id)].ApproachDirection * s;
    } else {
      _seats[At(id)].ApproachProposal = centre + (held->Position - centre).Normalized() * s;
      _seats[At(id)].ApproachMovable = true;
    }
  }
  // Sixteen rounds of pushing apart. Each round reads the old proposals and writes ApproachNext,
  // which is copied over only after all are done, so the result does not depend on the order of
  // players within a round.
  for (int pass = 0; pass < 16; ++pass) {
    for (const auto& p : world.Players) {
      if (!InActors(p->Id) || !_seats[At(p->Id)].ApproachMovable) continue;
      const Vec2 own = _seats[At(p->Id)].ApproachProposal;
      Vec2 push = Vec2::Zero;
      for (const auto& q : world.Players) {
        if (q->Id == p->Id || !InActors(q->Id) || !q->Alive()) continue;
        const Vec2 other = _seats[At(q->Id)].ApproachProposal;
        // LengthBelow tells a proposal outside the personal space without a root.
        if (!(own - other).LengthBelow(PersonalSpace)) continue;
        const SimScalar distance = Vec2::Distance(own, other);
        // Equal proposals have no direction between them, so the id picks one: ids 0 to 3 take
        // entries 0, 2, 4 and 6.
        const Vec2 dir = own == other
                             ? SpacingDirections()[static_cast<std::size_t>((2 * p->Id) % 8)]
                             : (own - other).Normalized();
        // Two movable seats share the overlap, a fixed one leaves it all to the other: an overlap
        // of 0.4 moves each by 0.2, or the single mover by 0.4.
        push =
            push + dir * (PersonalSpace - distance) / (_seats[At(q->Id)].ApproachMovable ? 2 : 1);
      }
      // Put back on the circle of the seat's own range, so pushing changes only the angle.
      _seats[At(p->Id)].ApproachNext =
          centre + (own + push - centre).Normalized() * _seats[At(p->Id)].ApproachRange;
    }
    for (const auto& p : world.Players)
      if (InActors(p->Id) && _seats[At(p->Id)].ApproachMovable)
        _seats[At(p->Id)].ApproachProposal = _seats[At(p->Id)].ApproachNext;
  }
  for (const auto& p : world.Players) {
    if (!InActors(p->Id) || !_seats[At(p->Id)].ApproachMovable) continue;
    const Vec2 proposal = _seats[At(p->Id)].ApproachProposal;
    _seats[At(p->Id)].ApproachTarget = 0;
    // A proposal that cannot be walked straight or does not see the target grants no lane, and
    // that seat asks again on a later call.
    if (ClearStep(p->Position, proposal - p->Position) && Sight(world, proposal, centre)) {
      _seats[At(p->Id)].ApproachTarget = target.Id;
      _seats[At(p->Id)].ApproachDirection = (proposal - centre).Normalized();
    }
  }
  // The calling bot's own lane was settled in the loop above, if it took part and its point held.
  if (_seats[self].ApproachTarget == target.Id)
    return PathToward(player.Position, centre + _seats[self].ApproachDirection * range);
  return fallback;
}

// Relies on the caution flag of the bot's last Cautious call, so the target must be chosen first.
// A cautious bot does not follow the rally.
bool BotParty::Rallied(const SimWorld& world, std::int32_t actor) const {
  const BotOrder& order = _orders.Current;
  const RunState* run = world.Run.get();
  return order.Callout == Callout::Rally && order.AppliesTo(actor, world.Tick) && run != nullptr &&
         run->Phase == RoomPhase::Fighting && InActors(actor) &&
         !_seats[At(actor)].Movement.OrderCautious;
}

// The dead player nearest to the rally spot, with the lower id on a tie; 0 means none in reach.
// Distances stay squared, and a body exactly on the circle counts.
std::int32_t BotParty::RallyBody(const SimWorld& world, const BotOrder& order) const {
  if (order.Callout != Callout::Rally || !order.Obeyed(world.Tick)) return 0;
  const SimScalar reach = Tuning::CalloutOrderRadius * Tuning::CalloutOrderRadius;
  std::int32_t best = 0;
  SimScalar bestDistance{};
  for (const auto& held : world.Players) {
    if (held->Alive()) continue;
    const SimScalar d = (held->Position - order.Spot).LengthSquared();
    if (d > reach) continue;
    if (best == 0 || d < bestDistance || (d == bestDistance && held->Id < best)) {
      best = held->Id;
      bestDistance = d;
    }
  }
  return best;
}

bool BotParty::CarefulFor(const SimWorld& world, std::int32_t actor) const {
  return _orders.Current.Callout == Callout::Careful &&
         _orders.Current.AppliesTo(actor, world.Tick);
}

// Pushes the goal straight out to where the whole body clears the circle, then tries the fixed
// ring directions in order. If none is clear the goal stays as given, even inside.
Vec2 BotParty::OutsideCareful(Vec2 goal) {
  const Vec2 spot = _orders.Current.Spot;
  const SimScalar s = Tuning::CalloutOrderRadius + R;
  if (!(goal - spot).LengthBelow(s)) return goal;
  // A goal on the spot itself has no direction outward, so the first of the ring is taken.
  const Vec2 away = goal == spot ? CarefulRing()[0] : (goal - spot).Normalized();
  const Vec2 candidate = spot + away * s;
  if (Clear(candidate)) return candidate;
  for (const Vec2 direction : CarefulRing()) {
    const Vec2 point = spot + direction * s;
    if (Clear(point)) return point;
  }
  return goal;
}

// When the service point lies inside something solid, a standing place is sought on a ring one
// unit around the service's box. The point itself is returned when there is no box or no place.
Vec2 BotParty::ServiceGoal(const SimWorld& world, const PlayerState& player, Vec2 point) {
  if (Clear(point)) return point;
  const RunState* run = world.Run.get();
  const std::optional<Box> bounds = run != nullptr ? run->ServiceBounds() : std::nullopt;
  if (!bounds.has_value()) return point;
  BotMovementState& state = _seats[At(player.Id)].Movement;
  // Last tick's place is kept while it is still reachable, so the bot does not switch between two
  // equal ones; a gap of more than one tick starts the search again.
  if (state.ServiceApproachTick > 0 && state.ServiceApproachTick >= world.Tick - 1 &&
      ReachableRingPoint(player, state.ServiceApproach, *run)) {
    state.ServiceApproachTick = world.Tick;
    return state.ServiceApproach;
  }
  const Vec2 low = bounds->Min - Vec2(1, 1);
  const Vec2 high = bounds->Max + Vec2(1, 1);
  // Steps are at most half a unit: a side of 4.2 is cut into 9 steps of about 0.47.
  const int g = std::max(1, static_cast<int>(SimMath::Ceiling((high.X - low.X) / Half)));
  const int h = std::max(1, static_cast<int>(SimMath::Ceiling((high.Y - low.Y) / Half)));
  const SimScalar dx = (high.X - low.X) / g;
  const SimScalar dy = (high.Y - low.Y) / h;
  bool found = false;
  Vec2 best{};
  SimScalar bestDistance{};
  const auto consider = [&](Vec2 candidate) {
    // The ring's corners lie about 1.41 from the box, so this limit of one rejects them.
    if (Geometry::DistanceToBox(*bounds, candidate) > SimScalar::One || !Clear(candidate)) return;
    const SimScalar d = Vec2::Distance(candidate, player.Position);
    // The cheap distance test comes before the route, which is then asked only for places that
    // would be nearer.
    if (found && d >= bestDistance) return;
    // Within half a unit no route is asked, because a bot already there could get a zero step and
    // be refused.
    if (d > Half && !Reachable(player.Position, candidate)) return;
    found = true;
    best = candidate;
    bestDistance = d;
  };
  // The four loops go round the ring; each starts at a corner and stops short of the next, so no
  // corner is tried twice.
  for (int i = 0; i < g; ++i) consider(Vec2(low.X + dx * i, low.Y));
  for (int i = 0; i < h; ++i) consider(Vec2(high.X, low.Y + dy * i));
  for (int i = 0; i < g; ++i) consider(Vec2(high.X - dx * i, high.Y));
  for (int i = 0; i < h; ++i) consider(Vec2(low.X, high.Y - dy * i));
  if (!found) return point;
  state.ServiceApproach = best;
  state.ServiceApproachTick = world.Tick;
  return best;
}

// Splits the zone into one column for a single bot, two for more, and takes the middle of a cell.
// With 3 bots there are 2 rows, and rank 2 stands at a quarter of the width and three quarters of
// the height. The count must be at least 1, as the rows divide the height.
Vec2 BotParty::DoorSlot(const Box& zone, std::int32_t rank, std::int32_t count) {
  const std::int32_t c = count < 2 ? 1 : 2;
  const std::int32_t rows = (count + c - 1) / c;
  const SimScalar width = zone.Max.X - zone.Min.X;
  const SimScalar height = zone.Max.Y - zone.Min.Y;
  return Vec2(zone.Min.X + width * (2 * (rank % c) + 1) / (2 * c),
              zone.Min.Y + height * (2 * (rank / c) + 1) / (2 * rows));
}

// A bot outside the zones stays where it is. One inside goes to the nearest free point a unit
// beyond one of the zone's four sides, or stays if there is none.
Vec2 BotParty::WaitingGoal(const SimWorld& world, Vec2 position) {
  const RunState* run = world.Run.get();
  if (run == nullptr) return position;
  const std::span<const Box> zones = run->DoorZones();
  const std::int32_t z = StandVote::ZoneOf(position, zones);
  if (z < 0) return position;
  const Box& zone = zones[static_cast<std::size_t>(z)];
  const Vec2 candidates[] = {Vec2(position.X, zone.Min.Y - 1), Vec2(position.X, zone.Max.Y + 1),
                             Vec2(zone.Min.X - 1, position.Y), Vec2(zone.Max.X + 1, position.Y)};
  bool found = false;
  Vec2 best = position;
  SimScalar bestDistance{};
  for (const Vec2 candidate : candidates) {
    const SimScalar d = Vec2::Distance(candidate, position);
    if (found && d >= bestDistance) continue;
    // A point just outside this zone may lie in a neighbouring one, which would only move the
    // problem.
    if (StandVote::ZoneOf(candidate, zones) >= 0 || !Clear(candidate) ||
        !Reachable(position, candidate))
      continue;
    found = true;
    best = candidate;
    bestDistance = d;
  }
  return best;
}

// Lines the bots up in a row ahead of the spawn, facing the middle of the room. It reads the room
// without a null test, so a room must be loaded.
Vec2 BotParty::ReadyGoal(const SimWorld& world, const PlayerState& player) {
  const RunState* run = world.Run.get();
  const RoomShape& room = *world.Room();
  Vec2 centre = Vec2::Zero;
  if (room.Bound.has_value()) {
    centre = room.Bound->Centre;
  } else if (!room.Walls.empty()) {
    Vec2 low = room.Walls[0].Min;
    Vec2 high = room.Walls[0].Max;
    // Without a bound the middle is that of the box around all the walls.
    for (const Box& wall : room.Walls) {
      low = EnemyNavigation::Min(low, wall.Min);
      high = EnemyNavigation::Max(high, wall.Max);
    }
    centre = (low + high) / 2;
  }
  const Vec2 spawn = run != nullptr && run->Arena != nullptr ? run->Arena->PlayerSpawn : Vec2::Zero;
  Vec2 forward = (centre - spawn).Normalized();
  // Spawn and middle may coincide, and a direction is still needed.
  if (forward == Vec2::Zero) forward = Vec2(0, 1);
  const Vec2 side = forward.Perpendicular();

  const int players = static_cast<int>(world.Players.size());
  // Finds the player's index by address, so the argument must be an element of world.Players; a
  // copy would get the zero slot.
  const auto slotOf = [&](const PlayerState& p) {
    for (int i = 0; i < players; ++i)
      if (world.Players[static_cast<std::size_t>(i)].get() == &p)
        return PlayerSystem::SpreadAround(Vec2::Zero, i, players);
    return Vec2::Zero;
  };
  const Vec2 own = slotOf(player);
  const SimScalar ownSide = Vec2::Dot(own, side);
  const SimScalar ownForward = Vec2::Dot(own, forward);
  std::int32_t rank = 0;
  std::int32_t bots = 0;
  for (const auto& held : world.Players) {
    if (!Contains(held->Id)) continue;
    ++bots;
    if (held->Id == player.Id) continue;
    const Vec2 slot = slotOf(*held);
    const SimScalar s = Vec2::Dot(slot, side);
    const SimScalar f = Vec2::Dot(slot, forward);
    // Orders the bots from side to side by their spawn slots, so they need not cross on the way.
    // Slots on one line are ordered by depth, and equal ones by id, which gives each bot a rank of
    // its own.
    const bool before =
        s < ownSide ||
        (s == ownSide && (ownSide > SimScalar::Zero ? f > ownForward : f < ownForward)) ||
        (s == ownSide && f == ownForward && held->Id < player.Id);
    if (before) ++rank;
  }
  // Places 3.5 apart and centred on the spawn's line: two bots stand at -1.75 and 1.75, three at
  // -3.5, 0 and 3.5.
  const SimScalar lateral = (SimScalar(rank) - SimScalar(bots - 1) / 2) * 7 / 2;
  const std::span<const Box> zones = run != nullptr ? run->DoorZones() : std::span<const Box>();
  // Tries 5, 6, 7 and 8 units ahead and takes the first that is clear, outside the door zones and
  // reachable; otherwise the bot stays put.
  for (int i = 0; i < 4; ++i) {
    const Vec2 point = spawn + forward * (i + 5) + side * lateral;
    if (StandVote::ZoneOf(point, zones) >= 0 || !Clear(point)) continue;
    if ((point - player.Position).LengthAtMost(Half) || Reachable(player.Position, point))
      return point;
  }
  return player.Position;
}

// Tests the real shot before allowing it. Returns zero with canShoot telling whether to fire, or a
// heading toward a better place. Only a projectile in the first slot can serve; any other leaves
// the bot standing without firing.
Vec2 BotParty::BarrelHeading(const SimWorld& world, const PlayerState& player,
                             const BotOrder& order, bool& canShoot) {
  canShoot = false;
  const AbilityDef* ability = nullptr;
  if (!AbilityCatalog::TryGet(player.Slots[0], ability) || ability->Body != Body::Projectile)
    return Vec2::Zero;
  const Vec2 spot = order.Spot;
  // Closer than 3 units the bot first backs away, and does not shoot on that tick.
  if ((spot - player.Position).LengthSquared() < SimScalar(9))
    return _navigation.Retreat(player.Position, spot, R, SimScalar(3) + R);
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const StatContext context(KitsQueries::ElementOf(world, player, *ability), ability->Id, 0,
                            ReactedState::None, StatusKind::None);
  // The radius after the build's bonuses, since a wider shot may strike a wall that a narrow one
  // passes.
  const SimScalar radius = sheet.Value(StatId::Area, ability->Radius, context);
  const Vec2 direction = (spot - player.Position).Normalized();
  const Vec2 from = CastingSystem::ProjectileSpawn(world, player, direction, radius);
  const SimScalar length = ability->Reach > SimScalar::Zero ? ability->TravelBudget(radius)
                                                            : ability->Speed * ability->Duration;
  Vec2 stop{};
  // The order holds the barrel as a target id; a shot that hits no spot
  // answers -1, which must not pass for spot 0.
  const int hit =
      radius > SimScalar::Zero &&
              Collision::SweepHitsWall(*world.Room(), from, from + direction * length, radius, stop,
                                       false, RoomSolids::Live(world, RoomSolids::Empty))
          ? Demolition::BarrelAtImpact(world, from, stop, radius + SimScalar::FromRaw(42950))
          : -1;
  // Only a hit on the ordered barrel counts; another barrel or a bare wall in the way sends the
  // bot on walking.
  if (hit >= 0 && Demolition::BarrelTarget(hit) == order.Target) {
    // A lined-up bot that is rooted or on cooldown holds its place and waits, instead of losing
    // the line.
    canShoot = world.Tick >= player.RootedUntilTick && world.Tick >= player.CooldownReadyTick[0];
    return Vec2::Zero;
  }
  const Vec2 heading = PathToward(player.Position, spot);
  if (heading != Vec2::Zero) return heading;
  // The spot is inside the barrel's own body, so no route ends there: walk
  // to the near side of the barrel instead.
  const Vec2 nearSide = spot + (player.Position - spot).Normalized() *
                                   (R + Demolition::BarrelRadius + SimScalar::FromRaw(42950));
  // May again be zero, in which case the bot does not move this tick.
  return PathToward(player.Position, nearSide);
}

}  // namespace sim
