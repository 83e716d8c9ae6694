// The rift hold's domes and the collapse rings that burst from them when the
// hold runs out.
#include "sim/bosses/warden/WardenDomes.h"

#include <vector>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::WardenDomes {

namespace {

constexpr int kDomeCount = 3;

// Packs a hold moment into a general event: Other carries the moment, and Amount a dome count, a
// dome index or zero, depending on the moment.
void EmitMoment(SimWorld& world, int subject, Vec2 at, WardenHoldMoment moment, SimScalar amount) {
  world.Emit(SimEvent{.Type = SimEventType::WardenHoldMoment,
                      .Subject = subject,
                      .Other = static_cast<int>(moment),
                      .Position = at,
                      .Amount = amount});
}

bool Contains(const std::vector<int>& keys, int key) {
  for (const int k : keys)
    if (k == key) return true;
  return false;
}

// The DomesHeld value with one bit set per dome: three domes give 7. From 31 domes on, the shift
// would overflow a signed int, so -1, with all bits set, stands in.
int AllHeld(const WardenState& state) {
  const int n = static_cast<int>(state.HoldDomes.size());
  return n >= 31 ? -1 : (1 << n) - 1;
}

}  // namespace

void Reserve(WardenState& state) {
  state.HoldDomes.reserve(kDomeCount);
  state.CollapseOrigins.reserve(kDomeCount);
  // A seat and an effigy of its own each, at most.
  state.CollapseHit.reserve(static_cast<std::size_t>(kDomeCount * 2 * Tuning::MaxPlayers));
}

void Place(SimWorld& world, WardenState& state) {
  // One draw turns the whole triangle, and the domes stay 120 degrees apart. A start of 50 puts
  // them at 50, 170 and 290.
  const SimScalar a = world.Random.NextFloat() * 360;
  state.HoldDomes.clear();
  state.DomesHeld = 0;
  state.HoldDomes.push_back(OnCircle(state, a));
  state.HoldDomes.push_back(OnCircle(state, a + 120));
  state.HoldDomes.push_back(OnCircle(state, a + 240));
  EmitMoment(world, state.EnemyId, state.Rift, WardenHoldMoment::DomesRising,
             SimScalar(kDomeCount));
}

// Gives the point at the fixed dome distance from the rift, with zero degrees along positive x.
Vec2 OnCircle(const WardenState& state, SimScalar degrees) {
  return state.Rift + BossGeometry::Rotate(Vec2(SimScalar::One, SimScalar::Zero), degrees) *
                          Tuning::WardenDomeDistance;
}

bool Open(const WardenState& state) noexcept {
  // The empty check matters: with no domes both masks are zero and would compare equal.
  return !state.HoldDomes.empty() && state.DomesHeld == AllHeld(state);
}

// Rebuilds the held mask from the players' current positions, then reports only what changed since
// the last call. Nobody needs to enter or leave explicitly; a player's death empties a dome in the
// same way as walking out.
void Track(SimWorld& world, WardenState& state) {
  int mask = 0;
  for (std::size_t i = 0; i < state.HoldDomes.size(); ++i) {
    for (const auto& player : world.Players) {
      // The player's centre must be inside the dome; touching it with the body's edge is not
      // enough.
      if (player->Alive() &&
          Vec2::Distance(player->Position, state.HoldDomes[i]) <= Tuning::WardenDomeRadius) {
        mask |= 1 << i;
        break;
      }
    }
  }
  // Must be read before DomesHeld is overwritten, or the shell's change could not be noticed
  // below.
  const bool wasOpen = Open(state);
  const int old = state.DomesHeld;
  state.DomesHeld = mask;
  for (std::size_t i = 0; i < state.HoldDomes.size(); ++i) {
    const int bit = 1 << i;
    // Unchanged domes stay silent. Going from mask 3 to mask 6 reports dome 0 as emptied and dome
    // 2 as held, and nothing for dome 1.
    if ((old & bit) == (mask & bit)) continue;
    EmitMoment(world, state.EnemyId, state.HoldDomes[i],
               (mask & bit) != 0 ? WardenHoldMoment::DomeHeld : WardenHoldMoment::DomeEmptied,
               SimScalar(static_cast<int>(i)));
  }
  const bool open = Open(state);
  if (open != wasOpen)
    EmitMoment(world, state.EnemyId, state.Rift,
               open ? WardenHoldMoment::ShellOpened : WardenHoldMoment::ShellClosed,
               SimScalar::Zero);
}

