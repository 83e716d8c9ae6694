/*
 * Turns the Warden's encounter number, floor and phase into the numbers the fight runs on, and
 * answers questions about the live fight. The lookups read tier tables and shared boss scaling and
 * keep no state. Elements form a ring of three: the attuned list and the attack pool both start at
 * the current element and step round it, so they agree on what is attuned. The queries that take a
 * world first check that the enemy is the body of the running fight, and give a neutral answer
 * when it is not.
 */
#include "sim/bosses/warden/WardenRules.h"

#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::WardenRules {

namespace {

// Matching the id as well as the kind keeps a Warden-kind enemy that is not this fight's body from
// reading its state.
const WardenState* FightOf(const SimWorld& world, const EnemyState& enemy) noexcept {
  const WardenState* s = world.Warden.get();
  if (s == nullptr || enemy.Kind != EnemyKind::Warden || enemy.Id != s->EnemyId) return nullptr;
  return s;
}

// Wraps round the three elements: value 2 shifted by 1 gives 0. Element::None must not be passed
// in.
constexpr Element Shifted(Element current, int by) noexcept {
  return static_cast<Element>((static_cast<int>(current) + by) % 3);
}

}  // namespace

int AttacksPerElement(int encounter) { return Of(Tuning::WardenAttacksPerElementTier, encounter); }

// A third of the attack gap, so a gap of 1.5 s gives a teleport of 0.5 s.
SimScalar TeleportSeconds(int floor) { return AttackGap(floor) / 3; }

SimScalar Phase2At(int) { return Tuning::PhaseLine2; }
SimScalar Phase3At(int) { return Tuning::PhaseLine3; }

int PhaseIndex(WardenPhase phase) {
  // Callers that can run during the intro must test for Rising first, as Active and HealthFloor
  // do.
  if (phase == WardenPhase::Rising)
    throw ArgumentOutOfRangeException("phase", ToString(phase), "the intro has no phase index");
  return static_cast<int>(phase) - 1;
}

int ElementCount(int encounter, int phaseIndex) {
  return BossLadder::Intensity(encounter, phaseIndex);
}

int ShardCount(int encounter) { return Of(Tuning::ShardCountTier, encounter); }
int ThunderBolts(int encounter) { return Of(Tuning::ThunderCallBoltsTier, encounter); }
int ArcLineCount(int encounter) { return Of(Tuning::ArcLineCountTier, encounter); }
int RingCount(int encounter) { return Of(Tuning::GlacialRingCountTier, encounter); }
int EmberRainCount(int encounter) { return Of(Tuning::EmberRainCountTier, encounter); }
SimScalar FlameGapThickness(int encounter) {
  return Of(Tuning::FlameSweepGapThicknessTier, encounter);
}
SimScalar RingThickness(int encounter) { return Of(Tuning::GlacialRingThicknessTier, encounter); }
SimScalar SlamDegrees(int encounter) {
  return Tuning::Tier(Tuning::RiftSlamDegreesTier, BossTier(encounter));
}

// Distance over time, so a ring crosses from its inner to its outer radius in exactly RingSeconds
// on any floor.
SimScalar RingSpeed(int) {
  return (Tuning::GlacialRingTo - Tuning::GlacialRingFrom) / Tuning::GlacialRingSeconds;
}
SimScalar RingSeconds(int) { return Tuning::GlacialRingSeconds; }

SimScalar EmberWindUp(int floor) { return BossLadder::Scaled(Tuning::BossWindUp, floor); }
SimScalar FlameWindUp(int floor) { return BossLadder::Scaled(Tuning::BossWindUp, floor); }
SimScalar ShardWindUp(int floor) { return BossLadder::Scaled(Tuning::BossWindUp, floor); }
SimScalar SlamWindUp(int floor) { return BossLadder::Scaled(Tuning::BossWindUp, floor); }
SimScalar ThunderWindUp(int floor) { return BossLadder::Scaled(Tuning::BossWindUp, floor); }
SimScalar RingWindUp(int floor) { return BossLadder::Scaled(Tuning::GlacialRingWindUp, floor); }
SimScalar ArcWindUp(int floor) { return BossLadder::Scaled(Tuning::ArcLineWindUp, floor); }
SimScalar LashWindUp(int floor) { return BossLadder::Scaled(Tuning::RimLashWindUp, floor); }
SimScalar NovaWindUp(int floor) { return BossLadder::UltimateWindUp(floor); }
SimScalar ThunderGap(int floor) { return BossLadder::Scaled(Tuning::ThunderCallBoltGap, floor); }

