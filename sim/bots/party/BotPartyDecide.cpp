// One bot seat's command for the tick: intent, goal, move, aim, buttons and
// at most one action, before the controller's approach layer refines it.
#include "sim/bots/build/BotBuildPolicy.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/draft/BotDraftPolicy.h"
#include "sim/bots/party/BotActors.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/runs/progression/Kits.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim {
namespace {

using BotActors::At;

constexpr SimScalar R = Tuning::PlayerRadius;
// Half is built from the raw scale so that it is exactly 0.5; it also serves as the ordinary
// arrival distance and as the gap between a band's near range and the distance a bot tries to
// keep.
constexpr SimScalar Half = SimScalar::FromRaw(SimScalar::Scale / 2);
constexpr SimScalar Fiftieth = SimScalar::FromRaw(85899345);  // 1/50
constexpr SimScalar Arrival = Half;
constexpr SimScalar CloseArrival = SimScalar::FromRaw(214748364);  // 0.05
// Compared with squared lengths, so the reach is 3 units; an obstacle at exactly 3 is already out.
constexpr SimScalar ObstacleReachSquared = 9;

// The two tick tests differ at their edge: on RootedUntilTick itself the player may move again,
// while on DashEndTick itself the dash still counts. A channel pins the player unless the build
// has RunningCurrent.
bool CanMove(const SimWorld& world, const PlayerState& player) {
  const std::int32_t tick = world.Tick;
  return tick >= player.RootedUntilTick && tick > player.DashEndTick &&
         player.PushVelocity == Vec2::Zero &&
         (player.ChannelEffectId == 0 ||
          Builds::SheetFor(world, player.Id).Has(RuleId::RunningCurrent));
}

// A seat without an aura passes null here and gets false.
bool Glacial(const SimWorld& world, const EffectState* aura) {
  return aura != nullptr && UltimateSystem::IsGlacialDraw(world, *aura);
}

}  // namespace

// A seat's rank is the number of contained players with a lower id, found by letting each such
// player add one to the ids above it. With ids 1 and 3 contained, id 1 gets 0 and id 3 gets 1. The
// order of world.Players does not matter, and ids that are not contained get a number too, which
// means nothing for them.
std::array<std::int32_t, BotParty::Actors> BotParty::Ranks(const SimWorld& world) const {
  std::array<std::int32_t, Actors> ranks{};
  for (const auto& held : world.Players)
    if (Contains(held->Id))
      for (std::int32_t above = held->Id + 1; above < Actors; ++above) ++ranks[At(above)];
  return ranks;
}

// The working values of one decision, reset on every call; the steps below
// read and replace them in order.
struct BotParty::DecideWork {
  // The references point into the world, the run and the bot's own seat, so writes through State
  // and Seat outlast the call, while the plain values below vanish with it.
  const PlayerState& Player;
  const RunState& Run;
  const RunPlayer& Member;
  BotMovementState& State;
  BotSeat& Seat;
  const BotOrder& Order;
  std::int32_t Actor;
  std::int32_t Tick;
  Vec2 Position;
  BotTheme Theme;
  std::int32_t Rank;
  std::int32_t Size;
  bool Fighting;

  BotIntent Intent = BotIntent::Idle;
  Vec2 Goal{};
  Vec2 Heading = Vec2::Zero;
  // A heading to be walked as it is. DecideMove takes it without asking for a route, but only
  // while Goal is still exactly Position + Preferred; a later step that moves the goal thereby
  // cancels it.
  Vec2 Preferred = Vec2::Zero;
  Vec2 Move = Vec2::Zero;
  Vec2 Aim{};
  const EnemyState* Target = nullptr;
  // Asks for the primary button directly, for a barrel or an obstacle, beside whatever the combat
  // policy presses.
  bool Fire = false;
  // Set when a barrel order decides the buttons itself; DecideButtons then leaves the combat
  // policy out.
  bool OwnButtons = false;
  RecastIntents Recasts{};
  std::optional<PlayerAction> Action{};
};

// What the combat movement keeps between its steps.
struct BotParty::CombatWork {
  const EnemyState& Target;
  // Refers to a local of SelectFightTarget, so this struct must not outlive that call.
  const BotCombatPolicy::EngagementBand& Band;
  SimScalar Distance;
  // Half a unit inside the near range, the same line at which a retreat begins, so a bot holding
  // this distance is not yet retreating.
  SimScalar Keep;
  bool Retreating = false;
  bool CanMove = false;
  bool Approaching = false;
};

