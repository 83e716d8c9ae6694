#pragma once
// What happened in a tick, as the rest of the program hears of it. Events are
// plain values the simulation never reads back; their numbers travel in
// captures and recordings.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sim/core/FieldCount.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

// The state machines' attacks; defined with them. Value 0 is None.
enum class AiAttack : std::uint8_t;

struct EffigyState;
struct EnemyState;

enum class SimEventType : std::int32_t {
  AbilityCast = 0,
  EffectSpawned = 1,
  EffectEnded = 2,
  EnemySpawned = 3,
  EnemyHit = 4,
  EnemyDied = 5,
  EnemyExploded = 6,
  EnemyAttackMissed = 7,
  Reaction = 8,
  StatusApplied = 9,
  PlayerHit = 10,
  PlayerDied = 11,
  PlayerDashed = 12,
  WardBroken = 13,
  TelegraphStarted = 14,
  TelegraphCancelled = 15,
  EnemyAttacked = 16,
  HostileSpawned = 17,
  HostileEnded = 18,
  AttackBlocked = 19,
  SpawnWarning = 20,
  WaveStarted = 21,
  RoomCleared = 22,
  RoomStarted = 23,
  ExitOpened = 24,
  XpGained = 25,
  LevelUp = 26,
  GoldGained = 27,
  OrbDropped = 28,
  OrbPicked = 29,
  OrbExpired = 30,
  NodeLearned = 31,
  AbilityEquipped = 32,
  ItemBought = 33,
  RestTaken = 34,
  ActionRefused = 35,
  UltimateCast = 36,
  RunEnded = 37,
  ArcStruck = 38,
  BurnPassed = 39,
  RelicOffered = 40,
  RelicBought = 41,
  LastBreath = 42,
  PlayerLeft = 43,
  ShockSpread = 44,
  ShotBlocked = 45,
  VoteChanged = 46,
  ClassClaimed = 47,
  DoorsOpened = 48,
  RoomChosen = 49,
  RewardGranted = 50,
  PlayerRevived = 51,
  PlayerArrived = 52,
  HazardWarned = 53,
  HazardStruck = 54,
  HazardEnded = 55,
  PlayerStatusChanged = 56,
  PlayerShockSpread = 57,
  SplitPending = 58,
  SplitBurst = 59,
  NodeUnlearned = 60,
  ClassSwapped = 61,
  CooldownsToggled = 62,
  EnemiesCleared = 63,
  PracticeLeft = 64,
  EnemyLeapt = 65,
  EnemyStunned = 66,
  ItemUpgraded = 67,
  ItemSold = 68,
  OffersRerolled = 69,
  ItemSet = 70,
  CooldownReset = 71,
  HitCancelled = 72,
  PlayerWardHit = 73,
  PlayerWardBroken = 74,
  RallyGiven = 75,
  DoorsUnlocked = 76,
  EffigySummoned = 77,
  EffigyHit = 78,
  EffigyEnded = 79,
  WardenPhaseChanged = 80,
  WardenAttuned = 81,
  WardenStaggered = 82,
  WardenStepped = 83,
  PlayerExploded = 84,
  WardenRising = 85,
  BossPhaseChanged = 86,
  BossStaggered = 87,
  BossRising = 88,
  BossSank = 89,
  BossBlinked = 90,
  BossCharged = 91,
  BossDazed = 92,
  BossStackToppled = 93,
  BossStackStood = 94,
  BossWindowTick = 95,
  BossVented = 96,
  OrbThrown = 97,
  BossRiftClosing = 98,
  BossExhaustBurst = 99,
  WardenWind = 100,
  ReviveStarted = 101,
  ReviveReset = 102,
  LichMoment = 103,
  BossPursuitZap = 104,
  BossStormWallImpact = 105,
  HoundBookSummoned = 106,
  EnemyDeliveryReleased = 107,
  EnemyDeliveryArrived = 108,
  Pinged = 109,
  BarrelExploded = 110,
  FirestormMeteor = 111,
  HeatShockPulse = 112,
  IcebreakWave = 113,
  FrostMirrorReflect = 114,
  LightningRodStrike = 115,
  StormlineStrike = 116,
  UltimateFacetChosen = 117,
  WardenHoldMoment = 118,
  HoundZoneMoment = 119,
  CardPicked = 120,
  FacetMoment = 121,
  UltimateChosen = 122,
  PassiveProc = 123,
};

