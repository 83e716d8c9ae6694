/*
 * Puts statuses on enemies, pays out burn over time and passes some statuses on from dead bodies.
 * Hits come in through ApplyElemental and reactions through ApplyReaction; both turn away
 * protected targets, then call the functions for the single statuses, which check ward and boss
 * rules again because other callers reach them directly. Strength and duration come from the
 * owner's stat sheet. Tick pays the burn pools, while LingeringFlames and SpreadOnDeath read dead
 * enemies and so must run before the bodies leave world.Enemies.
 */
#include "sim/combat/StatusSystem.h"

#include <vector>

#include "sim/combat/BossRules.h"
#include "sim/combat/HitSystem.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::StatusSystem {

namespace {

// A ward keeps every status off; bosses turn some away.
bool Guarded(const SimWorld& world, const EnemyState& enemy, StatusKind kind) {
  return enemy.Ward > SimScalar::Zero || BossRules::Ignores(world, enemy, kind);
}

// Hits of the players put nothing on boss props, warded bodies, or bosses
// that the hit could not hurt.
bool RefusesHitStatuses(const SimWorld& world, const EnemyState& enemy, int owner) {
  return EnemyKinds::IsFixture(enemy.Kind) || enemy.Ward > SimScalar::Zero ||
         BossRules::Invulnerable(world, enemy) || BossRules::Nullified(world, enemy, owner);
}

// The sheet is asked with a base of one, so the result is a plain factor on the status's tuned
// strength.
SimScalar Effect(const SimWorld& world, int owner, StatusKind kind) {
  return Builds::SheetFor(world, owner)
      .Value(StatId::StatusEffect, SimScalar::One, StatContext::ForStatus(kind));
}

bool Holds(const SimWorld& world, int owner, RuleId rule) {
  return Builds::SheetFor(world, owner).Has(rule);
}

// The owner's area factor for a spread of the given element.
SimScalar AreaFactor(const SimWorld& world, int owner, Element element) {
  return Builds::SheetFor(world, owner)
      .Value(StatId::Area, SimScalar::One,
             StatContext(element, AbilityId::None, -1, ReactedState::None, StatusKind::None));
}

// A new application can lengthen a status but never shorten it. At tick 100 with 40 ticks to add,
// an end of 120 becomes 140 and an end of 160 stays.
int Raised(int endTick, int now, SimScalar seconds) {
  return SimMath::Max(endTick, now + Tuning::Ticks(seconds));
}

// Worked out on the first call and kept from then on, so adding to a pool and paying from it use
// the same interval.
int BurnInterval() {
  static const int interval = Tuning::Ticks(Tuning::BurnTickInterval);
  return interval;
}

void Plasma(SimWorld& world, EnemyState& enemy, SimScalar damage, int owner, Element element) {
  const SimScalar stored =
      (Tuning::VolatileStoreFraction * damage) * Effect(world, owner, StatusKind::Volatile);
  Volatile(world, enemy, stored,
           StatusSeconds(world, owner, StatusKind::Volatile, Tuning::StatusDuration), owner,
           enemy.IsVolatile(world.Tick), element);
}

}  // namespace

void ApplyElemental(SimWorld& world, EnemyState& enemy, const EffectState& effect,
                    SimScalar damage) {
  if (RefusesHitStatuses(world, enemy, effect.OwnerId)) return;
  switch (effect.Element) {
    case Element::Fire:
      Burn(world, enemy, damage, effect.OwnerId, effect.Source);
      break;
    case Element::Frost:
      // Lingering frost chills and refreshes the duration, but may not add an Absolute Zero stack.
      ApplyChill(world, enemy, effect.OwnerId, !effect.IsLingeringFrost());
      break;
    case Element::Storm:
      Shock(world, enemy, effect.OwnerId);
      break;
    case Element::None:
      break;
  }
}

