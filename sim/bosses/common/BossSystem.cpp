/*
 * Runs one boss fight, kept in SimWorld::Boss, from its rising to its death. Begin builds the
 * state, and each Step passes it to StepMachine, which spawns the body once the opening times out
 * and then works through rift, stagger, health floor and attacks in a fixed order. An attack
 * passes from DrawLink through StartLink and BeginLink, perhaps by way of a turn, to BeginWindUp
 * and FinishAttack, and EndEffect may chain another onto it. Die and End destroy the state, so a
 * reference to it must not be used after either. Module hooks that are tested for null are
 * optional; the others must be filled in.
 */
#include "sim/bosses/common/BossSystem.h"

#include <algorithm>
#include <vector>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossChain.h"
#include "sim/bosses/common/BossModule.h"
#include "sim/bosses/common/BossMovement.h"
#include "sim/bosses/common/BossTiers.h"
#include "sim/bosses/common/BossTurn.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/LichFrost.h"
#include "sim/combat/StatusSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/BossCatalog.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"
#include "sim/runs/RoomHazards.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim::BossSystem {

namespace {

const BossModule& Module(const BossState& s) { return BossModule::For(s.Kind); }

void Enter(SimWorld& w, BossState& s, StateId next, int ticks = -1) {
  BossAi::Enter(w, s, next, ticks);
}

// ChargeHit is not among these lists: it belongs to the motion and is emptied by ClearMotion.
void ClearStrikes(BossState& s) {
  s.Marks.clear();
  s.RingHit.clear();
  s.SecondRingHit.clear();
}

// Shots are flagged rather than erased, so the list keeps its size while it is walked.
void KillBossShots(SimWorld& w) {
  for (const auto& shot : w.Hostiles)
    if (shot->BossShot != BossShot::None) shot->Dead = true;
}

bool AnyoneAlive(const SimWorld& w) {
  for (const auto& p : w.Players)
    if (p->Alive()) return true;
  return false;
}

// Called on both paths of StepMachine, so a module's carriers keep stepping while the boss is in
// the rift.
void StepCarriers(SimWorld& w, BossState& s, EnemyState& body) {
  if (const auto carriers = Module(s).Carriers) carriers(w, s, body);
}

void Emit(SimWorld& w, SimEventType type, int subject, Vec2 at, int other = 0,
          SimScalar amount = SimScalar::Zero, Element element = Element::None) {
  w.Emit(SimEvent{.Type = type,
                  .Subject = subject,
                  .Other = other,
                  .Position = at,
                  .Amount = amount,
                  .Element = element});
}

bool Allows(const StateRow& row, Can can) { return HasAny(row.Can & can); }

}  // namespace

// --- Dispatch hooks ---------------------------------------------------------

bool Condition(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack) {
  return Module(s).Condition(w, s, body, attack);
}

bool TurnsFirst(EnemyKind kind, BossAttack attack) {
  return BossModule::For(kind).TurnsFirst(attack);
}

void PickTarget(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack, int exclude) {
  Module(s).PickTarget(w, s, body, attack, exclude);
}

// A kind without this hook has no single-target attacks, and StartLink then records target 0 for
// the chain.
bool SingleTarget(EnemyKind kind, BossAttack attack) {
  const auto single = BossModule::For(kind).SingleTarget;
  return single != nullptr && single(attack);
}

void Start(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack) {
  Module(s).Start(w, s, body, attack);
}

// A module's own turn replaces the shared one entirely. In the shared one a missing or dead target
// leaves the facing as it is, and the turn still ends when its state times out.
void StepTurn(SimWorld& w, BossState& s, EnemyState& body) {
  if (const auto turn = Module(s).StepTurn) {
    turn(w, s, body);
  } else if (const PlayerState* target = w.FindPlayer(s.TargetId);
             target != nullptr && target->Alive()) {
    s.Facing = BossTurn::Step(s.Facing, target->Position - body.Position);
  }
}

void Run(SimWorld& w, BossState& s, EnemyState& body) { Module(s).Run(w, s, body); }

// Returns the tick at which the attack's effect ends, which FinishAttack compares with the current
// tick.
int Resolve(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack) {
  return Module(s).Resolve(w, s, body, attack);
}

