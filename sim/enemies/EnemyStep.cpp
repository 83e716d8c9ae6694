#include <algorithm>
#include <bit>

#include "sim/combat/Collision.h"
#include "sim/combat/EffectMovers.h"
#include "sim/combat/UltimateSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachines.h"
#include "sim/enemies/ControlEffects.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySupportSystem.h"
#include "sim/enemies/EnemySystem.h"
#include "sim/enemies/EnemyTargets.h"

namespace sim::EnemySystem {

namespace {

constexpr int kFlowRebuildTicks = 5;
constexpr SimScalar kMendThreatSquared = 36;
constexpr SimScalar kStopFade = SimScalar::Decimal("0.5");

bool IsProp(EnemyKind kind) noexcept {
  return kind == EnemyKind::Dummy || kind == EnemyKind::Anvil || kind == EnemyKind::Tome;
}

bool Has(Can set, Can flag) noexcept { return HasAny(set & flag); }

const RoomSpec* CurrentSpec(const SimWorld& world) {
  return world.Run ? &world.Run->Current : nullptr;
}

// The Mender's threat: the nearest living player within 6, the earlier on a tie.
EnemyTarget MendThreat(const SimWorld& world, const EnemyState& e) {
  const PlayerState* best = nullptr;
  SimScalar bestSquared = kMendThreatSquared;
  for (const auto& p : world.Players) {
    if (!p->Alive()) continue;
    const SimScalar d2 = (p->Position - e.Position).LengthSquared();
    if (d2 < bestSquared) {
      bestSquared = d2;
      best = p.get();
    }
  }
  return best != nullptr ? EnemyTarget::Of(*best) : EnemyTarget::None;
}

// The lowest id an enemy has or can take from here on, found once a tick at
// most: ids handed out later lie at or above the next one.
class LowestEnemyId {
 public:
  bool Below(const SimWorld& world, int id) {
    if (!_known) {
      _known = true;
      _lowest = world.NextIdPeek();
      for (const auto& e : world.Enemies)
        if (e != nullptr) _lowest = std::min(_lowest, e->Id);
    }
    return id < _lowest;
  }

