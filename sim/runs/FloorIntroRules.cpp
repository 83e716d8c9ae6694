/*
 * Works out the opening hold from the run and the wave director alone and stores nothing itself.
 * DelayTicks gives its length, Active tests a tick against the window that ends at the director's
 * wave start, and Elapsed counts from where that window begins.
 */
#include "sim/runs/FloorIntroRules.h"

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim::FloorIntroRules {

int32_t DelayTicks(const RunState* run) {
  if (run == nullptr || !run->Generated || run->Practice != nullptr || run->Over) return 0;
  if (run->Room != 1 || run->Type() != RoomType::Combat) return 0;
  return Tuning::Ticks(Seconds);
}

bool Active(const SimWorld* world, SimScalar tick) {
  if (world == nullptr) return false;
  const WaveDirector* director = world->Director();
  const RunState* run = world->Run.get();
  if (director == nullptr || run == nullptr) return false;
  const int32_t delay = DelayTicks(run);
  if (delay <= 0 || run->Phase != RoomPhase::Fighting) return false;
  if (director->Wave() != -1 || director->Cleared()) return false;
  const SimScalar start = director->WaveStartTick();
  // The window is half open: with a start at tick 105 and a delay of 105, ticks 0 to 104 are held
  // and 105 is not.
  return start - SimScalar(delay) <= tick && tick < start;
}

SimScalar Elapsed(const SimWorld* world, SimScalar tick) {
  const WaveDirector* director = world != nullptr ? world->Director() : nullptr;
  // Without a director no intro has a start to count from.
  if (director == nullptr) return SimScalar::Zero;
  // Not clamped, so it is negative before the intro and goes on growing after it.
  return (tick - SimScalar(director->WaveStartTick()) + SimScalar(Tuning::Ticks(Seconds))) *
         Tuning::TickSeconds;
}

}  // namespace sim::FloorIntroRules