namespace {

// The Lich's lists grow to their most here, so that none of its attacks
// allocates: its frost ground holds at most its cap of patches and grows all
// through the fight, and its shatter declares a blast for each; a seat has a
// trace history, a frozen path and two walls; the web lays two marks a line;
// a wave strikes each seat and effigy once.
void ReserveLich(SimWorld& w, BossState& s) {
  constexpr auto seats = static_cast<std::size_t>(Tuning::MaxPlayers);
  const auto& lines = Tuning::LichWebLinesTier;
  LichState& lich = s.Lich;
  lich.Frost.reserve(static_cast<std::size_t>(Tuning::LichFrostCap));
  lich.History.reserve(seats);
  lich.Paths.reserve(seats);
  std::vector<std::vector<Vec2>>& points = w.Query.TracePoints;
  points.reserve(seats);
  // Tops the list up to one path per seat, so a second call on the same world adds nothing.
  while (points.size() < seats)
    points.emplace_back().reserve(static_cast<std::size_t>(TraceHistory::Capacity) + 2);
  lich.Walls.reserve(2 * seats);
  w.Query.Solids.RimeWalls.reserve(2 * seats);
  s.Marks.reserve(std::max(s.Marks.capacity(), 2 * static_cast<std::size_t>(*std::max_element(
                                                       lines.begin(), lines.end()))));
  // Counted on top of the present size, because the list may already hold other enemies'
  // declarations.
  w.EnemyAttackDecls.reserve(w.EnemyAttackDecls.size() +
                             static_cast<std::size_t>(Tuning::LichFrostCap));
}

}  // namespace

void Reserve(SimWorld& w, BossState& s) {
  constexpr auto seats = static_cast<std::size_t>(Tuning::MaxPlayers);
  // The most marks an attack lays at once: a slag pour's per living player.
  const auto& pours = Tuning::SlagPourCountTier;
  // Sixteen is the least room: with four seats and a highest pour of three, 12 marks would be
  // needed and 16 are reserved.
  s.Marks.reserve(std::max<std::size_t>(
      16, seats * static_cast<std::size_t>(*std::max_element(pours.begin(), pours.end()))));
  // A ring, a charge or a pulse strikes each seat and an effigy of its own once.
  s.RingHit.reserve(2 * seats);
  s.ChargeHit.reserve(2 * seats);
  // Comes after the shared reservation, since ReserveLich takes the larger of that capacity and
  // its own need.
  if (s.Kind == EnemyKind::CatacombBoss) ReserveLich(w, s);
  if (const auto reserve = Module(s).Reserve) reserve(w, s);
}

// --- Entry points -----------------------------------------------------------

BossState& Begin(SimWorld& w, EnemyKind kind, int floor, Vec2 seat, int encounter, bool pillars) {
  if (w.Warden) {
    throw InvalidOperationException(
        "an element boss cannot begin while the Rift Warden's fight is on");
  }
  BossCatalog::Get(kind);
  const int d = BossSequence::OpeningTicks(AiStage::RiftOpening);
  auto state = std::make_unique<BossState>();
  state->Kind = kind;
  state->Floor = floor;
  // Encounters count from one, so zero or a negative number is treated as the first.
  state->Encounter = std::max(1, encounter);
  state->Seat = seat;
  state->Pillars = pillars;
  state->Phase = BossPhase::Rising;
  Reserve(w, *state);
  Enter(w, *state, StateId(AiStage::RiftOpening), d);
  // The world takes ownership only after the state is reserved and entered. The returned reference
  // lasts until w.Boss is reset or replaced.
  w.Boss = std::move(state);
  // Subject 0 because no body exists yet. The amount is in seconds at 30 ticks each, so 45 ticks
  // are sent as 1.5.
  Emit(w, SimEventType::BossRising, 0, seat, 0, SimScalar(d) / SimScalar(30));
  return *w.Boss;
}

// Hazards are ended even when no boss is present. The module's hook is looked up through the
// boss's kind, so it has to run before the reset.
void End(SimWorld& w) {
  RoomHazards::EndBoss(w);
  if (w.Boss) {
    if (const auto end = Module(*w.Boss).End) end(w);
  }
  w.Boss.reset();
}

void Step(SimWorld& w) {
  if (w.Boss) StepMachine(w, *w.Boss);
}

