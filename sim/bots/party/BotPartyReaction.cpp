// Reaction: the decided move becomes the sent one. The bot is spaced from
// its allies and steadied, and after every bot has reacted a whole-party
// standstill in which bots want to close but keep each other in place is
// broken by letting one of them take its asked step.
#include <algorithm>

#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/motion/BotClearance.h"
#include "sim/bots/motion/BotGovernor.h"
#include "sim/bots/party/BotActors.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/combat/Collision.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/RuleId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunEnums.h"
#include "sim/core/records/RunState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

using BotActors::At;

constexpr SimScalar R = Tuning::PlayerRadius;
constexpr SimScalar Half = SimScalar(1) / 2;

bool IsZero(Vec2 v) { return v == Vec2::Zero; }

bool Free(const PlayerState& player, std::int32_t tick) {
  return tick >= player.RootedUntilTick && player.DashEndTick < tick &&
         IsZero(player.PushVelocity) && player.ChannelEffectId == 0;
}

// A run under way in which the bots play: not over, not practice.
bool Playing(const RunState* run) {
  return run != nullptr && !run->Over && run->Practice == nullptr;
}

}  // namespace

void BotParty::GovernBegin(const SimWorld& world, const PlayerState& player) {
  _seats[At(player.Id)].GovernorHeld = false;
  BotGovernor::GovernBegin(_seats[At(player.Id)].Movement, world.Tick);
}

Vec2 BotParty::Govern(const SimWorld& world, const PlayerState& player, Vec2 ask, bool spacingActed,
                      bool yielded, std::span<const PlayerCommand> humans) {
  const std::int32_t actor = player.Id;
  BotMovementState& state = _seats[At(actor)].Movement;
  const SimScalar touch = 2 * R + SimScalar(1) / 10;
  bool touching = false;
  for (const auto& held : world.Players)
    if (held->Id != actor && (held->Position - player.Position).LengthSquared() < touch * touch)
      touching = true;
  const BotGovernor::Situation situation{Free(player, world.Tick), touching, Rallied(world, actor),
                                         state.RetreatTarget != 0};
  const std::int32_t targetId = _seats[At(actor)].CombatTarget;
  const auto outOfBand = [&](Vec2 dir) {
    const EnemyState* target = targetId != 0 ? world.FindEnemy(targetId) : nullptr;
    return BotGovernor::OutOfBand(
        player.Position, target != nullptr ? std::optional<Vec2>(target->Position) : std::nullopt,
        _seats[At(actor)].ApproachStart, _seats[At(actor)].ApproachRange, dir);
  };
  const auto legGoesOn = [&] {
    const Vec2 leg = state.GovLegMove;
    return _navigation.ClearStep(player.Position,
                                 leg.ClampLength(SimScalar::One) * _seats[At(actor)].WalkStep, R) &&
           SpaceFromAlliesCore(world, player, leg, humans, false, true) == leg;
  };
  bool held = false;
  const Vec2 move = BotGovernor::Govern(state, world.Tick, ask, spacingActed, yielded, situation,
                                        outOfBand, legGoesOn, held);
  if (held) _seats[At(actor)].GovernorHeld = true;
  return move;
}

Vec2 BotParty::SteadyMove(const SimWorld& world, const PlayerState& player, Vec2 move) {
  int holds = 0;
  const Vec2 steady =
      BotGovernor::SteadyMove(_seats[At(player.Id)].Movement, world.Tick, move, holds);
  ReversalHolds += holds;
  return steady;
}

void BotParty::OwnOptionalMovement(const SimWorld& world, const PlayerCommand& sent,
                                   BotMovementState& state) {
  const PlayerState* player = world.FindPlayer(sent.PlayerId);
  if (player == nullptr) return;
  const std::int32_t tick = world.Tick;
  Vec2 anchor{};
  SimScalar edge{};
  const bool following = _seats[At(player->Id)].Decision.Intent == BotIntent::Combat &&
                         !IsZero(sent.Move) && tick >= player->RootedUntilTick &&
                         IsZero(player->PushVelocity) && player->ChannelEffectId == 0 &&
                         !HasAny(sent.Held & Buttons::Dash) && player->DashEndTick < tick &&
                         !OrderAnchor(world, player->Id, anchor, edge);
  BotGovernor::OwnOptionalMovement(state, tick, player->Id, following, sent.Move, [&](Vec2 point) {
    return _navigation.Toward(player->Position, point, R, false);
  });
}

