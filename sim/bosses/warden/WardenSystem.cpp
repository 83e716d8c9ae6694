/*
 * Drives the Warden fight from the opening rift to the boss's death. BeginEncounter stores the
 * fight's record in the world, and Step advances it tick by tick, with early returns that let one
 * branch claim the tick. After the body appears, attacks are drawn as links of a chain; when an
 * element's quota is used up, the Warden steps to the rift, holds under domes and then changes
 * element. Crossing a phase line sinks it until its adds are gone. The record is destroyed when
 * the fight ends, so no reference to it may be used after that.
 */
#include "sim/bosses/warden/WardenSystem.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "sim/bosses/common/BossChain.h"
#include "sim/bosses/common/BossMovement.h"
#include "sim/bosses/warden/WardenAi.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenDomes.h"
#include "sim/bosses/warden/WardenMachine.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/bosses/warden/WardenTeleport.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/ReviveRules.h"
#include "sim/combat/StatusSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/BossSequence.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomHazards.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim::WardenSystem {

namespace {

// Shards lay their ice trail in pieces of this length.
constexpr SimScalar TrailPiece = SimScalar::Decimal("0.75");
// A last piece shorter than this (0.02 m) is not laid.
constexpr SimScalar ShortestTrail = SimScalar::FromRaw(85899344);
// Squared distances up to this (about 1e-8) push along +x.
constexpr SimScalar PulseSameSpot = SimScalar::FromRaw(42);

bool Reached(const WardenState& s, int t) noexcept { return AiCore::TimedOut(s.Ai, t); }
AiStage StageOf(const WardenState& s) noexcept { return s.Ai.State.Stage; }
int PhaseIndexOf(const WardenState& s) { return WardenRules::PhaseIndex(s.Phase); }

// Reads both Current and Next, so callers must change the element before they emit.
void EmitAttuned(SimWorld& world, const WardenState& s, const EnemyState& body) {
  world.Emit(SimEvent{.Type = SimEventType::WardenAttuned,
                      .Subject = body.Id,
                      .Other = 0,
                      .Position = body.Position,
                      .Amount = SimScalar(WardenRules::AttacksPerElement(s.Encounter)),
                      .Element = s.Current,
                      .OtherElement = s.Next()});
}

// Holds for FlameSweep, ShardVolley, ThunderCall and RiftSlam winding up.
bool WindingUpAimed(const WardenState& s) { return s.WindingUp() && AimsBody(s.Attack()); }

void Pulse(SimWorld& world, const EnemyState& body) {
  const SimScalar reach = Tuning::WardenPulseRadius + Tuning::PlayerRadius;
  // The push is scaled by the decay rate: a push of 2 with a decay of 5 starts at speed 10.
  const SimScalar speed = Tuning::WardenPulsePush * Tuning::KnockbackDecay;
  for (const auto& player : world.Players) {
    if (!player->Alive() || ReviveRules::Immune(world, *player)) continue;
    if (Vec2::Distance(body.Position, player->Position) > reach) continue;
    const Vec2 away = player->Position - body.Position;
    // Two nearly equal positions give no usable direction to normalise, so a fixed one is used.
    const Vec2 direction = away.LengthSquared() <= PulseSameSpot
                               ? Vec2(SimScalar::One, SimScalar::Zero)
                               : away.Normalized();
    // Replaces any push the player already had instead of adding to it.
    player->PushVelocity = direction * speed;
  }
}

// Compacts the list in place and keeps the order of those left. The body, dummies and enemies
// already dead stay, so no second death event is sent for the dead.
void RemoveAdds(SimWorld& world, int bodyId) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    std::shared_ptr<EnemyState>& enemy = world.Enemies[i];
    if (enemy->Id != bodyId && enemy->Alive() && enemy->Kind != EnemyKind::Dummy) {
      world.Emit(SimEvent{
          .Type = SimEventType::EnemyDied, .Subject = enemy->Id, .Position = enemy->Position});
      continue;
    }
    if (kept != i) world.Enemies[kept] = std::move(enemy);
    ++kept;
  }
  // Cuts off the leftover slots: with five enemies and two removed, kept is 3 and the last two go.
  world.Enemies.resize(kept);
}

// Walks back along the flight, which gives the start only for a straight path and a direction of
// unit length.
Vec2 ShardOrigin(const HostileState& shot) {
  return shot.Position - shot.Direction * shot.Travelled;
}

}  // namespace

// ----- Starting and ending -----

