/*
 * Decides whether a hit on a player lands, applies it, and passes a share on to nearby players
 * when the victim was shocked. Damage chains the two halves, Lands and then Deal; code that calls
 * them separately must keep that order and give both the same raw amount. Lands is more than a
 * question: it can emit events, draw a random number and grant dash recharge. Deal may call
 * SpreadShock, which enters Damage again for the neighbours, but as Status damage, which does not
 * spread further.
 */
#include "sim/combat/PlayerDamage.h"

#include <array>
#include <cstdint>
#include <memory>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/ReviveRules.h"
#include "sim/combat/StatusSystem.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatId.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::PlayerSystem {

namespace {

SimEvent PlayerEvent(SimEventType type, const PlayerState& player) {
  SimEvent e{};
  e.Type = type;
  e.Subject = player.Id;
  e.Position = player.Position;
  return e;
}

// Repeated hits of one source during one dodge window share a key.
std::uint8_t DodgeKey(int sourceId) {
  // The key is one byte and never 0. Source 7 gives 8, and so does source 263; source 255 wraps to
  // 0 and is moved to 255.
  const auto key = static_cast<std::uint8_t>(static_cast<std::uint32_t>(sourceId) + 1u);
  return key == 0 ? std::uint8_t{255} : key;
}

}  // namespace

bool Damage(SimWorld& world, PlayerState& player, SimScalar amount, int sourceId, DamageGroup group,
            sim::Element element, ReactedState reaction, bool ticking) {
  if (!Lands(world, player, amount, sourceId, group, ticking)) return false;
  // The shocked state is read before Deal runs, so nothing the hit sets off can change whether it
  // spreads.
  Deal(world, player, amount, sourceId, group, element, reaction,
       world.Tick < player.ShockedEndTick, AiAttack::None);
  return true;
}

bool Lands(SimWorld& world, PlayerState& player, SimScalar amount, int sourceId, DamageGroup group,
           bool ticking) {
  const int tick = world.Tick;
  if (!player.Alive() || WardenShelters::NovaShields(world, player)) return false;

  if (tick < player.InvulnerableEndTick) {
    // Status and ticking damage is refused silently: it neither reports a dodge nor earns a Close
    // Call.
    if (group == DamageGroup::Status || ticking) return false;
    const bool permanent = player.InvulnerableEndTick == Tuning::PermanentInvulnerableTick;
    const std::uint8_t key = DodgeKey(sourceId);
    // Only the last dodged source is remembered. Hits from A, B and A again emit three events,
    // while repeated hits from A alone emit one.
    if (!permanent && player.DodgedSourceKey != key) {
      player.DodgedSourceKey = key;
      SimEvent e = PlayerEvent(SimEventType::HitCancelled, player);
      e.Other = sourceId;
      e.Amount = amount;
      e.Owner = SimEvent::DashDodgeOwner;
      world.Emit(e);
    }
    // The revive immune window also keeps Close Call away once revives exist.
    if (tick < player.DashEndTick && !player.DashDodged && !permanent &&
        !ReviveRules::Immune(world, player))
      CloseCall(world, player);
    return false;
  }

  if (group != DamageGroup::Status && !ticking) {
    const EnemyState* attacker = AttackerOf(world, sourceId);
    // The rule is looked up on the sheet of whoever blinded the attacker, not on the victim's. The
    // random draw comes after all these checks, so hits that cannot miss leave the random sequence
    // untouched.
    if (attacker != nullptr && !attacker->IsBoss() && attacker->IsBlind(tick) &&
        Builds::SheetFor(world, attacker->BlindOwnerId).Has(RuleId::BlindMiss)) {
      if (world.Random.NextFloat() < Tuning::BlindMissChance) {
        SimEvent e = PlayerEvent(SimEventType::HitCancelled, player);
        e.Other = sourceId;
        e.Amount = amount;
        e.Owner = SimEvent::BlindMissOwner;
        world.Emit(e);
        return false;
      }
    }
  }
  SimScalar a = amount;
  // This raised amount serves only the relic's decision. Deal raises the raw amount itself, so
  // handing it this one would count Brittle twice.
  if (player.IsBrittle(tick)) a = a * (SimScalar::One + Tuning::BrittleEffect);
  return !RelicRules::Cancels(world, player, sourceId, a);
}