PlayerCommand BotParty::React(const SimWorld& world, const PlayerState& player,
                              PlayerCommand command, std::span<const PlayerCommand> humans) {
  const std::int32_t actor = player.Id;
  const std::int32_t tick = world.Tick;
  const Vec2 position = player.Position;
  BotMovementState& state = _seats[At(actor)].Movement;
  const RunState* run = world.Run.get();
  const bool fighting = run != nullptr && run->Phase == RoomPhase::Fighting;
  const BotIntent decided = _seats[At(actor)].Decision.Intent;
  BotIntent intent = decided;
  Vec2 goal = _seats[At(actor)].Decision.Goal;
  Vec2 move = command.Move;
  Buttons held = command.Held;
  const std::span<const BotThreat> perceived = _perception.Threats;
  const StatSheet& sheet = Builds::SheetFor(world, actor);
  const SimScalar walk =
      PlayerSystem::WalkSpeed(world, player, sheet, MomentumRules::SpeedFactor(world));
  const bool channelling = player.ChannelEffectId != 0;

  GovernBegin(world, player);
  const bool leavingRing =
      intent == BotIntent::Combat && _rescue.LeaveUnassignedRing(world, player, goal);
  const bool sheltering = intent == BotIntent::Rescue || intent == BotIntent::Shelter;
  const bool allowEscape =
      !(command.Actions.has_value() && !command.Actions->empty()) && !leavingRing && !sheltering;
  const bool cleared = run != nullptr && run->Phase == RoomPhase::Cleared;
  const bool spaceEligible =
      cleared ? intent == BotIntent::Wait
              : fighting && (intent == BotIntent::Follow || intent == BotIntent::Combat ||
                             intent == BotIntent::Wait);
  bool escapeOn = !IsZero(state.ForgingEscape);
  const bool firstEscapeWalk = escapeOn && tick + 1 == player.DashEndTick;
  const Vec2 previousDodge =
      !sheltering && tick < state.EvadeUntilTick ? state.EvadeDirection : Vec2::Zero;
  _seats[At(actor)].Yielded = false;

  bool spacingActed = false;
  if (spaceEligible) {
    const Vec2 requested = move;
    move = SpaceFromAllies(world, player, move, humans, false);
    spacingActed = move != requested;
    _seats[At(actor)].SpacingActedNow = spacingActed;
    Vec2 anchor{};
    SimScalar edge{};
    if (OrderAnchor(world, actor, anchor, edge)) {
      // Spacing may not carry a bot farther out of its order's circle than
      // its own move would.
      const Vec2 away = position - anchor;
      if (away.Length() > edge && _seats[At(actor)].SpacingSafe &&
          Vec2::Dot(move, away) > Vec2::Dot(requested, away))
        move = requested;
    }
  }

  if (allowEscape && !escapeOn) {
    if (intent == BotIntent::Combat && _seats[At(actor)].CombatTarget != 0)
      move = Govern(world, player, move, spacingActed, spacingActed || _seats[At(actor)].Yielded,
                    humans);
    move = SteadyMove(world, player, move);
  }

  BotNovaCover cover{};
  const bool covered = BotProtection::Cover(perceived, tick, cover);
  if (covered)
    move =
        BotProtection::CounterMove(world, player, perceived, position, goal, move, walk, tick + 1);

  if (escapeOn) {
    bool found = false;
    for (const BotThreat& threat : perceived)
      found = found || (threat.Hazard == HazardKind::DormantCrack &&
                        threat.LiveTick == state.ForgingLive && tick < threat.EndTick);
    const bool keeps = tick < state.ForgingEscapeEnd &&
                       player.DashEndTick == state.ForgingDashEnd &&
                       tick >= player.RootedUntilTick && IsZero(player.PushVelocity) &&
                       intent != BotIntent::Rescue;
    bool abandon =
        (firstEscapeWalk && Collision::Overlaps(position, R, _forecast.Bodies, _forecast.Count)) ||
        !(found && allowEscape) || !fighting || !keeps || intent == BotIntent::Shelter ||
        channelling || walk != state.ForgingSpeed;
    if (!abandon && tick + 1 < player.DashEndTick) {
      intent = BotIntent::Evade;
    } else if (!abandon) {
      if (BotSurvival::CanExecuteEscapeStep(world, player, _forecast, state.ForgingEscape, walk)) {
        _spaceLegHeld = false;
        const Vec2 spaced =
            SpaceFromAlliesCore(world, player, state.ForgingEscape, humans, true, false);
        intent = BotIntent::Evade;
        if (spaced != state.ForgingEscape) {
          move = spaced;
          abandon = true;
        } else {
          move = state.ForgingEscape;
          goal = position + move;
        }
      } else {
        abandon = true;
      }
    }
    if (abandon) {
      state.ForgingEscape = Vec2::Zero;
      escapeOn = false;
    }
  }

  std::span<const BotThreat> threats = perceived;
  bool wade = false;
  bool dashed = false;
  if (intent == BotIntent::Shelter) {
    int shelterMode = 0;
    _shelterThreats.clear();
    if (BotSurvival::WinterShelterLive(perceived, tick)) {
      for (const BotThreat& threat : perceived)
        if (!threat.IsWinter() && !threat.IsSustainedGround()) _shelterThreats.push_back(threat);
      threats = _shelterThreats;
      shelterMode = 2;
    } else if (BotSurvival::NovaShelterWades(world, player, perceived, goal)) {
      for (const BotThreat& threat : perceived)
        if (!threat.IsSustainedGround()) _shelterThreats.push_back(threat);
      threats = _shelterThreats;
      shelterMode = 2;
    }
    Vec2 direction{};
    if (fighting && !escapeOn && !HasAny(held & Buttons::Dash) &&
        !(covered && cover.Contains(position, WardenRules::ClassElementOf(world, actor))) &&
        BotSurvival::DashToward(world, player, _navigation, perceived, _forecast, _wadeThreats,
                                goal, shelterMode, direction)) {
      move = direction;
      held |= Buttons::Dash;
      dashed = true;
    }
  } else {
    if (CarefulFor(world, actor)) threats = _orderThreats;
    wade = BotCombatPolicy::WadesThroughSlag(world, player, _botMask);
  }

  bool planned = false;
  if (!dashed && fighting &&
      (intent == BotIntent::Shelter || !_rescue.PreservesHold(world, player))) {
    const Vec2 before = move;
    const BotSurvival::EscapeRules rules{.PreviousDodge = previousDodge,
                                         .AllowEscape = allowEscape,
                                         .FirstEscapeWalk = firstEscapeWalk};
    BotSurvival::EscapePlan plan{.Move = move};
    planned = BotSurvival::PlanPreparedWithEscape(world, player, _navigation, threats, _forecast,
                                                  plan, rules);
    move = plan.Move;
    if (planned && wade && (IsZero(move) || Vec2::Dot(move, before) < SimScalar::Zero)) {
      // Wading through embers beats turning back.
      _wadeThreats.clear();
      for (const BotThreat& threat : threats)
        if (threat.Hazard != HazardKind::Embers) _wadeThreats.push_back(threat);
      plan.Move = before;
      planned = BotSurvival::PlanPreparedWithEscape(world, player, _navigation, _wadeThreats,
                                                    _forecast, plan, rules);
    }
    move = plan.Move;
    const bool dash = plan.Dash;
    const Vec2 dashDirection = plan.Escape;
    if (planned) {
      goal = position + move;
      if (tick >= state.EvadeUntilTick) state.EvadeLegStart = tick;
      state.EvadeDirection = dash ? Vec2::Zero : move;
      state.EvadeUntilTick = tick + 6;
      if (!dash && IsZero(move)) state.EvadeStandUntil = tick + 6;
      if (escapeOn && move != state.ForgingEscape) state.ForgingEscape = Vec2::Zero;
      if (dash) {
        held |= Buttons::Dash;
        state.ForgingEscape = dashDirection;
        if (!IsZero(dashDirection)) {
          const int dashTicks = Tuning::Ticks(Tuning::DashDuration);
          state.ForgingDashEnd = tick + dashTicks + 1;
          state.ForgingEscapeEnd = tick + dashTicks + 18;
          state.ForgingSpeed = walk;
          for (const BotThreat& threat : perceived) {
            if (threat.Hazard != HazardKind::DormantCrack) continue;
            state.ForgingLive = threat.LiveTick;
            break;
          }
        }
      }
      intent = BotIntent::Evade;
    }
  }

  if (!planned) {
    if (intent == BotIntent::Combat && !IsZero(move) && tick < state.EvadeStandUntil) {
      // A fighter that dodged by standing keeps standing.
      move = Vec2::Zero;
    } else if (fighting && allowEscape && decided != BotIntent::Shelter && !IsZero(previousDodge) &&
               tick < state.EvadeLegStart + DodgeMinTicks &&
               ContinuesSafely(world, player, previousDodge, humans)) {
      move = previousDodge;
      goal = position + move;
      intent = BotIntent::Evade;
    } else if (intent == BotIntent::Combat && !IsZero(previousDodge) && !IsZero(move) &&
               Vec2::Dot(move.Normalized(), previousDodge.Normalized()) < -Half) {
      // No snapping back against a dodge just made.
      move = Vec2::Zero;
    }
  }

  Vec2 seat{};
  Vec2 direction{};
  if (fighting && intent != BotIntent::Evade && allowEscape && !HasAny(held & Buttons::Dash) &&
      BotCombatPolicy::SeatToDashTo(world, player, _botMask, seat) &&
      BotSurvival::DashToward(world, player, _navigation, threats, _forecast, _wadeThreats,
                              AroundBodies(world, player, seat), wade ? 1 : 0, direction)) {
    move = direction;
    held |= Buttons::Dash;
  }

  const bool exposed =
      channelling && BotSurvival::ChannelExposesToDamage(world, player, perceived, _forecast, move);
  if (decided == BotIntent::Shelter || intent == BotIntent::Evade || exposed) {
    for (int slot = 1; slot <= 3 && slot < static_cast<int>(player.Slots.size()); ++slot) {
      if (player.Slots[static_cast<std::size_t>(slot)] != AbilityId::ArcBeam) continue;
      if (channelling && sheet.Has(RuleId::RunningCurrent) && !exposed) continue;
      const Buttons button = PlayerState::ButtonFor(slot);
      held &= ~button;
      if (channelling && player.ChannelSlot == slot && !HasAny(held & Buttons::Dash) &&
          !HasAny(player.PreviousHeld & button)) {
        // Pressing the beam's button again ends the channel.
        held |= button;
        command.Recasts = command.Recasts.With(slot, player.ChannelEffectId);
      }
    }
  }

  if (intent != BotIntent::Combat) {
    _seats[At(actor)].ApproachTarget = 0;
    state.GoalTarget = 0;
    state.SpaceLegTick = 0;
    state.FocusTarget = 0;
    state.PositioningTarget = 0;
    state.NextTick = tick + 15 * actor + 90;
    if (held == Buttons::None && !IsZero(move)) command.AimPoint = position + move;
  }

  _seats[At(actor)].Decision = BotDecision{actor, tick, intent, goal};
  BotGovernor::GovernEnd(state, tick, move);
  command.Held = BotCombatPolicy::ProtectPartyFromBarrels(world, player, command.AimPoint, held,
                                                          command.Recasts);
  command.Move = move;
  return command;
}

