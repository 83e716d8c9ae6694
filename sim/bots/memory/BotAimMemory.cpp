/*
 * Remembers, from tick to tick, how enemies move and what each seat has cast, so that bots can
 * lead shots and space out their opening spells. Observe is the feed: it compares the world with
 * the previous tick, smooths velocities and infers casts from changed cooldowns. OpeningPaced,
 * CleanupOpportunity and ChooseOpening then read and update the opening record of one seat, while
 * Track keeps how long a slot has been ready. Motions stay sorted by enemy id, which both Observe
 * and the lookup in Find depend on. Capture and Restore carry the memory across a saved state.
 */
#include "sim/bots/memory/BotAimMemory.h"

#include <algorithm>
#include <string>

#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {
namespace {

// The raw value is 2^32 / 3 rounded down, so three of these thirds come out just short of one.
constexpr SimScalar OneThird = SimScalar::FromRaw(1431655765);
// Both ends count: an opening started at tick 100 lasts through tick 144.
constexpr std::int32_t OpeningWindowTicks = 44;
// The gap must be exceeded, so after a cast at tick 100 the next may come at tick 106.
constexpr std::int32_t CastSpacingTicks = 5;
constexpr std::int32_t ImpactWatchTicks = 6;
constexpr std::int32_t CleanupFireTicks = 3;
// This is 1 << 4, matching index 4 that the ultimate has in EligibleSince. Ability slots use 1 <<
// slot in the same mask.
constexpr std::int32_t UltimateBit = 16;

// Where a path swept with the radius stops against the room and its solids.
Vec2 SweptEnd(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius) {
  // Without a radius there is nothing to sweep, and the path counts as open to its end.
  if (radius <= SimScalar::Zero) return to;
  Vec2 stop{};
  if (Collision::SweepHitsWall(*world.Room(), from, to, radius, stop, false,
                               RoomSolids::Live(world, RoomSolids::Empty)))
    return stop;
  return to;
}

}  // namespace

BotAimMemory::BotAimMemory() {
  _readySince.fill(NotReady);
  _trackedTick.fill(Never);
}

void BotAimMemory::ResetOpening() noexcept { _opening.fill(BotOpeningState{}); }

// The seed, floor and room are left alone, because both Observe and Restore set them afterwards.
void BotAimMemory::Clear() noexcept {
  _motion.clear();
  _next.clear();
  _tick = Never;
  ResetOpening();
  _readySince.fill(NotReady);
  _trackedTick.fill(Never);
}

void BotAimMemory::Observe(const SimWorld& world) {
  const RunState* run = world.Run.get();
  const std::int32_t seed = run != nullptr ? run->RunSeed : 0;
  const std::int32_t floor = run != nullptr ? run->Floor : 0;
  const std::int32_t room = run != nullptr ? run->Room : 0;
  // An earlier tick means the world was rewound, and another seed, floor or room means other
  // enemies. In each case old positions would produce false velocities and casts.
  if (world.Tick < _tick || seed != _seed || floor != _floor || room != _room) Clear();
  _seed = seed;
  _floor = floor;
  _room = room;
  // A second call in the same tick changes nothing, so several bots may ask for the observation
  // without a cast or movement being counted twice.
  if (world.Tick == _tick) return;

  // Has to run before _tick moves on, since a cast is recognised by comparing with the previous
  // observed tick.
  ObserveCasts(world);

  // As many as the world keeps room for, so no wave grows them mid-fight.
  const std::size_t crowd = world.Enemies.capacity();
  if (_next.capacity() < crowd) _next.reserve(crowd);
  if (_motion.capacity() < crowd) _motion.reserve(crowd);
  _next.clear();
  // The world keeps its enemies in id order and the motions were taken in
  // it, so one walk along the motions finds each enemy's in turn.
  auto kept = _motion.cbegin();
  for (const auto& held : world.Enemies) {
    const EnemyState& enemy = *held;
    // Dead enemies get no new entry, so they drop out of the memory with the swap below.
    if (!enemy.Alive()) continue;
    Vec2 velocity = Vec2::Zero;
    while (kept != _motion.cend() && kept->first < enemy.Id) ++kept;
    const Motion* old = kept != _motion.cend() && kept->first == enemy.Id ? &kept->second : nullptr;
    // A velocity needs a position from exactly one tick ago. A new enemy, or one seen after a gap,
    // starts at zero.
    if (old != nullptr && old->Tick == world.Tick - 1) {
      // The movement of one tick times 30 gives units per second.
      const Vec2 raw = (enemy.Position - old->Position) * 30;
      // Anything faster than MaxSpeed is taken as a jump, and the velocity drops to zero rather
      // than blending it in. Otherwise the old value weighs double: an old speed of 3 and a new
      // one of 6 give (3 * 2 + 6) / 3 = 4.
      if (raw.LengthSquared() <= MaxSpeed * MaxSpeed)
        velocity = (old->Velocity * 2 + raw) * OneThird;
    }
    _next.emplace_back(enemy.Id, Motion{enemy.Position, velocity, world.Tick});
  }
  // The swap keeps both buffers and their room, so the next tick fills the old one without
  // allocating.
  _motion.swap(_next);
  _tick = world.Tick;
}

