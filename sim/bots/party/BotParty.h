#pragma once
// The bots' controller. Once per tick, before the tick is stepped, it turns
// the world into one ordinary command for every player: people's commands
// pass through, bot seats get decided ones. It never changes the world; it
// keeps its own memory, which is captured and restored with the world.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/bots/build/BotBuildPolicy.h"
#include "sim/bots/combat/BotEngagement.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/bots/memory/BotMovementState.h"
#include "sim/bots/memory/BotPerceptionState.h"
#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/motion/BotGovernor.h"
#include "sim/bots/orders/BotOrderBook.h"
#include "sim/bots/party/BotDecision.h"
#include "sim/bots/party/BotPathMemo.h"
#include "sim/bots/party/BotRescuePolicy.h"
#include "sim/bots/party/BotSeat.h"
#include "sim/bots/party/BotSightMemo.h"
#include "sim/bots/perception/BotPerception.h"
#include "sim/bots/seats/BotLoadout.h"
#include "sim/bots/shelter/BotShelterMemo.h"
#include "sim/bots/threat/BotNovaCover.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/space/EnemyNavigation.h"

namespace sim {

class SimWorld;
class RunState;
struct EffectState;
struct EnemyState;
struct PlayerState;

class BotParty {
 public:
  static constexpr int Actors = 5;  // indexed by actor id 1 to 4
  static constexpr SimScalar PersonalSpace = 3;
  static constexpr SimScalar StrafePace = SimScalar::FromRaw(SimScalar::Scale / 2);
  static constexpr std::int32_t PolicyVersion = 43;
  static constexpr SimScalar SpaceLegMaterial = SimScalar(2) / 5;
  static constexpr SimScalar SpaceLegPad = SimScalar(1) / 5;
  static constexpr SimScalar SpaceLegReach = 3;
  static constexpr SimScalar SpaceLegArrive = SimScalar(1) / 10;
  static constexpr std::int32_t SpaceLegMaxTicks = 60;
  static constexpr std::int32_t StoppedApproachConfirmTicks = 15;
  static constexpr std::int32_t DodgeMinTicks = 4;
  static const std::array<Vec2, 8>& CarefulRing();
  static const std::array<Vec2, 8>& SpacingDirections() { return CarefulRing(); }

  SimScalar FiringDistanceCap;
  std::int64_t Decisions = 0;
  std::int64_t BlockedDecisions = 0;
  std::int64_t ReversalHolds = 0;
  std::int32_t StoppedApproachActor = 0;

  BotParty();
  BotParty(const BotParty&) = delete;
  BotParty& operator=(const BotParty&) = delete;

  void Add(std::int32_t actor, BotLoadout loadout);
  int Count() const noexcept;
  bool Contains(std::int32_t actor) const noexcept;
  bool TryGetLoadout(std::int32_t actor, BotLoadout& loadout) const noexcept;
  std::int32_t BotMask() const noexcept { return _botMask; }

  // One command per player of the world, in its order; the same list every
  // tick. humans holds the people's commands; autonomousDoor is -1 or the
  // door offer an all-bot party walks to.
  const std::vector<PlayerCommand>& Commands(const SimWorld& world,
                                             std::span<const PlayerCommand> humans,
                                             std::int32_t autonomousDoor);

  BotDecision DecisionFor(std::int32_t actor) const noexcept;
  const BotOrder& Order() const noexcept { return _orders.Current; }
  void IssueOrder(const SimWorld& world, std::int32_t caller, Callout callout, Vec2 spot);
  BotTheme ThemeOf(const SimWorld& world, std::int32_t actor) const;
  void RefreshSteeringContext(const SimWorld& world);

  std::shared_ptr<BotPerceptionState> CaptureControllerState(const SimWorld& world);
  void RestoreControllerState(const SimWorld& world, const BotPerceptionState* state);

  bool ReversalHeld(std::int32_t actor, std::int32_t tick) const noexcept;
  bool SpacingActed(std::int32_t actor) const noexcept;
  std::int64_t NavigationQueries() const noexcept { return _navigation.QueryCount; }
  const BotMovementState& MovementOf(std::int32_t actor) const;