bool BotParty::ContinuesSafely(const SimWorld& world, const PlayerState& player, Vec2 dodge,
                               std::span<const PlayerCommand> /*humans*/) {
  const std::span<const BotThreat> threats = CarefulFor(world, player.Id)
                                                 ? std::span<const BotThreat>(_orderThreats)
                                                 : std::span<const BotThreat>(_perception.Threats);
  BotSurvival::EscapePlan scratch{.Move = dodge};
  if (BotSurvival::PlanPreparedWithEscape(world, player, _navigation, threats, _forecast, scratch,
                                          {.PreviousDodge = dodge}))
    return false;
  return _navigation.ClearStep(player.Position, dodge * _seats[At(player.Id)].WalkStep, R);
}

bool BotParty::StoppedApproachCandidate(const SimWorld& world, const PlayerState& player) const {
  const std::int32_t actor = player.Id;
  if (!player.Alive() || !IsBot(actor) || !_seats[At(actor)].ApproachEligible) return false;
  const BotMovementState& state = _seats[At(actor)].Movement;
  if (_seats[At(actor)].Decision.Intent != BotIntent::Combat || state.GoalTarget != 0 ||
      state.PositioningTarget != 0 || world.Tick + 1 < player.RootedUntilTick ||
      IsZero(_seats[At(actor)].StoppedApproachRequest) || _seats[At(actor)].GovernorHeld)
    return false;
  const std::int32_t targetId = _seats[At(actor)].CombatTarget;
  const EnemyState* target = targetId != 0 ? world.FindEnemy(targetId) : nullptr;
  return target != nullptr && target->Targetable() &&
         Closing(actor, targetId, Vec2::Distance(player.Position, target->Position));
}

