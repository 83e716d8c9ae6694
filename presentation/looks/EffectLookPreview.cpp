// What a skill would do if released now, for the touch aim: the live thing a
// recast acts on, the aim's shape, and where the effect lands or stops. The
// preview is built by the simulation's own cast builder, never added to the
// world.
#include <algorithm>

#include "presentation/looks/EffectLook.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/RoomSolids.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::EffectLook {

using sim::AbilityDef;
using sim::AbilityId;
using sim::EffectState;
using sim::PlayerState;
using sim::SimScalar;
using sim::SimWorld;
using sim::Vec2;

namespace {

// A slot outside the bar reads as no ability, so callers need no range check of their own.
AbilityId InSlot(const PlayerState& caster, int slot) noexcept {
  if (slot < 0 || slot >= PlayerState::SlotCount) return AbilityId::None;
  return caster.Slots[static_cast<std::size_t>(slot)];
}

// The caster's slingshot orbit while it still flies.
const sim::OrbitState* LiveSlingshot(const SimWorld& world, const PlayerState& caster) {
  // The end tick must lie after the current one, so an orbit is already gone on its own end tick.
  // The first match wins.
  for (const auto& orbit : world.Orbits)
    if (orbit->OwnerId == caster.Id && orbit->Slingshot && orbit->EndTick > world.Tick)
      return orbit.get();
  return nullptr;
}

// Without a recast id any live slingshot of the caster will do; with one, it must be that very
// orbit.
bool Throws(const SimWorld& world, const PlayerState& caster, std::optional<int> recastId) {
  const sim::OrbitState* orbit = LiveSlingshot(world, caster);
  return orbit != nullptr && (!recastId || *recastId == orbit->Id);
}

Vec2 Velocity(const EffectState& e) { return e.Velocity; }

}  // namespace

// Returns the id the recast would act on, or 0 for none. The target must outlast the command's
// tick, not the world's: with an end tick of 120 a command at 119 still finds it, one at 120 does
// not.
int RecastId(const SimWorld& world, const PlayerState& caster, int slot, int commandTick) {
  const int id = sim::RecastRules::TargetId(&world, &caster, slot);
  if (id == 0) return 0;
  // A live effect settles the answer; a dead or unknown one lets the search go on to orbits and
  // effigies.
  if (const EffectState* effect = world.FindEffect(id); effect != nullptr && !effect->Dead)
    return commandTick < effect->EndTick ? id : 0;
  for (const auto& orbit : world.Orbits)
    if (orbit->Id == id) return commandTick < orbit->EndTick ? id : 0;
  for (const auto& effigy : world.Effigies)
    if (effigy->Id == id) return commandTick < effigy->EndTick ? id : 0;
  return 0;
}

// CinderOrbit is the exception because its recast throws along the aim, so it still needs a
// direction.
bool UntargetedRecast(const SimWorld& world, const PlayerState& caster, int slot) {
  return sim::RecastRules::TargetId(&world, &caster, slot) != 0 &&
         InSlot(caster, slot) != AbilityId::CinderOrbit;
}

// Id 0 means no channel is running, and must be tested first because ChannelSlot alone does not
// show that.
bool SteersChannel(const PlayerState& caster, int slot) noexcept {
  return caster.ChannelEffectId != 0 && caster.ChannelSlot == slot;
}

std::shared_ptr<EffectState> TargetPreview(const SimWorld& world, const PlayerState& caster,
                                           const AbilityDef& ability, int slot, Vec2 aim,
                                           std::optional<int> recastId) {
  const Vec2 toAim = aim - caster.Position;
  // An aim exactly on the caster has no direction to normalize, so the facing is used instead.
  const Vec2 direction = toAim == Vec2::Zero ? caster.Facing : toAim.Normalized();
  PlayerState probe;
  probe.Id = caster.Id;
  probe.Position = caster.Position;
  probe.AimPoint = aim;
  probe.Facing = direction;
  // The builder only reads the world (the stat sheets it asks for are the
  // world's own cache); nothing it makes is added.
  std::shared_ptr<EffectState> preview =
      sim::CastingSystem::Build(const_cast<SimWorld&>(world), probe, ability, slot);
  if (preview == nullptr) return preview;
  const sim::StatSheet& sheet = sim::Builds::SheetFor(world, caster.Id);
  switch (ability.Id) {
    case AbilityId::Tempest:
      preview->Body = sim::Body::Aura;
      preview->Position = caster.Position;
      preview->Radius = sim::UltimateRules::TempestRange(sheet, ability);
      break;
    case AbilityId::IceEffigy: {
      preview->Position = sim::CastingSystem::PlacedTarget(world, probe, ability);
      const sim::StatContext context(ability.Element, ability.Id, slot, sim::ReactedState::None,
                                     sim::StatusKind::None);
      // The circle shown is the taunt radius scaled by the caster's Area stat, so it grows with
      // the build.
      preview->Radius =
          sim::Tuning::EffigyTauntRadius * sheet.Value(sim::StatId::Area, SimScalar::One, context);
      break;
    }
    case AbilityId::CinderOrbit:
      preview->Position = caster.Position;
      // Adds the orb's own radius to that of its path, giving the outer edge: an orb of 0.5
      // circling at 2 shows 2.5. A throw then replaces this with the slingshot's figures.
      preview->Radius = preview->Radius + sim::Tuning::CinderOrbitRadius;
      if (Throws(world, caster, recastId)) {
        preview->Body = sim::Body::Projectile;
        preview->Direction = direction;
        preview->Radius = sim::Tuning::SlingshotOrbRadius;
        preview->SplashRadius = sim::Tuning::SlingshotRadius;
      }
      break;
    default:
      break;
  }
  return preview;
}

