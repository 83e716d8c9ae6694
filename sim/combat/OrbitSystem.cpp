/*
 * Runs rings of fire orbs that circle their owner, hurt what they touch and can be thrown or send
 * out waves. Cast puts a ring in world.Orbits, and Step hits with its orbs and drops it once it is
 * no longer live. Launch, reached from TryRecast or from a slingshot ring that runs out, turns the
 * orbs into projectiles but leaves removing the ring to its caller. Orb positions aren't stored:
 * OrbPosition derives them from the start tick, so hits, throws and waves agree on where an orb
 * is. ThrownMask records the orbs that have left, and Marks the recent hits.
 */
#include "sim/combat/OrbitSystem.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/DamageTargets.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/Knockback.h"
#include "sim/combat/Partners.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/Turning.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::OrbitSystem {

namespace {

// A wave sweeps its full travel over this many ticks.
constexpr int kSweepTicks = 9;
// Squared aim offsets at or below this (about 0.0001) have no direction.
constexpr SimScalar kNegligibleAim = SimScalar::FromRaw(429496);

// a / SimScalar(n): for a whole n of at least 1 the fixed-point quotient,
// truncated toward zero, is the raw's own truncated quotient by n.
SimScalar OverWhole(SimScalar a, int n) {
  // The shortcut holds only for whole divisors from 1 up, so zero and negative ones take the
  // ordinary division.
  if (n < 1) [[unlikely]]
    return a / SimScalar(n);
  return SimScalar::FromRaw(a.Raw / n);
}

int RevolutionTicks() {
  // Worked out on the first call and kept, so a later change to the tuning value would not be seen
  // here.
  static const int ticks = Tuning::Ticks(Tuning::CinderRevolutionSeconds);
  return ticks;
}

StatContext OrbitContext(const AbilityDef& def, int slot) {
  return StatContext(def.Element, def.Id, slot, ReactedState::None, StatusKind::None);
}

void RemoveAt(SimWorld& world, std::size_t index) {
  // Moved out first so the erase drops only an empty pointer and the ring can go back to the
  // spares. Later rings shift down one index, and references to this ring must not be used
  // afterwards.
  std::shared_ptr<OrbitState> gone = std::move(world.Orbits[index]);
  world.Orbits.erase(world.Orbits.begin() + static_cast<std::ptrdiff_t>(index));
  world.Spares.Orbits.Give(std::move(gone));
}

}  // namespace

void Cast(SimWorld& world, const PlayerState& caster, int slot, const AbilityDef& def) {
  const StatSheet& sheet = Builds::SheetFor(world, caster.Id);
  const StatContext context = OrbitContext(def, slot);
  const bool slingshot = sheet.Has(RuleId::Slingshot);
  const int endTick = world.Tick + Tuning::Ticks(def.Duration);
  OrbitState* existing = OwnedBy(world, caster.Id);
  // Recasting a plain ring only extends it: start tick, orb count, damage and marks stay, so the
  // orbs don't jump. If the old or the new ring is a slingshot one, the old is replaced without
  // being thrown.
  if (existing != nullptr && !existing->Slingshot && !slingshot) {
    existing->EndTick = endTick;
    return;
  }
  RemoveOwnedBy(world, caster.Id);
  std::shared_ptr<OrbitState> orbit = world.Spares.Orbits.Take();
  orbit->Id = world.NextId();
  orbit->OwnerId = caster.Id;
  orbit->CastSlot = slot;
  orbit->StartTick = world.Tick;
  orbit->EndTick = endTick;
  const SimScalar corona = CastingSystem::Facet(world, caster.Id, FacetId::Corona);
  // Three orbs plus the facet rounded half to even: 1.5 and 2.5 both round to 2 and give 5 orbs.
  orbit->OrbCount = 3 + static_cast<int>(SimMath::Round(corona, MidpointRule::ToEven));
  orbit->Slingshot = slingshot;
  // Damage and hit radius are fixed at cast time, so stat changes during the ring's life don't
  // reach its contact hits. Launch and DashEnded read the sheet afresh.
  orbit->Damage = sheet.Value(StatId::Damage, def.Damage, context);
  orbit->DamageIncreased = sheet.Increased(StatId::Damage, context);
  orbit->HitRadius = def.Radius * sheet.Value(StatId::Area, SimScalar::One, context);
  world.Orbits.push_back(std::move(orbit));
}

