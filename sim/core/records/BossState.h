/*
 * Holds the state of a boss fight beside the boss's enemy body. Stored fields carry targets,
 * marks, hit lists and timers, while the current attack and many stage clocks are computed on
 * demand from Ai, so entering a new state changes them all together. The setters for those derived
 * values throw. Fields presents the stored members by name to a visitor, and Clone makes an
 * independent copy.
 */
#pragma once
// The one element-boss fight a world can hold: the Forge Colossus, the
// Catacomb Lich or the Library Hound. The body is an ordinary enemy; this
// record holds the rest of the fight. Its clocks derive from Ai.
#include <array>
#include <memory>
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/LichState.h"

namespace sim {

struct BossState {
  static constexpr int StackCount = 4;

  HoundState Hound{};
  // Starts as number 0, which is Runner and no element boss. OnAi and the hook lookups behind
  // AttackEndTick, HoldsPlayers and Untouchable depend on it, so it has to be set for a real
  // fight.
  EnemyKind Kind{};
  int EnemyId = 0;  // 0 during the opening rift
  // Attack, the stage clocks and the stand checks below all read this one field, so a change to it
  // moves them all at once.
  AiState Ai{};     // changes only through BossAi::Enter
  int Floor = 0;
  int Encounter = 0;
  Vec2 Seat{};
  // While this is Rising, an opening rift does not count as InRift.
  BossPhase Phase = BossPhase::Rising;
  int WindUpStartTick = 0;
  int NextAttackTick = 0;
  BossAttack LastAttack = BossAttack::None;
  int AttacksStarted = 0;
  bool SignatureUsed = false;
  bool UltimateDone = false;
  int TargetId = 0;
  int LastTargetId = 0;
  Vec2 Aim{};
  // Starts as a unit vector, not zero, so there is a direction before the first turn.
  Vec2 Facing{SimScalar(0), SimScalar(-1)};
  int TurnResumeTick = 0;
  std::vector<Vec2> Marks{};
  std::vector<int> RingHit{};
  std::vector<int> SecondRingHit{};
  SimScalar Stagger{};
  int LastFillTick = 0;
  // Stored, unlike the stagger end, so a daze runs on its own clock whatever stage Ai is in.
  int DazeEndTick = 0;
  int SinkEndTick = 0;
  int RiseTick = 0;
  // 0 marks the first entrance: OpeningIntro needs it, and EmergeEndTick and RiftStage choose
  // their case by it.
  int PhaseChanges = 0;
  Vec2 Goal{};
  int FocusId = 0;
  int FocusEndTick = 0;
  int BlockedSinceTick = 0;
  int StuckSinceTick = 0;
  Vec2 LastProgressPos{};
  int LoopSign = 1;
  int BlinkLandTick = 0;
  Vec2 BlinkTo{};
  int ChargeEndTick = 0;
  Vec2 ChargeTo{};
  std::vector<int> ChargeHit{};
  bool Pillars = false;
  // One tick for each of the StackCount stacks, all 0 at the start.
  std::array<int, StackCount> StackDownUntilTick{};
  int ChargeLeg = 0;
  int SidestepEndTick = 0;
  int StuckStage = 0;
  int ForgeAttacksStarted = 0;
  ChainState Chain = ChainState::New();
  LichState Lich{};

  BossState() = default;
  std::unique_ptr<BossState> Clone() const {
    // Calls new directly because std::make_unique could not reach the private copy constructor.
    // The vectors are copied with their elements, so later changes to one record's lists leave the
    // other's alone.
    return std::unique_ptr<BossState>(new BossState(*this));
  }

  // Derived from Ai; the setters exist only to refuse.
  bool OnAi() const noexcept;
  // None both when Ai has no attack and when its attack is not in the boss table.
  BossAttack Attack() const noexcept;
  int IntroEndTick() const noexcept;
  int EmergeEndTick() const noexcept;
  int WindUpEndTick() const noexcept;
  int AttackEndTick() const;
  int StaggerEndTick() const noexcept;
  int InvulnerableEndTick() const noexcept;
  int RiftStage() const noexcept;
  bool InRift() const noexcept { return RiftStage() != 0; }
  // Stays true past the opening stages until the first phase change, so it says more than that the
  // intro is playing; HoldsPlayers narrows it with the state's row.
  bool OpeningIntro() const noexcept { return OnAi() && PhaseChanges == 0; }
  // Both attack and stage must match. Stand is shared with RimeStand and PageHold, so the stage
  // alone would not tell these apart.
  bool Venting() const noexcept { return Ai.State == StateId(AiAttack::Overheat, AiStage::Stand); }
  bool BackConeOnly() const noexcept { return Venting(); }
  bool Standing() const noexcept {
    return Ai.State == StateId(AiAttack::RimeStand, AiStage::Stand);
  }
  bool InTomeWindow() const noexcept {
    return Ai.State == StateId(AiAttack::PageHold, AiStage::Stand);
  }
  // True in the Stomping stage only; the wind-up of the same attack does not count.
  bool Stomping() const noexcept { return Ai.State == StateId(AiAttack::Stomp, AiStage::Stomping); }

