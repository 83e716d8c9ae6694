// When a bot presses a slot again to act on the live thing its last cast left.
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/core/tuning/TuningSpells.h"

namespace sim::BotCombatPolicy {

using detail::AbilityIn;
using detail::BodyOf;

namespace {

// Shattering, and the first second of a standing wall, wait this long.
int OneSecond() { return Tuning::Ticks(SimScalar::One); }

// Asks for the press when the target is out of sight or the beam has stopped being useful.
// Otherwise a useful beam is given up only for a Thunderlance that would catch at least LanceCrowd
// enemies.
bool RecastChannel(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                   const AbilityDef& def, int slot, int targetId, Vec2 aim, bool visible,
                   const EnemyState* enemy) {
  if (!visible || !Useful(world, player, sheet, def, slot, aim, false, enemy)) return true;
  const EffectState* beam = world.FindEffect(targetId);
  if (beam == nullptr) return false;
  if (CastingSystem::Facet(world, player.Id, FacetId::Thunderlance) <= SimScalar::Zero)
    return false;
  // Compares the live beam with its catalog radius, so a beam 1.5 times as wide gives a lance 1.5
  // times as long and wide.
  const SimScalar scale = beam->Radius / AbilityCatalog::Get(AbilityId::ArcBeam).Radius;
  const Capsule lance(player.Position,
                      player.Position + beam->Direction * (Tuning::ThunderlanceLength * scale),
                      Tuning::ThunderlanceRadius * scale);
  bool special = false;
  return CountIn(world, player.Id, lance, special) >= LanceCrowd;
}

bool RecastEffect(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                  AbilityId ability, const EffectState& effect) {
  const int remaining = RemainingEnemies(world);
  bool special = false;
  if (ability == AbilityId::GlacialField) {
    const int n = CountIn(world, player.Id, effect.Shape(), special);
    // Two enemies inside are enough when they are the last two, but not when five remain.
    return n > 2 || (n > 0 && n >= remaining);
  }
  if (ability == AbilityId::LightningOrb) {
    const SimScalar scale = effect.Radius / AbilityCatalog::Get(AbilityId::LightningOrb).Radius;
    const int n =
        CountIn(world, player.Id,
                Capsule::Circle(effect.Position, Tuning::DetonationRadius * scale), special);
    // A single enemy is enough if it is special or the only one left.
    return n > 1 || special || (n > 0 && remaining < 2);
  }
  Capsule blast = effect.Shape();
  if (sheet.Has(RuleId::Backdraft)) {
    const SimScalar scale = effect.Radius / AbilityCatalog::Get(AbilityId::FlameWall).Radius;
    blast = Capsule(effect.Position - effect.LineHalf, effect.Position + effect.LineHalf,
                    Tuning::BackdraftRadius * scale);
    // Without Firesweep a wall always counts as standing. One that is moving under Firesweep skips
    // the wait of a second.
    const bool standing = !sheet.Has(RuleId::Firesweep) || effect.Velocity == Vec2::Zero;
    if (standing && world.Tick - effect.StartTick < OneSecond()) return false;
  }
  return AnyIn(world, blast);
}

}  // namespace

// The channel is handled before the sight test because RecastChannel has its own answer for a
// hidden target. For everything else a hidden target means no press.
bool ShouldRecast(const SimWorld& world, const PlayerState& player, int slot, int targetId,
                  Vec2 aim, bool visible, const EnemyState* enemy) {
  const AbilityDef* def = AbilityIn(player, slot);
  if (def == nullptr) return false;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  if (player.ChannelEffectId != 0 && targetId == player.ChannelEffectId)
    return RecastChannel(world, player, sheet, *def, slot, targetId, aim, visible, enemy);
  if (!visible) return false;
  if (def->Id == AbilityId::IceEffigy) {
    const EffigyState* effigy = EffigySystem::OwnedBy(world, player.Id);
    if (effigy == nullptr) return false;
    // Sturdy means more than a third of its health: 34 of 100 is, 33 gives 99 and is not.
    const bool sturdy = effigy->Health * 3 > effigy->MaxHealth;
    // A sturdy effigy is kept until its last second, while a worn one may be shattered early.
    // Either way an enemy must be within the shatter radius.
    if (effigy->EndTick - world.Tick > OneSecond() && sturdy) return false;
    return AnyAt(world, effigy->Position, effigy->ShatterRadius);
  }
  if (def->Id == AbilityId::CinderOrbit) {
    if (OrbitSystem::OwnedBy(world, player.Id) == nullptr || enemy == nullptr) return false;
    const Vec2 dir = (aim - player.Position).Normalized();
    // An aim on the player's own position gives no direction to fling in.
    if (dir == Vec2::Zero) return false;
    // The path starts out at the orbit's radius, not at the player, and must cross the body of the
    // given enemy.
    const Vec2 start = player.Position + dir * Tuning::CinderOrbitRadius;
    const Capsule fling(start, start + dir * Tuning::SlingshotReach, Tuning::SlingshotOrbRadius);
    Vec2 contact;
    return Geometry::Overlaps(fling, BodyOf(*enemy), contact);
  }
  const EffectState* effect = world.FindEffect(targetId);
  // The id may outlive the effect it named, and then there is nothing to act on.
  if (effect == nullptr) return false;
  return RecastEffect(world, player, sheet, def->Id, *effect);
}

}  // namespace sim::BotCombatPolicy