  // Goals and targets.
  const EnemyState* Target(const SimWorld& world, const PlayerState& player);
  bool Sight(const SimWorld& world, Vec2 from, Vec2 to) const;
  static bool Cautious(const PlayerState& player, BotMovementState& state) noexcept;
  static bool ApproachBand(BotMovementState& state, const EnemyState& target, SimScalar distance,
                           const BotCombatPolicy::EngagementBand& band) noexcept;
  bool Closing(std::int32_t actor, std::int32_t target, SimScalar distance) const;
  // Closing at Vec2::Distance(from, centre).
  bool Closing(std::int32_t actor, std::int32_t target, Vec2 from, Vec2 centre) const;
  Vec2 Approach(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                SimScalar range, Vec2 fallback);
  bool Rallied(const SimWorld& world, std::int32_t actor) const;
  std::int32_t RallyBody(const SimWorld& world, const BotOrder& order) const;
  bool CarefulFor(const SimWorld& world, std::int32_t actor) const;
  Vec2 OutsideCareful(Vec2 goal);
  Vec2 ServiceGoal(const SimWorld& world, const PlayerState& player, Vec2 point);
  static Vec2 DoorSlot(const Box& zone, std::int32_t rank, std::int32_t count);
  Vec2 WaitingGoal(const SimWorld& world, Vec2 position);
  Vec2 ReadyGoal(const SimWorld& world, const PlayerState& player);
  Vec2 BarrelHeading(const SimWorld& world, const PlayerState& player, const BotOrder& order,
                     bool& canShoot);
  bool OrderAnchor(const SimWorld& world, std::int32_t actor, Vec2& anchor, SimScalar& edge) const;
  Vec2 SafeOrderGoal(const SimWorld& world, Vec2 goal, Vec2 centre, SimScalar radius, Vec2 prefer,
                     bool& safe);

  // Manoeuvre and retreat.
  static constexpr SimScalar ManeuverBenefit = SimScalar::FromRaw(SimScalar::Scale / 2);
  static constexpr SimScalar ManeuverResolved = SimScalar::FromRaw(SimScalar::Scale / 4);
  static constexpr int ManeuverExitGain = 2;
  static constexpr int ManeuverRoomyExits = 6;
  static constexpr std::int32_t ReasonAllySpace = 1;
  static constexpr std::int32_t ReasonExits = 2;
  static constexpr int ExitLegTicks = 15;
  // distance: the bot's to its target, Vec2::Distance(player.Position, target.Position).
  Vec2 CombatManeuver(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                      SimScalar range, Vec2 heading, SimScalar distance);
  bool ManeuverSafe(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                    SimScalar range, Vec2 goal);
  bool ManeuverSafeUnculled(const SimWorld& world, const PlayerState& player,
                            const EnemyState& target, SimScalar range, Vec2 goal);
  bool ManeuverWorthwhile(const SimWorld& world, const PlayerState& player,
                          const BotMovementState& state, SimScalar personal);
  int OpenEscapeHeadings(Vec2 point, int enough = 8);
  static SimScalar AllySpaceDeficit(const SimWorld& world, const PlayerState& player, Vec2 at,
                                    SimScalar personal);
  static bool ClosesOnAnotherAlly(const SimWorld& world, const PlayerState& player, Vec2 at,
                                  SimScalar personal);
  static int StrafeDwell(std::int32_t actor, SimScalar distance);
  static int QuietDwell(std::int32_t actor) { return actor + 7; }
  Vec2 RetreatFromCrowd(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                        SimScalar range, Vec2 heading, bool escapeCrowd);
  bool Retreating(const SimWorld& world, std::int32_t actor) const;
  Vec2 PreserveRetreatExits(const SimWorld& world, const PlayerState& player,
                            const EnemyState& target, SimScalar range, Vec2 heading);
  Vec2 OpenHeading(const PlayerState& player, Vec2 heading);
  static Vec2 AroundBodies(const SimWorld& world, const PlayerState& player, Vec2 goal);
  bool ReachableRingPoint(const PlayerState& player, Vec2 point, const RunState& run);
  const BotRescuePolicy& Rescue() const noexcept { return _rescue; }