// Packs the preview's figures into a fresh definition for drawing the aim, falling back to the
// catalog's when there is no preview. Fields not set here keep their defaults.
AbilityDef Targeting(const SimWorld& world, const PlayerState& caster, const AbilityDef& ability,
                     int slot, std::optional<int> recastId) {
  // Aims along the facing, since only sizes, speed and duration are read from this preview, not
  // where it lands.
  const std::shared_ptr<EffectState> preview =
      TargetPreview(world, caster, ability, slot, caster.Position + caster.Facing, recastId);
  const bool isThrow = ability.Id == AbilityId::CinderOrbit && Throws(world, caster, recastId);
  // A flame wall counts as sweeping only when its built effect moves. This also implies a preview
  // exists, which the dereference in the sweep branch relies on.
  const bool sweep =
      ability.Id == AbilityId::FlameWall && preview != nullptr && Velocity(*preview) != Vec2::Zero;
  AbilityDef out;
  out.Id = ability.Id;
  out.Element = ability.Element;
  out.Origin = ability.Origin;
  out.Shape = ability.Shape;
  out.MaxRange = ability.MaxRange;
  out.Radius = preview != nullptr ? preview->Radius : ability.Radius;
  out.Length = preview != nullptr ? preview->Length : ability.Length;
  if (ability.Id == AbilityId::Tempest)
    out.Body = sim::Body::Aura;
  else if (ability.Id == AbilityId::CinderOrbit)
    out.Body = isThrow ? sim::Body::Projectile : sim::Body::Aura;
  else
    out.Body = ability.Body;
  const SimScalar speed = preview != nullptr ? preview->Speed : ability.Speed;
  if (isThrow) {
    out.Reach = sim::Tuning::SlingshotReach;
    out.Speed = speed;
  } else if (sweep) {
    out.Reach = sim::Tuning::FiresweepDistance;
    out.Speed = Velocity(*preview).Length();
  } else {
    out.Reach = ability.Reach;
    out.Speed = speed;
  }
  // Turns the lifetime in ticks into seconds: 90 ticks at 0.05 seconds each would give 4.5.
  if (preview != nullptr)
    out.Duration = SimScalar(preview->EndTick - preview->StartTick) * sim::Tuning::TickSeconds;
  return out;
}

// Gives the point where the shot's centre stops, at a wall or at the end of its travel.
Vec2 ProjectilePreviewEnd(const SimWorld& world, const PlayerState& caster,
                          const AbilityDef& ability, const EffectState& preview) {
  Vec2 start = preview.Position;
  // Without a reach, the distance is speed times lifetime: speed 10 for 40 ticks of 0.05 seconds
  // would travel 20.
  SimScalar travel = ability.Reach > SimScalar::Zero
                         ? ability.TravelBudget(preview.Radius)
                         : preview.Speed * SimScalar(preview.EndTick - preview.StartTick) *
                               sim::Tuning::TickSeconds;
  // TargetPreview centres this preview on the caster, so the throw's real spawn point and travel
  // are worked out here instead.
  if (ability.Id == AbilityId::CinderOrbit) {
    start = sim::CastingSystem::ProjectileSpawn(world, caster, preview.Direction, preview.Radius);
    travel = sim::Tuning::SlingshotSpeed * sim::Tuning::SlingshotSeconds;
  }
  if (preview.Radius <= SimScalar::Zero) return start + preview.Direction * travel;
  // Preset to the full travel, then handed to the sweep as the place to write the wall contact.
  // Live room solids are included in the test.
  Vec2 stop = start + preview.Direction * travel;
  sim::Collision::SweepHitsWall(*world.Room(), start, stop, preview.Radius, stop, true,
                                sim::RoomSolids::Live(world, sim::RoomSolids::Empty));
  return stop;
}

// Sweeps several points of the wall forward and stops the whole line where the first of them is
// blocked.
Vec2 SweptWallPreviewEnd(const SimWorld& world, const EffectState& preview) {
  const Vec2 end =
      preview.Position + Velocity(preview).Normalized() * sim::Tuning::FiresweepDistance;
  // Must come before the step count, which divides by the radius.
  if (preview.Radius <= SimScalar::Zero) return end;
  const Vec2 half = preview.LineHalf * SimScalar::Decimal("0.5");
  const SimScalar length = (half * SimScalar(2)).Length();
  // Spaces the samples at most half a radius apart: a length of 4 and a radius of 1 give 8 steps,
  // so 9 samples. At least one step keeps the division by n below valid.
  const int n = std::max(1, static_cast<int>(sim::SimMath::Ceiling(
                                length / (preview.Radius * SimScalar::Decimal("0.5")))));
  Vec2 best = end;
  SimScalar bestDistance = (end - preview.Position).Length();
  for (int i = 0; i <= n; ++i) {
    // Runs from minus half to plus half: with n at 8, i of 0, 4 and 8 gives factors of -1, 0 and
    // 1.
    const Vec2 g = half * SimScalar(-1) + half * (SimScalar(2 * i) / SimScalar(n));
    Vec2 stop = end + g;
    sim::Collision::SweepHitsWall(*world.Room(), preview.Position + g, end + g, preview.Radius,
                                  stop, true);
    // Taking the offset off again turns a sample's stop into the matching position of the wall's
    // centre, so all samples can be compared by distance from the start.
    const Vec2 candidate = stop - g;
    const SimScalar distance = (candidate - preview.Position).Length();
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace presentation::EffectLook