// Does not ask whether the player is alive or immune, so Lands must have accepted the hit first.
// Called on a dead player, it would emit PlayerDied again.
void Deal(SimWorld& world, PlayerState& player, SimScalar amount, int sourceId, DamageGroup group,
          sim::Element element, ReactedState reaction, bool arrivedShocked, AiAttack cause) {
  const int tick = world.Tick;
  SimScalar a = amount;
  if (player.IsBrittle(tick)) a = a * (SimScalar::One + Tuning::BrittleEffect);
  const EnemyState* attacker = AttackerOf(world, sourceId);
  if (attacker != nullptr && !attacker->IsBoss() && attacker->IsBrittle(tick) &&
      Builds::SheetFor(world, attacker->BrittleOwnerId).Has(RuleId::BrittleWeaken))
    a = a * Tuning::BrittleWeakenFactor;
  // From here on a stays as it is, before relics and the effigy take their part. AfterHit and
  // SpreadShock get this larger figure, not the health lost.
  a = a * BastionFactor(world, player);

  const SimScalar kept = RelicRules::Absorb(world, player, RelicRules::Reduce(world, player, a));
  SimScalar dealt = EffigySystem::RedirectDamage(world, player, AttackerOf(world, sourceId), kept);
  const SimScalar before = player.Health;
  const bool practising = world.Run != nullptr && world.Run->Practice != nullptr &&
                          world.Run->For(player.Id) != nullptr;
  // With 30 health a hit of 50 leaves 1. With 0.5 health the inner Min keeps 0.5 as the floor, so
  // a hit never raises health to 1.
  if (practising) {
    // Practice never kills.
    player.Health = SimMath::Max(SimMath::Min(before, SimScalar::One), before - dealt);
  } else if (before - dealt > SimScalar::Zero) {
    player.Health = before - dealt;
  } else if (RelicRules::SavesFromDeath(world, player)) {
    // Asked only when the hit would kill. At 5 health the hit is cut to 4 and leaves 1; below 1
    // health it is cut to 0 and health rises to 1, which is why lost is clamped at zero further
    // down.
    dealt = SimMath::Max(SimScalar::Zero, before - SimScalar::One);
    player.Health = SimScalar::One;
  } else {
    player.Health = SimMath::Max(SimScalar::Zero, before - dealt);
  }
  const SimScalar lost = SimMath::Max(SimScalar::Zero, before - player.Health);

  SimEvent hit = PlayerEvent(SimEventType::PlayerHit, player);
  hit.Other = sourceId;
  hit.Amount = dealt;
  hit.Element = element;
  hit.Reaction = reaction;
  hit.Group = group;
  hit.Cause = cause;
  world.Emit(hit);
  RelicRules::AfterHit(world, player, a, lost);

  // Runs before the death handling, so a hit that kills a shocked player still spreads.
  if (group != DamageGroup::Status && arrivedShocked) SpreadShock(world, player, a);

  if (!player.Alive()) {
    world.Emit(PlayerEvent(SimEventType::PlayerDied, player));
    player.RegainTicksLeft = 0;
    player.RegainPool = SimScalar::Zero;
    player.EmberPending = false;
    player.UnyieldingEndTick = 0;
    if (player.ChannelEffectId != 0) {
      if (EffectState* channel = world.FindEffect(player.ChannelEffectId))
        channel->End(EndReason::OwnerGone);
      player.ChannelEffectId = 0;
    }
  }
}

// Reports a hit of zero through the usual PlayerHit event, marked by its Owner, and leaves health
// alone. Listeners have to check Owner to tell it from a real hit.
void ImmuneTick(SimWorld& world, const PlayerState& player, int sourceId, sim::Element element) {
  if (!player.Alive() || world.Tick < player.InvulnerableEndTick) return;
  SimEvent e = PlayerEvent(SimEventType::PlayerHit, player);
  e.Amount = SimScalar::Zero;
  e.Other = sourceId;
  e.Element = element;
  e.Owner = SimEvent::ImmuneTickOwner;
  world.Emit(e);
}

void CloseCall(SimWorld& world, PlayerState& player) {
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  if (!sheet.Has(RuleId::CloseCall)) return;
  // Set before the charges are checked, so a dodge at full charges still uses up this dash's one
  // Close Call.
  player.DashDodged = true;
  const int max = Builds::MaxDashCharges(sheet);
  if (player.DashCharges >= max) return;
  const SimScalar seconds = sheet.Time(StatId::DashRecharge, Tuning::DashRecharge);
  const int per = SimMath::Max(1, Tuning::Ticks(seconds));
  int b = Tuning::Ticks(Tuning::CloseCallShare * seconds);
  // Caps the grant at what is missing until all charges are full. With 120 ticks per charge, a
  // maximum of 2, 1 charge and 90 ticks of progress, a grant of 60 is cut to 30; it completes the
  // second charge, and the event reports 0.25.
  b = SimMath::Min(b, per * (max - player.DashCharges) - player.DashRechargeTicks);
  if (b < 1) return;
  int sum = player.DashRechargeTicks + b;
  while (sum >= per) {
    player.DashCharges += 1;
    sum -= per;
    if (player.DashCharges >= max) {
      sum = 0;
      break;
    }
  }
  player.DashRechargeTicks = sum;
  SimEvent e = PlayerEvent(SimEventType::PassiveProc, player);
  e.Other = static_cast<int>(RuleId::CloseCall);
  e.Amount = SimScalar(b) / SimScalar(per);
  world.Emit(e);
}

