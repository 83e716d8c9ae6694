#pragma once
// Buffers the hit and query code reuses every tick, so that a warm world
// queries without allocating. Nothing here is lasting state: every user
// empties or overwrites what it takes before reading it.
#include <array>
#include <tuple>
#include <vector>

#include "sim/core/ListPool.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/records/ProjectileContact.h"

namespace sim {

struct EffectState;
struct EnemyState;

struct QueryScratch {
  // Only valid within the call that filled them; the lists own nothing.
  std::vector<std::tuple<EnemyState*, int, SimScalar>> MeteorTargets{};
  // Lists of enemies near a point and a projectile's contacts, lent out per query.
  ListPool<EnemyState*> Enemies{};
  ListPool<ProjectileContact> Contacts{};
  std::vector<EffectState*> FrostFields{};
  std::vector<CollisionBody> MeteorBlockers{};
  std::vector<CollisionBody> MoveBodies = std::vector<CollisionBody>(8);
  std::vector<CollisionBody> MoveObstacles = std::vector<CollisionBody>(4);
  std::array<SimScalar, 3> Fractions{};
  std::array<int, 3> Recipients{};
  std::vector<ReactedState> Reacted = std::vector<ReactedState>(16);

  QueryScratch() = default;
  QueryScratch(const QueryScratch&) = delete;
  QueryScratch& operator=(const QueryScratch&) = delete;
};

}  // namespace sim
