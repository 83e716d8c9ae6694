/*
 * Casts the ultimates and runs them tick by tick. Cast checks each member's readiness and button,
 * spends the charge, then either sets the Tempest timers on the player or adds an aura that holds
 * the cooldown. Step reads that state to fire Tempest strikes, Inferno pulses, Icebreak waves and
 * Whiteout freezes, most of which become burst effects added to the world. AdvanceIcebreak,
 * ContainInfernoMeteor and GlacialDrawStep work on effects already in flight. The aura and the
 * Icebreak wave share the WhiteoutTicks bits on each enemy, which keep one cast from freezing it
 * twice for the same owner.
 */
#include "sim/combat/UltimateSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sim/combat/BuildsCooldowns.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/DamageTargets.h"
#include "sim/combat/EnemyStuns.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/Knockback.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/StatusSystem.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::UltimateSystem {

namespace {

StatContext ContextOf(Element element, AbilityId ability) {
  return StatContext(element, ability, -1, ReactedState::None, StatusKind::None);
}

const RunPlayer* MemberOf(const SimWorld& world, int playerId) {
  return RunState::For(world.Run.get(), playerId);
}

int TierOf(const SimWorld& world, int playerId) {
  return UltimateRules::FacetTier(world.Run.get(), MemberOf(world, playerId));
}

// With no run member the answer is 0, which Strike treats as a plain Tempest without a facet.
int FacetOf(const SimWorld& world, int playerId) {
  const RunPlayer* member = MemberOf(world, playerId);
  return member != nullptr ? member->UltimateFacet : 0;
}

void Emit(SimWorld& world, SimEventType type, int subject, Vec2 position, int other,
          SimScalar amount, int owner, Vec2 segmentEnd = Vec2::Zero) {
  SimEvent event{
      .Type = type, .Subject = subject, .Other = other, .Position = position, .Amount = amount};
  event.Owner = owner;
  event.SegmentEnd = segmentEnd;
  world.Emit(event);
}

// Fills in what the bursts here have in common; the caller sets the rest, such as SplashRadius,
// LineHalf or Direction, before AddEffect. EndTick equals fireTick, so a burst has no life planned
// beyond the tick it fires.
std::shared_ptr<EffectState> NewBurst(SimWorld& world, AbilityId source, Element element, int owner,
                                      Vec2 position, SimScalar radius, SimScalar damage,
                                      SimScalar increased, int fireTick) {
  auto burst = world.Spares.Effects.Take();
  burst->Source = source;
  burst->Element = element;
  burst->Body = Body::Burst;
  burst->OwnerId = owner;
  burst->Position = position;
  burst->Radius = radius;
  burst->Damage = damage;
  burst->DamageIncreased = increased;
  burst->FireTick = fireTick;
  burst->EndTick = fireTick;
  return burst;
}

}  // namespace