// Tries the id as an enemy first, then as a hazard, whose owner is returned. A hazard without an
// owner, or one no longer in the list, gives null, and the attacker's Blind and Brittle then play
// no part.
EnemyState* AttackerOf(const SimWorld& world, int sourceId) {
  if (EnemyState* enemy = world.FindEnemy(sourceId)) return enemy;
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    const HazardState& hazard = *world.Hazards[i];
    if (hazard.Id != sourceId) continue;
    return hazard.OwnerEnemyId == 0 ? nullptr : world.FindEnemy(hazard.OwnerEnemyId);
  }
  return nullptr;
}

SimScalar BastionFactor(const SimWorld& world, const PlayerState& player) {
  return BastionFactor(world, player.Position);
}

SimScalar BastionFactor(const SimWorld& world, Vec2 position) {
  SimScalar best = SimScalar::Zero;
  for (std::size_t i = 0; i < world.Effects.size(); ++i) {
    const EffectState& effect = *world.Effects[i];
    if (effect.Dead || effect.Source != AbilityId::GlacialField || effect.Body != sim::Body::Zone)
      continue;
    const Capsule shape = effect.Shape();
    if ((position - shape.A).LengthSquared() > shape.Radius * shape.Radius) continue;
    const SimScalar f = CastingSystem::Facet(world, effect.OwnerId, FacetId::GlacialBastion);
    if (f > SimScalar::Zero)
      best = SimMath::Max(best, f * StatusSystem::GeneralEffectMultiplier(world, effect.OwnerId));
  }
  // Overlapping fields do not add up; the strongest counts. Fields of 0.3 and 0.2 give a factor of
  // 0.7, and the cap at 1 keeps damage from turning negative.
  return SimScalar::One - SimMath::Min(best, SimScalar::One);
}

bool InFrostwind(const SimWorld& world, Vec2 position) {
  return CastingSystem::FrostwindBonusTenths(world, position) > 0;
}

void SpreadShock(SimWorld& world, const PlayerState& from, SimScalar hit) {
  const SimScalar s = hit * Tuning::ShockFraction;
  if (s <= SimScalar::Zero) return;
  const SimScalar reach = Tuning::ShockRange + Tuning::PlayerRadius;
  const SimScalar reachSquared = reach * reach;

  // The three nearest, kept sorted by distance then id; no list per hit.
  struct Candidate {
    // Holding shared ownership keeps each chosen player alive through the Damage calls below,
    // whatever those do to the player list.
    std::shared_ptr<PlayerState> Player;
    SimScalar DistanceSquared;
  };
  std::array<Candidate, 3> kept{};
  int count = 0;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    const std::shared_ptr<PlayerState>& p = world.Players[i];
    if (p.get() == &from || !p->Alive()) continue;
    const SimScalar d = (p->Position - from.Position).LengthSquared();
    if (d > reachSquared) continue;
    const auto before = [&](const Candidate& c) {
      return d < c.DistanceSquared || (d == c.DistanceSquared && p->Id < c.Player->Id);
    };
    // Finds the slot by walking back from the end, then shifts the rest. With squared distances 4,
    // 9 and 16 kept, a new 6 lands in slot 1, 9 moves to slot 2 and 16 drops out.
    int at = count;
    while (at > 0 && before(kept[static_cast<std::size_t>(at - 1)])) --at;
    if (at >= 3) continue;
    for (int j = SimMath::Min(count, 2); j > at; --j)
      kept[static_cast<std::size_t>(j)] = kept[static_cast<std::size_t>(j - 1)];
    kept[static_cast<std::size_t>(at)] = Candidate{p, d};
    if (count < 3) ++count;
  }

  const int fromId = from.Id;
  for (int k = 0; k < count; ++k) {
    PlayerState& candidate = *kept[static_cast<std::size_t>(k)].Player;
    SimEvent e{};
    e.Type = SimEventType::PlayerShockSpread;
    e.Subject = candidate.Id;
    e.Position = candidate.Position;
    e.Other = fromId;
    e.Amount = s;
    // Emitted before Damage decides, so the spread is announced even when the neighbour is immune
    // and loses nothing.
    world.Emit(e);
    Damage(world, candidate, s, fromId, DamageGroup::Status, sim::Element::Storm,
           ReactedState::None, false);
  }
}

}  // namespace sim::PlayerSystem