// Runs the steps in a fixed order on one DecideWork, where a later step overrides an earlier one.
// A dead player, one without a run member, a finished run or a practice run gets an empty command
// that keeps the old aim.
PlayerCommand BotParty::Decide(const SimWorld& world, const PlayerState& player, BotLoadout loadout,
                               std::int32_t autonomousDoor) {
  const std::int32_t actor = player.Id;
  const std::int32_t tick = world.Tick;
  const Vec2 position = player.Position;
  ++Decisions;
  const RunState* run = world.Run.get();
  const RunPlayer* member = run != nullptr ? run->For(actor) : nullptr;
  // Written before any return, so that a seat which decides nothing still shows an idle decision
  // for this tick and not the one before.
  _seats[At(actor)].Decision = BotDecision{actor, tick, BotIntent::Idle, position};
  if (!player.Alive() || member == nullptr || run->Over || run->Practice != nullptr)
    return PlayerCommand(actor, Vec2::Zero, player.AimPoint, Buttons::None, std::nullopt,
                         RecastIntents());
  // The loadout is fixed for the bot's life, so a different class is a broken invariant and stops
  // the call instead of playing the wrong kit.
  if (member->Class != loadout.Class)
    throw InvalidOperationException("Bot class no longer matches its fixed loadout.");

  const BotTheme theme = _round[At(actor)].Theme;
  const std::int32_t rank = _round[At(actor)].Rank;
  // Filled by position, so these values must stay in the order in which DecideWork declares its
  // fields.
  DecideWork w{player,
               *run,
               *member,
               _seats[At(actor)].Movement,
               _seats[At(actor)],
               _orders.Current,
               actor,
               tick,
               position,
               theme,
               rank,
               Count(),
               run->Phase == RoomPhase::Fighting};
  // With the goal on the bot itself, a step that sets no goal leaves it standing, since DecideMove
  // finds it arrived.
  w.Goal = position;
  w.Aim = player.AimPoint;

  // Asked in every phase. In a fight nothing below replaces this action; in a cleared room a pick
  // or a service may.
  w.Action = BotBuildPolicy::Learn(*run, *member, theme, _learnScratch);
  if (!w.Fighting) {
    DecideCleared(world, w, autonomousDoor);
  } else {
    // The target comes first because the orders clamp the combat goal it yields; rescue and
    // shelter come last because they outrank both.
    SelectFightTarget(world, w);
    FightOrders(world, w);
    RescueAndShelter(world, w);
  }
  // Rescue and shelter keep the close arrival and drop beams, even once blocked.
  const bool close = w.Intent == BotIntent::Rescue || w.Intent == BotIntent::Shelter;
  // Must run before the buttons: it may turn the aim to an obstacle, drop the target and ask for
  // fire, and DecideButtons reads all three.
  DecideMove(world, w, close);
  const Buttons held = DecideButtons(world, w, close);

  // Written again at the end, as DecideMove may have turned the intent into Blocked.
  w.Seat.Decision = BotDecision{actor, tick, w.Intent, w.Goal};
  // The action goes straight into the command's own list, with no list made
  // aside to be moved in.
  PlayerCommand command(actor, w.Move, w.Aim, held, std::nullopt, w.Recasts);
  if (w.Action.has_value()) command.Actions.emplace({*w.Action});
  return command;
}