void ApplyReaction(SimWorld& world, EnemyState& enemy, ReactedState reaction, SimScalar damage,
                   int owner, Element element) {
  if (RefusesHitStatuses(world, enemy, owner)) return;
  switch (reaction) {
    case ReactedState::Plasma:
      Plasma(world, enemy, damage, owner, element);
      break;
    case ReactedState::Steam:
      Blind(world, enemy, owner, element);
      break;
    case ReactedState::Blizzard:
      Brittle(world, enemy, owner, element);
      break;
    // Each of the three checks its own guard, so a boss that ignores one of them can still receive
    // the others.
    case ReactedState::Velmora:
      Plasma(world, enemy, damage, owner, element);
      Blind(world, enemy, owner, element);
      Brittle(world, enemy, owner, element);
      break;
    case ReactedState::None:
      break;
  }
}

// Computes the whole burn up front, not a rate: 100 damage at 0.1 per second, strength 1 and 4
// seconds store 40. Tick then divides that total into payments.
void Burn(SimWorld& world, EnemyState& enemy, SimScalar damage, int owner, AbilityId source) {
  // Owners count from 1 and pools from 0, so the range is checked before one is subtracted.
  if (owner < 1 || owner > EnemyState::SeatCount || Guarded(world, enemy, StatusKind::Burn)) return;
  const SimScalar amount =
      ((damage * Tuning::BurnPerSecond) * Effect(world, owner, StatusKind::Burn)) *
      StatusSeconds(world, owner, StatusKind::Burn, Tuning::StatusDuration);
  AddToPool(world, enemy, owner - 1, amount, source);
}

// New burn joins what is left and the payment count starts over. With 30 still stored and 40 added
// over 8 payments, each pays 8.75. The pool's source becomes that of the latest addition. The
// amount is taken as final, with no strength applied here.
void AddToPool(SimWorld& world, EnemyState& enemy, int seat, SimScalar amount, AbilityId source) {
  // A seat outside the four pools has nowhere to store its burn.
  if (seat < 0 || seat >= EnemyState::SeatCount || world.FindPlayer(seat + 1) == nullptr) return;
  if (Guarded(world, enemy, StatusKind::Burn)) return;
  const int interval = BurnInterval();
  // Read before the pool is filled, because the new burn itself would make the enemy count as
  // burning.
  const bool wasBurning = enemy.IsBurning(world.Tick);
  const auto i = static_cast<std::size_t>(seat);
  enemy.BurnStored[i] += amount;
  // At least one payment is kept even when the duration is shorter than the interval; with a count
  // of zero Tick would skip the pool and the stored burn would never be paid.
  enemy.BurnTicksLeft[i] = SimMath::Max(
      1, Tuning::Ticks(StatusSeconds(world, seat + 1, StatusKind::Burn, Tuning::StatusDuration)) /
             interval);
  enemy.BurnSources[i] = source;
  // The four pools share one payment clock. Restarting it on each hit would let quick hits put the
  // next payment off again and again.
  if (!wasBurning) StartBurnPhase(world, enemy);
  Emit(world, enemy, StatusKind::Burn, seat + 1);
}

void StartBurnPhase(SimWorld& world, EnemyState& enemy) {
  enemy.BurnNextTick = world.Tick + BurnInterval();
}

void Chill(SimWorld& world, EnemyState& enemy, int owner) { ApplyChill(world, enemy, owner, true); }

