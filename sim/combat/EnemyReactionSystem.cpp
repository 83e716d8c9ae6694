/*
 * Resolves the hits queued against players and effigies, and works out which elemental reactions
 * arise where attacks, hazards, ground and frost overlap. During a tick, attacks record their
 * footprints with Declare and queue damage through Hit, HitTagged or HitEffigy. Resolve first
 * labels the overlaps, which emits events and adds burst labels, then works through the queue and
 * clears both lists. The reaction lookups read the same declarations, so these have to stay in
 * place until the last hit is done. A LabelledSet, one bit per reaction, keeps an attack key from
 * repeating a label.
 */
#include "sim/combat/EnemyReactionSystem.h"

#include <memory>
#include <optional>

#include "sim/combat/EffigySystem.h"
#include "sim/combat/HazardReactions.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/combat/ReviveRules.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/TrailSource.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EnemyReactionSystem {

namespace {

// Below this squared length a shove has no direction of its own.
constexpr std::int64_t NoDirectionRaw = 42;

bool IsFrost(const Partner& p) { return p.Kind == PartnerKind::Frost; }

Vec2 Midpoint(const Capsule& shape) { return (shape.A + shape.B) / SimScalar(2); }

// Finds the shared pointer behind a raw one by comparing addresses. The result is null when the
// hazard is not in world.Hazards.
std::shared_ptr<const HazardState> Held(const SimWorld& world, const HazardState* hazard) {
  if (hazard == nullptr) return nullptr;
  for (std::size_t i = 0; i < world.Hazards.size(); ++i)
    if (world.Hazards[i].get() == hazard) return world.Hazards[i];
  return nullptr;
}

// A hazard partner that pays out once, not per interval.
bool OneOffHazard(const Partner& p) {
  return p.Kind == PartnerKind::Hazard && !HazardKinds::Ticks(p.Hazard->Kind);
}

void EmitLabel(SimWorld& world, const EnemyAttackDecl& attack, Vec2 at, int other,
               ReactedState reaction, sim::Element otherElement) {
  SimEvent e{};
  e.Type = SimEventType::Reaction;
  e.Subject = attack.SourceKey;
  e.Position = at;
  e.Other = other;
  e.Element = attack.Element;
  e.Reaction = reaction;
  e.OtherElement = otherElement;
  e.FromArea = true;
  e.Owner = SimEvent::WorldOwner;
  world.Emit(e);
}

// A null hazard is allowed and leaves the label without one. The third shape is ignored unless
// hasThird is set.
void AddLabel(SimWorld& world, const EnemyAttackDecl& attack, const HazardState* hazard,
              const Capsule& footprint, ReactedState reaction, bool hasThird,
              const Capsule& third) {
  BurstLabel label{};
  label.Tick = world.Tick;
  label.Attack = attack;
  label.Hazard = Held(world, hazard);
  label.Footprint = footprint;
  label.Reaction = reaction;
  label.HasThird = hasThird;
  label.Third = hasThird ? third : Capsule{};
  world.AddBurstLabel(label);
}

// The tick a ground partner came alive: the trail's for the Hound, else its crack's.
int GroundLiveTick(const SimWorld& world, const Partner& ground) {
  if (world.Boss != nullptr && world.Boss->Kind == EnemyKind::LibraryBoss)
    return world.Boss->Hound.TrailLiveTick;
  for (std::size_t i = 0; i < world.Hazards.size(); ++i)
    if (world.Hazards[i]->Id == ground.Id()) return world.Hazards[i]->LiveTick;
  // No tick from 0 up equals -1, so LabelGround then treats the ground as already there and
  // applies its prior-cover test.
  return -1;
}

// Labels the pair an attack makes with one piece of ground, and the triple if a third element
// joins in. Ground that carries the attack's own key, shares its element or would repeat a
// labelled pair is passed over.
void LabelGround(SimWorld& world, const EnemyAttackDecl& attack, const Partner& ground,
                 LabelledSet& labelled) {
  const sim::Element ge = ground.Element();
  const ReactedState pair = ReactionRules::For(attack.Element, ge);
  if (ground.Id() == attack.SourceKey || ge == attack.Element || (labelled & Bit(pair)) != 0)
    return;
  const int tick = world.Tick;
  const Capsule shape = Partners::ShapeOf(ground, tick);
  Vec2 point{};
  if (!attack.Covers(shape, point)) return;
  // Only new contact counts. Ground that was already live and already under the attack's earlier
  // footprint was met before, whereas ground that came alive this tick is new even under a
  // standing attack.
  if (GroundLiveTick(world, ground) != tick && attack.CoversPrior(shape)) return;
  if (WardenShelters::InAnyNovaCircle(world, point)) return;
  labelled = static_cast<LabelledSet>(labelled | Bit(pair));
  // For a burst the triple takes the place of the pair, so success ends here. When there is no
  // triple, the pair is labelled below.
  if (attack.Burst && LabelVelmora(world, attack, ground, pair, point, labelled, true, false))
    return;
  EmitLabel(world, attack, point, ground.Id(), pair, ge);
  if (attack.Burst)
    AddLabel(world, attack, nullptr, shape, pair, false, Capsule{});
  else
    LabelVelmora(world, attack, ground, pair, point, labelled, false, false);
}

// Steps 2 to 4 of the labelling for one declaration of an attack key.
void LabelAttack(SimWorld& world, const EnemyAttackDecl& attack, LabelledSet& labelled) {
  const int tick = world.Tick;
  const sim::Element e = attack.Element;
  for (std::size_t h = 0; h < world.Hazards.size(); ++h) {
    HazardState& hazard = *world.Hazards[h];
    const sim::Element he = HazardKinds::ElementOf(hazard.Kind);
    if (he == sim::Element::None || he == e) continue;
    // Partners::Live, with the lasting flag read once.
    const bool lasting = HazardKinds::Ticks(hazard.Kind);
    // A lasting hazard is met from LiveTick up to but not including EndTick, a one-off hazard on
    // its LiveTick alone. With LiveTick 100 and EndTick 160, the first is met on ticks 100 to 159
    // and the second on tick 100.
    if (lasting ? !(hazard.LiveTick <= tick && tick < hazard.EndTick) : tick != hazard.LiveTick)
      continue;
    const ReactedState pair = ReactionRules::For(e, he);
    // Each one-off hazard that goes off inside a lasting attack is its own occasion, so it is
    // labelled even if the pair has been labelled already.
    const bool oneOffMetByLasting = !lasting && !attack.Burst;
    if (!oneOffMetByLasting && (labelled & Bit(pair)) != 0) continue;
    const Partner partner = Partner::Of(hazard);
    const Capsule shape = Partners::ShapeOf(partner, tick);
    Vec2 contact{};
    if (!attack.Covers(shape, contact)) continue;
    // A hazard that went live this tick counts as new contact even where the attack already stood.
    // A StormPatch gets no such exemption and has to pass the prior-cover test on its first tick
    // too.
    const bool wentLive = hazard.LiveTick == tick && hazard.Kind != HazardKind::StormPatch;
    if (!wentLive && attack.CoversPrior(shape)) continue;
    const Vec2 point = Midpoint(shape);
    if (WardenShelters::InAnyNovaCircle(world, point)) continue;

    bool triple = false;
    if (oneOffMetByLasting) {
      // The triple is tried on a copy with the Velmora bit cleared, so an earlier triple does not
      // block this one. That bit is also masked out when the copy is merged back, so a one-off's
      // triple does not use up the attack's own.
      LabelledSet copy = static_cast<LabelledSet>(labelled & ~Bit(ReactedState::Velmora));
      triple = LabelVelmora(world, attack, partner, pair, point, copy, true, true);
      labelled =
          static_cast<LabelledSet>(labelled | Bit(pair) | (copy & ~Bit(ReactedState::Velmora)));
    } else {
      labelled = static_cast<LabelledSet>(labelled | Bit(pair));
      if (attack.Burst)
        triple = LabelVelmora(world, attack, partner, pair, point, labelled, true, false);
    }
    // The triple has already emitted its event in place of the pair's.
    if (triple) continue;

    EmitLabel(world, attack, point, hazard.Id, pair, he);
    // Burst labels are for contacts in which at least one side is a single strike. A lasting
    // attack on a lasting hazard emits its event only.
    if (!lasting || attack.Burst) AddLabel(world, attack, &hazard, shape, pair, false, Capsule{});
    if (lasting && !attack.Burst)
      LabelVelmora(world, attack, partner, pair, point, labelled, false, false);
  }

  // Every ground partner makes one pair with the attack: LabelGround turns
  // each away once that pair is labelled, or when it has the attack's own
  // element.
  const sim::Element ge = Partners::GroundElement(world);
  const ReactedState groundPair = ReactionRules::For(e, ge);
  // Skips the walk over the ground when no piece of it could produce a new label.
  if (ge != sim::Element::None && ge != e && (labelled & Bit(groundPair)) == 0)
    Partners::AnyGround(world, [&](const Partner& ground) {
      LabelGround(world, attack, ground, labelled);
      return (labelled & Bit(groundPair)) != 0;
    });

  if (e != sim::Element::Frost) {
    const ReactedState pair = ReactionRules::For(e, sim::Element::Frost);
    Vec2 point{};
    // Frost is a single partner however many patches or cells the attack covers, so one test
    // decides it. The point returned is the first newly covered frost.
    if ((labelled & Bit(pair)) != 0 || !AttackFirstOverFrost(world, attack, point, false)) return;
    labelled = static_cast<LabelledSet>(labelled | Bit(pair));
    if (attack.Burst &&
        LabelVelmora(world, attack, Partner::Frost, pair, point, labelled, true, false))
      return;
    EmitLabel(world, attack, point, 0, pair, sim::Element::Frost);
    // The result can be ignored here: if no patch takes a burst label, the event above still
    // stands.
    if (attack.Burst)
      FrostBurst(world, attack, pair, nullptr);
    else
      LabelVelmora(world, attack, Partner::Frost, pair, point, labelled, false, false);
  }
}

}  // namespace