// The encounter's marks and hit lists grow to their most here, so that no
// attack's tick allocates.
void Reserve(WardenState& s) {
  const int encounter = std::max(1, s.Encounter);
  // Ember rain marks are counted per player and thunder bolts per cast; the list is sized for the
  // larger of the two, and at least one.
  const int marks = std::max({Tuning::MaxPlayers * WardenRules::EmberRainCount(encounter),
                              WardenRules::ThunderBolts(encounter), 1});
  s.Marks.reserve(static_cast<std::size_t>(marks));
  s.RingHit.reserve(
      static_cast<std::size_t>(WardenRules::RingCount(encounter) * 2 * Tuning::MaxPlayers));
  WardenDomes::Reserve(s);
}

// Here the floor doubles as the encounter number.
WardenState& Begin(SimWorld& world, int floor, Vec2 rift) {
  return BeginEncounter(world, floor, rift, floor);
}

WardenState& BeginEncounter(SimWorld& world, int floor, Vec2 rift, int encounter) {
  auto state = std::make_unique<WardenState>();
  state->Floor = floor;
  state->Rift = rift;
  state->Encounter = std::max(1, encounter);
  state->Phase = WardenPhase::Rising;
  state->Current = static_cast<Element>(world.Random.NextUInt() % 3u);
  // Reads Encounter, so it must come after that is set.
  Reserve(*state);
  // The world owns the record from here on and any earlier fight's record is destroyed; s is taken
  // from the new owner because state is now empty.
  world.Warden = std::move(state);
  WardenState& s = *world.Warden;
  WardenAi::Enter(world, s, StateId(AiStage::RiftOpening));
  world.Emit(SimEvent{.Type = SimEventType::WardenPhaseChanged,
                      .Subject = 0,
                      .Other = 0,
                      .Position = rift,
                      .Amount = Tuning::BossRiftOpeningSeconds});
  return s;
}

// Drops the fight without a death: unlike Die, it sends no phase event and does not remove the
// adds itself.
void End(SimWorld& world) {
  RoomHazards::EndWarden(world);
  world.Warden.reset();
}

// ----- One tick -----

