// The Warden attacks whose effect outlasts their wind-up: the glacial ring's
// expanding fronts, the thunder call's locked bolts and the Velmora Nova's
// wind and pulses. Views and bots read the same timing functions.
#include <vector>

#include "sim/bosses/common/UltimateWindow.h"
#include "sim/bosses/warden/WardenAi.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomHazards.h"

namespace sim::WardenAttacks {

namespace {

// Spaces the fronts apart in RingHit keys. Ids must stay from 1 to 65535, or the key of one front
// could equal that of another.
constexpr int kFrontKeyStride = 65536;

SimScalar Scaled(const WardenState& s, SimScalar base) {
  return base * RunState::BossFloorMultiplier(s.Floor);
}

bool Contains(const std::vector<int>& keys, int key) {
  for (const int k : keys)
    if (k == key) return true;
  return false;
}

// Ticks between the release of one front and the next. RingFrontStartTick and RingTotalTicks both
// use it, so the ring's end moves with its last front.
int FrontGapTicks() { return Tuning::Ticks(Tuning::GlacialRingGapSeconds); }

int ThunderGapTicks(const WardenState& s) {
  return Tuning::Ticks(WardenRules::ThunderGap(s.Floor));
}

}  // namespace

// ----- Glacial ring -----

void ReleaseRing(SimWorld& world, WardenState& s, EnemyState& body) {
  // Zero in this field means no ring is out. StepRing, RingRunning and RingFrontRunning all test
  // for it.
  s.RingStartTick = world.Tick;
  // The centre is fixed here, so the fronts keep expanding from the release point even if the body
  // moves afterwards.
  s.RingCentre = body.Position;
  s.RingHit.clear();
  // Stepping at once lets the first front be declared and strike on the release tick itself, at
  // its starting radius.
  StepRing(world, s);
}

// Advances every running front by one tick: declares its band, then hits players and effigies that
// the band touches. RingHit limits each target to one hit per front, so with three fronts a player
// can be struck three times.
void StepRing(SimWorld& world, WardenState& s) {
  if (s.RingStartTick == 0) return;
  const int t = world.Tick;
  const SimScalar halfWidth = RingBandHalfWidth(s.Encounter);
  // RingBandHalfWidth already includes the player's radius, because it is compared with a player's
  // centre. Taking it off leaves the bare band for the declaration, and the effigy reach adds its
  // own radius to that.
  const SimScalar band = halfWidth - Tuning::PlayerRadius;
  const SimScalar effigyHalf = band + Tuning::EffigyRadius;
  const SimScalar damage = Scaled(s, Tuning::GlacialRingDamage);
  const int fronts = WardenRules::RingCount(s.Encounter);
  for (int k = 0; k < fronts; ++k) {
    if (!RingFrontRunning(s, t, k)) continue;
    const SimScalar r = RingRadius(s, t, k);
    EnemyAttackDecl decl =
        EnemyAttackDecl::Ring(s.EnemyId, sim::Element::Frost, s.RingCentre, r, band, damage);
    // The prior radius is given only if this front was already running a tick ago. On its first
    // tick there is no earlier position to pass on.
    if (RingFrontRunning(s, t - 1, k)) decl = decl.WithPrior(RingRadius(s, t - 1, k));
    EnemyReactionSystem::Declare(world, decl);

    for (std::size_t i = 0; i < world.Players.size(); ++i) {
      PlayerState& player = *world.Players[i];
      const int key = RingKey(player.Id, k);
      if (!player.Alive() || Contains(s.RingHit, key)) continue;
      // Measures how far the player's centre lies from the front's circle, inside or outside. With
      // r at 10 and a half width of 1.5, centres from 8.5 to 11.5 are struck.
      if (SimMath::Abs(Vec2::Distance(player.Position, s.RingCentre) - r) > halfWidth) continue;
      s.RingHit.push_back(key);
      EnemyReactionSystem::Hit(world, world.PendingHits, player,
                               {.Amount = damage,
                                .SourceId = s.EnemyId,
                                .Element = sim::Element::Frost,
                                .SourceKey = s.EnemyId,
                                .Shape = AttackShape::Area,
                                .Cause = AiAttacks::Of(WardenAttack::GlacialRing)});
    }
    for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
      EffigyState& effigy = *world.Effigies[i];
      // Negative keys keep effigies apart from players in the shared list: on front 1, player 2
      // has key 65538 and effigy 2 has -65538.
      const int key = -k * kFrontKeyStride - effigy.Id;
      if (!effigy.Alive() || Contains(s.RingHit, key)) continue;
      if (SimMath::Abs(Vec2::Distance(effigy.Position, s.RingCentre) - r) > effigyHalf) continue;
      s.RingHit.push_back(key);
      EnemyReactionSystem::HitEffigy(world, world.PendingHits, effigy,
                                     {.Amount = damage,
                                      .Element = sim::Element::Frost,
                                      .SourceKey = s.EnemyId,
                                      .Shape = AttackShape::Area});
    }
  }
  // Runs after the fronts, so the last one still strikes at its full radius on the closing tick
  // before the state is wiped.
  if (t >= s.RingStartTick + RingTotalTicks(s)) ClearRing(s);
}

