/*
 * Keeps the frost patches on the ground in a capped list, oldest first, and tests them against
 * circles, capsules and attacks. A strip stores its two end points, while a box stores its centre
 * and a half-length vector in the same two fields, so code must check the shape before reading
 * them. Indexes into the list shift whenever adding a patch evicts old ones.
 */
#include "sim/combat/LichFrost.h"

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LichFrost {

namespace {

// Below this a vector has no usable direction.
constexpr SimScalar Tiny = SimScalar::FromRaw(42);

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// Room is made before the push, so the returned index is right until the next patch is added.
int AddStrip(LichState& s, Vec2 from, Vec2 to, SimScalar width, int sourceId) {
  MakeRoom(s);
  FrostPatch p;
  p.Shape = FrostShape::Strip;
  p.A = from;
  p.B = to;
  p.HalfWidth = width / 2;
  p.SourceId = sourceId;
  s.Frost.push_back(p);
  return static_cast<int>(s.Frost.size()) - 1;
}

int AddBox(LichState& s, Vec2 centre, Vec2 axis, SimScalar length, SimScalar thickness) {
  MakeRoom(s);
  FrostPatch p;
  p.Shape = FrostShape::Box;
  p.A = centre;
  // Length 10 along +X is stored as (5, 0), which holds both direction and half length. BoxOf
  // splits them again.
  p.B = axis * (length / 2);
  p.HalfWidth = thickness / 2;
  p.SourceId = 0;
  s.Frost.push_back(p);
  return static_cast<int>(s.Frost.size()) - 1;
}

// Drops the oldest patches until one slot under the cap is free. With a cap of 8, a full list
// loses one.
void MakeRoom(LichState& s) {
  const std::size_t keep = static_cast<std::size_t>(Tuning::LichFrostCap - 1);
  if (s.Frost.size() > keep)
    s.Frost.erase(s.Frost.begin(),
                  s.Frost.begin() + static_cast<std::ptrdiff_t>(s.Frost.size() - keep));
}

// Searches from the newest back. Source 0 marks patches without an owner and never matches.
int LastOf(const LichState& s, int sourceId) {
  if (sourceId == 0) return -1;
  for (int i = static_cast<int>(s.Frost.size()) - 1; i >= 0; --i) {
    const FrostPatch& p = s.Frost[Index(i)];
    if (p.Shape == FrostShape::Strip && p.SourceId == sourceId) return i;
  }
  return -1;
}

bool Has(const LichState& s, int sourceId) { return LastOf(s, sourceId) >= 0; }

// Extends the source's newest strip, or starts another where the path bends too far or the strip
// gets too long. The from point matters only for the first strip.
void Trace(LichState& s, int sourceId, Vec2 from, Vec2 to, SimScalar width) {
  const int i = LastOf(s, sourceId);
  if (i < 0) {
    AddStrip(s, from, to, width, sourceId);
    return;
  }
  FrostPatch& p = s.Frost[Index(i)];
  const Vec2 u = p.B - p.A;
  const Vec2 v = to - p.B;
  const Vec2 reach = to - p.A;
  // The dot product of two unit vectors is the cosine of the turn, so a value at or above this one
  // means the turn is within the limit. Steps too short to have a direction count as straight.
  static const SimScalar bend =
      SimMath::Cos(Tuning::LichFrostBendDegrees * SimMath::Pi / SimScalar(180));
  const bool grows = u.LengthSquared() < Tiny || v.LengthSquared() < Tiny ||
                     Vec2::Dot(u.Normalized(), v.Normalized()) >= bend;
  // Length is measured straight from the strip's start to the new end.
  if (grows && reach.Length() <= Tuning::LichFrostSegmentMax) {
    p.B = to;
    return;
  }
  // The new strip starts where the old one ended, which leaves no gap in the trail.
  const Vec2 start = p.B;  // p dies with a reallocation
  AddStrip(s, start, to, width, sourceId);
}

// Moves the end with no bend or length check, so the source must travel in a straight line for the
// strip to match its path.
void TraceStraight(LichState& s, int sourceId, Vec2 from, Vec2 to, SimScalar width) {
  const int i = LastOf(s, sourceId);
  if (i < 0) {
    AddStrip(s, from, to, width, sourceId);
    return;
  }
  s.Frost[Index(i)].B = to;
}

Obb BoxOf(const FrostPatch& patch) {
  return Obb(patch.A, patch.B.Normalized(), patch.B.Length(), patch.HalfWidth);
}

bool Touches(const LichState& s, Vec2 at, SimScalar radius) {
  const Capsule circle = Capsule::Circle(at, radius);
  for (const FrostPatch& p : s.Frost) {
    Vec2 scratch{};
    if (p.Shape == FrostShape::Box) {
      if (Geometry::CircleOverlapsObb(at, radius, BoxOf(p), scratch)) return true;
    } else if (Geometry::Overlaps(Capsule(p.A, p.B, p.HalfWidth), circle, scratch)) {
      return true;
    }
  }
  return false;
}

// Reports the contact with the first touching patch in list order, which need not be the nearest.
bool Touches(const LichState& s, const Capsule& shape, Vec2& contact) {
  for (const FrostPatch& p : s.Frost)
    if (Touches(p, shape, contact)) return true;
  contact = Vec2::Zero;
  return false;
}

bool Touches(const FrostPatch& patch, const Capsule& shape, Vec2& contact) {
  if (patch.Shape == FrostShape::Box) {
    SimScalar t{};
    if (Geometry::SegmentHitsObb(shape.A, shape.B, shape.Radius, BoxOf(patch), t)) {
      // The contact lies on the shape's centre line, at fraction t from A to B.
      contact = shape.A + (shape.B - shape.A) * t;
      return true;
    }
    contact = Vec2::Zero;
    return false;
  }
  return Geometry::Overlaps(Capsule(patch.A, patch.B, patch.HalfWidth), shape, contact);
}

// For a box this is an approximation: the capsule's round ends reach past the box by its half
// width.
Capsule Footprint(const FrostPatch& patch) {
  if (patch.Shape == FrostShape::Box)
    return Capsule(patch.A - patch.B, patch.A + patch.B, patch.HalfWidth);
  return Capsule(patch.A, patch.B, patch.HalfWidth);
}

bool Covered(const FrostPatch& patch, const EnemyAttackDecl& attack, bool prior, Vec2& contact) {
  contact = Vec2::Zero;
  // Works on a copy, so swapping in the prior shape and radius leaves the attack unchanged.
  EnemyAttackDecl decl = attack;
  if (prior) {
    if (!decl.HasPrior) return false;
    if (decl.HasPriorShape) decl.Shape = decl.PriorShape;
    if (decl.Cover == CoverKind::Annulus || decl.Cover == CoverKind::Lane) {
      decl.Radius = decl.PriorRadius;
      return decl.Covers(Footprint(patch), contact);
    }
  }
  // Capsule attacks are tested against the patch's exact shape; other covers use its footprint.
  if (decl.Cover == CoverKind::Capsule) return Touches(patch, decl.Shape, contact);
  return decl.Covers(Footprint(patch), contact);
}

// A box's blast adds the reach to its half width, while a strip's uses the reach alone.
Capsule Blast(const FrostPatch& patch) {
  if (patch.Shape == FrostShape::Box)
    return Capsule(patch.A - patch.B, patch.A + patch.B,
                   patch.HalfWidth + Tuning::LichShatterReach);
  return Capsule(patch.A, patch.B, Tuning::LichShatterReach);
}

void Clear(LichState& s) { s.Frost.clear(); }

}  // namespace sim::LichFrost
