// The Colossus's hooks for the driver, its ground strikes and the attacks
// that strike once around or ahead of it.
#include "sim/bosses/forge/ForgeAttacks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossChain.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/common/BossMovement.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/common/BossTurn.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/ListPool.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/AiMachine.h"
#include "sim/runs/RoomHazards.h"

namespace sim::ForgeAttacks {

namespace {

SimScalar Bfm(const BossState& s) { return RunState::BossFloorMultiplier(s.Floor); }

SimScalar TierOf(std::span<const SimScalar> table, const BossState& s) {
  return Tuning::Tier(table, Tier(s));
}

int TierOf(std::span<const int> table, const BossState& s) { return Tuning::Tier(table, Tier(s)); }

bool Contains(const std::vector<int>& ids, int id) {
  for (const int x : ids)
    if (x == id) return true;
  return false;
}

// The id of the living player farthest from (or nearest to) the point.
int Extreme(const SimWorld& world, Vec2 from, int exclude, bool farthest) {
  // Settled once before the loop, so the excluded player is judged by the same rule for each
  // candidate.
  const bool skip = SkipsExcluded(world, exclude);
  // Zero stands for nobody found, both here and in the result, so it can't serve as a player's id.
  int best = 0;
  SimScalar bestDistance{};
  for (const auto& p : world.Players) {
    if (!p->Alive() || (skip && p->Id == exclude)) continue;
    const SimScalar d = (p->Position - from).LengthSquared();
    // The first living candidate is taken whatever its distance. On equal distances the lower id
    // wins, which keeps the choice independent of the order of the player list.
    const bool better = best == 0 || (farthest ? d > bestDistance : d < bestDistance) ||
                        (d == bestDistance && p->Id < best);
    if (better) {
      best = p->Id;
      bestDistance = d;
    }
  }
  return best;
}

// The body's event at its position.
void EmitAt(SimWorld& w, SimEventType type, const EnemyState& body,
            SimScalar amount = SimScalar::Zero) {
  w.Emit(SimEvent{.Type = type, .Subject = body.Id, .Position = body.Position, .Amount = amount});
}

}  // namespace

// --- Hooks -------------------------------------------------------------------

bool TurnsFirst(BossAttack attack) noexcept {
  return attack == BossAttack::HammerSlam || attack == BossAttack::ForgeSweep ||
         attack == BossAttack::AnvilToss;
}

bool SingleTarget(BossAttack attack) noexcept {
  return attack == BossAttack::HammerSlam || attack == BossAttack::ForgeSweep;
}

// No attack has a requirement of its own here, so this answer rules none out.
bool Condition(SimWorld&, BossState&, EnemyState&, BossAttack) { return true; }

int PickTarget(SimWorld& world, BossState& state, EnemyState& body, BossAttack attack,
               int exclude) {
  // The sweep goes for the nearest player, being a strike around the body, and the other attacks
  // for the farthest.
  const int id = attack == BossAttack::ForgeSweep ? NearestId(world, body.Position, exclude)
                                                  : FarthestId(world, body.Position, exclude);
  state.TargetId = id;
  // LastTargetId keeps its old value when nobody could be picked, while TargetId drops to 0.
  if (id != 0) state.LastTargetId = id;
  return id;
}

void StepTurn(SimWorld& world, BossState& state, EnemyState& body) {
  const PlayerState* target = world.FindPlayer(state.TargetId);
  // With the target gone or dead the body holds its facing instead of picking someone new in the
  // middle of a turn.
  if (target == nullptr || !target->Alive()) return;
  state.Facing = BossTurn::Step(state.Facing, target->Position - body.Position);
}

void Start(SimWorld& world, BossState& state, EnemyState& body, BossAttack attack) {
  switch (attack) {
    case BossAttack::HammerSlam:
      // Turning resumes at the wind-up's end, so that tick must be set before Start runs.
      state.TurnResumeTick = state.WindUpEndTick();
      // The first circle's telegraph tick is the wind-up's first tick, so it is tried here without
      // waiting for Run.
      PlaceHammerCircles(world, state, body);
      break;
    case BossAttack::ForgeSweep:
    case BossAttack::AnvilToss:
      state.TurnResumeTick = state.WindUpEndTick();
      break;
    case BossAttack::SlagPour:
      // The pour's spots are fixed at the start of the wind-up, so players can see them and walk
      // off before ResolveSlag lights them.
      MarkSlag(world, state, body);
      break;
    default:
      break;
  }
}

void Run(SimWorld& world, BossState& state, EnemyState& body) {
  const int t = world.Tick;
  // Comes before the wind-up check because strikes outlive the stage that placed them: an anvil
  // still in flight has to land while the next throw winds up.
  DetonateDue(world, state, body);
  const BossAttack attack = state.Attack();
  if (state.WindUpEndTick() != 0) {
    if (attack == BossAttack::FurnaceVent) PullToBody(world, state, body);
    if (attack == BossAttack::HammerSlam) PlaceHammerCircles(world, state, body);
    return;
  }
  const AiStage stage = state.Ai.State.Stage;
  switch (attack) {
    case BossAttack::HammerSlam:
      // Tried again after the wind-up, so a circle whose telegraph tick falls later than the
      // wind-up's end still appears.
      PlaceHammerCircles(world, state, body);
      if (stage == AiStage::Active && AiCore::TimedOut(state.Ai, t))
        BossSystem::EndEffect(world, state, body, state.Ai.State);
      break;
    case BossAttack::Stomp:
      if (stage != AiStage::Stomping) break;
      if (AiCore::TimedOut(state.Ai, t)) {
        BossSystem::EndEffect(world, state, body, state.Ai.State);
      } else {
        const int elapsed = t - state.Ai.StateStartTick;
        // Resolve already dropped an area at elapsed 0, hence the lower bound. With an interval of
        // 10 ticks the next ones come at 10 and 20, and on the tick the stage times out EndEffect
        // takes the place of a drop.
        if (elapsed >= 1 && elapsed % Tuning::Ticks(Tuning::StompInterval) == 0)
          DropStompArea(world, state, body);
      }
      break;
    case BossAttack::AnvilToss:
      if (stage == AiStage::Flight && AiCore::TimedOut(state.Ai, t))
        BossSystem::EndEffect(world, state, body, state.Ai.State);
      break;
    case BossAttack::GreatForging:
      RunForging(world, state, body);
      break;
    default:
      break;
  }
}

int Resolve(SimWorld& world, BossState& state, EnemyState& body, BossAttack attack) {
  // The aim is frozen here, after the turning is done and before any strike reads it.
  state.Aim = state.Facing;
  switch (attack) {
    case BossAttack::HammerSlam:
      BossAi::Enter(world, state, StateId(AiAttack::HammerSlam, AiStage::Active), -1);
      return BossAi::AttackEnd(state);
    case BossAttack::Stomp:
      BossAi::Enter(world, state, StateId(AiAttack::Stomp, AiStage::Stomping), -1);
      // The first area belongs to the tick of the resolve; Run adds the rest at each interval.
      DropStompArea(world, state, body);
      return BossAi::AttackEnd(state);
    case BossAttack::ForgeSweep:
      ResolveSweep(world, state, body);
      return Strike(world, state, body, AiAttack::ForgeSweep);
    case BossAttack::SlagPour:
      ResolveSlag(world, state, body);
      return Strike(world, state, body, AiAttack::SlagPour);
    case BossAttack::FurnaceVent:
      ResolveVent(world, state, body);
      return Strike(world, state, body, AiAttack::FurnaceVent);
    case BossAttack::AnvilToss:
      return ResolveAnvil(world, state, body);
    case BossAttack::GreatForging:
      return ResolveForging(world, state, body);
    default:
      // An attack with nothing to resolve ends on the current tick.
      return world.Tick;
  }
}

// For attacks whose damage falls in a single tick: the caller deals it first, then the active
// stage is entered with no length and its effect ended at once.
int Strike(SimWorld& world, BossState& state, EnemyState& body, AiAttack attack) {
  const StateId active(attack, AiStage::Active);
  BossAi::Enter(world, state, active, 0);
  BossSystem::EndEffect(world, state, body, active);
  // Read after EndEffect, so the result is the end of whatever state that call left the body in.
  return state.Ai.StateEndTick;
}

// --- Targets -----------------------------------------------------------------

bool SkipsExcluded(const SimWorld& world, int exclude) {
  // The exclusion counts only when the excluded player is alive and someone else is too. With
  // players 1 and 2 alive, excluding 1 leaves 2; with 1 alone it is ignored, so a lone player can
  // still be targeted.
  if (exclude == 0) return false;
  int living = 0;
  bool excludedLives = false;
  for (const auto& p : world.Players) {
    if (!p->Alive()) continue;
    ++living;
    if (p->Id == exclude) excludedLives = true;
  }
  return living > 1 && excludedLives;
}

int FarthestId(const SimWorld& world, Vec2 from, int exclude) {
  return Extreme(world, from, exclude, true);
}

int NearestId(const SimWorld& world, Vec2 from, int exclude) {
  return Extreme(world, from, exclude, false);
}

// --- Timing ------------------------------------------------------------------

SimScalar WindUpSeconds(BossAttack attack, int floor) {
  // The ultimate takes its wind-up from its own ladder rule; the others scale a base time by the
  // floor.
  if (attack == BossAttack::GreatForging) return BossLadder::UltimateWindUp(floor);
  if (attack == BossAttack::FurnaceVent) return BossLadder::Scaled(Tuning::VentWindUp, floor);
  return BossLadder::Scaled(Tuning::BossWindUp, floor);
}

int RecoveryTicks() { return Tuning::Ticks(Tuning::ForgeSlamRecoverySeconds); }
int StompRecoveryTicks() { return Tuning::Ticks(Tuning::ForgeStompRecoverySeconds); }
int StompTicks(const BossState&) { return Tuning::Ticks(Tuning::StompSeconds); }
// Worked back from the attack's end: an end at 500, 30 ticks of recovery and 120 of stomping give
// a start at 350. It depends on AttackEndTick being set already.
int StompStartTick(const BossState& state) {
  return state.AttackEndTick() - StompRecoveryTicks() - StompTicks(state);
}
int StompRecoveryStartTick(const BossState& state) {
  return state.AttackEndTick() - StompRecoveryTicks();
}
int HammerCircleTelegraphTick(const BossState& state, int k) {
  return state.WindUpStartTick + k * Tuning::Ticks(Tuning::HammerCircleStepSeconds);
}
// While winding up, the end is still ahead as the state's end tick. Afterwards it is the tick the
// current state began, which holds for the Active stage entered straight from the wind-up.
int HammerWindUpEnd(const BossState& state) {
  return state.Ai.State.Stage == AiStage::WindUp ? state.Ai.StateEndTick : state.Ai.StateStartTick;
}
int Tier(const BossState& state) { return WardenRules::BossTier(state.Encounter); }

// --- Hits --------------------------------------------------------------------

void Hit(SimWorld& world, const EnemyState& body, PlayerState& player, const ForgeHit& hit) {
  // A push of zero means no shove at all, so the follow-up, its origin and its strength are
  // cleared together.
  const bool pushes = hit.Push > SimScalar::Zero;
  EnemyReactionSystem::Hit(world, world.PendingHits, player,
                           {.Amount = hit.Amount,
                            .SourceId = body.Id,
                            .Element = hit.Element,
                            .Whole = hit.Whole,
                            .SourceKey = body.Id,
                            .Shape = hit.Shape,
                            .Then = pushes ? HitThen::Shove : HitThen::None,
                            .ThenFrom = pushes ? hit.From : Vec2::Zero,
                            .ThenPush = pushes ? hit.Push : SimScalar::Zero,
                            .Cause = hit.Cause});
}

void HitEffigy(SimWorld& world, const EnemyState& body, EffigyState& effigy, SimScalar amount,
               sim::Element element, AttackShape shape, SimScalar whole) {
  EnemyReactionSystem::HitEffigy(
      world, world.PendingHits, effigy,
      {.Amount = amount, .Element = element, .Whole = whole, .SourceKey = body.Id, .Shape = shape});
}

// --- Ground strikes ----------------------------------------------------------

void DetonateDue(SimWorld& world, BossState& state, EnemyState& body) {
  // Kinds go off in this fixed order, and each call keeps its own record of who was hit. A player
  // under both a circle and a stomp area on one tick therefore takes a hit from each.
  Detonate(world, state, body, HazardKind::HammerCircle, Tuning::StompPush, AiAttack::HammerSlam);
  Detonate(world, state, body, HazardKind::StompArea, Tuning::StompPush, AiAttack::Stomp);
  Detonate(world, state, body, HazardKind::AnvilCrush, Tuning::AnvilPush, AiAttack::AnvilToss);
}

void Detonate(SimWorld& world, BossState& state, EnemyState& body, HazardKind kind, SimScalar push,
              AiAttack cause) {
  const int t = world.Tick;
  ListPool<std::shared_ptr<HazardState>>::Lease due(world.Query.HazardLists);
  // Gathered first because the loop below erases from world.Hazards; the shared pointers keep each
  // hazard alive after it leaves that list. The match is on the exact tick, so a strike depends on
  // this running on its live tick.
  for (const auto& h : world.Hazards)
    if (h->Kind == kind && h->LiveTick == t) due->push_back(h);
  if (due->empty()) return;

  // One strike per body however many of this kind overlap.
  ListPool<int>::Lease playersHit(world.Query.Ids);
  // Kept apart from the player list, so an effigy and a player with the same id don't hide each
  // other.
  ListPool<int>::Lease effigiesHit(world.Query.Ids);
  for (const auto& hazard : *due) {
    for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
      // Found by identity, since earlier erasures in this loop may have shifted the positions.
      if (world.Hazards[i].get() != hazard.get()) continue;
      world.Hazards.erase(world.Hazards.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    const int other = static_cast<int>(ToUnderlying(kind));
    world.Emit(SimEvent{.Type = SimEventType::HazardStruck,
                        .Subject = hazard->Id,
                        .Other = other,
                        .Position = hazard->Position,
                        .Amount = hazard->Damage});
    // Bodies count as circles: a strike of radius 2 reaches a player of radius 0.5 whose centre is
    // up to 2.5 away, the edge included.
    const SimScalar playerReach = hazard->Radius + Tuning::PlayerRadius;
    for (std::size_t i = 0; i < world.Players.size(); ++i) {
      PlayerState& p = *world.Players[i];
      if (!p.Alive() || Contains(*playersHit, p.Id)) continue;
      if (Vec2::Distance(p.Position, hazard->Position) > playerReach) continue;
      // Recorded before the next hazard is looked at, so with overlapping strikes the first in
      // list order decides the damage and the direction of the push.
      playersHit->push_back(p.Id);
      Hit(world, body, p,
          {.Amount = hazard->Damage, .Cause = cause, .From = hazard->Position, .Push = push});
    }
    const SimScalar effigyReach = hazard->Radius + Tuning::EffigyRadius;
    for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
      EffigyState& e = *world.Effigies[i];
      if (Contains(*effigiesHit, e.Id)) continue;
      if (Vec2::Distance(e.Position, hazard->Position) > effigyReach) continue;
      effigiesHit->push_back(e.Id);
      HitEffigy(world, body, e, hazard->Damage, sim::Element::None, AttackShape::Burst,
                SimScalar::Zero);
    }
    // The anvil rises after the hits are worked out, because its arrival moves bodies aside and
    // would change who stood within reach.
    if (kind == HazardKind::AnvilCrush) SpawnAnvil(world, state, body, hazard->Position);
    world.Emit(SimEvent{.Type = SimEventType::HazardEnded,
                        .Subject = hazard->Id,
                        .Other = other,
                        .Position = hazard->Position});
  }
}

// Withdraws the pending circles without letting them strike: each gets its ended event and no
// struck event. The other hazards are packed forward in one pass and keep their order.
void EndHammerCircles(SimWorld& world) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    // A copy of the pointer, so the hazard stays valid while its slot may be overwritten.
    std::shared_ptr<HazardState> h = world.Hazards[i];
    if (h->Kind == HazardKind::HammerCircle) {
      world.Emit(SimEvent{.Type = SimEventType::HazardEnded,
                          .Subject = h->Id,
                          .Other = static_cast<int>(ToUnderlying(HazardKind::HammerCircle)),
                          .Position = h->Position});
      continue;
    }
    world.Hazards[kept++] = std::move(h);
  }
  // Drops the leftover slots behind the last kept hazard.
  world.Hazards.resize(kept);
}

