/*
 * Decodes one context payload into a typed object held by the caller's variant, and checks that
 * the record belongs to the id announced with it. Read picks the type from the kind byte, the slot
 * helpers supply an existing or new object, and the WorldSnapshot readers fill it.
 */
#include "net/authority/AuthorityPresentationRecords.h"

namespace net::AuthorityPresentationRecords {

namespace {

// Reuses the held object when the variant already has a non-null T, which saves an allocation.
// Otherwise the old content is destroyed, so references to it end here.
template <class T>
T& Slot(AuthorityPresentationObject& existing) {
  if (auto* held = std::get_if<std::unique_ptr<T>>(&existing); held != nullptr && *held)
    return **held;
  existing = std::make_unique<T>();
  return *std::get<std::unique_ptr<T>>(existing);
}

// Separate from Slot because a RunState is constructed with the skill tree. The tree matters only
// on creation; a reused run is returned as it is.
sim::RunState& RunSlot(AuthorityPresentationObject& existing,
                       const std::shared_ptr<const sim::SkillTree>& tree) {
  if (auto* held = std::get_if<std::unique_ptr<sim::RunState>>(&existing); held != nullptr && *held)
    return **held;
  existing = std::make_unique<sim::RunState>(nullptr, tree);
  return *std::get<std::unique_ptr<sim::RunState>>(existing);
}

template <class T>
void ReadSimple(AuthorityPresentationObject& existing, std::span<const std::uint8_t> bytes,
                int count, std::int32_t id) {
  // The id is known only once the record is decoded, so on a mismatch the slot has already been
  // overwritten. Warden and boss have no id of their own: Id gives 0 for them, and the announced
  // id must be 0 too.
  T& into = Slot<T>(existing);
  WorldSnapshot::ReadGameRecordInto(&into, bytes, 0, count);
  if (Id(into) != id) throw sim::ArgumentException("Presentation context key mismatch");
}

}  // namespace

void Read(std::uint8_t kind, std::int32_t id, std::span<const std::uint8_t> bytes, int count,
          AuthorityPresentationObject& existing,
          const std::shared_ptr<const sim::SkillTree>& tree) {
  // The byte comes straight from the packet; values without a case reach the default and throw.
  switch (static_cast<GameRecordKind>(kind)) {
    case GameRecordKind::Player:
      return ReadSimple<sim::PlayerState>(existing, bytes, count, id);
    case GameRecordKind::Enemy:
      return ReadSimple<sim::EnemyState>(existing, bytes, count, id);
    case GameRecordKind::Effect:
      return ReadSimple<sim::EffectState>(existing, bytes, count, id);
    case GameRecordKind::Hostile:
      return ReadSimple<sim::HostileState>(existing, bytes, count, id);
    case GameRecordKind::EnemyDelivery:
      return ReadSimple<sim::EnemyDeliveryState>(existing, bytes, count, id);
    case GameRecordKind::Pickup:
      return ReadSimple<sim::PickupState>(existing, bytes, count, id);
    case GameRecordKind::Hazard:
      return ReadSimple<sim::HazardState>(existing, bytes, count, id);
    case GameRecordKind::Effigy:
      return ReadSimple<sim::EffigyState>(existing, bytes, count, id);
    case GameRecordKind::Orbit:
      return ReadSimple<sim::OrbitState>(existing, bytes, count, id);
    case GameRecordKind::Warden:
      return ReadSimple<sim::WardenState>(existing, bytes, count, id);
    case GameRecordKind::Boss:
      return ReadSimple<sim::BossState>(existing, bytes, count, id);
    case GameRecordKind::Run: {
      sim::RunState& run = RunSlot(existing, tree);
      WorldSnapshot::ReadGameRecordInto(&run, bytes, 0, count);
      // A run has no key of its own, so 0 is the only id accepted.
      if (id != 0) throw sim::ArgumentException("Presentation context key mismatch");
      return;
    }
    case GameRecordKind::RunPlayer: {
      sim::RunPlayer& member = Slot<sim::RunPlayer>(existing);
      // This reader also takes the skill tree, as a plain pointer, which is why the kind cannot go
      // through ReadSimple.
      WorldSnapshot::ReadGameRecordInto(&member, bytes, 0, count, tree.get(), false);
      if (member.PlayerId != id) throw sim::ArgumentException("Presentation context key mismatch");
      return;
    }
    default:
      throw sim::ArgumentException("Unknown presentation context kind");
  }
}

}  // namespace net::AuthorityPresentationRecords
