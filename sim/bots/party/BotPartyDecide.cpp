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
#include "sim/combat/UltimateRules.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyKind.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunEnums.h"
#include "sim/core/records/RunState.h"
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
constexpr SimScalar Half = SimScalar::FromRaw(SimScalar::Scale / 2);
constexpr SimScalar Fiftieth = SimScalar::FromRaw(85899345);  // 1/50
constexpr SimScalar Arrival = Half;
constexpr SimScalar CloseArrival = SimScalar::FromRaw(214748364);  // 0.05
constexpr SimScalar ObstacleReachSquared = 9;

bool CanMove(const SimWorld& world, const PlayerState& player) {
  const std::int32_t tick = world.Tick;
  return tick >= player.RootedUntilTick && tick > player.DashEndTick &&
         player.PushVelocity == Vec2::Zero &&
         (player.ChannelEffectId == 0 ||
          Builds::SheetFor(world, player.Id).Has(RuleId::RunningCurrent));
}

bool Glacial(const SimWorld& world, const PlayerState& player) {
  const EffectState* aura = UltimateRules::LiveAura(world, player.Id);
  return aura != nullptr && UltimateSystem::IsGlacialDraw(world, *aura);
}

}  // namespace

std::int32_t BotParty::RankOf(const SimWorld& world, std::int32_t actor) const {
  std::int32_t rank = 0;
  for (const auto& held : world.Players)
    if (Contains(held->Id) && held->Id < actor) ++rank;
  return rank;
}