void Cast(SimWorld& world, std::span<const PlayerCommand> commands) {
  RunState* run = world.Run.get();
  if (run == nullptr || run->Over) return;
  for (const auto& entry : run->Players) {
    const RunPlayer& member = *entry;
    PlayerState* player = world.FindPlayer(member.PlayerId);
    if (player == nullptr || !player->Alive() || !UltimateRules::Held(member) ||
        !UltimateRules::Ready(*player) || world.Tick < player->RootedUntilTick)
      continue;
    // The buttons read in place: a copy of the command would copy its actions too.
    const PlayerCommand* command = PlayerSystem::FindCommand(player->Id, commands);
    if (command == nullptr || !HasAny(command->Held & Buttons::Ultimate)) continue;
    // Outside practice a cleared room takes no casts, so the charge is kept for the next one.
    if (run->Practice == nullptr && run->Phase == RoomPhase::Cleared) continue;
    // The charge alone does not decide: while a Tempest or an aura still runs, a second cast would
    // restart its timers or add a second aura.
    if (UltimateRules::Active(world, *player)) continue;

    SimEvent cast{
        .Type = SimEventType::UltimateCast, .Subject = player->Id, .Position = player->Position};
    cast.Ability = member.Ultimate;
    world.Emit(cast);
    player->UltimateCooldown = Tuning::UltimateChargeNeeded;
    if (Builds::SheetFor(world, player->Id).Has(RuleId::Quickening)) Quicken(world, *player);

    const AbilityDef& def = AbilityCatalog::Get(member.Ultimate);
    if (member.Ultimate == AbilityId::Tempest) {
      const SimScalar seconds = Builds::SheetFor(world, player->Id)
                                    .Value(StatId::Duration, Tuning::TempestDuration,
                                           ContextOf(def.Element, AbilityId::Tempest));
      // The end tick is exclusive: Step strikes while the tick is below it.
      player->TempestEndTick = world.Tick + Tuning::Ticks(seconds);
      player->TempestTargetId = 0;
      player->TempestStreak = 0;
      // Due at once, so the first strike does not wait for an interval.
      player->TempestNextTick = world.Tick;
    } else {
      std::shared_ptr<EffectState> aura = CastingSystem::Build(world, *player, def, -1);
      // LiveAura finds an aura by this flag. Without it Active would miss the aura, and Step would
      // run no facet pulses for it.
      aura->HoldsUltimateCooldown = true;
      world.AddEffect(std::move(aura));
      // Marks from the owner's previous Whiteout would keep the new one from freezing the same
      // enemies.
      if (member.Ultimate == AbilityId::Whiteout) ClearWhiteoutMarks(world, player->Id);
    }
  }
}

// Shortens each running slot cooldown by a share of its full length, not of what is left. With a
// relief of 30 ticks, a slot ready in 100 ticks becomes ready in 70, and one ready in 20 becomes
// ready now. The event goes out once, and not at all when no slot changed.
void Quicken(SimWorld& world, PlayerState& player) {
  bool changed = false;
  for (int slot = 0; slot < static_cast<int>(player.CooldownReadyTick.size()); ++slot) {
    int& ready = player.CooldownReadyTick[slot];
    if (ready <= world.Tick) continue;
    const int relief =
        Tuning::Ticks(Tuning::QuickeningShare * Builds::CooldownSeconds(world, player, slot));
    if (relief <= 0) continue;
    // Held at the current tick, so the ready tick does not land in the past.
    ready = std::max(world.Tick, ready - relief);
    changed = true;
  }
  if (changed)
    world.Emit(SimEvent{.Type = SimEventType::PassiveProc,
                        .Subject = player.Id,
                        .Other = static_cast<int>(RuleId::Quickening),
                        .Position = player.Position,
                        .Amount = Tuning::QuickeningShare});
}

void ClearWhiteoutMarks(SimWorld& world, int playerId) {
  const int mark = WhiteoutMark(playerId);
  if (mark == 0) return;
  // Clears this owner's bit and leaves the marks of other players' Whiteouts in place.
  for (const auto& enemy : world.Enemies) enemy->WhiteoutTicks &= ~mark;
}