void Declare(std::vector<PendingHit>& queue, const PendingHit& hit) { queue.push_back(hit); }

void Declare(SimWorld& world, const EnemyAttackDecl& declaration) {
  world.EnemyAttackDecls.push_back(declaration);
}

// Swaps the player reference for the world's shared pointer, which the queued hit needs as its
// target. A player who is not in world.Players queues nothing.
void Hit(SimWorld& world, std::vector<PendingHit>& queue, PlayerState& player, PendingHit hit) {
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    if (world.Players[i].get() != &player) continue;
    hit.Target = world.Players[i];
    Declare(queue, hit);
    return;
  }
}

// Queues a hit whose reaction the caller has already decided. Tagged sends it down the HitResolved
// branch of ResolveOne with this tag, and its own element is None.
void HitTagged(SimWorld& world, std::vector<PendingHit>& queue, PlayerState& player,
               SimScalar amount, int sourceId, ReactedState tag, int sourceKey, AiAttack cause) {
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    if (world.Players[i].get() != &player) continue;
    PendingHit hit{};
    hit.Target = world.Players[i];
    hit.Amount = amount;
    hit.SourceId = sourceId;
    hit.Element = sim::Element::None;
    hit.SourceKey = sourceKey;
    hit.Shape = AttackShape::Burst;
    hit.Side = PartnerSide::Enemy;
    hit.Tagged = true;
    hit.Tag = tag;
    hit.Cause = cause;
    Declare(queue, hit);
    return;
  }
}