void BotAimMemory::ObserveCasts(const SimWorld& world) {
  const bool consecutive = _tick != Never && world.Tick == _tick + 1;
  for (const auto& held : world.Players) {
    const PlayerState& player = *held;
    if (player.Id < 0 || player.Id >= Seats) continue;
    BotOpeningState& o = _opening[static_cast<std::size_t>(player.Id)];
    for (int i = 0; i < PlayerState::SlotCount; ++i) {
      const auto slot = static_cast<std::size_t>(i);
      const AbilityId ability = player.Slots[slot];
      const bool same = ability == o.Slots[slot];
      // No cast event is read here; a cast shows as a cooldown that was over at the last observed
      // tick and now ends in the future. If it was ready at 40 and reads 90 at tick 51, the cast
      // is booked to tick 50. The ability must be unchanged, or a swapped slot would look like a
      // cast.
      if (consecutive && ability != AbilityId::None && same && o.Cooldowns[slot] <= _tick &&
          player.CooldownReadyTick[slot] > world.Tick) {
        if (i == 0) {
          o.LastBasic = _tick;
        } else {
          o.LastCast = _tick;
          o.LastSlot = i;
          // The target offered at the time is kept with the cast, because the bot may be looking
          // at another enemy when the spell lands.
          o.CastTarget = o.OfferedTarget;
          o.LastAbility = static_cast<std::int32_t>(ability);
          o.EligibleSince[slot] = -1;
          // Read before the bit is set on the next line; the other way round no use would count as
          // the first.
          o.FirstUse = (o.OpeningUsed & (1 << i)) == 0;
          o.OpeningUsed |= 1 << i;
        }
      }
      // A gap in the ticks or a new ability in the slot ends its waiting time.
      if (!consecutive || !same) o.EligibleSince[slot] = -1;
      o.Slots[slot] = ability;
      o.Cooldowns[slot] = player.CooldownReadyTick[slot];
    }
    const RunPlayer* member = RunState::For(world.Run.get(), player.Id);
    const std::int32_t u = member != nullptr ? static_cast<std::int32_t>(member->Ultimate) : 0;
    const bool active = UltimateRules::Active(world, player);
    // The ultimate counts as used when its cooldown leaves zero or when it turns active. Charge
    // holds the cooldown seen last tick, and the same ultimate must have been there then.
    if (consecutive && u != 0 && u == o.Ultimate &&
        ((o.Charge <= SimScalar::Zero && player.UltimateCooldown > SimScalar::Zero) ||
         (!o.Active && active))) {
      o.LastAbility = u;
      o.LastCast = _tick;
      o.LastSlot = -1;
      o.CastTarget = o.OfferedTarget;
      o.EligibleSince[4] = -1;
      o.FirstUse = (o.OpeningUsed & UltimateBit) == 0;
      o.OpeningUsed |= UltimateBit;
    }
    o.Ultimate = u;
    o.Charge = player.UltimateCooldown;
    o.Active = active;
  }
}

// The binary search needs the id order that Observe and Restore keep. The pointer is good only
// until the motions are next replaced.
const BotAimMemory::Motion* BotAimMemory::Find(std::int32_t enemyId) const noexcept {
  const auto at = std::lower_bound(_motion.begin(), _motion.end(), enemyId,
                                   [](const std::pair<std::int32_t, Motion>& entry,
                                      std::int32_t id) { return entry.first < id; });
  return at != _motion.end() && at->first == enemyId ? &at->second : nullptr;
}

Vec2 BotAimMemory::VelocityOf(std::int32_t enemyId) const noexcept {
  const Motion* motion = Find(enemyId);
  return motion != nullptr ? motion->Velocity : Vec2::Zero;
}

BotOpeningState& BotAimMemory::OpeningFor(std::int32_t actor) {
  if (actor < 0 || actor >= Seats)
    throw ArgumentOutOfRangeException("actor", std::to_string(actor),
                                      "Specified argument was out of the range of valid values.");
  return _opening[static_cast<std::size_t>(actor)];
}