bool TryRecast(SimWorld& world, const PlayerState& caster, int slot) {
  if (!RecastRules::Available(world, caster, slot)) return false;
  OrbitState* orbit = OwnedBy(world, caster.Id);
  if (orbit == nullptr) return false;
  // The throw comes before the removal because Launch reads the ring and marks its orbs as thrown.
  Launch(world, *orbit, caster);
  for (std::size_t i = 0; i < world.Orbits.size(); ++i) {
    if (world.Orbits[i].get() != orbit) continue;
    RemoveAt(world, i);
    break;
  }
  return true;
}

int LeadOrb(const OrbitState& orbit, int tick, Vec2 centre, Vec2 aim) {
  int lead = 0;
  // Lower than any dot product of two unit vectors, so orb 0 always takes the lead first. Ties
  // keep the lower index.
  SimScalar best = -2;
  for (int orb = 0; orb < orbit.OrbCount; ++orb) {
    const Vec2 dir = (OrbPosition(orbit, orb, SimScalar(tick), centre) - centre).Normalized();
    const SimScalar dot = Vec2::Dot(dir, aim);
    if (dot > best) {
      best = dot;
      lead = orb;
    }
  }
  return lead;
}

Vec2 Heading(const OrbitState& orbit, int orb, int lead, Vec2 aim) {
  // Counts places from the lead orb; adding OrbCount keeps it from going negative. With 3 orbs and
  // lead 2, orb 0 gives (0 + 3 - 2) % 3 = 1, a turn of 120 degrees from the aim. OrbCount must not
  // be 0.
  const int k = (orb + orbit.OrbCount - lead) % orbit.OrbCount;
  // The lead orb flies exactly along the aim, without rounding from sine and cosine.
  if (k == 0) return aim;
  const SimScalar angle = (SimMath::TwoPi * SimScalar(k)) / SimScalar(orbit.OrbCount);
  const SimScalar c = SimMath::Cos(angle);
  const SimScalar s = SimMath::Sin(angle);
  return Vec2(aim.X * c - aim.Y * s, aim.X * s + aim.Y * c).Normalized();
}

void Launch(SimWorld& world, OrbitState& orbit, const PlayerState& owner) {
  const AbilityDef& def = AbilityCatalog::Get(AbilityId::CinderOrbit);
  const StatSheet& sheet = Builds::SheetFor(world, owner.Id);
  const StatContext context = OrbitContext(def, orbit.CastSlot);
  // The base is the Slingshot facet's value, not the damage stored on the ring.
  const SimScalar damage = sheet.Value(
      StatId::Damage, CastingSystem::Facet(world, owner.Id, FacetId::Slingshot), context);
  const SimScalar splash =
      Tuning::SlingshotRadius * sheet.Value(StatId::Area, SimScalar::One, context);
  const SimScalar knock = CastingSystem::Facet(world, owner.Id, FacetId::HeatShove);
  const SimScalar increased = sheet.Increased(StatId::Damage, context);

  Vec2 aim = owner.AimPoint - owner.Position;
  // An aim point almost on the owner gives no usable direction, so the facing stands in.
  aim = aim.LengthSquared() > kNegligibleAim ? aim.Normalized() : owner.Facing;
  // Chosen once, before the loop, so that all the orbs fan out from the same lead.
  const int lead = LeadOrb(orbit, world.Tick, owner.Position, aim);

  for (int orb = 0; orb < orbit.OrbCount; ++orb) {
    if (Thrown(orbit, orb)) continue;
    // One bit per orb, set as it leaves, so launching the same ring again throws nothing twice.
    // The shift is done unsigned because bit 31 is the sign bit of an int.
    orbit.ThrownMask = static_cast<int>(static_cast<std::uint32_t>(orbit.ThrownMask) | (1u << orb));
    const Vec2 heading = Heading(orbit, orb, lead, aim);
    const Vec2 spawn = CastingSystem::ProjectileSpawn(
        world, owner.Position, heading, Tuning::CinderOrbitRadius, Tuning::SlingshotOrbRadius);
    world.Emit(SimEvent{.Type = SimEventType::OrbThrown,
                        .Subject = orbit.Id,
                        .Other = owner.Id,
                        .Position = spawn});
    auto shot = world.Spares.Effects.Take();
    shot->Source = AbilityId::CinderOrbit;
    shot->Element = sim::Element::Fire;
    shot->Body = sim::Body::Projectile;
    shot->OwnerId = owner.Id;
    shot->CastSlot = orbit.CastSlot;
    shot->Position = spawn;
    shot->PreviousPosition = spawn;
    shot->Direction = heading;
    shot->Speed = Tuning::SlingshotSpeed;
    shot->Radius = Tuning::SlingshotOrbRadius;
    shot->Damage = damage;
    shot->DamageIncreased = increased;
    shot->SplashRadius = splash;
    shot->Knockback = knock;
    shot->HitsLeft = 1;
    shot->StartTick = world.Tick;
    shot->EndTick = world.Tick + Tuning::Ticks(Tuning::SlingshotSeconds);
    world.AddEffect(std::move(shot));
  }
}