void Step(SimWorld& world) {
  if (world.Warden == nullptr) return;
  WardenState& s = *world.Warden;
  const int t = world.Tick;

  // No body exists yet, so this must return before the lookup below, which would take the missing
  // enemy for a death.
  if (s.Phase == WardenPhase::Rising) {
    if (Reached(s, t)) Appear(world, s);
    return;
  }

  EnemyState* found = world.FindEnemy(s.EnemyId);
  if (found == nullptr || !found->Alive()) {
    // Die destroys the record, so s must not be touched after it.
    Die(world, s, found);
    return;
  }
  EnemyState& body = *found;

  // Cleansing repeats on each untouchable tick; a teleport is the exception and leaves statuses on
  // the body.
  if (s.Untouchable(t) && StageOf(s) != AiStage::Teleport) ClearStatuses(world, body);
  if (s.InRift()) {
    StepRift(world, s, body);
    return;
  }

  WardenAi::Settle(world, s, body);

  if (StageOf(s) == AiStage::Staggered && Reached(s, t)) {
    WardenAi::Enter(world, s, StateId::Idle);
    world.Emit(SimEvent{
        .Type = SimEventType::WardenStaggered, .Subject = body.Id, .Position = body.Position});
    // The maximum keeps a later attack time that was already set.
    s.NextAttackTick = std::max(s.NextAttackTick, t + Gap(s.Floor));
  } else if (StageOf(s) == AiStage::Recovery && Reached(s, t)) {
    WardenAi::Enter(world, s, StateId::Idle);
    // After the quota's last attack the Warden goes to its hold instead: with a quota of 3 it
    // teleports after the first and second, not after the third.
    s.TeleportDue = s.AttacksStarted < WardenRules::AttacksPerElement(s.Encounter);
  }

  // The phase line.
  const SimScalar line = WardenRules::HealthFloor(world, body);
  // A line of zero means there is none. A nova already under way must not be interrupted by the
  // line that caused it.
  if (line > SimScalar::Zero && body.Health <= line && s.Attack() != WardenAttack::VelmoraNova) {
    if (!WardenRules::UltimateDue(s.Encounter, PhaseIndexOf(s), s.UltimateDone)) {
      PhaseChange(world, s, body);
      return;
    }
    // If the machine refuses the interrupt, the tick goes on as usual and the check runs again
    // next tick.
    if (BeginUltimate(world, s, body)) return;
  }

  const bool staggered = s.Staggered(t);
  // These stages steer or freeze the facing themselves, so the general turn towards the focus must
  // leave them alone.
  if (!WindingUpAimed(s) && !staggered && StageOf(s) != AiStage::Recovery &&
      StageOf(s) != AiStage::Turn && s.Ai.State.Attack != AiAttack::RiftHold)
    WardenAttacks::TurnToFocus(world, s, body);

  // Comes before the branches that return, so rings keep going while the Warden teleports, steps
  // or holds.
  WardenAttacks::StepRing(world, s);

  // A due teleport waits until the machine is idle and then goes ahead of any new attack.
  if (s.TeleportDue && s.Ai.State == StateId::Idle) {
    WardenTeleport::Begin(world, s, body);
    return;
  }

  bool tracking = false;
  if (StageOf(s) == AiStage::RiftStep) {
    if (!Reached(s, t)) return;
    const StateId hold(AiAttack::RiftHold, AiStage::Stand);
    // Domes placed before the step mean a hold follows; without them the Warden just goes idle.
    WardenAi::Enter(world, s, s.HoldDomes.empty() ? StateId::Idle : hold);
    // The body moves only now, at the end of the step; until then it stays where it left.
    body.Position = s.Rift;
    FaceSouth(s, t + Tuning::Ticks(Tuning::WardenRecoverySeconds));
    PushOut(world, body);
    // Other is 1 on arrival and 0 on departure.
    world.Emit(SimEvent{.Type = SimEventType::WardenStepped,
                        .Subject = body.Id,
                        .Other = 1,
                        .Position = s.Rift,
                        .Amount = Tuning::BossRiftStepSeconds});
    if (!s.InHold()) return;
    // Each hold starts with an empty stagger meter.
    s.Stagger = SimScalar::Zero;
    tracking = true;
  } else if (StageOf(s) == AiStage::Teleport) {
    if (Reached(s, t)) WardenTeleport::Land(world, s, body);
    return;
  } else if (s.InHold()) {
    // The hold ran out without a stagger, so the collapse starts.
    if (Reached(s, t)) {
      s.Stagger = SimScalar::Zero;
      WardenAi::Enter(world, s, StateId(AiAttack::RiftHold, AiStage::WindUp));
      // StateEndTick was just set by Enter, so Amount is the full length of the new wind-up in
      // seconds.
      world.Emit(SimEvent{.Type = SimEventType::TelegraphStarted,
                          .Subject = body.Id,
                          .Other = s.TargetId,
                          .Position = body.Position,
                          .Amount = SimScalar(s.Ai.StateEndTick - t) * Tuning::TickSeconds});
      world.Emit(SimEvent{.Type = SimEventType::WardenHoldMoment,
                          .Subject = body.Id,
                          .Other = static_cast<int>(WardenHoldMoment::CollapseTell),
                          .Position = s.Rift});
      return;
    }
    tracking = true;
  }

  if (!tracking) {
    // The hold's collapse.
    if (s.Ai.State.Attack == AiAttack::RiftHold) {
      // The collapse has two timed stages: when the wind-up ends the burst starts, and when the
      // burst ends the domes are cleared.
      const bool bursting = StageOf(s) == AiStage::Bursting;
      if (Reached(s, t)) {
        if (bursting) {
          WardenDomes::Clear(world, s);
          s.HoldDone = true;
          WardenAi::Enter(world, s, StateId::Idle);
          // Makes the Warden free to act at once. The quota is still used up and HoldDone is set,
          // so the next idle tick starts the element change.
          s.NextAttackTick = t;
          return;
        }
        WardenAi::Enter(world, s, StateId(AiAttack::RiftHold, AiStage::Bursting));
        WardenDomes::Burst(world, s, body);
        // The burst's first step runs in the tick that starts it, not one tick later.
        WardenDomes::StepCollapse(world, s, body);
        return;
      }
      if (bursting) WardenDomes::StepCollapse(world, s, body);
      return;
    }

    const AiStage stage = StageOf(s);
    // An Active stage whose time is up is not busy, so its effect can be ended below.
    const bool busy = stage == AiStage::WindUp || stage == AiStage::Turn ||
                      (stage == AiStage::Active && !Reached(s, t));
    const int perElement = WardenRules::AttacksPerElement(s.Encounter);

    if (stage == AiStage::ElementTelegraph) {
      if (Reached(s, t)) CompleteChange(world, s, body);
      return;
    }

    // Reached twice per element: the first time it leads to the hold, and after the hold to the
    // telegraph of the change.
    if (!busy && s.AttacksStarted >= perElement && !staggered && t >= s.NextAttackTick) {
      if (s.HoldDone) {
        WardenAi::Enter(world, s, StateId(AiStage::ElementTelegraph));
        return;
      }
      // Domes must be placed before the step, since arrival checks for them to choose between hold
      // and idle.
      WardenDomes::Place(world, s);
      StepTo(world, s, body);
      return;
    }

    if (staggered) return;
    if (stage == AiStage::Active && Reached(s, t)) {
      // True means a follow-up link has started and has claimed this tick.
      if (EndEffect(world, s, body, s.Ai.State)) return;
    }

    if (WardenAttacks::NovaWindBlows(&s) && (s.WindingUp() || t < s.Ai.StateEndTick))
      WardenAttacks::StepNovaWind(world, s);

    if (StageOf(s) == AiStage::Active && !Reached(s, t)) {
      if (s.Attack() == WardenAttack::ThunderCall)
        WardenAttacks::StepThunder(world, s, body);
      else if (s.Attack() == WardenAttack::VelmoraNova)
        WardenAttacks::StepNova(world, s, body);
    } else if (s.WindingUp() && s.Attack() == WardenAttack::ThunderCall) {
      // Runs on each tick of the wind-up, before the check that may resolve the attack.
      WardenAttacks::LockThunder(world, s);
    }

    if (StageOf(s) == AiStage::Turn) {
      if (Reached(s, t))
        WardenAttacks::BeginWindUp(world, s, body);
      else
        WardenAttacks::StepTurn(world, s, body);
      return;
    }

    if (s.WindingUp()) {
      if (AimsBody(s.Attack()))
        WardenAttacks::TurnSwipe(world, s);
      else if (s.Attack() == WardenAttack::ArcLines)
        WardenAttacks::TrackArcLines(world, s);
      // The aim above is updated even on the last tick, just before the attack resolves.
      if (!Reached(s, t)) return;
      FinishAttack(world, s, body);
      return;
    }

    if (s.Attack() == WardenAttack::None && s.AttacksStarted < perElement &&
        t >= s.NextAttackTick && WardenAi::CanAttack(s)) {
      // BeginDraw changes the chain. If nothing can be drawn, the copy is put back so that a later
      // tick tries again from the same state.
      const ChainState before = s.Chain;
      BossChain::BeginDraw(s.Chain, s.Encounter, PhaseIndexOf(s));
      const WardenAttack drawn = DrawLink(world, s, body);
      if (drawn != WardenAttack::None)
        StartLink(world, s, body, drawn, false);
      else
        s.Chain = before;
    }
    return;
  }

  // Reached only while the hold stands, including the tick of arrival.
  WardenDomes::Track(world, s);
}

