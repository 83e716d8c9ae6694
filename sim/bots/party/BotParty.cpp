/*
 * Plays the bot seats of a party, turning the world and the humans' commands into one command for
 * each player in it. A round first drops memory of an old room, then takes orders, senses threats
 * and lets each seat decide. Later passes rewrite those commands in place: approaches, the retreat
 * guard, reactions to threats, and a final settling that stores what is sent. Seat memory lasts
 * between rounds, while the cached players, solids and walking speeds belong to one round. The
 * order of the passes matters, because each reads what the earlier ones left.
 */
#include "sim/bots/party/BotParty.h"

#include "sim/bots/party/BotActors.h"

#include <algorithm>
#include <string>

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/draft/BotDraftPolicy.h"
#include "sim/bots/motion/BotGovernor.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimScalarMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {
namespace {

using BotActors::At;
constexpr auto InActors = BotActors::InRange;

const char* const OutOfRange = "Specified argument was out of the range of valid values.";

// Stands still but keeps the current aim point; a human without a command this tick gets this one.
PlayerCommand IdleCommand(const PlayerState& player) {
  return PlayerCommand(player.Id, Vec2::Zero, player.AimPoint, Buttons::None, std::nullopt,
                       RecastIntents());
}

}  // namespace

// Eight unit directions 45 degrees apart, so the opposite of entry i is entry (i + 4) % 8. The
// diagonals come from a normalised (1, 1), which gives them the same length as the axes.
const std::array<Vec2, 8>& BotParty::CarefulRing() {
  static const std::array<Vec2, 8> ring = [] {
    const Vec2 d = Vec2(SimScalar(1), SimScalar(1)).Normalized();
    return std::array<Vec2, 8>{Vec2(1, 0),  d,  Vec2(0, 1),  Vec2(-d.X, d.Y),
                               Vec2(-1, 0), -d, Vec2(0, -1), Vec2(d.X, -d.Y)};
  }();
  return ring;
}

BotParty::BotParty() : FiringDistanceCap(BotCombatPolicy::DefaultFiringDistanceCap) {
  _commands.reserve(4);
  // Room for the enemies of a crowded room, so a retreat looks round without allocating.
  _retreatEnemies.reserve(64);
  // Room for a barrel room's solids, so a round reads them without allocating.
  _roundSolids.reserve(64);
  // Room for the game's tree, so a pending point is weighed without allocating.
  _learnScratch.Reserve(SkillTree::Full()->Nodes().size());
}

void BotParty::Add(std::int32_t actor, BotLoadout loadout) {
  // A seat can be filled only once. Both checks come before any write, so a refused call leaves
  // the party unchanged.
  if (!InActors(actor) || _seats[At(actor)].Member.has_value())
    throw ArgumentOutOfRangeException("actor", std::to_string(actor), OutOfRange);
  BotLoadout known{};
  if (!BotLoadout::TryKnown(static_cast<std::int32_t>(loadout.Class),
                            static_cast<std::int32_t>(loadout.Theme), known))
    throw ArgumentException("Unknown bot loadout.", "loadout");
  _seats[At(actor)].Member = known;
  // Actor 3 sets bit 2, the layout BotOrderBook::Observe expects.
  _botMask |= 1 << (actor - 1);
}

int BotParty::Count() const noexcept {
  int count = 0;
  for (const BotSeat& seat : _seats)
    if (seat.Member.has_value()) ++count;
  return count;
}

bool BotParty::Contains(std::int32_t actor) const noexcept {
  return InActors(actor) && _seats[At(actor)].Member.has_value();
}

bool BotParty::IsBot(std::int32_t id) const noexcept { return Contains(id); }

bool BotParty::TryGetLoadout(std::int32_t actor, BotLoadout& loadout) const noexcept {
  // Reset first, so a caller that gets false holds a default loadout and not an old one.
  loadout = BotLoadout();
  if (!Contains(actor)) return false;
  loadout = *_seats[At(actor)].Member;
  return true;
}

BotDecision BotParty::DecisionFor(std::int32_t actor) const noexcept {
  return InActors(actor) ? _seats[At(actor)].Decision : BotDecision();
}