void Step(SimWorld& world) {
  const int rev = RevolutionTicks();
  const int tick = world.Tick;
  // The index moves on only when a ring is kept; after a removal the next ring already sits at i.
  for (std::size_t i = 0; i < world.Orbits.size();) {
    OrbitState& orbit = *world.Orbits[i];
    const PlayerState* owner = nullptr;
    // Live fills in the owner even when it returns false, which the expiry throw relies on. A ring
    // whose owner is gone or dead is removed without a throw.
    if (!Live(world, orbit, owner)) {
      // A slingshot ring that runs out of time is flung rather than lost.
      if (owner != nullptr && owner->Alive() && orbit.Slingshot && tick >= orbit.EndTick)
        Launch(world, orbit, *owner);
      RemoveAt(world, i);
      continue;
    }
    // A mark lasts one revolution, so an orb hits the same target at most once a turn. With 60
    // ticks a turn, a hit at tick 100 blocks that pair through 159 and frees it at 160.
    std::erase_if(orbit.Marks,
                  [tick, rev](const OrbitMark& mark) { return tick - mark.Tick >= rev; });

    EffectState carrier;
    carrier.Source = AbilityId::CinderOrbit;
    carrier.Element = sim::Element::Fire;
    carrier.Id = orbit.Id;
    carrier.Body = sim::Body::Summon;
    carrier.OwnerId = orbit.OwnerId;
    carrier.CastSlot = orbit.CastSlot;
    carrier.Damage = orbit.Damage;
    carrier.DamageIncreased = orbit.DamageIncreased;
    const SimScalar shove = CastingSystem::Facet(world, orbit.OwnerId, FacetId::HeatShove);

    for (int orb = 0; orb < orbit.OrbCount; ++orb) {
      if (Thrown(orbit, orb)) continue;
      const Vec2 p = OrbPosition(orbit, orb, SimScalar(tick), owner->Position);
      carrier.Position = p;
      for (const DamageTargets::Target& target : DamageTargets::Within(world, p, orbit.HitRadius)) {
        if (Marked(orbit, orb, target.Id)) continue;
        // Marked before the damage, so objects and enemies that die from the hit are covered too.
        orbit.Marks.push_back(OrbitMark{orb, target.Id, tick});
        // True means the target was dealt with as an object; only past this line is Enemy
        // dereferenced.
        if (target.DamageObject(world, orbit.Damage)) continue;
        EnemyState& enemy = *target.Enemy;
        HitOrb(world, carrier, enemy, orbit.Damage);
        // The push goes away from the owner, not from the orb that hit.
        if (enemy.Alive()) Knockback::FromPoint(world, enemy, owner->Position, shove);
      }
    }
    ++i;
  }
}

bool Live(const SimWorld& world, const OrbitState& orbit, const PlayerState*& owner) {
  // Set before any return, since Step reads it after a false result as well.
  owner = world.FindPlayer(orbit.OwnerId);
  if (owner == nullptr || !owner->Alive() || world.Tick >= orbit.EndTick) return false;
  // A ring with no orb left to circle counts as over, whatever time it still has.
  for (int orb = 0; orb < orbit.OrbCount; ++orb)
    if (!Thrown(orbit, orb)) return true;
  return false;
}

Vec2 OrbPosition(const OrbitState& orbit, int orb, SimScalar tick, Vec2 centre) {
  // The ring's turn since the cast plus the orb's even share of the circle. With 60 ticks a turn
  // and 3 orbs, orb 1 stands at 90 + 120 = 210 degrees 15 ticks after the cast.
  const SimScalar angle =
      OverWhole(SimMath::TwoPi * (tick - SimScalar(orbit.StartTick)), RevolutionTicks()) +
      OverWhole(SimMath::TwoPi * SimScalar(orb), orbit.OrbCount);
  return centre + Vec2(SimMath::Cos(angle), SimMath::Sin(angle)) * Tuning::CinderOrbitRadius;
}