// Keeps two slows apart: ChillSlow from ordinary chills and ChillStackSlow, with its stack count,
// from owners with Absolute Zero. Each keeps its strongest value while the chill lasts.
void ApplyChill(SimWorld& world, EnemyState& enemy, int owner, bool mayStack) {
  if (Guarded(world, enemy, StatusKind::Chill)) return;
  const int now = world.Tick;
  const bool wasChilled = enemy.IsChilled(now);
  const SimScalar slow = Effect(world, owner, StatusKind::Chill) * Tuning::ChillSlow;
  const SimScalar seconds = StatusSeconds(world, owner, StatusKind::Chill, Tuning::StatusDuration);
  // An expired chill leaves its numbers behind, so they are reset before the new one is compared
  // with them.
  if (!wasChilled) {
    enemy.ChillSlow = SimScalar::Zero;
    enemy.ChillStackSlow = SimScalar::Zero;
    enemy.ChillStacks = 1;
  }
  if (mayStack && Holds(world, owner, RuleId::AbsoluteZero)) {
    // Must be read before ChillStackSlow is raised below. A zero there means no stacking chill has
    // landed yet, so the count starts at 1 even over an ordinary chill; later ones add one up to
    // the cap.
    enemy.ChillStacks = enemy.ChillStackSlow > SimScalar::Zero
                            ? SimMath::Min(Tuning::AbsoluteZeroStacks, enemy.ChillStacks + 1)
                            : 1;
    enemy.ChillStackSlow = SimMath::Max(enemy.ChillStackSlow, slow);
  } else {
    enemy.ChillSlow = SimMath::Max(enemy.ChillSlow, slow);
  }
  // A Frostbound chill sticks until a fresh chill by someone without it.
  const bool frostbound = Holds(world, owner, RuleId::Frostbound);
  if (frostbound || !wasChilled) enemy.ChillFrostbound = frostbound;
  enemy.ChillEndTick = Raised(enemy.ChillEndTick, now, seconds);
  Emit(world, enemy, StatusKind::Chill, owner);
}

// One player holds the shock at a time. A holder with strength 0.3 on 2 targets totals 0.6, and a
// newcomer with 0.2 on 3 targets ties with it and takes over.
void Shock(SimWorld& world, EnemyState& enemy, int owner) {
  if (Guarded(world, enemy, StatusKind::Shocked)) return;
  const int now = world.Tick;
  const SimScalar strength = Tuning::ShockFraction * Effect(world, owner, StatusKind::Shocked);
  const bool conduction = Holds(world, owner, RuleId::Conduction);
  const SimScalar range =
      Holds(world, owner, RuleId::Overload) ? Tuning::OverloadShockRange : Tuning::ShockRange;
  // Compared by the total a spread hands out; ties go to the newcomer.
  if (!enemy.IsShocked(now) || strength * ShockTargets(conduction) >=
                                   enemy.ShockEffect * ShockTargets(enemy.ShockConduction)) {
    // The four fields change together, so a spread never mixes one player's strength with
    // another's range or target count.
    enemy.ShockEffect = strength;
    enemy.ShockOwnerId = owner;
    enemy.ShockConduction = conduction;
    enemy.ShockRange = range;
  }
  // Raised after the comparison above, which has to see whether the old shock was still running.
  // The time is extended even when the holder stays.
  enemy.ShockedEndTick =
      Raised(enemy.ShockedEndTick, now,
             StatusSeconds(world, owner, StatusKind::Shocked, Tuning::StatusDuration));
  Emit(world, enemy, StatusKind::Shocked, owner);
}

int ShockTargets(bool conduction) {
  return conduction ? Tuning::ConductionShockTargets : Tuning::ShockTargets;
}

// Asks without a status context, unlike Effect, so the value is not tied to one kind of status.
SimScalar GeneralEffectMultiplier(const SimWorld& world, int owner) {
  return Builds::SheetFor(world, owner).Value(StatId::StatusEffect, SimScalar::One);
}

SimScalar StatusSeconds(const SimWorld& world, int owner, StatusKind kind, SimScalar baseSeconds) {
  return Builds::SheetFor(world, owner)
      .Value(StatId::StatusSeconds, baseSeconds, StatContext::ForStatus(kind));
}

// wasVolatile is the caller's answer, not read from the enemy here. When it is false, the new
// charge replaces the stored one even if it is weaker; when true, it needs more damage to take
// over.
void Volatile(SimWorld& world, EnemyState& enemy, SimScalar damage, SimScalar seconds, int owner,
              bool wasVolatile, Element element) {
  if (Guarded(world, enemy, StatusKind::Volatile)) return;
  // Ties keep the holder.
  if (!wasVolatile || damage > enemy.VolatileDamage) {
    enemy.VolatileDamage = damage;
    enemy.VolatileOwnerId = owner;
    enemy.VolatileElement = element;
  }
  enemy.VolatileEndTick = Raised(enemy.VolatileEndTick, world.Tick, seconds);
  Emit(world, enemy, StatusKind::Volatile, owner);
}

