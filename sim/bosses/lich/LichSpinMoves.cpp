/*
 * Advances two boss attacks tick by tick from state kept in LichState: a spiral of shots fired one
 * after another, and a moving vortex that drags and damages players. Each attack has a start
 * function that seeds its state and a step function that reads it, so the start must come first.
 * The spiral ends through the boss AI state, while the tornado runs on its own end tick and does
 * not look at that state. Frost is left along both: the tornado traces its own movement, and the
 * spiral shots are traced through the two flight callbacks at the end.
 */
#include "sim/bosses/lich/LichSpinMoves.h"

#include <memory>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/common/BossSystem.h"
#include "sim/bosses/lich/LichMomentEvent.h"
#include "sim/bosses/lich/RimeWalls.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LichSpinMoves {

namespace {

constexpr StateId SpiralActive{AiAttack::RimeSpiral, AiStage::Active};

SimScalar FloorMultiplier(const BossState& s) { return RunState::BossFloorMultiplier(s.Floor); }

int TierOf(const BossState& s) { return WardenRules::BossTier(s.Encounter); }

}  // namespace

// Fixes everything random about the spiral up front, so the later lines follow from SpinStart,
// SpinSign and the line index alone. The float is drawn before the integer; swapping the two draws
// would change the outcome for the same random sequence.
void StartSpiral(SimWorld& w, BossState& s) {
  LichState& lich = s.Lich;
  const SimScalar turn = w.Random.NextFloat() * SimScalar(360);
  lich.SpinStart = BossGeometry::Rotate(Vec2(SimScalar::One, SimScalar::Zero), turn);
  lich.SpinSign = (w.Random.NextUInt() & 1u) != 0 ? -1 : 1;
  // LinesFired is the cursor StepSpiral resumes from, so without this reset a second spiral would
  // start partway through or fire nothing.
  lich.LinesFired = 0;
}

// The cast drops any partial step: a sweep of 100 degrees at 15 degrees a step gives 6 lines, not
// 7.
int SpiralLines(int tier) {
  const SimScalar sweep = Tuning::Tier(Tuning::LichSpiralSweepTier, tier);
  return static_cast<int>(sweep / Tuning::LichSpiralStepDegrees);
}

int SpiralLineTick(int activeStart, int tier, int k) {
  const int lines = SpiralLines(tier);
  // A sweep shorter than one step yields zero lines, which would otherwise divide by zero below.
  if (lines <= 0) return activeStart;
  return activeStart + k * Tuning::Ticks(Tuning::LichSpiralSeconds) / lines;
}

int SpiralLineTick(const BossState& s, int k) {
  return SpiralLineTick(s.Ai.StateStartTick, TierOf(s), k);
}

void StepSpiral(SimWorld& w, BossState& s, EnemyState& body) {
  LichState& lich = s.Lich;
  const int lines = SpiralLines(TierOf(s));
  // A loop rather than a single test, because two lines can share a tick when there are more lines
  // than ticks, and because lines that came due since the last call are caught up here.
  while (lich.LinesFired < lines && w.Tick >= SpiralLineTick(s, lich.LinesFired)) {
    FireLine(w, s, body, lich.LinesFired);
    ++lich.LinesFired;
  }
  // Checked after firing, so a line due on the last tick still leaves. An end tick of zero counts
  // as no end set.
  if (s.Ai.State == SpiralActive && s.Ai.StateEndTick != 0 && w.Tick >= s.Ai.StateEndTick) {
    s.Facing = lich.SpinStart;
    BossSystem::EndEffect(w, s, body, s.Ai.State);
  }
}

void FireLine(SimWorld& w, BossState& s, EnemyState& body, int k) {
  const LichState& lich = s.Lich;
  const SimScalar degrees = SimScalar(k * lich.SpinSign) * Tuning::LichSpiralStepDegrees;
  const Vec2 direction = BossGeometry::Rotate(lich.SpinStart, degrees);
  HostileState& shot = w.FireShot(body.Id, body.Position + direction * body.Radius, direction,
                                  Tuning::LichSpiralDamage * FloorMultiplier(s), 0);
  shot.Speed = Tuning::LichSpiralSpeed;
  shot.Radius = Tuning::LichSpiralWidth / SimScalar(2);
  // Twice the radius is the arena's full width, enough to cross it from a start at the rim.
  shot.Range = SimScalar(2) * Tuning::BossArenaRadius;
  // This tag is what LineFlew and LineEnded test; a shot without it leaves no frost through them.
  shot.BossShot = BossShot::SpiralLine;
  s.Facing = direction;
  if (k == 0) LichMoments::Emit(w, body.Id, body.Position, LichMoment::SpiralStarted);
}

void StartTornado(SimWorld& w, BossState& s, EnemyState& body) {
  LichState& lich = s.Lich;
  lich.TornadoAt = body.Position;
  lich.TornadoId = w.NextId();
  // Setting the next hit to the current tick makes the first step pulse at once instead of after a
  // full interval.
  lich.TornadoNextHitTick = w.Tick;
  lich.TornadoEndTick = w.Tick + Tuning::Ticks(Tuning::LichTornadoSeconds);
  lich.TornadoLastHit = Vec2::Zero;
  LichMoments::Emit(w, body.Id, body.Position, LichMoment::TornadoSpawned);
}