void ClearRing(WardenState& s) {
  s.RingStartTick = 0;
  s.RingCentre = Vec2::Zero;
  s.RingHit.clear();
}

// No point within the arena radius of the rift lies farther from the centre than this sum, so a
// front released off centre still sweeps the whole arena.
SimScalar RingToFrom(const WardenState& s, Vec2 centre) {
  return Tuning::BossArenaRadius + Vec2::Distance(centre, s.Rift);
}

SimScalar RingTo(const WardenState& s) { return RingToFrom(s, s.RingCentre); }

// Travel time at the floor's ring speed. With an arena radius of 20, a centre 5 from the rift, a
// start radius of 1 and a speed of 8, the front covers 24 units in 3 seconds.
int RingSpanTicksFrom(const WardenState& s, Vec2 centre) {
  return Tuning::Ticks((RingToFrom(s, centre) - Tuning::GlacialRingFrom) /
                       WardenRules::RingSpeed(s.Floor));
}

int RingSpanTicks(const WardenState& s) { return RingSpanTicksFrom(s, s.RingCentre); }

// The last front leaves count - 1 gaps after the first and then needs a full span. Three fronts
// with a gap of 30 ticks and a span of 180 give 240.
int RingTotalTicks(const WardenState& s) {
  return RingSpanTicks(s) + FrontGapTicks() * (WardenRules::RingCount(s.Encounter) - 1);
}

bool RingRunning(const WardenState& s, int tick) {
  return s.RingStartTick != 0 && s.RingStartTick <= tick &&
         tick <= s.RingStartTick + RingTotalTicks(s);
}

int RingFrontStartTick(const WardenState& s, int front) {
  return s.RingStartTick + front * FrontGapTicks();
}

// Both ends count, so a front is live for span + 1 ticks and reaches its full radius on the last
// of them.
bool RingFrontRunning(const WardenState& s, int tick, int front) {
  if (s.RingStartTick == 0) return false;
  const int start = RingFrontStartTick(s, front);
  return start <= tick && tick <= start + RingSpanTicks(s);
}

SimScalar RingRadius(const WardenState& s, int tick, int front) {
  const int span = RingSpanTicks(s);
  // A span of no ticks has arrived at once.
  const SimScalar progress =
      span > 0 ? SimMath::Clamp(SimScalar(tick - RingFrontStartTick(s, front)) / SimScalar(span),
                                SimScalar::Zero, SimScalar::One)
               : SimScalar::One;
  return Tuning::GlacialRingFrom + (RingTo(s) - Tuning::GlacialRingFrom) * progress;
}

SimScalar RingBandHalfWidth(int encounter) {
  return WardenRules::RingThickness(encounter) / 2 + Tuning::PlayerRadius;
}

int RingKey(int playerId, int front) { return playerId + front * kFrontKeyStride; }

// ----- Thunder call -----

int ThunderLockTick(const WardenState& s, int k) {
  // Bolt k locks its mark k gaps into the wind-up, so the target's movement between locks spreads
  // the marks out.
  return s.WindUpStartTick + k * ThunderGapTicks(s);
}

int ThunderSpan(const WardenState& s) {
  return ThunderGapTicks(s) * (WardenRules::ThunderBolts(s.Encounter) - 1);
}

// One tick past the last bolt's landing, which is the end that ResolveThunder gives the Active
// stage.
int ThunderEndTick(const WardenState& s, int resolve) { return resolve + ThunderSpan(s) + 1; }