bool Freeze(SimWorld& world, EnemyState& enemy, int owner) {
  return ApplyFreeze(world, enemy, owner, false, std::nullopt);
}

bool FreezeWithDuration(SimWorld& world, EnemyState& enemy, int owner, SimScalar seconds) {
  return ApplyFreeze(world, enemy, owner, false, seconds);
}

bool IcebreakFreeze(SimWorld& world, EnemyState& enemy, int owner) {
  return ApplyFreeze(world, enemy, owner, true, std::nullopt);
}

// Refuses an enemy that is already frozen, so repeated freezes cannot chain into a longer one. The
// result tells the caller whether a freeze really began.
bool ApplyFreeze(SimWorld& world, EnemyState& enemy, int owner, bool icebreak,
                 std::optional<SimScalar> seconds) {
  if (Guarded(world, enemy, StatusKind::Freeze) || enemy.IsFrozen(world.Tick)) return false;
  // An explicit duration wins, then the three seconds of an icebreak, then the tuned default.
  const SimScalar duration = seconds ? *seconds : icebreak ? SimScalar(3) : Tuning::FreezeDuration;
  enemy.FreezeEndTick = Raised(enemy.FreezeEndTick, world.Tick, duration);
  Emit(world, enemy, StatusKind::Freeze, owner);
  return true;
}

// Unlike ApplyFreeze this also works on a frozen enemy and can extend it. With 40 ticks left and
// 20 asked for, the end stays, yet the event is sent and true returned.
bool FreezeFor(SimWorld& world, EnemyState& enemy, int owner, SimScalar seconds) {
  if (Guarded(world, enemy, StatusKind::Freeze)) return false;
  enemy.FreezeEndTick = Raised(enemy.FreezeEndTick, world.Tick, seconds);
  Emit(world, enemy, StatusKind::Freeze, owner);
  return true;
}

// A smaller vision range is the stronger blind, so strength divides: a range of 6 at strength 2
// becomes 3, and a floor of 4 would lift that to 4.
void Blind(SimWorld& world, EnemyState& enemy, int owner, Element element) {
  if (Guarded(world, enemy, StatusKind::Blind)) return;
  const SimScalar effect = Effect(world, owner, StatusKind::Blind);
  // Only a strength of exactly zero is kept from the division; a negative one
  // divides like any other and the floor takes it.
  const SimScalar scaled =
      effect != SimScalar::Zero ? Tuning::BlindVisionRange / effect : Tuning::BlindVisionRange;
  const SimScalar vision = SimMath::Max(Tuning::BlindVisionFloor, scaled);
  // Has to run before the end tick is raised, or an expired blind would look active and its old
  // vision could beat the new one.
  MergeBlind(world.Tick, enemy, vision, owner, element);
  // The blind lasts longer even when the weaker vision was discarded.
  enemy.BlindEndTick =
      Raised(enemy.BlindEndTick, world.Tick,
             StatusSeconds(world, owner, StatusKind::Blind, Tuning::StatusDuration));
  Emit(world, enemy, StatusKind::Blind, owner);
}

// The stronger blind, meaning the shorter vision, wins while one is active; ties keep the holder.
// Owner and element follow the vision, since SpreadOnDeath credits the spread to them.
void MergeBlind(int tick, EnemyState& enemy, SimScalar vision, int owner, Element element) {
  if (enemy.IsBlind(tick) && vision >= enemy.BlindVision) return;
  enemy.BlindVision = vision;
  enemy.BlindOwnerId = owner;
  enemy.BlindElement = element;
}

void Brittle(SimWorld& world, EnemyState& enemy, int owner, Element element) {
  if (Guarded(world, enemy, StatusKind::Brittle)) return;
  SimScalar value = Tuning::BrittleEffect * Effect(world, owner, StatusKind::Brittle);
  // The boss share is applied before the comparison, so the stored effect and the newcomer's are
  // on the same scale.
  if (enemy.IsBoss()) value = value * Tuning::BossBrittleShare;
  if (!enemy.IsBrittle(world.Tick) || value > enemy.BrittleEffect) {
    enemy.BrittleEffect = value;
    enemy.BrittleOwnerId = owner;
    enemy.BrittleElement = element;
  }
  enemy.BrittleEndTick =
      Raised(enemy.BrittleEndTick, world.Tick,
             StatusSeconds(world, owner, StatusKind::Brittle, Tuning::StatusDuration));
  Emit(world, enemy, StatusKind::Brittle, owner);
}

