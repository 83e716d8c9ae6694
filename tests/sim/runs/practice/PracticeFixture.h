/*
 * Builds a ready practice run and hands back one object that owns the simulation, with shortcuts
 * into the world, the run and its players. The shortcuts dereference without a check, so they hold
 * only while the run, its practice state and the id asked for exist.
 */
#pragma once
// A practice run in the practice arena, set up without the run starters:
// one member per given position (Pyromancers holding Inferno), the dummies
// spawned by PracticeSystem::Begin, and the set-up events dropped.
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/Vec2.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/practice/PracticeArena.h"
#include "sim/runs/practice/PracticeSystem.h"

namespace sim_testing {

struct PracticeWorld {
  std::unique_ptr<sim::Simulation> Simulation;
  sim::SimWorld& World() { return Simulation->World(); }
  sim::RunState& Run() { return *Simulation->World().Run; }
  sim::PracticeState& Practice() { return *Run().Practice; }
  const sim::RoomLayout& Layout() { return *Run().Layout; }
  sim::PlayerState& Player(int id) { return *World().FindPlayer(id); }
  sim::RunPlayer& Member(int id) { return *Run().For(id); }
};

inline PracticeWorld MakePractice(const std::vector<sim::Vec2>& players) {
  using namespace sim;
  // The simulation's shape, the run's points and the run's layout all come from this one object,
  // so positions a test derives from Layout() match the arena.
  const std::shared_ptr<const RoomLayout> layout = PracticeArena::Build();
  PracticeWorld practice{std::make_unique<Simulation>(PracticeArena::ShapeOf(*layout), 1)};
  SimWorld& world = practice.World();
  auto run = std::make_unique<RunState>(layout->ToPoints(), SkillTree::Full());
  run->Generated = true;
  run->RunSeed = 1041;
  run->Layout = layout;
  run->Practice = std::make_unique<PracticeState>();
  for (const Vec2 at : players) {
    // The member copies the id the world gave its player, so Player(id) and Member(id) speak of
    // the same person. Tests count on ids 1 and 2 in the order of the positions.
    PlayerState& player =
        world.AddPlayer(at, ClassCatalog::Get(ClassId::Pyromancer).Basic, AbilityId::None);
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = player.Id;
    member->Class = ClassId::Pyromancer;
    member->Ultimate = ClassCatalog::Get(ClassId::Pyromancer).Ultimate;
    member->UltimateRewards = 1;
    member->Learned = {run->Tree->StartFor(ClassId::Pyromancer)};
    run->Players.push_back(std::move(member));
  }
  // The local pointer is empty after this move, so the members are reached through world.Run from
  // here on.
  world.Run = std::move(run);
  for (const auto& member : world.Run->Players) Builds::Refresh(world, *member);
  PracticeSystem::Begin(world, *world.Run);
  world.Events.clear();
  world.RoomOutcomes.clear();
  return practice;
}

}  // namespace sim_testing