// Chooses at most one action and one goal for a room without a fight. The two are mostly
// independent: a bot called to retreat or heading for the door still sends its pick or equipment
// change.
void BotParty::DecideCleared(const SimWorld& world, DecideWork& w, std::int32_t autonomousDoor) {
  const PlayerState& player = w.Player;
  const RunState& run = w.Run;
  const RunPlayer& member = w.Member;
  // Level-up picks, then equipment, then the room's service.
  bool picked = w.Action.has_value();
  const PickKind pick = run.Tree ? Kits::NextPick(member, *run.Tree) : PickKind::None;
  if (pick == PickKind::Ultimate) {
    // Replaces whatever Learn proposed, even with nothing; picked is then recomputed, so an empty
    // answer leaves room for equipment or the service.
    w.Action = BotBuildPolicy::Ultimate(run, member);
    picked = w.Action.has_value();
  } else if (pick == PickKind::UltimateFacet) {
    w.Action =
        PlayerAction::ChooseUltimateFacet(BotDraftPolicy::PickUltimateFacet(member, w.Theme));
    picked = true;
  } else if (pick == PickKind::Card && member.HandLevel != 0) {
    // Strictly below half: 49 of 100 is hurt, 50 is not.
    const bool hurt = player.Health * 2 < player.MaxHealth;
    w.Action = PlayerAction::PickCard(
        member.HandLevel, BotDraftPolicy::PickCard(member, w.Theme, hurt), member.HandRerolled);
    picked = true;
  }
  // Equipping does not set picked, so a service in reach may still replace it below, while a card
  // or ultimate pick holds its place.
  if (!w.Action.has_value()) w.Action = BotBuildPolicy::Equip(world, player, member);
  std::optional<PlayerAction> service;
  if (run.Type() == RoomType::Rest && !member.Rested)
    service = PlayerAction::Rest(RestChoice::Heal);
  else if (run.Type() == RoomType::Shop)
    service = BotBuildPolicy::Shop(member, w.Theme);

  // The goal: a retreat order, the service, waiting, or the door.
  const BotOrder& order = w.Order;
  // Null unless a retreat order applies to this bot and its caller has a player; in either other
  // case the choice falls through to the service.
  const PlayerState* caller = order.Callout == Callout::Retreat && order.AppliesTo(w.Actor, w.Tick)
                                  ? SeatPlayer(world, order.Caller)
                                  : nullptr;
  if (caller != nullptr) {
    w.Goal = PlayerSystem::SpreadAround(caller->Position, w.Rank, w.Size);
    w.Intent = BotIntent::Wait;
  } else if (service.has_value()) {
    w.Goal = ServiceGoal(world, player, run.ServicePoint());
    // In reach the goal becomes the bot's own position, which stops it there even if the service
    // point itself is farther off.
    if (run.InServiceReach(w.Position)) {
      w.Goal = w.Position;
      if (!picked) w.Action = service;
    }
    w.Intent = BotIntent::Service;
  } else if (autonomousDoor == -1 || run.DoorsLocked) {
    // Waiting starts from a spot outside the door zones, so that standing about is not taken for a
    // door vote. A rally spot replaces it, and only without a rally is a careful ring avoided.
    w.Goal = WaitingGoal(world, w.Position);
    if (order.Callout == Callout::Rally && order.AppliesTo(w.Actor, w.Tick))
      w.Goal = PlayerSystem::SpreadAround(order.Spot, w.Rank, w.Size);
    else if (CarefulFor(world, w.Actor))
      w.Goal = OutsideCareful(w.Goal);
    w.Intent = BotIntent::Wait;
  } else {
    const std::span<const Box> zones = run.DoorZones();
    // A negative index other than -1 turns into a huge unsigned one, fails the bounds test and
    // leaves the bot where it is.
    const auto door = static_cast<std::size_t>(autonomousDoor);
    w.Goal = door < zones.size() ? DoorSlot(zones[door], w.Rank, w.Size) : w.Position;
    w.Intent = BotIntent::Door;
  }
}