bool Thrown(const OrbitState& orbit, int orb) noexcept {
  // The mask has 32 bits; a shift outside 0 to 31 would be undefined, so such an orb reads as not
  // thrown.
  if (orb < 0 || orb > 31) return false;
  return ((static_cast<std::uint32_t>(orbit.ThrownMask) >> orb) & 1u) != 0;
}

int AllThrown(const OrbitState& orbit) noexcept {
  if (orbit.OrbCount <= 0) return 0;
  // All 32 bits set is -1 as an int. This is a case of its own because shifting by 32 is
  // undefined; below it, 3 orbs give 8 - 1 = 7.
  if (orbit.OrbCount >= 32) return -1;
  return static_cast<int>((1u << orbit.OrbCount) - 1u);
}

bool Marked(const OrbitState& orbit, int orb, int enemyId) noexcept {
  // The key is the pair of orb and target, so different orbs of a ring can each hit the same enemy
  // within one turn.
  for (const OrbitMark& mark : orbit.Marks)
    if (mark.Orb == orb && mark.EnemyId == enemyId) return true;
  return false;
}

void HitOrb(SimWorld& world, const EffectState& carrier, EnemyState& enemy, SimScalar damage) {
  const Capsule shape = Capsule::Circle(enemy.Position, enemy.Radius);
  // Looks for areas over the enemy's own circle, not the orb's, so the reaction depends on where
  // the enemy stands.
  const Partner p1 = Partners::FirstArea(world, carrier, shape, true);
  if (p1.IsNone()) {
    HitSystem::Hit(world, carrier, enemy, damage);
    return;
  }
  // The second search is given the first partner's element. Two partners take the combined state
  // with both hit values; the plain reaction between two elements is used only when this search
  // finds none.
  const Partner p2 = Partners::FirstArea(world, carrier, shape, p1.Element(), true);
  if (!p2.IsNone()) {
    HitSystem::Hit(world, carrier, enemy, damage, ReactedState::Velmora,
                   Partners::HitValue(world, p1), Partners::HitValue(world, p2));
    return;
  }
  HitSystem::Hit(world, carrier, enemy, damage, ReactionRules::For(carrier.Element, p1.Element()),
                 Partners::HitValue(world, p1));
}

void DashEnded(SimWorld& world, const PlayerState& owner) {
  OrbitState* orbit = OwnedBy(world, owner.Id);
  const PlayerState* live = nullptr;
  // Live wants somewhere to put the owner; the waves below use the player passed in instead.
  if (orbit == nullptr || !Live(world, *orbit, live)) return;
  const SimScalar f = CastingSystem::Facet(world, owner.Id, FacetId::FireDance);
  if (f <= SimScalar::Zero) return;
  const StatSheet& sheet = Builds::SheetFor(world, owner.Id);
  const StatContext context(sim::Element::Fire, AbilityId::CinderOrbit, orbit->CastSlot,
                            ReactedState::None, StatusKind::None);
  const SimScalar area = sheet.Value(StatId::Area, SimScalar::One, context);
  const SimScalar start = area * Tuning::FireDanceStartRadius;
  const SimScalar damage = sheet.Value(StatId::Damage, f, context);
  const SimScalar increased = sheet.Increased(StatId::Damage, context);
  const SimScalar shove = CastingSystem::Facet(world, owner.Id, FacetId::HeatShove);
  bool any = false;
  for (int orb = 0; orb < orbit->OrbCount; ++orb) {
    if (Thrown(*orbit, orb)) continue;
    const Vec2 p = OrbPosition(*orbit, orb, SimScalar(world.Tick), owner.Position);
    const Vec2 dir = (p - owner.Position).Normalized();
    auto wave = world.Spares.Effects.Take();
    wave->Source = AbilityId::CinderOrbit;
    wave->Element = sim::Element::Fire;
    wave->Body = sim::Body::Burst;
    wave->OwnerId = owner.Id;
    // The centre is set back by the start radius so the wave's front begins at the orb. With the
    // orb 2 from the owner and a start of 0.5, the centre lies at 1.5 and the front at 2.
    wave->Position = p - dir * start;
    wave->Direction = dir;
    wave->Radius = start;
    wave->Length = SimScalar(FireDanceTravel) * area;
    wave->CastSlot = orbit->CastSlot;
    wave->Damage = damage;
    wave->DamageIncreased = increased;
    wave->HitsOnce = true;
    wave->Knockback = shove;
    wave->StartTick = world.Tick;
    // Matches the sweep length in AdvanceFireDance, which ends the wave on this tick.
    wave->FireTick = world.Tick + kSweepTicks;
    wave->EndTick = world.Tick + kSweepTicks;
    world.AddEffect(std::move(wave));
    any = true;
  }
  // One event for the whole dash, however many waves were made.
  if (any)
    world.Emit(SimEvent{.Type = SimEventType::FacetMoment,
                        .Subject = owner.Id,
                        .Other = static_cast<int>(FacetId::FireDance),
                        .Position = owner.Position,
                        .Element = sim::Element::Fire,
                        .Ability = AbilityId::CinderOrbit});
}

