#pragma once
// The Lich's frost ground: strips and boxes laid by almost everything it
// does, kept until a shatter, a phase change or its death clears them. Pure
// reads and edits of LichState; it sits below the fight because hits,
// reactions and statuses read the ground.
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
struct LichState;
struct FrostPatch;
struct EnemyAttackDecl;
}  // namespace sim

namespace sim::LichFrost {

// Returns the new patch's index.
int AddStrip(LichState& s, Vec2 from, Vec2 to, SimScalar width, int sourceId);
// axis is a unit vector.
int AddBox(LichState& s, Vec2 centre, Vec2 axis, SimScalar length, SimScalar thickness);
void MakeRoom(LichState& s);
// The newest strip of the source; -1 when none or for source 0.
int LastOf(const LichState& s, int sourceId);
bool Has(const LichState& s, int sourceId);
// Grows the source's strip, starting a new one at bends and at the length cap.
void Trace(LichState& s, int sourceId, Vec2 from, Vec2 to, SimScalar width);
void TraceStraight(LichState& s, int sourceId, Vec2 from, Vec2 to, SimScalar width);
Obb BoxOf(const FrostPatch& patch);
bool Touches(const LichState& s, Vec2 at, SimScalar radius);
// Contact of the first patch touched in list order; (0, 0) when none.
bool Touches(const LichState& s, const Capsule& shape, Vec2& contact);
bool Touches(const FrostPatch& patch, const Capsule& shape, Vec2& contact);
Capsule Footprint(const FrostPatch& patch);
// Whether the attack's shape this tick (or before it, with prior) covers the patch.
bool Covered(const FrostPatch& patch, const EnemyAttackDecl& attack, bool prior, Vec2& contact);
Capsule Blast(const FrostPatch& patch);
void Clear(LichState& s);

}  // namespace sim::LichFrost