// Moments of the boss fights, carried in an event's Other.
enum class LichMoment : std::int32_t {
  SpiralStarted = 0,
  TornadoSpawned = 1,
  TornadoEnded = 2,
  TraceStarted = 3,
  WebStruck = 4,
  WallsRaised = 5,
  WallsBurst = 6,
  Shattered = 7,
  StandStarted = 8,
  StandFailed = 9,
  ChainLaunched = 10,
  ChainJumped = 11,
  ChainEnded = 12,
  ChainHit = 13,
};

enum class WardenHoldMoment : std::int32_t {
  DomesRising = 0,
  DomeHeld = 1,
  DomeEmptied = 2,
  ShellOpened = 3,
  ShellClosed = 4,
  CollapseTell = 5,
  RingBurst = 6,
  Ended = 7,
};

enum class HoundZoneMoment : std::int32_t {
  Opened = 0,
  TomeHit = 1,
  SquallTell = 2,
  SquallStruck = 3,
  Ended = 4,
  TomeDestroyed = 5,
  WaveMarked = 6,
  TomeBurned = 7,
  WaveLanded = 8,
};

std::string_view NameOf(SimEventType value) noexcept;
std::string_view NameOf(LichMoment value) noexcept;
std::string_view NameOf(WardenHoldMoment value) noexcept;
std::string_view NameOf(HoundZoneMoment value) noexcept;
std::string ToString(SimEventType value);
std::string ToString(LichMoment value);
std::string ToString(WardenHoldMoment value);
std::string ToString(HoundZoneMoment value);

struct SimEvent {
  // Owner codes for hits that credit no player.
  static constexpr int DashDodgeOwner = -1;
  static constexpr int WorldOwner = -2;
  static constexpr int BlindMissOwner = -3;
  static constexpr int ImmuneTickOwner = -4;

  SimEventType Type = SimEventType::AbilityCast;
  int Subject = 0;
  int Other = 0;
  Vec2 Position{};
  Vec2 SegmentEnd{};
  SimScalar Amount{};
  sim::Element Element = sim::Element::None;
  ReactedState Reaction = ReactedState::None;
  AbilityId Ability = AbilityId::None;
  StatusKind Status = StatusKind::None;
  sim::Element OtherElement = sim::Element::None;
  bool FromArea = false;
  DamageGroup Group = DamageGroup::Direct;
  int Owner = 0;
  SimScalar ReactionAmount{};
  bool Crit = false;
  AiAttack Cause{};  // AiAttack::None

  friend constexpr bool operator==(const SimEvent&, const SimEvent&) = default;

  // Every field once, in declaration order, as (name, value). The headless
  // digest hashes this walk byte for byte, so its order is the digest's: a
  // field added to the record goes here too, or the checks below fail.
  template <class Visitor>
  constexpr void Visit(Visitor&& visit) const {
    visit("Type", Type);
    visit("Subject", Subject);
    visit("Other", Other);
    visit("Position", Position);
    visit("SegmentEnd", SegmentEnd);
    visit("Amount", Amount);
    visit("Element", Element);
    visit("Reaction", Reaction);
    visit("Ability", Ability);
    visit("Status", Status);
    visit("OtherElement", OtherElement);
    visit("FromArea", FromArea);
    visit("Group", Group);
    visit("Owner", Owner);
    visit("ReactionAmount", ReactionAmount);
    visit("Crit", Crit);
    visit("Cause", Cause);
  }

  // A readable line for logs.
  std::string ToString() const;
};
static_assert(sizeof(SimEvent) == 104, "a field added to SimEvent belongs in SimEvent::Visit");
static_assert(
    FieldCount<SimEvent>() ==
        [] {
          std::size_t visited = 0;
          SimEvent{}.Visit([&visited](std::string_view, const auto&) { ++visited; });
          return visited;
        }(),
    "every SimEvent field belongs in SimEvent::Visit");

// Every field by name, with scalars as decimal and raw; GoogleTest finds this
// when an assertion on events fails.
void PrintTo(const SimEvent& event, std::ostream* out);