// Borrows the range check of the other overload; the cast away from const is used for reading
// only.
const BotOpeningState& BotAimMemory::OpeningFor(std::int32_t actor) const {
  return const_cast<BotAimMemory*>(this)->OpeningFor(actor);
}

// The result says whether opening pace still governs this player, and mayCast whether a spell may
// go out now. The records are updated before the result is decided, so they stay current even
// where the pace does not apply.
bool BotAimMemory::OpeningPaced(const SimWorld& world, const PlayerState& player,
                                const EnemyState* target, bool& mayCast) {
  BotOpeningState& o = OpeningFor(player.Id);
  const std::int32_t tick = world.Tick;
  // The opening clock starts with the first target, not with the room.
  if (target != nullptr && o.Started < 0) o.Started = tick;
  mayCast = o.LastCast == Never || tick - o.LastCast > CastSpacingTicks;
  const bool inWindow = o.Started >= 0 && tick - o.Started <= OpeningWindowTicks;
  bool awaiting = false;
  // Past the window, only the first use of a spell is still watched, as long as its impact is
  // being observed or the assessment time runs.
  if (inWindow || (o.FirstUse && (o.ObservingImpact || tick < o.AssessmentUntil))) {
    awaiting = AwaitingOpeningImpact(world, player, target);
    if (awaiting) {
      mayCast = false;
      o.ObservingImpact = true;
      // Pushed forward on every waiting tick, so the watch lasts a few ticks beyond the moment the
      // impact is no longer awaited.
      o.AssessmentUntil = tick + ImpactWatchTicks;
    } else {
      o.ObservingImpact = false;
    }
  } else {
    o.ObservingImpact = false;
  }
  const RunState* run = world.Run.get();
  // Outside a run, in practice or with the WandReset rule no pace is imposed, though mayCast has
  // already been set.
  if (run == nullptr || run->Practice != nullptr ||
      Builds::SheetFor(world, player.Id).Has(RuleId::WandReset))
    return false;
  if (awaiting || inWindow) return true;
  if (tick < o.AssessmentUntil || tick < o.CleanupUntil) return true;
  return ReactionPending(world, o);
}

// Tells whether the last spell has yet to reach the target it was cast at. It finds that spell's
// effects and projects both them and the target forward; any other target clears the contact noted
// for a zone.
bool BotAimMemory::AwaitingOpeningImpact(const SimWorld& world, const PlayerState& player,
                                         const EnemyState* target) {
  BotOpeningState& o = OpeningFor(player.Id);
  if (target == nullptr || target->Id != o.CastTarget || o.LastCast == Never) {
    o.ContactEffect = 0;
    o.ContactTick = -1;
    return false;
  }
  const std::int32_t tick = world.Tick;
  const Capsule now = Capsule::Circle(target->Position, target->Radius);
  for (const auto& held : world.Effects) {
    const EffectState& effect = *held;
    // The effect must belong to exactly that cast. Casts are booked to the tick before they were
    // noticed, so their effects start at LastCast + 1.
    if (effect.OwnerId != player.Id || effect.CastSlot != o.LastSlot ||
        static_cast<std::int32_t>(effect.Source) != o.LastAbility ||
        effect.StartTick != o.LastCast + 1 || effect.Dead)
      continue;
    Vec2 contact{};
    if (effect.Body == Body::Burst) {
      if (!effect.Fired && tick < effect.FireTick) {
        // A burst lands at a fixed tick, so the target is moved ahead by its speed for the ticks
        // left and tested against the shape there.
        const Vec2 predicted = target->Position + VelocityOf(target->Id) *
                                                      (effect.FireTick - tick) *
                                                      Tuning::TickSeconds;
        if (effect.OverlapsShape(Capsule::Circle(predicted, target->Radius), contact)) return true;
      }
      continue;
    }
    if (effect.Body != Body::Projectile && effect.Body != Body::Zone) continue;
    // An effect that has already hit some enemy is no longer waited for.
    if (effect.Speed <= SimScalar::Zero || tick >= effect.EndTick || !effect.HitEnemies.Empty())
      continue;
    Vec2 direction = effect.Direction;
    if (effect.Body == Body::Zone) {
      if (effect.OverlapsShape(now, contact)) {
        if (o.ContactEffect != effect.Id) {
          o.ContactEffect = effect.Id;
          o.ContactTick = tick;
        }
        // Waits only if the target entered after the last pulse. With an interval of 10 and the
        // next hit at 60, contact since 52 still awaits its first pulse, while contact since 45
        // already had the one at 50. A pulse due at or after the end does not count.
        if (effect.TickIntervalTicks >= 1 &&
            o.ContactTick >= effect.NextHitTick - effect.TickIntervalTicks &&
            effect.NextHitTick < effect.EndTick)
          return true;
        continue;
      }
      // The target left the zone, so a later entry has to start a new contact tick.
      if (o.ContactEffect == effect.Id) {
        o.ContactEffect = 0;
        o.ContactTick = -1;
      }
      direction = effect.Velocity.Normalized();
    }
    const SimScalar remaining = SimScalar(effect.EndTick - tick) * Tuning::TickSeconds;
    // The flight time is distance over speed, capped by the life the effect has left. The target
    // is led by this time, while the path below covers the whole remaining life up to the first
    // wall.
    const SimScalar t =
        SimMath::Min(remaining, Vec2::Distance(effect.Position, target->Position) / effect.Speed);
    const Vec2 predicted = target->Position + VelocityOf(target->Id) * t;
    const Vec2 end =
        SweptEnd(world, effect.Position, effect.Position + direction * effect.Speed * remaining,
                 effect.Radius);
    if (Geometry::Overlaps(Capsule(effect.Position, end, effect.Radius),
                           Capsule::Circle(predicted, target->Radius), contact))
      return true;
  }
  return false;
}