bool BotParty::ConfirmStoppedApproach(const SimWorld& world, bool moving, bool& confirmed) {
  const std::int32_t tick = world.Tick;
  std::int32_t members = 0;
  for (const PlayerCommand& command : _commands) {
    if (!BotActors::InRange(command.PlayerId)) continue;  // no seat: no bit of its own
    members |= 1 << command.PlayerId;
    if (IsBot(command.PlayerId)) members |= 1 << (command.PlayerId + 4);
  }
  const auto expectedTarget = [&](const PlayerState& player) {
    if (StoppedApproachCandidate(world, player)) return _seats[At(player.Id)].CombatTarget;
    return IsBot(player.Id) ? 0 : -1;
  };
  bool consistent = true;
  bool sameTick = true;
  bool allLong = true;
  std::int32_t least = StoppedApproachConfirmTicks;
  for (const PlayerCommand& command : _commands) {
    const PlayerState& player = *world.FindPlayer(command.PlayerId);
    const BotMovementState& state = _seats[At(command.PlayerId)].Movement;
    consistent = consistent && state.StoppedApproachTicks != 0 &&
                 state.StoppedApproachTarget == expectedTarget(player) &&
                 state.StoppedApproachMembers == members &&
                 (state.StoppedApproachTick == tick || state.StoppedApproachTick == tick - 1);
    sameTick = sameTick && state.StoppedApproachTick == tick;
    allLong = allLong && state.StoppedApproachTicks > StoppedApproachConfirmTicks - 1;
    least = SimMath::Min(least, state.StoppedApproachTicks);
  }
  bool still = consistent;
  for (const PlayerCommand& command : _commands) {
    const PlayerState& player = *world.FindPlayer(command.PlayerId);
    if (allLong && StoppedApproachCandidate(world, player)) continue;
    if (_seats[At(command.PlayerId)].Movement.StoppedApproachPosition != player.Position)
      still = false;
  }
  confirmed = false;
  if (moving && !(still && allLong)) return false;
  const std::int32_t ticks =
      still ? SimMath::Min(StoppedApproachConfirmTicks, sameTick ? least : least + 1) : 1;
  for (const PlayerCommand& command : _commands) {
    const PlayerState& player = *world.FindPlayer(command.PlayerId);
    BotMovementState& state = _seats[At(command.PlayerId)].Movement;
    state.StoppedApproachMembers = members;
    state.StoppedApproachTick = tick;
    state.StoppedApproachTicks = ticks;
    state.StoppedApproachTarget = expectedTarget(player);
    state.StoppedApproachPosition = player.Position;
  }
  confirmed = ticks > StoppedApproachConfirmTicks - 1;
  return true;
}

