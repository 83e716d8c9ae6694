#pragma once
// Static rules of a room's floor composition: which stamp slot carries the
// interior focal piece, and the footprint and form of each obstacle stamp.
#include "platform/core/MathTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/space/RoomLayout.h"

namespace presentation::RoomComposition {

// Index into the layout's dressing of the focal stamp slot, or -1 (none for
// a missing layout, a round room or one with a service box).
int InteriorSlot(const sim::RoomLayout* layout);
// Footprint (x, z) in metres of a stamp kind.
platform::Vector2 Footprint(sim::StampKind kind) noexcept;
int Form(sim::StampKind kind) noexcept;
// The focal weight of a stamp kind, 0 when it cannot be the focal piece.
int Weight(sim::StampKind kind) noexcept;

}  // namespace presentation::RoomComposition