// Gives a reference into the seat, so an actor out of range throws, where DecisionFor can return
// an empty decision.
const BotMovementState& BotParty::MovementOf(std::int32_t actor) const {
  if (!InActors(actor))
    throw ArgumentOutOfRangeException("actor", std::to_string(actor), OutOfRange);
  return _seats[At(actor)].Movement;
}

bool BotParty::ReversalHeld(std::int32_t actor, std::int32_t tick) const noexcept {
  // The end is exclusive: a hold begun at tick 100 runs to 107 and is last reported at 106.
  return actor >= 0 && actor <= 4 && tick < _seats[At(actor)].Movement.ReversalHoldUntil;
}

bool BotParty::SpacingActed(std::int32_t actor) const noexcept {
  return actor >= 0 && actor <= 4 && _seats[At(actor)].SpacingActedNow;
}

void BotParty::IssueOrder(const SimWorld& world, std::int32_t caller, Callout callout, Vec2 spot) {
  // Must come first: if the room has changed, a refresh after the issue would clear the new order
  // along with the old ones.
  RefreshSteeringContext(world);
  _orders.Issue(world, caller, callout, spot);
}

void BotParty::ClearLanes() noexcept {
  for (BotSeat& seat : _seats) {
    seat.ApproachTarget = 0;
    seat.ApproachDirection = Vec2::Zero;
    seat.FlankTarget = 0;
    seat.FlankSide = 0;
  }
}

void BotParty::RefreshSteeringContext(const SimWorld& world) {
  const RunState* run = world.Run.get();
  const std::int32_t seed = run != nullptr ? run->RunSeed : 0;
  const std::int32_t floor = run != nullptr ? run->Floor : 0;
  const std::int32_t room = run != nullptr ? run->Room : 0;
  // Seed, floor and room together identify the room. While they stay the same the seats keep their
  // memory, and without a run all three count as 0.
  if (seed == _steeringSeed && floor == _steeringFloor && room == _steeringRoom) return;
  // Movement memory, orders, aim and lanes hold positions and enemy ids of the room just left, so
  // they are dropped together.
  for (BotSeat& seat : _seats) seat.Movement = BotMovementState{};
  _orders.Clear();
  _aim.Clear();
  _steeringSeed = seed;
  _steeringFloor = floor;
  _steeringRoom = room;
  ClearLanes();
}

BotTheme BotParty::ThemeOf(const SimWorld& world, std::int32_t actor) const {
  if (world.Run == nullptr || !Contains(actor)) return BotTheme::None;
  // All seats are worked out for one answer, because a seat's draw depends on what the seats
  // before it took.
  return Themes(world)[At(actor)];
}

std::array<BotTheme, BotParty::Actors> BotParty::Themes(const SimWorld& world) const {
  std::array<BotTheme, Actors> themes{};
  const RunState* run = world.Run.get();
  if (run == nullptr) return themes;
  // Mask of themes already spoken for. The run's human members fill it first, and one with no
  // dominant theme claims nothing.
  std::int32_t taken = 0;
  for (const auto& member : run->Players) {
    if (Contains(member->PlayerId)) continue;
    const BotTheme dominant = BotDraftPolicy::Dominant(*member, BotTheme::None);
    if (dominant != BotTheme::None) taken |= BotDraftPolicy::Bit(dominant);
  }
  // Each seat draws after the seats before it took theirs, so one pass in
  // seat order draws every seat's as its own question would.
  for (std::int32_t seat = 1; seat < Actors; ++seat) {
    if (!Contains(seat)) continue;
    const BotTheme own = _seats[At(seat)].Member->Theme;
    const BotTheme theme =
        own != BotTheme::None ? own : _draws[At(seat)].Draw(run->RunSeed, seat, taken);
    // The drawn theme is marked, not the refitted one below, so a seat whose spellbook shifts its
    // theme does not change the draws of later seats.
    taken |= BotDraftPolicy::Bit(theme);
    const RunPlayer* member = run->For(seat);
    // A theme chosen in the loadout is final; only a drawn theme may follow the seat's spellbook,
    // and only when the run has a record of that seat.
    themes[At(seat)] = own != BotTheme::None || member == nullptr
                           ? theme
                           : _refits[At(seat)].Refit(*member, theme);
  }
  return themes;
}

