/*
 * Keeps one process-wide finder function, which Find calls afresh each time, and turns the run's
 * tick count into seconds.
 */
#include "presentation/kit/WorldFace.h"

#include "game/session/GameLoop.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

WorldFace::Finder g_finder = nullptr;

}  // namespace

const WorldFace* WorldFace::Find() { return g_finder != nullptr ? g_finder() : nullptr; }

void WorldFace::Install(Finder finder) noexcept { g_finder = finder; }

// Multiplied in the simulation's scalar and only then narrowed to a float.
float WorldFace::StreakNow(const game::GameLoop& loop) {
  return sim::ToSingle(sim::SimScalar(loop.World().Tick) * sim::Tuning::TickSeconds);
}

}  // namespace presentation