void Burst(SimWorld& world, WardenState& state, EnemyState& body) {
  // The collapse works from its own copy of the dome positions, with the same indices, so ring i
  // always belongs to dome i.
  state.CollapseOrigins = state.HoldDomes;
  for (std::size_t i = 0; i < state.CollapseOrigins.size(); ++i)
    EmitMoment(world, body.Id, state.CollapseOrigins[i], WardenHoldMoment::RingBurst,
               SimScalar(static_cast<int>(i)));
}

// Tests every ring against every living target on each tick. Keys are per ring, so one target can
// be struck once by each of the three rings.
void StepCollapse(SimWorld& world, WardenState& state, EnemyState& body) {
  const SimScalar r = CollapseRadius(state, world.Tick);
  const SimScalar half = Tuning::ExhaustPulseBand / 2;
  const SimScalar damage =
      Tuning::WardenCollapseDamage * RunState::BossFloorMultiplier(state.Floor);
  const SimScalar playerBand = half + Tuning::PlayerRadius;
  const SimScalar effigyBand = half + Tuning::EffigyRadius;
  for (std::size_t ring = 0; ring < state.CollapseOrigins.size(); ++ring) {
    const int i = static_cast<int>(ring);
    const Vec2 origin = state.CollapseOrigins[ring];
    for (std::size_t p = 0; p < world.Players.size(); ++p) {
      PlayerState& player = *world.Players[p];
      const int key = CollapseKey(i, player.Id);
      // Standing in a dome protects only from that dome's own ring. No key is stored for it, so a
      // player who steps out into the passing band can still be struck.
      if (!player.Alive() || Contains(state.CollapseHit, key) || Spared(state, i, player.Position))
        continue;
      // The band reaches half its width to either side of r, widened by the target's radius
      // because centres are compared.
      if (SimMath::Abs(Vec2::Distance(player.Position, origin) - r) > playerBand) continue;
      state.CollapseHit.push_back(key);
      EnemyReactionSystem::Hit(world, world.PendingHits, player,
                               {.Amount = damage,
                                .SourceId = body.Id,
                                .Element = state.Current,
                                .SourceKey = body.Id,
                                .Shape = AttackShape::Area,
                                .Cause = AiAttack::RiftHold});
    }
    for (std::size_t e = 0; e < world.Effigies.size(); ++e) {
      EffigyState& effigy = *world.Effigies[e];
      const int key = CollapseKey(i, effigy.Id);
      if (!effigy.Alive() || Contains(state.CollapseHit, key) || Spared(state, i, effigy.Position))
        continue;
      if (SimMath::Abs(Vec2::Distance(effigy.Position, origin) - r) > effigyBand) continue;
      state.CollapseHit.push_back(key);
      EnemyReactionSystem::HitEffigy(world, world.PendingHits, effigy,
                                     {.Amount = damage,
                                      .Element = state.Current,
                                      .SourceKey = body.Id,
                                      .Shape = AttackShape::Area});
    }
  }
}

// Emptying CollapseHit lets the next hold's rings strike the same targets again. The Ended event
// is sent even if no dome was standing.
void Clear(SimWorld& world, WardenState& state) {
  state.HoldDomes.clear();
  state.CollapseHit.clear();
  state.CollapseOrigins.clear();
  state.DomesHeld = 0;
  EmitMoment(world, state.EnemyId, state.Rift, WardenHoldMoment::Ended, SimScalar::Zero);
}

// Covers the exhaust pulse's reach, less the body radius, in the floor-scaled pulse time. The
// Bursting state takes its length from the same base seconds, so the two should be changed
// together.
SimScalar CollapseSpeed(int floor) {
  return (Tuning::ExhaustPulseReach - Tuning::ForgeBodyRadius) /
         BossLadder::Scaled(Tuning::ExhaustPulseSeconds, floor);
}

SimScalar CollapseRadius(const WardenState& state, int tick) {
  // The half band puts the ring's inner edge on the dome's rim at the start: a dome radius of 3
  // and a band of 1 begin at 3.5 and cover 3 to 4. Growth counts from the current state's start,
  // so this is only meaningful while Bursting runs.
  return Tuning::WardenDomeRadius + Tuning::ExhaustPulseBand / 2 +
         CollapseSpeed(state.Floor) * SimScalar(tick - state.Ai.StateStartTick) *
             Tuning::TickSeconds;
}

bool Spared(const WardenState& state, int ring, Vec2 at) {
  // A ring that does not exist spares nobody.
  if (ring < 0 || ring >= static_cast<int>(state.CollapseOrigins.size())) return false;
  return Vec2::Distance(at, state.CollapseOrigins[static_cast<std::size_t>(ring)]) <=
         Tuning::WardenDomeRadius;
}

// The low three bits hold the ring, so ring must stay below 8. Ring 2 with id 5 gives 42.
int CollapseKey(int ring, int id) { return ring + id * 8; }

}  // namespace sim::WardenDomes