// The floor of one tick keeps the next attack later than the tick the gap is counted from.
int Gap(const BossState& s) { return std::max(1, Tuning::Ticks(BossTiers::AttackGap(s.Floor))); }

int Gap(const SimWorld&, const BossState& s, const EnemyState&) { return Gap(s); }

// Picks by index among the living, skipping the dead. With three alive and a draw of 7, the index
// is 7 % 3 = 1, so the second living player is returned.
int NextTarget(SimWorld& w, const BossState&) {
  int living = 0;
  for (const auto& p : w.Players)
    if (p->Alive()) ++living;
  // Returns before drawing, so the generator does not advance when nobody lives.
  if (living == 0) return 0;
  int pick = static_cast<int>(w.Random.NextUInt() % static_cast<std::uint32_t>(living));
  for (const auto& p : w.Players) {
    if (!p->Alive()) continue;
    if (pick-- == 0) return p->Id;
  }
  return 0;
}

// --- The tick ---------------------------------------------------------------

void StepMachine(SimWorld& w, BossState& s) {
  // The order of the steps matters: leaving the rift or a stagger comes before any attack, the
  // health floor is checked before a new attack is drawn, and movement comes last so that it sees
  // the state this tick settled on.
  const int t = w.Tick;
  if (s.Phase == BossPhase::Rising) {
    // An EnemyId of 0 means the body has not been spawned, which keeps Appear from running twice.
    if (s.EnemyId == 0 && AiCore::TimedOut(s.Ai, t)) Appear(w, s);
    return;
  }

  EnemyState* found = w.FindEnemy(s.EnemyId);
  if (found == nullptr || !found->Alive()) {
    // Die resets w.Boss, so s is gone when it returns and nothing below may run.
    Die(w, s, found);
    return;
  }
  EnemyState& body = *found;
  const BossModule& module = Module(s);

  if (module.Environment != nullptr) module.Environment(w, s, body);
  // Repeated on every tick the boss is untouchable, so a status applied meanwhile does not last.
  if (s.Untouchable(t)) StatusSystem::Cleanse(w, body);

  // A boss in the rift neither attacks nor walks; StepRift alone decides when it comes back.
  if (s.InRift()) {
    StepCarriers(w, s, body);
    StepRift(w, s, body);
    return;
  }

  BossAi::Settle(w, s, body);
  StepCarriers(w, s, body);

  // The stagger's end sends the same event as its start, but with a zero amount where the start
  // carries the duration. The next attack is then put at least one full gap away.
  if (s.Ai.State.Stage == AiStage::Staggered && AiCore::TimedOut(s.Ai, t)) {
    Enter(w, s, StateId::Idle);
    Emit(w, SimEventType::BossStaggered, body.Id, body.Position);
    s.NextAttackTick = std::max(s.NextAttackTick, t + Gap(s));
    if (module.Recovered != nullptr) module.Recovered(s);
  }

  if (module.Meter != nullptr) module.Meter(w, s);

  // Closes a timed-out effect whose successor in the state table is Idle. Wind-ups are left out
  // because FinishAttack must resolve them first.
  if (s.Ai.State.Attack != AiAttack::None && s.Ai.State.Stage != AiStage::WindUp &&
      AiCore::TimedOut(s.Ai, t) && BossAi::Machine(s).Next(s.Ai.State) == StateId::Idle) {
    Enter(w, s, StateId::Idle);
  }

  if (module.Reposition != nullptr) module.Reposition(w, s, body);

  // A floor of zero switches this check off. Otherwise a boss at its floor first performs any
  // ultimate it still owes and changes phase only after that; while the ultimate runs, both wait.
  const SimScalar floor = BossRules::HealthFloor(w, body);
  if (floor > SimScalar::Zero && body.Health <= floor && !s.Invulnerable(t) &&
      s.Ai.State.Attack != BossRules::UltimateOf(s.Kind)) {
    if (!BossTiers::UltimateDue(s.Encounter, BossRules::PhaseIndex(s.Phase), s.UltimateDone)) {
      PhaseChange(w, s, body);
      return;
    }
    // If the interrupt is refused, the tick goes on as usual and the same check tries again next
    // tick.
    if (BeginUltimate(w, s, body)) return;
  }

  const bool paused = s.Invulnerable(t) || s.Staggered(t);
  // Called even while paused, with the flag passed along, so the module decides what goes on
  // during a stagger. Returning true uses up the attack step but not the movement.
  const bool used = module.OwnStep != nullptr && module.OwnStep(w, s, body, paused);

  if (!paused && !used) {
    // Returning here skips the movement tick as well.
    if (module.TakesOver != nullptr && module.TakesOver(w, s, body)) return;
    if (s.Ai.State.Stage == AiStage::Turn) {
      if (module.Turning != nullptr) module.Turning(w, s, body);
      if (AiCore::TimedOut(s.Ai, t)) {
        BeginWindUp(w, s, body);
      } else {
        StepTurn(w, s, body);
      }
    } else {
      // Run may change the state, so the stage is read afresh on the next line.
      if (s.Attack() != BossAttack::None) Run(w, s, body);
      if (s.Ai.State.Stage == AiStage::WindUp) {
        if (AiCore::TimedOut(s.Ai, t)) FinishAttack(w, s, body);
      } else if (s.Attack() == BossAttack::None && t >= s.NextAttackTick &&
                 Allows(BossAi::Row(s), Can::Attack)) {
        // BeginDraw alters the chain before it is known whether anything can be drawn. Restoring
        // the copy undoes that, and since NextAttackTick has not moved, the draw is tried again
        // next tick.
        const ChainState kept = s.Chain;
        BossChain::BeginDraw(s.Chain, s.Encounter, BossRules::PhaseIndex(s.Phase));
        const BossAttack drawn = DrawLink(w, s, body);
        if (drawn != BossAttack::None) {
          StartLink(w, s, body, drawn, false);
        } else {
          s.Chain = kept;
        }
      }
    }
  }

  BossMovement::Tick(w, s, body);
}