// ----- The driver's steps -----

void Appear(SimWorld& world, WardenState& s) {
  const int players = static_cast<int>(world.Players.size());
  EnemyState& body = world.SpawnEnemy(EnemyKind::Warden, s.Rift, EnemyModifier::None);
  // Health grows with floor and party: a base of 1000, a multiplier of 1.5 and three players give
  // 4500. The player count includes the dead and is at least 1.
  const SimScalar health = SimMath::MultiplyHeld(
      SimMath::MultiplyHeld(Tuning::WardenHealth, RunState::BossFloorMultiplier(s.Floor)),
      SimScalar(std::max(1, players)));
  body.Health = health;
  body.MaxHealth = health;
  PushOut(world, body);

  s.Phase = WardenPhase::Attuned;
  // Step finds the body by this id from the next tick on.
  s.EnemyId = body.Id;
  WardenAi::Enter(world, s, StateId(AiStage::Emerging));

  s.AttacksStarted = 0;
  // Adds the stages still to come to the end of Emerging: an end at tick 100, 30 ticks of closing
  // and 60 of intro give 190.
  const int intro = s.Ai.StateEndTick + BossSequence::OpeningTicks(AiStage::RiftClosing) +
                    BossSequence::OpeningTicks(AiStage::Intro);
  s.NextAttackTick =
      std::max(s.NextAttackTick, intro + Tuning::Ticks(WardenRules::AttackGap(s.Floor)));
  FaceSouth(s, intro);
  // The first move after the entrance is a teleport.
  s.TeleportDue = true;
  EmitAttuned(world, s, body);
}

