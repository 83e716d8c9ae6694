// How far from its target a bot fights: near enough for its caster-centred
// effects, no farther than its basic shots fly in a reasonable time.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningShop.h"

namespace sim::BotCombatPolicy {

using detail::AbilityIn;

namespace {

constexpr SimScalar Half = SimScalar::Decimal("0.5");
constexpr SimScalar NoCloseness = SimScalar::MaxValue;

}  // namespace

SimScalar FiringDistance(const PlayerState& player, SimScalar cap) {
  cap = SimMath::Min(cap, Tuning::BasicReach / 2);
  const AbilityDef* basic = AbilityIn(player, 0);
  if (basic == nullptr || basic->Body != Body::Projectile) return cap;
  if (basic->Speed > SimScalar::Zero) return SimMath::Min(cap, basic->Speed * FlightBudgetSeconds);
  return cap;
}

namespace {

// How close one live effect asks its owner to stay: a pulse that follows its
// caster and has yet to fire, or an aura still holding the ultimate's cooldown.
SimScalar EffectCloseness(const EffectState& effect, int tick) {
  const bool pulse = PulseRules::FollowsCaster(effect) && !effect.Fired && effect.FireTick >= tick;
  const bool aura = effect.HoldsUltimateCooldown && tick < effect.EndTick;
  return pulse || aura ? effect.Radius - Half : NoCloseness;
}

// The least closeness the bot's own live effects ask.
SimScalar OwnEffectsCloseness(const SimWorld& world, const PlayerState& player) {
  SimScalar effects = NoCloseness;
  for (const auto& effect : world.Effects)
    if (effect->OwnerId == player.Id && !effect->Dead)
      effects = SimMath::Min(effects, EffectCloseness(*effect, world.Tick));
  return effects;
}

}  // namespace

void SeatEffects(const SimWorld& world, std::span<SimScalar> close,
                 std::span<const EffectState*> auras) {
  std::fill(close.begin(), close.end(), NoCloseness);
  std::fill(auras.begin(), auras.end(), nullptr);
  const int tick = world.Tick;
  for (const auto& effect : world.Effects) {
    const auto owner = static_cast<std::size_t>(effect->OwnerId);
    if (effect->OwnerId < 0 || effect->Dead) continue;
    if (owner < close.size())
      close[owner] = SimMath::Min(close[owner], EffectCloseness(*effect, tick));
    if (owner < auras.size() && auras[owner] == nullptr && effect->HoldsUltimateCooldown)
      auras[owner] = effect.get();
  }
}

SimScalar CloseRange(const SimWorld& world, const PlayerState& player, SimScalar effects) {
  SimScalar close = NoCloseness;
  const OrbitState* orbit = OrbitSystem::OwnedBy(world, player.Id);
  if (orbit != nullptr && !orbit->Slingshot) close = Tuning::CinderOrbitRadius;
  close = SimMath::Min(close, effects);
  const int tick = world.Tick;
  // Only a ready orbit or caster-centred burst asks for closeness: the other
  // slots need neither their readiness, which scans the effects, nor the sheet.
  const StatSheet* sheet = nullptr;
  for (int slot = 1; slot < PlayerState::SlotCount; ++slot) {
    const AbilityDef* def = AbilityIn(player, slot);
    if (def == nullptr) continue;
    const bool orbits = def->Id == AbilityId::CinderOrbit;
    if (!orbits && !(def->Body == Body::Burst && def->Origin == BurstOrigin::Caster)) continue;
    if (tick < player.CooldownReadyTick[static_cast<std::size_t>(slot)] ||
        HoldRules::SlotHeld(world, player.Id, slot))
      continue;
    if (sheet == nullptr) sheet = &Builds::SheetFor(world, player.Id);
    if (orbits) {
      if (!sheet->Has(RuleId::Slingshot)) close = SimMath::Min(close, Tuning::CinderOrbitRadius);
    } else {
      const SimScalar step = def->Id == AbilityId::FrostNova
                                 ? CastingSystem::Facet(world, player.Id, FacetId::FrostStep)
                                 : SimScalar::Zero;
      close = SimMath::Min(
          close, def->Radius * AreaScale(world, player, *sheet, *def, slot) + step - Half);
    }
  }
  return close;
}

EngagementBand Band(const SimWorld& world, const PlayerState& player, SimScalar firingCap) {
  return Band(world, player, firingCap, OwnEffectsCloseness(world, player));
}

EngagementBand Band(const SimWorld& world, const PlayerState& player, SimScalar firingCap,
                    SimScalar effects) {
  if (world.Boss != nullptr && world.Boss->Standing())
    firingCap = SimMath::Min(firingCap, Tuning::LichStandDomeRadius - 1);
  const SimScalar close = CloseRange(world, player, effects);
  const SimScalar near = SimMath::Max(SimScalar::One, SimMath::Min(DefaultNear, close));
  const SimScalar fire = SimMath::Max(near, FiringDistance(player, firingCap));
  const bool wantsCloseness = close != NoCloseness;
  if (wantsCloseness || fire <= near) {
    const SimScalar far = wantsCloseness ? SimMath::Max(SimScalar::One, close) : near;
    return EngagementBand(near, far, far + Half, far);
  }
  return EngagementBand(near, fire, fire + SimScalar::Decimal("1.5"), fire - 1);
}

}  // namespace sim::BotCombatPolicy