  // This tick's perceived threats.
  const std::vector<BotThreat>& Threats() const noexcept { return _perception.Threats; }
  // The threats a careful order's seats heed: the perceived ones and, while
  // the order is obeyed, its spot. Without that spot it is the perceived list
  // itself, so a tick copies nothing.
  std::span<const BotThreat> OrderThreats() const noexcept {
    return _orderSpot ? std::span<const BotThreat>(_orderThreats)
                      : std::span<const BotThreat>(_perception.Threats);
  }
  // The nova cover over the perceived threats at the tick: the one worked out
  // as the round senses them when the tick is the round's, else found afresh.
  bool CoverAt(std::int32_t tick, BotNovaCover& cover) const;
  // The player of the id, as the world finds it: a seat's from the round's
  // own list of them when the world is the round's.
  const PlayerState* SeatPlayer(const SimWorld& world, std::int32_t id) const;

  // Ally spacing: the move the bot may make instead of the one it asks for.
  SimScalar SocialLookahead(const SimWorld& world, const PlayerState& player,
                            SimScalar distance) const;
  Vec2 SpaceFromAllies(const SimWorld& world, const PlayerState& player, Vec2 requested,
                       std::span<const PlayerCommand> humans, bool completingDash);
  Vec2 SpaceFromAlliesCore(const SimWorld& world, const PlayerState& player, Vec2 requested,
                           std::span<const PlayerCommand> humans, bool completingDash,
                           bool finishingLeg);

  // Reaction: the decided command turned into the one that is sent.
  PlayerCommand React(const SimWorld& world, const PlayerState& player, PlayerCommand command,
                      std::span<const PlayerCommand> humans);
  bool ContinuesSafely(const SimWorld& world, const PlayerState& player, Vec2 dodge,
                       std::span<const PlayerCommand> humans);
  void RepairStoppedApproach(const SimWorld& world);
  bool TryRepairStoppedApproach(const SimWorld& world);
  bool ConfirmStoppedApproach(const SimWorld& world, bool moving, bool& confirmed);
  bool StoppedApproachCandidate(const SimWorld& world, const PlayerState& player) const;