void Step(SimWorld& world) {
  const int tick = world.Tick;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (!player.Alive() || tick >= player.TempestEndTick || tick < player.TempestNextTick) continue;
    // Scheduled before the strike and whatever its outcome: a strike that finds no target still
    // uses up its interval.
    player.TempestNextTick = tick + Tuning::Ticks(Tuning::TempestInterval);
    Strike(world, player);
  }

  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    const PlayerState& player = *world.Players[i];
    const RunPlayer* member = MemberOf(world, player.Id);
    if (!player.Alive() || member == nullptr || member->UltimateFacet == 0) continue;
    const EffectState* aura = UltimateRules::LiveAura(world, player.Id);
    if (aura == nullptr || tick >= aura->EndTick) continue;
    const bool inferno = aura->Source == AbilityId::Inferno;
    // Inferno pulses with either facet, Whiteout with facet 1 alone. Whiteout's facet 2 has no
    // pulse; it acts through the freeze length below and through GlacialDrawStep.
    if (!inferno && !(aura->Source == AbilityId::Whiteout && member->UltimateFacet == 1)) continue;
    // Tier 1 gives (10 - 2) / 10 = 0.8 seconds between pulses, tier 3 gives 0.4.
    const int interval = Tuning::Ticks(UltimateRules::EruptionInterval(TierOf(world, player.Id)));
    const int elapsed = tick - aura->StartTick;
    // Counting from the aura's start makes the first pulse fall on the start tick itself, as pulse
    // 0. The interval is tested before the modulo, which would otherwise divide by zero if it
    // rounded to no ticks.
    if (elapsed < 0 || interval <= 0 || elapsed % interval != 0) continue;
    if (inferno)
      InfernoPulse(world, *aura, member->UltimateFacet, elapsed / interval);
    else
      LaunchIcebreak(world, player);
  }

  // Only a live Whiteout aura of a seated player freezes below, and most
  // ticks have none: the scan over every enemy and effect is then skipped.
  const bool anyWhiteout =
      std::any_of(world.Effects.begin(), world.Effects.end(), [](const auto& entry) {
        return WhiteoutMark(entry->OwnerId) != 0 && !entry->Dead &&
               entry->Source == AbilityId::Whiteout && entry->Body == sim::Body::Aura;
      });
  if (!anyWhiteout) return;
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    EnemyState& enemy = *world.Enemies[i];
    if (!enemy.Targetable() || EnemyKinds::IsFixture(enemy.Kind)) continue;
    for (const auto& entry : world.Effects) {
      const EffectState& effect = *entry;
      const int mark = WhiteoutMark(effect.OwnerId);
      // A set mark means this owner's current Whiteout has already frozen the enemy, so staying
      // inside or walking back in does not freeze it again.
      if (mark == 0 || (enemy.WhiteoutTicks & mark) != 0 ||
          !UltimateRules::IsWhiteoutHolding(effect, enemy))
        continue;
      // Glacial Draw freezes for (1 + 7) / 2 = 4 seconds at tier 1 and 5 at tier 3.
      const SimScalar seconds =
          IsGlacialDraw(world, effect)
              ? UltimateRules::GlacialDrawFreezeSeconds(TierOf(world, effect.OwnerId))
              : Tuning::FreezeDuration;
      // Marked only when the freeze was applied, so a refused one is tried again on the next tick.
      if (StatusSystem::FreezeWithDuration(world, enemy, effect.OwnerId, seconds))
        enemy.WhiteoutTicks |= mark;
      // One attempt per enemy and tick. When auras of several players overlap, the first unmarked
      // one in effect order goes first, and the others wait until its mark is set.
      break;
    }
  }
}