// Works like Hit, but fills TargetEffigy, which ResolveOne checks before the player target.
void HitEffigy(SimWorld& world, std::vector<PendingHit>& queue, EffigyState& effigy,
               PendingHit hit) {
  for (std::size_t i = 0; i < world.Effigies.size(); ++i) {
    if (world.Effigies[i].get() != &effigy) continue;
    hit.TargetEffigy = world.Effigies[i];
    Declare(queue, hit);
    return;
  }
}

// Labelling runs before the hits and sees the full set of declarations. BurstPartner also reads
// them, so they are cleared only once the queue is empty, and spent hazards likewise stay until
// then.
void Resolve(SimWorld& world, std::vector<PendingHit>& queue) {
  world.BurstLabels.clear();
  LabelAttackOverlaps(world);
  // Resolving may queue further hits; they are resolved in this pass too.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // Taken by value because a hit queued during ResolveOne can make the vector reallocate, which
    // would leave a reference into it dangling.
    const PendingHit hit = queue[i];
    ResolveOne(world, hit);
  }
  queue.clear();
  HazardSystem::DropSpent(world);
  world.EnemyAttackDecls.clear();
  world.TrailSources.clear();
}

// Sends a hit to its effigy or its player. An effigy hit ends there, without the shove or pull
// that can follow a hit on a player.
void ResolveOne(SimWorld& world, const PendingHit& hit) {
  if (hit.TargetEffigy != nullptr) {
    EffigySystem::HitFromArea(world, *hit.TargetEffigy, hit.Amount, hit.Element, hit.Ticking,
                              hit.SourceKey, hit.Whole, hit.Side, hit.Shape);
    return;
  }
  if (hit.Target == nullptr) return;
  PlayerState& target = *hit.Target;
  const bool landed = hit.Tagged
                          ? HazardReactions::HitResolved(world, target,
                                                         {.Amount = hit.Amount,
                                                          .SourceId = hit.SourceId,
                                                          .Element = hit.Element,
                                                          .Cause = hit.Cause},
                                                         hit.Tag, SimScalar::Zero, SimScalar::Zero)
                          : HazardReactions::HitPlayerWindow(world, target,
                                                             {.Amount = hit.Amount,
                                                              .SourceId = hit.SourceId,
                                                              .Element = hit.Element,
                                                              .Ticking = hit.Ticking,
                                                              .Whole = hit.Whole,
                                                              .Cause = hit.Cause},
                                                             hit.SourceKey, hit.Side, hit.Shape);
  // A hit that did not land must not move the player either.
  if (landed) Continue(world, target, hit);
}