// Sets the aim, heading and goal of the fight, either from a barrel order or from a chosen enemy.
// It also publishes the engagement ranges on the seat, where Closing and Approach read them for
// this bot and its partners.
void BotParty::SelectFightTarget(const SimWorld& world, DecideWork& w) {
  const PlayerState& player = w.Player;
  const BotOrder& order = w.Order;
  BarrelSpot barrel{};
  // Negative targets name barrels and positive ones enemies. A cautious bot ignores the order and
  // fights on as usual.
  if (order.Callout == Callout::Attack && order.Target < 0 && order.AppliesTo(w.Actor, w.Tick) &&
      !Cautious(player, w.State) && Demolition::TryGetTarget(world, order.Target, barrel)) {
    // A barrel order: no combat movement, no punish seat.
    w.Aim = order.Spot;
    // BarrelHeading writes Fire through its last argument and returns zero when the shot is lined
    // up. Goal then equals the position and the bot stands still.
    w.Heading = BarrelHeading(world, player, order, w.Fire);
    w.Preferred = w.Heading;
    w.Goal = w.Position + w.Heading;
    w.Intent = BotIntent::Combat;
    w.OwnButtons = true;
    return;
  }
  w.Target = Target(world, player);
  if (w.Target != nullptr) {
    const EnemyState& target = *w.Target;
    w.Aim = target.Position;
    const BotCombatPolicy::EngagementBand band =
        BotCombatPolicy::Band(world, player, FiringDistanceCap, _round[At(w.Actor)].Close);
    w.Seat.CombatTarget = target.Id;
    w.Seat.ApproachRange = band.Near;
    w.Seat.ApproachStop = band.ApproachStop;
    w.Seat.ApproachStart = band.ApproachStart;
    w.Seat.FarRange = band.Far;
    w.Intent = BotIntent::Combat;
    CombatWork c{target, band, Vec2::Distance(w.Position, target.Position), band.Near - Half};
    // The three steps share c and depend on their order: the first fills its flags, the second may
    // clear the seat's CombatTarget, and the third reads both.
    CombatHeading(world, w, c);
    ShieldFlank(world, w, c);
    CrowdAndManeuver(world, w, c);
  } else if (world.Director() != nullptr && world.Director()->Wave() < 0) {
    // Before the first wave there is nobody to fight, so the bots line up near the spawn.
    w.Goal = ReadyGoal(world, player);
    w.Intent = BotIntent::Wait;
  }
  PunishSeat(world, w);
}

void BotParty::CombatHeading(const SimWorld& world, DecideWork& w, CombatWork& c) {
  BotMovementState& state = w.State;
  const EnemyState& target = c.Target;
  const SimScalar d = c.Distance;
  // Retreat memory, with a little hysteresis around the near range.
  if (state.RetreatTarget != 0 && (state.RetreatTarget != target.Id || d >= c.Band.Near - Fiftieth))
    state.RetreatTarget = 0;
  // A retreat starts below Near - 0.5 and ends at Near - 0.02. With Near at 6 it starts under 5.5
  // and lasts until 5.98, so a bot at the edge does not flip each tick.
  if (d < c.Band.Near - Half) state.RetreatTarget = target.Id;
  c.Retreating = state.RetreatTarget == target.Id;

  // The approach lane.
  if (d <= c.Band.ApproachStart && (state.ApproachTarget != target.Id || d <= c.Band.ApproachStop))
    w.Seat.ApproachTarget = 0;

  // Positioning memory.
  c.CanMove = CanMove(world, w.Player);
  // The memory holds only for the same enemy and the same keep distance; a changed band makes the
  // bot choose afresh.
  const bool positioned = c.CanMove && !c.Retreating && state.PositioningTarget == target.Id &&
                          state.PositioningDistance == c.Keep;
  if (positioned) {
    w.Heading = PathReposition(w.Position, target.Position, c.Keep);
    // Zero means that the repositioning has nothing more to give, so the memory is released;
    // beyond the approach start the bot closes in at once.
    if (w.Heading == Vec2::Zero) {
      state.PositioningTarget = 0;
      if (d > c.Band.ApproachStart) w.Heading = PathToward(w.Position, target.Position);
    }
  } else {
    state.PositioningTarget = 0;
    c.Approaching = ApproachBand(state, target, d, c.Band);
    // The other branch falls back to the full near range when retreating, since Keep would stop
    // short of the distance that ends the retreat.
    if (c.Approaching)
      w.Heading = PathToward(w.Position, target.Position);
    else
      w.Heading = PathReposition(w.Position, target.Position, c.Retreating ? c.Band.Near : c.Keep);
  }
}

