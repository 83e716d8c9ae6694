#pragma once
// The vocabulary of the state machines that drive every enemy and boss body,
// and the small values a body carries. Light enough for every record to
// include. The numbers travel in snapshots and recordings: never renumber.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/EnumFlags.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"

namespace sim {

// The stage of a state. Idle to Retreat are the locomotion stages.
enum class AiStage : std::uint8_t {
  Idle = 0,
  Chase = 1,
  Wander = 2,
  Retreat = 3,
  WindUp = 4,
  Active = 5,
  Recovery = 6,
  RiftOpening = 7,
  Emerging = 8,
  Intro = 9,
  Sunk = 10,
  Staggered = 11,
  Dead = 12,
  Airborne = 13,
  Rush = 14,
  Dash = 15,
  ElementTelegraph = 16,
  RiftStep = 17,
  RiftLanding = 18,
  SeatStep = 19,
  Growing = 20,
  Fuse = 21,
  Bursting = 22,
  Stomping = 23,
  Flight = 24,
  Stand = 25,
  Tell = 26,
  Vanish = 27,
  Appear = 28,
  Reform = 29,
  Gap = 30,
  Erupting = 31,
  Gathering = 32,
  Dazed = 33,
  RiftClosing = 34,
  Turn = 35,
  Teleport = 36,
};
static_assert(sizeof(AiStage) == 1);

// 1 to 6, 50 and 51 are the regular enemies' attacks; 7 to 15 the Warden's;
// the rest belong to the element bosses.
enum class AiAttack : std::uint8_t {
  None = 0,
  Lunge = 1,
  Slam = 2,
  Spit = 3,
  Swing = 4,
  Leap = 5,
  Charge = 6,
  EmberRain = 7,
  FlameSweep = 8,
  ShardVolley = 9,
  GlacialRing = 10,
  ThunderCall = 11,
  ArcLines = 12,
  RiftSlam = 13,
  VelmoraNova = 14,
  RimLash = 15,
  HammerSlam = 16,
  Stomp = 17,
  ForgeSweep = 18,
  SlagPour = 19,
  RivetShot = 20,
  BellowsBlast = 21,
  GreatForging = 22,
  IceSpearVolley = 23,
  ShardRing = 24,
  FrostCreep = 25,
  GraveSpikes = 26,
  Shatter = 27,
  GraveWail = 28,
  AbsoluteWinter = 29,
  ThunderCharge = 30,
  DoubleBack = 31,
  BoltLines = 32,
  PageStorm = 33,
  ThunderHowl = 34,
  ChainLash = 35,
  StormCircuit = 36,
  AnvilToss = 37,
  FurnaceVent = 38,
  Blink = 39,
  Overheat = 40,
  RimeSpiral = 41,
  FrostTornado = 42,
  RimeTrace = 43,
  PillarWeb = 44,
  RimeWall = 45,
  RimeStep = 46,
  HoundBite = 47,
  ChargedSwipe = 48,
  Cutoff = 49,
  Bombard = 50,
  Mend = 51,
  RimeStand = 52,
  RiftHold = 53,
  PageHold = 54,
};
static_assert(sizeof(AiAttack) == 1);

// What can interrupt a state. Regular enemies see Death, Taunt,
// ControlDenied, Knockback and Moved; the rest are raised for bosses only.
enum class AiTrigger : std::uint8_t {
  Stagger = 0,
  Death = 1,
  Taunt = 2,
  PhaseChange = 3,
  ControlDenied = 4,
  Knockback = 5,
  Moved = 6,
  BlinkBreak = 7,
  Ultimate = 8,
};
static_assert(sizeof(AiTrigger) == 1);

// What a state allows the body to do.
enum class Can : std::uint8_t {
  None = 0,
  Move = 1,
  Turn = 2,
  Attack = 4,
  All = 7,
};
static_assert(sizeof(Can) == 1);
SIM_FLAGS(Can)

enum class DurationKind : std::uint8_t {
  Open = 0,
  Seconds = 1,
  Tier = 2,
  Caller = 3,  // whoever enters the state supplies the length
  Scaled = 4,  // a floor-one length scaled by the boss ladder
};
static_assert(sizeof(DurationKind) == 1);

// What must be clear between an attacker and its target before an attack
// starts: nothing, the attacker's own body, or a shot from the body's edge.
enum class LaneGuard : std::uint8_t {
  None = 0,
  Body = 1,
  Shot = 2,
};
static_assert(sizeof(LaneGuard) == 1);

// A state: an attack (None for states outside attacks) in one of its stages.
struct StateId {
  AiAttack Attack = AiAttack::None;  // byte 0
  AiStage Stage = AiStage::Idle;     // byte 1

  static const StateId Idle;