// Works out what an element striking a body reacts with: no partner gives an empty result, one
// gives the pair, two give Velmora. The two numbers returned are the values of the first and
// second partner, the second being zero for a pair.
EnemyReaction Reaction(const SimWorld& world, PartnerSide side, sim::Element element,
                       AttackShape shape, bool ticking, int selfKey, const Capsule& body) {
  // Only end A of the body is tested against the nova circles.
  if (element == sim::Element::None || WardenShelters::InAnyNovaCircle(world, body.A)) return {};
  const bool oneShots = shape == AttackShape::Burst;
  Partner first = Partner::None;
  if (side == PartnerSide::Enemy && oneShots) {
    bool declared = false;
    first = BurstPartner(world, selfKey, element, body, declared);
    // The general search is for bursts without a declaration. A declared burst that found no
    // partner stays without a reaction, so that the hit agrees with the attack's own footprint.
    if (!declared)
      first = Partners::First(world, PartnerSide::Enemy, element, body, std::nullopt, true, selfKey,
                              nullptr);
  } else {
    first = Partners::First(world, side, element, body, std::nullopt, oneShots, selfKey, nullptr);
  }
  if (first.IsNone()) return {};
  // Passing the first partner's element makes this a search for a further element, not the same
  // partner again.
  const Partner second =
      Partners::First(world, side, element, body, first.Element(), oneShots, selfKey, nullptr);
  const SimScalar b = PartnerValue(world, first, ticking);
  if (second.IsNone()) return {ReactionRules::For(element, first.Element()), b, SimScalar::Zero};
  return {ReactedState::Velmora, b, PartnerValue(world, second, ticking)};
}

SimScalar PartnerValue(const SimWorld& world, const Partner& partner, bool ticking) {
  // For ticking damage only a hazard contributes, with its Damage; other partners give zero.
  if (ticking)
    return partner.Kind == PartnerKind::Hazard ? partner.Hazard->Damage : SimScalar::Zero;
  return Partners::HitValue(world, partner);
}

// Looks for the partner of a declared burst. The declared flag separates two kinds of empty
// answer: no burst exists under this key, or one exists but met nothing at this body. Reaction
// falls back to a general search only in the first case.
Partner BurstPartner(const SimWorld& world, int sourceKey, sim::Element element,
                     const Capsule& body, bool& declared) {
  declared = false;
  for (std::size_t i = 0; i < world.EnemyAttackDecls.size(); ++i) {
    const EnemyAttackDecl& d = world.EnemyAttackDecls[i];
    // The element is not compared here, so a burst of another element under the same key still
    // counts as declared.
    if (d.SourceKey == sourceKey && d.Burst) {
      declared = true;
      break;
    }
  }
  if (!declared) return Partner::None;
  for (std::size_t i = 0; i < world.EnemyAttackDecls.size(); ++i) {
    const EnemyAttackDecl& d = world.EnemyAttackDecls[i];
    // One key may hold several bursts. The first that covers the body and has a partner there
    // wins, so declaration order matters.
    if (d.SourceKey != sourceKey || !d.Burst || d.Element != element) continue;
    Vec2 contact{};
    if (!d.Covers(body, contact)) continue;
    const Partner p = PartnerOfBurstDecl(world, d, element, body);
    if (!p.IsNone()) return p;
  }
  return Partner::None;
}