void BotParty::ShieldFlank(const SimWorld& world, DecideWork& w, const CombatWork& c) {
  // A matching shield in the way: walk round it, odd actors left first. Most
  // targets hold no shield, which is told before the line is asked.
  const EnemyState& target = c.Target;
  if (!BotCombatPolicy::MatchingShieldBlocksPrimary(world, w.Player, target) ||
      !Sight(world, w.Position, target.Position))
    return;
  // Clearing CombatTarget takes the bot out of the shared approach lanes and skips the crowd steps
  // that follow, which would undo the flanking heading.
  w.Seat.ApproachTarget = 0;
  w.Seat.CombatTarget = 0;
  w.State.PositioningTarget = 0;
  Vec2 away = (w.Position - target.Position).Normalized();
  // A bot standing on the target has no direction away from it, so a fixed one is used.
  if (away == Vec2::Zero) away = Vec2(1, 0);
  // The side is chosen once for each new target and then remembered, so the bot does not turn back
  // halfway round.
  if (w.Seat.FlankTarget != target.Id) {
    w.Seat.FlankTarget = target.Id;
    w.Seat.FlankSide = w.Actor % 2 == 1 ? -1 : 1;
  }
  std::int32_t side = w.Seat.FlankSide;
  for (int attempt = 0; attempt < 2; ++attempt, side = -side) {
    // The point lies 45 degrees off the line to the bot, at most 2 units from the target. With the
    // target at (0, 0), the bot at (5, 0) and Near at 6, it is about (1.41, 1.41) or its mirror
    // below.
    const Vec2 point = target.Position + (away + away.Perpendicular() * side).Normalized() *
                                             SimMath::Min(c.Band.Near, SimScalar(2));
    if (!Clear(point)) continue;
    const Vec2 toward = PathToward(w.Position, point);
    if (toward == Vec2::Zero) continue;
    w.Heading = toward;
    // The side that worked is kept for the next tick. If neither works, the heading from
    // CombatHeading stands.
    w.Seat.FlankSide = side;
    break;
  }
}

void BotParty::CrowdAndManeuver(const SimWorld& world, DecideWork& w, const CombatWork& c) {
  const PlayerState& player = w.Player;
  BotMovementState& state = w.State;
  const EnemyState& target = c.Target;
  // Crowd and exits.
  const bool glacial = Glacial(world, _round[At(w.Actor)].Aura);
  Vec2 punishSeat{};
  // Open only around the two retreat calls and reset right after, so nothing gathered for this bot
  // reaches the next one.
  _retreatFill = {.Open = true};
  if ((c.Retreating || glacial) && w.Seat.CombatTarget != 0)
    w.Heading = RetreatFromCrowd(world, player, target, c.Band.Near, w.Heading, glacial);
  // Exits are weighed only for a free, unordered retreat; an order, a channel, a glacial aura or
  // an owed punish seat already settles where the bot goes.
  if (c.Retreating && c.CanMove && player.ChannelEffectId == 0 && !glacial &&
      w.Seat.CombatTarget != 0 && !Rallied(world, w.Actor) && !Retreating(world, w.Actor) &&
      !BotCombatPolicy::PunishSeatFor(world, player, punishSeat, _botMask))
    w.Heading = PreserveRetreatExits(world, player, target, c.Band.Near, w.Heading);
  _retreatFill = {};
  w.Heading = OpenHeading(player, w.Heading);

  // The manoeuvre.
  if (state.PositioningTarget != 0) {
    // Positioning and a manoeuvre goal exclude each other. NextTick is spread by actor: at tick
    // 100, actor 0 gets 107 and actor 3 gets 110.
    state.GoalTarget = 0;
    state.NextTick = w.Tick + w.Actor + 7;
  } else if (glacial) {
    state.GoalTarget = 0;
  } else {
    w.Heading = CombatManeuver(world, player, target, c.Band.Near, w.Heading, c.Distance);
  }

  // New positioning memory, then the goal.
  if (c.CanMove && !c.Retreating && w.Seat.CombatTarget != 0 && state.GoalTarget == 0 &&
      c.Distance <= c.Band.ApproachStart && w.Heading != Vec2::Zero && !c.Approaching) {
    // Stored only when no manoeuvre goal, retreat or approach is under way, so next tick's
    // CombatHeading goes on with this repositioning.
    state.PositioningTarget = target.Id;
    state.PositioningDistance = c.Keep;
  }
  if (state.GoalTarget != 0) {
    // Preferred stays zero here, so DecideMove asks for a route to the stored goal.
    w.Goal = state.Goal;
  } else {
    w.Goal = w.Position + w.Heading;
    w.Preferred = w.Heading;
  }
}

// Overrides the combat movement when the policy names a seat. Even if no step leads there, direct
// fire is dropped and the buttons go back to the combat policy.
void BotParty::PunishSeat(const SimWorld& world, DecideWork& w) {
  Vec2 seat{};
  if (!BotCombatPolicy::PunishSeatFor(world, w.Player, seat, _botMask)) return;
  const Vec2 step = PathToward(w.Position, AroundBodies(world, w.Player, seat));
  if (step != Vec2::Zero) {
    // Both memories are cleared, or the next tick would resume the movement this seat has just
    // replaced.
    w.State.PositioningTarget = 0;
    w.State.GoalTarget = 0;
    w.Goal = w.Position + step;
    w.Heading = step;
  }
  w.Fire = false;
  w.OwnButtons = false;
}