BotTheme BotParty::KeptDraw::Draw(std::int32_t seed, std::int32_t seat, std::int32_t taken) {
  // The seat number is not compared, because each seat has its own KeptDraw. A new seed or a
  // changed mask draws again.
  if (!Valid || Seed != seed || Taken != taken)
    *this = {true, seed, taken, BotDraftPolicy::Assign(seed, seat, taken)};
  return Theme;
}

BotTheme BotParty::KeptRefit::Refit(const RunPlayer& member, BotTheme current) {
  // With fewer than three spells the seat keeps the theme it was given.
  if (member.Spellbook.size() < 3) return current;
  // What the refit reads: the spellbook, the facets and the theme it keeps on a tie.
  const std::size_t count = member.Spellbook.size();
  // A spellbook longer than the kept array cannot be remembered, so its result is worked out anew
  // each time and Valid stays false.
  const bool fits = count <= Spellbook.size();
  // Count is compared before the contents, so equal spellbooks of the same length are needed for a
  // hit and unused entries of the array are never read.
  if (fits && Valid && Current == current && Count == count && Facets == member.Facets &&
      std::equal(member.Spellbook.begin(), member.Spellbook.end(), Spellbook.begin()))
    return Result;
  Result = BotDraftPolicy::Dominant(member, current);
  Valid = fits;
  if (fits) {
    Current = current;
    Count = count;
    Facets = member.Facets;
    std::copy(member.Spellbook.begin(), member.Spellbook.end(), Spellbook.begin());
  }
  return Result;
}

const std::vector<PlayerCommand>& BotParty::Commands(const SimWorld& world,
                                                     std::span<const PlayerCommand> humans,
                                                     std::int32_t autonomousDoor) {
  // The world stands still until the commands are made.
  const BotSightMemo::Round round(_sightMemo, &world);
  const std::span<const Obb> solids = RoomSolids::Live(world, RoomSolids::Empty);
  _roundSolids.assign(solids.begin(), solids.end());
  _solidsWorld = &world;
  _roundEligible = false;
  // Pointers of the last round may no longer point at live players, so they are cleared before
  // this world's are filled in. If two players share an id, the first is kept.
  for (RoundSeat& seat : _round) seat.Player = nullptr;
  for (const auto& held : world.Players)
    if (InActors(held->Id) && _round[At(held->Id)].Player == nullptr)
      _round[At(held->Id)].Player = held.get();
  // Runs on every way out, a throw included. Once the world pointer is null, SeatPlayer asks the
  // world itself and no longer trusts pointers kept for this round.
  struct ForgetSolids {
    const SimWorld*& World;
    bool& Eligible;
    ~ForgetSolids() {
      World = nullptr;
      Eligible = false;
    }
  } const forgetSolids{_solidsWorld, _roundEligible};
  // What the round learnt of its walking speeds goes with it.
  struct ForgetWalks {
    std::array<std::optional<SimScalar>, Actors>& Walks;
    ~ForgetWalks() { Walks.fill(std::nullopt); }
  } const forgetWalks{_roundWalks};
  // Checked before the seats are touched, so a refused door leaves their memory as it was.
  CheckAutonomousDoor(world, autonomousDoor);
  for (BotSeat& seat : _seats) {
    seat.CombatTarget = 0;
    seat.StoppedApproachRequest = Vec2::Zero;
  }
  // The returned list is this member, so a caller's reference shows the new commands after the
  // next call.
  _commands.clear();
  StoppedApproachActor = 0;

  // The context goes first, since a room change clears the orders; new pings are then read, and
  // ended orders dropped before Sense turns the current one into a threat.
  RefreshSteeringContext(world);
  _orders.Observe(world, _botMask, humans);
  _orders.Refresh(world);
  Sense(world);
  DecideAll(world, humans, autonomousDoor);
  SelectApproaches(world);
  GuardRetreatOvershoot(world);
  // Measured from the moves that approaches and the retreat guard settled on, before any seat
  // reacts, so the figures do not depend on which seat reacts first.
  MeasureTravel(world);
  ReactAll(world, humans);
  RepairStoppedApproach(world);
  // Last, because what it stores must be the move really sent.
  SettleSent(world);
  return _commands;
}