// A partner has to overlap the burst and also touch the struck body; meeting the burst somewhere
// else is not enough. Other attacks are tried first, then hazards, ground and frost, and the first
// match is returned.
Partner PartnerOfBurstDecl(const SimWorld& world, const EnemyAttackDecl& burst,
                           sim::Element element, const Capsule& body) {
  const Partner b = Partner::Of(burst);
  Vec2 contact{};
  for (std::size_t i = 0; i < world.EnemyAttackDecls.size(); ++i) {
    const EnemyAttackDecl& d = world.EnemyAttackDecls[i];
    if (d.SourceKey == burst.SourceKey || d.Element == element || d.Element == sim::Element::None)
      continue;
    const Partner it = Partner::Of(d);
    if (Overlap(world, b, it) && Partners::Touches(world, it, body, contact)) return it;
  }
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    HazardState& hazard = *world.Hazards[i];
    const sim::Element he = Partners::ElementOf(hazard);
    // The key is compared with the hazard's id as well, so a burst that came from a hazard does
    // not react with its own source.
    if (hazard.Id == burst.SourceKey || !Partners::Live(hazard, world.Tick) ||
        he == sim::Element::None || he == element)
      continue;
    const Partner it = Partner::Of(hazard);
    if (Overlap(world, b, it) && Partners::Touches(world, it, body, contact)) return it;
  }
  Partner ground = Partner::None;
  if (Partners::AnyGround(world, [&](const Partner& it) {
        if (it.Id() == burst.SourceKey || it.Element() == element || !Overlap(world, b, it) ||
            !Partners::Touches(world, it, body, contact))
          return false;
        ground = it;
        return true;
      }))
    return ground;
  if (element != sim::Element::Frost && Overlap(world, b, Partner::Frost) &&
      Partners::Touches(world, Partner::Frost, body, contact))
    return Partner::Frost;
  return Partner::None;
}

// Tests whether two partners meet this tick, in either argument order. Frost is handled apart
// because it is spread over patches and cells, not held in one shape.
bool Overlap(const SimWorld& world, const Partner& x, const Partner& y) {
  // If one side is frost, f is that side and a the other. If neither is, f is simply y and the
  // frost branch is skipped.
  const Partner& a = IsFrost(x) ? y : x;
  const Partner& f = IsFrost(x) ? x : y;
  Vec2 contact{};
  if (IsFrost(f)) {
    if (IsFrost(a)) return false;
    if (a.Kind == PartnerKind::EnemyAttack) {
      Vec2 point{};
      // The prior footprint is ignored, since the question here is whether they overlap now, not
      // whether the contact is new.
      return AttackFirstOverFrost(world, a.Attack, point, true);
    }
    return Partners::Touches(world, Partner::Frost, Partners::ShapeOf(a, world.Tick), contact);
  }
  // An attack answers through its own Covers test, so it goes first whichever side it is on. Plain
  // shape contact is used only when neither side is an attack.
  if (x.Kind == PartnerKind::EnemyAttack)
    return x.Attack.Covers(Partners::ShapeOf(y, world.Tick), contact);
  if (y.Kind == PartnerKind::EnemyAttack)
    return y.Attack.Covers(Partners::ShapeOf(x, world.Tick), contact);
  return Partners::Touches(world, x, Partners::ShapeOf(y, world.Tick), contact);
}