// Picks a target by facet, then adds a burst on it. Facet 1 stays on one enemy and grows stronger,
// facet 2 takes the farthest enemy and adds a line towards it, and without a facet the nearest
// enemy is hit.
void Strike(SimWorld& world, PlayerState& player) {
  const AbilityDef& tempest = AbilityCatalog::Get(AbilityId::Tempest);
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const StatContext context = ContextOf(tempest.Element, AbilityId::Tempest);
  const SimScalar range = UltimateRules::TempestRange(sheet, tempest);
  const int facet = FacetOf(world, player.Id);

  EnemyState* target = nullptr;
  if (facet == 1) {
    EnemyState* held =
        player.TempestTargetId != 0 ? world.FindEnemy(player.TempestTargetId) : nullptr;
    if (held != nullptr && held->Targetable() &&
        HitSystem::Gap(player.Position, SimScalar::Zero, *held) <= range) {
      // The lock holds while the enemy can be targeted and its edge is in range, even if another
      // one is nearer. Losing it resets the streak, and the nearest enemy becomes the new target.
      target = held;
    } else {
      player.TempestTargetId = 0;
      player.TempestStreak = 0;
    }
  } else {
    player.TempestTargetId = 0;
    player.TempestStreak = 0;
  }
  if (target == nullptr)
    target = facet == 2
                 ? Farthest(world, player.Position, range)
                 : HitSystem::NearestOneByGap(world, player.Position, SimScalar::Zero, range, {});
  if (target == nullptr) return;

  SimScalar damage = sheet.Value(StatId::Damage, tempest.Damage, context);
  const int tier = TierOf(world, player.Id);
  if (facet == 1) {
    player.TempestTargetId = target->Id;
    // The streak counts strikes on the same target and stops at 4. At tier 1 the bonus is 0.2, so
    // the damage factors run 1, 1.2, 1.4 and then stay at 1.6; the first strike gets no bonus.
    player.TempestStreak = std::min(4, player.TempestStreak + 1);
    damage = damage * (SimScalar(1) + SimScalar(player.TempestStreak - 1) *
                                          UltimateRules::LightningRodBonus(tier));
    Emit(world, SimEventType::LightningRodStrike, player.Id, target->Position, player.TempestStreak,
         SimScalar::Zero, player.Id);
  } else if (facet == 2) {
    Emit(world, SimEventType::StormlineStrike, player.Id, player.Position, 0, SimScalar::Zero,
         player.Id, target->Position);
  }

  const SimScalar increased = sheet.Increased(StatId::Damage, context);
  auto strike = NewBurst(world, AbilityId::Tempest, tempest.Element, player.Id, target->Position,
                         tempest.Radius, damage, increased, world.Tick);
  strike->SplashRadius = sheet.Value(StatId::Area, Tuning::TempestSplashRadius, context);
  const Vec2 targetPosition = target->Position;
  world.AddEffect(std::move(strike));

  // A target exactly on the player gives no direction, and a zero LineHalf would not read as a
  // Stormline in IsStormline.
  if (facet == 2 && targetPosition != player.Position) {
    // The line is stored as a centre and a half vector. From (0, 0) to a target at (8, 0) the
    // centre is (4, 0) and the half is (4, 0); the radius is half the width.
    const Vec2 half = (targetPosition - player.Position) / 2;
    auto line =
        NewBurst(world, AbilityId::Tempest, tempest.Element, player.Id, player.Position + half,
                 UltimateRules::StormlineWidth / 2,
                 sheet.Value(StatId::Damage, UltimateRules::StormlineDamageAt(tier), context),
                 increased, world.Tick);
    line->LineHalf = half;
    world.AddEffect(std::move(line));
  }
}

EnemyState* Farthest(const SimWorld& world, Vec2 origin, SimScalar range) {
  EnemyState* best = nullptr;
  SimScalar bestGap{};
  for (const auto& entry : world.Enemies) {
    EnemyState& enemy = *entry;
    if (!enemy.Targetable()) continue;
    const SimScalar gap = HitSystem::Gap(origin, SimScalar::Zero, enemy);
    if (gap > range) continue;
    // Equal gaps go to the lower Id, so the choice does not depend on the order of the enemy list.
    if (best == nullptr || gap > bestGap || (gap == bestGap && enemy.Id < best->Id)) {
      best = &enemy;
      bestGap = gap;
    }
  }
  return best;
}