// Adds whichever circle is telegraphed on this tick, so it has to run on each tick of the slam; a
// second call on the same tick would add the circle again.
void PlaceHammerCircles(SimWorld& world, BossState& state, EnemyState& body) {
  const int t = world.Tick;
  const int step = Tuning::Ticks(Tuning::HammerCircleStepSeconds);
  const SimScalar damage = Tuning::HammerCircleDamage * Bfm(state);
  for (int k = 0; k < 3; ++k) {
    if (t != HammerCircleTelegraphTick(state, k)) continue;
    const auto i = static_cast<std::size_t>(k);
    // Uses the facing of this very tick, so a turn between two telegraphs bends the line of
    // circles.
    const Vec2 centre = body.Position + state.Facing * Tuning::HammerCircleAhead[i];
    // Telegraph and strike are both staggered by k steps, which gives each circle the full wind-up
    // as warning. A wind-up from 100 to 160 with a step of 10 shows them at 100, 110 and 120 and
    // strikes at 160, 170 and 180.
    const int live = HammerWindUpEnd(state) + k * step;
    HazardMaking::Add(world, HazardKind::HammerCircle, centre, Tuning::HammerCircleRadii[i], live,
                      live + 1, damage);
  }
}

void DropStompArea(SimWorld& world, BossState& state, EnemyState& body) {
  const Vec2 point = BossMovement::StompStepPoint(world, state, body);
  // Each area strikes one interval after it is laid. Laid at 200 with an interval of 10 it strikes
  // at 210, where Run detonates it before laying the next.
  const int live = world.Tick + Tuning::Ticks(Tuning::StompInterval);
  HazardMaking::Add(world, HazardKind::StompArea, point,
                    TierOf(Tuning::Table(Tuning::StompRadiusTier), state), live, live + 1,
                    Tuning::StompDamage * Bfm(state));
}

