/*
 * Holds everything known about one enemy or boss: its body, its attack in progress, and the
 * statuses put on it. Two sources drive most of the queries. The AI stage decides how it moves and
 * whether it can be targeted, and the end ticks decide which statuses still run. Burn is the
 * exception, being kept as a separate pool per player seat. The caller supplies the current tick,
 * as the record holds no clock.
 */
#pragma once
// One enemy or boss body.
#include <array>
#include <memory>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningSpells.h"

namespace sim {

struct EnemyState {
  // Sizes the burn arrays and is also the highest player id HasBurnFrom accepts.
  static constexpr int SeatCount = 4;

  int Id = 0;
  int EmpoweredEndTick = 0;
  int GuardedEndTick = 0;
  int HastenedEndTick = 0;
  // Starts at 1, the neutral factor, where most other numbers here start at 0.
  SimScalar AttackMultiplier = 1;
  std::array<int, 3> HealTargets{};
  // Its single Stage answers WindingUp, Airborne, Rushing and Lunging, so at most one of them is
  // true at a time.
  AiState Ai{};
  EnemyKind Kind{};
  sim::Element ElementalAffinity = sim::Element::None;
  Vec2 Position{};
  Vec2 Velocity{};
  SimScalar Radius{};
  SimScalar Speed{};
  SimScalar Health{};  // dead at 0
  SimScalar MaxHealth{};
  SimScalar AttackDamage{};
  int AttackIntervalTicks = 0;
  int NextAttackTick = 0;
  AttackKind Attack{};
  SimScalar TriggerGap{};
  int WindUpTicks = 0;
  int Price = 0;
  bool Shielded = false;
  SimScalar ShieldOffset{};
  EnemyModifier Modifier = EnemyModifier::None;
  SimScalar Ward{};
  SimScalar MaxWard{};
  int Wave = 0;  // -1 once it counts for no wave
  int LastHitBy = 0;
  // Starts as a unit vector, so there is a usable direction before the enemy first turns.
  Vec2 Facing{SimScalar(0), SimScalar(1)};
  Vec2 AttackOrigin{};
  Vec2 AttackDirection{};
  int AttackTargetId = 0;
  int ChaseTargetId = 0;
  Vec2 AttackPoint{};
  // Like the other status end ticks, the first tick on which the status no longer holds: with 120
  // it is stunned at 119 and free at 120. Zero means not stunned.
  int StunEndTick = 0;
  int RushHits = 0;
  bool Heavy = false;
  bool Exploded = false;
  Vec2 WanderDirection{};
  int NextWanderTick = 0;
  int BurnNextTick = 0;
  // Burn pools per seat: index = player id - 1.
  std::array<SimScalar, SeatCount> BurnStored{};
  // Counts what is left instead of naming an end tick, which is why IsBurning needs no tick. The
  // three burn arrays share one index, so update a seat's entries together.
  std::array<int, SeatCount> BurnTicksLeft{};
  std::array<AbilityId, SeatCount> BurnSources{};
  int ChillEndTick = 0;
  // Starts at the tuned value, not zero, so a value here does not show that the enemy is chilled;
  // ChillEndTick does.
  SimScalar ChillSlow = Tuning::ChillSlow;
  // One stack at a ChillStackSlow of zero adds nothing, so a fresh record has a stack total of 0.
  int ChillStacks = 1;
  SimScalar ChillStackSlow{};
  bool ChillFrostbound = false;
  int ShockedEndTick = 0;
  SimScalar ShockEffect{};
  int ShockOwnerId = 0;
  bool ShockConduction = false;
  SimScalar ShockRange{};
  int VolatileEndTick = 0;
  SimScalar VolatileDamage{};
  int VolatileOwnerId = 0;
  sim::Element VolatileElement{};
  int BlindEndTick = 0;
  SimScalar BlindVision{};
  int BlindOwnerId = 0;
  sim::Element BlindElement{};
  int BrittleEndTick = 0;
  // Also starts at its tuned value; whether it applies is for IsBrittle to say.
  SimScalar BrittleEffect = Tuning::BrittleEffect;
  int BrittleOwnerId = 0;
  sim::Element BrittleElement{};
  int FreezeEndTick = 0;
  int MarkEndTick = 0;
  SimScalar MarkEffect{};
  int BrandEndTick = 0;
  SimScalar BrandEffect{};
  int TauntTargetId = 0;  // the effigy that taunts it, 0 for none
  int FreezeImmuneEndTick = 0;
  int WhiteoutTicks = 0;  // bit mask of Whiteout marks
  int IcebreakMarks = 0;  // carried by snapshots only