bool BotParty::TryRepairStoppedApproach(const SimWorld& world) {
  const RunState* run = world.Run.get();
  if (!Playing(run) || run->Phase != RoomPhase::Fighting || world.Boss != nullptr ||
      world.Warden != nullptr || !_perception.Threats.empty())
    return false;
  const std::int32_t tick = world.Tick;
  int candidates = 0;
  bool anyMoving = false;
  for (const PlayerCommand& command : _commands) {
    const PlayerState* player = world.FindPlayer(command.PlayerId);
    if (player == nullptr) continue;
    const bool moves = !IsZero(command.Move);
    const bool candidate = StoppedApproachCandidate(world, *player);
    if (!player->Alive() || command.Recasts != RecastIntents() ||
        PlayerAction::AnyChoice(command.Actions) || HasAny(command.Held & ~Buttons::Primary) ||
        player->ChannelEffectId != 0 || !IsZero(player->PushVelocity) ||
        player->DashEndTick >= tick + 1 || ReviveRules::RisingAt(world, player->Id, tick + 1) ||
        (moves && !candidate))
      return false;
    if (candidate) ++candidates;
    anyMoving = anyMoving || moves;
  }
  if (candidates < 2) return false;
  for (std::size_t i = 0; i < world.Players.size(); ++i)
    for (std::size_t j = i + 1; j < world.Players.size(); ++j)
      if ((world.Players[i]->Position - world.Players[j]->Position).LengthSquared() <
          (2 * R) * (2 * R))
        return false;

  bool confirmed = false;
  if (!ConfirmStoppedApproach(world, anyMoving, confirmed)) return false;
  if (!confirmed || anyMoving) return true;

  // Release: everyone must fit where they stand.
  if (_stoppedBodies.size() < world.Enemies.size()) _stoppedBodies.resize(world.Enemies.size());
  const int count = PlayerSystem::FillEnemyBodies(world, _stoppedBodies, false);
  const std::span<const Obb> solids = RoomSolids::Live(world, RoomSolids::Empty);
  const RoomShape& room = *world.Room();
  for (const auto& held : world.Players) {
    const PlayerState& player = *held;
    if (!player.Alive()) continue;
    if (Collision::Overlaps(player.Position, R, _stoppedBodies, count) ||
        Collision::MoveCircleAmong(room, player.Position, Vec2::Zero, R, _stoppedBodies, count,
                                   solids) != player.Position)
      return false;
  }
  for (PlayerCommand& command : _commands) {
    const PlayerState* player = world.FindPlayer(command.PlayerId);
    if (player == nullptr || !StoppedApproachCandidate(world, *player)) continue;
    const Vec2 request = _seats[At(player->Id)].StoppedApproachRequest;
    if (IsZero(request)) continue;
    const StatSheet& sheet = Builds::SheetFor(world, player->Id);
    const Vec2 step =
        request.ClampLength(SimScalar::One) *
        PlayerSystem::WalkSpeedAt(world, *player, sheet,
                                  MomentumRules::SpeedFactorAt(world, tick + 1), tick + 1) *
        Tuning::TickSeconds;
    if (IsZero(step)) continue;
    const Vec2 end = player->Position + step;
    if (Collision::MoveCircleAmong(room, player->Position, step, R, _stoppedBodies, count,
                                   solids) != end)
      continue;
    bool blocked = false;
    for (const auto& held : world.Players) {
      const PlayerState& other = *held;
      if (other.Id == player->Id || !other.Alive()) continue;
      if (BotClearance::StepCrowds(player->Position, end, other.Position, Vec2::Zero,
                                   SimScalar(121) / 100))
        blocked = true;
    }
    if (blocked) continue;
    command.Move = request;
    StoppedApproachActor = player->Id;
    return true;
  }
  return true;
}

void BotParty::RepairStoppedApproach(const SimWorld& world) {
  if (TryRepairStoppedApproach(world)) return;
  for (BotSeat& seat : _seats) {
    BotMovementState& state = seat.Movement;
    state.StoppedApproachTick = 0;
    state.StoppedApproachTicks = 0;
    state.StoppedApproachTarget = 0;
    state.StoppedApproachMembers = 0;
    state.StoppedApproachPosition = Vec2::Zero;
  }
}

}  // namespace sim