void BotParty::CheckAutonomousDoor(const SimWorld& world, std::int32_t autonomousDoor) const {
  // -1 means that no door was chosen for the party. Any other value needs a party of bots only and
  // must index the run's offer: with three offers, 0 to 2.
  if (autonomousDoor == -1) return;
  for (const auto& player : world.Players)
    if (!IsBot(player->Id))
      throw InvalidOperationException("Humans own route choices in companion parties.");
  const RunState* run = world.Run.get();
  if (autonomousDoor < 0 || run == nullptr ||
      autonomousDoor >= static_cast<std::int32_t>(run->Offer.size()))
    throw ArgumentOutOfRangeException("autonomousDoor", std::to_string(autonomousDoor), OutOfRange);
}

const PlayerState* BotParty::SeatPlayer(const SimWorld& world, std::int32_t id) const {
  // The table filled by Commands answers only for the world of the running round; any other world
  // or id goes through the ordinary lookup.
  return &world == _solidsWorld && InActors(id) ? _round[At(id)].Player : world.FindPlayer(id);
}

bool BotParty::CoverAt(std::int32_t tick, BotNovaCover& cover) const {
  // The kept cover holds for one tick only. Another tick is worked out from the perceived threats.
  if (tick != _roundCover.Tick) return BotProtection::Cover(_perception.Threats, tick, cover);
  cover = _roundCover.Cover;
  return _roundCover.Covered;
}

void BotParty::Sense(const SimWorld& world) {
  _navigation.Refresh(world.Room(), world.Enemies, RoomSolids::Live(world, RoomSolids::Empty));
  _perception.Refresh(world);
  // Filled after the perception refresh, since the cover is computed from the threats just read.
  _roundCover.Tick = world.Tick;
  _roundCover.Covered = BotProtection::Cover(_perception.Threats, world.Tick, _roundCover.Cover);
  _aim.Observe(world);

  // As much room as the perceived threats' list has, and one for an order;
  // the lists a seat's reaction picks out of them hold as many.
  const std::size_t threats = _perception.Threats.capacity() + 1;
  _orderThreats.reserve(threats);
  _wadeThreats.reserve(threats);
  _shelterThreats.reserve(threats);
  const BotOrder& order = _orders.Current;
  _orderSpot = order.Callout == Callout::Careful && order.Obeyed(world.Tick);
  _orderThreats.clear();
  if (_orderSpot) {
    _orderThreats.assign(_perception.Threats.begin(), _perception.Threats.end());
    // The 6 equals BotOrder::ObeyDelayTicks, so for an order issued at tick 100 the threat is
    // given 106, the tick from which the order is obeyed. Changing one means changing the other.
    _orderThreats.push_back(BotThreat::Careful(order.Spot, order.StartTick + 6, order.EndTick));
  }
  // Comes after the order's threat is added, because the rescue plan takes the full threat list as
  // well as the perceived one.
  _rescue.Refresh(world, *this, _navigation, _perception.Threats, OrderThreats(),
                  RallyBody(world, order));
  _forecast.Keep(world);
  if (!OrderThreats().empty())
    _forecast.Refresh(world);
  else
    _forecast.ForgetWalks();  // so no kept walk outlives its tick, a replayed one included
}

void BotParty::DecideAll(const SimWorld& world, std::span<const PlayerCommand> humans,
                         std::int32_t autonomousDoor) {
  // What all seats share is computed once here, before the first decision reads it.
  _roundRemaining = BotCombatPolicy::RemainingEnemies(world);
  const std::array<BotTheme, Actors> themes = Themes(world);
  const std::array<std::int32_t, Actors> ranks = Ranks(world);
  std::array<SimScalar, Actors> close{};
  std::array<const EffectState*, Actors> auras{};
  BotCombatPolicy::SeatEffects(world, close, auras);
  // Player is carried over because Commands has already filled it; the other fields are replaced.
  for (std::size_t seat = 0; seat < _round.size(); ++seat)
    _round[seat] = {_round[seat].Player, themes[seat], ranks[seat], close[seat], auras[seat]};
  // Commands follow the order of the world's players. A human's first command counts and further
  // ones for the same id are ignored.
  for (const auto& held : world.Players) {
    const PlayerState& player = *held;
    if (IsBot(player.Id)) {
      _commands.push_back(Decide(world, player, *_seats[At(player.Id)].Member, autonomousDoor));
      continue;
    }
    PlayerCommand command = IdleCommand(player);
    for (const PlayerCommand& human : humans) {
      if (human.PlayerId != player.Id) continue;
      command = human;
      break;
    }
    _commands.push_back(std::move(command));
  }
}