  EnemyState() = default;
  // The world's record pool resets a record by assigning a fresh one.
  EnemyState& operator=(const EnemyState&) = default;
  // Carries over all state, including Id and running statuses. It uses new because the copy
  // constructor is private.
  std::shared_ptr<EnemyState> Clone() const {
    return std::shared_ptr<EnemyState>(new EnemyState(*this));
  }

  // A default record has zero health and so counts as dead until Health is filled in.
  bool Alive() const { return Health > SimScalar::Zero; }
  // The Warden and the three element bosses.
  bool IsBoss() const {
    // A new boss kind must be added here, or it is treated as a regular enemy when sunk and takes
    // the full chill slow.
    return Kind == EnemyKind::Warden || Kind == EnemyKind::ForgeBoss ||
           Kind == EnemyKind::CatacombBoss || Kind == EnemyKind::LibraryBoss;
  }

  bool WindingUp() const { return Ai.State.Stage == AiStage::WindUp; }
  bool Airborne() const { return Ai.State.Stage == AiStage::Airborne; }
  bool Rushing() const { return Ai.State.Stage == AiStage::Rush; }
  bool Lunging() const { return Ai.State.Stage == AiStage::Dash; }
  // True for the four stages listed, so a wind-up does not count, and neither does ordinary
  // walking, whatever Velocity holds.
  bool Moving() const {
    const AiStage stage = Ai.State.Stage;
    return stage == AiStage::Sunk || stage == AiStage::Airborne || stage == AiStage::Rush ||
           stage == AiStage::Dash;
  }
  // Limited to bosses; for a regular enemy that has sunk this is false, though Moving is true.
  bool Submerged() const { return IsBoss() && Ai.State.Stage == AiStage::Sunk; }
  // A sunk regular enemy can still be hit; a sunk boss cannot.
  bool Targetable() const {
    // Airborne rules out any kind, Sunk only a boss. A living regular enemy that is sunk gives
    // true; a sunk boss, anything airborne and anything dead give false.
    return Alive() && !Airborne() && !(IsBoss() && Ai.State.Stage == AiStage::Sunk);
  }
  // Replaces the whole AI state both ways. Surfacing goes to the default state, not to what the
  // enemy was doing before, so a wind-up or dash in progress is lost.
  void SetSunk(bool sunk) { Ai = sunk ? AiState{StateId(AiStage::Sunk), 0, 0} : AiState{}; }

  // The bound is exclusive here and in the checks that follow, so setting an end tick to the
  // current tick ends that status at once.
  bool Stunned(int tick) const { return tick < StunEndTick; }
  bool IsChilled(int tick) const { return tick < ChillEndTick; }
  bool IsShocked(int tick) const { return tick < ShockedEndTick; }
  bool IsVolatile(int tick) const { return tick < VolatileEndTick; }
  bool IsBlind(int tick) const { return tick < BlindEndTick; }
  bool IsBrittle(int tick) const { return tick < BrittleEndTick; }
  bool IsFrozen(int tick) const { return tick < FreezeEndTick; }
  bool IsMarked(int tick) const { return tick < MarkEndTick; }
  bool IsBranded(int tick) const { return tick < BrandEndTick; }
  // Any seat's pool; the tick is not used.
  bool IsBurning(int /*tick*/) const {
    // One seat with a tick left is enough; HasBurnFrom tells whose burn it is.
    for (const int left : BurnTicksLeft) {
      if (left >= 1) return true;
    }
    return false;
  }
  bool HasBurnFrom(int playerId) const;
  // Maps an element to its status: Fire to burn, Frost to chill, Storm to shock. None, like an
  // unlisted number, gives false.
  bool Has(sim::Element element, int tick) const;

  // Three stacks of 0.1 give 0.3; the cap is applied later, in ChillSlowNow.
  SimScalar ChillStackTotal() const { return ChillStackSlow * ChillStacks; }
  // Does not check ChillEndTick, so the result means something only while IsChilled holds.
  SimScalar ChillSlowNow() const;