void Appear(SimWorld& w, BossState& s) {
  const int t = w.Tick;
  EnemyState& body = w.SpawnEnemy(s.Kind, s.Seat, EnemyModifier::None);
  // Counts every player in the run, living or not, and at least one, so health cannot be
  // multiplied by zero. A base of 1000 with a floor multiplier of 1.5 and two players gives 3000.
  const int players = std::max(1, static_cast<int>(w.Players.size()));
  const SimScalar health = SimMath::MultiplyHeld(
      SimMath::MultiplyHeld(Tuning::WardenHealth, RunState::BossFloorMultiplier(s.Floor)),
      SimScalar(players));
  body.Health = health;
  body.MaxHealth = health;
  // Must come before Goal and LastProgressPos are set below, as both copy the corrected position.
  BossRules::PushOut(w, body);

  s.Phase = BossPhase::One;
  s.EnemyId = body.Id;
  s.AttacksStarted = 0;
  Enter(w, s, StateId(AiStage::Emerging));

  const int emergeEnd =
      s.OpeningIntro() ? s.EmergeEndTick() : t + Tuning::Ticks(Tuning::BossEmergeSeconds);
  s.NextAttackTick =
      std::max(s.NextAttackTick, emergeEnd + Tuning::Ticks(BossTiers::AttackGap(s.Floor)));
  s.Goal = body.Position;
  s.LastProgressPos = body.Position;
  FaceSouth(s, emergeEnd);
  Emit(w, SimEventType::BossPhaseChanged, body.Id, body.Position, 1);
}

// Holds the facing until the given tick or the next attack, whichever is earlier: a hold to 90
// with an attack at 60 ends at 60. A NextAttackTick of 0 means none is scheduled, so the hold
// stands alone.
void FaceSouth(BossState& s, int holdUntilTick) {
  s.Facing = Vec2(SimScalar(0), SimScalar(-1));
  s.TurnResumeTick =
      s.NextAttackTick > 0 ? std::min(holdUntilTick, s.NextAttackTick) : holdUntilTick;
}