void Reappear(SimWorld& world, WardenState& s, EnemyState& body) {
  WardenAi::Enter(world, s, StateId(AiStage::Emerging));
  s.SinkEndTick = 0;
  s.RiseTick = 0;
  body.SetSunk(false);
  // The body sank where it stood and is moved to the rift only now.
  body.Position = s.Rift;
  PushOut(world, body);

  s.Current = s.Next();
  // A phase change in mid-quota keeps its count: with 2 of 3 attacks started, the new element has
  // one left before the hold.
  if (s.AttacksStarted >= WardenRules::AttacksPerElement(s.Encounter)) s.AttacksStarted = 0;

  s.HoldDone = false;
  const int emerged = s.Ai.StateEndTick;
  s.NextAttackTick = std::max(s.NextAttackTick, emerged + Gap(s.Floor));
  FaceSouth(s, emerged);
  EmitAttuned(world, s, body);
}

// The body may be null when the enemy has already left the world; the rift then serves as the
// position.
void Die(SimWorld& world, WardenState& s, EnemyState* body) {
  WardenAi::Interrupt(world, s, body, AiTrigger::Death);
  RoomHazards::EndWarden(world);
  // Shards in flight end with the fight.
  for (const auto& shot : world.Hostiles)
    if (shot->Shard) shot->Dead = true;
  RemoveAdds(world, s.EnemyId);
  // Adds removed above never include the body, so the pointer still holds.
  const Vec2 at = body != nullptr ? body->Position : s.Rift;
  // Other is -1 for the end of the fight, where a phase change sends the phase number.
  world.Emit(SimEvent{
      .Type = SimEventType::WardenPhaseChanged, .Subject = s.EnemyId, .Other = -1, .Position = at});
  // Must come last, as the steps above still read s.
  world.Warden.reset();
}

// Takes the Warden from Sunk through RiftClosing to Sunk again, then, once the adds are gone, to
// RiftOpening and Reappear.
void StepRift(SimWorld& world, WardenState& s, EnemyState& body) {
  const int t = world.Tick;
  const AiStage stage = StageOf(s);
  if (stage == AiStage::RiftOpening) {
    if (Reached(s, t)) Reappear(world, s, body);
    return;
  }
  if (t < s.SinkEndTick) return;
  if (stage == AiStage::RiftClosing) {
    if (Reached(s, t)) {
      WardenAi::Enter(world, s, WardenMachine::Sunk);
      if (WaveDirector* director = world.Director())
        director->StartAdds(world, static_cast<int>(s.Phase) - 1);
    }
    return;
  }
  if (stage != AiStage::Sunk) return;
  // Tells the two Sunk visits apart by their start. With a sink from tick 100 to 130, the first
  // visit starts at 100 and leads to the closing; the second starts after 130 and waits for the
  // adds.
  if (s.Ai.StateStartTick < s.SinkEndTick) {
    WardenAi::Enter(world, s, StateId(AiStage::RiftClosing));
    world.Emit(
        SimEvent{.Type = SimEventType::BossRiftClosing, .Subject = body.Id, .Position = s.Rift});
    return;
  }
  if (AddsLive(world, body)) {
    // Any new add cancels the countdown, so the full pause runs again after the last one.
    s.RiseTick = 0;
    return;
  }
  // Zero means the countdown has not started.
  if (s.RiseTick == 0) s.RiseTick = t + Tuning::Ticks(Tuning::WardenRiseBeatSeconds);
  if (t >= s.RiseTick) {
    WardenAi::Enter(world, s, StateId(AiStage::RiftOpening));
    world.Emit(SimEvent{.Type = SimEventType::WardenRising,
                        .Subject = 0,
                        .Other = static_cast<int>(s.Phase),
                        .Position = s.Rift,
                        .Amount = Tuning::WardenIntroSeconds});
  }
}

// Also counts adds that are still to come, from splits or the director's queue, so a lull between
// spawns does not end the wave. Dummies and fixtures never hold up the rise.
bool AddsLive(const SimWorld& world, const EnemyState& body) {
  if (!world.PendingSplits.empty()) return true;
  if (const WaveDirector* director = world.Director())
    if (director->PendingCount() > 0 || director->QueuedCount() > 0) return true;
  for (const auto& enemy : world.Enemies)
    if (enemy->Id != body.Id && enemy->Alive() && enemy->Kind != EnemyKind::Dummy &&
        !EnemyKinds::IsFixture(enemy->Kind))
      return true;
  return false;
}