// In the wind-up, StateEndTick is the tick when bolt 0 lands. Afterwards it is the end of Active,
// span + 1 ticks later, so that much is taken off again. With three bolts, a gap of 20 and an
// Active end at 541, bolt 0 landed at 500 and bolt 2 lands at 540.
int ThunderLandTick(const WardenState& s, int k) {
  const int gap = ThunderGapTicks(s);
  if (s.Ai.State.Stage == AiStage::WindUp) return s.Ai.StateEndTick + k * gap;
  return s.Ai.StateEndTick - ThunderSpan(s) - 1 + k * gap;
}

// Adds the marks that are due, using the size of Marks as the index of the next bolt. The loop
// catches up if several locks have come due since the last call.
void LockThunder(SimWorld& world, WardenState& s) {
  const int bolts = WardenRules::ThunderBolts(s.Encounter);
  const PlayerState* target = world.FindPlayer(s.TargetId);
  if (target != nullptr && !target->Alive()) target = nullptr;
  while (static_cast<int>(s.Marks.size()) < bolts &&
         world.Tick >= ThunderLockTick(s, static_cast<int>(s.Marks.size()))) {
    if (target != nullptr) {
      s.Marks.push_back(target->Position);
    } else if (!s.Marks.empty()) {
      // With the target dead or gone, the remaining bolts repeat the last mark. The copy is taken
      // first, so push_back is not handed a reference into the vector it may reallocate.
      const Vec2 last = s.Marks.back();
      s.Marks.push_back(last);
    } else {
      // No living target and no earlier mark leave nothing to aim at. The lock stays due and is
      // tried again on the next call.
      break;
    }
  }
}

// Lands bolt k on its locked mark. The caller must make sure that k is below Marks.size(), since
// the index is not checked here.
void Strike(SimWorld& world, WardenState& s, EnemyState& body, int k) {
  const Vec2 mark = s.Marks[static_cast<std::size_t>(k)];
  const SimScalar damage = Scaled(s, Tuning::ThunderCallDamage);
  EnemyReactionSystem::Declare(
      world, EnemyAttackDecl::Circle(body.Id, sim::Element::Storm, mark, Tuning::ThunderCallRadius,
                                     damage, true, SimScalar::Zero));
  const SimScalar playerReach = Tuning::ThunderCallRadius + Tuning::PlayerRadius;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (!player.Alive() || Vec2::Distance(player.Position, mark) > playerReach) continue;
    EnemyReactionSystem::Hit(world, world.PendingHits, player,
                             {.Amount = damage,
                              .SourceId = body.Id,
                              .Element = sim::Element::Storm,
                              .SourceKey = body.Id,
                              .Cause = AiAttacks::Of(WardenAttack::ThunderCall)});
  }
  const SimScalar effigyReach = Tuning::ThunderCallRadius + Tuning::EffigyRadius;
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    EffigyState& effigy = *world.Effigies[i];
    if (Vec2::Distance(effigy.Position, mark) > effigyReach) continue;
    EnemyReactionSystem::HitEffigy(
        world, world.PendingHits, effigy,
        {.Amount = damage, .Element = sim::Element::Storm, .SourceKey = body.Id});
  }
  // The Static patch is laid whether or not the bolt struck anyone.
  RoomHazards::AddPatch(world, HazardKind::Static, mark, Tuning::ThunderCallRadius, s.Floor);
}

void StepThunder(SimWorld& world, WardenState& s, EnemyState& body) {
  // Locking goes on here because later marks can still be due after bolt 0 has landed.
  LockThunder(world, s);
  const int bolts = WardenRules::ThunderBolts(s.Encounter);
  const int marks = static_cast<int>(s.Marks.size());
  // A bolt without a mark is skipped, which also keeps Strike's index in range.
  const int last = SimMath::Min(bolts, marks);
  // Starts at 1 because ResolveThunder lands bolt 0. The test is for the exact tick, so a tick
  // without a call would lose its bolt.
  for (int k = 1; k < last; ++k)
    if (world.Tick == ThunderLandTick(s, k)) Strike(world, s, body, k);
}

int ResolveThunder(SimWorld& world, WardenState& s, EnemyState& body) {
  const int t = world.Tick;
  // Without a target or a mark the attack ends on this tick, with no strike and no Active stage.
  if (s.TargetId == 0 || s.Marks.empty()) return t;
  Strike(world, s, body, 0);
  const int span = ThunderSpan(s);
  // The extra tick keeps the last bolt's landing inside Active instead of on its end.
  WardenAi::Enter(world, s, StateId(AiAttacks::Of(WardenAttack::ThunderCall), AiStage::Active),
                  span + 1);
  return t + span + 1;
}