void BotParty::ReactAll(const SimWorld& world, std::span<const PlayerCommand> humans) {
  const RunState* run = world.Run.get();
  // Without a live run, and in practice, the decided commands go out without reactions.
  if (run == nullptr || run->Over || run->Practice != nullptr) return;
  for (PlayerCommand& command : _commands) {
    const PlayerState* player = SeatPlayer(world, command.PlayerId);
    if (!IsBot(command.PlayerId) || player == nullptr || !player->Alive()) continue;
    // Kept before React replaces the command, after which the approach's own move could no longer
    // be read from it.
    if (_seats[At(command.PlayerId)].ApproachEligible)
      _seats[At(command.PlayerId)].StoppedApproachRequest = command.Move;
    command = React(world, *player, std::move(command), humans);
  }
}

void BotParty::SettleSent(const SimWorld& world) {
  for (PlayerCommand& command : _commands) {
    if (!IsBot(command.PlayerId)) continue;
    // A normalised heading can round a raw step past 1, which the guarded
    // command decoder refuses; a seat's stick never goes beyond the unit box.
    command.Move = Vec2(SimScalarMath::Clamp(command.Move.X, -SimScalar::One, SimScalar::One),
                        SimScalarMath::Clamp(command.Move.Y, -SimScalar::One, SimScalar::One));
    BotMovementState& state = _seats[At(command.PlayerId)].Movement;
    // Stored after the clamp, so the governor's next GovernBegin builds the leg from the move
    // really sent.
    state.GovOut = command.Move;
    OwnOptionalMovement(world, command, state);
    const PlayerState* player = SeatPlayer(world, command.PlayerId);
    // Evading and dashing may turn sharply on purpose, so the reversal hold must not carry over
    // from them. The tick test covers a dash that will still be running next tick: with the dash
    // ending at 50, it holds up to tick 48.
    if (_seats[At(command.PlayerId)].Decision.Intent == BotIntent::Evade ||
        HasAny(command.Held & Buttons::Dash) ||
        (player != nullptr && world.Tick + 1 < player->DashEndTick))
      BotGovernor::ReleaseOrdinaryGuard(state);
    // An exit direction set this tick survives only if the seat still fights and its sent move
    // lies within about 20 degrees of it (cosine 15/16). A zero move fails before it would be
    // normalised.
    if (state.ExitDirection != Vec2::Zero && state.ExitTick == world.Tick) {
      const bool keeps = _seats[At(command.PlayerId)].Decision.Intent == BotIntent::Combat &&
                         command.Move != Vec2::Zero &&
                         Vec2::Dot(command.Move.Normalized(), state.ExitDirection.Normalized()) >=
                             SimScalar(15) / 16;
      if (!keeps) state.ExitDirection = Vec2::Zero;
    }
  }
}