PlayerCommand BotParty::Decide(const SimWorld& world, const PlayerState& player, BotLoadout loadout,
                               std::int32_t autonomousDoor) {
  const std::int32_t actor = player.Id;
  const std::int32_t tick = world.Tick;
  const Vec2 position = player.Position;
  BotMovementState& state = _seats[At(actor)].Movement;
  ++Decisions;
  const RunState* run = world.Run.get();
  const RunPlayer* member = run != nullptr ? run->For(actor) : nullptr;
  const PlayerCommand idle(actor, Vec2::Zero, player.AimPoint, Buttons::None, std::nullopt,
                           RecastIntents());
  _seats[At(actor)].Decision = BotDecision{actor, tick, BotIntent::Idle, position};
  if (!player.Alive() || member == nullptr || run->Over || run->Practice != nullptr) return idle;
  if (member->Class != loadout.Class)
    throw InvalidOperationException("Bot class no longer matches its fixed loadout.");

  BotIntent intent = BotIntent::Idle;
  Vec2 goal = position;
  Vec2 heading = Vec2::Zero;
  Vec2 preferred = Vec2::Zero;
  Vec2 move = Vec2::Zero;
  Vec2 aim = player.AimPoint;
  const EnemyState* target = nullptr;
  bool fire = false;
  bool ownButtons = false;
  RecastIntents recasts{};
  std::optional<PlayerAction> action;

  const BotTheme theme = ThemeOf(world, actor);
  const std::int32_t rank = RankOf(world, actor);
  const std::int32_t size = Count();
  const BotOrder& order = _orders.Current;
  const bool fighting = run->Phase == RoomPhase::Fighting;

  action = BotBuildPolicy::Learn(*run, *member, theme);
  if (!fighting) {
    bool picked = action.has_value();
    const PickKind pick = run->Tree ? Kits::NextPick(*member, *run->Tree) : PickKind::None;
    if (pick == PickKind::Ultimate) {
      action = BotBuildPolicy::Ultimate(*run, *member);
      picked = action.has_value();
    } else if (pick == PickKind::UltimateFacet) {
      action = PlayerAction::ChooseUltimateFacet(BotDraftPolicy::PickUltimateFacet(*member, theme));
      picked = true;
    } else if (pick == PickKind::Card && member->HandLevel != 0) {
      const bool hurt = player.Health * 2 < player.MaxHealth;
      action = PlayerAction::PickCard(
          member->HandLevel, BotDraftPolicy::PickCard(*member, theme, hurt), member->HandRerolled);
      picked = true;
    }
    if (!action.has_value()) action = BotBuildPolicy::Equip(world, player, *member);
    std::optional<PlayerAction> service;
    if (run->Type() == RoomType::Rest && !member->Rested)
      service = PlayerAction::Rest(RestChoice::Heal);
    else if (run->Type() == RoomType::Shop)
      service = BotBuildPolicy::Shop(*member, theme);
    const PlayerState* caller = order.Callout == Callout::Retreat && order.AppliesTo(actor, tick)
                                    ? world.FindPlayer(order.Caller)
                                    : nullptr;
    if (caller != nullptr) {
      goal = PlayerSystem::SpreadAround(caller->Position, rank, size);
      intent = BotIntent::Wait;
    } else if (service.has_value()) {
      goal = ServiceGoal(world, player, run->ServicePoint());
      if (run->InServiceReach(position)) {
        goal = position;
        if (!picked) action = service;
      }
      intent = BotIntent::Service;
    } else if (autonomousDoor == -1 || run->DoorsLocked) {
      goal = WaitingGoal(world, position);
      if (order.Callout == Callout::Rally && order.AppliesTo(actor, tick))
        goal = PlayerSystem::SpreadAround(order.Spot, rank, size);
      else if (CarefulFor(world, actor))
        goal = OutsideCareful(goal);
      intent = BotIntent::Wait;
    } else {
      const std::span<const Box> zones = run->DoorZones();
      const auto door = static_cast<std::size_t>(autonomousDoor);
      goal = door < zones.size() ? DoorSlot(zones[door], rank, size) : position;
      intent = BotIntent::Door;
    }
  } else {
    bool barrelOrder = false;
    BarrelSpot barrel{};
    if (order.Callout == Callout::Attack && order.Target < 0 && order.AppliesTo(actor, tick) &&
        !Cautious(player, state) && Demolition::TryGetTarget(world, order.Target, barrel)) {
      barrelOrder = true;
      aim = order.Spot;
      heading = BarrelHeading(world, player, order, fire);
      preferred = heading;
      goal = position + heading;
      intent = BotIntent::Combat;
      ownButtons = true;
    }
    if (!barrelOrder) {
      target = Target(world, player);
      if (target != nullptr) {
        aim = target->Position;
        const BotCombatPolicy::EngagementBand band =
            BotCombatPolicy::Band(world, player, FiringDistanceCap);
        _seats[At(actor)].CombatTarget = target->Id;
        _seats[At(actor)].ApproachRange = band.Near;
        _seats[At(actor)].ApproachStop = band.ApproachStop;
        _seats[At(actor)].ApproachStart = band.ApproachStart;
        _seats[At(actor)].FarRange = band.Far;
        const SimScalar d = Vec2::Distance(position, target->Position);
        intent = BotIntent::Combat;

        // Retreat memory, with a little hysteresis around the near range.
        if (state.RetreatTarget != 0 &&
            (state.RetreatTarget != target->Id || d >= band.Near - Fiftieth))
          state.RetreatTarget = 0;
        if (d < band.Near - Half) state.RetreatTarget = target->Id;
        const bool retreating = state.RetreatTarget == target->Id;

        if (d <= band.ApproachStart &&
            (state.ApproachTarget != target->Id || d <= band.ApproachStop))
          _seats[At(actor)].ApproachTarget = 0;

        const bool canMove = CanMove(world, player);
        bool approaching = false;
        const SimScalar keep = band.Near - Half;
        const bool positioned = canMove && !retreating && state.PositioningTarget == target->Id &&
                                state.PositioningDistance == keep;
        if (positioned) {
          heading = _navigation.Reposition(position, target->Position, R, keep);
          if (heading == Vec2::Zero) {
            state.PositioningTarget = 0;
            if (d > band.ApproachStart)
              heading = _navigation.Toward(position, target->Position, R, false);
          }
        } else {
          state.PositioningTarget = 0;
          approaching = ApproachBand(state, *target, d, band);
          if (approaching)
            heading = _navigation.Toward(position, target->Position, R, false);
          else
            heading = _navigation.Reposition(position, target->Position, R,
                                             retreating ? band.Near : keep);
        }

        // A matching shield in the way: walk round it, odd actors left first.
        if (Sight(world, position, target->Position) &&
            BotCombatPolicy::MatchingShieldBlocksPrimary(world, player, *target)) {
          _seats[At(actor)].ApproachTarget = 0;
          _seats[At(actor)].CombatTarget = 0;
          state.PositioningTarget = 0;
          Vec2 away = (position - target->Position).Normalized();
          if (away == Vec2::Zero) away = Vec2(1, 0);
          if (_seats[At(actor)].FlankTarget != target->Id) {
            _seats[At(actor)].FlankTarget = target->Id;
            _seats[At(actor)].FlankSide = actor % 2 == 1 ? -1 : 1;
          }
          std::int32_t side = _seats[At(actor)].FlankSide;
          for (int attempt = 0; attempt < 2; ++attempt, side = -side) {
            const Vec2 point =
                target->Position + (away + away.Perpendicular() * side).Normalized() *
                                       SimMath::Min(band.Near, SimScalar(2));
            if (!Clear(point)) continue;
            const Vec2 toward = _navigation.Toward(position, point, R, false);
            if (toward == Vec2::Zero) continue;
            heading = toward;
            _seats[At(actor)].FlankSide = side;
            break;
          }
        }

        const bool glacial = Glacial(world, player);
        Vec2 punishSeat{};
        if ((retreating || glacial) && _seats[At(actor)].CombatTarget != 0)
          heading = RetreatFromCrowd(world, player, *target, band.Near, heading, glacial);
        if (retreating && canMove && player.ChannelEffectId == 0 && !glacial &&
            _seats[At(actor)].CombatTarget != 0 && !Rallied(world, actor) &&
            !Retreating(world, actor) &&
            !BotCombatPolicy::PunishSeatFor(world, player, punishSeat, _botMask))
          heading = PreserveRetreatExits(world, player, *target, band.Near, heading);
        heading = OpenHeading(player, heading);
        if (state.PositioningTarget != 0) {
          state.GoalTarget = 0;
          state.NextTick = tick + actor + 7;
        } else if (glacial) {
          state.GoalTarget = 0;
        } else {
          heading = CombatManeuver(world, player, *target, band.Near, heading);
        }

        if (canMove && !retreating && _seats[At(actor)].CombatTarget != 0 &&
            state.GoalTarget == 0 && d <= band.ApproachStart && heading != Vec2::Zero &&
            !approaching) {
          state.PositioningTarget = target->Id;
          state.PositioningDistance = keep;
        }
        if (state.GoalTarget != 0) {
          goal = state.Goal;
        } else {
          goal = position + heading;
          preferred = heading;
        }
      } else if (world.Director() != nullptr && world.Director()->Wave() < 0) {
        goal = ReadyGoal(world, player);
        intent = BotIntent::Wait;
      }

      Vec2 seat{};
      if (BotCombatPolicy::PunishSeatFor(world, player, seat, _botMask)) {
        const Vec2 step = _navigation.Toward(position, AroundBodies(world, player, seat), R, false);
        if (step != Vec2::Zero) {
          state.PositioningTarget = 0;
          state.GoalTarget = 0;
          goal = position + step;
          heading = step;
        }
        fire = false;
        ownButtons = false;
      }
    }

    const SimScalar edge = Tuning::CalloutOrderRadius - R;
    if (Retreating(world, actor)) {
      _seats[At(actor)].CombatTarget = 0;
      const PlayerState* caller = world.FindPlayer(order.Caller);
      goal = position;
      if (caller != nullptr) {
        const Vec2 start = Vec2::Distance(position, caller->Position) > edge
                               ? PlayerSystem::SpreadAround(caller->Position, rank, size)
                               : position;
        bool safe = false;
        const Vec2 point = SafeOrderGoal(world, start, caller->Position, edge, position, safe);
        if (safe && point != position) goal = AroundBodies(world, player, point);
      }
      intent = BotIntent::Wait;
    } else if (Rallied(world, actor)) {
      const Vec2 before = goal;
      goal = target != nullptr ? order.Spot + (goal - order.Spot).ClampLength(edge) : order.Spot;
      bool safe = false;
      goal = SafeOrderGoal(world, goal, order.Spot, edge, goal, safe);
      if (!safe) goal = before;
    }

    if (!BotCombatPolicy::OwesDome(world, player, _botMask)) {
      if (_rescue.TargetFor(actor) != 0) {
        goal = _rescue.GoalFor(actor);
        intent = BotIntent::Rescue;
      } else if (_rescue.LeaveUnassignedRing(world, player, goal)) {
        _seats[At(actor)].CombatTarget = 0;
        state.GoalTarget = 0;
        state.NextTick = tick + actor + 7;
      }
    }
    Vec2 shelter{};
    if (!_rescue.PreservesHold(world, player) &&
        BotSurvival::ShelterGoal(world, player, _navigation, _perception.Threats, shelter,
                                 _botMask)) {
      goal = shelter;
      intent = BotIntent::Shelter;
    }
  }

  // Move toward the goal unless already there.
  const bool close = intent == BotIntent::Rescue || intent == BotIntent::Shelter;
  const bool arrived = Vec2::Distance(position, goal) <= (close ? CloseArrival : Arrival) &&
                       (intent != BotIntent::Service || run->InServiceReach(position));
  if (!arrived) {
    if (preferred != Vec2::Zero && goal == position + preferred)
      move = preferred.Normalized();
    else
      move = _navigation.Toward(position, goal, R, false);
    if (!fighting && move != Vec2::Zero && preferred == Vec2::Zero &&
        !_navigation.ClearStep(position, move, R)) {
      const Vec2 routed = _navigation.Toward(position, goal, R, true);
      if (routed != Vec2::Zero && _navigation.ClearStep(position, routed, R)) move = routed;
    }
    if (move == Vec2::Zero) {
      ++BlockedDecisions;
      move = _navigation.Wander(position, (goal - position).Normalized(), R);
      intent = BotIntent::Blocked;
    }

    // An obstacle on the way within reach is shot down.
    if (intent == BotIntent::Blocked || move != Vec2::Zero) {
      const EnemyState* obstacle = nullptr;
      SimScalar best = ObstacleReachSquared;
      for (const auto& held : world.Enemies) {
        const EnemyState& enemy = *held;
        if (!enemy.Alive() || !EnemyKinds::IsObstacle(enemy.Kind)) continue;
        const SimScalar d = (enemy.Position - position).LengthSquared();
        if (d >= best) continue;
        const Vec2 nearest = Geometry::ClosestPointOnSegment(position, goal, enemy.Position);
        const SimScalar reach = R + enemy.Radius;
        if ((enemy.Position - nearest).LengthSquared() >= reach * reach) continue;
        if (!Sight(world, position, enemy.Position)) continue;
        obstacle = &enemy;
        best = d;
      }
      if (obstacle != nullptr) {
        aim = obstacle->Position;
        target = nullptr;
        fire = true;
      }
    }
  }

  Buttons held = Buttons::None;
  if (!(close && ownButtons) && fire) held = Buttons::Primary;
  if (intent == BotIntent::Combat && state.GoalTarget != 0) move = move * StrafePace;
  if (fighting && !ownButtons) {
    Buttons pressed = BotCombatPolicy::ButtonsFor(world, player, target, _aim, aim, recasts);
    if (Retreating(world, actor))
      pressed = BotCombatPolicy::RetreatButtons(player, pressed, recasts);
    held |= pressed;
  }
  if (close && player.ChannelEffectId == 0) {
    // No beam is held on the way to a body or a shelter.
    constexpr std::array<Buttons, 3> slotButtons{Buttons::Secondary, Buttons::SlotQ,
                                                 Buttons::SlotE};
    for (std::size_t slot = 1; slot < player.Slots.size() && slot <= 3; ++slot)
      if (player.Slots[slot] == AbilityId::ArcBeam) held &= ~slotButtons[slot - 1];
  }

  _seats[At(actor)].Decision = BotDecision{actor, tick, intent, goal};
  std::optional<std::vector<PlayerAction>> actions;
  if (action.has_value()) actions = std::vector<PlayerAction>{*action};
  return PlayerCommand(actor, move, aim, held, std::move(actions), recasts);
}

}  // namespace sim