void BotParty::FightOrders(const SimWorld& world, DecideWork& w) {
  const BotOrder& order = w.Order;
  const Vec2 position = w.Position;
  // Less the body's radius, so that the whole player stays within the order's circle.
  const SimScalar edge = Tuning::CalloutOrderRadius - R;
  if (Retreating(world, w.Actor)) {
    w.Seat.CombatTarget = 0;
    const PlayerState* caller = SeatPlayer(world, order.Caller);
    // Standing still is the fallback when the caller is gone or no goal is found.
    w.Goal = position;
    if (caller != nullptr) {
      // A bot already inside the circle starts the search from where it stands; only one outside
      // is sent to its spread slot.
      const Vec2 start = !(position - caller->Position).LengthAtMost(edge)
                             ? PlayerSystem::SpreadAround(caller->Position, w.Rank, w.Size)
                             : position;
      bool safe = false;
      const Vec2 point = SafeOrderGoal(world, start, caller->Position, edge, position, safe);
      if (safe && point != position) w.Goal = AroundBodies(world, w.Player, point);
    }
    w.Intent = BotIntent::Wait;
  } else if (Rallied(world, w.Actor)) {
    const Vec2 before = w.Goal;
    // The combat goal is pulled onto the circle: with the spot at (0, 0) and an edge of 4, a goal
    // at (10, 0) becomes (4, 0). Without a target the bot goes to the spot itself.
    w.Goal =
        w.Target != nullptr ? order.Spot + (w.Goal - order.Spot).ClampLength(edge) : order.Spot;
    bool safe = false;
    w.Goal = SafeOrderGoal(world, w.Goal, order.Spot, edge, w.Goal, safe);
    // No acceptable point in the circle means the fight's own goal is taken back.
    if (!safe) w.Goal = before;
  }
}

// Rescue is skipped while the bot owes a dome. Shelter is asked last and overrides even a rescue,
// unless the rescue's hold is to be preserved.
void BotParty::RescueAndShelter(const SimWorld& world, DecideWork& w) {
  if (!BotCombatPolicy::OwesDome(world, w.Player, _botMask)) {
    if (_rescue.TargetFor(w.Actor) != 0) {
      w.Goal = _rescue.GoalFor(w.Actor);
      w.Intent = BotIntent::Rescue;
    } else if (_rescue.LeaveUnassignedRing(world, w.Player, w.Goal)) {
      w.Seat.CombatTarget = 0;
      w.State.GoalTarget = 0;
      // The same spread by actor as after positioning, so the bots do not all choose a manoeuvre
      // on one tick.
      w.State.NextTick = w.Tick + w.Actor + 7;
    }
  }
  Vec2 shelter{};
  BotNovaCover cover;
  if (!_rescue.PreservesHold(world, w.Player) &&
      BotSurvival::ShelterGoal(world, w.Player, _navigation, _perception.Threats,
                               CoverAt(world.Tick, cover), cover, shelter, _botMask,
                               &_shelterMemo)) {
    w.Goal = shelter;
    w.Intent = BotIntent::Shelter;
  }
}

void BotParty::DecideMove(const SimWorld& world, DecideWork& w, bool close) {
  // Move toward the goal unless already there.
  const Vec2 position = w.Position;
  // Rescue and shelter need 0.05 instead of 0.5. A service also demands real reach, as half a unit
  // from the goal may still be too far to use it.
  const bool arrived = (position - w.Goal).LengthAtMost(close ? CloseArrival : Arrival) &&
                       (w.Intent != BotIntent::Service || w.Run.InServiceReach(position));
  // Move stays zero, and no obstacle is looked for.
  if (arrived) return;
  // The exact comparison holds because the goal was made by this same sum.
  if (w.Preferred != Vec2::Zero && w.Goal == position + w.Preferred)
    w.Move = w.Preferred.Normalized();
  else
    w.Move = PathToward(position, w.Goal);
  // Outside a fight, a first step that would hit something is tried again with the lane taken as
  // blocked, and replaced only if the new step is clear.
  if (!w.Fighting && w.Move != Vec2::Zero && w.Preferred == Vec2::Zero &&
      !_navigation.ClearStep(position, w.Move, R)) {
    const Vec2 routed = PathToward(position, w.Goal, true);
    if (routed != Vec2::Zero && _navigation.ClearStep(position, routed, R)) w.Move = routed;
  }
  if (w.Move == Vec2::Zero) {
    ++BlockedDecisions;
    // No route at all: the bot wanders in the rough direction of the goal, and the Blocked intent
    // also keeps the strafe pace off this step.
    w.Move = _navigation.Wander(position, (w.Goal - position).Normalized(), R);
    w.Intent = BotIntent::Blocked;
  }
  if (w.Intent == BotIntent::Blocked || w.Move != Vec2::Zero) ShootObstacle(world, w);
}