// A snapshot of an enemy's attack at one tick.
struct EnemyStrike {
  EnemyKind Kind{};
  sim::Element Element{};
  Capsule Shape{};
  Vec2 Origin{};
  Vec2 Direction{};
  SimScalar BodyRadius{};

  constexpr EnemyStrike(EnemyKind kind, sim::Element element, Capsule shape, Vec2 origin,
                        Vec2 direction, SimScalar bodyRadius) noexcept
      : Kind(kind),
        Element(element),
        Shape(shape),
        Origin(origin),
        Direction(direction),
        BodyRadius(bodyRadius) {}
  // From an enemy, with the shape its attack covers at the tick of the strike
  // (the attack shapes belong to the enemies' code). A zero attack direction
  // falls back to the enemy's facing.
  EnemyStrike(const EnemyState& enemy, const Capsule& shape);
};

// The kinds that change what a guest must see of the room.
inline constexpr SimEventType RoomOutcomeKinds[] = {
    SimEventType::EnemyDied,
    SimEventType::TelegraphCancelled,
    SimEventType::EnemyAttacked,
    SimEventType::HostileEnded,
    SimEventType::DoorsOpened,
    SimEventType::HazardStruck,
    SimEventType::HazardEnded,
    SimEventType::SplitPending,
    SimEventType::SplitBurst,
    SimEventType::DoorsUnlocked,
    SimEventType::EffigySummoned,
    SimEventType::EffigyHit,
    SimEventType::EffigyEnded,
    SimEventType::WardenPhaseChanged,
    SimEventType::WardenStaggered,
    SimEventType::WardenRising,
    SimEventType::BossPhaseChanged,
    SimEventType::BossRising,
    SimEventType::BossSank,
    SimEventType::BossBlinked,
    SimEventType::BossCharged,
    SimEventType::BossStackToppled,
    SimEventType::BossWindowTick,
    SimEventType::BossRiftClosing,
    SimEventType::BossExhaustBurst,
    SimEventType::LichMoment,
    SimEventType::BossPursuitZap,
    SimEventType::BossStormWallImpact,
    SimEventType::EnemyDeliveryArrived,
    SimEventType::HeatShockPulse,
    SimEventType::LightningRodStrike,
    SimEventType::StormlineStrike,
    SimEventType::HoundZoneMoment,
};
static_assert(std::size(RoomOutcomeKinds) == 33, "the room outcome kinds are 33");

namespace room_outcome_detail {

// One flag per named kind, made from the list above, so that a lookup stays
// one index.
inline constexpr std::size_t KindCount = static_cast<std::size_t>(SimEventType::PassiveProc) + 1;
inline constexpr std::array<bool, KindCount> Flags = [] {
  std::array<bool, KindCount> flags{};
  for (const SimEventType kind : RoomOutcomeKinds) flags[static_cast<std::size_t>(kind)] = true;
  return flags;
}();
inline constexpr std::size_t Flagged = [] {
  std::size_t count = 0;
  for (const bool flag : Flags) count += flag ? 1 : 0;
  return count;
}();
static_assert(Flagged == std::size(RoomOutcomeKinds), "each room outcome kind is listed once");

}  // namespace room_outcome_detail

// What a guest must see of the room for one outcome event.
struct RoomOutcome {
  int Tick = 0;
  SimEvent Event{};
  SimScalar Radius{};
  std::shared_ptr<const EffigyState> RetiredEffigy{};
  std::optional<EnemyStrike> Strike{};
  bool DoorsLocked = false;

  RoomOutcome() = default;
  RoomOutcome(int tick, const SimEvent& event, SimScalar radius,
              std::shared_ptr<const EffigyState> retiredEffigy, std::optional<EnemyStrike> strike,
              bool doorsLocked)
      : Tick(tick),
        Event(event),
        Radius(radius),
        RetiredEffigy(std::move(retiredEffigy)),
        Strike(strike),
        DoorsLocked(doorsLocked) {}

  // Whether the kind is one of RoomOutcomeKinds.
  static constexpr bool Includes(SimEventType type) noexcept {
    const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(type));
    return index < room_outcome_detail::KindCount && room_outcome_detail::Flags[index];
  }
};

}  // namespace sim