void PhaseChange(SimWorld& world, WardenState& s, EnemyState& body) {
  const int t = world.Tick;
  // Forces the sink if the machine refuses the trigger, since the phase advances either way.
  if (!WardenAi::Interrupt(world, s, &body, AiTrigger::PhaseChange))
    WardenAi::Enter(world, s, WardenMachine::Sunk);
  // Each phase starts with its own ultimate still to do.
  s.UltimateDone = false;
  s.Phase = static_cast<WardenPhase>(static_cast<int>(s.Phase) + 1);
  s.TeleportDue = false;
  BossChain::ResetPhase(s.Chain);
  s.Stagger = SimScalar::Zero;
  s.RiseTick = 0;
  // StepRift waits for this tick and uses it to recognise the first Sunk visit, so it has to be
  // set on each sink.
  s.SinkEndTick = t + Tuning::Ticks(Tuning::BossSinkSeconds);

  ClearStatuses(world, body);
  // Stays set until Reappear clears it.
  body.SetSunk(true);
  RoomHazards::EndWarden(world);

  world.Emit(SimEvent{.Type = SimEventType::WardenStepped,
                      .Subject = body.Id,
                      .Other = 0,
                      .Position = body.Position,
                      .Amount = Tuning::BossSinkSeconds});
  world.Emit(SimEvent{.Type = SimEventType::WardenPhaseChanged,
                      .Subject = body.Id,
                      .Other = static_cast<int>(s.Phase),
                      .Position = body.Position,
                      .Amount = Tuning::BossSinkSeconds});
}

bool BeginUltimate(SimWorld& world, WardenState& s, EnemyState& body) {
  // Nothing has been changed yet at this point, so a refusal leaves the fight as it was.
  if (!WardenAi::Interrupt(world, s, &body, AiTrigger::Ultimate)) return false;
  // The nova stands outside the chain, so no follow-up may come from the links before it.
  BossChain::Cancel(s.Chain);
  s.TeleportDue = false;
  WardenAttacks::BeginLink(world, s, body, WardenAttack::VelmoraNova, 0, false);
  ClearStatuses(world, body);
  return true;
}

void CompleteChange(SimWorld& world, WardenState& s, EnemyState& body) {
  s.Current = s.Next();
  Pulse(world, body);
  WardenAi::Enter(world, s, StateId::Idle);
  // Starts a fresh quota, and the flag below lets the new element have its own hold.
  s.AttacksStarted = 0;
  s.HoldDone = false;
  s.NextAttackTick = world.Tick + Gap(s.Floor);
  EmitAttuned(world, s, body);
}

// Only starts the step; Step moves the body when the stage runs out.
void StepTo(SimWorld& world, WardenState& s, EnemyState& body) {
  WardenAi::Enter(world, s, StateId(AiStage::RiftStep));
  world.Emit(SimEvent{.Type = SimEventType::WardenStepped,
                      .Subject = body.Id,
                      .Other = 0,
                      .Position = body.Position,
                      .Amount = Tuning::BossRiftStepSeconds});
}

void FinishAttack(SimWorld& world, WardenState& s, EnemyState& body) {
  // Read before Resolve, because the attack comes from the machine's state, which may change.
  const WardenAttack attack = s.Attack();
  const int effectEnd = WardenAttacks::Resolve(world, s, body, attack);
  s.LastAttack = attack;
  // Counts from the effect's end, not from now: an end at tick 200, 20 of recovery and a gap of 45
  // give 265.
  s.NextAttackTick = Tuning::Ticks(Tuning::WardenRecoverySeconds) + effectEnd + Gap(s.Floor);
  // An attack with no lasting effect is over at once; a lasting one is ended later by Step.
  if (world.Tick >= effectEnd)
    EndEffect(world, s, body, StateId(AiAttacks::Of(attack), AiStage::WindUp));
}

// Closes an attack and picks what follows. Returns true if a follow-up link was started, false if
// the chain is over and the machine went to its next state.
bool EndEffect(SimWorld& world, WardenState& s, EnemyState& body, StateId effect) {
  if (effect == StateId(AiAttack::VelmoraNova, AiStage::Active)) {
    // With this set, the phase line no longer asks for the nova again.
    s.UltimateDone = true;
    WardenAttacks::EmitNovaWindEnded(world, s, &body);
  }
  WardenAttack drawn = WardenAttack::None;
  if (BossChain::Continues(s.Chain)) {
    // With no living player there is nobody to aim at, so the chain stops.
    if (!AnyoneLiving(world)) {
      BossChain::Cancel(s.Chain);
    } else {
      drawn = DrawLink(world, s, body);
      if (drawn == WardenAttack::None) BossChain::Cancel(s.Chain);
    }
  }
  const AiMachine& machine = WardenAi::Machine();
  const StateId drawnState =
      drawn == WardenAttack::None ? StateId::Idle : StateId(AiAttacks::Of(drawn), AiStage::Idle);
  StateId next = BossChain::AfterEffect(machine, effect, s.Chain, drawnState);
  if (drawn != WardenAttack::None) {
    BossChain::NextLink(s.Chain);
    StartLink(world, s, body, drawn, true);
    return true;
  }
  // Enter gets no duration here, so a state that expects one from its caller is replaced by
  // Recovery.
  if (machine.Row(next).Duration.Kind == DurationKind::Caller)
    next = StateId(effect.Attack, AiStage::Recovery);
  WardenAi::Enter(world, s, next);
  s.Marks.clear();
  return false;
}