  // Arrays such as BurnStored are passed whole, as one value, so the visitor must handle array
  // types as well as plain ones.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("EmpoweredEndTick", self.EmpoweredEndTick...);
    v("GuardedEndTick", self.GuardedEndTick...);
    v("HastenedEndTick", self.HastenedEndTick...);
    v("AttackMultiplier", self.AttackMultiplier...);
    v("HealTargets", self.HealTargets...);
    v("Ai", self.Ai...);
    v("Kind", self.Kind...);
    v("ElementalAffinity", self.ElementalAffinity...);
    v("Position", self.Position...);
    v("Velocity", self.Velocity...);
    v("Radius", self.Radius...);
    v("Speed", self.Speed...);
    v("Health", self.Health...);
    v("MaxHealth", self.MaxHealth...);
    v("AttackDamage", self.AttackDamage...);
    v("AttackIntervalTicks", self.AttackIntervalTicks...);
    v("NextAttackTick", self.NextAttackTick...);
    v("Attack", self.Attack...);
    v("TriggerGap", self.TriggerGap...);
    v("WindUpTicks", self.WindUpTicks...);
    v("Price", self.Price...);
    v("Shielded", self.Shielded...);
    v("ShieldOffset", self.ShieldOffset...);
    v("Modifier", self.Modifier...);
    v("Ward", self.Ward...);
    v("MaxWard", self.MaxWard...);
    v("Wave", self.Wave...);
    v("LastHitBy", self.LastHitBy...);
    v("Facing", self.Facing...);
    v("AttackOrigin", self.AttackOrigin...);
    v("AttackDirection", self.AttackDirection...);
    v("AttackTargetId", self.AttackTargetId...);
    v("ChaseTargetId", self.ChaseTargetId...);
    v("AttackPoint", self.AttackPoint...);
    v("StunEndTick", self.StunEndTick...);
    v("RushHits", self.RushHits...);
    v("Heavy", self.Heavy...);
    v("Exploded", self.Exploded...);
    v("WanderDirection", self.WanderDirection...);
    v("NextWanderTick", self.NextWanderTick...);
    v("BurnNextTick", self.BurnNextTick...);
    v("BurnStored", self.BurnStored...);
    v("BurnTicksLeft", self.BurnTicksLeft...);
    v("BurnSources", self.BurnSources...);
    v("ChillEndTick", self.ChillEndTick...);
    v("ChillSlow", self.ChillSlow...);
    v("ChillStacks", self.ChillStacks...);
    v("ChillStackSlow", self.ChillStackSlow...);
    v("ChillFrostbound", self.ChillFrostbound...);
    v("ShockedEndTick", self.ShockedEndTick...);
    v("ShockEffect", self.ShockEffect...);
    v("ShockOwnerId", self.ShockOwnerId...);
    v("ShockConduction", self.ShockConduction...);
    v("ShockRange", self.ShockRange...);
    v("VolatileEndTick", self.VolatileEndTick...);
    v("VolatileDamage", self.VolatileDamage...);
    v("VolatileOwnerId", self.VolatileOwnerId...);
    v("VolatileElement", self.VolatileElement...);
    v("BlindEndTick", self.BlindEndTick...);
    v("BlindVision", self.BlindVision...);
    v("BlindOwnerId", self.BlindOwnerId...);
    v("BlindElement", self.BlindElement...);
    v("BrittleEndTick", self.BrittleEndTick...);
    v("BrittleEffect", self.BrittleEffect...);
    v("BrittleOwnerId", self.BrittleOwnerId...);
    v("BrittleElement", self.BrittleElement...);
    v("FreezeEndTick", self.FreezeEndTick...);
    v("MarkEndTick", self.MarkEndTick...);
    v("MarkEffect", self.MarkEffect...);
    v("BrandEndTick", self.BrandEndTick...);
    v("BrandEffect", self.BrandEffect...);
    v("TauntTargetId", self.TauntTargetId...);
    v("FreezeImmuneEndTick", self.FreezeImmuneEndTick...);
    v("WhiteoutTicks", self.WhiteoutTicks...);
    v("IcebreakMarks", self.IcebreakMarks...);
  }

 private:
  // Keeps this large record from being copied by an accidental by-value parameter; pass it by
  // reference or call Clone.
  EnemyState(const EnemyState&) = default;
};
static_assert(sizeof(EnemyState) == 568,
              "a field was added: list it in EnemyState::Fields, then update this size");

}  // namespace sim