std::optional<Element> ElementOf(WardenAttack attack) noexcept {
  switch (attack) {
    case WardenAttack::EmberRain:
    case WardenAttack::FlameSweep:
      return Element::Fire;
    case WardenAttack::ShardVolley:
    case WardenAttack::GlacialRing:
      return Element::Frost;
    case WardenAttack::ThunderCall:
    case WardenAttack::ArcLines:
      return Element::Storm;
    case WardenAttack::None:
    case WardenAttack::RiftSlam:
    case WardenAttack::VelmoraNova:
    case WardenAttack::RimLash:
      break;
  }
  return std::nullopt;
}

bool Unlocked(WardenAttack attack, int) noexcept {
  const int value = static_cast<int>(attack);
  // A plain range check on the number: 0 and 10 fail, and the encounter makes no difference.
  return value >= 1 && value <= 9;
}

std::vector<Element> Active(const WardenState& s) {
  // Rising has no phase index, so asking for an element count here would throw.
  if (s.Phase == WardenPhase::Rising) return {s.Current};
  const int count = ElementCount(s.Encounter, PhaseIndex(s.Phase));
  std::vector<Element> elements;
  elements.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) elements.push_back(Shifted(s.Current, i));
  return elements;
}

AttackPool PoolOf(int encounter, int phaseIndex, Element current) noexcept {
  const int count = ElementCount(encounter, phaseIndex);
  AttackPool pool;
  // Seven candidates plus RimLash fill the pool's eight slots exactly. Add checks no bounds, so
  // widening this range needs a larger array.
  for (int value = 1; value <= 7; ++value) {
    const auto attack = static_cast<WardenAttack>(value);
    const std::optional<Element> element = ElementOf(attack);
    // Attacks without an element always qualify; the others need their element among the first
    // count steps from the current one.
    bool attuned = !element.has_value();
    for (int i = 0; i < count && !attuned; ++i) attuned = *element == Shifted(current, i);
    if (attuned) pool.Add(attack);
  }
  pool.Add(WardenAttack::RimLash);
  return pool;
}

std::vector<WardenAttack> Pool(int encounter, int phaseIndex, Element current) {
  const AttackPool pool = PoolOf(encounter, phaseIndex, current);
  const std::span<const WardenAttack> attacks = pool.View();
  // Copies the attacks out, because the view points into a local pool that ends with this call.
  return {attacks.begin(), attacks.end()};
}

// Gives None both when there is no run and when no member has this id.
Element ClassElementOf(const SimWorld& world, int playerId) {
  if (world.Run == nullptr) return Element::None;
  for (const auto& member : world.Run->Players)
    if (member != nullptr && member->PlayerId == playerId)
      return ClassCatalog::Get(member->Class).Element;
  return Element::None;
}

SimScalar HealthFloor(const SimWorld& world, const EnemyState& enemy) {
  const WardenState* s = FightOf(world, enemy);
  if (s == nullptr) return SimScalar::Zero;
  SimScalar line = SimScalar::Zero;
  switch (s->Phase) {
    case WardenPhase::Rising:
      return SimScalar::Zero;
    case WardenPhase::Attuned:
      line = enemy.MaxHealth * Tuning::PhaseLine2;
      break;
    case WardenPhase::Fractured:
      line = enemy.MaxHealth * Tuning::PhaseLine3;
      break;
    case WardenPhase::Velmorance:
      break;
  }
  // A phase with a positive line stops there. Velmorance leaves the line at zero and so falls
  // through to the death floor, which depends on whether the ultimate is done.
  if (line > SimScalar::Zero) return line;
  return DeathFloor(s->Encounter, PhaseIndex(s->Phase), s->UltimateDone);
}

bool Ignores(const SimWorld& world, const EnemyState& enemy, StatusKind status) {
  if (enemy.Kind != EnemyKind::Warden) return false;
  // Blind and Freeze are refused for any Warden at any time, even outside a running fight; other
  // statuses only while it is untouchable.
  if (status == StatusKind::Blind || status == StatusKind::Freeze) return true;
  return Invulnerable(world, enemy);
}

bool Invulnerable(const SimWorld& world, const EnemyState& enemy) {
  const WardenState* s = FightOf(world, enemy);
  return s != nullptr && s->Untouchable(world.Tick);
}

bool Staggered(const SimWorld& world, const EnemyState& enemy) {
  const WardenState* s = FightOf(world, enemy);
  return s != nullptr && s->Staggered(world.Tick);
}

}  // namespace sim::WardenRules