// Narrows the pool step by step, then picks at random. None means nothing fits, and no random
// number is used then.
WardenAttack DrawLink(SimWorld& world, WardenState& s, const EnemyState& body) {
  WardenRules::AttackPool pool = WardenRules::PoolOf(s.Encounter, PhaseIndexOf(s), s.Current);
  const std::uint64_t drawnBefore = s.Chain.DrawMask;
  // The lash needs someone far enough out to be hit.
  if (!AnyoneInLashRing(world, body))
    pool.RemoveIf([](WardenAttack a) { return a == WardenAttack::RimLash; });
  if (s.Chain.LastElement != Element::None) {
    // Elements must follow in ring order: after value 2 only 0 fits. Attacks without an element
    // stay in.
    const auto following = static_cast<Element>((static_cast<int>(s.Chain.LastElement) + 1) % 3);
    pool.RemoveIf([following](WardenAttack a) {
      const std::optional<Element> element = WardenRules::ElementOf(a);
      return element.has_value() && *element != following;
    });
  }
  if (pool.Count == 0) return WardenAttack::None;
  const ChainState chain = s.Chain;
  WardenRules::AttackPool fresh;
  for (const WardenAttack a : pool.View())
    if (!BossChain::Blocked(chain, AiAttacks::Of(a))) fresh.Add(a);
  // Blocked attacks are allowed again only when the chain has drawn nothing yet and all candidates
  // are blocked; later in a chain, an empty list ends it.
  const WardenRules::AttackPool& choice = drawnBefore != 0 || fresh.Count > 0 ? fresh : pool;
  if (choice.Count == 0) return WardenAttack::None;
  // A roll of 7 over three choices picks index 1.
  return choice.Items[world.Random.NextUInt() % static_cast<std::uint32_t>(choice.Count)];
}

void StartLink(SimWorld& world, WardenState& s, EnemyState& body, WardenAttack attack,
               bool followUp) {
  // A first link passes 0 as its target, while a follow-up passes on the target kept in the chain.
  WardenAttacks::BeginLink(world, s, body, attack, followUp ? s.Chain.LinkTargetId : 0, !followUp);
  // Comes after BeginLink so that it records the target the link ended up with.
  BossChain::Record(s.Chain, AiAttacks::Of(attack), WardenAttacks::Aimed(attack) ? s.TargetId : 0);
  // An attack without an element leaves the last one in place, so the ring order carries on across
  // it.
  if (const std::optional<Element> element = WardenRules::ElementOf(attack))
    s.Chain.LastElement = *element;
}

void Fill(SimWorld& world, EnemyState& body, SimScalar amount, DamageGroup group) {
  WardenState* s = world.Warden.get();
  if (s == nullptr || body.Kind != EnemyKind::Warden || body.Id != s->EnemyId) return;
  // Reaction damage never fills the meter.
  if (amount <= SimScalar::Zero || group == DamageGroup::Reaction) return;
  // Damage counts only while the hold stands and the domes are open.
  if (!s->InHold() || !WardenDomes::Open(*s)) return;
  s->Stagger += amount;
  // The threshold is a share of maximum health: 0.1 of 5000 needs 500.
  if (s->Stagger >= Tuning::WardenHoldStaggerThreshold * body.MaxHealth) Stagger(world, body);
}

// Needs a running fight, as the record is used without a null check; Fill makes sure of that.
void Stagger(SimWorld& world, EnemyState& body) {
  WardenState& s = *world.Warden;
  s.Stagger = SimScalar::Zero;
  s.TeleportDue = false;
  WardenAi::Interrupt(world, s, &body, AiTrigger::Stagger);
  BossChain::Cancel(s.Chain);
  world.Emit(SimEvent{.Type = SimEventType::WardenStaggered,
                      .Subject = body.Id,
                      .Other = 0,
                      .Position = body.Position,
                      .Amount = Tuning::StaggerSeconds});
}