bool BotAimMemory::ReactionPending(const SimWorld& world, const BotOpeningState& opening) noexcept {
  return opening.ReactionSetup >= 0 && opening.ReactionUntil >= world.Tick;
}

// Gives one shot at a target a chance to finish it before spells are spent. A new target opens the
// window: at tick 100 with a flight of 10 it closes at 113, that tick excluded.
bool BotAimMemory::CleanupOpportunity(const SimWorld& world, const PlayerState& player,
                                      const EnemyState& target, std::int32_t flightTicks) {
  BotOpeningState& o = OpeningFor(player.Id);
  const std::int32_t tick = world.Tick;
  if (o.CleanupTarget != target.Id) {
    o.CleanupTarget = target.Id;
    o.CleanupCast = Never;
    o.CleanupStarted = tick;
    o.CleanupUntil = tick + flightTicks + CleanupFireTicks;
  }
  if (tick >= o.CleanupUntil) return false;
  if (o.CleanupCast == Never) {
    // Until a basic attack is booked at or after the start, the answer stays true for three ticks
    // only, enough to get the shot off.
    if (o.LastBasic < o.CleanupStarted) return tick - o.CleanupStarted < CleanupFireTicks;
    o.CleanupCast = o.LastBasic;
  }
  // From then on the answer follows that one shot, whose effect starts a tick after the booked
  // cast, and turns false once it can no longer reach the target.
  return BasicHeadsAt(world, player, target, o.CleanupCast + 1, -1);
}

// Tests straight paths against the target's present position, without leading it. A negative
// startTick accepts shots of any age. A negative maxFlightTicks uses their full remaining life and
// leaves walls out; a limit brings the wall sweep in.
bool BotAimMemory::BasicHeadsAt(const SimWorld& world, const PlayerState& player,
                                const EnemyState& target, std::int32_t startTick,
                                std::int32_t maxFlightTicks) {
  const std::int32_t tick = world.Tick;
  const Capsule body = Capsule::Circle(target.Position, target.Radius);
  for (const auto& held : world.Effects) {
    const EffectState& effect = *held;
    if (effect.OwnerId != player.Id || effect.CastSlot != 0 || effect.Dead) continue;
    if (startTick >= 0 && effect.StartTick != startTick) continue;
    if (effect.HitEnemies.Contains(target.Id) || effect.Speed <= SimScalar::Zero ||
        tick >= effect.EndTick)
      continue;
    std::int32_t flight = effect.EndTick - tick;
    if (maxFlightTicks >= 0) flight = std::min(flight, maxFlightTicks);
    Vec2 end = effect.Position + effect.Direction * effect.Speed * flight * Tuning::TickSeconds;
    if (maxFlightTicks >= 0) end = SweptEnd(world, effect.Position, end, effect.Radius);
    Vec2 contact{};
    if (Geometry::Overlaps(Capsule(effect.Position, end, effect.Radius), body, contact))
      return true;
  }
  return false;
}