// ----- Velmora Nova -----

int NovaWindowTicks() { return UltimateWindow::WindowTicks(Tuning::UltimateWindowSeconds); }

int NovaCount() {
  return UltimateWindow::Count(Tuning::UltimateWindowSeconds, Tuning::UltimateTickSeconds);
}

// Holds only while Active runs, as that stage lasts exactly one window.
int NovaWindowStartTick(const WardenState& s) { return s.Ai.StateEndTick - NovaWindowTicks(); }

int ResolveNova(SimWorld& world, WardenState& s, EnemyState& body) {
  // Active must be entered first: StepNova works out its offset from StateEndTick, which would
  // otherwise still belong to the wind-up.
  WardenAi::Enter(world, s, StateId(AiAttacks::Of(WardenAttack::VelmoraNova), AiStage::Active),
                  NovaWindowTicks());
  StepNova(world, s, body);
  return s.Ai.StateEndTick;
}

void StepNova(SimWorld& world, WardenState& s, EnemyState& body) {
  const int window = NovaWindowTicks();
  const int count = NovaCount();
  // Ticks since the window opened. With a window of 300 that ends at 1300, tick 1060 gives 60.
  const int offset = world.Tick + window - s.Ai.StateEndTick;
  const int pulse = UltimateWindow::IndexAt(offset, window, count);
  // A negative index means that no pulse falls on this tick.
  if (pulse < 0) return;
  const SimScalar share =
      UltimateWindow::Share(Scaled(s, Tuning::ForgeNovaUltimateTotalDamage), count);
  world.Emit(SimEvent{.Type = SimEventType::BossWindowTick,
                      .Subject = body.Id,
                      .Other = pulse,
                      .Position = body.Position,
                      .Amount = share});
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    // Shelter is checked anew on each pulse, so a player who steps out of the circle takes the
    // next one.
    if (!player.Alive() || WardenShelters::InNovaCircle(world, player)) continue;
    EnemyReactionSystem::HitTagged(world, world.PendingHits, player, share, body.Id,
                                   ReactedState::Velmora, body.Id,
                                   AiAttacks::Of(WardenAttack::VelmoraNova));
  }
}

// Accepts null, which counts as no wind. Recovery is calm.
bool NovaWindBlows(const WardenState* s) noexcept {
  if (s == nullptr || s->Ai.State.Attack != AiAttack::VelmoraNova) return false;
  return s->Ai.State.Stage == AiStage::WindUp || s->Ai.State.Stage == AiStage::Active;
}

void StepNovaWind(SimWorld& world, WardenState& s) {
  // A unit vector turned to the wind's angle, scaled to the distance covered in one tick.
  const Vec2 step = Rotate(Vec2(SimScalar::One, SimScalar::Zero), s.NovaWindAngle) *
                    (Tuning::NovaWindSpeed * Tuning::TickSeconds);
  // The walking-solid enemy bodies, in the world's reused buffer.
  std::vector<CollisionBody>& bodies = world.Query.MoveBodies;
  // The buffer only grows. It can hold stale entries past count, so count goes along with it to
  // the collision call.
  if (bodies.size() < world.Enemies.size())
    bodies = std::vector<CollisionBody>(world.Enemies.size());
  const int count = PlayerSystem::FillEnemyBodies(world, bodies, false);
  const RoomShape& room = *world.Room();
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    // Dashing players and those under revive immunity are not pushed.
    if (!player.Alive() || world.Tick < player.DashEndTick || ReviveRules::Immune(world, player))
      continue;
    player.Position = Collision::MoveCircleAmong(room, player.Position, step, Tuning::PlayerRadius,
                                                 bodies, count);
  }
}

// Without a body the event is placed at the rift.
void EmitNovaWindEnded(SimWorld& world, const WardenState& s, const EnemyState* body) {
  world.Emit(SimEvent{.Type = SimEventType::WardenWind,
                      .Subject = s.EnemyId,
                      .Other = 0,
                      .Position = body != nullptr ? body->Position : s.Rift});
}

}  // namespace sim::WardenAttacks