// --- Sweep and slag ----------------------------------------------------------

void ResolveSweep(SimWorld& world, BossState& state, EnemyState& body) {
  // The sweep has no hazard: it tests the sector directly on this tick, with one reach and angle
  // for players and effigies alike.
  const SimScalar reach = TierOf(Tuning::Table(Tuning::ForgeSweepReachTier), state);
  const SimScalar degrees = TierOf(Tuning::Table(Tuning::ForgeSweepDegreesTier), state);
  const SimScalar damage = Tuning::ForgeSweepDamage * Bfm(state);
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& p = *world.Players[i];
    if (!p.Alive()) continue;
    if (!BossGeometry::InSector(body.Position, state.Facing, p.Position, Tuning::PlayerRadius,
                                reach, degrees))
      continue;
    Hit(world, body, p,
        {.Amount = damage,
         .Cause = AiAttack::ForgeSweep,
         .From = body.Position,
         .Push = Tuning::ForgeSweepPush});
  }
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& e = *world.Effigies[i];
    if (!BossGeometry::InSector(body.Position, state.Facing, e.Position, Tuning::EffigyRadius,
                                reach, degrees))
      continue;
    HitEffigy(world, body, e, damage, sim::Element::None, AttackShape::Burst, SimScalar::Zero);
  }
}