// Searches for a partner of the wanted element that overlaps both x and y. It need not touch them
// at the same spot, as the two overlaps are tested separately. Attacks come first if wanted, then
// hazards, ground and frost. On success point is the middle of the third's shape, except for
// frost.
bool ThirdTouchingBoth(const SimWorld& world, const Partner& x, const Partner& y,
                       const ThirdWanted& wanted, Vec2& point, int& thirdId, Partner& third) {
  const sim::Element element = wanted.Element;
  const bool oneShots = wanted.OneShots;
  const int selfKey = wanted.SelfKey;
  third = Partner::Frost;
  thirdId = 0;
  point = Vec2::Zero;
  if (wanted.Attacks) {
    for (std::size_t i = 0; i < world.EnemyAttackDecls.size(); ++i) {
      const EnemyAttackDecl& d = world.EnemyAttackDecls[i];
      // Bursts join only when one-off partners are wanted, the same rule the hazards follow below.
      if (d.Element != element || d.SourceKey == selfKey || (d.Burst && !oneShots)) continue;
      const Partner p = Partner::Of(d);
      if (!Overlap(world, p, x) || !Overlap(world, p, y)) continue;
      point = Midpoint(d.Shape);
      thirdId = d.SourceKey;
      third = p;
      return true;
    }
  }
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    HazardState& hazard = *world.Hazards[i];
    if (Partners::ElementOf(hazard) != element || !Partners::Live(hazard, world.Tick)) continue;
    if (!oneShots && !HazardKinds::Ticks(hazard.Kind)) continue;
    // Compared by address, so a hazard that is already one of the two cannot serve as the third as
    // well.
    if ((x.Kind == PartnerKind::Hazard && x.Hazard == &hazard) ||
        (y.Kind == PartnerKind::Hazard && y.Hazard == &hazard))
      continue;
    const Partner p = Partner::Of(hazard);
    if (!Overlap(world, p, x) || !Overlap(world, p, y)) continue;
    point = Midpoint(Partners::ShapeOf(p, world.Tick));
    thirdId = hazard.Id;
    third = p;
    return true;
  }
  if (Partners::AnyGround(world, [&](const Partner& p) {
        const int id = p.Id();
        if (p.Element() != element || id == selfKey || id == x.Id() || id == y.Id() ||
            !Overlap(world, p, x) || !Overlap(world, p, y))
          return false;
        point = Midpoint(Partners::ShapeOf(p, world.Tick));
        thirdId = id;
        third = p;
        return true;
      }))
    return true;
  // Frost has no single middle, so the point is taken from x, and thirdId stays 0.
  if (element == sim::Element::Frost && !IsFrost(x) && !IsFrost(y) &&
      Overlap(world, Partner::Frost, x) && Overlap(world, Partner::Frost, y)) {
    point = Midpoint(Partners::ShapeOf(x, world.Tick));
    third = Partner::Frost;
    return true;
  }
  // Frost is also a valid answer, so a caller has to go by the return value and not by third.
  third = Partner::Frost;
  return false;
}

// True when the attack covers frost now and, unless ignorePrior is set, covered none of the frost
// examined with its earlier footprint. A single piece covered before rejects the whole contact: an
// attack sliding from one frosty cell to the next has not met frost anew. On success point is the
// first covered contact or cell centre.
bool AttackFirstOverFrost(const SimWorld& world, const EnemyAttackDecl& declaration, Vec2& point,
                          bool ignorePrior) {
  point = Vec2::Zero;
  bool result = false;
  // The Lich's frost patches come first.
  if (world.Boss != nullptr) {
    // Frost inside a Warden safe circle counts neither now nor before.
    const auto coveredOutside = [&](const FrostPatch& patch, bool prior, Vec2& contact) {
      return LichFrost::Covered(patch, declaration, prior, contact) &&
             !WardenShelters::InAnyNovaCircle(world, contact);
    };
    for (const FrostPatch& patch : world.Boss->Lich.Frost) {
      Vec2 contact{};
      // This check also overrules a contact found on an earlier patch, so the loop cannot stop at
      // the first hit.
      if (!ignorePrior && coveredOutside(patch, true, contact)) return false;
      if (!result && coveredOutside(patch, false, contact)) {
        point = contact;
        result = true;
      }
    }
  }
  const RunState* run = world.Run.get();
  if (run == nullptr || run->Layout == nullptr || run->Layout->Grid == nullptr) return result;
  const RoomGrid& grid = *run->Layout->Grid;
  const std::size_t cells =
      static_cast<std::size_t>(grid.Columns) * static_cast<std::size_t>(grid.Rows);
  // Without a usable grid, or with a frost table shorter than the grid, the answer from the
  // patches stands. This also keeps the indexing below in bounds.
  if (grid.Columns <= 0 || grid.Rows <= 0 || run->Frost.size() < cells) return result;

  const Capsule& shape = declaration.Shape;
  // The search box is widened by one whole cell beyond the radius so that cells touched only at
  // their edge are included. For example, with cell size 1, radius 3 and ends at Y 10 and 12, the
  // rows run from the one holding 6 to the one holding 16, clamped to the grid.
  const SimScalar reach = shape.Radius + RoomGrid::CellSize;
  const int rowLo = SimMath::Max(0, grid.RowOf(SimMath::Min(shape.A.Y, shape.B.Y) - reach));
  const int rowHi =
      SimMath::Min(grid.Rows - 1, grid.RowOf(SimMath::Max(shape.A.Y, shape.B.Y) + reach));
  const int colLo = SimMath::Max(0, grid.ColumnOf(SimMath::Min(shape.A.X, shape.B.X) - reach));
  const int colHi =
      SimMath::Min(grid.Columns - 1, grid.ColumnOf(SimMath::Max(shape.A.X, shape.B.X) + reach));
  const SimScalar half = RoomGrid::CellSize / SimScalar(2);
  for (int r = rowLo; r <= rowHi; ++r) {
    for (int c = colLo; c <= colHi; ++c) {
      // Cells are stored row by row: with 20 columns, column 3 of row 2 is entry 43.
      if (run->Frost[static_cast<std::size_t>(c + r * grid.Columns)] == 0) continue;
      const Vec2 centre = grid.Centre(c, r);
      if (WardenShelters::InAnyNovaCircle(world, centre)) continue;
      // Each frosty cell is treated as a circle of half a cell's width, so its corners do not
      // count.
      const Capsule body = Capsule::Circle(centre, half);
      if (!ignorePrior && declaration.CoversPrior(body)) return false;
      Vec2 contact{};
      if (!result && declaration.Covers(body, contact)) {
        point = centre;
        result = true;
        // Stopping early is allowed only when no earlier footprint can overrule the result.
        // Otherwise the remaining cells still have to be checked.
        if (ignorePrior || !declaration.HasPrior) return true;
      }
    }
  }
  return result;
}

