/*
 * Turns enemy-side hits on players into damage and statuses, and labels the reactions of hazards
 * that newly overlap each other or frost ground. HitPlayerWindow looks up a hit's reaction and
 * passes it to HitResolved, which scales the amount, asks whether it lands, applies the statuses
 * and then deals it. Volatile damage stored on the way is paid out by Detonations. Label pairs the
 * tick's reacting hazards and first asks its helpers whether a trail, laying attack or player area
 * already shows the reaction. It reads world.EnemyAttackDecls, so the tick's attacks must be
 * declared before it runs.
 */
#include "sim/combat/HazardReactions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "sim/combat/EffectReactions.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/Partners.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/combat/PlayerStatuses.h"
#include "sim/combat/ReviveRules.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/TrailSource.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HazardReactions {

namespace {

// How far a declaration may sit from the hazard it lays.
constexpr SimScalar LayTolerance = SimScalar::FromRaw(0x418937);  // 0.001

}  // namespace

bool HitPlayerWindow(SimWorld& world, PlayerState& player, const PlayerHit& hit, int selfKey,
                     PartnerSide side, AttackShape shape) {
  const Capsule body = Capsule::Circle(player.Position, Tuning::PlayerRadius);
  const EnemyReaction r =
      EnemyReactionSystem::Reaction(world, side, hit.Element, shape, hit.Ticking, selfKey, body);
  return HitResolved(world, player, hit, r.Reaction, r.B, r.C);
}

// Whole is the full hit of which Amount may be just a share; when it is not positive, Amount is
// taken as the full hit. The return value says whether the hit landed, and a hit that does not
// land changes no status here.
bool HitResolved(SimWorld& world, PlayerState& p, const PlayerHit& hit, ReactedState reaction,
                 SimScalar b, SimScalar c) {
  const SimScalar whole = hit.Whole;
  const DamageGroup group = hit.Group;
  const sim::Element element = hit.Element;
  SimScalar amount = hit.Amount;
  SimScalar reacted{};
  if (reaction != ReactedState::None) {
    const SimScalar base = whole > SimScalar::Zero ? whole : amount;
    reacted = reaction == ReactedState::Velmora ? EffectReactions::Reacted(base, b, c)
                                                : EffectReactions::Reacted(base, b);
    // The reaction is worked out on the whole and the share applied afterwards. With a whole of 40
    // reacting to 60, a hit of 10 becomes 60 * (10 / 40) = 15.
    amount =
        whole > SimScalar::Zero && base > SimScalar::Zero ? reacted * (amount / base) : reacted;
  }
  // Asked with the reacted amount and before any status is given, so a refused hit leaves no burn,
  // chill or shock behind.
  if (!PlayerSystem::Lands(world, p, amount, hit.SourceId, group, hit.Ticking)) return false;
  if (group != DamageGroup::Status) {
    ApplyElement(world, p, element, amount, group);
    // The unshared reacted value is passed on, so in the example of 10 out of 40 the volatile
    // store is taken from 60 and not from 15.
    if (reaction != ReactedState::None) ApplyToPlayer(world, p, reaction, reacted);
  }
  // Read after the statuses: a storm hit that shocks already meets a shocked player.
  const bool shocked = world.Tick < p.ShockedEndTick;
  PlayerSystem::Deal(world, p, amount, hit.SourceId, group, element, reaction, shocked, hit.Cause);
  return true;
}

void ApplyElement(SimWorld& world, PlayerState& p, sim::Element element, SimScalar hit,
                  DamageGroup group) {
  // HitResolved checks the group as well; the test here covers callers that come directly, so that
  // status damage gives no new status.
  if (group == DamageGroup::Status) return;
  const int now = world.Tick;
  switch (element) {
    case Element::Fire:
      HazardSystem::Burn(world, p, hit, now);
      break;
    case Element::Frost:
      HazardSystem::Chill(world, p, now);
      break;
    case Element::Storm:
      HazardSystem::Shock(world, p, now);
      break;
    default:
      break;
  }
}

