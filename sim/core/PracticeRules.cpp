/*
 * Answers questions about the practice room by reading the world and changing nothing in it. The
 * questions that need practice state all fetch it through one lookup, so outside practice they
 * fall back to false, 0 or nullptr. The skill tree check stands apart: it works only on the tree
 * and ids it is given.
 */
#include "sim/core/PracticeRules.h"

#include <algorithm>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/SkillTree.h"

namespace sim::PracticeRules {

namespace {

// Runner, Bruiser, Spitter, Shielder, Leaper, Charger, Bombardier, Mender.
constexpr std::uint32_t kSpawnableMask = 0xC1AD;

}  // namespace

PracticeState* Of(const SimWorld& world) noexcept {
  return world.Run != nullptr ? world.Run->Practice.get() : nullptr;
}

bool NoCooldowns(const SimWorld& world) noexcept {
  const PracticeState* practice = Of(world);
  return practice != nullptr && practice->NoCooldowns;
}

bool OwnEffectAlive(const SimWorld& world, std::int32_t ownerId, AbilityId ability) {
  for (const auto& effect : world.Effects)
    if (!effect->Dead && effect->OwnerId == ownerId && effect->Source == ability &&
        effect->Body != sim::Body::Projectile)
      return true;
  return false;
}

bool Spawnable(EnemyKind kind) noexcept {
  const std::int32_t k = static_cast<std::int32_t>(kind);
  // The range test comes first because shifting by a negative or too large count is undefined.
  // Kind 5 passes, as bit 5 of the mask is set; kind 1 does not.
  return k >= 0 && k < 16 && ((kSpawnableMask >> k) & 1U) != 0;
}

std::int32_t Alive(const SimWorld& world) {
  const PracticeState* practice = Of(world);
  if (practice == nullptr) return 0;
  // Pending spawns count before they stand in the room, so a limit checked against this total also
  // covers those announced.
  std::int32_t count = static_cast<std::int32_t>(practice->Pending.size());
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() && enemy->Kind != EnemyKind::Dummy) ++count;
  return count;
}

DummyMeter* Meter(const SimWorld& world, std::int32_t enemyId) noexcept {
  const PracticeState* practice = Of(world);
  if (practice == nullptr) return nullptr;
  for (const auto& meter : practice->Dummies)
    if (meter->EnemyId == enemyId) return meter.get();
  return nullptr;
}

// False when start is missing, which includes removing start itself. With links 1-2-3 and start 1,
// removing 3 leaves a whole tree, while removing 2 strands 3.
bool StaysConnected(const SkillTree& tree, std::span<const std::int32_t> learned,
                    std::int32_t removed, std::int32_t start) {
  std::vector<std::int32_t> set;
  set.reserve(learned.size());
  for (const std::int32_t id : learned)
    if (id != removed) set.push_back(id);
  if (std::find(set.begin(), set.end(), start) == set.end()) return false;

  // A keystone must also still pass the tree's own Reachable test against the reduced set, beyond
  // the plain link walk below.
  for (const std::int32_t id : learned) {
    if (id == removed) continue;
    const SkillNode* node = tree.Get(id);
    if (node != nullptr && node->Kind == NodeKind::Keystone && !tree.Reachable(id, set))
      return false;
  }

  // Sorted for the binary search in indexOf, and without duplicates so that the final count
  // compares distinct ids.
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  const auto indexOf = [&](std::int32_t id) -> std::ptrdiff_t {
    const auto at = std::lower_bound(set.begin(), set.end(), id);
    return at != set.end() && *at == id ? at - set.begin() : -1;
  };
  std::vector<std::uint8_t> reached(set.size(), 0);
  std::vector<std::int32_t> queue{start};
  // The index cannot be -1 here, since start was found in the set above.
  reached[static_cast<std::size_t>(indexOf(start))] = 1;
  std::size_t count = 1;
  for (std::size_t head = 0; head < queue.size(); ++head)
    for (const std::int32_t next : tree.Links(queue[head])) {
      const std::ptrdiff_t i = indexOf(next);
      // Skips nodes not learned and those already reached, so each id is queued once and loops in
      // the links end.
      if (i < 0 || reached[static_cast<std::size_t>(i)] != 0) continue;
      reached[static_cast<std::size_t>(i)] = 1;
      ++count;
      queue.push_back(next);
    }
  return count == set.size();
}

}  // namespace sim::PracticeRules
