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
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {
namespace {

using BotActors::At;

constexpr SimScalar R = Tuning::PlayerRadius;
// Used as a cosine limit in ContinueDodge: a dot product of unit vectors below -1/2 means the two
// directions are more than 120 degrees apart.
constexpr SimScalar Half = SimScalar(1) / 2;

// Exact comparison with no tolerance. Zero also serves as "none" for stored directions such as
// ForgingEscape and EvadeDirection, so a tiny leftover vector would count as a real one.
bool IsZero(Vec2 v) { return v == Vec2::Zero; }

// The bounds differ: a root is over on RootedUntilTick itself, while a dash still binds the player
// on DashEndTick. With both at 50, the root allows tick 50 but the dash only tick 51.
bool Free(const PlayerState& player, std::int32_t tick) {
  return tick >= player.RootedUntilTick && player.DashEndTick < tick &&
         IsZero(player.PushVelocity) && player.ChannelEffectId == 0;
}

// A run under way in which the bots play: not over, not practice.
bool Playing(const RunState* run) {
  return run != nullptr && !run->Over && run->Practice == nullptr;
}

}  // namespace

// Must run before Govern in the tick, because Govern only ever raises GovernorHeld. Without the
// reset here, one old hold would keep StoppedApproachCandidate false from then on.
void BotParty::GovernBegin(const SimWorld& world, const PlayerState& player) {
  BotSeat& seat = _seats[At(player.Id)];
  seat.GovernorHeld = false;
  BotGovernor::GovernBegin(seat.Movement, _directions[At(player.Id)], world.Tick);
}

// Gathers what the governor needs to know about the bot and hands it two callbacks, so that the
// target band and the current leg are examined only if the governor asks. The returned move
// replaces the ask.
Vec2 BotParty::Govern(const SimWorld& world, const PlayerState& player, Vec2 ask, bool spacingActed,
                      bool yielded, std::span<const PlayerCommand> humans) {
  const std::int32_t actor = player.Id;
  BotMovementState& state = _seats[At(actor)].Movement;
  // Two player radii plus a tenth, so allies count as touching slightly before their circles meet.
  // The loop compares squares and needs no root.
  const SimScalar touch = 2 * R + SimScalar(1) / 10;
  bool touching = false;
  for (const auto& held : world.Players)
    if (held->Id != actor && (held->Position - player.Position).LengthSquared() < touch * touch)
      touching = true;
  const BotGovernor::Situation situation{Free(player, world.Tick), touching, Rallied(world, actor),
                                         state.RetreatTarget != 0};
  const std::int32_t targetId = _seats[At(actor)].CombatTarget;
  // The enemy is looked up afresh because CombatTarget may name one that no longer exists. Target
  // id 0 or a failed lookup is passed on as an empty optional, never as a made-up position.
  const auto outOfBand = [&](Vec2 dir) {
    const EnemyState* target = targetId != 0 ? world.FindEnemy(targetId) : nullptr;
    return BotGovernor::OutOfBand(
        player.Position, target != nullptr ? std::optional<Vec2>(target->Position) : std::nullopt,
        _seats[At(actor)].ApproachStart, _seats[At(actor)].ApproachRange, dir);
  };
  // The current leg may go on only if the next step along it is clear and ally spacing returns
  // exactly the same vector. Any deflection, however small, ends it.
  const auto legGoesOn = [&] {
    const Vec2 leg = state.GovLegMove;
    // Clamping to length one keeps the probe within a single WalkStep; a shorter leg move probes a
    // proportionally shorter step.
    return _navigation.ClearStep(player.Position,
                                 leg.ClampLength(SimScalar::One) * _seats[At(actor)].WalkStep, R) &&
           SpaceFromAlliesCore(world, player, leg, humans, false, true) == leg;
  };
  bool held = false;
  const Vec2 move =
      BotGovernor::Govern(state, _directions[At(actor)], world.Tick, ask, spacingActed, yielded,
                          situation, outOfBand, legGoesOn, held);
  // Only sets the flag and never clears it, so a hold seen earlier in the tick survives.
  if (held) _seats[At(actor)].GovernorHeld = true;
  return move;
}

Vec2 BotParty::SteadyMove(const SimWorld& world, const PlayerState& player, Vec2 move) {
  int holds = 0;
  BotSeat& seat = _seats[At(player.Id)];
  const Vec2 steady =
      BotGovernor::SteadyMove(seat.Movement, _directions[At(player.Id)], world.Tick, move, holds);
  ReversalHolds += holds;
  return steady;
}

// Reports the move that was really sent, so it reads the decision React stored. The bot counts as
// following only when a combat move is its own free choice: a root, push, channel, dash or
// standing order rules that out. The anchor and edge are filled by OrderAnchor but not used here.
void BotParty::OwnOptionalMovement(const SimWorld& world, const PlayerCommand& sent,
                                   BotMovementState& state) {
  const PlayerState* player = SeatPlayer(world, sent.PlayerId);
  if (player == nullptr) return;
  const std::int32_t tick = world.Tick;
  Vec2 anchor{};
  SimScalar edge{};
  const bool following = _seats[At(player->Id)].Decision.Intent == BotIntent::Combat &&
                         !IsZero(sent.Move) && tick >= player->RootedUntilTick &&
                         IsZero(player->PushVelocity) && player->ChannelEffectId == 0 &&
                         !HasAny(sent.Held & Buttons::Dash) && player->DashEndTick < tick &&
                         !OrderAnchor(world, player->Id, anchor, edge);
  BotGovernor::Directions& directions = _directions[At(player->Id)];
  BotGovernor::OwnOptionalMovement(
      state, directions, tick, player->Id, following, sent.Move,
      [&](Vec2 point) { return _navigation.Toward(player->Position, point, R, false); });
}

// One bot's reaction: the decided values and what each step leaves for the
// next.
struct BotParty::ReactWork {
  // React fills the fields from here to Channelling by position, so their order must match its
  // initializer list. The later fields start from their defaults.
  const SimWorld& World;
  const PlayerState& Player;
  std::span<const PlayerCommand> Humans;
  BotSeat& Seat;
  BotMovementState& State;
  const StatSheet& Sheet;
  std::span<const BotThreat> Perceived;
  std::int32_t Actor;
  std::int32_t Tick;
  Vec2 Position;
  bool Fighting;
  // The intent as decided, kept unchanged while Intent moves on to Evade. ContinueDodge and
  // ReleaseBeam need it to tell a bot that set out for shelter from one that merely dodges.
  BotIntent Decided;
  // Walking speed for this reaction, taken from _roundWalks when that holds a value and computed
  // otherwise. EscapeWalk compares it exactly with the speed stored at the dash, so both must come
  // from the same source.
  SimScalar Walk;
  bool Channelling;

  BotIntent Intent = BotIntent::Idle;
  Vec2 Goal{};
  Vec2 Move{};
  Buttons Held = Buttons::None;
  bool AllowEscape = false;
  bool EscapeOn = false;
  bool FirstEscapeWalk = false;
  // Direction of a dodge still in force, or zero. A dash or a dodge made by standing still stores
  // zero and so leaves nothing to continue.
  Vec2 PreviousDodge{};
  bool Covered = false;
  BotNovaCover Cover{};
  // A view, not a copy. It may point into _shelterThreats, which must stay unchanged until
  // PlanDodge and DashToSeat have read it.
  std::span<const BotThreat> Threats{};
  bool Wade = false;
  // Set when ChooseThreats has already spent the move on a dash to shelter; PlanDodge then leaves
  // that move alone.
  bool Dashed = false;
};

// Works on a ReactWork that each step edits in turn and copies the result into the command at the
// end. Later steps override earlier ones: spacing and steadying first, then cover, a running
// escape, a new or continued dodge, and last a dash to a seat.
PlayerCommand BotParty::React(const SimWorld& world, const PlayerState& player,
                              PlayerCommand command, std::span<const PlayerCommand> humans) {
  const std::int32_t actor = player.Id;
  const std::int32_t tick = world.Tick;
  BotSeat& seat = _seats[At(actor)];
  const RunState* run = world.Run.get();
  const StatSheet& sheet = Builds::SheetFor(world, actor);
  ReactWork r{
      world,
      player,
      humans,
      seat,
      seat.Movement,
      sheet,
      _perception.Threats,
      actor,
      tick,
      player.Position,
      run != nullptr && run->Phase == RoomPhase::Fighting,
      seat.Decision.Intent,
      _roundWalks[At(actor)].has_value()
          ? *_roundWalks[At(actor)]
          : PlayerSystem::WalkSpeed(world, player, sheet, MomentumRules::SpeedFactor(world)),
      player.ChannelEffectId != 0};
  r.Intent = r.Decided;
  r.Goal = seat.Decision.Goal;
  r.Move = command.Move;
  r.Held = command.Held;

  GovernBegin(world, player);
  const bool leavingRing =
      r.Intent == BotIntent::Combat && _rescue.LeaveUnassignedRing(world, player, r.Goal);
  const bool sheltering = r.Intent == BotIntent::Rescue || r.Intent == BotIntent::Shelter;
  // Escapes are ruled out when the command already carries actions, when the bot is leaving a
  // ring, or when it rescues or shelters. A missing action list and an empty one both count as no
  // actions.
  r.AllowEscape =
      !(command.Actions.has_value() && !command.Actions->empty()) && !leavingRing && !sheltering;
  const bool cleared = run != nullptr && run->Phase == RoomPhase::Cleared;
  // In a cleared room only a waiting bot is spaced; in a fight, one that follows, fights or waits.
  // In any other phase, or without a run, spacing is skipped.
  const bool spaceEligible =
      cleared ? r.Intent == BotIntent::Wait
              : r.Fighting && (r.Intent == BotIntent::Follow || r.Intent == BotIntent::Combat ||
                               r.Intent == BotIntent::Wait);
  r.EscapeOn = !IsZero(r.State.ForgingEscape);
  // True on one tick only: with DashEndTick 50 that is tick 49, the first whose move is walked
  // after the dash. EscapeWalk then checks that the bot did not land inside a body.
  r.FirstEscapeWalk = r.EscapeOn && tick + 1 == player.DashEndTick;
  r.PreviousDodge =
      !sheltering && tick < r.State.EvadeUntilTick ? r.State.EvadeDirection : Vec2::Zero;
  // Cleared before spacing because Govern below reads it; a value from an earlier tick would
  // otherwise pass for a fresh yield.
  seat.Yielded = false;

  const bool spacingActed = spaceEligible && ReactSpacing(r);
  // A running escape must keep its exact direction, so it is neither governed nor steadied. Where
  // both apply, Govern comes first and SteadyMove smooths its answer.
  if (r.AllowEscape && !r.EscapeOn) {
    // Steadying.
    if (r.Intent == BotIntent::Combat && seat.CombatTarget != 0)
      r.Move = Govern(world, player, r.Move, spacingActed, spacingActed || seat.Yielded, humans);
    r.Move = SteadyMove(world, player, r.Move);
  }
  r.Covered = CoverAt(tick, r.Cover);
  if (r.Covered)
    r.Move = BotProtection::CounterMove(world, player, r.Perceived, r.Position, r.Goal, r.Move,
                                        r.Walk, tick + 1);
  // The order matters. EscapeWalk may clear EscapeOn, which ChooseThreats tests before dashing.
  // ChooseThreats picks the list PlanDodge plans against. An old dodge is continued only when no
  // new one was planned, and ReleaseBeam comes last because it judges the final move and the dash
  // button.
  if (r.EscapeOn) EscapeWalk(r);
  ChooseThreats(r);
  if (!PlanDodge(r)) ContinueDodge(r);
  DashToSeat(r);
  ReleaseBeam(r, command);

  // Evade counts as leaving combat too, so a single dodge drops the approach, goal, focus and
  // positioning targets.
  if (r.Intent != BotIntent::Combat) {
    seat.ApproachTarget = 0;
    r.State.GoalTarget = 0;
    r.State.SpaceLegTick = 0;
    r.State.FocusTarget = 0;
    r.State.PositioningTarget = 0;
    // The wait grows by 15 ticks per actor id, so bots that leave combat on the same tick get
    // different times. At tick 1000, actor 1 gets 1105 and actor 2 gets 1120.
    r.State.NextTick = tick + 15 * actor + 90;
    // A bot holding no button looks where it walks. With any button held the aim stays as decided,
    // since that action may depend on it.
    if (r.Held == Buttons::None && !IsZero(r.Move)) command.AimPoint = r.Position + r.Move;
  }

  // Stores the intent as it ended up, not as decided. StoppedApproachCandidate and
  // OwnOptionalMovement read it later, so a bot that dodged no longer counts as fighting for them.
  seat.Decision = BotDecision{actor, tick, r.Intent, r.Goal};
  BotGovernor::GovernEnd(r.State, tick, r.Move);
  // Needs the final aim point, buttons and recasts, so it follows every step that can change them.
  command.Held = BotCombatPolicy::ProtectPartyFromBarrels(world, player, command.AimPoint, r.Held,
                                                          command.Recasts);
  command.Move = r.Move;
  return command;
}

// Returns whether spacing changed the move. The answer is taken before the order's circle is
// considered, so it stays true even when the asked move is put back.
bool BotParty::ReactSpacing(ReactWork& r) {
  const Vec2 requested = r.Move;
  r.Move = SpaceFromAllies(r.World, r.Player, r.Move, r.Humans, false);
  const bool spacingActed = r.Move != requested;
  r.Seat.SpacingActedNow = spacingActed;
  Vec2 anchor{};
  SimScalar edge{};
  if (OrderAnchor(r.World, r.Actor, anchor, edge)) {
    // Spacing may not carry a bot farther out of its order's circle than
    // its own move would.
    const Vec2 away = r.Position - anchor;
    // Compares how far each move leads away from the anchor. With away (4, 0) and edge 3, an asked
    // (0, 1) scores 0 and a spaced (0.5, 0.5) scores 2, so the asked move returns. This happens
    // only outside the circle and while SpacingSafe is set.
    if (!away.LengthAtMost(edge) && r.Seat.SpacingSafe &&
        Vec2::Dot(r.Move, away) > Vec2::Dot(requested, away))
      r.Move = requested;
  }
  return spacingActed;
}

// Carries on the walk planned together with an earlier dash. The plan holds only while its
// conditions do, so a changed speed, another dash, a root, a push or the end of its crack drops
// it.
void BotParty::EscapeWalk(ReactWork& r) {
  const PlayerState& player = r.Player;
  BotMovementState& state = r.State;
  const std::int32_t tick = r.Tick;
  bool found = false;
  // LiveTick ties the escape to the crack it was planned for; another crack does not keep it
  // alive.
  for (const BotThreat& threat : r.Perceived)
    found = found || (threat.Hazard == HazardKind::DormantCrack &&
                      threat.LiveTick == state.ForgingLive && tick < threat.EndTick);
  // ForgingDashEnd was predicted when the dash was planned. A different DashEndTick means that
  // dash did not happen as planned or another one followed.
  const bool keeps = tick < state.ForgingEscapeEnd && player.DashEndTick == state.ForgingDashEnd &&
                     tick >= player.RootedUntilTick && IsZero(player.PushVelocity) &&
                     r.Intent != BotIntent::Rescue;
  bool abandon = (r.FirstEscapeWalk &&
                  Collision::Overlaps(r.Position, R, _forecast.Bodies, _forecast.Count)) ||
                 !(found && r.AllowEscape) || !r.Fighting || !keeps ||
                 r.Intent == BotIntent::Shelter || r.Channelling || r.Walk != state.ForgingSpeed;
  // While the dash still carries the bot there is no step to choose; marking Evade is enough to
  // keep DashToSeat from taking over.
  if (!abandon && tick + 1 < player.DashEndTick) {
    r.Intent = BotIntent::Evade;
  } else if (!abandon) {
    if (BotSurvival::CanExecuteEscapeStep(r.World, player, _forecast, state.ForgingEscape,
                                          r.Walk)) {
      _spaceLegHeld = false;
      const Vec2 spaced =
          SpaceFromAlliesCore(r.World, player, state.ForgingEscape, r.Humans, true, false);
      r.Intent = BotIntent::Evade;
      // The planned line was checked only as it stands. If an ally forces a detour, the bot takes
      // the detour this tick, still as Evade, and gives up the rest of the plan.
      if (spaced != state.ForgingEscape) {
        r.Move = spaced;
        abandon = true;
      } else {
        r.Move = state.ForgingEscape;
        r.Goal = r.Position + r.Move;
      }
    } else {
      abandon = true;
    }
  }
  // Both copies are cleared: the stored direction so that the next tick does not resume, and
  // EscapeOn so that the later steps of this tick treat the bot as free.
  if (abandon) {
    state.ForgingEscape = Vec2::Zero;
    r.EscapeOn = false;
  }
}

void BotParty::ChooseThreats(ReactWork& r) {
  const SimWorld& world = r.World;
  const PlayerState& player = r.Player;
  r.Threats = r.Perceived;
  if (r.Intent != BotIntent::Shelter) {
    // A bot for which CarefulFor holds plans against the order threats instead of the perceived
    // ones.
    if (CarefulFor(world, r.Actor)) r.Threats = OrderThreats();
    r.Wade = BotCombatPolicy::WadesThroughSlag(world, player, _botMask);
    return;
  }
  int shelterMode = 0;
  _shelterThreats.clear();
  // A bot bound for shelter may have to cross ground it would otherwise avoid. The hazards it must
  // accept are left out of the list, or the dodge planner would turn it back from the shelter.
  if (BotSurvival::WinterShelterLive(r.Perceived, r.Tick)) {
    for (const BotThreat& threat : r.Perceived)
      if (!threat.IsWinter() && !threat.IsSustainedGround()) _shelterThreats.push_back(threat);
    // Taken only once the list is full, since push_back may move the storage and leave an earlier
    // span dangling.
    r.Threats = _shelterThreats;
    shelterMode = 2;
  } else if (BotSurvival::NovaShelterWades(world, player, r.Perceived, r.Goal)) {
    for (const BotThreat& threat : r.Perceived)
      if (!threat.IsSustainedGround()) _shelterThreats.push_back(threat);
    r.Threats = _shelterThreats;
    shelterMode = 2;
  }
  Vec2 direction{};
  // Dashes toward the shelter unless an escape runs, a dash is already pressed, or the bot already
  // stands in cover that suits its element. The full perceived list is passed, with the mode
  // telling how to treat it.
  if (r.Fighting && !r.EscapeOn && !HasAny(r.Held & Buttons::Dash) &&
      !(r.Covered && r.Cover.Contains(r.Position, WardenRules::ClassElementOf(world, r.Actor))) &&
      BotSurvival::DashToward(world, player, _navigation, r.Perceived, _forecast, _wadeThreats,
                              r.Goal, shelterMode, direction)) {
    r.Move = direction;
    r.Held |= Buttons::Dash;
    r.Dashed = true;
  }
}

// Returns true when a dodge was planned and recorded. Outside Shelter, a hold that the rescue
// logic wants preserved comes before dodging.
bool BotParty::PlanDodge(ReactWork& r) {
  if (r.Dashed || !r.Fighting ||
      !(r.Intent == BotIntent::Shelter || !_rescue.PreservesHold(r.World, r.Player)))
    return false;
  const Vec2 before = r.Move;
  const BotSurvival::EscapeRules rules{.PreviousDodge = r.PreviousDodge,
                                       .AllowEscape = r.AllowEscape,
                                       .FirstEscapeWalk = r.FirstEscapeWalk,
                                       .Walk = r.Walk};
  BotSurvival::EscapePlan plan{.Move = r.Move};
  bool planned = BotSurvival::PlanPreparedWithEscape(r.World, r.Player, _navigation, r.Threats,
                                                     _forecast, plan, rules);
  // A first plan that stops the bot, or points more than 90 degrees off its wanted move, is tried
  // again from the wanted move with embers left out. Other hazards still count.
  if (planned && r.Wade && (IsZero(plan.Move) || Vec2::Dot(plan.Move, before) < SimScalar::Zero)) {
    // Wading through embers beats turning back.
    _wadeThreats.clear();
    for (const BotThreat& threat : r.Threats)
      if (threat.Hazard != HazardKind::Embers) _wadeThreats.push_back(threat);
    plan.Move = before;
    planned = BotSurvival::PlanPreparedWithEscape(r.World, r.Player, _navigation, _wadeThreats,
                                                  _forecast, plan, rules);
  }
  // Taken even when nothing was planned, so ContinueDodge starts from what the planner left.
  r.Move = plan.Move;
  if (!planned) return false;
  BotMovementState& state = r.State;
  const std::int32_t tick = r.Tick;
  const bool dash = plan.Dash;
  r.Goal = r.Position + r.Move;
  // The leg start moves only when no dodge is in force, so repeated dodges form one leg. A dodge
  // at tick 100 lasts until 106; another at 103 extends it to 109 but leaves the start at 100,
  // from which DodgeMinTicks is counted.
  if (tick >= state.EvadeUntilTick) state.EvadeLegStart = tick;
  state.EvadeDirection = dash ? Vec2::Zero : r.Move;
  state.EvadeUntilTick = tick + 6;
  if (!dash && IsZero(r.Move)) state.EvadeStandUntil = tick + 6;
  // A dodge in another direction ends the stored escape. This precedes the dash branch, which may
  // store a new one.
  if (r.EscapeOn && r.Move != state.ForgingEscape) state.ForgingEscape = Vec2::Zero;
  if (dash) {
    r.Held |= Buttons::Dash;
    state.ForgingEscape = plan.Escape;
    if (!IsZero(plan.Escape)) {
      const int dashTicks = Tuning::Ticks(Tuning::DashDuration);
      // EscapeWalk demands that DashEndTick equal this value exactly. With a dash of 10 ticks
      // begun at tick 100, it is 111, and the escape may be walked through tick 127.
      state.ForgingDashEnd = tick + dashTicks + 1;
      state.ForgingEscapeEnd = tick + dashTicks + 18;
      state.ForgingSpeed = r.Walk;
      // The first dormant crack in the perceived list lends the escape its LiveTick, by which
      // EscapeWalk finds it again.
      for (const BotThreat& threat : r.Perceived) {
        if (threat.Hazard != HazardKind::DormantCrack) continue;
        state.ForgingLive = threat.LiveTick;
        break;
      }
    }
  }
  r.Intent = BotIntent::Evade;
  return true;
}

// Keeps a bot from jittering once the planner no longer asks for a dodge. The cases are tried in
// order: keep standing, finish a short dodge, or stop rather than turn sharply back.
void BotParty::ContinueDodge(ReactWork& r) {
  const Vec2 previousDodge = r.PreviousDodge;
  if (r.Intent == BotIntent::Combat && !IsZero(r.Move) && r.Tick < r.State.EvadeStandUntil) {
    // A fighter that dodged by standing keeps standing.
    r.Move = Vec2::Zero;
  } else if (r.Fighting && r.AllowEscape && r.Decided != BotIntent::Shelter &&
             !IsZero(previousDodge) && r.Tick < r.State.EvadeLegStart + DodgeMinTicks &&
             ContinuesSafely(r.World, r.Player, previousDodge, r.Humans)) {
    r.Move = previousDodge;
    r.Goal = r.Position + r.Move;
    r.Intent = BotIntent::Evade;
  } else if (r.Intent == BotIntent::Combat && !IsZero(previousDodge) && !IsZero(r.Move) &&
             Vec2::Dot(r.Move.Normalized(), previousDodge.Normalized()) < -Half) {
    // No snapping back against a dodge just made.
    r.Move = Vec2::Zero;
  }
}

// Runs after the dodge steps and yields to them, since both mark Evade. Unlike a dodge, this dash
// leaves the intent as it is.
void BotParty::DashToSeat(ReactWork& r) {
  Vec2 seat{};
  Vec2 direction{};
  if (r.Fighting && r.Intent != BotIntent::Evade && r.AllowEscape &&
      !HasAny(r.Held & Buttons::Dash) &&
      BotCombatPolicy::SeatToDashTo(r.World, r.Player, _botMask, seat) &&
      BotSurvival::DashToward(r.World, r.Player, _navigation, r.Threats, _forecast, _wadeThreats,
                              AroundBodies(r.World, r.Player, seat), r.Wade ? 1 : 0, direction)) {
    r.Move = direction;
    r.Held |= Buttons::Dash;
  }
}

// Lets go of the beam when the bot shelters, evades or would be hurt by channelling on. Letting go
// of the button alone does not end a running channel; that takes a new press.
void BotParty::ReleaseBeam(ReactWork& r, PlayerCommand& command) {
  const PlayerState& player = r.Player;
  const bool exposed = r.Channelling && BotSurvival::ChannelExposesToDamage(
                                            r.World, player, r.Perceived, _forecast, r.Move);
  if (r.Decided != BotIntent::Shelter && r.Intent != BotIntent::Evade && !exposed) return;
  for (int slot = 1; slot <= 3 && slot < static_cast<int>(player.Slots.size()); ++slot) {
    if (player.Slots[static_cast<std::size_t>(slot)] != AbilityId::ArcBeam) continue;
    // With RunningCurrent a running channel is kept through a dodge, unless it exposes the bot to
    // damage.
    if (r.Channelling && r.Sheet.Has(RuleId::RunningCurrent) && !exposed) continue;
    const Buttons button = PlayerState::ButtonFor(slot);
    r.Held &= ~button;
    // A press counts as new only if the button was up the tick before. If it was held, this tick
    // only lets it go, and the press can follow once PreviousHeld no longer contains it.
    if (r.Channelling && player.ChannelSlot == slot && !HasAny(r.Held & Buttons::Dash) &&
        !HasAny(player.PreviousHeld & button)) {
      // Pressing the beam's button again ends the channel.
      r.Held |= button;
      command.Recasts = command.Recasts.With(slot, player.ChannelEffectId);
    }
  }
}

bool BotParty::ContinuesSafely(const SimWorld& world, const PlayerState& player, Vec2 dodge,
                               std::span<const PlayerCommand> /*humans*/) {
  const std::span<const BotThreat> threats = CarefulFor(world, player.Id)
                                                 ? OrderThreats()
                                                 : std::span<const BotThreat>(_perception.Threats);
  BotSurvival::EscapePlan scratch{.Move = dodge};
  // The sense is inverted: a plan means the planner still wants to change something, so the old
  // dodge is not simply continued. The plan itself is thrown away.
  if (BotSurvival::PlanPreparedWithEscape(world, player, _navigation, threats, _forecast, scratch,
                                          {.PreviousDodge = dodge}))
    return false;
  return _navigation.ClearStep(player.Position, dodge * _seats[At(player.Id)].WalkStep, R);
}

// Tells whether a bot wants to close on its target but has been stopped by something other than
// its own governor, goal or positioning. It reads the decision and GovernorHeld of the current
// tick, so it is meaningful only after the bot has reacted.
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

// Counts how many ticks in a row the whole party has stood in the same standstill, with the same
// members, targets and positions. Returns false when movement breaks the count, and sets confirmed
// once the count reaches StoppedApproachConfirmTicks.
bool BotParty::ConfirmStoppedApproach(const SimWorld& world, bool moving, bool& confirmed) {
  const std::int32_t tick = world.Tick;
  std::int32_t members = 0;
  for (const PlayerCommand& command : _commands) {
    if (!BotActors::InRange(command.PlayerId)) continue;  // no seat: no bit of its own
    // One bit marks the player and another, four places up, marks a bot. A human 1 and a bot 2
    // give 2 + 4 + 64 = 70. If a bot takes over seat 1 the mask changes and the count starts anew.
    members |= 1 << command.PlayerId;
    if (IsBot(command.PlayerId)) members |= 1 << (command.PlayerId + 4);
  }
  // Gives three distinct answers: the target id for a candidate, 0 for any other bot and -1 for a
  // human, so a change of role breaks the match just as a change of target does.
  const auto expectedTarget = [&](const PlayerState& player) {
    if (StoppedApproachCandidate(world, player)) return _seats[At(player.Id)].CombatTarget;
    return IsBot(player.Id) ? 0 : -1;
  };
  bool consistent = true;
  bool sameTick = true;
  bool allLong = true;
  std::int32_t least = StoppedApproachConfirmTicks;
  for (const PlayerCommand& command : _commands) {
    const PlayerState& player = *SeatPlayer(world, command.PlayerId);
    const BotMovementState& state = _seats[At(command.PlayerId)].Movement;
    // A zero count means the record was reset and cannot match. The stored tick may be this one or
    // the one before; a larger gap breaks the run.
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
    const PlayerState& player = *SeatPlayer(world, command.PlayerId);
    // Once the standstill is confirmed a candidate may have moved, as a released bot does, without
    // losing the count. All others must still be where they were.
    if (allLong && StoppedApproachCandidate(world, player)) continue;
    if (_seats[At(command.PlayerId)].Movement.StoppedApproachPosition != player.Position)
      still = false;
  }
  confirmed = false;
  if (moving && !(still && allLong)) return false;
  // A second call in the same tick keeps the count and a call on the next tick adds one: 3 stays 3
  // or becomes 4, up to the limit. Any mismatch starts again at 1.
  const std::int32_t ticks =
      still ? SimMath::Min(StoppedApproachConfirmTicks, sameTick ? least : least + 1) : 1;
  for (const PlayerCommand& command : _commands) {
    const PlayerState& player = *SeatPlayer(world, command.PlayerId);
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

// False means that this is no standstill and makes the caller wipe the count. True means the count
// stands, whether or not a bot was released.
bool BotParty::TryRepairStoppedApproach(const SimWorld& world) {
  const RunState* run = world.Run.get();
  if (!Playing(run) || run->Phase != RoomPhase::Fighting || world.Boss != nullptr ||
      world.Warden != nullptr || !_perception.Threats.empty())
    return false;
  const std::int32_t tick = world.Tick;
  int candidates = 0;
  bool anyMoving = false;
  for (const PlayerCommand& command : _commands) {
    const PlayerState* player = SeatPlayer(world, command.PlayerId);
    if (player == nullptr) continue;
    const bool moves = !IsZero(command.Move);
    const bool candidate = StoppedApproachCandidate(world, *player);
    // One player doing anything but standing or using the primary button rules out a standstill.
    // Only a candidate may be moving. Dashes and revivals are tested against the next tick, when a
    // released step would take effect.
    if (!player->Alive() || command.Recasts != RecastIntents() ||
        PlayerAction::AnyChoice(command.Actions) || HasAny(command.Held & ~Buttons::Primary) ||
        player->ChannelEffectId != 0 || !IsZero(player->PushVelocity) ||
        player->DashEndTick >= tick + 1 || ReviveRules::RisingAt(world, player->Id, tick + 1) ||
        (moves && !candidate))
      return false;
    if (candidate) ++candidates;
    anyMoving = anyMoving || moves;
  }
  // A lone bot cannot be in a mutual block, so at least two must want to close.
  if (candidates < 2) return false;
  for (std::size_t i = 0; i < world.Players.size(); ++i)
    for (std::size_t j = i + 1; j < world.Players.size(); ++j)
      if ((world.Players[i]->Position - world.Players[j]->Position).LengthSquared() <
          (2 * R) * (2 * R))
        return false;

  bool confirmed = false;
  if (!ConfirmStoppedApproach(world, anyMoving, confirmed)) return false;
  // While a bot is already moving the count is kept, but no second one is released.
  if (!confirmed || anyMoving) return true;

  // Release: everyone must fit where they stand.
  if (_stoppedBodies.size() < world.Enemies.size()) _stoppedBodies.resize(world.Enemies.size());
  const int count = PlayerSystem::FillEnemyBodies(world, _stoppedBodies, false);
  const std::span<const Obb> solids = RoomSolids::Live(world, RoomSolids::Empty);
  const RoomShape& room = *world.Room();
  for (const auto& held : world.Players) {
    const PlayerState& player = *held;
    if (!player.Alive()) continue;
    // A zero move that returns another position means that collision would push the player out.
    // Nobody is released from such a state.
    if (Collision::Overlaps(player.Position, R, _stoppedBodies, count) ||
        Collision::MoveCircleAmong(room, player.Position, Vec2::Zero, R, _stoppedBodies, count,
                                   solids) != player.Position)
      return false;
  }
  for (PlayerCommand& command : _commands) {
    const PlayerState* player = SeatPlayer(world, command.PlayerId);
    if (player == nullptr || !StoppedApproachCandidate(world, *player)) continue;
    const Vec2 request = _seats[At(player->Id)].StoppedApproachRequest;
    if (IsZero(request)) continue;
    const StatSheet& sheet = Builds::SheetFor(world, player->Id);
    // Predicts the step with the speed of the next tick. The request is clamped to length one
    // here, while the command below receives it unclamped.
    const Vec2 step =
        request.ClampLength(SimScalar::One) *
        PlayerSystem::WalkSpeedAt(world, *player, sheet,
                                  MomentumRules::SpeedFactorAt(world, tick + 1), tick + 1) *
        Tuning::TickSeconds;
    if (IsZero(step)) continue;
    const Vec2 end = player->Position + step;
    // Exact equality rejects a step that would be shortened or slid aside by a body, wall or
    // solid.
    if (Collision::MoveCircleAmong(room, player->Position, step, R, _stoppedBodies, count,
                                   solids) != end)
      continue;
    bool blocked = false;
    for (const auto& held : world.Players) {
      const PlayerState& other = *held;
      if (other.Id == player->Id || !other.Alive()) continue;
      // Others are passed with zero movement because no command moves at this point; anyMoving has
      // already been ruled out.
      if (BotClearance::StepCrowds(player->Position, end, other.Position, Vec2::Zero,
                                   SimScalar(121) / 100))
        blocked = true;
    }
    if (blocked) continue;
    // The first bot in command order whose step fits is released, and only that one, so two
    // blocked bots cannot step into each other together.
    command.Move = request;
    StoppedApproachActor = player->Id;
    return true;
  }
  // Nobody could step, but the count is kept, so the next tick can try again without a new wait.
  return true;
}

void BotParty::RepairStoppedApproach(const SimWorld& world) {
  if (TryRepairStoppedApproach(world)) return;
  // Clears every seat, not just the candidates, because the count is shared by the party and one
  // stale record would spoil the match.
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
