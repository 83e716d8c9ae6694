/*
 * Builds a world through WorldBuilder, spawns the boss body and attaches a BossState that points
 * at it by id. The accessors look everything up again on each call, so Body needs both
 * World().Boss and the enemy with that id to be present.
 */
#pragma once
// A world holding one element-boss fight with its body, set up by hand so a
// test can drive a single attack module without the driver.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/WorldBuilder.h"

namespace sim_testing {

struct BossFight {
  std::unique_ptr<sim::Simulation> Sim;
  sim::SimWorld& World() { return Sim->World(); }
  sim::BossState& State() { return *World().Boss; }
  sim::EnemyState& Body() { return *World().FindEnemy(World().Boss->EnemyId); }
  // The index is a zero-based position in the player list, whereas HitsOn takes a player's Id.
  sim::PlayerState& Player(int index) { return *World().Players[static_cast<std::size_t>(index)]; }

  // The body is spawned first because the state needs its Id. Seat and Phase are not set here and
  // keep their BossState defaults, even when bodyAt is not the origin.
  static BossFight Make(sim::EnemyKind kind, std::vector<sim::Vec2> players, sim::Vec2 bodyAt = {},
                        std::shared_ptr<const sim::RoomShape> room = nullptr, int seed = 7) {
    WorldBuilder builder;
    builder.Seed(seed);
    if (room) builder.Room(std::move(room));
    for (sim::Vec2 p : players) builder.Player(p);
    BossFight fight{builder.Build()};
    sim::SimWorld& w = fight.World();
    sim::EnemyState& body = w.SpawnEnemy(kind, bodyAt, sim::EnemyModifier::None);
    w.Boss = std::make_unique<sim::BossState>();
    w.Boss->Kind = kind;
    w.Boss->EnemyId = body.Id;
    w.Boss->Floor = 1;
    w.Boss->Encounter = 1;
    // Drops whatever setup has logged, so a test sees just the events it causes.
    w.Events.clear();
    return fight;
  }

  // Hits queued for a player this tick so far.
  int HitsOn(int playerId) {
    int n = 0;
    // Counts queued hits, not damage dealt; entries without a player target are skipped.
    for (const sim::PendingHit& h : World().PendingHits)
      if (h.Target != nullptr && h.Target->Id == playerId) ++n;
    return n;
  }
};

inline std::shared_ptr<const sim::RoomShape> RoomWith(
    std::vector<sim::Box> walls, std::optional<sim::Circle> bound = std::nullopt) {
  return std::make_shared<const sim::RoomShape>(std::move(walls), bound, std::vector<sim::Box>{},
                                                -1);
}

inline sim::Vec2 V(int x, int y) { return sim::Vec2(sim::SimScalar(x), sim::SimScalar(y)); }

}  // namespace sim_testing