// Adds a burst label for each covered patch, limited to those that also touch third when it is
// given. The result tells whether any label was added, and LabelVelmora uses false to fall back on
// another partner's shape. Frost in the room grid gets no labels here.
bool FrostBurst(SimWorld& world, const EnemyAttackDecl& declaration, ReactedState reaction,
                const Capsule* third) {
  // Labels on the Lich's frost patches, at most 8.
  if (world.Boss == nullptr) return false;
  constexpr int MostLabels = 8;
  int added = 0;
  for (const FrostPatch& patch : world.Boss->Lich.Frost) {
    if (added >= MostLabels) break;
    Vec2 contact{};
    if (!LichFrost::Covered(patch, declaration, false, contact)) continue;
    if (third != nullptr && !LichFrost::Touches(patch, *third, contact)) continue;
    BurstLabel label{};
    label.Tick = world.Tick;
    label.Attack = declaration;
    label.Footprint = LichFrost::Footprint(patch);
    label.Reaction = reaction;
    label.HasThird = third != nullptr;
    if (third != nullptr) label.Third = *third;
    label.Frost = patch;
    world.AddBurstLabel(label);
    ++added;
  }
  return added > 0;
}

// Runs once per attack key, at its first declaration, and shares one labelled set among all
// declarations of that key. With keys 7, 9, 7 the first pass handles entries 0 and 2 together, the
// second handles entry 1, and the third is skipped as seen.
void LabelAttackOverlaps(SimWorld& world) {
  const std::size_t n = world.EnemyAttackDecls.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int key = world.EnemyAttackDecls[i].SourceKey;
    bool seen = false;
    for (std::size_t k = 0; k < i && !seen; ++k) seen = world.EnemyAttackDecls[k].SourceKey == key;
    if (seen) continue;
    LabelledSet labelled = 0;
    for (std::size_t j = i; j < n; ++j) {
      const EnemyAttackDecl attack = world.EnemyAttackDecls[j];
      if (attack.SourceKey != key || attack.Element == sim::Element::None) continue;
      LabelAttack(world, attack, labelled);
    }
  }
}