// Pays one burn instalment per seat to each burning enemy whose payment is due. An enemy that is
// not due, not burning or dead is passed over.
void Tick(SimWorld& world) {
  const int interval = BurnInterval();
  const int now = world.Tick;
  // The size is read anew on each pass and the list is indexed, so the loop holds up if damage
  // adds enemies.
  for (std::size_t e = 0; e < world.Enemies.size(); ++e) {
    EnemyState& enemy = *world.Enemies[e];
    if (!enemy.Alive() || !enemy.IsBurning(now) || now < enemy.BurnNextTick) continue;
    for (int seat = 0; seat < EnemyState::SeatCount; ++seat) {
      const auto i = static_cast<std::size_t>(seat);
      const int n = enemy.BurnTicksLeft[i];
      if (n <= 0) continue;
      // Dividing what is left by the payments left keeps them level: 70 over 8 pays 8.75, then
      // 61.25 over 7 pays 8.75 again.
      const SimScalar part = enemy.BurnStored[i] / n;
      // The pool is reduced before the damage is dealt, so anything that damage sets off finds the
      // payment already taken.
      enemy.BurnStored[i] -= part;
      enemy.BurnTicksLeft[i] = n - 1;
      // The truncation's remainder is dropped with the last payment.
      if (n == 1) enemy.BurnStored[i] = SimScalar::Zero;
      HitSystem::DealDamage(world, enemy,
                            {.Amount = part,
                             .Element = Element::Fire,
                             .OwnerId = seat + 1,
                             .Group = DamageGroup::Status,
                             .Source = enemy.BurnSources[i]});
      // Comes before the check for death, so a payment that kills still splashes.
      if (Holds(world, seat + 1, RuleId::Wildfire)) Wildfire(world, enemy, part, seat);
      // The remaining seats are not paid on a dead body; their pools stay whole for
      // LingeringFlames to pass on.
      if (!enemy.Alive()) break;
    }
    // The phase moves on even for a body the payment killed.
    enemy.BurnNextTick += interval;
  }
}

// Deals a share of the payment to living enemies around the burning one. This is direct damage and
// adds nothing to their burn pools here.
void Wildfire(SimWorld& world, EnemyState& burning, SimScalar part, int seat) {
  const int owner = seat + 1;
  const SimScalar radius = Tuning::WildfireSplashRadius * AreaFactor(world, owner, Element::Fire);
  // The list is borrowed from the world's pool for this scope, so a nested search that leases its
  // own does not overwrite it.
  ListPool<EnemyState*>::Lease rented(world.Query.Enemies);
  std::vector<EnemyState*>& near = *rented;
  HitSystem::Within(world, burning.Position, radius, near);
  const AbilityId source = burning.BurnSources[static_cast<std::size_t>(seat)];
  for (EnemyState* other : near) {
    // Life is checked per target at its turn, since an earlier splash in this loop may have killed
    // it.
    if (other == &burning || !other->Alive()) continue;
    HitSystem::DealDamage(world, *other,
                          {.Amount = part * Tuning::WildfireShare,
                           .Element = Element::Fire,
                           .OwnerId = owner,
                           .Group = DamageGroup::Status,
                           .Source = source});
  }
}