 private:
  bool _known = false;
  int _lowest = 0;
};

}  // namespace

namespace detail {

int AttackIntervalTicks(const SimWorld& world, const EnemyState& e) {
  return ModifierEffects::AttackIntervalTicks(CurrentSpec(world), world.Tick, e);
}

int WindUpTicks(const SimWorld& world, const EnemyState& e) {
  return ModifierEffects::WindUpTicks(CurrentSpec(world), world.Tick, e);
}

namespace {

// Per component: the quotient q = floor(m * 2^32 / D) of the magnitude m by
// the tick D leaves r = m * 2^32 - q * D, and the product q * D / 2^32 then
// truncates to m less one raw exactly when r is not zero. D's power of two
// divides 2^32, so r is zero exactly when D's odd factor divides m.
inline SimScalar ThroughTickRate(SimScalar s) {
  constexpr std::uint64_t kTick = static_cast<std::uint64_t>(Tuning::TickSeconds.Raw);
  static_assert(kTick > 0 && kTick < (std::uint64_t{1} << 32));
  static_assert(std::countr_zero(kTick) <= 32);
  constexpr std::uint64_t kOdd = kTick >> std::countr_zero(kTick);
  const std::uint64_t m = ScalarWide::Magnitude(s.Raw);
  // From here on the quotient leaves the range; the expression fails.
  if (m >= kTick << 31) [[unlikely]]
    return (s / Tuning::TickSeconds) * Tuning::TickSeconds;
  const auto kept = static_cast<std::int64_t>(m - (m % kOdd != 0 ? 1 : 0));
  return SimScalar::FromRaw(s.Raw < 0 ? -kept : kept);
}

}  // namespace

// The enemy tick takes this body in place, without a call per enemy.
inline Vec2 ThroughTickRateInPlace(Vec2 step) {
  return Vec2(ThroughTickRate(step.X), ThroughTickRate(step.Y));
}

Vec2 ThroughTickRate(Vec2 step) { return ThroughTickRateInPlace(step); }

}  // namespace detail

namespace {

// The tick asks these of every enemy: in place there, they save a call each.
[[gnu::always_inline]] inline void FaceUnitInPlace(Turning::TurnCache& turns, EnemyState& e,
                                                   Vec2 unit, SimScalar dt) {
  e.Facing =
      e.Shielded ? Turning::TurnToward(turns, e.Facing, unit, Tuning::ShieldTurnRate * dt) : unit;
}

[[gnu::always_inline]] inline void FaceInPlace(Turning::TurnCache& turns, EnemyState& e,
                                               Vec2 toward, SimScalar dt) {
  if (toward == Vec2::Zero) return;
  FaceUnitInPlace(turns, e, toward.Normalized(), dt);
}

[[gnu::always_inline]] inline bool InTriggerInPlace(const SimWorld& world, const EnemyState& e,
                                                    const EnemyTarget& target) {
  // Ranges are tested on the squared length; only a swing needs the length.
  const Vec2 to = target.Position - e.Position;
  switch (e.Attack) {
    case AttackKind::Bombard:
      return to.LengthAtMost(EnemyAttacks::BombardRange);
    case AttackKind::Leap:
    case AttackKind::Charge: {
      SimScalar near, far;
      RangeOf(e, near, far);
      return to.LengthAtMost(far) &&
             Collision::LineOfSight(*world.Room(), e.Position, target.Position);
    }
    case AttackKind::Spit:
      return to.LengthAtMost(Tuning::SpitterFarRange) &&
             Collision::LineOfSight(*world.Room(), e.Position, target.Position);
    case AttackKind::Lunge:
    case AttackKind::Slam:
    case AttackKind::Swing:
    case AttackKind::Mend:
      break;
  }
  // The gap beyond the trigger gap is the length beyond their exact sum.
  if (!to.LengthAtMost(e.TriggerGap + e.Radius + target.Radius)) return false;
  if (e.Attack == AttackKind::Swing)
    return Vec2::Dot(e.Facing, to) >= Tuning::SwingHalfArcCos * to.Length();
  return true;
}

}  // namespace

void Face(EnemyState& e, Vec2 toward, SimScalar dt) {
  Turning::TurnCache turns;
  FaceInPlace(turns, e, toward, dt);
}

void FaceUnit(EnemyState& e, Vec2 unit, SimScalar dt) {
  Turning::TurnCache turns;
  FaceUnitInPlace(turns, e, unit, dt);
}

bool Covers(Can can, const AiMachine& machine, const EnemyState& e) {
  const Can needed = machine.Attack(AiAttacks::Of(e.Attack)).Requires;
  return (needed & ~can) == Can::None;
}

bool InTrigger(const SimWorld& world, const EnemyState& e, const EnemyTarget& target) {
  return InTriggerInPlace(world, e, target);
}

std::span<const CollisionBody> StepBodies(SimWorld& world, int& count) {
  // Room for the seats and every obstacle body a room's lists are sized for,
  // so a fight whose obstacles come and go never regrows it.
  const std::size_t room = world.Players.size() + EnemyNavigation::kRoomSolids;
  if (world.StepBodyScratch.size() < room) world.StepBodyScratch.resize(room);
  return EnemyBodies::FillBodies(world, count, false, false, true);
}

void Step(SimWorld& world, std::vector<PendingHit>& hits) {
  const int count = static_cast<int>(world.Enemies.size());
  const int tick = world.Tick;
  const SimScalar dt = Tuning::TickSeconds;

  const std::span<const Obb> solids = EnemyBodies::detail::EnemySolids(world);
  world.Navigation().Refresh(world.Room(), world.Enemies, solids);
  FlowField& flow = world.Flow();
  if (flow.BuiltTick == FlowField::NeverBuilt || tick - flow.BuiltTick >= kFlowRebuildTicks)
    flow.Rebuild(world.Players, tick);

  const bool sweeping = EffectSystem::Sweeping(world);
  bool glacialDraw = false;
  for (const auto& effect : world.Effects) {
    if (UltimateSystem::IsGlacialDraw(world, *effect)) {
      glacialDraw = true;
      break;
    }
  }
  const bool magnetic = EffectSystem::AnyMagnetic(world);
  const bool pulls = glacialDraw || magnetic;
  Crowd& crowd = Gather(world, count, tick, sweeping);

  int bodyCount = 0;
  const std::span<const CollisionBody> bodies = StepBodies(world, bodyCount);
  LowestEnemyId lowestEnemyId;

  for (int i = 0; i < count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    EnemyState& e = *world.Enemies[ui];
    if (!e.Alive()) {
      if (!e.IsBoss() && e.Ai.State.Stage != AiStage::Dead)
        EnemyAi::Interrupt(world, e, AiTrigger::Death);
      continue;
    }
    if (IsProp(e.Kind) || e.IsBoss()) continue;
    if (e.Ai.State.Stage == AiStage::Dead) EnemyAi::Enter(world, e, StateId::Idle, -1);
    if (e.TauntTargetId != 0 && EnemyTargets::Find(world, e.TauntTargetId).IsNone())
      e.TauntTargetId = 0;

    const AiMachine& machine = AiMachines::For(e.Kind);
    const StateRow* row = &machine.Row(e.Ai.State);
    const bool carried = crowd.Carried[ui] != 0;

    if (e.Moving()) {
      const Can held = ControlEffects::Denied(e, tick, false);
      const bool interrupted =
          HasAny(held & row->Needs) && EnemyAi::Interrupt(world, e, AiTrigger::ControlDenied);
      // A pull stops the travel when the machine lets it; the pull itself is
      // applied with the rest of the move below.
      bool pulledOut = false;
      if (!carried && !interrupted && pulls && e.Targetable() &&
          Pull(world, e, glacialDraw, magnetic) != Vec2::Zero) {
        if (!EnemyAi::Interrupt(world, e, AiTrigger::Moved)) {
          StepMoving(world, e);
          continue;
        }
        pulledOut = true;
      }
      if (!interrupted && !pulledOut) {
        StepMoving(world, e);
        continue;
      }
      row = &machine.Row(e.Ai.State);
    }

    if (row->Id.Stage == AiStage::Recovery && tick >= e.Ai.StateEndTick) {
      EnemyAi::Enter(world, e, StateId::Idle, -1);
      row = &machine.Row(e.Ai.State);
    }

    const Can deniedHeld = ControlEffects::Denied(e, tick, false);
    const Can deniedAll = carried ? ControlEffects::Denied(e, tick, true) : deniedHeld;
    // Being carried keeps a wind-up; a stun or freeze breaks it.
    if (row->Id.Stage == AiStage::WindUp && HasAny(deniedHeld & row->Needs) &&
        EnemyAi::Interrupt(world, e, AiTrigger::ControlDenied))
      row = &machine.Row(e.Ai.State);

    EnemyTarget target = crowd.Target[ui];
    if (!target.IsNone()) {
      // A Mender's ally stays in the list; an id below every enemy's is none.
      const bool ally = e.Attack == AttackKind::Mend &&
                        (crowd.Ally[ui] != 0 || (!lowestEnemyId.Below(world, target.Id) &&
                                                 world.FindEnemy(target.Id) != nullptr));
      if (!ally) target = EnemyTargets::Find(world, target.Id);
    }

    const SimScalar pace = crowd.Pace[ui];
    Vec2 walk = Vec2::Zero;
    Vec2 face = Vec2::Zero;
    bool directedWalk = false;
    const Can can = row->Can & ~deniedAll;
    const bool canMove = Has(can, Can::Move);

    if (target.IsNone()) {
      if (canMove && e.Attack != AttackKind::Mend) {
        if (tick >= e.NextWanderTick) {
          e.WanderDirection = RandomDirection(world);
          e.NextWanderTick = tick + Tuning::Ticks(Tuning::WanderInterval);
        }
        const Vec2 w = world.Navigation().Wander(e.Position, e.WanderDirection, e.Radius);
        walk = Spaced(w, crowd.Space[ui]) * pace;
      }
    } else {
      e.NextWanderTick = tick;
      if (canMove) {
        face = Bent(world, e, target, crowd, i, directedWalk);
        walk = face * pace;
      }
    }
    const bool closing = canMove && crowd.Walk[ui] != Vec2::Zero && crowd.Retreat[ui] == 0;

    if (target.IsNone())
      face = walk;
    else if (!closing)
      face = target.Position - e.Position;
    if (directedWalk && !e.Shielded && e.Ai.State.Attack == AiAttack::None && walk != Vec2::Zero)
      face = walk;

    // Locomote changes nothing for an attack or the stage already held.
    const AiStage locomotion =
        EnemyAi::Locomotion(!target.IsNone(), canMove, crowd.Retreat[ui] != 0, closing);
    if (e.Ai.State.Attack == AiAttack::None && locomotion != e.Ai.State.Stage)
      EnemyAi::Locomote(world, e, locomotion);

    // A shield walks at full speed only straight ahead.
    SimScalar speedCap = SimScalar::Zero;
    if (e.Shielded) {
      speedCap = walk.Length();
      if (walk != Vec2::Zero)
        walk =
            walk * SimMath::Max(SimScalar::Zero, Vec2::Dot(e.Facing, walk.NormalizedBy(speedCap)));
    }
    const Vec2 requested = walk * dt;
    const Vec2 fallback = crowd.Walk[ui] * (pace * dt);
    Vec2 step = world.Navigation().SafeStep(e.Position, requested, fallback, e.Radius);
    if (e.Shielded && step != requested && step != Vec2::Zero) {
      const SimScalar length = step.Length();
      step = step.ClampLengthBy(
          length,
          speedCap * dt *
              SimMath::Max(SimScalar::Zero, Vec2::Dot(e.Facing, step.NormalizedBy(length))));
    }
    // Without knockback the walk's velocity only comes back over the tick.
    const bool knocked = e.Velocity != Vec2::Zero;
    const Vec2 walkVelocity = knocked ? step / dt : Vec2::Zero;
    const Vec2 walked = knocked ? Vec2::Zero : detail::ThroughTickRateInPlace(step);

    const Vec2 pull = !carried && pulls ? Pull(world, e, glacialDraw, magnetic) : Vec2::Zero;
    const bool moved = knocked || pull != Vec2::Zero;
    Vec2 delta = knocked ? (walkVelocity + e.Velocity) * dt : walked;
    if (deniedAll == Can::None && row->Id.Stage != AiStage::Recovery)
      delta = delta + crowd.Separation[ui];
    delta = delta + pull;
    // Most enemies carry no knockback, and zero decays to zero.
    if (e.Velocity != Vec2::Zero)
      e.Velocity = e.Velocity * SimMath::Max(SimScalar::Zero, 1 - Tuning::KnockbackDecay * dt);
    e.Position = Collision::MoveCircleAmong(*world.Room(), e.Position, delta, e.Radius, bodies,
                                            bodyCount, solids);

    if (Has(can, Can::Turn)) {
      // An enemy facing its target takes the gather's length.
      if (face != Vec2::Zero && face == crowd.Apart[ui])
        FaceUnitInPlace(world.Query.Turns, e, face.NormalizedBy(crowd.ApartLength[ui]), dt);
      else
        FaceInPlace(world.Query.Turns, e, face, dt);
    }
    if (e.Attack == AttackKind::Swing && e.WindingUp()) e.AttackDirection = e.Facing;
    if (e.WindingUp()) {
      if (e.Attack == AttackKind::Charge) {
        // The endpoint of a moved origin is swept once: by the aim when it
        // turns, else here. The aim reads the origin, never the endpoint.
        const bool followed = moved && e.AttackOrigin != e.Position;
        if (followed) e.AttackOrigin = e.Position;
        if (!AimCharge(world, e) && followed) EnemyBodies::UpdateChargeEndpoint(world, e);
      } else if (moved) {
        EnemyBodies::MoveWindUp(world, e);
      }
    }

    if (e.WindingUp()) {
      if (tick >= e.Ai.StateEndTick) Strike(world, e, hits);
    } else if (e.Attack == AttackKind::Mend) {
      if (tick >= e.NextAttackTick && Covers(can, machine, e)) {
        EnemySupportSystem::PrepareHeal(world, e);
        if (const EnemyState* ally = world.FindEnemy(e.HealTargets[0]))
          StartWindUp(world, e, EnemyTarget(ally->Id, ally->Position, ally->Radius, false));
      }
    } else if (!target.IsNone() && e.AttackDamage > SimScalar::Zero && tick >= e.NextAttackTick &&
               Covers(can, machine, e) && InTriggerInPlace(world, e, target) &&
               EnemyAi::LaneClear(world, e, target)) {
      StartWindUp(world, e, target);
    }
  }
}

Crowd& Gather(SimWorld& world, int count, int tick, bool sweeping) {
  Crowd& crowd = world.Query.Crowd;
  ResetCrowd(crowd, count);
  for (int i = 0; i < count; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    EnemyState& e = *world.Enemies[ui];
    // The reset left these entries as they were: every path writes each.
    const auto still = [&crowd, ui] {
      crowd.Walk[ui] = Vec2::Zero;
      crowd.Retreat[ui] = 0;
    };
    const bool body = e.Alive() && !IsProp(e.Kind);
    if (!body || e.IsBoss()) {
      crowd.Target[ui] = EnemyTarget::None;
      crowd.Pace[ui] = SimScalar::Zero;
      crowd.Carried[ui] = 0;
      crowd.Body[ui] = body ? 1 : 0;
      crowd.StopShare[ui] = SimScalar::Zero;
      still();
      continue;
    }
    EnemyTarget& target = crowd.Target[ui];
    // A Mender's threat or ally replaces whatever the others would pick, and
    // those searches change nothing, so it skips them.
    if (e.Attack != AttackKind::Mend) {
      // A held effigy, then a taunt, then the nearest or the chased; the
      // lookups read the world only, so each is made where it may decide.
      // A found effigy carries its id, never 0.
      if (e.WindingUp() && (target = EnemyTargets::Find(world, e.AttackTargetId)).IsEffigy) {
      } else if (e.TauntTargetId != 0 &&
                 !(target = EnemyTargets::Find(world, e.TauntTargetId)).IsNone()) {
      } else {
        const SimScalar vision = e.IsBlind(tick) ? e.BlindVision : Tuning::EnemyVisionRange;
        target = e.WindingUp() ? NearestTarget(world, e.Position, vision)
                               : ChaseTarget(world, e, vision);
      }
    } else {
      target = MendThreat(world, e);
      crowd.Ally[ui] = 0;
      if (target.IsNone()) {
        if (const EnemyState* ally = EnemySupportSystem::ApproachTarget(world, e)) {
          target = EnemyTarget(ally->Id, ally->Position, ally->Radius, false);
          crowd.Ally[ui] = 1;
        }
      }
    }

    // MoveSpeed is the speed itself outside a haste, and a product by one is
    // its other factor bit for bit.
    const SimScalar speed =
        world.Tick < e.HastenedEndTick ? EnemySupportSystem::MoveSpeed(world, e) : e.Speed;
    crowd.Pace[ui] = e.IsChilled(tick) ? speed * (1 - e.ChillSlowNow()) : speed;
    crowd.Carried[ui] = sweeping && EffectSystem::Carried(world, e) ? 1 : 0;
    if (e.Moving()) {
      crowd.Body[ui] = 0;
      crowd.StopShare[ui] = SimScalar::Zero;
      still();
      continue;
    }
    crowd.Body[ui] = 1;

    const bool frozen = e.IsFrozen(tick);
    const bool stunned = e.Stunned(tick);
    const bool windingUp = e.WindingUp();
    const bool recovering = e.Ai.State.Stage == AiStage::Recovery;
    const bool carried = crowd.Carried[ui] != 0;
    bool arrived = false;
    // The gap below only follows an approach, which measures the same length.
    SimScalar length = SimScalar::Zero;
    if (!target.IsNone() && !frozen && !carried && !stunned && !windingUp && !recovering) {
      bool retreat = false;
      const Vec2 apart = target.Position - e.Position;
      length = apart.Length();
      crowd.Apart[ui] = apart;
      crowd.ApartLength[ui] = length;
      crowd.Walk[ui] = Approach(world, e, target, length, retreat);
      crowd.Retreat[ui] = retreat ? 1 : 0;
      arrived = crowd.Walk[ui] == Vec2::Zero;
    } else {
      still();
    }
    const bool stopped = frozen || windingUp || recovering || carried || stunned || arrived;
    crowd.StopShare[ui] = stopped ? SimScalar::One : SimScalar::Zero;
    if (!stopped && !target.IsNone() && e.Attack != AttackKind::Spit &&
        e.Attack != AttackKind::Leap && e.Attack != AttackKind::Charge) {
      // Gap's distance is the approach's length: a vector and its negation
      // have one length. Twice the shortfall is its quotient by the fade.
      static_assert(kStopFade == SimScalar::Decimal("0.5"));
      const SimScalar gap = length - e.Radius - target.Radius;
      crowd.StopShare[ui] =
          SimMath::Clamp((e.TriggerGap + kStopFade - gap) * 2, SimScalar::Zero, SimScalar::One);
    }
  }

  InteractPairs(world, crowd, count);
  return crowd;
}

void StepMoving(SimWorld& world, EnemyState& e) {
  switch (e.Ai.State.Stage) {
    case AiStage::Airborne:
      Fly(world, e);
      return;
    case AiStage::Rush:
      Rush(world, e);
      return;
    case AiStage::Dash:
      Dash(world, e);
      return;
    default:
      EnemyAi::Enter(world, e, StateId::Idle, -1);
      return;
  }
}

}  // namespace sim::EnemySystem