  constexpr StateId() noexcept = default;
  constexpr StateId(AiAttack attack, AiStage stage) noexcept : Attack(attack), Stage(stage) {}
  constexpr explicit StateId(AiStage stage) noexcept : Stage(stage) {}

  constexpr std::uint16_t Packed() const noexcept {
    return static_cast<std::uint16_t>(ToUnderlying(Attack) + 256u * ToUnderlying(Stage));
  }
  constexpr int HashCode() const noexcept {
    return ToUnderlying(Attack) * 256 + ToUnderlying(Stage);
  }
  friend constexpr bool operator==(StateId a, StateId b) noexcept {
    return a.Packed() == b.Packed();
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Attack", self.Attack...);
    v("Stage", self.Stage...);
  }
};
static_assert(sizeof(StateId) == 2,
              "a field was added: list it in StateId::Fields, then update this size");

inline constexpr StateId StateId::Idle{};

// The state a body is in. An end tick of 0 is open: the state never times
// out by itself.
struct AiState {
  StateId State{};
  int StateStartTick = 0;
  int StateEndTick = 0;

  constexpr int HashCode() const noexcept {
    const std::uint32_t start = static_cast<std::uint32_t>(StateStartTick) * 397u;
    const std::uint32_t end = static_cast<std::uint32_t>(StateEndTick) * 31u;
    return static_cast<int>(start ^ static_cast<std::uint32_t>(State.HashCode()) ^ end);
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("State", self.State...);
    v("StateStartTick", self.StateStartTick...);
    v("StateEndTick", self.StateEndTick...);
  }

  friend constexpr bool operator==(const AiState&, const AiState&) noexcept = default;
};
static_assert(sizeof(AiState) == 12,
              "a field was added: list it in AiState::Fields, then update this size");

// How long a state lasts by default. Made only through the factories.
struct StateDuration {
  DurationKind Kind = DurationKind::Open;
  SimScalar Seconds{};            // Seconds: the length; Scaled: the floor-one length
  std::vector<SimScalar> Tier{};  // Tier: one length per boss tier, from tier 1

  static StateDuration Open() { return StateDuration(); }
  static StateDuration Caller() { return StateDuration(DurationKind::Caller, SimScalar::Zero, {}); }
  static StateDuration Of(SimScalar seconds) {
    return StateDuration(DurationKind::Seconds, seconds, {});
  }
  // The table is copied so a machine never refers to storage it does not own.
  static StateDuration OfTier(std::span<const SimScalar> table) {
    return StateDuration(DurationKind::Tier, SimScalar::Zero,
                         std::vector<SimScalar>(table.begin(), table.end()));
  }
  static StateDuration OfScaled(SimScalar floorOneSeconds) {
    return StateDuration(DurationKind::Scaled, floorOneSeconds, {});
  }

 private:
  StateDuration() = default;
  StateDuration(DurationKind kind, SimScalar seconds, std::vector<SimScalar> tier)
      : Kind(kind), Seconds(seconds), Tier(std::move(tier)) {}
};

// Where a trigger sends a state.
struct Interrupt {
  AiTrigger On = AiTrigger::Stagger;
  StateId To{};

  friend constexpr bool operator==(Interrupt, Interrupt) noexcept = default;
};
static_assert(sizeof(Interrupt) == 3);

// A boss's attack-chain draw state; the boss fights fill it.
struct ChainState {
  std::uint8_t Planned = 0;        // links planned in the current chain
  std::uint8_t Link = 0;           // the current link
  std::uint8_t PatternPos = 0;     // position in the phase's attack pattern
  std::uint64_t DrawMask = 0;      // bit 1 << attack for each attack drawn in the chain
  std::uint64_t PrevDrawMask = 0;  // the previous chain's mask
  int LinkTargetId = 0;            // the single target of the last recorded link
  sim::Element LastElement = sim::Element::None;

  static constexpr ChainState New() noexcept { return ChainState(); }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Planned", self.Planned...);
    v("Link", self.Link...);
    v("PatternPos", self.PatternPos...);
    v("DrawMask", self.DrawMask...);
    v("PrevDrawMask", self.PrevDrawMask...);
    v("LinkTargetId", self.LinkTargetId...);
    v("LastElement", self.LastElement...);
  }

  friend constexpr bool operator==(const ChainState&, const ChainState&) noexcept = default;
};
static_assert(sizeof(ChainState) == 32,
              "a field was added: list it in ChainState::Fields, then update this size");

// The value's name, or "" for a number without one.
std::string_view NameOf(AiStage value) noexcept;
std::string_view NameOf(AiAttack value) noexcept;
std::string_view NameOf(AiTrigger value) noexcept;

// The value's name, or its number for a value without one.
std::string ToString(AiStage value);
std::string ToString(AiAttack value);
std::string ToString(AiTrigger value);
// "Lunge.WindUp", or the stage alone ("Dead") outside attacks.
std::string ToString(StateId id);

}  // namespace sim