void Detonations(SimWorld& world, int tick) {
  // Distance runs between centres, so the player's radius is added to let the blast reach a body's
  // edge.
  const SimScalar reach = Tuning::VolatileExplosionRadius + Tuning::PlayerRadius;
  // Damage may change the list's players but never the list itself.
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& p = *world.Players[i];
    // An end tick of 0 means not volatile. A volatile player explodes when the time is up, or
    // early once dead. One killed by a blast and still volatile explodes in this same pass if
    // later in the list, otherwise on the next call.
    if (p.VolatileEndTick == 0 || (tick < p.VolatileEndTick && p.Alive())) continue;
    const SimScalar damage = p.VolatileDamage;
    // The status is cleared before any damage is dealt, so the same charge cannot go off twice;
    // the amount was copied out above for that reason.
    p.VolatileEndTick = 0;
    p.VolatileDamage = SimScalar::Zero;
    world.Emit(SimEvent{.Type = SimEventType::PlayerExploded,
                        .Subject = p.Id,
                        .Other = 0,
                        .Position = p.Position,
                        .Amount = damage});
    world.Emit(SimEvent{.Type = SimEventType::PlayerStatusChanged,
                        .Subject = p.Id,
                        .Other = static_cast<int>(StatusKind::Volatile),
                        .Position = p.Position});
    for (std::size_t j = 0; j < world.Players.size(); ++j) {
      PlayerState& target = *world.Players[j];
      if (!target.Alive()) continue;
      // The carrier is hit by its own blast if still alive, without a distance test.
      if (&target != &p && Vec2::Distance(target.Position, p.Position) > reach) continue;
      // Dealt as elementless status damage, the group that HitResolved and ApplyElement keep from
      // giving statuses. The source id is 0, as no enemy is named for it.
      PlayerSystem::Damage(world, target, damage, 0, DamageGroup::Status, Element::None,
                           ReactedState::Plasma, false);
    }
  }
}

bool Persistent(const HazardState& hazard) noexcept {
  return HazardKinds::Ticks(hazard.Kind) && HazardKinds::ElementOf(hazard.Kind) != Element::None;
}

bool Reacting(const HazardState& hazard, int tick) noexcept {
  if (HazardKinds::ElementOf(hazard.Kind) == Element::None) return false;
  // A ticking kind is tested as a lasting hazard and any other as a one-off, so the flag must
  // match the kind.
  return Partners::LiveAs(hazard, tick, HazardKinds::Ticks(hazard.Kind));
}

void Changed(SimWorld& world, const PlayerState& player, StatusKind kind) {
  world.Emit(SimEvent{.Type = SimEventType::PlayerStatusChanged,
                      .Subject = player.Id,
                      .Other = static_cast<int>(kind),
                      .Position = player.Position,
                      .Amount = Tuning::StatusDuration});
}

// Velmora gives all three statuses, the other reactions one each. End ticks only move later, so a
// weaker or earlier hit cannot shorten a status.
void ApplyToPlayer(SimWorld& world, PlayerState& p, ReactedState reaction, SimScalar reacted) {
  if (ReviveRules::Immune(world, p)) return;
  const int now = world.Tick;
  const int end = now + Tuning::Ticks(Tuning::StatusDuration);
  const bool velmora = reaction == ReactedState::Velmora;
  if (reaction == ReactedState::Steam || velmora) {
    p.BlindEndTick = std::max(p.BlindEndTick, end);
    Changed(world, p, StatusKind::Blind);
  }
  if (reaction == ReactedState::Plasma || velmora) {
    const SimScalar v = Tuning::VolatileStoreFraction * reacted;
    if (p.VolatileEndTick != 0) {
      // The stronger store is kept and stores are not added: 12 followed by 9 stays 12, while 12
      // followed by 15 becomes 15.
      if (v > p.VolatileDamage) p.VolatileDamage = v;
      // A volatile time that ran out is not extended: its detonation stays due.
      if (now < p.VolatileEndTick) p.VolatileEndTick = std::max(p.VolatileEndTick, end);
    } else {
      p.VolatileDamage = v;
      p.VolatileEndTick = std::max(0, end);
    }
    Changed(world, p, StatusKind::Volatile);
  }
  if (reaction == ReactedState::Blizzard || velmora) {
    p.BrittleEndTick = std::max(p.BrittleEndTick, end);
    Changed(world, p, StatusKind::Brittle);
  }
}