// Marks the spot under each living player, then count - 1 more around each. Two players and a
// count of 3 give 2 + 2 * 2 = 6 new marks.
void MarkSlag(SimWorld& world, BossState& state, EnemyState&) {
  ListPool<Vec2>::Lease livingList(world.Query.Points);
  std::vector<Vec2>& living = *livingList;
  living.reserve(world.Players.size());
  for (const auto& p : world.Players)
    if (p->Alive()) living.push_back(p->Position);
  // All the players' spots go in before any extra one, so the extras keep their distance from
  // every player's mark and not just from the one they surround.
  for (const Vec2 at : living) state.Marks.push_back(at);
  if (living.empty()) return;

  // Two patches whose centres are at least two radii apart don't overlap.
  const SimScalar spacing = Tuning::SlagPourRadius * 2;
  const int count = TierOf(Tuning::Table(Tuning::SlagPourCountTier), state);
  const RoomGrid* grid = nullptr;
  // A world without a run or a layout leaves the grid null, and each extra mark then takes the
  // fixed offset below.
  if (world.Run != nullptr && world.Run->Layout != nullptr) grid = world.Run->Layout->Grid.get();

  ListPool<Vec2>::Lease candidateList(world.Query.Points);
  std::vector<Vec2>& candidates = *candidateList;
  // Every open cell may be a candidate: the list takes that room once.
  if (grid != nullptr) candidates.reserve(static_cast<std::size_t>(grid->Rows * grid->Columns));
  for (const Vec2 at : living) {
    for (int j = 1; j <= count - 1; ++j) {
      // Rebuilt for each mark, because the mark just added rules out the cells near it.
      candidates.clear();
      if (grid != nullptr) {
        for (int r = 0; r < grid->Rows; ++r) {
          for (int c = 0; c < grid->Columns; ++c) {
            if (!grid->IsOpen(c, r)) continue;
            const Vec2 centre = grid->Centre(c, r);
            const SimScalar d = Vec2::Distance(centre, at);
            // Keeps the extras within a ring around the player, neither on top of the spot already
            // marked nor too far off to matter.
            if (d < Tuning::EmberRainSpreadMin || d > Tuning::EmberRainSpreadMax) continue;
            bool clear = true;
            for (const Vec2 mark : state.Marks) {
              if (Vec2::Distance(centre, mark) < spacing) {
                clear = false;
                break;
              }
            }
            if (clear) candidates.push_back(centre);
          }
        }
      }
      if (!candidates.empty()) {
        // One draw per mark, and none when no cell fits. The pick depends on the order in which
        // the cells were scanned, so changing the scan or the filters changes the outcome for the
        // same random sequence.
        const std::uint32_t pick =
            world.Random.NextUInt() % static_cast<std::uint32_t>(candidates.size());
        state.Marks.push_back(candidates[pick]);
      } else {
        // Without a fitting cell the mark goes 4.5 units out at a fixed angle: 72 degrees for j =
        // 1, 144 for j = 2. Five of these steps make a full circle.
        const Vec2 offset =
            BossGeometry::Rotate(Vec2(SimScalar::One, SimScalar::Zero), SimScalar(72 * j));
        state.Marks.push_back(at + offset * SimScalar::Decimal("4.5"));
      }
    }
  }
}