 private:
  // The steps of Commands, in order.
  void CheckAutonomousDoor(const SimWorld& world, std::int32_t autonomousDoor) const;
  void Sense(const SimWorld& world);
  void DecideAll(const SimWorld& world, std::span<const PlayerCommand> humans,
                 std::int32_t autonomousDoor);
  void ReactAll(const SimWorld& world, std::span<const PlayerCommand> humans);
  void SettleSent(const SimWorld& world);
  PlayerCommand Decide(const SimWorld& world, const PlayerState& player, BotLoadout loadout,
                       std::int32_t autonomousDoor);
  // The decision's steps, in the order Decide runs them.
  struct DecideWork;
  struct CombatWork;
  void DecideCleared(const SimWorld& world, DecideWork& w, std::int32_t autonomousDoor);
  void SelectFightTarget(const SimWorld& world, DecideWork& w);
  void CombatHeading(const SimWorld& world, DecideWork& w, CombatWork& c);
  void ShieldFlank(const SimWorld& world, DecideWork& w, const CombatWork& c);
  void CrowdAndManeuver(const SimWorld& world, DecideWork& w, const CombatWork& c);
  void PunishSeat(const SimWorld& world, DecideWork& w);
  void FightOrders(const SimWorld& world, DecideWork& w);
  void RescueAndShelter(const SimWorld& world, DecideWork& w);
  void DecideMove(const SimWorld& world, DecideWork& w, bool close);
  void ShootObstacle(const SimWorld& world, DecideWork& w);
  Buttons DecideButtons(const SimWorld& world, DecideWork& w, bool close);
  // Ally spacing's steps, in the order SpaceFromAlliesCore runs them.
  struct SpacingWork;
  struct SpaceLegWork;
  void GiveWay(SpacingWork& s);
  bool StandingExit(const SpacingWork& s) const;
  bool GoalDirected(SpacingWork& s);
  bool ScoreCandidates(SpacingWork& s, bool finishingLeg);
  std::optional<Vec2> SpaceLeg(SpacingWork& s);
  std::optional<Vec2> ContinueSpaceLeg(SpacingWork& s, const SpaceLegWork& leg);
  std::optional<Vec2> StartSpaceLeg(SpacingWork& s, const SpaceLegWork& leg);
  Vec2 SidestepGuard(SpacingWork& s) const;
  // The reaction's steps, in the order React runs them.
  struct ReactWork;
  bool ReactSpacing(ReactWork& r);
  void EscapeWalk(ReactWork& r);
  void ChooseThreats(ReactWork& r);
  bool PlanDodge(ReactWork& r);
  void ContinueDodge(ReactWork& r);
  void DashToSeat(ReactWork& r);
  void ReleaseBeam(ReactWork& r, PlayerCommand& command);
  void SelectApproaches(const SimWorld& world);
  void GuardRetreatOvershoot(const SimWorld& world);
  void ClearLanes() noexcept;
  // One field of every seat, in seat order, for the controller's history.
  template <class T>
  std::vector<T> Column(T BotSeat::*field) const {
    std::vector<T> column;
    column.reserve(_seats.size());
    for (const BotSeat& seat : _seats) column.push_back(seat.*field);
    return column;
  }
  bool IsBot(std::int32_t id) const noexcept;
  // Each seat's rank among the world's bots, by id: how many have a lower one.
  std::array<std::int32_t, Actors> Ranks(const SimWorld& world) const;
  bool Clear(Vec2 point);
  bool ClearStep(Vec2 from, Vec2 step);
  bool Reachable(Vec2 from, Vec2 point);
  // The navigation's Toward and Reposition at the player radius, through _pathMemo.
  Vec2 PathToward(Vec2 from, Vec2 goal, bool laneBlocked = false);
  Vec2 PathReposition(Vec2 from, Vec2 threat, SimScalar safeDistance);
  void MeasureTravel(const SimWorld& world);
  void GovernBegin(const SimWorld& world, const PlayerState& player);
  Vec2 Govern(const SimWorld& world, const PlayerState& player, Vec2 ask, bool spacingActed,
              bool yielded, std::span<const PlayerCommand> humans);
  Vec2 SteadyMove(const SimWorld& world, const PlayerState& player, Vec2 move);
  void OwnOptionalMovement(const SimWorld& world, const PlayerCommand& sent,
                           BotMovementState& state);

