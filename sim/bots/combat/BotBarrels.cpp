// Barrel safety: a bot never sets off a barrel whose blast would catch a
// player, so the driver runs ProtectPartyFromBarrels over its finished command.
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/Demolition.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/core/tuning/TuningSpells.h"

namespace sim::BotCombatPolicy {

using detail::AbilityIn;
using detail::CastContext;
using detail::UltimateRadius;

namespace {

// A blast reaches a player closer than this to the barrel.
constexpr SimScalar ExposedDistanceSquared = 9;
// Widens the impact sweep so a flight stopped on the barrel's edge still finds it.
constexpr SimScalar ImpactSlack = SimScalar::FromRaw(42950);  // 0.00001

// The circle an ultimate press would blast now; false when the press stays.
bool UltimateBlast(const SimWorld& world, const PlayerState& player, AbilityId ultimate,
                   Capsule& blast) {
  const AbilityDef& def = AbilityCatalog::Get(ultimate);
  if (ultimate == AbilityId::Tempest) {
    const EnemyState* nearest = HitSystem::NearestOneByGap(
        world, player.Position, SimScalar::Zero, UltimateRules::TempestRange(world, player), {});
    if (nearest == nullptr) return false;
    blast = Capsule::Circle(nearest->Position, def.Radius);
    return true;
  }
  blast = Capsule::Circle(player.Position, UltimateRadius(world, player, def));
  return true;
}

}  // namespace

bool BarrelExposesParty(const SimWorld& world, const BarrelSpot& spot) {
  if (spot.Health <= SimScalar::Zero) return false;
  for (const auto& player : world.Players)
    if (player->Alive() &&
        (player->Position - spot.Position).LengthSquared() < ExposedDistanceSquared)
      return true;
  return false;
}

bool AnyBarrelExposesParty(const SimWorld& world) {
  for (const BarrelSpot& spot : world.BarrelSpots)
    if (BarrelExposesParty(world, spot)) return true;
  return false;
}

bool NearProtectedBarrel(const SimWorld& world, Capsule capsule) {
  Vec2 contact;
  for (const BarrelSpot& spot : world.BarrelSpots)
    if (spot.Health > SimScalar::Zero &&
        Geometry::Overlaps(Capsule::Circle(spot.Position, Demolition::BarrelRadius), capsule,
                           contact) &&
        BarrelExposesParty(world, spot))
      return true;
  return false;
}

bool ProjectileRisksBarrel(const SimWorld& world, const PlayerState& player, Vec2 aim,
                           SimScalar reach, SimScalar radius, SimScalar splash) {
  Vec2 dir = (aim - player.Position).Normalized();
  if (dir == Vec2::Zero) dir = player.Facing;
  const Vec2 spawn = CastingSystem::ProjectileSpawn(world, player, dir, radius);
  Vec2 end = spawn + dir * reach;
  Vec2 stop;
  if (Collision::SweepHitsWall(*world.Room(), spawn, end, radius, stop, false,
                               RoomSolids::Live(world, RoomSolids::Empty))) {
    end = stop;
    const int barrel = Demolition::BarrelAtImpact(world, spawn, end, radius + ImpactSlack);
    if (barrel >= 0 &&
        BarrelExposesParty(world, world.BarrelSpots[static_cast<std::size_t>(barrel)]))
      return true;
  }
  if (splash <= SimScalar::Zero) return false;
  return NearProtectedBarrel(world, Capsule(spawn, end, splash));
}

bool RisksBarrel(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                 const AbilityDef& def, int slot, Vec2 aim) {
  if (world.BarrelSpots.empty()) return false;
  return Useful(world, player, sheet, def, slot, aim, true, nullptr);
}

bool RecastRisksBarrel(const SimWorld& world, const PlayerState& player, const AbilityDef& def,
                       int slot, int existing, Vec2 aim) {
  if (existing == player.ChannelEffectId) return false;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  Capsule blast;
  if (def.Id == AbilityId::IceEffigy) {
    const EffigyState* effigy = world.FindEffigy(existing);
    if (effigy == nullptr) return false;
    blast = Capsule::Circle(effigy->Position, effigy->ShatterRadius);
  } else if (def.Id == AbilityId::CinderOrbit) {
    return ProjectileRisksBarrel(
        world, player, aim, Tuning::SlingshotReach, Tuning::SlingshotOrbRadius,
        sheet.Value(StatId::Area, Tuning::SlingshotRadius, CastContext(world, player, def, slot)));
  } else {
    const EffectState* effect = world.FindEffect(existing);
    if (effect == nullptr || sheet.Has(RuleId::Firesweep)) return false;
    const SimScalar scale = effect->Radius / AbilityCatalog::Get(def.Id).Radius;
    blast = Capsule(effect->Position - effect->LineHalf, effect->Position + effect->LineHalf,
                    Tuning::BackdraftRadius * scale);
  }
  return NearProtectedBarrel(world, blast);
}

Buttons ProtectPartyFromBarrels(const SimWorld& world, const PlayerState& player, Vec2 aim,
                                Buttons held, RecastIntents& recasts) {
  if ((held & ~Buttons::Dash) == Buttons::None || world.BarrelSpots.empty()) return held;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  for (int slot = 0; slot < PlayerState::SlotCount; ++slot) {
    const Buttons button = PlayerState::ButtonFor(slot);
    const AbilityDef* def = AbilityIn(player, slot);
    if (!HasAny(held & button) || def == nullptr) continue;
    const int intent = recasts.Item(slot);
    const bool risky = intent == 0 ? Useful(world, player, sheet, *def, slot, aim, true, nullptr)
                                   : RecastRisksBarrel(world, player, *def, slot, intent, aim);
    if (!risky) continue;
    recasts = recasts.With(slot, 0);
    held = held & ~button;
  }
  if (HasAny(held & Buttons::Ultimate)) {
    const RunPlayer* member = RunState::For(world.Run.get(), player.Id);
    Capsule blast;
    if (member == nullptr || !UltimateRules::Held(*member)) {
      held = held & ~Buttons::Ultimate;
    } else if (UltimateBlast(world, player, member->Ultimate, blast) &&
               NearProtectedBarrel(world, blast)) {
      held = held & ~Buttons::Ultimate;
    }
  }
  return held;
}

}  // namespace sim::BotCombatPolicy