void PhaseChange(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  // Read before the interrupt, which may leave the venting state and so lose the answer.
  const bool wasVenting = s.Venting();
  // When the table offers no interrupt from the present state, the boss is put into Sunk directly,
  // so the phase change always goes through.
  if (!BossAi::Interrupt(w, s, body, AiTrigger::PhaseChange)) Enter(w, s, StateId(AiStage::Sunk));
  ClearStrikes(s);
  ClearMotion(s);
  KillBossShots(w);
  s.DazeEndTick = 0;
  s.BlockedSinceTick = 0;
  s.StuckSinceTick = 0;
  s.SidestepEndTick = 0;
  s.StuckStage = 0;
  // The signature attack and the ultimate are both tracked per phase, so each flag is cleared for
  // the new one.
  s.SignatureUsed = false;
  if (wasVenting) EmitVentEnded(w, s, body);
  s.UltimateDone = false;
  s.Phase = static_cast<BossPhase>(static_cast<int>(s.Phase) + 1);
  if (const auto ended = Module(s).PhaseEnded) ended(w, s);
  BossChain::ResetPhase(s.Chain);
  s.PhaseChanges += 1;
  s.Stagger = SimScalar::Zero;
  s.SinkEndTick = t + Tuning::Ticks(Tuning::BossSinkSeconds);
  // Zero means the rise has not been scheduled; StepRift sets it once the adds are gone.
  s.RiseTick = 0;
  StatusSystem::Cleanse(w, body);
  body.SetSunk(true);
  RoomHazards::EndBoss(w);
  Emit(w, SimEventType::BossSank, body.Id, body.Position);
  Emit(w, SimEventType::BossPhaseChanged, body.Id, body.Position, static_cast<int>(s.Phase),
       Tuning::BossSinkSeconds);
}

// The stages run Sunk, RiftClosing, Sunk again with the adds out, RiftOpening, and then Reappear.
// Nothing moves on before SinkEndTick.
void StepRift(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  if (s.RiftStage() == 2) {
    if (t >= s.IntroEndTick()) Reappear(w, s, body);
    return;
  }
  if (t < s.SinkEndTick) return;

  // Sunk is used twice, and its start tick tells the two apart. Entered at 100 with a sink end of
  // 160, it is the first and leads to closing; entered again at 200, it is the second and waits
  // for the adds.
  const AiStage stage = s.Ai.State.Stage;
  if (stage == AiStage::RiftClosing) {
    if (!AiCore::TimedOut(s.Ai, t)) return;
    Enter(w, s, StateId(AiStage::Sunk));
    if (WaveDirector* director = w.Director(); director != nullptr)
      director->StartAdds(w, s.PhaseChanges);
  } else if (stage == AiStage::Sunk && s.Ai.StateStartTick < s.SinkEndTick) {
    Enter(w, s, StateId(AiStage::RiftClosing));
    Emit(w, SimEventType::BossRiftClosing, body.Id, s.Seat);
    return;
  }

  if (AddsLive(w, body)) {
    // Drops a beat already running, so if new adds turn up the full pause starts over after they
    // die.
    s.RiseTick = 0;
    return;
  }
  if (s.RiseTick == 0) s.RiseTick = t + Tuning::Ticks(Tuning::WardenRiseBeatSeconds);
  if (t >= s.RiseTick) {
    Enter(w, s, StateId(AiStage::RiftOpening));
    Emit(w, SimEventType::BossRising, 0, s.Seat, static_cast<int>(s.Phase),
         Tuning::WardenIntroSeconds);
  }
}

// Enemies still to come count as well as those on the floor: pending splits and the director's
// pending or queued spawns would otherwise let the boss rise too early.
bool AddsLive(const SimWorld& w, const EnemyState& body) {
  if (!w.PendingSplits.empty()) return true;
  if (const WaveDirector* director = w.Director();
      director != nullptr && (director->PendingCount() >= 1 || director->QueuedCount() >= 1)) {
    return true;
  }
  for (const auto& e : w.Enemies) {
    if (e->Id == body.Id || !e->Alive()) continue;
    // Dummies and fixtures may stay alive for good, and counting them would keep the boss in the
    // rift.
    if (e->Kind == EnemyKind::Dummy || EnemyKinds::IsFixture(e->Kind)) continue;
    return true;
  }
  return false;
}

void Reappear(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  Enter(w, s, StateId(AiStage::Emerging));
  s.SinkEndTick = 0;
  s.RiseTick = 0;
  body.SetSunk(false);
  // The seat may be obstructed, so the body is placed there first and pushed out before its
  // position is copied to Goal.
  body.Position = s.Seat;
  BossRules::PushOut(w, body);
  s.AttacksStarted = 0;
  const int emerge = Tuning::Ticks(Tuning::BossEmergeSeconds);
  // At tick 1000 with 60 ticks of emerging and a gap of 45, the next attack comes at 1105, or
  // later if one was already set later.
  s.NextAttackTick = std::max(s.NextAttackTick, t + emerge + Gap(s));
  s.Goal = body.Position;
  s.LastProgressPos = body.Position;
  FaceSouth(s, t + emerge);
}