void ResolveSlag(SimWorld& world, BossState& state, EnemyState&) {
  const int life = Tuning::Ticks(TierOf(Tuning::Table(Tuning::SlagPourSecondsTier), state));
  const int firstBurn = world.Tick + Tuning::Ticks(Tuning::BurnTickInterval);
  for (std::size_t i = 0; i < state.Marks.size(); ++i) {
    HazardState& patch = RoomHazards::AddPatchFor(world, HazardKind::Embers, state.Marks[i],
                                                  Tuning::SlagPourRadius, state.Floor, life);
    // Overrides the patch's own first damage tick, so standing on a mark as it lights costs
    // nothing until one burn interval has passed.
    patch.NextDamageTick = firstBurn;
  }
}

// --- The ultimate's walk -----------------------------------------------------

Vec2 UltimateStand(const BossState& state) {
  // Differs from the seat in Y alone, which matches the straight -Y facing StepWalk sets on
  // arrival.
  return Vec2(state.Seat.X, state.Seat.Y + Tuning::HammerSlamAhead);
}

int WalkTicks(const EnemyState& body, const BossState& state) {
  const SimScalar seconds =
      Vec2::Distance(body.Position, UltimateStand(state)) / Tuning::ForgeWalkSpeed;
  // At least one tick, so the walk is still a real state when the body already stands there.
  return SimMath::Max(1, Tuning::Ticks(seconds));
}