void BotParty::MeasureTravel(const SimWorld& world) {
  // Cleared for all seats first, so dead or absent players leave zeros and not last tick's travel.
  for (BotSeat& seat : _seats) {
    seat.HumanTravel = Vec2::Zero;
    seat.BotTravel = Vec2::Zero;
    seat.SocialDistance = SimScalar::Zero;
    seat.WalkStep = SimScalar::Zero;
  }
  const std::int32_t tick = world.Tick;
  const SimScalar factor = MomentumRules::SpeedFactor(world);
  for (const PlayerCommand& command : _commands) {
    const std::int32_t actor = command.PlayerId;
    const PlayerState* player = SeatPlayer(world, actor);
    if (player == nullptr || !player->Alive() || !InActors(actor)) continue;
    const StatSheet& sheet = Builds::SheetFor(world, actor);
    const SimScalar walk = PlayerSystem::WalkSpeed(world, *player, sheet, factor);
    // Kept for the rest of the round, and forgotten when Commands returns.
    _roundWalks[At(actor)] = walk;
    const SimScalar quarter = walk / 4;
    _seats[At(actor)].WalkStep = quarter * 4 / 30;
    _seats[At(actor)].SocialDistance = SocialLookahead(world, *player, quarter);
    // Clamping first means an over-long move counts as a full stick, while half a stick gives half
    // the distance.
    const Vec2 travel = command.Move.ClampLength(SimScalar::One) * _seats[At(actor)].SocialDistance;
    if (!IsBot(actor)) {
      // A human's travel counts as asked. A bot's counts only when it can walk freely; rooted,
      // dashing, pushed or channelling, it stays zero.
      _seats[At(actor)].HumanTravel = travel;
    } else if (tick >= player->RootedUntilTick && tick > player->DashEndTick &&
               player->PushVelocity == Vec2::Zero && player->ChannelEffectId == 0) {
      _seats[At(actor)].BotTravel = travel;
    }
  }
}

void BotParty::SelectApproaches(const SimWorld& world) {
  // Works in two passes: eligibility is settled for every seat before the first approach is
  // steered.
  for (BotSeat& seat : _seats) seat.ApproachEligible = false;
  for (const PlayerCommand& command : _commands) {
    const std::int32_t actor = command.PlayerId;
    if (!IsBot(actor)) continue;
    const PlayerState* player = SeatPlayer(world, actor);
    const BotMovementState& state = _seats[At(actor)].Movement;
    const BotDecision& decision = _seats[At(actor)].Decision;
    const std::int32_t targetId = _seats[At(actor)].CombatTarget;
    const EnemyState* target = targetId != 0 ? world.FindEnemy(targetId) : nullptr;
    Vec2 seat{};
    // The tests run left to right, so the null checks on player and target must stay ahead of the
    // terms that read them. The aim must equal the target's position exactly, which leaves out a
    // seat aiming elsewhere.
    const bool eligible = player != nullptr && player->Alive() && !Rallied(world, actor) &&
                          state.PositioningTarget == 0 && decision.Intent == BotIntent::Combat &&
                          target != nullptr &&
                          !BotCombatPolicy::PunishSeatFor(world, *player, seat, _botMask) &&
                          world.Tick >= player->RootedUntilTick &&
                          player->DashEndTick < world.Tick && player->PushVelocity == Vec2::Zero &&
                          player->ChannelEffectId == 0 && command.AimPoint == target->Position &&
                          Closing(actor, targetId, player->Position, target->Position);
    _seats[At(actor)].ApproachEligible = eligible;
    // Losing eligibility gives up the lane's target, so an old approach is not resumed against it.
    if (!eligible) _seats[At(actor)].ApproachTarget = 0;
  }
  for (PlayerCommand& command : _commands) {
    const std::int32_t actor = command.PlayerId;
    if (!IsBot(actor) || !_seats[At(actor)].ApproachEligible) continue;
    // Neither lookup comes back null: eligibility required both, and the world does not change
    // between the passes.
    const PlayerState& player = *SeatPlayer(world, actor);
    const EnemyState& target = *world.FindEnemy(_seats[At(actor)].CombatTarget);
    command.Move = Approach(world, player, target, _seats[At(actor)].ApproachStop, command.Move);
    // The decision is written again so that its goal matches the steered move and not the one
    // first decided.
    _seats[At(actor)].Decision =
        BotDecision{actor, world.Tick, BotIntent::Combat, player.Position + command.Move};
  }
}