// The body may be null when the enemy has already left the world; its id then counts as 0 and the
// seat stands in for its position.
void Die(SimWorld& w, BossState& s, EnemyState* body) {
  const BossModule& module = Module(s);
  if (module.Dying != nullptr) module.Dying(w, s);
  Enter(w, s, StateId(AiStage::Dead));
  if (module.Died != nullptr) module.Died(w, s, body);
  RoomHazards::EndBoss(w);
  LichFrost::Clear(s.Lich);
  KillBossShots(w);

  // The room empties with its boss: every other living enemy but the dummies goes.
  const int bodyId = body != nullptr ? body->Id : 0;
  auto& enemies = w.Enemies;
  // Compacts the list in place and keeps its order: boss, add, dummy becomes boss, dummy. The
  // boss's own entry is kept, so body can still be read below, and enemies already dead are kept
  // without a second death event.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const EnemyState& e = *enemies[i];
    const bool goes = e.Id != bodyId && e.Alive() && e.Kind != EnemyKind::Dummy;
    if (goes) {
      Emit(w, SimEventType::EnemyDied, e.Id, e.Position);
    } else {
      if (kept != i) enemies[kept] = std::move(enemies[i]);
      ++kept;
    }
  }
  enemies.resize(kept);

  const Vec2 at = body != nullptr ? body->Position : s.Seat;
  const int id = s.EnemyId;
  // A phase of -1 tells listeners that the fight is over. It has to be sent before the reset,
  // which destroys s.
  Emit(w, SimEventType::BossPhaseChanged, id, at, -1);
  w.Boss.reset();
}

// --- Stagger ----------------------------------------------------------------

void DamageTaken(SimWorld& w, EnemyState& body, SimScalar amount, DamageGroup group, int ownerId) {
  if (!w.Boss) return;
  BossState& s = *w.Boss;
  if (body.Id != s.EnemyId || amount <= SimScalar::Zero || group == DamageGroup::Reaction) return;
  const auto thresholdOf = Module(s).StaggerThreshold;
  if (thresholdOf == nullptr) return;  // the meter fills some other way
  // The threshold is a share of full health. At 0.1 of 5000 the meter takes 500 damage, so a hit
  // of 100 adds 0.2.
  const SimScalar threshold = thresholdOf(w, s, body, ownerId);
  if (threshold == SimScalar::Zero) return;
  const SimScalar full = threshold * body.MaxHealth;
  if (full <= SimScalar::Zero) return;  // a body without health has no meter to fill
  AddStagger(w, s, body, amount / full);
}

// The meter does not fill while the boss is rising, untouchable or already staggered, so such
// damage is lost rather than saved up.
void AddStagger(SimWorld& w, BossState& s, EnemyState& body, SimScalar fraction) {
  const int t = w.Tick;
  if (fraction <= SimScalar::Zero || s.Phase == BossPhase::Rising || s.Untouchable(t) ||
      s.Staggered(t))
    return;
  if (const auto steady = Module(s).Steady; steady != nullptr && steady(s)) return;
  s.Stagger += fraction;
  s.LastFillTick = t;
  // Anything over one is discarded, as Stagger empties the meter: 0.9 plus 0.3 staggers once and
  // starts again from 0.
  if (s.Stagger >= SimScalar::One) Stagger(w, s, body);
}

void Stagger(SimWorld& w, BossState& s, EnemyState& body) {
  s.Stagger = SimScalar::Zero;
  BossChain::Cancel(s.Chain);
  if (s.Venting()) EmitVentEnded(w, s, body);
  // A boss already staggered skips the interrupt and enters the state anew, which also serves when
  // the interrupt is refused.
  if (s.Ai.State.Stage == AiStage::Staggered ||
      !BossAi::Interrupt(w, s, body, AiTrigger::Stagger)) {
    Enter(w, s, StateId(AiStage::Staggered));
  }
  ClearStrikes(s);
  ClearMotion(s);
  Emit(w, SimEventType::BossStaggered, body.Id, body.Position, 0, Tuning::StaggerSeconds);
}