// Works in a fixed order: chase, pull, pulse, then expiry. The pull and the pulse therefore both
// measure from the tornado's new position, and a pulse due on the last tick still lands.
void StepTornado(SimWorld& w, BossState& s, EnemyState& body) {
  LichState& lich = s.Lich;
  if (!lich.TornadoAlive()) return;
  const int now = w.Tick;
  const int pulseTick = lich.TornadoNextHitTick;

  // Chase the nearest living player.
  PlayerState* prey = nullptr;
  SimScalar preyDistance{};
  for (const std::shared_ptr<PlayerState>& p : w.Players) {
    if (!p->Alive()) continue;
    const SimScalar d = Vec2::Distance(p->Position, lich.TornadoAt);
    // The strict comparison keeps the earlier player in the list when two are equally near.
    if (prey == nullptr || d < preyDistance) {
      prey = p.get();
      preyDistance = d;
    }
  }
  if (prey != nullptr) {
    // Capped at the distance left, so the tornado stops on its prey instead of overshooting and
    // swinging back. When it is already there the step is zero and both the move and the trace are
    // skipped.
    const SimScalar step =
        SimMath::Min(Tuning::LichTornadoSpeed * Tuning::TickSeconds, preyDistance);
    if (step > SimScalar::Zero) {
      const Vec2 from = lich.TornadoAt;
      lich.TornadoAt = SteerStep(w, lich, from, prey->Position, step);
      LichFrost::Trace(lich, lich.TornadoId, from, lich.TornadoAt, Tuning::LichTornadoTrailWidth);
    }
  }

  const SimScalar core = TornadoRadius + Tuning::PlayerRadius;
  const SimScalar reach = PullRange(s) + Tuning::PlayerRadius;
  const SimScalar pull = WardenRules::Of(Tuning::LichTornadoPullSpeedTier, s.Encounter);
  // Converts damage per second into damage per pulse: 20 a second with a pulse each half second
  // gives 10, before the floor multiplier.
  const SimScalar amount =
      Tuning::LichTornadoDps * Tuning::LichTornadoHitSeconds * FloorMultiplier(s);
  const bool pulse = now >= pulseTick;

  const RoomShape& room = *w.Room();
  const std::size_t playerCount = w.Players.size();
  for (std::size_t i = 0; i < playerCount; ++i) {
    PlayerState& p = *w.Players[i];
    if (!p.Alive()) continue;
    SimScalar d = Vec2::Distance(p.Position, lich.TornadoAt);
    // The pull works only in the band between the core and the reach. A player who is mid-dash or
    // immune after a revive is not dragged, but can still be passed to the pulse below.
    if (core < d && d <= reach && now >= p.DashEndTick && !ReviveRules::Immune(w, p)) {
      // Limits the drag to the core's edge: with a core of 2.5 and a player at 2.6, at most 0.1 is
      // moved this tick, whatever the pull speed.
      const SimScalar by = SimMath::Min(pull * Tuning::TickSeconds, d - core);
      const Vec2 toward = (lich.TornadoAt - p.Position).Normalized();
      p.Position = Collision::MoveCircle(room, p.Position, toward * by, Tuning::PlayerRadius,
                                         RimeWalls::Live(w));
      // Measured again because the pull may have just brought the player to the core's edge, where
      // this same tick's pulse can hit.
      d = Vec2::Distance(p.Position, lich.TornadoAt);
    }
    if (pulse && d <= core) {
      EnemyReactionSystem::Hit(w, w.PendingHits, p,
                               {.Amount = amount,
                                .SourceId = body.Id,
                                .Element = Element::Frost,
                                .SourceKey = body.Id,
                                .Shape = AttackShape::Area,
                                .Cause = AiAttack::FrostTornado});
    }
  }

  if (pulse) {
    lich.TornadoNextHitTick = now + Tuning::Ticks(Tuning::LichTornadoHitSeconds);
    // The last argument divides the pulse damage by the interval again, which gives the damage per
    // second including the floor multiplier.
    EnemyAttackDecl decl =
        EnemyAttackDecl::Circle(body.Id, Element::Frost, lich.TornadoAt, TornadoRadius, amount,
                                false, amount / Tuning::LichTornadoHitSeconds);
    // The end tick minus the lifetime is the tick StartTornado ran on. No pulse came before it, so
    // TornadoLastHit holds no real place yet and is left out of the declaration.
    const bool spawnTick = now == lich.TornadoEndTick - Tuning::Ticks(Tuning::LichTornadoSeconds);
    if (!spawnTick) decl = decl.WithPriorShape(Capsule::Circle(lich.TornadoLastHit, TornadoRadius));
    EnemyReactionSystem::Declare(w, decl);
    lich.TornadoLastHit = lich.TornadoAt;
    const SimScalar effigyReach = TornadoRadius + Tuning::EffigyRadius;
    const std::size_t effigyCount = w.Effigies.size();
    for (std::size_t i = 0; i < effigyCount; ++i) {
      EffigyState& e = *w.Effigies[i];
      if (Vec2::Distance(e.Position, lich.TornadoAt) > effigyReach) continue;
      EnemyReactionSystem::HitEffigy(w, w.PendingHits, e,
                                     {.Amount = amount,
                                      .Element = Element::Frost,
                                      .SourceKey = body.Id,
                                      .Shape = AttackShape::Area});
    }
  }

  if (now >= lich.TornadoEndTick) EndTornado(w, s, &body);
}