// Runs one pulse of the aura: a stun circle for facet 2, otherwise a falling meteor. The angle and
// distance are drawn before the facet is looked at, and an aimed meteor draws once more. Changing
// the number or order of draws shifts every later result of world.Random.
void InfernoPulse(SimWorld& world, const EffectState& aura, int facet, int pulse) {
  const int owner = aura.OwnerId;
  const int tier = TierOf(world, owner);
  const StatSheet& sheet = Builds::SheetFor(world, owner);
  const StatContext context = ContextOf(Element::Fire, AbilityId::Inferno);
  // The base radius of 3 grows with the area stat but is capped at the aura's own radius.
  const SimScalar r =
      SimMath::Min(SimScalar(3) * sheet.Value(StatId::Area, 1, context), aura.Radius);

  const SimScalar angle = world.Random.NextFloat() * SimMath::TwoPi;
  // The square root spreads the points evenly over the disc; without it they would crowd the
  // centre. Subtracting r keeps the whole circle inside the aura: radius 8 with r 3 puts the
  // centre at most 5 away.
  const SimScalar dist =
      SimMath::Sqrt(world.Random.NextFloat()) * SimMath::Max(SimScalar::Zero, aura.Radius - r);
  Vec2 point = aura.Position + Vec2(SimMath::Cos(angle), SimMath::Sin(angle)) * dist;

  ListPool<EnemyState*>::Lease rented(world.Query.Enemies);
  std::vector<EnemyState*>& enemies = *rented;
  if (facet == 2) {
    HitSystem::Within(world, point, r, enemies);
    for (EnemyState* enemy : enemies)
      EnemyStuns::HeatShockStun(world, *enemy, owner, UltimateRules::HeatShockSeconds(tier));
    enemies.clear();
    Emit(world, SimEventType::HeatShockPulse, owner, point, 0, r, owner);
    return;
  }

  HitSystem::Within(world, aura.Position, aura.Radius, enemies);
  // Even pulses keep the random point and odd ones aim at a random enemy in the aura. The empty
  // check also guards the modulo below.
  if (pulse % 2 != 0 && !enemies.empty()) {
    const std::uint32_t index =
        world.Random.NextUInt() % static_cast<std::uint32_t>(enemies.size());
    point = ContainedImpact(enemies[index]->Position, aura, r);
  }
  enemies.clear();
  auto meteor = NewBurst(world, AbilityId::Inferno, Element::Fire, owner, point, r,
                         sheet.Value(StatId::Damage, UltimateRules::FirestormDamage(tier), context),
                         sheet.Increased(StatId::Damage, context),
                         world.Tick + UltimateRules::FirestormFallTicks);
  // Ties the meteor to this aura, so that ContainInfernoMeteor can tell it from one of an earlier
  // cast.
  meteor->CastGroup = aura.Id;
  world.AddEffect(std::move(meteor));
  Emit(world, SimEventType::FirestormMeteor, owner, point, 0, SimScalar::Zero, owner);
}

// Moves a point towards the aura's centre until a circle of the given radius fits inside. With an
// aura of 8 and a radius of 3, a point 7 away ends up 5 away in the same direction. A circle as
// large as the aura lands on its centre.
Vec2 ContainedImpact(Vec2 point, const EffectState& aura, SimScalar radius) {
  return aura.Position +
         (point - aura.Position).ClampLength(SimMath::Max(SimScalar::Zero, aura.Radius - radius));
}

void ContainInfernoMeteor(const SimWorld& world, EffectState& meteor) {
  const EffectState* aura = UltimateRules::LiveAura(world, meteor.OwnerId);
  // Once its own aura is gone, or a newer one has replaced it, the meteor keeps its position.
  if (aura == nullptr || aura->Id != meteor.CastGroup) return;
  meteor.Position = ContainedImpact(meteor.Position, *aura, meteor.Radius);
}

// Sends a wave from the player's position along the facing, both taken at launch. Member and aura
// are tested again here, so a call outside Step's pulse adds nothing unless a Whiteout with facet
// 1 is running.
void LaunchIcebreak(SimWorld& world, const PlayerState& player) {
  const RunPlayer* member = MemberOf(world, player.Id);
  if (member == nullptr || member->Ultimate != AbilityId::Whiteout || member->UltimateFacet != 1)
    return;
  const EffectState* aura = UltimateRules::LiveAura(world, player.Id);
  if (aura == nullptr || aura->Source != AbilityId::Whiteout || world.Tick >= aura->EndTick) return;

  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const StatContext context = ContextOf(Element::Frost, AbilityId::Whiteout);
  // One area factor scales both width and reach: 1.5 gives a half width of 6 and a length of 15.
  const SimScalar area = sheet.Value(StatId::Area, 1, context);
  auto wave = NewBurst(
      world, AbilityId::Whiteout, Element::Frost, player.Id, player.Position,
      (UltimateRules::IcebreakWidth / 2) * area,
      sheet.Value(StatId::Damage, UltimateRules::IcebreakDamage(TierOf(world, player.Id)), context),
      sheet.Increased(StatId::Damage, context), world.Tick + UltimateRules::IcebreakTravelTicks);
  wave->Direction = player.Facing;
  wave->StartTick = world.Tick;
  wave->Length = UltimateRules::IcebreakReach * area;
  wave->HitsOnce = true;
  world.AddEffect(std::move(wave));
  Emit(world, SimEventType::IcebreakWave, player.Id, player.Position, 0, SimScalar::Zero, player.Id,
       player.Position + player.Facing * UltimateRules::IcebreakReach);
}