void StepWalk(SimWorld& world, BossState& state, EnemyState& body) {
  const Vec2 stand = UltimateStand(state);
  const SimScalar step = Tuning::ForgeWalkSpeed * Tuning::TickSeconds;
  const Vec2 toward = stand - body.Position;
  // Running out of time also snaps to the stand, so the walk ends there even if something held the
  // body back. A remainder of one step or less is closed at once, which avoids overshooting.
  if (AiCore::TimedOut(state.Ai, world.Tick) || toward.Length() <= step) {
    body.Position = stand;
    state.Facing = Vec2(SimScalar::Zero, SimScalar(-1));
  } else {
    body.Position = body.Position + toward.Normalized() * step;
  }
  // Runs after the move, so it works from the body's new position.
  BossRules::PushOut(world, body);
  // Both follow the walk, so neither still refers to a place the body has left.
  state.Goal = body.Position;
  state.LastProgressPos = body.Position;
}

// Steps the overheat through Stand, WindUp, Bursting and Recovery. True means the vent has taken
// this tick; false leaves it to the caller, which includes the tick recovery begins.
bool StepVent(SimWorld& w, BossState& s, EnemyState& body, bool paused) {
  const int t = w.Tick;
  const StateId state = s.Ai.State;
  if (state == StateId(AiAttack::Overheat, AiStage::Stand)) {
    if (!AiCore::TimedOut(s.Ai, t)) return true;
    // Sent before the state changes, so the vent's end is reported ahead of the burst's telegraph.
    BossSystem::EmitVentEnded(w, s, body);
    BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::WindUp));
    EmitAt(w, SimEventType::TelegraphStarted, body, ExhaustTell(s.Floor));
    return true;
  }
  if (state == StateId(AiAttack::Overheat, AiStage::WindUp)) {
    if (!AiCore::TimedOut(s.Ai, t)) return true;
    BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::Bursting));
    // Emptied for each burst, so hits recorded by an earlier one don't carry over.
    s.RingHit.clear();
    EmitAt(w, SimEventType::BossExhaustBurst, body, ExhaustPulseSpeed(s));
    ExhaustPulseStep(w, s, body);
    return true;
  }
  if (state == StateId(AiAttack::Overheat, AiStage::Bursting)) {
    // The first step was already made on the tick the burst began, so that tick is left out here.
    if (t > s.Ai.StateStartTick) ExhaustPulseStep(w, s, body);
    if (!AiCore::TimedOut(s.Ai, t)) return true;
    BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::Recovery));
    // Pushes the next attack back but doesn't bring it forward: with recovery ending at 380 and a
    // gap of 40, a planned 400 becomes 420 and a planned 450 stays.
    s.NextAttackTick = std::max(s.NextAttackTick, s.Ai.StateEndTick + BossSystem::Gap(s));
    return false;
  }
  // A pause holds off a new vent, not one under way, since the stages above return first. A vent
  // also waits for the current attack to finish and for enough attacks to have started.
  if (paused || s.Attack() != BossAttack::None || s.ForgeAttacksStarted < AttacksPerVent(s)) {
    return false;
  }
  BossAi::Enter(w, s, StateId(AiAttack::Overheat, AiStage::Stand));
  BossChain::Cancel(s.Chain);
  // Starts the count towards the next vent afresh; without it another would begin as soon as this
  // one was over.
  s.ForgeAttacksStarted = 0;
  s.Stagger = SimScalar::Zero;
  EmitAt(w, SimEventType::BossVented, body, Tuning::ForgeVentSeconds);
  return true;
}

}  // namespace sim::ForgeAttacks