  std::array<BotSeat, Actors> _seats{};
  BotPerception _perception;
  BotOrderBook _orders;
  std::vector<BotThreat> _orderThreats;
  bool _orderSpot = false;
  // Every seat asks the same cover in a round, so it is found once. Tick is
  // the round's, or the lowest int while no round's cover is kept.
  struct RoundCover {
    std::int32_t Tick = std::numeric_limits<std::int32_t>::min();
    bool Covered = false;
    BotNovaCover Cover{};
  };
  RoundCover _roundCover;
  std::vector<BotThreat> _wadeThreats;
  std::vector<BotThreat> _shelterThreats;
  BotForecastGeometry _forecast;
  // The bots' own paths: player solids counted, queries counted.
  EnemyNavigation _navigation{true, true};
  // Sight answers within one round of commands; Sight is a question, not a change.
  mutable BotSightMemo _sightMemo;
  BotPathMemo _pathMemo;
  // The round's live solids, read once as it starts: its world stands still,
  // so each line it asks of that world needs no fresh reading of them.
  std::vector<Obb> _roundSolids;
  const SimWorld* _solidsWorld = nullptr;
  std::vector<PlayerCommand> _commands;
  std::int32_t _steeringSeed = 0;
  std::int32_t _steeringFloor = 0;
  std::int32_t _steeringRoom = 0;
  BotAimMemory _aim;
  std::vector<CollisionBody> _stoppedBodies;
  std::int32_t _botMask = 0;
  bool _spaceLegHeld = false;
  BotRescuePolicy _rescue;
  BotShelterMemo _shelterMemo;
  // The enemies a retreat weighs: those within its reach, each asked whether
  // the bot sees it only when its answer could change what the retreat
  // decides, and at most once a fill.
  struct RetreatEnemy {
    const EnemyState* Enemy;
    std::int8_t Seen;  // -1 not asked yet, else whether the bot sees it
  };
  std::vector<RetreatEnemy> _retreatEnemies;
  // Whom _retreatEnemies was filled for within one CrowdAndManeuver, whose
  // retreat from the crowd and kept exits ask the same bot's list twice of
  // one world; outside it every fill is made afresh.
  struct RetreatFill {
    bool Open = false;
    std::int32_t Actor = 0;  // 0: not filled
    SimScalar Range{};
  };
  RetreatFill _retreatFill;
  // Target's candidates once its nearest is hidden: kept for their storage.
  struct TargetCandidate {
    SimScalar Distance;  // squared
    const EnemyState* Enemy;
  };
  std::vector<TargetCandidate> _targetCandidates;
  // The enemies Target may choose, in the world's order, with what it reads
  // of each: every seat of a round chooses among the same ones, so the
  // round's are found by its first choice; outside a round, by every one.
  struct EligibleEnemy {
    Vec2 Position;
    std::int32_t Id;
    const EnemyState* Enemy;
  };
  std::vector<EligibleEnemy> _eligibleEnemies;
  bool _roundEligible = false;  // whether _eligibleEnemies holds the round's
  const std::vector<EligibleEnemy>& EligibleEnemies(const SimWorld& world, bool tomeWindow);
  BotBuildPolicy::LearnScratch _learnScratch;
  // Every seat's theme, as ThemeOf gives each.
  std::array<BotTheme, Actors> Themes(const SimWorld& world) const;
  // The enemies the round's world has left to fight, as the slots' looks count them.
  int _roundRemaining = -1;
  // What a round reads of each seat once, for all of its steps: the seat's
  // player, found as the round starts where its steps would look it up again
  // and again; then, for its decisions, its theme and rank as Themes and
  // Ranks give them, and what its own live effects say as
  // BotCombatPolicy::SeatEffects reads them.
  struct RoundSeat {
    const PlayerState* Player = nullptr;
    BotTheme Theme = BotTheme::None;
    std::int32_t Rank = 0;
    SimScalar Close{};
    const EffectState* Aura = nullptr;
  };
  std::array<RoundSeat, Actors> _round{};
  // Each seat's walking speed in the round's world, as its travel is
  // measured, for its reaction after; none outside a round.
  std::array<std::optional<SimScalar>, Actors> _roundWalks{};
  // A seat's last refit of its theme to its build and what it read: a build
  // changes between rooms, and a refit of the same build is the same.
  struct KeptRefit {
    bool Valid = false;
    BotTheme Current = BotTheme::None;
    BotTheme Result = BotTheme::None;
    std::size_t Count = 0;
    std::array<AbilityId, 32> Spellbook{};
    std::array<FacetId, 2 * RunPlayer::KitPositions> Facets{};

    BotTheme Refit(const RunPlayer& member, BotTheme current);
  };
  mutable std::array<KeptRefit, Actors> _refits{};
  // A seat's last drawn theme and what drew it: the run's seed and the
  // themes the seats before it took, which stay put for rooms on end.
  struct KeptDraw {
    bool Valid = false;
    std::int32_t Seed = 0;
    std::int32_t Taken = 0;
    BotTheme Theme = BotTheme::None;

    BotTheme Draw(std::int32_t seed, std::int32_t seat, std::int32_t taken);
  };
  mutable std::array<KeptDraw, Actors> _draws{};
  // Each seat's governor's directions, kept across ticks.
  std::array<BotGovernor::Directions, Actors> _directions{};
  struct StrafePick;
  bool PickStrafePoint(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                       SimScalar range, StrafePick& pick);
  void FillRetreatEnemies(const SimWorld& world, const PlayerState& player, SimScalar range);
  bool RetreatSees(const SimWorld& world, const PlayerState& player, RetreatEnemy& enemy) const;
  SimScalar ManeuverStep(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                         SimScalar range, Vec2 goal);
};

}  // namespace sim