// Hands each dead enemy's unpaid burn to the nearest suitable enemy, seat by seat, if that seat's
// player holds the rule. The amount moves as it stands, because strength was applied when it was
// stored, but the receiving pool starts a full payment count.
void LingeringFlames(SimWorld& world) {
  for (std::size_t e = 0; e < world.Enemies.size(); ++e) {
    EnemyState& dead = *world.Enemies[e];
    if (dead.Alive()) continue;
    for (int seat = 0; seat < EnemyState::SeatCount; ++seat) {
      const auto i = static_cast<std::size_t>(seat);
      const int owner = seat + 1;
      if (dead.BurnStored[i] <= SimScalar::Zero || !Holds(world, owner, RuleId::LingeringFlames))
        continue;
      const SimScalar amount = dead.BurnStored[i];
      // Emptied before the handover, so a later call that still finds the body does not pass the
      // burn on twice. With no target in range the burn is lost.
      dead.BurnStored[i] = SimScalar::Zero;
      dead.BurnTicksLeft[i] = 0;
      const SimScalar range =
          Tuning::LingeringFlamesRange * AreaFactor(world, owner, Element::Fire);
      if (EnemyState* target = Nearest(world, dead, range))
        AddToPool(world, *target, seat, amount, dead.BurnSources[i]);
    }
  }
}

// The body's statuses are left as they are, so this should run once per death; a second call on
// the same body would spread again.
void SpreadOnDeath(SimWorld& world) {
  const int now = world.Tick;
  for (std::size_t e = 0; e < world.Enemies.size(); ++e) {
    EnemyState& dead = *world.Enemies[e];
    if (dead.Alive()) continue;
    if (dead.IsBlind(now) && Holds(world, dead.BlindOwnerId, RuleId::PressureFront))
      Spread(world, dead, dead.BlindOwnerId, dead.BlindElement, StatusKind::Blind);
    if (dead.IsBrittle(now) && Holds(world, dead.BrittleOwnerId, RuleId::Splinter))
      Spread(world, dead, dead.BrittleOwnerId, dead.BrittleElement, StatusKind::Brittle);
  }
}

// The spread status is applied afresh from the owner's current sheet, so the neighbours' strength
// and duration are not copied from the body. Bosses and fixtures are left out.
void Spread(SimWorld& world, EnemyState& dead, int owner, Element element, StatusKind kind) {
  const SimScalar radius = Tuning::VolatileExplosionRadius * AreaFactor(world, owner, element);
  ListPool<EnemyState*>::Lease rented(world.Query.Enemies);
  std::vector<EnemyState*>& near = *rented;
  HitSystem::Within(world, dead.Position, radius, near);
  for (EnemyState* other : near) {
    if (other == &dead || other->IsBoss() || EnemyKinds::IsFixture(other->Kind)) continue;
    if (kind == StatusKind::Blind)
      Blind(world, *other, owner, element);
    else
      Brittle(world, *other, owner, element);
  }
}

// Warded enemies are filtered out because AddToPool would refuse them and the burn would be
// wasted. The caller has to handle a null result.
EnemyState* Nearest(const SimWorld& world, const EnemyState& from, SimScalar range) {
  HitSystem::GapFilter filter;
  filter.Exclude = &from;
  filter.Unwarded = true;
  filter.NoObstacles = true;
  return HitSystem::NearestOneByGap(world, from.Position, SimScalar::Zero, range, filter);
}

// Announces an application, including one whose strength lost to the status already held.
void Emit(SimWorld& world, const EnemyState& enemy, StatusKind kind, int owner) {
  world.Emit(SimEvent{.Type = SimEventType::StatusApplied,
                      .Subject = enemy.Id,
                      .Other = 0,
                      .Position = enemy.Position,
                      .Status = kind,
                      .Owner = owner});
}

// Ends statuses by clearing their timers and the burn pools, without any event. Strengths such as
// ChillSlow or BlindVision stay behind, but the next application overwrites or resets them because
// the status no longer counts as running.
void Cleanse(SimWorld& /*world*/, EnemyState& enemy) {
  enemy.BurnStored.fill(SimScalar::Zero);
  enemy.BurnTicksLeft.fill(0);
  enemy.BurnNextTick = 0;
  enemy.ChillEndTick = 0;
  enemy.ShockedEndTick = 0;
  enemy.VolatileEndTick = 0;
  enemy.BlindEndTick = 0;
  enemy.BrittleEndTick = 0;
  enemy.FreezeEndTick = 0;
  enemy.MarkEndTick = 0;
  enemy.TauntTargetId = 0;
}

}  // namespace sim::StatusSystem