void AdvanceIcebreak(SimWorld& world, EffectState& wave) {
  if (!wave.Fired) return;
  const int owner = wave.OwnerId;
  const int mark = WhiteoutMark(owner);
  const EffectState* aura = mark != 0 ? UltimateRules::LiveAura(world, owner) : nullptr;
  // A wave launched before the current aura began belongs to an earlier cast. It still deals
  // damage, but must not freeze, or it would set marks that the new cast needs. With no live aura
  // the wave may still freeze.
  const bool noFreeze = mark == 0 || (aura != nullptr && wave.StartTick < aura->StartTick);
  const DamageTargets::Query targets(world, wave.Shape());
  for (const DamageTargets::Target& target : targets) {
    Vec2 contact;
    if (!wave.OverlapsShape(Capsule::Circle(target.Position, target.Radius), contact)) continue;
    // Recorded after the overlap test, so a target the wave has not reached yet can still be hit
    // on a later tick, while one already hit is skipped.
    if (!wave.HitEnemies.Add(target.Id)) continue;
    if (target.DamageObject(world, wave.Damage)) continue;
    EnemyState& enemy = *target.Enemy;
    // The freeze comes before the damage, so the hit lands on an enemy that is already frozen.
    // Sharing the aura's mark means an enemy the aura froze during this cast takes the damage
    // alone.
    if (!noFreeze && (enemy.WhiteoutTicks & mark) == 0 &&
        StatusSystem::ApplyFreeze(world, enemy, owner, true, std::nullopt))
      enemy.WhiteoutTicks |= mark;
    HitSystem::HitAreaEnemy(world, wave, enemy, wave.Damage);
  }
}

// Reads the facet the owner holds now, not the one held at the cast. The cooldown flag keeps out
// bursts with the same source, since LaunchIcebreak does not set it.
bool IsGlacialDraw(const SimWorld& world, const EffectState& effect) {
  if (effect.Dead || effect.Source != AbilityId::Whiteout || !effect.HoldsUltimateCooldown)
    return false;
  const RunPlayer* member = MemberOf(world, effect.OwnerId);
  return member != nullptr && member->UltimateFacet == 2;
}

Vec2 GlacialDrawStep(const SimWorld& world, const EnemyState& enemy) {
  if (!enemy.Targetable() || Knockback::Immune(enemy)) return Vec2::Zero;
  const EffectState* winner = nullptr;
  SimScalar best = SimScalar::MaxValue;
  for (const auto& entry : world.Effects) {
    const EffectState& effect = *entry;
    if (!IsGlacialDraw(world, effect) || !UltimateRules::IsWhiteoutHolding(effect, enemy)) continue;
    const SimScalar squared = (effect.Position - enemy.Position).LengthSquared();
    // The nearest centre wins, and a tie keeps the earlier effect. Pulls do not add up: one aura
    // moves the enemy per call.
    if (squared < best) {
      best = squared;
      winner = &effect;
    }
  }
  if (winner == nullptr) return Vec2::Zero;
  const Vec2 d = winner->Position - enemy.Position;
  if (d == Vec2::Zero) return Vec2::Zero;
  // Distance per tick, since the tier value is per second.
  const SimScalar speed =
      UltimateRules::GlacialDrawSpeedAt(TierOf(world, winner->OwnerId)) * Tuning::TickSeconds;
  // The step ends where the enemy's edge would touch a player standing at the aura's centre. With
  // radii adding up to 1.5 and a distance of 1.55, at most 0.05 is left to move. A closer enemy
  // gets 0 and is not pushed outward.
  return d.Normalized() *
         SimMath::Clamp(d.Length() - enemy.Radius - Tuning::PlayerRadius, SimScalar::Zero, speed);
}

}  // namespace sim::UltimateSystem

namespace sim::GlacialDrawPull {

// Turns the step of one tick back into a velocity. Near the centre it drops below the full pull
// speed, because the step was already cut short there.
Vec2 PerSecond(const SimWorld& world, const EnemyState& enemy) {
  return UltimateSystem::GlacialDrawStep(world, enemy) / Tuning::TickSeconds;
}

}  // namespace sim::GlacialDrawPull