// Finds the declaration that laid a hazard by comparing element and shape: both capsule ends must
// lie on the hazard's centre and the radii must agree, within the tolerance. The first match is
// returned as an index into EnemyAttackDecls, or -1 when there is none.
int LayingAttack(const SimWorld& world, const HazardState& h) {
  const Element element = HazardKinds::ElementOf(h.Kind);
  for (std::size_t i = 0; i < world.EnemyAttackDecls.size(); ++i) {
    const EnemyAttackDecl& d = world.EnemyAttackDecls[i];
    if (d.Element != element) continue;
    if (Vec2::Distance(d.Shape.A, h.Position) > LayTolerance) continue;
    if (Vec2::Distance(d.Shape.B, h.Position) > LayTolerance) continue;
    if (SimMath::Abs(d.Shape.Radius - h.Radius) > LayTolerance) continue;
    return static_cast<int>(i);
  }
  return -1;
}

}  // namespace sim::HazardReactions

namespace sim::HazardReactions {

namespace {

// How near a trail segment's far end lies to the next segment's start.
constexpr SimScalar TrailJoint = SimScalar::FromRaw(0x28F5C28);  // 0.01

using Triple = std::array<int, 3>;

// Callers test this before reading the partner's Hazard, which they use only for hazard partners.
bool IsFrostPartner(const Partner& p) { return p.Kind == PartnerKind::Frost; }
bool IsHazard(const Partner& p) { return p.Kind == PartnerKind::Hazard; }
bool Lasting(const Partner& p) { return IsHazard(p) && HazardKinds::Ticks(p.Hazard->Kind); }
bool OneOff(const Partner& p) { return IsHazard(p) && !HazardKinds::Ticks(p.Hazard->Kind); }

Vec2 Midpoint(const Capsule& shape) { return (shape.A + shape.B) / 2; }

// Points inside a Warden nova circle are never labelled.
bool Safe(const SimWorld& world, Vec2 point) {
  return WardenShelters::InAnyNovaCircle(world, point);
}

bool TouchesAt(const SimWorld& world, const Partner& p, const Capsule& shape, int tick, Vec2& c) {
  return Partners::Touches(world, p, shape, tick, c);
}

// A trail is a chain of segments, each a hazard of its own. This keeps one hazard from showing the
// same reaction again for every new segment that reaches it.
bool TrailPairSilenced(SimWorld& world, int tick, HazardState& a, HazardState& b,
                       ReactedState reaction) {
  HazardState* trail = a.Kind == HazardKind::IceTrail   ? &a
                       : b.Kind == HazardKind::IceTrail ? &b
                                                        : nullptr;
  if (trail == nullptr) return false;
  // A shot that already showed this reaction while laying the trail.
  for (const TrailSource& source : world.TrailSources) {
    if (source.Segment.get() != trail || source.Shot == nullptr) continue;
    // A shot that showed Velmora has shown the strongest form, so it silences any pair of its
    // trail.
    if (source.Shot->Reacted == reaction || source.Shot->Reacted == ReactedState::Velmora)
      return true;
  }
  HazardState& other = trail == &a ? b : a;
  const Partner otherPartner = Partner::Of(other);
  for (const std::shared_ptr<HazardState>& prev : world.Hazards) {
    if (prev.get() == trail || prev->Kind != HazardKind::IceTrail || !Partners::Live(*prev, tick))
      continue;
    // Only the segment that ends where this one starts is its predecessor. If the other hazard
    // already touches that one, the overlap merely continues along the trail.
    if (Vec2::Distance(prev->SegmentEnd, trail->Position) > TrailJoint) continue;
    Vec2 c{};
    if (TouchesAt(world, otherPartner, Partners::ShapeOf(Partner::Of(*prev), tick), tick, c))
      return true;
  }
  return false;
}

// True when whatever laid the hazard accounts for the overlap, so the hazard must not label it a
// second time. This matters only on the hazard's first live tick. The caller asks in both
// directions, as either hazard may be the new one.
bool LabelledByItsLayer(SimWorld& world, int tick, HazardState& layer, HazardState& other) {
  if (layer.LiveTick != tick) return false;
  const Partner otherPartner = Partner::Of(other);
  const Capsule otherNow = Partners::ShapeOf(otherPartner, tick);
  if (layer.Kind != HazardKind::StormPatch) {
    const int i = LayingAttack(world, layer);
    if (i < 0) return false;
    const EnemyAttackDecl& d = world.EnemyAttackDecls[static_cast<std::size_t>(i)];
    Vec2 c{};
    if (!d.Covers(otherNow, c)) return false;
    const bool freshOther = other.LiveTick == tick && other.Kind != HazardKind::StormPatch;
    // An attack that already covered an older hazard before has no new overlap with it. A hazard
    // that is itself new this tick skips this test, except for a storm patch, which was laid a
    // tick earlier.
    if (!freshOther && d.CoversPrior(otherNow)) return false;
    // A point inside a nova circle gets no label from the attack, so the attack cannot stand in
    // for the pair there.
    return !Safe(world, Midpoint(otherNow));
  }
  // A patch goes live one tick after it is laid, so the overlap is tested at the laying tick: for
  // one live at 101 the shapes of tick 100 count, and the other hazard must have been live by
  // then.
  if (other.LiveTick >= tick) return false;
  Vec2 c{};
  return TouchesAt(world, Partner::Of(layer), Partners::ShapeOf(otherPartner, tick - 1), tick - 1,
                   c);
}

bool LayingAttackLabelsFrost(SimWorld& world, const HazardState& h) {
  const int i = LayingAttack(world, h);
  if (i < 0) return false;
  Vec2 point{};
  return EnemyReactionSystem::AttackFirstOverFrost(
             world, world.EnemyAttackDecls[static_cast<std::size_t>(i)], point, false) &&
         !Safe(world, point);
}

// True when a living player area of the missing element has both partners in its labelled list and
// still touches both. The three-way reaction is then shown through that area, and the pair stays
// silent.
bool PlayerAreaHoldsTrio(const SimWorld& world, const Partner& x, const Partner& y,
                         ReactedState pair) {
  const std::optional<Element> missing = ReactionRules::Missing(pair);
  if (!missing) return false;
  for (const std::shared_ptr<EffectState>& e : world.Effects) {
    if (e->Dead || !e->ReactsAsArea() || e->Element != *missing) continue;
    const std::vector<int>& held = e->LabelledPartners;
    // The binary search needs LabelledPartners sorted ascending by id.
    if (!std::binary_search(held.begin(), held.end(), x.Id()) ||
        !std::binary_search(held.begin(), held.end(), y.Id()))
      continue;
    const Capsule shape = e->Shape();
    Vec2 c{};
    if (Partners::Touches(world, x, shape, c) && Partners::Touches(world, y, shape, c)) return true;
  }
  return false;
}

// The partners are taken by value so that they can be swapped until y is the one-off. Two lasting
// partners, or a lasting one with frost ground, give false.
bool LastingAttackHoldsTrio(const SimWorld& world, Partner x, Partner y, ReactedState pair) {
  if (OneOff(x)) std::swap(x, y);
  if (!OneOff(y)) return false;
  const Element ex = IsFrostPartner(x) ? Element::Frost : HazardKinds::ElementOf(x.Hazard->Kind);
  const std::optional<Element> missing = ReactionRules::Missing(pair);
  if (!missing) return false;
  const Capsule yShape = Partners::ShapeOf(y, world.Tick);
  const Vec2 yMid = Midpoint(yShape);
  if (Safe(world, yMid)) return false;
  for (const EnemyAttackDecl& d : world.EnemyAttackDecls) {
    Vec2 c{};
    if (d.Burst || d.Element != *missing || !d.Covers(yShape, c)) continue;
    // This asks for the element that completes the attack and storm, and the next test wants it to
    // be x's, so only a storm one-off passes. With a fire x and a frost attack, frost and storm
    // lack fire, which matches.
    const std::optional<Element> f =
        ReactionRules::Missing(ReactionRules::For(d.Element, Element::Storm));
    if (!f || *f != ex) continue;
    Vec2 q{};
    int thirdId = 0;
    Partner third{};
    // Other attacks of the tick may serve as the third partner, but SelfKey keeps the attack from
    // being matched with itself.
    if (EnemyReactionSystem::ThirdTouchingBoth(
            world, Partner::Of(d), y, {.Element = *f, .Attacks = true, .SelfKey = d.SourceKey}, q,
            thirdId, third) &&
        !Safe(world, (q + yMid) / 2))
      return true;
  }
  return false;
}

// True when the pair belongs to a trio, whether labelled now or before, so the caller can drop the
// plain pair. The partner x must be a hazard, as its Hazard is read unchecked, while y may be
// frost ground.
bool LabelVelmora(SimWorld& world, const Partner& x, const Partner& y, int subject, int other,
                  Vec2 c, ReactedState pair, std::vector<Triple>& triples) {
  const std::optional<Element> missing = ReactionRules::Missing(pair);
  if (!missing) return false;
  Vec2 q{};
  int t = 0;
  Partner third{};
  if (!EnemyReactionSystem::ThirdTouchingBoth(
          world, x, y, {.Element = *missing, .OneShots = true, .SelfKey = -1}, q, t, third))
    return false;
  const Vec2 mid = (c + q) / 2;
  if (Safe(world, mid)) return false;
  const int lo = std::min({x.Id(), y.Id(), t});
  const int hi = std::max({x.Id(), y.Id(), t});
  // Sorting the ids gives one key for a trio whichever pair finds it first. For ids 7, 3 and 5, lo
  // is 3 and hi is 7, and the middle is 15 - 3 - 7 = 5.
  const Triple key{lo, x.Id() + y.Id() + t - lo - hi, hi};
  // Another pair of the same trio has emitted the event this tick, so nothing is repeated, but the
  // trio still counts as shown.
  if (std::find(triples.begin(), triples.end(), key) != triples.end()) return true;
  triples.push_back(key);

  SimEvent e{.Type = SimEventType::Reaction, .Subject = subject, .Other = other, .Position = mid};
  e.Element = HazardKinds::ElementOf(x.Hazard->Kind);
  e.Reaction = ReactedState::Velmora;
  e.OtherElement = IsFrostPartner(y) ? Element::Frost : HazardKinds::ElementOf(y.Hazard->Kind);
  e.Owner = SimEvent::WorldOwner;
  world.Emit(e);

  const int tick = world.Tick;
  if (IsFrostPartner(y)) {
    // With frost ground as y, a strike label is made only if one of the two hazards is lasting and
    // the other a one-off. When AddFrostTrio returns false, the label is added against the lasting
    // hazard alone.
    if (IsHazard(third) && Lasting(x) != Lasting(third)) {
      const Partner& lasting = Lasting(x) ? x : third;
      const Partner& oneOff = Lasting(x) ? third : x;
      if (!StrikeLabel::AddFrostTrio(world, Partners::ShapeOf(oneOff, tick),
                                     Partners::ShapeOf(lasting, tick)))
        StrikeLabel::Add(world, ReactedState::Velmora, lasting, Partners::ShapeOf(oneOff, tick),
                         false, Capsule{});
    }
    return true;
  }
  // Without a one-off among the three there is no strike to label, and the event is enough.
  if (Lasting(x) && Lasting(y) && !OneOff(third)) return true;
  const bool thirdIsFrost = IsFrostPartner(third);
  if (thirdIsFrost) {
    // Two lasting hazards with frost have returned above, so one of x and y is the one-off here.
    const Partner& oneOff = OneOff(x) ? x : y;
    const Partner& lasting = OneOff(x) ? y : x;
    StrikeLabel::AddFrostTrio(world, Partners::ShapeOf(oneOff, tick),
                              Partners::ShapeOf(lasting, tick));
  }
  // The flag tells whether the last shape counts; with frost ground as the third, an empty capsule
  // is passed in its place.
  StrikeLabel::Add(world, ReactedState::Velmora, x, Partners::ShapeOf(y, tick), !thirdIsFrost,
                   thirdIsFrost ? Capsule{} : Partners::ShapeOf(third, tick));
  return true;
}

void EmitPair(SimWorld& world, int subject, Vec2 c, int other, Element element,
              ReactedState reaction, Element otherElement) {
  SimEvent e{.Type = SimEventType::Reaction, .Subject = subject, .Other = other, .Position = c};
  e.Element = element;
  e.Reaction = reaction;
  e.OtherElement = otherElement;
  e.Owner = SimEvent::WorldOwner;
  world.Emit(e);
}

// Whether the pair met this tick for the first time.
// Whether the hazard became live this tick or its shape's radius moved since
// the last, as NewOverlap measures it (a creep's is the only radius that
// grows): NewOverlap refuses every pair of two hazards that did neither.
bool Changed(const HazardState& h, int tick) {
  return h.LiveTick == tick ||
         (h.Kind == HazardKind::FrostCreep &&
          HazardSystem::CreepRadius(h, tick) != HazardSystem::CreepRadius(h, tick - 1));
}

bool NewOverlap(const SimWorld& world, int tick, const Partner& p1, const Partner& p2,
                const HazardState& h1, const HazardState& h2, Vec2& c) {
  // A hazard that went live this tick had no overlap before, so any touch now is new.
  if (std::max(h1.LiveTick, h2.LiveTick) == tick)
    return TouchesAt(world, p2, Partners::ShapeOf(p1, tick), tick, c);
  const bool grew = Partners::ShapeOf(p1, tick).Radius != Partners::ShapeOf(p1, tick - 1).Radius ||
                    Partners::ShapeOf(p2, tick).Radius != Partners::ShapeOf(p2, tick - 1).Radius;
  // Between two older hazards only a changed radius can make a new overlap: they must touch now
  // and not have touched with the shapes of the tick before.
  if (!grew || !TouchesAt(world, p2, Partners::ShapeOf(p1, tick), tick, c)) return false;
  Vec2 before{};
  return !TouchesAt(world, p2, Partners::ShapeOf(p1, tick - 1), tick - 1, before);
}

// The hazards that react this tick, with the element, the lasting flag and
// whether they changed kept for the record, written over reacting.
void ListReacting(const SimWorld& world, int tick, std::vector<HazardReactor>& reacting) {
  reacting.clear();
  for (const std::shared_ptr<HazardState>& h : world.Hazards) {
    const Element of = HazardKinds::ElementOf(h->Kind);
    if (of == Element::None) continue;
    const bool lasting = HazardKinds::Ticks(h->Kind);
    if (!Partners::LiveAs(*h, tick, lasting)) continue;
    reacting.push_back(HazardReactor{h.get(), of, lasting, Changed(*h, tick)});
  }
}

}  // namespace

void Label(SimWorld& world, int tick) {
  // Kept in the world between ticks so labelling allocates nothing once
  // they are long enough. Nothing below changes which hazards react this
  // tick, so the pairs are those of the reacting ones, listed once.
  std::vector<Triple>& triples = world.Query.ReactionTrios;
  std::vector<HazardReactor>& reacting = world.Query.Reactors;
  triples.clear();
  ListReacting(world, tick, reacting);
  const std::size_t count = reacting.size();
  // Each element's, the lasting ones' and the changed ones' bits, a word per
  // 64 reacting hazards, let the pair loop visit only partners of another
  // element with one of the two lasting and one changed, in ascending order
  // as a plain filter would.
  const std::size_t words = (count + 63) / 64;
  std::vector<std::uint64_t>& masks = world.Query.ReactorMasks;
  // Growth at least doubles, so a slowly rising count does not reallocate each time. The vector
  // may stay longer than needed, so only the six sections in use are cleared below.
  if (masks.size() < 6 * words) masks.resize(std::max(6 * words, 2 * masks.size()));
  std::fill(masks.begin(), masks.begin() + static_cast<std::ptrdiff_t>(6 * words), 0);
  std::uint64_t* const ofElement = masks.data();  // words per element, 4 elements
  std::uint64_t* const lastingBits = masks.data() + 4 * words;
  std::uint64_t* const changedBits = masks.data() + 5 * words;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint64_t bit = std::uint64_t{1} << (k % 64);
    // Each hazard sets one bit at its index: number 70 is bit 6 of word 1 in each section that
    // applies.
    ofElement[(static_cast<std::size_t>(reacting[k].Of) & 3) * words + k / 64] |= bit;
    if (reacting[k].Lasting) lastingBits[k / 64] |= bit;
    if (reacting[k].Changed) changedBits[k / 64] |= bit;
  }
  for (std::size_t a = 0; a < count; ++a) {
    HazardState& h1 = *reacting[a].Hazard;
    const Element e1 = reacting[a].Of;
    // Its partner is made where it is needed, as most hazards meet none:
    // holding one in an optional here zeroed the whole record every pass.
    const bool lasting1 = reacting[a].Lasting;
    const bool changed1 = reacting[a].Changed;

    const auto meet = [&](std::size_t b) {
      HazardState& h2 = *reacting[b].Hazard;
      const Element e2 = reacting[b].Of;
      const bool lasting2 = reacting[b].Lasting;
      const Partner p1 = Partner::Of(h1);
      const Partner p2 = Partner::Of(h2);
      Vec2 c{};
      // NewOverlap comes first because it fills in the contact point that the nova circle test
      // reads.
      if (!NewOverlap(world, tick, p1, p2, h1, h2, c) || Safe(world, c)) return;
      const ReactedState reaction = ReactionRules::For(e1, e2);
      if (TrailPairSilenced(world, tick, h1, h2, reaction) ||
          LabelledByItsLayer(world, tick, h1, h2) || LabelledByItsLayer(world, tick, h2, h1))
        return;
      // The younger hazard is the event's subject. If both went live on the same tick, the subject
      // is h2, the later in the list.
      const bool h1Younger = h1.LiveTick > h2.LiveTick;
      const HazardState& subject = h1Younger ? h1 : h2;
      const HazardState& other = h1Younger ? h2 : h1;
      // Two lasting hazards show the pair and, if a third partner joins, the trio as well. With a
      // one-off, further down, the trio takes the pair's place.
      if (lasting1 && lasting2) {
        EmitPair(world, subject.Id, c, other.Id, HazardKinds::ElementOf(subject.Kind), reaction,
                 HazardKinds::ElementOf(other.Kind));
        LabelVelmora(world, p1, p2, subject.Id, other.Id, c, reaction, triples);
        return;
      }
      if (PlayerAreaHoldsTrio(world, p1, p2, reaction) ||
          LastingAttackHoldsTrio(world, p1, p2, reaction))
        return;
      // This comes after the two silencing checks because it emits events and strike labels
      // itself, while they only look.
      if (LabelVelmora(world, p1, p2, subject.Id, other.Id, c, reaction, triples)) return;
      EmitPair(world, subject.Id, c, other.Id, HazardKinds::ElementOf(subject.Kind), reaction,
               HazardKinds::ElementOf(other.Kind));
      const Partner& lastingOne = lasting1 ? p1 : p2;
      const Partner& oneOff = lasting1 ? p2 : p1;
      StrikeLabel::Add(world, reaction, lastingOne, Partners::ShapeOf(oneOff, tick), false,
                       Capsule{});
    };
    const std::uint64_t* const sameElement = ofElement + (static_cast<std::size_t>(e1) & 3) * words;
    // Starting after a visits each pair once. For a = 63 the first word is 1 with a shift of 0.
    for (std::size_t w = (a + 1) / 64; w < words; ++w) {
      // The hazards after a, of those below count.
      const std::uint64_t later =
          w == (a + 1) / 64 ? ~std::uint64_t{0} << ((a + 1) % 64) : ~std::uint64_t{0};
      // Masks off the unused bits of the last word: 70 hazards leave 6 bits there. A multiple of
      // 64 takes the full mask instead, as the expression would then give an empty one.
      const std::uint64_t below = w + 1 < words || count % 64 == 0
                                      ? ~std::uint64_t{0}
                                      : (std::uint64_t{1} << (count % 64)) - 1;
      std::uint64_t candidates = later & below & ~sameElement[w] &
                                 (lasting1 ? ~std::uint64_t{0} : lastingBits[w]) &
                                 (changed1 ? ~std::uint64_t{0} : changedBits[w]);
      // Each round takes the lowest set bit and then clears it, so the partners come in list
      // order.
      for (; candidates != 0; candidates &= candidates - 1)
        meet(64 * w + static_cast<std::size_t>(std::countr_zero(candidates)));
    }

    // Frost ground is checked only on the tick a hazard goes live. Frost hazards cannot react with
    // it, storm patches are left out, and a laying attack that labels the frost itself makes a
    // second label needless.
    if (e1 == Element::Frost || h1.LiveTick != tick || h1.Kind == HazardKind::StormPatch ||
        LayingAttackLabelsFrost(world, h1))
      continue;
    const Partner p1 = Partner::Of(h1);
    const Capsule shape1 = Partners::ShapeOf(p1, tick);
    Vec2 c{};
    if (!TouchesAt(world, Partner::Frost, shape1, tick, c) || Safe(world, c)) continue;
    const ReactedState pair = ReactionRules::For(e1, Element::Frost);
    // For a one-off any trio replaces the pair. The order matters: LabelVelmora emits, so it runs
    // only when neither silencing check has held.
    if (!lasting1 && (PlayerAreaHoldsTrio(world, p1, Partner::Frost, pair) ||
                      LastingAttackHoldsTrio(world, p1, Partner::Frost, pair) ||
                      LabelVelmora(world, p1, Partner::Frost, h1.Id, 0, c, pair, triples)))
      continue;
    EmitPair(world, h1.Id, c, 0, e1, pair, Element::Frost);
    if (!lasting1)
      StrikeLabel::Add(world, pair, Partner::Frost, shape1, false, Capsule{});
    else
      LabelVelmora(world, p1, Partner::Frost, h1.Id, 0, c, pair, triples);
  }
}

}  // namespace sim::HazardReactions