// --- Ultimate ---------------------------------------------------------------

bool BeginUltimate(SimWorld& w, BossState& s, EnemyState& body) {
  if (!BossTiers::UltimateDue(s.Encounter, BossRules::PhaseIndex(s.Phase), s.UltimateDone))
    return false;
  const bool wasVenting = s.Venting();
  // A refusal returns before anything here has been changed, so the caller can simply try again.
  if (!BossAi::Interrupt(w, s, body, AiTrigger::Ultimate)) return false;
  if (wasVenting) EmitVentEnded(w, s, body);
  StatusSystem::Cleanse(w, body);
  BossChain::Cancel(s.Chain);
  s.TargetId = 0;
  // The ultimate does not pass through BeginLink, which records LastAttack for the drawn attacks,
  // so it is recorded here.
  s.LastAttack = AiAttacks::ToBoss(BossRules::UltimateOf(s.Kind));
  ClearStrikes(s);
  Module(s).BeginUltimate(w, s, body);
  return true;
}

// --- Drawing and chaining ---------------------------------------------------

bool AnyoneWithin(const SimWorld& w, const EnemyState& body, SimScalar range) {
  const SimScalar reach = range * range;
  for (const auto& p : w.Players)
    if (p->Alive() && (p->Position - body.Position).LengthSquared() <= reach) return true;
  return false;
}

bool Allowed(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack) {
  if (attack == BossAttack::ThunderHowl && !AnyoneWithin(w, body, HowlRange)) return false;
  if (attack == BossAttack::Stomp && !AnyoneWithin(w, body, CloseRange)) return false;
  return Condition(w, s, body, attack);
}

BossAttack DrawLink(SimWorld& w, BossState& s, EnemyState& body) {
  // Both lists are the world's, kept from draw to draw.
  std::vector<BossAttack>& pool = w.Query.BossPool;
  BossRules::FillPool(BossCatalog::Get(s.Kind), BossTiers::BossTier(s.Encounter), s.Phase,
                      s.SignatureUsed, pool);
  const BossAttack ultimate = AiAttacks::ToBoss(BossRules::UltimateOf(s.Kind));
  // The ultimate is taken out because it starts from the health floor and not by chance.
  std::erase_if(pool, [&](BossAttack a) { return a == ultimate || !Allowed(w, s, body, a); });
  if (pool.empty()) return BossAttack::None;

  std::vector<BossAttack>& open = w.Query.BossOpen;
  open.clear();
  for (BossAttack a : pool)
    if (!BossChain::Blocked(s.Chain, AiAttacks::Of(a))) open.push_back(a);
  // Only a chain's first link may fall back to attacks the chains just used.
  const std::vector<BossAttack>& list = (s.Chain.DrawMask != 0 || !open.empty()) ? open : pool;
  if (list.empty()) return BossAttack::None;
  // One number is drawn, and only when there is something to choose. With three attacks a draw of
  // 11 gives 11 % 3 = 2, the third in the list, so the list's order affects the result.
  const std::uint32_t draw = w.Random.NextUInt();
  return list[draw % static_cast<std::uint32_t>(list.size())];
}

void StartLink(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack, bool followUp) {
  // BeginLink must come first, since Record reads the target it picks. A follow-up passes the
  // chain's last target to be excluded and does not count as a new attack.
  BeginLink(w, s, body, attack, followUp ? s.Chain.LinkTargetId : 0, !followUp);
  BossChain::Record(s.Chain, AiAttacks::Of(attack), SingleTarget(s.Kind, attack) ? s.TargetId : 0);
}

void BeginLink(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack, int exclude,
               bool counts) {
  s.TargetId = 0;
  ClearStrikes(s);
  if (counts) {
    if (const auto counted = Module(s).Counted) counted(s, attack);
    s.AttacksStarted += 1;
  }
  s.LastAttack = attack;
  for (const BossAttackDef& def : BossCatalog::Get(s.Kind).Attacks) {
    if (def.Attack == attack && def.Signature) s.SignatureUsed = true;
  }

  if (TurnsFirst(s.Kind, attack)) {
    const PlayerState* focus = w.FindPlayer(s.FocusId);
    // The focus player is preferred only for a chain's first link. Follow-ups go through
    // PickTarget, which is told whom to exclude.
    if (counts && focus != nullptr && focus->Alive()) {
      s.TargetId = s.FocusId;
      s.LastTargetId = s.FocusId;
    } else {
      PickTarget(w, s, body, attack, exclude);
    }
    const PlayerState* target = w.FindPlayer(s.TargetId);
    if (target != nullptr && target->Alive()) {
      const int ticks = BossTurn::Ticks(s.Facing, target->Position - body.Position);
      // Zero ticks means the boss already faces its target and winds up at once. Otherwise the
      // first turning step is taken in this same tick.
      if (ticks > 0) {
        Enter(w, s, StateId(AiAttacks::Of(attack), AiStage::Turn), ticks);
        StepTurn(w, s, body);
        return;
      }
    }
  }
  BeginWindUp(w, s, body);
}