void AdvanceFireDance(SimWorld& world, EffectState& wave) {
  const int d = world.Tick - wave.StartTick;
  // The band swept this tick reaches from the last tick's front to the present one. With Length 9,
  // d = 3 covers Radius + 2 to Radius + 3, so successive ticks meet without a gap. The clamp holds
  // the front at full travel.
  const SimScalar outer =
      wave.Radius + (wave.Length * SimScalar(SimMath::Clamp(d, 0, kSweepTicks))) / kSweepTicks;
  const SimScalar inner =
      wave.Radius + (wave.Length * SimScalar(SimMath::Clamp(d - 1, 0, kSweepTicks))) / kSweepTicks;
  const SimScalar half(FireDanceArcDegrees / 2);
  const Vec2 left = Turning::Rotate(world.Query.Turns, wave.Direction, -half);
  const Vec2 right = Turning::Rotate(world.Query.Turns, wave.Direction, half);
  // Taken from the rotated edge itself, so the angle test and the edge segments below agree on
  // where the arc ends.
  const SimScalar edgeCosine = Vec2::Dot(left, wave.Direction);
  for (const DamageTargets::Target& target : DamageTargets::Within(world, wave.Position, outer)) {
    // The list lives on the wave, so a target is hit once over the whole sweep and not once a
    // tick.
    if (wave.HitEnemies.Contains(target.Id)) continue;
    const Vec2 rel = target.Position - wave.Position;
    const SimScalar dist = rel.Length();
    // The target's far side is still short of the band, so the front has already gone past it.
    if (dist + target.Radius < inner) continue;
    // The dot product is the distance times the cosine of the angle, so nothing is divided and a
    // target right at the centre counts as inside the arc.
    if (Vec2::Dot(rel, wave.Direction) < dist * edgeCosine) {
      // Outside the arc: only a circle reaching over one of its edges counts.
      const SimScalar reach = target.Radius * target.Radius;
      // Both edges and rel are measured from the wave's centre, so the edge is simply its
      // direction scaled from inner to outer. The right edge is tried only when the left is out of
      // reach.
      const Vec2 onLeft = Geometry::ClosestPointOnSegment(left * inner, left * outer, rel);
      if ((rel - onLeft).LengthSquared() > reach) {
        const Vec2 onRight = Geometry::ClosestPointOnSegment(right * inner, right * outer, rel);
        if ((rel - onRight).LengthSquared() > reach) continue;
      }
    }
    wave.HitEnemies.Add(target.Id);
    if (target.DamageObject(world, wave.Damage)) continue;
    HitSystem::Hit(world, wave, *target.Enemy, wave.Damage, target.Position);
  }
  // Checked after the hits, so the last stretch of the sweep still counts.
  if (world.Tick >= wave.EndTick) wave.End(EndReason::Fired);
}

bool IsFireDance(const EffectState& effect) noexcept {
  // The body tells the waves from the other effects of this ability made here: thrown orbs are
  // projectiles and the contact carrier is a summon.
  return effect.Source == AbilityId::CinderOrbit && effect.Body == sim::Body::Burst;
}

OrbitState* OwnedBy(const SimWorld& world, int ownerId) {
  // Returns the first match; Cast removes an owner's old ring before adding another, so it leaves
  // at most one each.
  for (const auto& orbit : world.Orbits)
    if (orbit->OwnerId == ownerId) return orbit.get();
  return nullptr;
}

void RemoveOwnedBy(SimWorld& world, int ownerId) {
  // Walks backwards because RemoveAt shifts the later rings down; going forwards would skip the
  // one after each removal.
  for (std::size_t i = world.Orbits.size(); i-- > 0;)
    if (world.Orbits[i]->OwnerId == ownerId) RemoveAt(world, i);
}

void Clear(SimWorld& world) {
  // Hands the rings back one by one, leaving moved-from pointers that the clear below then drops.
  for (std::shared_ptr<OrbitState>& orbit : world.Orbits)
    world.Spares.Orbits.Give(std::move(orbit));
  world.Orbits.clear();
}

}  // namespace sim::OrbitSystem
