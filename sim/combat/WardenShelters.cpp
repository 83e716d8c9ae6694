/*
 * Two distance tests answer the queries here: one against the Warden record's Marks, one against
 * its HoldDomes. InNovaCircle measures distance alone, whatever the attack or stage, while the
 * other nova queries first ask NovaCirclesUp whether the marks count at this moment. A world
 * without a Warden record gives false throughout.
 */
#include "sim/combat/WardenShelters.h"

#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

// The edge counts as inside, and an empty Marks list gives false.
bool NearMark(const WardenState& s, Vec2 at, SimScalar reach) {
  for (const Vec2 mark : s.Marks)
    if (Vec2::Distance(at, mark) <= reach) return true;
  return false;
}

}  // namespace

namespace WardenShelters {

bool InNovaCircle(const SimWorld& world, const PlayerState& player) {
  const WardenState* s = world.Warden.get();
  return s != nullptr && NearMark(*s, player.Position, Tuning::NovaSafeRadius);
}

bool NovaCirclesUp(const WardenState* s) {
  if (s == nullptr || s->Attack() != WardenAttack::VelmoraNova) return false;
  const AiStage stage = s->Ai.State.Stage;
  return (stage == AiStage::WindUp || stage == AiStage::Active) && !s->Marks.empty();
}

bool InAnyNovaCircle(const SimWorld& world, Vec2 at) {
  const WardenState* s = world.Warden.get();
  if (WardenShelters::Covers(s, at)) return true;
  // NovaCirclesUp is false for a null record, so it must stay on the left of the && that guards
  // *s.
  return NovaCirclesUp(s) && NearMark(*s, at, Tuning::NovaSafeRadius);
}

bool TouchesNovaCircle(const SimWorld& world, Vec2 at, SimScalar radius) {
  const WardenState* s = world.Warden.get();
  // Widening the reach by radius tests a whole circle instead of a point: with a safe radius of 3
  // and a radius of 1, a centre 4 away still touches.
  return NovaCirclesUp(s) && NearMark(*s, at, Tuning::NovaSafeRadius + radius);
}

bool NovaShields(const SimWorld& world, const PlayerState& player) {
  return NovaCirclesUp(world.Warden.get()) && InNovaCircle(world, player);
}

}  // namespace WardenShelters

namespace WardenShelters {

bool Covers(const WardenState* state, Vec2 at) {
  if (state == nullptr || state->Ai.State.Attack != AiAttack::RiftHold) return false;
  const AiStage stage = state->Ai.State.Stage;
  // During a rift hold the domes shelter in each stage except these two.
  if (stage == AiStage::WindUp || stage == AiStage::Bursting) return false;
  for (const Vec2 dome : state->HoldDomes)
    if (Vec2::Distance(at, dome) <= Tuning::WardenDomeRadius) return true;
  return false;
}

}  // namespace WardenShelters

}  // namespace sim
