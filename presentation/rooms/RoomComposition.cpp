/*
 * Maps stamp kinds to fixed weights, footprints and form numbers, and uses the weights to choose
 * one stamp in a layout. It holds no state, so the same layout gives the same slot.
 */
#include "presentation/rooms/RoomComposition.h"

#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomShape.h"

namespace presentation::RoomComposition {

int Weight(sim::StampKind kind) noexcept {
  switch (kind) {
    case sim::StampKind::Pillar:
      return 10000;
    case sim::StampKind::LowWall:
    case sim::StampKind::Rubble:
      return 30000;
    case sim::StampKind::Dais:
      return 50000;
    case sim::StampKind::Large:
      return 40000;
    default:
      return 0;
  }
}

platform::Vector2 Footprint(sim::StampKind kind) noexcept {
  switch (kind) {
    case sim::StampKind::LowWall:
      return {6.0f, 1.0f};
    case sim::StampKind::Rubble:
      return {6.0f, 1.2f};
    case sim::StampKind::Dais:
    case sim::StampKind::Large:
      return {3.4f, 3.4f};
    default:
      return {1.2f, 1.2f};
  }
}

// The groups follow Footprint: 1 for the 6 m long stamps, 0 for the 3.4 m squares and 2 for the
// rest.
int Form(sim::StampKind kind) noexcept {
  switch (kind) {
    case sim::StampKind::LowWall:
    case sim::StampKind::Rubble:
      return 1;
    case sim::StampKind::Dais:
    case sim::StampKind::Large:
      return 0;
    default:
      return 2;
  }
}

int InteriorSlot(const sim::RoomLayout* layout) {
  if (layout == nullptr || layout->HasService) return -1;
  if (layout->Shape != nullptr && layout->Shape->Bound) return -1;
  int best = -1;
  float bestScore = 0.0f;
  for (std::size_t i = 0; i < layout->Dressing.size(); ++i) {
    const sim::DressingSlot& slot = layout->Dressing[i];
    if (slot.Kind != sim::DressingKind::Stamp) continue;
    const int weight = Weight(slot.Stamp);
    // Without this skip a weightless stamp could win, since the first candidate is taken whatever
    // its score.
    if (weight == 0) continue;
    const float x = sim::ToSingle(slot.Position.X);
    const float y = sim::ToSingle(slot.Position.Y);
    // The distance terms peak at (0, 1), and the weight steps of 10000 outrank them at room scale.
    // A Dais at (3, 4) scores 50000 - 25 + 8 = 49983. On a tie the earlier slot stays.
    const float score = static_cast<float>(weight) - (x * x + y * y) + 2.0f * y;
    if (best < 0 || score > bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}

}  // namespace presentation::RoomComposition