// Tries to raise a pair to the triple reaction and returns true if the event was emitted. With
// replacesPair the pair's bit is set too, as the caller will not label it separately. Unless
// strikePairOnly is set, the pair of the attack with the third element is also marked, so it does
// not appear later as a label of its own.
bool LabelVelmora(SimWorld& world, const EnemyAttackDecl& attack, const Partner& first,
                  ReactedState pair, Vec2 point, LabelledSet& labelled, bool replacesPair,
                  bool strikePairOnly) {
  const std::optional<sim::Element> missing = ReactionRules::Missing(pair);
  // Not every reaction has a missing element; one without cannot grow into a triple. The Velmora
  // bit limits it to once per labelled set.
  if (!missing || (labelled & Bit(ReactedState::Velmora)) != 0) return false;
  Vec2 thirdPoint{};
  int thirdId = 0;
  Partner third = Partner::Frost;
  if (!ThirdTouchingBoth(world, Partner::Of(attack), first,
                         {.Element = *missing,
                          .OneShots = attack.Burst,
                          .Attacks = true,
                          .SelfKey = attack.SourceKey},
                         thirdPoint, thirdId, third))
    return false;
  // The event sits halfway between the pair's point and the third's: (2, 0) and (6, 4) give (4,
  // 2). That midpoint can fall inside a nova circle even if the pair's point did not, hence the
  // new test.
  const Vec2 mid = (point + thirdPoint) / SimScalar(2);
  if (WardenShelters::InAnyNovaCircle(world, mid)) return false;

  labelled = static_cast<LabelledSet>(labelled | Bit(ReactedState::Velmora));
  if (replacesPair) {
    labelled = static_cast<LabelledSet>(labelled | Bit(pair));
    if (!strikePairOnly)
      labelled =
          static_cast<LabelledSet>(labelled | Bit(ReactionRules::For(attack.Element, *missing)));
  }
  EmitLabel(world, attack, mid, first.Id(), ReactedState::Velmora, first.Element());

  const int tick = world.Tick;
  const bool firstFrost = IsFrost(first);
  const bool thirdFrost = IsFrost(third);
  // If frost takes part in a triple with a single strike, the labels go on the patches that touch
  // the other partner. Only when no patch qualifies do the branches below place a label.
  if ((attack.Burst || OneOffHazard(first) || OneOffHazard(third)) && (firstFrost || thirdFrost)) {
    const Capsule other = Partners::ShapeOf(firstFrost ? third : first, tick);
    if (FrostBurst(world, attack, ReactedState::Velmora, &other)) return true;
  }
  // Frost offers no shape of its own for the footprint, so the third partner's is used and no
  // third shape is recorded.
  if (firstFrost) {
    if (attack.Burst || OneOffHazard(third)) {
      const HazardState* hazard = third.Kind == PartnerKind::Hazard ? third.Hazard : nullptr;
      AddLabel(world, attack, hazard, Partners::ShapeOf(third, tick), ReactedState::Velmora, false,
               Capsule{});
    }
  } else if (first.Kind == PartnerKind::Hazard) {
    // The footprint is the first partner's, and the third shape is recorded only if it is not
    // frost. A lasting first hazard under a lasting attack gets no label, even when the third is a
    // one-off.
    if (attack.Burst || !HazardKinds::Ticks(first.Hazard->Kind))
      AddLabel(world, attack, first.Hazard, Partners::ShapeOf(first, tick), ReactedState::Velmora,
               !thirdFrost, Partners::ShapeOf(third, tick));
  } else if (first.Kind == PartnerKind::EnemyAttack) {
    if (attack.Burst)
      AddLabel(world, attack, nullptr, Partners::ShapeOf(first, tick), ReactedState::Velmora,
               !thirdFrost, Partners::ShapeOf(third, tick));
  }
  // True even if no burst label was added, because the Velmora event has been emitted and callers
  // depend on that.
  return true;
}

// Applies the movement that follows a landed hit: Shove drives the player away from ThenFrom, any
// other follow-up draws them towards it. With the player at (3, 0) and ThenFrom at (1, 0), a shove
// points along +X and a pull along -X.
void Continue(SimWorld& world, PlayerState& player, const PendingHit& hit) {
  // The revive immune window keeps the player in place.
  if (hit.Then == HitThen::None || ReviveRules::Immune(world, player)) return;
  const Vec2 away =
      hit.Then == HitThen::Shove ? player.Position - hit.ThenFrom : hit.ThenFrom - player.Position;
  Vec2 direction{};
  // Points this close together give no dependable direction to normalize. A shove then goes along
  // +X so that it still moves the player, while a pull keeps the zero direction because the player
  // is already there.
  if (away.LengthSquared().Raw > NoDirectionRaw)
    direction = away.Normalized();
  else if (hit.Then == HitThen::Shove)
    direction = Vec2(SimScalar::One, SimScalar::Zero);
  // Assigned, not added, so it replaces a push already under way; a pull with no direction
  // therefore stops it.
  player.PushVelocity = direction * (hit.ThenPush * Tuning::KnockbackDecay);
}

}  // namespace sim::EnemyReactionSystem