void FaceSouth(WardenState& s, int holdUntilTick) {
  s.Facing = Vec2(SimScalar::Zero, SimScalar(-1));
  // Keeps the facing until the given tick or the next attack, whichever is sooner: 190 and 150
  // give 150. Callers therefore set NextAttackTick first; below 1 it is ignored.
  s.TurnResumeTick =
      s.NextAttackTick >= 1 ? std::min(holdUntilTick, s.NextAttackTick) : holdUntilTick;
}

// At least one tick, so a tiny gap cannot round down to none.
int Gap(int floor) { return std::max(1, Tuning::Ticks(WardenRules::AttackGap(floor))); }

// ----- Shard trails -----

// The world's own handle of a shot in flight, so a trail source keeps it.
std::shared_ptr<HostileState> HeldShot(const SimWorld& world, const HostileState& shot) {
  // Compares addresses, so the shot must be the world's own object and not a copy; otherwise the
  // result is null.
  for (const std::shared_ptr<HostileState>& held : world.Hostiles)
    if (held.get() == &shot) return held;
  return nullptr;
}

// Lays the whole pieces completed by this move. From 0.6 to 1.6 the indexes run from 0 up to 2, so
// the pieces 0 to 0.75 and 0.75 to 1.5 are laid.
void ShardFlew(SimWorld& world, HostileState& shot, SimScalar before) {
  if (world.Warden == nullptr || !shot.Shard) return;
  const Vec2 origin = ShardOrigin(shot);
  const int first = static_cast<int>(before / TrailPiece);
  const int end = static_cast<int>(shot.Travelled / TrailPiece);
  for (int i = first; i < end; ++i)
    RoomHazards::AddShotTrail(world, origin + shot.Direction * (TrailPiece * SimScalar(i)),
                              origin + shot.Direction * (TrailPiece * SimScalar(i + 1)),
                              HeldShot(world, shot));
}

void ShardEnded(SimWorld& world, HostileState& shot) {
  if (world.Warden == nullptr || !shot.Shard) return;
  // Picks up where the whole pieces stopped: a flight of 1.6 has two, so the rest runs from 1.5 to
  // 1.6.
  const int whole = static_cast<int>(shot.Travelled / TrailPiece);
  const Vec2 from = ShardOrigin(shot) + shot.Direction * (TrailPiece * SimScalar(whole));
  if (Vec2::Distance(from, shot.Position) >= ShortestTrail)
    RoomHazards::AddShotTrail(world, from, shot.Position, HeldShot(world, shot));
}

// ----- Predicates and pass-throughs -----

bool TurnsFirst(WardenAttack attack) noexcept {
  // Differs from AimsBody only by ArcLines, which turns first but tracks its lines separately
  // during the wind-up.
  return attack == WardenAttack::FlameSweep || attack == WardenAttack::ShardVolley ||
         attack == WardenAttack::ThunderCall || attack == WardenAttack::ArcLines ||
         attack == WardenAttack::RiftSlam;
}

bool AimsBody(WardenAttack attack) noexcept {
  return attack == WardenAttack::FlameSweep || attack == WardenAttack::ShardVolley ||
         attack == WardenAttack::ThunderCall || attack == WardenAttack::RiftSlam;
}

bool AnyoneLiving(const SimWorld& world) {
  // An empty player list counts as nobody living.
  return std::any_of(world.Players.begin(), world.Players.end(),
                     [](const auto& player) { return player->Alive(); });
}

bool AnyoneInLashRing(const SimWorld& world, const EnemyState& body) {
  // Taking off the player's radius counts anyone whose edge touches the ring: an inner radius of 8
  // and a player of 0.5 give 7.5. There is no outer limit.
  const SimScalar inner = Tuning::RimLashInner - Tuning::PlayerRadius;
  for (const auto& player : world.Players)
    if (player->Alive() && Vec2::Distance(body.Position, player->Position) >= inner) return true;
  return false;
}

int NextTarget(SimWorld& world, const WardenState& state) {
  return NextTargetExcept(world, state, 0);
}

int NextTargetExcept(SimWorld& world, const WardenState&, int exclude) {
  return BossMovement::DrawExcept(world, exclude);
}

void PushOut(SimWorld& world, const EnemyState& body) { BossRules::PushOut(world, body); }

void ClearStatuses(SimWorld& world, EnemyState& body) { StatusSystem::Cleanse(world, body); }

}  // namespace sim::WardenSystem