void BotParty::ShootObstacle(const SimWorld& world, DecideWork& w) {
  // An obstacle on the way within reach is shot down.
  const Vec2 position = w.Position;
  const EnemyState* obstacle = nullptr;
  // Starts at the reach limit, so one comparison both bounds the search and keeps the nearest.
  SimScalar best = ObstacleReachSquared;
  for (const auto& held : world.Enemies) {
    const EnemyState& enemy = *held;
    if (!enemy.Alive() || !EnemyKinds::IsObstacle(enemy.Kind)) continue;
    const SimScalar d = (enemy.Position - position).LengthSquared();
    if (d >= best) continue;
    // Only an obstacle whose body would touch the player's on the straight line to the goal
    // counts.
    const Vec2 nearest = Geometry::ClosestPointOnSegment(position, w.Goal, enemy.Position);
    const SimScalar reach = R + enemy.Radius;
    if ((enemy.Position - nearest).LengthSquared() >= reach * reach) continue;
    if (!Sight(world, position, enemy.Position)) continue;
    obstacle = &enemy;
    best = d;
  }
  if (obstacle != nullptr) {
    w.Aim = obstacle->Position;
    // With no target the combat policy cannot aim its presses at an enemy while the aim is on the
    // obstacle.
    w.Target = nullptr;
    w.Fire = true;
  }
}

// Joins the direct fire request with the policy's presses. It also changes Move, so the command
// must be built after it.
Buttons BotParty::DecideButtons(const SimWorld& world, DecideWork& w, bool close) {
  const PlayerState& player = w.Player;
  Buttons held = Buttons::None;
  // A barrel shot is given up once the bot is on its way to a body or a shelter.
  if (!(close && w.OwnButtons) && w.Fire) held = Buttons::Primary;
  // Only strafing toward a manoeuvre goal is slowed; rescue, shelter and blocked steps keep their
  // full length.
  if (w.Intent == BotIntent::Combat && w.State.GoalTarget != 0) w.Move = w.Move * StrafePace;
  if (w.Fighting && !w.OwnButtons) {
    // The looks ask the line to the target through the round's memo, and
    // count the enemies left once a round.
    const BotCombatPolicy::SharedLook look{
        .Ask = [](const void* party, const SimWorld& seen, Vec2 from,
                  Vec2 to) { return static_cast<const BotParty*>(party)->Sight(seen, from, to); },
        .Asker = this,
        .Remaining = _roundRemaining};
    Buttons pressed =
        BotCombatPolicy::ButtonsFor(world, player, w.Target, _aim, w.Aim, w.Recasts, look);
    // An ordered retreat filters the presses and may change the recasts too.
    if (Retreating(world, w.Actor))
      pressed = BotCombatPolicy::RetreatButtons(player, pressed, w.Recasts);
    held |= pressed;
  }
  if (close && player.ChannelEffectId == 0) {
    // No beam is held on the way to a body or a shelter.
    constexpr std::array<Buttons, 3> slotButtons{Buttons::Secondary, Buttons::SlotQ,
                                                 Buttons::SlotE};
    // Slots 1 to 3 map to indices 0 to 2 of the button list; slot 0, the primary, is left alone.
    for (std::size_t slot = 1; slot < player.Slots.size() && slot <= 3; ++slot)
      if (player.Slots[slot] == AbilityId::ArcBeam) held &= ~slotButtons[slot - 1];
  }
  return held;
}

}  // namespace sim