void BotParty::GuardRetreatOvershoot(const SimWorld& world) {
  for (PlayerCommand& command : _commands) {
    const std::int32_t actor = command.PlayerId;
    if (!IsBot(actor)) continue;
    const BotMovementState& state = _seats[At(actor)].Movement;
    const std::int32_t targetId = _seats[At(actor)].CombatTarget;
    // Applies only to a fighting seat that backs away from the very enemy it targets and has no
    // other goal to walk to.
    if (_seats[At(actor)].Decision.Intent != BotIntent::Combat || state.GoalTarget != 0 ||
        targetId == 0 || state.RetreatTarget != targetId)
      continue;
    const PlayerState* player = SeatPlayer(world, actor);
    const EnemyState* target = world.FindEnemy(targetId);
    if (player == nullptr || target == nullptr) continue;
    const Vec2 away = player->Position - target->Position;
    // Positive while the seat stands nearer than its approach range. Outside that range, or when
    // the move does not lead away, there is nothing to overshoot.
    const SimScalar gap = _seats[At(actor)].ApproachRange - away.Length();
    if (gap <= SimScalar::Zero || Vec2::Dot(command.Move, away) <= SimScalar::Zero) continue;
    const StatSheet& sheet = Builds::SheetFor(world, actor);
    const SimScalar step =
        PlayerSystem::WalkSpeed(world, *player, sheet, MomentumRules::SpeedFactor(world)) *
        Tuning::TickSeconds;
    // At most three quarters of the remaining gap in one tick.
    const SimScalar scale = step <= SimScalar::Zero
                                ? SimScalar::Zero
                                : SimMath::Clamp(SimMath::Min(gap * 4, gap * 3 / (step * 4)),
                                                 SimScalar::Zero, SimScalar::One);
    // For a full stick with gap 0.1 and step 0.2, the terms are 0.4 and 0.375, so the move shrinks
    // to 0.375 and covers 0.075, three quarters of the gap. With gap 1 both terms exceed 1 and the
    // move stays whole.
    command.Move = command.Move * scale;
  }
}

std::shared_ptr<BotPerceptionState> BotParty::CaptureControllerState(const SimWorld& world) {
  // Brings the context, perception and aim up to this world first, so the snapshot does not mix in
  // memory of a room already left.
  RefreshSteeringContext(world);
  _perception.Refresh(world);
  // Dropped because it was computed from the threats before this refresh.
  _roundCover = {};
  _aim.Observe(world);
  const BotPerceptionState seen = _perception.Capture();
  return std::make_shared<BotPerceptionState>(
      seen.Tick, seen.Seed, seen.Floor, seen.Room, seen.Seen, Column(&BotSeat::FlankTarget),
      Column(&BotSeat::FlankSide), Column(&BotSeat::ApproachTarget),
      Column(&BotSeat::ApproachDirection), Column(&BotSeat::Movement), _orders.Current,
      _aim.Capture());
}

void BotParty::RestoreControllerState(const SimWorld& world, const BotPerceptionState* state) {
  const char* const lacks = "Controller history lacks approach lanes required by this bot policy.";
  // Approach lanes and movement are required, while the flank lists may be absent. All checks
  // precede the first write, so a rejected state leaves the controller as it was.
  if (state == nullptr || !state->ApproachTargets.has_value() ||
      !state->ApproachDirections.has_value() || !state->Movement.has_value())
    throw ArgumentException(lacks, "state");
  // Lists are indexed by actor id with entry 0 included, so each one present needs at least Actors
  // entries.
  const auto shortOf = [](const auto& list) {
    return list.has_value() && list->size() < static_cast<std::size_t>(Actors);
  };
  if (shortOf(state->FlankTargets) || shortOf(state->FlankSides) ||
      shortOf(state->ApproachTargets) || shortOf(state->ApproachDirections) ||
      shortOf(state->Movement))
    throw IndexOutOfRangeException();
  _perception.Restore(world, *state);
  _roundCover = {};
  // Must run before the seats are filled: on a room change it wipes movement, lanes, orders and
  // aim, and would erase what is restored below.
  RefreshSteeringContext(world);
  for (std::size_t i = 0; i < _seats.size(); ++i) {
    BotSeat& seat = _seats[i];
    // A state without flank lists restores as no flank target and no side.
    seat.FlankTarget = state->FlankTargets.has_value() ? (*state->FlankTargets)[i] : 0;
    seat.FlankSide = state->FlankSides.has_value() ? (*state->FlankSides)[i] : 0;
    seat.ApproachTarget = (*state->ApproachTargets)[i];
    seat.ApproachDirection = (*state->ApproachDirections)[i];
    seat.Movement = (*state->Movement)[i];
  }
  // Goes through the order book's own check, so an order that has ended by this world's tick is
  // not revived.
  _orders.Restore(world, state->Order);
  _aim.Restore(state->Aim.get());
}

}  // namespace sim