void BeginWindUp(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  const BossAttack attack = s.LastAttack;
  // An attack that gathers first enters its gathering state instead; one that
  // goes on from there comes back here and winds up without starting again.
  BossModule::Gathering gathering{};
  const auto gathersOf = Module(s).Gathers;
  const bool gathers = gathersOf != nullptr && gathersOf(attack, gathering);
  // Has to be worked out before Enter replaces the state it compares with.
  const bool gathered = gathers && gathering.ThenWindUp && s.Ai.State == gathering.State;
  if (gathers && !gathered) {
    Enter(w, s, gathering.State);
    Start(w, s, body, attack);
    Emit(w, gathering.Event, body.Id, body.Position, 0, gathering.Seconds, gathering.Element);
    return;
  }
  Enter(w, s, StateId(AiAttacks::Of(attack), AiStage::WindUp));
  // An end tick of 0 means the state has no time limit, and the telegraph then reports zero
  // seconds.
  const int windUp = s.Ai.StateEndTick != 0 ? s.Ai.StateEndTick - t : 0;
  s.WindUpStartTick = t;
  // Runs before the event is sent, because Start may still set the target the event carries.
  if (!gathered) Start(w, s, body, attack);
  Emit(w, SimEventType::TelegraphStarted, body.Id, body.Position, s.TargetId,
       SimScalar(windUp) * Tuning::TickSeconds);
}

void FinishAttack(SimWorld& w, BossState& s, EnemyState& body) {
  const int t = w.Tick;
  const BossAttack attack = s.Attack();
  s.LastAttack = attack;
  const int end = Resolve(w, s, body, attack);
  // The gap runs from the end of the effect, not from now: resolved at 300 with an end at 330 and
  // a gap of 45, the next attack is due at 375.
  s.NextAttackTick = end + Gap(s);
  s.TurnResumeTick = t;
  // An attack without a lasting effect goes idle at once. A longer one keeps its state and marks,
  // as its effect still needs them.
  if (t >= end) {
    Enter(w, s, StateId::Idle);
    ClearStrikes(s);
  }
}

bool EndEffect(SimWorld& w, BossState& s, EnemyState& body, StateId effect) {
  BossAttack drawn = BossAttack::None;
  if (BossChain::Continues(s.Chain)) {
    // With nobody alive no draw is made, and the chain is cancelled just as when no attack is
    // allowed. The cancel comes before AfterEffect, which reads the chain.
    if (AnyoneAlive(w)) drawn = DrawLink(w, s, body);
    if (drawn == BossAttack::None) BossChain::Cancel(s.Chain);
  }
  const StateId nextLink =
      drawn != BossAttack::None ? StateId(AiAttacks::Of(drawn), AiStage::Idle) : StateId::Idle;
  const StateId next = BossChain::AfterEffect(BossAi::Machine(s), effect, s.Chain, nextLink);
  if (drawn != BossAttack::None) {
    // The chain moves to its next link before StartLink records the new attack in it.
    BossChain::NextLink(s.Chain);
    StartLink(w, s, body, drawn, true);
    return true;
  }
  Enter(w, s, next);
  return false;
}

void EmitVentEnded(SimWorld& w, const BossState&, const EnemyState& body) {
  Emit(w, SimEventType::BossVented, body.Id, body.Position);
}

// Forgets whom the charge has struck, so those targets can be hit again by the next one.
void ClearMotion(BossState& s) {
  s.ChargeEndTick = 0;
  s.ChargeLeg = 0;
  s.ChargeHit.clear();
}

}  // namespace sim::BossSystem