void EndTornado(SimWorld& w, BossState& s, EnemyState* body) {
  LichState& lich = s.Lich;
  // Makes a second call harmless: the end moment is sent once, whether the tornado expired or was
  // ended from elsewhere.
  if (!lich.TornadoAlive()) return;
  // Sent before ClearTornado because it still needs TornadoAt. Without a body, the id comes from
  // the boss record.
  LichMoments::Emit(w, body != nullptr ? body->Id : s.EnemyId, lich.TornadoAt,
                    LichMoment::TornadoEnded);
  lich.ClearTornado();
}

// Tries the straight step first, then a fan of turned steps. A step counts as clear when it covers
// at least 0.9 of its length, so a step of 0.1 must gain 0.09. The rime walls are not passed to
// these moves, unlike the pull on players.
Vec2 SteerStep(SimWorld& w, LichState& s, Vec2 from, Vec2 target, SimScalar step) {
  const RoomShape& room = *w.Room();
  const Vec2 dir = (target - from).Normalized();
  const SimScalar clear = step * SteerClear;
  const Vec2 straight = Collision::MoveCircle(room, from, dir * step, TornadoRadius);
  SimScalar farthest = Vec2::Distance(from, straight);
  if (farthest >= clear) {
    // Forgetting the side here lets the next obstacle be passed on either side.
    s.TornadoSide = 0;
    return straight;
  }
  Vec2 farthestPoint = straight;
  const SimScalar start = Vec2::Distance(from, target);
  bool chosen = false;
  Vec2 choice{};
  int choiceSide = 0;
  SimScalar bestProgress{};
  for (int i = 0; i < 2 * SteerFan; ++i) {
    const int side = i % 2 == 0 ? 1 : -1;
    // Once a side is chosen, the other is ignored until the straight way clears; otherwise the
    // tornado could flip between both sides of an obstacle and get nowhere.
    if (s.TornadoSide != 0 && s.TornadoSide != side) continue;
    // Even indexes turn one way and odd ones the other, in growing steps: 15, -15, 30, -30 and so
    // on up to 150 and -150 degrees.
    const SimScalar angle = SimScalar(15 * (i / 2 + 1) * side);
    const Vec2 turned = BossGeometry::Rotate(dir, angle);
    const Vec2 point = Collision::MoveCircle(room, from, turned * step, TornadoRadius);
    const SimScalar covered = Vec2::Distance(from, point);
    if (covered > farthest) {
      farthest = covered;
      farthestPoint = point;
    }
    if (covered >= clear) {
      const SimScalar progress = start - Vec2::Distance(point, target);
      // The first clear step is taken whatever its progress, since turns beyond 90 degrees can
      // lead away from the target and give a negative value.
      if (!chosen || progress > bestProgress) {
        chosen = true;
        choice = point;
        choiceSide = side;
        bestProgress = progress;
      }
    }
  }
  // With no clear step, the move that got farthest is used and the remembered side stays as it
  // was.
  if (!chosen) return farthestPoint;
  s.TornadoSide = choiceSide;
  return choice;
}

SimScalar PullRange(const BossState& s) {
  return WardenRules::Of(Tuning::LichTornadoPullRangeTier, s.Encounter);
}

// The start of this stretch is found by stepping back along the flight: with 4 travelled before
// and 4.5 now, it lies 0.5 behind the shot.
void LineFlew(SimWorld& w, const HostileState& shot, SimScalar before) {
  if (shot.BossShot != BossShot::SpiralLine || w.Boss == nullptr) return;
  const Vec2 from = shot.Position - shot.Direction * (shot.Travelled - before);
  LichFrost::TraceStraight(w.Boss->Lich, shot.Id, from, shot.Position, Tuning::LichSpiralWidth);
}

// Going back the full travelled distance gives the point where the shot left, so the whole line is
// traced once more under the same id. A shot with no trace yet is skipped.
void LineEnded(SimWorld& w, const HostileState& shot) {
  if (shot.BossShot != BossShot::SpiralLine || w.Boss == nullptr) return;
  LichState& lich = w.Boss->Lich;
  if (!LichFrost::Has(lich, shot.Id)) return;
  LichFrost::TraceStraight(lich, shot.Id, shot.Position - shot.Direction * shot.Travelled,
                           shot.Position, Tuning::LichSpiralWidth);
}

}  // namespace sim::LichSpinMoves