// Picks a single button from the candidates, the one offered longest without a break. A slot
// waiting since tick 98 beats one since 100; equal waits go to the lower priority number, then to
// the lower slot.
Buttons BotAimMemory::ChooseOpening(const SimWorld& world, const PlayerState& player,
                                    Buttons candidates, std::span<const std::int32_t, 5> priority) {
  BotOpeningState& o = OpeningFor(player.Id);
  const std::int32_t tick = world.Tick;
  // Read before it is overwritten, since it tells whether this call continues the last one. A
  // repeat in the same tick counts as continuing.
  const std::int32_t previous = o.EligibleTick;
  o.EligibleTick = tick;
  int best = 0;
  for (int s = 1; s <= 4; ++s) {
    const auto at = static_cast<std::size_t>(s);
    const Buttons button = s == 4 ? Buttons::Ultimate : PlayerState::ButtonFor(s);
    const bool offered = HasAny(candidates & button);
    const bool continues = previous != Never && (previous == tick || previous + 1 == tick);
    // A broken run forgets the old start. A button that is still offered then begins a new wait at
    // this tick.
    if (!(continues && offered)) {
      o.EligibleSince[at] = -1;
      if (!offered) continue;
    }
    if (o.EligibleSince[at] < 0) o.EligibleSince[at] = tick;
    if (best == 0) {
      best = s;
      continue;
    }
    const auto bestAt = static_cast<std::size_t>(best);
    if (o.EligibleSince[at] < o.EligibleSince[bestAt] ||
        (o.EligibleSince[at] == o.EligibleSince[bestAt] && priority[at] < priority[bestAt]))
      best = s;
  }
  if (best == 0) return Buttons::None;
  return best == 4 ? Buttons::Ultimate : PlayerState::ButtonFor(best);
}

std::int32_t BotAimMemory::ReadySince(std::int32_t player, std::int32_t slot) const {
  const int i = Index(player, slot);
  if (i < 0 || i >= ReadyEntries) throw IndexOutOfRangeException();
  return _readySince[static_cast<std::size_t>(i)];
}

std::int32_t BotAimMemory::Track(std::int32_t player, std::int32_t slot, bool ready,
                                 std::int32_t tick) {
  const int i = Index(player, slot);
  if (i < 0 || i >= ReadyEntries) throw IndexOutOfRangeException();
  const auto at = static_cast<std::size_t>(i);
  // Being asked twice in one tick or on the next tick continues the wait; any longer gap restarts
  // it. Ready at ticks 100 to 102 answers 100 each time, and if 103 is left out, 104 answers 104.
  if (tick != _trackedTick[at] && !(_trackedTick[at] != Never && tick == _trackedTick[at] + 1))
    _readySince[at] = NotReady;
  _trackedTick[at] = tick;
  if (!ready) {
    _readySince[at] = NotReady;
    return NotReady;
  }
  if (_readySince[at] == NotReady) _readySince[at] = tick;
  return _readySince[at];
}

// Writes the motions as parallel arrays in id order, where one index describes one enemy. The
// result is a copy that later observations do not change.
std::shared_ptr<BotAimState> BotAimMemory::Capture() const {
  auto state = std::make_shared<BotAimState>();
  state->Tick = _tick;
  state->Seed = _seed;
  state->Floor = _floor;
  state->Room = _room;
  state->Opening.assign(_opening.begin(), _opening.end());
  for (const auto& [id, motion] : _motion) {
    state->Ids.push_back(id);
    state->Ticks.push_back(motion.Tick);
    state->Positions.push_back(motion.Position);
    state->Velocities.push_back(motion.Velocity);
  }
  state->ReadySince = _readySince;
  state->TrackedTick = _trackedTick;
  return state;
}

void BotAimMemory::Restore(const BotAimState* state) {
  // Clearing comes first, so a null state gives an empty memory, and a state refused below leaves
  // an empty one instead of a mixture.
  Clear();
  if (state == nullptr) return;
  const std::size_t n = state->Ids.size();
  if (state->Ticks.size() != n || state->Positions.size() != n || state->Velocities.size() != n)
    throw ArgumentException("Aim memory arrays differ in length.", "state");
  std::vector<std::pair<std::int32_t, Motion>> motion;
  motion.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    motion.emplace_back(state->Ids[i],
                        Motion{state->Positions[i], state->Velocities[i], state->Ticks[i]});
  // Saved ids need not arrive in order, but Find and the walk in Observe require it. Equal ids
  // keep the order they were saved in.
  std::stable_sort(motion.begin(), motion.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  _motion = std::move(motion);
  _readySince = state->ReadySince;
  _trackedTick = state->TrackedTick;
  _tick = state->Tick;
  _seed = state->Seed;
  _floor = state->Floor;
  _room = state->Room;
  // A state with fewer seats fills only those; the others keep the fresh opening that Clear gave
  // them.
  const std::size_t openings = std::min(state->Opening.size(), _opening.size());
  for (std::size_t i = 0; i < openings; ++i) _opening[i] = state->Opening[i];
}

}  // namespace sim