  // These never return, so code placed after a call to one does not run.
  [[noreturn]] void SetAttack(BossAttack value);
  [[noreturn]] void SetIntroEndTick(int value);
  [[noreturn]] void SetWindUpEndTick(int value);
  [[noreturn]] void SetAttackEndTick(int value);
  [[noreturn]] void SetStaggerEndTick(int value);
  [[noreturn]] void SetInvulnerableEndTick(int value);
  [[noreturn]] void SetRiftStage(int value);

  bool HoldsPlayers(int t) const;
  bool Invulnerable(int t) const noexcept { return t < InvulnerableEndTick(); }
  // The end tick is exclusive: with an end of 200, tick 199 is staggered and 200 is not, even if
  // Ai has not yet left the stage.
  bool Staggered(int t) const noexcept {
    return Ai.State.Stage == AiStage::Staggered && t < Ai.StateEndTick;
  }
  bool Dazed(int t) const noexcept { return t < DazeEndTick; }
  bool Untouchable(int t) const;

  // Takes one record or several at once. With two, v gets each name with both records' members,
  // which suits a comparison. Derived values are left out because Ai, which is listed, already
  // determines them.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Hound", self.Hound...);
    v("Kind", self.Kind...);
    v("EnemyId", self.EnemyId...);
    v("Ai", self.Ai...);
    v("Floor", self.Floor...);
    v("Encounter", self.Encounter...);
    v("Seat", self.Seat...);
    v("Phase", self.Phase...);
    v("WindUpStartTick", self.WindUpStartTick...);
    v("NextAttackTick", self.NextAttackTick...);
    v("LastAttack", self.LastAttack...);
    v("AttacksStarted", self.AttacksStarted...);
    v("SignatureUsed", self.SignatureUsed...);
    v("UltimateDone", self.UltimateDone...);
    v("TargetId", self.TargetId...);
    v("LastTargetId", self.LastTargetId...);
    v("Aim", self.Aim...);
    v("Facing", self.Facing...);
    v("TurnResumeTick", self.TurnResumeTick...);
    v("Marks", self.Marks...);
    v("RingHit", self.RingHit...);
    v("SecondRingHit", self.SecondRingHit...);
    v("Stagger", self.Stagger...);
    v("LastFillTick", self.LastFillTick...);
    v("DazeEndTick", self.DazeEndTick...);
    v("SinkEndTick", self.SinkEndTick...);
    v("RiseTick", self.RiseTick...);
    v("PhaseChanges", self.PhaseChanges...);
    v("Goal", self.Goal...);
    v("FocusId", self.FocusId...);
    v("FocusEndTick", self.FocusEndTick...);
    v("BlockedSinceTick", self.BlockedSinceTick...);
    v("StuckSinceTick", self.StuckSinceTick...);
    v("LastProgressPos", self.LastProgressPos...);
    v("LoopSign", self.LoopSign...);
    v("BlinkLandTick", self.BlinkLandTick...);
    v("BlinkTo", self.BlinkTo...);
    v("ChargeEndTick", self.ChargeEndTick...);
    v("ChargeTo", self.ChargeTo...);
    v("ChargeHit", self.ChargeHit...);
    v("Pillars", self.Pillars...);
    v("StackDownUntilTick", self.StackDownUntilTick...);
    v("ChargeLeg", self.ChargeLeg...);
    v("SidestepEndTick", self.SidestepEndTick...);
    v("StuckStage", self.StuckStage...);
    v("ForgeAttacksStarted", self.ForgeAttacksStarted...);
    v("Chain", self.Chain...);
    v("Lich", self.Lich...);
  }

 private:
  // Private, so passing a record by value outside the class does not compile and a copy has to be
  // asked for through Clone.
  BossState(const BossState&) = default;
};
// The size includes std::vector members, so it also depends on the standard library's layout.
static_assert(sizeof(BossState) == 952,
              "a field was added: list it in BossState::Fields, then update this size");

}  // namespace sim
